// recurringsale.cpp -- recurring sales and purchases: templates written
// from a document, read back, deleted and rescheduled.
#include "trading/recurringsale.h"

#include <cstddef>
#include <cstring>

#include "app/datesteps.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "ledger/recurring.h"
#include "ledger/recurringwindows.h"
#include "ledger/vat.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/strutil.h"
#include "trading/items.h"
#include "trading/sales.h"
#include "trading/store.h"

// Stores sales and purchases as templates that can be recalled later. PrepareRecurringBuffer
// copies an entry's document into the buffer below and part of the schedule into MemorisedDraft;
// SaveRecurringSale writes both as a template record with a chain of line records, and
// ReadRecurringSale builds a new sale buffer from such a template. Saving counts up the uses of
// the cards, items, accounts, jobs, list entries and VAT codes a template refers to, and deleting
// counts them down. Wherever a template is linked or unlinked, the ends of its ledger's chain in
// the table's header are brought into step.
Handle RecurringSaleHeader = nullptr;
Handle RecurringSaleLines = nullptr;
uint8_t RecurringSaleRecalled = 0;

namespace {

constexpr int16_t kTemplatesTab = 4;  // the To Do List's tab of recurring sales; purchases the next

const char* TextOf(Handle text) { return text == nullptr ? "" : reinterpret_cast<const char*>(text); }

int16_t Word(int table, int16_t recno, int offset) { return StoredWord(table, recno, offset); }

// The ledger follows from the purchase bit in the stored flags, so the record must still exist;
// the deleting methods ask before they remove anything.
int16_t TemplateLedger(int16_t recurring) {
    return (uint16_t(Word(kRecurringInvoicesTable, recurring, RecurringSaleAt::kFlags)) & RecurringSaleAt::kPurchase) != 0
               ? kPurchasesLedger
               : kSalesLedger;
}

void AddCardTemplateUse(int16_t card, int16_t delta) {
    AddRecordUse(kCardsTable, card, UsesAt::kCardTemplates, UsesAt::kCardTemplatesChange, delta);
}
void AddListEntryUse(int16_t entry, int16_t delta) {
    AddRecordUse(kListEntriesTable, entry, UsesAt::kListEntry, UsesAt::kListEntryChange, delta);
}

// The uses that one template line counts, up (+1) or down (-1).
void CountLineUses(int16_t ledger, int16_t item, int16_t account, int16_t job, int16_t vatCode, int16_t delta) {
    // An item has a counter for each ledger. The counters are words, so the offset moves by 2 per
    // ledger, while the change number moves by 1.
    AddRecordUse(kItemsTable, item, UsesAt::kItemTemplateSales + 2 * ledger,
                 int16_t(UsesAt::kItemTemplateSalesChange + ledger), delta);
    AddRecordUse(kAccountsTable, account, UsesAt::kAccountTemplates, UsesAt::kAccountTemplatesChange, delta);
    AddRecordUse(kJobsTable, job, UsesAt::kJobTemplates, UsesAt::kJobTemplatesChange, delta);
    AddSaleVatCodeUse(vatCode, delta);
}

void PostTemplatesChanged(int16_t ledger) {
    // The list needs a refresh only if the tab on show is the one of this ledger.
    if (ToDoTab == kTemplatesTab + ledger) PostDeferred(QueueListChanged, ToDoEntriesList);
}

void SetChainEnd(int at, int16_t change, int16_t value) { SetHeaderWordAnnounced(kRecurringInvoicesTable, at, value, change); }

void FreeDraftLines() { DisposeAndClear(&MemorisedDraft.lines); }

// Counts the records a save will need: one template, one per line, and the pieces of its texts.
// Asking for the whole amount beforehand keeps a save from running out of room halfway, with a
// template that lacks lines. The buffer must exist, as its header is read without a test.
bool RoomToSaveTemplate() {
    const SaleHeader& h = *SaleHeaderOf(RecurringSaleHeader);
    int16_t count = SaleLineCount(RecurringSaleLines);
    int32_t pieces = TextPiecesOf(MemorisedDraft.name) + TextPiecesOf(MemorisedDraft.memo) + TextPiecesOf(TextOf(h.ShipToText));
    for (int16_t i = 0; i < count; ++i) pieces += TextPiecesOf(TextOf(SaleLinesOf(RecurringSaleLines)[i].Text));
    RecordNeed needs[] = {{kRecurringInvoicesTable, 1}, {kRecurringInvoiceLinesTable, count}, {kTextTable, pieces}};
    return RoomForRecords(needs, 3);
}

}  // namespace

