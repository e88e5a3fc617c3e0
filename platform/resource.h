// resource.h -- the resource manager over MVTXRES.RES.
//
// MVTXRES.RES is an image of a Macintosh resource fork: big-endian numbers,
// length-prefixed strings, rectangles stored as (top, left, bottom, right).
// The manager opens it once at start-up, keeps its map in memory, loads a
// resource on its first request, converts the types that the program reads
// as numbers into native order and layout, and caches the result. A
// resource is shared: every GetResource of the same type and id returns the
// same Handle until ReleaseResource. Callers never dispose a resource, and
// change one only when they own its one use.
//
// Everything in the file is outside input. The map is validated as a whole
// when it is loaded (every offset and count inside the file, every walk
// bounded by a checked count); a damaged file leaves the chain empty. Each
// resource is checked against its own length while it is converted; one
// that fails is treated as missing: null, nothing cached.
//
// The file is opened read-only, from the program's own folder (beside the
// executable, else the installed share folder), never found by a search.
//
// tools/rescomp writes the file from text; tools/reslib/resfile.h draws its
// byte layout.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/types.h"

// --- the map in memory ----------------------------------------------------
//
// ResourceMap::bytes is the file's map read whole, with these changes:
//
//   offset  size  content
//   0       16    the file header in native order: data offset, map
//                 offset, data length, map length (int32 each)
//   16      4     0 (the next map is `next` below)
//   20      2     the file handle (int16, native)
//   22      2     as stored
//   24      2     type list offset (native)
//   26      2     name list offset (native)
//   ...           type list and reference lists, big-endian as stored,
//                 except that the 4 reserved bytes of every reference hold
//                 the number of its cache slot (uint32, native)
//
// The cache slot of a reference holds a native Handle, which is 8 bytes on
// this build and does not fit the 4 reserved bytes; so each map keeps its
// slots in a parallel array (`slots`), numbered in the order of the map's
// references, and the reserved bytes name the slot. Slots start empty,
// whatever the file held there.
struct ResourceMap {
    Handle bytes;          // the map, as drawn above
    ResourceMap* next;     // the next map of the chain; null for the last
    HFILE file;            // the open file, read-only
    Handle slots;          // slotCount Handles: the cached resources, null when not loaded
    int32_t slotCount;     // references in the map
    uint64_t device;       // identity of the open file, to know a second open of it
    uint64_t inode;
};
// Invariants, checked by LoadResMap before a map joins the chain: the data
// area and the map lie inside the file; the type list, every reference list
// and every reference's 4-byte length word lie inside them; slot numbers
// run 0 .. slotCount - 1, one per reference.

// The chain of open resource files, searched from the first; the program
// opens one file, so it holds at most one map in practice.
extern ResourceMap* ResourceChain;

// A resource type: its four characters, compared as the four file bytes in
// order ("STR#" is 0x53 0x54 0x52 0x23).
typedef const char* ResType;

// --- scaling ---------------------------------------------------------------
// On (1) from program start. When on, converted rectangles and the
// coordinates of the converted types are scaled to the screen.
extern uint8_t ResourceScaling;

// The ratios of ScaleX (horizontal) and ScaleY (vertical): 8/6 and 16/13
// until the standard fonts are set up, designed for a 6-pixel digit and a
// 13-pixel line.
struct ResourceScaleFactors {
    double horizontalNumerator;
    double horizontalDenominator;
    double verticalNumerator;
    double verticalDenominator;
};
extern ResourceScaleFactors ResourceScale;
// Sets the ratios (from the widths of the digit 0 and the line heights of
// the program's fonts). A denominator of 0 or less leaves that ratio as it
// was.
void SetResourceScale(double horizontalNumerator, double horizontalDenominator,
                      double verticalNumerator, double verticalDenominator);

// x = x * numerator / denominator in floating point, truncated toward zero
// to 16 bits, when ResourceScaling is on; unchanged otherwise.
void ScaleX(int16_t* x);
void ScaleY(int16_t* y);
// Scales a native rectangle {left, top, right, bottom}: top and bottom
// with ScaleY, left and right with ScaleX.
void ScaleRect(int16_t* rect);
void ScaleRect(RECT* rect);
// Reads the four big-endian words (top, left, bottom, right) at rect and
// stores them in place as native {left, top, right, bottom}, scaled when
// ResourceScaling is on. rect needs no alignment.
void ResRectToRect(uint8_t* rect);

// --- other shared state ----------------------------------------------------
// The least height of a check box or radio button: a third of the height
// of the system check-box bitmap, 0 when its header cannot be read.
extern int16_t CheckBoxMinHeight;

// --- opening and closing ------------------------------------------------------
// Opens MVTXRES.RES from the program's folder and sets CheckBoxMinHeight.
// A missing or damaged file leaves the chain empty: the program goes on and
// every GetResource answers null.
void OpenAppResources();
// Opens a resource file read-only by its path; the file reference, or -1
// when it cannot be opened or its map is damaged (the file is closed
// again). A second open of a file already in the chain closes the new
// handle and answers the one already open.
int16_t OpenResFile(const char* path);
// Reads and validates the map of an open file and appends it to *chain.
// False (nothing appended, nothing left allocated) when the header or the
// map is damaged or cannot be read; the caller closes the file.
bool LoadResMap(ResourceMap** chain, HFILE file);
// Closes every resource file (at shut-down).
void CloseAllResFiles();
// For each map from *map to the end of its chain: disposes every cached
// resource, closes its file, disposes the map, and clears *map.
void CloseResFileChain(ResourceMap** map);

// --- finding and loading ------------------------------------------------------
// Searches the maps in chain order, each map's types and references in
// stored order. On the first reference of that type and id: true, *map and
// the offset within the map's bytes of the reference's reserved word.
bool FindResourceRef(ResourceMap** map, int32_t* slotOffset, ResType type, int16_t id);
// The resource, loaded and converted on the first request and cached; null
// when there is none, it cannot be read, or it fails its checks.
Handle GetResource(ResType type, int16_t id);
// Forgets and disposes a cached resource. A handle that no map holds is
// left alone.
void ReleaseResource(Handle resource);
// Item index (from 1) of 'STR#' strListId into dst (256 bytes) as a
// NUL-terminated text; empty when the list or the item is missing. The
// list stays cached.
void GetIndString(char* dst, int16_t strListId, int16_t index);
// True when the last file operation of the manager failed (LastFileError).
bool ResError();

// --- byte helpers ------------------------------------------------------------------
// The n-byte big-endian number at bytes (n from 1 to 4).
uint32_t GetBigEndian(const uint8_t* bytes, int16_t n);
// Reverses the n bytes at resource + *offset and adds n to *offset.
void SwapResBytes(uint8_t* resource, int16_t n, int32_t* offset);
// The byte with its eight bits mirrored (bit 7 becomes bit 0).
uint8_t ReverseBits(uint8_t byte);

// --- conversion (resconvert.cpp) -------------------------------------------------
// Converts a resource just read from the file in place, by its type (the
// types that the program reads as numbers; others are left as stored).
// False when a count, length or offset does not fit the resource's length:
// the resource is then not to be used.
bool ResourceToNative(ResType type, Handle resource);
// The conversions of 'CNTL', 'Disp' and 'Cust'; parts of ResourceToNative.
bool ConvertCntl(uint8_t* resource, int32_t size);
bool ConvertDisp(uint8_t* resource, int32_t size);
bool ConvertCust(uint8_t* resource, int32_t size);
