// edit.cpp -- the EDIT class: its window procedure, painting, focus and
// the EM_ and text messages.
//
// Reproduces the Windows 3.1 edit control: single-line and multi-line
// (word wrap unless ES_AUTOHSCROLL or WS_HSCROLL), ES_LEFT/CENTER/RIGHT,
// ES_UPPERCASE/LOWERCASE, ES_PASSWORD (drawn as '*', never copied),
// ES_READONLY, a one-step undo that a second undo takes back, the
// clipboard in CF_TEXT, and the notifications EN_SETFOCUS, EN_KILLFOCUS,
// EN_UPDATE, EN_CHANGE, EN_MAXTEXT and EN_ERRSPACE in WM_COMMAND to the
// parent. The text lives in the control (WM_GETTEXT answers it), not in a
// local heap: EM_GETHANDLE/EM_SETHANDLE, EM_FMTLINES, tab stops and word
// break procedures are left out, as nothing uses them.
//
// The selection shows only while the control has the focus (unless
// ES_NOHIDESEL). Colours come from the parent's WM_CTLCOLOR with
// CTLCOLOR_EDIT; a disabled control draws grey text.
#include <algorithm>
#include <cstring>

#include "win16/gdi/gdi.h"
#include "win16/user/edit.h"
#include "win16/user/window.h"

EditState* EditStateOf(HWND hwnd) { return (EditState*)GetWindowLong(hwnd, 0); }

namespace {

// --- painting ---------------------------------------------------------------

struct PaintColours {
    COLORREF text;
    COLORREF back;
    HBRUSH brush;
};

PaintColours AskColours(EditState* e, HDC hdc) {
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    HBRUSH brush = 0;
    HWND parent = GetParent(e->hwnd);
    if (parent) {
        brush = (HBRUSH)SendMessage(parent, WM_CTLCOLOR, (WPARAM)hdc,
                                    MAKELPARAM(e->hwnd, CTLCOLOR_EDIT));
    }
    if (!brush) brush = SystemColourBrush(COLOR_WINDOW);
    PaintColours c{GetTextColor(hdc), GetBkColor(hdc), brush};
    if (!IsWindowEnabled(e->hwnd)) c.text = GetSysColor(COLOR_GRAYTEXT);
    return c;
}

// Draws bytes text[from, to) of a line at x, returns the x after them.
int DrawRun(EditState* e, HDC hdc, int x, int y, int from, int to) {
    if (to <= from) return x;
    int count = to - from;
    std::string shown(e->text, (size_t)from, (size_t)count);
    for (char& c : shown) c = (char)EditShownChar(e, (BYTE)c);
    std::vector<int> dx((size_t)count);
    int width = 0;
    for (int i = 0; i < count; ++i) {
        dx[(size_t)i] = e->charWidths[(BYTE)shown[(size_t)i]];
        width += dx[(size_t)i];
    }
    RECT cell{x, y, x + width, y + e->lineHeight};
    ExtTextOut(hdc, x, y, ETO_OPAQUE, &cell, shown.data(), (UINT)count, dx.data());
    return x + width;
}

LRESULT Paint(EditState* e) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(e->hwnd, &ps);
    if (!hdc) return 0;
    HGDIOBJ oldFont = SelectObject(hdc, e->font ? (HGDIOBJ)e->font : GetStockObject(SYSTEM_FONT));
    PaintColours colours = AskColours(e, hdc);
    RECT client;
    GetClientRect(e->hwnd, &client);
    FillRect(hdc, &client, colours.brush);
    IntersectClipRect(hdc, e->format.left, e->format.top, e->format.right, e->format.bottom);
    bool showSelection = e->focused || (e->style & ES_NOHIDESEL);
    int selFrom = showSelection ? EditSelMin(e) : 0;
    int selTo = showSelection ? EditSelMax(e) : 0;
    SetBkMode(hdc, OPAQUE);
    int visible = EditVisibleLines(e) + 1;
    int last = std::min((int)e->lines.size(), e->firstLine + visible);
    for (int line = e->firstLine; line < last; ++line) {
        const EditLine& l = e->lines[(size_t)line];
        int y = e->format.top + (line - e->firstLine) * e->lineHeight;
        int x = EditLineX(e, line);
        int end = l.start + l.length;
        int a = std::clamp(selFrom, l.start, end);
        int b = std::clamp(selTo, l.start, end);
        SetTextColor(hdc, colours.text);
        SetBkColor(hdc, colours.back);
        x = DrawRun(e, hdc, x, y, l.start, a);
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
        x = DrawRun(e, hdc, x, y, a, b);
        SetTextColor(hdc, colours.text);
        SetBkColor(hdc, colours.back);
        DrawRun(e, hdc, x, y, b, end);
    }
    SelectObject(hdc, oldFont);
    EndPaint(e->hwnd, &ps);
    return 0;
}

