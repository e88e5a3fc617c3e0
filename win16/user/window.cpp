// window.cpp -- the window tree: CreateWindow, CreateWindowEx,
// DestroyWindow, the tree queries, window longs and words, window text.
//
// Creation sends, in Windows 3.1's order: WM_GETMINMAXINFO (sizable and
// overlapped windows), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE; then child
// and pop-up windows get WM_SIZE and WM_MOVE at once, overlapped windows
// when they are first shown; a child tells its parent with
// WM_PARENTNOTIFY; WS_VISIBLE shows the window (ShowWindow).
// Destruction hides the window, destroys its owned windows, sends
// WM_DESTROY parent first and then to each child, and WM_NCDESTROY
// children first, then frees everything.
//
// New top-level windows go to the top of the z-order; new child windows
// to the bottom, so GW_CHILD then GW_HWNDNEXT walks them in creation
// order, as dialog tab orders need.
#include <algorithm>
#include <cstring>

#include "win16/kernel/system.h"
#include "win16/screen/screen.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"
#include "win16/user/userint.h"

namespace {

struct Tree {
    HWND desktop = 0;
    bool started = false;
    bool starting = false;
    POINT nextDefault{0, 0};  // CW_USEDEFAULT cascade
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

void Unlink(Window* w) {
    Window* p = WindowFromHandle(w->parent);
    if (!p) return;
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
}

void LinkAtTop(Window* w, Window* parent) { parent->children.insert(parent->children.begin(), w->handle); }
void LinkAtBottom(Window* w, Window* parent) { parent->children.push_back(w->handle); }

// WM_DESTROY to w and then to every child, parents first.
void SendDestroy(Window* w) {
    w->destroying = true;
    CaretWindowDestroyed(w->handle);
    SendToWindow(w, WM_DESTROY, 0, 0);
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) {
        if (Window* c = WindowFromHandle(k)) SendDestroy(c);
    }
}

// WM_NCDESTROY children first; then the window is freed.
void FreeWindow(Window* w) {
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) {
        if (Window* c = WindowFromHandle(k)) FreeWindow(c);
    }
    SendToWindow(w, WM_NCDESTROY, 0, 0);
    FocusWindowDestroyed(w);
    ForgetWindowDcs(w);
    RemoveMessagesOf(w->handle);
    Unlink(w);
    HWND h = w->handle;
    FreeStandInHandle(h, HandleKind::Window);
    delete w;
}

POINT DefaultPosition() {
    Tree& t = TheTree();
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    POINT p = t.nextDefault;
    t.nextDefault.x += step;
    t.nextDefault.y += step;
    if (t.nextDefault.y > GetScreenHeight() / 4) t.nextDefault = {0, 0};
    return p;
}

WORD ReadExtraWord(const std::vector<uint8_t>& bytes, int offset) {
    WORD v;
    std::memcpy(&v, &bytes[2 * (size_t)offset], sizeof v);
    return v;
}

LPARAM ReadExtraLong(const std::vector<uint8_t>& bytes, int offset) {
    LPARAM v;
    std::memcpy(&v, &bytes[2 * (size_t)offset], sizeof v);
    return v;
}

bool ExtraFits(const Window* w, int offset, int size) {
    return offset >= 0 && offset + size <= w->extraSize;
}

struct CreateArgs {
    DWORD exStyle;
    LPCSTR className;
    LPCSTR title;
    DWORD style;
    int x, y, width, height;
    HWND parent;
    HMENU menuOrId;
    HINSTANCE instance;
    void* param;
};

