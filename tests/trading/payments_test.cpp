// payments_test.cpp -- money received and paid spread over a card's
// documents with early-payment discounts: the discount due on a date,
// the rows kept across a rebuild, automatic spreading, what recording
// posts (checked by the checker of the books), the refusals before
// anything is posted, and taking a recorded payment back.
#include "tests/trading/paymentsbooks.h"

namespace salesbooks {
namespace {

TEST_F(PaymentsTest, TheDiscountIsDueUntilTheLastDayOfItsTerms) {
    int16_t sale = Sale("S1", 100.00, Day(2024, 5, 10));
    int16_t purchase = Document(true, "P1", 100.00, Day(2024, 5, 10));
    struct Case {
        const char* name;
        int16_t invoice;
        Date paid;
        double expected;
    } cases[] = {
        {"a sale paid on the tenth day", sale, Day(2024, 5, 20), -2.00},
        {"a sale paid on the eleventh day", sale, Day(2024, 5, 21), 0},
        {"a sale paid before its date", sale, Day(2024, 5, 1), -2.00},
        {"a purchase paid on the tenth day", purchase, Day(2024, 5, 20), 2.00},
        {"a purchase paid on the eleventh day", purchase, Day(2024, 5, 21), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SalesPaymentDate = PurchasePaymentDate = c.paid;
        EXPECT_DOUBLE_EQ(DiscountAvailable(c.invoice), c.expected);
    }
}

TEST_F(PaymentsTest, NoDiscountOnACreditOrAClosedDocument) {
    int16_t credit = Sale("C1", -40.00, Day(2024, 5, 10));
    int16_t paid = Sale("S2", 30.00, Day(2024, 5, 10));
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 30));  // after the terms
    SetPaymentAmount(kSalesLedger, 30.00);
    SetRowApplied(kSalesLedger, FindAllocationRow(P(0).rows, paid), 30.00);
    RecordPayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    ASSERT_EQ(InvoiceStatusOf(paid), kInvoiceClosed);
    SalesPaymentDate = Day(2024, 5, 12);
    EXPECT_DOUBLE_EQ(DiscountAvailable(credit), 0);
    EXPECT_DOUBLE_EQ(DiscountAvailable(paid), 0);
}

TEST_F(PaymentsTest, TermsOnADayOfTheMonthGiveTheDiscountUntilTheNextSuchDay) {
    SetTerms(kCustomer, 2.0, 14, 3);  // day index 14: the 15th
    int16_t sale = Sale("S1", 100.00, Day(2024, 5, 20));
    SalesPaymentDate = Day(2024, 6, 15);
    EXPECT_DOUBLE_EQ(DiscountAvailable(sale), -2.00);
    SalesPaymentDate = Day(2024, 6, 16);
    EXPECT_DOUBLE_EQ(DiscountAvailable(sale), 0);
}

// Near the last date a Date holds, the end of the terms lies beyond it:
// the discount stays due instead of the deadline wrapping to 1900.
TEST_F(PaymentsTest, TheEndOfTheTermsMayLieBeyondTheLastDate) {
    SetTerms(kCustomer, 2.0, 30, 0);
    int16_t sale = Sale("S1", 100.00, Day(2024, 5, 10));
    const Date late = 4294944000u - 5 * kSecondsPerDay;
    Handle r = GetRecord(kInvoicesTable, sale);
    PutInt32LE(r + InvoiceAt::kDate, int32_t(late));
    RecordChanged(kInvoicesTable * kFieldsPerTable, sale);
    ReleaseRecord(kInvoicesTable, sale);
    SalesPaymentDate = late + kSecondsPerDay;
    EXPECT_DOUBLE_EQ(DiscountAvailable(sale), -2.00);
}

TEST_F(PaymentsTest, RebuildingKeepsTheAmountsAndGivesBackThoseOfDocumentsThatLeft) {
    int16_t a = Sale("S1", 100.00, Day(2024, 5, 10));
    int16_t b = Sale("S2", 50.00, Day(2024, 5, 10));
    SalesPaymentDate = Day(2024, 5, 12);
    Handle rows = nullptr;
    double unapplied = 0;
    const int16_t both[] = {a, b};
    RebuildAllocationRowsFrom(&rows, both, 2, &unapplied);
    AllocationRowsOf(rows)[0].RowAppliedAmount = 60.00;
    AllocationRowsOf(rows)[0].RowDiscount = -1.00;  // typed by hand
    AllocationRowsOf(rows)[1].RowAppliedAmount = 20.00;
    int16_t c = Sale("S3", 10.00, Day(2024, 5, 11));
    const int16_t after[] = {c, a};  // b left the list, c joined it
    RebuildAllocationRowsFrom(&rows, after, 2, &unapplied);
    ASSERT_EQ(AllocationRowCount(rows), 2);
    EXPECT_EQ(AllocationRowsOf(rows)[0].RowInvoice, c);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(rows)[0].RowDiscount, -0.20);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(rows)[0].RowAppliedAmount, 0);
    EXPECT_EQ(AllocationRowsOf(rows)[1].RowInvoice, a);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(rows)[1].RowAppliedAmount, 60.00);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(rows)[1].RowDiscount, -1.00);
    EXPECT_DOUBLE_EQ(unapplied, 20.00);
    DisposHandle(rows);
}

