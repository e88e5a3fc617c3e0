// Posting: transactions of every kind the windows record, with the lines,
// chains and balances they leave; the refusals that keep the books whole;
// and the dated order of the chains.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/framework.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "ledger/layouts.h"
#include "ledger/posting.h"
#include "platform/globals.h"
#include "tests/ledger/books.h"

namespace books {
namespace {

// One balance a case expects: `field` is an account field number, 1123 or above in the cases
// below, and `amount` is signed with debits positive, so sales of 210 are expected as -210.
struct FieldExpect {
    int16_t account;
    int16_t field;
    double amount;
};

// One transaction and what it must leave behind. The cases fill the members by position, so a new
// member in the middle would shift the values of the cases that follow it.
struct PostingCase {
    const char* why;
    Date date;
    int16_t journal;
    bool period13;
    std::vector<PostingLine> lines;
    // The period and year index that the stored lines must carry. The year runs from April to
    // March: index 1 is the year from April 2024, 0 the year before it, 2 the year after it and -1
    // anything earlier. May 2024 is therefore period 2 of index 1, and February 2024 is period 11
    // of index 0.
    int16_t period, yearIndex;
    std::vector<FieldExpect> accounts;
    // May be null. It runs after the account balances are compared and reads the books that the
    // case has just posted to.
    std::function<void()> more;  // further expectations, on cards, invoices and jobs
};

// 1124 + 13 x year index + period, the account field of this year's and
// last year's periods.
constexpr int16_t ThisYear(int period) { return (int16_t)(1137 + period); }
// Takes periods 1 to 13. LastYear(13) is 1137, and this year's period 1 follows at 1138, so a
// period of 14 would silently read this year's figures.
constexpr int16_t LastYear(int period) { return (int16_t)(1124 + period); }

// The expected balances cover the accounts posted to and the totals above them. The sale's 210 net
// is a credit on Sales, Income and Profit and Loss, and appears again on Current Earnings and
// Equity. The balance sheet then comes to 242 - 210 - 32 = 0, which is the check that the roll-up
// into Current Earnings took place.
std::vector<PostingCase> Cases() {
    return {
        {"a sale with three VAT codes, on the customer's card and the sale",
         Day(2024, 5, 15), kSalesJournal, false,
         {OnInvoice(OnCard(Dr(kDebtors, 242), kCustomer, 1), kSale, 0), Cr(kSales, 100, kStandard),
          Cr(kSales, 50, kLower), Cr(kSales, 60, kTwenty), Cr(kVat, 32)},
         2, 1,
         {{kDebtors, ThisYear(2), 242}, {kCurrentAssets, ThisYear(2), 242}, {kAssets, ThisYear(2), 242},
          {kSales, ThisYear(2), -210}, {kIncome, ThisYear(2), -210}, {kProfitAndLoss, ThisYear(2), -210},
          {kCurrentEarnings, ThisYear(2), -210}, {kEquity, ThisYear(2), -210}, {kVat, ThisYear(2), -32},
          {kBalanceSheet, ThisYear(2), 0}, {kSales, 1123, -210}, {kCurrentEarnings, 1123, -210},
          {kBalanceSheet, 1123, 0}},
         [] {
             // Card balances are 8-byte doubles, so slot 1, the slot given to OnCard, is 8 bytes
             // in.
             EXPECT_EQ(Money(kCardsTable, kCustomer, CardAt::kBalances + 8), 242);
             EXPECT_EQ(Money(kInvoicesTable, kSale, InvoiceAt::kSlots), 242);
             // The balance due is stored beside the slots, so the 242 must show once in slot 0 and
             // once here. Adding the line to both by two routes would give 484 here.
             EXPECT_EQ(Money(kInvoicesTable, kSale, InvoiceAt::kBalanceDue), 242) << "counted once";
             // The low two bits hold the invoice's state, and the mask keeps its other flags out
             // of the comparison.
             EXPECT_EQ(Word(kInvoicesTable, kSale, InvoiceAt::kFlags) & 3, kInvoiceOpen);
         }},
        {"a purchase with a job", Day(2024, 6, 10), kPurchasesJournal, false,
         {OnJob(Dr(kPurchases, 80, kStandard), kJob, false), Dr(kVat, 14),
          OnInvoice(OnCard(Cr(kCreditors, 94), kSupplier, 1), kPurchase, 0)},
         3, 1,
         {{kPurchases, ThisYear(3), 80}, {kCostOfSales, ThisYear(3), 80}, {kCurrentEarnings, ThisYear(3), 80},
          {kCreditors, ThisYear(3), -94}, {kVat, ThisYear(3), 14}, {kBalanceSheet, ThisYear(3), 0}},
         [] {
             // Job periods are laid out as the account's are, from another base: 3421 + 13 x year
             // index + period. Year index 1 and period 3 give 3437.
             EXPECT_EQ(Money(kJobsTable, kJob, JobFieldAt(3420 + 1 + 3 + 13)), 80) << "expense, this year, period 3";
             EXPECT_EQ(Money(kJobsTable, kJob, JobFieldAt(3449)), 80) << "the expense total";
             EXPECT_EQ(Money(kJobsTable, kJob, JobFieldAt(3419)), 0) << "no income";
             // The creditors line is a credit, so an unpaid purchase has a negative balance due
             // and still counts as open.
             EXPECT_EQ(Money(kInvoicesTable, kPurchase, InvoiceAt::kBalanceDue), -94);
             EXPECT_EQ(Word(kInvoicesTable, kPurchase, InvoiceAt::kFlags) & 3, kInvoiceOpen);
         }},
        {"a cheque to a supplier, waiting to be printed", Day(2024, 7, 20), kCashJournal, false,
         {OnInvoice(OnCard(Dr(kCreditors, 94), kSupplier, 1), kPurchase, 1), [] {
              // Cr() has no argument for the print mark, so a lambda called on the spot sets it
              // and hands back the finished line.
              PostingLine bank = Cr(kBank, 94);
              bank.print = 1;
              return bank;
          }()},
         4, 1,
         {{kCreditors, ThisYear(4), 94}, {kBank, ThisYear(4), -94}, {kBalanceSheet, ThisYear(4), 0},
          {kCurrentEarnings, ThisYear(4), 0}},
         [] {
             // The bank account counts its lines that wait to be printed, and the one cheque makes
             // 1.
             EXPECT_EQ(Word(kAccountsTable, kBank, AccountAt::kPrintPending), 1);
             EXPECT_EQ(Money(kInvoicesTable, kPurchase, InvoiceAt::kSlots + 8), 94) << "slot 1, the payments";
             // The books are fresh for this case, so no bill of 94 stands against the payment. The
             // balance due is the whole +94 and the purchase is in credit.
             EXPECT_EQ(Money(kInvoicesTable, kPurchase, InvoiceAt::kBalanceDue), 94);
             EXPECT_EQ(Word(kInvoicesTable, kPurchase, InvoiceAt::kFlags) & 3, kInvoiceInCredit);
             EXPECT_EQ(Money(kCardsTable, kSupplier, CardAt::kBalances + 8), 94);
         }},
        {"a journal in the last period of the year", Day(2025, 3, 31), kCashJournal, false,
         {Dr(kRent, 500), Cr(kBank, 500)}, 12, 1,
         {{kRent, ThisYear(12), 500}, {kOverheads, ThisYear(12), 500}, {kCurrentEarnings, ThisYear(12), 500},
          {kBank, ThisYear(12), -500}, {kBalanceSheet, ThisYear(12), 0}},
         nullptr},
        {"the same journal in period 13, the year-end adjustments", Day(2025, 3, 31), kCashJournal, true,
         {Dr(kRent, 500), Cr(kBank, 500)}, 13, 1,
         {{kRent, ThisYear(13), 500}, {kRent, ThisYear(12), 0}, {kCurrentEarnings, ThisYear(13), 500},
          {kBalanceSheet, ThisYear(13), 0}},
         nullptr},
        {"a transaction in last year", Day(2024, 2, 10), kCashJournal, false,
         {Dr(kWages, 300), Cr(kBank, 300)}, 11, 0,
         {{kWages, LastYear(11), 300}, {kCurrentEarnings, LastYear(11), 300}, {kBank, LastYear(11), -300},
          {kWages, 1123, 300}},
         nullptr},
        {"a transaction in next year", Day(2025, 4, 5), kCashJournal, false,
         {Dr(kWages, 300), Cr(kBank, 300)}, 1, 2,
         {{kWages, 1151, 300}, {kCurrentEarnings, 1151, 300}, {kBalanceSheet, 1151, 0}},
         nullptr},
        {"a transaction before last year", Day(2023, 1, 10), kCashJournal, false,
         {Dr(kCapital, 40), Cr(kBank, 40)}, 10, -1,
         {{kCapital, 1124, 40}, {kBank, 1124, -40}, {kBank, 1123, -40}},
         nullptr},
    };
}

class PostingTest : public BooksTest {};

// Posts each case into fresh books and then follows the data outwards: the transaction's own
// lines, the journal's chain, the account balances, the case's further checks and last the checker
// of the whole books.
TEST_F(PostingTest, EachKindOfTransactionLeavesItsLinesChainsAndBalances) {
    for (const PostingCase& c : Cases()) {
        SCOPED_TRACE(c.why);
        // The framework has already set the fixture up, so it is torn down first and left set up
        // for the framework's own TearDown. Without fresh books the balances of one case would be
        // added to the next, and the journal's chain would hold more than one transaction.
        TearDown();
        SetUp();
        // Success is answered as the number of lines posted, and a refusal as 0.
        ASSERT_EQ(Post(Header(c.date, c.journal, "R1", "memo", c.period13), c.lines), (int16_t)c.lines.size());
        EXPECT_FALSE(AbortFlag);
        // LastTransaction gives the first line of the newest transaction, which is where its chain
        // has to be entered.
        std::vector<int16_t> lines = ChainOf(LastTransaction(), LineAt::kTransactionNext);
        // Must stop the test on a mismatch, because the loop below indexes the case's lines by the
        // length of the chain.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const PostingLine& p = c.lines[i];
            EXPECT_EQ(Word(kJournalLinesTable, lines[i], LineAt::kAccount), p.account);
            // A line has an amount on one side and 0 on the other, so the sum is its size. The
            // size is stored without a sign, and the credit flag checked next tells the side.
            EXPECT_EQ(Money(kJournalLinesTable, lines[i], LineAt::kAmount), p.debit + p.credit);
            bool credit = (Word(kJournalLinesTable, lines[i], LineAt::kFlags) & LineAt::kCredit) != 0;
            EXPECT_EQ(credit, p.credit > 0);
            EXPECT_EQ(Word(kJournalLinesTable, lines[i], LineAt::kPeriod), c.period);
            EXPECT_EQ(Word(kJournalLinesTable, lines[i], LineAt::kYearIndex), c.yearIndex);
            EXPECT_EQ(Word(kJournalLinesTable, lines[i], LineAt::kMemo),
                      Word(kJournalLinesTable, lines[0], LineAt::kMemo))
                << "every line names the first line's memo";
        }
        // The journal header holds one 2-byte first-line number for each journal code, hence 2 x
        // the code. As the books were empty, the journal's chain must equal the transaction's
        // chain exactly.
        EXPECT_EQ(ChainOf(GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kJournalFirst + 2 * c.journal),
                          LineAt::kJournalNext),
                  lines)
            << "the journal holds the transaction as one block in line order";
        for (const FieldExpect& e : c.accounts)
            EXPECT_EQ(AccountMoney(e.account, e.field), e.amount) << "account " << e.account << " field " << e.field;
        // A case given nullptr has an empty function here, and calling that would throw.
        if (c.more) c.more();
        ExpectBooksSound();
    }
}