// The window's rectangle before WM_NCCREATE: default positions and sizes
// resolved, the size clamped by WM_GETMINMAXINFO.
void PlaceNewWindow(Window* w, const CreateArgs& a, CREATESTRUCT* cs) {
    int x = a.x, y = a.y, cx = a.width, cy = a.height;
    bool overlapped = !(a.style & (WS_CHILD | WS_POPUP));
    if (overlapped) {
        if (x == CW_USEDEFAULT) {
            POINT p = DefaultPosition();
            x = p.x;
            y = p.y;
        }
        if (cx == CW_USEDEFAULT) {
            cx = GetScreenWidth() * 3 / 4;
            cy = GetScreenHeight() * 3 / 4;
        }
    } else {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (cx == CW_USEDEFAULT) cx = cy = 0;
    }
    w->window = {x, y, x + cx, y + cy};
    if ((a.style & WS_THICKFRAME) || overlapped || (a.style & WS_MAXIMIZE)) {
        MINMAXINFO info;
        GetMinMaxInfo(w, &info);
        cx = std::min<int>(cx, info.ptMaxTrackSize.x);
        cy = std::min<int>(cy, info.ptMaxTrackSize.y);
        if (cx < info.ptMinTrackSize.x && (a.style & WS_THICKFRAME)) cx = info.ptMinTrackSize.x;
        if (cy < info.ptMinTrackSize.y && (a.style & WS_THICKFRAME)) cy = info.ptMinTrackSize.y;
        if (cx < 0) cx = 0;
        if (cy < 0) cy = 0;
    }
    w->window = {x, y, x + cx, y + cy};
    w->client = w->window;
    w->normal = w->window;
    cs->x = x;
    cs->y = y;
    cs->cx = cx;
    cs->cy = cy;
}

}  // namespace

// --- the handle table and start-up ------------------------------------------

Window* WindowFromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    return static_cast<Window*>(StandInHandleObject(hwnd, HandleKind::Window));
}

void EnsureUserStarted() {
    Tree& t = TheTree();
    if (t.started || t.starting) return;
    t.starting = true;
    OpenScreen();
    auto* d = new Window;
    static WindowClass desktopClass;
    desktopClass.name = "#32769";
    desktopClass.system = true;
    desktopClass.info.lpfnWndProc = DesktopProc;
    desktopClass.info.lpszClassName = desktopClass.name.c_str();
    desktopClass.info.hbrBackground = (HBRUSH)(COLOR_BACKGROUND + 1);
    d->cls = &desktopClass;
    d->proc = DesktopProc;
    d->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
    d->window = d->client = d->normal = {0, 0, GetScreenWidth(), GetScreenHeight()};
    d->handle = NewStandInHandle(HandleKind::Window, d);
    d->created = true;
    t.desktop = d->handle;
    StartWindowDcs();
    for (int i = 0; i < kSystemClassCount; ++i) {
        if (kSystemClasses[i].Register) kSystemClasses[i].Register();
    }
    t.started = true;
    t.starting = false;
    SetRegionRect(&d->update, d->client);
    d->eraseOwed = true;
}

Window* DesktopWindow() {
    EnsureUserStarted();
    return WindowFromHandle(TheTree().desktop);
}

HWND GetDesktopWindow() { return DesktopWindow()->handle; }

const std::vector<HWND>& TopLevelWindows() { return DesktopWindow()->children; }

bool ClassInUse(const WindowClass* c) {
    std::vector<HWND> all;
    CollectDescendants(DesktopWindow(), &all);
    for (HWND h : all) {
        if (WindowFromHandle(h)->cls == c) return true;
    }
    return false;
}

void CollectDescendants(const Window* root, std::vector<HWND>* out) {
    for (HWND h : root->children) {
        out->push_back(h);
        if (Window* c = WindowFromHandle(h)) CollectDescendants(c, out);
    }
}

void ResetWindowsForTest() {
    Tree& t = TheTree();
    if (!t.started) return;
    Window* d = WindowFromHandle(t.desktop);
    std::vector<HWND> tops = d->children;
    for (HWND h : tops) {
        if (IsWindow(h)) DestroyWindow(h);
    }
    ForgetWindowDcs(d);
    FreeStandInHandle(d->handle, HandleKind::Window);
    delete d;
    t = Tree{};
}

