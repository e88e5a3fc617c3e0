// salestore.cpp -- sales and purchases between their sale buffers and
// their records: invoices and their lines, their chains and numbers, the
// histories and the usage counts.
#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/recordfilter.h"
#include "app/recorduse.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/balances.h"
#include "ledger/posting.h"
#include "ledger/periods.h"
#include "ledger/recordio.h"
#include "ledger/transactions.h"
#include "ledger/vat.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/numbers.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/cards.h"
#include "trading/items.h"
#include "trading/recurringsale.h"
#include "trading/salerecord.h"
#include "trading/sales.h"
#include "trading/store.h"

namespace {

// Quantities are kept to three decimals, while money goes through Round2. RoundReal hands back a
// pointer, so the value is copied out at once instead of holding on to that address.
double Round3(double x) { return *RoundReal(3, x); }

// One word of a record, read from a copy of its bytes (nothing is checked
// out, so this also serves records the caller holds): 0 for a record that
// is not there.
int16_t Word(int table, int16_t recno, int offset) {
    // The whole record is copied into a local buffer before one word is picked from it. Callers
    // can't tell a stored 0 from a missing record, which suits links and record numbers, where 0
    // means none.
    uint8_t bytes[kMaxRecordBytes];
    return CopyRecordBytes(table, recno, bytes) ? GetInt16LE(bytes + offset) : int16_t(0);
}

bool IsPurchaseFlags(uint16_t flags) { return (flags & InvoiceAt::kPurchase) != 0; }
// A missing invoice gives flags of 0, so InvoiceLedger answers kSalesLedger for it. Callers that
// must know the difference test TableHoldsRecord first.
uint16_t InvoiceFlags(int16_t invoice) { return uint16_t(Word(kInvoicesTable, invoice, InvoiceAt::kFlags)); }

// --- text handles ---------------------------------------------------------------------------

const char* TextOf(Handle text) { return text == nullptr ? "" : reinterpret_cast<const char*>(text); }

// Gives a new handle holding a copy of the chain's text, or null when there is no chain. The copy
// belongs to whoever receives it and is later released with DisposeAndClear.
Handle ChainTextHandle(int16_t first) {
    if (first == 0) return nullptr;
    char text[kMaxChainText + 1];
    ReadChainText2(first, text);
    return NewStringHandle(text);
}

// --- chains ---------------------------------------------------------------------------------

// Where a chain keeps its ends: the header record of table 15, or a card.
struct ChainEnds {
    // This field selects the storage for both ends: with 0 the offsets are into the header of the
    // invoices table, otherwise into that card's record. EndOf and SetEnd hide the difference from
    // the insert and remove code.
    int16_t card;  // 0: the invoices' header record
    int headAt, tailAt;
    int16_t headChange, tailChange;
};

// Reads the head or the tail, depending on the offset passed in. A result of 0 means that the
// chain is empty.
int16_t EndOf(const ChainEnds& e, int at) {
    return e.card == 0 ? GetHeaderWord(kInvoicesTable, at) : Word(kCardsTable, e.card, at);
}
void SetEnd(const ChainEnds& e, int at, int16_t change, int16_t value) {
    if (e.card == 0) {
        SetHeaderWordAnnounced(kInvoicesTable, at, value, change);
    } else {
        StoreWord(kCardsTable, e.card, at, value, change);
    }
}

// The keys that order the chains.
struct InvoiceKey {
    int16_t yearIndex, period;
    uint32_t date;
    char number[InvoiceAt::kNumberRoom];
};

// Copies the sort fields out of a raw record so that the buffer can be reused for the next record
// in a walk. The last byte of the number is forced to zero, because the string comparison needs an
// end even when the stored field is full.
InvoiceKey KeyFrom(const uint8_t* r) {
    InvoiceKey k{};
    k.yearIndex = GetInt16LE(r + InvoiceAt::kYearIndex);
    k.period = GetInt16LE(r + InvoiceAt::kPeriod);
    k.date = uint32_t(GetInt32LE(r + InvoiceAt::kDate));
    std::memcpy(k.number, r + InvoiceAt::kNumber, sizeof k.number);
    k.number[sizeof k.number - 1] = 0;
    return k;
}

// Year and period are compared before the date, so the date decides only within one period. A
// document in period 13 sorts after one in period 12 of the same year even if its date is earlier.
int CompareDated(const InvoiceKey& a, const InvoiceKey& b) {
    if (a.yearIndex != b.yearIndex) return a.yearIndex < b.yearIndex ? -1 : 1;
    if (a.period != b.period) return a.period < b.period ? -1 : 1;
    if (a.date != b.date) return a.date < b.date ? -1 : 1;
    return 0;
}
int CompareStatusOrder(const InvoiceKey& a, const InvoiceKey& b) {
    int c = CompareDated(a, b);
    return c != 0 ? c : CompareStrings(a.number, b.number);
}
// The number leads here and the dated order merely separates equal numbers, the reverse of
// CompareStatusOrder.
int CompareNumberOrder(const InvoiceKey& a, const InvoiceKey& b) {
    int c = CompareStrings(a.number, b.number);
    return c != 0 ? c : CompareDated(a, b);
}

struct ChainForm {
    // Offset of the link to the next invoice; the link to the previous one is the word two bytes
    // further on. The three forms use separate pairs of links, which lets one invoice sit in its
    // ledger's status chain, its card's chain and the number chain at once.
    int linkAt;
    int16_t linkChange;
    int (*Compare)(const InvoiceKey& a, const InvoiceKey& b);
};
const ChainForm kStatusChain = {InvoiceAt::kStatusNext, InvoiceAt::kStatusChainChange, CompareStatusOrder};
const ChainForm kCardChain = {InvoiceAt::kCardStatusNext, InvoiceAt::kCardStatusChainChange, CompareStatusOrder};
const ChainForm kNumberChain = {InvoiceAt::kNumberNext, InvoiceAt::kNumberChainChange, CompareNumberOrder};

// Links the invoice after the last record, searching back from the tail,
// that does not sort after it; equal keys keep their order of recording.
void InsertInvoice(const ChainForm& form, const ChainEnds& ends, int16_t invoice) {
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kInvoicesTable, invoice, bytes)) return;
    InvoiceKey key = KeyFrom(bytes);
    // The search starts at the tail because a new document usually sorts near the end. With stored
    // dates of 1, 5 and 9 in one period, a new 5 passes 9, stops at the old 5 and is linked
    // between them.
    int16_t prev = EndOf(ends, ends.tailAt);
    // A sound chain can't hold more records than the table has in use, so this count bounds the
    // walk even if the links form a loop.
    int32_t steps = Tables[kInvoicesTable].usedCount;
    while (prev != 0) {
        // A chain that breaks or runs on is damage: the invoice goes first.
        if (steps-- <= 0 || !CopyRecordBytes(kInvoicesTable, prev, bytes)) {
            prev = 0;
            break;
        }
        if (form.Compare(KeyFrom(bytes), key) <= 0) break;
        prev = GetInt16LE(bytes + form.linkAt + 2);
    }
    // The successor must be read before LinkIntoChain changes the links. With no predecessor it is
    // the old head, which is 0 for an empty chain, and then both ends are set to the new invoice
    // below.
    int16_t next = prev == 0 ? EndOf(ends, ends.headAt) : Word(kInvoicesTable, prev, form.linkAt);
    LinkIntoChain(kInvoicesTable, prev, invoice, next, form.linkAt, form.linkChange);
    if (prev == 0) SetEnd(ends, ends.headAt, ends.headChange, invoice);
    if (next == 0) SetEnd(ends, ends.tailAt, ends.tailChange, invoice);
}

