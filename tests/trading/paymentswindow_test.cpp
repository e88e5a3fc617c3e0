// paymentswindow_test.cpp -- Apply Payments and Make Payments driven as a
// person would: the customer typed, the amount spread over the sales cell
// by cell, recorded and checked against the documents and the checker of
// the books; the refusals of recording; the supplier's Tab order, cheque
// number, pay-from pop-up and printed box; a recorded payment shown again,
// deleted, or reversed when its period is closed; Cancel, Erase and
// closing in each state; a given card paid from another window; and the
// window with its rows as a person sees it (apply-payments.png).
#include <cmath>

#include "app/lists.h"
#include "app/modules.h"
#include "app/numbering.h"
#include "app/numbertext.h"
#include "data/save.h"
#include "data/settings.h"
#include "ledger/layouts.h"
#include "ledger/ledger.h"
#include "ledger/recordio.h"
#include "ledger/vat.h"
#include "tests/trading/postingtest.h"
#include "trading/allocation.h"
#include "trading/cards.h"
#include "trading/payments.h"
#include "trading/salerecord.h"
#include "trading/sales.h"

namespace {

using namespace tradingtest;
using listfixture::kBank;
using listfixture::kPostable;

constexpr int16_t kApply = ApplyPaymentsWindow, kMake = MakePaymentsWindow;
constexpr int16_t kRecordButton = 0, kCancelButton = 3;
// Row r, cell c (1 to 9) of the list.
constexpr int16_t Cell(int16_t row, int16_t cell) { return int16_t(1001 + 9 * row + cell - 1); }
constexpr int16_t kDiscountCell = 7, kAppliedCell = 9;

class PaymentsWindowTest : public PostingWindowTest {
protected:
    void SetUp() override {
        PostingWindowTest::SetUp();
        // A second bank account, after the first, for the pay-from pop-up.
        std::vector<listfixture::AccountSpec> chart = PaymentsChart();
        chart.insert(chart.begin() + 2, {"Second Bank", 1, 0, kPostable | kBank});
        MakeChart(chart);
        MakeVatCodes({"S", "Z"}, {17.5, 0.0});
        MakeCompany();
        LinkAccounts(kPaymentLinks);
        MakeCustomerAndSupplier();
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
    int16_t Document(bool purchase, const char* number, double amount, int16_t card = 0) {
        return PostOneLineDocument(purchase, number, listfixture::DateOf(2024, 3, 1), amount, card);
    }
    // A sale of 100.00 or a purchase of 60.00 of the ledger's card.
    int16_t DocumentOf(int16_t ledger) { return Document(ledger == 1, "D-1", ledger == 1 ? 60.00 : 100.00); }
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

    // Supplier chosen, payee, memo, cheque number and date passed, the
    // amount typed: the edit is in the discount cell of the first row.
    void StartCheque(const char* amount) {
        Open(kMake);
        ASSERT_NE(Window(kMake), HWND(0));
        TypeField("Quayside");
        ASSERT_EQ(PaymentCard[1], supplier_);
        for (int i = 0; i < 4; ++i) Key(VK_TAB);
        ASSERT_EQ(EditedField(kMake), 223);
        TypeField(amount);
    }
    // From the discount cell of the only row: the applied amount typed
    // (or the proposal taken when null), the extra amount's proposal
    // taken, and the payment recorded. The first line of what it posted.
    int16_t ApplyAndRecord(int16_t kind, const char* applied) {
        int16_t before = LastLine();
        Key(VK_TAB);
        if (applied != nullptr) TypeField(applied);
        else Key(VK_TAB);
        Key(VK_TAB);
        ClickButton(kind, kRecordButton);
        return FirstLineAfter(before);
    }

    static bool LinePrinted(int16_t line) {
        return (uint16_t(ReadRecordWord(kJournalLinesTable, line, LineAt::kFlags)) & LineAt::kPrinted) != 0;
    }
    double AccountBalance(const char* name) {
        return ReadRecordMoney(kAccountsTable, R(name), AccountFieldAt(AccountField::kBalance));
    }
    // Saved, so that its lines count as written, with every date before
    // `start` closed.
    static void CloseBooksBefore(Date start) {
        ASSERT_TRUE(SaveDataFile());
        SetHeaderLong(kAccountsTable, kBooksStartDateLong, int32_t(start));
    }
    static bool SawText(const std::string& text) {
        for (const SeenAlert& a : SeenAlerts()) {
            if (a.text.find(text) != std::string::npos) return true;
        }
        return false;
    }
    static std::string MoneyText(double x) {
        char text[256];
        FormatMoney(x, text);
        return text;
    }
    static bool CheckedBox(int16_t kind) { return SendMessage(GetDlgItem(Window(kind), 92), BM_GETCHECK, 0, 0) != 0; }
    static bool ButtonShown(int16_t kind, int id) { return IsWindowVisible(GetDlgItem(Window(kind), id)) != 0; }
    int PopUpIndexOf(const char* account) {
        EnsureListBuilt(PostingAccountsList);
        return IndexInList(R(account), PostingAccountsList);
    }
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

// A click on a row's cell leaves the field being typed in first: that
// field keeps what was typed, and the cell is entered with its own value
// (what settles the sale from the money left), never the other's text.
TEST_F(PaymentsWindowTest, ClickingARowCellLeavesTheFieldBeingTypedInFirst) {
    Document(false, "00000101", 100.00);
    struct Case {
        int16_t item;
        const char* typed;
        const char* memo;
        double amount;
        const char* proposed;
    } cases[] = {
        {216, "Cheque 4471", "Cheque 4471", 50.00, "50.00"},
        {214, "120", nullptr, 120.00, "98.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        StartReceipt("50");
        ClickItem(kApply, c.item);
        ASSERT_EQ(EditedField(kApply), c.item);
        PushScreenKey(VK_END);
        PushScreenKeyDown(VK_SHIFT);
        PushScreenKey(VK_HOME);
        PushScreenKeyUp(VK_SHIFT);
        Type(c.typed);
        ClickItem(kApply, Cell(0, kAppliedCell));
        ASSERT_EQ(EditedField(kApply), Cell(0, kAppliedCell));
        char shown[64] = "";
        GetWindowText(Entry(kApply)->editControl, shown, sizeof shown);
        EXPECT_STREQ(shown, c.proposed);
        if (c.memo != nullptr) {
            ASSERT_NE(PaymentHeaderOf(0)->memo, nullptr);
            EXPECT_STREQ(reinterpret_cast<const char*>(PaymentHeaderOf(0)->memo), c.memo);
        }
        EXPECT_DOUBLE_EQ(PaymentAmount(0), c.amount);
        Key(VK_TAB);
        EXPECT_DOUBLE_EQ(AllocationRowsOf(Payments[0].rows)[0].RowAppliedAmount, std::min(c.amount, 98.00));
        ClickButton(kApply, kCancelButton);
    }
}

// Closing the window over changes not recorded asks first: Cancel keeps
// the window with what was typed; giving the changes up closes it with
// nothing posted or written and the receipt's number given back.
TEST_F(PaymentsWindowTest, ClosingOverChangesNotRecordedAsksFirst) {
    Document(false, "00000101", 100.00);
    Document(true, "P-1", 60.00);
    StartCheque("58.80");
    int16_t cheque = ApplyAndRecord(kMake, nullptr);
    ASSERT_NE(cheque, 0);
    ClickButton(kMake, kCancelButton);
    struct Case {
        const char* why;
        int16_t kind;
        int16_t answer;  // 1 Cancel, 2 give the changes up
        bool staysOpen;
    } cases[] = {
        {"a receipt kept by Cancel", kApply, 1, true},
        {"a receipt given up", kApply, 2, false},
        {"a cheque shown with its printed box changed, given up", kMake, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t ledger = int16_t(c.kind - kApply);
        std::string reference;
        if (ledger == 0) {
            StartReceipt("50");
            reference = Reference(0);
        } else {
            Show(kMake, cheque);
            ClickButton(kMake, 92);
        }
        int16_t last = LastLine();
        SeenAlerts().clear();
        Answers() = {c.answer};
        PostDeferred(QueueClose, c.kind);
        Pump();
        EXPECT_EQ(SeenAlertIds(), std::vector<int16_t>{312});
        EXPECT_EQ(Window(c.kind) != HWND(0), c.staysOpen);
        EXPECT_EQ(LastLine(), last);
        if (c.staysOpen) {
            EXPECT_EQ(PaymentCard[ledger], customer_);
            EXPECT_DOUBLE_EQ(PaymentAmount(ledger), 50.00);
            ClickButton(c.kind, kCancelButton);
        }
        EXPECT_FALSE(LinePrinted(cheque));
        if (ledger == 0) {
            char next[256];
            NextDocumentNumber(kCashJournal, next);
            EXPECT_EQ(std::string(next), reference);
            ReturnDocumentNumber(kCashJournal, next);
        }
    }
}

// Erase on a new receipt or on a prepared reversal discards it: the
// window stays, ready for a new payment, with nothing posted, the number
// given back and the date from before.
TEST_F(PaymentsWindowTest, EraseDiscardsANewReceiptOrAPreparedReversal) {
    int16_t sale = Document(false, "00000101", 100.00);
    for (int16_t state : {kPaymentNew, kPaymentReversal}) {
        SCOPED_TRACE(state);
        StartReceipt("50");
        if (state == kPaymentReversal) {
            int16_t payment = ApplyAndRecord(kApply, "50");
            CloseBooksBefore(listfixture::DateOf(2024, 3, 10));
            Today = listfixture::DateOf(2024, 3, 20);
            Show(kApply, payment);
            EraseCommand();
            TypeField("20/03/2024");
        }
        ASSERT_EQ(PaymentsState[0], state);
        std::string reference = Reference(0);
        double owed = Balance(sale);
        int16_t last = LastLine();
        EraseCommand();
        ASSERT_NE(Window(kApply), HWND(0));
        EXPECT_EQ(PaymentsState[0], kPaymentNew);
        EXPECT_EQ(PaymentCard[0], 0);
        EXPECT_EQ(EditedField(kApply), 211);
        EXPECT_EQ(LastLine(), last);
        EXPECT_DOUBLE_EQ(Balance(sale), owed);
        EXPECT_EQ(SalesPaymentDate, listfixture::DateOf(2024, 3, 5));
        TypeField("Harbour");
        EXPECT_EQ(Reference(0), reference) << "the number given back is drawn again";
        ClickButton(kApply, kCancelButton);
    }
}

// Another customer chosen for a receipt in progress: every amount
// applied to the first customer's sales goes back to the unapplied
// amount, the rows are the new customer's, and the number stays.
TEST_F(PaymentsWindowTest, ChangingTheCustomerDropsEveryAllocation) {
    int16_t other = MakeCard(kCustomerCard, "Anchor Traders");
    LinkCards({customer_, supplier_, other});
    PostDeferred(QueueListChanged, CustomersList);
    int16_t first = Document(false, "00000101", 100.00);
    int16_t second = Document(false, "00000102", 40.00, other);
    StartReceipt("103");
    Key(VK_TAB);
    Key(VK_TAB);  // 98.00 settles the first sale after its discount
    Key(VK_TAB);  // 5.00 extra, and round to the customer
    ASSERT_DOUBLE_EQ(Payments[0].unapplied, 0.0);
    std::string reference = Reference(0);
    ASSERT_EQ(EditedField(kApply), 211);
    TypeField("Anchor");
    ASSERT_EQ(PaymentCard[0], other);
    EXPECT_EQ(Reference(0), reference);
    EXPECT_DOUBLE_EQ(Payments[0].unapplied, 98.00) << "the amount less the extra amount";
    EXPECT_DOUBLE_EQ(Payments[0].extra, 5.00);
    ASSERT_EQ(AllocationRowCount(Payments[0].rows), 1);
    EXPECT_EQ(AllocationRowsOf(Payments[0].rows)[0].RowInvoice, second);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(Payments[0].rows)[0].RowAppliedAmount, 0.0);
    ASSERT_NE(PaymentHeaderOf(0)->memo, nullptr);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(PaymentHeaderOf(0)->memo)).find("Anchor"), std::string::npos);
    ClickItem(kApply, Cell(0, kAppliedCell));
    Key(VK_TAB);  // 40.00 settles it
    Key(VK_TAB);  // the rest, 63.00, extra
    ClickButton(kApply, kRecordButton);
    EXPECT_TRUE(SeenAlertIds().empty());
    EXPECT_DOUBLE_EQ(Balance(first), 100.00);
    EXPECT_DOUBLE_EQ(Balance(second), 0.0);
    EXPECT_DOUBLE_EQ(std::abs(AccountBalance("Capital")), 63.00);
    ExpectBooksSound();
}

// A recorded payment shown again and erased is deleted with its
// discount and its extra amount: the document owes again what it owed,
// nothing is left on the discount and extra-amount accounts, and the
// window closes.
struct DeletionCase {
    const char* why;
    int16_t kind;
    const char* amount;  // the discounted balance and 5.00 extra
    const char* discounts;
};
class DeletionTest : public PaymentsWindowTest, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(DeletionTest, ErasingAShownPaymentDeletesItWithItsDiscountAndExtraAmount) {
    const DeletionCase& c = GetParam();
    SCOPED_TRACE(c.why);
    int16_t ledger = int16_t(c.kind - kApply);
    int16_t document = DocumentOf(ledger);
    double owed = Balance(document);
    int16_t before = LastLine();
    if (ledger == 0) StartReceipt(c.amount);
    else StartCheque(c.amount);
    int16_t payment = ApplyAndRecord(c.kind, nullptr);
    ASSERT_DOUBLE_EQ(Balance(document), 0.0);
    ASSERT_NE(AccountBalance(c.discounts), 0.0);
    Show(c.kind, payment);
    ASSERT_EQ(PaymentsState[ledger], kPaymentRecorded);
    EXPECT_EQ(PaymentCard[ledger], ledger == 1 ? supplier_ : customer_);
    EXPECT_TRUE(ButtonShown(c.kind, 20));
    EraseCommand();
    EXPECT_EQ(Window(c.kind), HWND(0));
    EXPECT_EQ(LastLine(), before);
    EXPECT_DOUBLE_EQ(Balance(document), owed);
    EXPECT_EQ(Status(document), kInvoiceOpen);
    EXPECT_DOUBLE_EQ(AccountBalance(c.discounts), 0.0);
    EXPECT_DOUBLE_EQ(AccountBalance("Capital"), 0.0);
    EXPECT_DOUBLE_EQ(AccountBalance("Bank Account"), 0.0);
    ExpectBooksSound();
}

const DeletionCase kDeletionCases[] = {
    {"a receipt", kApply, "103", "Discounts Given"},
    {"a cheque", kMake, "63.80", "Discounts Taken"},
};
INSTANTIATE_TEST_SUITE_P(Cases, DeletionTest, ::testing::ValuesIn(kDeletionCases));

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


// A payment in a closed period is shown locked; Erase prepares its
// reversal under a new cash-journal number, which is recorded on an open
// date. The document owes again what it owed, except a discount taken,
// which stays posted and is reported, as is an extra amount.
struct ReversalCase {
    const char* why;
    int16_t kind;
    const char* amount;
    const char* applied;  // null: the proposal
    double owedAfter;     // the document's balance made positive
    bool discountNotice, extraNotice;
};
class PaymentReversalTest : public PaymentsWindowTest, public ::testing::WithParamInterface<ReversalCase> {};

TEST_P(PaymentReversalTest, ALockedPaymentIsReversedThroughTheWindow) {
    const ReversalCase& c = GetParam();
    SCOPED_TRACE(c.why);
    int16_t ledger = int16_t(c.kind - kApply);
    int16_t document = DocumentOf(ledger);
    double bank = AccountBalance("Bank Account");
    if (ledger == 0) StartReceipt(c.amount);
    else StartCheque(c.amount);
    int16_t payment = ApplyAndRecord(c.kind, c.applied);
    ASSERT_NE(payment, 0);
    ASSERT_NE(std::abs(Balance(document)), c.owedAfter);
    char oldReference[16];
    StoredText(kJournalLinesTable, payment, LineAt::kReference, LineAt::kReferenceRoom, oldReference);

    CloseBooksBefore(listfixture::DateOf(2024, 3, 10));
    Today = listfixture::DateOf(2024, 3, 20);
    Show(c.kind, payment);
    ASSERT_EQ(PaymentsState[ledger], kPaymentLocked);
    EXPECT_TRUE(ButtonShown(c.kind, 30));
    EXPECT_FALSE(ItemActive(c.kind, ledger == 1 ? 223 : 214)) << "the amount is locked";
    EraseCommand();
    ASSERT_EQ(PaymentsState[ledger], kPaymentReversal);
    EXPECT_TRUE(ButtonShown(c.kind, 40));
    EXPECT_NE(Reference(ledger), std::string(oldReference));
    const TransactionHeader* h = PaymentHeaderOf(ledger);
    ASSERT_NE(h->memo, nullptr);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(h->memo)).find(oldReference), std::string::npos);
    ASSERT_EQ(EditedField(c.kind), ledger == 1 ? 222 : 213) << "the date comes first";
    // Only the date, the memo and the reference may change.
    const int16_t order[2][3] = {{216, 212, 213}, {226, 221, 222}};
    for (int16_t item : order[ledger]) {
        Key(VK_TAB);
        EXPECT_EQ(EditedField(c.kind), item);
    }
    // Still dated in the closed period: refused, nothing posted.
    int16_t last = LastLine();
    SeenAlerts().clear();
    ClickButton(c.kind, 40);
    EXPECT_FALSE(SeenAlertIds().empty());
    EXPECT_EQ(LastLine(), last);
    ASSERT_EQ(PaymentsState[ledger], kPaymentReversal);
    ASSERT_EQ(EditedField(c.kind), ledger == 1 ? 222 : 213);
    TypeField("20/03/2024");
    SeenAlerts().clear();
    ClickButton(c.kind, 40);
    EXPECT_EQ(Window(c.kind), HWND(0)) << "a payment shown closes once its reversal is recorded";
    EXPECT_DOUBLE_EQ(std::abs(Balance(document)), c.owedAfter);
    EXPECT_DOUBLE_EQ(AccountBalance("Bank Account"), bank);
    EXPECT_EQ(SawText(MoneyText(2.00) + " of"), c.discountNotice);
    EXPECT_EQ(SawText(Message(kAllocationMessages, 6)), c.extraNotice);
    EXPECT_EQ(*PaymentDateOf(ledger), listfixture::DateOf(2024, 3, 5)) << "the date from before the showing";
    ExpectBooksSound();
}

