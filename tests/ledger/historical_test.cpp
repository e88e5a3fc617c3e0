// Historical balances: figures typed for the periods before the books'
// first day move amounts between periods and never change a balance; last
// year's profit and loss keeps the year-start earnings transfer, and only
// that transfer, up to date.
#include <cstdio>
#include <tuple>

#include "app/periods.h"
#include "app/framework.h"
#include "data/fieldtypes.h"
#include "ledger/balances.h"
#include "ledger/historical.h"
#include "ledger/layouts.h"
#include "ledger/posting.h"
#include "ledger/recordio.h"
#include "ledger/transactions.h"
#include "platform/hooks.h"
#include "tests/ledger/books.h"
#include "tests/ledger/ledgertest.h"

namespace ledgertest {
namespace {

constexpr int16_t kKind = 73;
// Row cells are numbered from 1001, four to a row, and the figure is the second cell of its row:
// row 0 has it at 1002, row 2 at 1001 + 8 + 1 = 1010.
constexpr int16_t kFirstRow = 1001, kRowCells = 4;
constexpr int16_t kNextButton = 4;

// Sets up a small chart, three linked accounts and books that start on the first day of the year.
// A test opens the window with OpenAt, types with TypeFigure or TypeField, and reads the result
// from the account fields. Last year's period index p is field 1125 + p, so index 2 is 1127 and
// index 11 is 1136. Typed figures move money without journal lines, so a test must report those
// moves through NoteMove before it calls ExpectBooksSound.
class HistoricalTest : public LedgerWindowTest {
protected:
    void SetUp() override {
        LedgerWindowTest::SetUp();
        // The financial year is 2024, ending in December with 12 periods;
        // the books start on its first day.
        int16_t company = MakeRecord(kSettingsTable, 1, [](uint8_t* r) {
            PutInt16LE(r + CompanyRecordAt::kFinancialYearEndMonth, 12);
            PutInt16LE(r + CompanyRecordAt::kCurrentFinancialYear, 2024);
            PutInt16LE(r + CompanyRecordAt::kPeriodCount, 12);
        });
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company);
        // The two accounts at level 0 are the roots of the two trees the window lists: side 0
        // shows the first, side 1 the second. Detail accounts sit at level 2 between headers, so
        // the tests can see the cursor pass over headers. Current Earnings is the one detail
        // account without kPostable.
        MakeChart({
            {"Balance Sheet", 0, 0, listfixture::kHeader},
            {"Assets", 1, 0, listfixture::kHeader},
            {"Bank Account", 2, 0, listfixture::kPostable | listfixture::kBank},
            {"Debtors", 2, 0, listfixture::kPostable},
            {"Equity", 1, 2, listfixture::kHeader | listfixture::kCredit},
            {"Retained Earnings", 2, 2, listfixture::kPostable | listfixture::kCredit},
            {"Current Earnings", 2, 2, listfixture::kCredit},
            {"Historical Balancing", 2, 2, listfixture::kPostable | listfixture::kCredit},
            {"Profit and Loss", 0, 3, listfixture::kHeader},
            {"Income", 1, 3, listfixture::kHeader | listfixture::kCredit},
            {"Sales", 2, 3, listfixture::kPostable | listfixture::kCredit},
            {"Expenses", 1, 5, listfixture::kHeader},
            {"Rent", 2, 5, listfixture::kPostable},
        });
        SetLinked(kEarningsRole, R("Current Earnings"));
        SetLinked(kRetainedEarningsRole, R("Retained Earnings"));
        SetLinked(kHistoricalOffsetRole, R("Historical Balancing"));
        // The books start on the first day of the year, which makes last year's periods the ones
        // that can be typed.
        SetHeaderLong(kAccountsTable, kBooksStartDateLong, int32_t(YearStartDate));
        // Side and period live outside the fixture and would otherwise carry over from the test
        // before.
        HistoricalSide = 0;
        HistoricalPeriod = 0;
    }