// Takes the invoice out of the chain; nothing when it is not in it.
void RemoveInvoice(const ChainForm& form, const ChainEnds& ends, int16_t invoice) {
    // A previous link of 0 is ambiguous: the invoice is either the head or not linked at all.
    // Comparing it with the stored head settles this, and without the test an unlinked invoice
    // would overwrite both ends of the chain.
    int16_t prevLink = Word(kInvoicesTable, invoice, form.linkAt + 2);
    if (prevLink == 0 && EndOf(ends, ends.headAt) != invoice) return;
    int16_t prev = 0, next = 0;
    UnlinkFromChain(kInvoicesTable, invoice, form.linkAt, form.linkChange, &prev, &next);
    if (prev == 0) SetEnd(ends, ends.headAt, ends.headChange, next);
    if (next == 0) SetEnd(ends, ends.tailAt, ends.tailChange, prev);
}

ChainEnds LedgerChainEnds(int16_t ledger, int16_t chain) {
    // The header keeps five chains for each ledger in one run of words, the status chains and the
    // number chain. For ledger 1 and chain 2, k is 7, so the head lies 14 bytes past kHeads and
    // its change code is kHeadChange + 7.
    int16_t k = int16_t(5 * ledger + chain);
    return {0, InvoicesHeader::kHeads + 2 * k, InvoicesHeader::kTails + 2 * k,
            int16_t(InvoicesHeader::kHeadChange + k), int16_t(InvoicesHeader::kTailChange + k)};
}
ChainEnds CardChainEnds(int16_t card, int16_t status) {
    // A card has its own set of heads and tails, indexed by status alone. It needs no ledger in
    // the index, unlike the header.
    return {card, CardInvoicesAt::kHeads + 2 * status, CardInvoicesAt::kTails + 2 * status,
            int16_t(CardInvoicesAt::kHeadChange + status), int16_t(CardInvoicesAt::kTailChange + status)};
}

// The list-change events of a change of the invoice's status chains.
void PostStatusListsChanged(int16_t invoice) {
    // Ledger, status and card are read from the record as it stands, so a caller that changes any
    // of them must do so after the unlink and before the next link. The events are deferred, and
    // most are posted only if the list's current mode or card concerns this invoice.
    int16_t ledger = InvoiceLedger(invoice);
    int16_t status = InvoiceStatusOf(invoice);
    int16_t card = Word(kInvoicesTable, invoice, InvoiceAt::kCard);
    if (AgeingMode[ledger] == 0 || (AgeingMode[ledger] == 1 && AgeingCard[ledger] == card))
        PostDeferred(QueueListChanged, SalesByModeList + ledger);
    if (BalancesMode[ledger] == 1 && BalancesCard[ledger] == card)
        PostDeferred(QueueListChanged, CustomerDocumentsList + ledger);
    if (PaymentCard[ledger] == card) PostDeferred(QueueListChanged, CustomerOpenSalesList + ledger);
    if (ReturnsCard[ledger] == card) PostDeferred(QueueListChanged, CustomerSalesList + ledger);
    if (status == kInvoiceInCredit) PostDeferred(QueueListChanged, SalesChainList + ledger);
    // The to-do tabs 0 and 1 match the ledger number and take open invoices, while tab 2 takes the
    // unposted documents of ledger 0.
    if ((status == kInvoiceOpen && ToDoTab == ledger) || (status == kInvoiceNotPosted && ledger == 0 && ToDoTab == 2))
        PostDeferred(QueueListChanged, ToDoEntriesList);
    if (status == kInvoiceNotPosted) PostDeferred(QueueListChanged, CardFirstChainSalesList + ledger);
    if (PrintMode == 1 + ledger) PostDeferred(QueueListChanged, FindResultsList);
}

// --- the record's parts ------------------------------------------------------------------------

void WriteInvoiceText(int16_t invoice, int at, int16_t change, Handle text) {
    // The old chain's first record is fetched first, because it is what gets deleted or rewritten.
    // The first record handed back is then stored in the invoice, so the link does not keep
    // pointing at the old chain.
    int16_t old = Word(kInvoicesTable, invoice, at);
    int16_t first = text == nullptr ? DeleteChainText2(old)
                                    : WriteChainText2(kInvoicesTable, invoice, old, TextOf(text));
    StoreWord(kInvoicesTable, invoice, at, first, change);
}

void AddSalespersonUse(int16_t card, int16_t delta) {
    // The counter shares its bytes with the long text of customers and
    // suppliers: only an employee counts its documents.
    if (CardTypeOf(card) != kEmployeeCard) return;
    AddRecordUse(kCardsTable, card, UsesAt::kCardSalesperson, UsesAt::kCardSalespersonChange, delta);
}

void AddListEntryUse(int16_t entry, int16_t delta) {
    AddRecordUse(kListEntriesTable, entry, UsesAt::kListEntry, UsesAt::kListEntryChange, delta);
}

void AddItemLineUse(int16_t ledger, int16_t item, int16_t delta) {
    // The two ledgers have neighbouring counters in the item record, two bytes apart, with change
    // codes that also differ by the ledger number.
    AddRecordUse(kItemsTable, item, UsesAt::kItemSales + 2 * ledger, int16_t(UsesAt::kItemSalesChange + ledger),
                 delta);
}

}  // namespace

