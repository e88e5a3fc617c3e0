// sales.h -- sales and purchases: their records, the sale buffer that
// holds one of them in memory, and the store that moves a buffer into its
// records and back (creating, reading, unposting and deleting a document,
// its chains, its numbering, the item and card histories and the usage
// counts of the records it names).
//
// A document on disk is one invoice record (table 15) with its lines
// (table 16); in memory it is a sale buffer: a Handle holding one
// SaleHeader and a Handle holding its SaleLines one after another. Sales
// and purchases share every layout; the purchase flag tells them apart.
//
// Signs: every amount carries the sign of its posting on the income or
// expense side, a credit positive. A sale's lines, VAT and freight are
// positive and its paid-today amount negative; a purchase's quantities,
// lines, VAT and freight are negative and its paid-today amount positive.
// The balance due is the sum of the document's amounts: a customer who
// owes has a positive balance, a supplier who is owed a negative one.
//
// Chains of table 15, per ledger (0 sales, 1 purchases), each kept in the
// header record (heads and tails) and, for the status chains, in the card:
//   status chain k = 0..3   links +4/+6   order: year index, period,
//   card status chain       links +12/+14        date, number
//   number chain            links +16/+18 order: number, year index,
//                                                period, date
// Numbers compare as CompareStrings does; a new record goes after the last
// one that does not sort after it, so equal keys keep their order of
// recording. Every document is in exactly one status chain (global and
// card) and in its ledger's number chain.
//
// Usage counts: every record a document or template names (item, account,
// job, card, salesperson, comment, delivery method, VAT code) counts it
// while it does. Only real records are counted: record 0 and VAT codes
// outside 1 to 10 are never counted up or down, so no header record or
// unused table entry is ever touched.
#pragma once

#include <cstdint>

#include "ledger/layouts.h"  // InvoiceAt, InvoiceStatus: what posting reads of the invoice
#include "platform/dates.h"
#include "platform/memory.h"

// --- the records ---------------------------------------------------------------------------

constexpr int16_t kSalesLedger = 0, kPurchasesLedger = 1;
constexpr int16_t kInvoiceKind = 22, kInvoiceLineKind = 23, kRecurringSaleKind = 29,
                  kRecurringSaleLineKind = 30;

// InvoiceSlot: the amount slot of a document that a journal line against
// it changes. Slots 0, 3 and 5 belong to the document's own transaction;
// 1, 2, 4 and 6 are what is applied to it after recording.
enum InvoiceSlot : int16_t {
    kLinesSlot = 0,
    kPaymentsSlot = 1,
    kDepositsSlot = 2,
    kVatSlot = 3,
    kReturnsSlot = 4,
    kFreightSlot = 5,
    kDiscountsSlot = 6,
};
constexpr int16_t kInvoiceSlots = 7;

// Invoice record (table 15, 196 bytes, kind 22). Posting's offsets are in
// InvoiceAt (ledger/layouts.h); the rest of the record is here.
namespace InvoiceAt {
constexpr int kStatusNext = 4, kCardStatusNext = 12, kNumberNext = 16, kFirstJournalLine = 20,
              kFirstSaleLine = 24, kLastSaleLine = 26, kSalesperson = 30, kWindowKind = 32,
              kYearIndex = 34, kPeriod = 36, kMemo = 38, kShipTo = 40, kSecondDate = 44, kNumber = 126,
              kFirstVat = 148, kComment = 152, kCustomerReference = 154, kDeliveryMethod = 176;
constexpr int kNumberRoom = 9, kCustomerReferenceRoom = 21, kRecordBytes = 196;
constexpr uint16_t kPeriod13 = 0x0004, kItemLayout = 0x0008, kPrinted = 0x0020, kFreightVatMask = 0x3F00;
constexpr int kFreightVatShift = 8;
constexpr int16_t kWholeChange = 3900, kStatusChainChange = 3929, kCardStatusChainChange = 3933,
                  kNumberChainChange = 3935, kFirstSaleLineChange = 3939, kLastSaleLineChange = 3940,
                  kPrintedChange = 3967;
}
// Header record of table 15: the ledgers' number counters (int32), their
// last line layouts, and the heads and tails of chain k (0..3 status, 4
// number) of ledger L at 22 + 2 (5 L + k) and 42 + 2 (5 L + k).
namespace InvoicesHeader {
constexpr int kCounters = 4, kLineLayouts = 18, kHeads = 22, kTails = 42;
constexpr int16_t kCounterChange = 3901, kLineLayoutChange = 3905, kHeadChange = 3907, kTailChange = 3917;
constexpr int16_t kNumberChain = 4;
}
// The card's own status chains: heads at +266 + 2 status, tails at +274 +
// 2 status (change codes 2955 + status and 2959 + status).
namespace CardInvoicesAt {
constexpr int kHeads = 266, kTails = 274;
constexpr int16_t kHeadChange = 2955, kTailChange = 2959;
}

