// menubar.cpp -- laying out and drawing menus: the menu bar of a window
// (through the non-client hooks) and the items of pop-up menus.
//
// Both use the system font in the menu colours. The bar: items side by
// side, each its text with a character's width of space either side,
// wrapping onto another line when the window is too narrow (and at
// MF_MENUBREAK/MF_MENUBARBREAK); an MF_HELP item, or a text that starts
// with "\a", goes to the right end with the items after it. A line of the
// window-frame colour closes the bar at the bottom.
//
// A pop-up, as Windows 3.1 draws it: one column of items (another at
// MF_MENUBREAK, with a line before it at MF_MENUBARBREAK), each of them in
// columns of its own:
//
//   | check | label        | gap | accelerator text | arrow |
//   |  v    | &Open...     |     | Ctrl+O           |       |
//   |       | &Options     |     |                  |   >   |
//   |       | &Print       |     |        Ctrl+P    |       |   ("\a")
//
// the labels left-aligned, the texts after "\t" left-aligned where their
// column starts, those after "\a" right-aligned where it ends, and the
// arrow of a pop-up item in a column of its own at the right, clear of
// the longest text. Separators are a line across the item. Owner-drawn
// items are measured (WM_MEASUREITEM) and drawn (WM_DRAWITEM) by the
// menu's owner, ODT_MENU. The pop-up's window, its frame and shadow are
// popupmenu.cpp's.
#include <algorithm>

#include "win16/gdi/gdi.h"
#include "win16/user/menuint.h"

namespace {

constexpr int kCheckSpace = 16;  // the check-mark column of a pop-up
constexpr int kArrowSpace = 16;  // the pop-up arrow column
constexpr int kSeparatorHeight = 8;

struct MenuDc {
    HDC hdc;
    HGDIOBJ oldFont;
    int charWidth;
    int charHeight;
};

MenuDc OpenMenuDc(HDC hdc) {
    MenuDc d{hdc, SelectObject(hdc, GetStockObject(SYSTEM_FONT)), 8, 16};
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    if (tm.tmAveCharWidth > 0) d.charWidth = tm.tmAveCharWidth;
    if (tm.tmHeight > 0) d.charHeight = tm.tmHeight;
    return d;
}

void CloseMenuDc(const MenuDc& d) { SelectObject(d.hdc, d.oldFont); }

int TextWidth(HDC hdc, const std::string& text) {
    if (text.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawText(hdc, text.c_str(), (int)text.size(), &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

void Measure(HWND owner, Menu* menu, MenuItem& it, int* width, int* height) {
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, 0, it.data};
    if (owner) SendMessage(owner, WM_MEASUREITEM, 0, (LPARAM)&mis);
    (void)menu;
    *width = (int)mis.itemWidth;
    *height = (int)mis.itemHeight;
}

void DrawCheck(HDC hdc, const RECT& r, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(hdc, pen);
    int x = r.left + 3, y = (r.top + r.bottom) / 2;
    for (int t = 0; t < 2; ++t) {
        MoveTo(hdc, x, y - 1 + t);
        LineTo(hdc, x + 3, y + 2 + t);
        LineTo(hdc, x + 10, y - 5 + t);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void DrawArrow(HDC hdc, const RECT& r, COLORREF colour) {
    int x = r.right - kArrowSpace + 5, y = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        for (int dy = -3 + i; dy <= 3 - i; ++dy) SetPixel(hdc, x + i, y + dy, colour);
    }
}

void DrawChildSystemBox(HDC hdc, const RECT& r) {
    int size = r.bottom - r.top - 2;
    RECT box{r.left + 1, r.top + 1, r.left + 1 + size, r.top + 1 + size};
    FillRect(hdc, &box, SystemColourBrush(COLOR_BTNFACE));
    FrameRect(hdc, &box, SystemColourBrush(COLOR_WINDOWFRAME));
    RECT bar{box.left + 3, (box.top + box.bottom) / 2 - 1, box.right - 3, (box.top + box.bottom) / 2 + 2};
    FillRect(hdc, &bar, SystemColourBrush(COLOR_BTNHIGHLIGHT));
    FrameRect(hdc, &bar, SystemColourBrush(COLOR_WINDOWFRAME));
}

void DrawRestoreButton(HDC hdc, const RECT& r) {
    int size = r.bottom - r.top - 2;
    RECT b{r.right - 1 - size, r.top + 1, r.right - 1, r.top + 1 + size};
    FillRect(hdc, &b, SystemColourBrush(COLOR_BTNFACE));
    FrameRect(hdc, &b, SystemColourBrush(COLOR_WINDOWFRAME));
    COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        for (int dx = -i; dx <= i; ++dx) {
            SetPixel(hdc, cx + dx, cy - 6 + i, ink);
            SetPixel(hdc, cx + dx, cy + 5 - i, ink);
        }
    }
}

// A bar item's text: one that starts with "\a" is shown without it (the
// item goes to the right end of the bar).
std::string BarText(const std::string& text) { return !text.empty() && text[0] == '\a' ? text.substr(1) : text; }

void DrawText3(HDC hdc, const std::string& text, RECT r, UINT format) {
    DrawText(hdc, text.c_str(), (int)text.size(), &r, format | DT_SINGLELINE | DT_VCENTER);
}

void DrawOwnerItem(HDC hdc, HWND owner, Menu* menu, const MenuItem& it, bool selected) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = it.id;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? ODS_SELECTED : 0) | ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                    ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
    dis.hwndItem = (HWND)menu->handle;
    dis.hDC = hdc;
    dis.rcItem = it.rect;
    dis.itemData = it.data;
    if (owner) SendMessage(owner, WM_DRAWITEM, 0, (LPARAM)&dis);
}

}  // namespace

