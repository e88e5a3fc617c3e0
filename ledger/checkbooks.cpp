// checkbooks.cpp -- the checker of the books.
//
// The checker copies every record it needs out of the engine once, then
// works on the copies alone: every total is recomputed in whole pence
// (64-bit integers, so sums are exact) from the lines, and every chain is
// walked with a mark per record, so a loop or a record in two chains is a
// problem reported, never a hang. It changes nothing.
#include "ledger/checkbooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/datafile.h"
#include "data/fieldtypes.h"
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
#include "platform/strutil.h"

namespace {

// Sums of an account are arrays indexed by field number less this one, so the fields from the
// opening balance to the last budget must stay one unbroken run.
constexpr int16_t kFirstAccountField = AccountField::kOpeningBalance;
constexpr int kAccountFields = AccountField::kLastBudget - AccountField::kOpeningBalance + 1;  // 44
// The income block and the expense block of a job, indexed together from kIncomeBase; the job sums
// rely on the two blocks standing side by side.
constexpr int kJobFields = 2 * JobAt::kBlockFields;

// The records of one table, copied out of the engine.
struct Image {
    int table = 0;
    int32_t size = 0;
    // Sized to the highest record number plus one. Entry 0 stays -1, because record number 0 means
    // "none" in every link.
    std::vector<int32_t> at;        // record number -> offset in bytes, -1 absent
    std::vector<uint8_t> bytes;
    std::vector<int16_t> numbers;   // ascending
    // Null for 0, for a negative number, for one beyond the table and for a gap in the numbering,
    // so a damaged link can be tested here without a range check first.
    const uint8_t* Get(int16_t n) const {
        return n > 0 && n < (int32_t)at.size() && at[n] >= 0 ? &bytes[at[n]] : nullptr;
    }
    // The record's place among the table's records, -1 when absent.
    int32_t IndexOf(int16_t n) const { return Get(n) != nullptr ? at[n] / size : -1; }
    // Sums kept per record are sized by this and indexed by IndexOf, which leaves no gaps where
    // record numbers do.
    int32_t Count() const { return (int32_t)numbers.size(); }
    // Word and Money add the offset to what Get returns, so the record must be known to exist
    // before either is called.
    int16_t Word(int16_t n, int offset) const { return GetInt16LE(Get(n) + offset); }
    double Money(int16_t n, int offset) const { return GetDoubleLE(Get(n) + offset); }
};

// Copies a table whole. The table must already be open or held. The last directory entry gives the
// size of `at`, which relies on the directory standing in ascending record number; `numbers` and
// the offsets come out in that order too.
void LoadImage(int table, Image* image) {
    image->table = table;
    image->size = RecordSize[table];
    int32_t count = Tables[table].usedCount;
    // An empty table gets highest 0: `at` then has the single entry -1 and Get answers null for
    // any number.
    int16_t highest = count > 0 ? DirectoryOf(table)[count - 1].recordNumber : 0;
    image->at.assign((size_t)highest + 1, -1);
    image->bytes.resize((size_t)count * image->size);
    for (int32_t i = 0; i < count; ++i) {
        int16_t n = DirectoryOf(table)[i].recordNumber;
        Handle r = GetRecord(table, n);
        // The bytes are copied before the record is released, so nothing in the image points into
        // the engine afterwards.
        memcpy(&image->bytes[(size_t)i * image->size], r, image->size);
        ReleaseRecord(table, n);
        image->at[n] = i * image->size;
        image->numbers.push_back(n);
    }
}

// A double kept rounded to pence reads back as whole pence within the
// error of one multiplication.
bool ToPence(double v, int64_t* pence) {
    // Refuses NaN, infinities and amounts whose pence could approach the 64-bit limit: 1e15 pounds
    // is 1e17 pence, which still fits. *pence is left untouched in that case.
    if (!std::isfinite(v) || std::fabs(v) > 1e15) return false;
    double scaled = v * 100;
    *pence = std::llround(scaled);
    // The allowance grows with the amount because the rounding error of a double does. 12.34
    // scales to within a hair of 1234 and passes; 0.126 scales to 12.6, rounds to 13, is 0.4 away
    // and fails.
    return std::fabs(scaled - (double)*pence) <= 1e-6 + std::fabs(scaled) * 1e-12;
}

// The sign is written apart from the digits, since whole pounds of 0 would lose it: -5 gives
// "-0.05" and 123456 gives "1234.56".
std::string PenceText(int64_t pence) {
    char text[40];
    int64_t a = pence < 0 ? -pence : pence;
    snprintf(text, sizeof text, "%s%lld.%02lld", pence < 0 ? "-" : "", (long long)(a / 100), (long long)(a % 100));
    return text;
}

// One journal line as the checks see it: what posting reads of it, and
// the fields the checks compare besides.
struct Line : LineView {
    // A 0 in the source, text or VAT fields is compared like any other value; in the link fields
    // it means the end of the chain.
    int16_t source, memo, secondText, firstVat, lastVat, vatWord;
    int16_t transactionNext, transactionPrevious;
    // Debits are positive and credits negative, so a transaction balances when its lines add up to
    // 0.
    int64_t pence;  // signed
};

// The state of one run. CheckBooks fills the images, then `line` and `lineIndex`, and after that
// the checks only read them; `problems` alone keeps changing.
struct Checker {
    const BooksShadow* shadow;
    BooksProblemSink sink;
    void* context;
    int32_t problems = 0;
    Image settings, accounts, lines, allocations, cards, jobs, invoices, vats;
    Image items, invoiceLines, templates, templateLines;
    std::vector<Line> line;          // in record-number order
    // Has the same length as the image's `at`, so a record number that passes one bounds test
    // passes the other.
    std::vector<int32_t> lineIndex;  // record number -> index in line, -1 none
    int16_t balanceSheetRoot = 0, profitAndLossRoot = 0, rollUpAccount = 0;
    // Lets a mark vector be indexed by the record number of any image, at the price of some unused
    // bytes for the smaller tables.
    size_t markCount = 0;  // above every record number of every image
};

// One mark per record number of any table the checker reads.
std::vector<uint8_t> Marks(const Checker& c) { return std::vector<uint8_t>(c.markCount, 0); }

// Counts the problem even without a sink, so a caller that wants just the number can pass null and
// no text is formatted. Longer texts are cut to fit the buffer, and the sink gets a pointer into
// it that is valid only during the call.
void Problem(Checker& c, const char* format, ...) {
    ++c.problems;
    if (c.sink == nullptr) return;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    c.sink(c.context, text);
}

// Null for 0, a negative or an absent record. The pointer goes into the `line` vector, so it must
// not be held while ReadLines is still adding to it.
const Line* LineOf(const Checker& c, int16_t recno) {
    return recno > 0 && recno < (int32_t)c.lineIndex.size() && c.lineIndex[recno] >= 0 ? &c.line[c.lineIndex[recno]]
                                                                                          : nullptr;
}

// An account that is not there gives its number with an empty name, so a problem about a broken
// link can still be worded.
std::string AccountLabel(const Checker& c, int16_t account) {
    char name[40] = "";
    const uint8_t* r = c.accounts.Get(account);
    if (r != nullptr) CopyStringMax((const char*)r + AccountAt::kName, name, AccountAt::kNameChars);
    return "account " + std::to_string(account) + " \"" + name + "\"";
}

// Checks that a stored amount is whole pence; its pence (0 when not).
int64_t MoneyOf(Checker& c, double v, const std::string& what) {
    // A finite amount with a part of a penny is reported and then used at its nearest penny, so
    // the totals built on it can still be compared: 0.126 is reported and counts as 13 pence. NaN
    // and the infinities count as 0.
    int64_t pence = 0;
    if (!ToPence(v, &pence)) {
        Problem(c, "%s: the amount %.6f is not a whole number of pence", what.c_str(), v);
        return std::llround(std::isfinite(v) ? v * 100 : 0);
    }
    return pence;
}

// --- journal lines and allocations ---------------------------------------------------

void ReadLines(Checker& c) {
    // Must run before any check that calls LineOf. Lines are added in ascending record number, so
    // reports that loop over `line` come in that order.
    c.lineIndex.assign(c.lines.at.size(), -1);
    for (int16_t n : c.lines.numbers) {
        const uint8_t* r = c.lines.Get(n);
        Line l = {};
        // Fills the part that posting reads; the fields below are the ones that the checks add to
        // it.
        static_cast<LineView&>(l) = LineViewOf(n, r);
        l.source = GetInt16LE(r + LineAt::kSource);
        l.memo = GetInt16LE(r + LineAt::kMemo);
        l.secondText = GetInt16LE(r + LineAt::kSecondText);
        l.firstVat = GetInt16LE(r + LineAt::kFirstVatRecord);
        l.lastVat = GetInt16LE(r + LineAt::kLastVatRecord);
        l.vatWord = GetInt16LE(r + LineAt::kVatCode);
        l.transactionNext = GetInt16LE(r + LineAt::kTransactionNext);
        // The back link is found from the place of the forward link by a fixed distance.
        l.transactionPrevious = GetInt16LE(r + LineAt::kTransactionNext + LineAt::kPreviousOfNext);
        std::string what = "journal line " + std::to_string(n);
        double amount = GetDoubleLE(r + LineAt::kAmount);
        int64_t pence = MoneyOf(c, amount, what);
        // The stored amount carries no sign: the credit flag does. A negative amount would
        // therefore count on the wrong side.
        if (pence < 0) Problem(c, "%s: its amount %s is negative", what.c_str(), PenceText(pence).c_str());
        // A credit of 25.00 becomes -2500, a debit of 25.00 becomes 2500.
        l.pence = (l.flags & LineAt::kCredit) != 0 ? -pence : pence;
        c.lineIndex[n] = (int32_t)c.line.size();
        c.line.push_back(l);
    }
}

// Checks what one line says of itself and that the records it names exist. Whether those records
// lead back to the line is left to the chain checks, apart from the job allocation, which is
// followed here.
void CheckLineFields(Checker& c, const Line& l) {
    const char* what = "journal line";
    int16_t n = l.line;
    if (GetInt16LE(c.lines.Get(n)) != LineAt::kRecordKind) Problem(c, "%s %d: its record kind is not 10", what, n);
    int16_t yearIndex = 0;
    bool period13 = (l.flags & LineAt::kPeriod13) != 0;
    // The period is worked out afresh from the date. The thirteenth period shares its dates with
    // another one, so the line's own flag has to be passed in to tell them apart.
    int16_t period = LedgerDateToPeriod(l.key.date, period13, &yearIndex);
    if (period != l.key.period || yearIndex != l.key.yearIndex)
        Problem(c, "%s %d: it holds period %d of year index %d, but its date is in period %d of year index %d", what,
                n, l.key.period, l.key.yearIndex, period, yearIndex);
    // Covers the two top flag bits and whatever lies outside the code in the VAT word.
    if ((l.flags & 0xC000) != 0 || (l.vatWord & ~LineAt::kVatCodeMask) != 0)
        Problem(c, "%s %d: bits that must stay 0 are set in its flags or VAT code", what, n);
    if ((l.flags & LineAt::kPrinted) != 0 && (l.flags & LineAt::kPrint) == 0)
        Problem(c, "%s %d: it is marked printed without waiting to be printed", what, n);
    // The reconcile state has room for the value 3, but it is not one of the states a line may be
    // in.
    if ((l.flags & LineAt::kReconcileMask) == 3) Problem(c, "%s %d: its reconcile state is 3", what, n);
    if (l.key.journalCode < 0 || l.key.journalCode > 2) Problem(c, "%s %d: its journal code %d is not 0, 1 or 2", what, n, l.key.journalCode);
    const uint8_t* account = c.accounts.Get(l.account);
    // The flags can be read only when the account exists, hence the order of the two tests.
    // Headers take their totals from their children, so a line posted to one is a problem.
    if (account == nullptr) {
        Problem(c, "%s %d: it names account %d, which is not there", what, n, l.account);
    } else if ((GetInt16LE(account + AccountAt::kFlags) & AccountAt::kIsHeader) != 0) {
        Problem(c, "%s %d: it is posted to the header %s", what, n, AccountLabel(c, l.account).c_str());
    }
    // A card, invoice or allocation number of 0 means that the line has none, so 0 is not looked
    // up.
    if (l.card != 0 && c.cards.Get(l.card) == nullptr) Problem(c, "%s %d: it names card %d, which is not there", what, n, l.card);
    if (l.invoice != 0 && c.invoices.Get(l.invoice) == nullptr)
        Problem(c, "%s %d: it names invoice %d, which is not there", what, n, l.invoice);
    // The slot is compared with the last one that a line may post to, which is not the same as the
    // last slot an invoice stores: the balance due follows from the others.
    if (l.invoiceSlot > InvoiceAt::kLastLineSlot)
        Problem(c, "%s %d: its invoice slot %d is beyond the invoice's amount slots", what, n, l.invoiceSlot);
    if (l.card == 0 && l.cardSlot != 0) Problem(c, "%s %d: it moves card slot %d of no card", what, n, l.cardSlot);
    // One direction of a two-way link: the line names the allocation, and the allocation must name
    // the line. CheckAllocations starts from the other end and finds allocations that no line
    // names.
    if (l.allocation != 0) {
        const uint8_t* a = c.allocations.Get(l.allocation);
        if (a == nullptr) {
            Problem(c, "%s %d: it names job allocation %d, which is not there", what, n, l.allocation);
        } else if (GetInt16LE(a + AllocationAt::kLine) != n) {
            Problem(c, "%s %d: its job allocation %d belongs to line %d", what, n, l.allocation,
                    GetInt16LE(a + AllocationAt::kLine));
        }
    }
}

void CheckAllocations(Checker& c) {
    for (int16_t n : c.allocations.numbers) {
        const uint8_t* a = c.allocations.Get(n);
        std::string what = "job allocation " + std::to_string(n);
        if (GetInt16LE(a) != AllocationAt::kRecordKind) Problem(c, "%s: its record kind is not 12", what.c_str());
        int16_t lineNo = GetInt16LE(a + AllocationAt::kLine);
        const Line* l = LineOf(c, lineNo);
        // Without a line that names it back there is no amount to compare with, so the rest of the
        // checks on this allocation are skipped.
        if (l == nullptr || l->allocation != n) {
            Problem(c, "%s: its journal line %d does not name it", what.c_str(), lineNo);
            continue;
        }
        if (c.jobs.Get(GetInt16LE(a + AllocationAt::kJob)) == nullptr)
            Problem(c, "%s: it names job %d, which is not there", what.c_str(), GetInt16LE(a + AllocationAt::kJob));
        int64_t pence = MoneyOf(c, GetDoubleLE(a + AllocationAt::kAmount), what);
        bool credit = (GetInt16LE(a + AllocationAt::kFlags) & AllocationAt::kCredit) != 0;
        // An allocation has a credit flag of its own, so both sides are compared with their signs.
        // A credit allocation of 40.00 on a debit line of 40.00 is -4000 against 4000 and is
        // reported.
        if ((credit ? -pence : pence) != l->pence)
            Problem(c, "%s: its amount is not that of journal line %d", what.c_str(), lineNo);
    }
}

// --- chains ------------------------------------------------------------------------------

// Walks a chain from first, checking both links and the end that the owner
// keeps; every member is marked in `seen`, and one already marked ends the
// walk as a problem. The members in chain order.
template <class NextOf, class PreviousOf, class Exists>
std::vector<int16_t> WalkChain(Checker& c, const std::string& name, int16_t first, int16_t last, NextOf nextOf,
                               PreviousOf previousOf, Exists exists, std::vector<uint8_t>* seen) {
    // Because `seen` belongs to the caller, passing the same marks for several owners is what
    // catches a record that two of them share. On a missing or repeated record the walk stops and
    // returns the members met so far, so callers must expect a shortened list.
    std::vector<int16_t> members;
    int16_t previous = 0;
    for (int16_t cur = first; cur != 0;) {
        // Must come before the mark is read: the link may be negative or beyond the marks, and a
        // record that exists is known to lie within them.
        if (!exists(cur)) {
            Problem(c, "%s: it links to record %d, which is not there", name.c_str(), cur);
            return members;
        }
        // Gives the loop its end: a step either marks a new record or returns, so even a circular
        // chain takes no more steps than there are records.
        if ((*seen)[cur]) {
            Problem(c, "%s: record %d is in it twice, or also in another chain of its kind", name.c_str(), cur);
            return members;
        }
        (*seen)[cur] = 1;
        // A wrong back link is reported but does not stop the walk, since the forward link is
        // still usable.
        if (previousOf(cur) != previous)
            Problem(c, "%s: record %d links back to %d instead of %d", name.c_str(), cur, previousOf(cur), previous);
        members.push_back(cur);
        previous = cur;
        cur = nextOf(cur);
    }
    // Holds for an empty chain too: with a first record of 0, `previous` is still 0 and the owner
    // must keep 0 as its last. For 3, 5, 9 the owner must keep 9.
    if (previous != last) Problem(c, "%s: it ends at record %d, but its last record is kept as %d", name.c_str(), previous, last);
    return members;
}

// Describes one kind of line chain, so that journals, accounts, cards and invoices can share a
// walk.
struct LineChain {
    const char* name;
    // Offset of the forward link in the line record; the back link is the word after it.
    int linkAt;
    int16_t Line::*owner;  // null: the journal chains
};

// A dated chain of journal lines: its members belong to its owner and
// stand in dated order.
std::vector<int16_t> WalkLineChain(Checker& c, const LineChain& form, const std::string& name, int16_t owner,
                                   int16_t first, int16_t last, std::vector<uint8_t>* seen) {
    const Image& lines = c.lines;
    std::vector<int16_t> members = WalkChain(
        c, name, first, last, [&](int16_t r) { return lines.Word(r, form.linkAt); },
        [&](int16_t r) { return lines.Word(r, form.linkAt + 2); }, [&](int16_t r) { return lines.Get(r) != nullptr; },
        seen);
    // Each member passed the existence test in WalkChain, so LineOf is not null here.
    for (size_t i = 0; i < members.size(); ++i) {
        const Line* l = LineOf(c, members[i]);
        // Journals have no owner field among the line's links; there the journal code takes its
        // place.
        int16_t ownerOfLine = form.owner != nullptr ? l->*form.owner : l->key.journalCode;
        if (ownerOfLine != owner)
            Problem(c, "%s: journal line %d belongs to %d, not to it", name.c_str(), members[i], ownerOfLine);
        // Comparing neighbours is enough to prove the whole chain ordered. Equal keys are allowed
        // in either order.
        if (i > 0 && CompareDatedKeys(LineOf(c, members[i - 1])->key, l->key) > 0)
            Problem(c, "%s: journal line %d comes before line %d but is dated after it", name.c_str(), members[i - 1],
                    members[i]);
    }
    return members;
}

// The other half of a chain check: WalkChain finds records that should not be in a chain, this
// finds those that should and are not. When a walk stopped early, the lines beyond the break are
// reported here as well.
void ExpectAllSeen(Checker& c, const std::vector<uint8_t>& seen, const char* chain, bool (*belongs)(const Line&)) {
    for (const Line& l : c.line) {
        if (belongs(l) && !seen[l.line]) Problem(c, "journal line %d: it is missing from %s", l.line, chain);
    }
}

void CheckGlobalChain(Checker& c) {
    std::vector<uint8_t> seen = Marks(c);
    // Both ends of this chain are kept in the header of the lines table, since no single record
    // owns it. Its order by date is not checked, only its links and that it holds all lines.
    int16_t first = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst);
    int16_t last = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast);
    const Image& lines = c.lines;
    WalkChain(
        c, "the chain of all journal lines", first, last, [&](int16_t r) { return lines.Word(r, LineAt::kGlobalNext); },
        [&](int16_t r) { return lines.Word(r, LineAt::kGlobalNext + 2); },
        [&](int16_t r) { return lines.Get(r) != nullptr; }, &seen);
    ExpectAllSeen(c, seen, "the chain of all journal lines", [](const Line&) { return true; });
}

