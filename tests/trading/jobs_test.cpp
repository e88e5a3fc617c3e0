// Jobs: their figures against the allocations that posting makes, Job
// Information's fields driven as a person would, the refusals and the
// deletion that takes a job's allocations with it, and the jobs list.
#include <cstring>

#include "ledger/allocation.h"
#include "ledger/periods.h"
#include "ledger/posting.h"
#include "ledger/spendmoney.h"
#include "ledger/transfermoney.h"
#include "tests/trading/tradingtest.h"
#include "trading/jobs.h"
#include "trading/saleentry.h"
#include "trading/sales.h"

namespace {

using namespace tradingtest;

class JobsTest : public TradingTest {
protected:
    // The chart is made after the base set-up, and the link to the capital account last, because R
    // needs the account to be there.
    void SetUp() override {
        TradingTest::SetUp();
        MakeStandardChart();
        // Profit and loss rolls up into the capital account.
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords, R("Capital Account"));
    }
    // Puts the job where its number sorts and returns its record. Callers must use a number that
    // is still free.
    int16_t NewJob(const char* number) {
        bool exact = false;
        return CreateJob(JobNumberPosition(number, &exact), number);
    }
    // Takes a field number, not an offset; JobFieldAt turns it into the place of the amount in the
    // record.
    static double Slot(int16_t job, int16_t field) { return StoredDouble(kJobsTable, job, JobFieldAt(field)); }
    // Posts one two-line entry dated in March 2024 (this year's period 3):
    // debit the first account, credit the second, the job on one line.
    int16_t Post(const char* debit, const char* credit, double amount, int16_t job, bool onDebit) {
        PostingLine lines[2] = {};
        lines[0].debit = amount;
        lines[0].account = R(debit);
        lines[1].credit = amount;
        lines[1].account = R(credit);
        // A reference, so the job goes into the array itself before it is copied to the handle.
        PostingLine& jobbed = lines[onDebit ? 0 : 1];
        jobbed.job = job;
        // Marks the allocation as income when the word at 18 of the account is 3, and as expense
        // otherwise. Sales gives 1 and Rent 0, whichever side of the entry the line is on.
        jobbed.jobIncome = WordOf(kAccountsTable, jobbed.account, 18) == 3 ? 1 : 0;
        Handle h = nullptr;
        // The lines are handed over in a handle of exactly their size. It belongs to this function
        // and is freed once the entry is posted.
        NewClearedHandle(&h, sizeof lines);
        std::memcpy(h, lines, sizeof lines);
        TransactionHeader header{};
        header.date = listfixture::DateOf(2024, 3, 12);
        header.journalCode = kCashJournal;
        CopyString("J1", header.reference);
        // The callers expect 2 back, for the two lines of the entry.
        int16_t posted = PostTransaction(&header, h);
        DisposHandle(h);
        return posted;
    }
    // Walks the chain in number order and stops at 100, so that a chain in a circle makes the test
    // fail instead of hang.
    std::vector<std::string> Numbers() {
        std::vector<std::string> v;
        char text[256];
        for (int16_t j = GetHeaderWord(kJobsTable, JobsHeader::kFirst); j != 0 && v.size() < 100;
             j = WordOf(kJobsTable, j, JobAt::kNumberNext)) {
            GetJobNumber(j, text);
            v.push_back(text);
        }
        return v;
    }
    // The entry windows are not built here: the kind borrows another
    // window's layout, so that it can stand open.
    static bool OpenStandIn(int16_t kind) {
        Handle fset = GetResource("Fset", kFsetId);
        if (fset == nullptr) return false;
        int32_t entryBytes = GetHandleSize(fset) / kKindCount;
        int16_t window = 1025;
        // The first word of the kind's entry becomes the number of the borrowed window.
        // OpenWindowKind reads the entry afterwards, so the order matters.
        std::memcpy(fset + kind * entryBytes, &window, 2);
        return OpenWindowKind(kind);
    }
};

