// journalsrows.cpp -- the range, the line cells and the zoom arrows of the
// windows that list posted journal lines.
#include "ledger/journalsrows.h"

#include <cstring>

#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/datetext.h"
#include "app/framework.h"
#include "app/modules.h"
#include "app/periods.h"
#include "app/recorduse.h"
#include "app/windowkit.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/resource.h"

namespace {

// Keeps a date range in step with the fiscal periods derived from it, and turns a stored journal
// line into cells that a row can draw. SetRangeToThisMonth and EditRangeField both finish in
// ComputeRangePeriods; code that writes the dates or marks itself must call it too. ReadLineCells
// copies the facts out and releases the records, so the drawing functions work from the copy
// alone. The zoom arrow and ShowLineTransaction both step back to the transaction's first line
// before they decide anything.
constexpr int16_t kJournalNames = 522;
constexpr int16_t kFirstSaleKind = 26, kLastSaleKind = 29;

// The first line decides for the whole transaction, so its rows show the same shade whichever line
// they hold. With no hook installed, the line stands for itself.
KitArrowShade LineShade(int16_t line) {
    int16_t first = Modules.FirstLineOfTransaction != nullptr ? Modules.FirstLineOfTransaction(line) : line;
    return IsRecordChangeable(kJournalLinesTable, first) ? kArrowSolid : kArrowGrey;
}

}  // namespace

// --- the range ------------------------------------------------------------------------

void ComputeRangePeriods(JournalRange* range) {
    DateToPeriod(range->from, range->fromIsPeriod13 != 0, &range->fromYearIndex, &range->fromPeriod);
    DateToPeriod(range->to, range->toIsPeriod13 != 0, &range->toYearIndex, &range->toPeriod);
}

void SetRangeToThisMonth(JournalRange* range) {
    DateTimeRec today{};
    Secs2Date(Today, &today);
    // With Today on 17 May the range runs from 1 May to 17 May; on the first of a month both ends
    // are the same day.
    range->from = DateOfDay(today.year, today.month, 1);
    range->to = Today;
    range->fromIsPeriod13 = 0;
    range->toIsPeriod13 = 0;
    ComputeRangePeriods(range);
}

ListDateRange ListRangeOf(const JournalRange& range) {
    return ListDateRange{{range.from, range.fromIsPeriod13}, {range.to, range.toIsPeriod13}};
}

WatchedRange WatchedRangeOf(const JournalRange& range) {
    return WatchedRange{range.from, range.fromIsPeriod13, range.to, range.toIsPeriod13};
}

bool EditRangeField(bool entering, JournalRange* range, RangeEnd end) {
    Date* date = end == kRangeFrom ? &range->from : &range->to;
    uint8_t* flag = end == kRangeFrom ? &range->fromIsPeriod13 : &range->toIsPeriod13;
    // Editing works on copies, so an aborted or unchanged entry leaves the range as it was.
    Date typed = *date;
    bool period13 = *flag != 0;
    EditDateField(entering, &typed, &period13);
    // A changed mark counts even when the date is the same, because the period depends on both.
    if (entering || AbortFlag || (typed == *date && period13 == (*flag != 0))) return false;
    *date = typed;
    *flag = period13 ? 1 : 0;
    ComputeRangePeriods(range);
    return true;
}

// --- journal lines ------------------------------------------------------------------------

bool ReadLineCells(int16_t line, LineCells* cells) {
    *cells = LineCells{};
    RecordUse use;
    if (!BeginRecordUse(kJournalLinesTable, line, &use)) return false;
    cells->account = RecordWord(use, LineAt::kAccount);
    cells->journalCode = RecordWord(use, LineAt::kJournalCode);
    cells->source = RecordWord(use, LineAt::kSource);
    cells->flags = uint16_t(RecordWord(use, LineAt::kFlags));
    cells->amount = RecordDouble(use, LineAt::kAmount);
    cells->date = Date(RecordLong(use, LineAt::kDate));
    // Eight bytes are copied and the NUL goes at index 8, so a reference that fills all eight is
    // still terminated.
    std::memcpy(cells->reference, use.bytes + LineAt::kReference, LineAt::kMaxReference);
    cells->reference[LineAt::kMaxReference] = 0;
    int16_t allocation = RecordWord(use, LineAt::kJobAllocation);
    // The line is released before the same RecordUse serves the allocation, which is why the
    // allocation number is read first.
    EndRecordUse(&use);
    // The job stays 0 without an allocation, or if its record can't be opened; the line still
    // counts as read.
    if (allocation != 0 && BeginRecordUse(kJobAllocationsTable, allocation, &use)) {
        cells->job = RecordWord(use, AllocationAt::kJob);
        EndRecordUse(&use);
    }
    return true;
}

bool LineIsCredit(const LineCells& cells) { return (cells.flags & LineAt::kCredit) != 0; }

void DrawLineAmount(int16_t id, const LineCells& cells, double amount, int16_t zeroList, int16_t zeroItem) {
    // The test is on the amount passed in, which may differ from cells.amount; a zero without the
    // print flag is drawn as money.
    if (amount == 0 && (cells.flags & LineAt::kPrint) != 0) {
        char text[256];
        GetIndString(text, zeroList, zeroItem);
        KitDrawCellText(id, text, kAlignRight);
        return;
    }
    KitDrawMoney(id, amount);
}

void DrawLineDate(int16_t id, const LineCells& cells) {
    char text[256];
    FormatDate(cells.date, (cells.flags & LineAt::kPeriod13) != 0, text);
    KitDrawCellText(id, text, kAlignRight);
}

void DrawLineJournal(int16_t id, const LineCells& cells) {
    char text[256];
    // Codes start at 0 and string items at 1, so code 2 takes item 3.
    GetIndString(text, kJournalNames, int16_t(cells.journalCode + 1));
    KitDrawCellText(id, text, kAlignRight);
}

void DrawLineZoomArrow(int16_t id, int16_t line) { KitDrawZoomArrow(id, LineShade(line)); }

// The shade is worked out afresh at the click, so it follows the record's state at that moment.
bool TrackLineZoomArrow(int16_t id, int16_t line) { return KitTrackZoomArrow(id, LineShade(line)); }

void ShowLineTransaction(int16_t line) {
    int16_t first = Modules.FirstLineOfTransaction != nullptr ? Modules.FirstLineOfTransaction(line) : line;
    LineCells cells;
    if (!ReadLineCells(first, &cells) || cells.source == 0) return;
    int16_t record = first;
    // Source 27 sends the sale or purchase found from the first line; source 30 sends the first
    // line itself.
    if (cells.source >= kFirstSaleKind && cells.source <= kLastSaleKind) record = FindEntrySalePurchase(first);
    PostDeferred(QueueShow, MAKELONG(cells.source, record));
}