    void SetLinked(int16_t role, int16_t account) {
        // The linked accounts are 16-bit words in a row, hence two bytes per role: role 3 lies 6
        // bytes past the start of the table. Account 0 unlinks the role.
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role, account);
    }
    double FieldOf(const char* account, int16_t field) { return books::AccountMoney(R(account), field); }
    // Notes for the checker a move the figures made without a journal line.
    void NoteMove(const char* account, double amount, int16_t field) {
        // The amount is signed as the field stores it, debit positive and credit negative. The
        // checker is handed this shadow along with the books, so a move left out here would look
        // like money without a source.
        NoteAccountPosting(&shadow, R(account), amount, field);
    }
    // The window on `side` at period index p.
    void OpenAt(int16_t side, int16_t p) {
        // Side and period are set before Open so that the window comes up on them. A failed ASSERT
        // in this helper ends only the helper, not the test that called it.
        HistoricalSide = side;
        HistoricalPeriod = p;
        ASSERT_NE(Open(kKind), 0);
    }
    // Finds the figure by the account its item carries, not by a fixed position, so it still works
    // after scrolling. It returns 0 when the account is in none of the first 16 rows, which the
    // tests also use to show that an account has left the view.
    int16_t FigureOf(const char* account) {
        for (int16_t row = 0; row < 16; ++row) {
            DisplayItem* item = ItemOf(kKind, int16_t(kFirstRow + kRowCells * row + 1));
            if (item != nullptr && item->recno == R(account)) return item->id;
        }
        return 0;
    }
    void TypeFigure(const char* account, const char* text) {
        int16_t id = FigureOf(account);
        ASSERT_NE(id, 0) << account;
        // TypeField names no item and types into the field being edited, so the right one must be
        // entered first. The click is left out when the cursor is already there.
        if (EditedField(kKind) != id) ClickItem(kKind, id);
        ASSERT_EQ(EditedField(kKind), id);
        TypeField(text);
    }
    // The lines of the transaction of `first`.
    std::vector<int16_t> LinesOf(int16_t first) { return books::ChainOf(first, LineAt::kTransactionNext); }
    // Turns the stored amount and its flags into one signed number: a debit of 1,200 gives 1200, a
    // credit of 1,200 gives -1200.
    double Signed(int16_t line) {
        return SignedLineAmount(ReadRecordMoney(kJournalLinesTable, line, LineAt::kAmount),
                                uint16_t(WordOf(kJournalLinesTable, line, LineAt::kFlags)));
    }
    // Posts a two-line entry on the first day of the year, the day the earnings transfer is dated,
    // debiting `to` and crediting `from`. The lines are built in that order, so the debit is the
    // first line.
    int16_t PostEntry(const char* memo, const char* reference, int16_t source, int16_t to, int16_t from, double amount) {
        TransactionHeader header = books::Header(YearStartDate, 2, reference, memo);
        header.sourceKind = source;
        Handle h = books::LinesHandle({books::Dr(to, amount), books::Cr(from, amount)});
        // A refused posting is only recorded as a failure; the helper goes on and would then
        // return the first line of whatever was posted last.
        EXPECT_GT(PostTransaction(&header, h), 0);
        DisposHandle(h);
        // The table header holds the last line posted, from which the first line of the same
        // transaction is found. This must be read before anything else is posted.
        return FirstLineOfTransaction(GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast));
    }
};

// One period index on one side of the chart: side 0 is the balance sheet, side 1 profit and loss.
// The index counts from 0, so last year's period 11 is index 10.
struct PeriodCase {
    int16_t period;
    int16_t side;
    bool enterable;
    const char* why;
};
const PeriodCase kPeriods[] = {
    {0, 0, true, "last year's first period, balance sheet"},
    {10, 0, true, "last year's period 11"},
    {11, 0, false, "a balance at the end of last year is the opening balance"},
    {11, 1, true, "last year's last month of profit and loss can be typed"},
    {13, 1, false, "this year's periods are the books' own"},
};