void ResetUserForTest() {
    ResetWindowsForTest();
    ResetQueueForTest();
    ResetInputForTest();
    ResetFocusForTest();
    ResetCaretForTest();
    ResetClipboardForTest();
    ResetCursorForTest();
    ResetPaintForTest();
    ResetClassesForTest();
    ResetSystemBrushesForTest();
}

// --- shared helpers ------------------------------------------------------------

bool IsTopLevel(const Window* w) { return w->parent == TheTree().desktop && w->parent != 0; }

Window* TopLevelOf(Window* w) {
    while (w && w->parent && !IsTopLevel(w)) w = WindowFromHandle(w->parent);
    return w;
}

static POINT ClientOriginOnScreen(const Window* w) {
    POINT p{0, 0};
    for (const Window* a = w; a; a = WindowFromHandle(a->parent)) {
        p.x += a->client.left;
        p.y += a->client.top;
    }
    return p;
}

RECT ScreenClientRect(const Window* w) {
    POINT o = ClientOriginOnScreen(w);
    return {o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
}

RECT ScreenWindowRect(const Window* w) {
    RECT r = w->window;
    if (Window* p = WindowFromHandle(w->parent)) {
        POINT o = ClientOriginOnScreen(p);
        OffsetRect(&r, o.x, o.y);
    }
    return r;
}

bool WindowIsShown(const Window* w) {
    for (; w; w = WindowFromHandle(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return false;
    }
    return true;
}


// --- creation ---------------------------------------------------------------------

static HWND CreateWindowFrom(const CreateArgs& a) {
    EnsureUserStarted();
    if (ShouldFailCall("CreateWindow")) return 0;
    WindowClass* cls = FindWindowClass(a.className, a.instance);
    if (!cls) return 0;
    Window* parent = nullptr;
    Window* owner = nullptr;
    if (a.style & WS_CHILD) {
        parent = WindowFromHandle(a.parent);
        if (!parent) return 0;
    } else {
        parent = DesktopWindow();
        if (a.parent) {
            owner = WindowFromHandle(a.parent);
            if (!owner) return 0;
            owner = TopLevelOf(owner);
        }
    }
    auto* w = new Window;
    w->handle = NewStandInHandle(HandleKind::Window, w);
    if (!w->handle) {
        delete w;
        return 0;
    }
    w->cls = cls;
    w->proc = cls->info.lpfnWndProc;
    w->instance = a.instance;
    w->style = a.style & ~WS_VISIBLE;
    // Overlapped windows always have a caption.
    if (!(a.style & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    if (a.style & WS_CHILD) w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = a.exStyle;
    w->parent = parent->handle;
    w->owner = owner ? owner->handle : 0;
    w->extraSize = cls->info.cbWndExtra;
    w->extra.assign(2 * (size_t)w->extraSize + sizeof(LPARAM), 0);
    if (a.style & WS_CHILD) {
        w->id = (WORD)a.menuOrId;
        LinkAtBottom(w, parent);
    } else {
        w->menu = a.menuOrId;
        LinkAtTop(w, parent);
    }
    HWND hwnd = w->handle;
    CREATESTRUCT cs{};
    cs.lpCreateParams = a.param;
    cs.hInstance = a.instance;
    cs.hMenu = a.menuOrId;
    cs.hwndParent = a.parent;
    cs.style = (LONG)a.style;
    cs.lpszName = a.title;
    cs.lpszClass = a.className;
    cs.dwExStyle = a.exStyle;
    PlaceNewWindow(w, a, &cs);
    if (!IsWindow(hwnd)) return 0;
    if (!w->menu && !(a.style & WS_CHILD) && cls->info.lpszMenuName &&
        GetMenuBarHooks()->LoadClassMenu) {
        w->menu = GetMenuBarHooks()->LoadClassMenu(a.instance ? a.instance : cls->info.hInstance,
                                                   cls->info.lpszMenuName);
    }
    if (!SendMessage(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
        if (IsWindow(hwnd)) FreeWindow(w);
        return 0;
    }
    if (!IsWindow(hwnd)) return 0;
    CalcClientRect(w);
    if (SendMessage(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (!IsWindow(hwnd)) return 0;
    w->created = true;
    if (a.style & (WS_CHILD | WS_POPUP)) SendSizeAndMove(w);
    if ((a.style & WS_CHILD) && !(a.exStyle & WS_EX_NOPARENTNOTIFY)) {
        for (Window* p = parent; p && p != DesktopWindow(); p = WindowFromHandle(p->parent)) {
            SendMessage(p->handle, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd, w->id));
            if (!(p->style & WS_CHILD) || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
        }
    }
    if (!IsWindow(hwnd)) return 0;
    if (a.style & WS_VISIBLE) {
        int show = (a.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                   : (a.style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                             : SW_SHOW;
        ShowWindow(hwnd, show);
    }
    return IsWindow(hwnd) ? hwnd : 0;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    void* param) {
    return CreateWindowFrom({exStyle, className, title, style, x, y, width, height, parent,
                             menuOrId, instance, param});
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menuOrId,
                          instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    if (!w || w->destroying || w == DesktopWindow()) return FALSE;
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
        for (Window* p = WindowFromHandle(w->parent); p && p != DesktopWindow();
             p = WindowFromHandle(p->parent)) {
            SendMessage(p->handle, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(hwnd, w->id));
            if (!(p->style & WS_CHILD) || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
        }
        if (!IsWindow(hwnd) || w->destroying) return TRUE;
    }
    if (w->style & WS_VISIBLE) {
        SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        if (!IsWindow(hwnd) || w->destroying) return TRUE;
    }
    // Owned windows go first.
    if (IsTopLevel(w)) {
        std::vector<HWND> tops = TopLevelWindows();
        for (HWND t : tops) {
            Window* o = WindowFromHandle(t);
            if (o && o->owner == hwnd) DestroyWindow(t);
        }
        if (!IsWindow(hwnd)) return TRUE;
    }
    if (IsTopLevel(w)) ActivateOther(w);
    SendDestroy(w);
    if (IsWindow(hwnd)) FreeWindow(w);
    // Whatever the window covered shows again.
    return TRUE;
}

// --- queries ------------------------------------------------------------------------

BOOL IsWindow(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    return w != nullptr;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    return w && WindowIsShown(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL IsIconic(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

HWND GetParent(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    if (w->style & WS_CHILD) return w->parent;
    return w->owner;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = WindowFromHandle(w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    Window* p = WindowFromHandle(w->parent);
    if (!p) return 0;
    const auto& s = p->children;
    auto it = std::find(s.begin(), s.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return s.front();
    case GW_HWNDLAST: return s.back();
    case GW_HWNDNEXT: return (it == s.end() || it + 1 == s.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == s.begin() || it == s.end()) ? 0 : *(it - 1);
    }
    return 0;
}

HWND GetTopWindow(HWND parent) {
    Window* p = parent ? WindowFromHandle(parent) : DesktopWindow();
    return (p && !p->children.empty()) ? p->children.front() : 0;
}

HWND GetNextWindow(HWND hwnd, UINT relation) { return GetWindow(hwnd, relation); }

HWND GetLastActivePopup(HWND owner) {
    Window* w = WindowFromHandle(owner);
    if (!w) return 0;
    if (w->lastActivePopup && IsWindow(w->lastActivePopup) &&
        WindowFromHandle(w->lastActivePopup)->owner == owner) {
        return w->lastActivePopup;
    }
    return owner;
}

HWND FindWindow(LPCSTR className, LPCSTR title) {
    for (HWND h : TopLevelWindows()) {
        Window* w = WindowFromHandle(h);
        if (className && !(IS_INTRESOURCE(className) ? w->cls->atom == (ATOM)(uintptr_t)className
                                                      : NamesEqual(w->cls->name.c_str(), className)))
            continue;
        if (title && w->text != title) continue;
        return h;
    }
    return 0;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = WindowFromHandle(child);
    Window* p = newParent ? WindowFromHandle(newParent) : DesktopWindow();
    if (!w || !p || w == p || IsChild(child, newParent)) return 0;
    HWND old = w->parent;
    bool shown = w->style & WS_VISIBLE;
    if (shown) ShowWindow(child, SW_HIDE);
    Unlink(w);
    w->parent = p->handle;
    LinkAtTop(w, p);
    if (shown) ShowWindow(child, SW_SHOWNA);
    return old == TheTree().desktop ? 0 : old;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        SendMessage(hwnd, WM_CANCELMODE, 0, 0);
        w->style |= WS_DISABLED;
        // A disabled window keeps neither the focus nor the capture.
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus())) SetFocus(0);
        if (GetCapture() == hwnd) ReleaseCapture();
        SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
    Window* p = WindowFromHandle(parent);
    if (!p || !proc) return FALSE;
    std::vector<HWND> all;
    CollectDescendants(p, &all);
    for (HWND h : all) {
        if (IsWindow(h) && !proc(h, data)) return FALSE;
    }
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
    if (!proc) return FALSE;
    std::vector<HWND> tops = TopLevelWindows();
    for (HWND h : tops) {
        if (IsWindow(h) && !proc(h, data)) return FALSE;
    }
    return TRUE;
}

// --- longs, words and text -----------------------------------------------------

LPARAM GetWindowLong(HWND hwnd, int index) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC: return (LPARAM)w->proc;
    case GWL_STYLE: return (LPARAM)(LONG)w->style;
    case GWL_EXSTYLE: return (LPARAM)(LONG)w->exStyle;
    }
    if (!ExtraFits(w, index, 4)) return 0;
    return ReadExtraLong(w->extra, index);
}

LPARAM SetWindowLong(HWND hwnd, int index, LPARAM value) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    LPARAM old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC:
        if (value) w->proc = (WNDPROC)value;
        return old;
    case GWL_STYLE:
        w->style = (DWORD)value;
        return old;
    case GWL_EXSTYLE:
        w->exStyle = (DWORD)value;
        return old;
    }
    if (!ExtraFits(w, index, 4)) return 0;
    std::memcpy(&w->extra[2 * (size_t)index], &value, sizeof value);
    return old;
}

WORD GetWindowWord(HWND hwnd, int index) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_ID: return w->id;
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    }
    if (!ExtraFits(w, index, 2)) return 0;
    return ReadExtraWord(w->extra, index);
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    Window* w = WindowFromHandle(hwnd);
    if (!w) return 0;
    WORD old = GetWindowWord(hwnd, index);
    switch (index) {
    case GWW_ID: w->id = value; return old;
    case GWW_HINSTANCE: w->instance = value; return old;
    case GWW_HWNDPARENT:
        if (!(w->style & WS_CHILD)) w->owner = value;
        return old;
    }
    if (!ExtraFits(w, index, 2)) return 0;
    std::memcpy(&w->extra[2 * (size_t)index], &value, sizeof value);
    return old;
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return;
    SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!IsWindow(hwnd) || !buffer || size <= 0) return 0;
    buffer[0] = 0;
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

int GetWindowTextLength(HWND hwnd) {
    if (!IsWindow(hwnd)) return 0;
    return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* d = WindowFromHandle(dialog);
    if (!d) return 0;
    for (HWND h : d->children) {
        if (WindowFromHandle(h)->id == (WORD)id) return h;
    }
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = WindowFromHandle(hwnd);
    return (w && (w->style & WS_CHILD)) ? w->id : 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(hwnd, message, wParam, lParam);
}
