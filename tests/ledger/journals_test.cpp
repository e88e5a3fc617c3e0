// The Journals window lists the transactions of one journal, or of all,
// between two dates, and reopens each in the window that recorded it.
#include "ledger/journals.h"

#include <algorithm>
#include <cstdio>

#include "app/modules.h"
#include "app/periods.h"
#include "ledger/layouts.h"
#include "tests/ledger/journalsbooks.h"

namespace journalsbooks {
namespace {

constexpr int16_t kFirstRowItem = 1001, kColumns = 11;
// Items are numbered row by row, eleven to a row: row 1, column 7 is 1001 + 11 + 7 = 1019.
int16_t RowItem(int16_t row, int16_t column) { return int16_t(kFirstRowItem + kColumns * row + column); }

// A date as a person types it, with all four digits of the year.
void DateText(Date date, char* text) {
    DateTimeRec rec;
    Secs2Date(date, &rec);
    // The limit of 40 is the size the caller's buffer must have, since the pointer carries none.
    std::snprintf(text, 40, "%d/%d/%d", rec.day, rec.month, rec.year);
}

// Opens the Journals window over the sample books and reads it in two ways: ListOf gives the
// entries of the whole list, RecordOf what one cell on screen stands for. Today is 20 June 2024,
// so a newly opened journal shows 1 to 20 June.
class JournalsTest : public PostedBooksTest {
protected:
    void OpenJournal(int16_t journal) {
        // The journal is set before Open, which takes it from there. Calling this while the window
        // is up switches it to the other journal.
        JournalType = journal;
        Open(JournalsWindow);
    }
    // Types a range into the two date fields (the from date is entered).
    void TypeRange(const char* from, const char* to) {
        // Leaving the from date moves on to the to date, so the second text lands there without a
        // click.
        TypeField(from);
        TypeField(to);
    }
    // Clicks the pop-up item and moves down `downs` choices (wrapping).
    void ChoosePopUp(int16_t id, int downs) {
        // Clicks the middle of the item in screen coordinates. The arrow keys and Return are
        // queued behind the click before Pump runs, so they are already waiting when the menu
        // opens.
        DisplayItem* item = ItemOf(JournalsWindow, id);
        ASSERT_NE(item, nullptr);
        RECT r = ToRECT(item->rect);
        POINT p = OnScreen(Window(JournalsWindow), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PushScreenClick(p.x, p.y);
        for (int i = 0; i < downs; ++i) PushScreenKey(VK_DOWN);
        PushScreenKey(VK_RETURN);
        Pump();
    }
    int16_t RecordOf(int16_t row, int16_t column) {
        DisplayItem* item = ItemOf(JournalsWindow, RowItem(row, column));
        // A missing or inactive cell gives -1, which keeps it apart from a cell that is shown,
        // whatever record that one carries.
        return item != nullptr && (item->flags & kItemActive) != 0 ? item->recno : int16_t(-1);
    }
};

// The list codes a transaction as its first line negated for the heading, then its lines, then 0
// for the separator. Three lines therefore make five entries, rows 0 to 4.
TEST_F(JournalsTest, ATransactionIsAHeadingItsLinesAndASeparator) {
    int16_t first = Post(Header(Day(2024, 6, 3), kCashJournal, "CHQ101", "Rent and wages"),
                         {Dr(kRent, 400), Dr(kWages, 250), Cr(kBank, 650)});
    ASSERT_NE(first, 0);
    OpenJournal(kCashJournal);
    ASSERT_NE(Window(JournalsWindow), HWND(0));
    EXPECT_EQ(ListOf(JournalsList),
              (std::vector<int16_t>{int16_t(-first), first, int16_t(first + 1), int16_t(first + 2), 0}));
    // Heading row: arrow (a source kind), no journal column for one journal.
    EXPECT_EQ(RecordOf(0, 0), first);
    EXPECT_EQ(RecordOf(0, 2), -1) << "the journal column shows only for all journals";
    EXPECT_EQ(RecordOf(0, 3), first);
    // Line rows: debits in 7, the credit in 8.
    EXPECT_EQ(RecordOf(1, 7), first);
    EXPECT_EQ(RecordOf(1, 8), -1);
    EXPECT_EQ(RecordOf(3, 8), int16_t(first + 2));
    EXPECT_EQ(RecordOf(3, 7), -1);
    EXPECT_EQ(RecordOf(4, 10), 1) << "the separator row";
    EXPECT_EQ(RecordOf(5, 3), -1) << "nothing beyond the list";
    ExpectBooksSound();
}

// The dates run backwards, 10, 2 and 1 June, so a list sorted by date would come out in the
// reverse of the order expected here.
TEST_F(JournalsTest, AllJournalsFollowPostingOrderWithTheJournalShown) {
    int16_t later = PayRent(Day(2024, 6, 10), 100, "CHQ1");
    int16_t sale = Post(Header(Day(2024, 6, 2), kSalesJournal, "INV1", "Sale"),
                        {Dr(kDebtors, 50), Cr(kSales, 50)});
    int16_t purchase = Post(Header(Day(2024, 6, 1), kPurchasesJournal, "PUR1", "Stock"),
                            {Dr(kPurchases, 30), Cr(kCreditors, 30)});
    OpenJournal(kAllJournalCodes);
    std::vector<int16_t> headings;
    for (int16_t e : ListOf(JournalsList)) {
        // Only headings are negative, and negating one again gives the transaction's first line.
        if (e < 0) headings.push_back(int16_t(-e));
    }
    EXPECT_EQ(headings, (std::vector<int16_t>{later, sale, purchase})) << "posting order, not date order";
    EXPECT_EQ(RecordOf(0, 2), later) << "the journal column is filled";
    // The sales journal alone.
    OpenJournal(kSalesJournal);
    EXPECT_EQ(ListOf(JournalsList), (std::vector<int16_t>{int16_t(-sale), sale, int16_t(sale + 1), 0}));
}

// The entry of 31 May falls one day before the default range and the one of 1 June on its first
// day, which shows that the from date itself is included.
TEST_F(JournalsTest, TheRangeChoosesTheLines) {
    PayRent(Day(2024, 5, 31), 10, "MAY");
    int16_t june = PayRent(Day(2024, 6, 1), 20, "JUNE");
    int16_t july = PayRent(Day(2024, 7, 1), 30, "JULY");
    OpenJournal(kCashJournal);
    EXPECT_EQ(ListOf(JournalsList), (std::vector<int16_t>{int16_t(-june), june, int16_t(june + 1), 0}))
        << "the first of today's month up to today";
    EXPECT_EQ(EditedField(JournalsWindow), 202);
    TypeRange("1/7/2024", "31/7/2024");
    EXPECT_EQ(ListOf(JournalsList), (std::vector<int16_t>{int16_t(-july), july, int16_t(july + 1), 0}));
    EXPECT_EQ(EditedField(JournalsWindow), 0) << "a forward exit from the to date ends the editing";
    // Editing ended with the last range, so the from date has to be entered again before anything
    // can be typed.
    ClickItem(JournalsWindow, 202);
    TypeRange("1/7/2024", "30/6/2024");
    // The to date is kept as typed; the two dates are not swapped.
    EXPECT_EQ(JournalsWindowRange.to, Day(2024, 6, 30));
    EXPECT_TRUE(ListOf(JournalsList).empty()) << "a to date before the from date lists nothing";
}

// The range belongs to the journal shown. April survives opening the cash journal again, while
// changing to the sales journal brings back 1 June to today.
TEST_F(JournalsTest, ReopeningForTheSameJournalKeepsTheRangeAndAnotherResetsIt) {
    OpenJournal(kCashJournal);
    TypeRange("1/4/2024", "30/4/2024");
    OpenJournal(kCashJournal);
    EXPECT_EQ(JournalsWindowRange.from, Day(2024, 4, 1));
    OpenJournal(kSalesJournal);
    EXPECT_EQ(JournalsWindowRange.from, Day(2024, 6, 1));
    EXPECT_EQ(JournalsWindowRange.to, Day(2024, 6, 20));
    EXPECT_EQ(JournalType, kSalesJournal);
}

TEST_F(JournalsTest, APostingInTheRangeRebuildsTheList) {
    OpenJournal(kCashJournal);
    EXPECT_TRUE(ListOf(JournalsList).empty());
    int16_t first = PayRent(Day(2024, 6, 5), 75, "CHQ7");
    // The window gets its turn to handle the posting before the list is read.
    Pump();
    EXPECT_EQ(ListOf(JournalsList), (std::vector<int16_t>{int16_t(-first), first, int16_t(first + 1), 0}));
    EXPECT_EQ(RecordOf(1, 5), first);
}

TEST_F(JournalsTest, TheZoomArrowReopensTheTransactionInItsWindow) {
    // The credit line carries the supplier and the purchase. The arrow needs the purchase record,
    // as the window for kind 27 is opened on that and not on a journal line.
    PostingLine owed = OnInvoice(OnCard(Cr(kCreditors, 120), kSupplier, 1), kPurchase, 0);
    int16_t purchase = Post(Header(Day(2024, 6, 4), kPurchasesJournal, "PUR9", "Items bought"),
                            {Dr(kPurchases, 120), owed}, 27);
    int16_t cheque = PayRent(Day(2024, 6, 6), 60, "CHQ9");
    int16_t plain = Post(Header(Day(2024, 6, 7), kCashJournal, "JE1", "No window"),
                         {Dr(kRent, 5), Cr(kBank, 5)}, 0);
    ASSERT_NE(purchase, 0);
    ASSERT_NE(plain, 0);
    OpenJournal(kAllJournalCodes);
    ClickItem(JournalsWindow, RowItem(0, 1));
    // A transaction of two lines fills four rows, so the headings of the three stand at rows 0, 4
    // and 8.
    ClickItem(JournalsWindow, RowItem(4, 1));
    ASSERT_EQ(QueuedShows().size(), 2u);
    EXPECT_EQ(QueuedShows()[0].kind, 27);
    EXPECT_EQ(QueuedShows()[0].value, kPurchase) << "a purchase opens on its purchase, not on its line";
    EXPECT_EQ(QueuedShows()[1].kind, 19);
    EXPECT_EQ(QueuedShows()[1].value, cheque);
    // The third transaction was posted with source 0, so there is no window to reopen it in.
    EXPECT_EQ(RecordOf(8, 0), -1) << "a transaction without a source kind has no arrow";
}

TEST_F(JournalsTest, TheJournalPopUpChangesTheJournalShown) {
    int16_t sale = Post(Header(Day(2024, 6, 2), kSalesJournal, "INV1", "Sale"), {Dr(kDebtors, 50), Cr(kSales, 50)});
    OpenJournal(kCashJournal);
    EXPECT_TRUE(ListOf(JournalsList).empty());
    // One step down from the cash journal is the sales journal.
    ChoosePopUp(201, 1);
    EXPECT_EQ(JournalType, kSalesJournal);
    EXPECT_EQ(ListOf(JournalsList), (std::vector<int16_t>{int16_t(-sale), sale, int16_t(sale + 1), 0}));
}

// A year of books in all three journals, some of it entered late: each
// period of each journal lists exactly its transactions, in date order,
// and each reopens in the window that recorded it.
TEST_F(JournalsTest, EachPeriodOfEachJournalListsExactlyItsTransactions) {
    struct Posted {
        int16_t first, journal, source;
        Date date;
    };
    std::vector<Posted> posted;
    const int16_t kSources[3] = {28, 29, 22};
    // Three entries a month, one for each journal, starting in April 2024: entry 35 falls in month
    // 4 + 11 = 15, which is March 2025. The days stay between 2 and 24, so they exist in any
    // month.
    for (int i = 0; i < 36; ++i) {
        int16_t journal = int16_t(i % 3);
        int month = 4 + i / 3, year = month > 12 ? 2025 : 2024;
        // Every fourth entry is entered after the next one but dated before it.
        int day = i % 4 == 3 ? 2 : 10 + i % 15;
        Date date = Day(year, month > 12 ? month - 12 : month, day);
        char reference[9];
        std::snprintf(reference, sizeof reference, "R%03d", i);
        // The source is picked by journal, and its window kind is one the fixture replaces with a
        // recorder, so a click on the arrow can be checked without that window.
        int16_t first = Post(Header(date, journal, reference, "Entry"), {Dr(kRent, 10 + i), Cr(kBank, 10 + i)},
                             kSources[journal]);
        ASSERT_NE(first, 0);
        posted.push_back({first, journal, kSources[journal], date});
    }
    for (int16_t journal = 0; journal < 3; ++journal) {
        OpenJournal(journal);
        for (int16_t period = 1; period <= 12; ++period) {
            SCOPED_TRACE(testing::Message() << "journal " << journal << ", period " << period);
            Date from = 0, to = 0;
            bool p13 = false;
            // True asks for the first day of the period and false for its last. Both days count as
            // inside the range, as in the comparison that builds `expected`.
            PeriodToDate(period, true, &from, &p13);
            PeriodToDate(period, false, &to, &p13);
            char fromText[40], toText[40];
            DateText(from, fromText);
            DateText(to, toText);
            // The from date is already entered after the first opening, but each TypeRange ends
            // the editing, so later periods need the click.
            if (EditedField(JournalsWindow) != 202) ClickItem(JournalsWindow, 202);
            TypeRange(fromText, toText);
            std::vector<const Posted*> expected;
            for (const Posted& p : posted) {
                if (p.journal == journal && p.date >= from && p.date <= to) expected.push_back(&p);
            }
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Posted* a, const Posted* b) { return a->date < b->date; });
            std::vector<int16_t> headings;
            for (int16_t e : ListOf(JournalsList)) {
                if (e < 0) headings.push_back(int16_t(-e));
            }
            // This must stop the test on a mismatch, since the loop below indexes both vectors by
            // the same k.
            ASSERT_EQ(headings.size(), expected.size());
            for (size_t k = 0; k < expected.size(); ++k) {
                EXPECT_EQ(headings[k], expected[k]->first);
                // Cleared before each click so that the single show counted afterwards is the one
                // this click caused.
                QueuedShows().clear();
                // Each entry has two lines and so takes four rows, which puts heading k at row 4 *
                // k.
                ClickItem(JournalsWindow, RowItem(int16_t(4 * k), 1));
                ASSERT_EQ(QueuedShows().size(), 1u);
                EXPECT_EQ(QueuedShows()[0].kind, expected[k]->source);
            }
        }
    }
    ExpectBooksSound();
}

// The four entries lie between 3 and 19 June, inside the range the window opens with. They cover a
// plain payment, a split one with a job (812.40 + 37.60 = 850), a cheque of zero still to be
// printed, and a large amount without an arrow. A change to any of them changes the picture
// compared.
TEST_F(JournalsTest, PictureOfAMonthOfTheCashJournal) {
    Post(Header(Day(2024, 6, 3), kCashJournal, "CHQ1042", "Office rent for June"),
         {Dr(kRent, 1250), Cr(kBank, 1250)});
    Post(Header(Day(2024, 6, 14), kCashJournal, "CHQ1043", "Wages, two weeks"),
         {OnJob(Dr(kWages, 812.4), kJob, false), Dr(kRent, 37.6), Cr(kBank, 850)});
    PostingLine cheque = Cr(kBank, 0);
    cheque.print = 1;
    Post(Header(Day(2024, 6, 18), kCashJournal, "CHQ1044", "Cheque to be printed"), {Dr(kRent, 0), cheque});
    Post(Header(Day(2024, 6, 19), kCashJournal, "JE77", "Transfer to capital"),
         {Dr(kBank, 99999.99), Cr(kCapital, 99999.99)}, 0);
    OpenJournal(kCashJournal);
    // The window opens with the from date being edited, and the edit field must not be part of the
    // picture.
    HideEditField();
    ExpectPicture(JournalsWindow, "journals.png");
}

}  // namespace
}  // namespace journalsbooks