// The transactions, each as its lines in order, found from their first lines.
std::vector<std::vector<int16_t>> CheckTransactionChains(Checker& c) {
    std::vector<std::vector<int16_t>> transactions;
    std::vector<uint8_t> seen = Marks(c);
    for (const Line& l : c.line) {
        // A line without a predecessor starts a transaction. Lines that form a closed ring have no
        // such start; they are left unmarked and come out in ExpectAllSeen below.
        if (l.transactionPrevious != 0) continue;
        std::string name = "the transaction of journal line " + std::to_string(l.line);
        int16_t last = l.line;
        // No record keeps the last line of a transaction, so it is found by following the forward
        // links, with the number of lines as a limit in case they run in a circle. WalkChain then
        // tests existence, back links and repeats; its end test adds nothing on a sound chain.
        for (int32_t steps = 0; LineOf(c, last) != nullptr && LineOf(c, last)->transactionNext != 0 &&
                                steps < (int32_t)c.line.size();
             ++steps)
            last = LineOf(c, last)->transactionNext;
        transactions.push_back(WalkChain(
            c, name, l.line, last, [&](int16_t r) { return LineOf(c, r)->transactionNext; },
            [&](int16_t r) { return LineOf(c, r)->transactionPrevious; },
            [&](int16_t r) { return LineOf(c, r) != nullptr; }, &seen));
    }
    ExpectAllSeen(c, seen, "every transaction", [](const Line&) { return true; });
    return transactions;
}

