// historical.cpp -- the figures of historical balances and the year-start
// earnings transfer.
//
// A typed figure moves the difference Δ (debit positive) between two
// period fields of the account: into the period shown, out of the offset
// field. Linked account 4 takes the opposite moves, so that every period
// of the balance sheet still sums to nothing; when the offset field is
// last year's "before last year" field (1122), which the roll-up into
// linked account 0 leaves out, linked account 1 takes the other half in
// the balancing field and the earnings transfer absorbs Δ:
//
//   account:   +Δ in P, -Δ in Fo
//   linked 4:  -Δ in P, +Δ in Fo   (Fo = 1122: +Δ in Fb, linked 1 -Δ in Fb)
//
// The earnings transfer is one two-line transaction dated the first day of
// the year, from linked account 0 to linked account 1. Its lines name this
// window's kind as their source, which no other entry has, so that no
// other entry of the same day on those accounts is ever read, deleted or
// replaced in its place.
#include "ledger/historical.h"

#include <cstring>

#include "app/framework.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
#include "ledger/posting.h"
#include "ledger/recordio.h"
#include "ledger/transactions.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "platform/strutil.h"

int16_t HistoricalSide = 0;
int16_t HistoricalPeriod = 0;
int16_t HistoricalAccount = 0;
uint8_t HistoricalEnterFirst = 0;

