// paymentswindow_test.cpp -- Apply Payments and Make Payments driven as a
// person would: the customer typed, the amount spread over the sales cell
// by cell, recorded and checked against the documents; the refusals of
// recording; the supplier's Tab order and cheque number; and the window
// with its rows as a person sees it (apply-payments.png).
#include "app/modules.h"
#include "app/numbering.h"
#include "data/settings.h"
#include "ledger/ledger.h"
#include "ledger/recordio.h"
#include "ledger/vat.h"
#include "tests/trading/tradingtest.h"
#include "trading/allocation.h"
#include "trading/cards.h"
#include "trading/payments.h"
#include "trading/salerecord.h"
#include "trading/sales.h"

namespace {

using namespace tradingtest;
using listfixture::kBank;
using listfixture::kCredit;
using listfixture::kHeader;
using listfixture::kPostable;

constexpr int16_t kApply = ApplyPaymentsWindow, kMake = MakePaymentsWindow;
constexpr int16_t kRecordButton = 0, kCancelButton = 3;
// Row r, cell c (1 to 9) of the list.
constexpr int16_t Cell(int16_t row, int16_t cell) { return int16_t(1001 + 9 * row + cell - 1); }
constexpr int16_t kDiscountCell = 7, kAppliedCell = 9;

class PaymentsWindowTest : public TradingTest {
protected:
    void InstallModules() override {
        RegisterLedgerServices();
        InstallLedgerWindows();
        InstallTradingModules();
    }
    void SetUp() override {
        TradingTest::SetUp();
        MakeChart({
            {"Balance Sheet", 0, 0, kHeader},
            {"Bank Account", 1, 0, kPostable | kBank},
            {"Debtors", 1, 0, kPostable},
            {"Creditors", 1, 1, kPostable | kCredit},
            {"Deposits", 1, 1, kPostable | kCredit},
            {"Capital", 1, 2, kPostable | kCredit},
            {"Current Earnings", 1, 2, kPostable | kCredit},
            {"Profit and Loss", 0, 3, kHeader},
            {"Sales", 1, 3, kPostable | kCredit},
            {"Discounts Given", 1, 5, kPostable},
            {"Purchases", 1, 5, kPostable},
            {"Discounts Taken", 1, 3, kPostable | kCredit},
        });
        MakeVatCodes({"S", "Z"}, {17.5, 0.0});
        int16_t company = MakeRecord(kSettingsTable, 2, [](uint8_t* r) { PutText(r + CompanyRecordAt::kCompanyName, "Morwenna Supplies"); });
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company);
        const std::pair<int16_t, const char*> linked[] = {
            {8, "Debtors"},    {9, "Bank Account"},  {13, "Deposits"}, {14, "Discounts Given"}, {15, "Capital"},
            {16, "Creditors"}, {17, "Bank Account"}, {21, "Deposits"}, {22, "Discounts Taken"}, {23, "Capital"},
            {0, "Current Earnings"}, {1, "Capital"},
        };
        for (const auto& [role, name] : linked) SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * role, R(name));
        customer_ = MakeCard(kCustomerCard, "Harbour Stores Ltd");
        supplier_ = MakeCard(kSupplierCard, "Quayside Paper Co");
        LinkCards({customer_, supplier_});
        // 2 per cent within 10 days.
        for (int16_t card : {customer_, supplier_}) {
            ChangeRecord(kCardsTable, card, [](uint8_t* r) {
                PutDoubleLE(r + CardAt::kDiscountPercent, 2.0);
                PutInt16LE(r + CardAt::kDiscountDays, 10);
            });
        }
        Today = listfixture::DateOf(2024, 3, 5);
        ResetPaymentDates();
    }

    // A posted document of one zero-rated line dated 1 March 2024.
    int16_t Document(bool purchase, const char* number, double amount) {
        double sign = purchase ? -1 : 1;
        SaleEntry entry{};
        NewClearedHandle(&entry.header, int32_t(sizeof(SaleHeader)));
        SaleHeader* h = SaleHeaderOf(entry.header);
        h->IsPurchase = purchase;
        h->EntryWindowKind = int16_t(purchase ? PurchaseAccountEntryWindow : SalesAccountEntryWindow);
        h->Card = purchase ? supplier_ : customer_;
        h->SaleDate = listfixture::DateOf(2024, 3, 1);
        CopyStringMax(number, h->Number, 8);
        int16_t i = AppendSaleLine(&entry.lines);
        SaleLine& l = SaleLinesOf(entry.lines)[i];
        l.Account = R(purchase ? "Purchases" : "Sales");
        l.Total = Round2(sign * amount);
        l.VatCode = 2;
        h = SaleHeaderOf(entry.header);
        h->Subtotal = l.Total;
        h->BalanceDue = l.Total;
        h->Breakdown = LoadVatBreakdown(0);
        int16_t invoice = RecordSaleEntry(purchase ? 1 : 0, &entry);
        DisposeSaleBuffer(&entry.header, &entry.lines);
        EXPECT_NE(invoice, 0) << number;
        return invoice;
    }
    static double Balance(int16_t invoice) { return ReadRecordMoney(kInvoicesTable, invoice, InvoiceAt::kBalanceDue); }
    static int16_t Status(int16_t invoice) {
        return int16_t(ReadRecordWord(kInvoicesTable, invoice, InvoiceAt::kFlags) & InvoiceAt::kStatusMask);
    }
    static std::string Reference(int16_t ledger) {
        TransactionHeader* h = PaymentHeaderOf(ledger);
        return h == nullptr ? std::string() : std::string(h->reference);
    }

    // Customer, ID number and date passed, the amount typed and the memo
    // passed: the edit is in the discount cell of the first row.
    void StartReceipt(const char* amount) {
        Open(kApply);
        ASSERT_NE(Window(kApply), HWND(0));
        TypeField("Harbour");
        ASSERT_EQ(PaymentCard[0], customer_);
        Key(VK_TAB);
        Key(VK_TAB);
        TypeField(amount);
        Key(VK_TAB);
    }

    int16_t customer_ = 0, supplier_ = 0;
};

