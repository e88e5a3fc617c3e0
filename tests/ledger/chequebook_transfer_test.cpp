// Transfer Money: general journal entries typed line by line, balanced
// on the linked accounts when they must be, and refused whole when those
// accounts are missing.
#include "data/save.h"
#include "ledger/recurring.h"
#include "tests/ledger/chequebooktest.h"

namespace chequebooktest {
namespace {

// Types general journal entries into the Transfer Money window and checks what reaches the
// journal. OpenEntry and TypeLine fill the window from the date onwards, PressAction records or
// memorises, and Transactions and TransactionLines read the result back. When debits and credits
// differ, the gap goes to the account linked to role 2 (more debits) or role 3 (more credits), and
// SetRole changes or removes that link. Without the link the whole entry is refused, so the tests
// then look for the alert and for unchanged books.
constexpr int16_t kTransfer = TransferMoneyWindow;

// The base fixture links roles 2 and 3 to Capital Account, so an unbalanced entry can be recorded
// unless a test clears the role.
class TransferMoneyTest : public ChequebookTest {
protected:
    void OpenEntry(const char* memo) {
        ASSERT_NE(Open(kTransfer), 0);
        EXPECT_EQ(EditedField(kTransfer), 102) << "a new entry starts at its date";
        Key(VK_TAB);
        TypeTab(memo);
    }
    // One line from its account cell: a debit, or with debit "" a credit.
    void TypeLine(const char* account, const char* debit, const char* credit) {
        TypeTab(account);
        if (debit[0] != 0) {
            TypeTab(debit);
        } else {
            Key(VK_TAB);
            TypeTab(credit);
        }
        // The columns here are account, debit, credit, job, so the job cell is 1004 + 4 * row and
        // leaves remainder 0. In Spend Money the job is the third column and leaves 3.
        if (EditedField(kTransfer) % 4 == 0) Key(VK_TAB);  // the job cell, when the account takes one
    }
    void SetRole(int16_t role, int16_t account) {
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role, account);
    }
    JournalEntry& Journal() { return JournalEntryState; }
    // The refusal that names the side whose linked account is missing.
    static bool SawNoBalancingAccount(int16_t side) {
        char text[256];
        FormatIndString(Message(20019, side).c_str(), "", "", "", 20019, 11, text);
        for (const SeenAlert& a : SeenAlerts()) {
            if (a.text == text) return true;
        }
        return false;
    }
};

TEST_F(TransferMoneyTest, AnEntryAcrossTwoAccountsIsPostedInTheCashJournal) {
    OpenEntry("Float for the till");
    TypeLine("Cash", "250", "");
    TypeTab("Bank");
    Key(VK_TAB);  // past the empty debit: the credit offers what balances the entry
    // The amount is offered before a key is typed: Cash has 250 debit, so a credit of 250.00
    // closes the gap. The next Tab accepts it.
    EXPECT_STREQ(EditBuffer, "250.00");
    Key(VK_TAB);
    EXPECT_DOUBLE_EQ(Journal().difference, 0);
    PressAction(kTransfer, 0, 0);
    std::vector<int16_t> posted = Transactions();
    ASSERT_EQ(posted.size(), 1u);
    std::vector<Posted> expected = {{cash, 250}, {bank, -250}};
    EXPECT_EQ(TransactionLines(posted[0]), expected);
    EXPECT_EQ(ReadRecordWordOf(kJournalLinesTable, posted[0], LineAt::kJournalCode), kCashJournal);
    EXPECT_EQ(ReadRecordWordOf(kJournalLinesTable, posted[0], LineAt::kSource), kTransfer);
    ExpectBooksSound();
}

TEST_F(TransferMoneyTest, AnUnbalancedEntryIsBalancedOnTheLinkedAccountOrRefused) {
    struct Case {
        const char* debit;
        const char* credit;
        int16_t role;
        bool hasAccount;
        const char* why;
    };
    const Case cases[] = {
        {"100", "60", 2, true, "more debits: a credit of 40.00 to the journal credits account"},
        {"60", "100", 3, true, "more credits: a debit of 40.00 to the journal debits account"},
        {"100", "60", 2, false, "without that account nothing is recorded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t balancing = c.hasAccount ? capital : int16_t(0);
        SetRole(c.role, balancing);
        // The books grow from case to case, so postings are counted from this point.
        size_t before = Transactions().size();
        OpenEntry("Correction");
        TypeLine("Cash", c.debit, "");
        TypeLine("Bank", "", c.credit);
        PressAction(kTransfer, 0, 0);
        std::vector<int16_t> posted = Transactions();
        if (!c.hasAccount) {
            EXPECT_EQ(posted.size(), before);
            EXPECT_TRUE(SawNoBalancingAccount(12)) << "more debits";
            EXPECT_NE(Journal().lines, nullptr) << "the entry stays in the window";
            // The link is put back for the books check at the end. The 2 answers the close,
            // because the refused entry is still in the window.
            SetRole(c.role, capital);
            Answers().push_back(2);
        } else {
            ASSERT_EQ(posted.size(), before + 1);
            double d = atof(c.debit), cr = atof(c.credit);
            // cr - d gives the balancing line its sign: 60 - 100 = -40 is a credit, 100 - 60 = 40
            // a debit.
            std::vector<Posted> expected = {{cash, d}, {bank, -cr}, {capital, cr - d}};
            EXPECT_EQ(TransactionLines(posted.back()), expected);
        }
        PostDeferred(QueueClose, kTransfer);
        Pump();
    }
    ExpectBooksSound();
}

TEST_F(TransferMoneyTest, LinesWithoutAnAccountOrAnAmountAreNotPosted) {
    OpenEntry("Float");
    TypeLine("Cash", "250", "");
    TypeTab("Rent");   // an account and no amount: Tab stays on its amounts, Enter moves on
    Key(VK_TAB);
    Key(VK_RETURN);
    TypeLine("Bank", "", "250");
    PressAction(kTransfer, 0, 0);
    ASSERT_EQ(Transactions().size(), 1u);
    // The Rent line typed between these two is dropped without disturbing their order.
    std::vector<Posted> expected = {{cash, 250}, {bank, -250}};
    EXPECT_EQ(TransactionLines(Transactions()[0]), expected);

    OpenEntry("Nothing");
    TypeTab("Rent");
    PressAction(kTransfer, 0, 0);
    EXPECT_EQ(Transactions().size(), 1u) << "an entry of such lines posts nothing";
    ExpectBooksSound();
}

TEST_F(TransferMoneyTest, ARefusedChangeLeavesTheRecordedEntryAsItWas) {
    OpenEntry("Float");
    TypeLine("Cash", "250", "");
    TypeLine("Bank", "", "250");
    PressAction(kTransfer, 0, 0);
    ASSERT_EQ(Transactions().size(), 1u);
    int16_t first = Transactions()[0];
    PostDeferred(QueueClose, kTransfer);
    Pump();
    // Cleared once the balanced entry is recorded. The change below makes 300 against 250, and the
    // 50 too much in debits needs role 2.
    SetRole(2, 0);
    Show(kTransfer, first);
    ASSERT_EQ(Journal().mode, 2);
    ClickCell(kTransfer, 0, 1);
    TypeField("300");
    PressAction(kTransfer, 2, 0);
    EXPECT_TRUE(SawNoBalancingAccount(12));
    ASSERT_EQ(Transactions().size(), 1u);
    EXPECT_EQ(Transactions()[0], first) << "the recorded entry was not deleted";
    std::vector<Posted> expected = {{cash, 250}, {bank, -250}};
    EXPECT_EQ(TransactionLines(first), expected);
    ExpectBooksSound();
}

TEST_F(TransferMoneyTest, AnEntryThatCanNoLongerChangeIsReversedByANewOne) {
    OpenEntry("Float");
    TypeLine("Cash", "250", "");
    TypeLine("Bank", "", "250");
    PressAction(kTransfer, 0, 0);
    ASSERT_EQ(Transactions().size(), 1u);
    int16_t first = Transactions()[0];
    // Kept now, because the reversal gets a new reference while its memo still quotes this one.
    std::string reference = LineReference(first);
    PostDeferred(QueueClose, kTransfer);
    Pump();
    ASSERT_TRUE(SaveDataFile());
    SetFiscalYear(12, 2025, 12);
    Show(kTransfer, first);
    ASSERT_EQ(Journal().mode, 3);
    EXPECT_FALSE(ItemActive(kTransfer, 1001)) << "nothing can be edited";
    EraseCommand();
    ASSERT_EQ(Journal().mode, 4);
    EXPECT_NE(std::string(Journal().reference), reference) << "a new reference";
    char date[256];
    FormatDate(listfixture::DateOf(2024, 3, 1), false, date);
    EXPECT_EQ(std::string(Journal().memo), Message(20019, 10) + reference + Message(20019, 9) + date);
    // The year is set back before recording. The window is already in mode 4, so Record is on page
    // 4.
    SetFiscalYear(12, 2024, 12);
    PressAction(kTransfer, 4, 0);
    ASSERT_EQ(Transactions().size(), 2u) << "the recorded entry stays";
    std::vector<Posted> expected = {{cash, -250}, {bank, 250}};
    EXPECT_EQ(TransactionLines(Transactions()[1]), expected);
    ExpectBooksSound();
}

TEST_F(TransferMoneyTest, MemoriseKeepsOnlyBalancedTemplates) {
    struct Case {
        int16_t role2;
        int16_t lines;
        const char* why;
    };
    // role2 is a yes or no: 1 stands for Capital Account, not for account number 1.
    const Case cases[] = {
        {0, 0, "no balancing account: nothing is memorised"},
        {1, 3, "the template carries its balancing line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetRole(2, c.role2 ? capital : int16_t(0));
        DisposeAndClear(&MemorisedDraft.lines);
        OpenEntry("Monthly float");
        TypeLine("Cash", "100", "");
        TypeLine("Bank", "", "60");
        PressAction(kTransfer, 0, 1);
        EXPECT_EQ(PostingLineCount(MemorisedDraft.lines), c.lines);
        if (c.lines > 0) {
            // The block is an array of PostingLine in entry order: Cash, Bank, then the balancing
            // credit of 100 - 60 = 40.
            const PostingLine* p = reinterpret_cast<const PostingLine*>(MemorisedDraft.lines);
            EXPECT_EQ(p[2].account, capital);
            EXPECT_DOUBLE_EQ(p[2].credit, 40);
        }
        DisposeAndClear(&MemorisedDraft.lines);
        // Memorise does not record the entry, so it is still in the window when the close comes.
        Answers().push_back(2);
        PostDeferred(QueueClose, kTransfer);
        Pump();
    }
}

TEST_F(TransferMoneyTest, RecapShowsTheBalancingLineThatRecordPosts) {
    OpenEntry("Correction");
    TypeLine("Cash", "100", "");
    TypeLine("Bank", "", "60");
    PostDeferred(QueueMenuCommand, MAKELONG(1, kMenuInquiry));
    Pump();
    std::vector<Posted> recapped;
    for (int16_t i = 0; i < RecapLineCount(); ++i) {
        const RecapLine& l = RecapLines()[i];
        if (l.account != 0) recapped.push_back({l.account, l.debit != 0 ? l.debit : -l.credit});
    }
    PostDeferred(QueueClose, RecapTransactionWindow);
    Pump();
    PressAction(kTransfer, 0, 0);
    ASSERT_EQ(Transactions().size(), 1u);
    EXPECT_EQ(TransactionLines(Transactions()[0]), recapped);
    // Two equal lists could both lack the balancing line; the count of 3 shows it is there: Cash
    // 100, Bank -60, Capital Account -40.
    EXPECT_EQ(recapped.size(), 3u);
}

}  // namespace
}  // namespace chequebooktest
