// windowkit.h -- what every entry window does with its display items:
// find them by id, set their record and active state, draw a value in
// one, frame one, draw and track the small arrows, and count, scroll and
// paint the rows of its main list.
//
// Everything works on the current window, as the framework makes it
// current before it calls a handler.
#pragma once

#include <cstdint>

#include "platform/numbers.h"
#include "platform/wintable.h"
#include "win16/win16.h"

// The current window's mark of changes not yet recorded, which the
// close and Show questions read.
void MarkEntryChanged();
void ClearEntryChanged();
bool EntryHasChanges();

// Index of the current window's item `id`, -1 when it has none.
int16_t KitItemIndex(int16_t id);
bool KitItemActive(int16_t id);
RECT KitItemRect(int16_t id);
// The record of item `id` while it is active, else 0.
int16_t KitActiveRecord(int16_t id);
// What setting an item does to the window's item region: an item of the
// region follows its active state (white only while it shows something),
// or the region is left as it is, for windows whose cells share one
// rectangle (a list row's heading and line cells), where one cell emptied
// would take the white from the other.
enum KitRegion : uint8_t { kRegionFollowsItem, kRegionStays };
// SetDisplayItem by id; nothing for an id the window lacks.
void KitSetItem(int16_t id, int16_t recno, bool active, bool redraw, KitRegion region = kRegionFollowsItem);
// Item `id` invalidated as it stands; nothing for an id the window lacks.
void KitInvalItem(int16_t id);
// The label by id shown or hidden (never highlighted), or shown with
// its highlight on or off.
void KitShowLabel(int16_t id, bool visible, bool redraw);
void KitHighlightLabel(int16_t id, bool highlighted, bool redraw);
// The id of the field being edited, 0 none.
int16_t KitEditedField();
void KitSetEditMode(int16_t id);

// Texts in the data font, in item `id` (not while it is being edited).
void KitDrawText(int16_t id, const char* text, int16_t align);
// The same for a cell of a row: right-aligned text keeps 3 pixels
// (scaled) clear of the cell that follows, whose text starts at its left
// edge.
void KitDrawCellText(int16_t id, const char* text, int16_t align);
void KitDrawTextBox(int16_t id, const char* text);
void KitDrawMoney(int16_t id, double value);
// A standard font (fonts.h: data, label, system) with the style.
void KitUseFont(int16_t which, int16_t style);
void KitUseDataFont();
void KitUseLabelFont();
// Item `id` framed; in the label colour on a colour display.
void KitFrame(int16_t id, bool labelColour);
void KitFrameDouble(int16_t id);
// A band inverted over item `id`.
void KitInvert(int16_t id);

// The zoom arrow (pointing right, in a square of at most 9 pixels centred
// in item `id`) drawn, and tracked while the mouse button is down: true
// when released over it. A grey arrow zooms to what may no longer be
// changed.
enum KitArrowShade : uint8_t { kArrowSolid, kArrowGrey };
void KitDrawZoomArrow(int16_t id, KitArrowShade shade = kArrowSolid);
bool KitTrackZoomArrow(int16_t id, KitArrowShade shade = kArrowSolid);
// A solid arrow filling item `id`, drawn and tracked the same way.
void KitDrawArrow(int16_t id, ArrowDirection direction);
bool KitTrackArrow(int16_t id, ArrowDirection direction);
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
// A text in the label font with the style and, on a colour display, the
// label colour.
void KitDrawLabelText(int16_t id, const char* text, int16_t align, int16_t style = 0);

// --- the rows of the window's main list (list 9) ---------------------------------
// `columns` display items a row from id 1001, each holding the record of
// its row.
int16_t KitRowItem(int16_t columns, int16_t row, int16_t column);
// The main list itself, and its top row; the window has one.
ListEntry& KitMainList();
int16_t KitTopRow();
// The rows of items the window has, and how many of them the list shows.
int16_t KitRowCount(int16_t columns);
int16_t KitVisibleRows(int16_t columns);
// Of `rows` rows of items, how many the list shows: the rows that fit in
// its frame, never more than there are.
int16_t KitVisibleListRows(int16_t rows);
// The main list's frame invalidated; with a reason (data changed or the
// window resized) the scroll bars follow the list's count.
void KitInvalidateMainList(int16_t reason);
// The row of `record` (an entry of selection list `list`) invalidated,
// when it is visible.
void KitInvalidateRecordRow(int16_t columns, int16_t list, int16_t record);
// The ScrollRows slot: paints n rows from the top, or the last -n rows.
void KitScrollRows(int16_t columns, int16_t n, void (*paintRow)(int16_t row));
// The same over the first `visible` rows, for rows not laid out by KitRowItem.
void KitPaintScrolledRows(int16_t n, int16_t visible, void (*paintRow)(int16_t row));