void ReleaseRecurringSale() { DisposeSaleBuffer(&RecurringSaleHeader, &RecurringSaleLines); }

// Replaces whatever buffer was held with a copy of the entry's document. The name, frequency,
// start and next dates and month option are not touched here; they have to be in the draft before
// SaveRecurringSale runs. An entry without a document gives false and leaves neither a buffer nor
// draft lines behind.
bool PrepareRecurringBuffer(int16_t ledger, const SaleEntry* entry) {
    MemorisedDraft.table = kRecurringInvoicesTable;
    // Emptied first, because the memo is copied only when the entry has a document.
    MemorisedDraft.memo[0] = 0;
    RecurringSaleRecalled = 0;
    MemorisedDraft.date = entry->defaultDate;
    MemorisedDraft.journalCode = ledger;
    MemorisedDraft.sourceKind = int16_t(SalesItemEntryWindow + ledger);
    MemorisedDraft.period13 = entry->defaultPeriod13;
    FreeDraftLines();
    NewClearedHandle(&MemorisedDraft.lines, 0);
    ReleaseRecurringSale();
    if (entry->header != nullptr) {
        DuplicateSaleBuffer(entry->header, entry->lines, &RecurringSaleHeader, &RecurringSaleLines);
        CopyStringMax(TextOf(SaleHeaderOf(RecurringSaleHeader)->MemoText), MemorisedDraft.memo, kMaxStringChars);
    }
    if (RecurringSaleHeader == nullptr) FreeDraftLines();
    return RecurringSaleHeader != nullptr;
}

