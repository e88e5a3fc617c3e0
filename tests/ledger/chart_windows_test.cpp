// The chart of accounts' windows driven as a person would on the headless
// screen: the Accounts list with its tabs and buttons, Account
// Information (new accounts, renames, types, opening balances, erase),
// the budgets window and its calculator, and Account Levels; the checker
// of the books after each change, and pictures of the two main windows.
#include "app/framework.h"
#include "ledger/chartwindows.h"
#include "ledger/recordio.h"
#include "platform/deferred.h"
#include "tests/ledger/charttest.h"
#include "win16/screen/screen.h"

namespace charttest {
namespace {

// Works the chart's windows through clicks, keys and typed text, then reads the outcome from the
// account records, the windows' items and program variables such as ShownAccount and
// AccountsListSelection. A typed value takes effect when its field is left, so the tests go to a
// field, type, and only then look. Queued work is run by Pump, which some steps need before their
// result can be seen. Tests that change the chart mostly end with ExpectChartSound, and
// ExpectPicture covers what the windows look like.
constexpr int16_t kListKind = AccountsListWindow, kInfoKind = AccountInformationWindow,
                  kBudgetsKind = AccountBudgetsWindow, kCalcKind = BudgetCalculatorWindow,
                  kLevelsKind = AccountLevelsWindow;

// Adds ways to read the list windows, whose rows are runs of consecutive item ids starting at
// 1001.
class ChartWindowsTest : public ChartTest {
protected:
    // The accounts shown by the list's rows, by name.
    std::vector<std::string> ListedNames(int16_t kind, int16_t itemsPerRow) {
        // The row loop has no limit of its own. It ends at the first row that has no item, or
        // whose items all have record number 0, so empty rows below the last account add no names.
        std::vector<std::string> names;
        for (int16_t row = 0;; ++row) {
            DisplayItem* first = ItemOf(kind, int16_t(1001 + itemsPerRow * row));
            if (first == nullptr) break;
            int16_t account = 0;
            // The account need not be on a row's first item, so the first nonzero record number
            // found in the row is taken.
            for (int16_t k = 0; k < itemsPerRow && account == 0; ++k)
                account = ItemOf(kind, int16_t(1001 + itemsPerRow * row + k))->recno;
            if (account == 0) break;
            names.push_back(Name(account));
        }
        return names;
    }
    // The selection zone of the row that shows the account.
    int16_t SelectionZone(const std::string& name) {
        // Rows are 19 ids apart and the zones looked at are at offsets 15 to 18; for row 2 that is
        // 1054 to 1057. The result is 0 when the list does not show the account, for instance
        // because another class's tab is in front.
        int16_t a = Named(name);
        for (int16_t row = 0; ItemOf(kListKind, int16_t(1001 + 19 * row)) != nullptr; ++row) {
            for (int16_t k = 15; k <= 18; ++k) {
                int16_t id = int16_t(1001 + 19 * row + k);
                if (ItemOf(kListKind, id)->recno == a) return id;
            }
        }
        return 0;
    }
    void TypeName(const char* name) { TypeField(name); }
    void ShowAccountInfo(const std::string& name) {
        Show(kInfoKind, Named(name));
        // A failed ASSERT leaves only this helper, and the calling test carries on from the next
        // line.
        ASSERT_EQ(ShownAccount, Named(name));
    }
};

// --- the Accounts list ----------------------------------------------------------------

TEST_F(ChartWindowsTest, ListsAccountsOpensTheAccountsList) {
    // The menu command is queued with its two numbers packed into one long, 2 in the low word and
    // 209 in the high one. The window opens only when Pump runs the queue.
    PostDeferred(QueueMenuCommand, MAKELONG(2, 209));
    Pump();
    EXPECT_NE(Window(kListKind), 0);
}

TEST_F(ChartWindowsTest, TheAccountsListShowsAClassInTreeOrderBehindItsTab) {
    ASSERT_NE(Open(kListKind), 0);
    // No tab has been clicked, and the list shows class 0. Tree order puts each header directly
    // before the accounts below it.
    EXPECT_EQ(ListedNames(kListKind, 19), (std::vector<std::string>{"Assets", "Current Assets", "Business Bank Account",
                                                                     "Trade Debtors", "Fixed Assets", "Office Equipment"}));
    ClickItem(kListKind, 15);  // the Expenses tab
    // The tabs' item numbers are ten above the class here: item 15 for class 5, as item 13 is for
    // class 3 in a later test.
    EXPECT_EQ(AccountsListClass, 5);
    EXPECT_EQ(ListedNames(kListKind, 19), (std::vector<std::string>{"Expenses", "Overheads", "Rent", "Wages", "Travel"}));
}

TEST_F(ChartWindowsTest, ASelectedRowOpensInAccountInformation) {
    Open(kListKind);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Window(kListKind), 0))) << "nothing selected, nothing to edit";
    // This click sets AccountsListSelection, which does two things: it enables button 0 and
    // decides which account that button opens.
    ClickItem(kListKind, SelectionZone("Trade Debtors"));
    EXPECT_EQ(AccountsListSelection, Named("Trade Debtors"));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Window(kListKind), 0)));
    ClickButton(kListKind, 0);
    ASSERT_NE(Window(kInfoKind), 0);
    EXPECT_EQ(ShownAccount, Named("Trade Debtors"));
}

