// datedchains.cpp -- inserting records into the dated chains and taking
// them out again, with the ends that the owners keep.
//
// Every walk is bounded by its table's record count, and every record
// number read from the file is checked before it is used: a chain that is
// damaged ends the walk and marks the file damaged, never a stop.
#include "ledger/datedchains.h"

#include <cstring>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/lineview.h"
#include "ledger/notices.h"
#include "ledger/periods.h"
#include "ledger/posting.h"
#include "ledger/recordio.h"
#include "platform/strutil.h"

namespace {

// A chain whose ends an owner record keeps (cards, invoices, jobs).
struct OwnedChainForm {
    // Selects the link word and key source that FindDatedChainPosition uses, so it must agree with
    // memberTable and linkAt below.
    DatedChainType type;
    int16_t memberTable;
    // Byte offset of the next link in a member record; the previous link lies
    // LineAt::kPreviousOfNext beyond it.
    int linkAt;
    int16_t linkChange;
    int16_t ownerTable;
    // Byte offsets in the owner record of the two words that hold the chain's ends, both 0 while
    // the chain is empty.
    int firstAt, lastAt;
    // Passed to RecordChanged when the matching end word is rewritten.
    int16_t firstChange, lastChange;
};

// The three forms are filled by position, so their values must follow the order of the struct's
// fields.
const OwnedChainForm kCardChainForm = {kCardChain,     kJournalLinesTable, LineAt::kCardNext,
                                       LineAt::kCardChainChange, kCardsTable,
                                       CardAt::kFirstLine, CardAt::kLastLine, CardAt::kFirstLineChange,
                                       CardAt::kLastLineChange};
const OwnedChainForm kInvoiceChainForm = {kInvoiceChain, kJournalLinesTable, LineAt::kInvoiceNext,
                                          LineAt::kInvoiceChainChange, kInvoicesTable,
                                          InvoiceAt::kFirstLine, InvoiceAt::kLastLine,
                                          InvoiceAt::kFirstLineChange, InvoiceAt::kLastLineChange};
const OwnedChainForm kJobChainForm = {kJobChain, kJobAllocationsTable, AllocationAt::kJobNext,
                                      AllocationAt::kJobChainChange, kJobsTable,
                                      JobAt::kFirstAllocation, JobAt::kLastAllocation,
                                      JobAt::kFirstAllocationChange, JobAt::kLastAllocationChange};

// The link word of each chain type in its member records.
int LinkAtOf(DatedChainType type) {
    // Indexed directly by the chain type, so the entries must stand in the order of
    // DatedChainType's values.
    static const int kLinkAt[] = {LineAt::kAccountNext, LineAt::kJournalNext, LineAt::kCardNext,
                                  LineAt::kInvoiceNext, AllocationAt::kJobNext};
    return kLinkAt[type];
}

// Job chains link allocations; the other chain types link journal lines.
int16_t MemberTableOf(DatedChainType type) { return type == kJobChain ? kJobAllocationsTable : kJournalLinesTable; }

// Reads the key from a line record the caller has checked out. The reference is cut at
// kMaxReference, as in DatedKeyOf, so a stored key and one built from an entry compare alike.
DatedKey KeyFromLineBytes(const uint8_t* r) {
    DatedKey key = {};
    key.yearIndex = GetInt16LE(r + LineAt::kYearIndex);
    key.period = GetInt16LE(r + LineAt::kPeriod);
    key.date = (Date)GetInt32LE(r + LineAt::kDate);
    key.journalCode = GetInt16LE(r + LineAt::kJournalCode);
    CopyStringMax((const char*)r + LineAt::kReference, key.reference, LineAt::kMaxReference);
    return key;
}

// The key and the two links of a chain member in one check-out (two for a
// job allocation, whose key is its line's).
bool ReadMember(DatedChainType type, int16_t member, DatedKey* key, int16_t* next, int16_t* previous) {
    int16_t table = MemberTableOf(type);
    // On false the outputs are left unset, so the caller must not use them.
    if (!LinkedLedgerRecord(table, member)) return false;
    int linkAt = LinkAtOf(type);
    Handle r = GetRecord(table, member);
    *next = GetInt16LE(r + linkAt);
    *previous = GetInt16LE(r + linkAt + LineAt::kPreviousOfNext);
    // The allocation's line number is fetched while its record is still checked out; the line's
    // key is read only after the release, so the two check-outs do not overlap.
    int16_t line = type == kJobChain ? GetInt16LE(r + AllocationAt::kLine) : member;
    if (type != kJobChain) *key = KeyFromLineBytes(r);
    ReleaseRecord(table, member);
    if (type == kJobChain) *key = DatedKeyOfLine(line);
    return true;
}

int16_t PreviousOf(DatedChainType type, int16_t member) {
    return ReadRecordWord(MemberTableOf(type), member, LinkAtOf(type) + LineAt::kPreviousOfNext);
}

// An allocation has no date of its own here: it sorts by the key of the journal line it belongs
// to.
DatedKey DatedKeyOfAllocation(int16_t allocation) {
    return DatedKeyOfLine(ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kLine));
}

