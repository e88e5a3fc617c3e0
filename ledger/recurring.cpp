// recurring.cpp -- storing and deleting memorised transactions.
#include "ledger/recurring.h"

#include <cstring>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/notices.h"
#include "ledger/posting.h"
#include "ledger/recordio.h"

// Stores, deletes, reschedules and moves memorised transactions, each kept as a run of line
// records in the recurring journal table. The recording and schedule windows fill this shared
// draft, and saving and rescheduling read it, while deleting and moving work from the stored lines
// alone. A line stands in three chains: its template's own, its type's and the one of all
// templates. The first and last words in the table header are written here beside the link
// changes, so both must be kept in step. Each operation holds the ledger tables for its whole
// length and releases them before it returns.
RecurringDraft MemorisedDraft = {};

namespace {

constexpr int16_t kJournalEntryKind = 19, kSpendMoneyKind = 22, kReceiveMoneyKind = 23;

// The type chain of a source kind: 0, 1 or 2; -1 for a kind without one.
int16_t TypeOfKind(int16_t kind) {
    // The answer is used as an index into the header's pairs of first and last words, so it must
    // stay 0 to 2: kind 22 gives 1 and kind 23 gives 2. Callers test for -1 before they index.
    if (kind == kJournalEntryKind) return 0;
    if (kind == kSpendMoneyKind || kind == kReceiveMoneyKind) return (int16_t)(kind - 21);
    return -1;
}

// The first pieces of a template's three texts. They are written once and their numbers are copied
// into every line, so they must also be deleted only once.
struct TemplateTexts {
    int16_t memo, name, secondText;
};

void AddTemplateUse(int table, int16_t recno, int offset, int16_t change, int16_t delta) {
    // Record 0 means that the line names no account, job or card. It is tested first, because
    // LinkedLedgerRecord would take it for a bad number and mark the file damaged.
    if (recno == 0 || !LinkedLedgerRecord(table, recno)) return;
    int16_t uses = ReadRecordWord(table, recno, offset);
    int32_t now = uses + delta;
    if (now < 0) now = 0;  // a count from a damaged file never goes below 0
    WriteRecordWord(table, recno, offset, (int16_t)now, change);
}

// Saving calls this with 1 and deleting with -1 for the same three records of a line, which keeps
// the counts balanced.
void AddTemplateUses(const PostingLine& p, int16_t delta) {
    AddTemplateUse(kAccountsTable, p.account, AccountAt::kTemplateUses, AccountAt::kTemplateUsesChange, delta);
    AddTemplateUse(kJobsTable, p.job, JobAt::kTemplateUses, JobAt::kTemplateUsesChange, delta);
    AddTemplateUse(kCardsTable, p.card, CardAt::kTemplateUses, CardAt::kTemplateUsesChange, delta);
}

// Fills every field of a new line except its chain links, which LinkIntoChain sets afterwards. The
// flags word is built afresh from the draft and the posting line.
void FillTemplateLine(int16_t rec, const RecurringDraft& d, const PostingLine& p, const TemplateTexts& texts) {
    // The side is decided on the rounded amounts, so a credit of 0.004 becomes 0 and the line is
    // stored as a debit.
    double debit = Round2(p.debit), credit = Round2(p.credit);
    uint16_t flags = (uint16_t)((p.cardSlot & 3) | TemplateAt::kAlwaysSet);
    if (credit != 0) flags |= TemplateAt::kCredit;
    if (p.print) flags |= TemplateAt::kPrint;
    if (d.period13) flags |= TemplateAt::kPeriod13;
    if (d.monthEnd) flags |= TemplateAt::kMonthEnd;
    if (p.secondPrint) flags |= TemplateAt::kSecondPrint;
    // The VAT code has six bits of the flags word, 0 to 63; the mask keeps a larger number from
    // spilling into the flags above it.
    flags |= (uint16_t)((p.vatCode & 0x3F) << TemplateAt::kVatCodeShift);
    Handle r = GetRecord(kRecurringJournalTable, rec);
    PutInt16LE(r + TemplateAt::kAccount, p.account);
    PutInt16LE(r + TemplateAt::kJournalCode, d.journalCode);
    PutInt16LE(r + TemplateAt::kCard, p.card);
    PutInt16LE(r + TemplateAt::kMemo, texts.memo);
    PutInt16LE(r + TemplateAt::kJob, p.job);
    PutInt16LE(r + TemplateAt::kSecondText, texts.secondText);
    PutInt16LE(r + TemplateAt::kSource, d.sourceKind);
    PutInt16LE(r + TemplateAt::kName, texts.name);
    PutInt16LE(r + TemplateAt::kFrequency, d.frequency);
    // One amount is stored and the credit flag tells its side. A line with both amounts takes the
    // credit, and a line with neither is a debit of 0.
    PutDoubleLE(r + TemplateAt::kAmount, credit != 0 ? credit : debit);
    PutInt32LE(r + TemplateAt::kDate, (int32_t)d.date);
    PutInt32LE(r + TemplateAt::kNextDate, (int32_t)d.nextDate);
    PutInt32LE(r + TemplateAt::kStartDate, (int32_t)d.startDate);
    PutInt16LE(r + TemplateAt::kFlags, (int16_t)flags);
    RecordChanged(TemplateAt::kRecordChange, rec);
    ReleaseRecord(kRecurringJournalTable, rec);
}

bool RoomForTemplate(const RecurringDraft& d, int16_t count) {
    // The texts are counted once for the template, not once a line. Three lines with a memo of 40
    // characters, a name of 10 and no second text need 3 line records and 2 + 1 + 0 = 3 text
    // records.
    const RecordNeed needs[] = {
        {kRecurringJournalTable, count},
        {kTextTable, TextPiecesOf(d.memo) + TextPiecesOf(d.name) + TextPiecesOf(d.secondText)}};
    return RoomForRecords(needs, 2);
}

// Takes one line out of the type chain and the chain of all templates, and repairs the header
// where the line was an end. The template's own chain is left alone, which lets a caller go on
// walking the lines afterwards.
void TakeFromTemplateChains(int16_t rec, int16_t type) {
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kRecurringJournalTable, rec, TemplateAt::kTypeNext, TemplateAt::kTypeChainChange, &previous, &next);
    // The neighbours handed back by the unlinking become the new ends. For the only line of a
    // chain both are 0, so the first and last words both become 0. A type of -1 is kept away from
    // the header, where it would address the word before the pair.
    if (type >= 0 && GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeFirst + 2 * type) == rec)
        WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeFirst + 2 * type, next,
                        (int16_t)(TemplateHeaderAt::kTypeFirstChange + type));
    if (type >= 0 && GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeLast + 2 * type) == rec)
        WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeLast + 2 * type, previous,
                        (int16_t)(TemplateHeaderAt::kTypeLastChange + type));
    UnlinkFromChain(kRecurringJournalTable, rec, TemplateAt::kAllNext, TemplateAt::kAllChainChange, &previous, &next);
    if (GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst) == rec)
        WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst, next, TemplateHeaderAt::kAllFirstChange);
    if (GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllLast) == rec)
        WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllLast, previous, TemplateHeaderAt::kAllLastChange);
}

}  // namespace

