// sales_test.cpp -- sales and purchases recorded, read back, re-recorded
// in place, unposted and deleted, with the checker of the books after
// every step; their numbers, chains, histories and usage counts.
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/deferred.h"
#include "platform/resource.h"
#include "app/handlers.h"
#include "tests/trading/salesbooks.h"

namespace salesbooks {
namespace {

// The example sale: 100.00 on the income account with VAT 17.50 (code 1),
// freight 5.00 without VAT (code 2).
SaleInput ExampleSale() {
    SaleInput s;
    // A line's values run item, account, quantity, amount, VAT code, job, text, and those left off
    // keep their defaults. The whole sale comes to 100.00 + 17.50 + 5.00 = 122.50, the figure that
    // other tests pay off or subtract from.
    s.lines = {{0, kSales, 0, 100.00, kStandard}};
    s.freight = 5.00;
    s.freightVatCode = kZero;
    return s;
}

// The receivable is not debited in one sum: each part of the invoice gets its own debit, so that
// it can be tied to its own slot. Slot 0 takes the 100.00 of the lines, slot 3 the VAT and slot 5
// the freight. The debits come first, and both sides add up to 122.50.
TEST_F(SalesTest, ASalePostsItsLinesVatAndFreightAgainstTheInvoice) {
    int16_t invoice = RecordNew(ExampleSale());
    ASSERT_NE(invoice, 0);
    ExpectBooksSound();
    std::vector<PostingLine> lines = TransactionOf(FindInvoicePosting(invoice));
    ASSERT_EQ(lines.size(), 6u);
    struct Expected {
        int16_t account;
        double debit, credit;
        int16_t invoiceSlot;
    } expected[] = {{kDebtors, 100.00, 0, 0}, {kDebtors, 17.50, 0, 3}, {kDebtors, 5.00, 0, 5},
                    {kSales, 0, 100.00, 0},   {kVat, 0, 17.50, 0},     {kFreightAccount, 0, 5.00, 0}};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].account, expected[i].account);
        EXPECT_DOUBLE_EQ(lines[i].debit, expected[i].debit);
        EXPECT_DOUBLE_EQ(lines[i].credit, expected[i].credit);
        // Only the debits on the receivable are checked for an invoice and a card. The slot of 0
        // in the credit rows of the table is a filler that is not compared.
        if (expected[i].debit != 0) {
            EXPECT_EQ(lines[i].invoice, invoice);
            EXPECT_EQ(lines[i].invoiceSlot, expected[i].invoiceSlot);
            EXPECT_EQ(lines[i].card, kCustomer);
            EXPECT_EQ(lines[i].cardSlot, 1);
        }
    }
    EXPECT_DOUBLE_EQ(BalanceDueOf(invoice), 122.50);
    EXPECT_EQ(InvoiceStatusOf(invoice), kInvoiceOpen);
    // Comparing the whole chain, not just looking for the invoice in it, also shows that nothing
    // else is linked there.
    EXPECT_EQ(StatusChain(kSalesLedger, kInvoiceOpen), std::vector<int16_t>{invoice});
    EXPECT_EQ(CardChain(kCustomer, kInvoiceOpen), std::vector<int16_t>{invoice});
}

TEST_F(SalesTest, LinesOfOneAccountAndJobMergeBySide) {
    SaleInput s;
    s.lines = {{0, kSales, 0, 60.00}, {0, kSales, 0, 40.00}, {0, kSales, 0, -30.00}, {0, kRent, 0, 10.00}};
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    ExpectBooksSound();
    std::vector<PostingLine> lines = TransactionOf(FindInvoicePosting(invoice));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_DOUBLE_EQ(lines[0].debit, 80.00);  // the receivable: the subtotal
    EXPECT_EQ(lines[1].account, kSales);
    EXPECT_DOUBLE_EQ(lines[1].credit, 100.00);
    EXPECT_EQ(lines[2].account, kSales);
    EXPECT_DOUBLE_EQ(lines[2].debit, 30.00);
    EXPECT_EQ(lines[3].account, kRent);
}

