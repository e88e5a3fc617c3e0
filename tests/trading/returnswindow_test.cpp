// returnswindow_test.cpp -- Settle Returns driven as a person would: the
// credit chosen in Select from List, a sales credit refunded by cheque and
// one applied to an open sale, both recorded from the window, nothing
// chosen closing it, and the refund drawn with its data
// (settle-returns-refund.png,
// settle-returns-apply.png).
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/numbering.h"
#include "ledger/balances.h"
#include "ledger/ledger.h"
#include "ledger/transactions.h"
#include "tests/trading/storeddocuments.h"
#include "trading/allocation.h"
#include "trading/returns.h"
#include "trading/sales.h"

namespace tradingtest {
namespace {

using listfixture::kBank;
using listfixture::kCredit;
using listfixture::kHeader;
using listfixture::kPostable;

constexpr int16_t kSalesKind = SalesSettleReturnsWindow;
constexpr int16_t kRecordButton = 0;

class ReturnsWindowTest : public StoredDocumentsTest {
protected:
    void InstallModules() override {
        RegisterLedgerServices();
        InstallLedgerWindows();
        InstallTradingModules();
    }
    void SetUp() override {
        StoredDocumentsTest::SetUp();
        if (HasFatalFailure()) return;
        MakeChart({
            {"Balance Sheet", 0, 0, kHeader},
            {"Bank Account", 1, 0, kPostable | kBank},
            {"Debtors", 1, 0, kPostable},
            {"Creditors", 1, 1, kPostable | kCredit},
            {"Capital", 1, 2, kPostable | kCredit},
            {"Current Earnings", 1, 2, kPostable | kCredit},
            {"Profit and Loss", 0, 3, kHeader},
            {"Sales", 1, 3, kPostable | kCredit},
        });
        int16_t company = MakeRecord(kSettingsTable, 2, [](uint8_t* r) { PutText(r + CompanyRecordAt::kCompanyName, "Morwenna Supplies"); });
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company);
        const std::pair<int16_t, const char*> linked[] = {
            {8, "Debtors"}, {9, "Bank Account"}, {16, "Creditors"}, {17, "Bank Account"},
            {0, "Current Earnings"}, {1, "Capital"}, {15, "Sales"}, {23, "Capital"},
        };
        for (const auto& [role, name] : linked) SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role, R(name));
        customer_ = MakeCard(kCustomerCard, "Harbour Stores Ltd");
        LinkCards({customer_});
        Today = listfixture::DateOf(2024, 5, 30);
        ReturnDate = Today;
        ReturnPeriod13 = 0;
    }
    void TearDown() override {
        DisposeReturns();
        for (ReturnEntry& r : Returns) r = ReturnEntry{};
        StoredDocumentsTest::TearDown();
    }

    int16_t Document(const char* number, int day, double due) { return StoredDocument(customer_, number, 5, day, due); }
    static double BalanceDue(int16_t invoice) {
        return StoredDouble(kInvoicesTable, invoice, InvoiceAt::kBalanceDue);
    }
    // The posted lines of the transaction that holds `line`.
    static std::vector<PostingLine> LinesOf(int16_t line) {
        Handle header = nullptr, lines = nullptr;
        ReadTransaction(line, &header, &lines);
        std::vector<PostingLine> out;
        for (int16_t i = 0; i < PostingLineCount(lines); ++i) out.push_back(reinterpret_cast<PostingLine*>(lines)[i]);
        DisposeTransactionHeader(&header);
        DisposHandle(lines);
        return out;
    }
    static int16_t LastLine() { return GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast); }

    // Settle Returns opened from its menu command, answered by Select
    // from List with `value` (minus the credit to refund it).
    void OpenWithCredit(int16_t value, int16_t kind = kSalesKind) {
        Open(kind);
        ASSERT_NE(Window(kind), HWND(0));
        EXPECT_NE(Window(SelectFromListWindow), HWND(0)) << "the credits are offered";
        PostDeferred(QueueClose, SelectFromListWindow);
        PostDeferred(QueueNotify, MAKELONG(kind, value));
        Pump();
    }

    int16_t customer_ = 0;
};

TEST_F(ReturnsWindowTest, NothingChosenClosesTheWindow) {
    Document("C1", 12, -50.00);
    OpenWithCredit(0);
    EXPECT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_EQ(LastLine(), 0) << "nothing is posted";
}

