// wincreate.cpp -- program windows from 'WIND' resources; frame geometry,
// the in-place edit control, the front window, mouse polling and a few
// coordinate conversions.
//
// Placement, for an ordinary window:
//   saved placement (keep-positions on, not dialog-style): the kind's
//     client rectangle, scaled to the screen, grown by the frame;
//   otherwise the 'WIND' rectangle grown by the frame, its top-left moved
//     to the front window's top-left (or to 0, 0 for the Command Centre or
//     when no window is in front) plus caption and frame height.
// A saved rectangle reopens at exactly the client rectangle it was saved
// from (its frame is the one Windows draws, and SaveWindowPosition
// unscales it the inverse way), so a window neither grows nor creeps from
// one start to the next.
#include "platform/wincreate.h"

#include <cstring>

#include "platform/alert.h"
#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wintable.h"

const char kChildClassName[] = "MvtxChildClass";
const char kDialogClassName[] = "MvtxDialogClass";
int16_t OpeningKind = -1;

namespace {

struct WindRecord {
    RECT rect;
    int32_t type;
    char title[256];
};

// The 'WIND' fields read one by one; false when it is too short.
bool ReadWind(Handle resource, WindRecord* w) {
    int32_t size = GetHandleSize(resource);
    if (size < kWindOffsetTitle) return false;
    int16_t r[4];
    std::memcpy(r, resource + kWindOffsetRect, sizeof(r));
    w->rect = RECT{r[0], r[1], r[2], r[3]};
    std::memcpy(&w->type, resource + kWindOffsetType, 4);
    int32_t n = 0;
    while (kWindOffsetTitle + n < size && n < 255 && resource[kWindOffsetTitle + n] != 0) {
        w->title[n] = char(resource[kWindOffsetTitle + n]);
        ++n;
    }
    w->title[n] = '\0';
    return true;
}

bool SavedPlacement(int16_t kind, RECT* rect) {
    if (kind == -1) return false;
    if (gPlatformHooks.KeepWindowPositions == nullptr || !gPlatformHooks.KeepWindowPositions()) return false;
    if (gPlatformHooks.GetWindowPlacement == nullptr) return false;
    int16_t saved[4];
    if (!gPlatformHooks.GetWindowPlacement(kind, saved)) return false;
    ScaleRect(saved);
    *rect = RECT{saved[0], saved[1], saved[2], saved[3]};
    return true;
}

void CentreOverMdiClient(RECT* rect) {
    RECT client{0, 0, 0, 0};
    if (MdiClientWindow != 0) {
        GetClientRect(MdiClientWindow, &client);
        MapWindowPoints(MdiClientWindow, 0, reinterpret_cast<POINT*>(&client), 2);
    }
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    rect->left = client.left + (client.right - client.left - width) / 2;
    rect->top = client.top + (client.bottom - client.top - height) / 2;
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
}

void CascadeFromFront(RECT* rect, int16_t kind, HWND front) {
    POINT base{0, 0};
    if (kind != 0 && front != 0) {
        RECT bounds;
        GetWindowBounds(front, &bounds);
        base = POINT{bounds.left, bounds.top};
    }
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    rect->left = base.x + step;
    rect->top = base.y + step;
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
}

HWND CreateDialogStyle(const WindRecord& w, const RECT& r, int height) {
    HWND active = GetActiveWindow();
    if (ModalCaptureCount >= 0 && ModalCaptureCount < kModalLevels) SavedFocusStack[ModalCaptureCount] = active;
    if (active != 0) SendMessage(active, WM_KILLFOCUS, 0, 0);
    return CheckedCreateWindow(kDialogClassName, w.title, WS_VISIBLE | kDialogClassStyleBit, r.left, r.top,
                               r.right - r.left, height, MdiClientWindow, 0, 0, nullptr);
}

HWND CreateMdiChild(const WindRecord& w, const RECT& r, int height, DWORD style) {
    if (MdiClientWindow == 0) return 0;
    MDICREATESTRUCT create{};
    create.szClass = kChildClassName;
    create.szTitle = w.title;
    create.hOwner = 0;
    create.x = r.left;
    create.y = r.top;
    create.cx = r.right - r.left;
    create.cy = height;
    create.style = LONG(style);
    return HWND(SendMessage(MdiClientWindow, WM_MDICREATE, 0, LPARAM(&create)));
}

}  // namespace

HWND GetNewWindow(int16_t resId) {
    int16_t kind = OpeningKind;
    OpeningKind = -1;
    Handle resource = GetResource("WIND", resId);
    WindRecord w{};
    if (resource == nullptr || !ReadWind(resource, &w)) {
        // Without its layout the window cannot be built; the user is told
        // and everything else goes on.
        if (resource != nullptr) ReleaseResource(resource);
        Alert(kAlertWindowNotOpened);
        return 0;
    }
    HWND front = FrontWindow();
    DWORD style = (front != 0 && IsZoomed(front)) ? WS_MAXIMIZE : 0;
    bool dialogStyle = int16_t(w.type & 0xFFFF) == kDialogStyleWindowType;

    RECT r;
    int heightTrim = 1;
    if (!dialogStyle && SavedPlacement(kind, &r)) {
        // The frame Windows really draws (its caption shares a line with
        // the frame), so that the client area lands exactly on the saved
        // rectangle and the next save stores the same one.
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        heightTrim = 0;
    } else {
        r = w.rect;
        AdjustFrameRect(&r, dialogStyle);
        if (dialogStyle) CentreOverMdiClient(&r);
        else CascadeFromFront(&r, kind, front);
    }
    int height = r.bottom - r.top - heightTrim;
    HWND window = dialogStyle ? CreateDialogStyle(w, r, height) : CreateMdiChild(w, r, height, style);
    if (window != 0) SetWindowLong(window, 0, LPARAM(w.type));
    ReleaseResource(resource);
    if (window != 0) {
        LookupPort(window);
        ReleasePortDC(window);
    }
    return window;
}