// --- life and focus ---------------------------------------------------------

LRESULT Create(HWND hwnd, LPARAM lParam) {
    EditState* e = new EditState;
    e->hwnd = hwnd;
    e->style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    if (e->style & ES_PASSWORD) e->passwordChar = '*';
    SetWindowLong(hwnd, 0, (LPARAM)e);
    EditMeasureFont(e);
    EditComputeFormatRect(e);
    const CREATESTRUCT* cs = (const CREATESTRUCT*)lParam;
    const char* title = cs && cs->lpszName && (uintptr_t)cs->lpszName > 0xFFFF ? cs->lpszName : "";
    e->text = title;
    EditLayoutLines(e);
    EditUpdateScrollBars(e);
    return 0;
}

LRESULT Destroy(HWND hwnd) {
    EditState* e = EditStateOf(hwnd);
    if (e && e->focused) DestroyCaret();
    SetWindowLong(hwnd, 0, 0);
    delete e;
    return 0;
}

LRESULT SetFocusTo(EditState* e) {
    e->focused = true;
    CreateCaret(e->hwnd, 0, 1, e->lineHeight);
    EditPlaceCaret(e);
    ShowCaret(e->hwnd);
    if (!(e->style & ES_NOHIDESEL) && EditSelMin(e) != EditSelMax(e)) EditRedraw(e);
    EditNotify(e, EN_SETFOCUS);
    return 0;
}

LRESULT KillFocus(EditState* e) {
    e->focused = false;
    e->typingGroup = false;
    DestroyCaret();
    if (!(e->style & ES_NOHIDESEL) && EditSelMin(e) != EditSelMax(e)) EditRedraw(e);
    EditNotify(e, EN_KILLFOCUS);
    return 0;
}

LRESULT Resize(EditState* e) {
    EditComputeFormatRect(e);
    EditLayoutLines(e);
    EditScrollToCaret(e);
    EditRedraw(e);
    return 0;
}

LRESULT SetFont(EditState* e, WPARAM font, LPARAM redraw) {
    e->font = (HFONT)font;
    EditMeasureFont(e);
    EditLayoutLines(e);
    if (e->focused) {
        DestroyCaret();
        CreateCaret(e->hwnd, 0, 1, e->lineHeight);
        ShowCaret(e->hwnd);
    }
    EditScrollToCaret(e);
    if (LOWORD(redraw)) EditRedraw(e);
    return 0;
}

// --- text messages ------------------------------------------------------------

LRESULT GetText(EditState* e, WPARAM size, LPARAM buffer) {
    char* out = (char*)buffer;
    if (!out || size == 0) return 0;
    int n = std::min((int)e->text.size(), (int)size - 1);
    std::memcpy(out, e->text.data(), (size_t)n);
    out[n] = 0;
    return n;
}

// EM_GETLINE: the first word of the buffer holds its size; the line is
// copied without a terminator.
LRESULT GetLine(EditState* e, WPARAM line, LPARAM buffer) {
    char* out = (char*)buffer;
    if (!out) return 0;
    WORD room;
    std::memcpy(&room, out, sizeof room);
    int index = EditIsMultiLine(e) ? (int)line : 0;
    if (index < 0 || index >= (int)e->lines.size()) return 0;
    const EditLine& l = e->lines[(size_t)index];
    int n = std::min((int)room, l.length);
    std::memcpy(out, e->text.data() + l.start, (size_t)n);
    return n;
}

// EM_LINELENGTH: the length of the line holding `position`; with -1, the
// characters on the selection's lines that are not selected.
LRESULT LineLength(EditState* e, WPARAM position) {
    if ((WORD)position == 0xFFFF) {
        const EditLine& first = e->lines[(size_t)EditLineOf(e, EditSelMin(e))];
        const EditLine& last = e->lines[(size_t)EditLineOf(e, EditSelMax(e))];
        int before = EditSelMin(e) - first.start;
        int after = last.start + last.length - EditSelMax(e);
        return std::max(0, before) + std::max(0, after);
    }
    int p = std::min((int)position, (int)e->text.size());
    return e->lines[(size_t)EditLineOf(e, p)].length;
}

