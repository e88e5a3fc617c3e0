// static.cpp -- the STATIC class: text (left, centred, right, without word
// wrap, simple), filled rectangles and frames in the system colours, and
// icons.
//
// Text statics ask the parent for their colours and background brush with
// WM_CTLCOLOR (CTLCOLOR_STATIC), fill the client area with the brush and
// draw the window text with DrawText: "&x" underlines x unless
// SS_NOPREFIX; a disabled static's text is grey. Rectangles and frames use
// the window-frame colour (black), the desktop colour (grey) and the
// window colour (white) and send no WM_CTLCOLOR.
//
// SS_ICON: the window text names the icon among the instance's resources
// ("#n" for number n); the control takes the icon's size (32 x 32). Set
// another with STM_SETICON (wParam the icon); the system icons are drawn
// by icon.cpp.
//
// The control keeps two words of window extra bytes: offset 0 the font
// (WM_SETFONT), offset 2 the icon.
#include <cstdlib>

#include "win16/gdi/gdi.h"
#include "win16/user/icon.h"
#include "win16/user/user.h"
#include "win16/user/window.h"

namespace {

constexpr int kFontWord = 0;
constexpr int kIconWord = 2;

UINT StaticType(HWND hwnd) { return (UINT)(GetWindowLong(hwnd, GWL_STYLE) & 0x0F); }

// --- text -------------------------------------------------------------------

UINT TextFormat(UINT type, DWORD style) {
    UINT format = 0;
    switch (type) {
    case SS_LEFT: format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_EXPANDTABS; break;
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return format;
}

void PaintText(HWND hwnd, HDC hdc) {
    RECT client;
    GetClientRect(hwnd, &client);
    HWND parent = GetParent(hwnd);
    LPARAM which = MAKELPARAM(hwnd, CTLCOLOR_STATIC);
    HBRUSH brush = parent ? (HBRUSH)SendMessage(parent, WM_CTLCOLOR, (WPARAM)hdc, which) : 0;
    if (!brush) brush = (HBRUSH)DefWindowProc(hwnd, WM_CTLCOLOR, (WPARAM)hdc, which);
    FillRect(hdc, &client, brush);
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return;
    char* text = static_cast<char*>(std::malloc((size_t)length + 1));
    if (!text) return;
    length = GetWindowText(hwnd, text, length + 1);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(hdc, text, length, &client, TextFormat(StaticType(hwnd), (DWORD)GetWindowLong(hwnd, GWL_STYLE)));
    SetBkMode(hdc, oldMode);
    std::free(text);
}

// --- rectangles and frames ----------------------------------------------------

int ShapeColour(UINT type) {
    switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return COLOR_BACKGROUND;
    default: return COLOR_WINDOW;
    }
}

void PaintShape(HWND hwnd, HDC hdc) {
    RECT client;
    GetClientRect(hwnd, &client);
    UINT type = StaticType(hwnd);
    HBRUSH brush = CreateSolidBrush(GetSysColor(ShapeColour(type)));
    if (type >= SS_BLACKFRAME) FrameRect(hdc, &client, brush);
    else FillRect(hdc, &client, brush);
    DeleteObject(brush);
}

// --- icons ----------------------------------------------------------------------

void PaintIcon(HWND hwnd, HDC hdc) {
    RECT client;
    GetClientRect(hwnd, &client);
    HWND parent = GetParent(hwnd);
    LPARAM which = MAKELPARAM(hwnd, CTLCOLOR_STATIC);
    HBRUSH brush = parent ? (HBRUSH)SendMessage(parent, WM_CTLCOLOR, (WPARAM)hdc, which) : 0;
    if (!brush) brush = (HBRUSH)DefWindowProc(hwnd, WM_CTLCOLOR, (WPARAM)hdc, which);
    FillRect(hdc, &client, brush);
    HICON icon = (HICON)GetWindowWord(hwnd, kIconWord);
    if (!icon) return;
    CursorObject* o = CursorFromHandle(icon);
    if (o && o->systemId) DrawSystemIcon(hdc, 0, 0, o->systemId);
    else DrawIcon(hdc, 0, 0, icon);
}

// The icon a window text names: "#n" is resource number n.
HICON IconByName(HINSTANCE instance, const char* name) {
    if (!name || !*name) return 0;
    if (name[0] == '#') {
        long number = std::strtol(name + 1, nullptr, 10);
        if (number <= 0 || number > 0xFFFF) return 0;
        return LoadIcon(instance, MAKEINTRESOURCE((WORD)number));
    }
    return LoadIcon(instance, name);
}

void FitToIcon(HWND hwnd) {
    SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

LRESULT StaticSetIcon(HWND hwnd, WPARAM icon) {
    HICON old = (HICON)GetWindowWord(hwnd, kIconWord);
    SetWindowWord(hwnd, kIconWord, (WORD)icon);
    if (icon) FitToIcon(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    return (LRESULT)old;
}

// --- messages -------------------------------------------------------------------

// One row per kind of static; the kinds the table leaves empty draw nothing.
struct StaticKindProcs {
    void (*Paint)(HWND hwnd, HDC hdc);
};

const StaticKindProcs kKinds[16] = {
    /* SS_LEFT           */ {PaintText},
    /* SS_CENTER         */ {PaintText},
    /* SS_RIGHT          */ {PaintText},
    /* SS_ICON           */ {PaintIcon},
    /* SS_BLACKRECT      */ {PaintShape},
    /* SS_GRAYRECT       */ {PaintShape},
    /* SS_WHITERECT      */ {PaintShape},
    /* SS_BLACKFRAME     */ {PaintShape},
    /* SS_GRAYFRAME      */ {PaintShape},
    /* SS_WHITEFRAME     */ {PaintShape},
    /* 10                */ {nullptr},
    /* SS_SIMPLE         */ {PaintText},
    /* SS_LEFTNOWORDWRAP */ {PaintText},
    {nullptr}, {nullptr}, {nullptr},
};

LRESULT StaticPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc) {
        HFONT font = (HFONT)GetWindowWord(hwnd, kFontWord);
        HGDIOBJ oldFont = font ? SelectObject(hdc, font) : 0;
        if (kKinds[StaticType(hwnd)].Paint) kKinds[StaticType(hwnd)].Paint(hwnd, hdc);
        if (oldFont) SelectObject(hdc, oldFont);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT StaticCreate(HWND hwnd, const CREATESTRUCT* create) {
    if (StaticType(hwnd) != SS_ICON) return 0;
    HICON icon = IconByName(create->hInstance, create->lpszName);
    if (icon) StaticSetIcon(hwnd, (WPARAM)icon);
    return 0;
}

LRESULT StaticSetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefWindowProc(hwnd, WM_SETTEXT, wParam, lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return result;
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: return StaticCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_PAINT: return StaticPaint(hwnd);
    case WM_ERASEBKGND: return 1;  // painting covers the client area
    case WM_SETTEXT: return StaticSetText(hwnd, wParam, lParam);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFONT:
        SetWindowWord(hwnd, kFontWord, (WORD)wParam);
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return (LRESULT)GetWindowWord(hwnd, kFontWord);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETICON: return StaticSetIcon(hwnd, wParam);
    case STM_GETICON: return (LRESULT)GetWindowWord(hwnd, kIconWord);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = StaticProc;
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "STATIC";
    RegisterSystemClass(&wc);
}
