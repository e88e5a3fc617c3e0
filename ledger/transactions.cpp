// transactions.cpp -- reading back, deleting, removing, re-referencing and
// re-posting posted transactions.
//
// The lines of a transaction are found by its transaction chain, whose
// walk is bounded by the table's size; each operation first collects the
// lines, then works on them, so that no walk follows a link that the
// operation has already changed.
#include "ledger/transactions.h"

#include <cstring>

#include "app/framework.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/balances.h"
#include "ledger/datedchains.h"
#include "ledger/layouts.h"
#include "ledger/lineview.h"
#include "ledger/periods.h"
#include "ledger/posting.h"
#include "ledger/recordio.h"
#include "ledger/vat.h"
#include "platform/strutil.h"

namespace {

// The record numbers of a run of lines, in a Handle of int16.
struct LineList {
    // Null until the first line is added. The handle is used directly as the address of the array,
    // so a resize may change it.
    Handle lines;
    // Entries in use, not the room in the handle, which AddToList keeps ahead of it.
    int32_t count;
};

// Room starts at 16 entries and doubles when the next one would not fit: the 17th needs 34 bytes
// where 32 are held, so the handle grows to 64. The list is passed by pointer because growing can
// replace the handle.
void AddToList(LineList* list, int16_t line) {
    if (list->lines == nullptr) {
        list->lines = NewHandle(16 * (int32_t)sizeof(int16_t));
    } else if (GetHandleSize(list->lines) < (list->count + 1) * (int32_t)sizeof(int16_t)) {
        SetHandleSizeHuge(&list->lines, 2 * GetHandleSize(list->lines), kAllowHuge);
    }
    ((int16_t*)list->lines)[list->count++] = line;
}

int16_t LineAtIndex(const LineList& list, int32_t i) { return ((const int16_t*)list.lines)[i]; }

// Back to null and zero, the state from which AddToList starts a new array.
void DisposeList(LineList* list) {
    DisposeAndClear(&list->lines);
    list->count = 0;
}

// Every line of a chain through table 7 from `first`, following the link
// at linkAt.
LineList CollectChain(int16_t first, int linkAt) {
    LineList list = {nullptr, 0};
    int32_t steps = Tables[kJournalLinesTable].usedCount;
    for (int16_t line = first; line != 0 && steps-- > 0;) {
        // A link that does not lead to a usable record ends the walk quietly, and the lines
        // gathered so far are still returned.
        if (!LinkedLedgerRecord(kJournalLinesTable, line)) break;
        AddToList(&list, line);
        line = ReadRecordWord(kJournalLinesTable, line, linkAt);
    }
    return list;
}

// Any line of the transaction will do as the start. Entry 0 is the first line, which ReadHeader
// and DeleteSharedRecords need because they take the shared fields from it.
LineList CollectTransaction(int16_t anyLine) {
    return CollectChain(FirstLineOfTransaction(anyLine), LineAt::kTransactionNext);
}

// The fields of a stored line that ReadTransaction hands back.
void ReadPostingLine(int16_t line, PostingLine* p, uint16_t* flags, int16_t* allocation) {
    // Clearing first leaves the unused one of debit and credit at zero, and job and jobIncome too
    // when the line has no usable allocation.
    memset(p, 0, sizeof *p);
    Handle r = GetRecord(kJournalLinesTable, line);
    *flags = (uint16_t)GetInt16LE(r + LineAt::kFlags);
    double amount = GetDoubleLE(r + LineAt::kAmount);
    (((*flags & LineAt::kCredit) != 0) ? p->credit : p->debit) = amount;
    p->account = GetInt16LE(r + LineAt::kAccount);
    p->card = GetInt16LE(r + LineAt::kCard);
    p->invoice = GetInt16LE(r + LineAt::kInvoice);
    *allocation = GetInt16LE(r + LineAt::kJobAllocation);
    // The stored word is masked, so bits outside the VAT code do not reach the posting line.
    p->vatCode = (int16_t)((uint16_t)GetInt16LE(r + LineAt::kVatCode) & LineAt::kVatCodeMask);
    ReleaseRecord(kJournalLinesTable, line);
    p->print = (*flags & LineAt::kPrint) != 0;
    // The printed bit counts only together with the print bit; alone it reads as not printed.
    p->printed = p->print && (*flags & LineAt::kPrinted) != 0;
    p->secondPrint = (*flags & LineAt::kSecondPrint) != 0;
    p->cardSlot = (int16_t)((*flags & LineAt::kCardSlotMask) >> LineAt::kCardSlotShift);
    p->invoiceSlot = (int16_t)((*flags & LineAt::kInvoiceSlotMask) >> LineAt::kInvoiceSlotShift);
    // Unlike the two slots above, this value is masked but not shifted, so it keeps the bit
    // positions it has in the flags.
    p->reconcile = (int16_t)(*flags & LineAt::kReconcileMask);
    p->balancing = (*flags & LineAt::kBalancing) != 0;
    if (*allocation != 0 && LinkedLedgerRecord(kJobAllocationsTable, *allocation)) {
        Handle a = GetRecord(kJobAllocationsTable, *allocation);
        p->job = GetInt16LE(a + AllocationAt::kJob);
        p->jobIncome = ((uint16_t)GetInt16LE(a + AllocationAt::kFlags) & AllocationAt::kJobIncome) != 0;
        ReleaseRecord(kJobAllocationsTable, *allocation);
    }
}

// Record number 0 means no text and gives a null handle; otherwise the caller gets a new string
// handle.
Handle ReadTextHandle(int16_t first) {
    if (first == 0) return nullptr;
    char text[kMaxChainText + 1];
    ReadChainText3(first, text);
    return NewStringHandle(text);
}

void ReadHeader(int16_t first, TransactionHeader* header) {
    Handle r = GetRecord(kJournalLinesTable, first);
    header->date = (Date)GetInt32LE(r + LineAt::kDate);
    header->journalCode = GetInt16LE(r + LineAt::kJournalCode);
    header->sourceKind = GetInt16LE(r + LineAt::kSource);
    CopyStringMax((const char*)r + LineAt::kReference, header->reference, LineAt::kMaxReference);
    header->period13 = ((uint16_t)GetInt16LE(r + LineAt::kFlags) & LineAt::kPeriod13) != 0;
    // The three record numbers are copied out while the record is held, since r must not be used
    // after the release below.
    int16_t memo = GetInt16LE(r + LineAt::kMemo);
    int16_t second = GetInt16LE(r + LineAt::kSecondText);
    int16_t firstVat = GetInt16LE(r + LineAt::kFirstVatRecord);
    ReleaseRecord(kJournalLinesTable, first);
    header->memo = ReadTextHandle(memo);
    header->secondText = ReadTextHandle(second);
    header->vatBreakdown = firstVat != 0 ? LoadVatBreakdown(firstVat) : nullptr;
}

// The first line's texts and VAT records, which every line shares.
void DeleteSharedRecords(int16_t first) {
    int16_t memo = ReadRecordWord(kJournalLinesTable, first, LineAt::kMemo);
    int16_t second = ReadRecordWord(kJournalLinesTable, first, LineAt::kSecondText);
    DeleteChainText3(memo);
    DeleteChainText3(second);
    // This takes the journal line rather than a VAT record number, so it has to run while the
    // first line still exists.
    DeleteVatRecords(kJournalLinesTable, first);
}

// The neighbours reported by the unlink repair the header words. With a chain of 4, 7, 9, taking
// out 9 gives previous 7, which becomes the last line, and the first stays 4. Taking out a sole
// line sets both words to 0.
void TakeFromGlobalChain(int16_t line) {
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kJournalLinesTable, line, LineAt::kGlobalNext, LineAt::kGlobalChainChange, &previous, &next);
    if (GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast) == line)
        WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast, previous, JournalHeaderAt::kGlobalLastChange);
    if (GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst) == line)
        WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst, next, JournalHeaderAt::kGlobalFirstChange);
    if (SessionFirstEntry == line) SessionFirstEntry = next;
}

