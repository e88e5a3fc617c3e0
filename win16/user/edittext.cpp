// edittext.cpp -- the EDIT control's text: lines and word wrap, measuring,
// scrolling to the caret, replacing the selection (limit, case, undo,
// notifications) and the clipboard commands.
//
// Every change goes through EditReplaceSelection or EditSetText, so the
// order a parent sees is the same for typing, pasting and EM_REPLACESEL:
// the text changes, EN_UPDATE, the control repaints, EN_CHANGE.
//
// Measuring sums the font's advance widths (whole pixels, as GDI draws
// them), so the caret stands exactly where TextOut ends.
#include <algorithm>
#include <cstring>

#include "win16/gdi/gdi.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/strings.h"
#include "win16/standin/faults.h"
#include "win16/user/edit.h"

bool EditIsMultiLine(const EditState* e) { return (e->style & ES_MULTILINE) != 0; }

// A multi-line control wraps words unless it scrolls sideways.
bool EditWraps(const EditState* e) {
    return EditIsMultiLine(e) && !(e->style & (ES_AUTOHSCROLL | WS_HSCROLL));
}

int EditSelMin(const EditState* e) { return std::min(e->anchor, e->caret); }
int EditSelMax(const EditState* e) { return std::max(e->anchor, e->caret); }

BYTE EditShownChar(const EditState* e, BYTE c) { return e->passwordChar ? e->passwordChar : c; }

int EditTextWidth(const EditState* e, int start, int count) {
    int width = 0;
    for (int i = 0; i < count; ++i) {
        width += e->charWidths[EditShownChar(e, (BYTE)e->text[(size_t)(start + i)])];
    }
    return width;
}