TEST_F(ChartWindowsTest, NewStartsAnAccountOfTheTabsClass) {
    Open(kListKind);
    ClickItem(kListKind, 13);  // Income
    ClickButton(kListKind, 1);
    ASSERT_NE(Window(kInfoKind), 0);
    // No record exists yet. Until a name is given, the choices for the new account wait in
    // AccountSpec, with the class taken from the tab.
    EXPECT_EQ(ShownAccount, 0);
    EXPECT_EQ(AccountSpec.accountClass, 3);
    Type("Commission Received");
    // Leaving the name field is what creates the account; from then on ShownAccount holds its
    // record number.
    Key(VK_TAB);
    int16_t made = ShownAccount;
    ASSERT_NE(made, 0);
    EXPECT_EQ(Name(made), "Commission Received");
    EXPECT_EQ(Field(made, ChartAt::kClass), 3);
    EXPECT_EQ(Name(Field(made, ChartAt::kParent)), "Income");
    // The list window stayed open behind this one and catches up when the queue runs. A new
    // account goes to the end of its class, so it must be the last row.
    Pump();
    EXPECT_EQ(ListedNames(kListKind, 19).back(), "Commission Received") << "the list follows the new account";
    ExpectChartSound();
}

TEST_F(ChartWindowsTest, TheAccountsListLooksRight) {
    PostAgainstBank("Trade Debtors", 12345.67, AccountField::kThisYearFirst + 1);
    PostAgainstBank("Office Equipment", 2499.99, AccountField::kThisYearFirst + 1);
    // PostField touches the named account and leaves the other side to the caller, so 20000 is
    // matched here by -20000 in the capital account.
    PostField("Business Bank Account", 20000, AccountField::kThisYearFirst);
    PostField("Owner's Capital", -20000, AccountField::kThisYearFirst);
    SetRole(kSpendBankRole, "Business Bank Account");
    Open(kListKind);
    ClickItem(kListKind, SelectionZone("Trade Debtors"));
    ExpectPicture(kListKind, "accounts-list.png");
}

// --- Account Information ----------------------------------------------------------------

TEST_F(ChartWindowsTest, RenamesAreRefusedOnlyForAnotherAccountsName) {
    // The cases rename one account in turn: the second leaves TRADE DEBTORS, the third Customers,
    // and the empty name must leave Customers standing. Names are compared without regard to
    // letter case, so the account itself has to be left out of the search, or correcting its
    // capitals would be refused.
    struct Case {
        const char* typed;
        bool refused;
        const char* name;
        const char* why;
    } cases[] = {
        {"trade CREDITORS", true, "Trade Debtors", "another account's name in other letter cases"},
        {"TRADE DEBTORS", false, "TRADE DEBTORS", "its own name in other letter cases"},
        {"Customers", false, "Customers", "a new name"},
        {"", true, "Customers", "no name"},
    };
    ShowAccountInfo("Trade Debtors");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        // After a refusal the name field is still being edited and the next case types straight
        // into it. After a rename the window has moved on to field 3 and has to be brought back.
        if (EditedField(kInfoKind) != 2) ClickItem(kInfoKind, 2);
        TypeField(c.typed);
        EXPECT_EQ(!SeenAlerts().empty(), c.refused);
        // Looked up by record number, because the name is the very thing that changes.
        EXPECT_EQ(Name(ShownAccount), c.name);
        EXPECT_EQ(EditedField(kInfoKind), c.refused ? 2 : 3) << "a refusal keeps the name field";
    }
    ExpectChartSound();
}