// Works in a fixed order: texts, template record, use counts, chain links, and the lines last,
// since their first and last numbers are stored in the finished template. The buffer stays in
// place for the caller to release.
int16_t SaveRecurringSale(int16_t prev, int16_t next) {
    if (RecurringSaleHeader == nullptr || !RoomToSaveTemplate()) return 0;
    int16_t recurring = 0;
    if (!NewRecord(kRecurringInvoicesTable, kRecurringSaleKind, &recurring)) return 0;
    // Copies the struct but not the texts, whose handles still belong to the buffer.
    const SaleHeader h = *SaleHeaderOf(RecurringSaleHeader);
    int16_t ledger = h.IsPurchase ? kPurchasesLedger : kSalesLedger;
    int16_t name = WriteChainText2(kRecurringInvoicesTable, recurring, 0, MemorisedDraft.name);
    int16_t memo = WriteChainText2(kRecurringInvoicesTable, recurring, 0, MemorisedDraft.memo);
    int16_t shipTo = h.ShipToText == nullptr ? 0 : WriteChainText2(kRecurringInvoicesTable, recurring, 0, TextOf(h.ShipToText));
    uint16_t flags = 0;
    if (MemorisedDraft.period13) flags |= RecurringSaleAt::kPeriod13;
    if (h.ItemLayout) flags |= RecurringSaleAt::kItemLayout;
    if (h.IsPurchase) flags |= RecurringSaleAt::kPurchase;
    if (MemorisedDraft.monthEnd) flags |= RecurringSaleAt::kMonthOption;
    // A code outside 1 to kMaxVatCode is left out, so it cannot spill into other flag bits; the
    // template then reads back with freight code 0.
    if (h.FreightVatCode >= 1 && h.FreightVatCode <= kMaxVatCode)
        flags |= uint16_t(h.FreightVatCode << RecurringSaleAt::kFreightVatShift);
    Handle r = GetRecord(kRecurringInvoicesTable, recurring);
    PutInt16LE(r + RecurringSaleAt::kName, name);
    PutInt16LE(r + RecurringSaleAt::kMemo, memo);
    PutInt16LE(r + RecurringSaleAt::kShipTo, shipTo);
    PutInt16LE(r + RecurringSaleAt::kFlags, int16_t(flags));
    PutInt16LE(r + RecurringSaleAt::kCard, h.Card);
    PutInt16LE(r + RecurringSaleAt::kSalesperson, h.Salesperson);
    PutInt16LE(r + RecurringSaleAt::kWindowKind, MemorisedDraft.sourceKind);
    PutInt16LE(r + RecurringSaleAt::kComment, h.Comment);
    PutInt16LE(r + RecurringSaleAt::kDeliveryMethod, h.DeliveryMethod);
    PutDoubleLE(r + RecurringSaleAt::kFreight, h.Freight);
    PutInt16LE(r + RecurringSaleAt::kFrequency, MemorisedDraft.frequency);
    PutInt32LE(r + RecurringSaleAt::kMemorised, int32_t(MemorisedDraft.date));
    PutInt32LE(r + RecurringSaleAt::kNextDue, int32_t(MemorisedDraft.nextDate));
    PutInt32LE(r + RecurringSaleAt::kStartDate, int32_t(MemorisedDraft.startDate));
    RecordChanged(RecurringSaleAt::kWholeChange, recurring);
    ReleaseRecord(kRecurringInvoicesTable, recurring);
    AddSaleVatCodeUse(h.FreightVatCode, 1);
    AddCardTemplateUse(h.Card, 1);
    AddCardTemplateUse(h.Salesperson, 1);
    AddListEntryUse(h.Comment, 1);
    AddListEntryUse(h.DeliveryMethod, 1);
    LinkIntoChain(kRecurringInvoicesTable, prev, recurring, next, RecurringSaleAt::kNext, RecurringSaleAt::kChainChange);
    // No neighbour before makes the template the new head, none after makes it the new tail; in an
    // empty chain it becomes both.
    if (prev == 0) SetChainEnd(RecurringSaleAt::kHeads + 2 * ledger, int16_t(RecurringSaleAt::kHeadChange + ledger), recurring);
    if (next == 0) SetChainEnd(RecurringSaleAt::kTails + 2 * ledger, int16_t(RecurringSaleAt::kTailChange + ledger), recurring);
    PostTemplatesChanged(ledger);
    WriteRecurringLines(RecurringSaleHeader, RecurringSaleLines, recurring);
    return recurring;
}

// Writes the lines in document order and then stores the first and last in the template. Those two
// words are overwritten, so lines the template already has must be deleted beforehand or they can
// no longer be reached from it. A document without lines stores 0 in both.
void WriteRecurringLines(Handle header, Handle lines, int16_t recurring) {
    if (header == nullptr || recurring == 0) return;
    int16_t ledger = SaleHeaderOf(header)->IsPurchase ? kPurchasesLedger : kSalesLedger;
    int16_t first = 0, last = 0;
    for (int16_t i = 0, n = SaleLineCount(lines); i < n; ++i) {
        const SaleLine l = SaleLinesOf(lines)[i];
        CountLineUses(ledger, l.Item, l.Account, l.Job, l.VatCode, 1);
        int16_t rec = 0;
        if (!NewRecord(kRecurringInvoiceLinesTable, kRecurringSaleLineKind, &rec)) break;
        int16_t text = l.Text == nullptr ? 0 : WriteChainText2(kRecurringInvoiceLinesTable, rec, 0, TextOf(l.Text));
        Handle r = GetRecord(kRecurringInvoiceLinesTable, rec);
        PutInt16LE(r + RecurringLineAt::kTemplate, recurring);
        PutSaleLineFields(r, kRecurringLineForm, l, text);
        RecordChanged(int16_t(kRecurringInvoiceLinesTable * kFieldsPerTable), rec);
        ReleaseRecord(kRecurringInvoiceLinesTable, rec);
        // l is a copy, so the record number has to be put into the buffer's own line.
        SaleLinesOf(lines)[i].StoredLine = rec;
        LinkIntoChain(kRecurringInvoiceLinesTable, last, rec, 0, RecurringLineAt::kNext, RecurringLineAt::kChainChange);
        if (first == 0) first = rec;
        last = rec;
    }
    StoreWord(kRecurringInvoicesTable, recurring, RecurringSaleAt::kFirstLine, first, RecurringSaleAt::kFirstLineChange);
    StoreWord(kRecurringInvoicesTable, recurring, RecurringSaleAt::kLastLine, last, RecurringSaleAt::kLastLineChange);
}