const ReversalCase kReversalCases[] = {
    {"a receipt paying part of a sale", kApply, "50", "50", 100.00, false, false},
    {"a receipt settling a sale with its discount", kApply, "98", nullptr, 98.00, true, false},
    {"a cheque paying part of a purchase and an extra amount", kMake, "35", "30", 60.00, false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, PaymentReversalTest, ::testing::ValuesIn(kReversalCases));

// Choosing another bank account in the pop-up renumbers the cheque from
// that account's last number, and the cheque is paid from it; the window
// keeps the account for the next payment.
TEST_F(PaymentsWindowTest, ThePayFromPopUpRenumbersTheChequeAndPaysFromTheAccountChosen) {
    int16_t purchase = Document(true, "P-1", 60.00);
    SetLastChequeNumber(R("Bank Account"), "100");
    SetLastChequeNumber(R("Second Bank"), "500");
    StartCheque("58.80");
    EXPECT_EQ(Reference(1), "101");
    // Chosen while the cheque number is being typed: the field shows the
    // new number, which leaving it keeps.
    ClickItem(kMake, 221);
    ChoosePopUp(kMake, 233, PopUpIndexOf("Second Bank"));
    EXPECT_EQ(ItemOf(kMake, 233)->recno, R("Second Bank"));
    EXPECT_EQ(Reference(1), "501");
    ASSERT_EQ(EditedField(kMake), 221);
    char shown[64] = "";
    GetWindowText(Entry(kMake)->editControl, shown, sizeof shown);
    EXPECT_STREQ(shown, "501");
    ClickItem(kMake, Cell(0, kDiscountCell));
    EXPECT_EQ(Reference(1), "501");
    int16_t payment = ApplyAndRecord(kMake, nullptr);
    EXPECT_TRUE(SeenAlertIds().empty());
    EXPECT_EQ(ReadRecordWord(kJournalLinesTable, payment, LineAt::kAccount), R("Second Bank"));
    EXPECT_DOUBLE_EQ(Balance(purchase), 0.0);
    EXPECT_DOUBLE_EQ(AccountBalance("Bank Account"), 0.0);
    char next[256];
    GetNextChequeNumber(R("Second Bank"), next);
    EXPECT_STREQ(next, "502");
    GetNextChequeNumber(R("Bank Account"), next);
    EXPECT_STREQ(next, "101");
    EXPECT_EQ(ItemOf(kMake, 233)->recno, R("Second Bank"));
    ExpectBooksSound();
}

// Without a bank account to pay from, recording refuses and names it,
// posting nothing and keeping the cheque; once an account is chosen the
// cheque takes its number and is recorded from it.
TEST_F(PaymentsWindowTest, AChequeWithNoAccountToPayFromIsRefusedUntilOneIsChosen) {
    int16_t purchase = Document(true, "P-1", 60.00);
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 17, 0);
    SetLastChequeNumber(R("Bank Account"), "100");
    Open(kMake);
    TypeField("Quayside");
    EXPECT_EQ(ItemOf(kMake, 233)->recno, 0);
    EXPECT_EQ(Reference(1), "") << "no account, no cheque number";
    Key(VK_TAB);
    Key(VK_TAB);
    TypeField("77");
    Key(VK_TAB);
    TypeField("58.80");
    for (const SeenAlert& a : SeenAlerts()) ADD_FAILURE() << a.text;
    int16_t before = LastLine();
    ApplyAndRecord(kMake, nullptr);
    EXPECT_TRUE(SawText(Message(kAllocationMessages, 41)));
    EXPECT_EQ(LastLine(), before);
    EXPECT_EQ(PaymentCard[1], supplier_);
    EXPECT_DOUBLE_EQ(Balance(purchase), -60.0);
    ChoosePopUp(kMake, 233, PopUpIndexOf("Bank Account"));
    EXPECT_EQ(ItemOf(kMake, 233)->recno, R("Bank Account"));
    EXPECT_EQ(Reference(1), "101");
    SeenAlerts().clear();
    ClickButton(kMake, kRecordButton);
    EXPECT_TRUE(SeenAlertIds().empty());
    EXPECT_EQ(ReadRecordWord(kJournalLinesTable, FirstLineAfter(before), LineAt::kAccount), R("Bank Account"));
    EXPECT_DOUBLE_EQ(Balance(purchase), 0.0);
    ExpectBooksSound();
}