int16_t SaveRecurringTransaction(int16_t previousAll, int16_t nextAll, int16_t previousType, int16_t nextType) {
    const RecurringDraft& d = MemorisedDraft;
    int16_t type = TypeOfKind(d.sourceKind);
    int16_t count = PostingLineCount(d.lines);
    // These refusals come before the tables are held, so there is nothing to release.
    if (d.table != kRecurringJournalTable || type < 0 || count == 0) return 0;
    HoldLedgerTables();
    // Room is checked before the first NewRecord, so a refusal leaves neither lines nor texts
    // behind.
    if (!RoomForTemplate(d, count)) {
        ReleaseLedgerTables();
        return 0;
    }
    const PostingLine* lines = (const PostingLine*)d.lines;
    TemplateTexts texts = {0, 0, 0};
    int16_t previousLine = 0;
    for (int16_t i = 0; i < count; ++i) {
        int16_t rec = 0;
        // The record is made first because the texts are written in the name of its number.
        NewRecord(kRecurringJournalTable, TemplateAt::kRecordKind, &rec);
        if (i == 0) {
            texts.memo = WriteChainText2(kRecurringJournalTable, rec, 0, d.memo);
            texts.name = WriteChainText2(kRecurringJournalTable, rec, 0, d.name);
            texts.secondText = WriteChainText2(kRecurringJournalTable, rec, 0, d.secondText);
            // The neighbours are replaced by the new line at the end of each pass, so they still
            // mean the caller's neighbours only here, on the first line.
            if (previousType == 0)
                WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeFirst + 2 * type, rec,
                                (int16_t)(TemplateHeaderAt::kTypeFirstChange + type));
            if (previousAll == 0)
                WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst, rec, TemplateHeaderAt::kAllFirstChange);
        }
        FillTemplateLine(rec, d, lines[i], texts);
        AddTemplateUses(lines[i], 1);
        // The following neighbours do not change during the loop. With none given, the last line
        // becomes the end of the chain.
        if (i == count - 1) {
            if (nextType == 0)
                WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeLast + 2 * type, rec,
                                (int16_t)(TemplateHeaderAt::kTypeLastChange + type));
            if (nextAll == 0)
                WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllLast, rec, TemplateHeaderAt::kAllLastChange);
        }
        if (previousLine != 0)
            LinkIntoChain(kRecurringJournalTable, previousLine, rec, 0, TemplateAt::kTemplateNext,
                          TemplateAt::kTemplateChainChange);
        LinkIntoChain(kRecurringJournalTable, previousType, rec, nextType, TemplateAt::kTypeNext, TemplateAt::kTypeChainChange);
        LinkIntoChain(kRecurringJournalTable, previousAll, rec, nextAll, TemplateAt::kAllNext, TemplateAt::kAllChainChange);
        previousAll = previousType = previousLine = rec;
    }
    // Sent once all lines are linked, so whoever answers the notice finds the template complete.
    NoticeMemorisedTransactions();
    ReleaseLedgerTables();
    return count;
}