void LayOutPopup(HWND owner, Menu* menu) {
    HDC hdc = GetDC(0);
    MenuDc d = OpenMenuDc(hdc);
    int itemHeight = d.charHeight + 2;
    // Columns of items: the widest label and accelerator text of each.
    struct Column {
        size_t first, end;
        int label = 0, accel = 0, owner = 0;
    };
    std::vector<Column> columns;
    std::vector<int> heights(menu->items.size());
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& it = menu->items[i];
        if (columns.empty() || (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) columns.push_back({i, i});
        Column& c = columns.back();
        c.end = i + 1;
        if (it.flags & MF_SEPARATOR) {
            heights[i] = kSeparatorHeight;
        } else if (it.flags & MF_OWNERDRAW) {
            int w, h;
            Measure(owner, menu, it, &w, &h);
            heights[i] = h;
            c.owner = std::max(c.owner, w);
        } else {
            MenuText t = SplitMenuText(it.text);
            c.label = std::max(c.label, TextWidth(hdc, t.label));
            c.accel = std::max(c.accel, TextWidth(hdc, t.accel));
            heights[i] = itemHeight;
        }
    }
    int gap = 2 * d.charWidth;
    int x = 0, height = 0;
    for (Column& c : columns) {
        int text = c.label + (c.accel ? gap + c.accel : 0);
        int width = kCheckSpace + std::max(text, c.owner) + kArrowSpace;
        if (c.first > 0 && (menu->items[c.first].flags & MF_MENUBARBREAK)) x += 2;
        int y = 0;
        for (size_t i = c.first; i < c.end; ++i) {
            menu->items[i].rect = {x, y, x + width, y + heights[i]};
            menu->items[i].tabOffset = kCheckSpace + c.label + gap;
            y += heights[i];
        }
        height = std::max(height, y);
        x += width;
    }
    CloseMenuDc(d);
    ReleaseDC(0, hdc);
    menu->width = x;
    menu->height = height;
}

int LayOutBar(HWND window, Menu* menu, int width) {
    HDC hdc = GetDC(window);
    MenuDc d = OpenMenuDc(hdc);
    int lineHeight = GetSystemMetrics(SM_CYMENU);
    int x = 0, y = 0;
    size_t lineStart = 0, helpAt = (size_t)-1;
    auto finishLine = [&](size_t end) {
        if (helpAt == (size_t)-1 || helpAt >= end) return;
        int shift = width - menu->items[end - 1].rect.right;
        if (shift > 0) {
            for (size_t k = helpAt; k < end; ++k) OffsetRect(&menu->items[k].rect, shift, 0);
        }
        helpAt = (size_t)-1;
    };
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& it = menu->items[i];
        int w;
        if (it.look != MenuItemLook::Normal) {
            w = lineHeight;
        } else if (it.flags & MF_OWNERDRAW) {
            int h;
            Measure(window, menu, it, &w, &h);
        } else {
            w = TextWidth(hdc, SplitMenuText(BarText(it.text)).label) + 2 * d.charWidth;
        }
        bool breakHere = (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) || (x > 0 && x + w > width);
        if (breakHere && i > lineStart) {
            finishLine(i);
            x = 0;
            y += lineHeight;
            lineStart = i;
        }
        if ((it.flags & MF_HELP) || (!it.text.empty() && it.text[0] == '\a')) {
            if (helpAt == (size_t)-1) helpAt = i;
        }
        it.rect = {x, y, x + w, y + lineHeight};
        x += w;
    }
    finishLine(menu->items.size());
    CloseMenuDc(d);
    ReleaseDC(window, hdc);
    menu->width = width;
    menu->height = menu->items.empty() ? lineHeight + 1 : y + lineHeight + 1;
    return menu->height;
}

