// windowkit.h -- what every entry window does with its display items:
// find them by id, set their record and active state, draw a value in
// one, frame one, and draw and track the small zoom arrows.
//
// Everything works on the current window, as the framework makes it
// current before it calls a handler.
#pragma once

#include <cstdint>

#include "win16/win16.h"

// Index of the current window's item `id`, -1 when it has none.
int16_t KitItemIndex(int16_t id);
bool KitItemActive(int16_t id);
RECT KitItemRect(int16_t id);
// SetDisplayItem by id; nothing for an id the window lacks.
void KitSetItem(int16_t id, int16_t recno, bool active, bool redraw);
// The label by id shown or hidden.
void KitShowLabel(int16_t id, bool visible, bool redraw);
// The id of the field being edited, 0 none.
int16_t KitEditedField();
void KitSetEditMode(int16_t id);

// Texts in the data font, in item `id` (not while it is being edited).
void KitDrawText(int16_t id, const char* text, int16_t align);
void KitDrawTextBox(int16_t id, const char* text);
void KitDrawMoney(int16_t id, double value);
void KitUseDataFont();
void KitUseLabelFont();
// Item `id` framed; in the label colour on a colour display.
void KitFrame(int16_t id, bool labelColour);
void KitFrameDouble(int16_t id);
// A band inverted over item `id`.
void KitInvert(int16_t id);

// The zoom arrow (pointing right) drawn into item `id`, and tracked while
// the mouse button is down: true when released over it.
void KitDrawZoomArrow(int16_t id);
bool KitTrackZoomArrow(int16_t id);
// The picture button "PICT<pict>" in item `id`, dimmed when inactive.
void KitDrawPicture(int16_t id, int16_t pict);
bool KitTrackPicture(int16_t id, int16_t pict);

// The first period of the current financial year whose history may not
// be typed yet: today's period while today lies in that year, 13 once the
// year is over (all twelve may be typed), 1 before it begins (none).
int16_t FirstPeriodNotYetClosed();
// The calendar month (1-12) of period p (1-12) of the financial year.
int16_t MonthOfPeriod(int16_t period);
// Every display item of the current window invalidated (the controls
// keep their pixels: the window clips its children).
void KitInvalidateItems();
// Every control of the current window repainted.
void KitRedrawControls();

// Makes the open window of `kind` current with its port; false when none.
bool KitMakeKindCurrent(int16_t kind);
// The Save slot of a window that edits fields: the field left (its value
// stored) and, unless that was refused, entered again.
void KitLeaveAndEnterField();
// Item `id` framed with horizontal rules every `step` pixels and vertical
// rules at x1 and x2 from its left edge (all three scaled).
void KitDrawRuledFrame(int16_t id, int16_t step, int16_t x1, int16_t x2);
// A text in the label font and, on a colour display, the label colour.
void KitDrawLabelText(int16_t id, const char* text, int16_t align);

// --- the rows of the window's main list (list 9) ---------------------------------
// `columns` display items a row from id 1001, each holding the record of
// its row.
int16_t KitRowItem(int16_t columns, int16_t row, int16_t column);
int16_t KitTopRow();
// The rows of items the window has, and how many of them the list shows.
int16_t KitRowCount(int16_t columns);
int16_t KitVisibleRows(int16_t columns);
// The row of `record` (an entry of selection list `list`) invalidated,
// when it is visible.
void KitInvalidateRecordRow(int16_t columns, int16_t list, int16_t record);
// The ScrollRows slot: paints n rows from the top, or the last -n rows.
void KitScrollRows(int16_t columns, int16_t n, void (*paintRow)(int16_t row));