// Finds the member's place by key, links it between its neighbours, then updates the owner's ends.
// The owner is released during the walk and checked out again for writing. In an empty chain both
// neighbours come back 0, so the member becomes first and last alike.
void LinkIntoOwnedChain(const OwnedChainForm& form, int16_t member, int16_t owner, const DatedKey& key) {
    if (!LinkedLedgerRecord(form.ownerTable, owner)) return;
    Handle o = GetRecord(form.ownerTable, owner);
    int16_t first = GetInt16LE(o + form.firstAt);
    int16_t last = GetInt16LE(o + form.lastAt);
    ReleaseRecord(form.ownerTable, owner);
    int16_t next = 0, previous = 0;
    // The walk starts at the owner's last record and goes back to its first, so a key no earlier
    // than the last one is placed after a single read.
    FindDatedChainPosition(form.type, key, first, last, &next, &previous);
    LinkIntoChain(form.memberTable, previous, member, next, form.linkAt, form.linkChange);
    o = GetRecord(form.ownerTable, owner);
    // No record before the member means it now heads the chain, so the owner's first word must
    // name it.
    if (previous == 0) {
        PutInt16LE(o + form.firstAt, member);
        RecordChanged(form.firstChange, owner);
    }
    if (next == 0) {
        PutInt16LE(o + form.lastAt, member);
        RecordChanged(form.lastChange, owner);
    }
    ReleaseRecord(form.ownerTable, owner);
}

// Joins the member's neighbours, then moves any owner end that named the member. With chain 4, 6,
// 9, taking 9 makes 6 the last; taking the only member leaves both ends 0. Owner 0 means the
// member is in no such chain.
void TakeFromOwnedChain(const OwnedChainForm& form, int16_t member, int16_t owner) {
    if (owner == 0) return;
    int16_t previous = 0, next = 0;
    UnlinkFromChain(form.memberTable, member, form.linkAt, form.linkChange, &previous, &next);
    if (!LinkedLedgerRecord(form.ownerTable, owner)) return;
    Handle o = GetRecord(form.ownerTable, owner);
    // The ends are compared with the member itself, so an owner word that names another record is
    // left as it is.
    if (GetInt16LE(o + form.firstAt) == member) {
        PutInt16LE(o + form.firstAt, next);
        RecordChanged(form.firstChange, owner);
    }
    if (GetInt16LE(o + form.lastAt) == member) {
        PutInt16LE(o + form.lastAt, previous);
        RecordChanged(form.lastChange, owner);
    }
    ReleaseRecord(form.ownerTable, owner);
}

// The code is turned into a header offset (2 * code), so one out of range would read or overwrite
// header words that are not this journal's ends. Callers must stop on false; the file is already
// marked damaged by then.
bool JournalCodeIsValid(int16_t code) {
    if (code >= kSalesJournal && code <= kCashJournal) return true;
    MarkFileDamaged(kReadDamageAlert);
    return false;
}

}  // namespace