TEST_F(SalesTest, ASaleAndAPurchaseReadBackAsTheyWereRecorded) {
    struct Case {
        const char* name;
        bool purchase, itemLayout;
    } cases[] = {{"sale, item lines", false, true},
                 {"sale, account lines", false, false},
                 {"purchase, item lines", true, true},
                 {"purchase, account lines", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaleInput s;
        // The inputs are positive for both kinds of document. The sign is put on in the stored
        // figures, where a purchase is the negative of the same sale.
        s.purchase = c.purchase;
        s.itemLayout = c.itemLayout;
        s.memo = "Monthly supply";
        s.shipTo = "1 High Street\r\nLeeds";
        s.deliveryMethod = kDelivery;
        // A line names either an item or an account, with 0 for the other. In the item layout the
        // account is left at 0 because it comes from the item's own record.
        int16_t item = c.itemLayout ? kWidget : 0;
        s.lines = {{item, int16_t(c.itemLayout ? 0 : int(kRent)), 4, 80.00, kStandard, 0, "Four widgets"},
                   {item, int16_t(c.itemLayout ? 0 : int(kRent)), 1, 20.00, kLower}};
        int16_t invoice = RecordNew(s);
        ASSERT_NE(invoice, 0);
        ExpectBooksSound();
        Handle header = nullptr, lines = nullptr;
        ReadInvoice(invoice, &header, &lines);
        ASSERT_NE(header, nullptr);
        const SaleHeader& h = *SaleHeaderOf(header);
        double sign = c.purchase ? -1 : 1;
        EXPECT_DOUBLE_EQ(h.Subtotal, sign * 100.00);
        // The VAT is the sum of the two lines at their own rates: 17.5% of 80.00 is 14.00 and 5%
        // of 20.00 is 1.00. With the subtotal of 100.00 that makes the balance of 115.00.
        EXPECT_DOUBLE_EQ(h.VatTotal, sign * (14.00 + 1.00));
        EXPECT_DOUBLE_EQ(h.BalanceDue, sign * 115.00);
        EXPECT_DOUBLE_EQ(h.PaymentsApplied, 0);
        EXPECT_EQ(h.IsPurchase, c.purchase);
        EXPECT_EQ(h.ItemLayout, c.itemLayout);
        EXPECT_STREQ(h.Number, "00000101");
        EXPECT_STREQ(reinterpret_cast<const char*>(h.MemoText), "Monthly supply");
        EXPECT_STREQ(reinterpret_cast<const char*>(h.ShipToText), "1 High Street\r\nLeeds");
        EXPECT_EQ(h.DeliveryMethod, kDelivery);
        ASSERT_EQ(SaleLineCount(lines), 2);
        EXPECT_DOUBLE_EQ(SaleLinesOf(lines)[0].Quantity, sign * 4);
        EXPECT_DOUBLE_EQ(SaleLinesOf(lines)[0].Total, sign * 80.00);
        EXPECT_STREQ(reinterpret_cast<const char*>(SaleLinesOf(lines)[0].Text), "Four widgets");
        EXPECT_EQ(SaleLinesOf(lines)[1].VatCode, kLower);
        // The header reference points into this buffer, so the buffer may go only after the last
        // check that reads it.
        DisposeSaleBuffer(&header, &lines);
        // Each case uses the same default number, so the document is erased before the next one is
        // recorded and every round starts from the same books.
        Erase(invoice);
        ExpectBooksSound();
    }
}

// Recording and then erasing a document gives the books back as they
// were, byte for byte: every count, total, history, chain and text.
TEST_F(SalesTest, ErasingADocumentLeavesTheBooksAsBefore) {
    struct Case {
        const char* name;
        SaleInput input;
    } cases[] = {
        {"sale of items with freight, a salesperson and a delivery method",
         [] {
             // The lambda is called on the spot, so the table holds a finished input and not a
             // function. That lets a case begin with the example sale and change only what it
             // needs.
             SaleInput s = ExampleSale();
             s.itemLayout = true;
             s.lines = {{kWidget, 0, 3, 60.00, kStandard, kJob}, {kGadget, 0, 2, 40.00, kLower}};
             s.salesperson = kEmployee;
             s.deliveryMethod = kDelivery;
             s.memo = "Spring order";
             return s;
         }()},
        {"purchase of items with texts",
         [] {
             SaleInput s;
             s.purchase = true;
             s.itemLayout = true;
             s.lines = {{kWidget, 0, 5, 50.00, kStandard, 0, "Five widgets, boxed"}};
             s.shipTo = "Unit 4\r\nTrading Estate";
             return s;
         }()},
        {"order of items",
         [] {
             SaleInput s;
             s.order = true;
             s.itemLayout = true;
             s.lines = {{kWidget, 0, 2, 30.00, kLower}};
             return s;
         }()},
        {"purchase on accounts naming an employee", [] {
             SaleInput s;
             s.purchase = true;
             s.lines = {{0, kRent, 0, 400.00, kExempt}};
             s.salesperson = kEmployee;
             return s;
         }()},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image must be taken before recording, since it is what the books have to match once
        // the document has been erased.
        BooksImage before = TakeImage();
        int16_t invoice = RecordNew(c.input);
        ASSERT_NE(invoice, 0);
        ExpectBooksSound();
        Erase(invoice);
        ExpectBooksSound();
        // A purchase leaves its unit price as the item's last cost.
        if (c.input.purchase && c.input.itemLayout) {
            // The last cost is the line's amount over its quantity: 50.00 for 5 widgets gives
            // 10.00. Erasing does not take it back.
            EXPECT_DOUBLE_EQ(Money(kItemsTable, kWidget, ItemAt::kLastCost), 10.00);
            // The cost is put back to 0 by hand, or the comparison of images below would fail on
            // this one field.
            StoreDouble(kItemsTable, kWidget, ItemAt::kLastCost, 0, 1318);
        }
        ExpectImagesEqual(before, TakeImage());
    }
}

// The document's figures go into the histories of its items, its customer and its salesperson, and
// erasing subtracts the same figures again. The gadget's 1.5 shows that units need not be whole.
TEST_F(SalesTest, PostingAndDeletingAddToAndTakeFromTheHistories) {
    SaleInput s;
    s.itemLayout = true;
    s.salesperson = kEmployee;
    s.lines = {{kWidget, 0, 3, 60.00}, {kGadget, 0, 1.5, 15.00}};
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    // 10 May 2024 is period 2 of the current year (index 1).
    EXPECT_DOUBLE_EQ(ItemHistory(kWidget, ItemHistoryAt::kUnits, 1, 2), 3);
    EXPECT_DOUBLE_EQ(ItemHistory(kWidget, ItemHistoryAt::kAmounts, 1, 2), 60.00);
    EXPECT_DOUBLE_EQ(ItemHistory(kGadget, ItemHistoryAt::kUnits, 1, 2), 1.5);
    // Both cards get the amount of the whole document, 60.00 + 15.00 = 75.00, and not one line's
    // share.
    EXPECT_DOUBLE_EQ(CardHistory(kCustomer, 1, 2), 75.00);
    EXPECT_DOUBLE_EQ(CardHistory(kEmployee, 1, 2), 75.00);
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemSales), 1);
    EXPECT_EQ(UsesOf(kCardsTable, kEmployee, UsesAt::kCardSalesperson), 1);
    Erase(invoice);
    EXPECT_DOUBLE_EQ(ItemHistory(kWidget, ItemHistoryAt::kUnits, 1, 2), 0);
    EXPECT_DOUBLE_EQ(ItemHistory(kWidget, ItemHistoryAt::kAmounts, 1, 2), 0);
    EXPECT_DOUBLE_EQ(CardHistory(kCustomer, 1, 2), 0);
    EXPECT_DOUBLE_EQ(CardHistory(kEmployee, 1, 2), 0);
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemSales), 0);
    EXPECT_EQ(UsesOf(kCardsTable, kEmployee, UsesAt::kCardSalesperson), 0);
    ExpectBooksSound();
}

