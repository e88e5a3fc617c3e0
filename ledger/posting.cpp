// posting.cpp -- checking a transaction and writing it: journal lines, job
// allocations, the memo and second text, the VAT breakdown records, every
// dated chain, and the totals of balances.cpp.
//
// Everything that could stop a posting half-way is checked before the
// first record is written, so a transaction is stored whole or not at
// all: a refusal shows its alert, sets AbortFlag and changes nothing but
// the freeing of the header's texts.
#include "ledger/posting.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/framework.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/balances.h"
#include "ledger/datedchains.h"
#include "ledger/layouts.h"
#include "ledger/lineview.h"
#include "ledger/periods.h"
#include "ledger/recordio.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "platform/numbers.h"
#include "platform/strutil.h"

namespace {

// Posting cannot get a record that the room check promised.
constexpr int16_t kPostingRoomLost = 1170;

// A line as it will be stored: its side and its amount rounded to pence.
struct RoundedLine {
    // Not negative; the side is carried by credit alone.
    double amount;
    bool credit;
};

// Copies both texts into the caller's buffers before disposing of the handles, so a later refusal
// has nothing left to free. Each buffer needs kMaxChainText + 1 bytes, and a null handle leaves
// its buffer as an empty string, which later means no text record.
void FreeHeaderTexts(TransactionHeader* header, char* memo, char* second) {
    memo[0] = 0;
    second[0] = 0;
    if (header->memo != nullptr) CopyStringMax((const char*)header->memo, memo, kMaxChainText);
    if (header->secondText != nullptr) CopyStringMax((const char*)header->secondText, second, kMaxChainText);
    DisposeAndClear(&header->memo);
    DisposeAndClear(&header->secondText);
}

// The result is false so that a check can show the alert, set the flag and fail in one return
// statement.
bool Refuse(int16_t message, const char* s0 = "", const char* s1 = "") {
    MessageAlertParam(s0, s1, "", "", kPostingMessages, message);
    AbortFlag = 1;
    return false;
}

void FormatPence(double amount, char* text) { FormatReal(2, amount, text); }

// Rounds every line and checks that the rounded lines balance.
bool RoundLines(const PostingLine* lines, int16_t count, RoundedLine* rounded) {
    double debits = 0, credits = 0;
    for (int16_t i = 0; i < count; ++i) {
        double debit = Round2(lines[i].debit);
        double credit = Round2(lines[i].credit);
        // The finite test has to stand beside the sign test: a NaN compares false with 0 and would
        // otherwise pass as an amount.
        if (!std::isfinite(debit) || !std::isfinite(credit) || debit < 0 || credit < 0)
            return Refuse(kRefusedNegativeAmount);
        // A line counts on one side only. A credit above 0 makes it a credit line and its debit
        // enters neither the record nor the totals; a line with both at 0 is a debit of 0.
        rounded[i].credit = credit > 0;
        rounded[i].amount = rounded[i].credit ? credit : debit;
        if (rounded[i].credit) {
            // Rounding after each addition keeps binary fractions from piling up: 0.1 + 0.2 gives
            // slightly more than 0.3 and is brought back to 0.30. The exact comparison of the two
            // totals below depends on this.
            credits = Round2(credits + credit);
        } else {
            debits = Round2(debits + debit);
        }
    }
    if (debits != credits) {
        char d[256], c[256];
        FormatPence(debits, d);
        FormatPence(credits, c);
        return Refuse(kRefusedUnbalanced, d, c);
    }
    return true;
}

// Existence is tested first because the kind is read from the record's first word. Equal bounds
// ask for one kind; cards pass a range.
bool RecordOfKindExists(int table, int16_t recno, int16_t lowKind, int16_t highKind) {
    if (!LedgerRecordExists(table, recno)) return false;
    int16_t kind = ReadRecordWord(table, recno, 0);
    return kind >= lowKind && kind <= highKind;
}

// The roll-up account takes every profit-and-loss amount: it must be set,
// and must not lie below the profit-and-loss root itself.
bool RollUpAccountIsSound() {
    int16_t account = LinkedAccount(0);
    if (!RecordOfKindExists(kAccountsTable, account, kKindAccount, kKindAccount)) return Refuse(kRefusedNoRollUpAccount);
    // The root itself is refused as well as anything below it, and either case also marks the file
    // as damaged, unlike a roll-up account that is merely missing.
    if (account == ProfitAndLossRoot() || IsBelowProfitAndLossRoot(account)) {
        MarkFileDamaged(kReadDamageAlert);
        return Refuse(kRefusedRollUpDamaged);
    }
    return true;
}

// Sets *profitAndLoss but does not clear it, so one flag started at false gathers the answer over
// all lines of the transaction.
bool CheckLineAccount(const PostingLine& line, bool* profitAndLoss) {
    if (line.account == 0) return Refuse(kRefusedNoAccount);
    if (!LedgerRecordExists(kAccountsTable, line.account)) return Refuse(kRefusedMissingRecord);
    Handle r = GetRecord(kAccountsTable, line.account);
    int16_t kind = GetInt16LE(r);
    uint16_t flags = (uint16_t)GetInt16LE(r + AccountAt::kFlags);
    ReleaseRecord(kAccountsTable, line.account);
    if (kind != kKindAccount) return Refuse(kRefusedMissingRecord);
    if ((flags & AccountAt::kIsHeader) != 0) {
        char name[256];
        GetAccountName(line.account, name);
        return Refuse(kRefusedHeaderAccount, name);
    }
    if (IsBelowProfitAndLossRoot(line.account)) *profitAndLoss = true;
    return true;
}

bool CheckLineRecords(const PostingLine& line) {
    if (line.card != 0 && !RecordOfKindExists(kCardsTable, line.card, CardAt::kFirstKind, CardAt::kLastKind))
        return Refuse(kRefusedMissingRecord);
    if (line.invoice != 0 && !RecordOfKindExists(kInvoicesTable, line.invoice, kKindInvoice, kKindInvoice))
        return Refuse(kRefusedMissingRecord);
    if (line.job != 0 && !RecordOfKindExists(kJobsTable, line.job, kKindJob, kKindJob)) return Refuse(kRefusedMissingRecord);
    // The line keeps its slots in bits of its flags; a wider value would
    // change other bits, and an invoice slot beyond 6 would add over the
    // balance due and the fields after it.
    if (line.cardSlot < 0 || line.cardSlot > 3 || line.invoiceSlot < 0 ||
        line.invoiceSlot > InvoiceAt::kLastLineSlot || line.reconcile < 0 || line.reconcile > 2)
        return Refuse(kRefusedBadSlot);
    return true;
}

// Counts the VAT records the breakdown will need, one for each code from 1 up that has lines; row
// 0 is left out. A null handle or one too small for the full table counts as 0, the same test by
// which StoreTransactionVat skips it.
int16_t VatRowsInUse(Handle breakdown) {
    if (breakdown == nullptr || GetHandleSize(breakdown) < (int32_t)(kVatRowCount * sizeof(VatBreakdownRow))) return 0;
    const VatBreakdownRow* rows = (const VatBreakdownRow*)breakdown;
    int16_t n = 0;
    for (int code = 1; code <= kMaxVatCode; ++code) n += rows[code].lineCount != 0;
    return n;
}

bool CheckRoom(int16_t count, int16_t jobs, int32_t textPieces, int16_t vatRecords) {
    const RecordNeed needs[] = {{kJournalLinesTable, count},
                                {kJobAllocationsTable, jobs},
                                {kJournalTextTable, textPieces},
                                {kVatBreakdownTable, vatRecords}};
    return RoomForRecords(needs, 4);
}

// Runs every check before anything is written and fills rounded, which the posting step then
// stores. The first failure ends it, so one refusal shows one alert.
bool CheckTransaction(const TransactionHeader* header, const PostingLine* lines, int16_t count,
                      const char* memo, const char* second, RoundedLine* rounded) {
    if (header->journalCode < kSalesJournal || header->journalCode > kCashJournal) return Refuse(kRefusedBadJournalCode);
    if (!RoundLines(lines, count, rounded)) return false;
    bool profitAndLoss = false;
    int16_t jobs = 0;
    for (int16_t i = 0; i < count; ++i) {
        if (!CheckLineAccount(lines[i], &profitAndLoss) || !CheckLineRecords(lines[i])) return false;
        jobs += lines[i].job != 0;
    }
    // The roll-up account matters only when some line touches profit and loss; other transactions
    // post without one.
    if (profitAndLoss && !RollUpAccountIsSound()) return false;
    // Room comes last because the number of job allocations is known only after the loop over the
    // lines.
    return CheckRoom(count, jobs, TextPiecesOf(memo) + TextPiecesOf(second), VatRowsInUse(header->vatBreakdown));
}

// Failure here is fatal rather than a refusal: earlier records of the same transaction may already
// be written, and returning would leave it half stored.
int16_t NewLedgerRecord(int table, int16_t kind) {
    int16_t recno = 0;
    if (!NewRecord(table, kind, &recno)) FatalError(kPostingRoomLost);
    return recno;
}

// The allocation takes the line's whole rounded amount and its side, and points back to the line
// by number, so the line's record must exist first. The line's own pointer to the allocation is
// set in FillLine.
int16_t NewAllocation(int16_t line, const PostingLine& p, const RoundedLine& amount) {
    int16_t allocation = NewLedgerRecord(kJobAllocationsTable, AllocationAt::kRecordKind);
    Handle r = GetRecord(kJobAllocationsTable, allocation);
    PutInt16LE(r + AllocationAt::kLine, line);
    PutInt16LE(r + AllocationAt::kJob, p.job);
    PutDoubleLE(r + AllocationAt::kAmount, amount.amount);
    uint16_t flags = (uint16_t)((amount.credit ? AllocationAt::kCredit : 0) | (p.jobIncome ? AllocationAt::kJobIncome : 0));
    PutInt16LE(r + AllocationAt::kFlags, (int16_t)flags);
    RecordChanged((int16_t)(kJobAllocationsTable * kFieldsPerTable), allocation);
    ReleaseRecord(kJobAllocationsTable, allocation);
    return allocation;
}

// Packs the slots and switches into one word. The masks match the field widths, and
// CheckLineRecords has already limited the values, so nothing is cut off here.
uint16_t LineFlagsOf(const TransactionHeader& header, const PostingLine& p, const RoundedLine& amount) {
    uint16_t flags = (uint16_t)(p.reconcile & 3);
    flags |= (uint16_t)((p.cardSlot & 3) << LineAt::kCardSlotShift);
    flags |= (uint16_t)((p.invoiceSlot & 15) << LineAt::kInvoiceSlotShift);
    if (amount.credit) flags |= LineAt::kCredit;
    if (p.print) flags |= LineAt::kPrint;
    if (header.period13) flags |= LineAt::kPeriod13;
    if (p.print && p.printed) flags |= LineAt::kPrinted;
    if (p.secondPrint) flags |= LineAt::kSecondPrint;
    if (p.balancing) flags |= LineAt::kBalancing;
    return flags;
}

// The texts and VAT records that every line of the transaction names.
struct SharedFields {
    int16_t memo, secondText, firstVat, lastVat;
};

// Stores the breakdown for the first line. The rows' stored records are
// those of a transaction read back (or of nothing): they name no record
// of this new owner, and a number given again to another record must not
// be taken for one, so the rows are stored afresh and then told theirs.
void StoreTransactionVat(int16_t firstLine, Handle breakdown) {
    // The size test guards the memcpy below, which reads the full table of rows whatever the
    // handle holds.
    if (breakdown == nullptr || GetHandleSize(breakdown) < (int32_t)(kVatRowCount * sizeof(VatBreakdownRow))) return;
    VatBreakdownRow rows[kVatRowCount];
    memcpy(rows, breakdown, sizeof rows);
    for (VatBreakdownRow& row : rows) row.storedRecord = 0;
    StoreVatBreakdown(kJournalLinesTable, firstLine, rows);
    VatBreakdownRow* callers = (VatBreakdownRow*)breakdown;
    for (int i = 0; i < kVatRowCount; ++i) callers[i].storedRecord = rows[i].storedRecord;
}

// Stores the texts and VAT records once, owned by the first line; FillLine then writes the same
// numbers into every line. An empty text creates no record and leaves its number 0.
SharedFields WriteSharedFields(int16_t firstLine, const char* memo, const char* second, Handle breakdown) {
    SharedFields shared = {};
    if (memo[0] != 0) shared.memo = WriteChainText3(kJournalLinesTable, firstLine, 0, memo);
    if (second[0] != 0) shared.secondText = WriteChainText3(kJournalLinesTable, firstLine, 0, second);
    StoreTransactionVat(firstLine, breakdown);
    shared.firstVat = FirstVatRecordOf(kJournalLinesTable, firstLine);
    shared.lastVat = LastVatRecordOf(kJournalLinesTable, firstLine);
    return shared;
}

// Where the transaction's date falls: every line has its period.
struct LinePeriod {
    int16_t period, yearIndex;
};

LineView FillLine(int16_t line, const TransactionHeader& header, const PostingLine& p, const RoundedLine& amount,
                  const SharedFields& shared, int16_t allocation, LinePeriod when) {
    Handle r = GetRecord(kJournalLinesTable, line);
    PutInt32LE(r + LineAt::kDate, (int32_t)header.date);
    PutInt16LE(r + LineAt::kJournalCode, header.journalCode);
    PutInt16LE(r + LineAt::kSource, header.sourceKind);
    // The whole field is cleared first so that a short reference leaves no old bytes behind its
    // end.
    memset(r + LineAt::kReference, 0, LineAt::kReferenceRoom);
    CopyStringMax(header.reference, (char*)r + LineAt::kReference, LineAt::kMaxReference);
    PutInt16LE(r + LineAt::kFirstVatRecord, shared.firstVat);
    PutInt16LE(r + LineAt::kLastVatRecord, shared.lastVat);
    PutInt16LE(r + LineAt::kVatCode, (int16_t)(p.vatCode & LineAt::kVatCodeMask));
    PutInt16LE(r + LineAt::kMemo, shared.memo);
    PutInt16LE(r + LineAt::kSecondText, shared.secondText);
    PutInt16LE(r + LineAt::kAccount, p.account);
    PutInt16LE(r + LineAt::kCard, p.card);
    PutInt16LE(r + LineAt::kInvoice, p.invoice);
    PutInt16LE(r + LineAt::kFlags, (int16_t)LineFlagsOf(header, p, amount));
    PutDoubleLE(r + LineAt::kAmount, amount.amount);
    PutInt16LE(r + LineAt::kJobAllocation, allocation);
    PutInt16LE(r + LineAt::kPeriod, when.period);
    PutInt16LE(r + LineAt::kYearIndex, when.yearIndex);
    RecordChanged(LineAt::kRecordChange, line);
    RecordChanged(LineAt::kYearIndexChange, line);
    RecordChanged(LineAt::kPeriodChange, line);
    // The view has to be taken after the last field is stored and before the record is released;
    // the linking and balance steps work from it.
    LineView view = LineViewOf(line, r);
    ReleaseRecord(kJournalLinesTable, line);
    return view;
}

void AppendToGlobalChain(int16_t line) {
    int16_t last = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast);
    // A last line that does not exist is treated as an empty chain, so the new line is linked
    // without a predecessor.
    if (!LedgerRecordExists(kJournalLinesTable, last)) last = 0;
    LinkIntoChain(kJournalLinesTable, last, line, 0, LineAt::kGlobalNext, LineAt::kGlobalChainChange);
    WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast, line, JournalHeaderAt::kGlobalLastChange);
    if (GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst) == 0)
        WriteHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalFirst, line, JournalHeaderAt::kGlobalFirstChange);
    // Set once, while still 0, so it keeps the first line posted and not the latest.
    if (SessionFirstEntry == 0) SessionFirstEntry = line;
}