// Two sales within their terms and 5.00 more than they owe: the
// receipt, its discounts and its extra amount, and the books after.
TEST_F(PaymentsTest, APaymentSpreadOverSalesTakesTheirDiscountsAndKeepsTheExtraAmount) {
    int16_t a = Sale("S1", 100.00, Day(2024, 5, 10));
    int16_t b = Sale("S2", 50.00, Day(2024, 5, 12));
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 15));
    ASSERT_EQ(AllocationRowCount(P(0).rows), 2);
    EXPECT_STRNE(PaymentHeaderOf(0)->reference, "");

    SetPaymentAmount(kSalesLedger, 152.00);
    gAlerts.texts.clear();
    AllocateAutomatically(kSalesLedger, &P(0).unapplied, &P(0).extra, P(0).rows);
    EXPECT_DOUBLE_EQ(Row(0, 0).RowAppliedAmount, 98.00);
    EXPECT_DOUBLE_EQ(Row(0, 1).RowAppliedAmount, 49.00);
    EXPECT_DOUBLE_EQ(P(0).unapplied, 5.00);
    ASSERT_EQ(gAlerts.texts.size(), 1u);  // the money left over is reported
    EXPECT_NE(gAlerts.texts[0].find(MoneyText(5.00)), std::string::npos) << gAlerts.texts[0];
    SetPaymentExtra(kSalesLedger, 5.00);
    EXPECT_DOUBLE_EQ(P(0).unapplied, 0);

    int16_t before = LastLine();
    char reference[9];
    std::strcpy(reference, PaymentHeaderOf(0)->reference);
    RecordPayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    ExpectBooksSound();

    int16_t payment = FirstLineAfter(before);
    ExpectLines(payment, {{kBank, 152.00, 0, 0, 0},
                          {kDebtors, 0, 98.00, a, kPaymentsSlot},
                          {kDebtors, 0, 49.00, b, kPaymentsSlot},
                          {kDebtors, 0, 5.00, 0, 0}});
    EXPECT_EQ(Word(kJournalLinesTable, payment, LineAt::kJournalCode), kCashJournal);
    EXPECT_EQ(Word(kJournalLinesTable, payment, LineAt::kSource), 30);
    int16_t discount = 0, extra = 0;
    FindAllocationCompanions(payment, &discount, &extra);
    ASSERT_NE(discount, 0);
    ASSERT_NE(extra, 0);
    ExpectLines(discount, {{kDiscountsGiven, 3.00, 0, 0, 0},
                           {kDebtors, 0, 2.00, a, kDiscountsSlot},
                           {kDebtors, 0, 1.00, b, kDiscountsSlot}});
    EXPECT_EQ(Word(kJournalLinesTable, discount, LineAt::kJournalCode), kSalesJournal);
    ExpectLines(extra, {{kExtraIncome, 0, 5.00, 0, 0}, {kDebtors, 5.00, 0, 0, 0}});

    for (int16_t invoice : {a, b}) {
        EXPECT_EQ(InvoiceStatusOf(invoice), kInvoiceClosed) << invoice;
        EXPECT_DOUBLE_EQ(BalanceDueOf(invoice), 0) << invoice;
    }
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(a, kDiscountsSlot), -2.00);
    // The window is ready for the next payment on the same date.
    EXPECT_EQ(PaymentCard[0], 0);
    EXPECT_EQ(PaymentsState[0], kPaymentNew);
    EXPECT_EQ(SalesPaymentDate, Day(2024, 5, 15));
}

