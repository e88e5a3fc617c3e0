// paymentswindow.h -- the window side of the allocation list (the rows
// of a card's documents in list 9 of Apply Payments, Make Payments and
// Settle Returns) and the install of the payments windows.
//
// Each visible row has nine display items from 1001: cell c of row r is
// item 1001 + 9 x (r - top row) + c - 1 (1 the document number, 2 the
// zoom arrow, 3 its click area, 4 the status, 5 the date, 6 the balance
// due, 7 the discount, 8 what is owed after it, 9 the amount applied).
#pragma once

#include <cstdint>

#include "ledger/posting.h"
#include "platform/dates.h"
#include "platform/memory.h"

constexpr int16_t kAllocationFirstCell = 1001, kAllocationCells = 9;
// The fields of an allocation window, as its edit mode tells them apart.
enum AllocationField : int16_t {
    kAllocNoField = 0, kAllocCardField = 1, kAllocReferenceField = 2, kAllocDateField = 3,
    kAllocAmountField = 4, kAllocPayeeField = 5, kAllocMemoField = 6, kAllocDiscountField = 7,
    kAllocAppliedField = 8, kAllocExtraField = 9,
};

// What an allocation window hands the list for editing one of its
// fields 2 to 9.
struct AllocationEdit {
    int16_t ledger;
    Date* date;
    uint8_t* period13;
    double* unapplied;
    double* extra;
    Handle header;      // one TransactionHeader
    Handle lines;       // the first line the bank or credit line
    Handle rows;
    int16_t currentRow;
    double amountLimit; // 0 none
    int16_t sideFlag;
    uint8_t* changed;   // set when the user changes an amount
};

// Loads the edit buffer on entering field `field`, and takes it back on
// leaving it (AbortFlag when the text is refused).
void EditAllocationField(bool entering, int16_t field, const AllocationEdit& e);
// The nine items of every visible row; readOnly makes no cell enterable
// and hides what the row would owe after it.
void SetAllocationRowItems(bool redraw, Handle rows, bool readOnly);
// Draws count visible rows from the top, or the last -count rows.
void DrawAllocationRows(int16_t count, int16_t ledger, Handle rows);
// Draws the window's header items with ids firstId to lastId.
void DrawAllocationHeader(int16_t firstId, int16_t lastId, int16_t ledger, int16_t card, double extra,
                          Handle header, Handle lines, bool signFlag);
// A click on a row cell or a header item: the zoom arrows, the journal
// button, the fields. Returns the field the click makes current (the
// caller's edit mode is set), 0 when none.
int16_t ClickAllocationItem(int16_t ledger, int16_t index, int16_t* currentRow, int16_t journalType);
// The row of a cell item, -1 when the item is not a row cell.
int16_t AllocationRowOfItem(int16_t id);

// Apply Payments (kind 30) and Make Payments (31).
void InstallPaymentsWindows();
