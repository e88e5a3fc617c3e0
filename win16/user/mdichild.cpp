// mdichild.cpp -- DefMDIChildProc and TranslateMDISysAccel: what an MDI
// child does by default, and the keys that reach it through the frame's
// message loop.
//
// DefMDIChildProc, as Windows 3.1's:
//   WM_SYSCOMMAND   maximise, restore and close go through the client
//                   (WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDIDESTROY); Next and
//                   Previous are WM_MDINEXT; a maximised child leaves the
//                   keyboard's menu to the frame, whose bar shows its system
//                   menu; a maximised child cannot be moved or sized
//   WM_CLOSE        WM_MDIDESTROY
//   WM_CHILDACTIVATE, WM_SETFOCUS, WM_MOUSEACTIVATE   the child becomes the
//                   active one
//   WM_GETMINMAXINFO  maximised, the frame and caption lie just outside the
//                   client, so that the child's client fills it
//   WM_SIZE         maximised, the frame shows the child in its bar and
//                   caption; restored or minimised, no longer
//   WM_SETTEXT      the window list and a joined frame caption follow
//   WM_MENUCHAR     a key the child's system menu does not know opens the
//                   frame's menu of that mnemonic
// TranslateMDISysAccel: Ctrl+F4 closes the active child, Ctrl+F6 and
// Ctrl+Shift+F6 go to the next and previous one, Alt+Hyphen opens its
// system menu.
#include "win16/user/mdiint.h"

namespace {

LRESULT ChildSysCommand(HWND child, MdiClient* c, WPARAM command, LPARAM lParam) {
    HWND client = c->client;
    bool zoomed = IsZoomed(child) != 0;
    switch (command & 0xFFF0) {
    case SC_MAXIMIZE:
        if (!zoomed) SendMessage(client, WM_MDIMAXIMIZE, child, 0);
        return 0;
    case SC_RESTORE:
        if (IsIconic(child) || zoomed) SendMessage(client, WM_MDIRESTORE, child, 0);
        return 0;
    case SC_CLOSE:
        SendMessage(child, WM_CLOSE, 0, 0);
        return 0;
    case SC_NEXTWINDOW:
        SendMessage(client, WM_MDINEXT, child, 0);
        return 0;
    case SC_PREVWINDOW:
        SendMessage(client, WM_MDINEXT, child, 1);
        return 0;
    case SC_MOVE:
    case SC_SIZE:
        if (zoomed) return 0;
        break;
    case SC_KEYMENU:
        // Maximised, the child's system menu is the frame's first bar item;
        // the other keys always open the frame's menus.
        if (zoomed || (BYTE)lParam != '-') {
            SendMessage(c->frame, WM_SYSCOMMAND, command, lParam);
            return 0;
        }
        break;
    }
    return DefWindowProc(child, WM_SYSCOMMAND, command, lParam);
}

void ChildSized(HWND child, MdiClient* c, WPARAM type) {
    if (type == SIZE_MAXIMIZED) ShowChildInFrame(c, child);
    else if (c->maximised == child) HideChildFromFrame(c);
}

void ChildMinMaxInfo(HWND child, MdiClient* c, MINMAXINFO* info) {
    if (!info) return;
    RECT r = MaximisedChildRect(c->client, child);
    info->ptMaxPosition = {r.left, r.top};
    info->ptMaxSize = {r.right - r.left, r.bottom - r.top};
    if (info->ptMaxTrackSize.x < info->ptMaxSize.x) info->ptMaxTrackSize.x = info->ptMaxSize.x;
    if (info->ptMaxTrackSize.y < info->ptMaxSize.y) info->ptMaxTrackSize.y = info->ptMaxSize.y;
}

LRESULT ChildSetText(HWND child, MdiClient* c, LPARAM text) {
    HWND client = c->client;
    LRESULT r = DefWindowProc(child, WM_SETTEXT, 0, text);
    if ((c = MdiClientOf(client)) == nullptr) return r;
    RebuildWindowList(c);
    if (c->maximised == child) ComposeFrameTitle(c);
    return r;
}

void BecomeActive(HWND child, MdiClient* c) {
    if (c->active != child) ActivateMdiChild(c->client, child);
}

}  // namespace

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    MdiClient* c = MdiClientOfChild(child);
    if (!c) return DefWindowProc(child, message, wParam, lParam);
    switch (message) {
    case WM_SYSCOMMAND: return ChildSysCommand(child, c, wParam, lParam);
    case WM_CLOSE:
        SendMessage(c->client, WM_MDIDESTROY, child, 0);
        return 0;
    case WM_CHILDACTIVATE:
        BecomeActive(child, c);
        return 0;
    case WM_SETFOCUS:
        BecomeActive(child, c);
        break;
    case WM_MOUSEACTIVATE: {
        HWND client = c->client;
        BecomeActive(child, c);
        if (!MdiClientOf(client) || !IsWindow(child)) return MA_NOACTIVATE;
        break;
    }
    case WM_GETMINMAXINFO:
        ChildMinMaxInfo(child, c, (MINMAXINFO*)lParam);
        return 0;
    case WM_SIZE:
        ChildSized(child, c, wParam);
        CalcClientScroll(c->client);
        break;
    case WM_MOVE:
        CalcClientScroll(c->client);
        break;
    case WM_SETTEXT: return ChildSetText(child, c, lParam);
    case WM_MENUCHAR:
        if ((BYTE)wParam != '-') {
            PostMessage(c->frame, WM_SYSCOMMAND, SC_KEYMENU, (BYTE)wParam);
            return MAKELONG(0, 1);
        }
        return 0;
    }
    return DefWindowProc(child, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, LPMSG msg) {
    MdiClient* c = MdiClientOf(client);
    if (!c || !msg || !c->active || !IsWindow(c->active) || !IsWindowEnabled(c->active)) return FALSE;
    HWND active = c->active;
    if (msg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000)) {
        WPARAM command = 0;
        if (msg->wParam == VK_F4) command = SC_CLOSE;
        else if (msg->wParam == VK_F6) command = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
        if (!command) return FALSE;
        SendMessage(active, WM_SYSCOMMAND, command, 0);
        return TRUE;
    }
    // Alt+Hyphen comes as the character that Alt and the key make, so that
    // the key itself still reaches DefWindowProc (which then knows Alt was
    // not pressed alone).
    if (msg->message == WM_SYSCHAR && msg->wParam == '-' && (msg->lParam & (1L << 29))) {
        SendMessage(active, WM_SYSCOMMAND, SC_KEYMENU, '-');
        return TRUE;
    }
    return FALSE;
}