// Both handles pass to the caller. The template's fields are read first, and its texts and lines
// are loaded after the record is released. Subtotal, balance and VAT are worked out at the end
// from the lines and the freight. A template without lines leaves the lines handle null.
void ReadRecurringSale(int16_t recurring, Handle* header, Handle* lines) {
    *header = nullptr;
    *lines = nullptr;
    if (!TableHoldsRecord(kRecurringInvoicesTable, recurring)) return;
    *header = NewSaleHeader();
    SaleHeader* h = SaleHeaderOf(*header);
    Handle r = GetRecord(kRecurringInvoicesTable, recurring);
    uint16_t flags = uint16_t(GetInt16LE(r + RecurringSaleAt::kFlags));
    int16_t shipTo = GetInt16LE(r + RecurringSaleAt::kShipTo), memo = GetInt16LE(r + RecurringSaleAt::kMemo);
    int16_t firstLine = GetInt16LE(r + RecurringSaleAt::kFirstLine);
    h->Card = GetInt16LE(r + RecurringSaleAt::kCard);
    h->Salesperson = GetInt16LE(r + RecurringSaleAt::kSalesperson);
    h->EntryWindowKind = GetInt16LE(r + RecurringSaleAt::kWindowKind);
    h->Freight = GetDoubleLE(r + RecurringSaleAt::kFreight);
    h->FreightVatCode = int16_t((flags & RecurringSaleAt::kFreightVatMask) >> RecurringSaleAt::kFreightVatShift);
    h->Comment = GetInt16LE(r + RecurringSaleAt::kComment);
    h->DeliveryMethod = GetInt16LE(r + RecurringSaleAt::kDeliveryMethod);
    ReleaseRecord(kRecurringInvoicesTable, recurring);
    h->SaleDate = Today;
    h->IsPeriod13 = (flags & RecurringSaleAt::kPeriod13) != 0;
    h->ItemLayout = (flags & RecurringSaleAt::kItemLayout) != 0;
    h->IsPurchase = (flags & RecurringSaleAt::kPurchase) != 0;
    char text[kMaxChainText + 1];
    ReadChainText2(shipTo, text);
    h->ShipToText = NewStringHandle(text);
    ReadChainText2(memo, text);
    h->MemoText = NewStringHandle(text);
    h->Breakdown = LoadVatBreakdown(0);
    double subtotal = 0;
    ChainWalk walk = StartChainWalk(kRecurringInvoiceLinesTable, firstLine, RecurringLineAt::kNext);
    for (int16_t rec = 0; NextInChain(&walk, &rec);) {
        SaleLine l{};
        r = GetRecord(kRecurringInvoiceLinesTable, rec);
        int16_t description = GetSaleLineFields(r, kRecurringLineForm, &l);
        ReleaseRecord(kRecurringInvoiceLinesTable, rec);
        ReadChainText2(description, text);
        l.Text = NewStringHandle(text);
        int16_t i = AppendSaleLine(lines);
        SaleLinesOf(*lines)[i] = l;
        // Rounding after each addition keeps small binary fractions from building up over many
        // lines.
        subtotal = Round2(subtotal + l.Total);
    }
    h = SaleHeaderOf(*header);
    h->Subtotal = subtotal;
    // With lines of 100 and 50 and freight of 10, the VAT calculation is handed 160; the total it
    // leaves in vat then replaces this figure.
    h->BalanceDue = Round2(h->Freight + subtotal);
    // The size of a line and the offsets of its total and VAT code let the calculation step
    // through the lines without knowing their type.
    SaleVatEntry vat{h->Breakdown, h->BalanceDue, 0, h->Freight, h->FreightVatCode,
                     int32_t(sizeof(SaleLine)), int32_t(offsetof(SaleLine, Total)), int32_t(offsetof(SaleLine, VatCode))};
    ComputeTransactionVat(h->IsPurchase, h->EntryWindowKind, 0, &vat, *lines, SaleLineCount(*lines));
    h->BalanceDue = vat.total;
    h->VatTotal = vat.vatTotal;
}