// The printed box of a cheque: its value when recorded is stored on the
// bank line and given to the next cheque; a cheque shown again shows what
// is stored, and OK (never Cancel) writes a change back, also in a closed
// period, without becoming the default.
struct PrintedCase {
    const char* why;
    bool tickedWhenRecorded;
    bool closedPeriod;
    bool ok;
};
class PrintedBoxTest : public PaymentsWindowTest, public ::testing::WithParamInterface<PrintedCase> {};

TEST_P(PrintedBoxTest, TheChequePrintedBoxIsStoredAndChangedOnTheBankLine) {
    const PrintedCase& c = GetParam();
    SCOPED_TRACE(c.why);
    Document(true, "P-1", 60.00);
    StartCheque("58.80");
    ASSERT_FALSE(CheckedBox(kMake));
    if (c.tickedWhenRecorded) ClickButton(kMake, 92);
    EXPECT_EQ(CheckedBox(kMake), c.tickedWhenRecorded);
    ClickItem(kMake, Cell(0, kDiscountCell));
    int16_t payment = ApplyAndRecord(kMake, nullptr);
    ASSERT_NE(payment, 0);
    EXPECT_EQ(LinePrinted(payment), c.tickedWhenRecorded);
    EXPECT_EQ(CheckedBox(kMake), c.tickedWhenRecorded) << "the next cheque starts as this one was";

    if (c.closedPeriod) {
        CloseBooksBefore(listfixture::DateOf(2024, 3, 10));
        Today = listfixture::DateOf(2024, 3, 20);
    }
    Show(kMake, payment);
    int16_t state = c.closedPeriod ? kPaymentLocked : kPaymentRecorded;
    ASSERT_EQ(PaymentsState[1], state);
    EXPECT_EQ(CheckedBox(kMake), c.tickedWhenRecorded) << "shown as stored";
    ClickButton(kMake, 92);
    EXPECT_EQ(CheckedBox(kMake), !c.tickedWhenRecorded);
    EXPECT_EQ(PaymentChequePrintedDefault != 0, c.tickedWhenRecorded) << "a shown cheque leaves the default";
    ClickButton(kMake, state * 10 + (c.ok ? 0 : 3));
    EXPECT_EQ(Window(kMake), HWND(0));
    EXPECT_EQ(LinePrinted(payment), c.ok ? !c.tickedWhenRecorded : c.tickedWhenRecorded);
    ExpectBooksSound();
}

