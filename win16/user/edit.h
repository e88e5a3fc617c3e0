// edit.h -- what the EDIT control's files share (edit.cpp: the window
// procedure, painting and the EM_ messages; edittext.cpp: the text, its
// lines, undo, scrolling and the clipboard; editkeys.cpp: keys, typed
// characters and the mouse). Nothing outside the EDIT files includes it;
// the combo box talks to its edit control by messages only.
//
// Text is Windows-1252; a hard line break is "\r\n". Positions are byte
// indexes into the text, 0..length.
#pragma once

#include <string>
#include <vector>

#include "win16/user/user.h"

// One displayed line: text[start, start + length) drawn, then breakLength
// bytes that end it ("\r\n" = 2 for a hard break, 0 for a wrap or the end).
struct EditLine {
    int start;
    int length;
    int breakLength;
};

struct EditState {
    HWND hwnd = 0;
    DWORD style = 0;            // a copy of GWL_STYLE, refreshed per message
    std::string text;
    int anchor = 0;             // the fixed end of the selection
    int caret = 0;              // the moving end; the caret stands here
    int limit = 30000;          // EM_LIMITTEXT
    bool modified = false;      // EM_GETMODIFY
    BYTE passwordChar = 0;      // drawn instead of each character; 0 none
    bool focused = false;
    bool tracking = false;      // the left button is down on the control

    // Undo: the text and selection before the last change. EM_UNDO swaps
    // them with the present ones, so a second undo redoes.
    bool canUndo = false;
    std::string undoText;
    int undoAnchor = 0;
    int undoCaret = 0;
    bool typingGroup = false;   // consecutive typed characters undo together

    // Font and its measures, cached when the font is set.
    HFONT font = 0;             // 0: the system font
    int charWidths[256] = {};
    int lineHeight = 16;

    // Layout.
    RECT format{};              // where text goes, client coordinates
    std::vector<EditLine> lines;  // never empty
    int firstLine = 0;          // multi-line: the top visible line
    int xOffset = 0;            // pixels scrolled to the left
};

EditState* EditStateOf(HWND hwnd);

// --- edittext.cpp -----------------------------------------------------------
bool EditIsMultiLine(const EditState* e);
bool EditWraps(const EditState* e);
int EditSelMin(const EditState* e);
int EditSelMax(const EditState* e);
// The character as drawn (the password character, or itself).
BYTE EditShownChar(const EditState* e, BYTE c);
int EditTextWidth(const EditState* e, int start, int count);

void EditMeasureFont(EditState* e);
void EditComputeFormatRect(EditState* e);
void EditLayoutLines(EditState* e);
int EditLineOf(const EditState* e, int position);
// The x (client coordinates) where line `line` starts, scrolling and
// alignment applied.
int EditLineX(const EditState* e, int line);
// The client point of a position: top of its line.
POINT EditPositionPoint(const EditState* e, int position);
// The position nearest to a client point.
int EditPositionFromPoint(const EditState* e, int x, int y);
int EditVisibleLines(const EditState* e);

// Scrolls so that the caret shows; moves the caret to its place.
void EditScrollToCaret(EditState* e);
void EditPlaceCaret(EditState* e);
void EditUpdateScrollBars(EditState* e);
// Repaints the control now (the change is visible when this returns).
void EditRedraw(EditState* e);

void EditNotify(EditState* e, WORD code);

enum class EditUndo : uint8_t { NewStep, ContinueTyping };
// What a replacement did: changed the text (perhaps cut short at the
// limit), or nothing because there was no room for any of it (the text
// limit, or a box that does not scroll is full), no memory, or nothing to
// do.
enum class EditChange : uint8_t { Made, NoRoom, NoMemory, Nothing };
// Replaces the selection with `insert` (count bytes), as typing, pasting
// and EM_REPLACESEL do: case conversion, the text limit (EN_MAXTEXT), the
// room of a box that does not scroll, undo, the modify flag, EN_UPDATE,
// the repaint and EN_CHANGE.
EditChange EditReplaceSelection(EditState* e, const char* insert, int count, EditUndo undo);
// Moves the selection (caret at `caret`), repaints what changed.
void EditSetSelection(EditState* e, int anchor, int caret);
void EditSetText(EditState* e, const char* text);
bool EditUndoLast(EditState* e);

LRESULT EditCopy(EditState* e);
LRESULT EditCut(EditState* e);
LRESULT EditPaste(EditState* e);
LRESULT EditClear(EditState* e);

// --- editkeys.cpp -----------------------------------------------------------
LRESULT EditKeyDown(EditState* e, WPARAM key);
LRESULT EditChar(EditState* e, WPARAM character);
LRESULT EditButtonDown(EditState* e, WPARAM keys, LPARAM where);
LRESULT EditButtonDoubleClick(EditState* e, LPARAM where);
LRESULT EditMouseMove(EditState* e, LPARAM where);
LRESULT EditButtonUp(EditState* e);
int EditWordLeft(const EditState* e, int position);
int EditWordRight(const EditState* e, int position);