// Removes the lines with their texts and use counts but leaves the template itself in its chain,
// now without lines.
void DeleteRecurringLines(int16_t recurring) {
    if (!TableHoldsRecord(kRecurringInvoicesTable, recurring)) return;
    int16_t ledger = TemplateLedger(recurring);
    int16_t first = Word(kRecurringInvoicesTable, recurring, RecurringSaleAt::kFirstLine);
    if (first != 0) {
        // The template lets go of its lines before they are deleted, so it does not point at
        // records that are gone.
        StoreWord(kRecurringInvoicesTable, recurring, RecurringSaleAt::kFirstLine, 0, RecurringSaleAt::kFirstLineChange);
        StoreWord(kRecurringInvoicesTable, recurring, RecurringSaleAt::kLastLine, 0, RecurringSaleAt::kLastLineChange);
    }
    ChainWalk walk = StartChainWalk(kRecurringInvoiceLinesTable, first, RecurringLineAt::kNext);
    for (int16_t rec = 0; NextInChain(&walk, &rec);) {
        SaleLine l{};
        Handle r = GetRecord(kRecurringInvoiceLinesTable, rec);
        int16_t text = GetSaleLineFields(r, kRecurringLineForm, &l);
        ReleaseRecord(kRecurringInvoiceLinesTable, rec);
        DeleteChainText2(text);
        DeleteRecord(kRecurringInvoiceLinesTable, rec);
        CountLineUses(ledger, l.Item, l.Account, l.Job, l.VatCode, -1);
    }
}

// Takes down what SaveRecurringSale set up. The ledger and the fields are copied out first,
// because the texts, use counts and chain ends depend on them, and the record itself goes last,
// after the chain has closed around it.
void DeleteRecurringSale(int16_t recurring) {
    if (!TableHoldsRecord(kRecurringInvoicesTable, recurring)) return;
    int16_t ledger = TemplateLedger(recurring);
    DeleteRecurringLines(recurring);
    Handle r = GetRecord(kRecurringInvoicesTable, recurring);
    int16_t name = GetInt16LE(r + RecurringSaleAt::kName), memo = GetInt16LE(r + RecurringSaleAt::kMemo);
    int16_t shipTo = GetInt16LE(r + RecurringSaleAt::kShipTo);
    uint16_t flags = uint16_t(GetInt16LE(r + RecurringSaleAt::kFlags));
    int16_t card = GetInt16LE(r + RecurringSaleAt::kCard), salesperson = GetInt16LE(r + RecurringSaleAt::kSalesperson);
    int16_t comment = GetInt16LE(r + RecurringSaleAt::kComment);
    int16_t delivery = GetInt16LE(r + RecurringSaleAt::kDeliveryMethod);
    ReleaseRecord(kRecurringInvoicesTable, recurring);
    DeleteChainText2(name);
    DeleteChainText2(memo);
    DeleteChainText2(shipTo);
    AddSaleVatCodeUse(int16_t((flags & RecurringSaleAt::kFreightVatMask) >> RecurringSaleAt::kFreightVatShift), -1);
    AddCardTemplateUse(card, -1);
    AddCardTemplateUse(salesperson, -1);
    AddListEntryUse(comment, -1);
    AddListEntryUse(delivery, -1);
    int16_t prev = 0, next = 0;
    UnlinkFromChain(kRecurringInvoicesTable, recurring, RecurringSaleAt::kNext, RecurringSaleAt::kChainChange, &prev, &next);
    // In a chain of 5, 8 and 9, deleting 5 gives prev 0 and next 8, so 8 becomes the head;
    // deleting 9 makes 8 the tail.
    if (prev == 0) SetChainEnd(RecurringSaleAt::kHeads + 2 * ledger, int16_t(RecurringSaleAt::kHeadChange + ledger), next);
    if (next == 0) SetChainEnd(RecurringSaleAt::kTails + 2 * ledger, int16_t(RecurringSaleAt::kTailChange + ledger), prev);
    DeleteRecord(kRecurringInvoicesTable, recurring);
    PostTemplatesChanged(ledger);
}