// The limit differs by side: index 11 is open for profit and loss but closed for the balance
// sheet, whose balance at that point is already the opening balance.
TEST_F(HistoricalTest, OnlyPeriodsBeforeTheFirstDayCanBeTyped) {
    EXPECT_EQ(StartPeriodIndex(), 12) << "the year's first period counts as index 12 with 12 periods";
    for (const PeriodCase& c : kPeriods) {
        SCOPED_TRACE(c.why);
        OpenAt(c.side, c.period);
        const char* account = c.side == 0 ? "Bank Account" : "Sales";
        EXPECT_EQ(ItemActive(kKind, FigureOf(account)), c.enterable);
        // Item 5 closes the window, so the next case opens a new one on its own side and period.
        ClickButton(kKind, 5);
        ASSERT_EQ(Window(kKind), 0);
    }
}

// Last year takes up indexes 0 to 11 here and this year's first period shows at 13. Index 12 has
// no period in a year of twelve, so both directions must jump over it.
TEST_F(HistoricalTest, SteppingSkipsTheYearEndPeriodOfATwelvePeriodYear) {
    OpenAt(1, 11);
    ClickButton(kKind, kNextButton);
    EXPECT_EQ(HistoricalPeriod, 13);
    EXPECT_EQ(EditedField(kKind), 0) << "nothing can be typed this year";
    ClickButton(kKind, 3);
    EXPECT_EQ(HistoricalPeriod, 11);
    EXPECT_EQ(EditedField(kKind), FigureOf("Sales")) << "the first detail account is entered";
}

// A typed balance is the balance at the end of that period, while the fields hold the change in
// each period. Typing 500 at index 2 therefore adds 500 to field 1127 and takes 500 from 1128,
// which leaves later balances and the account's total as they were. The offset account gets the
// opposite of both moves, so each period still sums to zero over the accounts.
TEST_F(HistoricalTest, ABalanceMovesBetweenPeriodsAndTheBalanceStays) {
    OpenAt(0, 2);
    EXPECT_EQ(EditedField(kKind), FigureOf("Bank Account")) << "the first detail account is entered";
    TypeField("500.00");
    EXPECT_DOUBLE_EQ(FieldOf("Bank Account", 1127), 500);
    EXPECT_DOUBLE_EQ(FieldOf("Bank Account", 1128), -500);
    EXPECT_DOUBLE_EQ(FieldOf("Bank Account", AccountField::kBalance), 0);
    EXPECT_DOUBLE_EQ(FieldOf("Historical Balancing", 1127), -500);
    EXPECT_DOUBLE_EQ(FieldOf("Historical Balancing", 1128), 500);
    EXPECT_EQ(EditedField(kKind), FigureOf("Debtors")) << "Tab goes on to the next detail account";
    EXPECT_DOUBLE_EQ(*HistoricalAmount(R("Bank Account")), 500);
    // These four moves have no journal lines behind them, so the checker has to be told of them.
    for (auto [account, amount, field] : {std::tuple{"Bank Account", 500.0, 1127}, {"Bank Account", -500.0, 1128},
                                          {"Historical Balancing", -500.0, 1127}, {"Historical Balancing", 500.0, 1128}})
        NoteMove(account, amount, int16_t(field));
    ExpectBooksSound();
    EXPECT_EQ(FindEarningsTransfer(), 0) << "a balance-sheet figure makes no transfer";
}

TEST_F(HistoricalTest, ChoosingTheOtherSideListsItsTreeAndEntersItsFirstFigure) {
    OpenAt(0, 3);
    EXPECT_EQ(EditedField(kKind), FigureOf("Bank Account"));
    ClickButton(kKind, 2);  // Profit and Loss
    EXPECT_EQ(HistoricalSide, 1);
    EXPECT_EQ(FigureOf("Bank Account"), 0) << "the balance sheet has left the list";
    ASSERT_NE(FigureOf("Sales"), 0);
    EXPECT_EQ(EditedField(kKind), FigureOf("Sales"));
    EXPECT_EQ(HistoricalPeriod, 3) << "the period stays";
}