TEST_F(JobsTest, IncomeAndExpensesFollowTheAllocationsOfPostedLines) {
    int16_t job = NewJob("FIT01");
    int16_t other = NewJob("FIT02");
    ASSERT_EQ(Post("Bank Account", "Sales", 1200.00, job, false), 2);
    ASSERT_EQ(Post("Bank Account", "Other Income", 80.50, job, false), 2);
    ASSERT_EQ(Post("Rent", "Bank Account", 450.25, job, true), 2);
    ASSERT_EQ(Post("Rent", "Bank Account", 99.99, other, true), 2);
    // A credit to an expense account (a refund) lowers the job's expenses.
    ASSERT_EQ(Post("Bank Account", "Rent", 50.25, job, false), 2);

    // Every line falls in the period slot of its date.
    int16_t yearIndex = 0;
    // Gives the period and fills in the year index; the two together pick the slot in which the
    // posted lines must have landed.
    int16_t period = LedgerDateToPeriod(listfixture::DateOf(2024, 3, 12), false, &yearIndex);
    // Credits are stored as negative amounts: 1200.00 and 80.50 give -1280.50. The total shown
    // turns the sign round.
    EXPECT_DOUBLE_EQ(Slot(job, JobFieldOf(JobAt::kIncomeBase, yearIndex, period)), -1280.50);
    // The rent of 450.25 less the refund of 50.25. The 99.99 belongs to the other job and must not
    // appear here.
    EXPECT_DOUBLE_EQ(Slot(job, JobFieldOf(JobAt::kExpenseBase, yearIndex, period)), 400.00);
    EXPECT_DOUBLE_EQ(JobIncomeTotal(job), 1280.50) << "income is shown positive";
    EXPECT_DOUBLE_EQ(JobExpenseTotal(job), 400.00);
    // Income of 1280.50 less expenses of 400.00.
    EXPECT_DOUBLE_EQ(JobProfit(job), 880.50);
    EXPECT_DOUBLE_EQ(JobExpenseTotal(other), 99.99) << "each job has only its own lines";
    EXPECT_DOUBLE_EQ(JobProfit(other), -99.99);
    ExpectBooksSound();
}

TEST_F(JobsTest, TypedNumbersMakeAndRenumberJobsInNumberOrder) {
    Open(JobInformationWindow);
    EXPECT_EQ(EditedField(JobInformationWindow), 1);
    // Leaving the field with a number that no job has makes the job and shows it.
    TypeField("M200");
    ASSERT_NE(CurrentJob, 0);
    int16_t job = CurrentJob;
    char text[256];
    GetJobName(job, text);
    EXPECT_STREQ(text, Message(kJobMessages, kJobNewNameItem).c_str()) << "a new job takes the new-job name";
    TypeField("Mill Lane refit");
    GetJobName(job, text);
    EXPECT_STREQ(text, "Mill Lane refit");
    ClickButton(JobInformationWindow, 1);
    Open(JobInformationWindow);
    // M100 is made second but sorts first, so it must be put in front of M200.
    TypeField("M100");
    int16_t first = CurrentJob;
    ClickButton(JobInformationWindow, 1);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"M100", "M200"}));

    struct RenumberCase {
        const char* number;
        std::vector<std::string> order;
        const char* why;
    };
    // The rows build on one another: the same job goes from M200 to M150, then to A001, then to
    // Z900, while M100 keeps its number throughout. Changing their order changes what each of them
    // tests.
    const RenumberCase kCases[] = {
        {"M150", {"M100", "M150"}, "a number that keeps its place changes only the number"},
        {"A001", {"A001", "M100"}, "a number before the others moves the job to the front"},
        {"Z900", {"M100", "Z900"}, "and one after them to the end"},
    };
    for (const RenumberCase& c : kCases) {
        SCOPED_TRACE(c.why);
        Show(JobInformationWindow, job);
        // The field is clicked only when it is not already the one being edited, because the
        // window may still stand in another field after the row before.
        if (EditedField(JobInformationWindow) != 1) ClickItem(JobInformationWindow, 1);
        TypeField(c.number);
        EXPECT_EQ(CurrentJob, job);
        EXPECT_EQ(Numbers(), c.order);
        EnsureListBuilt(JobsList);
        // Compares only which of the two jobs comes first. For A001 the renumbered job leads, so
        // both sides of the comparison are false.
        EXPECT_EQ(IndexInList(first, JobsList) < IndexInList(job, JobsList), c.order[0] == "M100") << "list 11 follows";
    }
    const char* why = nullptr;
    EXPECT_TRUE(TablesAreValid(&why)) << (why ? why : "");
}

