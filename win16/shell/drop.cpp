// drop.cpp -- dropped files: DragAcceptFiles, the HDROP and WM_DROPFILES.
//
// A drop (the screen's DropFiles event, or DropFilesAt from a test) goes to
// the window under its point, else to that window's nearest ancestor with
// WS_EX_ACCEPTFILES; with none, or when that window's top-level window is
// disabled (a modal dialog is up over it), the drop is refused, so a file
// change can never start underneath an open dialog. The receiver gets a
// posted WM_DROPFILES with an HDROP, which holds the names (Windows-1252)
// and the point in its client coordinates until DragFinish.
//
//   drop event -> Drop (HDROP) -> WM_DROPFILES posted -> DragQueryFile ...
//              -> DragFinish frees it (as on Windows, only DragFinish does)
//
// The screen's drop events wait in USER (TakeScreenDrop) until
// DeliverScreenDrops turns them into messages; the first DragAcceptFiles
// installs it in USER, which then calls it whenever a drop arrives.
#include "win16/shell/shell.h"

#include <algorithm>
#include <cstring>

#include "win16/screen/screen.h"
#include "win16/standin/handles.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

namespace {

struct Drop {
    std::vector<std::string> files;  // Windows-1252
    POINT point;                     // the receiver's client coordinates
    BOOL inClient;
};

constexpr UINT kCountQuery = 0xFFFF;

Drop* DropOf(HDROP h) { return (Drop*)StandInHandleObject(h, HandleKind::Drop); }

bool AcceptsFiles(HWND window) { return (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0; }

// The window itself or its nearest ancestor that accepts files; 0 if none.
HWND AcceptingWindow(HWND window) {
    for (HWND h = window; h && h != GetDesktopWindow(); h = GetParent(h)) {
        if (AcceptsFiles(h)) return h;
        if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;  // the owner is not a parent
    }
    return 0;
}

HWND TopLevel(HWND window) {
    HWND h = window;
    while (GetWindowLong(h, GWL_STYLE) & WS_CHILD) {
        HWND parent = GetParent(h);
        if (!parent) break;
        h = parent;
    }
    return h;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
    if (!IsWindow(window)) return;
    SetScreenDropHandler(DeliverScreenDrops);
    LPARAM ex = GetWindowLong(window, GWL_EXSTYLE);
    ex = accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~(LPARAM)WS_EX_ACCEPTFILES);
    SetWindowLong(window, GWL_EXSTYLE, ex);
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    Drop* d = DropOf(drop);
    if (!d) return 0;
    if (index == kCountQuery) return (UINT)d->files.size();
    if (index >= d->files.size()) return 0;
    const std::string& name = d->files[index];
    if (!buffer) return (UINT)name.size();
    if (size == 0) return 0;
    size_t n = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return (UINT)n;
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
    Drop* d = DropOf(drop);
    if (!d || !point) return FALSE;
    *point = d->point;
    return d->inClient;
}

void DragFinish(HDROP drop) {
    Drop* d = DropOf(drop);
    if (!d) return;
    FreeStandInHandle(drop, HandleKind::Drop);
    delete d;
}

BOOL DropFilesAt(const std::vector<std::string>& win1252Paths, int x, int y) {
    if (win1252Paths.empty()) return FALSE;
    POINT at{x, y};
    HWND target = AcceptingWindow(WindowFromPoint(at));
    if (!target || !IsWindowEnabled(TopLevel(target))) return FALSE;
    Drop* d = new Drop{win1252Paths, at, FALSE};
    ScreenToClient(target, &d->point);
    RECT client;
    GetClientRect(target, &client);
    d->inClient = PtInRect(&client, d->point);
    HDROP h = NewStandInHandle(HandleKind::Drop, d);
    if (!h) {
        delete d;
        return FALSE;
    }
    if (!PostMessage(target, WM_DROPFILES, (WPARAM)h, 0)) {
        DragFinish(h);
        return FALSE;
    }
    return TRUE;
}

void DeliverScreenDrops() {
    ScreenEvent e;
    while (TakeScreenDrop(&e)) DropFilesAt(e.files, e.x, e.y);
}
