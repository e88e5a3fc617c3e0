// journalsrows.h -- what the Journals window and the five Search windows
// share: their range of dates, the cells of a journal line in a row and
// the zoom arrows that reopen a transaction. Their items are found, set
// and drawn through the window kit (app/windowkit.h).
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

// The zoom arrow of a row (app/windowkit.h): solid while the transaction
// may still be changed, grey once it may not.
void DrawLineZoomArrow(int16_t id, int16_t line);
bool TrackLineZoomArrow(int16_t id, int16_t line);
// Queues the show of the window that recorded the line's transaction: its
// first line's source kind, with the sale or purchase it belongs to for
// the sales and purchase kinds 26 to 29. Nothing for a line without a
// source kind.
void ShowLineTransaction(int16_t line);