TEST_F(PaymentsTest, APartPaymentWithinTheTermsTakesNoDiscount) {
    int16_t a = Sale("S1", 100.00, Day(2024, 5, 10));
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 12));
    SetPaymentAmount(kSalesLedger, 50.00);
    SetRowApplied(kSalesLedger, 0, 50.00);
    EXPECT_DOUBLE_EQ(Row(0, 0).RowDiscount, -2.00);  // shown, not posted
    int16_t before = LastLine();
    RecordPayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    ExpectBooksSound();
    int16_t discount = 0, extra = 0;
    FindAllocationCompanions(FirstLineAfter(before), &discount, &extra);
    EXPECT_EQ(discount, 0);
    EXPECT_EQ(LastTransaction(), FirstLineAfter(before));
    EXPECT_DOUBLE_EQ(BalanceDueOf(a), 50.00);
    EXPECT_EQ(InvoiceStatusOf(a), kInvoiceOpen);
}

TEST_F(PaymentsTest, OverpayingADocumentAsksFirstAndDecliningPostsNothing) {
    int16_t a = Sale("S1", 100.00, Day(2024, 5, 10));
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 30));
    SetPaymentAmount(kSalesLedger, 120.00);
    SetRowApplied(kSalesLedger, 0, 120.00);
    int lines = LinesPosted();
    gAlerts.shown.clear();
    gAlerts.answers = {2};
    RecordPayment(kSalesLedger);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(gAlerts.shown.size(), 1u);
    EXPECT_EQ(LinesPosted(), lines);
    EXPECT_EQ(PostingLineCount(P(0).lines), 1);  // the window keeps its entry
    AbortFlag = 0;
    gAlerts.answers = {1};
    RecordPayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    ExpectBooksSound();
    EXPECT_DOUBLE_EQ(BalanceDueOf(a), -20.00);
    EXPECT_EQ(InvoiceStatusOf(a), kInvoiceInCredit);
}

// Every account a payment posts to is checked before anything is posted,
// the card's receivable and the bank among them.
TEST_F(PaymentsTest, AMissingLinkedAccountRefusesTheWholePaymentAndNamesItsRole) {
    struct Case {
        const char* name;
        int16_t entry;
        double extra;
        const char* role;
    } cases[] = {
        {"receivables", 8, 0, "receivables"},
        {"bank", 9, 0, "bank account"},
        {"discounts", 14, 0, "discounts"},
        {"extra amounts", 15, 5.00, "extra amounts"},
    };
    Sale("S1", 100.00, Day(2024, 5, 10));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 12));
        SetPaymentAmount(kSalesLedger, 98.00 + c.extra);
        SetRowApplied(kSalesLedger, 0, 98.00);
        SetPaymentExtra(kSalesLedger, c.extra);
        int16_t keep = LinkedAccount(c.entry);
        SetLinkedAccount(c.entry, 0);
        int lines = LinesPosted();
        gAlerts.shown.clear();
        gAlerts.texts.clear();
        RecordPayment(kSalesLedger);
        EXPECT_TRUE(AbortFlag);
        EXPECT_EQ(LinesPosted(), lines);
        ASSERT_EQ(gAlerts.texts.size(), 1u);
        EXPECT_NE(gAlerts.texts[0].find(c.role), std::string::npos) << gAlerts.texts[0];
        ASSERT_NE(DeferredQueueAnchor[QueueOpen], nullptr);
        EXPECT_EQ(DeferredQueueAnchor[QueueOpen]->value, 4);  // Linked Accounts
        AbortFlag = 0;
        DropQueuedActions();
        SetLinkedAccount(c.entry, keep);
        ErasePayment(kSalesLedger);
    }
}

