// nonclient.cpp -- the non-client area as Windows 3.1 draws and handles
// it: borders and the sizing frame, the caption with its system-menu box
// and minimise and maximise buttons, the menu bar and the window scroll
// bars (drawn through the hooks of window.h), WM_NCCALCSIZE,
// WM_NCHITTEST, WM_NCPAINT, the clicks on it, and the moving and sizing
// loops of WM_SYSCOMMAND.
//
//   +-----------------------------------------------+  outer line (COLOR_WINDOWFRAME)
//   |#|  sizing frame, COLOR_(IN)ACTIVEBORDER     |#|  hash marks at the corners
//   | +-+-------------------------------+---+---+ |  inner line
//   | |=| caption (COLOR_(IN)ACTIVECAPTION)| v | ^ | |  system box, minimise, maximise
//   | +-+-------------------------------+---+---+ |  line under the caption
//   | | menu bar                                | |
//   | +-----------------------------------+-----+ |
//   | | client                            | vbar| |
//   | +-----------------------------------+-----+ |
//   | | hbar                              | box | |
//   +-----------------------------------------------+
//
// The moving and sizing loops draw an inverted outline on the screen,
// follow the mouse (or the arrow keys) until the button goes up (or Return
// or Escape), then move the window once, as Windows 3.1 does without full
// drag. Minimise and maximise buttons show pressed while the button is
// held on them and act when it goes up there.
#include <algorithm>

#include "win16/screen/screen.h"
#include "win16/user/userint.h"

