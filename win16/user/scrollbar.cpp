// scrollbar.cpp -- scroll bars: the SCROLLBAR class (SB_CTL, SBS_VERT and
// SBS_HORZ) and the window scroll bars (SB_VERT, SB_HORZ) of windows with
// WS_VSCROLL and WS_HSCROLL, which the non-client code paints and tracks
// through the ScrollBarHooks set here.
//
// Geometry along the bar (length L, thickness T, both including the
// black outline):
//
//   [arrow 0..A) [page up) [thumb, T long) [page down) [arrow L-A..L)
//
// A = T (square arrow boxes), or L / 2 when the bar is too short, and then
// there is no thumb. The thumb overlaps the arrows' inner outline at its
// ends, so it runs from A - 1 to L - A + 1; it is shown only when the range
// is not empty, the bar is enabled and it fits.
//
// Tracking (a button-down on a bar) runs its own loop, polling the mouse
// messages as Windows 3.1's does: an arrow or page area sends its code at
// once, again after 400 ms and every 50 ms while held with the pointer
// over it (a page area stops when the thumb reaches the pointer); the
// thumb sends SB_THUMBTRACK whenever its position changes and
// SB_THUMBPOSITION at button-up; every track ends with SB_ENDSCROLL. A
// button that goes up with no message waiting (GetAsyncKeyState) also
// ends it. Each poll moves the tests' virtual clock on, so repeats come
// without real time passing.
//
// Each window keeps its bars' state in Window::scrollBars (a BarSet): the
// two window bars and, for a SCROLLBAR control, its own. Window bars start
// with the range 0..100, controls with 0..0. An empty range leaves the bar
// shown without a thumb.
//
// Left out: SBS_SIZEBOX draws a plain box and tracks nothing; the
// alignment styles (SBS_TOPALIGN and the rest) are not applied.
#include <algorithm>

#include "win16/gdi/gdi.h"
#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

