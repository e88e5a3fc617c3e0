// metarec.h -- what GDI's calls tell the metafile recorder (internal).
//
// A metafile DC is an information context that draws nothing and keeps
// its state (objects, colours, modes, mapping, current position) like any
// DC, so measuring and Get calls answer on it. Each call that a metafile
// can hold tells the recorder first, in one line at its top; the recorder
// does nothing unless hdc is an open metafile DC.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "win16/gdi/gdi.h"

// True when hdc is a metafile DC being recorded.
bool IsMetaFileDC(HDC hdc);

// A record of word parameters, given in the record's order (the reverse
// of the call's). A COLORREF or raster operation is two words, low first.
void RecordMetaWords(HDC hdc, WORD function, std::initializer_list<long> params);
// META_POLYGON, META_POLYLINE.
void RecordMetaPoints(HDC hdc, WORD function, const POINT* points, int count);
void RecordMetaSelectObject(HDC hdc, HGDIOBJ object);
// Every open metafile holding the object in its table records its
// deletion and frees the slot.
void RecordMetaDeleteObject(HGDIOBJ object);
void RecordMetaTextOut(HDC hdc, int x, int y, LPCSTR text, int count);
void RecordMetaExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                          const int* dx);
// FillRgn (brush), FrameRgn (brush, width, height), InvertRgn, PaintRgn,
// SelectClipRgn (function META_SELECTCLIPREGION, rgn may be 0).
void RecordMetaRegion(HDC hdc, WORD function, HRGN rgn, HBRUSH brush, int width, int height);
// FillRect and FrameRect with a brush that need not be selected.
void RecordMetaFillRect(HDC hdc, const RECT* rect, HBRUSH brush, bool frame);
// BitBlt (widthSource < 0: not stretched) and StretchBlt: a source DC's
// pixels go inline as a DIB (META_DIBBITBLT, META_DIBSTRETCHBLT).
void RecordMetaBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                   int widthSource, int heightSource, DWORD rop);
void RecordMetaSetDIBitsToDevice(HDC hdc, int xDest, int yDest, int width, int height, int xSource, int ySource,
                                 UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                                 UINT colourUse);
void RecordMetaStretchDIBits(HDC hdc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                             int ySource, int widthSource, int heightSource, const void* bits,
                             const BITMAPINFO* info, UINT colourUse, DWORD rop);

// --- for the player (metaplay.cpp) ---------------------------------------

// The whole metafile, header first; nullptr when the handle is not one.
const std::vector<uint8_t>* MetaFileBytes(HMETAFILE metafile);
// Header and colour-table bytes, and bit bytes for `scanLines` rows, of a
// DIB; false when the header is not one we read.
bool MeasureDib(const BITMAPINFO* info, UINT colourUse, long scanLines, size_t* headerBytes, size_t* bitBytes);

// --- for the recorder (metafile.cpp) --------------------------------------

// Where a metafile named `name` lives (a bare name: the private temporary
// folder); "" when there is no such place.
std::string MetaFilePath(LPCSTR name, bool* temporary);
// Writes the whole file, replacing what was there; false on any failure.
bool WriteMetaFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A handle for a finished metafile's bytes; 0 when no handle is left.
HMETAFILE NewMetaFileHandle(std::vector<uint8_t> bytes, std::string path, bool temporary);
