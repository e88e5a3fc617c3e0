// Spend Money driven as a person writes a cheque: the header, the lines
// and their VAT, recording, changing, reversing and recalling it.
#include "data/save.h"
#include "ledger/recurring.h"
#include "tests/ledger/chequebooktest.h"

namespace chequebooktest {
namespace {

// Drives the Spend Money window with keys, clicks and queued answers, then compares the journal
// lines it posts with signed expected lines. WriteCheque fills in one standard cheque,
// RecordCheque records it and returns its first journal line, and Show brings that line back to be
// changed, moved or reversed. PressAction must name the page of the current edit state: 0 new, 1
// recalled template, 2 changeable, 4 reversal. Answers have to be queued before the step that asks
// for them, because the question is raised inside that step.
constexpr int16_t kSpend = SpendMoneyWindow;

class SpendMoneyTest : public ChequebookTest {
protected:
    // A cheque of 333.75 to the supplier: Rent 100.00 S, Équipement 150.00
    // S and Rent 40.00 Z (VAT 17.50 + 26.25).
    void WriteCheque() {
        ASSERT_NE(Open(kSpend), 0);
        EXPECT_EQ(EditedField(kSpend), 103) << "a new cheque starts at its date";
        Key(VK_TAB);
        TypeTab("333.75");
        TypeTab("Timber");
        Key(VK_TAB);
        TypeTab("Timber and fixings");
        TypeLine("Rent", "100", "S");
        TypeLine("\xC9quipement", "150", "S");
        TypeLine("Rent", "40", "Z");
    }
    // One allocation line from its account cell: account, amount, no job,
    // VAT code.
    void TypeLine(const char* account, const char* amount, const char* code) {
        TypeTab(account);
        TypeTab(amount);
        // List cells are numbered 1001 + 4 * row + column, so the remainder by 4 gives the column:
        // 1 account, 2 amount, 3 job, 0 VAT code. The second row's job cell is 1007, remainder 3.
        // Without this Tab the VAT code would land in the job cell.
        if (EditedField(kSpend) % 4 == 3) Key(VK_TAB);  // the job cell, when the account takes one
        TypeTab(code);
    }
    CashWindow& Spend() { return CashWindows[0]; }
    // The cheque written and recorded; its first journal line.
    int16_t RecordCheque() {
        WriteCheque();
        PressAction(kSpend, 0, 0);
        std::vector<int16_t> posted = Transactions();
        // Transactions() is in posting order, so the last entry is the cheque just recorded; 0
        // tells the caller that nothing was posted.
        return posted.empty() ? int16_t(0) : posted.back();
    }
    // The cheque's line on `row` gets a new amount.
    void ChangeAmount(int16_t row, const char* amount) {
        ClickCell(kSpend, row, 1);
        TypeField(amount);
    }
    // The order matters, because vectors compare element by element: bank, the lines as typed,
    // then VAT. The two S lines share one VAT line of 17.50 + 26.25 = 43.75, and the Z line adds
    // none.
    std::vector<Posted> ChequeLines() {
        return {{bank, -333.75}, {rent, 100}, {R("\xC9quipement"), 150}, {rent, 40}, {vatControl, 43.75}};
    }
};

TEST_F(SpendMoneyTest, AChequeWithThreeLinesAtTwoVatCodesIsPostedBalanced) {
    WriteCheque();
    EXPECT_DOUBLE_EQ(Spend().vat.vatTotal, 43.75);
    EXPECT_DOUBLE_EQ(Spend().vat.grossTotal, 333.75);
    EXPECT_DOUBLE_EQ(Spend().vat.outOfBalance, 0);
    PressAction(kSpend, 0, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(TransactionLines(posted[0]), ChequeLines());
    EXPECT_EQ(LastCheque(bank), 1) << "the cheque's number is the account's last";
    EXPECT_EQ(Spend().editState, 0);
    EXPECT_DOUBLE_EQ(Spend().vat.grossTotal, 0) << "a new cheque is ready";
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, ASupplierWithOpenPurchasesIsNotedAndStillTakenAsPayee) {
    ChangeRecord(kCardsTable, supplier, [](uint8_t* r) { PutInt16LE(r + 268, 7); });  // a purchase chain
    ASSERT_NE(Open(kSpend), 0);
    Key(VK_TAB);
    Key(VK_TAB);
    TypeTab("Timber");
    EXPECT_EQ(SeenAlertIds(), std::vector<int16_t>{1400});
    EXPECT_EQ(Spend().card, supplier);
    // rfind from position 0 can match only at the start, so whatever follows the name in the
    // address is ignored.
    EXPECT_EQ(std::string(Spend().address).rfind("Timber Supplies", 0), 0u) << "the address is the payee's";
}

TEST_F(SpendMoneyTest, ChangingARecordedChequeReplacesItAndKeepsItsNumber) {
    int16_t first = RecordCheque();
    ASSERT_NE(first, 0);
    int32_t counter = DocumentCounter();
    // The window is closed first so that Show has to open it itself, which the last window check
    // of this test depends on. The close is queued and runs in Pump.
    PostDeferred(QueueClose, kSpend);
    Pump();
    Show(kSpend, first);
    ASSERT_EQ(Spend().editState, 2);
    EXPECT_DOUBLE_EQ(Spend().vat.grossTotal, 333.75) << "the recorded totals come back";
    EXPECT_DOUBLE_EQ(Spend().vat.vatTotal, 43.75);
    ChangeAmount(0, "120");  // Rent 120.00 S: VAT 21.00, the cheque 357.25 once asked
    // The lines now come to 310.00 + 47.25 = 357.25 while the header still says 333.75, so Record
    // asks. 1 is OK and must be waiting before the button is pressed.
    Answers().push_back(1);  // record at the allocated total
    PressAction(kSpend, 2, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u) << "the old cheque is gone, the new one posted";
    std::vector<Posted> expected = {
        {bank, -357.25}, {rent, 120}, {R("\xC9quipement"), 150}, {rent, 40}, {vatControl, 47.25}};
    EXPECT_EQ(TransactionLines(posted[0]), expected);
    EXPECT_EQ(LineReference(posted[0]), "1");
    EXPECT_EQ(DocumentCounter(), counter) << "no document number was taken or given back";
    EXPECT_EQ(LastCheque(bank), 1);
    EXPECT_EQ(Window(kSpend), HWND(0)) << "a window opened by Show closes after recording";
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, RecordingAShownChequeWithoutChangesPostsNothing) {
    int16_t first = RecordCheque();
    int32_t counter = DocumentCounter();
    Show(kSpend, first);
    PressAction(kSpend, 2, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], first) << "the same transaction, not a copy";
    EXPECT_EQ(DocumentCounter(), counter);
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, MovingARecordedChequeToAnotherBankStoresTheNewNumber) {
    ChangeRecord(kAccountsTable, cash, [](uint8_t* r) { PutInt16LE(r + 466, int16_t(GetInt16LE(r + 466) | 0x10)); });
    ChangeRecord(kAccountsTable, cash, [](uint8_t* r) { PutInt32LE(r + 20, 41); });
    int16_t first = RecordCheque();
    Show(kSpend, first);
    ASSERT_EQ(Spend().editState, 2);
    ChoosePopUp(kSpend, 101, 1);  // the second bank account
    EXPECT_EQ(Spend().bankAccount, cash) << "the pop-up chose the second account";
    // The cheque was number 1 on the first bank; the second account's last number is 41, so it
    // becomes 42.
    EXPECT_STREQ(Spend().reference, "42");
    PressAction(kSpend, 2, 0);
    EXPECT_EQ(LastCheque(cash), 42) << "the next cheque from this account does not repeat 42";
    EXPECT_EQ(LineReference(Transactions().back()), "42");
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, AMissingVatAccountRefusesBeforeTheRecordedChequeIsTouched) {
    int16_t first = RecordCheque();
    // Roles are 2-byte words, hence 2 * 5 for the VAT account of payments. It is cleared after
    // RecordCheque, which still needs it for the first cheque's VAT line.
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 5, 0);
    Show(kSpend, first);
    ChangeAmount(0, "120");
    Answers().push_back(1);
    PressAction(kSpend, 2, 0);
    EXPECT_TRUE(SawMessage(20029, 19));
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u);
    // Comparing the lines, and not just the count, shows that the refusal came before the old
    // cheque was altered.
    EXPECT_EQ(TransactionLines(posted[0]), ChequeLines()) << "the recorded cheque stays as it was";
    EXPECT_EQ(Spend().editState, 2) << "the change stays in the window";
    NoteBreakdownUses(&shadow, Spend().vat.breakdown, 1);  // the window's entry holds its codes
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, AllocationsAboveTheChequeAreRecordedAtTheirTotalAfterTheQuestion) {
    struct Case {
        int16_t answer;
        size_t transactions;
        double bank;
        const char* why;
    };
    // Cancel has to come first: the counts cover the whole books, which both rounds share, so a
    // posting round would raise the next one's count.
    const Case cases[] = {
        {2, 0, 0, "Cancel records nothing"},
        {1, 1, -357.25, "OK records the cheque at the allocated total"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WriteCheque();
        ChangeAmount(0, "120");
        Answers().clear();
        Answers().push_back(c.answer);
        // Alerts of the round before may still be listed, so SawMessage alone would not prove that
        // this round asked.
        size_t before = SeenAlerts().size();
        PressAction(kSpend, 0, 0);
        ASSERT_GT(SeenAlerts().size(), before);
        EXPECT_TRUE(SawMessage(20029, 20));
        std::vector<int16_t> posted = Transactions();
        ASSERT_EQ(posted.size(), c.transactions);
        if (c.transactions > 0) {
            EXPECT_DOUBLE_EQ(TransactionLines(posted[0])[0].amount, c.bank);
        }
        PostDeferred(QueueClose, kSpend);
        // This is still in time, because the queued close does not run until Pump.
        Answers().push_back(2);  // give up the entry
        Pump();
    }
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, ANegativeTotalBecomesMoneyInThatIsNotACheque) {
    ASSERT_NE(Open(kSpend), 0);
    // Five Tabs lead from the date to the first account cell and leave the total and payee empty.
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    TypeTab("Rent");
    TypeTab("-50");
    Key(VK_TAB);
    TypeTab("Z");
    Answers().push_back(1);
    PressAction(kSpend, 0, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u);
    // The signs are the reverse of a normal cheque's: bank debited, Rent credited. Code Z adds no
    // VAT line.
    std::vector<Posted> expected = {{bank, 50}, {rent, -50}};
    EXPECT_EQ(TransactionLines(posted[0]), expected);
    uint16_t flags = uint16_t(ReadRecordWordOf(kJournalLinesTable, posted[0], LineAt::kFlags));
    EXPECT_EQ(flags & LineAt::kPrint, 0) << "not a cheque";
    EXPECT_NE(flags & LineAt::kSecondPrint, 0);
    EXPECT_EQ(LastCheque(bank), 0) << "no cheque number was used";
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, AChequeForNothingIsRecordedOnlyWhenTheUserSaysSo) {
    struct Case {
        int16_t answer;
        size_t transactions;
        const char* why;
    };
    const Case cases[] = {
        {2, 0, "Cancel keeps the cheque in the window"},
        {1, 1, "OK records the cheque as one bank line of nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_NE(Open(kSpend), 0);
        Answers().push_back(c.answer);
        PressAction(kSpend, 0, 0);
        EXPECT_TRUE(SawMessage(20029, 1) || !SeenAlerts().empty());
        std::vector<int16_t> posted = Transactions();
        ASSERT_EQ(posted.size(), c.transactions);
        if (c.transactions > 0) {
            // A zero credit reads back as -0.0, which == treats as equal to 0, so the expected
            // line needs no sign.
            std::vector<Posted> expected = {{bank, 0}};
            EXPECT_EQ(TransactionLines(posted[0]), expected);
        }
        PostDeferred(QueueClose, kSpend);
        Pump();
    }
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, AChequeThatCanNoLongerChangeIsReversedByANewEntry) {
    int16_t first = RecordCheque();
    ASSERT_TRUE(SaveDataFile());
    SetFiscalYear(12, 2025, 12);  // the cheque's year is closed
    int32_t counter = DocumentCounter();
    Show(kSpend, first);
    ASSERT_EQ(Spend().editState, 3);
    // In state 3 the cheque cannot be edited, so Erase does not delete it but fills the window
    // with its reversal, state 4.
    EraseCommand();
    ASSERT_EQ(Spend().editState, 4);
    EXPECT_EQ(DocumentCounter(), counter + 1) << "the reversal takes a document number";
    char date[256];
    FormatDate(listfixture::DateOf(2024, 3, 1), false, date);
    // The memo quotes the original cheque's number, 1, and its date, 1 March 2024, each after a
    // message text.
    EXPECT_EQ(std::string(Spend().memo), Message(20029, 18) + "1" + Message(20029, 17) + date);
    SetFiscalYear(12, 2024, 12);
    PressAction(kSpend, 4, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 2u) << "the recorded cheque stays; the reversal is a new entry";
    std::vector<Posted> expected = {
        {bank, 333.75}, {rent, -100}, {R("\xC9quipement"), -150}, {rent, -40}, {vatControl, -43.75}};
    EXPECT_EQ(TransactionLines(posted[1]), expected);
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, ATemplateRecalledIsPostedAndMovesOnOneStep) {
    MemorisedDraft = RecurringDraft{};
    MemorisedDraft.sourceKind = kSpend;
    MemorisedDraft.journalCode = kCashJournal;
    MemorisedDraft.table = kRecurringJournalTable;
    MemorisedDraft.frequency = 3;  // monthly
    MemorisedDraft.nextDate = listfixture::DateOf(2024, 3, 15);
    MemorisedDraft.startDate = listfixture::DateOf(2024, 1, 15);
    CopyString("Workshop rent", MemorisedDraft.name);
    CopyString("Rent of the workshop", MemorisedDraft.memo);
    // The template holds the net amount and a VAT code but no VAT line: 117.50 credit against 100
    // debit. The missing 17.50 is worked out from code 1, S at 17.5 %, when the template is used.
    PostingLine lines[2] = {};
    lines[0].account = bank;
    lines[0].credit = 117.50;
    lines[0].print = 1;
    lines[1].account = rent;
    lines[1].debit = 100;
    lines[1].vatCode = 1;
    // PtrToHand copies the array into a block of its own, which the test has to dispose of after
    // saving the template.
    PtrToHand(lines, &MemorisedDraft.lines, int32_t(sizeof lines));
    ASSERT_EQ(SaveRecurringTransaction(0, 0, 0, 0), 2);
    DisposeAndClear(&MemorisedDraft.lines);
    int16_t first = GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst);
    ASSERT_NE(first, 0);

    // A negative number makes Show recall a template; the positive numbers used elsewhere are
    // journal lines.
    Show(kSpend, int16_t(-first));
    ASSERT_EQ(Spend().editState, 1);
    EXPECT_DOUBLE_EQ(Spend().vat.grossTotal, 117.50);
    EXPECT_STREQ(Spend().memo, "Rent of the workshop");
    PressAction(kSpend, 1, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u);
    std::vector<Posted> expected = {{bank, -117.50}, {rent, 100}, {vatControl, 17.50}};
    EXPECT_EQ(TransactionLines(posted[0]), expected);
    int16_t again = GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst);
    ASSERT_NE(again, 0) << "the template is kept";
    EXPECT_EQ(uint32_t(GetInt32LE(GetRecord(kRecurringJournalTable, again) + TemplateAt::kNextDate)),
              listfixture::DateOf(2024, 4, 15));
    ReleaseRecord(kRecurringJournalTable, again);
    ExpectBooksSound();
}

