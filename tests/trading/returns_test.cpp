// returns_test.cpp -- a credit applied to the card's other documents and
// credits refunded by cheque or by deposit: what recording posts, the
// numbering of the reference, and the refusals before anything is
// posted.
#include "tests/trading/paymentsbooks.h"

namespace salesbooks {
namespace {

// The tests call the settlement functions directly, with no window open. ChooseReturnCredit fills
// the ledger's entry in Returns and sets RefundMode, a document number asking for an application
// and its negative for a refund. A test then edits rows or amount, and RecordReturn either posts
// the entry or raises AbortFlag. What was posted is found by taking LastLine() before recording
// and FirstLineAfter() afterwards, so that order matters. Choosing and recording may queue window
// actions, which DropQueuedActions discards because no window is there to take them.
class ReturnsTest : public PaymentsTest {
protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is tested here
        // before anything relies on the books.
        if (HasFatalFailure()) return;
        ReturnDate = Day(2024, 5, 30);  // after the early-payment terms
        ReturnPeriod13 = 0;
    }
    // Gives the shared entry itself, not a copy: what a test writes through it is what
    // RecordReturn reads. Ledger 0 is sales and 1 is purchases.
    static ReturnEntry& R(int16_t ledger) { return Returns[ledger]; }
};

// A credit note of 50.00 applied to an open sale of 80.00 of the same
// customer: both sides name their document with the settled-returns slot.
TEST_F(ReturnsTest, ACreditAppliedToASaleSettlesBothInTheSalesJournal) {
    int16_t credit = Sale("C1", -50.00, Day(2024, 5, 12));
    int16_t sale = Sale("S1", 80.00, Day(2024, 5, 10));
    ASSERT_EQ(InvoiceStatusOf(credit), kInvoiceInCredit);
    ChooseReturnCredit(kSalesLedger, credit);
    DropQueuedActions();
    EXPECT_EQ(RefundMode[0], 0);
    EXPECT_EQ(ReturnsCard[0], kCustomer);
    EXPECT_DOUBLE_EQ(R(0).creditAmount, 50.00);
    EXPECT_DOUBLE_EQ(R(0).unapplied, 50.00);
    RefreshReturnRows(kSalesLedger);
    int16_t row = FindAllocationRow(R(0).rows, sale);
    ASSERT_GE(row, 0);
    EXPECT_LT(FindAllocationRow(R(0).rows, credit), 0);  // a credit is not listed to receive money

    SetReturnRowApplied(kSalesLedger, row, 49.99);
    gAlerts.shown.clear();
    RecordReturn(kSalesLedger);  // 0.01 not applied
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(gAlerts.shown.size(), 1u);
    // Cleared by hand, so that the check after the second recording does not see this refusal.
    AbortFlag = 0;

    // The refused entry is still open, so the same row can be corrected to the full 50.00.
    SetReturnRowApplied(kSalesLedger, row, 50.00);
    int16_t before = LastLine();
    RecordReturn(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    ExpectBooksSound();
    int16_t first = FirstLineAfter(before);
    // Both lines are on the debtors account and cancel out there: the settlement only moves 50.00
    // from the credit to the sale.
    ExpectLines(first, {{kDebtors, 50.00, 0, credit, kReturnsSlot}, {kDebtors, 0, 50.00, sale, kReturnsSlot}});
    EXPECT_EQ(Word(kJournalLinesTable, first, LineAt::kJournalCode), kSalesJournal);
    EXPECT_EQ(Word(kJournalLinesTable, first, LineAt::kSource), 32);
    EXPECT_EQ(InvoiceStatusOf(credit), kInvoiceClosed);
    // 80.00 less the 50.00 applied; the sale's settled-returns slot keeps the same 50.00 as a
    // negative.
    EXPECT_DOUBLE_EQ(BalanceDueOf(sale), 30.00);
    EXPECT_DOUBLE_EQ(InvoiceSlotOf(sale, kReturnsSlot), -50.00);
    EXPECT_EQ(R(0).header, nullptr);
}

TEST_F(ReturnsTest, ACustomerRefundIsAChequeNumberedFromTheBank) {
    int16_t credit = Sale("C1", -50.00, Day(2024, 5, 12));
    SetLastChequeNumber(kBank, "200");
    // The minus sign asks for a refund of the credit instead of an application.
    ChooseReturnCredit(kSalesLedger, int16_t(-credit));
    DropQueuedActions();
    ASSERT_EQ(RefundMode[0], 1);
    EXPECT_STREQ(ReturnHeaderOf(0)->reference, "201");
    EXPECT_EQ(ReturnLinesOf(0)->print, 1);
    EXPECT_EQ(ReturnsFlag[0], 1);  // a refund counts as changed from the start

    gAlerts.shown.clear();
    SetReturnAmount(kSalesLedger, 60.00);  // more than the credit
    EXPECT_EQ(gAlerts.shown.size(), 1u);
    // The 60.00 was refused with one alert, and the line keeps the credit's full 50.00.
    EXPECT_DOUBLE_EQ(ReturnLinesOf(0)->credit, 50.00);

    int16_t before = LastLine();
    RecordReturn(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    ExpectBooksSound();
    int16_t first = FirstLineAfter(before);
    // Only the debtors line names the credit; the bank line carries no document and no slot.
    ExpectLines(first, {{kBank, 0, 50.00, 0, 0}, {kDebtors, 50.00, 0, credit, kReturnsSlot}});
    EXPECT_EQ(Word(kJournalLinesTable, first, LineAt::kJournalCode), kCashJournal);
    EXPECT_EQ(InvoiceStatusOf(credit), kInvoiceClosed);
    char next[256];
    GetNextChequeNumber(kBank, next);
    // Recording made 201 the bank's last cheque number, so the next is one higher.
    EXPECT_STREQ(next, "202");
}

TEST_F(ReturnsTest, ASupplierRefundIsADepositNumberedByTheCashJournal) {
    int16_t debit = Document(true, "D1", -40.00, Day(2024, 5, 12));
    ASSERT_EQ(InvoiceStatusOf(debit), kInvoiceInCredit);
    ChooseReturnCredit(kPurchasesLedger, int16_t(-debit));
    DropQueuedActions();
    EXPECT_EQ(ReturnLinesOf(1)->print, 0);
    char reference[9];
    std::strcpy(reference, ReturnHeaderOf(1)->reference);
    EXPECT_STRNE(reference, "");
    int16_t before = LastLine();
    RecordReturn(kPurchasesLedger);
    ASSERT_FALSE(AbortFlag);
    ExpectBooksSound();
    // The mirror of a customer's refund: the bank is debited and the creditors account credited.
    ExpectLines(FirstLineAfter(before), {{kBank, 40.00, 0, 0, 0}, {kCreditors, 0, 40.00, debit, kReturnsSlot}});
    EXPECT_EQ(InvoiceStatusOf(debit), kInvoiceClosed);
}

TEST_F(ReturnsTest, AnAbandonedSupplierRefundGivesItsNumberBack) {
    int16_t debit = Document(true, "D1", -40.00, Day(2024, 5, 12));
    ChooseReturnCredit(kPurchasesLedger, int16_t(-debit));
    char first[9];
    // Copied out, since the header belongs to the entry that is released next.
    std::strcpy(first, ReturnHeaderOf(1)->reference);
    ReleaseReturn(kPurchasesLedger);
    ChooseReturnCredit(kPurchasesLedger, int16_t(-debit));
    EXPECT_STREQ(ReturnHeaderOf(1)->reference, first);
    DropQueuedActions();
}

// A refund is checked for its bank and its card's account before it is
// posted, as every settlement is.
TEST_F(ReturnsTest, ARefundWithoutItsBankAccountPostsNothing) {
    int16_t credit = Sale("C1", -50.00, Day(2024, 5, 12));
    ChooseReturnCredit(kSalesLedger, int16_t(-credit));
    DropQueuedActions();
    // Role 9 is the sales ledger's bank link. It is cleared after the credit is chosen, so that
    // recording is what meets the missing account.
    SetLinkedAccount(9, 0);
    int lines = LinesPosted();
    gAlerts.texts.clear();
    RecordReturn(kSalesLedger);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(LinesPosted(), lines);
    ASSERT_EQ(gAlerts.texts.size(), 1u);
    EXPECT_NE(gAlerts.texts[0].find("bank account"), std::string::npos) << gAlerts.texts[0];
    // The refusal left no extra line in the entry.
    EXPECT_EQ(PostingLineCount(R(0).lines), 1);
    AbortFlag = 0;
    DropQueuedActions();
}

// A recorded settlement reopened from one of its lines finds its mode
// from its lines; deleting it gives both documents back their balances.
TEST_F(ReturnsTest, ARecordedSettlementReopensInItsModeAndIsDeletedWhole) {
    int16_t credit = Sale("C1", -50.00, Day(2024, 5, 12));
    int16_t sale = Sale("S1", 80.00, Day(2024, 5, 10));
    int16_t refunded = Sale("C2", -20.00, Day(2024, 5, 12));
    ChooseReturnCredit(kSalesLedger, credit);
    RefreshReturnRows(kSalesLedger);
    // 45.00 of the 50.00 credit is used: 40.00 for the sale and 5.00 as the extra amount.
    SetReturnAmount(kSalesLedger, 45.00);
    SetReturnRowApplied(kSalesLedger, FindAllocationRow(R(0).rows, sale), 40.00);
    R(0).extra = 5.00;  // the rest beyond the documents
    // Set by hand because extra was written directly: 45.00 - 40.00 - 5.00 = 0, and recording
    // refuses any remainder.
    R(0).unapplied = 0;
    int16_t before = LastLine();
    RecordReturn(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    int16_t applied = FirstLineAfter(before);
    ChooseReturnCredit(kSalesLedger, int16_t(-refunded));
    before = LastLine();
    RecordReturn(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    int16_t refund = FirstLineAfter(before);
    DropQueuedActions();
    ExpectBooksSound();

    // The refund is loaded first and the application second, so RefundMode has to change from 1
    // back to 0 and cannot just be left from the last use.
    LoadRecordedReturn(kSalesLedger, refund);
    EXPECT_EQ(RefundMode[0], 1);
    EXPECT_EQ(Returns[0].credit, refunded);
    EXPECT_EQ(ReturnsState[0], 2);
    LoadRecordedReturn(kSalesLedger, applied);
    EXPECT_EQ(RefundMode[0], 0);
    EXPECT_EQ(Returns[0].credit, credit);
    EXPECT_EQ(ReturnsCard[0], kCustomer);
    EXPECT_DOUBLE_EQ(Returns[0].extra, 5.00);
    ASSERT_EQ(AllocationRowCount(R(0).rows), 1);
    EXPECT_DOUBLE_EQ(AllocationRowsOf(R(0).rows)[0].RowAppliedAmount, 40.00);

    // Erases the settlement loaded last, the application; the refund of the other credit stays
    // posted.
    EraseReturn(kSalesLedger);
    ASSERT_FALSE(AbortFlag);
    DropQueuedActions();
    ExpectBooksSound();
    EXPECT_DOUBLE_EQ(BalanceDueOf(credit), -50.00);
    EXPECT_DOUBLE_EQ(BalanceDueOf(sale), 80.00);
    // The 5.00 extra is taken back along with the two documents' balances.
    EXPECT_DOUBLE_EQ(AccountMoney(kExtraIncome, AccountField::kBalance), 0);
    EXPECT_EQ(ReturnsState[0], 0);
}

TEST_F(ReturnsTest, ChoosingNothingClosesTheWindow) {
    ChooseReturnCredit(kSalesLedger, 0);
    ASSERT_NE(DeferredQueueAnchor[QueueClose], nullptr);
    // The queued close carries 32, the number that a sales settlement's journal lines also carry
    // as their source.
    EXPECT_EQ(DeferredQueueAnchor[QueueClose]->value, 32);
    EXPECT_EQ(R(0).header, nullptr);
    DropQueuedActions();
}

}  // namespace
}  // namespace salesbooks