TEST_F(SalesTest, APurchaseTakesBackTheHistoryItGaveItsEmployee) {
    SaleInput s;
    s.purchase = true;
    s.salesperson = kEmployee;
    s.lines = {{0, kRent, 0, 250.00}};
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    // A purchase counts against the employee's history, so 250.00 spent is held as -250.00.
    EXPECT_DOUBLE_EQ(CardHistory(kEmployee, 1, 2), -250.00);
    // Re-recorded with a smaller amount: the history follows it.
    s.lines = {{0, kRent, 0, 200.00}};
    ASSERT_EQ(ReRecord(invoice, s), invoice);
    // The result is -200.00 and not -450.00: re-recording takes the old amount out of the history
    // before the new one goes in.
    EXPECT_DOUBLE_EQ(CardHistory(kEmployee, 1, 2), -200.00);
    Erase(invoice);
    EXPECT_DOUBLE_EQ(CardHistory(kEmployee, 1, 2), 0);
    ExpectBooksSound();
}

TEST_F(SalesTest, ASalePaidInFullTodayIsClosed) {
    SaleInput s = ExampleSale();
    s.paidToday = 122.50;
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    ExpectBooksSound();
    EXPECT_EQ(InvoiceStatusOf(invoice), kInvoiceClosed);
    // Payments are held in their slot as negative amounts, so the slots add up to what is still
    // due: 100.00 + 17.50 + 5.00 - 122.50 = 0, which closes the invoice.
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(invoice, kPaymentsSlot), -122.50);
    // The payment is a transaction of its own, posted after the sale's, so the last transaction in
    // the books is the payment.
    std::vector<PostingLine> payment = TransactionOf(LastTransaction());
    ASSERT_EQ(payment.size(), 2u);
    EXPECT_EQ(payment[0].account, kBank);
    EXPECT_DOUBLE_EQ(payment[0].debit, 122.50);
    EXPECT_EQ(payment[1].account, kDebtors);
    EXPECT_DOUBLE_EQ(payment[1].credit, 122.50);
    EXPECT_EQ(payment[1].invoiceSlot, kPaymentsSlot);
    EXPECT_EQ(payment[1].cardSlot, 1);
    EXPECT_EQ(StatusChain(kSalesLedger, kInvoiceClosed).back(), invoice);
}

// While the document is an order, nothing is receivable yet, so the deposit is held on another
// account and in a slot of its own. Invoicing posts the sale and moves the deposit over to the
// receivable and to the payments slot. The balance due is 200.00 - 50.00 = 150.00 before and
// after.
TEST_F(SalesTest, AnOrdersDepositMovesToTheReceivableWhenItIsInvoiced) {
    SaleInput s;
    s.order = true;
    s.lines = {{0, kSales, 0, 200.00}};
    s.paidToday = 50.00;
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    ExpectBooksSound();
    EXPECT_EQ(InvoiceStatusOf(invoice), kInvoiceNotPosted);
    EXPECT_EQ(FindInvoicePosting(invoice), 0);  // only the deposit is posted
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(invoice, kLinesSlot), 200.00);
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(invoice, kDepositsSlot), -50.00);
    EXPECT_DOUBLE_EQ(BalanceDueOf(invoice), 150.00);
    EXPECT_DOUBLE_EQ(AccountMoney(kCreditors, AccountField::kBalance), -50.00);
    EXPECT_EQ(StatusChain(kSalesLedger, kInvoiceNotPosted), std::vector<int16_t>{invoice});

    s.order = false;
    // The deposit has been taken already. Leaving 50.00 here would ask for a second payment, and
    // the 150.00 below could no longer come from the first one alone.
    s.paidToday = 0;
    ASSERT_EQ(ReRecord(invoice, s), invoice);
    ExpectBooksSound();
    EXPECT_EQ(InvoiceStatusOf(invoice), kInvoiceOpen);
    EXPECT_DOUBLE_EQ(BalanceDueOf(invoice), 150.00);
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(invoice, kDepositsSlot), 0);
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(invoice, kPaymentsSlot), -50.00);
    EXPECT_DOUBLE_EQ(AccountMoney(kCreditors, AccountField::kBalance), 0);
    // The receivable shows 150.00 because both the sale of 200.00 and the moved deposit of 50.00
    // are now on it.
    EXPECT_DOUBLE_EQ(AccountMoney(kDebtors, AccountField::kBalance), 150.00);
    EXPECT_TRUE(StatusChain(kSalesLedger, kInvoiceNotPosted).empty());
    EXPECT_EQ(StatusChain(kSalesLedger, kInvoiceOpen), std::vector<int16_t>{invoice});
}

