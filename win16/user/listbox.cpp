// listbox.cpp -- the LISTBOX class: a single-selection list of strings
// with item data, drawn through GDI, scrolled by its window scroll bar.
//
// Reproduces what the common dialogs and the program need of the Windows
// 3.1 list box: LB_ADDSTRING (sorted with lstrcmpi under LBS_SORT, equal
// strings after the ones already there), LB_INSERTSTRING,
// LB_DELETESTRING, LB_RESETCONTENT, the selection (LB_SETCURSEL,
// LB_GETCURSEL, LB_SELECTSTRING), look-ups by prefix and whole string,
// item data, the top index, LB_DIR, and keyboard and mouse selection with
// LBN_SELCHANGE and LBN_DBLCLK (under LBS_NOTIFY), LBN_SETFOCUS and
// LBN_KILLFOCUS in WM_COMMAND to the parent, and whole rows only unless
// LBS_NOINTEGRALHEIGHT. Colours come from the parent's WM_CTLCOLOR with
// CTLCOLOR_LISTBOX.
//
// Left out: owner-draw, multiple and extended selection, multiple
// columns, tab stops and LBS_WANTKEYBOARDINPUT, which nothing here uses.
//
// A programmatic change of the selection (LB_SETCURSEL) never notifies;
// a person's change does, once per change.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win16/gdi/gdi.h"
#include "win16/kernel/dosname.h"
#include "win16/kernel/strings.h"
#include "win16/user/window.h"

namespace {

struct ListItem {
    std::string text;   // Windows-1252
    DWORD data = 0;     // LB_SETITEMDATA
};

struct ListState {
    HWND hwnd = 0;
    DWORD style = 0;
    std::vector<ListItem> items;
    int current = -1;       // the selected item, -1 none
    int top = 0;            // the first visible item
    HFONT font = 0;         // 0: the system font
    int itemHeight = 16;
    bool focused = false;
    bool tracking = false;  // the left button went down on the list
    bool scrollBar = false; // made with WS_VSCROLL (the style bit comes and
                            // goes as the bar is shown and hidden)
};

ListState* StateOf(HWND hwnd) { return (ListState*)GetWindowLong(hwnd, 0); }

int Count(const ListState* s) { return (int)s->items.size(); }

int VisibleItems(const ListState* s) {
    RECT r;
    GetClientRect(s->hwnd, &r);
    return std::max(1, (r.bottom - r.top) / s->itemHeight);
}

int MaxTop(const ListState* s) { return std::max(0, Count(s) - VisibleItems(s)); }

void Notify(ListState* s, int code) {
    HWND parent = GetParent(s->hwnd);
    if (parent) {
        SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(s->hwnd), MAKELPARAM(s->hwnd, (WORD)code));
    }
}

// The bar shows only while the items do not all fit, unless the list box
// keeps it (LBS_DISABLENOSCROLL). Hiding it widens the items, never
// changing how many fit.
void UpdateScrollBar(ListState* s) {
    if (!s->scrollBar) return;
    // A hidden bar keeps no range, so it is shown before it is set.
    bool needed = MaxTop(s) > 0 || (s->style & LBS_DISABLENOSCROLL);
    if (needed) ShowScrollBar(s->hwnd, SB_VERT, TRUE);
    SetScrollRange(s->hwnd, SB_VERT, 0, MaxTop(s), FALSE);
    SetScrollPos(s->hwnd, SB_VERT, s->top, TRUE);
    if (!needed) ShowScrollBar(s->hwnd, SB_VERT, FALSE);
}

void Redraw(ListState* s) {
    UpdateScrollBar(s);
    InvalidateRect(s->hwnd, nullptr, TRUE);
}

void SetTop(ListState* s, int top) {
    top = std::clamp(top, 0, MaxTop(s));
    if (top == s->top) return;
    s->top = top;
    Redraw(s);
}

void ShowItem(ListState* s, int index) {
    if (index < 0) return;
    int visible = VisibleItems(s);
    if (index < s->top) SetTop(s, index);
    else if (index >= s->top + visible) SetTop(s, index - visible + 1);
}

