// editkeys.cpp -- the EDIT control's keyboard and mouse.
//
// Every key is handled here, in the control's own procedure, on
// WM_KEYDOWN and WM_CHAR, so a procedure that subclasses the control sees
// each key before it acts and may swallow it or pass it on.
//
//   keys       Left/Right (Ctrl: by word), Up/Down (by line; in a
//              single-line control as Left/Right), Home/End (Ctrl: the
//              whole text), Page Up/Down, Delete; Shift extends the
//              selection; Shift+Delete cuts, Ctrl+Insert copies,
//              Shift+Insert pastes
//   characters typed text replaces the selection; Backspace; Return and
//              Tab in a multi-line control; Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+Z
//   mouse      a click places the caret (Shift+click extends), a drag
//              selects with capture, a double-click selects a word
#include <algorithm>

#include "win16/user/edit.h"

namespace {

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A typed character that finds no room (the text limit, or a full box
// that does not scroll) is refused with a beep, as Windows 3.1 does.
LRESULT Type(EditState* e, const char* text, int count, EditUndo undo) {
    if (EditReplaceSelection(e, text, count, undo) == EditChange::NoRoom) MessageBeep(0);
    return 0;
}

// Moves the caret; with Shift the anchor stays, otherwise both move.
void MoveTo(EditState* e, int position, bool extend) {
    EditSetSelection(e, extend ? e->anchor : position, position);
}

int CharLeft(const EditState* e, int p) {
    if (p >= 2 && e->text[(size_t)p - 2] == '\r' && e->text[(size_t)p - 1] == '\n') return p - 2;
    return std::max(0, p - 1);
}

int CharRight(const EditState* e, int p) {
    int length = (int)e->text.size();
    if (p + 1 < length && e->text[(size_t)p] == '\r' && e->text[(size_t)p + 1] == '\n') return p + 2;
    return std::min(length, p + 1);
}

// The position on `line` nearest to pixel column x (client coordinates).
int PositionOnLine(const EditState* e, int line, int x) {
    POINT top{x, e->format.top + (line - e->firstLine) * e->lineHeight};
    return EditPositionFromPoint(e, top.x, top.y);
}

int LineMove(EditState* e, int lines) {
    int line = EditLineOf(e, e->caret);
    int target = std::clamp(line + lines, 0, (int)e->lines.size() - 1);
    if (target == line) return lines < 0 ? e->lines[(size_t)line].start : e->caret;
    int x = EditPositionPoint(e, e->caret).x;
    // Scroll first so the target line is on screen when it is hit-tested.
    int visible = EditVisibleLines(e);
    if (target < e->firstLine) e->firstLine = target;
    else if (target >= e->firstLine + visible) e->firstLine = target - visible + 1;
    return PositionOnLine(e, target, x);
}

int LineEnd(const EditState* e, int line) {
    const EditLine& l = e->lines[(size_t)line];
    int end = l.start + l.length;
    // A wrapped line ends before the space it wraps at.
    if (l.breakLength == 0 && line + 1 < (int)e->lines.size() && l.length > 0 &&
        e->text[(size_t)end - 1] == ' ') {
        --end;
    }
    return end;
}

LRESULT DeleteForward(EditState* e) {
    if (e->style & ES_READONLY) return 0;
    if (EditSelMin(e) == EditSelMax(e)) {
        int next = CharRight(e, e->caret);
        if (next == e->caret) return 0;
        e->anchor = e->caret;
        e->caret = next;
    }
    EditReplaceSelection(e, "", 0, EditUndo::NewStep);
    return 0;
}

LRESULT Backspace(EditState* e) {
    if (e->style & ES_READONLY) return 0;
    if (EditSelMin(e) == EditSelMax(e)) {
        int previous = CharLeft(e, e->caret);
        if (previous == e->caret) return 0;
        e->anchor = e->caret;
        e->caret = previous;
    }
    EditReplaceSelection(e, "", 0, EditUndo::NewStep);
    return 0;
}

}  // namespace

int EditWordLeft(const EditState* e, int p) {
    while (p > 0 && IsSpace(e->text[(size_t)p - 1])) --p;
    while (p > 0 && !IsSpace(e->text[(size_t)p - 1])) --p;
    return p;
}

int EditWordRight(const EditState* e, int p) {
    int length = (int)e->text.size();
    while (p < length && !IsSpace(e->text[(size_t)p])) ++p;
    while (p < length && IsSpace(e->text[(size_t)p])) ++p;
    return p;
}

LRESULT EditKeyDown(EditState* e, WPARAM key) {
    bool shift = ShiftDown();
    bool control = ControlDown();
    bool multi = EditIsMultiLine(e);
    int line = EditLineOf(e, e->caret);
    bool collapsed = EditSelMin(e) == EditSelMax(e);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        if (key == VK_UP && multi) {
            MoveTo(e, LineMove(e, -1), shift);
        } else if (control) {
            MoveTo(e, EditWordLeft(e, e->caret), shift);
        } else if (!shift && !collapsed) {
            MoveTo(e, EditSelMin(e), false);
        } else {
            MoveTo(e, CharLeft(e, e->caret), shift);
        }
        return 0;
    case VK_RIGHT:
    case VK_DOWN:
        if (key == VK_DOWN && multi) {
            MoveTo(e, LineMove(e, 1), shift);
        } else if (control) {
            MoveTo(e, EditWordRight(e, e->caret), shift);
        } else if (!shift && !collapsed) {
            MoveTo(e, EditSelMax(e), false);
        } else {
            MoveTo(e, CharRight(e, e->caret), shift);
        }
        return 0;
    case VK_HOME:
        MoveTo(e, control ? 0 : e->lines[(size_t)line].start, shift);
        return 0;
    case VK_END:
        MoveTo(e, control ? (int)e->text.size() : LineEnd(e, line), shift);
        return 0;
    case VK_PRIOR:
    case VK_NEXT:
        if (multi) {
            int page = EditVisibleLines(e);
            MoveTo(e, LineMove(e, key == VK_PRIOR ? -page : page), shift);
        }
        return 0;
    case VK_DELETE:
        if (shift) return EditCut(e);
        return DeleteForward(e);
    case VK_INSERT:
        if (shift) return EditPaste(e);
        if (control) return EditCopy(e);
        return 0;
    }
    return 0;
}