TEST_F(SalesTest, AnOrdersItemsCountInTheOrderQuantityUntilInvoiced) {
    SaleInput s;
    s.order = true;
    s.itemLayout = true;
    s.lines = {{kWidget, 0, 4, 40.00}};
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    // Quantities on sales orders are held as negatives, so 4 widgets ordered read as -4. The units
    // reach the item's history only once the order is invoiced, so the same goods are not counted
    // in both places.
    EXPECT_DOUBLE_EQ(Money(kItemsTable, kWidget, ItemAt::kSalesOrderQuantity), -4);
    EXPECT_DOUBLE_EQ(ItemHistory(kWidget, ItemHistoryAt::kUnits, 1, 2), 0);
    s.order = false;
    ASSERT_EQ(ReRecord(invoice, s), invoice);
    EXPECT_DOUBLE_EQ(Money(kItemsTable, kWidget, ItemAt::kSalesOrderQuantity), 0);
    EXPECT_DOUBLE_EQ(ItemHistory(kWidget, ItemHistoryAt::kUnits, 1, 2), 4);
    ExpectBooksSound();
}

TEST_F(SalesTest, ReRecordingKeepsTheDocumentsPlacesUnlessItsKeysChange) {
    SaleInput a, b, c;
    a.number = "00000001";
    b.number = "00000002";
    c.number = "00000003";
    // The loop goes over pointers so that it changes a, b and c themselves and not copies of them.
    for (SaleInput* s : {&a, &b, &c}) s->lines = {{0, kSales, 0, 10.00}};
    a.date = Day(2024, 5, 1);
    b.date = Day(2024, 5, 2);
    c.date = Day(2024, 5, 3);
    // The variables are initialised from left to right, so the three sales are sure to be recorded
    // in the order a, b, c.
    int16_t ia = RecordNew(a), ib = RecordNew(b), ic = RecordNew(c);
    ASSERT_TRUE(ia && ib && ic);
    // The parentheses around the vector are needed: without them the commas inside the braces
    // would split it into further arguments of the macro.
    EXPECT_EQ(StatusChain(kSalesLedger, kInvoiceOpen), (std::vector<int16_t>{ia, ib, ic}));

    // A new amount: the same places.
    b.lines = {{0, kSales, 0, 12.00}};
    ASSERT_EQ(ReRecord(ib, b), ib);
    EXPECT_EQ(StatusChain(kSalesLedger, kInvoiceOpen), (std::vector<int16_t>{ia, ib, ic}));
    EXPECT_EQ(NumberChain(kSalesLedger), (std::vector<int16_t>{ia, ib, ic}));
    EXPECT_DOUBLE_EQ(BalanceDueOf(ib), 12.00);

    // A later date: last in the status chains, still second by number.
    a.date = Day(2024, 5, 20);
    ASSERT_EQ(ReRecord(ia, a), ia);
    // Moving the first sale from 1 May to 20 May puts it after 3 May in the chains that run by
    // date. The chain by number does not change, because the number did not.
    EXPECT_EQ(StatusChain(kSalesLedger, kInvoiceOpen), (std::vector<int16_t>{ib, ic, ia}));
    EXPECT_EQ(CardChain(kCustomer, kInvoiceOpen), (std::vector<int16_t>{ib, ic, ia}));
    EXPECT_EQ(NumberChain(kSalesLedger), (std::vector<int16_t>{ia, ib, ic}));

    // A new number: its place by number.
    c.number = "00000000";
    ASSERT_EQ(ReRecord(ic, c), ic);
    EXPECT_EQ(NumberChain(kSalesLedger), (std::vector<int16_t>{ic, ia, ib}));
    ExpectBooksSound();
}

// All three sales share one number, so date and order of recording decide. 9 May comes first
// although it was recorded last, and the other two, equal in both keys, stay in the order in which
// they were recorded.
TEST_F(SalesTest, EqualKeysKeepTheirOrderOfRecordingAndEarlierDatesGoBefore) {
    SaleInput s;
    s.lines = {{0, kSales, 0, 10.00}};
    int16_t first = RecordNew(s), second = RecordNew(s);
    s.date = Day(2024, 5, 9);
    int16_t earlier = RecordNew(s);
    EXPECT_EQ(StatusChain(kSalesLedger, kInvoiceOpen), (std::vector<int16_t>{earlier, first, second}));
    EXPECT_EQ(NumberChain(kSalesLedger), (std::vector<int16_t>{earlier, first, second}));
    // The store accepts equal numbers; the entry windows look them up.
    EXPECT_EQ(FindInvoiceByNumber(kSalesLedger, "101", earlier), first);
    EXPECT_EQ(FindInvoiceByNumber(kSalesLedger, "00000101", 0), earlier);
    // The ledgers are searched separately, so a number used by a sale is not found among the
    // purchases.
    EXPECT_EQ(FindInvoiceByNumber(kPurchasesLedger, "101", 0), 0);
    ExpectBooksSound();
}

