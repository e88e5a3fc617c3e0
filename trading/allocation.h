// allocation.h -- the allocation list of open invoices: the documents of
// one card as rows over which an amount is spread with early-payment
// discounts, and the posting of the result as up to three transactions
// (the allocation, the discounts taken, the extra amount beyond the
// documents).
//
// The engine keeps no state: Apply Payments, Make Payments and Settle
// Returns own their rows, header, lines and amounts and hand them to
// every call. A ledger index (0 sales, 1 purchases) chooses the signs and
// the linked accounts.
//
// Signs. Documents keep their amounts with the ledger's sign (a sale's
// balance due positive, a purchase's negative); the rows' applied amounts
// are positive working amounts, and a row's discount carries the ledger's
// sign (negative for a sale, positive for a purchase).
//
//   bank line (caller) + one line per allocated row + extra line
//       -> allocation transaction (the caller's journal)
//   discounts of settled rows -> discount transaction (ledger's journal)
//   extra amount -> linked account 15 / 23 (ledger's journal)
#pragma once

#include <cstdint>

#include "ledger/posting.h"
#include "platform/dates.h"
#include "platform/memory.h"

// One listed document, kept in a Handle of rows in list order.
struct AllocationRow {
    double RowAppliedAmount;  // allocated, as typed (positive; a reversal negates it)
    double RowDiscount;       // with the ledger's sign
    int16_t RowInvoice;       // the document (table 15)
};

inline AllocationRow* AllocationRowsOf(Handle rows) { return reinterpret_cast<AllocationRow*>(rows); }
inline int16_t AllocationRowCount(Handle rows) {
    return rows == nullptr ? 0 : int16_t(GetHandleSize(rows) / int32_t(sizeof(AllocationRow)));
}

// The payment date of each ledger, which DiscountAvailable reads, and its
// period-13 flag; kept from one payment to the next.
extern Date SalesPaymentDate;
extern Date PurchasePaymentDate;
extern uint8_t PaymentPeriod13;
// Both dates become today, not period 13: a data file was just opened.
void ResetPaymentDates();

// The messages of the allocation list ('STR#' 20008).
constexpr int16_t kAllocationMessages = 20008;
enum AllocationMessage : int16_t {
    kAllocWordPurchasesDiscount = 8,
    kAllocWordSalesDiscount = 9,
    kAllocDiscountsStay = 10,            // ^0 the amount, ^1 item 9 / 8
    kAllocWordOrderDeposit = 11,         // purchases
    kAllocWordSaleDeposit = 12,
    kAllocWordReversed = 13,
    kAllocWordDeleted = 14,
    kAllocDepositPostedSince = 15,       // ^0 item 14 / 13, ^1 item 12 / 11
    kAllocWordPurchaseOverpaid = 16,
    kAllocWordSaleOverpaid = 17,
    kAllocWordSupplierOverpaid = 18,
    kAllocWordCustomerOverpaid = 19,
    kAllocWordPaid = 20,
    kAllocWordReceived = 21,
    kAllocWordPaidTo = 22,
    kAllocWordReceivedFrom = 23,
    kAllocWordPlural = 24,
    kAllocAskOverpaid = 25,              // ^0 count, ^1..^3 words
    kAllocDiscountMemo = 26,
    kAllocExtraMemo = 27,
    kAllocWordPurchases = 28,
    kAllocWordSales = 29,
    kAllocRoleDiscount = 30,
    kAllocRoleDeposit = 31,
    kAllocRoleExtra = 32,
    kAllocNoLinkedAccount = 33,          // ^0 the role, ^1 the ledger
    kAllocOverAmountLimit = 34,
    kAllocReversalMemo = 35,
    kAllocReversalMemoCard = 36,
    kAllocReverseMenuText = 37,
    kAllocMoneyLeft = 38,                // ^0 the amount
    kAllocRoleReceivable = 39,
    kAllocRolePayable = 40,
    kAllocRoleBank = 41,
    kAllocExtraNotice = 7,               // ^0 item 5 / 6, ^1 amount, ^3 item 1, 2 or 3
};

// The linked-account entries of each ledger.
struct AllocationAccounts {
    int16_t cardAccount;  // receivable / payable
    int16_t bank;
    int16_t deposits;
    int16_t discounts;
    int16_t extra;
};
const AllocationAccounts& AllocationAccountsOf(int16_t ledger);

// Whether the company spreads a changed amount over the documents by
// itself (preference bit 16).
bool AllocatesAutomatically();
// Frees a Handle of one TransactionHeader with its texts; null after.
void DisposeTransactionHeader(Handle* header);