TEST_F(HistoricalTest, TabStopsAtTheLastDetailAccount) {
    OpenAt(1, 0);
    // An empty text leaves the field without changing the figure.
    TypeField("");  // Sales unchanged: on to Rent
    EXPECT_EQ(EditedField(kKind), FigureOf("Rent"));
    Key(VK_TAB);
    EXPECT_EQ(EditedField(kKind), FigureOf("Rent")) << "the cursor stays at the last one";
    // Shift must go down before Tab and come up after it. The three events are queued together and
    // then handled in one Pump, which moves the cursor back from Rent past the Expenses header to
    // Sales.
    PushScreenKeyDown(VK_SHIFT);
    PushScreenKey(VK_TAB);
    PushScreenKeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(EditedField(kKind), FigureOf("Sales")) << "headers are passed over";
}

// A chart longer than the window: the balance sheet's detail accounts run
// past the last row.
class LongChartTest : public HistoricalTest {
protected:
    void SetUp() override {
        HistoricalTest::SetUp();
        std::vector<listfixture::AccountSpec> specs = {{"Balance Sheet", 0, 0, listfixture::kHeader},
                                                       {"Assets", 1, 0, listfixture::kHeader}};
        // Static storage keeps the names alive after the loop, whatever the specs hold on to. The
        // longest, "Fixed Asset 24", needs 15 of the 16 bytes with its terminator.
        static char names[24][16];
        for (int i = 0; i < 24; ++i) {
            std::snprintf(names[i], sizeof names[i], "Fixed Asset %02d", i + 1);
            specs.push_back({names[i], 2, 0, listfixture::kPostable});
        }
        specs.push_back({"Profit and Loss", 0, 3, listfixture::kHeader});
        MakeChart(specs);
        // The main list counts and scrolls through the framework, as
        // start-up wires it.
        gPlatformHooks.ScrollList = ScrollTrackedList;
        // A list that has not been built counts as empty, so its records are not asked for.
        gPlatformHooks.SelectionListCount = [](int16_t list) {
            return ListIsBuilt(list) ? ListRecordCount(list) : int16_t(0);
        };
    }
};

// Two headers come before Fixed Asset 01, so Fixed Asset 20 is entry 21 counted from 0, beyond the
// 16 rows FigureOf looks at. Nineteen Tabs from the first asset reach it, and it is found only if
// the list has scrolled along with the cursor.
TEST_F(LongChartTest, TabScrollsTheListARowAtATime) {
    OpenAt(0, 0);
    ASSERT_EQ(EditedField(kKind), FigureOf("Fixed Asset 01"));
    for (int i = 0; i < 19; ++i) Key(VK_TAB);
    EXPECT_EQ(HistoricalAccount, R("Fixed Asset 20"));
    EXPECT_EQ(EditedField(kKind), FigureOf("Fixed Asset 20")) << "the account's row is in view";
    EXPECT_EQ(FigureOf("Fixed Asset 01"), 0) << "the list has scrolled";
    TypeField("12.50");
    EXPECT_DOUBLE_EQ(FieldOf("Fixed Asset 20", 1125), 12.50);
    EXPECT_EQ(EditedField(kKind), FigureOf("Fixed Asset 21"));
}

// This account takes the other half of each move, so a figure typed on it would have nothing left
// to balance against.
TEST_F(HistoricalTest, TheOffsetAccountsFigureCannotBeTyped) {
    OpenAt(0, 0);
    TypeFigure("Historical Balancing", "75");
    ASSERT_FALSE(SeenAlerts().empty());
    EXPECT_NE(SeenAlerts().back().text.find("Historical Balancing balances the opening figures"), std::string::npos);
    EXPECT_DOUBLE_EQ(FieldOf("Historical Balancing", 1125), 0);
    EXPECT_EQ(EditedField(kKind), FigureOf("Historical Balancing")) << "the user stays, the figure put back";
}