void PostCheckedTransaction(const TransactionHeader& header, const PostingLine* lines, int16_t count,
                            const RoundedLine* rounded, const char* memo, const char* second) {
    int16_t previous = 0;
    int16_t journalBefore = 0;  // what followed the first line in its journal
    SharedFields shared = {};
    LinePeriod when = {};
    // Worked out once, since all lines share the header's date and period-13 flag.
    when.period = LedgerDateToPeriod(header.date, header.period13 != 0, &when.yearIndex);
    for (int16_t i = 0; i < count; ++i) {
        const PostingLine& p = lines[i];
        int16_t line = NewLedgerRecord(kJournalLinesTable, LineAt::kRecordKind);
        int16_t allocation = p.job != 0 ? NewAllocation(line, p, rounded[i]) : 0;
        // Waits for the first line's record, which owns the texts and VAT records, and must
        // precede FillLine, which stores their numbers.
        if (i == 0) shared = WriteSharedFields(line, memo, second, header.vatBreakdown);
        LineView view = FillLine(line, header, p, rounded[i], shared, allocation, when);
        // Comes after FillLine because an allocation's date is found through its line, as
        // NoticeJobAllocation does.
        if (allocation != 0) PostJobLine(allocation);
        PostViewToAccount(view);
        if (i == 0) {
            LinkViewToJournal(view);
            // Later lines go between the previous line and this one, which keeps the transaction
            // together and in order. If the first line L1 lands before X, the second gives L1, L2,
            // X.
            journalBefore = ReadRecordWord(kJournalLinesTable, line, LineAt::kJournalNext);
        } else {
            LinkViewToJournalAfter(view, previous, journalBefore);
        }
        PostViewToCard(view);
        PostViewToInvoice(view);
        if (previous != 0)
            LinkIntoChain(kJournalLinesTable, previous, line, 0, LineAt::kTransactionNext, LineAt::kTransactionChainChange);
        AppendToGlobalChain(line);
        previous = line;
    }
}

}  // namespace