int16_t AllocationOf(int16_t line) { return ReadRecordWord(kJournalLinesTable, line, LineAt::kJobAllocation); }

// Takes the line out of its dated chains (job, account, journal, card,
// invoice), with or without its amounts.
void UnlinkFromDatedChains(ReverseAmounts reverse, int16_t line) {
    // The view is read once, before any link changes, and the unlinks below work from it. A line
    // that gives no view is left as it is.
    LineView view;
    if (!ReadLineView(line, &view)) return;
    if (view.allocation != 0) UnlinkJobLine(reverse, view.allocation);
    UnlinkViewFromAccount(reverse, view);
    // The journal takes no reverse argument, unlike the other chains: only the line's place in it
    // is at stake here, not an amount.
    UnlinkViewFromJournal(view);
    UnlinkViewFromCard(reverse, view);
    UnlinkViewFromInvoice(reverse, view);
}

}  // namespace

// Both handles stay null when no line is found. Otherwise the caller receives one header and one
// posting line per stored line, in chain order.
void ReadTransaction(int16_t line, Handle* header, Handle* lines) {
    *header = nullptr;
    *lines = nullptr;
    HoldLedgerTables();
    LineList list = CollectTransaction(line);
    if (list.count > 0) {
        NewClearedHandle(header, (int32_t)sizeof(TransactionHeader));
        NewClearedHandle(lines, list.count * (int32_t)sizeof(PostingLine));
        TransactionHeader* h = (TransactionHeader*)*header;
        ReadHeader(LineAtIndex(list, 0), h);
        VatBreakdownRow* rows = (VatBreakdownRow*)h->vatBreakdown;
        PostingLine* p = (PostingLine*)*lines;
        for (int32_t i = 0; i < list.count; ++i) {
            uint16_t flags;
            int16_t allocation;
            ReadPostingLine(LineAtIndex(list, i), &p[i], &flags, &allocation);
            double amount = p[i].debit + p[i].credit;
            // The VAT code is used directly as the row index, so the range test must come first.
            // Zero amounts are not counted: lines of 100, 50 and 0 with code 2 raise that row's
            // lineCount by 2.
            if (rows != nullptr && p[i].vatCode >= 0 && p[i].vatCode <= kMaxVatCode && amount != 0)
                ++rows[p[i].vatCode].lineCount;
        }
        CountVatCodeUses(kAddUses, h->vatBreakdown);
    }
    DisposeList(&list);
    ReleaseLedgerTables();
}