// Each applied cell proposes what settles its sale from the money left;
// the first sale takes its discount, the second is paid in part, and
// recording leaves them owing what they should.
TEST_F(PaymentsWindowTest, AReceiptSpreadOverTwoSalesIsRecordedAgainstThem) {
    int16_t first = Document(false, "00000101", 100.00);
    int16_t second = Document(false, "00000102", 80.00);
    StartReceipt("150");
    ASSERT_EQ(EditedField(kApply), Cell(0, kDiscountCell));
    Key(VK_TAB);
    ASSERT_EQ(EditedField(kApply), Cell(0, kAppliedCell));
    Key(VK_TAB);  // 98.00: what settles the first sale after its discount
    Key(VK_TAB);
    ASSERT_EQ(EditedField(kApply), Cell(1, kAppliedCell));
    Key(VK_TAB);  // 52.00: the money left
    EXPECT_DOUBLE_EQ(Payments[0].unapplied, 0.0);
    ExpectPicture(kApply, "apply-payments.png");
    std::string reference = Reference(0);

    ClickButton(kApply, kRecordButton);
    EXPECT_TRUE(SeenAlertIds().empty());
    EXPECT_DOUBLE_EQ(Balance(first), 0.0);
    EXPECT_EQ(Status(first), kInvoiceClosed);
    // A sale paid in part keeps no discount.
    EXPECT_DOUBLE_EQ(Balance(second), 28.0);
    EXPECT_EQ(Status(second), kInvoiceOpen);
    // The window is ready for the next payment, the number kept.
    EXPECT_EQ(PaymentCard[0], 0);
    EXPECT_EQ(EditedField(kApply), 211);
    char next[256];
    NextDocumentNumber(kCashJournal, next);
    EXPECT_NE(reference, std::string(next));
}