const PrintedCase kPrintedCases[] = {
    {"ticked, then cleared and kept with OK", true, false, true},
    {"not ticked, then ticked in a closed period and kept with OK", false, true, true},
    {"ticked, then cleared and dropped with Cancel", true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, PrintedBoxTest, ::testing::ValuesIn(kPrintedCases));

// Cancel closes the window in every state and keeps nothing of what was
// typed: no line is posted or removed, the payment date is the one from
// before, and a number drawn for the receipt or for its reversal is given
// back for the next one.
struct CancelCase {
    const char* why;
    int16_t state;
};
class CancelTest : public PaymentsWindowTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, CancelClosesTheWindowAndKeepsNothingTyped) {
    const CancelCase& c = GetParam();
    SCOPED_TRACE(c.why);
    int16_t sale = Document(false, "00000101", 100.00);
    StartReceipt("50");
    if (c.state != kPaymentNew) {
        int16_t payment = ApplyAndRecord(kApply, "50");
        if (c.state != kPaymentRecorded) {
            CloseBooksBefore(listfixture::DateOf(2024, 3, 10));
            Today = listfixture::DateOf(2024, 3, 20);
        }
        Show(kApply, payment);
        if (c.state == kPaymentReversal) {
            EraseCommand();
            TypeField("20/03/2024");
        }
    }
    ASSERT_EQ(PaymentsState[0], c.state);
    std::string reference = Reference(0);
    ASSERT_FALSE(reference.empty());
    double owed = Balance(sale);
    int16_t last = LastLine();
    ClickButton(kApply, c.state * 10 + kCancelButton);
    EXPECT_EQ(Window(kApply), HWND(0));
    EXPECT_EQ(PaymentCard[0], 0);
    EXPECT_EQ(LastLine(), last);
    EXPECT_DOUBLE_EQ(Balance(sale), owed);
    EXPECT_EQ(SalesPaymentDate, listfixture::DateOf(2024, 3, 5));
    char next[256];
    NextDocumentNumber(kCashJournal, next);
    EXPECT_EQ(std::string(next) == reference, c.state == kPaymentNew || c.state == kPaymentReversal) << next;
}