void EditMeasureFont(EditState* e) {
    HDC hdc = GetDC(e->hwnd);
    if (!hdc) return;
    HGDIOBJ old = SelectObject(hdc, e->font ? (HGDIOBJ)e->font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    e->lineHeight = tm.tmHeight > 0 ? tm.tmHeight : 16;
    if (!GetCharWidth(hdc, 0, 255, e->charWidths)) {
        for (int& w : e->charWidths) w = tm.tmAveCharWidth;
    }
    SelectObject(hdc, old);
    ReleaseDC(e->hwnd, hdc);
}

// The text keeps one pixel clear of the left and right edges.
void EditComputeFormatRect(EditState* e) {
    GetClientRect(e->hwnd, &e->format);
    e->format.left += 1;
    e->format.right -= 1;
    if (e->format.right < e->format.left) e->format.right = e->format.left;
}

namespace {

// Breaks one paragraph text[start, end) into lines no wider than `width`:
// after the last space that fits, or inside a word longer than the line.
void WrapParagraph(const EditState* e, int start, int end, int width,
                   std::vector<EditLine>* out) {
    int lineStart = start;
    while (true) {
        int x = 0;
        int i = lineStart;
        int lastBreak = -1;   // index after the last space on the line
        while (i < end) {
            int w = e->charWidths[EditShownChar(e, (BYTE)e->text[(size_t)i])];
            if (x + w > width && i > lineStart && e->text[(size_t)i] != ' ') break;
            x += w;
            if (e->text[(size_t)i] == ' ') lastBreak = i + 1;
            ++i;
        }
        if (i >= end) {
            out->push_back({lineStart, end - lineStart, 0});
            return;
        }
        int cut = lastBreak > lineStart ? lastBreak : i;
        out->push_back({lineStart, cut - lineStart, 0});
        lineStart = cut;
    }
}

}  // namespace

void EditLayoutLines(EditState* e) {
    e->lines.clear();
    int length = (int)e->text.size();
    if (!EditIsMultiLine(e)) {
        e->lines.push_back({0, length, 0});
        return;
    }
    bool wrap = EditWraps(e);
    int width = e->format.right - e->format.left;
    int start = 0;
    while (true) {
        size_t found = e->text.find("\r\n", (size_t)start);
        int end = found == std::string::npos ? length : (int)found;
        if (wrap && end > start) {
            WrapParagraph(e, start, end, width, &e->lines);
        } else {
            e->lines.push_back({start, end - start, 0});
        }
        if (found == std::string::npos) break;
        e->lines.back().breakLength = 2;
        start = end + 2;
    }
    int last = (int)e->lines.size() - 1;
    if (e->firstLine > last) e->firstLine = std::max(0, last);
}

int EditLineOf(const EditState* e, int position) {
    // The last line that starts at or before position: a wrap boundary
    // belongs to the line it begins.
    auto it = std::upper_bound(e->lines.begin(), e->lines.end(), position,
                               [](int p, const EditLine& l) { return p < l.start; });
    if (it == e->lines.begin()) return 0;
    return (int)(it - e->lines.begin()) - 1;
}

int EditLineX(const EditState* e, int line) {
    const EditLine& l = e->lines[(size_t)line];
    int room = e->format.right - e->format.left;
    int width = EditTextWidth(e, l.start, l.length);
    int x = e->format.left - e->xOffset;
    // Centred and right-aligned text keep their place while they fit; a
    // longer line scrolls as left-aligned text does.
    if (width < room) {
        if ((e->style & 3) == ES_CENTER) x = e->format.left + (room - width) / 2;
        else if ((e->style & 3) == ES_RIGHT) x = e->format.right - width;
    }
    return x;
}

POINT EditPositionPoint(const EditState* e, int position) {
    int line = EditLineOf(e, position);
    const EditLine& l = e->lines[(size_t)line];
    int inLine = std::min(position - l.start, l.length);
    POINT p;
    p.x = EditLineX(e, line) + EditTextWidth(e, l.start, inLine);
    p.y = e->format.top + (line - e->firstLine) * e->lineHeight;
    return p;
}

int EditPositionFromPoint(const EditState* e, int x, int y) {
    int line = e->firstLine + (y - e->format.top) / e->lineHeight;
    if (y < e->format.top) line = e->firstLine - 1;
    line = std::clamp(line, 0, (int)e->lines.size() - 1);
    const EditLine& l = e->lines[(size_t)line];
    int at = EditLineX(e, line);
    for (int i = 0; i < l.length; ++i) {
        int w = e->charWidths[EditShownChar(e, (BYTE)e->text[(size_t)(l.start + i)])];
        if (x < at + (w + 1) / 2) return l.start + i;
        at += w;
    }
    // Past the end of a wrapped line: the end of its last character that
    // is not the wrapping space.
    int end = l.start + l.length;
    if (l.breakLength == 0 && line + 1 < (int)e->lines.size() && l.length > 0) --end;
    return end;
}

int EditVisibleLines(const EditState* e) {
    return std::max(1, (e->format.bottom - e->format.top) / e->lineHeight);
}

void EditPlaceCaret(EditState* e) {
    if (!e->focused) return;
    POINT p = EditPositionPoint(e, e->caret);
    SetCaretPos(p.x, p.y);
}

void EditScrollToCaret(EditState* e) {
    int line = EditLineOf(e, e->caret);
    if (EditIsMultiLine(e)) {
        int visible = EditVisibleLines(e);
        if (line < e->firstLine) e->firstLine = line;
        else if (line >= e->firstLine + visible) e->firstLine = line - visible + 1;
    }
    bool scrollsSideways = EditIsMultiLine(e) ? !EditWraps(e) : (e->style & ES_AUTOHSCROLL) != 0;
    if (!scrollsSideways) {
        e->xOffset = 0;
    } else {
        const EditLine& l = e->lines[(size_t)line];
        int caretX = EditTextWidth(e, l.start, std::min(e->caret - l.start, l.length));
        int room = e->format.right - e->format.left;
        // A caret that leaves the box scrolls it by a quarter of its width
        // beyond the caret, as Windows does, so typing does not scroll on
        // every key.
        if (caretX < e->xOffset) {
            e->xOffset = std::max(0, caretX - room / 4);
        } else if (caretX >= e->xOffset + room) {
            e->xOffset = caretX - room + room / 4;
        }
        // Never scrolled further than the line needs (its end, caret
        // included, at the right edge).
        int widest = EditTextWidth(e, l.start, l.length);
        e->xOffset = std::clamp(e->xOffset, 0, std::max(0, widest - room + 1));
    }
    EditPlaceCaret(e);
}

void EditUpdateScrollBars(EditState* e) {
    if (e->style & WS_VSCROLL) {
        int last = std::max(0, (int)e->lines.size() - 1);
        SetScrollRange(e->hwnd, SB_VERT, 0, last, FALSE);
        SetScrollPos(e->hwnd, SB_VERT, e->firstLine, TRUE);
    }
    if (e->style & WS_HSCROLL) {
        SetScrollRange(e->hwnd, SB_HORZ, 0, 100, FALSE);
        int widest = 1;
        for (const EditLine& l : e->lines) widest = std::max(widest, EditTextWidth(e, l.start, l.length));
        SetScrollPos(e->hwnd, SB_HORZ, std::min(100, e->xOffset * 100 / widest), TRUE);
    }
}

void EditRedraw(EditState* e) {
    EditUpdateScrollBars(e);
    InvalidateRect(e->hwnd, nullptr, FALSE);
    UpdateWindow(e->hwnd);
    EditPlaceCaret(e);
}

void EditNotify(EditState* e, WORD code) {
    HWND parent = GetParent(e->hwnd);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(e->hwnd), MAKELPARAM(e->hwnd, code));
}

