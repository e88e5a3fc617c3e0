// defwnd.cpp -- DefWindowProc, the desktop's procedure, and the brushes of
// the system colours that USER keeps.
//
// DefWindowProc does what Windows 3.1's does for the messages the program
// leaves to it: window text, the non-client area (nonclient.cpp), erasing
// with the class brush, WM_CLOSE destroying the window, WM_ACTIVATE giving
// the focus, WM_SETCURSOR (the parent first, then the class cursor or the
// sizing cursors; a click on a disabled window beeps), WM_MOUSEACTIVATE
// (the parent's answer, else MA_ACTIVATE), WM_WINDOWPOSCHANGED making
// WM_MOVE and WM_SIZE, WM_SETREDRAW (which clears or sets WS_VISIBLE
// without drawing, as on Windows), the keyboard's way into the menus
// (Alt alone, F10, Alt+key, Alt+F4) and WM_CTLCOLOR's defaults.
#include <cstring>

#include "win16/gdi/object.h"
#include "win16/user/userint.h"

// GDI's brush maker behind CreateSolidBrush, without its fault check: the
// system colours' brushes are USER's own, there from start-up on Windows,
// so making one never uses up a failure planned for the program's calls.

namespace {

struct ColourBrush {
    COLORREF colour = 0;
    HBRUSH brush = 0;
};

ColourBrush gBrushes[COLOR_ENDCOLORS + 1];
bool gAltAlone = false;   // Alt went down and nothing else since

LRESULT SetCursorDefault(Window* w, WPARAM wParam, LPARAM lParam) {
    if ((w->style & WS_CHILD) && w->parent) {
        if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    }
    int hit = (int)(short)LOWORD(lParam);
    UINT message = HIWORD(lParam);
    LPCSTR shape = IDC_ARROW;
    switch (hit) {
    case HTERROR:
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
            message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN) {
            MessageBeep(0);
            // The disabled window's last active pop-up (its modal dialog)
            // comes forward.
            Window* top = TopLevelOf(w);
            HWND popup = top ? GetLastActivePopup(top->handle) : 0;
            if (popup && popup != top->handle) SetActiveWindow(popup);
        }
        return FALSE;
    case HTCLIENT:
        if (w->cls->info.hCursor) SetCursor(w->cls->info.hCursor);
        return TRUE;
    case HTLEFT:
    case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTGROWBOX: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
    }
    SetCursor(SystemCursor(shape));
    return TRUE;
}

HWND MenuOwnerOf(Window* w) {
    Window* top = TopLevelOf(w);
    return top ? top->handle : w->handle;
}