const CancelCase kCancelCases[] = {
    {"a new receipt", kPaymentNew},
    {"a receipt shown that may change", kPaymentRecorded},
    {"a receipt shown in a closed period", kPaymentLocked},
    {"the reversal prepared for it", kPaymentReversal},
};
INSTANTIATE_TEST_SUITE_P(Cases, CancelTest, ::testing::ValuesIn(kCancelCases));

// Paying a given card from another window: the window opens on that
// card's documents at its first field after the card, the money beyond
// the document goes to the extra amount as proposed, and recording posts
// it and closes the window.
struct GivenCardCase {
    const char* why;
    int16_t kind;
    int16_t firstItem, amountItem;
    const char* amount;
};
class GivenCardTest : public PaymentsWindowTest, public ::testing::WithParamInterface<GivenCardCase> {};

TEST_P(GivenCardTest, APaymentOfAGivenCardClosesOnceRecorded) {
    const GivenCardCase& c = GetParam();
    SCOPED_TRACE(c.why);
    int16_t ledger = int16_t(c.kind - kApply);
    int16_t document = DocumentOf(ledger);
    int16_t card = ledger == 1 ? supplier_ : customer_;
    Show(c.kind, int16_t(-card));
    ASSERT_NE(Window(c.kind), HWND(0));
    EXPECT_EQ(PaymentCard[ledger], card);
    EXPECT_EQ(PaymentsState[ledger], kPaymentNew);
    EXPECT_FALSE(Reference(ledger).empty());
    ASSERT_EQ(AllocationRowCount(Payments[ledger].rows), 1);
    EXPECT_EQ(EditedField(c.kind), c.firstItem);
    for (int i = 0; i < 6 && EditedField(c.kind) != c.amountItem; ++i) Key(VK_TAB);
    ASSERT_EQ(EditedField(c.kind), c.amountItem);
    TypeField(c.amount);
    ClickItem(c.kind, Cell(0, kDiscountCell));
    ApplyAndRecord(c.kind, nullptr);  // the discounted balance, then 5.00 extra
    EXPECT_TRUE(SeenAlertIds().empty());
    EXPECT_EQ(Window(c.kind), HWND(0));
    EXPECT_DOUBLE_EQ(Balance(document), 0.0);
    EXPECT_DOUBLE_EQ(std::abs(AccountBalance("Capital")), 5.00) << "the extra amount";
    ExpectBooksSound();
}

