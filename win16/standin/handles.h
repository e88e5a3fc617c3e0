// handles.h -- the one 16-bit handle space of the stand-in.
//
// Every handle the stand-in gives out (global memory, windows, DCs, menus,
// GDI objects, resources, comm ids, metafiles, drops) is a number 1..65534
// from this table, tagged with its kind, so that a handle of the wrong kind
// is refused instead of being taken for something else. 0 is never a
// handle, and neither is 0xFFFF: as a window it is HWND_BROADCAST, and as
// anything else it is the -1 that many calls answer for a failure. A
// number is never handed out while it is live. Stock objects are marked
// and cannot be freed.
//
// Numbers are handed out in turn, wrapping round after the last, so a
// freed number is not reused at once: a stale handle in a test then reads
// as "no such object" rather than as a new, unrelated one.
#pragma once

#include <cstdint>

#include "win16/types.h"

enum class HandleKind : uint8_t {
    None = 0,      // a free number
    Global,        // GlobalAlloc block
    Resource,      // FindResource result
    Module,        // the program's instance and loaded drivers
    Window,
    DC,
    Menu,
    Accel,
    Pen,
    Brush,
    Font,
    Bitmap,
    Region,
    Palette,
    MetaFile,
    Icon,
    Cursor,
    Comm,
    Drop,
    Other,
};

enum HandleFlags : uint8_t {
    kHandleStock = 1,  // a stock object: DeleteObject refuses it
};

// Claims a free number for `object` of `kind`; 0 when all 65,534 are taken.
HANDLE NewStandInHandle(HandleKind kind, void* object, uint8_t flags = 0);

// The object of handle h when it is of `kind`, else nullptr.
void* StandInHandleObject(HANDLE h, HandleKind kind);

// The kind of h (None when h is free or 0).
HandleKind StandInHandleKind(HANDLE h);

uint8_t StandInHandleFlags(HANDLE h);

// Frees the number; false when h was not of `kind` or is a stock object.
bool FreeStandInHandle(HANDLE h, HandleKind kind);

// Handles in use, for leak checks in tests.
int CountStandInHandles(HandleKind kind);