RECT ItemRect(const ListState* s, int index) {
    RECT client;
    GetClientRect(s->hwnd, &client);
    int y = (index - s->top) * s->itemHeight;
    return RECT{0, y, client.right, y + s->itemHeight};
}

void InvalidateItem(ListState* s, int index) {
    if (index < 0 || index >= Count(s)) return;
    RECT r = ItemRect(s, index);
    InvalidateRect(s->hwnd, &r, TRUE);
}

// Moves the selection; true when it changed.
bool Select(ListState* s, int index) {
    if (index < -1 || index >= Count(s)) index = -1;
    if (index == s->current) return false;
    InvalidateItem(s, s->current);
    s->current = index;
    InvalidateItem(s, index);
    ShowItem(s, index);
    return true;
}

// A person's selection: notifies when it changed.
void SelectByUser(ListState* s, int index) {
    if (Select(s, index) && (s->style & LBS_NOTIFY)) Notify(s, LBN_SELCHANGE);
}

void MeasureFont(ListState* s) {
    HDC hdc = GetDC(s->hwnd);
    if (!hdc) return;
    HGDIOBJ old = SelectObject(hdc, s->font ? (HGDIOBJ)s->font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    s->itemHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
    SelectObject(hdc, old);
    ReleaseDC(s->hwnd, hdc);
}

// Unless LBS_NOINTEGRALHEIGHT, a list box shows whole rows only: it is
// made shorter by what a part row would take, at creation and whenever
// its size or its row height changes, as Windows does. One lower than a
// row keeps its height.
void KeepWholeRows(ListState* s) {
    if (s->style & LBS_NOINTEGRALHEIGHT) return;
    RECT client;
    GetClientRect(s->hwnd, &client);
    int part = client.bottom % s->itemHeight;
    if (client.bottom <= s->itemHeight || part == 0) return;
    RECT window;
    GetWindowRect(s->hwnd, &window);
    SetWindowPos(s->hwnd, 0, 0, 0, window.right - window.left, window.bottom - window.top - part,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- strings ----------------------------------------------------------------

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (n > text.size()) return false;
    std::string head = text.substr(0, n);
    return lstrcmpi(head.c_str(), prefix) == 0;
}

enum class Match : uint8_t { Prefix, Whole };

// Searches after `start` (-1: from the first item), wrapping round.
int Find(const ListState* s, WPARAM start, const char* text, Match match) {
    int n = Count(s);
    if (!text || n == 0) return LB_ERR;
    int from = (WORD)start == 0xFFFF || (int)start >= n ? 0 : (int)start + 1;
    for (int k = 0; k < n; ++k) {
        int i = (from + k) % n;
        const std::string& t = s->items[(size_t)i].text;
        bool hit = match == Match::Prefix ? StartsWithNoCase(t, text) : lstrcmpi(t.c_str(), text) == 0;
        if (hit) return i;
    }
    return LB_ERR;
}

LRESULT Insert(ListState* s, int index, const char* text) {
    if (index == -1) index = Count(s);
    if (index < 0 || index > Count(s)) return LB_ERR;
    s->items.insert(s->items.begin() + index, ListItem{text ? text : "", 0});
    if (s->current >= index) ++s->current;
    Redraw(s);
    return index;
}

LRESULT Add(ListState* s, const char* text) {
    if (!(s->style & LBS_SORT)) return Insert(s, -1, text);
    const char* t = text ? text : "";
    auto it = std::upper_bound(s->items.begin(), s->items.end(), t, [](const char* a, const ListItem& b) {
        return lstrcmpi(a, b.text.c_str()) < 0;
    });
    return Insert(s, (int)(it - s->items.begin()), t);
}

LRESULT Delete(ListState* s, WPARAM index) {
    int i = (int)index;
    if (i < 0 || i >= Count(s)) return LB_ERR;
    s->items.erase(s->items.begin() + i);
    if (s->current == i) s->current = -1;
    else if (s->current > i) --s->current;
    s->top = std::min(s->top, MaxTop(s));
    Redraw(s);
    return Count(s);
}

LRESULT Reset(ListState* s) {
    s->items.clear();
    s->current = -1;
    s->top = 0;
    Redraw(s);
    return 0;
}

LRESULT GetText(const ListState* s, WPARAM index, LPARAM buffer) {
    int i = (int)index;
    if (i < 0 || i >= Count(s) || !buffer) return LB_ERR;
    const std::string& t = s->items[(size_t)i].text;
    std::memcpy((char*)buffer, t.c_str(), t.size() + 1);
    return (LRESULT)t.size();
}

// --- LB_DIR ---------------------------------------------------------------

// DOS wildcard matching without case: "*" any run, "?" one character;
// "*.*" also matches a name without a dot.
bool WildMatch(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*') {
        for (const char* n = name;; ++n) {
            if (WildMatch(pattern + 1, n)) return true;
            if (*n == 0) return false;
        }
    }
    if (*name == 0) return false;
    if (*pattern != '?' && CharUpper1252((BYTE)*pattern) != CharUpper1252((BYTE)*name)) return false;
    return WildMatch(pattern + 1, name + 1);
}

// Fills the list from a folder: files that match the file part of spec,
// "[folder]" entries with DDL_DIRECTORY, "[-c-]" with DDL_DRIVES;
// DDL_EXCLUSIVE lists only the kinds asked for. Returns the index of the
// last entry added, or LB_ERR when the folder cannot be read.
LRESULT Dir(ListState* s, WPARAM attributes, LPARAM specParam) {
    std::string spec = specParam ? (const char*)specParam : "*.*";
    size_t cut = spec.find_last_of("\\/:");
    std::string folder = cut == std::string::npos ? "." : spec.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    if (pattern.empty()) pattern = "*.*";
    std::string path = LinuxPathOfDosName(folder.c_str());
    if (path.empty()) path = ".";
    DIR* dir = opendir(path.c_str());
    if (!dir) return LB_ERR;
    bool files = !(attributes & DDL_EXCLUSIVE) || (attributes & (DDL_READONLY | DDL_ARCHIVE | DDL_HIDDEN | DDL_SYSTEM));
    std::vector<std::string> names;
    std::vector<std::string> folders;
    while (dirent* entry = readdir(dir)) {
        std::string name = Win1252FromUtf8String(entry->d_name);
        if (name == ".") continue;
        bool hidden = name[0] == '.' && name != "..";
        if (hidden && !(attributes & DDL_HIDDEN)) continue;
        struct stat st{};
        std::string full = path + "/" + entry->d_name;
        bool isFolder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (isFolder) {
            if ((attributes & DDL_DIRECTORY) && !(name == ".." && AbsoluteLinuxPath(path) == "/")) {
                folders.push_back("[" + name + "]");
            }
        } else if (files && WildMatch(pattern.c_str(), name.c_str())) {
            names.push_back(name);
        }
    }
    closedir(dir);
    // Readdir's order is the file system's; a list without LBS_SORT gets
    // them in name order all the same, files first as Windows lists them.
    auto byName = [](const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) < 0; };
    std::sort(names.begin(), names.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    LRESULT last = LB_ERR;
    for (const std::string& n : names) last = Add(s, n.c_str());
    for (const std::string& f : folders) last = Add(s, f.c_str());
    if (attributes & DDL_DRIVES) last = Add(s, "[-c-]");
    return last;
}

// --- painting -----------------------------------------------------------------

LRESULT Paint(ListState* s) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(s->hwnd, &ps);
    if (!hdc) return 0;
    HGDIOBJ oldFont = SelectObject(hdc, s->font ? (HGDIOBJ)s->font : GetStockObject(SYSTEM_FONT));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    HBRUSH brush = 0;
    HWND parent = GetParent(s->hwnd);
    if (parent) brush = (HBRUSH)SendMessage(parent, WM_CTLCOLOR, (WPARAM)hdc, MAKELPARAM(s->hwnd, CTLCOLOR_LISTBOX));
    if (!brush) brush = SystemColourBrush(COLOR_WINDOW);
    COLORREF text = IsWindowEnabled(s->hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
    COLORREF back = GetBkColor(hdc);
    RECT client;
    GetClientRect(s->hwnd, &client);
    FillRect(hdc, &client, brush);
    SetBkMode(hdc, OPAQUE);
    int last = std::min(Count(s), s->top + VisibleItems(s) + 1);
    for (int i = s->top; i < last; ++i) {
        RECT r = ItemRect(s, i);
        bool selected = i == s->current;
        SetTextColor(hdc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
        SetBkColor(hdc, selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
        const std::string& t = s->items[(size_t)i].text;
        ExtTextOut(hdc, r.left + 2, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, t.data(), (UINT)t.size(), nullptr);
        if (selected && s->focused) DrawFocusRect(hdc, &r);
    }
    SelectObject(hdc, oldFont);
    EndPaint(s->hwnd, &ps);
    return 0;
}

// --- input -------------------------------------------------------------------

int ItemAt(const ListState* s, int y) {
    if (Count(s) == 0) return -1;
    int index = s->top + (y < 0 ? -1 : y / s->itemHeight);
    return std::clamp(index, 0, Count(s) - 1);
}

LRESULT KeyDown(ListState* s, WPARAM key) {
    int n = Count(s);
    if (n == 0) return 0;
    int page = std::max(1, VisibleItems(s) - 1);
    int at = s->current;
    switch (key) {
    case VK_UP: at = at < 0 ? 0 : at - 1; break;
    case VK_DOWN: at = at < 0 ? 0 : at + 1; break;
    case VK_PRIOR: at = at < 0 ? 0 : at - page; break;
    case VK_NEXT: at = at < 0 ? 0 : at + page; break;
    case VK_HOME: at = 0; break;
    case VK_END: at = n - 1; break;
    default: return 0;
    }
    SelectByUser(s, std::clamp(at, 0, n - 1));
    return 0;
}

// A typed character selects the next item that starts with it.
LRESULT Char(ListState* s, WPARAM character) {
    if (character < ' ') return 0;
    char prefix[2] = {(char)character, 0};
    int found = Find(s, s->current < 0 ? 0xFFFF : (WPARAM)s->current, prefix, Match::Prefix);
    if (found != LB_ERR) SelectByUser(s, found);
    return 0;
}

LRESULT ButtonDown(ListState* s, LPARAM where) {
    if (GetFocus() != s->hwnd) SetFocus(s->hwnd);
    s->tracking = true;
    SetCapture(s->hwnd);
    int index = ItemAt(s, (int16_t)HIWORD(where));
    if (index >= 0) SelectByUser(s, index);
    return 0;
}

LRESULT MouseMove(ListState* s, LPARAM where) {
    if (!s->tracking) return 0;
    // Above or below the list the selection moves on one item and the
    // list scrolls with it.
    int y = (int16_t)HIWORD(where);
    int index = ItemAt(s, y);
    if (index >= 0) SelectByUser(s, index);
    return 0;
}

LRESULT ButtonUp(ListState* s) {
    if (!s->tracking) return 0;
    s->tracking = false;
    if (GetCapture() == s->hwnd) ReleaseCapture();
    return 0;
}

LRESULT DoubleClick(ListState* s, LPARAM where) {
    int index = ItemAt(s, (int16_t)HIWORD(where));
    if (index >= 0) SelectByUser(s, index);
    if (index >= 0 && (s->style & LBS_NOTIFY)) Notify(s, LBN_DBLCLK);
    return 0;
}

LRESULT VScroll(ListState* s, WPARAM code, LPARAM lParam) {
    int page = std::max(1, VisibleItems(s) - 1);
    switch (code) {
    case SB_LINEUP: SetTop(s, s->top - 1); break;
    case SB_LINEDOWN: SetTop(s, s->top + 1); break;
    case SB_PAGEUP: SetTop(s, s->top - page); break;
    case SB_PAGEDOWN: SetTop(s, s->top + page); break;
    case SB_TOP: SetTop(s, 0); break;
    case SB_BOTTOM: SetTop(s, MaxTop(s)); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTop(s, (int)LOWORD(lParam)); break;
    }
    return 0;
}

// --- the procedure -------------------------------------------------------------

LRESULT Create(HWND hwnd) {
    ListState* s = new ListState;
    s->hwnd = hwnd;
    s->style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    s->scrollBar = (s->style & WS_VSCROLL) != 0;
    SetWindowLong(hwnd, 0, (LPARAM)s);
    MeasureFont(s);
    KeepWholeRows(s);
    UpdateScrollBar(s);
    return 0;
}

LRESULT Resized(ListState* s) {
    KeepWholeRows(s);
    s->top = std::min(s->top, MaxTop(s));
    Redraw(s);
    return 0;
}

LRESULT ListMessage(ListState* s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_ADDSTRING: return Add(s, (const char*)lParam);
    case LB_INSERTSTRING: return Insert(s, (int16_t)wParam, (const char*)lParam);
    case LB_DELETESTRING: return Delete(s, wParam);
    case LB_RESETCONTENT: return Reset(s);
    case LB_SETCURSEL: {
        int index = (int16_t)wParam;
        Select(s, index);
        return index < 0 || index >= Count(s) ? LB_ERR : index;
    }
    case LB_GETCURSEL: return s->current < 0 ? LB_ERR : s->current;
    case LB_GETSEL: return (int)wParam < Count(s) ? (LRESULT)((int)wParam == s->current) : LB_ERR;
    case LB_GETTEXT: return GetText(s, wParam, lParam);
    case LB_GETTEXTLEN:
        return (int)wParam < Count(s) ? (LRESULT)s->items[(size_t)wParam].text.size() : LB_ERR;
    case LB_GETCOUNT: return Count(s);
    case LB_SELECTSTRING: {
        int found = Find(s, wParam, (const char*)lParam, Match::Prefix);
        if (found != LB_ERR) Select(s, found);
        return found;
    }
    case LB_FINDSTRING: return Find(s, wParam, (const char*)lParam, Match::Prefix);
    case LB_FINDSTRINGEXACT: return Find(s, wParam, (const char*)lParam, Match::Whole);
    case LB_DIR: return Dir(s, wParam, lParam);
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
        if ((int)wParam >= Count(s) && Count(s) > 0) return LB_ERR;
        SetTop(s, (int)wParam);
        return 0;
    case LB_GETITEMDATA: return (int)wParam < Count(s) ? (LRESULT)s->items[(size_t)wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if ((int)wParam >= Count(s)) return LB_ERR;
        s->items[(size_t)wParam].data = (DWORD)lParam;
        return 0;
    case LB_GETITEMRECT:
        if ((int)wParam >= Count(s) || !lParam) return LB_ERR;
        *(RECT*)lParam = ItemRect(s, (int)wParam);
        return 0;
    case LB_GETITEMHEIGHT: return s->itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0) return LB_ERR;
        s->itemHeight = LOWORD(lParam);
        KeepWholeRows(s);
        Redraw(s);
        return 0;
    case LB_GETCARETINDEX: return s->current < 0 ? 0 : s->current;
    }
    return LB_ERR;
}

LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return Create(hwnd);
    ListState* s = StateOf(hwnd);
    if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLong(hwnd, 0, 0);
        delete s;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    s->style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) return ListMessage(s, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return Paint(s);
    case WM_ERASEBKGND: return 1;   // WM_PAINT fills the whole client area
    case WM_SIZE: return Resized(s);
    case WM_SETFOCUS:
        s->focused = true;
        InvalidateItem(s, s->current);
        Notify(s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        InvalidateItem(s, s->current);
        Notify(s, LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: return KeyDown(s, wParam);
    case WM_CHAR: return Char(s, wParam);
    case WM_LBUTTONDOWN: return ButtonDown(s, lParam);
    case WM_MOUSEMOVE: return MouseMove(s, lParam);
    case WM_LBUTTONUP: return ButtonUp(s);
    case WM_CANCELMODE: return ButtonUp(s);
    case WM_LBUTTONDBLCLK: return DoubleClick(s, lParam);
    case WM_VSCROLL: return VScroll(s, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = (HFONT)wParam;
        MeasureFont(s);
        KeepWholeRows(s);
        if (LOWORD(lParam)) Redraw(s);
        return 0;
    case WM_GETFONT: return (LRESULT)s->font;
    case WM_ENABLE: Redraw(s); return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterListBoxClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ListBoxWndProc;
    wc.cbWndExtra = 4;   // long 0: the ListState
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = "LISTBOX";
    RegisterSystemClass(&wc);
}
