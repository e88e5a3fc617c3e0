// statusbar.cpp -- the frame's status bar, its sunken panes, the subclass
// of the frame that keeps the bar at the bottom, and the menu help line.
//
// The bar is a child of the frame below the MDI client:
//
//   y = 0          a black line, SM_CYBORDER high, across the top
//   y = 2b         pane 0 (x = 8b, three quarters of the frame's width)
//                  pane 1 (4b to the right of pane 0, up to 4b from the
//                  right edge); both h + 4b high
//   bar height     h + 8b, where h = the bar font's text height plus
//                  external leading and b = SM_CYBORDER
//
// Class MFrameStatusBar keeps three window longs: 0 the frame's window
// procedure from before the subclass, 4 and 8 the kept texts of panes 0
// and 1 (global blocks, 0 when none). The panes are of class MShadowFrame,
// the "static" class with its own painting: the text on the button face
// inside a sunken frame. Pane 0 shows the help line of the menu item under
// the mouse and its kept text ("Press F1 to get help.") otherwise; pane 1
// shows the name of the open data file (lifecycle.cpp).
//
// What the frame does with WM_CREATE and WM_MENUSELECT is the frame
// procedure's (frameproc.cpp); it calls CreateStatusBar and ShowMenuHelp.
#include <cstring>

#include "app/framework.h"
#include "platform/guarded.h"

WNDPROC StaticClassProc = nullptr;

namespace {

constexpr char kStatusBarClass[] = "MFrameStatusBar";
constexpr char kShadowFrameClass[] = "MShadowFrame";

// CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW.
constexpr UINT kStatusBarClassStyle = 0x400B;
constexpr int kStatusBarExtraBytes = 12;
constexpr int kSavedFrameProcLong = 0;
constexpr int kKeptTextLong[2] = {4, 8};
// The button-face system colour as a class brush (COLOR_BTNFACE + 1).
constexpr int kButtonFaceBrush = COLOR_BTNFACE + 1;
// Panes: WS_CHILD | WS_VISIBLE with the static style 0xC (one line, no
// word wrap).
constexpr DWORD kPaneStyle = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP;
constexpr int kPaneTextMax = 128;

// Help lines of the program's string table.
constexpr UINT kMenuBarHelpBase = 16400;  // + the pop-up's position in the bar
constexpr UINT kSystemMenuHelp = 16415;

bool HasClass(HWND window, const char* className) {
    char name[32];
    if (window == 0 || GetClassName(window, name, sizeof name) == 0) return false;
    return lstrcmpi(name, className) == 0;
}

// The status bar among the frame's children; 0 when it has none.
HWND FindStatusBar(HWND frame) {
    for (HWND c = GetWindow(frame, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
        if (HasClass(c, kStatusBarClass)) return c;
    }
    return 0;
}

// The MDI client: the frame's first child that is not the bar.
HWND FindMdiClient(HWND frame, HWND bar) {
    for (HWND c = GetWindow(frame, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != bar) return c;
    }
    return 0;
}

// The bar's children in creation order: 0 the black line, 1 pane 0,
// 2 pane 1.
HWND BarChild(HWND bar, int n) {
    HWND c = GetWindow(bar, GW_CHILD);
    for (int i = 0; i < n && c != 0; ++i) c = GetWindow(c, GW_HWNDNEXT);
    return c;
}

HGLOBAL KeptText(HWND bar, int16_t pane) { return (HGLOBAL)GetWindowLong(bar, kKeptTextLong[pane]); }

void FreeKeptText(HWND bar, int16_t pane) {
    HGLOBAL kept = KeptText(bar, pane);
    if (kept != 0) GlobalFree(kept);
    SetWindowLong(bar, kKeptTextLong[pane], 0);
}

// A copy of text in a global block; 0 when none can be had (the text is
// then shown but not kept).
HGLOBAL CopyToGlobal(const char* text) {
    size_t length = std::strlen(text);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (DWORD)length + 1);
    if (block == 0) return 0;
    char* p = (char*)GlobalLock(block);
    if (p == nullptr) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(p, text, length + 1);
    GlobalUnlock(block);
    return block;
}

void ShowKeptText(HWND bar, int16_t pane, HWND paneWindow) {
    HGLOBAL kept = KeptText(bar, pane);
    const char* text = kept != 0 ? (const char*)GlobalLock(kept) : nullptr;
    SetWindowText(paneWindow, text != nullptr ? text : "");
    if (text != nullptr) GlobalUnlock(kept);
}

// One help line of the string table; empty when the string is missing.
void LoadHelpLine(UINT id, char* text, int size) {
    text[0] = '\0';
    LoadString(GetProgramInstance(), id, text, size);
}

// The 0-based position of `popup` in the menu bar, searched from the last
// item down; -1 when it is not there (a nested pop-up).
int MenuBarPosition(HMENU menuBar, HMENU popup) {
    if (menuBar == 0) return -1;
    for (int i = GetMenuItemCount(menuBar) - 1; i >= 0; --i) {
        if (GetSubMenu(menuBar, i) == popup) return i;
    }
    return -1;
}

bool ActiveChildIsMaximised(HWND mdiClient) {
    if (mdiClient == 0) return false;
    LRESULT active = SendMessage(mdiClient, WM_MDIGETACTIVE, 0, 0);
    return LOWORD(active) != 0 && HIWORD(active) != 0;
}

// The sunken frame of a pane: d lines of the shadow colour along the left
// and top edges and d white lines along the bottom and right, mitred at
// the corners.
void DrawSunkenFrame(HDC hdc, const RECT& client, int d) {
    HBRUSH shadow = CheckedCreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    int width = client.right, height = client.bottom;
    for (int i = 0; i < d; ++i) {
        RECT top{i, i, width - i - 1, i + 1};
        RECT left{i, i, i + 1, height - i - 1};
        RECT bottom{i + 1, height - i - 1, width - i, height - i};
        RECT right{width - i - 1, i + 1, width - i, height - i};
        FillRect(hdc, &top, shadow);
        FillRect(hdc, &left, shadow);
        FillRect(hdc, &bottom, white);
        FillRect(hdc, &right, white);
    }
    DeleteObject(shadow);
}

LRESULT PaintPane(HWND window) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(window, &ps);
    int d = 2 * GetSystemMetrics(SM_CYBORDER);
    RECT client;
    GetClientRect(window, &client);
    char text[kPaneTextMax + 1];
    int length = GetWindowText(window, text, sizeof text);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    RECT inside{client.left + 4 * d, client.top + d, client.right - 4 * d, client.bottom - d};
    ExtTextOut(hdc, inside.left, inside.top, ETO_OPAQUE | ETO_CLIPPED, &inside, text, (UINT)length, nullptr);
    DrawSunkenFrame(hdc, client, d);
    EndPaint(window, &ps);
    return 0;
}

