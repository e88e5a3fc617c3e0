// Receive Money, the mirror of Spend Money: a deposit with its lines and
// VAT, its reference numbers, and the refusals of a deposit of nothing.
#include "data/save.h"
#include "tests/ledger/chequebooktest.h"

namespace chequebooktest {
namespace {

constexpr int16_t kReceive = ReceiveMoneyWindow;
constexpr int16_t kTransfer = TransferMoneyWindow;
constexpr int16_t kReconciledAlert = 323;

class ReceiveMoneyTest : public ChequebookTest {
protected:
    // A deposit of 333.75 from the customer: Sales 100.00 S, Other Income
    // 150.00 S and Sales 40.00 Z.
    void WriteDeposit() {
        // The amount is the lines plus VAT at 17.5%: 100 and 150 carry 17.50 and 26.25, 40 carries
        // none, and 290 + 43.75 is 333.75. "Quay" is enough to choose the payer, and the Tab after
        // it passes over the memo, which the payer's name has filled.
        ASSERT_NE(Open(kReceive), 0);
        EXPECT_EQ(EditedField(kReceive), 103);
        Key(VK_TAB);
        TypeTab("333.75");
        TypeTab("Quay");
        Key(VK_TAB);
        TypeLine("Sales", "100", "S");
        TypeLine("Other", "150", "S");
        TypeLine("Sales", "40", "Z");
    }
    void TypeLine(const char* account, const char* amount, const char* code) {
        TypeTab(account);
        TypeTab(amount);
        // Cells are numbered four to a row from 1001, so remainder 3 is a row's third cell. If the
        // entry stops there, one more Tab moves on to the VAT code in the fourth.
        if (EditedField(kReceive) % 4 == 3) Key(VK_TAB);
        TypeTab(code);
    }
    // Gives the last transaction in the books, or 0 when there is none. The window stays open, so
    // the caller closes it.
    int16_t RecordDeposit() {
        WriteDeposit();
        PressAction(kReceive, 0, 0);
        std::vector<int16_t> posted = Transactions();
        return posted.empty() ? int16_t(0) : posted.back();
    }
    void CloseWindow(int16_t kind) {
        PostDeferred(QueueClose, kind);
        Pump();
    }
    CashWindow& Receive() { return CashWindows[1]; }
};

TEST_F(ReceiveMoneyTest, ADepositMirrorsACheque) {
    WriteDeposit();
    EXPECT_STREQ(Receive().memo, "Quayside Caf\xE9") << "choosing a payer puts the payer's name in the memo";
    std::string reference = Receive().reference;
    PressAction(kReceive, 0, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u);
    // The bank line comes first. The two Sales lines stay apart, while the VAT of both
    // standard-rated lines, 17.50 and 26.25, is joined in one.
    std::vector<Posted> expected = {
        {bank, 333.75}, {sales, -100}, {otherIncome, -150}, {sales, -40}, {vatControl, -43.75}};
    EXPECT_EQ(TransactionLines(posted[0]), expected);
    EXPECT_EQ(LineReference(posted[0]), reference);
    ExpectBooksSound();
}

TEST_F(ReceiveMoneyTest, DepositsOfNothingAreRefusedAndNegativeOnesTakeMoneyOut) {
    struct Case {
        const char* amount;
        size_t transactions;
        double bank;
        const char* why;
    };
    // The empty case has to come first: the counts are of all transactions in the books, and the
    // second case leaves one behind.
    const Case cases[] = {
        {"", 0, 0, "a deposit of nothing is never recorded"},
        {"-20", 1, -20, "a negative deposit is a credit to the bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NE(Open(kReceive), 0);
        Key(VK_TAB);
        Key(VK_TAB);
        Key(VK_TAB);
        Key(VK_TAB);
        TypeTab("Sales");
        TypeTab(c.amount);
        Key(VK_TAB);
        TypeTab("Z");
        Answers().push_back(1);
        PressAction(kReceive, 0, 0);
        EXPECT_EQ(Transactions().size(), c.transactions);
        if (c.transactions == 0) {
            EXPECT_TRUE(SawMessage(20027, 9));
        } else {
            EXPECT_DOUBLE_EQ(TransactionLines(Transactions()[0])[0].amount, c.bank);
        }
        // A refused entry is still in the window, so closing can ask about it; the answer 2 gives
        // it up.
        Answers().push_back(2);
        CloseWindow(kReceive);
    }
    ExpectBooksSound();
}

TEST_F(ReceiveMoneyTest, ANumberIsGivenBackOnlyByTheWindowThatTookItWhileItIsTheLatest) {
    ChangeRecord(kSettingsTable, company, [](uint8_t* r) {
        PutInt32LE(r + CompanyRecordAt::kLastDocumentNumbers + 4 * 2, 40);
    });
    // With start at 40, the deposit takes 41 and the transfer 42. Closing the deposit leaves 42,
    // the next deposit takes 43, closing the transfer leaves 43, and closing that last deposit
    // puts the counter back to 42.
    int32_t start = DocumentCounter();
    ASSERT_NE(Open(kReceive), 0);
    CloseWindow(kReceive);
    EXPECT_EQ(DocumentCounter(), start) << "opened and closed: the counter is where it was";

    ASSERT_NE(Open(kReceive), 0);     // takes start + 1
    ASSERT_NE(Open(kTransfer), 0);    // takes start + 2
    CloseWindow(kReceive);
    EXPECT_EQ(DocumentCounter(), start + 2) << "start + 1 is no longer the latest: not given back";
    ASSERT_NE(Open(kReceive), 0);
    EXPECT_EQ(DocumentCounter(), start + 3) << "so the next deposit does not repeat start + 1";
    CloseWindow(kTransfer);
    EXPECT_EQ(DocumentCounter(), start + 3) << "the transfer's number is not the latest either";
    CloseWindow(kReceive);
    EXPECT_EQ(DocumentCounter(), start + 2);
}

TEST_F(ReceiveMoneyTest, AReRecordedOrReversedDepositNeverRewindsTheCounter) {
    int16_t first = RecordDeposit();
    std::string reference = LineReference(first);
    CloseWindow(kReceive);
    int32_t counter = DocumentCounter();

    Show(kReceive, first);
    ASSERT_EQ(Receive().editState, 2);
    EXPECT_EQ(std::string(Receive().reference), reference);
    ClickCell(kReceive, 0, 1);
    TypeField("110");
    Answers().push_back(1);
    PressAction(kReceive, 2, 0);
    EXPECT_EQ(DocumentCounter(), counter) << "re-recording keeps the recorded reference";
    ASSERT_EQ(Transactions().size(), 1u);
    // Re-recording may give the transaction another number, so it is looked up again before it is
    // used.
    first = Transactions()[0];
    EXPECT_EQ(LineReference(first), reference);

    ASSERT_TRUE(SaveDataFile());
    // Moving the financial year on makes the deposit open unchangeable, in state 3. Erase then
    // starts a reversal, state 4, and a second Erase abandons it.
    SetFiscalYear(12, 2025, 12);
    Show(kReceive, first);
    ASSERT_EQ(Receive().editState, 3);
    EraseCommand();
    ASSERT_EQ(Receive().editState, 4);
    EXPECT_EQ(std::string(Receive().reference), reference) << "a reversal keeps the reference";
    EraseCommand();
    EXPECT_EQ(DocumentCounter(), counter) << "erasing the reversal gives back nothing it did not take";
    ExpectBooksSound();
}

TEST_F(ReceiveMoneyTest, AnsweringNoToTheReconciledWarningShowsTheDepositUnchangeable) {
    int16_t first = RecordDeposit();
    CloseWindow(kReceive);
    // The bit that brings up the reconciled warning is set directly on the deposit's first line,
    // its bank line, and the other flags are kept.
    ChangeRecord(kJournalLinesTable, first, [](uint8_t* r) {
        PutInt16LE(r + LineAt::kFlags, int16_t(GetInt16LE(r + LineAt::kFlags) | 2));
    });
    struct Case {
        int16_t answer;
        int16_t state;
        const char* why;
    };
    const Case cases[] = {
        {1, 2, "Yes opens it for change"},
        {2, 3, "No shows it as it stands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        // Queued before Show, because the warning comes up while the window is being opened.
        Answers().push_back(c.answer);
        Show(kReceive, first);
        EXPECT_EQ(SeenAlertIds(), std::vector<int16_t>{kReconciledAlert});
        EXPECT_EQ(Receive().editState, c.state);
        EXPECT_EQ(ItemActive(kReceive, 104), c.state == 2) << "the amount can be changed only when changeable";
        CloseWindow(kReceive);
    }
}

TEST_F(ReceiveMoneyTest, TheChartOfAccountsSeesTheAccountsOfTheEntries) {
    // The deposit is left unrecorded, so its accounts are found in the window's entry and not in
    // the journal.
    WriteDeposit();
    EXPECT_TRUE(ChequebookEntryNamesAccount(kReceive, sales));
    EXPECT_TRUE(ChequebookEntryNamesAccount(kReceive, bank)) << "the bank line counts";
    EXPECT_FALSE(ChequebookEntryNamesAccount(kReceive, rent));
    EXPECT_FALSE(ChequebookEntryNamesAccount(SpendMoneyWindow, sales)) << "no cheque is being written";
    Answers().push_back(2);  // give up the deposit
    CloseWindow(kReceive);
    EXPECT_FALSE(ChequebookEntryNamesAccount(kReceive, sales)) << "nothing once the window is closed";
}

}  // namespace
}  // namespace chequebooktest