// A transaction's VAT breakdown becomes one VAT record per code used,
// owned by its first line and named by every line.
TEST_F(PostingTest, TheBreakdownIsStoredOnceForTheTransaction) {
    TransactionHeader h = Header(Day(2024, 5, 15), kSalesJournal, "V1");
    // The breakdown is a table with a row for each VAT code, indexed by the code. It has to start
    // cleared so that the codes this sale does not use stay empty rows.
    NewClearedHandle(&h.vatBreakdown, kVatRowCount * (int32_t)sizeof(VatBreakdownRow));
    VatBreakdownRow* rows = (VatBreakdownRow*)h.vatBreakdown;
    // The rows must agree with the lines posted below: 17.5% of 100 is 17.5 and 20% of 60 is 12,
    // together the 29.5 on the VAT line, and 100 + 60 + 29.5 is the 189.5 owed by the debtor.
    rows[kStandard] = {17.5, 100, 17.5, 77, 1, 0};  // a stale record number from an earlier read
    rows[kTwenty] = {20, 60, 12, 0, 1, 1};
    Handle lines = LinesHandle({Dr(kDebtors, 189.5), Cr(kSales, 100, kStandard), Cr(kSales, 60, kTwenty), Cr(kVat, 29.5)});
    ASSERT_EQ(PostTransaction(&h, lines), 4);
    int16_t first = LastTransaction();
    // The line names a range of VAT records by its first and last number, so two codes give two
    // records and the ends of the range are enough to find both.
    int16_t firstVat = Word(kJournalLinesTable, first, LineAt::kFirstVatRecord);
    int16_t lastVat = Word(kJournalLinesTable, first, LineAt::kLastVatRecord);
    EXPECT_EQ(Word(kVatBreakdownTable, firstVat, VatRecordAt::kCode), kStandard);
    EXPECT_EQ(Word(kVatBreakdownTable, lastVat, VatRecordAt::kCode), kTwenty);
    EXPECT_EQ(Money(kVatBreakdownTable, lastVat, VatRecordAt::kVat), 12);
    EXPECT_EQ(Word(kVatBreakdownTable, lastVat, VatRecordAt::kFlags) & 1, 1) << "the override is kept";
    // Posting writes into the caller's handle: the 77 must be replaced by the number of the record
    // just made, or a later use of these rows would point at some other record.
    EXPECT_EQ(rows[kStandard].storedRecord, firstVat) << "the caller's rows name the new records";
    // Ownership lies with the first line, but the other three must name the same record so that
    // the breakdown can be reached from whichever line is at hand.
    for (int16_t l : ChainOf(first, LineAt::kTransactionNext))
        EXPECT_EQ(Word(kJournalLinesTable, l, LineAt::kFirstVatRecord), firstVat);
    EXPECT_EQ(VatCodeUseCount(kStandard), 1);
    EXPECT_EQ(VatCodeUseCount(kTwenty), 1);
    // Posting leaves the breakdown and the lines with the caller, unlike the header's texts, so
    // both handles are freed here.
    DisposHandle(h.vatBreakdown);
    DisposHandle(lines);
    ExpectBooksSound();
}

