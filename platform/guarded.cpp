// guarded.cpp -- the retry loop of the guarded Windows calls, the fatal
// message boxes of the platform, and the exit with code 1.
//
// Every wrapper is one line over RetryUntilMade: call, and when Windows
// answers 0, purge and call again; when the purge frees nothing, report
// the call by its string id and end. The string ids are MemoryStringId
// (guarded.h), whose texts are in the program's string table.
#include "platform/guarded.h"

#include <cstdio>
#include <cstdlib>

#include "platform/hooks.h"

namespace {

// The name of the last call reported; a name that cannot be loaded leaves
// the one before (at first "API").
char gCallName[64] = "API";

constexpr int kCallFormatChars = 128;
constexpr int kMessageChars = 256;

template <typename Call>
auto RetryUntilMade(UINT callStringId, Call call) -> decltype(call()) {
    for (;;) {
        auto result = call();
        if (result != 0) {
            return result;
        }
        if (!PurgeBeforeRetry()) {
            ReportCallFailure(callStringId);
        }
    }
}

}  // namespace

bool PurgeBeforeRetry() {
    if (gPlatformHooks.PurgeMemory == nullptr || !gPlatformHooks.PurgeMemory(100)) {
        return false;
    }
    GlobalCompact(1);
    return true;
}

void ReportCallFailure(UINT callStringId) {
    MessageBeep(MB_ICONHAND);
    HINSTANCE instance = GetProgramInstance();
    char format[kCallFormatChars + 1];
    char text[kCallFormatChars + sizeof gCallName + 1];
    bool haveFormat = LoadString(instance, kStrCallFailed, format, sizeof format) != 0;
    LoadString(instance, callStringId, gCallName, sizeof gCallName);
    if (haveFormat) {
        wsprintf(text, format, (LPCSTR)gCallName);
    } else {
        lstrcpy(text, "API Call failed.");
    }
    MessageBox(GetFocus(), text, NULL, MB_ICONHAND);
    ExitWithError();
}

int StringMessageBox(HWND hwnd, UINT textStringId, UINT captionStringId, UINT style) {
    if (!IsWindow(hwnd)) {
        hwnd = GetFocus();
    }
    HINSTANCE instance = GetProgramInstance();
    char text[kMessageChars + 1] = "";
    char caption[kMessageChars + 1] = "";
    LoadString(instance, textStringId, text, sizeof text);
    LoadString(instance, captionStringId, caption, sizeof caption);
    MessageBeep(style & 0x70);
    return MessageBox(hwnd, text, caption, style);
}

void ExitWithError() {
    std::exit(1);
}

void FatalMemoryMessage(UINT textStringId) {
    StringMessageBox(0, textStringId, kStrFatalErrorCaption, MB_ICONHAND);
    ExitWithError();
}

// --- the guarded calls, in the order of their string ids -------------------
HMENU CheckedCreatePopupMenu() {
    return RetryUntilMade(kStrCallCreatePopupMenu, [&] { return CreatePopupMenu(); });
}

HWND CheckedCreateDialogIndirect(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                                 DLGPROC proc) {
    return RetryUntilMade(kStrCallCreateDialogIndirect, [&] {
        return CreateDialogIndirect(instance, dialogTemplate, owner, proc);
    });
}

HFONT CheckedCreateFontIndirect(const LOGFONT* logFont) {
    return RetryUntilMade(kStrCallCreateFontIndirect, [&] { return CreateFontIndirect(logFont); });
}

HGDIOBJ CheckedGetStockObject(int index) {
    return RetryUntilMade(kStrCallGetStockObject, [&] { return GetStockObject(index); });
}

HDC CheckedGetDC(HWND window) {
    return RetryUntilMade(kStrCallGetDC, [&] { return GetDC(window); });
}

HDC CheckedCreateCompatibleDC(HDC hdc) {
    return RetryUntilMade(kStrCallCreateCompatibleDC, [&] { return CreateCompatibleDC(hdc); });
}

HWND CheckedCreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    return RetryUntilMade(kStrCallCreateWindow, [&] {
        return CreateWindow(className, title, style, x, y, width, height, parent, menuOrId,
                            instance, param);
    });
}

HPEN CheckedCreatePen(int style, int width, COLORREF colour) {
    return RetryUntilMade(kStrCallCreatePen, [&] { return CreatePen(style, width, colour); });
}

HDC CheckedCreateMetaFile(LPCSTR fileName) {
    return RetryUntilMade(kStrCallCreateMetaFile, [&] { return CreateMetaFile(fileName); });
}

HMETAFILE CheckedCloseMetaFile(HDC hdc) {
    return RetryUntilMade(kStrCallCloseMetaFile, [&] { return CloseMetaFile(hdc); });
}

HBRUSH CheckedCreateSolidBrush(COLORREF colour) {
    return RetryUntilMade(kStrCallCreateSolidBrush, [&] { return CreateSolidBrush(colour); });
}

HBRUSH CheckedCreatePatternBrush(HBITMAP bitmap) {
    return RetryUntilMade(kStrCallCreatePatternBrush, [&] { return CreatePatternBrush(bitmap); });
}

HBRUSH CheckedCreateHatchBrush(int hatch, COLORREF colour) {
    return RetryUntilMade(kStrCallCreateHatchBrush, [&] { return CreateHatchBrush(hatch, colour); });
}

HRGN CheckedCreateRectRgnIndirect(const RECT* rect) {
    return RetryUntilMade(kStrCallCreateRectRgnIndirect, [&] { return CreateRectRgnIndirect(rect); });
}

HRGN CheckedCreateRectRgn(int left, int top, int right, int bottom) {
    return RetryUntilMade(kStrCallCreateRectRgn,
                          [&] { return CreateRectRgn(left, top, right, bottom); });
}

int CheckedCombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
    // ERROR is 0; NULLREGION (1) and the other results are successes.
    return RetryUntilMade(kStrCallCombineRgn,
                          [&] { return CombineRgn(dest, source1, source2, mode); });
}

HBITMAP CheckedCreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits) {
    return RetryUntilMade(kStrCallCreateBitmap,
                          [&] { return CreateBitmap(width, height, planes, bitsPixel, bits); });
}

HBITMAP CheckedCreateBitmapIndirect(const BITMAP* bitmap) {
    return RetryUntilMade(kStrCallCreateBitmapIndirect, [&] { return CreateBitmapIndirect(bitmap); });
}

HRGN CheckedCreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return RetryUntilMade(kStrCallCreatePolygonRgn,
                          [&] { return CreatePolygonRgn(points, count, fillMode); });
}
