// Reconcile Accounts: a bank statement matched line by line, the
// difference worked out at each tick, and what reconciling stores.
#include "data/records.h"
#include "ledger/recordio.h"
#include "app/framework.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/port.h"
#include "win16/user/window.h"
#include "ledger/layouts.h"
#include "ledger/reconcile.h"
#include "tests/ledger/books.h"
#include "tests/ledger/ledgertest.h"

namespace ledgertest {
namespace {

constexpr int16_t kKind = 24;
// Each row takes seven item numbers, so row r starts at 1001 + 7r and the last of the 14 rows at
// 1092.
constexpr int16_t kAccountField = 101, kStatementField = 103, kFirstRow = 1001, kRowCells = 7;
constexpr int16_t kReconcileButton = 1, kCloseButton = 2;

class ReconcileTest : public LedgerWindowTest {
protected:
    void SetUp() override {
        LedgerWindowTest::SetUp();
        // A changed mark redraws its row through the items that watch the
        // line's flags, as in the running program.
        RecordChangeWatcher = RedrawChangedItems;
        // The accounts have to exist before their record numbers can be looked up by name.
        MakeStandardChart();
        bank_ = R("Bank Account");
        capital_ = R("Capital Account");
    }

    // Posts a two-line transaction: `amount` from `from` to `to`; answers
    // the line on `account`.
    int16_t Post(Date date, const char* reference, const char* memo, int16_t to, int16_t from, double amount,
                 int16_t account, bool toPrint = false) {
        std::vector<PostingLine> lines = {books::Dr(to, amount), books::Cr(from, amount)};
        // The print mark is set just for a zero amount, as for a spoilt cheque; with another
        // amount `toPrint` has no effect.
        lines[0].print = lines[1].print = toPrint && amount == 0 ? 1 : 0;
        TransactionHeader header = books::Header(date, 2, reference, memo);
        Handle h = books::LinesHandle(lines);
        EXPECT_GT(PostTransaction(&header, h), 0);
        DisposHandle(h);
        // The journal's last line is the end of the transaction just posted. With two lines, the
        // wanted one is either that or the first.
        int16_t last = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast);
        int16_t first = FirstLineOfTransaction(last);
        return WordOf(kJournalLinesTable, first, LineAt::kAccount) == account ? first : last;
    }
    // Debits the bank, so it adds to the amount cleared when ticked; Cheque credits it and takes
    // away.
    int16_t Deposit(const char* reference, double amount, int day = 5) {
        return Post(listfixture::DateOf(2024, 2, day), reference, "Takings banked", bank_, capital_, amount, bank_);
    }
    int16_t Cheque(const char* reference, double amount, int day = 9) {
        return Post(listfixture::DateOf(2024, 2, day), reference, "Cheque", capital_, bank_, amount, bank_);
    }

    void ChooseAccount(const char* name) {
        // A newly opened window must have the caret in the account field, or the name would be
        // typed somewhere else.
        ASSERT_EQ(EditedField(kKind), kAccountField);
        TypeField(name);
    }
    void TypeStatementBalance(const char* text) {
        ClickItem(kKind, kStatementField);
        TypeField(text);
    }
    // Clicks the row that shows `line`.
    void Tick(int16_t line) {
        // Searches the rows on show, so a line that is scrolled out of view counts as a failure
        // even though it is in the list.
        for (int16_t row = 0; row < 14; ++row) {
            DisplayItem* item = ItemOf(kKind, int16_t(kFirstRow + kRowCells * row));
            if (item != nullptr && item->recno == line) {
                ClickItem(kKind, int16_t(kFirstRow + kRowCells * row));
                return;
            }
        }
        ADD_FAILURE() << "line " << line << " is not shown";
    }
    // Reconcile, answering its dialog with `key` (Return the default
    // button, Escape Cancel).
    void PressReconcile(UINT key = VK_RETURN) {
        RECT r;
        GetWindowRect(GetDlgItem(Window(kKind), kReconcileButton), &r);
        // The click and the key are both queued before the pump. The dialog runs inside the
        // handling of the click, so its answer must already be waiting.
        PushScreenClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PushScreenKey(key);
        Pump();
    }
    // 0 is an unmarked line, 1 a ticked one and 2 a reconciled one.
    uint16_t Status(int16_t line) {
        return uint16_t(WordOf(kJournalLinesTable, line, LineAt::kFlags)) & LineAt::kReconcileMask;
    }
    std::vector<int16_t> Listed() { return Entries(UnreconciledLinesList); }