// Posting takes over the header's texts even when there is nothing to post. It must also clear the
// pointers, or a caller that frees its header's texts afterwards would free them twice.
TEST_F(PostingTest, AnEmptyLinesHandleFreesTheTextsAndWritesNothing) {
    BooksImage before = TakeImage();
    TransactionHeader h = Header(Day(2024, 5, 1), kCashJournal, "E", "a memo", false, "a payee");
    Handle lines = LinesHandle({});
    EXPECT_EQ(PostTransaction(&h, lines), 0);
    EXPECT_EQ(h.memo, nullptr);
    EXPECT_EQ(h.secondText, nullptr);
    DisposHandle(lines);
    ExpectImagesEqual(before, TakeImage());
    // A null header with null lines is answered with 0 as well.
    EXPECT_EQ(PostTransaction(nullptr, nullptr), 0);
}

// Amounts are stored as whole pence: what the lines hold is what the
// balances hold.
TEST_F(PostingTest, LinesAreRoundedToPenceBeforeTheyAreStored) {
    // 10.004 is stored as 10.00 on the line and added as 10.00 to the account. Adding the
    // unrounded amount to the account would let the two drift apart over many postings.
    ASSERT_EQ(Post(Header(Day(2024, 5, 1), kCashJournal, "P"), {Dr(kBank, 10.004), Cr(kCapital, 10.004)}), 2);
    int16_t first = LastTransaction();
    EXPECT_EQ(Money(kJournalLinesTable, first, LineAt::kAmount), 10.00);
    EXPECT_EQ(AccountMoney(kBank, ThisYear(2)), 10.00);
    // The nearest double to 2.675 lies slightly below it, so rounding on the exact binary value
    // would give 2.67. The expected 2.68 pins that such a half still goes up.
    ASSERT_EQ(Post(Header(Day(2024, 5, 1), kCashJournal, "Q"), {Dr(kBank, 2.675), Cr(kCapital, 2.675)}), 2);
    EXPECT_EQ(Money(kJournalLinesTable, LastTransaction(), LineAt::kAmount), 2.68) << "half goes away from zero";
    ExpectBooksSound();
}