const GivenCardCase kGivenCardCases[] = {
    {"a customer's receipt", kApply, 213, 214, "103"},
    {"a supplier's cheque", kMake, 225, 223, "63.80"},
};
INSTANTIATE_TEST_SUITE_P(Cases, GivenCardTest, ::testing::ValuesIn(kGivenCardCases));

// A card without documents is only noted: the window stays usable and
// the payment is recorded as an extra amount alone.
TEST_F(PaymentsWindowTest, APaymentOfACardWithoutDocumentsIsAnExtraAmountAlone) {
    struct Case {
        int16_t kind;
        const char* card;
        const char* word;
        int16_t amountItem;
    } cases[] = {
        {kApply, "Harbour", "customer", 214},
        {kMake, "Quayside", "supplier", 223},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        int16_t ledger = int16_t(c.kind - kApply);
        double capital = AccountBalance("Capital");
        Open(c.kind);
        SeenAlerts().clear();
        TypeField(c.card);
        ASSERT_EQ(PaymentCard[ledger], ledger == 1 ? supplier_ : customer_);
        EXPECT_TRUE(SawText("This " + std::string(c.word) + " has no open documents"));
        EXPECT_EQ(AllocationRowCount(Payments[ledger].rows), 0);
        ClickItem(c.kind, c.amountItem);
        TypeField("20");
        ClickItem(c.kind, 219);
        Key(VK_TAB);  // the whole amount
        SeenAlerts().clear();
        int16_t before = LastLine();
        ClickButton(c.kind, kRecordButton);
        EXPECT_TRUE(SeenAlertIds().empty());
        EXPECT_NE(LastLine(), before);
        EXPECT_DOUBLE_EQ(std::abs(AccountBalance("Capital") - capital), 20.00);
        ClickButton(c.kind, kCancelButton);
    }
    ExpectBooksSound();
}

