// returns.h -- settling a return: a recorded sale or purchase in credit
// is either applied to the card's other documents through the allocation
// list (in the ledger's own journal) or refunded (in the cash journal: a
// cheque to the customer, a deposit of the supplier's refund).
//
// ReturnsState (app/modules.h) holds each ledger's state (0 new, 2 a
// recorded settlement that may change, 3 one that may not, 4 its
// reversal prepared), ReturnsFlag its unrecorded changes; RefundMode and
// ReturnsCard (app/listchoices.h) are what the lists of credits and of
// the card's documents read.
#pragma once

#include <cstdint>

#include "ledger/posting.h"
#include "platform/dates.h"
#include "platform/memory.h"

struct ReturnEntry {
    Handle rows;              // AllocationRows (apply mode)
    Handle header;            // one TransactionHeader
    Handle lines;             // PostingLines; line 0 the credit or bank line
    double creditAmount;      // what the credit leaves to settle, positive
    double unapplied;         // apply mode: not yet allocated
    double extra;
    double reversedDiscount;
    int16_t credit;           // the document in credit
    int16_t firstLine;        // the recorded settlement shown, 0 none
    int16_t currentRow;
    Date savedDate;
    uint8_t savedPeriod13;
};
extern ReturnEntry Returns[2];
// The date of settlements, kept from one to the next.
extern Date ReturnDate;
extern uint8_t ReturnPeriod13;
// The cheque-printed box of the last new sales refund.
extern uint8_t ReturnChequePrintedDefault;

// The messages of Settle Returns ('STR#' 20005).
constexpr int16_t kReturnMessages = 20005;
enum ReturnMessage : int16_t {
    kReturnWordPurchaseCredit = 1,
    kReturnWordSaleCredit = 2,
    kReturnUnapplied = 3,
    kReturnNoRefundAmount = 4,
    kReturnNoAmount = 5,
    kReturnNoPurchases = 6,
    kReturnNoSales = 7,
};

TransactionHeader* ReturnHeaderOf(int16_t ledger);
PostingLine* ReturnLinesOf(int16_t ledger);

// The credit chosen in Select from List: the record to apply, or minus
// the record to refund. Builds the settlement's transaction; 0 closes
// the window.
void ChooseReturnCredit(int16_t ledger, int16_t value);
// The amount settled (field 4): at most what the credit leaves; in apply
// mode the unapplied amount follows it.
void SetReturnAmount(int16_t ledger, double amount);
void SetReturnRowApplied(int16_t ledger, int16_t row, double amount);
// Rebuilds the rows from list kind 28 + ledger, keeping the amounts.
void RefreshReturnRows(int16_t ledger);
void RefreshReturnsAllocationsOfCurrent();
// Records the settlement; refuses with an alert and AbortFlag money not
// applied, a zero amount, a missing linked account or a closed date.
void RecordReturn(int16_t ledger);
// The transactions recording would post (a recorded one: its own),
// handed to the recap.
void RecapReturn(int16_t ledger);
// Loads the recorded settlement that holds journal line `line`: its
// mode, credit, card, rows and extra amount; state 2 or 3.
void LoadRecordedReturn(int16_t ledger, int16_t line);
// Erase: discards a new settlement or a prepared reversal, deletes a
// recorded one (state 2) with the discounts and extra amount posted with
// it, or prepares the reversal of a locked one (state 3).
void EraseReturn(int16_t ledger);
// Frees what the ledger's settlement holds, giving an unused reference
// back; the state becomes 0.
void ReleaseReturn(int16_t ledger);
// Frees both ledgers' handles and nothing else (a reset of the process).
void DisposeReturns();