// Invoice line (table 16, 84 bytes, kind 23).
namespace InvoiceLineAt {
constexpr int kNext = 4, kInvoice = 8, kItem = 10, kJob = 12, kText = 14, kAccount = 16, kQuantity = 18,
              kUnitPrice = 26, kDiscount = 34, kTotal = 42, kJobNumber = 50, kItemNumber = 56,
              kCostOfSale = 74, kVatCode = 82;
constexpr int kJobNumberRoom = 6, kItemNumberRoom = 14;
constexpr int16_t kWholeChange = 4160, kChainChange = 4161, kCostOfSaleChange = 4174;
}

// Recurring sale or purchase (table 21, 62 bytes, kind 29).
namespace RecurringSaleAt {
constexpr int kNext = 4, kFirstLine = 8, kLastLine = 10, kCard = 12, kSalesperson = 14, kWindowKind = 16,
              kMemo = 18, kShipTo = 20, kComment = 22, kDeliveryMethod = 24, kFreight = 26, kName = 42,
              kFrequency = 44, kMemorised = 46, kNextDue = 50, kStartDate = 54, kFlags = 58;
constexpr uint16_t kPeriod13 = 0x0001, kItemLayout = 0x0002, kPurchase = 0x0004, kMonthOption = 0x0008,
                   kFreightVatMask = 0x3F00;
constexpr int kFreightVatShift = 8;
constexpr int16_t kWholeChange = 5460, kHeadChange = 5461, kTailChange = 5463, kChainChange = 5465,
                  kFirstLineChange = 5467, kLastLineChange = 5468;
// The header record: each ledger's template chain head (+4 + 2 ledger)
// and tail (+8 + 2 ledger).
constexpr int kHeads = 4, kTails = 8;
}
// Recurring line (table 22, 48 bytes, kind 30).
namespace RecurringLineAt {
constexpr int kNext = 4, kTemplate = 8, kItem = 10, kJob = 12, kText = 14, kAccount = 16, kVatCode = 18,
              kQuantity = 20, kUnitPrice = 28, kTotal = 36;
constexpr int16_t kChainChange = 5721;
}

// Where a line record keeps the fields that invoice lines and template
// lines share: int16 item, job, text (first text record), account and
// VAT code; double quantity, unit price and total.
struct SaleLineForm {
    int item, job, text, account, vatCode, quantity, unitPrice, total;
};
constexpr SaleLineForm kInvoiceLineForm = {InvoiceLineAt::kItem,     InvoiceLineAt::kJob,      InvoiceLineAt::kText,
                                           InvoiceLineAt::kAccount,  InvoiceLineAt::kVatCode,  InvoiceLineAt::kQuantity,
                                           InvoiceLineAt::kUnitPrice, InvoiceLineAt::kTotal};
constexpr SaleLineForm kRecurringLineForm = {RecurringLineAt::kItem,      RecurringLineAt::kJob,     RecurringLineAt::kText,
                                             RecurringLineAt::kAccount,   RecurringLineAt::kVatCode, RecurringLineAt::kQuantity,
                                             RecurringLineAt::kUnitPrice, RecurringLineAt::kTotal};

// The usage counters of the records that documents and templates name.
namespace UsesAt {
constexpr int kItemSales = 124, kItemPurchases = 126, kItemTemplateSales = 128, kItemTemplatePurchases = 130,
              kAccountLines = 430, kAccountTemplates = 396, kJobLines = 498, kJobTemplates = 500,
              kCardSalesperson = 180, kCardTemplates = 170, kListEntry = 8;
constexpr int16_t kItemSalesChange = 1329, kItemTemplateSalesChange = 1331, kAccountLinesChange = 1184,
                  kAccountTemplatesChange = 1167, kJobLinesChange = 3450, kJobTemplatesChange = 3451,
                  kCardSalespersonChange = 2968, kCardTemplatesChange = 2934, kListEntryChange = 5207;
}

// --- the sale buffer --------------------------------------------------------------------------

