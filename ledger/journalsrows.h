// journalsrows.h -- what the Journals window and the five Search windows
// share: their range of dates, the cells of a journal line in a row, the
// zoom arrows that reopen a transaction, and the few item operations of
// the windows that show posted lines.
//
// Everything works on the current window, which the framework makes
// current before it calls a handler. The rows are fixed display items,
// `columns` to a row from item 1001, whose records the Refresh handler
// sets from the window's selection list and its top row (list 9).
#pragma once

#include <cstdint>

#include "app/listchoices.h"
#include "ledger/notices.h"
#include "platform/dates.h"
#include "win16/win16.h"

// A range of dates with its period-13 flags, and the year index and
// period of each end (DateToPeriod), kept beside them.
struct JournalRange {
    Date from;
    uint8_t fromIsPeriod13;
    int16_t fromYearIndex, fromPeriod;
    Date to;
    uint8_t toIsPeriod13;
    int16_t toYearIndex, toPeriod;
};

// The first day of today's month to today, neither in period 13.
void SetRangeToThisMonth(JournalRange* range);
void ComputeRangePeriods(JournalRange* range);
ListDateRange ListRangeOf(const JournalRange& range);
WatchedRange WatchedRangeOf(const JournalRange& range);
// The from (end 0) or to (end 1) date field: entered as a date with its
// period-13 mark; on leaving, a changed date or mark is stored with its
// period and answers true.
enum RangeEnd : int16_t { kRangeFrom = 0, kRangeTo = 1 };
bool EditRangeField(bool entering, JournalRange* range, RangeEnd end);

// --- items of the current window ----------------------------------------------
int16_t RowItemIndex(int16_t id);
RECT RowItemRect(int16_t id);
void SetRowItem(int16_t id, int16_t recno, bool active);
// The record of item `id` while it is active, else 0.
int16_t ActiveItemRecord(int16_t id);
// The id of the field being edited while the edit control shows, else 0.
int16_t ShownEditField();
void SetFieldToEdit(int16_t id);
void ShowRowLabel(int16_t id, bool highlighted, bool redraw);
void DrawItemText(int16_t id, const char* text, int16_t align);
void DrawItemMoney(int16_t id, double value);
void FrameItem(int16_t id);
// The main list's rows that fit in its frame, at most `rows`.
int16_t VisibleListRows(int16_t rows);
int16_t ListTopRow();
// The main list's frame invalidated; with a reason (data changed or the
// window resized) the scroll bars follow the list's count.
void InvalidateMainList(int16_t reason);
// The rows a scroll of n rows uncovered: the first n, or with a negative
// n that many at the bottom of the `visible` rows.
void PaintScrolledRows(int16_t n, int16_t visible, void (*paintRow)(int16_t row));
// Every control of the current window repainted: the window does not clip
// its children, so its first paint covers them.
void RedrawControls();
// Makes the open window of kind current with its port; false when none.
bool MakeKindCurrent(int16_t kind);

// --- journal lines --------------------------------------------------------------
// The stored facts of a journal line that the rows show.
struct LineCells {
    int16_t account, job, source, journalCode;
    uint16_t flags;
    double amount;
    Date date;
    char reference[10];
};
bool ReadLineCells(int16_t line, LineCells* cells);
bool LineIsCredit(const LineCells& cells);
// The amount as the list shows it: by FormatMoney, or `zeroText` (item
// `zeroItem` of 'STR#' `zeroList`) for a line of 0 waiting to be printed.
void DrawLineAmount(int16_t id, const LineCells& cells, double amount, int16_t zeroList, int16_t zeroItem);
void DrawLineDate(int16_t id, const LineCells& cells);
void DrawLineJournal(int16_t id, const LineCells& cells);

// The zoom arrow of a row: solid while the transaction may still be
// changed, grey once it may not.
void DrawLineZoomArrow(int16_t id, int16_t line);
bool TrackLineZoomArrow(int16_t id, int16_t line);
// The arrow of a record (a sale or purchase: changeable or not).
void DrawRecordArrow(int16_t id, bool changeable);
bool TrackRecordArrow(int16_t id, bool changeable);
// Queues the show of the window that recorded the line's transaction: its
// first line's source kind, with the sale or purchase it belongs to for
// the sales and purchase kinds 26 to 29. Nothing for a line without a
// source kind.
void ShowLineTransaction(int16_t line);