// The early-payment discount still due on the document at its ledger's
// payment date, with the ledger's sign; 0 when none.
double DiscountAvailable(int16_t invoice);

// Nothing for invoice 0; else one row with both amounts 0 (withDiscount:
// the discount available).
void AppendAllocationRow(Handle* rows, int16_t invoice, bool withDiscount);
void RemoveAllocationRow(Handle* rows, int16_t index);
// The index of the first row of the document, or -1.
int16_t FindAllocationRow(Handle rows, int16_t invoice);
// The rows of the documents given, in their order: a document that has a
// row keeps it (both amounts), a new one gets its available discount; a
// row whose document is no longer given hands its amount back to
// *unapplied.
void RebuildAllocationRowsFrom(Handle* rows, const int16_t* documents, int16_t count, double* unapplied);
// The same over the records of selection list `listKind`.
void RebuildAllocationRows(Handle* rows, int16_t listKind, double* unapplied);

// Spreads everything allocated and the extra amount again from the first
// open document, each at its discounted balance; money left over is
// reported (item 38) and stays unapplied.
void AllocateAutomatically(int16_t ledger, double* unapplied, double* extra, Handle rows);

// What a row will leave owing and the discount it keeps when recorded.
struct AllocationWork {
    double amount;     // the applied amount with the posting's sign (negated for a sale)
    double remaining;  // what the document still owes afterwards, made positive for the ledger
    double discount;   // kept only when the document is settled
    int16_t invoice;
};
// The work copies of the rows with an applied amount.
int16_t AllocationWorkRows(int16_t ledger, Handle rows, AllocationWork* out, int16_t room);

// Before a new allocation is recorded: the card's receivable or payable
// account and the bank account of the first line (bankAccount; pass -1
// when the allocation has no bank line), then the discounts, deposits and
// extra accounts that the rows need. The first missing one is named in
// item 33, Linked Accounts is queued and AbortFlag set.
void CheckAllocationLinkedAccounts(Handle rows, double extra, int16_t ledger, int16_t bankAccount);

// Before a recorded allocation is deleted or reversed; false (AbortFlag)
// when an order it paid a deposit on has been posted since.
bool CanTakeBackAllocation(int16_t ledger, int16_t firstLine, Handle lines);

void ReportRemainingDiscounts(int16_t ledger, Handle rows);
void DiscountNotice(int16_t ledger, double amount);
void ExtraAmountNotice(double extra, int16_t journalCode, int16_t ledger);

// Builds and posts (record) or adds to the recap (not record) the
// allocation, its discounts and its extra amount. *lines holds the
// caller's first line on entry and the allocation's lines after. A
// declined question about overpaid documents sets AbortFlag and posts
// nothing.
void PostAllocation(int16_t ledger, Handle rows, double extra, TransactionHeader* header, Handle* lines,
                    int16_t card, int16_t invoiceSlot, bool record);
inline void RecordAllocation(int16_t ledger, Handle rows, double extra, TransactionHeader* header, Handle* lines,
                             int16_t card, int16_t invoiceSlot) {
    PostAllocation(ledger, rows, extra, header, lines, card, invoiceSlot, true);
}

// The recap of an allocation window's transaction: a recorded one shown
// (recorded) as it stands; a new one as recording would post it, worked
// on copies of the header and lines whose first line takes firstAccount.
void RecapAllocation(int16_t ledger, bool recorded, Handle rows, double extra, TransactionHeader* header,
                     Handle lines, int16_t firstAccount, int16_t card, int16_t invoiceSlot);

// The rows of a recorded allocation read back from its lines (the first
// line, the bank or the credit, is passed over): each document's applied
// amount and discount, the extra amount of a card line without a
// document, and the card.
void ReadAllocationRows(int16_t ledger, Handle lines, Handle* rows, double* extra, int16_t* card);

// Turns a recorded allocation into the entry that reverses it: a new
// reference, the memo naming the old one, every line's sides exchanged,
// every row negated; *remainingDiscounts the discounts that stay posted.
void BuildAllocationReversal(int16_t ledger, TransactionHeader* header, Handle lines, Handle rows, int16_t card,
                             double* remainingDiscounts);

// The discount and extra-amount transactions recorded with the allocation
// whose first line is given: the first line of each, 0 when it has none.
void FindAllocationCompanions(int16_t firstLine, int16_t* discountLine, int16_t* extraLine);
// Deletes a recorded allocation together with the discount and
// extra-amount transactions recorded with it, so that no document keeps a
// discount for money no longer received.
void DeleteRecordedAllocation(int16_t firstLine);