    void TearDown() override {
        // Removed before the base fixture takes the windows down, so that no record change redraws
        // items that are going away.
        RecordChangeWatcher = nullptr;
        LedgerWindowTest::TearDown();
    }

    int16_t bank_ = 0, capital_ = 0;
};

// The difference is the amount cleared less the statement's balance. It is followed from nothing
// ticked to 0, and the lines must stay unreconciled until it gets there.
TEST_F(ReconcileTest, AStatementIsReconciledTickByTick) {
    int16_t takings = Deposit("DEP 1", 1000);
    int16_t rent = Cheque("100201", 200);
    int16_t rates = Cheque("100202", 150.50);
    int16_t late = Deposit("DEP 2", 75, 28);  // not on the statement
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("Bank Account");
    EXPECT_EQ(ReconcileAccount, bank_);
    // 1000 - 200 - 150.50 + 75, with the late deposit included. The statement typed below is 75
    // lower because the bank has not seen that deposit.
    EXPECT_DOUBLE_EQ(StatementBalance, 724.50) << "the statement balance starts as the account's balance";
    EXPECT_EQ(Listed(), (std::vector<int16_t>{takings, rent, rates, late}));
    TypeStatementBalance("649.50");

    struct Step {
        int16_t tick;        // 0: nothing ticked yet
        double difference;
    };
    // 0 - 649.50, then 1000 - 649.50, then 800 - 649.50. The 150.50 that remains is exactly the
    // rates cheque, ticked after the loop.
    const Step kSteps[] = {{0, -649.50}, {takings, 350.50}, {rent, 150.50}};
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.difference);
        if (s.tick != 0) {
            Tick(s.tick);
            EXPECT_EQ(Status(s.tick), 1u) << "the mark is written at once";
        }
        // Return answers the out-of-balance dialog, so the window is free again for the next tick.
        PressReconcile();
        EXPECT_TRUE(ReconcileDifferenceShown);
        EXPECT_DOUBLE_EQ(ReconcileDifference, s.difference);
        EXPECT_EQ(Status(takings) == 2 || Status(rent) == 2, false) << "nothing is reconciled out of balance";
    }

    Tick(rates);
    PressReconcile();
    EXPECT_DOUBLE_EQ(ReconcileDifference, 0);
    // Reconciling turns the ticked lines from 1 to 2. The late deposit was not ticked and stays at
    // 0, ready for the next statement.
    for (int16_t line : {takings, rent, rates}) EXPECT_EQ(Status(line), 2u);
    EXPECT_EQ(Status(late), 0u);
    EXPECT_EQ(Listed(), std::vector<int16_t>{late}) << "reconciled lines leave the list";
    Handle account = GetRecord(kAccountsTable, bank_);
    // The account keeps the statement's balance at offset 30, not its own balance of 724.50.
    EXPECT_DOUBLE_EQ(GetDoubleLE(account + 30), 649.50);
    EXPECT_EQ(GetInt16LE(account + AccountAt::kFlags) & 0x0080, 0x0080);
    ReleaseRecord(kAccountsTable, bank_);
    ExpectBooksSound();
}

// What the dialogs of Reconcile said: the hint of an out-of-balance one
// (item 6), or the first text of the balanced one (item 3).
std::vector<std::string>& DialogTexts() {
    static std::vector<std::string> texts;
    return texts;
}
// Runs while the message loop is idle, so it meets a dialog after that has been drawn and before
// any key arrives. It notes the text and then presses Return, without which the dialog would wait
// for ever.
void AnswerDialog(void*) {
    // Walks to the end of the list, where the dialog that was opened last is expected. With no
    // dialog open there is nothing to answer, and the hook returns.
    DialogRecord* last = DialogList;
    while (last != nullptr && last->next != nullptr) last = last->next;
    if (last == nullptr) return;
    char text[256];
    // The number of items tells the two dialogs apart: one with nine or more is the out-of-balance
    // one.
    GetDItemText(last->window, last->itemCount >= 9 ? 6 : 3, text);
    DialogTexts().push_back(text);
    PushScreenKey(VK_RETURN);
}