// A recorded receipt shown over one being typed asks first: Cancel keeps
// the one being typed; giving it up shows the recorded one and gives the
// number drawn for the new one back.
TEST_F(PaymentsWindowTest, ShowingAPaymentOverOneBeingTypedAsksFirst) {
    Document(false, "00000101", 100.00);
    StartReceipt("50");
    int16_t recorded = ApplyAndRecord(kApply, "50");
    ASSERT_NE(recorded, 0);
    for (int16_t answer : {1, 2}) {
        SCOPED_TRACE(answer == 1 ? "kept" : "given up");
        StartReceipt("20");
        std::string reference = Reference(0);
        SeenAlerts().clear();
        Answers() = {answer};
        Show(kApply, recorded);
        EXPECT_EQ(SeenAlertIds(), std::vector<int16_t>{312});
        if (answer == 1) {
            EXPECT_EQ(PaymentsState[0], kPaymentNew);
            EXPECT_EQ(Reference(0), reference);
            EXPECT_DOUBLE_EQ(PaymentAmount(0), 20.00);
        } else {
            EXPECT_EQ(PaymentsState[0], kPaymentRecorded);
            EXPECT_DOUBLE_EQ(PaymentAmount(0), 50.00);
            char next[256];
            NextDocumentNumber(kCashJournal, next);
            EXPECT_EQ(std::string(next), reference);
            ReturnDocumentNumber(kCashJournal, next);
        }
        ClickButton(kApply, PaymentsState[0] * 10 + kCancelButton);
        EXPECT_EQ(Window(kApply), HWND(0));
    }
}

}  // namespace