LRESULT LineIndex(EditState* e, WPARAM line) {
    int index = (WORD)line == 0xFFFF ? EditLineOf(e, e->caret) : (int)line;
    if (index < 0 || index >= (int)e->lines.size()) return -1;
    return e->lines[(size_t)index].start;
}

LRESULT LineFromChar(EditState* e, WPARAM position) {
    if ((WORD)position == 0xFFFF) return EditLineOf(e, e->caret);
    return EditLineOf(e, std::min((int)position, (int)e->text.size()));
}

// Scrolls a multi-line control by lines vertically and characters (of the
// average width) sideways.
bool ScrollBy(EditState* e, int lines, int chars) {
    if (!EditIsMultiLine(e)) return false;
    int last = std::max(0, (int)e->lines.size() - 1);
    int oldFirst = e->firstLine;
    int oldOffset = e->xOffset;
    e->firstLine = std::clamp(e->firstLine + lines, 0, last);
    if (!EditWraps(e)) e->xOffset = std::max(0, e->xOffset + chars * std::max(1, e->charWidths['x']));
    if (oldFirst != e->firstLine || oldOffset != e->xOffset) EditRedraw(e);
    return true;
}

LRESULT Scroll(EditState* e, WPARAM code) {
    int page = EditVisibleLines(e);
    int lines = 0;
    switch (code) {
    case SB_LINEUP: lines = -1; break;
    case SB_LINEDOWN: lines = 1; break;
    case SB_PAGEUP: lines = -page; break;
    case SB_PAGEDOWN: lines = page; break;
    default: return 0;
    }
    int before = e->firstLine;
    if (!ScrollBy(e, lines, 0)) return 0;
    return MAKELRESULT(e->firstLine - before, TRUE);
}

// WM_VSCROLL and WM_HSCROLL from the window's own scroll bars.
LRESULT ScrollBarMessage(EditState* e, UINT message, WPARAM code, LPARAM lParam) {
    if (message == WM_VSCROLL) {
        switch (code) {
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: ScrollBy(e, (int)LOWORD(lParam) - e->firstLine, 0); return 0;
        case SB_TOP: ScrollBy(e, -e->firstLine, 0); return 0;
        case SB_BOTTOM: ScrollBy(e, (int)e->lines.size(), 0); return 0;
        }
        Scroll(e, code);
        return 0;
    }
    int room = std::max(1, (e->format.right - e->format.left) / std::max(1, e->charWidths['x']));
    switch (code) {
    case SB_LINELEFT: ScrollBy(e, 0, -1); break;
    case SB_LINERIGHT: ScrollBy(e, 0, 1); break;
    case SB_PAGELEFT: ScrollBy(e, 0, -room); break;
    case SB_PAGERIGHT: ScrollBy(e, 0, room); break;
    case SB_LEFT: ScrollBy(e, 0, -100000); break;
    }
    return 0;
}

// EM_SETSEL: low word the anchor, high word the caret; 0 and -1 select
// everything, a start of -1 removes the selection and leaves the caret.
LRESULT SetSel(EditState* e, LPARAM lParam) {
    WORD start = LOWORD(lParam);
    WORD end = HIWORD(lParam);
    if (start == 0xFFFF) {
        EditSetSelection(e, e->caret, e->caret);
    } else {
        EditSetSelection(e, start, end);   // an end past the text clamps to it
    }
    return 1;
}

LRESULT SetPasswordChar(EditState* e, WPARAM character) {
    e->passwordChar = (BYTE)character;
    DWORD style = (DWORD)GetWindowLong(e->hwnd, GWL_STYLE);
    style = character ? (style | ES_PASSWORD) : (style & ~(DWORD)ES_PASSWORD);
    SetWindowLong(e->hwnd, GWL_STYLE, (LPARAM)style);
    e->style = style;
    EditLayoutLines(e);
    EditScrollToCaret(e);
    EditRedraw(e);
    return 0;
}

LRESULT SetReadOnly(EditState* e, WPARAM readOnly) {
    DWORD style = (DWORD)GetWindowLong(e->hwnd, GWL_STYLE);
    style = readOnly ? (style | ES_READONLY) : (style & ~(DWORD)ES_READONLY);
    SetWindowLong(e->hwnd, GWL_STYLE, (LPARAM)style);
    e->style = style;
    return 1;
}