// Copies the editable header fields into a record the caller has checked out; announcing the
// change is left to the caller. Date, period and number are the chains' sort keys, so a linked
// invoice must be unlinked before this runs and linked again afterwards, or the chains lose their
// order.
void PutSaleHeaderFields(uint8_t* r, const SaleHeader& h) {
    PutInt16LE(r + InvoiceAt::kSalesperson, h.Salesperson);
    PutInt32LE(r + InvoiceAt::kSecondDate, int32_t(h.SecondDate));
    PutInt32LE(r + InvoiceAt::kDate, int32_t(h.SaleDate));
    PutInt16LE(r + InvoiceAt::kDeliveryMethod, h.DeliveryMethod);
    PutInt16LE(r + InvoiceAt::kComment, h.Comment);
    // The field is cleared before copying so that no bytes of a longer earlier number remain
    // behind the new one. The copy stops one byte short of the room, which leaves the closing zero
    // in place.
    std::memset(r + InvoiceAt::kNumber, 0, InvoiceAt::kNumberRoom);
    CopyStringMax(h.Number, reinterpret_cast<char*>(r + InvoiceAt::kNumber), InvoiceAt::kNumberRoom - 1);
    std::memset(r + InvoiceAt::kCustomerReference, 0, InvoiceAt::kCustomerReferenceRoom);
    CopyStringMax(h.CustomerReference, reinterpret_cast<char*>(r + InvoiceAt::kCustomerReference),
                  InvoiceAt::kCustomerReferenceRoom - 1);
    // The periods of the document are those of its journal lines.
    int16_t yearIndex = 0;
    // The period 13 flag goes into the calculation because the date alone can't tell period 13
    // from the ordinary period it falls in.
    int16_t period = LedgerDateToPeriod(h.SaleDate, h.IsPeriod13 != 0, &yearIndex);
    PutInt16LE(r + InvoiceAt::kYearIndex, yearIndex);
    PutInt16LE(r + InvoiceAt::kPeriod, period);
    // Only the bits that come from the header form are cleared and set again. The purchase flag
    // and the status share this word and must survive.
    uint16_t flags = uint16_t(GetInt16LE(r + InvoiceAt::kFlags));
    flags &= uint16_t(~(InvoiceAt::kPeriod13 | InvoiceAt::kItemLayout | InvoiceAt::kPrinted | InvoiceAt::kFreightVatMask));
    if (h.IsPeriod13) flags |= InvoiceAt::kPeriod13;
    if (h.ItemLayout) flags |= InvoiceAt::kItemLayout;
    if (h.Printed) flags |= InvoiceAt::kPrinted;
    // A code outside 1 to kMaxVatCode leaves the freight bits at 0, which ReadInvoice later reads
    // as no freight VAT code. Shifting a larger value in unchecked could spill into other flags.
    if (h.FreightVatCode >= 1 && h.FreightVatCode <= kMaxVatCode)
        flags |= uint16_t(h.FreightVatCode << InvoiceAt::kFreightVatShift);
    PutInt16LE(r + InvoiceAt::kFlags, int16_t(flags));
}

namespace {

void SetStatus(uint8_t* r, int16_t status) {
    uint16_t flags = uint16_t(GetInt16LE(r + InvoiceAt::kFlags));
    // Replaces the status bits and keeps the rest of the word. The status also decides which
    // chains the invoice belongs to, so a linked invoice has to be unlinked under its old status
    // first.
    PutInt16LE(r + InvoiceAt::kFlags, int16_t((flags & ~InvoiceAt::kStatusMask) | uint16_t(status)));
}

// Writes the three amounts of an unposted document straight into its slots, eight bytes each.
// CreateInvoice uses this only in its unposted branch.
void SetOrderAmounts(uint8_t* r, const SaleHeader& h) {
    SetStatus(r, kInvoiceNotPosted);
    PutDoubleLE(r + InvoiceAt::kSlots + 8 * kLinesSlot, h.Subtotal);
    PutDoubleLE(r + InvoiceAt::kSlots + 8 * kVatSlot, h.VatTotal);
    PutDoubleLE(r + InvoiceAt::kSlots + 8 * kFreightSlot, h.Freight);
}

}  // namespace

// Adds up the records needed in each table before anything is written, so that recording is
// refused as a whole and does not stop halfway. An existing invoice needs no new invoice record,
// but room for its lines and texts is still counted in full.
bool RoomToRecordSale(Handle header, Handle lines, bool newInvoice) {
    const SaleHeader& h = *SaleHeaderOf(header);
    int16_t count = SaleLineCount(lines);
    int32_t pieces = TextPiecesOf(TextOf(h.ShipToText)) + TextPiecesOf(TextOf(h.MemoText));
    // Text takes a number of records that depends on its length, so each line's text is measured.
    // A null text counts as an empty string through TextOf.
    for (int16_t i = 0; i < count; ++i) pieces += TextPiecesOf(TextOf(SaleLinesOf(lines)[i].Text));
    RecordNeed needs[] = {
        {kInvoicesTable, newInvoice ? 1 : 0},
        {kInvoiceLinesTable, count},
        {kTextTable, pieces},
        {kVatBreakdownTable, kMaxVatCode},
        {kJournalLinesTable, count + 6},
        {kJobAllocationsTable, count + 2},
        {kJournalTextTable, TextPiecesOf(TextOf(h.MemoText)) + 2 * (kMaxChainText / 39 + 1)},
    };
    return RoomForRecords(needs, int(sizeof needs / sizeof needs[0]));
}

// --- usage counts ---------------------------------------------------------------------------------

void AddRecordUse(int table, int16_t record, int offset, int16_t changeCode, int16_t delta) {
    // Callers may pass an empty link without testing it: a line with no job has Job 0 and nothing
    // happens. A record that no longer exists is skipped in the same way.
    if (record <= 0 || delta == 0 || !TableHoldsRecord(table, record)) return;
    Handle r = GetRecord(table, record);
    PutInt16LE(r + offset, int16_t(GetInt16LE(r + offset) + delta));
    RecordChanged(changeCode, record);
    ReleaseRecord(table, record);
}

void AddSaleVatCodeUse(int16_t code, int16_t delta) {
    // Codes outside the VAT table, including 0 for no code, are ignored here so that callers can
    // pass a line's code as it is.
    if (code >= 1 && code <= kMaxVatCode) AddVatCodeUse(code, delta);
}

// --- invoices -------------------------------------------------------------------------------------

int16_t InvoiceLedger(int16_t invoice) {
    return IsPurchaseFlags(InvoiceFlags(invoice)) ? kPurchasesLedger : kSalesLedger;
}
int16_t InvoiceStatusOf(int16_t invoice) { return int16_t(InvoiceFlags(invoice) & InvoiceAt::kStatusMask); }