// Expects the members in chain order, since the first line is the model for the rest and the owner
// of the VAT records.
void CheckTransaction(Checker& c, const std::vector<int16_t>& members) {
    // The list is empty when the starting line had already been marked by the walk of another
    // transaction, which has been reported.
    if (members.empty()) return;
    const Line* first = LineOf(c, members[0]);
    int64_t sum = 0;
    for (int16_t m : members) {
        const Line* l = LineOf(c, m);
        sum += l->pence;
        // These fields are stored again on each line of a transaction, so any of them could have
        // drifted apart from the first line.
        bool same = l->memo == first->memo && l->secondText == first->secondText && l->firstVat == first->firstVat &&
                    l->lastVat == first->lastVat && l->key.journalCode == first->key.journalCode && l->source == first->source &&
                    l->key.date == first->key.date && strcmp(l->key.reference, first->key.reference) == 0 &&
                    (l->flags & LineAt::kPeriod13) == (first->flags & LineAt::kPeriod13);
        if (!same)
            Problem(c, "journal line %d: its date, journal, reference, texts or VAT records differ from its first line %d", m,
                    members[0]);
    }
    // Whole pence make an exact test possible: a debit of 120.00 against credits of 100.00 and
    // 20.00 is 12000 - 10000 - 2000 = 0.
    if (sum != 0)
        Problem(c, "the transaction of journal line %d does not balance: its lines come to %s", members[0],
                PenceText(sum).c_str());
    // 0 means no VAT records. Otherwise the record must name both the lines table and this first
    // line as its owner, because invoices own VAT records too and a line and an invoice may have
    // the same number.
    if (first->firstVat != 0) {
        const uint8_t* v = c.vats.Get(first->firstVat);
        if (v == nullptr || GetInt16LE(v) != kJournalLinesTable || GetInt16LE(v + VatRecordAt::kOwner) != members[0])
            Problem(c, "the transaction of journal line %d: its first VAT record %d is not one of its own", members[0],
                    first->firstVat);
    }
}

// A transaction's lines stand together, in line order, in its journal.
void CheckJournalBlocks(Checker& c, const std::vector<std::vector<int16_t>>& transactions) {
    for (const std::vector<int16_t>& members : transactions) {
        for (size_t i = 1; i < members.size(); ++i) {
            if (c.lines.Word(members[i - 1], LineAt::kJournalNext) != members[i]) {
                Problem(c, "the transaction of journal line %d does not stand together in line order in its journal",
                        members[0]);
                // One report for a transaction is enough; the following lines would mostly repeat
                // it.
                break;
            }
        }
    }
}

// The null owner makes WalkLineChain compare the journal code.
const LineChain kJournalChain = {"journal", LineAt::kJournalNext, nullptr};
const LineChain kAccountLineChain = {"account", LineAt::kAccountNext, &Line::account};
const LineChain kCardLineChain = {"card", LineAt::kCardNext, &Line::card};
const LineChain kInvoiceLineChain = {"invoice", LineAt::kInvoiceNext, &Line::invoice};

void CheckJournalChains(Checker& c) {
    // One set of marks for the three journals, so a line linked into two of them is found. A line
    // with a code outside 0 to 2 belongs to none and is reported as missing.
    std::vector<uint8_t> seen = Marks(c);
    for (int16_t code = 0; code <= 2; ++code) {
        int16_t first = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalFirst + 2 * code);
        int16_t last = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalLast + 2 * code);
        WalkLineChain(c, kJournalChain, "the chain of journal " + std::to_string(code), code, first, last, &seen);
    }
    ExpectAllSeen(c, seen, "its journal's chain", [](const Line&) { return true; });
}