void DeleteRecurringTransaction(int16_t firstLine) {
    if (firstLine == 0) return;
    HoldLedgerTables();
    // The count is taken before the loop, as deleting lowers it. It ends the walk when a damaged
    // chain runs in a circle.
    int32_t steps = Tables[kRecurringJournalTable].usedCount;
    bool first = true;
    for (int16_t rec = firstLine; rec != 0 && steps-- > 0;) {
        if (!LinkedLedgerRecord(kRecurringJournalTable, rec)) break;
        Handle r = GetRecord(kRecurringJournalTable, rec);
        // Only the three record numbers are filled in, as AddTemplateUses reads nothing else of
        // the line.
        PostingLine uses = {};
        uses.account = GetInt16LE(r + TemplateAt::kAccount);
        uses.job = GetInt16LE(r + TemplateAt::kJob);
        uses.card = GetInt16LE(r + TemplateAt::kCard);
        // A source kind without a type chain gives -1; the line is still deleted, and only the
        // type ends of the header are left alone.
        int16_t type = TypeOfKind(GetInt16LE(r + TemplateAt::kSource));
        TemplateTexts texts = {GetInt16LE(r + TemplateAt::kMemo), GetInt16LE(r + TemplateAt::kName),
                               GetInt16LE(r + TemplateAt::kSecondText)};
        // Everything needed later is read now, the next line above all, because the record is gone
        // once DeleteRecord has run.
        int16_t next = GetInt16LE(r + TemplateAt::kTemplateNext);
        ReleaseRecord(kRecurringJournalTable, rec);
        // All lines name the same text pieces, so a second pass here would delete chains that are
        // already gone.
        if (first) {
            DeleteChainText2(texts.memo);
            DeleteChainText2(texts.name);
            DeleteChainText2(texts.secondText);
            first = false;
        }
        AddTemplateUses(uses, -1);
        // The links are stored in the record itself, so it has to leave its chains before it is
        // deleted.
        TakeFromTemplateChains(rec, type);
        DeleteRecord(kRecurringJournalTable, rec);
        rec = next;
    }
    NoticeMemorisedTransactions();
    ReleaseLedgerTables();
}

namespace {

// The lines of a template in their order, bounded by the table's size.
template <class Step>
void ForEachTemplateLine(int16_t firstLine, Step step) {
    int32_t steps = Tables[kRecurringJournalTable].usedCount;
    for (int16_t rec = firstLine; rec != 0 && steps-- > 0;) {
        if (!LinkedLedgerRecord(kRecurringJournalTable, rec)) return;
        // The next line is read before the step runs, so a step may change the record it is given.
        // A step must not alter the template's own chain ahead of the walk.
        int16_t next = ReadRecordWord(kRecurringJournalTable, rec, TemplateAt::kTemplateNext);
        step(rec);
        rec = next;
    }
}

void WriteTemplateLong(int16_t rec, int offset, uint32_t value, int16_t change) {
    Handle r = GetRecord(kRecurringJournalTable, rec);
    // An equal value is neither written nor announced, so a schedule saved without changes causes
    // no needless updates.
    bool changed = (uint32_t)GetInt32LE(r + offset) != value;
    if (changed) PutInt32LE(r + offset, (int32_t)value);
    if (changed) RecordChanged(change, rec);
    ReleaseRecord(kRecurringJournalTable, rec);
}

// Change codes of the schedule fields of a memorised line; the start date
// and the flags word have none of their own.
constexpr int16_t kNameChange = 2110, kFrequencyChange = 2111, kNextDateChange = 2114,
                  kStartDateChange = TemplateAt::kRecordChange, kFlagsChange = TemplateAt::kRecordChange;

}  // namespace

