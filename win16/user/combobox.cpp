// combobox.cpp -- the COMBOBOX class: a selection field joined to a list.
//
//   CBS_SIMPLE        an EDIT over a LISTBOX child that is always shown
//   CBS_DROPDOWN      an EDIT and a button; the list drops down below
//   CBS_DROPDOWNLIST  a field that shows the chosen item and a button
//
// The dropped list is a LISTBOX in a pop-up window of its own, shown
// without activation; while it is down the combo box holds the mouse
// capture, so a click on an item chooses it and a click anywhere else
// closes the list. The combo box subclasses its own edit control to see
// Up, Down, F4, Alt+Up/Down, Return and Escape before it does.
//
// The CB_ messages pass to the list (strings, data, look-ups, LB_DIR) or
// to the edit (the edit selection, the limit); the parent hears, in
// WM_COMMAND, CBN_SETFOCUS, CBN_KILLFOCUS, CBN_EDITUPDATE,
// CBN_EDITCHANGE, CBN_DROPDOWN, CBN_SELCHANGE, CBN_DBLCLK (CBS_SIMPLE),
// CBN_SELENDOK or CBN_SELENDCANCEL, and CBN_CLOSEUP. Choosing an item
// from the open list sends CBN_SELCHANGE as the selection moves, then
// CBN_SELENDOK and CBN_CLOSEUP. A program's CB_SETCURSEL never notifies.
//
// Owner-draw combo boxes are left out.
#include <algorithm>
#include <string>

#include "win16/gdi/gdi.h"
#include "win16/user/window.h"

namespace {

constexpr int kListId = 1000;   // the ids Windows gives a combo box's parts
constexpr int kEditId = 1001;

struct ComboState {
    HWND hwnd = 0;
    DWORD style = 0;
    HWND edit = 0;            // CBS_SIMPLE and CBS_DROPDOWN
    HWND list = 0;
    WNDPROC editProc = nullptr;  // the edit's own procedure, under ours
    HFONT font = 0;
    int fieldHeight = 20;
    int droppedHeight = 100;  // the height asked for, field included
    bool dropped = false;
    bool tracking = false;    // the button is held since it opened the list
    bool buttonDown = false;  // the drop button is drawn pressed
    bool focused = false;     // CBN_SETFOCUS sent, CBN_KILLFOCUS not yet
    bool extendedUi = false;
    bool fillingEdit = false; // the combo box itself sets the edit's text
};

ComboState* StateOf(HWND hwnd) { return (ComboState*)GetWindowLong(hwnd, 0); }

int Kind(const ComboState* c) { return (int)(c->style & 3); }

void Notify(ComboState* c, int code) {
    HWND parent = GetParent(c->hwnd);
    if (parent) SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(c->hwnd), MAKELPARAM(c->hwnd, (WORD)code));
}

RECT ClientOf(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return r;
}

RECT ButtonRect(const ComboState* c) {
    RECT r = ClientOf(c->hwnd);
    if (Kind(c) == CBS_SIMPLE) return RECT{r.right, 0, r.right, 0};
    return RECT{r.right - GetSystemMetrics(SM_CXVSCROLL), 0, r.right, c->fieldHeight};
}

RECT FieldRect(const ComboState* c) {
    RECT b = ButtonRect(c);
    return RECT{0, 0, b.left, c->fieldHeight};
}