// Walks the chain of each account and, from the same members, recomputes two things the account
// keeps about it: where each period starts and how many lines wait to be printed.
void CheckAccountChains(Checker& c) {
    std::vector<uint8_t> seen = Marks(c);
    for (int16_t a : c.accounts.numbers) {
        std::string name = "the line chain of " + AccountLabel(c, a);
        std::vector<int16_t> members = WalkLineChain(c, kAccountLineChain, name, a, c.accounts.Word(a, AccountAt::kFirstLine),
                                                     c.accounts.Word(a, AccountAt::kLastLine), &seen);
        // 0 stands for a period without lines, which is also what the account must keep for it.
        int16_t starts[AccountAt::kPeriodSlots] = {};
        int16_t pending = 0;
        for (int16_t m : members) {
            const Line* l = LineOf(c, m);
            int16_t slot = PeriodSlotOf(l->key.yearIndex, l->key.period);
            // The chain is in dated order, so the first line met in a slot is the one that starts
            // it. The range test is needed because a damaged period or year index could lead
            // outside the array.
            if (slot >= 0 && slot < AccountAt::kPeriodSlots && starts[slot] == 0) starts[slot] = m;
            // A line with both print flags set counts once.
            pending += (l->flags & (LineAt::kPrint | LineAt::kSecondPrint)) != 0;
        }
        for (int s = 0; s < AccountAt::kPeriodSlots; ++s) {
            int16_t kept = c.accounts.Word(a, AccountAt::kPeriodStarts + 2 * s);
            if (kept != starts[s])
                Problem(c, "%s: period slot %d starts at line %d, but its first line there is %d", AccountLabel(c, a).c_str(),
                        s, kept, starts[s]);
        }
        if (c.accounts.Word(a, AccountAt::kPrintPending) != pending)
            Problem(c, "%s: it counts %d lines waiting to be printed, but %d are", AccountLabel(c, a).c_str(),
                    c.accounts.Word(a, AccountAt::kPrintPending), pending);
    }
    ExpectAllSeen(c, seen, "its account's chain", [](const Line&) { return true; });
}

// Card and invoice chains differ from account chains in that a line may have no owner. `belongs`
// picks the lines that name one, so the others are not reported as missing.
void CheckOwnedLineChains(Checker& c, const LineChain& form, const Image& owners, int firstAt, int lastAt,
                          const char* missing, bool (*belongs)(const Line&)) {
    std::vector<uint8_t> seen = Marks(c);
    for (int16_t o : owners.numbers) {
        std::string name = std::string("the line chain of ") + form.name + " " + std::to_string(o);
        WalkLineChain(c, form, name, o, owners.Word(o, firstAt), owners.Word(o, lastAt), &seen);
    }
    ExpectAllSeen(c, seen, missing, belongs);
}

// Follows the allocations of each job. Their links are their own, but they hold no date, so the
// order is judged by the keys of the journal lines they belong to.
void CheckJobChains(Checker& c) {
    std::vector<uint8_t> seen = Marks(c);
    const Image& allocations = c.allocations;
    for (int16_t j : c.jobs.numbers) {
        std::string name = "the allocation chain of job " + std::to_string(j);
        std::vector<int16_t> members = WalkChain(
            c, name, c.jobs.Word(j, JobAt::kFirstAllocation), c.jobs.Word(j, JobAt::kLastAllocation),
            [&](int16_t r) { return allocations.Word(r, AllocationAt::kJobNext); },
            [&](int16_t r) { return allocations.Word(r, AllocationAt::kJobNext + 2); },
            [&](int16_t r) { return allocations.Get(r) != nullptr; }, &seen);
        // The last member that had a journal line; members without one are passed over and do not
        // break the comparison of those around them.
        const Line* before = nullptr;
        for (int16_t m : members) {
            if (allocations.Word(m, AllocationAt::kJob) != j) Problem(c, "%s: allocation %d belongs to another job", name.c_str(), m);
            const Line* l = LineOf(c, allocations.Word(m, AllocationAt::kLine));
            // CheckAllocations has already reported an allocation without its line.
            if (l == nullptr) continue;
            if (before != nullptr && CompareDatedKeys(before->key, l->key) > 0)
                Problem(c, "%s: allocation %d comes after one dated later", name.c_str(), m);
            before = l;
        }
    }
    // ExpectAllSeen goes through journal lines, so allocations need a loop of their own.
    for (int16_t n : c.allocations.numbers) {
        if (!seen[n]) Problem(c, "job allocation %d: it is missing from its job's chain", n);
    }
}

// --- totals ------------------------------------------------------------------------------

struct AccountSums {
    // Whole pence for each field of one account, indexed by FieldSlot.
    int64_t field[kAccountFields] = {};
};
int FieldSlot(int16_t field) { return field - kFirstAccountField; }

// The period field that an opening balance entered for the books' start
// was posted to.
int16_t OpeningBalanceField() {
    // The day before the start decides the field. With books that start on 1 April, 31 March is
    // looked up, which falls in an earlier period.
    uint32_t start = (uint32_t)GetHeaderLong(kAccountsTable, kBooksStartDateLong);
    // Date arithmetic is unsigned: a start of less than one day would wrap round to a huge date,
    // so it becomes 0.
    Date before = start >= kSecondsPerDay ? start - kSecondsPerDay : 0;
    int16_t yearIndex = 0;
    int16_t period = LedgerDateToPeriod(before, false, &yearIndex);
    // A negative year index lies before the years that have period fields, so those amounts share
    // one field.
    return yearIndex < 0 ? AccountField::kBeforeLastYear : PeriodFieldOf(yearIndex, period);
}

// The account's parent chain (the account itself first), bounded; false
// when it loops or breaks.
bool ParentsOf(Checker& c, int16_t a, std::vector<int16_t>* chain) {
    // Returns the account, its parent and so on up to its root; account 0 gives an empty chain and
    // true. On false the chain holds whatever was collected, and must not be used. More steps than
    // there are accounts can only mean a loop.
    for (int32_t steps = 0; a != 0; ++steps) {
        if (c.accounts.Get(a) == nullptr || steps > c.accounts.Count()) return false;
        chain->push_back(a);
        a = c.accounts.Word(a, AccountAt::kParent);
    }
    return true;
}

// Opening balances and budgets have no journal lines behind them. AddOwnShares works out their own
// shares from the stored figures instead, and leaves out shadow amounts noted for them.
bool IsDerivedField(int16_t field) { return field == AccountField::kOpeningBalance || field >= AccountField::kFirstBudget; }

// The chart as the checks of its totals need it, by account index.
struct Chart {
    // `stored` is what the file holds, `own` what was posted to the account itself, `expected` the
    // total built from own shares, children and roll-up, and `childSums` the stored totals of the
    // direct children.
    std::vector<AccountSums> stored, own, expected, childSums;
    std::vector<int32_t> parent;        // index of the parent, -1 none
    // Number of accounts from this one up to its root, so a root has 1. It stays 0 when the
    // parents loop or break.
    std::vector<int32_t> depth;
    // `onRollUpPath` marks the roll-up account and all its ancestors, the accounts that the
    // profit-and-loss total passes through.
    std::vector<uint8_t> onRollUpPath, header;
    // Stored totals of the direct children of the profit-and-loss root, added together.
    std::vector<int64_t> storedRollUp = std::vector<int64_t>(kAccountFields, 0);
};

// Every account is read before any sum is made, because the children of an account may come after
// it in number order.
void ReadChart(Checker& c, Chart* chart) {
    int32_t n = c.accounts.Count();
    chart->stored.resize(n);
    chart->own.resize(n);
    chart->expected.resize(n);
    chart->childSums.resize(n);
    chart->parent.assign(n, -1);
    chart->depth.assign(n, 0);
    chart->onRollUpPath.assign(n, 0);
    chart->header.assign(n, 0);
    for (int32_t i = 0; i < n; ++i) {
        int16_t a = c.accounts.numbers[i];
        std::string what = AccountLabel(c, a);
        for (int16_t f = kFirstAccountField; f <= AccountField::kLastBudget; ++f)
            chart->stored[i].field[FieldSlot(f)] = MoneyOf(c, c.accounts.Money(a, AccountFieldAt(f)), what);
        chart->header[i] = (c.accounts.Word(a, AccountAt::kFlags) & AccountAt::kIsHeader) != 0;
        std::vector<int16_t> parents;
        // Such an account keeps parent -1, so its amounts go to no other account and the additions
        // later on cannot run in a circle.
        if (!ParentsOf(c, a, &parents)) {
            Problem(c, "%s: its parents loop or name an account that is not there", what.c_str());
            continue;
        }
        chart->depth[i] = (int32_t)parents.size();
        // The first entry is the account itself, the second its direct parent. A root has just one
        // entry and keeps -1.
        if (parents.size() > 1) chart->parent[i] = c.accounts.IndexOf(parents[1]);
    }
    std::vector<int16_t> path;
    // Without a roll-up account, or with a broken path to it, no account is marked and the roll-up
    // is added nowhere.
    if (c.rollUpAccount != 0 && ParentsOf(c, c.rollUpAccount, &path)) {
        for (int16_t a : path) chart->onRollUpPath[c.accounts.IndexOf(a)] = 1;
    }
    int32_t plRoot = c.accounts.IndexOf(c.profitAndLossRoot);
    // The roll-up is made from the children of this root, so an account below it would receive an
    // amount that already includes its own.
    if (plRoot >= 0 && chart->onRollUpPath[plRoot])
        Problem(c, "%s: the roll-up account lies below the profit-and-loss root", AccountLabel(c, c.rollUpAccount).c_str());
    for (int32_t i = 0; i < n; ++i) {
        int32_t p = chart->parent[i];
        if (p < 0) continue;
        // Works on stored totals, not expected ones: AddOwnShares subtracts them from a stored
        // total to find what an account holds by itself.
        for (int s = 0; s < kAccountFields; ++s) chart->childSums[p].field[s] += chart->stored[i].field[s];
        if (p == plRoot)
            for (int s = 0; s < kAccountFields; ++s) chart->storedRollUp[s] += chart->stored[i].field[s];
    }
}