void DeleteTransaction(int16_t line) { RemoveTransaction(kReverseAmounts, line); }

void RemoveTransaction(uint8_t reverse, int16_t line) {
    // Returns before the tables are held, so holds and releases stay paired.
    if (line == 0) return;
    HoldLedgerTables();
    LineList list = CollectTransaction(line);
    ReverseAmounts how = reverse ? kReverseAmounts : kKeepAmounts;
    // The texts and VAT records belong to the transaction, not to a line:
    // they go once, and each VAT code gets its uses back once.
    if (list.count > 0) DeleteSharedRecords(LineAtIndex(list, 0));
    for (int32_t i = 0; i < list.count; ++i) {
        int16_t l = LineAtIndex(list, i);
        // Read before the unlinking and deleted after it, because the job chain is unlinked
        // through the allocation record.
        int16_t allocation = AllocationOf(l);
        UnlinkFromDatedChains(how, l);
        if (allocation != 0 && LedgerRecordExists(kJobAllocationsTable, allocation))
            DeleteRecord(kJobAllocationsTable, allocation);
        // The line's own links are needed here, so its record is deleted last.
        TakeFromGlobalChain(l);
        DeleteRecord(kJournalLinesTable, l);
    }
    DisposeList(&list);
    ReleaseLedgerTables();
}

// Works in three passes: unlink the lines, change the reference, link them again. No line sits in
// a dated chain while its reference changes, and amounts are kept throughout, so relinking uses
// the Link calls rather than the Post calls.
void SetTransactionReference(int16_t line, const char* reference) {
    HoldLedgerTables();
    LineList list = CollectTransaction(line);
    for (int32_t i = 0; i < list.count; ++i) UnlinkFromDatedChains(kKeepAmounts, LineAtIndex(list, i));
    for (int32_t i = 0; i < list.count; ++i) {
        int16_t l = LineAtIndex(list, i);
        Handle r = GetRecord(kJournalLinesTable, l);
        // Clears the whole field, so that a shorter reference leaves no tail of a longer one
        // behind it.
        memset(r + LineAt::kReference, 0, LineAt::kReferenceRoom);
        CopyStringMax(reference, (char*)r + LineAt::kReference, LineAt::kMaxReference);
        RecordChanged(LineAt::kReferenceChange, l);
        ReleaseRecord(kJournalLinesTable, l);
    }
    // The line that follows the first one in the journal chain once that is linked. Later lines go
    // between their predecessor and this one, keeping the transaction together: F, X becomes F, B,
    // X and then F, B, C, X.
    int16_t journalBefore = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        LineView view;
        if (!ReadLineView(LineAtIndex(list, i), &view)) continue;
        if (view.allocation != 0) LinkJobLine(view.allocation);
        LinkViewToAccount(view);
        if (i == 0) {
            LinkViewToJournal(view);
            journalBefore = ReadRecordWord(kJournalLinesTable, view.line, LineAt::kJournalNext);
        } else {
            LinkViewToJournalAfter(view, LineAtIndex(list, i - 1), journalBefore);
        }
        LinkViewToCard(view);
        LinkViewToInvoice(view);
    }
    DisposeList(&list);
    ReleaseLedgerTables();
}

// Amounts are reversed for the whole table before the first line is posted again. The global chain
// supplies the lines and is not itself changed.
void RepostLinesForNewYear() {
    HoldLedgerTables();
    LineList list = CollectChain(GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst), LineAt::kGlobalNext);
    for (int32_t i = 0; i < list.count; ++i) UnlinkFromDatedChains(kReverseAmounts, LineAtIndex(list, i));
    for (int32_t i = 0; i < list.count; ++i) {
        LineView view;
        // Must come after the unlinking above and before the view is read, so that the line is
        // posted from its updated record.
        StoreLinePeriod(LineAtIndex(list, i));
        if (!ReadLineView(LineAtIndex(list, i), &view)) continue;
        // Posting rather than linking, since the first pass took the amounts out as well; the
        // journal below is again only linked.
        if (view.allocation != 0) PostJobLine(view.allocation);
        PostViewToAccount(view);
        LinkViewToJournal(view);
        PostViewToCard(view);
        PostViewToInvoice(view);
    }
    DisposeList(&list);
    ReleaseLedgerTables();
}