// Records a sale or purchase from its buffers and returns the new invoice, or 0 if there is no
// header, no room or no new record. The steps depend on order: the fields go in first, then the
// links that sort by them, then the lines, which need the invoice's number.
int16_t CreateInvoice(Handle header, Handle lines) {
    if (header == nullptr) return 0;
    if (!RoomToRecordSale(header, lines, true)) return 0;
    int16_t invoice = 0;
    if (!NewRecord(kInvoicesTable, kInvoiceKind, &invoice)) return 0;
    SaleHeader* h = SaleHeaderOf(header);
    if (h->ShipToText != nullptr) {
        // The delivery text is handed over: once stored, its handle is disposed of and cleared in
        // the header. The memo below is only copied, and its handle stays with the header.
        WriteInvoiceText(invoice, InvoiceAt::kShipTo, 3947, h->ShipToText);
        DisposeAndClear(&h->ShipToText);
    }
    if (h->MemoText != nullptr) WriteInvoiceText(invoice, InvoiceAt::kMemo, 3946, h->MemoText);
    // With nothing posted, the balance is simply the full total: lines of 100.00, VAT of 20.00 and
    // freight of 5.00 give 125.00.
    if (h->NotPosted) h->BalanceDue = Round2(h->VatTotal + h->Freight + h->Subtotal);
    Handle r = GetRecord(kInvoicesTable, invoice);
    PutSaleHeaderFields(r, *h);
    PutInt16LE(r + InvoiceAt::kCard, h->Card);
    PutInt16LE(r + InvoiceAt::kWindowKind, h->EntryWindowKind);
    uint16_t flags = uint16_t(GetInt16LE(r + InvoiceAt::kFlags));
    if (h->IsPurchase) flags |= InvoiceAt::kPurchase;
    // The flags are written back before the status is set, because SetStatus reads the word from
    // the record again. Writing this copy later would wipe out the status.
    PutInt16LE(r + InvoiceAt::kFlags, int16_t(flags));
    if (h->NotPosted) {
        SetOrderAmounts(r, *h);
        PutDoubleLE(r + InvoiceAt::kBalanceDue, h->BalanceDue);
    } else {
        // A document to be posted starts as closed, with no amounts written at this point.
        // BuildInvoicePosting runs later, from WriteInvoiceLines.
        SetStatus(r, kInvoiceClosed);
    }
    RecordChanged(InvoiceAt::kWholeChange, invoice);
    ReleaseRecord(kInvoicesTable, invoice);
    // Linking has to wait until the record is complete, because the chain code reads ledger,
    // status, card and sort keys from the record and not from the header buffer.
    LinkInvoiceByStatus(invoice);
    LinkInvoiceByNumber(invoice);
    AddSalespersonUse(h->Salesperson, 1);
    AddListEntryUse(h->DeliveryMethod, 1);
    AddListEntryUse(h->Comment, 1);
    WriteInvoiceLines(header, lines, invoice);
    StoreVatBreakdown(kInvoicesTable, invoice, reinterpret_cast<VatBreakdownRow*>(SaleHeaderOf(header)->Breakdown));
    return invoice;
}

// The form supplies the offsets, so one routine can fill different kinds of line record. The text
// is passed apart from the line, because the record holds the first record of a chain where the
// buffer holds a handle.
void PutSaleLineFields(uint8_t* r, const SaleLineForm& form, const SaleLine& line, int16_t text) {
    PutInt16LE(r + form.item, line.Item);
    PutInt16LE(r + form.job, line.Job);
    PutInt16LE(r + form.text, text);
    PutInt16LE(r + form.account, line.Account);
    PutInt16LE(r + form.vatCode, line.VatCode);
    PutDoubleLE(r + form.quantity, line.Quantity);
    PutDoubleLE(r + form.unitPrice, line.UnitPrice);
    PutDoubleLE(r + form.total, line.Total);
}

// Returns the first record of the text chain instead of loading the text. The caller chooses what
// to do with it: ReadInvoice reads it into a handle and DeleteInvoiceLines deletes it.
int16_t GetSaleLineFields(const uint8_t* r, const SaleLineForm& form, SaleLine* line) {
    line->Item = GetInt16LE(r + form.item);
    line->Job = GetInt16LE(r + form.job);
    line->Account = GetInt16LE(r + form.account);
    line->VatCode = GetInt16LE(r + form.vatCode);
    line->Quantity = GetDoubleLE(r + form.quantity);
    line->UnitPrice = GetDoubleLE(r + form.unitPrice);
    line->Total = GetDoubleLE(r + form.total);
    return GetInt16LE(r + form.text);
}

// Turns the buffer's lines into records chained in buffer order, raises the usage counts and then
// builds the posting. DeleteInvoiceLines is the counterpart, so a count added here must be taken
// off there too.
void WriteInvoiceLines(Handle header, Handle lines, int16_t invoice) {
    if (header == nullptr || invoice == 0) return;
    int16_t ledger = SaleHeaderOf(header)->IsPurchase ? kPurchasesLedger : kSalesLedger;
    bool notPosted = SaleHeaderOf(header)->NotPosted != 0;
    int16_t first = 0, last = 0;
    for (int16_t i = 0, n = SaleLineCount(lines); i < n; ++i) {
        // This is a copy of the line. Anything that has to last in the buffer, such as the cleared
        // text handle and StoredLine, is therefore written through SaleLinesOf and not to this
        // variable.
        SaleLine line = SaleLinesOf(lines)[i];
        if (line.Item != 0) {
            AddItemLineUse(ledger, line.Item, 1);
            if (notPosted) {
                AdjustItemOrderQuantity(ledger, true, line.Quantity, line.Item);
            } else if (ledger == kPurchasesLedger && TableHoldsRecord(kItemsTable, line.Item) &&
                       StoredDouble(kItemsTable, line.Item, ItemAt::kLastCost) != line.UnitPrice) {
                StoreDouble(kItemsTable, line.Item, ItemAt::kLastCost, line.UnitPrice, 1318);
            }
        }
        int16_t rec = 0;
        if (!NewRecord(kInvoiceLinesTable, kInvoiceLineKind, &rec)) return;
        int16_t text = 0;
        if (line.Text != nullptr) {
            text = WriteChainText2(kInvoiceLinesTable, rec, 0, TextOf(line.Text));
            DisposeAndClear(&SaleLinesOf(lines)[i].Text);
        }
        SaleLinesOf(lines)[i].StoredLine = rec;
        Handle r = GetRecord(kInvoiceLinesTable, rec);
        PutInt16LE(r + InvoiceLineAt::kInvoice, invoice);
        PutSaleLineFields(r, kInvoiceLineForm, line, text);
        PutDoubleLE(r + InvoiceLineAt::kDiscount, line.Discount);
        RecordChanged(InvoiceLineAt::kWholeChange, rec);
        ReleaseRecord(kInvoiceLinesTable, rec);
        // Each record is linked behind the previous one with no successor, which keeps the order
        // of the buffer. For the first line, last is still 0.
        LinkIntoChain(kInvoiceLinesTable, last, rec, 0, InvoiceLineAt::kNext, InvoiceLineAt::kChainChange);
        if (first == 0) first = rec;
        last = rec;
        AddRecordUse(kJobsTable, line.Job, UsesAt::kJobLines, UsesAt::kJobLinesChange, 1);
        AddRecordUse(kAccountsTable, line.Account, UsesAt::kAccountLines, UsesAt::kAccountLinesChange, 1);
    }
    // The ends are stored after the loop, when both are known; an invoice without lines gets 0 in
    // both.
    StoreWord(kInvoicesTable, invoice, InvoiceAt::kFirstSaleLine, first, InvoiceAt::kFirstSaleLineChange);
    StoreWord(kInvoicesTable, invoice, InvoiceAt::kLastSaleLine, last, InvoiceAt::kLastSaleLineChange);
    // By now the lines are stored and their StoredLine fields filled in. The call is made for
    // unposted documents as well.
    BuildInvoicePosting(header, lines, true, invoice);
}