struct VariantCase {
    const char* account;
    const char* statement;
    const char* hint;
    const char* why;
};
// Both accounts clear 500, so a statement of 100 gives +400 and one of 900 gives -400. The hint
// turns round between the bank and the credit account, because a deposit raises the one and a
// payment raises the other.
const VariantCase kVariants[] = {
    {"Bank Account", "100", "a payment not yet marked", "a bank account clearing more than its statement"},
    {"Bank Account", "900", "a deposit not yet marked", "a bank account clearing less than its statement"},
    {"VAT Control", "100", "a deposit not yet marked", "a credit account clearing more than its statement"},
    {"VAT Control", "900", "a payment not yet marked", "a credit account clearing less than its statement"},
};

TEST_F(ReconcileTest, TheOutOfBalanceDialogFollowsTheSignOfTheDifference) {
    int16_t vat = R("VAT Control");
    int16_t takings = Deposit("DEP 1", 500);
    int16_t owed = Post(listfixture::DateOf(2024, 2, 3), "VAT 1", "Output VAT", bank_, vat, 500, vat);
    SetHeadlessIdleHook(AnswerDialog, nullptr);
    for (const VariantCase& c : kVariants) {
        SCOPED_TRACE(c.why);
        ASSERT_NE(Open(kKind), 0);
        ChooseAccount(c.account);
        TypeStatementBalance(c.statement);
        int16_t line = std::string(c.account) == "Bank Account" ? takings : owed;
        // The second case for an account finds its line already ticked, and another click would
        // take the mark off.
        if (Status(line) == 0) Tick(line);  // marks stay from one opening to the next
        ASSERT_EQ(Status(line), 1u);
        // Emptied for each case, so that a count of one shows that this press opened exactly one
        // dialog.
        DialogTexts().clear();
        ClickButton(kKind, kReconcileButton);
        ASSERT_EQ(DialogTexts().size(), 1u);
        EXPECT_NE(DialogTexts()[0].find(c.hint), std::string::npos) << DialogTexts()[0];
        ClickButton(kKind, kCloseButton);
    }
    // The hook is taken off at the end, or it would answer the dialogs of later tests.
    SetHeadlessIdleHook(nullptr, nullptr);
}

// The statement balance is left as it starts, 300, and the one deposit is ticked, so the
// difference is 0 and the balanced dialog opens. Escape must leave the line ticked but not
// reconciled.
TEST_F(ReconcileTest, CancelInTheBalancedDialogChangesNothing) {
    int16_t takings = Deposit("DEP 1", 300);
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("Bank Account");
    Tick(takings);
    PressReconcile(VK_ESCAPE);
    EXPECT_DOUBLE_EQ(ReconcileDifference, 0);
    EXPECT_EQ(Status(takings), 1u);
    // The account's reconciled flag must be clear as well, as nothing was stored.
    EXPECT_EQ(GetInt16LE(GetRecord(kAccountsTable, bank_) + AccountAt::kFlags) & 0x0080, 0);
    ReleaseRecord(kAccountsTable, bank_);
}

TEST_F(ReconcileTest, ACreditNaturedAccountComparesAmountsInItsOwnSign) {
    int16_t vat = R("VAT Control");
    int16_t collected = Post(listfixture::DateOf(2024, 2, 3), "VAT 1", "Output VAT", bank_, vat, 300, vat);
    int16_t paid = Post(listfixture::DateOf(2024, 2, 20), "VAT 2", "Paid to HMRC", vat, bank_, 100, vat);
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("VAT Control");
    // 300 collected less 100 paid is a credit of 200, shown without a minus sign.
    EXPECT_DOUBLE_EQ(StatementBalance, 200) << "a credit balance shows positive";
    TypeStatementBalance("300");
    PressReconcile();
    // Nothing is ticked, so it is 0 - 300. Ticking the 300 collected brings it to 0 with the same
    // sign, although the line is a credit.
    EXPECT_DOUBLE_EQ(ReconcileDifference, -300);
    Tick(collected);
    PressReconcile();
    EXPECT_DOUBLE_EQ(ReconcileDifference, 0);
    EXPECT_EQ(Status(collected), 2u);
    EXPECT_EQ(Status(paid), 0u);
}