TEST_F(SpendMoneyTest, RecapShowsExactlyTheLinesThatRecordPosts) {
    WriteCheque();
    PostDeferred(QueueMenuCommand, MAKELONG(1, kMenuInquiry));
    Pump();
    ASSERT_NE(Window(RecapTransactionWindow), 0);
    std::vector<Posted> recapped;
    for (int16_t i = 0; i < RecapLineCount(); ++i) {
        const RecapLine& l = RecapLines()[i];
        // The header and separator have account 0 and drop out. The sign follows Posted, debits
        // positive, so the list can be compared directly with the posted lines.
        if (l.account != 0) recapped.push_back({l.account, l.debit != 0 ? l.debit : -l.credit});
    }
    ASSERT_EQ(RecapLineCount(), 7) << "a header, five lines and a separator";
    EXPECT_EQ(RecapLines()[0].journalCode, kCashJournal);
    EXPECT_TRUE(RecapLines()[6].separator);
    ExpectPicture(RecapTransactionWindow, "recap-transaction.png");
    PostDeferred(QueueClose, RecapTransactionWindow);
    Pump();
    EXPECT_DOUBLE_EQ(Spend().vat.vatTotal, 43.75) << "recap changes nothing";
    PressAction(kSpend, 0, 0);
    EXPECT_EQ(TransactionLines(Transactions().back()), recapped);
}

// The picture is taken before recording, because Record empties the window.
TEST_F(SpendMoneyTest, TheWindowWithItsLinesLooksRight) {
    WriteCheque();
    ExpectPicture(kSpend, "spend-money.png");
}

}  // namespace
}  // namespace chequebooktest