void DrawMenuItem(HDC hdc, HWND owner, Menu* menu, int index, bool selected, ItemPlace place) {
    MenuItem& it = menu->items[(size_t)index];
    MenuDc d = OpenMenuDc(hdc);
    RECT r = it.rect;
    if (it.flags & MF_OWNERDRAW) {
        FillRect(hdc, &r, SystemColourBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
        DrawOwnerItem(hdc, owner, menu, it, selected);
        CloseMenuDc(d);
        return;
    }
    if (it.look == MenuItemLook::ChildSystem || it.look == MenuItemLook::ChildRestore) {
        FillRect(hdc, &r, SystemColourBrush(COLOR_MENU));
        if (it.look == MenuItemLook::ChildSystem) DrawChildSystemBox(hdc, r);
        else DrawRestoreButton(hdc, r);
        if (selected) InvertRect(hdc, &r);
        CloseMenuDc(d);
        return;
    }
    FillRect(hdc, &r, SystemColourBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (place == ItemPlace::Popup && index > 0 && (it.flags & MF_MENUBARBREAK)) {
        RECT line{r.left - 2, 0, r.left - 1, menu->height};
        FillRect(hdc, &line, SystemColourBrush(COLOR_MENUTEXT));
    }
    if (it.flags & MF_SEPARATOR) {
        RECT line{r.left, (r.top + r.bottom) / 2, r.right, (r.top + r.bottom) / 2 + 1};
        FillRect(hdc, &line, SystemColourBrush(COLOR_MENUTEXT));
        CloseMenuDc(d);
        return;
    }
    COLORREF ink = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (it.flags & MF_GRAYED) ink = GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(hdc, ink);
    SetBkMode(hdc, TRANSPARENT);
    if (place == ItemPlace::Bar) {
        DrawText3(hdc, SplitMenuText(BarText(it.text)).label, r, DT_CENTER);
    } else {
        MenuText t = SplitMenuText(it.text);
        RECT text{r.left + kCheckSpace, r.top, r.right - kArrowSpace, r.bottom};
        DrawText3(hdc, t.label, text, DT_LEFT);
        RECT accel{r.left + it.tabOffset, r.top, text.right, r.bottom};
        if (!t.accel.empty()) DrawText3(hdc, t.accel, accel, t.align == AccelAlign::Right ? DT_RIGHT : DT_LEFT);
        if (it.flags & MF_CHECKED) DrawCheck(hdc, r, ink);
        if (it.flags & MF_POPUP) DrawArrow(hdc, r, ink);
    }
    CloseMenuDc(d);
}

int MenuItemAt(Menu* menu, POINT p) {
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (PtInRect(&menu->items[i].rect, p)) return (int)i;
    }
    return -1;
}

POINT BarOrigin(HWND window) {
    NonClientLayout l;
    GetNonClientLayout(window, &l);
    RECT wr;
    GetWindowRect(window, &wr);
    return POINT{wr.left + l.menuBar.left, wr.top + l.menuBar.top};
}

// --- the non-client hooks' bar half ------------------------------------------------------

int BarHeightHook(HWND window, int width) {
    Window* w = WindowFromHandle(window);
    Menu* m = w ? MenuFromHandle(w->menu) : nullptr;
    if (!m) return 0;
    return LayOutBar(window, m, width);
}

void PaintBarHook(HWND window, HDC hdc, const RECT& rect) {
    Window* w = WindowFromHandle(window);
    Menu* m = w ? MenuFromHandle(w->menu) : nullptr;
    if (!m) return;
    int width = rect.right - rect.left;
    if (m->width != width || m->height == 0) LayOutBar(window, m, width);
    RECT fill = rect;
    fill.bottom = rect.bottom - 1;
    FillRect(hdc, &fill, SystemColourBrush(COLOR_MENU));
    RECT line{rect.left, rect.bottom - 1, rect.right, rect.bottom};
    FillRect(hdc, &line, SystemColourBrush(COLOR_WINDOWFRAME));
    DWORD prev = OffsetViewportOrg(hdc, rect.left, rect.top);
    for (size_t i = 0; i < m->items.size(); ++i) {
        DrawMenuItem(hdc, window, m, (int)i, (m->items[i].flags & MF_HILITE) != 0, ItemPlace::Bar);
    }
    SetViewportOrg(hdc, (short)LOWORD(prev), (short)HIWORD(prev));
}

void DisposeMenusHook(HWND window) {
    Window* w = WindowFromHandle(window);
    if (!w) return;
    if (w->systemMenu) DestroyMenu(w->systemMenu);
    w->systemMenu = 0;
    if (!(w->style & WS_CHILD) && w->menu && IsMenu(w->menu)) DestroyMenu(w->menu);
    w->menu = 0;
}

HMENU LoadClassMenuHook(HINSTANCE instance, LPCSTR name) { return LoadMenu(instance, name); }