namespace {

constexpr int16_t kBeforeLastYear = AccountField::kBeforeLastYear;          // 1122
constexpr int16_t kLinesBeforeLastYear = AccountField::kLinesBeforeLastYear;  // 1124
constexpr int16_t kLastYearFirst = AccountField::kLastYearFirst;            // 1125
constexpr int16_t kThisYearFirst = AccountField::kThisYearFirst;            // 1138
constexpr int16_t kLastYearPeriod13 = 1137, kLastYearPeriod12 = 1136;
constexpr int16_t kPeriodsKept = 13;
constexpr int16_t kProfitAndLossSide = 1;
constexpr int16_t kPeriod13Index = 12;
constexpr uint16_t kCreditNatured = 0x0004;
constexpr int16_t kNoSourceKind = 0;

double Field(int16_t account, int16_t field) { return ReadRecordMoney(kAccountsTable, account, AccountFieldAt(field)); }
bool CreditNatured(int16_t account) {
    return (uint16_t(ReadRecordWord(kAccountsTable, account, AccountAt::kFlags)) & kCreditNatured) != 0;
}
Date BooksStartDate() { return Date(GetHeaderLong(kAccountsTable, kBooksStartDateLong)); }

// --- the linked accounts the moves need ---------------------------------------------------

bool RefuseForLinkedAccount(int16_t message, int16_t role) {
    char name[256];
    GetIndString(name, kLinkedAccountNames, int16_t(role + 1));
    MessageAlertParam(name, "", "", "", kHistoricalMessages, message);
    AbortFlag = 1;
    return false;
}

// True when linked account `role` names a detail account of the file, so
// that a line on it can be posted; otherwise the refusal naming it.
bool RequireLinkedAccount(int16_t role) {
    int16_t account = LinkedAccount(role);
    if (account != 0 && LedgerRecordExists(kAccountsTable, account) &&
        (uint16_t(ReadRecordWord(kAccountsTable, account, AccountAt::kFlags)) & AccountAt::kIsHeader) == 0)
        return true;
    return RefuseForLinkedAccount(kLinkedAccountMissing, role);
}

// --- finding the transfer ----------------------------------------------------------------

bool InFirstPeriodOfThisYear(int16_t line) {
    return ReadRecordWord(kJournalLinesTable, line, LineAt::kYearIndex) == 1 &&
           ReadRecordWord(kJournalLinesTable, line, LineAt::kPeriod) == 1;
}

bool TextIs(int16_t first, int16_t message) {
    char stored[kMaxChainText + 1] = "", wanted[256];
    ReadChainText(kJournalTextTable, first, stored);
    GetIndString(wanted, kHistoricalMessages, message);
    return std::strcmp(stored, wanted) == 0;
}

// A transfer as it was posted before the mark: the reference and memo of
// the transfer, no source window, and exactly two lines, on linked
// accounts 0 and 1 in that order.
bool LooksLikeUnmarkedTransfer(int16_t first) {
    char reference[LineAt::kReferenceRoom + 1] = "", wanted[256];
    Handle r = GetRecord(kJournalLinesTable, first);
    CopyStringMax(reinterpret_cast<const char*>(r + LineAt::kReference), reference, LineAt::kMaxReference);
    int16_t source = GetInt16LE(r + LineAt::kSource);
    int16_t memo = GetInt16LE(r + LineAt::kMemo);
    int16_t account = GetInt16LE(r + LineAt::kAccount);
    int16_t second = GetInt16LE(r + LineAt::kTransactionNext);
    ReleaseRecord(kJournalLinesTable, first);
    GetIndString(wanted, kHistoricalMessages, kTransferReference);
    if (std::strcmp(reference, wanted) != 0 || source != kNoSourceKind || !TextIs(memo, kTransferMemo)) return false;
    if (account != LinkedAccount(kEarningsRole) || second == 0 || !LedgerRecordExists(kJournalLinesTable, second))
        return false;
    return ReadRecordWord(kJournalLinesTable, second, LineAt::kAccount) == LinkedAccount(kRetainedEarningsRole) &&
           ReadRecordWord(kJournalLinesTable, second, LineAt::kTransactionNext) == 0;
}

void MarkTransfer(int16_t first) {
    int32_t steps = Tables[kJournalLinesTable].usedCount;
    for (int16_t line = first; line != 0 && steps-- > 0;
         line = ReadRecordWord(kJournalLinesTable, line, LineAt::kTransactionNext)) {
        WriteRecordWord(kJournalLinesTable, line, LineAt::kSource, kEarningsTransferSource, LineAt::kRecordChange);
    }
}

bool IsMarkedTransferLine(int16_t line) {
    return ReadRecordWord(kJournalLinesTable, line, LineAt::kSource) == kEarningsTransferSource;
}

// The lines of linked account 0 in period 1 of this year, in date order,
// until `visit` answers true; the line it stopped at, or 0.
template <class Visit>
int16_t FindEarningsLine(Visit visit) {
    int16_t earnings = LinkedAccount(kEarningsRole);
    if (earnings == 0 || !LedgerRecordExists(kAccountsTable, earnings)) return 0;
    int32_t steps = Tables[kJournalLinesTable].usedCount;
    for (int16_t line = ReadRecordWord(kAccountsTable, earnings, AccountAt::kFirstLine); line != 0 && steps-- > 0;
         line = ReadRecordWord(kJournalLinesTable, line, LineAt::kAccountNext)) {
        if (!LedgerRecordExists(kJournalLinesTable, line)) return 0;
        if (InFirstPeriodOfThisYear(line) && visit(line)) return line;
    }
    return 0;
}

void DeleteEarningsTransfer() {
    int16_t transfer = FindEarningsTransfer();
    if (transfer != 0) DeleteTransaction(transfer);
}

// The transfer's signed amount on linked account 0 (debit positive).
double TransferAmount(int16_t transfer) {
    Handle header = nullptr, lines = nullptr;
    ReadTransaction(transfer, &header, &lines);
    double amount = 0;
    if (lines != nullptr && PostingLineCount(lines) > 0) {
        const PostingLine* line = reinterpret_cast<const PostingLine*>(lines);
        amount = Round2(line[0].debit - line[0].credit);
    }
    if (header != nullptr) {
        TransactionHeader* h = reinterpret_cast<TransactionHeader*>(header);
        DisposeAndClear(&h->memo);
        DisposeAndClear(&h->secondText);
        DisposeAndClear(&h->vatBreakdown);
        DisposHandle(header);
    }
    DisposeAndClear(&lines);
    return amount;
}

// Posts the transfer of x: a positive x credits linked account 0 and
// debits linked account 1.
void PostTransfer(double x) {
    if (x == 0) return;
    TransactionHeader header{};
    header.date = YearStartDate;
    header.journalCode = kCashJournal;
    header.sourceKind = kEarningsTransferSource;
    char text[256];
    GetIndString(text, kHistoricalMessages, kTransferMemo);
    header.memo = NewStringHandle(text);
    GetIndString(text, kHistoricalMessages, kTransferReference);
    CopyStringMax(text, header.reference, LineAt::kMaxReference);
    PostingLine lines[2]{};
    lines[0].account = LinkedAccount(kEarningsRole);
    lines[1].account = LinkedAccount(kRetainedEarningsRole);
    double amount = x > 0 ? x : -x;
    if (x > 0) {
        lines[0].credit = amount;
        lines[1].debit = amount;
    } else {
        lines[0].debit = amount;
        lines[1].credit = amount;
    }
    Handle h = NewHandle(int32_t(sizeof lines));
    std::memcpy(h, lines, sizeof lines);
    PostTransaction(&header, h);
    DisposHandle(h);
}

// --- the fields of a move ------------------------------------------------------------------

int16_t PeriodField(int16_t p) { return int16_t(kLastYearFirst + p); }

int16_t OffsetField(int16_t p, int16_t side) {
    int16_t shown = PeriodField(p), offset;
    if (side != kProfitAndLossSide) offset = int16_t(shown + 1);
    else if (shown >= kThisYearFirst) offset = int16_t(kLinesBeforeLastYear + StartPeriodIndex());
    else if (BooksStartDate() >= YearStartDate) offset = kBeforeLastYear;
    else offset = int16_t(kLinesBeforeLastYear + StartPeriodIndex());
    if (offset == kLastYearPeriod13 && PeriodsInYear == 12) offset = kThisYearFirst;
    return offset;
}

int16_t BalancingField() {
    if (BooksStartDate() != YearStartDate) return kThisYearFirst;
    return PeriodsInYear == 12 ? kLastYearPeriod12 : kLastYearPeriod13;
}

}  // namespace

