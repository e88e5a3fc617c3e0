// The chart of accounts' operations: where new accounts go, which changes
// are refused and why, moving accounts with their amounts, deleting,
// opening balances and budgets, and a damaged chart.
#include <cmath>

#include "app/modules.h"
#include "data/tables.h"
#include "ledger/notices.h"
#include "ledger/recordio.h"
#include "tests/ledger/charttest.h"

namespace charttest {
namespace {

// Calls the chart's operations directly, without windows, on accounts the ChartTest base makes
// known by name. Most tests walk a table of cases and hand each case's reason to SCOPED_TRACE, so
// a failure says which rule broke. Results are read back from the account records and from the
// recorded alerts, and many tests end with ExpectChartSound, which looks beyond the fields a test
// names. Program-wide variables such as AbortFlag, DamagedFlag and the payment account outlive a
// single call, so the tests put them back by hand between steps.
class ChartAccountsTest : public ChartTest {
protected:
    // CreateAccount reports the new record's number in spec.created, 0 when none was made. Only a
    // nonzero number is entered in names_, and a second account of the same name would take over
    // the first one's entry there.
    int16_t Create(int16_t accountClass, bool header, const char* name, bool bank = false) {
        AccountSpecFields spec{};
        spec.accountClass = accountClass;
        spec.header = header;
        spec.bank = bank;
        CopyStringMax(name, spec.name, 30);
        CreateAccount(&spec, EditedClassAccountsList);
        if (spec.created != 0) names_[name] = spec.created;
        return spec.created;
    }
    int16_t Parent(const std::string& name) { return Field(Named(name), ChartAt::kParent); }
    int16_t Level(const std::string& name) { return Field(Named(name), ChartAt::kLevel); }
};

// --- creating --------------------------------------------------------------------------

TEST_F(ChartAccountsTest, NewAccountsGoToTheEndOfTheirClass) {
    // The cases build on one another and their order matters: Bank Loan can only land below Long
    // Term Loans because the case before it made that header the last account of class 1.
    struct Case {
        int16_t accountClass;
        bool header;
        const char* name;
        const char* parent;
        int16_t level;
        const char* previous;
        const char* why;
    } cases[] = {
        {0, false, "Petty Cash", "Fixed Assets", 3, "Office Equipment", "after the last detail account of the class"},
        {0, true, "Investments", "Assets", 2, "Fixed Assets", "a header goes last under the class root"},
        {1, true, "Long Term Loans", "Liabilities", 2, "Trade Creditors", "a header in a class of details"},
        {1, false, "Bank Loan", "Long Term Loans", 3, "-", "below the class's last account when it is a header"},
        {5, false, "Insurance", "Expenses", 2, "Travel", "profit and loss alike"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t a = Create(c.accountClass, c.header, c.name);
        ASSERT_NE(a, 0);
        EXPECT_EQ(Name(Parent(c.name)), c.parent);
        EXPECT_EQ(Level(c.name), c.level);
        // The table writes "-" for no previous sibling: Bank Loan is the first child of Long Term
        // Loans, so nothing stands before it.
        EXPECT_EQ(Name(Field(a, ChartAt::kPreviousSibling)), c.previous);
        EXPECT_EQ(Field(a, ChartAt::kNextSibling), 0);
        // The cast to unsigned keeps a set top bit from spreading into the upper bits when the
        // flags are widened for masking.
        uint16_t flags = uint16_t(Field(a, ChartAt::kFlags));
        EXPECT_EQ((flags & kChartHeader) != 0, c.header);
        EXPECT_EQ((flags & kChartPostable) != 0, !c.header);
        // Classes 1 to 4 are credit natured and classes 3 to 5 carry the result flag. So Bank Loan
        // in class 1 has the first and not the second, and Insurance in class 5 the second and not
        // the first.
        EXPECT_EQ((flags & kChartCreditNatured) != 0, c.accountClass != 0 && c.accountClass != 5);
        EXPECT_EQ((flags & kChartResult) != 0, c.accountClass >= 3);
    }
    ExpectChartSound();
}

TEST_F(ChartAccountsTest, EqualNamesKeepTheirOrderInTheNameChain) {
    Create(0, false, "Aardvark");
    int16_t second = 0;
    {
        // Made without the Create helper, which would replace the names_ entry: Named("Aardvark")
        // has to go on meaning the first account for the checks below. The zeroed spec asks for a
        // detail account of class 0, as the first one was.
        AccountSpecFields spec{};
        CopyStringMax("Aardvark", spec.name, 30);
        CreateAccount(&spec, EditedClassAccountsList);
        second = spec.created;
    }
    std::vector<std::string> chain = NameChain();
    ASSERT_GE(chain.size(), 2u);
    EXPECT_EQ(chain[0], "Aardvark");
    EXPECT_EQ(chain[1], "Aardvark");
    // The two names read alike, so only record numbers can show the order: the account made first
    // heads the chain and the second follows it.
    EXPECT_EQ(GetHeaderWord(kAccountsTable, kFirstAccountByNameWord), Named("Aardvark"));
    EXPECT_EQ(Field(Named("Aardvark"), ChartAt::kNextByName), second);
    ExpectChartSound();
}

// Both specs ask for a bank account. The flag has to be granted in class 1 and left off in class
// 3, so a caller cannot take the request for the result.
TEST_F(ChartAccountsTest, ABankFlagNeedsADetailAccountOfClassZeroOrOne) {
    int16_t bank = Create(1, false, "Credit Card", true);
    int16_t notBank = Create(3, false, "Interest Received", true);
    EXPECT_NE(Field(bank, ChartAt::kFlags) & kChartBank, 0);
    EXPECT_EQ(Field(notBank, ChartAt::kFlags) & kChartBank, 0);
}

// --- in use ------------------------------------------------------------------------------

bool gEntryNames = false;
// Answers in place of the sale entry when asked whether it names an account: yes for layout 1
// while gEntryNames is set, whatever the account, and no for any other layout.
bool FakeSaleEntry(int16_t layout, int16_t) { return gEntryNames && layout == 1; }

// Each case puts one use on Travel, reads the code and takes the use away again, so that a single
// reason stands at a time and none is left over to answer for the next case.
TEST_F(ChartAccountsTest, InUseCodesNameTheFirstStandingReason) {
    struct Case {
        int offset;      // a word of the account set to 1, or -1
        int16_t field;   // a money field set to 5.00, or 0
        int16_t expected;
        const char* why;
    } cases[] = {
        {-1, 0, 0, "nothing holds it"},
        {-1, AccountField::kBalance, 15, "a balance"},
        {ChartAt::kFirstLine, 0, 16, "journal lines"},
        {ChartAt::kTemplateUses, 0, 17, "recurring templates"},
        {ChartAt::kInvoiceTemplateUses, 0, 18, "recurring sales"},
        {ChartAt::kItemUses, 0, 19, "items"},
        {ChartAt::kInvoiceLineUses, 0, 20, "sale lines"},
        {-1, AccountField::kLastYearFirst + 3, 21, "last year's period amount"},
        {-1, AccountField::kThisYearFirst + 12, 21, "this year's period 13"},
        {-1, AccountField::kAfterThisYear, 0, "later years are no period of either year"},
    };
    int16_t travel = Named("Travel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The bytes are written straight into the record because a posting moves the balance and a
        // period amount together. Here a balance must stand without a period amount and a period
        // amount without a balance, to tell code 15 from code 21.
        ChangeRecord(kAccountsTable, travel, [&](uint8_t* r) {
            if (c.offset >= 0) PutInt16LE(r + c.offset, 1);
            if (c.field != 0) PutDoubleLE(r + AccountFieldAt(c.field), 5.0);
        });
        EXPECT_EQ(AccountInUseCode(travel), c.expected);
        ChangeRecord(kAccountsTable, travel, [&](uint8_t* r) {
            if (c.offset >= 0) PutInt16LE(r + c.offset, 0);
            if (c.field != 0) PutDoubleLE(r + AccountFieldAt(c.field), 0);
        });
    }
    EXPECT_EQ(AccountInUseCode(Named("Sales")), 22) << "a linked account";
    // Codes 28 to 30 come from program variables and not from the account's record. Each is set
    // back to 0 before the next is tried, and the last reset keeps the value from reaching later
    // tests.
    Watched.reconcileAccount = travel;
    EXPECT_EQ(AccountInUseCode(travel), 28);
    Watched.reconcileAccount = 0;
    ChequePrintAccount = travel;
    EXPECT_EQ(AccountInUseCode(travel), 29);
    ChequePrintAccount = 0;
    PaymentAccount = travel;
    EXPECT_EQ(AccountInUseCode(travel), 30);
    PaymentAccount = 0;
}

TEST_F(ChartAccountsTest, AnEntryBeingMadeNeverHidesJournalLines) {
    int16_t travel = Named("Travel");
    Modules.SaleEntryNamesAccount = FakeSaleEntry;
    gEntryNames = true;
    EXPECT_EQ(AccountInUseCode(travel), 27);
    // Now both reasons stand, the journal line and the open entry. The answer has to change from
    // 27 to 16, which fixes the order in which the reasons are looked at.
    SetWord(kAccountsTable, travel, ChartAt::kFirstLine, 1);
    EXPECT_EQ(AccountInUseCode(travel), 16) << "the lines stand; the open entry comes after them";
    SetWord(kAccountsTable, travel, ChartAt::kFirstLine, 0);
    gEntryNames = false;
    // The hook is a program-wide pointer: left in place, it would go on answering for the sale
    // entry in tests that run later.
    Modules.SaleEntryNamesAccount = nullptr;
}

// --- changing the type --------------------------------------------------------------------

TEST_F(ChartAccountsTest, HeaderIsRefusedAtLevelFourAndWhileInUseOrBudgeted) {
    int16_t deep = Create(0, false, "Float");  // after Office Equipment, level 3
    // Level 4 is asked for, but Office Equipment is a detail account and takes no children, so the
    // new account can only stand beside it at level 3.
    MoveAccount(deep, 4, Named("Office Equipment"));
    ASSERT_EQ(Field(deep, ChartAt::kLevel), 3) << "a detail account beside a detail one keeps its level";

    // A budgetPeriod or balance of 0 leaves that part out. Wages is therefore refused for its
    // budget of 40 in period 3 alone, and Rent for its 12.50 alone.
    struct Case {
        const char* account;
        int16_t budgetPeriod;
        double balance;
        bool allowed;
        int16_t message;
        const char* why;
    } cases[] = {
        {"Travel", 0, 0, true, 0, "a plain detail account"},
        {"Wages", 3, 0, false, kReasonBudgetsItem, "its budgets would stay in the header"},
        {"Rent", 0, 12.5, false, kReasonBalanceItem, "it has a balance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        AbortFlag = 0;
        if (c.budgetPeriod != 0) SetAccountBudget(Named(c.account), c.budgetPeriod, 40);
        if (c.balance != 0) PostAgainstBank(c.account, c.balance, AccountField::kThisYearFirst + 2);
        EXPECT_EQ(MayBecomeHeader(Named(c.account)), c.allowed);
        if (!c.allowed) {
            EXPECT_TRUE(SawMessage(kChartMessages, c.message));
        }
    }
    AbortFlag = 0;
    int16_t wages = Named("Wages");
    // Wages still has the budget of 40 from the table above, so two reasons stand against it now.
    // Exactly one alert, the one about the level, shows that the level is looked at first and ends
    // the check.
    SetWord(kAccountsTable, wages, ChartAt::kLevel, 4);
    SeenAlerts().clear();
    EXPECT_FALSE(MayBecomeHeader(wages));
    EXPECT_EQ(SeenAlerts().size(), 1u);
    EXPECT_EQ(SeenAlerts()[0].text, Message(kChartMessages, kLevelFourHeaderItem));
    SetWord(kAccountsTable, wages, ChartAt::kLevel, 3);
    AbortFlag = 0;
}

TEST_F(ChartAccountsTest, AHeaderTurnedDetailHandsItsSubTreeUpAndKeepsTheTotals) {
    // The three amounts balance (250 - 80 - 170 = 0), and Current Assets comes to hold 170 as the
    // total of its two accounts.
    PostField("Business Bank Account", 250, AccountField::kThisYearFirst + 1);
    PostField("Trade Debtors", -80, AccountField::kThisYearFirst + 1);
    PostField("VAT Control", -170, AccountField::kThisYearFirst + 1);
    double assets = Money(Named("Assets"), AccountField::kBalance);
    MakeAccountDetail(Named("Current Assets"));
    // The former children become siblings right after the account, up from level 3 to 2 and still
    // ahead of Fixed Assets. The account's own level does not change.
    EXPECT_EQ(Tree("Assets"), (std::vector<std::string>{"Current Assets/2", "Business Bank Account/2", "Trade Debtors/2",
                                                         "Fixed Assets/2", "Office Equipment/3"}));
    // The 170 now reaches Assets straight from the two accounts. Had Current Assets kept its old
    // total as a detail account, the same money would count twice, so its balance and its period
    // amount both go to 0.
    EXPECT_EQ(Money(Named("Assets"), AccountField::kBalance), assets);
    EXPECT_EQ(Money(Named("Current Assets"), AccountField::kBalance), 0);
    EXPECT_EQ(Money(Named("Current Assets"), AccountField::kThisYearFirst + 1), 0);
    EXPECT_NE(Field(Named("Current Assets"), ChartAt::kFlags) & kChartPostable, 0);
    ExpectChartSound();
}

// The two obstacles are set up one after the other, each taken away before the next, so the
// message seen belongs to the one that stands. Only with both gone is the change allowed.
TEST_F(ChartAccountsTest, ABankAccountStaysBankWhileItsChequesWaitOrItIsLinked) {
    int16_t bank = Named("Business Bank Account");
    SetWord(kAccountsTable, bank, ChartAt::kPrintPending, 2);
    EXPECT_FALSE(MayStopBeingBank(bank));
    EXPECT_TRUE(SawMessage(kChartMessages, kChequesPendingItem));
    SetWord(kAccountsTable, bank, ChartAt::kPrintPending, 0);
    AbortFlag = 0;
    // The linked accounts are an array of two-byte words in the table's header, so the word of a
    // role lies at twice the role's number from the start of the array.
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * kReceiveBankRole, bank);
    EXPECT_FALSE(MayStopBeingBank(bank));
    EXPECT_TRUE(SawMessage(kChartMessages, kReceiveBankItem));
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * kReceiveBankRole, 0);
    AbortFlag = 0;
    EXPECT_TRUE(MayStopBeingBank(bank));
    // MayStopBeingBank only gives the answer; the change is a separate call, and it has to clear
    // both flag bits.
    SetAccountBankFlag(bank, false);
    EXPECT_EQ(Field(bank, ChartAt::kFlags) & (kChartBank | kChartBankOrResult), 0);
}

// --- deleting ------------------------------------------------------------------------------

TEST_F(ChartAccountsTest, DeletingAHeaderPutsItsChildrenInItsPlace) {
    // Rent and Wages rise from level 3 to 2 and take the place Overheads had, in their old order
    // and before Travel.
    ASSERT_TRUE(DeleteAccount(Named("Overheads")));
    EXPECT_EQ(Tree("Expenses"), (std::vector<std::string>{"Rent/2", "Wages/2", "Travel/2"}));
    // The name chain is threaded apart from the tree, so unlinking the header from its parent and
    // siblings would not by itself take it out here.
    for (const std::string& name : NameChain()) EXPECT_NE(name, "Overheads");
    ExpectChartSound();
}

TEST_F(ChartAccountsTest, DeletingIsRefusedForClassRootsAndAccountsInUse) {
    struct Case {
        const char* account;
        int16_t message;
        const char* why;
    } cases[] = {
        {"Expenses", kClassRootItem, "a class root"},
        {"Sales", kReasonLinkedItem, "a linked account"},
        {"Rent", kReasonBalanceItem, "a balance"},
    };
    // Rent is the only one of the three that needs preparing. The class root and the linked
    // account are refused as they stand, with no amount on them.
    PostAgainstBank("Rent", 300, AccountField::kThisYearFirst + 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        AbortFlag = 0;
        EXPECT_FALSE(DeleteAccount(Named(c.account)));
        EXPECT_TRUE(SawMessage(kChartMessages, c.message));
        EXPECT_TRUE(LedgerRecordExists(kAccountsTable, Named(c.account)));
    }
    AbortFlag = 0;
    ExpectChartSound();
}

TEST_F(ChartAccountsTest, DeletingABudgetedProfitAndLossAccountLeavesNoPhantomBudgets) {
    int16_t earnings = LinkedAccount(kRollUpRole);
    SetAccountBudget(Named("Travel"), 1, 120);
    SetAccountBudget(Named("Travel"), 7, 35.5);
    // A budget on a profit and loss account goes up its own headers and also into the linked
    // account on the balance sheet. Deleting Travel therefore has to take 120 and 35.50 back along
    // both paths, which is why the names below come from both sides.
    ASSERT_EQ(Money(earnings, BudgetField(1)), 120) << "posting rolls budgets up into linked account 0";
    ASSERT_TRUE(DeleteAccount(Named("Travel")));
    for (const char* name : {"Expenses", "Profit and Loss", "Current Year Earnings", "Capital", "Balance Sheet"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Money(Named(name), BudgetField(1)), 0);
        EXPECT_EQ(Money(Named(name), BudgetField(7)), 0);
    }
    ExpectChartSound();
}

TEST_F(ChartAccountsTest, DeletingAnAccountDropsWhatNamesIt) {
    int16_t travel = Named("Travel");
    // This variable holds a record number outside the books. If the deletion left it alone, it
    // would go on naming a record that is gone.
    NewItemAccount = travel;
    ASSERT_TRUE(DeleteAccount(travel));
    EXPECT_EQ(NewItemAccount, Named("Sales")) << "the offer falls back to linked account 10";
    NewItemAccount = 0;
}

// --- opening balances ---------------------------------------------------------------------

TEST_F(ChartAccountsTest, OpeningBalancesGoToThePeriodBeforeTheBooksStart) {
    // With the books starting on 1 February 2024 the balance belongs to January, index 0 of this
    // year. With a start on 1 January it belongs to December, index 11 of last year. Profit and
    // loss accounts are refused in that second case.
    struct Case {
        int year, month;
        const char* account;
        bool posted;
        int16_t field;
        const char* why;
    } cases[] = {
        {2024, 2, "Office Equipment", true, AccountField::kThisYearFirst, "books start in February: January of this year"},
        {2024, 2, "Travel", true, AccountField::kThisYearFirst, "profit and loss too, within this year"},
        {2024, 1, "Office Equipment", true, AccountField::kLastYearFirst + 11, "December of last year"},
        {2024, 1, "Travel", false, 0, "no profit and loss balance before this year"},
        {2022, 6, "Office Equipment", true, AccountField::kBeforeLastYear, "older years"},
        {2026, 6, "Office Equipment", true, AccountField::kAfterThisYear, "later years are clamped, never a budget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetHeaderLong(kAccountsTable, kBooksStartDateLong, int32_t(listfixture::DateOf(c.year, c.month, 1)));
        int16_t a = Named(c.account);
        // The amount already in the field is taken off afterwards, so the check holds whatever the
        // account had there. A refused case names no field and uses 0.
        double before = c.field != 0 ? Money(a, c.field) : 0;
        EXPECT_EQ(PostOpeningBalance(a, 75.25), c.posted);
        if (!c.posted) continue;
        EXPECT_DOUBLE_EQ(Money(a, c.field) - before, 75.25);
        for (int16_t p = 1; p <= kBudgetPeriods; ++p) EXPECT_EQ(Money(a, BudgetField(p)), 0);
        // Taken back so that the cases do not add up. Each 75.25 also had its other side in
        // Historical Balancing, and the check after the loop finds 0 there only if posting and
        // reversal met in the same place.
        PostOpeningBalance(a, -75.25);
    }
    EXPECT_EQ(Money(Named("Historical Balancing"), AccountField::kOpeningBalance), 0);
}

TEST_F(ChartAccountsTest, AnOpeningBalanceIsOffsetInLinkedAccountFour) {
    ASSERT_TRUE(PostOpeningBalance(Named("Office Equipment"), 1200));
    EXPECT_EQ(Money(Named("Office Equipment"), AccountField::kOpeningBalance), 1200);
    // The other side has the opposite sign and enters the opening balance as well as the balance.
    // Both accounts lie under Balance Sheet, so 1200 - 1200 leaves its total at 0.
    EXPECT_EQ(Money(Named("Historical Balancing"), AccountField::kOpeningBalance), -1200);
    EXPECT_EQ(Money(Named("Historical Balancing"), AccountField::kBalance), -1200);
    EXPECT_EQ(Money(Named("Balance Sheet"), AccountField::kBalance), 0);
    ExpectChartSound();
}

// --- moving --------------------------------------------------------------------------------

TEST_F(ChartAccountsTest, MovesFollowTheLevelAndTargetRules) {
    // The level and target are what is asked for, the parent and newLevel what must come of it. In
    // the fourth case Wages is to go to level 2 at Rent, which is at level 3. The place is found
    // at Rent's ancestor on level 2, Overheads, so Wages lands after it under Expenses.
    struct Case {
        const char* account;
        int16_t level;
        const char* target;
        bool moved;
        const char* parent;
        int16_t newLevel;
        const char* why;
    } cases[] = {
        {"Travel", 3, "Wages", true, "Overheads", 3, "beside a detail account at its level"},
        {"Travel", 4, "Rent", true, "Overheads", 3, "no deeper than a detail target"},
        {"Travel", 3, "Travel", false, "Overheads", 3, "onto itself"},
        {"Wages", 2, "Rent", true, "Expenses", 2, "shallower: after the target's ancestor"},
        {"Overheads", 4, "Wages", true, "Expenses", 2, "a header beside a level-2 detail account stays at level 2"},
        {"Wages", 3, "Overheads", true, "Overheads", 3, "under a header: its first child"},
    };
    // Each case works on the chart the one before left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(MoveAccount(Named(c.account), c.level, Named(c.target)), c.moved);
        // Checked after a refusal too: Travel dropped onto itself must still be where the first
        // two cases left it.
        EXPECT_EQ(Name(Parent(c.account)), c.parent);
        EXPECT_EQ(Level(c.account), c.newLevel);
        ExpectChartSound();
    }
    // Rent and Travel were already under Overheads when the last case moved Wages there, so being
    // first child shows that it went in before them and not after.
    EXPECT_EQ(Field(Named("Overheads"), ChartAt::kFirstChild), Named("Wages"));
}

TEST_F(ChartAccountsTest, AMoveUnderItsOwnSubTreeBeepsAndChangesNothing) {
    MoveAccount(Named("Travel"), 3, Named("Wages"));
    std::vector<std::string> before = Tree("Expenses");
    size_t beeps = GetBeepJournal().size();
    // Rent lies below Overheads. Carrying out the move would cut the whole branch off from
    // Expenses and close it into a ring.
    EXPECT_FALSE(MoveAccount(Named("Overheads"), 3, Named("Rent")));
    EXPECT_EQ(GetBeepJournal().size(), beeps + 1);
    EXPECT_EQ(Tree("Expenses"), before);
}

TEST_F(ChartAccountsTest, ASubTreeTwoLevelsDeepStaysAtLevelTwo) {
    int16_t fixed = Named("Fixed Assets");
    // The header takes its accounts along: it goes from level 2 to 3 and they go from 3 to 4, the
    // deepest level there is.
    ASSERT_TRUE(MoveAccount(Named("Current Assets"), 3, fixed));
    EXPECT_EQ(Level("Current Assets"), 3);
    EXPECT_EQ(Level("Trade Debtors"), 4);
    // Fixed Assets now holds two levels below it: it cannot go deeper.
    EXPECT_FALSE(MoveAccount(fixed, 3, Named("Capital")));
    // At level 3 it would push Trade Debtors down to level 5.
    EXPECT_EQ(Level("Fixed Assets"), 2);
    ExpectChartSound();
}

TEST_F(ChartAccountsTest, MovingAnAccountCarriesItsAmountsToItsNewAncestors) {
    PostAgainstBank("Rent", 900, AccountField::kThisYearFirst + 2);
    PostAgainstBank("Travel", 45, AccountField::kThisYearFirst + 2);
    SetAccountBudget(Named("Rent"), 2, 700);
    // Expenses stands above Rent before and after the move, so its total has to come out the same,
    // while Overheads between them loses both the 900 and the budget of 700.
    double expenses = Money(Named("Expenses"), AccountField::kBalance);
    ASSERT_TRUE(MoveAccount(Named("Rent"), 2, Named("Travel")));
    EXPECT_EQ(Money(Named("Overheads"), AccountField::kBalance), 0);
    EXPECT_EQ(Money(Named("Overheads"), BudgetField(2)), 0);
    EXPECT_EQ(Money(Named("Expenses"), AccountField::kBalance), expenses);
    EXPECT_EQ(Money(Named("Expenses"), BudgetField(2)), 700);
    // 900 for Rent and 45 for Travel: the linked account counts both wherever they stand among the
    // expenses.
    EXPECT_EQ(Money(LinkedAccount(kRollUpRole), AccountField::kBalance), 945);
    ExpectChartSound();
}

// --- budgets -------------------------------------------------------------------------------

TEST_F(ChartAccountsTest, ABudgetMovesEveryHeaderAboveByTheDifference) {
    SetAccountBudget(Named("Rent"), 5, 400);
    SetAccountBudget(Named("Wages"), 5, 1000);
    // Replacing 400 by 450 may add only the 50 between them to the headers: 400 + 1000 + 50 =
    // 1450. Adding the new figure whole would give 1850.
    SetAccountBudget(Named("Rent"), 5, 450);
    for (const char* name : {"Overheads", "Expenses", "Profit and Loss"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Money(Named(name), BudgetField(5)), 1450);
    }
    EXPECT_EQ(Money(Named("Rent"), AccountField::kBalance), 0) << "budgets never touch the balance";
    EraseAccountBudgets(Named("Rent"));
    EXPECT_EQ(Money(Named("Overheads"), BudgetField(5)), 1000);
    ExpectChartSound();
}

TEST_F(ChartAccountsTest, TheCalculatorSpreadsToExactPence) {
    // Type 0 turns 1000 into 1000 * 52 / 12 = 4333.33 a month, type 1 turns 100 into 100 * 26 / 12
    // = 216.67, and type 3 takes the amount as it is. The increase of 5 is added to the monthly
    // figure, giving 221.67. With 10 percent, 146.41 becomes 161.051, is kept as 161.05, and the
    // next month starts from that.
    struct Case {
        const char* account;
        int16_t type;
        BudgetIncreaseMode mode;
        double amount, increase, percent;
        std::vector<double> budgets;  // stored, the first months
        const char* why;
    } cases[] = {
        {"Rent", 0, kIncreaseByAmount, 1000, 0, 0, std::vector<double>(12, 4333.33), "52 weeks over 12 months"},
        {"Rent", 3, kIncreaseByPercent, 100, 0, 10, {100, 110, 121, 133.1, 146.41, 161.05, 177.16}, "each month rounded first"},
        {"Rent", 1, kIncreaseByAmount, 100, 5, 0, {216.67, 221.67, 226.67}, "fortnightly with an increase"},
        {"Sales", 3, kIncreaseByAmount, 500, 0, 0, {-500, -500}, "an income account stores credits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t a = Named(c.account);
        SpreadBudgets(a, c.type, c.mode, c.amount, c.increase, c.percent);
        // Compared exactly and without a tolerance: an unrounded 4333.3333 would fail. Only the
        // months a case lists are looked at.
        for (size_t i = 0; i < c.budgets.size(); ++i) EXPECT_EQ(Money(a, BudgetField(int16_t(i + 1))), c.budgets[i]) << "month " << i + 1;
        EXPECT_EQ(Money(a, BudgetField(13)), 0) << "budget 13 stays";
    }
    ExpectChartSound();
}

// --- a damaged chart --------------------------------------------------------------------------

TEST_F(ChartAccountsTest, ADamagedLevelOrClassIsNeverUsedAsAnIndex) {
    struct Case {
        int offset;
        int16_t value;
        const char* why;
    } cases[] = {
        {ChartAt::kLevel, 9, "a level below 4"},
        {ChartAt::kLevel, -1, "a negative level"},
        {ChartAt::kClass, 6, "a class beyond 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t travel = Named("Travel");
        int16_t kept = Field(travel, c.offset);
        // Cleared for each case, so that a DamagedFlag found set below comes from this case's
        // value and not from the one before.
        ClearFileDamage();
        SetWord(kAccountsTable, travel, c.offset, c.value);
        AccountNode node{};
        EXPECT_FALSE(ReadAccountNode(travel, &node));
        // The level and the target asked for are sound in themselves; the refusal has to come from
        // the damaged record of the account being moved.
        EXPECT_FALSE(MoveAccount(travel, 2, Named("Rent")));
        EXPECT_NE(DamagedFlag, 0);
        SetWord(kAccountsTable, travel, c.offset, kept);
    }
    ClearFileDamage();
    // Just outside the range of 0 to 5 on either side the answer is 0, no account, and not a word
    // read from beyond the table of roots.
    EXPECT_EQ(ClassRootOf(6), 0);
    EXPECT_EQ(ClassRootOf(-1), 0);
}

TEST_F(ChartAccountsTest, AParentChainWithACycleMarksTheFileDamaged) {
    // Overheads' parent made Rent, which lies below it: the chain loops.
    SetWord(kAccountsTable, Named("Overheads"), ChartAt::kParent, Named("Rent"));
    ClearFileDamage();
    // From Wages the way up is Overheads, Rent, Overheads again, and it never comes to a root. The
    // call returns at all only because the walk gives up and marks the file.
    RollAccountIntoParents(-1, Named("Wages"));
    EXPECT_NE(DamagedFlag, 0);
    ClearFileDamage();
    // Travel hangs directly under Expenses, off the loop, so its question still gets the plain
    // answer no.
    EXPECT_FALSE(AccountIsWithin(Named("Travel"), Named("Income")));
    // Walking down follows the child links and not the parents, so it needs a loop of its own:
    // Overheads leads to Rent and Rent back to Overheads.
    SetWord(kAccountsTable, Named("Rent"), ChartAt::kFirstChild, Named("Overheads"));
    std::vector<int16_t> tree;
    EXPECT_FALSE(AccountSubtree(Named("Expenses"), &tree));
    EXPECT_NE(DamagedFlag, 0);
    ClearFileDamage();
}

}  // namespace
}  // namespace charttest