TEST_F(SalesTest, APaymentMadeLaterStaysWhenTheSaleIsReRecorded) {
    int16_t invoice = RecordNew(ExampleSale());
    ASSERT_NE(invoice, 0);
    // This payment comes from the cash journal and not from the sale's own paid-today amount. The
    // credit names the invoice and its payments slot, and that is what ties it to the sale.
    Post(Header(Day(2024, 5, 20), kCashJournal, "CJ000009"),
         {Dr(kBank, 22.50), OnInvoice(OnCard(Cr(kDebtors, 22.50), kCustomer, 1), invoice, kPaymentsSlot)});
    SaleInput s = ExampleSale();
    s.lines = {{0, kSales, 0, 120.00, kStandard}};
    ASSERT_EQ(ReRecord(invoice, s), invoice);
    ExpectBooksSound();
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(invoice, kPaymentsSlot), -22.50);
    // The new lines bring VAT of 21.00 (17.5% of 120.00), the freight stays, and the payment
    // posted in between is still taken off, which leaves 123.50.
    EXPECT_DOUBLE_EQ(BalanceDueOf(invoice), 120.00 + 21.00 + 5.00 - 22.50);
    // Erasing it is refused while the payment is applied.
    EXPECT_FALSE(CanDeleteInvoice(invoice));
    EXPECT_TRUE(AbortFlag);
    // The refusal was expected, so the flag is cleared before anything else can take it for a new
    // one.
    AbortFlag = 0;
}

// --- validation ------------------------------------------------------------------------------------

struct Refusal {
    const char* name;
    // Changes the input, the books or both so that one rule is broken. It is a plain function
    // pointer, so the lambdas below cannot capture anything and reach the books through static
    // members and free functions.
    void (*Arrange)(SaleInput* s);
    // The index of the expected message in the list of sale messages, used to look up its text.
    int16_t messageItem;
    // True when the refusal should also queue the linked accounts window, as it does where a
    // linked account is not set.
    bool opensLinkedAccounts;
};

class SaleRefusals : public SalesTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SaleRefusals, RefuseWithOneAlertAndWriteNothing) {
    const Refusal& r = GetParam();
    SaleInput s = ExampleSale();
    r.Arrange(&s);
    // Taken after the case has been arranged, so the changes made by the case itself do not count
    // as something written by the refused recording.
    BooksImage before = TakeImage();
    gAlerts.shown.clear();
    EXPECT_EQ(RecordNew(s), 0);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(gAlerts.shown.size(), 1u);
    ExpectImagesEqual(before, TakeImage());
    bool queued = false;
    // The window is not opened at once but put in the deferred queue, so the queue is walked to
    // see whether it is waiting there.
    for (DeferredNode* n = DeferredQueueAnchor[QueueOpen]; n != nullptr; n = n->next) queued |= n->value == LinkedAccountsWindow;
    EXPECT_EQ(queued, r.opensLinkedAccounts);
    // The alert is the message of the refusal (up to its first parameter).
    char expected[256];
    GetIndString(expected, kSaleMessages, r.messageItem);
    // Parameters are filled in before the alert is shown, so the stored text can match it only up
    // to the first caret.
    std::string prefix(expected, strcspn(expected, "^"));
    // An empty text is found in any string, so without this guard the check below would pass for
    // the wrong alert.
    ASSERT_FALSE(prefix.empty());
    EXPECT_NE(gAlerts.texts.back().find(prefix.substr(0, 12)), std::string::npos) << gAlerts.texts.back();
    AbortFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Sales, SaleRefusals,
    ::testing::Values(
        Refusal{"no number", [](SaleInput* s) { s->number = ""; }, kNoNumber, false},
        Refusal{"no customer", [](SaleInput* s) { s->card = -1; }, kNoCustomer, false},
        Refusal{"no receivable account", [](SaleInput*) { SalesTest::SetLinkedAccount(8, 0); }, kNoLinkedAccount, true},
        Refusal{"no VAT account", [](SaleInput*) { SalesTest::SetLinkedAccount(11, 0); }, kNoLinkedAccount, true},
        Refusal{"no freight account", [](SaleInput*) { SalesTest::SetLinkedAccount(12, 0); }, kNoFreightAccount, true},
        Refusal{"no bank account for a payment",
                [](SaleInput* s) {
                    // The bank account is needed only when money is taken, so the case has to
                    // include a payment to be refused.
                    s->paidToday = 10;
                    SalesTest::SetLinkedAccount(9, 0);
                },
                kNoLinkedAccount, true},
        Refusal{"no deposits account for an order's payment",
                [](SaleInput* s) {
                    s->order = true;
                    // An order's payment goes to the deposits account and not to the receivable,
                    // so it takes both the order and the payment to reach this refusal.
                    s->paidToday = 10;
                    SalesTest::SetLinkedAccount(13, 0);
                },
                kNoDepositsAccount, true},
        Refusal{"an item without an income account",
                [](SaleInput* s) {
                    s->itemLayout = true;
                    s->lines = {{kWidget, 0, 1, 10.00}};
                    StoreWord(kItemsTable, kWidget, ItemAt::kIncomeAccount, 0, ItemCode::kIncomeAccount);
                },
                kItemWithoutAccount, false},
        Refusal{"a job on an item whose account is not income",
                [](SaleInput* s) {
                    s->itemLayout = true;
                    s->lines = {{kWidget, 0, 1, 10.00, 0, kJob}};
                    // The item does have an account here, but it is the bank. With a job on the
                    // line that is refused, while the case above has no account at all.
                    StoreWord(kItemsTable, kWidget, ItemAt::kIncomeAccount, kBank, ItemCode::kIncomeAccount);
                },
                kJobOnBalanceSheet, false},
        Refusal{"a line with an amount and no account",
                [](SaleInput* s) { s->lines = {{0, 0, 0, 10.00}}; }, kLineWithoutAccount, false},
        Refusal{"a line on a header account",
                [](SaleInput* s) { s->lines = {{0, kOverheads, 0, 10.00}}; }, kLineWithoutAccount, false}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // The test framework accepts only letters, digits and underscores in these names, so "no
        // number" becomes "no_number". The names must also differ from each other after the
        // change.
        std::string name = info.param.name;
        // The cast matters where char is signed, because isalnum is undefined for negative values
        // other than EOF.
        for (char& ch : name) ch = std::isalnum((unsigned char)ch) ? ch : '_';
        return name;
    });