// Builds the key for a date that may not be in a record yet. LedgerDateToPeriod returns the period
// and fills in the year index, the two parts that sort ahead of the date.
DatedKey DatedKeyOf(Date date, bool isPeriod13, int16_t journalCode, const char* reference) {
    DatedKey key = {};
    key.period = LedgerDateToPeriod(date, isPeriod13, &key.yearIndex);
    key.date = date;
    key.journalCode = journalCode;
    CopyStringMax(reference, key.reference, LineAt::kMaxReference);
    return key;
}

// Gives a zeroed key when the line number does not pass the record check.
DatedKey DatedKeyOfLine(int16_t line) {
    if (!LinkedLedgerRecord(kJournalLinesTable, line)) return DatedKey{};
    Handle r = GetRecord(kJournalLinesTable, line);
    DatedKey key = KeyFromLineBytes(r);
    ReleaseRecord(kJournalLinesTable, line);
    return key;
}

// Copies what linking and notices need out of the line's bytes, so the record can be released
// before other records are touched. The bytes must stay checked out during the call.
LineView LineViewOf(int16_t line, const uint8_t* r) {
    LineView v = {};
    v.line = line;
    v.account = GetInt16LE(r + LineAt::kAccount);
    v.card = GetInt16LE(r + LineAt::kCard);
    v.invoice = GetInt16LE(r + LineAt::kInvoice);
    v.allocation = GetInt16LE(r + LineAt::kJobAllocation);
    // Held unsigned so that a set top bit does not spread into the slot numbers when they are
    // masked and shifted down.
    v.flags = (uint16_t)GetInt16LE(r + LineAt::kFlags);
    v.cardSlot = (int16_t)((v.flags & LineAt::kCardSlotMask) >> LineAt::kCardSlotShift);
    v.invoiceSlot = (int16_t)((v.flags & LineAt::kInvoiceSlotMask) >> LineAt::kInvoiceSlotShift);
    double amount = GetDoubleLE(r + LineAt::kAmount);
    // Debits are positive and credits negative: an amount of 250 with kCredit set gives -250.
    v.signedAmount = (v.flags & LineAt::kCredit) != 0 ? -amount : amount;
    v.key = KeyFromLineBytes(r);
    return v;
}

// Returns false and leaves *view untouched when the line number does not pass the record check.
bool ReadLineView(int16_t line, LineView* view) {
    if (!LinkedLedgerRecord(kJournalLinesTable, line)) return false;
    Handle r = GetRecord(kJournalLinesTable, line);
    *view = LineViewOf(line, r);
    ReleaseRecord(kJournalLinesTable, line);
    return true;
}

// Year and period outrank the date: in one year, a line of period 12 dated 500 sorts before one of
// period 13 dated 490. The period slots of an account chain rely on this, since each slot must be
// one unbroken run. The reference decides last.
int CompareDatedKeys(const DatedKey& a, const DatedKey& b) {
    if (a.yearIndex != b.yearIndex) return a.yearIndex < b.yearIndex ? -1 : 1;
    if (a.period != b.period) return a.period < b.period ? -1 : 1;
    if (a.date != b.date) return a.date < b.date ? -1 : 1;
    if (a.journalCode != b.journalCode) return a.journalCode < b.journalCode ? -1 : 1;
    return CompareStrings(a.reference, b.reference);
}