TEST_F(JobsTest, AnEmptyOrTakenNumberIsRefusedAndTheFieldStaysEntered) {
    int16_t taken = NewJob("B10");
    // The job is made and shown in one step; showing it also makes it the current job, whose
    // number is read on the next line.
    Show(JobInformationWindow, NewJob("B20"));
    int16_t job = CurrentJob;
    struct RefusalCase {
        const char* typed;
        int16_t message;
        const char* why;
    };
    const RefusalCase kCases[] = {
        {"", kJobEmptyNumberItem, "a job must have a number"},
        {"B10", kJobNumberTakenItem, "another job's number"},
    };
    for (const RefusalCase& c : kCases) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        // Neither text is accepted, so the field stays entered and the second row can type without
        // clicking first.
        TypeField(c.typed);
        EXPECT_TRUE(SawMessage(kJobMessages, c.message));
        EXPECT_EQ(EditedField(JobInformationWindow), 1);
        char text[256];
        GetJobNumber(job, text);
        EXPECT_STREQ(text, "B20");
    }
    // The list must still begin with B10; a refused number that had moved the job would show here.
    EXPECT_EQ(ListRecord(JobsList, 0), taken);
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"B10", "B20"}));
}

TEST_F(JobsTest, OpeningAmountsAreTypedAsShownAndMoveTheTotals) {
    int16_t job = NewJob("OPN");
    // The posting puts -300.00 in the job's income total, which gives the opening amount something
    // to be added to.
    ASSERT_EQ(Post("Bank Account", "Sales", 300.00, job, false), 2);
    Show(JobInformationWindow, job);
    ClickItem(JobInformationWindow, 4);
    ASSERT_EQ(EditedField(JobInformationWindow), 4);
    TypeField("-100");
    EXPECT_DOUBLE_EQ(Slot(job, JobAt::kIncomeBase), 100.00) << "typed income is negated: -100 stores +100";
    // The total takes in the opening amount: -300.00 + 100.00 = -200.00.
    EXPECT_DOUBLE_EQ(Slot(job, JobAt::kIncomeBase + JobAt::kTotalOffset), -200.00) << "the total follows";
    // Leaving the income field went on to the expense field, so this amount is typed there.
    TypeField("25.50");
    EXPECT_DOUBLE_EQ(Slot(job, JobAt::kExpenseBase), 25.50) << "expenses are stored as typed";
    EXPECT_DOUBLE_EQ(Slot(job, JobAt::kExpenseBase + JobAt::kTotalOffset), 25.50);
    // The expected amounts are kept in hundredths, so 10000 stands for 100.00. An opening amount
    // comes from no posting, so ExpectBooksSound has to be told of it or would find the job wrong.
    shadow.jobFields[{job, JobAt::kIncomeBase}] = 10000;
    shadow.jobFields[{job, JobAt::kExpenseBase}] = 2550;
    ExpectBooksSound();
}

// Any use of a job refuses its deletion, with the message that names it;
// an entry being made refuses only while one of its lines names the job.
struct JobDeletionCase {
    int offset;        // a count set to 1; 0 none
    int16_t openKind;  // an entry window open during the attempt; 0 none
    bool onLine;       // a line of its entry is allocated to the job
    int16_t message;   // 0: the job may be deleted
    const char* why;
};
// A count refuses with a message for its kind, while all the entry windows share one message. The
// last three rows have an entry open whose line names the other job, so an open window alone must
// not refuse.
const JobDeletionCase kJobDeletions[] = {
    {JobAt::kTemplateUses, 0, false, kJobInRecurringJournalItem, "recurring journal lines"},
    {JobAt::kSaleUses, 0, false, kJobInSalesItem, "recorded sale or purchase lines"},
    {JobAt::kRecurringSaleUses, 0, false, kJobInRecurringSalesItem, "recurring sale or purchase lines"},
    {0, TransferMoneyWindow, true, kJobOnOpenEntryItem, "a journal entry being made names it"},
    {0, SpendMoneyWindow, true, kJobOnOpenEntryItem, "a cheque being written names it"},
    {0, PurchaseAccountEntryWindow, true, kJobOnOpenEntryItem, "an account-layout purchase being made names it"},
    {0, SalesItemEntryWindow, true, kJobOnOpenEntryItem, "an item-layout sale being made names it"},
    {0, TransferMoneyWindow, false, 0, "a journal entry being made names another job"},
    {0, ReceiveMoneyWindow, false, 0, "a deposit being made names another job"},
    {0, SalesAccountEntryWindow, false, 0, "an account-layout sale being made names another job"},
};