TEST_F(SalesTest, AnInvoiceWithPaymentsCannotBeRecordedAsAnOrder) {
    int16_t invoice = RecordNew(ExampleSale());
    ASSERT_NE(invoice, 0);
    Post(Header(Day(2024, 5, 20), kCashJournal, "CJ000009"),
         {Dr(kBank, 22.50), OnInvoice(OnCard(Cr(kDebtors, 22.50), kCustomer, 1), invoice, kPaymentsSlot)});
    // Taken after the payment, so the comparison shows that the refused re-recording left both the
    // sale and its payment as they were.
    BooksImage before = TakeImage();
    SaleInput s = ExampleSale();
    s.order = true;
    EXPECT_EQ(ReRecord(invoice, s), 0);
    EXPECT_TRUE(AbortFlag);
    AbortFlag = 0;
    ExpectImagesEqual(before, TakeImage());
    // Without the payment it may.
    int16_t other = RecordNew(ExampleSale());
    EXPECT_EQ(ReRecord(other, s), other);
    EXPECT_EQ(InvoiceStatusOf(other), kInvoiceNotPosted);
    ExpectBooksSound();
}

TEST_F(SalesTest, ASaleOfNothingIsAskedAboutAndRecordedWithoutATransaction) {
    SaleInput s;
    s.lines = {{0, kSales, 0, 0}};
    // Answers are queued for the alerts to come: 2 cancels the recording and 1 lets it go on.
    gAlerts.answers = {2};  // Cancel
    EXPECT_EQ(RecordNew(s), 0);
    EXPECT_TRUE(AbortFlag);
    AbortFlag = 0;
    gAlerts.answers = {1};
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    EXPECT_EQ(FindInvoicePosting(invoice), 0);
    // With nothing due the invoice is closed from the start, although no payment was made and no
    // transaction exists.
    EXPECT_EQ(InvoiceStatusOf(invoice), kInvoiceClosed);
    ExpectBooksSound();
}

TEST_F(SalesTest, TheCreditLimitIsAskedAboutOnlyWhenPassed) {
    // The card owes 900.00 against a limit of 1000.00. A sale of 200.00 makes 1100.00, which is
    // 100 over, so the user is asked. A sale of 100.00 lands exactly on the limit and passes. A
    // limit of 0 means that there is none, so even 5000.00 goes through.
    struct Case {
        double limit, sale;
        bool asked;
    } cases[] = {{1000.00, 200.00, true}, {1000.00, 100.00, false}, {0, 5000.00, false}};
    StoreDouble(kCardsTable, kCustomer, CardAt::kBalance, 900.00, CardCode::kBalance);
    // The balance is written straight into the card, so the shadow copy has to be told as well. It
    // counts in hundredths: 900.00 is 90000.
    shadow.cardBalances[{kCustomer, 1}] = 90000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sale);
        StoreDouble(kCardsTable, kCustomer, CardAt::kCreditLimit, c.limit, CardCode::kCreditLimit);
        gAlerts.shown.clear();
        gAlerts.answers = {2};
        CheckCreditLimit(c.sale, kCustomer);
        EXPECT_EQ(AbortFlag != 0, c.asked);
        EXPECT_EQ(gAlerts.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_NE(gAlerts.texts[0].find("by 100"), std::string::npos) << gAlerts.texts[0];
        }
        AbortFlag = 0;
        // Where no question is asked, the prepared answer is left over. It is dropped here so that
        // a later alert cannot pick it up.
        gAlerts.answers.clear();
    }
}

TEST_F(SalesTest, AReRecordingIsRefusedWhenTheOldLinesItemLostItsAccount) {
    SaleInput s;
    s.itemLayout = true;
    s.lines = {{kWidget, 0, 1, 10.00}};
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    StoreWord(kItemsTable, kWidget, ItemAt::kIncomeAccount, 0, ItemCode::kIncomeAccount);
    // The new lines name only the gadget, whose account is in order. The refusal comes from the
    // old widget line, whose account is needed to take back what was recorded.
    s.lines = {{kGadget, 0, 1, 10.00}};
    EXPECT_EQ(ReRecord(invoice, s), 0);
    EXPECT_TRUE(AbortFlag);
    AbortFlag = 0;
    StoreWord(kItemsTable, kWidget, ItemAt::kIncomeAccount, kSales, ItemCode::kIncomeAccount);
    ExpectBooksSound();
}

// --- numbering -------------------------------------------------------------------------------------