struct RefusalCase {
    const char* why;
    std::vector<PostingLine> lines;
    // Runs before the image of the books is taken, so the damage it does is part of the "before"
    // and is not mistaken for something the refusal wrote.
    std::function<void()> arrange;  // what the books look like first
    const char* textHas;            // a part of the alert's text
    // Left out by the cases that are refused for another reason; the case with journal code 5
    // gives its own.
    int16_t journal = kCashJournal;
};

// Each case breaks one rule and is otherwise postable. In the first, the raw amounts balance,
// 10.005 against 5.002 + 5.003, but rounding each line gives 10.01 against 5.00 + 5.00. This shows
// that the balance is tested on the rounded amounts.
std::vector<RefusalCase> Refusals() {
    return {
        {"debits and credits that differ once rounded", {Dr(kBank, 10.005), Cr(kCapital, 5.002), Cr(kCapital, 5.003)},
         nullptr, "debits (10.01) and credits (10.00)"},
        {"a negative amount", {Dr(kBank, -5), Cr(kCapital, -5)}, nullptr, "negative"},
        {"a line without an account", {Dr(0, 5), Cr(kCapital, 5)}, nullptr, "has no account"},
        {"a header account", {Dr(kCurrentAssets, 5), Cr(kCapital, 5)}, nullptr, "\"Current Assets\" is a header"},
        {"an account that is not in the file", {Dr(99, 5), Cr(kCapital, 5)}, nullptr, "no longer in the data file"},
        {"a card that is not in the file", {OnCard(Dr(kDebtors, 5), 9, 1), Cr(kSales, 5)}, nullptr,
         "no longer in the data file"},
        {"invoice slot 7, the balance due itself", {OnInvoice(Dr(kDebtors, 5), kSale, 7), Cr(kSales, 5)}, nullptr,
         "amount"},
        {"an invoice slot beyond the invoice's amounts", {OnInvoice(Dr(kDebtors, 5), kSale, 12), Cr(kSales, 5)},
         nullptr, "amount"},
        {"a card slot beyond the card's balances", {OnCard(Dr(kDebtors, 5), kCustomer, 4), Cr(kSales, 5)}, nullptr,
         "card balance"},
        {"a journal code that does not exist", {Dr(kBank, 5), Cr(kCapital, 5)}, nullptr, "journal", 5},
        {"a profit-and-loss line while the roll-up account is not set", {Dr(kRent, 5), Cr(kBank, 5)},
         [] { SetHeaderWord(kAccountsTable, kLinkedAccountTableWords, 0); }, "Current Earnings"},
        {"the roll-up account among the profit-and-loss accounts, a damaged chart", {Dr(kRent, 5), Cr(kBank, 5)},
         [] { SetHeaderWord(kAccountsTable, kLinkedAccountTableWords, kWages); }, "damaged"},
    };
}