// Sales of 1,200 at index 5 put -1200 in field 1130 and +1200 in the amount before last year, so
// the account's total stays. The offset account takes +1200 in 1130 and -1200 in 1136, and
// retained earnings +1200 in 1136. The transfer on the first day of the year then credits retained
// earnings with the same 1,200, which brings its balance back to where it was.
TEST_F(HistoricalTest, LastYearsProfitKeepsTheOneEarningsTransferUpToDate) {
    // A decoy of the same date that also debits current earnings. It must be neither taken for the
    // transfer nor changed when the transfer is posted again.
    int16_t other = PostEntry("Opening adjustment", "ADJ 1", 19, R("Current Earnings"), R("Bank Account"), 40);
    OpenAt(1, 5);
    TypeFigure("Sales", "1,200.00");
    EXPECT_DOUBLE_EQ(FieldOf("Sales", 1130), -1200);
    EXPECT_DOUBLE_EQ(FieldOf("Sales", AccountField::kBeforeLastYear), 1200);
    EXPECT_DOUBLE_EQ(FieldOf("Retained Earnings", 1136), 1200);
    EXPECT_DOUBLE_EQ(FieldOf("Historical Balancing", 1136), -1200);

    int16_t transfer = FindEarningsTransfer();
    ASSERT_NE(transfer, 0);
    ASSERT_NE(transfer, other);
    std::vector<int16_t> lines = LinesOf(transfer);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(WordOf(kJournalLinesTable, lines[0], LineAt::kAccount), R("Current Earnings"));
    EXPECT_DOUBLE_EQ(Signed(lines[0]), 1200) << "last year's earnings leave the current earnings";
    EXPECT_DOUBLE_EQ(Signed(lines[1]), -1200);
    EXPECT_EQ(ReadRecordLong(kJournalLinesTable, lines[0], LineAt::kDate), YearStartDate);
    for (int16_t line : lines) EXPECT_EQ(WordOf(kJournalLinesTable, line, LineAt::kSource), kEarningsTransferSource);

    // The figure replaces the earlier one instead of adding to it, so the transfer must come to
    // 1000, not 2200. It is looked up again because reposting may give it other line records.
    TypeFigure("Sales", "1,000.00");
    transfer = FindEarningsTransfer();
    ASSERT_NE(transfer, 0);
    EXPECT_DOUBLE_EQ(Signed(LinesOf(transfer)[0]), 1000) << "the transfer is posted again for the new figure";
    EXPECT_EQ(LinesOf(other).size(), 2u) << "the other entry of the same day is untouched";
    EXPECT_DOUBLE_EQ(Signed(other), 40);

    // Only the net moves after both figures are noted, 1000 each. The transfer is left out because
    // it has journal lines of its own.
    for (auto [account, amount, field] :
         {std::tuple{"Sales", -1000.0, 1130}, {"Sales", 1000.0, 1122}, {"Historical Balancing", 1000.0, 1130},
          {"Historical Balancing", -1000.0, 1136}, {"Retained Earnings", 1000.0, 1136}})
        NoteMove(account, amount, int16_t(field));
    ExpectBooksSound();
}

// Describes an entry that differs from the genuine transfer in at most one respect. A null memo or
// reference means the transfer's own text, and secondOnRetained false puts the second line on the
// bank account.
struct LegacyCase {
    const char* memo;
    const char* reference;
    int16_t source;
    bool secondOnRetained;
    bool found;
    const char* why;
};
const LegacyCase kLegacy[] = {
    {nullptr, nullptr, 0, true, true, "the transfer as it was always posted"},
    {"Opening adjustment", nullptr, 0, true, false, "another memo"},
    {nullptr, "ADJ 1", 0, true, false, "another reference"},
    {nullptr, nullptr, 19, true, false, "recorded in a window"},
    {nullptr, nullptr, 0, false, false, "its second line on another account"},
};

