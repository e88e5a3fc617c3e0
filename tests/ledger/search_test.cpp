// The Search windows list the journal lines of one account, card, sale,
// purchase or job, with the balance brought forward, the totals and the
// balance at the end, and reopen each transaction and the record itself.
#include "ledger/search.h"

#include "app/lists.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "tests/ledger/journalsbooks.h"

namespace journalsbooks {
namespace {

// Drives the Search windows as a user would and checks both what they list and what they add up. A
// test posts transactions into the sample books, opens a window through Show or the Search helper,
// and then reads the list's line records with ListOf and the sums with FiguresOf. Opening a
// window, typing a range or handling a notice changes the state kept under the search's index in
// Searches, and the figures are computed from that index. Messages put in the queue take effect
// only when Pump runs, so a test pumps before it looks at their result.
constexpr int16_t kFirstRowItem = 1001, kColumns = 10;
// Row and column both count from 0 and a row takes ten item numbers, so row 0 column 1 is item
// 1002 and row 1 column 0 is item 1011.
int16_t RowItem(int16_t row, int16_t column) { return int16_t(kFirstRowItem + kColumns * row + column); }

// The index of each search in Searches and SearchChoices and the argument of ComputeSearchFigures.
// Added to AccountSearchList it also gives the search's list, so the order here must stay that of
// the list numbers.
enum : int16_t { kAccountT = 0, kCardT = 1, kSaleT = 2, kPurchaseT = 3, kJobT = 4 };

class SearchTest : public PostedBooksTest {
protected:
    // Opens the search of `kind` on the record and types the range.
    void Search(int16_t kind, int16_t record, const char* from, const char* to) {
        // A failed assertion below leaves only this helper, not the test that called it. The two
        // dates are typed without a click between them, so the start has to come first.
        Show(kind, record);
        ASSERT_NE(Window(kind), HWND(0));
        TypeField(from);
        TypeField(to);
    }
    static SearchFigures FiguresOf(int16_t t) { return ComputeSearchFigures(t); }
};

// A range that starts in the middle of a period: the lines of the period
// before it are brought forward, the list starts on its first day.
TEST_F(SearchTest, AnAccountRangeStartingMidPeriodBringsThePeriodsEarlierLinesForward) {
    PayRent(Day(2024, 4, 20), 30, "APR");
    PayRent(Day(2024, 6, 3), 100, "A");
    PayRent(Day(2024, 6, 10), 50, "B");
    int16_t inRange = PayRent(Day(2024, 6, 15), 70, "C");
    // Dates are typed day first: this is 12 June to 20 June, which leaves only the payment of 15
    // June inside.
    Search(SearchByAccountWindow, kRent, "12/6/2024", "20/6/2024");
    EXPECT_EQ(ListOf(AccountSearchList), (std::vector<int16_t>{inRange}));
    SearchFigures f = FiguresOf(kAccountT);
    EXPECT_TRUE(f.balancesShown);
    // 30 from April, then 100 and 50 from 3 and 10 June, make 180. Starting from the period's own
    // opening balance alone would give 30.
    EXPECT_DOUBLE_EQ(f.opening, 180);
    EXPECT_DOUBLE_EQ(f.firstTotal, 70);
    EXPECT_DOUBLE_EQ(f.secondTotal, 0);
    EXPECT_DOUBLE_EQ(f.net, 70);
    // 180 brought forward plus the 70 listed. It equals the account's balance only because nothing
    // is posted after 20 June.
    EXPECT_DOUBLE_EQ(f.closing, 250);
    EXPECT_DOUBLE_EQ(f.closing, AccountMoney(kRent, AccountField::kBalance)) << "the books' own balance";
    ExpectBooksSound();
}

// Every search's lines and totals over the same books, against what the
// books themselves hold.
TEST_F(SearchTest, EverySearchListsItsRecordsLinesWithTotals) {
    PostingLine toCustomer = OnInvoice(OnCard(Dr(kDebtors, 240), kCustomer, 1), kSale, 0);
    // Post returns the record of the first line, and the others follow it: sale is the debtors
    // line and sale + 1 the income line on the job. The expected lists below rely on this.
    int16_t sale = Post(Header(Day(2024, 5, 2), kSalesJournal, "INV7", "Consulting"),
                        {toCustomer, OnJob(Cr(kSales, 240), kJob, true)}, 28);
    PostingLine received = OnInvoice(OnCard(Cr(kDebtors, 100), kCustomer, 1), kSale, 1);
    // The bank line comes first here, so the customer's line is receipt + 1; in the cost that
    // follows, the bank line is second and is cost + 1.
    int16_t receipt = Post(Header(Day(2024, 6, 12), kCashJournal, "REC1", "Part payment"),
                           {Dr(kBank, 100), received}, 23);
    int16_t cost = Post(Header(Day(2024, 6, 13), kCashJournal, "CHQ5", "Materials"),
                        {OnJob(Dr(kRent, 90), kJob, false), Cr(kBank, 90)});
    ASSERT_NE(sale, 0);
    ASSERT_NE(receipt, 0);
    ASSERT_NE(cost, 0);
    struct Case {
        int16_t kind, t, record;
        std::vector<int16_t> lines;
        double first, second;
        const char* why;
    };
    // For the account, card and sale, the first total holds debits and the second credits. The
    // job's first total is its income, which was posted as a credit of 240, and its second the
    // cost of 90, a debit.
    const Case kCases[] = {
        {SearchByAccountWindow, kAccountT, kBank, {receipt, int16_t(cost + 1)}, 100, 90, "the bank's two lines"},
        {SearchByCardWindow, kCardT, kCustomer, {sale, int16_t(receipt + 1)}, 240, 100, "the customer's charge and payment"},
        {SearchByInvoiceWindow, kSaleT, kSale, {sale, int16_t(receipt + 1)}, 240, 100, "the sale, whatever the dates"},
        {SearchByJobWindow, kJobT, kJob, {int16_t(sale + 1), cost}, 240, 90, "income first, expenses second"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The sale's search is opened without typing dates, and still has to find its lines of May
        // and June.
        if (c.t == kSaleT) Show(c.kind, c.record);
        else Search(c.kind, c.record, "1/4/2024", "20/6/2024");
        EXPECT_EQ(ListOf(int16_t(AccountSearchList + c.t)), c.lines);
        SearchFigures f = FiguresOf(c.t);
        EXPECT_DOUBLE_EQ(f.firstTotal, c.first);
        EXPECT_DOUBLE_EQ(f.secondTotal, c.second);
        EXPECT_DOUBLE_EQ(f.net, c.first - c.second);
    }
    // The figures are kept by kind, so the account's and the card's can still be asked for after
    // the later searches were opened. The range runs from the books' start past the last posting,
    // so closing is the full balance: 100 - 90 = 10 for the bank.
    EXPECT_DOUBLE_EQ(FiguresOf(kAccountT).closing, AccountMoney(kBank, AccountField::kBalance));
    // Both lines went to slot 1 of the card, whose balance lies one double (8 bytes) into the
    // balances: 240 - 100 = 140.
    EXPECT_DOUBLE_EQ(FiguresOf(kCardT).closing, Money(kCardsTable, kCustomer, CardAt::kBalances + 8));
    ExpectBooksSound();
}

struct BalancesCase {
    int16_t journal;
    const char* from;
    // Put into PurgedUpToDate before the window opens; 0 stands for no purge.
    Date purgedUpTo;
    bool shown;
    double first;
    const char* why;
};

TEST_F(SearchTest, BalancesShowOnlyForAllJournalsFromTheBooksStart) {
    PayRent(Day(2024, 6, 3), 100, "CHQ1");
    // Rent now has 100 from the cash journal and 40 from the purchases journal, so the total tells
    // whether the journal was heeded: 140 for all, 40 for purchases.
    Post(Header(Day(2024, 6, 4), kPurchasesJournal, "PUR1", "Rent on account"), {Dr(kRent, 40), Cr(kCreditors, 40)});
    const BalancesCase kCases[] = {
        {kAllJournalCodes, "1/6/2024", 0, true, 140, "every journal from inside the books"},
        {kPurchasesJournal, "1/6/2024", 0, false, 40, "one journal: totals of its lines, no balances"},
        {kAllJournalCodes, "1/3/2024", 0, false, 140, "a start before the books' start"},
        {kAllJournalCodes, "1/6/2024", Day(2024, 6, 2), false, 140, "a start before the lines purged"},
    };
    for (const BalancesCase& c : kCases) {
        SCOPED_TRACE(c.why);
        PurgedUpToDate = c.purgedUpTo;
        Search(SearchByAccountWindow, kRent, c.from, "20/6/2024");
        // The journal is written straight into the state instead of being chosen in the window, so
        // the list has to be rebuilt by hand before the figures are taken.
        Searches[kAccountT].journal = c.journal;
        SearchChoices[kAccountT].journal = c.journal;
        BuildList(AccountSearchList);
        SearchFigures f = FiguresOf(kAccountT);
        EXPECT_EQ(f.balancesShown, c.shown);
        EXPECT_DOUBLE_EQ(f.firstTotal, c.first);
        // Closing is queued too; pumping it here lets the next case open its window afresh.
        PostDeferred(QueueClose, SearchByAccountWindow);
        Pump();
    }
    // This is a global, and a date left in it would hide balances in later searches that start
    // before it.
    PurgedUpToDate = 0;
}

// The record chosen in Select from List comes back as a notice: it is
// searched, and its name put into the field, which is left for the dates.
TEST_F(SearchTest, TheRecordChosenFromTheListIsSearched) {
    int16_t first = PayRent(Day(2024, 6, 8), 45, "CHQ8");
    Show(SearchByAccountWindow, 0);
    EXPECT_EQ(EditedField(SearchByAccountWindow), 201) << "without a record the record field is entered";
    // The notice carries the window in its low word and the chosen record in its high word.
    PostDeferred(QueueNotify, MAKELONG(SearchByAccountWindow, kRent));
    Pump();
    EXPECT_EQ(Searches[kAccountT].record, kRent);
    EXPECT_EQ(Watched.searchAccount, kRent);
    EXPECT_EQ(EditedField(SearchByAccountWindow), 202);
    EXPECT_EQ(ListOf(AccountSearchList), (std::vector<int16_t>{first}));
    // The first choice moved editing on to the dates, so the record field is entered again before
    // another record is chosen.
    ClickItem(SearchByAccountWindow, 201);
    PostDeferred(QueueNotify, MAKELONG(SearchByAccountWindow, kBank));
    Pump();
    EXPECT_EQ(Searches[kAccountT].record, kBank);
    // The payment's bank line is the record after its rent line.
    EXPECT_EQ(ListOf(AccountSearchList), (std::vector<int16_t>{int16_t(first + 1)}));
}

TEST_F(SearchTest, ACreditNaturedAccountsCreditsAreItsSecondTotal) {
    Post(Header(Day(2024, 6, 5), kPurchasesJournal, "PUR2", "Stock on credit"), {Dr(kPurchases, 100), Cr(kCreditors, 100)});
    Search(SearchByAccountWindow, kCreditors, "1/6/2024", "20/6/2024");
    SearchFigures f = FiguresOf(kAccountT);
    EXPECT_DOUBLE_EQ(f.firstTotal, 0);
    EXPECT_DOUBLE_EQ(f.secondTotal, 100);
    EXPECT_DOUBLE_EQ(f.net, -100) << "shown negated, as 100, for a liability";
}

TEST_F(SearchTest, AJobSearchBeforeLastYearBringsEveryEarlierAllocationForward) {
    // The start asked for, 1 January 2023, lies before the sample books begin, and balances are
    // not shown for such a start; the books are therefore made to begin in April 2022.
    SetHeaderLong(kAccountsTable, kBooksStartDateLong, int32_t(Day(2022, 4, 1)));
    // Income is held as a negative amount, so -1000 here counts as 1000 in the opening figure.
    SetMoney(kJobsTable, kJob, JobFieldAt(JobAt::kIncomeBase), -1000);
    Post(Header(Day(2022, 12, 1), kCashJournal, "OLD", "Early materials"), {OnJob(Dr(kRent, 40), kJob, false), Cr(kBank, 40)});
    int16_t later = Post(Header(Day(2023, 2, 1), kCashJournal, "FEB", "Materials"),
                         {OnJob(Dr(kRent, 25), kJob, false), Cr(kBank, 25)});
    Post(Header(Day(2024, 6, 2), kSalesJournal, "INV2", "Job income"), {Dr(kDebtors, 500), OnJob(Cr(kSales, 500), kJob, true)});
    Post(Header(Day(2024, 6, 3), kCashJournal, "CHQ2", "Job costs"), {OnJob(Dr(kRent, 200), kJob, false), Cr(kBank, 200)});
    Search(SearchByJobWindow, kJob, "1/1/2023", "20/6/2024");
    // The allocation of December 2022 is before the range and goes into the opening figure only;
    // February's is the first one listed.
    EXPECT_EQ(ListOf(JobSearchList).front(), later);
    SearchFigures f = FiguresOf(kJobT);
    ASSERT_TRUE(f.balancesShown);
    EXPECT_DOUBLE_EQ(f.opening, 1000 - 40) << "the negated first fields, less the allocation before the start";
    EXPECT_DOUBLE_EQ(f.firstTotal, 500);
    EXPECT_DOUBLE_EQ(f.secondTotal, 225);
    EXPECT_DOUBLE_EQ(f.net, 275);
    // 960 brought forward, plus income of 500, less costs of 25 and 200.
    EXPECT_DOUBLE_EQ(f.closing, 1235);
}

TEST_F(SearchTest, APostingForTheAccountShownRebuildsTheListAndItsTotals) {
    Search(SearchByAccountWindow, kRent, "1/6/2024", "20/6/2024");
    EXPECT_TRUE(ListOf(AccountSearchList).empty());
    int16_t first = PayRent(Day(2024, 6, 8), 45, "CHQ8");
    // The window was opened before the posting, so the list can only be right if handling the
    // waiting messages rebuilt it.
    Pump();
    EXPECT_EQ(ListOf(AccountSearchList), (std::vector<int16_t>{first}));
    EXPECT_DOUBLE_EQ(FiguresOf(kAccountT).firstTotal, 45);
    PostDeferred(QueueClose, SearchByAccountWindow);
    Pump();
    EXPECT_EQ(Watched.searchAccount, 0) << "a closed search watches nothing";
}

TEST_F(SearchTest, ArrowsReopenTheTransactionAndTheRecordSearched) {
    int16_t first = PayRent(Day(2024, 6, 8), 45, "CHQ8");
    Search(SearchByAccountWindow, kRent, "1/6/2024", "20/6/2024");
    // Neither click is followed by Pump, so both requests are still queued, in the order of the
    // clicks.
    ClickItem(SearchByAccountWindow, RowItem(0, 1));
    ClickItem(SearchByAccountWindow, 225);
    ASSERT_EQ(QueuedShows().size(), 2u);
    EXPECT_EQ(QueuedShows()[0].kind, 19);
    EXPECT_EQ(QueuedShows()[0].value, first);
    EXPECT_EQ(QueuedShows()[1].kind, 16) << "Account Information";
    EXPECT_EQ(QueuedShows()[1].value, kRent);
}

TEST_F(SearchTest, TheCardSearchIsTitledByTheCardsType) {
    Show(SearchByCardWindow, 0);
    char title[256];
    GetWindowText(Window(SearchByCardWindow), title, sizeof title);
    EXPECT_STREQ(title, Message(20024, 1).c_str());
    // The window is still open from the first Show, so this one has to change the title of a
    // window already there.
    Show(SearchByCardWindow, kSupplier);
    GetWindowText(Window(SearchByCardWindow), title, sizeof title);
    EXPECT_STREQ(title, "Search Cards: Suppliers");
}

TEST_F(SearchTest, PictureOfASearchByAccount) {
    // This payment is before 1 June, so it shows only in the amount brought forward and not as a
    // row.
    Post(Header(Day(2024, 5, 28), kCashJournal, "CHQ1041", "Office rent for May"), {Dr(kRent, 1250), Cr(kBank, 1250)});
    Post(Header(Day(2024, 6, 3), kCashJournal, "CHQ1042", "Office rent for June"), {Dr(kRent, 1250), Cr(kBank, 1250)});
    Post(Header(Day(2024, 6, 7), kCashJournal, "REC0012", "Takings banked"), {Dr(kBank, 4875.5), Cr(kSales, 4875.5)});
    Post(Header(Day(2024, 6, 14), kCashJournal, "CHQ1043", "Wages, two weeks"),
         {OnJob(Dr(kWages, 812.4), kJob, false), Cr(kBank, 812.4)});
    Post(Header(Day(2024, 6, 18), kCashJournal, "JE77", "Capital introduced"), {Dr(kBank, 99999.99), Cr(kCapital, 99999.99)}, 0);
    Search(SearchByAccountWindow, kBank, "1/6/2024", "20/6/2024");
    // Keeps the field being edited out of the picture, which is compared with a stored one.
    HideEditField();
    ExpectPicture(SearchByAccountWindow, "search-by-account.png");
}

}  // namespace
}  // namespace journalsbooks