TEST_F(JobsTest, AJobInAnyUseIsNeverDeleted) {
    // One job serves all the rows, so each row has to take back the count, lines and window it set
    // up.
    int16_t job = NewJob("USE");
    int16_t other = NewJob("OTHER");
    for (const JobDeletionCase& c : kJobDeletions) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        if (c.offset != 0) SetWord(kJobsTable, job, c.offset, 1);
        // The entry of the open window: one line, allocated to the job or
        // to another.
        Handle* postingLines = nullptr;
        // One of the two pointers at most is set: journal and cash windows keep posting lines,
        // sale and purchase windows a header with sale lines. The code below uses whichever it
        // finds.
        SaleEntry* sale = nullptr;
        int16_t named = c.onLine ? job : other;
        switch (c.openKind) {
        case 0: break;
        case TransferMoneyWindow: postingLines = &JournalEntryState.lines; break;
        case SpendMoneyWindow: postingLines = &CashWindows[0].lines; break;
        case ReceiveMoneyWindow: postingLines = &CashWindows[1].lines; break;
        case SalesItemEntryWindow: sale = &ItemEntries[0].entry; break;
        case SalesAccountEntryWindow: sale = &AccountEntries[0].entry; break;
        case PurchaseAccountEntryWindow: sale = &AccountEntries[1].entry; break;
        }
        if (c.openKind != 0) {
            ASSERT_TRUE(OpenStandIn(c.openKind));
        }
        if (postingLines != nullptr) {
            *postingLines = NewHandle(0);
            // Only the account and the job are filled in; the amounts stay 0, since naming the job
            // is enough for the refusal.
            PostingLine line{};
            line.account = R("Sales");
            line.job = named;
            AppendPostingLine(postingLines, line);
        }
        if (sale != nullptr) {
            sale->header = NewSaleHeader();
            AppendSaleLine(&sale->lines);
            SaleLinesOf(sale->lines)[0].Job = named;
        }
        // Must start at 0, because the flag is part of what is checked: a refusal sets it to 1 and
        // an allowed deletion leaves it alone.
        AbortFlag = 0;
        // Only the check is called and nothing is deleted, so the job is still there for the next
        // row.
        EXPECT_EQ(CanDeleteJob(job), c.message == 0);
        EXPECT_EQ(AbortFlag, c.message == 0 ? 0 : 1);
        if (c.message != 0) {
            EXPECT_TRUE(SawMessage(kJobMessages, c.message));
        }
        AbortFlag = 0;
        if (c.offset != 0) SetWord(kJobsTable, job, c.offset, 0);
        // The lines were made by this test, so it frees them and clears the window's handle before
        // the window closes.
        if (postingLines != nullptr) DisposeAndClear(postingLines);
        if (sale != nullptr) DisposeSaleBuffer(&sale->header, &sale->lines);
        if (c.openKind != 0) CloseProgramWindow(Window(c.openKind));
    }
    EXPECT_TRUE(CanDeleteJob(job)) << "once nothing names it";
}