// Replaces the template by deleting it and saving the entry's document as a new one, so callers
// must go on with the number answered. The name, schedule and neighbours are read from the old
// record before the delete, and after PrepareRecurringBuffer, which does not supply them. Once
// prepared, the buffer and draft lines are freed whether or not the save succeeds.
int16_t ResaveRecalledTemplate(int16_t ledger, const SaleEntry* entry) {
    int16_t recurring = entry->document;
    if (!TableHoldsRecord(kRecurringInvoicesTable, recurring) || !PrepareRecurringBuffer(ledger, entry)) return 0;
    Handle r = GetRecord(kRecurringInvoicesTable, recurring);
    // The previous link is the word right after the next link.
    int16_t prev = GetInt16LE(r + RecurringSaleAt::kNext + 2), next = GetInt16LE(r + RecurringSaleAt::kNext);
    MemorisedDraft.startDate = Date(GetInt32LE(r + RecurringSaleAt::kStartDate));
    MemorisedDraft.nextDate = Date(GetInt32LE(r + RecurringSaleAt::kNextDue));
    MemorisedDraft.frequency = GetInt16LE(r + RecurringSaleAt::kFrequency);
    MemorisedDraft.monthEnd = (uint16_t(GetInt16LE(r + RecurringSaleAt::kFlags)) & RecurringSaleAt::kMonthOption) != 0;
    int16_t name = GetInt16LE(r + RecurringSaleAt::kName);
    ReleaseRecord(kRecurringInvoicesTable, recurring);
    ReadChainText2(name, MemorisedDraft.name);
    int16_t saved = 0;
    // Tested before the delete: without room the old template stays as it was and the answer is 0.
    if (RoomToSaveTemplate()) {
        DeleteRecurringSale(recurring);
        DateTimeRec start{};
        Secs2Date(MemorisedDraft.startDate, &start);
        // The rule gets the day of the start date, not of the current due date: started on 31
        // January and now due on 28 February, it still gets 31.
        RecurrenceRule rule{MemorisedDraft.nextDate, MemorisedDraft.frequency, MemorisedDraft.monthEnd, start.day, 1};
        MemorisedDraft.nextDate = NextRecurrenceDate(rule);
        // The old neighbours were joined to each other by the delete, so the new template fits
        // between them again.
        saved = SaveRecurringSale(prev, next);
    }
    FreeDraftLines();
    ReleaseRecurringSale();
    return saved;
}

// --- the recurring windows' way to sale and purchase templates -------------------