TEST_F(ChartWindowsTest, AnOpeningBalanceIsTypedOnceAndOffset) {
    ShowAccountInfo("Office Equipment");
    Key(VK_TAB);
    ASSERT_EQ(EditedField(kInfoKind), 3);
    TypeField("1500.00");
    EXPECT_EQ(Money(Named("Office Equipment"), AccountField::kOpeningBalance), 1500);
    EXPECT_EQ(Money(Named("Historical Balancing"), AccountField::kOpeningBalance), -1500);
    ExpectChartSound();
    // The same figure again posts nothing more.
    Key(VK_TAB);
    // The figure typed is the balance the account shall have, not an amount to add: the second
    // entry differs from the first by 0, where adding it would make 3000.
    TypeField("1500.00");
    EXPECT_EQ(Money(Named("Office Equipment"), AccountField::kOpeningBalance), 1500);
    // A credit-natured account shows its balance positive and stores it
    // as a credit.
    ShowAccountInfo("Trade Creditors");
    Key(VK_TAB);
    TypeField("250.00");
    EXPECT_EQ(Money(Named("Trade Creditors"), AccountField::kOpeningBalance), -250);
    ExpectChartSound();
}

TEST_F(ChartWindowsTest, ANewHeaderIsPreparedWithItsRadioAndMadeByItsName) {
    // A record number of -1 asks for a new account, which starts out in class 1 here.
    Show(kInfoKind, -1);
    ASSERT_EQ(ShownAccount, 0);
    EXPECT_EQ(AccountSpec.accountClass, 1);
    // With no record to change, the radio button only alters the prepared spec. The account is
    // made as a header when the name is typed further down.
    ClickButton(kInfoKind, 11);
    EXPECT_EQ(AccountSpec.header, 1);
    ClickItem(kInfoKind, 2);
    TypeField("Long Term Liabilities");
    int16_t made = ShownAccount;
    ASSERT_NE(made, 0);
    EXPECT_NE(Field(made, ChartAt::kFlags) & kChartHeader, 0);
    EXPECT_EQ(Field(made, ChartAt::kLevel), 2);
    EXPECT_EQ(Name(Field(made, ChartAt::kPreviousSibling)), "Trade Creditors");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Window(kInfoKind), 1))) << "a header has no budgets";
    ClickButton(kInfoKind, 0);
    EXPECT_EQ(Window(kInfoKind), 0) << "opened for one account, it closes when done";
    ExpectChartSound();
}

TEST_F(ChartWindowsTest, TheOffsetAccountsOpeningBalanceCannotBeTyped) {
    ShowAccountInfo("Historical Balancing");
    Key(VK_TAB);
    // Historical Balancing takes the other side of the opening balances, so a figure typed for it
    // would have to be offset in the account itself.
    TypeField("99.00");
    EXPECT_TRUE(SawMessage(kChartMessages, kOffsetBalanceItem) || !SeenAlerts().empty());
    EXPECT_EQ(Money(Named("Historical Balancing"), AccountField::kOpeningBalance), 0);
}

TEST_F(ChartWindowsTest, TheRadioButtonsChangeTheTypeUnderTheRules) {
    ShowAccountInfo("Travel");
    ClickButton(kInfoKind, 11);  // Header
    EXPECT_NE(Field(Named("Travel"), ChartAt::kFlags) & kChartHeader, 0);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(Window(kInfoKind), 14))) << "a header offers its total";
    ClickButton(kInfoKind, 12);  // Detail again
    EXPECT_EQ(Field(Named("Travel"), ChartAt::kFlags) & kChartHeader, 0);
    // Rent holds a balance: it cannot become a header.
    PostAgainstBank("Rent", 650, AccountField::kThisYearFirst + 1);
    // Travel went both ways freely because it holds nothing. Rent is brought up after its posting
    // of 650, so the same click now meets a balance.
    ShowAccountInfo("Rent");
    SeenAlerts().clear();
    ClickButton(kInfoKind, 11);
    EXPECT_TRUE(SawMessage(kChartMessages, kReasonBalanceItem));
    EXPECT_EQ(Field(Named("Rent"), ChartAt::kFlags) & kChartHeader, 0);
    // The state is asked of the button itself: after the refusal it must not stay checked while
    // the record is still a detail account.
    EXPECT_EQ(SendMessage(GetDlgItem(Window(kInfoKind), 11), BM_GETCHECK, 0, 0), 0) << "the radios show the type";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Window(kInfoKind), 13))) << "no bank accounts among expenses";
    ExpectChartSound();
}