TEST_F(ReconcileTest, MarksSurviveClosingTheWindowAndClickingAgainUnmarks) {
    int16_t takings = Deposit("DEP 1", 120);
    int16_t rent = Cheque("100201", 80);
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("Bank Account");
    Tick(takings);
    Tick(rent);
    // The second click on the same row takes its mark away, so one line is left ticked when the
    // window closes.
    Tick(rent);
    ClickButton(kKind, kCloseButton);
    EXPECT_EQ(Window(kKind), 0);
    // Closing forgets the chosen account, while the ticks live on the lines themselves and stay in
    // the books.
    EXPECT_EQ(ReconcileAccount, 0);
    EXPECT_EQ(Status(takings), 1u);
    EXPECT_EQ(Status(rent), 0u);

    ASSERT_NE(Open(kKind), 0);
    EXPECT_EQ(ReconcileDifferenceShown, 0);
    ChooseAccount("Bank Account");
    PressReconcile();
    // The statement balance starts again at 120 - 80 = 40, which is where the 40 comes from.
    EXPECT_DOUBLE_EQ(ReconcileDifference, 80) << "the kept mark counts: 120 cleared against 40";
}

TEST_F(ReconcileTest, SelectAllMarksEveryLine) {
    int16_t takings = Deposit("DEP 1", 120);
    int16_t rent = Cheque("100201", 80);
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("Bank Account");
    // One line is ticked beforehand to show that Select All sets marks and does not turn them
    // over.
    Tick(rent);
    // The menu command is queued and takes effect in the pump that follows.
    PostDeferred(QueueMenuCommand, MAKELONG(9, 202));
    Pump();
    EXPECT_EQ(Status(takings), 1u);
    EXPECT_EQ(Status(rent), 1u);
    // With both lines marked, 120 - 80 equals the balance of 40 that the statement starts with, so
    // this reconciles at once.
    PressReconcile();
    EXPECT_EQ(Status(takings), 2u);
    EXPECT_EQ(Listed(), std::vector<int16_t>{});
}

// With no lines the cleared amount and the starting statement balance are both 0, so Reconcile
// finds the account in balance and still sets its flag.
TEST_F(ReconcileTest, AnAccountWithoutLinesIsMarkedReconciled) {
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("Cash");
    PressReconcile();
    EXPECT_EQ(WordOf(kAccountsTable, R("Cash"), AccountAt::kFlags) & 0x0080, 0x0080);
}

TEST_F(ReconcileTest, ReconcileWaitsForAnAccount) {
    ASSERT_NE(Open(kKind), 0);
    EXPECT_FALSE(ItemActive(kKind, kStatementField)) << "the statement fields wait for an account";
    HWND button = GetDlgItem(Window(kKind), kReconcileButton);
    EXPECT_FALSE(IsWindowEnabled(button));
    // The keyboard reaches the default button by another way than a click, so the disabled button
    // is tried with Ctrl+Return too. It must work out no difference and leave the caret where it
    // was.
    PushScreenKeyDown(VK_CONTROL);  // the default button, Reconcile
    PushScreenKey(VK_RETURN);
    PushScreenKeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(ReconcileDifferenceShown, 0);
    EXPECT_EQ(EditedField(kKind), kAccountField);
    ChooseAccount("Cash");
    EXPECT_TRUE(IsWindowEnabled(button));
    EXPECT_TRUE(ItemActive(kKind, kStatementField));
}

