// help.cpp -- help for the window in front, and the progress window.
//
// Help is the help engine with the program's help file; a topic's context
// number is a window kind, so F1 (Help > Contents, the Open handler of the
// help window, kind 1) shows the page of the current window's kind. With
// no program window current it shows the help window's own topic.
//
// The progress window is a program window that a long operation (a
// report, printing, an import or export) turns into a progress display:
//
//   title    (5, 8)-(398, 24), centred
//   message  (36, 48)-(361, 66), left-aligned
//   bar      (36, 72)-(361, 90), framed; its filled part in pattern 23
//   Cancel   'CNTL' 9400
//
// in unscaled window units, each rectangle scaled to the fonts. The
// operation calls UpdateProgress in its loop; that pumps only the mouse
// messages of the progress window, so the Cancel button works (the
// window procedure sets AbortFlag when a control of the progress window
// sends WM_COMMAND) while keys, other windows' painting and the deferred
// queues wait for the main loop. OpenProgress with window 0 ends the
// progress display; the window's own procedure and Close handler are the
// host's.
#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

HWND ProgressWindow = 0;
HWND ProgressCancel = 0;
char ProgressTitle[kProgressTextMax + 1];
char ProgressMessage[kProgressTextMax + 1];
uint32_t ProgressDone = 0;
uint32_t ProgressTotal = 0;

namespace {

constexpr char kHelpFile[] = "MORVNTX.HLP";
constexpr int16_t kCancelControlResource = 9400;  // the Cancel button's 'CNTL'
constexpr int16_t kBarPattern = 23;

constexpr RECT kTitleRect{5, 8, 398, 24};
constexpr RECT kMessageRect{36, 48, 361, 66};
constexpr RECT kBarRect{36, 72, 361, 90};

RECT Scaled(RECT r) {
    ScaleRect(&r);
    return r;
}

void CopyText(char* dst, const char* text) { CopyStringMax(text == nullptr ? "" : text, dst, kProgressTextMax); }

// One line of text in the current port in the system font, plain, at the
// settings file's size; the port's own font is set back afterwards.
void DrawProgressLine(const char* text, const RECT& rect, UINT alignment) {
    int16_t fontId, style, size;
    GetPortFont(CurrentPort, &fontId, &style, &size);
    TextFontFaceSize(StandardFonts[kSystemFont].fontId, 0, StandardFonts[kSystemFont].size);
    bool created = false;
    HDC hdc = GetPortDC(&created);
    RECT box = rect;
    DrawText(hdc, text, -1, &box, alignment | DT_SINGLELINE | DT_NOPREFIX);
    if (created) ReleasePortDC(CurrentPort);
    TextFontFaceSize(fontId, style, size);
}

void DrawTitle() {
    RECT r = Scaled(kTitleRect);
    DrawProgressLine(ProgressTitle, r, DT_CENTER);
}

void DrawMessage() {
    RECT r = Scaled(kMessageRect);
    EraseRect(&r);
    DrawProgressLine(ProgressMessage, r, DT_LEFT);
}

void DrawBarFrame() {
    RECT r = Scaled(kBarRect);
    EraseRect(&r);
    PortFrameRect(&r);
}

// The bar's inner rectangle (the frame inset by 1) filled from its left
// edge in proportion done / total, never beyond its right edge, and the
// rest left white; all white while total is 0.
void DrawBarFill() {
    RECT inner = Scaled(kBarRect);
    InflateRect(&inner, -1, -1);
    if (IsRectEmpty(&inner)) return;
    int64_t width = inner.right - inner.left;
    int64_t filled = 0;
    if (ProgressTotal != 0) {
        filled = ProgressDone >= ProgressTotal ? width : (int64_t)ProgressDone * width / (int64_t)ProgressTotal;
    }
    RECT fill{inner.left, inner.top, inner.left + (int)filled, inner.bottom};
    RECT rest{fill.right, inner.top, inner.right, inner.bottom};
    if (!IsRectEmpty(&fill)) FillRectPattern(&fill, PatternTable[kBarPattern]);
    if (!IsRectEmpty(&rest)) EraseRect(&rest);
}

// Every queued mouse message of the progress window (its Cancel button
// included) is handled, while AbortFlag stays clear; nothing else.
void PumpProgressMouse(HWND window) {
    MSG msg;
    while (!AbortFlag && PeekMessage(&msg, window, WM_MOUSEMOVE, WM_LBUTTONUP, PM_NOYIELD | PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace

void ShowHelpForKind(int16_t kind) { WinHelp(FrameWindow, kHelpFile, HELP_CONTEXT, (LPARAM)kind); }

void ShowHelpForCurrentWindow() {
    int16_t kind = HelpWindow;
    if (CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowCount) {
        kind = WindowTable[CurrentWindowIndex].windowKind;
    }
    ShowHelpForKind(kind);
}

void OpenProgress(HWND window, const char* title) {
    // Turning the same window into a progress display again keeps one
    // Cancel button, not two stacked ones.
    if (window != 0 && window == ProgressWindow && ProgressCancel != 0 && IsWindow(ProgressCancel) &&
        GetParent(ProgressCancel) == window) {
        DestroyWindow(ProgressCancel);
    }
    ProgressWindow = window;
    ProgressCancel = 0;
    ProgressDone = ProgressTotal = 0;
    ProgressMessage[0] = '\0';
    if (window == 0) return;
    SavedWindow saved = SaveCurrentWindow();
    SetPort(window);
    RECT client;
    GetClientRect(window, &client);
    EraseRect(&client);
    ProgressCancel = GetNewControl(kCancelControlResource, window);
    CopyText(ProgressTitle, title);
    UpdateWindow(ProgressCancel);
    DrawTitle();
    RestoreCurrentWindow(saved);
}

void SetProgressText(HWND window, const char* text) {
    if (window == 0) return;
    SavedWindow saved = SaveCurrentWindow();
    SetPort(window);
    CopyText(ProgressMessage, text);
    DrawMessage();
    DrawBarFrame();
    ProgressDone = ProgressTotal = 0;
    RestoreCurrentWindow(saved);
}

int16_t UpdateProgress(HWND window, uint32_t done, uint32_t total) {
    SavedWindow saved = SaveCurrentWindow();
    if (window != 0 && window == ProgressWindow && ProgressCancel != 0 && IsWindow(ProgressCancel)) {
        PumpProgressMouse(window);
    }
    if (window != 0 && IsWindow(window) && (done != ProgressDone || total != ProgressTotal)) {
        ProgressDone = done;
        ProgressTotal = total;
        SetPort(window);
        CurrentWindowIndex = FindWindowEntry(window);
        DrawBarFill();
    }
    RestoreCurrentWindow(saved);
    return saved.index;
}

void RedrawProgress() {
    if (ProgressWindow == 0 || !IsWindow(ProgressWindow)) return;
    SavedWindow saved = SaveCurrentWindow();
    if (CurrentPort != (PortKey)ProgressWindow) SetPort(ProgressWindow);
    DrawTitle();
    DrawMessage();
    DrawBarFrame();
    DrawBarFill();
    RestoreCurrentWindow(saved);
}