TEST_F(PaymentsTest, APaymentIsRefusedUntilAllIsAppliedAndItHasAnAmount) {
    int16_t a = Sale("S1", 100.00, Day(2024, 5, 10));
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 30));
    gAlerts.shown.clear();
    RecordPayment(kSalesLedger);  // no amount
    EXPECT_TRUE(AbortFlag);
    AbortFlag = 0;
    SetPaymentAmount(kSalesLedger, 50.00);
    SetRowApplied(kSalesLedger, 0, 49.99);  // 0.01 left
    RecordPayment(kSalesLedger);
    EXPECT_TRUE(AbortFlag);
    AbortFlag = 0;
    EXPECT_EQ(gAlerts.shown.size(), 2u);
    EXPECT_DOUBLE_EQ(BalanceDueOf(a), 100.00);
}

TEST_F(PaymentsTest, ChangingTheCustomerDropsEveryAllocation) {
    Sale("S1", 100.00, Day(2024, 5, 10));
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 30));
    SetPaymentAmount(kSalesLedger, 70.00);
    SetRowApplied(kSalesLedger, 0, 60.00);
    SetPaymentExtra(kSalesLedger, 4.00);
    EXPECT_DOUBLE_EQ(P(0).unapplied, 6.00);
    SetPaymentCard(kSalesLedger, kEmployee, false);
    EXPECT_DOUBLE_EQ(P(0).unapplied, 66.00);  // the amount less the extra amount
    EXPECT_EQ(AllocationRowCount(P(0).rows), 0);
}

TEST_F(PaymentsTest, AnUnrecordedReceiptGivesItsNumberBack) {
    Sale("S1", 100.00, Day(2024, 5, 10));
    char first[256], again[256];
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 30));
    std::strcpy(first, PaymentHeaderOf(0)->reference);
    ErasePayment(kSalesLedger);
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 30));
    std::strcpy(again, PaymentHeaderOf(0)->reference);
    EXPECT_STREQ(first, again);
}

TEST_F(PaymentsTest, ASupplierPaymentIsAChequeFromThePayFromAccount) {
    int16_t p = Document(true, "P1", 80.00, Day(2024, 5, 10));
    SetLastChequeNumber(kBank, "100");
    StartPayment(kPurchasesLedger, kSupplier, Day(2024, 5, 30));
    EXPECT_STREQ(PaymentHeaderOf(1)->reference, "101");
    SetPaymentAmount(kPurchasesLedger, 80.00);
    SetRowApplied(kPurchasesLedger, 0, 80.00);
    int16_t before = LastLine();
    RecordPayment(kPurchasesLedger);
    ASSERT_FALSE(AbortFlag);
    ExpectBooksSound();
    ExpectLines(FirstLineAfter(before), {{kBank, 0, 80.00, 0, 0}, {kCreditors, 80.00, 0, p, kPaymentsSlot}});
    EXPECT_EQ(InvoiceStatusOf(p), kInvoiceClosed);
    char next[256];
    GetNextChequeNumber(kBank, next);
    EXPECT_STREQ(next, "102");
}

// Deleting a recorded payment takes its discounts and extra amount with
// it: the sales owe again what they owed, with no discount kept.
TEST_F(PaymentsTest, DeletingARecordedPaymentTakesItsDiscountsAndExtraAmountWithIt) {
    int16_t a = Sale("S1", 100.00, Day(2024, 5, 10));
    int16_t b = Sale("S2", 50.00, Day(2024, 5, 12));
    double receivable = AccountMoney(kDebtors, AccountField::kBalance);
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 15));
    SetPaymentAmount(kSalesLedger, 152.00);
    SetRowApplied(kSalesLedger, 0, 98.00);
    SetRowApplied(kSalesLedger, 1, 49.00);
    SetPaymentExtra(kSalesLedger, 5.00);
    int16_t before = LastLine();
    RecordPayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    int16_t payment = FirstLineAfter(before);

    LoadRecordedPayment(kSalesLedger, payment);
    ASSERT_EQ(PaymentsState[0], kPaymentRecorded);
    EXPECT_EQ(PaymentCard[0], kCustomer);
    EXPECT_DOUBLE_EQ(P(0).extra, 5.00);
    ASSERT_EQ(AllocationRowCount(P(0).rows), 2);
    EXPECT_DOUBLE_EQ(Row(0, 0).RowAppliedAmount, 98.00);
    ErasePayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    ExpectBooksSound();
    EXPECT_EQ(LastLine(), before);
    EXPECT_DOUBLE_EQ(BalanceDueOf(a), 100.00);
    EXPECT_DOUBLE_EQ(BalanceDueOf(b), 50.00);
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(a, kDiscountsSlot), 0);
    EXPECT_EQ(InvoiceStatusOf(a), kInvoiceOpen);
    EXPECT_DOUBLE_EQ(AccountMoney(kDebtors, AccountField::kBalance), receivable);
    EXPECT_DOUBLE_EQ(AccountMoney(kDiscountsGiven, AccountField::kBalance), 0);
    EXPECT_DOUBLE_EQ(AccountMoney(kExtraIncome, AccountField::kBalance), 0);
}

