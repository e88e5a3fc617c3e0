// focus.cpp -- activation and the keyboard focus: SetActiveWindow,
// GetActiveWindow, SetFocus, GetFocus, and what happens when the active
// window or the focus goes away.
//
// Activating a window, as Windows 3.1 does it: the old active window gets
// WM_NCACTIVATE(FALSE) and WM_ACTIVATE(WA_INACTIVE); when the program had
// no active window before, every top-level window gets WM_ACTIVATEAPP
// (TRUE); the new window comes to the top of the z-order, then gets
// WM_NCACTIVATE(TRUE) and WM_ACTIVATE(WA_ACTIVE or WA_CLICKACTIVE), whose
// default handling gives it the focus (WM_KILLFOCUS to the old focus, then
// WM_SETFOCUS). SetFocus on a window of an inactive top-level window
// activates that one first. Disabled windows cannot be activated.
#include "win16/user/userint.h"

namespace {

struct Focus {
    HWND active = 0;
    HWND focus = 0;
    bool appActive = false;
};

Focus& F() {
    static Focus f;
    return f;
}

LPARAM ActivateParam(HWND other, HWND self) {
    return MAKELPARAM(other, IsIconic(self) ? 1 : 0);
}

void SendActivateApp(BOOL active) {
    std::vector<HWND> tops = TopLevelWindows();
    for (HWND h : tops) {
        if (IsWindow(h)) SendMessage(h, WM_ACTIVATEAPP, (WPARAM)active, 0);
    }
}

void Deactivate(HWND old, HWND next) {
    if (!IsWindow(old)) return;
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    if (IsWindow(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, ActivateParam(next, old));
}

}  // namespace

void ActivateWindowBy(HWND hwnd, UINT cause) {
    Window* w = WindowFromHandle(hwnd);
    Focus& f = F();
    if (!w || !IsTopLevel(w) || hwnd == f.active) return;
    if ((w->style & WS_DISABLED) || !(w->style & WS_VISIBLE)) return;
    HWND old = f.active;
    f.active = hwnd;
    Deactivate(old, hwnd);
    if (f.active != hwnd || !IsWindow(hwnd)) return;
    if (!f.appActive) {
        f.appActive = true;
        SendActivateApp(TRUE);
    }
    if (!TopLevelWindows().empty() && TopLevelWindows().front() != hwnd) {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (Window* o = WindowFromHandle(w->owner)) o->lastActivePopup = hwnd;
    if (f.active != hwnd || !IsWindow(hwnd)) return;
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    if (f.active != hwnd || !IsWindow(hwnd)) return;
    SendMessage(hwnd, WM_ACTIVATE, (WPARAM)cause, ActivateParam(old, hwnd));
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = F().active;
    Window* w = WindowFromHandle(hwnd);
    if (!w) return old;
    ActivateWindowBy(TopLevelOf(w)->handle, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() { return F().active; }

HWND GetSysModalWindow() { return 0; }

// The next window to activate when `gone` stops being active: its owner
// when that can be, else the topmost visible, enabled top-level window.
void ActivateOther(Window* gone) {
    Focus& f = F();
    if (f.active != gone->handle) return;
    HWND next = 0;
    Window* owner = WindowFromHandle(gone->owner);
    if (owner && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED)) next = owner->handle;
    for (HWND h : TopLevelWindows()) {
        if (next) break;
        Window* w = WindowFromHandle(h);
        if (h != gone->handle && (w->style & WS_VISIBLE) && !(w->style & (WS_DISABLED | WS_MINIMIZE)))
            next = h;
    }
    if (next) {
        ActivateWindowBy(next, WA_ACTIVE);
        return;
    }
    f.active = 0;
    Deactivate(gone->handle, 0);
    if (f.focus) SetFocus(0);
    if (f.appActive && !f.active) {
        f.appActive = false;
        SendActivateApp(FALSE);
    }
}

HWND SetFocus(HWND hwnd) {
    Focus& f = F();
    HWND old = f.focus;
    if (old && !IsWindow(old)) old = f.focus = 0;
    if (hwnd == 0) {
        f.focus = 0;
        if (old) SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    Window* top = TopLevelOf(w);
    HWND before = old;  // answered: the focus before the call
    if (top->handle != f.active) {
        ActivateWindowBy(top->handle, WA_ACTIVE);
        if (f.active != top->handle) return 0;
        old = f.focus;
    }
    if (hwnd == f.focus) return before;
    f.focus = hwnd;
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
    if (f.focus == hwnd && IsWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, old, 0);
    return before;
}

HWND GetFocus() {
    if (F().focus && !IsWindow(F().focus)) F().focus = 0;
    return F().focus;
}

void FocusWindowDestroyed(Window* w) {
    Focus& f = F();
    if (f.focus == w->handle) f.focus = 0;
    if (f.active == w->handle) f.active = 0;
    if (GetCapture() == w->handle) ReleaseCapture();
}

void ActivateOnShow(Window*) {}

void ResetFocusForTest() { F() = Focus{}; }
