// Balances: amounts up the account tree and into the roll-up account, the
// rounding of every sum, invoice statuses and days to pay, and job fields.
#include <gtest/gtest.h>

#include <vector>

#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
#include "ledger/transactions.h"
#include "platform/globals.h"
#include "tests/ledger/books.h"

namespace books {
namespace {

std::vector<std::pair<int16_t, int16_t>> gChanges;
void WatchChanges(int16_t code, int16_t recno) { gChanges.push_back({code, recno}); }

class BalancesTest : public BooksTest {
protected:
    void TearDown() override {
        RecordChangeWatcher = nullptr;
        BooksTest::TearDown();
    }
};

TEST_F(BalancesTest, EverySumIsRoundedAndAZeroAmountChangesNothing) {
    PostToAccountField(kBank, 5.00, 1140);
    NoteAccountPosting(&shadow, kBank, 5.00, 1140);
    PostToAccountField(kCapital, -5.00, 1140);
    NoteAccountPosting(&shadow, kCapital, -5.00, 1140);
    PostToAccountField(kBank, 0.001, 1140);
    EXPECT_EQ(AccountMoney(kBank, 1140), 5.00);
    EXPECT_EQ(AccountMoney(kBank, 1123), 5.00);
    gChanges.clear();
    RecordChangeWatcher = WatchChanges;
    PostToAccountField(kBank, 0, 1140);
    EXPECT_TRUE(gChanges.empty()) << "posting 0 reports nothing";
    ExpectBooksSound();
}

struct ReachCase {
    int16_t account;
    double amount;
    const char* why;
};

// An expense reaches every ancestor, the profit-and-loss root, and the
// roll-up account with its ancestors up to the balance-sheet root.
TEST_F(BalancesTest, AnExpenseClimbsItsTreeAndRollsUpIntoCurrentEarnings) {
    PostToAccountField(kRent, 100, 1140);
    const ReachCase kReached[] = {
        {kRent, 100, "the account"},
        {kOverheads, 100, "its header"},
        {kExpenses, 100, "its class root"},
        {kProfitAndLoss, 100, "the profit-and-loss root"},
        {kCurrentEarnings, 100, "the roll-up account"},
        {kEquity, 100, "the roll-up account's parent"},
        {kBalanceSheet, 100, "the balance-sheet root, through the roll-up"},
        {kWages, 0, "a sibling"},
        {kIncome, 0, "another class"},
        {kAssets, 0, "another branch of the balance sheet"},
    };
    for (const ReachCase& c : kReached) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(AccountMoney(c.account, 1140), c.amount);
        EXPECT_EQ(AccountMoney(c.account, 1123), c.amount);
    }
}

TEST_F(BalancesTest, AnAmountBeforeLastYearStaysOutOfTheRollUp) {
    PostToAccountField(kSales, -70, 1122);
    EXPECT_EQ(AccountMoney(kProfitAndLoss, 1122), -70);
    EXPECT_EQ(AccountMoney(kCurrentEarnings, 1122), 0);
    PostToAccountField(kSales, -70, 1124);
    EXPECT_EQ(AccountMoney(kCurrentEarnings, 1124), -70);
    EXPECT_EQ(AccountMoney(kCurrentEarnings, 1123), -70);
}

// Opening balances as entered sit in field 1121 and in the period before
// the books' start (1 April 2024, so last year's period 12); the checker
// finds them in the file without being told.
TEST_F(BalancesTest, OpeningBalancesNeedNoShadow) {
    for (auto [account, amount] : {std::pair<int16_t, double>{kBank, 1000}, {kCreditors, -250}}) {
        PostToAccountField(account, amount, 1121);
        PostToAccountField(account, amount, 1136);
        PostToAccountField(kCapital, -amount, 1121);
        PostToAccountField(kCapital, -amount, 1136);
    }
    EXPECT_EQ(AccountMoney(kBank, 1123), 1000) << "the opening balance is in the running balance by its period";
    ExpectBooksSound();
    PostToAccountField(kBank, 5, 1140);
    PostToAccountField(kCapital, -5, 1140);
    EXPECT_FALSE(BooksProblems().empty()) << "an amount without a line must be in the shadow";
}

// A chart whose roll-up account lies below the profit-and-loss root would
// roll every amount up into itself for ever; the climb stops with the
// damage alert.
TEST_F(BalancesTest, ARollUpAccountBelowTheProfitAndLossRootStopsWithTheDamageAlert) {
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords, kWages);
    PostToAccountField(kRent, 100, 1140);
    EXPECT_EQ(gAlerts.Count(326), 1);
    EXPECT_TRUE(DamagedFlag);
    EXPECT_EQ(AccountMoney(kRent, 1140), 100);
    EXPECT_FALSE(BooksProblems().empty());
}

struct StatusCase {
    const char* why;
    int16_t invoice;
    std::vector<double> postings;  // signed amounts on the invoice, in date order
    int16_t status;
    int16_t daysToPay;
};