namespace {

void SaveUndo(EditState* e, EditUndo undo) {
    if (undo == EditUndo::ContinueTyping && e->typingGroup && e->canUndo) return;
    e->undoText = e->text;
    e->undoAnchor = e->anchor;
    e->undoCaret = e->caret;
    e->canUndo = true;
    e->typingGroup = undo == EditUndo::ContinueTyping;
}

// What a box that does not scroll can hold: a single-line control without
// ES_AUTOHSCROLL takes no more than its width, a multi-line one without
// ES_AUTOVSCROLL (and no scroll bar) no more lines than it shows.
bool FitsTheBox(EditState* e) {
    if (!EditIsMultiLine(e)) {
        if (e->style & ES_AUTOHSCROLL) return true;
        return EditTextWidth(e, 0, (int)e->text.size()) <= e->format.right - e->format.left;
    }
    if (e->style & (ES_AUTOVSCROLL | WS_VSCROLL)) return true;
    return (int)e->lines.size() <= EditVisibleLines(e);
}

void AfterChange(EditState* e) {
    e->modified = true;
    EditLayoutLines(e);
    EditScrollToCaret(e);
    EditNotify(e, EN_UPDATE);
    EditRedraw(e);
    EditNotify(e, EN_CHANGE);
}

}  // namespace

EditChange EditReplaceSelection(EditState* e, const char* insert, int count, EditUndo undo) {
    std::string add(insert, (size_t)std::max(0, count));
    if (e->style & ES_UPPERCASE) {
        for (char& c : add) c = (char)CharUpper1252((BYTE)c);
    } else if (e->style & ES_LOWERCASE) {
        for (char& c : add) c = (char)CharLower1252((BYTE)c);
    }
    int from = EditSelMin(e);
    int to = EditSelMax(e);
    int kept = (int)e->text.size() - (to - from);
    bool cut = false;
    if (kept + (int)add.size() > e->limit) {
        int room = std::max(0, e->limit - kept);
        // Never split a line break in two.
        if (room > 0 && room < (int)add.size() && add[(size_t)room - 1] == '\r' &&
            add[(size_t)room] == '\n') {
            --room;
        }
        add.resize((size_t)room);
        cut = true;
    }
    if (add.empty() && from == to) {
        if (!cut) return EditChange::Nothing;
        EditNotify(e, EN_MAXTEXT);
        return EditChange::NoRoom;
    }
    if ((int)add.size() > to - from && ShouldFailCall("LocalReAlloc")) {
        EditNotify(e, EN_ERRSPACE);
        return EditChange::NoMemory;
    }
    std::string before = e->text;
    int beforeAnchor = e->anchor;
    int beforeCaret = e->caret;
    e->text.replace((size_t)from, (size_t)(to - from), add);
    e->anchor = e->caret = from + (int)add.size();
    EditLayoutLines(e);
    if (!FitsTheBox(e)) {
        e->text = std::move(before);
        e->anchor = beforeAnchor;
        e->caret = beforeCaret;
        EditLayoutLines(e);
        EditNotify(e, EN_MAXTEXT);
        return EditChange::NoRoom;
    }
    // Undo keeps the text as it was before this change.
    std::swap(e->text, before);
    std::swap(e->anchor, beforeAnchor);
    std::swap(e->caret, beforeCaret);
    SaveUndo(e, undo);
    std::swap(e->text, before);
    std::swap(e->anchor, beforeAnchor);
    std::swap(e->caret, beforeCaret);
    AfterChange(e);
    if (cut) EditNotify(e, EN_MAXTEXT);
    return EditChange::Made;
}