TEST_F(SalesTest, NumbersWrapAndAreGivenBack) {
    // The largest number that fits in eight digits, so the next one wraps to 1 and not to 0.
    SetHeaderLong(kInvoicesTable, InvoicesHeader::kCounters, 99999999);
    char number[16];
    NextInvoiceNumber(kSalesLedger, number);
    EXPECT_STREQ(number, "00000001");
    // Giving back the number just taken sets the counter one step back, here across the wrap from
    // 1 to 99999999.
    ReturnInvoiceNumber(kSalesLedger, number);
    EXPECT_EQ(InvoiceCounter(kSalesLedger), 99999999);
    NextInvoiceNumber(kSalesLedger, number);
    NextInvoiceNumber(kSalesLedger, number);
    EXPECT_STREQ(number, "00000002");
    // The counter stands at 2 by now. Stepping it back for an older number would hand out 00000002
    // a second time, so the call changes nothing.
    ReturnInvoiceNumber(kSalesLedger, "00000001");  // not the counter's own
    EXPECT_EQ(InvoiceCounter(kSalesLedger), 2);
    EXPECT_EQ(InvoiceCounter(kPurchasesLedger), 0);
}

TEST_F(SalesTest, ATypedNumberOnlyEverRaisesTheCounter) {
    // Letters before the digits do not matter: AB123 raises the counter to 123 and INV-00060 to
    // 60. Text without digits leaves it at 50, and so does a lower number such as 00000040.
    struct Case {
        const char* typed;
        int32_t counterAfter;
    } cases[] = {{"AB123", 123}, {"1A2", 50}, {"", 50}, {"00000040", 50}, {"X", 50}, {"INV-00060", 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The purchases counter is the 32-bit value after the sales one, hence the 4 bytes. It is
        // set anew in every round, so that one case cannot raise it for the next.
        SetHeaderLong(kInvoicesTable, InvoicesHeader::kCounters + 4, 50);
        SetInvoiceCounterFromNumber(kPurchasesLedger, c.typed);
        EXPECT_EQ(InvoiceCounter(kPurchasesLedger), c.counterAfter);
    }
}

// --- usage counts ----------------------------------------------------------------------------------

TEST_F(SalesTest, UsageCountsFollowTheLinesAndNeverTouchRecordZero) {
    SaleInput s;
    s.itemLayout = true;
    s.lines = {{kWidget, 0, 1, 10.00, kStandard, kJob}, {kWidget, 0, 1, 5.00}, {kGadget, 0, 1, 1.00}};
    s.deliveryMethod = kDelivery;
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    // Uses are counted per line and not per document, so two widget lines on one sale make 2.
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemSales), 2);
    EXPECT_EQ(UsesOf(kItemsTable, kGadget, UsesAt::kItemSales), 1);
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemPurchases), 0);
    EXPECT_EQ(UsesOf(kJobsTable, kJob, UsesAt::kJobLines), 1);
    EXPECT_EQ(UsesOf(kListEntriesTable, kDelivery, UsesAt::kListEntry), 1);
    // Account lines name no item, job or delivery method: nothing of
    // record 0 is counted.
    SaleInput plain;
    plain.lines = {{0, kSales, 0, 10.00}};
    plain.freightVatCode = 0;
    // The first sale is still in the books at this point, so the image also shows that its counts
    // are left alone.
    BooksImage before = TakeImage();
    int16_t other = RecordNew(plain);
    Erase(other);
    ExpectImagesEqual(before, TakeImage());
    s.lines = {{kGadget, 0, 1, 10.00}};
    s.deliveryMethod = 0;
    ASSERT_EQ(ReRecord(invoice, s), invoice);
    // Both widget uses of the old lines are given back. The gadget stays at 1 because its old use
    // is removed and a new one is added.
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemSales), 0);
    EXPECT_EQ(UsesOf(kItemsTable, kGadget, UsesAt::kItemSales), 1);
    EXPECT_EQ(UsesOf(kJobsTable, kJob, UsesAt::kJobLines), 0);
    EXPECT_EQ(UsesOf(kListEntriesTable, kDelivery, UsesAt::kListEntry), 0);
    ExpectBooksSound();
}

// --- the buffer ------------------------------------------------------------------------------------

TEST_F(SalesTest, ACopyOfABufferLeavesOutWhatBelongsToOneRecording) {
    Handle header = nullptr, lines = nullptr;
    SaleInput s;
    // The second line is empty and is there to be dropped: the copy below has one line only.
    s.lines = {{0, kSales, 0, 100.00, kStandard, 0, "kept"}, {0, 0, 0, 0}};
    s.paidToday = 50.00;
    BuildSale(s, &header, &lines);
    SaleHeader* h = SaleHeaderOf(header);
    h->PaymentsApplied = -20.00;
    // The balance is lowered by hand along with the applied payment, so that the header agrees
    // with itself before it is copied.
    h->BalanceDue = Round2(h->BalanceDue - 20.00);
    h->PaymentMemoText = NewStringHandle("memo");
    CopyStringMax("CJ000001", h->PaymentReference, 8);
    h->Printed = 1;
    int16_t uses = VatCodeUseCount(kStandard);
    Handle copy = nullptr, copyLines = nullptr;
    DuplicateSaleBuffer(header, lines, &copy, &copyLines);
    const SaleHeader& c = *SaleHeaderOf(copy);
    // The copy owes the full 100.00 + 17.50 again, because neither the 50.00 paid today nor the
    // 20.00 applied goes with it.
    EXPECT_DOUBLE_EQ(c.BalanceDue, 117.50);
    EXPECT_DOUBLE_EQ(c.PaidToday, 0);
    EXPECT_DOUBLE_EQ(c.PaymentsApplied, 0);
    EXPECT_EQ(c.PaymentMemoText, nullptr);
    EXPECT_EQ(c.PaymentReference[0], 0);
    EXPECT_EQ(c.Printed, 0);
    ASSERT_EQ(SaleLineCount(copyLines), 1);
    // The handles are compared and not the words: the copy must have a text of its own, or
    // disposing of one buffer would free the text of the other.
    EXPECT_NE(SaleLinesOf(copyLines)[0].Text, SaleLinesOf(lines)[0].Text);
    // A line in a buffer counts as a use of its VAT code, even before it is recorded. The copy
    // adds one use, and disposing of it must give that use back.
    EXPECT_EQ(VatCodeUseCount(kStandard), uses + 1);
    DisposeSaleBuffer(&copy, &copyLines);
    EXPECT_EQ(VatCodeUseCount(kStandard), uses);
    // The payment's texts are released separately, and this has to come first, while the header
    // that holds their handles still exists.
    DisposePayment(header);
    DisposeSaleBuffer(&header, &lines);
    EXPECT_EQ(header, nullptr);
    ExpectBooksSound();
}

}  // namespace
}  // namespace salesbooks