LRESULT DialogCode(EditState* e) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // A multi-line control with ES_WANTRETURN takes Return itself; without
    // it Return presses the dialog's default button.
    if (EditIsMultiLine(e) && (e->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT EditMessage(EditState* e, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case EM_GETSEL: return MAKELRESULT(EditSelMin(e), EditSelMax(e));
    case EM_SETSEL: return SetSel(e, lParam);
    case EM_GETRECT:
        if (lParam) *(RECT*)lParam = e->format;
        return 0;
    case EM_SCROLL: return Scroll(e, wParam);
    case EM_LINESCROLL: return ScrollBy(e, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return (LRESULT)e->lines.size();
    case EM_LINEINDEX: return LineIndex(e, wParam);
    case EM_LINELENGTH: return LineLength(e, wParam);
    case EM_REPLACESEL: {
        const char* s = (const char*)lParam;
        if (e->style & ES_READONLY) return 0;
        EditReplaceSelection(e, s ? s : "", s ? (int)std::strlen(s) : 0, EditUndo::NewStep);
        return 0;
    }
    case EM_GETLINE: return GetLine(e, wParam, lParam);
    case EM_LIMITTEXT: e->limit = wParam ? (int)wParam : 0xFFFF; return 0;
    case EM_CANUNDO: return e->canUndo;
    case EM_UNDO: return EditUndoLast(e);
    case EM_LINEFROMCHAR: return LineFromChar(e, wParam);
    case EM_SETPASSWORDCHAR: return SetPasswordChar(e, wParam);
    case EM_GETPASSWORDCHAR: return e->passwordChar;
    case EM_EMPTYUNDOBUFFER: e->canUndo = false; e->typingGroup = false; e->undoText.clear(); return 0;
    case EM_GETFIRSTVISIBLELINE:
        if (EditIsMultiLine(e)) return e->firstLine;
        return EditPositionFromPoint(e, e->format.left, e->format.top);
    case EM_SETREADONLY: return SetReadOnly(e, wParam);
    }
    return 0;
}

LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return Create(hwnd, lParam);
    EditState* e = EditStateOf(hwnd);
    if (!e) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        Destroy(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    e->style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    if (message >= EM_GETSEL && message <= EM_GETPASSWORDCHAR) {
        return EditMessage(e, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT: return Paint(e);
    case WM_ERASEBKGND: return 1;   // WM_PAINT fills the whole client area
    case WM_SIZE: return Resize(e);
    case WM_SETFOCUS: return SetFocusTo(e);
    case WM_KILLFOCUS: return KillFocus(e);
    case WM_ENABLE: EditRedraw(e); return 0;
    case WM_KEYDOWN: return EditKeyDown(e, wParam);
    case WM_CHAR: return EditChar(e, wParam);
    case WM_LBUTTONDOWN: return EditButtonDown(e, wParam, lParam);
    case WM_LBUTTONDBLCLK: return EditButtonDoubleClick(e, lParam);
    case WM_MOUSEMOVE: return EditMouseMove(e, lParam);
    case WM_LBUTTONUP: return EditButtonUp(e);
    case WM_CANCELMODE: return EditButtonUp(e);
    case WM_VSCROLL:
    case WM_HSCROLL: return ScrollBarMessage(e, message, wParam, lParam);
    case WM_GETDLGCODE: return DialogCode(e);
    case WM_SETTEXT: EditSetText(e, (const char*)lParam); return TRUE;
    case WM_GETTEXT: return GetText(e, wParam, lParam);
    case WM_GETTEXTLENGTH: return (LRESULT)e->text.size();
    case WM_SETFONT: return SetFont(e, wParam, lParam);
    case WM_GETFONT: return (LRESULT)e->font;
    case WM_CUT: return EditCut(e);
    case WM_COPY: return EditCopy(e);
    case WM_PASTE: return EditPaste(e);
    case WM_CLEAR: return EditClear(e);
    case WM_UNDO: return EditUndoLast(e);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterEditClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = EditWndProc;
    wc.cbWndExtra = 4;   // long 0: the EditState
    wc.hCursor = LoadCursor(0, IDC_IBEAM);
    wc.hbrBackground = 0;
    wc.lpszClassName = "EDIT";
    RegisterSystemClass(&wc);
}