TEST_F(HistoricalTest, ATransferWrittenBeforeTheMarkIsRecognisedOnceAndMarked) {
    char memo[256], reference[256];
    // The texts are read from the same string list the ledger uses, so the genuine case matches
    // whatever wording it holds.
    GetIndString(memo, kHistoricalMessages, kTransferMemo);
    GetIndString(reference, kHistoricalMessages, kTransferReference);
    for (const LegacyCase& c : kLegacy) {
        SCOPED_TRACE(c.why);
        int16_t to = c.secondOnRetained ? R("Retained Earnings") : R("Bank Account");
        int16_t first = PostEntry(c.memo ? c.memo : memo, c.reference ? c.reference : reference, c.source,
                                  R("Current Earnings"), to, 300);
        // The first search has to recognise the entry by its contents and writes the mark into its
        // source. The second can then go by the mark alone.
        int16_t found = FindEarningsTransfer();
        EXPECT_EQ(found, c.found ? first : int16_t(0));
        if (c.found) {
            EXPECT_EQ(WordOf(kJournalLinesTable, first, LineAt::kSource), kEarningsTransferSource);
            EXPECT_EQ(FindEarningsTransfer(), first) << "found again by its mark";
        }
        // Each case must start without a transfer in the books, or the next search could find this
        // one.
        DeleteTransaction(first);
    }
}

TEST_F(HistoricalTest, PostingTheTransferAfreshTakesLastYearsEarnings) {
    // Field 1131 is index 6 of last year. The amount goes straight into the account field, so it
    // has to be noted for the checker as well.
    PostToAccountField(R("Current Earnings"), -1200, 1131);
    NoteMove("Current Earnings", -1200, 1131);
    ASSERT_TRUE(PostEarningsTransfer());
    int16_t transfer = FindEarningsTransfer();
    ASSERT_NE(transfer, 0);
    std::vector<int16_t> lines = LinesOf(transfer);
    EXPECT_DOUBLE_EQ(Signed(lines[0]), 1200) << "a debit of 1,200.00 to linked account 0";
    EXPECT_EQ(WordOf(kJournalLinesTable, lines[1], LineAt::kAccount), R("Retained Earnings"));
    EXPECT_DOUBLE_EQ(Signed(lines[1]), -1200);
    // Posting a second time must replace the transfer. If it added another, retained earnings
    // would stand at -2400 instead of -1200.
    ASSERT_TRUE(PostEarningsTransfer());
    EXPECT_EQ(LinesOf(FindEarningsTransfer()).size(), 2u);
    EXPECT_DOUBLE_EQ(FieldOf("Retained Earnings", AccountField::kBalance), -1200);
}

// The linked account to take away, the place and account to type a figure on, and the name the
// alert has to mention.
struct MissingCase {
    int16_t role;
    int16_t side;
    int16_t period;
    const char* account;
    const char* named;
    const char* why;
};
const MissingCase kMissing[] = {
    {kHistoricalOffsetRole, 0, 0, "Bank Account", "Historical Balancing", "every move needs the offset account"},
    {kRetainedEarningsRole, 1, 5, "Sales", "Retained Earnings", "last year's profit needs the retained earnings"},
};

TEST_F(HistoricalTest, AMissingLinkedAccountIsNamedAndNothingMoves) {
    for (const MissingCase& c : kMissing) {
        SCOPED_TRACE(c.why);
        int16_t kept = LinkedAccount(c.role);
        SetLinked(c.role, 0);
        OpenAt(c.side, c.period);
        // The image is taken with the window already open, so the comparison covers only what the
        // refused figure did.
        books::BooksImage before = books::TakeImage();
        // Alerts from the case before must go, or an old one could satisfy the check.
        SeenAlerts().clear();
        TypeFigure(c.account, "250");
        ASSERT_FALSE(SeenAlerts().empty());
        EXPECT_NE(SeenAlerts().back().text.find(c.named), std::string::npos);
        books::ExpectImagesEqual(before, books::TakeImage());
        EXPECT_EQ(EditedField(kKind), FigureOf(c.account));
        ClickButton(kKind, 5);  // the figure put back leaves without a change
        EXPECT_EQ(Window(kKind), 0);
        // The cases share one set of books. Without this the second case would still lack the
        // offset account and could be refused for the wrong reason.
        SetLinked(c.role, kept);
    }
    // Posting the transfer directly must refuse too, reported by its result.
    SetLinked(kRetainedEarningsRole, 0);
    EXPECT_FALSE(PostEarningsTransfer());
}

}  // namespace
}  // namespace ledgertest