LRESULT SysKeyDown(Window* w, WPARAM key, LPARAM lParam) {
    gAltAlone = key == VK_MENU && !(lParam & (1L << 30));
    if (key == VK_F4 && (lParam & (1L << 29))) {
        HWND top = MenuOwnerOf(w);
        PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
}

LRESULT SysKeyUp(Window* w, WPARAM key) {
    bool open = (key == VK_MENU && gAltAlone) || key == VK_F10;
    gAltAlone = false;
    if (open) SendMessage(MenuOwnerOf(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
    return 0;
}

LRESULT SysChar(Window* w, WPARAM ch, LPARAM lParam) {
    gAltAlone = false;
    if (!(lParam & (1L << 29))) return 0;  // no Alt: nothing to do
    if (ch == '\r' && (w->style & WS_MINIMIZE)) {
        SendMessage(w->handle, WM_SYSCOMMAND, SC_RESTORE, 0);
        return 0;
    }
    // Alt+Hyphen opens a child's own system menu (MDI); the rest go to
    // the top-level window's menus.
    HWND to = (ch == '-' && (w->style & WS_CHILD) && (w->style & WS_SYSMENU)) ? w->handle : MenuOwnerOf(w);
    SendMessage(to, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)(BYTE)ch);
    return 0;
}

LRESULT EraseBackground(Window* w, HDC hdc) {
    HBRUSH brush = ClassBackgroundBrush(w);
    if (!brush) return 0;
    RECT r;
    GetClientRect(w->handle, &r);
    FillRect(hdc, &r, brush);
    return 1;
}

LRESULT CtlColor(HDC hdc, LPARAM lParam) {
    if (HIWORD(lParam) == CTLCOLOR_SCROLLBAR) {
        SetBkColor(hdc, RGB(255, 255, 255));
        SetTextColor(hdc, RGB(0, 0, 0));
        return (LRESULT)SystemColourBrush(COLOR_SCROLLBAR);
    }
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    return (LRESULT)SystemColourBrush(COLOR_WINDOW);
}

LRESULT GetText(Window* w, WPARAM size, LPARAM buffer) {
    if (!buffer || size == 0) return 0;
    size_t n = w->text.size();
    if (n > (size_t)size - 1) n = (size_t)size - 1;
    std::memcpy((char*)buffer, w->text.data(), n);
    ((char*)buffer)[n] = 0;
    return (LRESULT)n;
}

LRESULT PositionChanged(Window* w, const WINDOWPOS* wp) {
    HWND h = w->handle;
    if (!(wp->flags & SWP_NOMOVE)) SendMessage(h, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    Window* again = WindowFromHandle(h);
    if (again && !(wp->flags & SWP_NOSIZE)) {
        WPARAM type = (again->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                      : (again->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
        again->sizeSent = true;
        SendMessage(h, WM_SIZE, type,
                    MAKELPARAM(again->client.right - again->client.left, again->client.bottom - again->client.top));
    }
    return 0;
}

LRESULT Wheel(Window* w, WPARAM delta, LPARAM lParam) {
    if ((w->style & WS_CHILD) && w->parent && !(w->style & (WS_VSCROLL))) {
        return SendMessage(w->parent, WM_MOUSEWHEEL, delta, lParam);
    }
    if (w->style & WS_VSCROLL) {
        int notches = (short)delta / 40;  // three lines a notch
        WPARAM code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
        for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
            SendMessage(w->handle, WM_VSCROLL, code, 0);
        }
        SendMessage(w->handle, WM_VSCROLL, SB_ENDSCROLL, 0);
    }
    return 0;
}

}  // namespace

HBRUSH SystemColourBrush(int index) {
    if (index < 0 || index > COLOR_ENDCOLORS) return GetStockObject(WHITE_BRUSH);
    ColourBrush& b = gBrushes[index];
    COLORREF c = GetSysColor(index);
    if (!b.brush || b.colour != c) {
        if (b.brush) DeleteObject(b.brush);
        b.brush = NewBrushObject(LOGBRUSH{BS_SOLID, c & 0x00FFFFFFu, 0}, 0);
        b.colour = c;
    }
    return b.brush;
}

void ResetSystemBrushesForTest() {
    for (ColourBrush& b : gBrushes) {
        if (b.brush) DeleteObject(b.brush);
        b = ColourBrush{};
    }
}

HBRUSH ClassBackgroundBrush(const Window* w) {
    HBRUSH b = w->cls->info.hbrBackground;
    if (b && b <= COLOR_ENDCOLORS + 1) return SystemColourBrush(b - 1);
    return b;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = (CREATESTRUCT*)lParam;
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCDESTROY:
        if (GetScrollBarHooks()->DisposeWindow) GetScrollBarHooks()->DisposeWindow(hwnd);
        if (GetMenuBarHooks()->DisposeWindow) GetMenuBarHooks()->DisposeWindow(hwnd);
        return 0;
    case WM_NCCALCSIZE: return NonClientCalcSize(w, (BOOL)wParam, lParam);
    case WM_NCHITTEST: return NonClientHitTest(w, {(short)LOWORD(lParam), (short)HIWORD(lParam)});
    case WM_NCPAINT: NonClientPaint(w, w->ncActive); return 0;
    case WM_NCACTIVATE:
        w->ncActive = wParam != 0;
        if (WindowIsShown(w)) NonClientPaint(w, w->ncActive);
        return TRUE;
    case WM_NCLBUTTONDOWN: return NonClientButtonDown(w, (int)(short)wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return NonClientButtonDblClk(w, (int)(short)wParam, lParam);
    case WM_SYSCOMMAND: return SystemCommand(w, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return EraseBackground(w, (HDC)wParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        w->text = lParam ? (const char*)lParam : "";
        if ((w->style & WS_CAPTION) == WS_CAPTION && WindowIsShown(w)) NonClientPaint(w, w->ncActive);
        return TRUE;
    case WM_GETTEXT: return GetText(w, wParam, lParam);
    case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_SETREDRAW:
        if (wParam) w->style |= WS_VISIBLE;
        else w->style &= ~WS_VISIBLE;
        return 0;
    case WM_WINDOWPOSCHANGED: return PositionChanged(w, (const WINDOWPOS*)lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: return SetCursorDefault(w, wParam, lParam);
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SYSKEYDOWN: return SysKeyDown(w, wParam, lParam);
    case WM_KEYDOWN:
        gAltAlone = false;
        return 0;
    case WM_SYSKEYUP: return SysKeyUp(w, wParam);
    case WM_SYSCHAR: return SysChar(w, wParam, lParam);
    case WM_CTLCOLOR: return CtlColor((HDC)wParam, lParam);
    case WM_MOUSEWHEEL: return Wheel(w, wParam, lParam);
    case WM_PARENTNOTIFY:
    case WM_SHOWWINDOW:
    case WM_GETMINMAXINFO:
    case WM_WINDOWPOSCHANGING:
        return 0;
    }
    return 0;
}

LRESULT DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST: return HTCLIENT;
    case WM_NCPAINT: return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