TEST_F(ReconcileTest, TheStatementDateStartsAsTodayAndIsKeptAsTyped) {
    ASSERT_NE(Open(kKind), 0);
    EXPECT_EQ(StatementDate, Today);
    ChooseAccount("Cash");
    EXPECT_EQ(EditedField(kKind), 102) << "Tab goes on to the statement date";
    Type("29/2/24");
    // The typed date is taken over when Tab leaves the field, so StatementDate is compared after
    // it.
    Key(VK_TAB);
    EXPECT_EQ(StatementDate, listfixture::DateOf(2024, 2, 29));
    EXPECT_EQ(EditedField(kKind), kStatementField);
    PressReconcile();
    EXPECT_EQ(uint32_t(ReadRecordLong(kAccountsTable, R("Cash"), 26)), listfixture::DateOf(2024, 2, 29))
        << "reconciling keeps the statement's date on the account";
}

TEST_F(ReconcileTest, TheListFollowsLinesPostedWhileItIsOpen) {
    int16_t takings = Deposit("DEP 1", 120);
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("Bank Account");
    int16_t rent = Cheque("100201", 80);
    // The posting happens outside the window, and the list catches up when the queued work is run.
    Pump();
    EXPECT_EQ(Listed(), (std::vector<int16_t>{takings, rent}));
    EXPECT_NE(ItemOf(kKind, kFirstRow + kRowCells)->recno, 0) << "the new line has a row";
}

TEST_F(ReconcileTest, ScrolledRowsShowAndTickTheirOwnLines) {
    std::vector<int16_t> lines;
    // Different days keep the list in the order of posting, and 20 lines are more than the 14 rows
    // can show.
    for (int i = 0; i < 20; ++i) lines.push_back(Deposit("DEP", 10 + i, 1 + i));
    gPlatformHooks.ScrollList = ScrollTrackedList;
    // A list that has not been built yet is counted as empty, so its records are not asked for too
    // early.
    gPlatformHooks.SelectionListCount = [](int16_t list) {
        return ListIsBuilt(list) ? ListRecordCount(list) : int16_t(0);
    };
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("Bank Account");
    // Scrolling acts on the current window and port, so both are set by hand before the calls that
    // bypass the scroll bar.
    CurrentWindowIndex = FindWindowKind(kKind);
    SetPort(Window(kKind));
    for (int i = 0; i < 3; ++i) ScrollMainList(SB_LINEDOWN);
    Pump();
    EXPECT_EQ(ItemOf(kKind, kFirstRow)->recno, lines[3]) << "the first row shows the fourth line";
    Tick(lines[3]);
    EXPECT_EQ(Status(lines[3]), 1u);
    EXPECT_EQ(Status(lines[0]), 0u);
    // Three lines down, the last row, number 13, shows lines[16].
    EXPECT_EQ(ItemOf(kKind, int16_t(kFirstRow + kRowCells * 13))->recno, lines[16]);
}

// Compares the whole window with a stored picture, so its dates, references, memos and amounts are
// part of the expected result: changing one changes the picture.
TEST_F(ReconcileTest, TheWindowWithAStatementHalfTicked) {
    Post(listfixture::DateOf(2024, 1, 31), "DEP 0131", "January takings", bank_, capital_, 4825.60, bank_);
    int16_t a = Post(listfixture::DateOf(2024, 2, 2), "100231", "Northern Electricity", capital_, bank_, 312.48, bank_);
    Post(listfixture::DateOf(2024, 2, 6), "100232", "Rent, February", capital_, bank_, 1250, bank_);
    int16_t b = Post(listfixture::DateOf(2024, 2, 14), "DEP 0214", "Card takings", bank_, capital_, 2118.35, bank_);
    // A cheque of 0 that waits to be printed, so the picture also covers how a line without an
    // amount is shown.
    Post(listfixture::DateOf(2024, 2, 20), "100233", "Spoilt cheque", capital_, bank_, 0, bank_, true);
    Post(listfixture::DateOf(2024, 2, 27), "100234", "Cleaning supplies", capital_, bank_, 86.90, bank_);
    ASSERT_NE(Open(kKind), 0);
    ChooseAccount("Bank Account");
    Type("29/2/24");
    Key(VK_TAB);
    TypeField("5,200.00");
    Tick(a);
    Tick(b);
    // Cleared are 2118.35 - 312.48 = 1805.87 against 5200.00, so the picture shows a difference of
    // 3394.13 below the statement.
    PressReconcile();
    ExpectPicture(kKind, "reconcile-accounts.png");
}

}  // namespace
}  // namespace ledgertest