namespace {

constexpr DWORD kFirstRepeat = 400;
constexpr DWORD kNextRepeat = 50;
constexpr int kNoPart = -1;

struct BarState {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    UINT arrowsOff = ESB_ENABLE_BOTH;
    // While tracking: the part held down (SB_ code, kNoPart), whether it
    // shows pushed, and the thumb's tracked position.
    int heldPart = kNoPart;
    bool heldPushed = false;
    bool trackingThumb = false;
    int trackPosition = 0;
};

struct BarSet {
    BarState bars[3];  // SB_HORZ, SB_VERT, SB_CTL
};

BarSet* BarsOf(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return nullptr;
    if (!w->scrollBars) {
        auto* set = new BarSet;
        set->bars[SB_HORZ].maximum = 100;
        set->bars[SB_VERT].maximum = 100;
        w->scrollBars = set;
    }
    return static_cast<BarSet*>(w->scrollBars);
}

BarState* StateOf(HWND hwnd, int bar) {
    if (bar < SB_HORZ || bar > SB_CTL) return nullptr;
    BarSet* set = BarsOf(hwnd);
    return set ? &set->bars[bar] : nullptr;
}

bool IsVerticalBar(HWND hwnd, int bar) {
    if (bar == SB_CTL) return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
    return bar == SB_VERT;
}

// --- geometry -------------------------------------------------------------------

struct Geometry {
    RECT rect;        // the bar, in its DC's coordinates
    bool vertical;
    int length;
    int thickness;
    int arrow;
    int trackStart;   // where the thumb may start
    int trackEnd;     // where it must end
    int thumbLength;
    bool hasThumb;
    int thumbStart;   // when hasThumb
};

bool BarEnabled(HWND hwnd, int bar, const BarState& s) {
    if (s.arrowsOff == ESB_DISABLE_BOTH) return false;
    return bar != SB_CTL || IsWindowEnabled(hwnd);
}

int ThumbPixel(const Geometry& g, const BarState& s, int position) {
    int room = g.trackEnd - g.trackStart - g.thumbLength;
    long long span = (long long)s.maximum - s.minimum;
    if (span <= 0 || room <= 0) return g.trackStart;
    long long offset = ((long long)std::clamp(position, s.minimum, s.maximum) - s.minimum) * room / span;
    return g.trackStart + (int)offset;
}

int PositionAtPixel(const Geometry& g, const BarState& s, int thumbStart) {
    int room = g.trackEnd - g.trackStart - g.thumbLength;
    long long span = (long long)s.maximum - s.minimum;
    if (room <= 0) return s.minimum;
    int offset = std::clamp(thumbStart - g.trackStart, 0, room);
    return s.minimum + (int)((offset * span + room / 2) / room);
}

Geometry MakeGeometry(HWND hwnd, int bar, const RECT& rect, const BarState& s) {
    Geometry g{};
    g.rect = rect;
    g.vertical = IsVerticalBar(hwnd, bar);
    g.length = g.vertical ? rect.bottom - rect.top : rect.right - rect.left;
    g.thickness = g.vertical ? rect.right - rect.left : rect.bottom - rect.top;
    g.arrow = std::min(g.thickness, g.length / 2);
    g.trackStart = g.arrow - 1;
    g.trackEnd = g.length - g.arrow + 1;
    g.thumbLength = g.thickness;
    g.hasThumb = s.maximum > s.minimum && g.arrow == g.thickness && g.trackEnd - g.trackStart >= g.thumbLength &&
                 BarEnabled(hwnd, bar, s);
    int position = s.trackingThumb ? s.trackPosition : s.position;
    g.thumbStart = ThumbPixel(g, s, position);
    return g;
}

// The rectangle of [from, to) along the bar, across its whole thickness.
RECT Span(const Geometry& g, int from, int to) {
    RECT r = g.rect;
    if (g.vertical) {
        r.top = g.rect.top + from;
        r.bottom = g.rect.top + to;
    } else {
        r.left = g.rect.left + from;
        r.right = g.rect.left + to;
    }
    return r;
}

// The part under a point of the bar's DC, along the bar only.
int PartAt(const Geometry& g, POINT p) {
    int along = g.vertical ? p.y - g.rect.top : p.x - g.rect.left;
    if (along < 0 || along >= g.length) return kNoPart;
    if (along < g.arrow) return SB_LINEUP;
    if (along >= g.length - g.arrow) return SB_LINEDOWN;
    if (!g.hasThumb) return kNoPart;
    if (along < g.thumbStart) return SB_PAGEUP;
    if (along < g.thumbStart + g.thumbLength) return SB_THUMBTRACK;
    return SB_PAGEDOWN;
}

bool PointNearBar(const Geometry& g, POINT p, int slack) {
    RECT r = g.rect;
    if (g.vertical) InflateRect(&r, slack, 0);
    else InflateRect(&r, 0, slack);
    return PtInRect(&r, p) != FALSE;
}

// --- drawing --------------------------------------------------------------------

void FillColour(HDC hdc, const RECT& r, int colourIndex) {
    HBRUSH b = CreateSolidBrush(GetSysColor(colourIndex));
    FillRect(hdc, &r, b);
    DeleteObject(b);
}

// A raised box of the bar (an arrow button or the thumb): a black outline,
// the button face, a white line top and left and a shadow line bottom and
// right; pushed, a shadow line top and left only.
RECT DrawBox(HDC hdc, const RECT& r, bool pushed) {
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(hdc, &r, frame);
    DeleteObject(frame);
    RECT in = r;
    InflateRect(&in, -1, -1);
    FillColour(hdc, in, COLOR_BTNFACE);
    if (in.right <= in.left || in.bottom <= in.top) return in;
    RECT line;
    if (pushed) {
        SetRect(&line, in.left, in.top, in.right, in.top + 1);
        FillColour(hdc, line, COLOR_BTNSHADOW);
        SetRect(&line, in.left, in.top, in.left + 1, in.bottom);
        FillColour(hdc, line, COLOR_BTNSHADOW);
        return in;
    }
    SetRect(&line, in.left, in.top, in.right - 1, in.top + 1);
    FillColour(hdc, line, COLOR_BTNHIGHLIGHT);
    SetRect(&line, in.left, in.top, in.left + 1, in.bottom - 1);
    FillColour(hdc, line, COLOR_BTNHIGHLIGHT);
    SetRect(&line, in.left, in.bottom - 1, in.right, in.bottom);
    FillColour(hdc, line, COLOR_BTNSHADOW);
    SetRect(&line, in.right - 1, in.top, in.right, in.bottom);
    FillColour(hdc, line, COLOR_BTNSHADOW);
    return in;
}

// A solid triangle pointing up, down, left or right, centred in `in`.
void DrawArrowGlyph(HDC hdc, const RECT& in, bool vertical, bool towardsStart, bool pushed, bool grey) {
    int across = vertical ? in.right - in.left : in.bottom - in.top;
    int base = std::max(1, (across / 2) | 1);
    int height = (base + 1) / 2;
    int cx = (in.left + in.right) / 2 + (pushed ? 1 : 0);
    int cy = (in.top + in.bottom) / 2 + (pushed ? 1 : 0);
    HBRUSH brush = CreateSolidBrush(GetSysColor(grey ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
    for (int i = 0; i < height; ++i) {
        int half = i;  // row i is 2 i + 1 pixels wide, the tip row first
        int step = towardsStart ? i : height - 1 - i;
        RECT row;
        if (vertical) {
            int y = cy - height / 2 + step;
            SetRect(&row, cx - half, y, cx + half + 1, y + 1);
        } else {
            int x = cx - height / 2 + step;
            SetRect(&row, x, cy - half, x + 1, cy + half + 1);
        }
        FillRect(hdc, &row, brush);
    }
    DeleteObject(brush);
}

void PaintBarOn(HWND hwnd, int bar, HDC hdc, const RECT& rect, HBRUSH track) {
    BarState* s = StateOf(hwnd, bar);
    if (!s || IsRectEmpty(&rect)) return;
    Geometry g = MakeGeometry(hwnd, bar, rect, *s);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    FrameRect(hdc, &rect, frame);
    DeleteObject(frame);
    bool enabled = bar != SB_CTL || IsWindowEnabled(hwnd);
    bool upOff = !enabled || (s->arrowsOff & ESB_DISABLE_LTUP);
    bool downOff = !enabled || (s->arrowsOff & ESB_DISABLE_RTDN);

    RECT inside = Span(g, g.arrow, g.length - g.arrow);
    if (g.vertical) InflateRect(&inside, -1, 0);
    else InflateRect(&inside, 0, -1);
    if (!IsRectEmpty(&inside)) FillRect(hdc, &inside, track);

    bool upPushed = s->heldPart == SB_LINEUP && s->heldPushed;
    bool downPushed = s->heldPart == SB_LINEDOWN && s->heldPushed;
    RECT in = DrawBox(hdc, Span(g, 0, g.arrow), upPushed);
    DrawArrowGlyph(hdc, in, g.vertical, true, upPushed, upOff);
    in = DrawBox(hdc, Span(g, g.length - g.arrow, g.length), downPushed);
    DrawArrowGlyph(hdc, in, g.vertical, false, downPushed, downOff);

    if (!g.hasThumb) return;
    // A held page area shows inverted.
    if ((s->heldPart == SB_PAGEUP || s->heldPart == SB_PAGEDOWN) && s->heldPushed) {
        RECT page = s->heldPart == SB_PAGEUP ? Span(g, g.arrow, g.thumbStart)
                                             : Span(g, g.thumbStart + g.thumbLength, g.length - g.arrow);
        if (g.vertical) InflateRect(&page, -1, 0);
        else InflateRect(&page, 0, -1);
        if (!IsRectEmpty(&page)) InvertRect(hdc, &page);
    }
    DrawBox(hdc, Span(g, g.thumbStart, g.thumbStart + g.thumbLength), false);
}

// The rectangle of a window bar in window coordinates, grown over the
// window's border and the line above it so that the bar's outline falls
// on them, as on Windows 3.1.
RECT WindowBarRect(HWND window, int bar, const RECT& layoutRect) {
    RECT r = layoutRect;
    if (IsRectEmpty(&r)) return r;
    bool framed = (GetWindowLong(window, GWL_STYLE) & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0;
    if (!framed) return r;
    if (bar == SB_VERT) {
        r.top -= 1;
        r.right += 1;
        r.bottom += 1;
    } else {
        r.left -= 1;
        r.bottom += 1;
        r.right += 1;
    }
    return r;
}

// Where a bar lies in its DC: the control's client area, or the window
// bar's place in window coordinates.
RECT BarRect(HWND hwnd, int bar) {
    RECT r{};
    if (bar == SB_CTL) {
        GetClientRect(hwnd, &r);
        return r;
    }
    NonClientLayout layout{};
    GetNonClientLayout(hwnd, &layout);
    return WindowBarRect(hwnd, bar, bar == SB_VERT ? layout.vScroll : layout.hScroll);
}

bool BarShown(HWND hwnd, int bar) {
    if (bar == SB_CTL) return true;
    return (GetWindowLong(hwnd, GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

HBRUSH ControlTrackBrush(HWND hwnd, HDC hdc) {
    HWND parent = GetParent(hwnd);
    LPARAM which = MAKELPARAM(hwnd, CTLCOLOR_SCROLLBAR);
    HBRUSH brush = parent ? (HBRUSH)SendMessage(parent, WM_CTLCOLOR, (WPARAM)hdc, which) : 0;
    if (!brush) brush = (HBRUSH)DefWindowProc(hwnd, WM_CTLCOLOR, (WPARAM)hdc, which);
    return brush;
}

// Draws a bar now (after a change of position, range or state).
void RepaintBar(HWND hwnd, int bar) {
    if (!IsWindowVisible(hwnd) || !BarShown(hwnd, bar)) return;
    if (bar == SB_CTL) {
        HDC hdc = GetDC(hwnd);
        if (!hdc) return;
        RECT r;
        GetClientRect(hwnd, &r);
        PaintBarOn(hwnd, bar, hdc, r, ControlTrackBrush(hwnd, hdc));
        ReleaseDC(hwnd, hdc);
        return;
    }
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc) return;
    PaintBarOn(hwnd, bar, hdc, BarRect(hwnd, bar), SystemColourBrush(COLOR_SCROLLBAR));
    ReleaseDC(hwnd, hdc);
}

// --- tracking -------------------------------------------------------------------

struct Track {
    HWND owner;      // the control, or the window whose bar it is
    int bar;
    HWND notify;     // who gets WM_VSCROLL / WM_HSCROLL
    UINT message;
    HWND control;    // the high word of lParam: the control, or 0
};

Track MakeTrack(HWND owner, int bar) {
    Track t{owner, bar, owner, IsVerticalBar(owner, bar) ? (UINT)WM_VSCROLL : (UINT)WM_HSCROLL, 0};
    if (bar == SB_CTL) {
        t.notify = GetParent(owner);
        t.control = owner;
    }
    return t;
}

void Send(const Track& t, int code, int position) {
    if (t.notify && IsWindow(t.notify))
        SendMessage(t.notify, t.message, (WPARAM)code, MAKELPARAM((WORD)position, t.control));
}

// A screen point in the bar's DC coordinates.
POINT ToBar(const Track& t, POINT screen) {
    if (t.bar == SB_CTL) {
        ScreenToClient(t.owner, &screen);
        return screen;
    }
    RECT w;
    GetWindowRect(t.owner, &w);
    return POINT{screen.x - w.left, screen.y - w.top};
}

Geometry CurrentGeometry(const Track& t) {
    return MakeGeometry(t.owner, t.bar, BarRect(t.owner, t.bar), *StateOf(t.owner, t.bar));
}

bool ButtonStillDown() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

enum class Poll : uint8_t { Moved, Released, Nothing };

// Takes the next mouse message; a button-up (or the button found up with
// no message) ends the track.
Poll PollMouse(POINT* screen) {
    MSG m;
    if (PeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        *screen = m.pt;
        if (m.message == WM_LBUTTONUP) return Poll::Released;
        return Poll::Moved;
    }
    if (!ButtonStillDown()) return Poll::Released;
    return Poll::Nothing;
}

void SetHeld(const Track& t, bool pushed) {
    BarState* s = StateOf(t.owner, t.bar);
    if (s && s->heldPushed != pushed) {
        s->heldPushed = pushed;
        RepaintBar(t.owner, t.bar);
    }
}

// An arrow or a page area held down: the code now, then repeats.
void TrackRepeating(const Track& t, int part, POINT screen) {
    BarState* s = StateOf(t.owner, t.bar);
    s->heldPart = part;
    s->heldPushed = true;
    RepaintBar(t.owner, t.bar);
    Send(t, part, 0);
    DWORD due = GetTickCount() + kFirstRepeat;
    for (;;) {
        if (!IsWindow(t.owner)) return;
        Poll p = PollMouse(&screen);
        if (p == Poll::Released) break;
        bool over = PartAt(CurrentGeometry(t), ToBar(t, screen)) == part;
        if (p == Poll::Moved) {
            SetHeld(t, over);
            continue;
        }
        if (!over) {
            SetHeld(t, false);
            WaitMessage();
            continue;
        }
        SetHeld(t, true);
        DWORD now = GetTickCount();
        if ((int32_t)(now - due) >= 0) {
            Send(t, part, 0);
            due = now + kNextRepeat;
        } else if (!VirtualClockInUse()) {
            WaitScreenInput(due - now);
        }
    }
    if (BarState* left = StateOf(t.owner, t.bar)) {
        left->heldPart = kNoPart;
        left->heldPushed = false;
    }
}

// The thumb dragged: SB_THUMBTRACK at each new position; the thumb goes
// back to where it started while the pointer is well away from the bar.
void TrackThumb(const Track& t, POINT screen) {
    BarState* s = StateOf(t.owner, t.bar);
    Geometry g = CurrentGeometry(t);
    POINT start = ToBar(t, screen);
    int grab = (g.vertical ? start.y - g.rect.top : start.x - g.rect.left) - g.thumbStart;
    s->trackingThumb = true;
    s->trackPosition = s->position;
    const int original = s->position;
    for (;;) {
        if (!IsWindow(t.owner)) return;
        Poll p = PollMouse(&screen);
        if (p == Poll::Released) break;
        if (p == Poll::Nothing) {
            WaitMessage();
            continue;
        }
        s = StateOf(t.owner, t.bar);
        g = CurrentGeometry(t);
        POINT at = ToBar(t, screen);
        int position = original;
        if (PointNearBar(g, at, 2 * g.thickness)) {
            int along = g.vertical ? at.y - g.rect.top : at.x - g.rect.left;
            position = PositionAtPixel(g, *s, along - grab);
        }
        if (position != s->trackPosition) {
            s->trackPosition = position;
            RepaintBar(t.owner, t.bar);
            Send(t, SB_THUMBTRACK, position);
        }
    }
    s = StateOf(t.owner, t.bar);
    int final = s->trackPosition;
    s->trackingThumb = false;
    Send(t, SB_THUMBPOSITION, final);
}

bool PartDisabled(HWND owner, int bar, int part) {
    const BarState* s = StateOf(owner, bar);
    if (!BarEnabled(owner, bar, *s)) return true;
    if (part == SB_LINEUP) return (s->arrowsOff & ESB_DISABLE_LTUP) != 0;
    if (part == SB_LINEDOWN) return (s->arrowsOff & ESB_DISABLE_RTDN) != 0;
    return false;
}

void TrackBarFrom(HWND owner, int bar, POINT screen) {
    if (!StateOf(owner, bar)) return;
    Track t = MakeTrack(owner, bar);
    int part = PartAt(CurrentGeometry(t), ToBar(t, screen));
    if (part == kNoPart || PartDisabled(owner, bar, part)) return;
    SetCapture(owner);
    if (part == SB_THUMBTRACK) TrackThumb(t, screen);
    else TrackRepeating(t, part, screen);
    if (GetCapture() == owner) ReleaseCapture();
    if (!IsWindow(owner)) return;
    RepaintBar(owner, bar);
    Send(t, SB_ENDSCROLL, 0);
}

// --- the hooks for the window bars ----------------------------------------------

void HookPaintBar(HWND window, int bar, HDC windowDc, const RECT& rect) {
    PaintBarOn(window, bar, windowDc, WindowBarRect(window, bar, rect), SystemColourBrush(COLOR_SCROLLBAR));
}

void HookTrackBar(HWND window, int bar, POINT screenPoint) { TrackBarFrom(window, bar, screenPoint); }

void HookDisposeWindow(HWND window) {
    Window* w = WindowFromHandle(window);
    if (!w || !w->scrollBars) return;
    delete static_cast<BarSet*>(w->scrollBars);
    w->scrollBars = nullptr;
}

const ScrollBarHooks kHooks{HookPaintBar, HookTrackBar, HookDisposeWindow};

// --- the SCROLLBAR control --------------------------------------------------------

LRESULT ScrollBarPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc) {
        RECT r;
        GetClientRect(hwnd, &r);
        if (GetWindowLong(hwnd, GWL_STYLE) & SBS_SIZEBOX) FillColour(hdc, r, COLOR_BTNFACE);
        else PaintBarOn(hwnd, SB_CTL, hdc, r, ControlTrackBrush(hwnd, hdc));
    }
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT ScrollBarButtonDown(HWND hwnd, LPARAM lParam) {
    if (GetWindowLong(hwnd, GWL_STYLE) & SBS_SIZEBOX) return 0;
    if ((GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    ClientToScreen(hwnd, &p);
    TrackBarFrom(hwnd, SB_CTL, p);
    return 0;
}

int KeyCode(WPARAM key) {
    switch (key) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    }
    return kNoPart;
}

// The keyboard scrolls a focused scroll bar control: the code on key-down,
// SB_ENDSCROLL on key-up.
LRESULT ScrollBarKey(HWND hwnd, UINT msg, WPARAM key) {
    int code = KeyCode(key);
    if (code == kNoPart || !IsWindowEnabled(hwnd)) return 0;
    Track t = MakeTrack(hwnd, SB_CTL);
    if (msg == WM_KEYDOWN) Send(t, code, 0);
    else Send(t, SB_ENDSCROLL, 0);
    return 0;
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: return ScrollBarPaint(hwnd);
    case WM_ERASEBKGND: return 1;  // painting covers the whole bar
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ScrollBarButtonDown(hwnd, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP: return ScrollBarKey(hwnd, msg, wParam);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// --- the calls ----------------------------------------------------------------------

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    BarState* s = StateOf(window, bar);
    if (!s) return 0;
    int old = s->position;
    s->position = s->maximum >= s->minimum ? std::clamp(position, s->minimum, s->maximum) : s->minimum;
    if (redraw && s->position != old) RepaintBar(window, bar);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    BarState* s = StateOf(window, bar);
    return s ? s->position : 0;
}

void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    BarState* s = StateOf(window, bar);
    if (!s) return;
    if (maximum < minimum) maximum = minimum;
    bool changed = s->minimum != minimum || s->maximum != maximum;
    s->minimum = minimum;
    s->maximum = maximum;
    int clamped = std::clamp(s->position, minimum, maximum);
    changed = changed || clamped != s->position;
    s->position = clamped;
    if (redraw && changed) RepaintBar(window, bar);
}

void GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
    BarState* s = StateOf(window, bar);
    if (minimum) *minimum = s ? s->minimum : 0;
    if (maximum) *maximum = s ? s->maximum : 0;
}

void ShowScrollBar(HWND window, int bar, BOOL show) {
    if (!IsWindow(window)) return;
    if (bar == SB_CTL) {
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        return;
    }
    LPARAM bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
    LPARAM style = GetWindowLong(window, GWL_STYLE);
    LPARAM wanted = show ? (style | bits) : (style & ~bits);
    if (wanted == style) return;
    SetWindowLong(window, GWL_STYLE, wanted);
    SetWindowPos(window, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL EnableScrollBar(HWND window, int bar, UINT arrows) {
    if (bar == SB_BOTH) {
        BOOL a = EnableScrollBar(window, SB_VERT, arrows);
        BOOL b = EnableScrollBar(window, SB_HORZ, arrows);
        return a || b;
    }
    BarState* s = StateOf(window, bar);
    if (!s) return FALSE;
    arrows &= ESB_DISABLE_BOTH;
    if (s->arrowsOff == arrows) return FALSE;
    s->arrowsOff = arrows;
    RepaintBar(window, bar);
    return TRUE;
}

void RegisterScrollBarClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ScrollBarProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "SCROLLBAR";
    RegisterSystemClass(&wc);
    SetScrollBarHooks(&kHooks);
}