// The header of a sale buffer, held in a zero-filled Handle. The Handles
// it holds belong to the buffer (DisposeSaleBuffer), except the two
// paid-today texts, which the recording hands to posting.
struct SaleHeader {
    double Subtotal;          // the sum of the line totals (slot 0)
    double BalanceDue;        // Subtotal + VatTotal + Freight + PaidToday + PaymentsApplied
    double PaidToday;         // sale: negative, purchase: positive
    Handle Breakdown;         // VatBreakdownRows (ledger/vat.h); its codes count one use each
    double VatTotal;          // slot 3
    double PaymentsApplied;   // read back: balance due - slots 0, 3 and 5
    double Freight;           // slot 5
    Date SaleDate;
    Date SecondDate;
    int16_t Card;             // the customer or supplier
    int16_t Salesperson;      // an employee card, 0 none
    Handle ShipToText;        // NUL-terminated, or null
    Handle MemoText;          // the journal memo, NUL-terminated, or null
    int16_t EntryWindowKind;  // 26 to 29
    int16_t FreightVatCode;   // 1 to 10; a new sale starts with 1
    Handle PaymentMemoText;   // of the paid-today transaction
    Handle PaymentPayeeText;  // the paid-today cheque's payee (purchases)
    int16_t Comment;          // list entry, 0 none
    int16_t DeliveryMethod;   // list entry, 0 none
    char PaymentReference[9]; // receipt or cheque number of the paid-today transaction
    char Number[9];
    char CustomerReference[21];
    uint8_t IsPeriod13;
    uint8_t ItemLayout;       // 1 item lines, 0 account lines
    uint8_t NotPosted;        // the document is (to be) an order
    uint8_t HasJournalLines;  // an order read back that holds deposits
    uint8_t IsPurchase;
    uint8_t Printed;
};

// One line of a sale buffer. A line whose fields are all zero is blank.
struct SaleLine {
    double SecondQuantity;    // 0 unless a caller sets it; counts as an entry
    double Quantity;          // 3 decimals
    double UnitPrice;         // 3 decimals
    double Discount;          // per cent; kept, not used in totals
    double Total;             // money
    int16_t StoredLine;       // the line record written from it, 0 none
    int16_t Account;          // 0: the item's account
    int16_t Job;
    int16_t Item;
    Handle Text;              // the description, NUL-terminated, or null
    char JobNumberText[6];
    char ItemNumberText[14];
    int16_t VatCode;
};

inline SaleHeader* SaleHeaderOf(Handle header) { return reinterpret_cast<SaleHeader*>(header); }
inline SaleLine* SaleLinesOf(Handle lines) { return reinterpret_cast<SaleLine*>(lines); }
inline int16_t SaleLineCount(Handle lines) {
    return lines == nullptr ? 0 : int16_t(GetHandleSize(lines) / int32_t(sizeof(SaleLine)));
}

// A new zero-filled header (FreightVatCode 1) and no lines.
Handle NewSaleHeader();
// Appends a zeroed line and answers its index; *lines may move.
int16_t AppendSaleLine(Handle* lines);

// Frees every line's Text, the lines, the header's texts and breakdown
// (whose codes give their uses back) and the header; both become null.
// The paid-today texts are not freed here. Null handles are skipped.
void DisposeSaleBuffer(Handle* header, Handle* lines);
// Independent copies with what belongs to one recording stripped: no
// payments applied or paid today (the balance due without them), no
// journal lines, no paid-today texts or reference, not an order, not
// printed, no stored lines, blank lines removed. The copy's breakdown
// counts its codes' uses once more.
void DuplicateSaleBuffer(Handle header, Handle lines, Handle* newHeader, Handle* newLines);
// Removes every line not kept (item layout: a line without an item;
// otherwise a blank line), freeing its Text; *count becomes the number
// left.
void RemoveBlankLines(bool itemLayout, int16_t* count, Handle* lines);
bool LineIsBlank(Handle lines, int16_t index);
bool HasNonBlankLine(Handle lines);
// The shared fields of a buffer's line written into a line record's
// bytes, with the first record of its text; and read back, answering
// the text's first record.
void PutSaleLineFields(uint8_t* record, const SaleLineForm& form, const SaleLine& line, int16_t text);
int16_t GetSaleLineFields(const uint8_t* record, const SaleLineForm& form, SaleLine* line);

// --- invoices ---------------------------------------------------------------------------------