// Own shares: the lines, the caller's shadow and, found in the file, the
// opening balances (also in the period before the books' start) and the
// budgets, whose own shares only headers must not have.
void AddOwnShares(Checker& c, Chart* chart) {
    // Starts from nothing but the lines, so the later comparison does not depend on any stored
    // total.
    for (const Line& l : c.line) {
        int32_t i = c.accounts.IndexOf(l.account);
        // Lines with a missing account or an impossible period were reported by CheckLineFields
        // and have no field to go to.
        if (i < 0 || l.key.period < 1 || l.key.period > 13) continue;
        chart->own[i].field[FieldSlot(PeriodFieldOf(l.key.yearIndex, l.key.period))] += l.pence;
    }
    // Amounts in the account totals that no line in the file explains. Unknown accounts, fields
    // out of range and derived fields are skipped.
    for (const auto& [key, pence] : c.shadow->accountFields) {
        int32_t i = key.first > 0 ? c.accounts.IndexOf(key.first) : -1;
        if (i >= 0 && key.second >= kFirstAccountField && key.second <= AccountField::kLastBudget && !IsDerivedField(key.second))
            chart->own[i].field[FieldSlot(key.second)] += pence;
    }
    // The same field for every account, since it depends only on the start date of the books.
    int16_t openingField = OpeningBalanceField();
    for (int32_t i = 0; i < c.accounts.Count(); ++i) {
        for (int16_t f = kFirstAccountField; f <= AccountField::kLastBudget; ++f) {
            if (!IsDerivedField(f)) continue;
            int s = FieldSlot(f);
            // The roll-up enters the chart at the roll-up account; its
            // ancestors have it through their children.
            int64_t share = chart->stored[i].field[s] - chart->childSums[i].field[s] -
                            (c.accounts.numbers[i] == c.rollUpAccount ? chart->storedRollUp[s] : 0);
            // A header storing 500.00 over children of 300.00 and 200.00 has a share of 0. With
            // children of 300.00 and 150.00 it would show 50.00 that nobody posted.
            if (chart->header[i] && share != 0)
                Problem(c, "%s: field %d holds %s more than its children and roll-up, but it is a header",
                        AccountLabel(c, c.accounts.numbers[i]).c_str(), f, PenceText(share).c_str());
            chart->own[i].field[s] = share;
            // An opening balance stands in its own field and also in the period before the books'
            // start, where no journal line shows it. It is added, not assigned, because lines may
            // already have posted to that period.
            if (f == AccountField::kOpeningBalance) chart->own[i].field[FieldSlot(openingField)] += share;
        }
    }
}

void AddUpTheTree(Checker& c, Chart* chart) {
    int32_t n = c.accounts.Count();
    std::vector<int32_t> order(n);
    for (int32_t i = 0; i < n; ++i) order[i] = i;
    // Deepest accounts first, so an account has received all its children before its own total is
    // passed to its parent. With the order reversed, amounts would stop one level up.
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) { return chart->depth[x] > chart->depth[y]; });
    for (int32_t i : order) {
        for (int s = 0; s < kAccountFields; ++s) chart->expected[i].field[s] += chart->own[i].field[s];
        int32_t p = chart->parent[i];
        if (p >= 0)
            for (int s = 0; s < kAccountFields; ++s) chart->expected[p].field[s] += chart->expected[i].field[s];
    }
    // The roll-up is summed after the tree pass, when the totals of the root's children are
    // complete.
    int32_t plRoot = c.accounts.IndexOf(c.profitAndLossRoot);
    std::vector<int64_t> rollUp(kAccountFields, 0);
    for (int32_t i = 0; i < n; ++i) {
        // The test for a root is needed: without one plRoot is -1, and each account without a
        // parent would match it.
        if (plRoot >= 0 && chart->parent[i] == plRoot)
            for (int s = 0; s < kAccountFields; ++s) rollUp[s] += chart->expected[i].field[s];
    }
    // The roll-up carries nothing in this field, so on the roll-up path it holds only what the
    // accounts and their children have there.
    rollUp[FieldSlot(AccountField::kBeforeLastYear)] = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The tree pass is over and will not carry the amount upward any more, so it is added to
        // the roll-up account and to each of its ancestors directly.
        if (chart->onRollUpPath[i])
            for (int s = 0; s < kAccountFields; ++s) chart->expected[i].field[s] += rollUp[s];
        // The balance is rebuilt from the other fields and replaces whatever the tree pass left in
        // it. This has to follow the roll-up, or the accounts on that path would lack it in their
        // balance.
        int64_t balance = 0;
        for (int16_t f = AccountField::kBeforeLastYear; f <= AccountField::kAfterThisYear; ++f) {
            if (f != AccountField::kBalance) balance += chart->expected[i].field[FieldSlot(f)];
        }
        chart->expected[i].field[FieldSlot(AccountField::kBalance)] = balance;
    }
}

// Opening balances and budgets are not compared, as their expected figures were derived from the
// stored ones and could not differ in a telling way.
void CompareAccountTotals(Checker& c, const Chart& chart) {
    for (int32_t i = 0; i < c.accounts.Count(); ++i) {
        std::string what = AccountLabel(c, c.accounts.numbers[i]);
        const AccountSums& stored = chart.stored[i];
        int64_t sum = 0;
        for (int16_t f = AccountField::kBeforeLastYear; f <= AccountField::kAfterThisYear; ++f) {
            int s = FieldSlot(f);
            if (f != AccountField::kBalance) sum += stored.field[s];
            if (stored.field[s] != chart.expected[i].field[s])
                Problem(c, "%s: field %d holds %s, but its lines, children and roll-up come to %s", what.c_str(), f,
                        PenceText(stored.field[s]).c_str(), PenceText(chart.expected[i].field[s]).c_str());
        }
        // Uses stored figures on both sides, so it finds an account that disagrees with itself
        // even where its fields also differ from the lines.
        if (sum != stored.field[FieldSlot(AccountField::kBalance)])
            Problem(c, "%s: its running balance %s is not the sum %s of its fields", what.c_str(),
                    PenceText(stored.field[FieldSlot(AccountField::kBalance)]).c_str(), PenceText(sum).c_str());
    }
    // With the profit and loss rolled up into the balance sheet, balanced transactions cancel out
    // at its root. An index of -1, no such root, skips the loop.
    int32_t root = c.accounts.IndexOf(c.balanceSheetRoot);
    for (int16_t f = AccountField::kLinesBeforeLastYear; root >= 0 && f <= AccountField::kAfterThisYear; ++f) {
        if (chart.stored[root].field[FieldSlot(f)] != 0)
            Problem(c, "the balance-sheet root %s: field %d holds %s instead of 0",
                    AccountLabel(c, c.balanceSheetRoot).c_str(), f, PenceText(chart.stored[root].field[FieldSlot(f)]).c_str());
    }
}

// The order is fixed: own shares need the stored and child sums, the tree needs the own shares,
// and the comparison needs the finished tree.
void CheckAccountTotals(Checker& c) {
    Chart chart;
    ReadChart(c, &chart);
    AddOwnShares(c, &chart);
    AddUpTheTree(c, &chart);
    CompareAccountTotals(c, chart);
}

// Looks up without inserting, so a slot with nothing noted counts as 0 and the caller's shadow
// stays as it is.
int64_t ShadowOf(const std::map<std::pair<int16_t, int16_t>, int64_t>& m, int16_t record, int16_t slot) {
    auto it = m.find({record, slot});
    return it == m.end() ? 0 : it->second;
}