TEST_F(ChartWindowsTest, EraseDeletesTheAccountShownUnlessItIsInUse) {
    ShowAccountInfo("Wages");
    EraseCommand();
    EXPECT_FALSE(LedgerRecordExists(kAccountsTable, Named("Wages")));
    // The window stays but shows no account, so nothing typed next can reach the deleted record.
    EXPECT_EQ(ShownAccount, 0);
    ExpectChartSound();
    ShowAccountInfo("Sales");
    SeenAlerts().clear();
    EraseCommand();
    EXPECT_TRUE(SawMessage(kChartMessages, kReasonLinkedItem));
    EXPECT_TRUE(LedgerRecordExists(kAccountsTable, Named("Sales")));
    // After a refusal the window has to stay on the account, as the record is still there.
    EXPECT_EQ(ShownAccount, Named("Sales"));
}

TEST_F(ChartWindowsTest, AccountInformationLooksRight) {
    PostAgainstBank("Sales", -48250.75, AccountField::kThisYearFirst + 2);
    ShowAccountInfo("Business Bank Account");
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * kSpendBankRole, Named("Business Bank Account"));
    // A link stands in two places, the role's word in the table header and a flag in the account's
    // own record. Both are written so that they agree; the other flags are kept by setting the one
    // bit.
    SetWord(kAccountsTable, Named("Business Bank Account"), ChartAt::kFlags,
            int16_t(Field(Named("Business Bank Account"), ChartAt::kFlags) | kChartLinked));
    Key(VK_TAB);
    TypeField("5000.00");
    // Going to another account and back has the window show this one afresh, after the link was
    // written straight into the records while the window was open.
    ShowAccountInfo("Trade Debtors");
    ShowAccountInfo("Business Bank Account");
    ExpectPicture(kInfoKind, "account-information.png");
}

// --- budgets ----------------------------------------------------------------------------

TEST_F(ChartWindowsTest, ATypedBudgetReachesEveryHeaderAbove) {
    Show(kBudgetsKind, Named("Rent"));
    ASSERT_NE(Window(kBudgetsKind), 0);
    // Period 1 is typed in field 40 and period 2 in field 41, so the window opens ready for the
    // first period.
    ASSERT_EQ(EditedField(kBudgetsKind), 40);
    TypeField("800.00");
    EXPECT_EQ(Money(Named("Rent"), BudgetField(1)), 800);
    EXPECT_EQ(Money(Named("Overheads"), BudgetField(1)), 800);
    EXPECT_EQ(EditedField(kBudgetsKind), 41) << "on to the next period";
    // An income account: 500.00 typed is a credit of 500.00.
    Show(kBudgetsKind, Named("Sales"));
    TypeField("500.00");
    EXPECT_EQ(Money(Named("Sales"), BudgetField(1)), -500);
    ExpectChartSound();
}

TEST_F(ChartWindowsTest, TheCalculatorFillsTheTwelveMonths) {
    Show(kBudgetsKind, Named("Wages"));
    ClickButton(kBudgetsKind, 1);
    ASSERT_NE(Window(kCalcKind), 0);
    ASSERT_EQ(EditedField(kCalcKind), 2);
    TypeField("100.00");
    ClickButton(kCalcKind, 3);  // a percentage
    ASSERT_EQ(EditedField(kCalcKind), 4);
    TypeField("10");
    ClickButton(kCalcKind, 0);
    EXPECT_EQ(Window(kCalcKind), 0);
    // These are the figures SpreadBudgets gives for 100 and 10 percent with type 3, so the window
    // is seen to pass its fields on as typed.
    const double expected[] = {100, 110, 121, 133.1, 146.41, 161.05};
    for (int16_t p = 1; p <= 6; ++p) EXPECT_EQ(Money(Named("Wages"), BudgetField(p)), expected[p - 1]) << p;
    ExpectChartSound();
}