// Walks back from start, the range's last record, to stopAt, its first, and gives the neighbours
// between which key belongs. With records 5, 8 and 9 dated 100, 120 and 130 in one period, a key
// dated 120 that otherwise equals that of 8 passes 9 and stops at 8: previous is 8, next is 9.
void FindDatedChainPosition(DatedChainType type, const DatedKey& key, int16_t stopAt, int16_t start,
                            int16_t* next, int16_t* previous) {
    *next = 0;
    *previous = 0;
    // An empty range leaves both neighbours 0, which callers take to mean that the new record is
    // first and last.
    if (stopAt == 0) return;
    // Bounds the walk if damaged links form a ring: with usedCount 3, at most 4 members are read
    // before it gives up.
    int32_t steps = Tables[MemberTableOf(type)].usedCount;
    for (int16_t current = start; current != 0 && steps-- >= 0;) {
        DatedKey k;
        int16_t after, before;
        if (!ReadMember(type, current, &k, &after, &before)) break;
        // Equal keys stop the walk too, so a new record goes after those with the same key and
        // they keep the order in which they were linked.
        if (CompareDatedKeys(k, key) <= 0) {
            *previous = current;
            *next = after;
            return;
        }
        // Even the range's first record is later than the key, so the new one goes before it. In
        // an account chain, before may be a line of an earlier period slot rather than 0.
        if (current == stopAt) {
            *previous = before;
            *next = current;
            return;
        }
        current = before;
    }
    // The walk left the chain before it reached the range's first record.
    MarkFileDamaged(kReadDamageAlert);
    *next = stopAt;
    *previous = PreviousOf(type, stopAt);
}

// --- accounts ------------------------------------------------------------------

void LinkViewToAccount(const LineView& view) {
    int16_t line = view.line, account = view.account;
    const DatedKey& key = view.key;
    if (!LinkedLedgerRecord(kAccountsTable, account)) return;
    // The slot indexes the account's period starts, so it must be checked before use; a line whose
    // period has no slot is not linked at all.
    int16_t slot = PeriodSlotOf(key.yearIndex, key.period);
    if (slot < 0 || slot >= AccountAt::kPeriodSlots) {
        MarkFileDamaged(kReadDamageAlert);
        return;
    }
    int16_t starts[AccountAt::kPeriodSlots];
    Handle a = GetRecord(kAccountsTable, account);
    // The starts are copied so that the account need not stay checked out while the chain is
    // walked.
    for (int s = 0; s < AccountAt::kPeriodSlots; ++s) starts[s] = GetInt16LE(a + AccountAt::kPeriodStarts + 2 * s);
    int16_t last = GetInt16LE(a + AccountAt::kLastLine);
    ReleaseRecord(kAccountsTable, account);

    int16_t nextStart = 0;
    // The nearest later slot that has lines marks where this slot's range ends; empty slots hold 0
    // and are passed over.
    for (int s = slot + 1; s < AccountAt::kPeriodSlots && nextStart == 0; ++s) nextStart = starts[s];
    int16_t rangeEnd = nextStart != 0 ? PreviousOf(kAccountChain, nextStart) : last;
    int16_t previous = rangeEnd, next = nextStart;
    // Only a slot that already has lines needs the search, which is confined to its own lines.
    if (starts[slot] != 0) FindDatedChainPosition(kAccountChain, key, starts[slot], rangeEnd, &next, &previous);
    LinkIntoChain(kJournalLinesTable, previous, line, next, LineAt::kAccountNext, LineAt::kAccountChainChange);

    a = GetRecord(kAccountsTable, account);
    if (previous == 0) {
        PutInt16LE(a + AccountAt::kFirstLine, line);
        RecordChanged(AccountAt::kFirstLineChange, account);
    }
    if (next == 0) {
        PutInt16LE(a + AccountAt::kLastLine, line);
        RecordChanged(AccountAt::kLastLineChange, account);
    }
    // The line starts its slot if the slot was empty or if it went in just before the old start.
    // Otherwise the start stays.
    if (starts[slot] == 0 || next == starts[slot]) {
        PutInt16LE(a + AccountAt::kPeriodStarts + 2 * slot, line);
        RecordChanged((int16_t)(AccountAt::kPeriodStartChange + slot), account);
    }
    // The account counts its lines with either print flag, each line once even if both are set.
    // TakeViewFromAccountChain must test the same flags, or the count drifts.
    if ((view.flags & (LineAt::kPrint | LineAt::kSecondPrint)) != 0) {
        PutInt16LE(a + AccountAt::kPrintPending, (int16_t)(GetInt16LE(a + AccountAt::kPrintPending) + 1));
        RecordChanged(AccountAt::kPrintPendingChange, account);
    }
    ReleaseRecord(kAccountsTable, account);
    NoticeAccountLine(view, kNoticeWhenLinking);
}

