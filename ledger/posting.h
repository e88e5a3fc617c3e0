// posting.h -- a transaction as the recording windows describe it, and
// posting it into journal lines, job allocations, texts, VAT breakdown
// records and the dated chains.
//
// Every window that records money builds one TransactionHeader and a
// Handle of PostingLines and calls PostTransaction, which either posts
// the whole transaction or, when it could not stay balanced and sound,
// refuses it with an alert and writes nothing:
//
//   lines -round to pence-> check (balance, accounts, records, slots,
//   roll-up account, room in every table) -refused-> alert, AbortFlag, 0
//                                          -sound-> records, chains,
//   balances (balances.h), notices (notices.h) -> number of lines
//
// Once posted, a transaction is never changed in place: it is deleted
// with every amount backed out and the changed copy posted (transactions.h).
#pragma once

#include <cstdint>

#include "platform/dates.h"
#include "platform/memory.h"

enum JournalCode : int16_t {
    kSalesJournal = 0,
    kPurchasesJournal = 1,
    kCashJournal = 2,
    kAllJournalCodes = 3,  // in filters only
};

struct TransactionHeader {
    Date date;
    int16_t journalCode;   // JournalCode 0..2
    int16_t sourceKind;    // the window kind that recorded it and reopens it; 0 none
    Handle memo;           // NUL-terminated text, or null; PostTransaction frees it
    Handle secondText;     // NUL-terminated text, or null; PostTransaction frees it
    Handle vatBreakdown;   // kVatRowCount VatBreakdownRows, or null; the caller's
    char reference[9];     // at most 8 characters
    uint8_t period13;      // 1: the date is in period 13
};

// One line of a transaction. The lines are one Handle; their number is the
// Handle's size over sizeof(PostingLine). The account sits at byte 16, where
// the account checks of the chart look for it in the windows' line buffers.
struct PostingLine {
    double debit;          // positive, or 0
    double credit;         // positive, or 0; a credit line when above 0
    int16_t account;       // every line names one, never a header
    int16_t card;          // 0 none
    int16_t invoice;       // 0 none
    int16_t job;           // 0 none
    int16_t cardSlot;      // 0..3: the card balance moved, 0 none
    int16_t invoiceSlot;   // 0..6: the invoice amount moved
    int16_t reconcile;     // 0 open, 1 marked, 2 reconciled
    uint8_t print;         // 1: waits to be printed (a cheque)
    uint8_t secondPrint;   // 1: waits to be printed on a second kind of form
    uint8_t jobIncome;     // 1: the job share is income, 0 expense
    uint8_t printed;       // kept only with print
    uint8_t balancing;     // 1: added to balance the entry
    int16_t vatCode;       // 0 none, 1..10
};
static_assert(__builtin_offsetof(PostingLine, account) == 16, "the account checks read byte 16");

inline int16_t PostingLineCount(Handle lines) {
    return lines == nullptr ? 0 : (int16_t)(GetHandleSize(lines) / (int32_t)sizeof(PostingLine));
}

// Posts the transaction and returns the number of lines posted. Returns 0
// and writes nothing when header or lines is null, when there are no
// lines, or when the transaction is refused (an alert says why and
// AbortFlag is set): lines that, rounded to pence, are negative or do not
// balance; a line without an account, on a header account or on a record
// that is not in the file; a slot outside its range; a profit-and-loss
// line while the roll-up account is not set or is damaged; a table
// without room for every record it needs. The two text handles of the
// header are always taken over (freed, the pointers set to null) when
// header and lines are given; the lines and the VAT breakdown stay the
// caller's, whose rows' stored records then name the new VAT records.
int16_t PostTransaction(TransactionHeader* header, Handle lines);

// The first line of the transaction that `line` belongs to; 0 for 0.
int16_t FirstLineOfTransaction(int16_t line);
// The first line of the transaction that posted the invoice itself (the
// first line of its chain whose invoice slot is 0); 0 when none.
int16_t FindInvoicePosting(int16_t invoice);

// The posting messages ('STR#' 20241).
constexpr int16_t kPostingMessages = 20241;
enum PostingMessage : int16_t {
    kRefusedUnbalanced = 1,        // ^0 debits, ^1 credits
    kRefusedNegativeAmount = 2,
    kRefusedNoAccount = 3,
    kRefusedHeaderAccount = 4,     // ^0 the account's name
    kRefusedMissingRecord = 5,
    kRefusedBadSlot = 6,
    kRefusedNoRollUpAccount = 7,
    kRefusedRollUpDamaged = 8,
    kRefusedTableFull = 9,         // ^0 the table's name
    kRefusedBadJournalCode = 10,
};