namespace {

const ScrollBarHooks kNoScrollBars{};
const MenuBarHooks kNoMenuBar{};
const ScrollBarHooks* gScrollBars = &kNoScrollBars;
const MenuBarHooks* gMenuBar = &kNoMenuBar;

int BorderWidth(const Window* w) {
    if (w->style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((w->style & WS_CAPTION) == WS_DLGFRAME || (w->exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (w->style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

bool HasMenuBar(const Window* w) { return !(w->style & WS_CHILD) && w->menu && gMenuBar->BarHeight; }

void Layout(const Window* w, NonClientLayout* l) {
    *l = NonClientLayout{};
    int width = w->window.right - w->window.left, height = w->window.bottom - w->window.top;
    int b = BorderWidth(w);
    RECT r{b, b, width - b, height - b};
    l->frame = r;
    if (w->style & WS_MINIMIZE) {
        l->client = {0, 0, width, height};
        return;
    }
    if (HasCaption(w)) {
        int ch = GetSystemMetrics(SM_CYCAPTION) - 2;  // the fill, between two lines
        l->caption = {r.left, r.top, r.right, r.top + ch};
        int box = GetSystemMetrics(SM_CXSIZE);
        if (w->style & WS_SYSMENU) l->systemBox = {r.left, r.top, r.left + box, r.top + ch};
        int right = r.right;
        if (w->style & WS_MAXIMIZEBOX) {
            l->maximizeBox = {right - box, r.top, right, r.top + ch};
            right -= box + 1;
        }
        if (w->style & WS_MINIMIZEBOX) l->minimizeBox = {right - box, r.top, right, r.top + ch};
        r.top += ch + 1;
    }
    if (HasMenuBar(w)) {
        int mh = gMenuBar->BarHeight(w->handle, r.right - r.left);
        l->menuBar = {r.left, r.top, r.right, r.top + mh};
        r.top += mh;
    }
    if (r.bottom < r.top) r.bottom = r.top;
    if (w->style & WS_VSCROLL) {
        int cx = GetSystemMetrics(SM_CXVSCROLL);
        if (r.right - r.left >= cx) {
            l->vScroll = {r.right - cx, r.top, r.right, r.bottom};
            r.right -= cx;
        }
    }
    if (w->style & WS_HSCROLL) {
        int cy = GetSystemMetrics(SM_CYHSCROLL);
        if (r.bottom - r.top >= cy) {
            l->hScroll = {r.left, r.bottom - cy, r.right, r.bottom};
            r.bottom -= cy;
            if (!IsRectEmpty(&l->vScroll)) {
                l->vScroll.bottom -= cy;
                l->sizeBox = {l->vScroll.left, r.bottom, l->vScroll.right, r.bottom + cy};
            }
        }
    }
    if (r.right < r.left) r.right = r.left;
    l->client = r;
}

// --- drawing --------------------------------------------------------------------------

void Fill(HDC hdc, const RECT& r, int colour) { FillRect(hdc, &r, SystemColourBrush(colour)); }

void Fill(HDC hdc, int left, int top, int right, int bottom, int colour) {
    RECT r{left, top, right, bottom};
    FillRect(hdc, &r, SystemColourBrush(colour));
}

void Frame(HDC hdc, const RECT& r, int colour) { FrameRect(hdc, &r, SystemColourBrush(colour)); }

// A solid triangle pointing up (or down), `rows` rows high, centred in r.
void Triangle(HDC hdc, const RECT& r, int rows, bool up, int dy) {
    int cx = (r.left + r.right) / 2, top = (r.top + r.bottom - rows) / 2 + dy;
    for (int i = 0; i < rows; ++i) {
        int half = up ? i : rows - 1 - i;
        Fill(hdc, cx - half, top + i, cx + half + 1, top + i + 1, COLOR_BTNTEXT);
    }
}

// A caption button: face, highlight and double shadow, one or two arrows.
void PaintButton(HDC hdc, const RECT& r, bool pressed, int arrows) {
    Fill(hdc, r, COLOR_BTNFACE);
    if (pressed) {
        Fill(hdc, r.left, r.top, r.right, r.top + 1, COLOR_BTNSHADOW);
        Fill(hdc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNSHADOW);
    } else {
        Fill(hdc, r.left, r.top, r.right - 1, r.top + 1, COLOR_BTNHIGHLIGHT);
        Fill(hdc, r.left, r.top, r.left + 1, r.bottom - 1, COLOR_BTNHIGHLIGHT);
        Fill(hdc, r.left, r.bottom - 2, r.right, r.bottom, COLOR_BTNSHADOW);
        Fill(hdc, r.right - 2, r.top, r.right, r.bottom, COLOR_BTNSHADOW);
    }
    int d = pressed ? 1 : 0;
    RECT a = r;
    OffsetRect(&a, d, 0);
    if (arrows == 1) Triangle(hdc, a, 4, false, d);        // minimise: down
    else if (arrows == 2) Triangle(hdc, a, 4, true, d);    // maximise: up
    else {                                                  // restore: both
        RECT t = a, b = a;
        t.bottom = (a.top + a.bottom) / 2;
        b.top = t.bottom;
        Triangle(hdc, t, 4, true, d + 1);
        Triangle(hdc, b, 4, false, d);
    }
}

void PaintSystemBox(HDC hdc, const RECT& r) {
    Fill(hdc, r, COLOR_BTNFACE);
    // The "space bar": a white bar with a black edge and a grey shadow.
    int w = 13, h = 3, x = r.left + (r.right - r.left - w) / 2, y = r.top + (r.bottom - r.top - h) / 2;
    Fill(hdc, x + 1, y + 1, x + w + 1, y + h + 1, COLOR_BTNSHADOW);
    Fill(hdc, x, y, x + w, y + h, COLOR_WINDOWFRAME);
    Fill(hdc, x + 1, y + 1, x + w - 1, y + h - 1, COLOR_BTNHIGHLIGHT);
    Fill(hdc, r.right, r.top, r.right + 1, r.bottom, COLOR_WINDOWFRAME);
}

void PaintFrame(Window* w, HDC hdc, bool active) {
    int width = w->window.right - w->window.left, height = w->window.bottom - w->window.top;
    RECT all{0, 0, width, height};
    int b = BorderWidth(w);
    if (b == 0) return;
    Frame(hdc, all, COLOR_WINDOWFRAME);
    if (b == 1) return;
    RECT band = all;
    InflateRect(&band, -1, -1);
    if (w->style & WS_THICKFRAME) {
        int colour = active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
        for (int i = 0; i < b - 2; ++i) {
            Frame(hdc, band, colour);
            InflateRect(&band, -1, -1);
        }
        Frame(hdc, band, COLOR_WINDOWFRAME);
        // The hash marks where the corners' sizing areas end.
        int m = GetSystemMetrics(SM_CYCAPTION) + b - 1;
        Fill(hdc, 0, m, b, m + 1, COLOR_WINDOWFRAME);
        Fill(hdc, width - b, m, width, m + 1, COLOR_WINDOWFRAME);
        Fill(hdc, 0, height - m - 1, b, height - m, COLOR_WINDOWFRAME);
        Fill(hdc, width - b, height - m - 1, width, height - m, COLOR_WINDOWFRAME);
        Fill(hdc, m, 0, m + 1, b, COLOR_WINDOWFRAME);
        Fill(hdc, m, height - b, m + 1, height, COLOR_WINDOWFRAME);
        Fill(hdc, width - m - 1, 0, width - m, b, COLOR_WINDOWFRAME);
        Fill(hdc, width - m - 1, height - b, width - m, height, COLOR_WINDOWFRAME);
    } else {
        int colour = active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
        for (int i = 0; i < b - 1; ++i) {
            Frame(hdc, band, colour);
            InflateRect(&band, -1, -1);
        }
    }
}

void PaintCaption(Window* w, HDC hdc, const NonClientLayout& l, bool active) {
    RECT c = l.caption;
    Fill(hdc, c, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(hdc, c.left, c.bottom, c.right, c.bottom + 1, COLOR_WINDOWFRAME);
    RECT text = c;
    if (!IsRectEmpty(&l.systemBox)) {
        PaintSystemBox(hdc, l.systemBox);
        text.left = l.systemBox.right + 1;
    }
    if (!IsRectEmpty(&l.minimizeBox)) {
        text.right = l.minimizeBox.left - 1;
        Fill(hdc, l.minimizeBox.left - 1, c.top, l.minimizeBox.left, c.bottom, COLOR_WINDOWFRAME);
        PaintButton(hdc, l.minimizeBox, false, 1);
    }
    if (!IsRectEmpty(&l.maximizeBox)) {
        if (IsRectEmpty(&l.minimizeBox)) text.right = l.maximizeBox.left - 1;
        Fill(hdc, l.maximizeBox.left - 1, c.top, l.maximizeBox.left, c.bottom, COLOR_WINDOWFRAME);
        PaintButton(hdc, l.maximizeBox, false, (w->style & WS_MAXIMIZE) ? 3 : 2);
    }
    if (w->text.empty() || text.right <= text.left) return;
    HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(hdc, w->text.c_str(), (int)w->text.size(), &text,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont) SelectObject(hdc, oldFont);
}

void PaintIcon(Window* w, HDC hdc) {
    RECT r{0, 0, w->window.right - w->window.left, w->window.bottom - w->window.top};
    Fill(hdc, r, COLOR_APPWORKSPACE);
    HICON icon = w->cls->info.hIcon;
    if (icon) DrawIcon(hdc, 0, 0, icon);
    else {
        Frame(hdc, r, COLOR_WINDOWFRAME);
        RECT in = r;
        InflateRect(&in, -1, -1);
        Fill(hdc, in.left, in.top, in.right, in.top + 6, COLOR_ACTIVECAPTION);
        Fill(hdc, in.left, in.top + 6, in.right, in.bottom, COLOR_WINDOW);
    }
}

// --- hit-testing helpers ---------------------------------------------------------------

int FrameHit(const Window* w, POINT p) {
    int width = w->window.right - w->window.left, height = w->window.bottom - w->window.top;
    int b = BorderWidth(w);
    bool left = p.x < b, right = p.x >= width - b, top = p.y < b, bottom = p.y >= height - b;
    if (!(left || right || top || bottom)) return HTNOWHERE;
    if (!(w->style & WS_THICKFRAME) || (w->style & WS_MAXIMIZE)) return HTBORDER;
    int corner = GetSystemMetrics(SM_CYCAPTION) + b - 1;
    bool nearTop = p.y < corner, nearBottom = p.y >= height - corner;
    bool nearLeft = p.x < corner, nearRight = p.x >= width - corner;
    if ((left && nearTop) || (top && nearLeft)) return HTTOPLEFT;
    if ((right && nearTop) || (top && nearRight)) return HTTOPRIGHT;
    if ((left && nearBottom) || (bottom && nearLeft)) return HTBOTTOMLEFT;
    if ((right && nearBottom) || (bottom && nearRight)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    return HTBOTTOM;
}

// --- the moving and sizing loop -----------------------------------------------------

void InvertOutline(const RECT& r, int thick) {
    HDC hdc = GetDC(0);
    if (!hdc) return;
    int w = r.right - r.left, h = r.bottom - r.top;
    PatBlt(hdc, r.left, r.top, w, thick, DSTINVERT);
    PatBlt(hdc, r.left, r.bottom - thick, w, thick, DSTINVERT);
    PatBlt(hdc, r.left, r.top + thick, thick, h - 2 * thick, DSTINVERT);
    PatBlt(hdc, r.right - thick, r.top + thick, thick, h - 2 * thick, DSTINVERT);
    ReleaseDC(0, hdc);
}

// Which edges a sizing code moves: bit 1 left, 2 right, 4 top, 8 bottom.
int EdgesOf(int hit) {
    switch (hit) {
    case HTLEFT: return 1;
    case HTRIGHT: return 2;
    case HTTOP: return 4;
    case HTBOTTOM: return 8;
    case HTTOPLEFT: return 5;
    case HTTOPRIGHT: return 6;
    case HTBOTTOMLEFT: return 9;
    case HTBOTTOMRIGHT:
    case HTGROWBOX: return 10;
    }
    return 0;
}

RECT Dragged(const RECT& start, POINT from, POINT to, int edges, const MINMAXINFO& mm) {
    int dx = to.x - from.x, dy = to.y - from.y;
    RECT r = start;
    if (edges == 0) {
        OffsetRect(&r, dx, dy);
        return r;
    }
    if (edges & 1) r.left = std::min(start.left + dx, start.right - (int)mm.ptMinTrackSize.x);
    if (edges & 2) r.right = std::max(start.right + dx, start.left + (int)mm.ptMinTrackSize.x);
    if (edges & 4) r.top = std::min(start.top + dy, start.bottom - (int)mm.ptMinTrackSize.y);
    if (edges & 8) r.bottom = std::max(start.bottom + dy, start.top + (int)mm.ptMinTrackSize.y);
    if (r.right - r.left > mm.ptMaxTrackSize.x) {
        if (edges & 1) r.left = r.right - mm.ptMaxTrackSize.x;
        else r.right = r.left + mm.ptMaxTrackSize.x;
    }
    if (r.bottom - r.top > mm.ptMaxTrackSize.y) {
        if (edges & 4) r.top = r.bottom - mm.ptMaxTrackSize.y;
        else r.bottom = r.top + mm.ptMaxTrackSize.y;
    }
    return r;
}

void MoveSizeLoop(Window* w, bool sizing, int hit, POINT start, bool byKeyboard) {
    HWND hwnd = w->handle;
    if ((w->style & WS_MAXIMIZE) || (sizing && !(w->style & WS_THICKFRAME))) return;
    MINMAXINFO mm;
    GetMinMaxInfo(w, &mm);
    RECT begin = ScreenWindowRect(w);
    RECT now = begin;
    int edges = sizing ? EdgesOf(hit) : 0;
    if (sizing && byKeyboard) edges = 10;
    int thick = (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : 1;
    POINT from = start, mouse = start;
    SetCapture(hwnd);
    InvertOutline(now, thick);
    bool accept = true, done = false;
    int idle = 0;
    while (!done) {
        MSG m;
        bool got = PeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
                   PeekMessage(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
        if (!got) {
            bool buttonUp = !byKeyboard && !(GetAsyncKeyState(MouseButtonsSwapped() ? VK_RBUTTON : VK_LBUTTON) & 0x8000);
            if (buttonUp || GetCapture() != hwnd || !IsWindow(hwnd) || ++idle > 100000) {
                done = true;
                accept = buttonUp && IsWindow(hwnd) && GetCapture() == hwnd;
                break;
            }
            WaitMessage();
            continue;
        }
        idle = 0;
        RECT next = now;
        switch (m.message) {
        case WM_MOUSEMOVE:
            mouse = m.pt;
            next = Dragged(begin, from, mouse, edges, mm);
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            mouse = m.pt;
            next = Dragged(begin, from, mouse, edges, mm);
            done = true;
            break;
        case WM_KEYDOWN:
            if (m.wParam == VK_RETURN) done = true;
            else if (m.wParam == VK_ESCAPE) done = true, accept = false;
            else {
                int step = 8;
                if (m.wParam == VK_LEFT) mouse.x -= step;
                if (m.wParam == VK_RIGHT) mouse.x += step;
                if (m.wParam == VK_UP) mouse.y -= step;
                if (m.wParam == VK_DOWN) mouse.y += step;
                next = Dragged(begin, from, mouse, edges, mm);
            }
            break;
        }
        if (!EqualRect(&next, &now)) {
            InvertOutline(now, thick);
            now = next;
            InvertOutline(now, thick);
        }
    }
    InvertOutline(now, thick);
    if (GetCapture() == hwnd) ReleaseCapture();
    if (!accept || !IsWindow(hwnd) || EqualRect(&now, &begin)) return;
    POINT topLeft{now.left, now.top};
    if (Window* p = WindowFromHandle(w->parent)) {
        if (p != DesktopWindow()) ScreenToClient(p->handle, &topLeft);
    }
    SetWindowPos(hwnd, 0, topLeft.x, topLeft.y, now.right - now.left, now.bottom - now.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (sizing ? 0 : SWP_NOSIZE));
}

// Tracks a caption button while the mouse button is down; true when it
// went up over the button.
bool TrackCaptionButton(Window* w, const RECT& box, int arrows) {
    HWND hwnd = w->handle;
    RECT screen = box;
    RECT wr = ScreenWindowRect(w);
    OffsetRect(&screen, wr.left, wr.top);
    auto paint = [&](bool pressed) {
        HDC hdc = GetWindowDC(hwnd);
        PaintButton(hdc, box, pressed, arrows);
        ReleaseDC(hwnd, hdc);
    };
    bool pressed = true;
    paint(true);
    SetCapture(hwnd);
    int idle = 0;
    for (;;) {
        MSG m;
        if (!PeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000) || GetCapture() != hwnd || ++idle > 100000) break;
            WaitMessage();
            continue;
        }
        idle = 0;
        bool inside = PtInRect(&screen, m.pt);
        if (m.message == WM_LBUTTONUP) {
            pressed = inside;
            break;
        }
        if (m.message == WM_MOUSEMOVE && inside != pressed) {
            pressed = inside;
            paint(pressed);
        }
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) paint(false);
    return pressed && IsWindow(hwnd);
}

}  // namespace

void SetScrollBarHooks(const ScrollBarHooks* hooks) { gScrollBars = hooks ? hooks : &kNoScrollBars; }
void SetMenuBarHooks(const MenuBarHooks* hooks) { gMenuBar = hooks ? hooks : &kNoMenuBar; }
const ScrollBarHooks* GetScrollBarHooks() { return gScrollBars; }
const MenuBarHooks* GetMenuBarHooks() { return gMenuBar; }

void GetNonClientLayout(HWND hwnd, NonClientLayout* layout) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || !layout) return;
    Layout(w, layout);
}

void RedrawFrame(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    if (w && WindowIsShown(w)) SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

bool WindowIsActiveLooking(const Window* w) { return w->ncActive; }

LRESULT NonClientCalcSize(Window* w, BOOL, LPARAM lParam) {
    RECT* r = (RECT*)lParam;
    if (!r) return 0;
    RECT saved = w->window;
    w->window = *r;
    NonClientLayout l;
    Layout(w, &l);
    w->window = saved;
    RECT c = l.client;
    OffsetRect(&c, r->left, r->top);
    *r = c;
    return 0;
}

LRESULT NonClientHitTest(Window* w, POINT screen) {
    RECT wr = ScreenWindowRect(w);
    if (!PtInRect(&wr, screen)) return HTNOWHERE;
    if (w->style & WS_MINIMIZE) return HTCAPTION;
    POINT p{screen.x - wr.left, screen.y - wr.top};
    NonClientLayout l;
    Layout(w, &l);
    if (PtInRect(&l.client, p)) return HTCLIENT;
    int frame = FrameHit(w, p);
    if (frame != HTNOWHERE) return frame;
    if (PtInRect(&l.systemBox, p)) return HTSYSMENU;
    if (PtInRect(&l.minimizeBox, p)) return HTMINBUTTON;
    if (PtInRect(&l.maximizeBox, p)) return HTMAXBUTTON;
    RECT caption = l.caption;
    caption.bottom += 1;
    if (PtInRect(&caption, p)) return HTCAPTION;
    if (PtInRect(&l.menuBar, p)) return HTMENU;
    if (PtInRect(&l.vScroll, p)) return HTVSCROLL;
    if (PtInRect(&l.hScroll, p)) return HTHSCROLL;
    if (PtInRect(&l.sizeBox, p)) return (w->style & WS_THICKFRAME) ? HTGROWBOX : HTNOWHERE;
    return HTNOWHERE;
}

void NonClientPaint(Window* w, bool active) {
    HWND hwnd = w->handle;
    if (!WindowIsShown(w) || w == DesktopWindow()) return;
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc) return;
    if (w->style & WS_MINIMIZE) {
        PaintIcon(w, hdc);
        ReleaseDC(hwnd, hdc);
        return;
    }
    NonClientLayout l;
    Layout(w, &l);
    PaintFrame(w, hdc, active);
    if (HasCaption(w)) PaintCaption(w, hdc, l, active);
    if (!IsRectEmpty(&l.menuBar)) {
        if (gMenuBar->PaintBar) gMenuBar->PaintBar(hwnd, hdc, l.menuBar);
        else Fill(hdc, l.menuBar, COLOR_MENU);
    }
    if (!IsRectEmpty(&l.vScroll)) {
        if (gScrollBars->PaintBar) gScrollBars->PaintBar(hwnd, SB_VERT, hdc, l.vScroll);
        else Fill(hdc, l.vScroll, COLOR_SCROLLBAR);
    }
    if (!IsRectEmpty(&l.hScroll)) {
        if (gScrollBars->PaintBar) gScrollBars->PaintBar(hwnd, SB_HORZ, hdc, l.hScroll);
        else Fill(hdc, l.hScroll, COLOR_SCROLLBAR);
    }
    if (!IsRectEmpty(&l.sizeBox)) Fill(hdc, l.sizeBox, COLOR_BTNFACE);
    ReleaseDC(hwnd, hdc);
}

LRESULT NonClientButtonDown(Window* w, int hit, LPARAM lParam) {
    HWND hwnd = w->handle;
    if ((w->style & WS_CHILD) && HasCaption(w) && hit != HTVSCROLL && hit != HTHSCROLL) {
        // A child comes forward and tells its parent (MDI activates it).
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (!IsWindow(hwnd)) return 0;
    }
    switch (hit) {
    case HTCAPTION:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        break;
    case HTSYSMENU:
    case HTMENU:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + (WPARAM)hit, lParam);
        break;
    case HTVSCROLL:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lParam);
        break;
    case HTHSCROLL:
        SendMessage(hwnd, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lParam);
        break;
    case HTMINBUTTON: {
        NonClientLayout l;
        Layout(w, &l);
        if (TrackCaptionButton(w, l.minimizeBox, 1)) SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        break;
    }
    case HTMAXBUTTON: {
        NonClientLayout l;
        Layout(w, &l);
        bool zoomed = (w->style & WS_MAXIMIZE) != 0;
        if (TrackCaptionButton(w, l.maximizeBox, zoomed ? 3 : 2))
            SendMessage(hwnd, WM_SYSCOMMAND, zoomed ? SC_RESTORE : SC_MAXIMIZE, lParam);
        break;
    }
    default:
        if (EdgesOf(hit)) SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (WPARAM)(hit - HTLEFT + 1), lParam);
        break;
    }
    return 0;
}

LRESULT NonClientButtonDblClk(Window* w, int hit, LPARAM lParam) {
    HWND hwnd = w->handle;
    if (hit == HTCAPTION) {
        if (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        else if (w->style & WS_MAXIMIZEBOX) SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
    } else if (hit == HTSYSMENU && !(w->cls->info.style & CS_NOCLOSE)) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
    }
    return 0;
}

LRESULT SystemCommand(Window* w, WPARAM command, LPARAM lParam) {
    HWND hwnd = w->handle;
    POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (command & 0xFFF0) {
    case SC_MOVE:
        MoveSizeLoop(w, false, HTCAPTION, lParam ? pt : POINT{0, 0}, lParam == 0);
        break;
    case SC_SIZE:
        MoveSizeLoop(w, true, (int)(command & 0x0F) + HTLEFT - 1, pt, lParam == 0);
        break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MOUSEMENU:
        if (gMenuBar->TrackMouse) gMenuBar->TrackMouse(hwnd, (int)(command & 0x0F), pt);
        break;
    case SC_KEYMENU:
        if (gMenuBar->TrackKey) gMenuBar->TrackKey(hwnd, (UINT)lParam);
        else if (lParam) MessageBeep(0);
        break;
    case SC_VSCROLL:
        if (gScrollBars->TrackBar) gScrollBars->TrackBar(hwnd, SB_VERT, pt);
        break;
    case SC_HSCROLL:
        if (gScrollBars->TrackBar) gScrollBars->TrackBar(hwnd, SB_HORZ, pt);
        break;
    }
    return 0;
}