TEST_F(JobsTest, DeletingAJobWithAllocationsAsksAndLeavesTheLinesWhole) {
    int16_t job = NewJob("DEL");
    ASSERT_EQ(Post("Bank Account", "Sales", 640.00, job, false), 2);
    ASSERT_EQ(Post("Rent", "Bank Account", 120.00, job, true), 2);
    // Taken after both postings, so a deletion that also took back the amounts would change it.
    double salesBefore = StoredDouble(kAccountsTable, R("Sales"), 54);

    Show(JobInformationWindow, job);
    // The answer must be ready before EraseCommand, which asks while it runs.
    Answers().assign({2});  // the question's second button keeps the job
    EraseCommand();
    EXPECT_TRUE(SawMessage(kJobMessages, kJobHasAllocationsItem));
    EXPECT_TRUE(TableHoldsRecord(kJobsTable, job));
    EXPECT_NE(Window(JobInformationWindow), 0) << "refused, the window stays";

    // Cleared so that the second attempt starts with no alerts from the first.
    SeenAlerts().clear();
    Answers().assign({1});
    EraseCommand();
    EXPECT_FALSE(TableHoldsRecord(kJobsTable, job));
    EXPECT_EQ(Window(JobInformationWindow), 0);
    EXPECT_TRUE(Numbers().empty());
    for (int16_t line = 1; line <= 4; ++line) {
        EXPECT_EQ(WordOf(kJournalLinesTable, line, LineAt::kJobAllocation), 0) << "line " << line;
        EXPECT_NE(WordOf(kJournalLinesTable, line, LineAt::kAccount), 0) << "line " << line << " keeps its account";
    }
    EXPECT_DOUBLE_EQ(StoredDouble(kAccountsTable, R("Sales"), 54), salesBefore) << "amounts stay posted";
    ExpectBooksSound();
}

TEST_F(JobsTest, TheJobsListShowsEveryJobsFiguresAndOpensOne) {
    int16_t refit = NewJob("R-101");
    StoreText(kJobsTable, refit, JobAt::kName, JobAt::kNameRoom, "Mill Lane kitchen refit", JobCode::kName);
    int16_t survey = NewJob("S-204");
    StoreText(kJobsTable, survey, JobAt::kName, JobAt::kNameRoom, "Harbour Street survey", JobCode::kName);
    // This job has no name and no postings, so the picture also shows a row without figures.
    int16_t warehouse = NewJob("W-999");
    ASSERT_EQ(Post("Bank Account", "Sales", 18450.00, refit, false), 2);
    ASSERT_EQ(Post("Rent", "Bank Account", 7325.60, refit, true), 2);
    ASSERT_EQ(Post("Rent", "Bank Account", 950.00, survey, true), 2);
    Open(JobsListWindow);
    ASSERT_NE(Window(JobsListWindow), 0);
    EXPECT_EQ(SelectedJob, -1);
    // A row takes eight items. The survey is the second row, so its name is item 1001 + 8 + 3 =
    // 1012.
    ClickItem(JobsListWindow, 1001 + 8 * 1 + 3);  // the survey's name
    EXPECT_EQ(SelectedJob, survey);
    ExpectPicture(JobsListWindow, "jobs-list.png");
    ClickButton(JobsListWindow, 1);
    EXPECT_EQ(CurrentJob, survey) << "Open shows the selected job";
    ExpectPicture(JobInformationWindow, "job-information.png");
    ClickButton(JobInformationWindow, 1);
    // Nothing may stay selected and no job be current, so that the number typed next makes a new
    // job instead of renumbering the survey.
    ClickButton(JobsListWindow, 2);
    EXPECT_EQ(SelectedJob, -1) << "New clears the selection";
    EXPECT_EQ(CurrentJob, 0);
    EXPECT_NE(Window(JobInformationWindow), 0);
    // A job made meanwhile takes its row in the open list, in number order.
    TypeField("P-300");
    ASSERT_NE(CurrentJob, 0);
    // P-300 sorts before R-101, so it takes the first row and pushes the others down one; the
    // warehouse, third before, is now fourth and starts at 1001 + 24 = 1025.
    EXPECT_EQ(ItemOf(JobsListWindow, 1001)->recno, CurrentJob);
    EXPECT_EQ(ItemOf(JobsListWindow, 1001 + 8 * 3)->recno, warehouse);
}

}  // namespace
