// salerecord.h -- recording a sale or purchase: the checks that may refuse
// or question it, the payment taken when it is recorded, the transaction
// built from its buffer, and saving it as a new document or over the one
// it was read from.
//
//   Record -> ValidateInvoice -refused-> alert, AbortFlag, nothing changed
//                             -sound-> RecordSaleEntry: a new document
//   (CreateInvoice) or the old one re-recorded in place (unposted, taken
//   out of its chains, rewritten, posted again)
//
// A document's own transaction goes to the journal of its ledger: the
// receivable (linked account 8) or payable (16) lines name the card with
// card slot 1 and the invoice with slots 0 (lines), 3 (VAT) and 5
// (freight); the income or expense lines merge by account and job. A
// payment made when recording is a second transaction in the cash
// journal between the bank (9 / 17) and the receivable or payable account
// (or, for an order, the deposits account 13 / 21).
#pragma once

#include <cstdint>

#include "ledger/posting.h"
#include "platform/dates.h"
#include "platform/memory.h"

// The state of an entry window's document.
enum EntryMode : int16_t {
    kEntryNew = 0,        // a new document
    kEntryRecalled = 1,   // recalled from a recurring template
    kEntryRecorded = 2,   // a recorded document that may be changed
    kEntryLocked = 3,     // a recorded document that may not
    kEntryReversal = 4,   // the reversal of a locked document, not yet recorded
    kEntryOrder = 5,      // a recorded order
};

// What an entry window holds of the document it records.
struct SaleEntry {
    int16_t mode;           // EntryMode
    int16_t document;       // the template (mode 1) or the invoice (modes 2, 3, 5); 0 otherwise
    Handle header;          // the sale buffer: a SaleHeader
    Handle lines;           // and its SaleLines
    int16_t lineLayout;     // 1 item lines, 0 account lines
    Date defaultDate;       // the window's default date
    uint8_t defaultPeriod13;
};

// The cheque dialog of a purchase paid today: shows the reference, the
// payee and the memo for the user to change; false for Cancel.
typedef bool (*PaidTodayChequeDialog)(char reference[9], Handle* payee, Handle* memo);

// The messages of recording ('STR#' 20007) and of the entry windows
// ('STR#' 20006) that the recording uses.
constexpr int16_t kSaleMessages = 20007;
constexpr int16_t kSaleWindowMessages = 20006;
constexpr int16_t kLinkedAccountNames = 547;
enum SaleMessage : int16_t {
    kWordPurchase = 1,
    kWordSale = 2,
    kPaymentsApplied = 3,          // ^0 sale / purchase
    kReturnsOpenPurchase = 4,
    kReturnsOpenSale = 5,
    kPaidTodayMemo = 13,           // between the card's name and the number
    kOverCreditLimit = 14,         // ^0 customer / other, ^1 the excess
    kWordOrder = 15,
    kNothingToRecord = 16,         // ^0 order / sale / purchase
    kNoNumber = 17,
    kNoSupplier = 18,
    kNoCustomer = 19,
    kNoLinkedAccount = 20,         // ^0 the account's role
    kNoDepositsAccount = 21,
    kItemWithoutAccount = 23,      // ^0 the item number
    kEarlyDate = 29,               // ^0 sale / purchase
    kNoFreightAccount = 30,
    kNoSupplierReference = 31,
    kWordSales = 32,
    kWordPurchases = 33,
    kJobOnBalanceSheet = 35,       // ^0 the item number, ^1 sales / purchases
    kOrderWithPayments = 36,       // ^0 sale / purchase
    kLineWithoutAccount = 37,
};
// 'STR#' 20006 item 1: the memo of the transfer of an order's deposits.
constexpr int16_t kDepositTransferMemo = 1;
// 'STR#' 547: the roles of the linked accounts that recording may miss.
enum LinkedAccountRole : int16_t {
    kRoleVat = 1,
    kRoleReceivable = 2,
    kRolePayable = 3,
    kRoleReceiptsBank = 4,
    kRolePaymentsBank = 5,
};

// True when the document may be recorded; false with AbortFlag set after
// one alert (or a question answered Cancel) otherwise. oldInvoice is the
// document being re-recorded (0 for a new one); warnEarlyDate asks before
// recording a document dated before today. The cheque dialog is shown for
// a purchase paid today (null: the texts stand as prepared).
bool ValidateInvoice(bool warnEarlyDate, int16_t oldInvoice, Handle header, Handle lines,
                     PaidTodayChequeDialog chequeDialog);
// Asks when the card's balance after amount passes its credit limit;
// Cancel sets AbortFlag. Nothing while AbortFlag is set.
void CheckCreditLimit(double amount, int16_t card);
// The memo, reference and (for a purchase) payee of the paid-today
// payment; Cancel in the cheque dialog sets AbortFlag and gives the
// number back.
void PreparePaidTodayPayment(Handle header, PaidTodayChequeDialog chequeDialog);

// Merges amount into the lines from index start on: into the first line
// of the same account and job on the same side (a credit for amount > 0),
// else a new line; *total grows by amount.
void AddToPostingLines(int16_t start, Handle* postingLines, int16_t account, int16_t job, double amount,
                       int16_t* count, double* total);
// Builds the document's transaction and its paid-today payment; with post
// set posts them and adds to the card and item histories, otherwise adds
// them to the Recap Transaction buffer.
void BuildInvoicePosting(Handle header, Handle lines, bool post, int16_t invoice);

// Saves the validated document of an entry window of the ledger: the
// recalled template rewritten and its due date advanced (mode 1); a
// recorded document re-recorded in place (modes 2 and 5); a new document
// created otherwise. Answers the invoice recorded (0 when refused). The
// buffer stays the window's; the window clears it after recording.
int16_t RecordSaleEntry(int16_t ledger, SaleEntry* entry);
// Prints the one document just recorded when the company asks for it:
// the form layout to print (6 x ledger + 1 + the line layout) becomes
// DocumentFormToPrint, the document the print selection, and the print
// run is opened.
void PrintAfterRecording(int16_t ledger, int16_t invoice);
extern int16_t DocumentFormToPrint;

// The recap buffer: posting without post hands the transactions here
// (Recap Transaction shows them). Null: recap collects nothing.
extern void (*AddRecapLines)(TransactionHeader* header, Handle lines);