namespace {

bool SaveDraftAsTemplate(int16_t previous, int16_t next) { return SaveRecurringSale(previous, next) != 0; }

bool ReadTemplateFacts(int16_t recurring, TemplateFacts* facts) {
    if (!TableHoldsRecord(kRecurringInvoicesTable, recurring)) return false;
    Handle r = GetRecord(kRecurringInvoicesTable, recurring);
    int16_t name = GetInt16LE(r + RecurringSaleAt::kName);
    facts->frequency = GetInt16LE(r + RecurringSaleAt::kFrequency);
    facts->monthEnd = (uint16_t(GetInt16LE(r + RecurringSaleAt::kFlags)) & RecurringSaleAt::kMonthOption) != 0;
    facts->date = Date(GetInt32LE(r + RecurringSaleAt::kMemorised));
    facts->startDate = Date(GetInt32LE(r + RecurringSaleAt::kStartDate));
    facts->nextDate = Date(GetInt32LE(r + RecurringSaleAt::kNextDue));
    ReleaseRecord(kRecurringInvoicesTable, recurring);
    facts->name[0] = '\0';
    if (name != 0) ReadChainText2(name, facts->name);
    return true;
}

// The draft's name and schedule written into the template, which then
// moves between the neighbours given in its ledger's chain.
void RescheduleTemplate(int16_t recurring, int16_t previous, int16_t next) {
    if (!TableHoldsRecord(kRecurringInvoicesTable, recurring)) return;
    int16_t ledger = TemplateLedger(recurring);
    Handle r = GetRecord(kRecurringInvoicesTable, recurring);
    int16_t oldName = GetInt16LE(r + RecurringSaleAt::kName);
    ReleaseRecord(kRecurringInvoicesTable, recurring);
    DeleteChainText2(oldName);
    int16_t name = WriteChainText2(kRecurringInvoicesTable, recurring, 0, MemorisedDraft.name);
    r = GetRecord(kRecurringInvoicesTable, recurring);
    // Just the month bit is rewritten; ledger, layout, period 13 and freight code keep theirs.
    uint16_t flags = uint16_t(GetInt16LE(r + RecurringSaleAt::kFlags)) & uint16_t(~RecurringSaleAt::kMonthOption);
    if (MemorisedDraft.monthEnd) flags |= RecurringSaleAt::kMonthOption;
    PutInt16LE(r + RecurringSaleAt::kName, name);
    PutInt16LE(r + RecurringSaleAt::kFlags, int16_t(flags));
    PutInt16LE(r + RecurringSaleAt::kFrequency, MemorisedDraft.frequency);
    PutInt32LE(r + RecurringSaleAt::kNextDue, int32_t(MemorisedDraft.nextDate));
    PutInt32LE(r + RecurringSaleAt::kStartDate, int32_t(MemorisedDraft.startDate));
    RecordChanged(RecurringSaleAt::kWholeChange, recurring);
    ReleaseRecord(kRecurringInvoicesTable, recurring);
    // The template is unlinked before it is linked again, so previous and next must be neighbours
    // in the chain as it stands without this template, and neither may be the template itself.
    int16_t before = 0, after = 0;
    UnlinkFromChain(kRecurringInvoicesTable, recurring, RecurringSaleAt::kNext, RecurringSaleAt::kChainChange, &before, &after);
    // Moving 5 behind 8 in the chain 5, 8, 9 first makes 8 the head; 5 then goes between 8 and 9
    // and the ends need no further change. Moved behind 9, with next 0, it becomes the tail.
    if (before == 0) SetChainEnd(RecurringSaleAt::kHeads + 2 * ledger, int16_t(RecurringSaleAt::kHeadChange + ledger), after);
    if (after == 0) SetChainEnd(RecurringSaleAt::kTails + 2 * ledger, int16_t(RecurringSaleAt::kTailChange + ledger), before);
    LinkIntoChain(kRecurringInvoicesTable, previous, recurring, next, RecurringSaleAt::kNext, RecurringSaleAt::kChainChange);
    if (previous == 0) SetChainEnd(RecurringSaleAt::kHeads + 2 * ledger, int16_t(RecurringSaleAt::kHeadChange + ledger), recurring);
    if (next == 0) SetChainEnd(RecurringSaleAt::kTails + 2 * ledger, int16_t(RecurringSaleAt::kTailChange + ledger), recurring);
    PostTemplatesChanged(ledger);
}

}  // namespace

// Fills the table of functions through which the recurring windows work, in the order save,
// delete, read, reschedule, release. It has to run before a window uses the table.
void InstallRecurringSaleStore() {
    RecurringSales = RecurringSaleStore{SaveDraftAsTemplate, DeleteRecurringSale, ReadTemplateFacts, RescheduleTemplate,
                                        ReleaseRecurringSale};
}
