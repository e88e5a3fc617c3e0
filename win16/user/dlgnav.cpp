// dlgnav.cpp -- the keyboard in dialogs: IsDialogMessage,
// GetNextDlgTabItem, GetNextDlgGroupItem and mnemonics.
//
// IsDialogMessage takes every message for the dialog or its controls and
// answers TRUE (it has dispatched it itself) unless the message is for
// another window. Before acting on a key it asks the focus control
// WM_GETDLGCODE (lParam the MSG) and leaves alone what the control wants:
//   Tab, Shift+Tab   next or previous WS_TABSTOP control (not DLGC_WANTTAB)
//   arrows           next or previous control of the WS_GROUP group
//                    (not DLGC_WANTARROWS); an auto radio button checks
//                    itself on getting the focus
//   Return           the focused push button, else the default button
//                    (DM_GETDEFID), else IDOK, as WM_COMMAND BN_CLICKED;
//                    a disabled default button does nothing
//   Escape           WM_COMMAND IDCANCEL, unless its button is disabled
//   a character      with Alt, or when the control does not want
//                    characters (DLGC_WANTCHARS): the control whose text
//                    has that "&" mnemonic; a static (or group box) passes
//                    the focus to the next tab stop after it, a button is
//                    clicked
// DLGC_WANTMESSAGE (DLGC_WANTALLKEYS) hands the control every key. A
// click that moves the focus moves the default button's look as well.
#include <cctype>

#include "win16/user/menuint.h"

namespace {

DWORD StyleOf(HWND c) { return (DWORD)GetWindowLong(c, GWL_STYLE); }

// Visible and enabled by its own style: the dialog itself may still be hidden.
bool Usable(HWND c) { return (StyleOf(c) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

std::vector<HWND> ChildrenOf(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

int IndexOf(const std::vector<HWND>& list, HWND c) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == c) return (int)i;
    }
    return -1;
}

// The direct child of the dialog that holds `control` (a combo box's edit
// is inside its combo box).
HWND DialogChildOf(HWND dialog, HWND control) {
    while (control && GetParent(control) != dialog) control = GetParent(control);
    return control;
}

void Click(HWND control) {
    SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    if (IsWindow(control)) SendMessage(control, WM_LBUTTONUP, 0, 0);
}

bool SendCommand(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return true;
    SendMessage(dialog, WM_COMMAND, (WPARAM)id, MAKELONG(button, BN_CLICKED));
    return true;
}

bool PressReturn(HWND dialog, HWND focus) {
    if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
        SendMessage(dialog, WM_COMMAND, (WPARAM)GetDlgCtrlID(focus), MAKELONG(focus, BN_CLICKED));
        return true;
    }
    DWORD def = (DWORD)SendMessage(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) return SendCommand(dialog, LOWORD(def));
    return SendCommand(dialog, IDOK);
}

// The control whose mnemonic is `ch`, searching after the focus and
// wrapping round; 0 when none.
HWND FindMnemonic(HWND dialog, HWND focus, BYTE ch) {
    std::vector<HWND> kids = ChildrenOf(dialog);
    int n = (int)kids.size();
    int start = IndexOf(kids, DialogChildOf(dialog, focus));
    for (int step = 1; step <= n; ++step) {
        HWND c = kids[(size_t)((start + step + n) % n)];
        if (!Usable(c)) continue;
        UINT code = (UINT)SendMessage(c, WM_GETDLGCODE, 0, 0);
        if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
        char text[256];
        GetWindowText(c, text, sizeof text);
        if (MnemonicOf(text) == ch) return c;
    }
    return 0;
}

bool DoMnemonic(HWND dialog, HWND focus, BYTE ch) {
    HWND c = FindMnemonic(dialog, focus, (BYTE)std::tolower(ch));
    if (!c) return false;
    UINT code = (UINT)SendMessage(c, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
        HWND next = GetNextDlgTabItem(dialog, c, FALSE);
        if (next) DialogSetFocus(dialog, next);
        return true;
    }
    if (code & DLGC_BUTTON) {
        DialogSetFocus(dialog, c);
        Click(c);
        return true;
    }
    DialogSetFocus(dialog, c);
    return true;
}