// A refused transaction shows why, sets AbortFlag and writes nothing at
// all, so no transaction is ever stored one-sided or half-way.
TEST_F(PostingTest, ARefusedTransactionChangesNothing) {
    for (const RefusalCase& c : Refusals()) {
        SCOPED_TRACE(c.why);
        // Fresh books and a fresh log of alerts, so that the count of exactly one alert below
        // belongs to this case.
        TearDown();
        SetUp();
        if (c.arrange) c.arrange();
        BooksImage before = TakeImage();
        EXPECT_EQ(Post(Header(Day(2024, 5, 1), c.journal, "X", "memo"), c.lines), 0);
        EXPECT_TRUE(AbortFlag);
        EXPECT_EQ(gAlerts.Count(kPostingAlert), 1);
        // Looks for a fragment that tells this refusal from the others, since an alert with the
        // wrong reason would pass a bare count.
        EXPECT_NE(RefusalText().find(c.textHas), std::string::npos) << RefusalText();
        ExpectImagesEqual(before, TakeImage());
        EXPECT_EQ(SessionFirstEntry, 0);
    }
}

// A table that cannot take every record a transaction needs refuses the
// transaction before anything is written, suggesting a purge, instead of
// stopping half-way.
TEST_F(PostingTest, ATableWithoutRoomRefusesTheWholeTransaction) {
    // Fills the job allocations table to its limit by adding records directly, which no
    // transaction refers to. Just the one table is full, so the journal lines would still have
    // room.
    int16_t recno = 0;
    while (Tables[kJobAllocationsTable].usedCount < kMaxRecordsPerTable) ASSERT_TRUE(NewRecord(kJobAllocationsTable, 12, &recno));
    // Forgets what filling the table may have shown, so that the one alert counted below is the
    // refusal's.
    gAlerts = AlertLog{};
    BooksImage before = TakeImage();
    EXPECT_EQ(Post(Header(Day(2024, 6, 1), kPurchasesJournal, "J"), {OnJob(Dr(kPurchases, 5), kJob, false), Cr(kBank, 5)}), 0);
    EXPECT_TRUE(AbortFlag);
    ASSERT_EQ(gAlerts.Count(kPostingAlert), 1);
    EXPECT_NE(RefusalText().find("\"Job Allocations\""), std::string::npos) << RefusalText();
    EXPECT_NE(RefusalText().find("Purge"), std::string::npos);
    ExpectImagesEqual(before, TakeImage());
    // This test goes on with the same books instead of setting up again, so the flag left by the
    // refusal is cleared by hand.
    AbortFlag = 0;
    EXPECT_EQ(Post(Header(Day(2024, 6, 1), kPurchasesJournal, "K"), {Dr(kPurchases, 5), Cr(kBank, 5)}), 2)
        << "a transaction without a job still goes in";
}