// Creates the invoice of the buffer with its lines and posts it (an order
// is stored, not posted); answers the new record, 0 when refused (a table
// lacking room: an alert says so and nothing is written). The buffer's
// ship-to text and its lines' texts are taken over (freed, set to null);
// its memo is handed to posting.
int16_t CreateInvoice(Handle header, Handle lines);
// The fields an invoice record takes from the header, when created and
// when re-recorded alike: salesperson, dates with year index and period,
// delivery method, comment, number, customer reference and the flag bits
// of period 13, layout, printed mark and freight VAT code.
void PutSaleHeaderFields(uint8_t* record, const SaleHeader& h);
// Whether every table has room for what recording the buffer may make
// (the invoice when new, its lines, texts, VAT records and journal
// lines); otherwise an alert says which lacks it and AbortFlag is set.
bool RoomToRecordSale(Handle header, Handle lines, bool newInvoice);
// Writes the lines as line records of the invoice, counts their uses and
// posts the document's transaction.
void WriteInvoiceLines(Handle header, Handle lines, int16_t invoice);
// Reads a recorded invoice into a new sale buffer (whose breakdown counts
// its codes' uses once more). Null handles for a record that is not there.
void ReadInvoice(int16_t invoice, Handle* header, Handle* lines);
// ReadInvoice, then negated so that adding a new version to it gives the
// difference; the lines lose their texts.
void ReadNegatedInvoice(int16_t invoice, Handle* header, Handle* lines);
// Removes the invoice's lines with their uses; with undo, also what their
// posting or their order put into the item and card histories and the
// items' order quantities.
void DeleteInvoiceLines(int16_t invoice, bool undo);
// Takes the invoice's own transaction and its lines out of the books;
// the journal lines of payments and deposits stay.
void UnpostInvoice(int16_t invoice);
// Deletes the invoice record with its texts, chains, VAT records and
// uses; *invoice becomes 0. Call UnpostInvoice first.
void DeleteInvoice(int16_t* invoice);
// False, with one alert and AbortFlag, when the invoice may not be erased
// (payments or returns applied, or the Settle Returns window shows it);
// closes the windows that show it. True for 0.
bool CanDeleteInvoice(int16_t invoice);
// Whether a journal line against the invoice names a slot other than 0,
// 3 and 5.
bool HasPaymentsApplied(int16_t invoice);
// The invoice's ledger (0 sales, 1 purchases) and status.
int16_t InvoiceLedger(int16_t invoice);
int16_t InvoiceStatusOf(int16_t invoice);

// --- chains -----------------------------------------------------------------------------------

// A walk along one table's chain of records by the link at nextAt. It
// takes at most as many steps as the table has records in use, so a
// chain that loops back still ends, and it stops at a record that is not
// linked. The link on is read before a record is handed out, so the
// caller may delete the record it was given.
struct ChainWalk {
    int table;
    int nextAt;
    int16_t next;       // the record handed out next; 0 once the walk is over
    int32_t stepsLeft;
};
ChainWalk StartChainWalk(int table, int16_t first, int nextAt);
// The walk's next record in *record; false at the end of the chain.
bool NextInChain(ChainWalk* walk, int16_t* record);

void LinkInvoiceByNumber(int16_t invoice);
void UnlinkInvoiceByNumber(int16_t invoice);
void LinkInvoiceByStatus(int16_t invoice);
void UnlinkInvoiceByStatus(int16_t invoice);

// The first document of the ledger, other than `except`, whose number is
// `number` once both are padded (PadDocumentNumber) and compared ignoring
// case; 0 when none. The entry windows refuse a number that another
// document of the same ledger has; the store itself accepts equal numbers.
int16_t FindInvoiceByNumber(int16_t ledger, const char* number, int16_t except);

// --- numbering ----------------------------------------------------------------------------------

constexpr int32_t kInvoiceNumberLimit = 100000000;
// Adds 1 to the ledger's counter (100,000,000 becomes 1) and writes it as
// eight digits (out: 9 bytes or more).
void NextInvoiceNumber(int16_t ledger, char* out);
// A typed number whose characters from its first digit on are all digits
// raises the ledger's counter to it, so that the next number follows it.
// A number at or below the counter leaves it, so that later numbers never
// repeat earlier ones; so does a text with other characters after its
// first digit.
void SetInvoiceCounterFromNumber(int16_t ledger, const char* text);
// Gives the counter's own number back when a new document is abandoned:
// the counter steps back one (from 1 to 99,999,999).
void ReturnInvoiceNumber(int16_t ledger, const char* text);
int32_t InvoiceCounter(int16_t ledger);

// --- histories and order quantities -------------------------------------------------------------

// Adds to the units (3 decimals), sales value and cost (pence) of the
// item's history for year index 0 or 1 and period 1..13; nothing for item
// 0, another year index or an item without history. Analyse Sales
// recomputes its chart when it is open.
void AddItemHistory(int16_t item, int16_t yearIndex, int16_t period, double quantity, double cost, double amount);
// Adds amount (pence) to the card's history; nothing for card 0, another
// year index or a card without history.
void AddCardHistory(int16_t card, int16_t yearIndex, int16_t period, double amount);
// With enable and a quantity other than 0: the item's sales (ledger 0) or
// purchase (1) order quantity less quantity.
void AdjustItemOrderQuantity(int16_t ledger, bool enable, double quantity, int16_t item);

// --- usage counts -------------------------------------------------------------------------------

// delta on the int16 counter at `offset` of the record; nothing for
// record 0 or a record the table lacks.
void AddRecordUse(int table, int16_t record, int offset, int16_t changeCode, int16_t delta);
// delta on a VAT code's use, for codes 1 to 10 only.
void AddSaleVatCodeUse(int16_t code, int16_t delta);