void CheckCardTotals(Checker& c) {
    // Indexed by slot number; entry 0 stays unused because slot 0 means that the line moves no
    // card balance.
    std::vector<std::array<int64_t, 4>> sums(c.cards.Count(), std::array<int64_t, 4>{});
    for (const Line& l : c.line) {
        if (c.cards.Get(l.card) != nullptr && l.cardSlot != 0) sums[c.cards.IndexOf(l.card)][l.cardSlot] += l.pence;
    }
    for (int16_t card : c.cards.numbers) {
        for (int16_t s = 1; s <= 3; ++s) {
            std::string what = "card " + std::to_string(card);
            int64_t stored = MoneyOf(c, c.cards.Money(card, CardAt::kBalances + 8 * s), what);
            // Postings whose lines have left the file survive only in the shadow, so the stored
            // balance must equal both parts together.
            int64_t expected = sums[c.cards.IndexOf(card)][s] + ShadowOf(c.shadow->cardBalances, card, s);
            if (stored != expected)
                Problem(c, "%s: balance %d holds %s, but its lines come to %s", what.c_str(), s, PenceText(stored).c_str(),
                        PenceText(expected).c_str());
        }
    }
}

// Recomputes the days from the invoice's date to the line that settled it. An invoice still open,
// or an order, has 0.
int16_t ExpectedDaysToPay(Checker& c, int16_t invoice, uint16_t flags) {
    int16_t status = (int16_t)(flags & InvoiceAt::kStatusMask);
    if (status != kInvoiceClosed && status != kInvoiceInCredit) return 0;
    bool purchase = (flags & InvoiceAt::kPurchase) != 0;
    int64_t total = 0;
    Date paidOff = 0;
    // CheckOwnedLineChains has reported a looping chain by now, but this walk follows the same
    // links again and needs its own limit.
    size_t steps = c.line.size();
    for (int16_t l = c.invoices.Word(invoice, InvoiceAt::kFirstLine); LineOf(c, l) != nullptr && steps-- > 0;
         l = c.lines.Word(l, LineAt::kInvoiceNext)) {
        total += LineOf(c, l)->pence;
        // A sale is outstanding while its running total is above 0, a purchase while it is below.
        bool outstanding = purchase ? total < 0 : total > 0;
        // A later line can make the invoice outstanding again, which clears the date, so the date
        // kept is that of the last settlement. A sale of 100.00 on the 1st paid in full on the
        // 15th gives 14 days.
        if (outstanding) {
            paidOff = 0;
        } else if (paidOff == 0) {
            paidOff = LineOf(c, l)->key.date;
        }
    }
    Date date = (Date)GetInt32LE(c.invoices.Get(invoice) + InvoiceAt::kDate);
    // An invoice settled before its own date, or never during the walk, counts as 0 days.
    if (paidOff == 0 || paidOff < date) return 0;
    int64_t days = (paidOff - date) / kSecondsPerDay;
    // The field is a 16-bit word, so longer spans are held at 32767.
    return (int16_t)(days > 32767 ? 32767 : days);
}

// The stored parts of sales and purchases that the checks read: an
// invoice's lines (table 16) and the VAT codes that memorised ones
// (tables 21 and 22) and items (table 5) count.
namespace SaleLineAt {
// Offsets in bytes; the back link of an invoice line is the word after kNext.
constexpr int kNext = 4, kInvoice = 8, kTotal = 42;
}
namespace SaleAt {
constexpr int kFirstSaleLine = 24, kLastSaleLine = 26;
// The freight code takes bits 8 to 13 of the flags word: flags of 0x0300 give code 3.
constexpr uint16_t kFreightVatMask = 0x3F00;
constexpr int kFreightVatShift = 8;
}
namespace TemplateSaleAt {
constexpr int kFlags = 58, kLineVatCode = 18;
}
constexpr int kItemSalesVatCodeAt = 188;

// An invoice's own lines: the chain from its first line, each naming it;
// the sum of their totals in pence.
int64_t InvoiceLinesTotal(Checker& c, int16_t inv, std::vector<uint8_t>* seen) {
    // `seen` is shared by all invoices, so a line claimed by two of them is reported, and the
    // caller can find lines claimed by none.
    const Image& lines = c.invoiceLines;
    std::string name = "the line chain of invoice " + std::to_string(inv);
    std::vector<int16_t> members = WalkChain(
        c, name, c.invoices.Word(inv, SaleAt::kFirstSaleLine), c.invoices.Word(inv, SaleAt::kLastSaleLine),
        [&](int16_t r) { return lines.Word(r, SaleLineAt::kNext); },
        [&](int16_t r) { return lines.Word(r, SaleLineAt::kNext + 2); }, [&](int16_t r) { return lines.Get(r) != nullptr; },
        seen);
    int64_t total = 0;
    for (int16_t m : members) {
        if (lines.Word(m, SaleLineAt::kInvoice) != inv) Problem(c, "%s: line %d names another invoice", name.c_str(), m);
        total += MoneyOf(c, lines.Money(m, SaleLineAt::kTotal), name);
    }
    return total;
}

// The slots whose amounts an order stores without any journal line. CheckInvoiceTotals accepts
// them there as they stand and reports lines that post to them.
bool IsOwnSlot(int16_t slot) { return slot == 0 || slot == 3 || slot == 5; }

// Adds up the journal lines per invoice and slot first, then compares each invoice's slots,
// balance due, line subtotal, status and days to pay.
void CheckInvoiceTotals(Checker& c) {
    std::vector<std::array<int64_t, 8>> sums(c.invoices.Count(), std::array<int64_t, 8>{});
    std::vector<int32_t> ownLines(c.invoices.Count(), 0);
    for (const Line& l : c.line) {
        int32_t i = c.invoices.IndexOf(l.invoice);
        if (i < 0) continue;
        // The balance due is the total of all lines, so each line moves it whatever its slot; a
        // line naming that slot itself must not be added twice.
        if (l.invoiceSlot < InvoiceAt::kBalanceDueSlot) sums[i][l.invoiceSlot] += l.pence;
        sums[i][InvoiceAt::kBalanceDueSlot] += l.pence;
        ownLines[i] += IsOwnSlot(l.invoiceSlot);
    }
    // Indexed by invoice line numbers, hence sized for that table.
    std::vector<uint8_t> seenLines(std::max(c.markCount, c.invoiceLines.at.size()), 0);
    for (int16_t inv : c.invoices.numbers) {
        std::string what = "invoice " + std::to_string(inv);
        int32_t index = c.invoices.IndexOf(inv);
        uint16_t flags = (uint16_t)c.invoices.Word(inv, InvoiceAt::kFlags);
        int16_t status = (int16_t)(flags & InvoiceAt::kStatusMask);
        // An order keeps its lines, VAT and freight without posting them:
        // no journal line of its own exists.
        bool order = status == kInvoiceNotPosted;
        if (order && ownLines[index] != 0)
            Problem(c, "%s: it is an order, but %d journal lines post its own amounts", what.c_str(), ownLines[index]);
        int64_t slotSum = 0;
        // The balance due slot comes last, which the body relies on: by then slotSum holds the
        // other slots, and the order's own amounts have been added to the expected balance.
        for (int16_t s = 0; s <= InvoiceAt::kBalanceDueSlot; ++s) {
            int64_t stored = MoneyOf(c, c.invoices.Money(inv, InvoiceAt::kSlots + 8 * s), what);
            int64_t expected = sums[index][s] + ShadowOf(c.shadow->invoiceAmounts, inv, s);
            // Nothing in the journal can confirm these amounts, so they are taken as stored but
            // still count in the balance due. An order with 100.00 in slot 0 and a payment line of
            // -30.00 elsewhere must show 70.00 due.
            if (order && IsOwnSlot(s)) {
                expected = stored;
                sums[index][InvoiceAt::kBalanceDueSlot] += stored;
            }
            if (s == InvoiceAt::kBalanceDueSlot) {
                if (stored != slotSum)
                    Problem(c, "%s: its balance due %s is not the sum %s of its amount slots", what.c_str(),
                            PenceText(stored).c_str(), PenceText(slotSum).c_str());
                expected = sums[index][s] + ShadowOf(c.shadow->invoiceAmounts, inv, s);
            } else {
                slotSum += stored;
            }
            if (stored != expected)
                Problem(c, "%s: %s %d holds %s, but its lines come to %s", what.c_str(),
                        s == InvoiceAt::kBalanceDueSlot ? "the balance due, slot" : "amount slot", s, PenceText(stored).c_str(),
                        PenceText(expected).c_str());
        }
        // A document with lines has for its lines subtotal what they come
        // to, posted or not. (One without lines is a document of the
        // ledger alone, its amounts posted to it directly.)
        int64_t linesTotal = InvoiceLinesTotal(c, inv, &seenLines);
        int64_t subtotal = MoneyOf(c, c.invoices.Money(inv, InvoiceAt::kSlots), what);
        if (c.invoices.Word(inv, SaleAt::kFirstSaleLine) != 0 && linesTotal != subtotal)
            Problem(c, "%s: its lines come to %s, but its lines subtotal (slot 0) holds %s", what.c_str(),
                    PenceText(linesTotal).c_str(), PenceText(subtotal).c_str());
        int64_t due = MoneyOf(c, c.invoices.Money(inv, InvoiceAt::kBalanceDue), what);
        // Turns the sign of a purchase so that above 0 means still to be paid for both kinds: a
        // purchase with -80.00 due gives 80.00 and must be open.
        int64_t v = (flags & InvoiceAt::kPurchase) != 0 ? -due : due;
        int16_t wanted = v == 0 ? kInvoiceClosed : v > 0 ? kInvoiceOpen : kInvoiceInCredit;
        // An order keeps its own status whatever its balance.
        if (status != kInvoiceNotPosted && status != wanted)
            Problem(c, "%s: its status is %d, but its balance due %s makes it %d", what.c_str(), status,
                    PenceText(due).c_str(), wanted);
        // A purge leaves the days to pay as they were until the invoice is
        // posted to again; they are checked only without purged lines.
        bool purged = c.shadow->invoiceAmounts.count({inv, InvoiceAt::kBalanceDueSlot}) != 0;
        int16_t days = ExpectedDaysToPay(c, inv, flags);
        if (!purged && c.invoices.Word(inv, InvoiceAt::kDaysToPay) != days)
            Problem(c, "%s: it keeps %d days to pay, but its lines give %d", what.c_str(),
                    c.invoices.Word(inv, InvoiceAt::kDaysToPay), days);
    }
    // Catches lines left behind by an invoice, as well as those beyond the point where a broken
    // chain stopped.
    for (int16_t n : c.invoiceLines.numbers) {
        if (!seenLines[n]) Problem(c, "invoice line %d: it is in no invoice's line chain", n);
    }
}