bool KeyDown(HWND dialog, HWND focus, UINT code, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        HWND next = GetNextDlgTabItem(dialog, DialogChildOf(dialog, focus), shift);
        if (next) DialogSetFocus(dialog, next);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        bool back = key == VK_LEFT || key == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, DialogChildOf(dialog, focus), back);
        if (next) DialogSetFocus(dialog, next);
        return true;
    }
    case VK_RETURN: return PressReturn(dialog, focus);
    case VK_ESCAPE: return SendCommand(dialog, IDCANCEL);
    }
    return false;
}

// A click that moves the focus moves the default push button's look with
// it, as the keyboard does: pressing Cancel shows Cancel as the default.
BOOL ClickInDialog(HWND dialog, LPMSG msg) {
    HWND before = GetFocus();
    DispatchMessage(msg);
    HWND after = GetFocus();
    if (IsWindow(dialog) && after != before && after && IsChild(dialog, after)) {
        ShowDefaultForFocus(dialog, after, before);
    }
    return TRUE;
}

bool IsNavigationChar(WPARAM ch) { return ch == '\t' || ch == '\r' || ch == 0x1B; }

}  // namespace

BYTE MnemonicOf(const char* text) {
    for (const char* p = text; p && *p; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        return p[1] ? (BYTE)std::tolower((unsigned char)p[1]) : 0;
    }
    return 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids = ChildrenOf(dialog);
    int n = (int)kids.size();
    if (n == 0) return 0;
    int start = control ? IndexOf(kids, control) : -1;
    if (start < 0) start = previous ? 0 : n - 1;  // so that the first step lands on an end
    for (int step = 1; step <= n; ++step) {
        int i = previous ? start - step : start + step;
        HWND c = kids[(size_t)(((i % n) + n) % n)];
        if (Usable(c) && (StyleOf(c) & WS_TABSTOP)) return c;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids = ChildrenOf(dialog);
    int at = IndexOf(kids, control);
    if (at < 0) return GetNextDlgTabItem(dialog, 0, FALSE);
    // The group runs from the WS_GROUP control at or before `control` up
    // to the next WS_GROUP control.
    int first = at;
    while (first > 0 && !(StyleOf(kids[(size_t)first]) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < (int)kids.size() && !(StyleOf(kids[(size_t)last + 1]) & WS_GROUP)) ++last;
    int size = last - first + 1;
    for (int step = 1; step < size; ++step) {
        int i = previous ? at - step : at + step;
        HWND c = kids[(size_t)(first + (((i - first) % size) + size) % size)];
        if (Usable(c)) return c;
    }
    return control;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    UINT m = msg->message;
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) {
        HWND focus = GetFocus();
        if (focus && !IsChild(dialog, focus)) focus = 0;
        UINT code = focus ? (UINT)SendMessage(focus, WM_GETDLGCODE, 0, (LPARAM)msg) : 0;
        if (!(code & DLGC_WANTMESSAGE)) {
            if (m == WM_KEYDOWN && KeyDown(dialog, focus, code, msg->wParam)) return TRUE;
            if (m == WM_CHAR && IsNavigationChar(msg->wParam)) {
                bool wanted = (msg->wParam == '\t' && (code & DLGC_WANTTAB));
                if (!wanted) return TRUE;
            }
            if (m == WM_SYSCHAR && DoMnemonic(dialog, focus, (BYTE)msg->wParam)) return TRUE;
            if (m == WM_CHAR && !(code & DLGC_WANTCHARS) && msg->wParam > ' ' &&
                DoMnemonic(dialog, focus, (BYTE)msg->wParam)) {
                return TRUE;
            }
        }
    }
    TranslateMessage(msg);
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK) return ClickInDialog(dialog, msg);
    DispatchMessage(msg);
    return TRUE;
}