void LinkLineToAccount(int16_t line) { WithLineView(line, LinkViewToAccount); }

void TakeViewFromAccountChain(const LineView& view) {
    int16_t line = view.line, account = view.account;
    // Given while the line is still in its chain; the linking notice, in turn, is given only once
    // the line is in place.
    NoticeAccountLine(view, kNoticeWhenUnlinking);
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kJournalLinesTable, line, LineAt::kAccountNext, LineAt::kAccountChainChange, &previous, &next);
    if (!LinkedLedgerRecord(kAccountsTable, account)) return;
    Handle a = GetRecord(kAccountsTable, account);
    if (GetInt16LE(a + AccountAt::kFirstLine) == line) {
        PutInt16LE(a + AccountAt::kFirstLine, next);
        RecordChanged(AccountAt::kFirstLineChange, account);
    }
    if (GetInt16LE(a + AccountAt::kLastLine) == line) {
        PutInt16LE(a + AccountAt::kLastLine, previous);
        RecordChanged(AccountAt::kLastLineChange, account);
    }
    // The slot keeps its start unless the line was it; then the next line
    // starts it, unless that line already starts a later slot.
    for (int s = 0; s < AccountAt::kPeriodSlots; ++s) {
        if (GetInt16LE(a + AccountAt::kPeriodStarts + 2 * s) != line) continue;
        // Say slot 2 starts at the line taken, 7. If 8 follows and starts no later slot, slot 2
        // now starts at 8; if 9 follows and starts slot 4, slot 2 is empty and gets 0. Only later
        // slots are searched because the chain runs in period order.
        int16_t start = next;
        for (int t = s + 1; t < AccountAt::kPeriodSlots && start != 0; ++t) {
            if (GetInt16LE(a + AccountAt::kPeriodStarts + 2 * t) == next) start = 0;
        }
        PutInt16LE(a + AccountAt::kPeriodStarts + 2 * s, start);
        RecordChanged((int16_t)(AccountAt::kPeriodStartChange + s), account);
    }
    if ((view.flags & (LineAt::kPrint | LineAt::kSecondPrint)) != 0) {
        PutInt16LE(a + AccountAt::kPrintPending, (int16_t)(GetInt16LE(a + AccountAt::kPrintPending) - 1));
        RecordChanged(AccountAt::kPrintPendingChange, account);
    }
    ReleaseRecord(kAccountsTable, account);
}

void TakeLineFromAccountChain(int16_t line) { WithLineView(line, TakeViewFromAccountChain); }

// --- journals ------------------------------------------------------------------

void LinkViewToJournal(const LineView& view) {
    // The journal's ends are kept in the header of the journal lines table, one word for each
    // code, rather than in an owner record.
    int16_t code = view.key.journalCode;
    if (!JournalCodeIsValid(code)) return;
    int16_t first = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalFirst + 2 * code);
    int16_t last = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalLast + 2 * code);
    int16_t next = 0, previous = 0;
    FindDatedChainPosition(kJournalChain, view.key, first, last, &next, &previous);
    LinkIntoChain(kJournalLinesTable, previous, view.line, next, LineAt::kJournalNext, LineAt::kJournalChainChange);
    if (previous == 0)
        WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalFirst + 2 * code, view.line,
                        (int16_t)(JournalHeaderAt::kJournalFirstChange + code));
    if (next == 0)
        WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalLast + 2 * code, view.line,
                        (int16_t)(JournalHeaderAt::kJournalLastChange + code));
    NoticeJournalLine(view, kNoticeWhenLinking);
}

// Links the line between two neighbours the caller has chosen, without comparing keys, so the
// caller answers for the dated order. Only the journal's last word is updated, so previousLine
// must be a line already in the journal.
void LinkViewToJournalAfter(const LineView& view, int16_t previousLine, int16_t before) {
    int16_t code = view.key.journalCode;
    if (!JournalCodeIsValid(code)) return;
    LinkIntoChain(kJournalLinesTable, previousLine, view.line, before, LineAt::kJournalNext, LineAt::kJournalChainChange);
    if (before == 0)
        WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalLast + 2 * code, view.line,
                        (int16_t)(JournalHeaderAt::kJournalLastChange + code));
    NoticeJournalLine(view, kNoticeWhenLinking);
}