// A payment in a closed period is reversed by a new entry; its discount
// transaction stays posted and its amount is reported.
TEST_F(PaymentsTest, ALockedPaymentIsReversedAndItsDiscountReported) {
    int16_t a = Sale("S1", 100.00, Day(2024, 5, 10));
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 15));
    SetPaymentAmount(kSalesLedger, 98.00);
    SetRowApplied(kSalesLedger, 0, 98.00);
    int16_t before = LastLine();
    RecordPayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    int16_t payment = FirstLineAfter(before);
    char oldReference[256];
    StoredText(kJournalLinesTable, payment, LineAt::kReference, LineAt::kReferenceRoom, oldReference);

    ASSERT_TRUE(SaveDataFile());  // a line not yet saved may always be changed
    gBooksStart = Day(2024, 5, 20);
    Modules.BooksStartDate = BooksStartHook;
    LoadRecordedPayment(kSalesLedger, payment);
    ASSERT_EQ(PaymentsState[0], kPaymentLocked);
    ErasePayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    ASSERT_EQ(PaymentsState[0], kPaymentReversal);
    EXPECT_DOUBLE_EQ(P(0).reversedDiscount, 2.00);
    EXPECT_STRNE(PaymentHeaderOf(0)->reference, oldReference);
    SetPaymentDate(kSalesLedger, Day(2024, 5, 25), 0);
    gAlerts.texts.clear();
    int16_t last = LastLine();
    RecordPayment(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    Modules.BooksStartDate = nullptr;
    ExpectBooksSound();
    ExpectLines(FirstLineAfter(last), {{kBank, 0, 98.00, 0, 0}, {kDebtors, 98.00, 0, a, kPaymentsSlot}});
    ASSERT_FALSE(gAlerts.texts.empty());
    EXPECT_NE(gAlerts.texts[0].find(MoneyText(2.00) + " of"), std::string::npos) << gAlerts.texts[0];
    EXPECT_DOUBLE_EQ(BalanceDueOf(a), 98.00);  // the discount stays taken
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(a, kDiscountsSlot), -2.00);
    EXPECT_EQ(SalesPaymentDate, Day(2024, 5, 15));  // the date from before the payment was shown
}

TEST_F(PaymentsTest, TheRecapHoldsWhatRecordingWouldPost) {
    Sale("S1", 100.00, Day(2024, 5, 10));
    StartPayment(kSalesLedger, kCustomer, Day(2024, 5, 15));
    SetPaymentAmount(kSalesLedger, 103.00);
    SetRowApplied(kSalesLedger, 0, 98.00);
    SetPaymentExtra(kSalesLedger, 5.00);
    static std::vector<int> recapped;
    recapped.clear();
    AddRecapLines = [](TransactionHeader*, Handle lines) { recapped.push_back(PostingLineCount(lines)); };
    int lines = LinesPosted();
    RecapPayment(kSalesLedger);
    AddRecapLines = nullptr;
    EXPECT_EQ(recapped, (std::vector<int>{3, 2, 2}));  // allocation, discounts, extra
    EXPECT_EQ(LinesPosted(), lines);
    EXPECT_EQ(PostingLineCount(P(0).lines), 1);
}

}  // namespace
}  // namespace salesbooks
