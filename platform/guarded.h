// guarded.h -- guarded Windows calls, and the message box and exit that
// every fatal path of the platform uses.
//
// The program never calls a creating Windows function bare. Each wrapper
// below takes exactly the arguments of the function it wraps and returns
// its result; when Windows refuses (0), the program's caches are purged and
// the call is made again, until it succeeds or nothing more can be freed.
// Then "Call to %s failed." names the call and the program ends with exit
// code 1; nothing is saved, and the data file keeps its state of the last
// save.
#pragma once

#include <cstdint>

#include "win16/win16.h"

// The program's string table entries that the memory layer shows.
enum MemoryStringId : UINT {
    kStrFatalErrorCaption = 262,      // "Fatal Error"
    kStrCallFailed = 263,             // "Call to %s failed."
    kStrCallNewPtr = 264,             // 264 to 285: the names of the guarded calls
    kStrCallCreatePopupMenu = 265,
    kStrCallCreateDialogIndirect = 266,
    kStrCallCreateFontIndirect = 267,
    kStrCallGetStockObject = 268,
    kStrCallGetDC = 269,
    kStrCallCreateCompatibleDC = 270,
    kStrCallCreateWindow = 271,
    kStrCallCreatePen = 273,
    kStrCallCreateMetaFile = 274,
    kStrCallCloseMetaFile = 275,
    kStrCallCreateSolidBrush = 276,
    kStrCallCreatePatternBrush = 277,
    kStrCallCreateHatchBrush = 278,
    kStrCallCreateRectRgnIndirect = 279,
    kStrCallCreateRectRgn = 280,
    kStrCallCombineRgn = 281,
    kStrCallCreateBitmap = 282,
    kStrCallCreateBitmapIndirect = 284,
    kStrCallCreatePolygonRgn = 285,
    kStrZeroHandleToLockDeref = 286,  // "Zero handle passed to LockDerefUnlock"
    kStrZeroPointerInLockDeref = 287, // "LockDerefUnlock received zero pointer from GlobalLock"
    kStrCloseAndSave = 288,           // "Please close all windows and save as soon as possible"
    kStrMemoryVeryLow = 289,          // "DANGER:  Memory very low!"
    kStrOutOfMemory = 290,            // "Out of memory."
    kStrHugeData = 291,               // "Fatal Error:  1149, Attempt to allocate huge data."
    kStrNoHandleFromAlloc = 292,      // "NewHandle got zero handle from GlobalAlloc"
    kStrNoPointerFromLock = 293,      // "NewHandle got zero pointer from GlobalLock"
};

// Asks the purge for 100 bytes; when it freed anything, compacts global
// memory and answers true (a retry is worth making).
bool PurgeBeforeRetry();

// Beeps, shows "Call to %s failed." with the name of string callStringId
// in a box owned by the focus window with Windows' default caption and the
// hand icon, and ends the program. When string 263 is missing the text is
// "API Call failed."; when only the name is missing the name shown is the
// last one loaded (at first "API").
[[noreturn]] void ReportCallFailure(UINT callStringId);

// Shows a message box of two string-table texts, beeping as its icon
// does; owned by the focus window when hwnd is not a window. Answers the
// button that closed it. It does not end the program: fatal callers call
// ExitWithError behind it.
int StringMessageBox(HWND hwnd, UINT textStringId, UINT captionStringId, UINT style);

// Ends the process with exit code 1. Streams of the run-time library are
// flushed; nothing of the data file is saved.
[[noreturn]] void ExitWithError();

// The fatal message box of the memory layer: text string `textStringId`
// captioned "Fatal Error" with the hand icon, then ExitWithError.
[[noreturn]] void FatalMemoryMessage(UINT textStringId);

// --- guarded calls -------------------------------------------------------
HFONT CheckedCreateFontIndirect(const LOGFONT* logFont);
HGDIOBJ CheckedGetStockObject(int index);
HDC CheckedGetDC(HWND window);
HDC CheckedCreateCompatibleDC(HDC hdc);
HWND CheckedCreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
HPEN CheckedCreatePen(int style, int width, COLORREF colour);
HBRUSH CheckedCreateSolidBrush(COLORREF colour);
HBRUSH CheckedCreatePatternBrush(HBITMAP bitmap);
HBRUSH CheckedCreateHatchBrush(int hatch, COLORREF colour);
HRGN CheckedCreateRectRgnIndirect(const RECT* rect);
HRGN CheckedCreateRectRgn(int left, int top, int right, int bottom);
// ERROR is the only failure: NULLREGION and the others succeed.
int CheckedCombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
HBITMAP CheckedCreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits);
HBITMAP CheckedCreateBitmapIndirect(const BITMAP* bitmap);
HRGN CheckedCreatePolygonRgn(const POINT* points, int count, int fillMode);
HMENU CheckedCreatePopupMenu();
HWND CheckedCreateDialogIndirect(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                 DLGPROC proc);
// fileName: a file, or NULL for a picture in memory.
HDC CheckedCreateMetaFile(LPCSTR fileName);
HMETAFILE CheckedCloseMetaFile(HDC hdc);