// Recomputes every job field from the allocations, taking period and amount from the journal line.
// CheckAllocations has compared the allocation's own amount with it.
void CheckJobTotals(Checker& c) {
    std::vector<std::array<int64_t, kJobFields>> sums(c.jobs.Count(), std::array<int64_t, kJobFields>{});
    for (int16_t n : c.allocations.numbers) {
        int16_t job = c.allocations.Word(n, AllocationAt::kJob);
        const Line* l = LineOf(c, c.allocations.Word(n, AllocationAt::kLine));
        if (c.jobs.Get(job) == nullptr || l == nullptr || l->key.period < 1 || l->key.period > 13) continue;
        uint16_t flags = (uint16_t)c.allocations.Word(n, AllocationAt::kFlags);
        // The allocation's flag, not the sign of the amount, decides between the income and the
        // expense block.
        int16_t base = (flags & AllocationAt::kJobIncome) != 0 ? JobAt::kIncomeBase : JobAt::kExpenseBase;
        int16_t field = JobFieldOf(base, l->key.yearIndex, l->key.period);
        int32_t j = c.jobs.IndexOf(job);
        sums[j][field - JobAt::kIncomeBase] += l->pence;
        // Each block also keeps a running total, so an amount counts twice within its block: in
        // its period and in the total.
        sums[j][base + JobAt::kTotalOffset - JobAt::kIncomeBase] += l->pence;
    }
    // The shadow notes just the period field, so the matching block total is added here. Noting
    // the total as well would count the amount twice.
    for (const auto& [key, pence] : c.shadow->jobFields) {
        int32_t j = key.first > 0 ? c.jobs.IndexOf(key.first) : -1;
        if (j < 0 || key.second < JobAt::kIncomeBase || key.second >= JobAt::kIncomeBase + kJobFields) continue;
        int16_t base = key.second < JobAt::kExpenseBase ? JobAt::kIncomeBase : JobAt::kExpenseBase;
        sums[j][key.second - JobAt::kIncomeBase] += pence;
        sums[j][base + JobAt::kTotalOffset - JobAt::kIncomeBase] += pence;
    }
    for (int16_t job : c.jobs.numbers) {
        std::string what = "job " + std::to_string(job);
        for (int16_t f = JobAt::kIncomeBase; f < JobAt::kIncomeBase + kJobFields; ++f) {
            int64_t stored = MoneyOf(c, c.jobs.Money(job, JobFieldAt(f)), what);
            int64_t expected = sums[c.jobs.IndexOf(job)][f - JobAt::kIncomeBase];
            if (stored != expected)
                Problem(c, "%s: field %d holds %s, but its allocations come to %s", what.c_str(), f, PenceText(stored).c_str(),
                        PenceText(expected).c_str());
        }
    }
}

// --- VAT records ------------------------------------------------------------------------

void CheckVatRecords(Checker& c) {
    const Image& vats = c.vats;
    // Two sets of marks, because each VAT record is in two chains at once: the one of all records
    // and the one of its owner.
    std::vector<uint8_t> seen = Marks(c), inOwner = Marks(c);
    WalkChain(
        c, "the chain of all VAT records", GetHeaderWord(kVatBreakdownTable, kVatChainFirstWord),
        GetHeaderWord(kVatBreakdownTable, kVatChainLastWord), [&](int16_t r) { return vats.Word(r, VatRecordAt::kGlobalNext); },
        [&](int16_t r) { return vats.Word(r, VatRecordAt::kGlobalPrevious); }, [&](int16_t r) { return vats.Get(r) != nullptr; },
        &seen);
    // Indexed by VAT code; entry 0 stays unused.
    int32_t uses[kVatRowCount] = {};
    for (int16_t v : vats.numbers) {
        std::string what = "VAT record " + std::to_string(v);
        if (!seen[v]) Problem(c, "%s: it is missing from the chain of all VAT records", what.c_str());
        int16_t code = vats.Word(v, VatRecordAt::kCode);
        if (code >= 1 && code <= kMaxVatCode) {
            ++uses[code];
        } else {
            Problem(c, "%s: its code %d is not 1 to 10", what.c_str(), code);
        }
        // The results are not needed: MoneyOf is called for its report when an amount is not whole
        // pence.
        MoneyOf(c, vats.Money(v, VatRecordAt::kNet), what);
        MoneyOf(c, vats.Money(v, VatRecordAt::kVat), what);
    }
    // Owner chains: journal lines that start a transaction, and invoices.
    struct OwnerForm {
        int16_t table;
        const Image* owners;
        int firstAt, lastAt;
    } owners[] = {{kJournalLinesTable, &c.lines, VatOwnerAt::kJournalLineFirst, VatOwnerAt::kJournalLineLast},
                  {kInvoicesTable, &c.invoices, VatOwnerAt::kInvoiceFirst, VatOwnerAt::kInvoiceLast}};
    for (const OwnerForm& form : owners) {
        for (int16_t o : form.owners->numbers) {
            // The VAT records of a transaction hang on its first line, so the other lines are
            // passed over.
            if (form.table == kJournalLinesTable && LineOf(c, o)->transactionPrevious != 0) continue;
            std::string name = std::string(form.table == kInvoicesTable ? "the VAT chain of invoice " : "the VAT chain of journal line ") +
                               std::to_string(o);
            std::vector<int16_t> members = WalkChain(
                c, name, form.owners->Word(o, form.firstAt), form.owners->Word(o, form.lastAt),
                [&](int16_t r) { return vats.Word(r, VatRecordAt::kOwnerNext); },
                [&](int16_t r) { return vats.Word(r, VatRecordAt::kOwnerPrevious); },
                [&](int16_t r) { return vats.Get(r) != nullptr; }, &inOwner);
            // Starts below the lowest valid code, so the strict comparison also reports a first
            // record with code 0. Codes 1, 3, 5 pass; 1, 3, 3 does not, as an owner has one record
            // for a code.
            int16_t lastCode = 0;
            for (int16_t m : members) {
                // The first word of a VAT record is the table of its owner. The number alone would
                // not tell a journal line from an invoice.
                if (vats.Word(m, 0) != form.table || vats.Word(m, VatRecordAt::kOwner) != o)
                    Problem(c, "%s: VAT record %d names another owner", name.c_str(), m);
                int16_t code = vats.Word(m, VatRecordAt::kCode);
                if (code <= lastCode) Problem(c, "%s: VAT record %d is out of code order or repeats a code", name.c_str(), m);
                lastCode = code;
            }
        }
    }
    for (int16_t v : vats.numbers) {
        if (!inOwner[v]) Problem(c, "VAT record %d: it is missing from its owner's chain", v);
    }
    // Memorised sales and purchases count their freight code and each
    // line's code; items count their sales code.
    auto countUse = [&uses](int16_t code) {
        // Templates and items may have no VAT code, so 0 and other values outside the range are
        // passed over without a report.
        if (code >= 1 && code <= kMaxVatCode) ++uses[code];
    };
    for (int16_t t : c.templates.numbers)
        countUse((int16_t)(((uint16_t)c.templates.Word(t, TemplateSaleAt::kFlags) & SaleAt::kFreightVatMask) >>
                           SaleAt::kFreightVatShift));
    for (int16_t l : c.templateLines.numbers) countUse(c.templateLines.Word(l, TemplateSaleAt::kLineVatCode));
    for (int16_t i : c.items.numbers) countUse(c.items.Word(i, kItemSalesVatCodeAt));
    for (int16_t code = 1; code <= kMaxVatCode; ++code) {
        // Breakdowns that are being edited hold a use before any record exists for them; without
        // the shadow's share the kept count would seem too high.
        int32_t expected = uses[code] + c.shadow->vatUsesInMemory[code];
        if (VatCodeUseCount(code) != expected)
            Problem(c, "VAT code %d: it counts %d uses, but %d VAT records, templates, items and breakdowns in memory use it", code,
                    VatCodeUseCount(code), expected);
    }
}