void ReadInvoice(int16_t invoice, Handle* header, Handle* lines) {
    *header = nullptr;
    *lines = nullptr;
    // A missing invoice leaves both handles null, which is how callers such as ReadNegatedInvoice
    // recognise it. Lines also stays null for an invoice that has none, since the array is only
    // made by the first append.
    if (!TableHoldsRecord(kInvoicesTable, invoice)) return;
    *header = NewSaleHeader();
    SaleHeader* h = SaleHeaderOf(*header);
    Handle r = GetRecord(kInvoicesTable, invoice);
    uint16_t flags = uint16_t(GetInt16LE(r + InvoiceAt::kFlags));
    int16_t shipTo = GetInt16LE(r + InvoiceAt::kShipTo), memo = GetInt16LE(r + InvoiceAt::kMemo);
    int16_t firstLine = GetInt16LE(r + InvoiceAt::kFirstSaleLine);
    int16_t firstVat = GetInt16LE(r + InvoiceAt::kFirstVat);
    int16_t firstJournal = GetInt16LE(r + InvoiceAt::kFirstJournalLine);
    h->Subtotal = GetDoubleLE(r + InvoiceAt::kSlots + 8 * kLinesSlot);
    h->BalanceDue = GetDoubleLE(r + InvoiceAt::kBalanceDue);
    h->VatTotal = GetDoubleLE(r + InvoiceAt::kSlots + 8 * kVatSlot);
    h->Freight = GetDoubleLE(r + InvoiceAt::kSlots + 8 * kFreightSlot);
    // Payments come out as a negative amount, being what the balance differs by from the total.
    // With lines of 100.00, VAT of 20.00, no freight and a balance of 50.00 the result is -70.00.
    h->PaymentsApplied = Round2(h->BalanceDue - h->Subtotal - h->VatTotal - h->Freight);
    h->SaleDate = Date(GetInt32LE(r + InvoiceAt::kDate));
    h->SecondDate = Date(GetInt32LE(r + InvoiceAt::kSecondDate));
    h->Card = GetInt16LE(r + InvoiceAt::kCard);
    h->Salesperson = GetInt16LE(r + InvoiceAt::kSalesperson);
    h->EntryWindowKind = GetInt16LE(r + InvoiceAt::kWindowKind);
    CopyStringMax(reinterpret_cast<const char*>(r + InvoiceAt::kNumber), h->Number, InvoiceAt::kNumberRoom - 1);
    CopyStringMax(reinterpret_cast<const char*>(r + InvoiceAt::kCustomerReference), h->CustomerReference,
                  InvoiceAt::kCustomerReferenceRoom - 1);
    h->FreightVatCode = int16_t((flags & InvoiceAt::kFreightVatMask) >> InvoiceAt::kFreightVatShift);
    h->Comment = GetInt16LE(r + InvoiceAt::kComment);
    h->DeliveryMethod = GetInt16LE(r + InvoiceAt::kDeliveryMethod);
    // The record is released before the texts, VAT rows and lines are loaded. Everything needed
    // from it has been copied to the header or to locals by then.
    ReleaseRecord(kInvoicesTable, invoice);
    h->IsPeriod13 = (flags & InvoiceAt::kPeriod13) != 0;
    h->ItemLayout = (flags & InvoiceAt::kItemLayout) != 0;
    h->IsPurchase = IsPurchaseFlags(flags);
    h->Printed = (flags & InvoiceAt::kPrinted) != 0;
    h->NotPosted = (flags & InvoiceAt::kStatusMask) == kInvoiceNotPosted;
    if (h->NotPosted) h->HasJournalLines = firstJournal != 0;
    h->ShipToText = ChainTextHandle(shipTo);
    h->MemoText = ChainTextHandle(memo);
    Handle breakdown = LoadVatBreakdown(firstVat);
    SaleHeaderOf(*header)->Breakdown = breakdown;
    VatBreakdownRow* rows = reinterpret_cast<VatBreakdownRow*>(breakdown);
    h = SaleHeaderOf(*header);
    // Freight counts as one more use of its VAT code, beside the lines counted below. Freight of
    // 5.00 on code 3 with two non-zero lines on code 3 adds 3 to that row's lineCount.
    if (h->FreightVatCode >= 1 && h->FreightVatCode <= kMaxVatCode && h->Freight != 0) ++rows[h->FreightVatCode].lineCount;
    ChainWalk walk = StartChainWalk(kInvoiceLinesTable, firstLine, InvoiceLineAt::kNext);
    for (int16_t rec = 0; NextInChain(&walk, &rec);) {
        int16_t i = AppendSaleLine(lines);
        SaleLine l{};
        r = GetRecord(kInvoiceLinesTable, rec);
        int16_t text = GetSaleLineFields(r, kInvoiceLineForm, &l);
        l.Discount = GetDoubleLE(r + InvoiceLineAt::kDiscount);
        CopyStringMax(reinterpret_cast<const char*>(r + InvoiceLineAt::kJobNumber), l.JobNumberText,
                      InvoiceLineAt::kJobNumberRoom - 1);
        CopyStringMax(reinterpret_cast<const char*>(r + InvoiceLineAt::kItemNumber), l.ItemNumberText,
                      InvoiceLineAt::kItemNumberRoom - 1);
        ReleaseRecord(kInvoiceLinesTable, rec);
        l.Text = ChainTextHandle(text);
        // Lines with a zero total or a code out of range don't count, by the same test that
        // freight has to pass.
        if (l.VatCode >= 1 && l.VatCode <= kMaxVatCode && l.Total != 0) ++rows[l.VatCode].lineCount;
        SaleLinesOf(*lines)[i] = l;
    }
    // This must follow the loop, since it works from the breakdown whose line counts have only now
    // been completed.
    CountVatCodeUses(kAddUses, breakdown);
}