// The texts are freed before the line count is looked at, so even an empty transaction uses them
// up. From HoldLedgerTables on there is a single path, so the tables are released and the rounded
// lines disposed of whether the checks pass or fail.
int16_t PostTransaction(TransactionHeader* header, Handle lines) {
    if (header == nullptr || lines == nullptr) return 0;
    char memo[kMaxChainText + 1], second[kMaxChainText + 1];
    FreeHeaderTexts(header, memo, second);
    int16_t count = PostingLineCount(lines);
    if (count == 0) return 0;
    RoundedLine* rounded = (RoundedLine*)NewPtr(count * (int32_t)sizeof(RoundedLine));
    HoldLedgerTables();
    const PostingLine* p = (const PostingLine*)lines;
    bool sound = CheckTransaction(header, p, count, memo, second, rounded);
    if (sound) PostCheckedTransaction(*header, p, count, rounded, memo, second);
    ReleaseLedgerTables();
    DisposPtr(rounded);
    return sound ? count : 0;
}

// Walks back along the transaction chain until a line has no predecessor. The walk is limited to
// one step more than the lines in use, so a chain that loops ends with the file marked as damaged
// and 0 returned. A number that is not a linked line also gives 0.
int16_t FirstLineOfTransaction(int16_t line) {
    int32_t steps = Tables[kJournalLinesTable].usedCount;
    while (line != 0 && steps-- >= 0) {
        if (!LinkedLedgerRecord(kJournalLinesTable, line)) return 0;
        int16_t previous = ReadRecordWord(kJournalLinesTable, line, LineAt::kTransactionNext + LineAt::kPreviousOfNext);
        if (previous == 0) return line;
        line = previous;
    }
    if (line != 0) MarkFileDamaged(kReadDamageAlert);
    return 0;
}

int16_t FindInvoicePosting(int16_t invoice) {
    if (!LinkedLedgerRecord(kInvoicesTable, invoice)) return 0;
    int16_t line = ReadRecordWord(kInvoicesTable, invoice, InvoiceAt::kFirstLine);
    int32_t steps = Tables[kJournalLinesTable].usedCount;
    // The step limit ends a looping chain, and the result is then 0, as when no line of the
    // invoice has slot 0.
    while (line != 0 && steps-- > 0) {
        uint16_t flags = (uint16_t)ReadRecordWord(kJournalLinesTable, line, LineAt::kFlags);
        // The match can be any line of its transaction, so the walk back to the first one is still
        // needed.
        if ((flags & LineAt::kInvoiceSlotMask) == 0) return FirstLineOfTransaction(line);
        line = ReadRecordWord(kJournalLinesTable, line, LineAt::kInvoiceNext);
    }
    return 0;
}