void UnlinkViewFromJournal(const LineView& view) {
    int16_t line = view.line;
    NoticeJournalLine(view, kNoticeWhenUnlinking);
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kJournalLinesTable, line, LineAt::kJournalNext, LineAt::kJournalChainChange, &previous, &next);
    // The ends of all the journals are compared with the line, not just those of the journal its
    // code names, so no header word goes on naming a line that has left the chain.
    for (int16_t c = kSalesJournal; c <= kCashJournal; ++c) {
        if (GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalFirst + 2 * c) == line)
            WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalFirst + 2 * c, next,
                            (int16_t)(JournalHeaderAt::kJournalFirstChange + c));
        if (GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalLast + 2 * c) == line)
            WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalLast + 2 * c, previous,
                            (int16_t)(JournalHeaderAt::kJournalLastChange + c));
    }
}

void LinkLineToJournal(int16_t line) { WithLineView(line, LinkViewToJournal); }

void LinkLineToJournalAfter(int16_t line, int16_t previousLine, int16_t before) {
    LineView view;
    if (ReadLineView(line, &view)) LinkViewToJournalAfter(view, previousLine, before);
}

// Returns the code of the journal the line was in, or 0, with nothing unlinked, when the line
// cannot be read.
int16_t UnlinkLineFromJournal(int16_t line) {
    LineView view;
    if (!ReadLineView(line, &view)) return 0;
    UnlinkViewFromJournal(view);
    return view.key.journalCode;
}

// --- cards, invoices and jobs -------------------------------------------------------

void LinkViewToCard(const LineView& view) {
    // A line without a card joins no card chain and gives no notice.
    if (view.card == 0) return;
    LinkIntoOwnedChain(kCardChainForm, view.line, view.card, view.key);
    NoticeCardLine(view, kNoticeWhenLinking);
}

void LinkViewToInvoice(const LineView& view) {
    if (view.invoice == 0) return;
    LinkIntoOwnedChain(kInvoiceChainForm, view.line, view.invoice, view.key);
    NoticeInvoiceLine(view, kNoticeWhenLinking);
}

// Takes an allocation number, not a line number; the key comes from the allocation's line.
void LinkJobLine(int16_t allocation) {
    int16_t job = ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kJob);
    if (job == 0) return;
    LinkIntoOwnedChain(kJobChainForm, allocation, job, DatedKeyOfAllocation(allocation));
    NoticeJobAllocation(allocation, kNoticeWhenLinking);
}

void TakeViewFromCardChain(const LineView& view) {
    if (view.card == 0) return;
    NoticeCardLine(view, kNoticeWhenUnlinking);
    TakeFromOwnedChain(kCardChainForm, view.line, view.card);
}

void TakeViewFromInvoiceChain(const LineView& view) {
    if (view.invoice == 0) return;
    NoticeInvoiceLine(view, kNoticeWhenUnlinking);
    TakeFromOwnedChain(kInvoiceChainForm, view.line, view.invoice);
}

// The notice comes first, while the allocation is still linked. For job 0, TakeFromOwnedChain then
// returns without touching the chain.
void TakeAllocationFromJobChain(int16_t allocation) {
    NoticeJobAllocation(allocation, kNoticeWhenUnlinking);
    TakeFromOwnedChain(kJobChainForm, allocation, ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kJob));
}

void LinkLineToCard(int16_t line) { WithLineView(line, LinkViewToCard); }

void LinkLineToInvoice(int16_t line) { WithLineView(line, LinkViewToInvoice); }

void TakeLineFromCardChain(int16_t line) { WithLineView(line, TakeViewFromCardChain); }

void TakeLineFromInvoiceChain(int16_t line) { WithLineView(line, TakeViewFromInvoiceChain); }
