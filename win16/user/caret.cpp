// caret.cpp -- the one caret: CreateCaret, DestroyCaret, ShowCaret,
// HideCaret, SetCaretPos, GetCaretPos and the blink time.
//
// The caret is drawn by inverting its rectangle in the owner's client
// area, so drawing it twice takes it away; `onScreen` says which state the
// pixels are in. It starts hidden (CreateCaret leaves the hide count at 1)
// and shows when ShowCaret brings the count to 0. Painting hides it while
// BeginPaint's DC is out. On the SDL screen it blinks; on the headless one
// it stays steadily visible, so pictures are the same every run.
#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/user/userint.h"

namespace {

struct Caret {
    HWND owner = 0;
    HBITMAP bitmap = 0;
    int width = 0;
    int height = 0;
    POINT pos{0, 0};
    int hidden = 1;          // ShowCaret when 1 shows it
    int paintHidden = 0;     // BeginPaint/ScrollWindow nesting
    bool onScreen = false;
    bool blinkOff = false;   // the SDL screen's blink phase
    DWORD lastBlink = 0;
    UINT blinkTime = 500;
};

Caret& C() {
    static Caret c;
    return c;
}

bool ShouldShow() {
    Caret& c = C();
    return c.owner && c.hidden == 0 && c.paintHidden == 0 && !c.blinkOff && IsWindowVisible(c.owner);
}

void Invert() {
    Caret& c = C();
    HDC hdc = GetDC(c.owner);
    if (!hdc) return;
    if (c.bitmap == (HBITMAP)1) {
        HGDIOBJ old = SelectObject(hdc, GetStockObject(GRAY_BRUSH));
        PatBlt(hdc, c.pos.x, c.pos.y, c.width, c.height, PATINVERT);
        SelectObject(hdc, old);
    } else {
        PatBlt(hdc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    }
    ReleaseDC(c.owner, hdc);
    c.onScreen = !c.onScreen;
}

void Refresh() {
    Caret& c = C();
    if (!c.owner || !IsWindow(c.owner)) {
        c.onScreen = false;
        return;
    }
    if (ShouldShow() != c.onScreen) Invert();
}

void TakeOff() {
    Caret& c = C();
    if (c.onScreen && c.owner && IsWindow(c.owner)) Invert();
    c.onScreen = false;
}

}  // namespace

void CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    if (!IsWindow(hwnd)) return;
    DestroyCaret();
    Caret& c = C();
    c.owner = hwnd;
    c.bitmap = bitmap;
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    c.hidden = 1;
    c.onScreen = false;
    c.blinkOff = false;
    c.lastBlink = GetTickCount();
}

void DestroyCaret() {
    TakeOff();
    Caret& c = C();
    c.owner = 0;
    c.hidden = 1;
}

void ShowCaret(HWND hwnd) {
    Caret& c = C();
    if (!c.owner || (hwnd && hwnd != c.owner) || c.hidden == 0) return;
    --c.hidden;
    Refresh();
}

void HideCaret(HWND hwnd) {
    Caret& c = C();
    if (!c.owner || (hwnd && hwnd != c.owner)) return;
    ++c.hidden;
    Refresh();
}

void SetCaretPos(int x, int y) {
    Caret& c = C();
    if (!c.owner) return;
    if (c.pos.x == x && c.pos.y == y) return;
    TakeOff();
    c.pos = {x, y};
    c.blinkOff = false;
    c.lastBlink = GetTickCount();
    Refresh();
}

void GetCaretPos(LPPOINT point) {
    if (point) *point = C().pos;
}

void SetCaretBlinkTime(UINT milliseconds) { C().blinkTime = milliseconds ? milliseconds : 500; }

UINT GetCaretBlinkTime() { return C().blinkTime; }

void HideCaretForPaint(HWND hwnd) {
    Caret& c = C();
    if (c.owner != hwnd) return;
    ++c.paintHidden;
    Refresh();
}

void ShowCaretAfterPaint(HWND hwnd) {
    Caret& c = C();
    if (c.owner != hwnd || c.paintHidden == 0) return;
    --c.paintHidden;
    Refresh();
}

void CaretWindowDestroyed(HWND hwnd) {
    if (C().owner == hwnd) DestroyCaret();
}

void BlinkCaret() {
    Caret& c = C();
    if (!c.owner || GetScreenKind() != ScreenKind::Sdl) return;
    DWORD now = GetTickCount();
    if (now - c.lastBlink < c.blinkTime) return;
    c.lastBlink = now;
    c.blinkOff = !c.blinkOff;
    Refresh();
}

void ResetCaretForTest() { C() = Caret{}; }
