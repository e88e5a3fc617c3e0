// mdiframe.cpp -- DefFrameProc, and what an MDI frame shows of its
// children: the window list in the window menu, and a maximised child's
// system menu, restore button and title in the frame's menu bar and
// caption, as Windows 3.1 shows them.
//
//   [=] File  Edit  Window                                [^v]
//    ^ the maximised child's system menu      its restore button ^
//   caption: "Frame - [Child]"
//
// The bar's two child items are the menu code's (AddChildControlsToBar and
// RemoveChildControlsFromBar, menuint.h); their commands reach the child
// as WM_SYSCOMMAND. The window list is made of ordinary menu items, with
// the ids of the children, through the public menu calls.
#include <cstdio>

#include "win16/user/mdiint.h"
#include "win16/user/menuint.h"

namespace {

const int kListedAtMost = 9;

std::string ChildTitle(HWND child) {
    Window* w = WindowFromHandle(child);
    return w ? w->text : std::string();
}

// Sets the frame's caption without the frame's own procedure seeing it as
// a new title of its own.
void SetFrameCaption(HWND frame, const std::string& text) {
    DefWindowProc(frame, WM_SETTEXT, 0, (LPARAM)text.c_str());
}

LRESULT FrameCommand(MdiClient* c, WPARAM id) {
    if (id >= c->firstId && id < c->firstId + c->children.size()) {
        HWND child = c->children[id - c->firstId];
        HWND client = c->client;
        if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
        if (MdiClientOf(client) && IsWindow(child)) SendMessage(client, WM_MDIACTIVATE, child, 0);
        return 0;
    }
    // The maximised child's system-menu commands, when they come as
    // WM_COMMAND.
    if (id >= 0xF000 && c->maximised && IsWindow(c->maximised)) {
        SendMessage(c->maximised, WM_SYSCOMMAND, id, 0);
    }
    return 0;
}

LRESULT FrameSetText(HWND frame, MdiClient* c, LPARAM text) {
    if (!c->maximised) return DefWindowProc(frame, WM_SETTEXT, 0, text);
    c->frameTitle = text ? (const char*)text : "";
    ComposeFrameTitle(c);
    return TRUE;
}

// Alt+Hyphen while the frame's menu is open: the maximised child's system
// menu (item 0 of the bar), or the active child's own.
LRESULT FrameMenuChar(MdiClient* c, WPARAM key) {
    if ((BYTE)key != '-') return 0;
    if (c->maximised) return MAKELONG(0, 2);
    if (c->active && IsWindow(c->active)) {
        PostMessage(c->active, WM_SYSCOMMAND, SC_KEYMENU, '-');
        return MAKELONG(0, 1);
    }
    return 0;
}

}  // namespace

void RemoveWindowList(MdiClient* c) {
    if (!c->windowMenu || !IsMenu(c->windowMenu)) {
        c->listed = 0;
        return;
    }
    bool had = c->listed > 0;
    for (int i = 0; i < c->listed; ++i) DeleteMenu(c->windowMenu, c->firstId + (UINT)i, MF_BYCOMMAND);
    c->listed = 0;
    int count = GetMenuItemCount(c->windowMenu);
    if (had && count > 0 && (GetMenuState(c->windowMenu, (UINT)(count - 1), MF_BYPOSITION) & MF_SEPARATOR)) {
        DeleteMenu(c->windowMenu, (UINT)(count - 1), MF_BYPOSITION);
    }
}

void RebuildWindowList(MdiClient* c) {
    RemoveWindowList(c);
    if (!c->windowMenu || !IsMenu(c->windowMenu) || c->children.empty()) return;
    AppendMenu(c->windowMenu, MF_SEPARATOR, 0, nullptr);
    int n = 0;
    for (HWND child : c->children) {
        if (n == kListedAtMost) break;
        char label[300];
        std::snprintf(label, sizeof label, "&%d %s", n + 1, ChildTitle(child).c_str());
        UINT flags = MF_STRING | (child == c->active ? MF_CHECKED : MF_UNCHECKED);
        AppendMenu(c->windowMenu, flags, c->firstId + (UINT)n, label);
        ++n;
    }
    c->listed = n;
}

void ComposeFrameTitle(MdiClient* c) {
    if (!c->maximised) {
        SetFrameCaption(c->frame, c->frameTitle);
        return;
    }
    std::string child = ChildTitle(c->maximised);
    std::string text = c->frameTitle.empty() ? "[" + child + "]" : c->frameTitle + " - [" + child + "]";
    SetFrameCaption(c->frame, text);
}

void ShowChildInFrame(MdiClient* c, HWND child) {
    if (c->maximised == child) return;
    HMENU bar = GetMenu(c->frame);
    if (c->maximised) {
        if (bar) RemoveChildControlsFromBar(bar);
    } else {
        Window* f = WindowFromHandle(c->frame);
        c->frameTitle = f ? f->text : std::string();
    }
    c->maximised = child;
    if (bar) AddChildControlsToBar(bar, child);
    ComposeFrameTitle(c);
    if (bar) DrawMenuBar(c->frame);
    CalcClientScroll(c->client);
}

void HideChildFromFrame(MdiClient* c) {
    if (!c->maximised) return;
    HMENU bar = GetMenu(c->frame);
    if (bar) RemoveChildControlsFromBar(bar);
    c->maximised = 0;
    ComposeFrameTitle(c);
    if (bar) DrawMenuBar(c->frame);
    CalcClientScroll(c->client);
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    MdiClient* c = MdiClientOf(client);
    if (!c) return DefWindowProc(frame, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND: return FrameCommand(c, wParam);
    case WM_SETTEXT: return FrameSetText(frame, c, lParam);
    case WM_SETFOCUS:
        if (!IsIconic(frame)) SetFocus(client);
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        break;
    case WM_NCACTIVATE:
        // The active child's caption follows the frame's.
        if (c->active && IsWindow(c->active)) SendMessage(c->active, WM_NCACTIVATE, wParam, 0);
        break;
    case WM_MENUCHAR: {
        LRESULT r = FrameMenuChar(c, wParam);
        if (r) return r;
        break;
    }
    }
    return DefWindowProc(frame, message, wParam, lParam);
}