// Builds the buffers for a reversal of the invoice without changing any record. Unit prices keep
// their sign: a quantity of 2 at 10.00 becomes -2 at 10.00, with a total of -20.00.
void ReadNegatedInvoice(int16_t invoice, Handle* header, Handle* lines) {
    ReadInvoice(invoice, header, lines);
    if (*header == nullptr) return;
    SaleHeader* h = SaleHeaderOf(*header);
    // The balance is taken from the three amounts while they still have their original signs, so
    // this line must stay ahead of the negations. It is the full total reversed, without regard to
    // payments.
    h->BalanceDue = Round2(-(h->VatTotal + h->Freight + h->Subtotal));
    h->Freight = Round2(-h->Freight);
    h->Subtotal = Round2(-h->Subtotal);
    h->VatTotal = Round2(-h->VatTotal);
    h->HasJournalLines = 0;
    for (int16_t i = 0, n = SaleLineCount(*lines); i < n; ++i) {
        SaleLine& l = SaleLinesOf(*lines)[i];
        // Zero amounts are left alone, because negating a floating-point zero gives minus zero.
        if (l.Total != 0) l.Total = Round2(-l.Total);
        if (l.Quantity != 0) l.Quantity = Round3(-l.Quantity);
        DisposeAndClear(&l.Text);
    }
    VatBreakdownRow* rows = reinterpret_cast<VatBreakdownRow*>(h->Breakdown);
    for (int code = 0; rows != nullptr && code < kVatRowCount; ++code) {
        rows[code].net = Round2(-rows[code].net);
        rows[code].vat = Round2(-rows[code].vat);
    }
}

// Deletes the line records and takes back their usage counts. With undo set, it also reverses the
// order quantities and the card and item histories; without it those figures stay as they are.
void DeleteInvoiceLines(int16_t invoice, bool undo) {
    if (!TableHoldsRecord(kInvoicesTable, invoice)) return;
    // The first line has to be fetched before the ends are cleared, or the walk below would have
    // nowhere to start.
    int16_t first = Word(kInvoicesTable, invoice, InvoiceAt::kFirstSaleLine);
    StoreWord(kInvoicesTable, invoice, InvoiceAt::kFirstSaleLine, 0, InvoiceAt::kFirstSaleLineChange);
    StoreWord(kInvoicesTable, invoice, InvoiceAt::kLastSaleLine, 0, InvoiceAt::kLastSaleLineChange);
    uint16_t flags = InvoiceFlags(invoice);
    int16_t status = int16_t(flags & InvoiceAt::kStatusMask);
    int16_t ledger = IsPurchaseFlags(flags) ? kPurchasesLedger : kSalesLedger;
    int16_t yearIndex = Word(kInvoicesTable, invoice, InvoiceAt::kYearIndex);
    int16_t period = Word(kInvoicesTable, invoice, InvoiceAt::kPeriod);
    // What posting added to the histories is taken back, for the second
    // card of a purchase as for the cards of a sale.
    bool history = undo && status != kInvoiceNotPosted && yearIndex >= 0 && yearIndex <= 1;
    if (history) {
        double subtotal = StoredDouble(kInvoicesTable, invoice, InvoiceAt::kSlots + 8 * kLinesSlot);
        // The subtotal is used, so VAT and freight stay out of the card's history. A card of 0 is
        // ignored inside AddCardHistory.
        AddCardHistory(Word(kInvoicesTable, invoice, InvoiceAt::kCard), yearIndex, period, -subtotal);
        AddCardHistory(Word(kInvoicesTable, invoice, InvoiceAt::kSalesperson), yearIndex, period, -subtotal);
    }
    bool itemHistory = history && ledger == kSalesLedger && (flags & InvoiceAt::kItemLayout) != 0;
    ChainWalk walk = StartChainWalk(kInvoiceLinesTable, first, InvoiceLineAt::kNext);
    for (int16_t rec = 0; NextInChain(&walk, &rec);) {
        SaleLine l{};
        Handle r = GetRecord(kInvoiceLinesTable, rec);
        int16_t text = GetSaleLineFields(r, kInvoiceLineForm, &l);
        double cost = GetDoubleLE(r + InvoiceLineAt::kCostOfSale);
        // The fields are copied out before the release, because the record itself is deleted at
        // the end of this pass while its item, job, account and text are still needed.
        ReleaseRecord(kInvoiceLinesTable, rec);
        if (l.Item != 0) {
            AddItemLineUse(ledger, l.Item, -1);
            // WriteInvoiceLines subtracted the quantity for an unposted document, so the negated
            // quantity adds it back. For a posted one the second argument is false and nothing
            // happens.
            if (undo) AdjustItemOrderQuantity(ledger, status == kInvoiceNotPosted, -l.Quantity, l.Item);
            if (itemHistory && (l.Quantity != 0 || l.Total != 0))
                AddItemHistory(l.Item, yearIndex, period, -l.Quantity, -cost, -l.Total);
        }
        AddRecordUse(kJobsTable, l.Job, UsesAt::kJobLines, UsesAt::kJobLinesChange, -1);
        AddRecordUse(kAccountsTable, l.Account, UsesAt::kAccountLines, UsesAt::kAccountLinesChange, -1);
        DeleteChainText2(text);
        DeleteRecord(kInvoiceLinesTable, rec);
    }
}

void UnpostInvoice(int16_t invoice) {
    if (!TableHoldsRecord(kInvoicesTable, invoice)) return;
    // The posting is looked up before the lines are removed and deleted after them. A result of 0
    // means there is none, and the invoice record itself remains in either case.
    int16_t line = FindInvoicePosting(invoice);
    DeleteInvoiceLines(invoice, true);
    if (line != 0) DeleteTransaction(line);
}

// Removes the invoice record with its texts, links, usage counts and VAT records, and sets the
// caller's variable to 0. Lines and journal lines are not handled here, so they must be dealt with
// first, for example through UnpostInvoice.
void DeleteInvoice(int16_t* invoice) {
    int16_t inv = *invoice;
    if (!TableHoldsRecord(kInvoicesTable, inv)) {
        *invoice = 0;
        return;
    }
    int16_t ledger = InvoiceLedger(inv);
    if (SearchChoices[2 + ledger].record == inv && FindWindowKind(int16_t(SearchByInvoiceWindow + ledger)) >= 0)
        PostDeferred(QueueClose, SearchByInvoiceWindow + ledger);
    WriteInvoiceText(inv, InvoiceAt::kShipTo, 3947, nullptr);
    WriteInvoiceText(inv, InvoiceAt::kMemo, 3946, nullptr);
    // Unlinking and the counts that follow read status, card, number chain links and salesperson
    // from the record, so they must come before DeleteRecord.
    UnlinkInvoiceByStatus(inv);
    UnlinkInvoiceByNumber(inv);
    AddSalespersonUse(Word(kInvoicesTable, inv, InvoiceAt::kSalesperson), -1);
    AddListEntryUse(Word(kInvoicesTable, inv, InvoiceAt::kDeliveryMethod), -1);
    AddListEntryUse(Word(kInvoicesTable, inv, InvoiceAt::kComment), -1);
    DeleteVatRecords(kInvoicesTable, inv);
    DeleteRecord(kInvoicesTable, inv);
    *invoice = 0;
}

