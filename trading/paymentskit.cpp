// paymentskit.cpp -- the row steps, the row field items and the printed
// flag that the allocation windows share (trading/paymentskit.h).
#include "trading/paymentskit.h"

#include <algorithm>

#include "app/framework.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/windowkit.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "platform/deferred.h"
#include "platform/items.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/allocation.h"
#include "trading/paymentswindow.h"

namespace {

// Bounds a scroll that the list refuses to make.
constexpr int16_t kMostScrollSteps = 1000;

int16_t VisibleRows() { return KitVisibleRows(kAllocationCells); }

}  // namespace

int16_t AllocationRowFieldItem(int16_t field, int16_t currentRow, Handle rows, int16_t emptyItem) {
    // The offset is negative for a row above the view and VisibleRows() or more for one below it.
    // In both cases, and past the last row, there is no cell to edit.
    int16_t visible = int16_t(currentRow - KitTopRow());
    if (currentRow < 0 || currentRow >= AllocationRowCount(rows) || visible < 0 || visible >= VisibleRows()) {
        return emptyItem;
    }
    // Offset 6 is the seventh cell of a row, the discount, and offset 8 the ninth, the amount
    // applied. With top row 3, row 5 is visible row 2: its discount is 1001 + 18 + 6 = 1025 and
    // its applied amount 1027.
    return int16_t(kAllocationFirstCell + kAllocationCells * visible + (field == kAllocAppliedField ? 8 : 6));
}

int16_t LastVisibleAllocationRow(Handle rows) {
    // A short list ends before the view does: top row 4, 10 visible rows and 9 rows in all give
    // min(14, 9) - 1 = 8.
    return int16_t(std::min<int>(KitTopRow() + VisibleRows(), AllocationRowCount(rows)) - 1);
}

void ScrollAllocationRowIntoView(int16_t row) {
    int16_t steps = 0;
    while (row < KitTopRow() && steps++ < kMostScrollSteps) ScrollMainListQuiet(0);
    while (row >= KitTopRow() + VisibleRows() && steps++ < kMostScrollSteps) ScrollMainListQuiet(1);
}

void ScrollToAllocationRow(int16_t row) {
    int16_t index = FindListEntry(kMainListId);
    if (index < 0 || row < 0) return;
    ListEntry& list = ListEntries(CurrentWindowEntry())[index];
    int16_t top = list.topRow;
    // The view moves no further than it must: with top row 3 and 5 visible rows, row 12 gives top
    // row 12 - 5 + 1 = 8, so rows 8 to 12 show.
    if (row < top) top = row;
    else if (row >= top + VisibleRows()) top = int16_t(row - VisibleRows() + 1);
    if (top == list.topRow) return;
    // The top row is set directly, without a scroll step, so the scroll bars and the items have to
    // be brought into line afterwards.
    list.topRow = top;
    SyncAllScrollBars();
    KitInvalidateItems();
}

int16_t NextAllocationField(int16_t field, bool reversal, int16_t listEntryField, Handle rows, int16_t* currentRow) {
    // This relies on the order of the key codes: the keys that go back are kKeyUp and those above
    // it.
    bool back = KeyAction >= kKeyUp;
    int16_t count = AllocationRowCount(rows);
    if (reversal) {
        int16_t f = field;
        // Forward from date (3) passes 4 and 5 and stops at memo (6); forward from 6 gives 7,
        // which wraps to 2.
        do {
            f = int16_t(f + (back ? -1 : 1));
            if (f < kAllocReferenceField) f = kAllocMemoField;
            if (f > kAllocMemoField) f = kAllocReferenceField;
        } while (f == kAllocAmountField || f == kAllocPayeeField);
        return f;
    }
    if (field == kAllocDiscountField || field == kAllocAppliedField) {
        if (KeyAction == kKeyDown) return kAllocExtraField;
        // Enter in a discount is treated as if pressed in the applied amount, so it goes on to the
        // discount of the next row.
        if (KeyAction == kKeyEnter) field = kAllocAppliedField;
        // Back from the discount of row 0 matches none of these cases and ends at listEntryField,
        // the field before the rows.
        if (back && field == kAllocDiscountField && *currentRow > 0) {
            --*currentRow;
            ScrollAllocationRowIntoView(*currentRow);
            return kAllocAppliedField;
        }
        if (!back && field == kAllocAppliedField) {
            if (*currentRow + 1 >= count) return kAllocExtraField;
            ++*currentRow;
            ScrollAllocationRowIntoView(*currentRow);
            return kAllocDiscountField;
        }
        if (!back && field == kAllocDiscountField) return kAllocAppliedField;
        if (back && field == kAllocAppliedField) return kAllocDiscountField;
        return listEntryField;
    }
    if (!back && field == listEntryField) {
        if (count == 0) return kAllocExtraField;
        *currentRow = KitTopRow();
        return kAllocDiscountField;
    }
    if (back && field == kAllocExtraField) {
        if (count == 0) return listEntryField;
        *currentRow = LastVisibleAllocationRow(rows);
        return kAllocAppliedField;
    }
    // Steps among the header fields may land on a field this kind of window lacks; the caller has
    // to step again.
    int16_t f = int16_t(field + (back ? -1 : 1));
    if (f < kAllocCardField) f = kAllocExtraField;
    if (f > kAllocExtraField) f = kAllocCardField;
    return f;
}

void WriteChequePrintedFlag(int16_t firstLine, bool printed) {
    if (firstLine == 0) return;
    Handle r = GetRecord(kJournalLinesTable, firstLine);
    uint16_t flags = uint16_t(GetInt16LE(r + LineAt::kFlags));
    if (printed != ((flags & LineAt::kPrinted) != 0)) {
        flags = uint16_t(printed ? flags | LineAt::kPrinted : flags & ~LineAt::kPrinted);
        PutInt16LE(r + LineAt::kFlags, int16_t(flags));
        RecordChanged(LineAt::kFlagsChange, firstLine);
        if (PrintMode == 0) PostDeferred(QueueListChanged, FindResultsList);
    }
    // The record is released whether or not the flag was changed, to match the GetRecord above.
    ReleaseRecord(kJournalLinesTable, firstLine);
}
