// paymentskit.h -- what the windows of the allocation list (Apply
// Payments, Make Payments, Settle Returns) do alike around its rows: the
// item of the row field being edited, the steps of Tab and the arrows
// into, through and out of the rows (scrolling the list when a step
// leaves the view), and the printed flag of a recorded cheque written
// back to its first journal line.
//
// Fields are those of trading/paymentswindow.h (AllocationField); a row
// field is the discount (7) or the applied amount (8) of the current row.
#pragma once

#include <cstdint>

#include "platform/memory.h"

// The item of row field 7 or 8 of `currentRow`: its cell while the row
// exists and is visible, else `emptyItem`.
int16_t AllocationRowFieldItem(int16_t field, int16_t currentRow, Handle rows, int16_t emptyItem);
// The last row shown in the list, -1 when none.
int16_t LastVisibleAllocationRow(Handle rows);
// Scrolls the list one line at a time until `row` is shown.
void ScrollAllocationRowIntoView(int16_t row);
// ScrollToField: the list scrolled so that `row` is shown, the first row
// when it lay above the view, the last when below.
void ScrollToAllocationRow(int16_t row);

// The field after `field` for the key just pressed (KeyAction): Up and
// Shift+Tab go back, every other key forward. A reversal visits 2, 3 and
// 6 only. Otherwise Down in a row goes to 9 and Enter counts from 8;
// forward from `listEntryField` enters the first visible row, back from 9
// the last visible one; back from 7 of a row goes to 8 of the row above
// and forward from 8 to 7 of the row below (*currentRow follows, the list
// scrolls), 9 after the last row; every other step adds or takes one,
// wrapping between 1 and 9. The caller passes over fields it cannot enter.
int16_t NextAllocationField(int16_t field, bool reversal, int16_t listEntryField, Handle rows, int16_t* currentRow);

// The printed flag of a recorded cheque stored in its first journal line
// (flag bit 11), announced for the windows that show it; the cheque list
// of the print run is rebuilt when it prints cheques. Nothing when the
// line already holds it.
void WriteChequePrintedFlag(int16_t firstLine, bool printed);