bool HasPaymentsApplied(int16_t invoice) {
    ChainWalk walk = StartChainWalk(kJournalLinesTable, Word(kInvoicesTable, invoice, InvoiceAt::kFirstJournalLine),
                                    LineAt::kInvoiceNext);
    for (int16_t line = 0; NextInChain(&walk, &line);) {
        uint16_t flags = uint16_t(Word(kJournalLinesTable, line, LineAt::kFlags));
        int16_t slot = int16_t((flags & LineAt::kInvoiceSlotMask) >> LineAt::kInvoiceSlotShift);
        // A journal line attached to the invoice under a slot other than lines, VAT or freight is
        // taken as a payment. The first one found settles the answer.
        if (slot != kLinesSlot && slot != kVatSlot && slot != kFreightSlot) return true;
    }
    return false;
}

// Asks whether deletion may go ahead, and tells the user when it may not. AbortFlag carries the
// refusal: if it is already set on entry the checks are skipped and the answer is false. A missing
// invoice gives true, as there is nothing to protect.
bool CanDeleteInvoice(int16_t invoice) {
    if (!TableHoldsRecord(kInvoicesTable, invoice)) return true;
    int16_t ledger = InvoiceLedger(invoice);
    if (!AbortFlag && HasPaymentsApplied(invoice)) {
        char word[256];
        GetIndString(word, kSaleMessages, ledger == kSalesLedger ? kWordSale : kWordPurchase);
        MessageAlertParam(word, "", "", "", kSaleMessages, kPaymentsApplied);
        AbortFlag = 1;
    }
    int16_t card = Word(kInvoicesTable, invoice, InvoiceAt::kCard);
    if (!AbortFlag && ReturnsCard[ledger] == card)
        RefuseWhileKindOpenInd(kSaleMessages, ledger == kSalesLedger ? kReturnsOpenSale : kReturnsOpenPurchase,
                               int16_t(SalesSettleReturnsWindow + ledger));
    // Windows showing this invoice are closed only once the checks have passed, so a refused
    // deletion leaves them open.
    if (!AbortFlag) {
        if (AgeingDocument[ledger] == invoice && FindWindowKind(int16_t(AnalyseDebtorsWindow + ledger)) >= 0)
            PostDeferred(QueueClose, AnalyseDebtorsWindow + ledger);
        if (SearchChoices[2 + ledger].record == invoice && FindWindowKind(int16_t(SearchByInvoiceWindow + ledger)) >= 0)
            PostDeferred(QueueClose, SearchByInvoiceWindow + ledger);
    }
    return !AbortFlag;
}

// --- chains ---------------------------------------------------------------------------------------

ChainWalk StartChainWalk(int table, int16_t first, int nextAt) {
    // The number of records in use at the start becomes the step limit, so a chain whose links
    // form a loop still comes to an end.
    return ChainWalk{table, nextAt, first, Tables[table].usedCount};
}

bool NextInChain(ChainWalk* walk, int16_t* record) {
    int16_t rec = walk->next;
    // The walk ends at a 0 link, at the step limit or at a record that isn't linked. Clearing next
    // makes further calls return false as well.
    if (rec == 0 || walk->stepsLeft-- <= 0 || !RecordIsLinked(walk->table, rec)) {
        walk->next = 0;
        return false;
    }
    // The following link is read before the record is handed out. This is what allows
    // DeleteInvoiceLines to delete the current record inside its loop.
    walk->next = Word(walk->table, rec, walk->nextAt);
    *record = rec;
    return true;
}

void LinkInvoiceByNumber(int16_t invoice) {
    if (!TableHoldsRecord(kInvoicesTable, invoice)) return;
    int16_t ledger = InvoiceLedger(invoice);
    // The number chain doesn't depend on status, so an invoice that merely changes status can stay
    // in it. A change of number, date or period does require unlinking and linking again.
    InsertInvoice(kNumberChain, LedgerChainEnds(ledger, InvoicesHeader::kNumberChain), invoice);
    PostDeferred(QueueListChanged, SalesList + ledger);
}

void UnlinkInvoiceByNumber(int16_t invoice) {
    if (!TableHoldsRecord(kInvoicesTable, invoice)) return;
    int16_t ledger = InvoiceLedger(invoice);
    RemoveInvoice(kNumberChain, LedgerChainEnds(ledger, InvoicesHeader::kNumberChain), invoice);
    PostDeferred(QueueListChanged, SalesList + ledger);
}

namespace {

// The invoice into (link) or out of its card's and its ledger's chains of
// its current status.
void ThreadByStatus(int16_t invoice, bool link) {
    if (!TableHoldsRecord(kInvoicesTable, invoice)) return;
    int16_t ledger = InvoiceLedger(invoice), status = InvoiceStatusOf(invoice);
    int16_t card = Word(kInvoicesTable, invoice, InvoiceAt::kCard);
    // Both directions share one path, so linking and unlinking choose the same chains as long as
    // ledger, status and card are unchanged in between.
    void (*thread)(const ChainForm&, const ChainEnds&, int16_t) = link ? InsertInvoice : RemoveInvoice;
    // An invoice without a valid card is left out of the card chains but still goes into its
    // ledger's chain.
    if (TableHoldsRecord(kCardsTable, card)) thread(kCardChain, CardChainEnds(card, status), invoice);
    thread(kStatusChain, LedgerChainEnds(ledger, status), invoice);
    PostStatusListsChanged(invoice);
}

}  // namespace

void LinkInvoiceByStatus(int16_t invoice) { ThreadByStatus(invoice, true); }
void UnlinkInvoiceByStatus(int16_t invoice) { ThreadByStatus(invoice, false); }

// Returns the first invoice in the ledger with this number, or 0. The except argument lets a
// document be checked against the others without finding itself.
int16_t FindInvoiceByNumber(int16_t ledger, const char* number, int16_t except) {
    char wanted[256];
    CopyStringMax(number, wanted, InvoiceAt::kNumberRoom - 1);
    // Both numbers are padded before the comparison, so a difference that padding removes doesn't
    // hide a duplicate. The walk covers the whole chain and does not rely on its order.
    PadDocumentNumber(wanted);
    int16_t first = GetHeaderWord(kInvoicesTable, LedgerChainEnds(ledger, InvoicesHeader::kNumberChain).headAt);
    ChainWalk walk = StartChainWalk(kInvoicesTable, first, InvoiceAt::kNumberNext);
    for (int16_t inv = 0; NextInChain(&walk, &inv);) {
        if (inv == except) continue;
        char other[256];
        StoredText(kInvoicesTable, inv, InvoiceAt::kNumber, InvoiceAt::kNumberRoom, other);
        PadDocumentNumber(other);
        if (EqualString(other, wanted, CaseInsensitive)) return inv;
    }
    return 0;
}