// --- dated order -------------------------------------------------------------------------

class DatedOrderTest : public BooksTest {
protected:
    // The account record names the first of its lines, and the chain is followed from there. An
    // account's lines stand in dated order, not in the order they were posted.
    std::vector<int16_t> AccountChain(int16_t account) {
        return ChainOf(Word(kAccountsTable, account, AccountAt::kFirstLine), LineAt::kAccountNext);
    }
    // Slots are 2-byte line numbers: slot 0 starts the lines before this year, 1 to 13 are this
    // year's periods and 14 is next year.
    int16_t SlotStart(int16_t account, int slot) { return Word(kAccountsTable, account, AccountAt::kPeriodStarts + 2 * slot); }
    // Answers the rent line, since that is the first of the two. The bank line has the next record
    // number in these tests, which delete nothing.
    int16_t PostRent(Date date, const char* reference, bool period13 = false, int16_t journal = kCashJournal) {
        // A non-fatal check, because the fatal kind returns without a value and does not compile
        // in a function that answers one.
        EXPECT_EQ(Post(Header(date, journal, reference, "", period13), {Dr(kRent, 1), Cr(kBank, 1)}), 2);
        return LastTransaction();
    }
};

// With every sorting key equal, a new line goes after those already there. Placing it before its
// equals would turn the order of entry round.
TEST_F(DatedOrderTest, EqualDatesJournalsAndReferencesKeepPostingOrder) {
    int16_t a = PostRent(Day(2024, 8, 1), "100");
    int16_t b = PostRent(Day(2024, 8, 1), "100");
    EXPECT_EQ(AccountChain(kRent), (std::vector<int16_t>{a, b}));
    EXPECT_EQ(AccountChain(kBank), (std::vector<int16_t>{(int16_t)(a + 1), (int16_t)(b + 1)}));
    ExpectBooksSound();
}

