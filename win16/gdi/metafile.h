// metafile.h -- metafiles: drawing recorded as Windows metafile records,
// kept in memory or in a .WMF-compatible disk file, played back or
// enumerated record by record.
//
// A metafile is a METAHEADER followed by records, all little-endian words:
//
//   METAHEADER  offset size
//     mtType          0   2   1 memory, 2 disk
//     mtHeaderSize    2   2   9 (words)
//     mtVersion       4   2   0x0300
//     mtSize          6   4   words in the whole metafile, header included
//     mtNoObjects    10   2   slots the handle table needs
//     mtMaxRecord    12   4   words in the largest record
//     mtNoParameters 16   2   0
//   METARECORD
//     rdSize          0   4   words in the record, these 3 included
//     rdFunction      4   2   META_ number: low byte the call, high byte
//                             its fixed parameter count
//     rdParm          6   2n  parameters, in reverse of the call's order
//   The last record is {3, 0}.
//
// Records point at objects by their slot in the handle table: a creation
// record takes the lowest free slot, META_DELETEOBJECT frees it.
// The structures below are views onto those bytes (packed to 2 bytes, the
// alignment of records in a metafile); this code itself reads and writes
// the bytes explicitly.
#pragma once

#include "win16/types.h"

#pragma pack(push, 2)
struct METAHEADER {
    WORD mtType;
    WORD mtHeaderSize;
    WORD mtVersion;
    DWORD mtSize;
    WORD mtNoObjects;
    DWORD mtMaxRecord;
    WORD mtNoParameters;
};
struct METARECORD {
    DWORD rdSize;
    WORD rdFunction;
    WORD rdParm[1];
};
#pragma pack(pop)
typedef METAHEADER* LPMETAHEADER;
typedef METARECORD* LPMETARECORD;

struct HANDLETABLE {
    HGDIOBJ objectHandle[1];   // mtNoObjects slots in fact
};
typedef HANDLETABLE* LPHANDLETABLE;

// Called for each record; answers nonzero to go on, 0 to stop.
typedef int (CALLBACK* MFENUMPROC)(HDC hdc, HANDLETABLE* table, METARECORD* record, int objectCount,
                                   LPARAM data);

#define META_SETBKCOLOR 0x0201
#define META_SETBKMODE 0x0102
#define META_SETMAPMODE 0x0103
#define META_SETROP2 0x0104
#define META_SETRELABS 0x0105
#define META_SETPOLYFILLMODE 0x0106
#define META_SETSTRETCHBLTMODE 0x0107
#define META_SETTEXTCHAREXTRA 0x0108
#define META_SETTEXTCOLOR 0x0209
#define META_SETTEXTJUSTIFICATION 0x020A
#define META_SETWINDOWORG 0x020B
#define META_SETWINDOWEXT 0x020C
#define META_SETVIEWPORTORG 0x020D
#define META_SETVIEWPORTEXT 0x020E
#define META_OFFSETWINDOWORG 0x020F
#define META_SCALEWINDOWEXT 0x0410
#define META_OFFSETVIEWPORTORG 0x0211
#define META_SCALEVIEWPORTEXT 0x0412
#define META_LINETO 0x0213
#define META_MOVETO 0x0214
#define META_EXCLUDECLIPRECT 0x0415
#define META_INTERSECTCLIPRECT 0x0416
#define META_ARC 0x0817
#define META_ELLIPSE 0x0418
#define META_FLOODFILL 0x0419
#define META_PIE 0x081A
#define META_RECTANGLE 0x041B
#define META_ROUNDRECT 0x061C
#define META_PATBLT 0x061D
#define META_SAVEDC 0x001E
#define META_SETPIXEL 0x041F
#define META_OFFSETCLIPRGN 0x0220
#define META_TEXTOUT 0x0521
#define META_BITBLT 0x0922
#define META_STRETCHBLT 0x0B23
#define META_POLYGON 0x0324
#define META_POLYLINE 0x0325
#define META_ESCAPE 0x0626
#define META_RESTOREDC 0x0127
#define META_FILLREGION 0x0228
#define META_FRAMEREGION 0x0429
#define META_INVERTREGION 0x012A
#define META_PAINTREGION 0x012B
#define META_SELECTCLIPREGION 0x012C
#define META_SELECTOBJECT 0x012D
#define META_SETTEXTALIGN 0x012E
#define META_CHORD 0x0830
#define META_SETMAPPERFLAGS 0x0231
#define META_EXTTEXTOUT 0x0A32
#define META_SETDIBTODEV 0x0D33
#define META_POLYPOLYGON 0x0538
#define META_DIBBITBLT 0x0940
#define META_DIBSTRETCHBLT 0x0B41
#define META_DIBCREATEPATTERNBRUSH 0x0142
#define META_STRETCHDIB 0x0F43
#define META_DELETEOBJECT 0x01F0
#define META_CREATEPENINDIRECT 0x02FA
#define META_CREATEFONTINDIRECT 0x02FB
#define META_CREATEBRUSHINDIRECT 0x02FC
#define META_CREATEREGION 0x06FF

// NULL records into memory; a name records into that file (a DOS name,
// mapped as OpenFile maps it). A bare name without a folder ("0.TMP") is
// a temporary metafile: it goes to this process's private temporary
// folder, never the current one, and DeleteMetaFile removes it.
HDC CreateMetaFile(LPCSTR fileName);
// Ends recording and frees the DC; 0 on failure (the file could not be
// written), and the DC is gone either way.
HMETAFILE CloseMetaFile(HDC hdc);
// A copy in memory (fileName NULL) or in the named file.
HMETAFILE CopyMetaFile(HMETAFILE source, LPCSTR fileName);
// Reads a disk metafile; 0 when it is missing or not a metafile.
HMETAFILE GetMetaFile(LPCSTR fileName);
// The metafile's bytes in a global block; the HMETAFILE is no longer
// valid afterwards. SetMetaFileBits makes a metafile of a block (which
// it then owns).
HGLOBAL GetMetaFileBits(HMETAFILE metafile);
HMETAFILE SetMetaFileBits(HGLOBAL bits);
// Frees the handle; a disk metafile's file stays (a temporary one goes).
BOOL DeleteMetaFile(HMETAFILE metafile);
// Plays every record into hdc. Objects the metafile makes are deleted
// afterwards and the DC's pen, brush and font are selected back.
BOOL PlayMetaFile(HDC hdc, HMETAFILE metafile);
BOOL EnumMetaFile(HDC hdc, HMETAFILE metafile, MFENUMPROC callback, LPARAM data);
void PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, METARECORD* record, UINT objectCount);