// --- numbering ------------------------------------------------------------------------------------

namespace {

int CounterAt(int16_t ledger) { return InvoicesHeader::kCounters + 4 * ledger; }

void SetCounter(int16_t ledger, int32_t value) {
    SetHeaderLong(kInvoicesTable, CounterAt(ledger), value);
    // Record 0 in the change notice stands for the table's header, where the counters are kept.
    RecordChanged(int16_t(InvoicesHeader::kCounterChange + ledger), 0);
}

// The number that a document number's digits stand for: the run of
// digits from its first digit to its end; false when other characters
// follow the first digit or there is none.
bool TrailingNumber(const char* text, int32_t* value) {
    // For example, INV00042 gives 42, while 12-34 fails because a dash follows the first digit,
    // and a text without digits fails as well.
    const char* digits = text;
    while (*digits != 0 && (*digits < '0' || *digits > '9')) ++digits;
    if (*digits == 0 || !IsAllDigits(digits)) return false;
    char number[kNumberTextBytes];
    CopyStringMax(digits, number, kNumberTextBytes - 1);
    if (!ParseAmount(number, 0)) return false;
    double v = ParsedAmount;
    // Values from kInvoiceNumberLimit upwards are refused, so the counter can't be set outside the
    // range that NextInvoiceNumber produces, and the cast below fits.
    if (v < 0 || v >= double(kInvoiceNumberLimit)) return false;
    *value = int32_t(v);
    return true;
}

}  // namespace

int32_t InvoiceCounter(int16_t ledger) { return GetHeaderLong(kInvoicesTable, CounterAt(ledger)); }

void NextInvoiceNumber(int16_t ledger, char* out) {
    int32_t n = InvoiceCounter(ledger) + 1;
    // After the highest number the count starts again at 1, and a counter that has become negative
    // is brought back the same way. Whether the number is already in use isn't checked here;
    // FindInvoiceByNumber does that.
    if (n >= kInvoiceNumberLimit || n < 1) n = 1;
    // The number counts as taken from this moment, before any invoice is recorded.
    // ReturnInvoiceNumber gives it back if it isn't used.
    SetCounter(ledger, n);
    NumToString(n, out);
    PadDocumentNumber(out);
}

void SetInvoiceCounterFromNumber(int16_t ledger, const char* text) {
    int32_t n = 0;
    // The counter only moves up. With a counter of 120, a typed INV00150 sets it to 150, while
    // INV00090 changes nothing.
    if (TrailingNumber(text, &n) && n > InvoiceCounter(ledger)) SetCounter(ledger, n);
}

void ReturnInvoiceNumber(int16_t ledger, const char* text) {
    int32_t n = 0;
    // Only the latest number can go back. If a later one has been issued, lowering the counter
    // would hand that one out twice.
    if (!TrailingNumber(text, &n) || n != InvoiceCounter(ledger)) return;
    // Returning 150 sets the counter to 149, so 150 is issued next. Returning 1 sets it to the
    // highest number, from which NextInvoiceNumber wraps round to 1 again.
    SetCounter(ledger, n - 1 <= 0 ? kInvoiceNumberLimit - 1 : n - 1);
}

// --- histories ------------------------------------------------------------------------------------

void AddItemHistory(int16_t item, int16_t yearIndex, int16_t period, double quantity, double cost, double amount) {
    // Figures outside the two years and thirteen periods are dropped silently, as they would
    // otherwise land outside the history blocks.
    if (item == 0 || yearIndex < 0 || yearIndex > 1 || period < 1 || period > 13) return;
    int16_t history = Word(kItemsTable, item, ItemAt::kHistory);
    if (!TableHoldsRecord(kItemHistoryTable, history)) return;
    // Periods of both years are numbered 1 to 26 in one run. Year index 1 and period 3 give k =
    // 16, so the figure lies 8 * 15 = 120 bytes into its block, and the units change code is 1561
    // + 16 = 1577.
    int16_t k = int16_t(13 * yearIndex + period);
    struct Figure {
        int block;
        int16_t change;
        double add;
        int decimals;
    } figures[] = {{ItemHistoryAt::kUnits, 1561, quantity, 3},
                   {ItemHistoryAt::kAmounts, 1587, amount, 2},
                   {ItemHistoryAt::kCosts, 1613, cost, 2}};
    bool changed = false;
    Handle r = GetRecord(kItemHistoryTable, history);
    for (const Figure& f : figures) {
        // A zero figure is skipped, so no change is announced for it, and the history event below
        // is posted only if something was added.
        if (f.add == 0) continue;
        uint8_t* at = r + f.block + 8 * (k - 1);
        PutDoubleLE(at, *RoundReal(f.decimals, GetDoubleLE(at) + f.add));
        RecordChanged(int16_t(f.change + k), history);
        changed = true;
    }
    ReleaseRecord(kItemHistoryTable, history);
    if (changed) PostItemHistoryChanged();
}

void AddCardHistory(int16_t card, int16_t yearIndex, int16_t period, double amount) {
    // Takes the same year and period range as the item history. A zero amount stops here, before
    // the record is touched.
    if (card == 0 || yearIndex < 0 || yearIndex > 1 || period < 1 || period > 13 || amount == 0) return;
    int16_t history = Word(kCardsTable, card, CardAt::kHistory);
    if (!TableHoldsRecord(kCardHistoryTable, history)) return;
    AddToRecordMoney(kCardHistoryTable, history, CardHistoryOffset(yearIndex, period), amount,
                     CardHistoryCode(yearIndex, period));
}

void AdjustItemOrderQuantity(int16_t ledger, bool enable, double quantity, int16_t item) {
    if (!enable || quantity == 0 || !TableHoldsRecord(kItemsTable, item)) return;
    int at = ledger == kSalesLedger ? ItemAt::kSalesOrderQuantity : 56;
    int16_t change = ledger == kSalesLedger ? 1316 : 1319;
    // The quantity is subtracted: a stored 10 with a quantity of 4 becomes 6, and passing -4 when
    // the line is deleted restores 10. Rounding to three decimals keeps repeated changes from
    // building up binary fractions.
    StoreDouble(kItemsTable, item, at, Round3(StoredDouble(kItemsTable, item, at) - quantity), change);
}

// Fills in the function pointers through which other modules reach this code, so it has to run
// before any call is made through InvoiceLists or Modules.
void InstallSalesAndPurchases() {
    InvoiceLists.UnlinkInvoiceByStatus = UnlinkInvoiceByStatus;
    InvoiceLists.LinkInvoiceByStatus = LinkInvoiceByStatus;
    Modules.AddCardHistory = AddCardHistory;
    InstallRecurringSaleStore();
}