LRESULT EditChar(EditState* e, WPARAM character) {
    BYTE c = (BYTE)character;
    switch (c) {
    case 0x08: return Backspace(e);
    case 0x18: return EditCut(e);     // Ctrl+X
    case 0x03: return EditCopy(e);    // Ctrl+C
    case 0x16: return EditPaste(e);   // Ctrl+V
    case 0x1A: EditUndoLast(e); return 0;  // Ctrl+Z
    case '\r':
    case '\n':
        if (!EditIsMultiLine(e) || (e->style & ES_READONLY)) return 0;
        return Type(e, "\r\n", 2, EditUndo::NewStep);
    case '\t':
        if (!EditIsMultiLine(e) || (e->style & ES_READONLY)) return 0;
        return Type(e, "\t", 1, EditUndo::ContinueTyping);
    }
    if (c < 0x20 || c == 0x7F) return 0;
    if (e->style & ES_READONLY) {
        MessageBeep(0);
        return 0;
    }
    char typed = (char)c;
    return Type(e, &typed, 1, EditUndo::ContinueTyping);
}

LRESULT EditButtonDown(EditState* e, WPARAM keys, LPARAM where) {
    if (GetFocus() != e->hwnd) SetFocus(e->hwnd);
    int x = (int16_t)LOWORD(where);
    int y = (int16_t)HIWORD(where);
    int p = EditPositionFromPoint(e, x, y);
    MoveTo(e, p, (keys & MK_SHIFT) != 0);
    e->tracking = true;
    SetCapture(e->hwnd);
    return 0;
}

LRESULT EditButtonDoubleClick(EditState* e, LPARAM where) {
    int p = EditPositionFromPoint(e, (int16_t)LOWORD(where), (int16_t)HIWORD(where));
    int start = p;
    int length = (int)e->text.size();
    while (start > 0 && !IsSpace(e->text[(size_t)start - 1])) --start;
    int end = p;
    while (end < length && !IsSpace(e->text[(size_t)end])) ++end;
    EditSetSelection(e, start, end);
    e->tracking = true;
    SetCapture(e->hwnd);
    return 0;
}

LRESULT EditMouseMove(EditState* e, LPARAM where) {
    if (!e->tracking) return 0;
    int x = (int16_t)LOWORD(where);
    int y = (int16_t)HIWORD(where);
    // Outside the box the position clamps to its edge line, and the text
    // scrolls towards the pointer.
    MoveTo(e, EditPositionFromPoint(e, x, y), true);
    return 0;
}

LRESULT EditButtonUp(EditState* e) {
    if (!e->tracking) return 0;
    e->tracking = false;
    if (GetCapture() == e->hwnd) ReleaseCapture();
    return 0;
}