// Recording refuses money not applied (to the last penny) and a zero
// amount, and keeps the payment in the window.
TEST_F(PaymentsWindowTest, RecordingRefusesWhatIsNotApplied) {
    Document(false, "00000101", 100.00);
    struct Case {
        const char* amount;
        const char* applied;
        int16_t message;
    } cases[] = {
        {"98.01", "98", kPaymentUnapplied},
        {"0", nullptr, kPaymentNoAmount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        StartReceipt(c.amount);
        if (c.applied != nullptr) {
            Key(VK_TAB);
            // Typed over the proposal, and left for the memo, not for the
            // extra amount, which would take up what is left.
            Type(c.applied);
            ClickItem(kApply, 216);
        }
        SeenAlerts().clear();
        ClickButton(kApply, kRecordButton);
        EXPECT_TRUE(SawMessage(kPaymentMessages, c.message));
        EXPECT_EQ(PaymentCard[0], customer_);
        EXPECT_EQ(PaymentsState[0], kPaymentNew);
        ClickButton(kApply, kCancelButton);
        EXPECT_EQ(PaymentCard[0], 0);
    }
}

// Cancelling a receipt gives its ID number back: the next one takes it.
TEST_F(PaymentsWindowTest, ACancelledReceiptGivesItsNumberBack) {
    Document(false, "00000101", 100.00);
    StartReceipt("10");
    std::string reference = Reference(0);
    ASSERT_FALSE(reference.empty());
    ClickButton(kApply, kCancelButton);
    TypeField("Harbour");
    EXPECT_EQ(Reference(0), reference);
}

// A recorded receipt shown again and erased is deleted with its
// discount: the sale owes again what it owed.
TEST_F(PaymentsWindowTest, ErasingAShownReceiptDeletesItWithItsDiscount) {
    int16_t sale = Document(false, "00000101", 100.00);
    int16_t before = GetHeaderWord(kJournalLinesTable, JournalHeaderAt::kGlobalLast);
    StartReceipt("98");
    Key(VK_TAB);
    Key(VK_TAB);  // 98.00 settles the sale after its discount
    ClickButton(kApply, kRecordButton);
    ASSERT_DOUBLE_EQ(Balance(sale), 0.0);
    int16_t bankLine = ReadRecordWord(kJournalLinesTable, before, LineAt::kGlobalNext);
    Show(kApply, bankLine);
    ASSERT_EQ(PaymentsState[0], kPaymentRecorded);
    EXPECT_EQ(PaymentCard[0], customer_);
    EraseCommand();
    EXPECT_DOUBLE_EQ(Balance(sale), 100.0);
    EXPECT_EQ(Status(sale), kInvoiceOpen);
}

// The supplier's fields are visited as a cheque is written, and the
// cheque number follows the pay-from account's last one.
TEST_F(PaymentsWindowTest, ASupplierPaymentTabsThroughTheChequeAndRecordsItsNumber) {
    int16_t purchase = Document(true, "P-1", 60.00);
    Open(kMake);
    ASSERT_NE(Window(kMake), HWND(0));
    EXPECT_EQ(EditedField(kMake), 224);
    char expected[256];
    GetNextChequeNumber(R("Bank Account"), expected);
    TypeField("Quayside");
    EXPECT_EQ(Reference(1), std::string(expected));
    const int16_t order[] = {225, 226, 221, 222, 223, Cell(0, kDiscountCell)};
    for (int16_t item : order) {
        EXPECT_EQ(EditedField(kMake), item);
        if (item == 223) TypeField("58.80");
        else Key(VK_TAB);
    }
    Key(VK_TAB);
    Key(VK_TAB);  // 58.80 settles the purchase after its discount
    ClickButton(kMake, kRecordButton);
    EXPECT_TRUE(SeenAlertIds().empty());
    EXPECT_DOUBLE_EQ(Balance(purchase), 0.0);
    char after[256];
    GetNextChequeNumber(R("Bank Account"), after);
    EXPECT_NE(std::string(after), std::string(expected));
}

}  // namespace