TEST_F(ReturnsWindowTest, ASalesCreditRefundedByChequeIsRecordedFromTheWindow) {
    int16_t credit = Document("C1", 12, -50.00);
    SetLastChequeNumber(R("Bank Account"), "200");
    OpenWithCredit(int16_t(-credit));
    ASSERT_NE(Window(kSalesKind), HWND(0));
    EXPECT_EQ(RefundMode[0], 1);
    EXPECT_EQ(EditedField(kSalesKind), 322) << "the refund's date is entered";
    EXPECT_TRUE(ItemActive(kSalesKind, 323)) << "a new refund's amount may be typed";
    EXPECT_FALSE(ItemActive(kSalesKind, 214)) << "the apply layout is not in use";
    EXPECT_STREQ(ReturnHeaderOf(0)->reference, "201");
    ExpectPicture(kSalesKind, "settle-returns-refund.png");

    ClickButton(kSalesKind, kRecordButton);
    EXPECT_EQ(Window(kSalesKind), HWND(0)) << "recorded and closed";
    int16_t first = FirstLineOfTransaction(LastLine());
    std::vector<PostingLine> lines = LinesOf(first);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].account, R("Bank Account"));
    EXPECT_DOUBLE_EQ(lines[0].credit, 50.00);
    EXPECT_EQ(lines[1].account, R("Debtors"));
    EXPECT_DOUBLE_EQ(lines[1].debit, 50.00);
    EXPECT_EQ(lines[1].invoice, credit);
    EXPECT_DOUBLE_EQ(BalanceDue(credit), 0.00);
}

TEST_F(ReturnsWindowTest, ASalesCreditAppliedToAnOpenSaleThroughTheList) {
    int16_t credit = Document("C1", 12, -50.00);
    int16_t sale = Document("S1", 10, 80.00);
    OpenWithCredit(credit);
    ASSERT_NE(Window(kSalesKind), HWND(0));
    EXPECT_EQ(RefundMode[0], 0);
    ASSERT_GE(FindAllocationRow(Returns[0].rows, sale), 0);
    EXPECT_EQ(ItemOf(kSalesKind, 1001 + 8)->recno, sale) << "the open sale is the list's first row";

    // Nothing applied yet: recording is refused and the window stays.
    ClickButton(kSalesKind, kRecordButton);
    EXPECT_TRUE(SawMessage(kReturnMessages, kReturnUnapplied));
    ASSERT_NE(Window(kSalesKind), HWND(0));

    ClickItem(kSalesKind, 1001 + 8);
    EXPECT_EQ(EditedField(kSalesKind), 1001 + 8);
    TypeField("50.00");
    EXPECT_DOUBLE_EQ(Returns[0].unapplied, 0.00);
    ExpectPicture(kSalesKind, "settle-returns-apply.png");
    ClickButton(kSalesKind, kRecordButton);
    EXPECT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_DOUBLE_EQ(BalanceDue(sale), 30.00);
    EXPECT_DOUBLE_EQ(BalanceDue(credit), 0.00);
}

// A recorded refund shown again from its journal line finds its mode
// from its lines, takes no typing, and Erase deletes it,
// leaving the credit as it was.
TEST_F(ReturnsWindowTest, ARecordedRefundIsShownAgainAndErased) {
    int16_t credit = Document("C1", 12, -50.00);
    OpenWithCredit(int16_t(-credit));
    ClickButton(kSalesKind, kRecordButton);
    ASSERT_EQ(Window(kSalesKind), HWND(0));
    int16_t line = LastLine();
    ASSERT_NE(line, 0);
    RefundMode[0] = 0;  // the mode of the last use does not count

    Show(kSalesKind, line);
    ASSERT_NE(Window(kSalesKind), HWND(0));
    EXPECT_EQ(ReturnsState[0], 2);
    EXPECT_EQ(RefundMode[0], 1);
    for (int16_t id : {321, 322, 323, 326}) EXPECT_FALSE(ItemActive(kSalesKind, id)) << "recorded: item " << id;

    EraseCommand();
    EXPECT_EQ(Window(kSalesKind), HWND(0));
    EXPECT_EQ(LastLine(), 0) << "the refund's lines are gone";
    EXPECT_DOUBLE_EQ(BalanceDue(credit), -50.00);
}

// A supplier's refund is a deposit: no payee and no cheque, its reference
// from the cash journal's numbering, which Cancel gives back.
TEST_F(ReturnsWindowTest, ACancelledPurchaseRefundGivesItsNumberBack) {
    int16_t supplier = MakeCard(kSupplierCard, "Quayside Paper Co");
    LinkCards({customer_, supplier});
    int16_t debit = StoredDocument(supplier, "D1", 5, 12, 40.00, kInvoiceInCredit);
    OpenWithCredit(int16_t(-debit), PurchaseSettleReturnsWindow);
    ASSERT_NE(Window(PurchaseSettleReturnsWindow), HWND(0));
    EXPECT_EQ(ItemOf(PurchaseSettleReturnsWindow, 325), nullptr) << "no payee";
    EXPECT_EQ(ReturnLinesOf(1)->print, 0);
    std::string reference = ReturnHeaderOf(1)->reference;
    EXPECT_FALSE(reference.empty());

    ClickButton(PurchaseSettleReturnsWindow, 1);
    EXPECT_EQ(Window(PurchaseSettleReturnsWindow), HWND(0));
    EXPECT_EQ(LastLine(), 0);
    OpenWithCredit(int16_t(-debit), PurchaseSettleReturnsWindow);
    EXPECT_EQ(std::string(ReturnHeaderOf(1)->reference), reference) << "the number was given back";
}

}  // namespace
}  // namespace tradingtest