void EditSetSelection(EditState* e, int anchor, int caret) {
    int length = (int)e->text.size();
    anchor = std::clamp(anchor, 0, length);
    caret = std::clamp(caret, 0, length);
    // A position never falls between the two bytes of a line break.
    if (caret > 0 && caret < length && e->text[(size_t)caret - 1] == '\r' && e->text[(size_t)caret] == '\n') --caret;
    if (anchor > 0 && anchor < length && e->text[(size_t)anchor - 1] == '\r' && e->text[(size_t)anchor] == '\n') --anchor;
    bool changed = anchor != e->anchor || caret != e->caret;
    e->anchor = anchor;
    e->caret = caret;
    e->typingGroup = false;
    int oldFirst = e->firstLine;
    int oldOffset = e->xOffset;
    EditScrollToCaret(e);
    if (changed || oldFirst != e->firstLine || oldOffset != e->xOffset) EditRedraw(e);
}

void EditSetText(EditState* e, const char* text) {
    e->text = text ? text : "";
    e->anchor = e->caret = 0;
    e->firstLine = 0;
    e->xOffset = 0;
    e->canUndo = false;
    e->typingGroup = false;
    e->undoText.clear();
    EditLayoutLines(e);
    EditScrollToCaret(e);
    EditNotify(e, EN_UPDATE);
    EditRedraw(e);
    EditNotify(e, EN_CHANGE);
    e->modified = false;
}

bool EditUndoLast(EditState* e) {
    if (!e->canUndo) return false;
    std::swap(e->text, e->undoText);
    std::swap(e->anchor, e->undoAnchor);
    std::swap(e->caret, e->undoCaret);
    // The undone step's text comes back selected: the part between the
    // common beginning and the common end of the two texts.
    const std::string& now = e->text;
    const std::string& then = e->undoText;
    size_t prefix = 0;
    while (prefix < now.size() && prefix < then.size() && now[prefix] == then[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < now.size() - prefix && suffix < then.size() - prefix &&
           now[now.size() - 1 - suffix] == then[then.size() - 1 - suffix]) {
        ++suffix;
    }
    e->anchor = (int)prefix;
    e->caret = (int)(now.size() - suffix);
    e->typingGroup = false;
    AfterChange(e);
    return true;
}

// --- the clipboard ----------------------------------------------------------

LRESULT EditCopy(EditState* e) {
    int from = EditSelMin(e);
    int to = EditSelMax(e);
    // A password is never handed to the clipboard.
    if (from == to || e->passwordChar) return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)(to - from + 1));
    if (!block) return 0;
    char* bytes = (char*)GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(bytes, e->text.data() + from, (size_t)(to - from));
    bytes[to - from] = 0;
    GlobalUnlock(block);
    if (!OpenClipboard(e->hwnd)) {
        GlobalFree(block);
        return 0;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
    return 0;
}

LRESULT EditClear(EditState* e) {
    if ((e->style & ES_READONLY) || EditSelMin(e) == EditSelMax(e)) return 0;
    EditReplaceSelection(e, "", 0, EditUndo::NewStep);
    return 0;
}

LRESULT EditCut(EditState* e) {
    if ((e->style & ES_READONLY) || e->passwordChar) return 0;
    EditCopy(e);
    EditClear(e);
    return 0;
}

LRESULT EditPaste(EditState* e) {
    if (e->style & ES_READONLY) return 0;
    if (!OpenClipboard(e->hwnd)) return 0;
    std::string pasted;
    HANDLE block = GetClipboardData(CF_TEXT);
    if (block) {
        const char* bytes = (const char*)GlobalLock(block);
        if (bytes) {
            size_t size = GlobalSize(block);
            size_t n = 0;
            while (n < size && bytes[n]) ++n;
            pasted.assign(bytes, n);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    if (!EditIsMultiLine(e)) {
        // A single-line control takes the first line only.
        size_t end = pasted.find_first_of("\r\n");
        if (end != std::string::npos) pasted.resize(end);
    } else {
        // Bare line feeds or returns become the control's "\r\n".
        std::string fixed;
        for (size_t i = 0; i < pasted.size(); ++i) {
            char c = pasted[i];
            if (c == '\r' && i + 1 < pasted.size() && pasted[i + 1] == '\n') {
                fixed += "\r\n";
                ++i;
            } else if (c == '\r' || c == '\n') {
                fixed += "\r\n";
            } else {
                fixed += c;
            }
        }
        pasted.swap(fixed);
    }
    if (pasted.empty()) return 0;
    EditReplaceSelection(e, pasted.data(), (int)pasted.size(), EditUndo::NewStep);
    return 0;
}