void UpdateRecurringSchedule(int16_t firstLine) {
    const RecurringDraft& d = MemorisedDraft;
    if (firstLine == 0 || !LinkedLedgerRecord(kRecurringJournalTable, firstLine)) return;
    HoldLedgerTables();
    int16_t oldName = ReadRecordWord(kRecurringJournalTable, firstLine, TemplateAt::kName);
    char stored[kMaxChainText + 1];
    ReadChainText2(oldName, stored);
    int16_t name = oldName;
    // Rewriting the old chain may give another first piece, and for that reason the loop below
    // compares each line's number with the one returned. An unchanged text keeps its number and no
    // line is touched.
    if (std::strcmp(stored, d.name) != 0) name = WriteChainText2(kRecurringJournalTable, firstLine, oldName, d.name);
    bool nextChanged = false;
    ForEachTemplateLine(firstLine, [&](int16_t rec) {
        if (ReadRecordWord(kRecurringJournalTable, rec, TemplateAt::kName) != name)
            WriteRecordWord(kRecurringJournalTable, rec, TemplateAt::kName, name, kNameChange);
        // Compared before the write below, since WriteTemplateLong does not report whether it
        // changed anything.
        if (ReadRecordLong(kRecurringJournalTable, rec, TemplateAt::kNextDate) != d.nextDate) nextChanged = true;
        WriteTemplateLong(rec, TemplateAt::kNextDate, d.nextDate, kNextDateChange);
        WriteTemplateLong(rec, TemplateAt::kStartDate, d.startDate, kStartDateChange);
        if (ReadRecordWord(kRecurringJournalTable, rec, TemplateAt::kFrequency) != d.frequency)
            WriteRecordWord(kRecurringJournalTable, rec, TemplateAt::kFrequency, d.frequency, kFrequencyChange);
        uint16_t flags = (uint16_t)ReadRecordWord(kRecurringJournalTable, rec, TemplateAt::kFlags);
        // Only the month-end bit is exchanged; the VAT code, the credit side and the print flags
        // share this word and must survive.
        uint16_t wanted = d.monthEnd ? (uint16_t)(flags | TemplateAt::kMonthEnd) : (uint16_t)(flags & ~TemplateAt::kMonthEnd);
        if (wanted != flags) WriteRecordWord(kRecurringJournalTable, rec, TemplateAt::kFlags, (int16_t)wanted, kFlagsChange);
    });
    if (nextChanged) NoticeMemorisedTransactions();
    ReleaseLedgerTables();
}

void MoveRecurringTransaction(int16_t firstLine, int16_t previousAll, int16_t nextAll, int16_t previousType,
                              int16_t nextType) {
    // The neighbours given must not be lines of this template, as those are taken out before the
    // new links are made.
    if (firstLine == 0 || !LinkedLedgerRecord(kRecurringJournalTable, firstLine)) return;
    int16_t type = TypeOfKind(ReadRecordWord(kRecurringJournalTable, firstLine, TemplateAt::kSource));
    if (type < 0) return;
    HoldLedgerTables();
    // All lines come out before any goes back. The template's own chain is untouched by this, so
    // the second walk finds the same lines in the same order.
    ForEachTemplateLine(firstLine, [&](int16_t rec) { TakeFromTemplateChains(rec, type); });
    bool first = true;
    int16_t last = 0;
    ForEachTemplateLine(firstLine, [&](int16_t rec) {
        // As in saving, only the first line can become the start of a chain; after it the previous
        // neighbour is a line of the template.
        if (first && previousType == 0)
            WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeFirst + 2 * type, rec,
                            (int16_t)(TemplateHeaderAt::kTypeFirstChange + type));
        if (first && previousAll == 0)
            WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst, rec, TemplateHeaderAt::kAllFirstChange);
        LinkIntoChain(kRecurringJournalTable, previousType, rec, nextType, TemplateAt::kTypeNext, TemplateAt::kTypeChainChange);
        LinkIntoChain(kRecurringJournalTable, previousAll, rec, nextAll, TemplateAt::kAllNext, TemplateAt::kAllChainChange);
        previousAll = previousType = last = rec;
        first = false;
    });
    // The walk cannot tell which line is its last until it ends, so the last words are written
    // afterwards. If the walk met no line, last is 0 and the header stays as it is.
    if (last != 0 && nextType == 0)
        WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeLast + 2 * type, last,
                        (int16_t)(TemplateHeaderAt::kTypeLastChange + type));
    if (last != 0 && nextAll == 0)
        WriteHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllLast, last, TemplateHeaderAt::kAllLastChange);
    ReleaseLedgerTables();
}