void AdjustFrameRect(RECT* rect, bool dialogFrame) {
    int fx = GetSystemMetrics(dialogFrame ? SM_CXDLGFRAME : SM_CXFRAME);
    int fy = GetSystemMetrics(dialogFrame ? SM_CYDLGFRAME : SM_CYFRAME);
    int c = GetSystemMetrics(SM_CYCAPTION);
    rect->left -= fx;
    rect->top -= fy + c;
    rect->right += fx;
    rect->bottom += fy;
}

HWND NewEditCaretWindow(const RECT* rect) {
    HWND parent = HWND(CurrentPort);
    HWND edit = CheckedCreateWindow("EDIT", "", WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL, rect->left, rect->top,
                                    rect->right - rect->left, rect->bottom - rect->top, parent,
                                    HMENU(kEditControlId), 0, nullptr);
    if (EditControlFont != 0) SendMessage(edit, WM_SETFONT, WPARAM(EditControlFont), 0);
    int caretHeight = rect->bottom - rect->top - 4;
    CreateCaret(edit, 0, 0, caretHeight < 0 ? 0 : caretHeight);
    ShowCaret(edit);
    return edit;
}

bool IsDialogStyleWindow(HWND hwnd) {
    char name[32];
    if (hwnd == 0 || GetClassName(hwnd, name, sizeof(name)) == 0) return false;
    return std::strcmp(name, kDialogClassName) == 0;
}

HWND FrontWindow() {
    HWND active = GetActiveWindow();
    if (IsDialogStyleWindow(active)) return active;
    if (MdiClientWindow != 0) return HWND(LOWORD(SendMessage(MdiClientWindow, WM_MDIGETACTIVE, 0, 0)));
    return 0;
}

bool StillDown() {
    MSG m;
    if (PeekMessage(&m, 0, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE | PM_NOYIELD)) return false;
    int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

void GetMouse(POINT* point) {
    GetCursorPos(point);
    if (CurrentPort != 0) ScreenToClient(HWND(CurrentPort), point);
}

void Delay(int32_t milliseconds, DWORD* finalTicks) {
    DWORD start = GetTickCount();
    DWORD now = start;
    while (milliseconds > 0 && DWORD(now - start) < DWORD(milliseconds)) {
        // A look at the queue that removes nothing and does not yield; it
        // lets a clock that moves only when the queue is polled move on.
        MSG m;
        PeekMessage(&m, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD);
        now = GetTickCount();
    }
    if (finalTicks != nullptr) *finalTicks = now;
}

bool EmptyRgn(HRGN rgn) {
    RECT box;
    if (GetRgnBox(rgn, &box) == NULLREGION) return true;
    return box.left == 1 && box.top == 1 && box.right == 1 && box.bottom == 1;
}

int GetCtlMin(HWND scrollBar) {
    int minimum = 0, maximum = 0;
    GetScrollRange(scrollBar, SB_CTL, &minimum, &maximum);
    return minimum;
}

int GetCtlMax(HWND scrollBar) {
    int minimum = 0, maximum = 0;
    GetScrollRange(scrollBar, SB_CTL, &minimum, &maximum);
    return maximum;
}

void GetWindowBounds(HWND hwnd, RECT* rect) {
    GetWindowRect(hwnd, rect);
    ScreenToParentRect(hwnd, rect);
}

void ScreenToParentRect(HWND hwnd, RECT* rect) {
    HWND parent = GetParent(hwnd);
    if (parent == 0 || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) == 0) return;
    MapWindowPoints(0, parent, reinterpret_cast<POINT*>(rect), 2);
}

void MoveWindowTo(HWND hwnd, int x, int y) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MoveWindow(hwnd, x, y, r.right - r.left, r.bottom - r.top, TRUE);
}

HWND NextSiblingWindow(HWND hwnd) {
    HWND next = GetWindow(hwnd, GW_HWNDNEXT);
    while (next != 0 && GetDlgCtrlID(next) == kEditControlId &&
           (GetWindowLong(next, GWL_STYLE) & WS_CHILD) != 0) {
        next = GetWindow(next, GW_HWNDNEXT);
    }
    return next;
}

void SetDisabledStyle(HWND hwnd, bool disabled) {
    LPARAM style = GetWindowLong(hwnd, GWL_STYLE);
    style = disabled ? (style | WS_DISABLED) : (style & ~LPARAM(WS_DISABLED));
    SetWindowLong(hwnd, GWL_STYLE, style);
}