LRESULT CallStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (StaticClassProc == nullptr) return DefWindowProc(window, message, wParam, lParam);
    return CallWindowProc(StaticClassProc, window, message, wParam, lParam);
}

bool RegisterBarClass(HINSTANCE instance) {
    WNDCLASS wc{};
    if (GetClassInfo(instance, kStatusBarClass, &wc)) return true;
    wc.style = kStatusBarClassStyle;
    wc.lpfnWndProc = StatusBarWndProc;
    wc.cbWndExtra = kStatusBarExtraBytes;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)kButtonFaceBrush;
    wc.lpszClassName = kStatusBarClass;
    return RegisterClass(&wc) != 0;
}

bool RegisterShadowFrameClass(HINSTANCE instance) {
    WNDCLASS wc{};
    if (!GetClassInfo(0, "static", &wc)) return false;
    StaticClassProc = wc.lpfnWndProc;
    WNDCLASS existing{};
    if (GetClassInfo(instance, kShadowFrameClass, &existing)) return true;
    wc.lpfnWndProc = PaintShadowFrame;
    wc.hInstance = instance;
    wc.hbrBackground = (HBRUSH)kButtonFaceBrush;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kShadowFrameClass;
    return RegisterClass(&wc) != 0;
}

HWND CreateBarChild(HWND bar, const char* className, DWORD style, const RECT& r) {
    return CreateWindow(className, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, bar, 0,
                        (HINSTANCE)GetWindowWord(bar, GWW_HINSTANCE), nullptr);
}