// The invoice of a sale is dated 1 March 2025, that of the purchase too.
TEST_F(BalancesTest, InvoiceStatusAndDaysToPayFollowTheBalanceDue) {
    const StatusCase kCases[] = {
        {"a sale with money due is open", kSale, {100}, kInvoiceOpen, 0},
        {"a sale paid off exactly is closed", kSale, {100, -100}, kInvoiceClosed, 9},
        {"a sale paid more than due is in credit", kSale, {100, -120}, kInvoiceInCredit, 9},
        {"a sale paid in two parts, on the 10th and the 20th", kSale, {100, -40, -60}, kInvoiceClosed, 19},
        {"refunded, then paid again on the 30th", kSale, {100, -40, -60, 25, -25}, kInvoiceClosed, 29},
        {"a purchase with money owed is open", kPurchase, {-80}, kInvoiceOpen, 0},
        {"a purchase whose balance due turns positive is in credit", kPurchase, {-80, 90}, kInvoiceInCredit, 9},
    };
    const Date kDays[] = {Day(2025, 3, 1), Day(2025, 3, 10), Day(2025, 3, 20), Day(2025, 3, 25), Day(2025, 3, 30)};
    for (const StatusCase& c : kCases) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        for (int16_t inv : {kSale, kPurchase}) {
            Handle r = GetRecord(kInvoicesTable, inv);
            PutInt32LE(r + InvoiceAt::kDate, (int32_t)Day(2025, 3, 1));
            RecordChanged(kInvoicesTable * 260, inv);
            ReleaseRecord(kInvoicesTable, inv);
        }
        for (size_t i = 0; i < c.postings.size(); ++i) {
            double x = c.postings[i];
            PostingLine onInvoice = OnInvoice(x > 0 ? Dr(kDebtors, x) : Cr(kDebtors, -x), c.invoice, i == 0 ? 0 : 1);
            ASSERT_EQ(Post(Header(kDays[i], kSalesJournal, "S"), {onInvoice, x > 0 ? Cr(kSales, x) : Dr(kBank, -x)}), 2);
        }
        EXPECT_EQ(Word(kInvoicesTable, c.invoice, InvoiceAt::kFlags) & 3, c.status);
        EXPECT_EQ(Word(kInvoicesTable, c.invoice, InvoiceAt::kDaysToPay), c.daysToPay);
        ExpectBooksSound();
    }
}

// A line stored with invoice slot 7 (the balance due itself) by an older
// program gives its amount back to the balance due once when deleted.
TEST_F(BalancesTest, DeletingAStoredBalanceDueLineGivesTheAmountBackOnce) {
    ASSERT_EQ(Post(Header(Day(2024, 6, 1), kSalesJournal, "S"), {OnInvoice(Dr(kDebtors, 100), kSale, 0), Cr(kSales, 100)}), 2);
    int16_t first = LastTransaction();
    SetWord(kJournalLinesTable, first, LineAt::kFlags,
            (int16_t)((Word(kJournalLinesTable, first, LineAt::kFlags) & ~LineAt::kInvoiceSlotMask) | (7 << 4)));
    SetMoney(kInvoicesTable, kSale, InvoiceAt::kSlots, 0);
    DeleteTransaction(first);
    EXPECT_EQ(Money(kInvoicesTable, kSale, InvoiceAt::kBalanceDue), 0);
    EXPECT_EQ(Money(kInvoicesTable, kSale, InvoiceAt::kSlots), 0);
    ExpectBooksSound();
}

struct JobCase {
    const char* why;
    Date date;
    bool income;
    bool credit;
    int16_t field;
    int16_t total;
};

TEST_F(BalancesTest, AJobAllocationLandsInItsYearAndPeriod) {
    const JobCase kCases[] = {
        {"expense before last year", Day(2022, 12, 1), false, false, 3421, 3449},
        {"expense last year, period 1", Day(2023, 4, 1), false, false, 3422, 3449},
        {"income this year, period 5, a credit", Day(2024, 8, 1), true, true, 3390 + 1 + 5 + 13, 3419},
        {"income next year", Day(2025, 6, 1), true, true, 3418, 3419},
    };
    for (const JobCase& c : kCases) {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        PostingLine job = OnJob(c.credit ? Cr(kSales, 25) : Dr(kPurchases, 25), kJob, c.income);
        ASSERT_EQ(Post(Header(c.date, kCashJournal, "J"), {job, c.credit ? Dr(kBank, 25) : Cr(kBank, 25)}), 2);
        double expected = c.credit ? -25 : 25;
        EXPECT_EQ(Money(kJobsTable, kJob, JobFieldAt(c.field)), expected);
        EXPECT_EQ(Money(kJobsTable, kJob, JobFieldAt(c.total)), expected);
        ExpectBooksSound();
    }
}

}  // namespace
}  // namespace books
