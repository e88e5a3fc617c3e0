// lookbackkit.h -- what the windows that look back over the books do with
// their display items: find them by id, frame them, draw arrows in them,
// repaint the controls over them, and count and paint the rows of their
// main list.
//
// Everything works on the current window, as the framework makes it
// current before it calls a handler.
#pragma once

#include <cstdint>

#include "platform/numbers.h"
#include "platform/wintable.h"
#include "win16/win16.h"

// The rectangle of item `id` as shown; empty when the window has none.
RECT LookBackItemRect(int16_t id);
// SetDisplayItem by id; nothing for an id the window lacks.
void LookBackSetItem(int16_t id, int16_t recno, bool active, bool redraw);
void LookBackInvalItem(int16_t id);
// The field whose edit control is shown, 0 none: it is not drawn beneath.
int16_t LookBackEditedItem();
// Makes `id` the field being edited (0 none).
void LookBackSetEditMode(int16_t id);
// A standard font (fonts.h: data, label, system) with the style.
void LookBackUseFont(int16_t which, int16_t style);
// Item `id` framed; in the label colour on a colour display.
void LookBackFrame(int16_t id, bool labelColour);
// A text in the label font with the style, in the label colour on a
// colour display, aligned in item `id` (celldraw.h's alignments).
void LookBackDrawLabelText(int16_t id, const char* text, int16_t align, int16_t style);
// An arrow drawn in item `id`, and tracked while the mouse button is
// down: true when released over it.
void LookBackDrawArrow(int16_t id, ArrowDirection direction);
bool LookBackTrackArrow(int16_t id, ArrowDirection direction);
// The window does not clip its children: its controls are painted again
// over the items drawn beneath them.
void LookBackRedrawControls();

// The main list (list 9) and the rows of its fixed items: `columns`
// items a row from `firstRowItem`.
ListEntry& LookBackMainList();
int16_t LookBackRowCount(int16_t firstRowItem, int16_t columns);
// The rows that show, never more than there are items for.
int16_t LookBackVisibleRows(int16_t firstRowItem, int16_t columns);
// The ScrollRows slot: after a scroll by n rows (old top minus new), the
// rows that came into view are painted by paintRow.
void LookBackPaintScrolledRows(int16_t n, int16_t visibleRows, void (*paintRow)(int16_t row));