namespace salesbooks {
namespace {

// --- the payment taken on recording ------------------------------------------------------------------

bool gChequeAccepted = true;
std::string gChequeShown;
// Takes the place of the cheque dialog. It is passed as a plain function, so its answer and what
// it was shown travel through the two globals above. It notes the proposed reference and memo,
// with a missing memo as empty text, and changes neither.
bool ChequeDialog(char reference[9], Handle* payee, Handle* memo) {
    gChequeShown = std::string(reference) + " | " + (*memo != nullptr ? reinterpret_cast<const char*>(*memo) : "");
    return gChequeAccepted;
}

TEST_F(SalesTest, APurchasePaidTodayWritesTheNextChequeOfTheBank) {
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {{"the cheque accepted", true}, {"the cheque dialog cancelled", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLinkedAccount(17, kBank);
        Handle r = GetRecord(kAccountsTable, kBank);
        // Set back to 41 in every round, because the accepted case moves it on to 42 and the
        // cancelled case must be offered 42 as well.
        PutInt32LE(r + 20, 41);  // the last cheque written
        RecordChanged(1117, kBank);
        ReleaseRecord(kAccountsTable, kBank);
        SaleInput s;
        s.purchase = true;
        s.lines = {{0, kRent, 0, 100.00}};
        s.paidToday = 100.00;
        SaleEntry entry{};
        BuildSale(s, &entry.header, &entry.lines);
        entry.lineLayout = 0;
        gChequeAccepted = c.accepted;
        // Validation calls the dialog, so the cheque number and texts are in the header before
        // anything is recorded. Cancelling the dialog makes the whole validation fail.
        bool valid = ValidateInvoice(false, 0, entry.header, entry.lines, ChequeDialog);
        EXPECT_EQ(valid, c.accepted);
        EXPECT_NE(gChequeShown.find("42 | "), std::string::npos) << gChequeShown;
        const SaleHeader& h = *SaleHeaderOf(entry.header);
        if (c.accepted) {
            EXPECT_STREQ(h.PaymentReference, "42");
            int16_t invoice = RecordSaleEntry(kPurchasesLedger, &entry);
            ASSERT_NE(invoice, 0);
            EXPECT_EQ(InvoiceStatusOf(invoice), kInvoiceClosed);
            std::vector<PostingLine> payment = TransactionOf(LastTransaction());
            ASSERT_EQ(payment.size(), 2u);
            EXPECT_EQ(payment[0].account, kBank);
            EXPECT_DOUBLE_EQ(payment[0].credit, 100.00);
            EXPECT_EQ(payment[0].print, 1);
            EXPECT_DOUBLE_EQ(payment[1].debit, 100.00);
            EXPECT_EQ(payment[1].invoiceSlot, kPaymentsSlot);
        } else {
            EXPECT_TRUE(AbortFlag);
            // Cancelling must also leave no payment texts behind in the header.
            EXPECT_EQ(h.PaymentMemoText, nullptr);
            EXPECT_EQ(h.PaymentPayeeText, nullptr);
            AbortFlag = 0;
        }
        r = GetRecord(kAccountsTable, kBank);
        // The number is used up only when the cheque is accepted: 42 was offered in both cases,
        // but after a cancel the account still says 41.
        EXPECT_EQ(GetInt32LE(r + 20), c.accepted ? 42 : 41);
        ReleaseRecord(kAccountsTable, kBank);
        DisposePayment(entry.header);
        DisposeSaleBuffer(&entry.header, &entry.lines);
        ExpectBooksSound();
    }
}

TEST_F(SalesTest, ASalePaidTodayTakesAReceiptNumberThatFitsTheReference) {
    SaleInput s = ExampleSale();
    s.paidToday = 20.00;
    int16_t invoice = RecordNew(s);
    ASSERT_NE(invoice, 0);
    int16_t payment = LastTransaction();
    // A transaction is known by the number of a journal line, so the same number fetches the
    // record that holds the reference.
    Handle r = GetRecord(kJournalLinesTable, payment);
    std::string reference(reinterpret_cast<const char*>(r + LineAt::kReference));
    ReleaseRecord(kJournalLinesTable, payment);
    // Two letters and six digits make eight characters, the most that a payment reference holds.
    EXPECT_EQ(reference, "CJ000001");
    EXPECT_DOUBLE_EQ(BalanceDueOf(invoice), 102.50);
    ExpectBooksSound();
}

}  // namespace
}  // namespace salesbooks