TEST_F(ChartWindowsTest, TheBudgetsAndTheCalculatorLookRight) {
    // Last year gets all twelve months, from 2150 in the first to 2150 + 35.5 * 11 = 2540.50 in
    // the last. This year gets only two, 2400 and 2412.25, so the picture has both filled and
    // empty periods.
    for (int16_t p = 0; p < 12; ++p) {
        PostAgainstBank("Wages", 2150 + 35.5 * p, int16_t(AccountField::kLastYearFirst + p));
        if (p < 2) PostAgainstBank("Wages", 2400 + 12.25 * p, int16_t(AccountField::kThisYearFirst + p));
    }
    SpreadBudgets(Named("Wages"), 3, kIncreaseByPercent, 2450, 0, 1.5);
    Show(kBudgetsKind, Named("Wages"));
    ExpectPicture(kBudgetsKind, "account-budgets.png");
    ClickButton(kBudgetsKind, 1);
    ExpectPicture(kCalcKind, "budget-calculator.png");
}

TEST_F(ChartWindowsTest, TheCalculatorRefusesAmountsOutOfRange) {
    Show(kBudgetsKind, Named("Wages"));
    ClickButton(kBudgetsKind, 1);
    SeenAlerts().clear();
    TypeField("10000000.00");
    EXPECT_EQ(SeenAlerts().size(), 1u);
    EXPECT_EQ(EditedField(kCalcKind), 2) << "the field stays current";
    // A refused figure must not be kept either: the amount is still the 0 it had before, so a
    // later press of the button could not spread it.
    EXPECT_EQ(CalcAmount, 0);
}

TEST_F(ChartWindowsTest, DeletingTheAccountClosesItsBudgets) {
    Show(kBudgetsKind, Named("Travel"));
    ShowAccountInfo("Travel");
    EraseCommand();
    // Two windows show Travel, and it is erased through one of them. The other has to close and
    // forget the account, or a budget typed there would go to a record that no longer exists.
    EXPECT_EQ(Window(kBudgetsKind), 0);
    EXPECT_EQ(BudgetsAccount, 0);
}

// --- Account Levels ---------------------------------------------------------------------

TEST_F(ChartWindowsTest, DraggingAnAccountRightPutsItUnderTheHeaderAbove) {
    Open(kListKind);
    ClickItem(kListKind, 15);  // Expenses
    ClickButton(kListKind, 3);
    ASSERT_NE(Window(kLevelsKind), 0);
    EXPECT_EQ(AccountLevelsClass, 5);
    EXPECT_EQ(ListedNames(kLevelsKind, 4), (std::vector<std::string>{"Expenses", "Overheads", "Rent", "Wages", "Travel"}));
    // Travel (row 4, level 2) dragged one column right, no rows up or
    // down: the row above (Wages) is the target, at level 3.
    DisplayItem* travel = ItemOf(kLevelsKind, int16_t(1001 + 4 * 4 + 1));
    ASSERT_NE(travel, nullptr);
    RECT r = ToRECT(travel->rect);
    DisplayItem* next = ItemOf(kLevelsKind, int16_t(1001 + 4 * 4 + 2));
    // The distance between the left edges of two neighbouring columns is the width of one level,
    // so the drag is measured from the window's own layout.
    int pitch = next->rect.left - travel->rect.left;
    POINT p = OnScreen(Window(kLevelsKind), r.left + 10, (r.top + r.bottom) / 2);
    PushScreenMouseMove(p.x, p.y);
    PushScreenButtonDown(p.x, p.y);
    // The mouse goes across in two steps with the button held, and at an unchanged height, so the
    // row above stays the target.
    PushScreenMouseMove(p.x + pitch / 2, p.y);
    PushScreenMouseMove(p.x + pitch, p.y);
    PushScreenButtonUp(p.x + pitch, p.y);
    Pump();
    // Wages is a detail account at level 3, so Travel comes to stand beside it and shares its
    // parent.
    EXPECT_EQ(Name(Field(Named("Travel"), ChartAt::kParent)), "Overheads");
    EXPECT_EQ(Field(Named("Travel"), ChartAt::kLevel), 3);
    // Travel was the last row already, so the order of the names stays the same; only the parent
    // and the level tell that it moved.
    EXPECT_EQ(ListedNames(kLevelsKind, 4), (std::vector<std::string>{"Expenses", "Overheads", "Rent", "Wages", "Travel"}));
    ExpectChartSound();
    ExpectPicture(kLevelsKind, "account-levels.png");
}

}  // namespace
}  // namespace charttest