int LineHeight(const ComboState* c) {
    HDC hdc = GetDC(c->hwnd);
    if (!hdc) return 16;
    HGDIOBJ old = SelectObject(hdc, c->font ? (HGDIOBJ)c->font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(c->hwnd, hdc);
    return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

int Current(const ComboState* c) { return (int)SendMessage(c->list, LB_GETCURSEL, 0, 0); }

std::string ItemText(const ComboState* c, int index) {
    LRESULT n = SendMessage(c->list, LB_GETTEXTLEN, (WPARAM)index, 0);
    if (n == LB_ERR || n < 0) return "";
    std::string text((size_t)n + 1, '\0');
    SendMessage(c->list, LB_GETTEXT, (WPARAM)index, (LPARAM)&text[0]);
    text.resize((size_t)n);
    return text;
}

// Shows the list's selection in the field: the edit's text (all of it
// selected, as Windows leaves it), or the drop-down list's own field.
void ShowSelectionInField(ComboState* c) {
    int index = Current(c);
    if (c->edit) {
        std::string text = index >= 0 ? ItemText(c, index) : "";
        // The edit's EN_UPDATE and EN_CHANGE stay inside: CBN_EDITUPDATE
        // and CBN_EDITCHANGE report typing only.
        c->fillingEdit = true;
        SendMessage(c->edit, WM_SETTEXT, 0, (LPARAM)text.c_str());
        SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
        c->fillingEdit = false;
    } else {
        RECT field = FieldRect(c);
        InvalidateRect(c->hwnd, &field, FALSE);
    }
}

// A person's choice of item `index`.
void SelectByUser(ComboState* c, int index) {
    int count = (int)SendMessage(c->list, LB_GETCOUNT, 0, 0);
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    if (index == Current(c)) return;
    SendMessage(c->list, LB_SETCURSEL, (WPARAM)index, 0);
    ShowSelectionInField(c);
    Notify(c, CBN_SELCHANGE);
}

// --- the drop-down list ---------------------------------------------------------

RECT DroppedRect(const ComboState* c) {
    RECT r;
    GetWindowRect(c->hwnd, &r);
    int height = std::max(c->droppedHeight - c->fieldHeight, (int)SendMessage(c->list, LB_GETITEMHEIGHT, 0, 0) + 2);
    RECT d{r.left, r.top + c->fieldHeight, r.right, r.top + c->fieldHeight + height};
    // Where the screen ends below, the list opens above the field.
    if (d.bottom > GetSystemMetrics(SM_CYSCREEN)) OffsetRect(&d, 0, -(height + c->fieldHeight));
    return d;
}

void Drop(ComboState* c) {
    if (c->dropped || Kind(c) == CBS_SIMPLE) return;
    Notify(c, CBN_DROPDOWN);
    c->dropped = true;
    RECT d = DroppedRect(c);
    SetWindowPos(c->list, HWND_TOP, d.left, d.top, d.right - d.left, d.bottom - d.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    int index = Current(c);
    if (index >= 0) SendMessage(c->list, LB_SETTOPINDEX, (WPARAM)index, 0);
    UpdateWindow(c->list);
    SetCapture(c->hwnd);
}

enum class CloseAs : uint8_t { Chosen, Cancelled };

void Close(ComboState* c, CloseAs how) {
    if (!c->dropped) return;
    c->dropped = false;
    c->tracking = false;
    if (c->buttonDown) {
        c->buttonDown = false;
        RECT b = ButtonRect(c);
        InvalidateRect(c->hwnd, &b, FALSE);
    }
    ShowWindow(c->list, SW_HIDE);
    if (GetCapture() == c->hwnd) ReleaseCapture();
    Notify(c, how == CloseAs::Chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Notify(c, CBN_CLOSEUP);
}

void Toggle(ComboState* c) {
    if (c->dropped) Close(c, CloseAs::Cancelled);
    else Drop(c);
}

// The item of the dropped list under a screen point, or -1.
int ItemAtScreen(const ComboState* c, POINT screen, bool* inList) {
    RECT lr;
    GetWindowRect(c->list, &lr);
    *inList = PtInRect(&lr, screen) != 0;
    POINT p = screen;
    ScreenToClient(c->list, &p);
    RECT client = ClientOf(c->list);
    if (!PtInRect(&client, p)) return -1;
    int height = std::max(1, (int)SendMessage(c->list, LB_GETITEMHEIGHT, 0, 0));
    int index = (int)SendMessage(c->list, LB_GETTOPINDEX, 0, 0) + p.y / height;
    return index < (int)SendMessage(c->list, LB_GETCOUNT, 0, 0) ? index : -1;
}

POINT ScreenPointOf(const ComboState* c, LPARAM where) {
    POINT p{(int16_t)LOWORD(where), (int16_t)HIWORD(where)};
    ClientToScreen(c->hwnd, &p);
    return p;
}

// --- keys -----------------------------------------------------------------------

// The keys the combo box takes for itself, whether it or its edit has the
// focus; true when the key was used.
bool ComboKey(ComboState* c, UINT message, WPARAM key) {
    bool alt = message == WM_SYSKEYDOWN;
    if (key == VK_F4 && !alt && !c->extendedUi) {
        Toggle(c);
        return true;
    }
    if ((key == VK_UP || key == VK_DOWN) && alt) {
        Toggle(c);
        return true;
    }
    if (alt) return false;
    if (key == VK_DOWN && c->extendedUi && !c->dropped && Kind(c) != CBS_SIMPLE) {
        Drop(c);
        return true;
    }
    if (key == VK_UP || key == VK_DOWN) {
        int index = Current(c);
        SelectByUser(c, index < 0 ? 0 : index + (key == VK_UP ? -1 : 1));
        return true;
    }
    if (c->dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        Close(c, key == VK_RETURN ? CloseAs::Chosen : CloseAs::Cancelled);
        return true;
    }
    return false;
}

LRESULT ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* c = StateOf(GetParent(edit));
    if (!c || !c->editProc) return DefWindowProc(edit, message, wParam, lParam);
    WNDPROC proc = c->editProc;
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && ComboKey(c, message, wParam)) return 0;
    if (message == WM_CHAR && c->dropped && (wParam == '\r' || wParam == 0x1B)) return 0;
    if (message == WM_GETDLGCODE) {
        LRESULT code = CallWindowProc(proc, edit, message, wParam, lParam);
        return c->dropped ? code | DLGC_WANTALLKEYS : code;
    }
    return CallWindowProc(proc, edit, message, wParam, lParam);
}

// A typed character in a drop-down list field selects the next item that
// starts with it.
LRESULT FieldChar(ComboState* c, WPARAM character) {
    if (character < ' ') return 0;
    char prefix[2] = {(char)character, 0};
    int index = Current(c);
    LRESULT found = SendMessage(c->list, LB_FINDSTRING, index < 0 ? (WPARAM)-1 : (WPARAM)index, (LPARAM)prefix);
    if (found != LB_ERR) SelectByUser(c, (int)found);
    return 0;
}

// --- mouse ----------------------------------------------------------------------

LRESULT ButtonDown(ComboState* c, LPARAM where) {
    POINT screen = ScreenPointOf(c, where);
    if (c->dropped) {
        bool inList = false;
        int index = ItemAtScreen(c, screen, &inList);
        if (index >= 0) {
            c->tracking = true;
            SelectByUser(c, index);
            return 0;
        }
        if (inList) {
            // The list's scroll bar: let it track, then take the mouse back.
            ReleaseCapture();
            SendMessage(c->list, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(screen.x, screen.y));
            if (c->dropped) SetCapture(c->hwnd);
            return 0;
        }
        Close(c, CloseAs::Cancelled);
        return 0;
    }
    if (GetFocus() != c->hwnd && GetFocus() != c->edit) SetFocus(c->edit ? c->edit : c->hwnd);
    POINT p{(int16_t)LOWORD(where), (int16_t)HIWORD(where)};
    RECT button = ButtonRect(c);
    bool onButton = PtInRect(&button, p) != 0;
    bool onField = Kind(c) == CBS_DROPDOWNLIST && p.y < c->fieldHeight;
    if (!onButton && !onField) return 0;
    c->buttonDown = onButton;
    if (onButton) InvalidateRect(c->hwnd, &button, FALSE);
    Drop(c);
    c->tracking = true;
    return 0;
}

LRESULT MouseMove(ComboState* c, LPARAM where) {
    if (!c->dropped || !c->tracking) return 0;
    bool inList = false;
    int index = ItemAtScreen(c, ScreenPointOf(c, where), &inList);
    if (index >= 0) SelectByUser(c, index);
    return 0;
}

LRESULT ButtonUp(ComboState* c, LPARAM where) {
    if (c->buttonDown) {
        c->buttonDown = false;
        RECT b = ButtonRect(c);
        InvalidateRect(c->hwnd, &b, FALSE);
    }
    if (!c->dropped || !c->tracking) return 0;
    c->tracking = false;
    bool inList = false;
    int index = ItemAtScreen(c, ScreenPointOf(c, where), &inList);
    if (index >= 0) {
        SelectByUser(c, index);
        Close(c, CloseAs::Chosen);
    }
    // Released elsewhere (on the button that opened it): the list stays
    // down, waiting for a click.
    return 0;
}

// --- painting -------------------------------------------------------------------

void PaintButton(ComboState* c, HDC hdc) {
    RECT b = ButtonRect(c);
    if (IsRectEmpty(&b)) return;
    FillRect(hdc, &b, SystemColourBrush(COLOR_BTNFACE));
    FrameRect(hdc, &b, SystemColourBrush(COLOR_WINDOWFRAME));
    RECT inner = b;
    InflateRect(&inner, -1, -1);
    HBRUSH light = SystemColourBrush(COLOR_BTNHIGHLIGHT);
    HBRUSH dark = SystemColourBrush(COLOR_BTNSHADOW);
    RECT top{inner.left, inner.top, inner.right, inner.top + 1};
    RECT left{inner.left, inner.top, inner.left + 1, inner.bottom};
    RECT bottom{inner.left, inner.bottom - 1, inner.right, inner.bottom};
    RECT right{inner.right - 1, inner.top, inner.right, inner.bottom};
    FillRect(hdc, &top, c->buttonDown ? dark : light);
    FillRect(hdc, &left, c->buttonDown ? dark : light);
    if (!c->buttonDown) {
        FillRect(hdc, &bottom, dark);
        FillRect(hdc, &right, dark);
    }
    // The down arrow: a triangle of rows narrowing by two pixels.
    int shift = c->buttonDown ? 1 : 0;
    int cx = (b.left + b.right) / 2 + shift;
    int cy = (b.top + b.bottom) / 2 - 2 + shift;
    HBRUSH arrow = SystemColourBrush(IsWindowEnabled(c->hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int row = 0; row < 4; ++row) {
        RECT r{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1};
        FillRect(hdc, &r, arrow);
    }
}

void PaintField(ComboState* c, HDC hdc) {
    RECT field = FieldRect(c);
    FrameRect(hdc, &field, SystemColourBrush(COLOR_WINDOWFRAME));
    if (c->edit) return;   // the edit control draws inside the frame
    RECT inner = field;
    InflateRect(&inner, -1, -1);
    HBRUSH brush = 0;
    HWND parent = GetParent(c->hwnd);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    if (parent) brush = (HBRUSH)SendMessage(parent, WM_CTLCOLOR, (WPARAM)hdc, MAKELPARAM(c->hwnd, CTLCOLOR_EDIT));
    if (!brush) brush = SystemColourBrush(COLOR_WINDOW);
    FillRect(hdc, &inner, brush);
    int index = Current(c);
    if (index < 0) return;
    std::string text = ItemText(c, index);
    HGDIOBJ old = SelectObject(hdc, c->font ? (HGDIOBJ)c->font : GetStockObject(SYSTEM_FONT));
    RECT cell = inner;
    InflateRect(&cell, -1, -1);
    bool highlight = c->focused && !c->dropped;
    if (highlight) {
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
    }
    if (!IsWindowEnabled(c->hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    ExtTextOut(hdc, cell.left + 1, cell.top + (cell.bottom - cell.top - LineHeight(c)) / 2,
               ETO_OPAQUE | ETO_CLIPPED, &cell, text.data(), (UINT)text.size(), nullptr);
    if (highlight) DrawFocusRect(hdc, &cell);
    SelectObject(hdc, old);
}

LRESULT Paint(ComboState* c) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(c->hwnd, &ps);
    if (!hdc) return 0;
    PaintField(c, hdc);
    PaintButton(c, hdc);
    EndPaint(c->hwnd, &ps);
    return 0;
}

// --- life, layout and focus -------------------------------------------------------

void Layout(ComboState* c) {
    RECT r = ClientOf(c->hwnd);
    RECT field = FieldRect(c);
    if (c->edit) {
        MoveWindow(c->edit, field.left + 1, field.top + 1, field.right - field.left - 2,
                   field.bottom - field.top - 2, TRUE);
    }
    if (Kind(c) == CBS_SIMPLE) {
        MoveWindow(c->list, 0, c->fieldHeight, r.right, std::max(0, r.bottom - c->fieldHeight), TRUE);
    }
}

LRESULT Create(HWND hwnd, LPARAM lParam) {
    const CREATESTRUCT* cs = (const CREATESTRUCT*)lParam;
    ComboState* c = new ComboState;
    c->hwnd = hwnd;
    c->style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    SetWindowLong(hwnd, 0, (LPARAM)c);
    // The combo box paints around its edit, never over it.
    c->style |= WS_CLIPCHILDREN;
    SetWindowLong(hwnd, GWL_STYLE, (LPARAM)c->style);
    c->fieldHeight = LineHeight(c) + 6;
    c->droppedHeight = cs ? cs->cy : 100;
    HINSTANCE instance = cs ? cs->hInstance : 0;
    DWORD listStyle = LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    if (c->style & CBS_SORT) listStyle |= LBS_SORT;
    if (c->style & CBS_NOINTEGRALHEIGHT) listStyle |= LBS_NOINTEGRALHEIGHT;
    if (Kind(c) == CBS_SIMPLE) {
        c->list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | listStyle, 0, c->fieldHeight, 10, 10,
                               hwnd, (HMENU)kListId, instance, nullptr);
    } else {
        RECT r;
        GetWindowRect(hwnd, &r);
        c->list = CreateWindow("LISTBOX", "", WS_POPUP | WS_CLIPSIBLINGS | listStyle, r.left, r.bottom, 10, 10,
                               hwnd, 0, instance, nullptr);
        // The field is the whole window; the height asked for is the list's.
        SetWindowPos(hwnd, 0, 0, 0, cs ? cs->cx : 100, c->fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    if (!c->list) return -1;
    if (Kind(c) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ((c->style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        c->edit = CreateWindow("EDIT", "", editStyle, 0, 0, 10, 10, hwnd, (HMENU)kEditId, instance, nullptr);
        if (!c->edit) return -1;
        c->editProc = (WNDPROC)SetWindowLong(c->edit, GWL_WNDPROC, (LPARAM)ComboEditProc);
    }
    Layout(c);
    return 0;
}

LRESULT Destroy(ComboState* c) {
    if (c->edit && c->editProc) SetWindowLong(c->edit, GWL_WNDPROC, (LPARAM)c->editProc);
    // The pop-up list is no child of the combo box: it goes with it.
    if (c->list && Kind(c) != CBS_SIMPLE) DestroyWindow(c->list);
    c->list = 0;
    return 0;
}

void GainFocus(ComboState* c) {
    if (c->focused) return;
    c->focused = true;
    if (!c->edit) {
        RECT field = FieldRect(c);
        InvalidateRect(c->hwnd, &field, FALSE);
    }
    Notify(c, CBN_SETFOCUS);
}

// The focus left the combo box and its edit for `to`.
void LoseFocus(ComboState* c, HWND to) {
    if (!c->focused || to == c->hwnd || (c->edit && to == c->edit) || to == c->list) return;
    Close(c, CloseAs::Cancelled);
    c->focused = false;
    if (!c->edit) {
        RECT field = FieldRect(c);
        InvalidateRect(c->hwnd, &field, FALSE);
    }
    Notify(c, CBN_KILLFOCUS);
}

LRESULT Command(ComboState* c, WPARAM id, LPARAM lParam) {
    WORD code = HIWORD(lParam);
    if (c->edit && (HWND)LOWORD(lParam) == c->edit) {
        switch (code) {
        case EN_SETFOCUS: GainFocus(c); break;
        case EN_KILLFOCUS: LoseFocus(c, GetFocus()); break;
        case EN_CHANGE:
            if (!c->fillingEdit) Notify(c, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            if (!c->fillingEdit) Notify(c, CBN_EDITUPDATE);
            break;
        }
        return 0;
    }
    if ((HWND)LOWORD(lParam) == c->list && Kind(c) == CBS_SIMPLE) {
        if (code == LBN_SETFOCUS && c->edit) {
            // The list of a simple combo box keeps no focus: typing goes
            // on into the edit.
            SetFocus(c->edit);
        } else if (code == LBN_SELCHANGE) {
            ShowSelectionInField(c);
            Notify(c, CBN_SELCHANGE);
        } else if (code == LBN_DBLCLK) {
            Notify(c, CBN_DBLCLK);
        }
    }
    (void)id;
    return 0;
}

LRESULT SetFont(ComboState* c, WPARAM font, LPARAM redraw) {
    c->font = (HFONT)font;
    if (c->edit) SendMessage(c->edit, WM_SETFONT, font, redraw);
    SendMessage(c->list, WM_SETFONT, font, redraw);
    c->fieldHeight = LineHeight(c) + 6;
    if (Kind(c) != CBS_SIMPLE) {
        RECT r = ClientOf(c->hwnd);
        SetWindowPos(c->hwnd, 0, 0, 0, r.right, c->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Layout(c);
    if (LOWORD(redraw)) InvalidateRect(c->hwnd, nullptr, TRUE);
    return 0;
}

LRESULT SetText(ComboState* c, LPARAM text) {
    if (c->edit) return SendMessage(c->edit, WM_SETTEXT, 0, text);
    LRESULT found = SendMessage(c->list, LB_FINDSTRINGEXACT, (WPARAM)-1, text);
    if (found == LB_ERR) return CB_ERR;
    SendMessage(c->list, LB_SETCURSEL, (WPARAM)found, 0);
    ShowSelectionInField(c);
    return TRUE;
}

LRESULT GetText(ComboState* c, WPARAM size, LPARAM buffer) {
    if (c->edit) return SendMessage(c->edit, WM_GETTEXT, size, buffer);
    if (!buffer || size == 0) return 0;
    int index = Current(c);
    std::string text = index >= 0 ? ItemText(c, index) : "";
    size_t n = std::min(text.size(), (size_t)size - 1);
    text.copy((char*)buffer, n);
    ((char*)buffer)[n] = 0;
    return (LRESULT)n;
}

// The CB_ messages that pass straight to the list.
UINT ListMessageFor(UINT message) {
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_DIR: return LB_DIR;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    }
    return 0;
}

LRESULT ComboMessage(ComboState* c, UINT message, WPARAM wParam, LPARAM lParam) {
    if (UINT lb = ListMessageFor(message)) return SendMessage(c->list, lb, wParam, lParam);
    switch (message) {
    case CB_RESETCONTENT:
        SendMessage(c->list, LB_RESETCONTENT, 0, 0);
        ShowSelectionInField(c);
        return CB_OKAY;
    case CB_SETCURSEL: {
        LRESULT r = SendMessage(c->list, LB_SETCURSEL, wParam, 0);
        ShowSelectionInField(c);
        return r;
    }
    case CB_SELECTSTRING: {
        LRESULT r = SendMessage(c->list, LB_SELECTSTRING, wParam, lParam);
        if (r != LB_ERR) ShowSelectionInField(c);
        return r;
    }
    case CB_SHOWDROPDOWN:
        if (wParam) Drop(c);
        else Close(c, CloseAs::Cancelled);
        return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam) *(RECT*)lParam = DroppedRect(c);
        return CB_OKAY;
    case CB_LIMITTEXT:
        if (!c->edit) return CB_ERR;
        SendMessage(c->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL: return c->edit ? SendMessage(c->edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL:
        if (!c->edit) return CB_ERR;
        SendMessage(c->edit, EM_SETSEL, 0, lParam);
        return TRUE;
    case CB_SETEXTENDEDUI: c->extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return c->extendedUi;
    case CB_SETITEMHEIGHT: return SendMessage(c->list, LB_SETITEMHEIGHT, wParam, lParam);
    }
    return CB_ERR;
}

LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return Create(hwnd, lParam);
    ComboState* c = StateOf(hwnd);
    if (!c) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLong(hwnd, 0, 0);
        delete c;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    c->style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    if (message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT) return ComboMessage(c, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY: return Destroy(c);
    case WM_PAINT: return Paint(c);
    case WM_SIZE: Layout(c); return 0;
    case WM_COMMAND: return Command(c, wParam, lParam);
    case WM_SETFOCUS:
        if (c->edit) {
            SetFocus(c->edit);
            SendMessage(c->edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
        } else {
            GainFocus(c);
        }
        return 0;
    case WM_KILLFOCUS: LoseFocus(c, (HWND)wParam); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ComboKey(c, message, wParam)) return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR: return c->edit ? 0 : FieldChar(c, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ButtonDown(c, lParam);
    case WM_MOUSEMOVE: return MouseMove(c, lParam);
    case WM_LBUTTONUP: return ButtonUp(c, lParam);
    case WM_CANCELMODE: Close(c, CloseAs::Cancelled); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT: return SetFont(c, wParam, lParam);
    case WM_GETFONT: return (LRESULT)c->font;
    case WM_SETTEXT: return SetText(c, lParam);
    case WM_GETTEXT: return GetText(c, wParam, lParam);
    case WM_GETTEXTLENGTH: {
        if (c->edit) return SendMessage(c->edit, WM_GETTEXTLENGTH, 0, 0);
        int index = Current(c);
        return index >= 0 ? (LRESULT)ItemText(c, index).size() : 0;
    }
    case WM_ENABLE:
        if (c->edit) EnableWindow(c->edit, (BOOL)wParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ComboBoxWndProc;
    wc.cbWndExtra = 4;   // long 0: the ComboState
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "COMBOBOX";
    RegisterSystemClass(&wc);
}