struct OrderCase {
    const char* why;
    Date date;
    bool period13;
    int16_t journal;
    const char* reference;
};

// Lines posted out of order take their place by fiscal year, period (13
// after 12), date, journal and reference.
TEST_F(DatedOrderTest, LinesPostedOutOfOrderStandInDatedOrder) {
    // Listed in the order the chain must have, so an entry's index is its expected place.
    // Neighbours differ first in one key: the two sales of March by date, then the journal, then
    // the reference.
    const OrderCase kInOrder[] = {
        {"last year", Day(2024, 3, 1), false, kCashJournal, "1"},
        {"period 1", Day(2024, 4, 2), false, kCashJournal, "1"},
        {"period 12, the 30th", Day(2025, 3, 30), false, kSalesJournal, "1"},
        {"period 12, the 31st, sales journal", Day(2025, 3, 31), false, kSalesJournal, "1"},
        {"period 12, the 31st, cash journal", Day(2025, 3, 31), false, kCashJournal, "1"},
        {"period 12, the 31st, cash, reference 2", Day(2025, 3, 31), false, kCashJournal, "2"},
        {"period 13 dated in the middle of the month sorts after all of period 12", Day(2025, 3, 15), true,
         kCashJournal, "1"},
        {"next year", Day(2025, 4, 1), false, kCashJournal, "1"},
    };
    // Indexes into kInOrder, mixed so that lines have to be put at the front, in the middle and at
    // the end of a chain that already exists.
    const int kPostingOrder[] = {6, 2, 7, 0, 4, 3, 1, 5};
    // Filled by expected place and not by posting time, so that read from front to back it is the
    // expected chain.
    std::vector<int16_t> firstLineOf(8);
    for (int i : kPostingOrder) firstLineOf[i] = PostRent(kInOrder[i].date, kInOrder[i].reference, kInOrder[i].period13, kInOrder[i].journal);
    std::vector<int16_t> expected(firstLineOf.begin(), firstLineOf.end());
    EXPECT_EQ(AccountChain(kRent), expected);
    EXPECT_EQ(SlotStart(kRent, 0), firstLineOf[0]) << "before this year";
    EXPECT_EQ(SlotStart(kRent, 1), firstLineOf[1]);
    // Four lines fall in period 12, and the slot must name the earliest of them, the one of the
    // 30th, although it was posted before the others.
    EXPECT_EQ(SlotStart(kRent, 12), firstLineOf[2]);
    EXPECT_EQ(SlotStart(kRent, 13), firstLineOf[6]);
    EXPECT_EQ(SlotStart(kRent, 14), firstLineOf[7]);
    ExpectBooksSound();
}

// September is period 6. The slot first points at the line of the 20th and must move back to the
// line of the 3rd, or a reading that starts at the slot would miss the earlier line.
TEST_F(DatedOrderTest, AnEarlierLineInThePeriodBecomesTheSlotsFirst) {
    int16_t later = PostRent(Day(2024, 9, 20), "1");
    EXPECT_EQ(SlotStart(kRent, 6), later) << "the first line into an empty slot starts it";
    int16_t earlier = PostRent(Day(2024, 9, 3), "1");
    EXPECT_EQ(SlotStart(kRent, 6), earlier);
    EXPECT_EQ(AccountChain(kRent), (std::vector<int16_t>{earlier, later}));
    ExpectBooksSound();
}

TEST_F(DatedOrderTest, AZeroLineChangesNoBalanceButIsLinkedEverywhere) {
    ASSERT_EQ(Post(Header(Day(2024, 5, 1), kCashJournal, "Z"), {Dr(kRent, 0), Cr(kBank, 0)}), 2);
    int16_t first = LastTransaction();
    EXPECT_EQ(AccountMoney(kRent, ThisYear(2)), 0);
    // A zero amount cannot show its side, so the credit flag is clear for it.
    EXPECT_EQ(Word(kJournalLinesTable, first, LineAt::kFlags) & LineAt::kCredit, 0) << "stored as a debit of 0";
    EXPECT_EQ(AccountChain(kRent), std::vector<int16_t>{first});
    ExpectBooksSound();
}

}  // namespace
}  // namespace books