int16_t StartPeriodIndex() {
    int16_t yearIndex = 0, period = 0;
    DateToPeriod(BooksStartDate(), false, &yearIndex, &period);
    int16_t index = int16_t(kPeriodsKept * yearIndex + period - 1);
    if (index == kPeriodsKept && PeriodsInYear == 12) index = kPeriod13Index;
    return index;
}

bool CanEnterHistoricalPeriod(int16_t p, int16_t side) {
    int16_t start = StartPeriodIndex();
    if (p < start - 1) return true;
    return p == start - 1 && BooksStartDate() == YearStartDate && side == kProfitAndLossSide;
}

double* HistoricalAmount(int16_t account) {
    static double amount;
    amount = 0;
    if (account == 0 || !LedgerRecordExists(kAccountsTable, account)) return &amount;
    int16_t p = HistoricalPeriod;
    double value = 0;
    if (HistoricalSide == kProfitAndLossSide) {
        value = Field(account, PeriodField(p));
    } else {
        value = Round2(Field(account, kBeforeLastYear) + Field(account, kLinesBeforeLastYear));
        for (int16_t i = 0; i <= p; ++i) value = Round2(value + Field(account, PeriodField(i)));
    }
    amount = Round2(*SignedAmount(CreditNatured(account) ? 1 : 0, value));
    return &amount;
}

bool SetHistoricalFigure(int16_t account, double typed) {
    double shown = *HistoricalAmount(account);
    if (Round2(typed) == shown) return true;
    if (account == LinkedAccount(kHistoricalOffsetRole)) {
        return RefuseForLinkedAccount(kOffsetAccountRefused, kHistoricalOffsetRole);
    }
    int16_t p = HistoricalPeriod, side = HistoricalSide;
    int16_t fp = PeriodField(p), fo = OffsetField(p, side);
    bool intoEarnings = fo == kBeforeLastYear;
    if (!RequireLinkedAccount(kHistoricalOffsetRole)) return false;
    if (intoEarnings && (!RequireLinkedAccount(kRetainedEarningsRole) || !RequireLinkedAccount(kEarningsRole)))
        return false;
    bool credit = CreditNatured(account);
    double old = Round2(*SignedAmount(credit ? 1 : 0, shown));
    double now = Round2(*SignedAmount(credit ? 1 : 0, typed));
    double delta = Round2(now - old);
    int16_t offsetAccount = LinkedAccount(kHistoricalOffsetRole);
    PostToAccountField(account, delta, fp);
    PostToAccountField(account, -delta, fo);
    PostToAccountField(offsetAccount, -delta, fp);
    if (intoEarnings) {
        int16_t fb = BalancingField();
        PostToAccountField(offsetAccount, delta, fb);
        PostToAccountField(LinkedAccount(kRetainedEarningsRole), -delta, fb);
        AdjustEarningsTransfer(delta);
    } else {
        PostToAccountField(offsetAccount, delta, fo);
    }
    return true;
}

int16_t FindEarningsTransfer() {
    int16_t marked = FindEarningsLine(IsMarkedTransferLine);
    if (marked != 0) return FirstLineOfTransaction(marked);
    int16_t found = FindEarningsLine([](int16_t line) { return LooksLikeUnmarkedTransfer(FirstLineOfTransaction(line)); });
    if (found == 0) return 0;
    int16_t first = FirstLineOfTransaction(found);
    MarkTransfer(first);
    return first;
}

void AdjustEarningsTransfer(double change) {
    int16_t transfer = FindEarningsTransfer();
    double old = 0;
    if (transfer != 0) {
        old = TransferAmount(transfer);
        DeleteTransaction(transfer);
    }
    PostTransfer(Round2(change - old));
}

bool PostEarningsTransfer() {
    if (!RequireLinkedAccount(kEarningsRole) || !RequireLinkedAccount(kRetainedEarningsRole)) return false;
    DeleteEarningsTransfer();
    int16_t earnings = LinkedAccount(kEarningsRole);
    double sum = Round2(Field(earnings, kBeforeLastYear) + Field(earnings, kLinesBeforeLastYear));
    for (int16_t i = 0; i < kPeriodsKept; ++i) sum = Round2(sum + Field(earnings, PeriodField(i)));
    PostTransfer(sum);
    return true;
}