// All tables must be open or held here. The images are filled first and markCount is taken from
// them last, so Marks may not be called earlier.
void LoadImages(Checker& c) {
    LoadImage(kAccountsTable, &c.accounts);
    LoadImage(kJournalLinesTable, &c.lines);
    LoadImage(kJobAllocationsTable, &c.allocations);
    LoadImage(kCardsTable, &c.cards);
    LoadImage(kJobsTable, &c.jobs);
    LoadImage(kInvoicesTable, &c.invoices);
    LoadImage(kVatBreakdownTable, &c.vats);
    LoadImage(kItemsTable, &c.items);
    LoadImage(kInvoiceLinesTable, &c.invoiceLines);
    LoadImage(kRecurringInvoicesTable, &c.templates);
    LoadImage(kRecurringInvoiceLinesTable, &c.templateLines);
    for (const Image* image : {&c.accounts, &c.lines, &c.allocations, &c.cards, &c.jobs, &c.invoices, &c.vats,
                               &c.items, &c.invoiceLines, &c.templates, &c.templateLines})
        c.markCount = std::max(c.markCount, image->at.size());
}

}  // namespace

// Notes an amount that goes into an account's totals without a journal line. Repeated notes for
// the same account and field add up; the sign follows that of the lines, debits positive.
void NoteAccountPosting(BooksShadow* shadow, int16_t account, double amount, int16_t field) {
    shadow->accountFields[{account, field}] += std::llround(amount * 100);
}

// Notes all that a transaction has added to accounts, cards, invoices and jobs, so the totals
// still check once its lines are gone. It reads the lines themselves, so it must be called while
// they are in the file. Any line of the transaction will do.
void NoteTransactionResidue(BooksShadow* shadow, int16_t line) {
    HoldLedgerTables();
    // Limits the walk to the number of lines, so a circular transaction chain ends.
    int32_t steps = Tables[kJournalLinesTable].usedCount;
    for (int16_t l = FirstLineOfTransaction(line); l != 0 && steps-- > 0;) {
        Handle r = GetRecord(kJournalLinesTable, l);
        int16_t account = GetInt16LE(r + LineAt::kAccount);
        int16_t card = GetInt16LE(r + LineAt::kCard);
        int16_t invoice = GetInt16LE(r + LineAt::kInvoice);
        int16_t allocation = GetInt16LE(r + LineAt::kJobAllocation);
        int16_t yearIndex = GetInt16LE(r + LineAt::kYearIndex);
        int16_t period = GetInt16LE(r + LineAt::kPeriod);
        uint16_t flags = (uint16_t)GetInt16LE(r + LineAt::kFlags);
        int64_t pence = std::llround(SignedLineAmount(GetDoubleLE(r + LineAt::kAmount), flags) * 100);
        // The link is read with the other fields before the record is released; after that only
        // these copies are used.
        int16_t next = GetInt16LE(r + LineAt::kTransactionNext);
        ReleaseRecord(kJournalLinesTable, l);
        shadow->accountFields[{account, PeriodFieldOf(yearIndex, period)}] += pence;
        int16_t cardSlot = (int16_t)((flags & LineAt::kCardSlotMask) >> LineAt::kCardSlotShift);
        int16_t invoiceSlot = (int16_t)((flags & LineAt::kInvoiceSlotMask) >> LineAt::kInvoiceSlotShift);
        if (card != 0 && cardSlot != 0) shadow->cardBalances[{card, cardSlot}] += pence;
        // Follows the same rule as CheckInvoiceTotals: the line's slot and the balance due both
        // move. The mere presence of the balance due entry, even at 0, makes that check leave the
        // days to pay alone.
        if (invoice != 0) {
            if (invoiceSlot < InvoiceAt::kBalanceDueSlot) shadow->invoiceAmounts[{invoice, invoiceSlot}] += pence;
            shadow->invoiceAmounts[{invoice, InvoiceAt::kBalanceDueSlot}] += pence;
        }
        if (allocation != 0) {
            uint16_t allocationFlags = (uint16_t)ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kFlags);
            int16_t base = (allocationFlags & AllocationAt::kJobIncome) != 0 ? JobAt::kIncomeBase : JobAt::kExpenseBase;
            int16_t job = ReadRecordWord(kJobAllocationsTable, allocation, AllocationAt::kJob);
            // Only the period field is noted; CheckJobTotals adds the block's total itself.
            shadow->jobFields[{job, JobFieldOf(base, yearIndex, period)}] += pence;
        }
        l = next;
    }
    ReleaseLedgerTables();
}

// Pass 1 when a breakdown comes into memory and -1 when it goes, with the same rows in both calls,
// or the count will not return to where it was. Null rows change nothing.
void NoteBreakdownUses(BooksShadow* shadow, const void* breakdownRows, int sign) {
    const VatBreakdownRow* rows = (const VatBreakdownRow*)breakdownRows;
    for (int code = 1; rows != nullptr && code <= kMaxVatCode; ++code) {
        // A row counts as one use however many lines it has, just as one VAT record does in
        // CheckVatRecords.
        if (rows[code].lineCount != 0) shadow->vatUsesInMemory[code] += sign;
    }
}

// Runs all the checks and returns the number of problems; a null shadow means nothing to add, a
// null sink that no texts are wanted. The checks keep going after a problem, so one damaged link
// may show up in several reports.
int32_t CheckBooks(const BooksShadow* shadow, BooksProblemSink sink, void* context) {
    static const BooksShadow kNoShadow;
    Checker c;
    c.shadow = shadow != nullptr ? shadow : &kNoShadow;
    c.sink = sink;
    c.context = context;
    // Held until the end, not just while copying: chain ends, the books' start date and the VAT
    // use counts are still read from the engine during the checks.
    HoldLedgerTables();
    // These are opened here in addition to the ledger tables and closed again below, one for one.
    const int saleTables[] = {kItemsTable, kInvoiceLinesTable, kRecurringInvoicesTable, kRecurringInvoiceLinesTable};
    for (int t : saleTables) OpenTable(t);
    LoadImages(c);
    c.balanceSheetRoot = BalanceSheetRoot();
    c.profitAndLossRoot = ProfitAndLossRoot();
    // Role 0 is the account that receives the profit-and-loss total; 0 means none is linked.
    c.rollUpAccount = LinkedAccount(0);
    // Needs the images and must precede the checks, which find journal lines through LineOf.
    ReadLines(c);
    for (const Line& l : c.line) CheckLineFields(c, l);
    CheckAllocations(c);
    CheckGlobalChain(c);
    // Kept because two checks use the lists: the balance of each transaction and its place in the
    // journal.
    std::vector<std::vector<int16_t>> transactions = CheckTransactionChains(c);
    for (const std::vector<int16_t>& t : transactions) CheckTransaction(c, t);
    CheckJournalChains(c);
    CheckJournalBlocks(c, transactions);
    CheckAccountChains(c);
    CheckOwnedLineChains(c, kCardLineChain, c.cards, CardAt::kFirstLine, CardAt::kLastLine, "its card's chain",
                         [](const Line& l) { return l.card != 0; });
    CheckOwnedLineChains(c, kInvoiceLineChain, c.invoices, InvoiceAt::kFirstLine, InvoiceAt::kLastLine,
                         "its invoice's chain", [](const Line& l) { return l.invoice != 0; });
    CheckJobChains(c);
    CheckAccountTotals(c);
    CheckCardTotals(c);
    CheckInvoiceTotals(c);
    CheckJobTotals(c);
    CheckVatRecords(c);
    for (int t : saleTables) CloseTable(t);
    ReleaseLedgerTables();
    return c.problems;
}