void MoveChild(HWND child, const RECT& r) {
    if (child != 0) MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace

bool RegisterStatusBarClasses(HINSTANCE instance) {
    return RegisterBarClass(instance) && RegisterShadowFrameClass(instance);
}

HWND CreateStatusBar(HWND frame, HWND mdiClient) {
    HWND bar = CreateWindow(kStatusBarClass, "", WS_CHILD, 0, 0, 0, 0, frame, 0,
                            (HINSTANCE)GetWindowWord(frame, GWW_HINSTANCE), nullptr);
    if (bar == 0) return 0;
    SetWindowLong(bar, kSavedFrameProcLong, GetWindowLong(frame, GWL_WNDPROC));
    SetWindowLong(bar, kKeptTextLong[0], 0);
    SetWindowLong(bar, kKeptTextLong[1], 0);
    SetWindowLong(frame, GWL_WNDPROC, (LPARAM)FrameSubclassProc);
    LayoutStatusBar(bar, frame, mdiClient, true);
    ShowWindow(bar, SW_SHOW);
    return bar;
}

void LayoutStatusBar(HWND bar, HWND frame, HWND mdiClient, bool creating) {
    int b = GetSystemMetrics(SM_CYBORDER);
    int h = StatusTextHeight(bar);
    RECT client;
    GetClientRect(frame, &client);
    int width = client.right - client.left;
    int barHeight = h + 8 * b;
    int barTop = client.bottom - barHeight;

    RECT line{0, 0, width, b};
    int pane0Width = width * 3 / 4;
    RECT pane0{8 * b, 2 * b, 8 * b + pane0Width, 2 * b + h + 4 * b};
    int pane1Left = pane0.right + 4 * b;
    int pane1Right = width - 4 * b;
    if (pane1Right < pane1Left) pane1Right = pane1Left;
    RECT pane1{pane1Left, 2 * b, pane1Right, pane0.bottom};

    MoveWindow(bar, 0, barTop, width, barHeight, TRUE);
    if (creating) {
        CreateBarChild(bar, "static", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, line);
        CreateBarChild(bar, kShadowFrameClass, kPaneStyle, pane0);
        CreateBarChild(bar, kShadowFrameClass, kPaneStyle, pane1);
        return;
    }
    if (mdiClient != 0) MoveWindow(mdiClient, 0, 0, width, barTop > 0 ? barTop : 0, TRUE);
    MoveChild(BarChild(bar, 0), line);
    MoveChild(BarChild(bar, 1), pane0);
    MoveChild(BarChild(bar, 2), pane1);
}

void SetStatusPaneText(HWND bar, int16_t pane, const char* text, bool keep) {
    if (!IsWindow(bar) || pane < 0 || pane > 1) return;
    HWND paneWindow = BarChild(bar, 1 + pane);
    if (paneWindow == 0) return;
    if (text == nullptr) {
        ShowKeptText(bar, pane, paneWindow);
        return;
    }
    SetWindowText(paneWindow, text);
    if (!keep) return;
    FreeKeptText(bar, pane);
    if (text[0] != '\0') SetWindowLong(bar, kKeptTextLong[pane], (LPARAM)CopyToGlobal(text));
}

int16_t StatusTextHeight(HWND bar) {
    HDC hdc = CheckedGetDC(bar);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    ReleaseDC(bar, hdc);
    return (int16_t)(tm.tmHeight + tm.tmExternalLeading);
}

void ShowMenuHelp(HWND frame, WPARAM wParam, LPARAM lParam) {
    UINT flags = LOWORD(lParam);
    HMENU menu = (HMENU)HIWORD(lParam);
    HWND bar = FindStatusBar(frame);
    if (bar == 0) return;
    if (flags == 0xFFFF && menu == 0) {
        SetStatusPaneText(bar, 0, nullptr, false);
        return;
    }
    char text[256];
    if ((flags & MF_POPUP) && (flags & MF_SYSMENU)) {
        LoadHelpLine(kSystemMenuHelp, text, sizeof text);
    } else if (flags & MF_POPUP) {
        int position = MenuBarPosition(GetMenu(frame), (HMENU)wParam);
        if (position < 0) return;  // a nested pop-up keeps the line it has
        // A maximised MDI child's system menu takes position 0 of the bar;
        // that pop-up itself shows the system menu's line.
        if (ActiveChildIsMaximised(FindMdiClient(frame, bar))) --position;
        LoadHelpLine(position < 0 ? kSystemMenuHelp : kMenuBarHelpBase + (UINT)position, text, sizeof text);
    } else {
        LoadHelpLine((UINT)wParam, text, sizeof text);
    }
    SetStatusPaneText(bar, 0, text, false);
}

LRESULT CALLBACK StatusBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        FreeKeptText(window, 0);
        FreeKeptText(window, 1);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT CALLBACK PaintShadowFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        LRESULT result = DefWindowProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        return result;
    }
    case WM_PAINT: return PaintPane(window);
    }
    return CallStaticProc(window, message, wParam, lParam);
}

LRESULT CALLBACK FrameSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND bar = FindStatusBar(window);
    WNDPROC saved = bar != 0 ? (WNDPROC)GetWindowLong(bar, kSavedFrameProcLong) : nullptr;
    if (saved == nullptr) return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE: {
        LRESULT result = CallWindowProc(saved, window, message, wParam, lParam);
        LayoutStatusBar(bar, window, FindMdiClient(window, bar), false);
        return result;
    }
    case WM_DESTROY:
        SetWindowLong(window, GWL_WNDPROC, (LPARAM)saved);
        SetWindowLong(bar, kSavedFrameProcLong, 0);
        break;
    }
    return CallWindowProc(saved, window, message, wParam, lParam);
}
