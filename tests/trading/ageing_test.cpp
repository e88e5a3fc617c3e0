// ageing_test.cpp -- the ages of a customer's documents against a table
// worked out by hand, from the document date and from the due date; the
// rows and the totals of each mode agreeing; the drill-down's targets.
#include <array>

#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "tests/trading/salesbooks.h"
#include "trading/ageing.h"

namespace salesbooks {
namespace {

using Values = std::array<double, kAgeingValues>;

// The documents of the customer, aged at 30 June 2024.
struct Doc {
    const char* number;
    int y, m, d;
    double amount;
    // The bucket from the document date, by due date with 30 days'
    // terms, and by due date with 0 terms days.
    int byDate, byDue30, byDue0;
};
const Doc kDocs[] = {
    {"S1", 2024, 6, 30, 10.00, 0, 0, 0},    // 0 days
    {"S2", 2024, 5, 31, 20.00, 0, 0, 1},    // 30 days
    {"S3", 2024, 5, 30, 40.00, 1, 1, 2},    // 31 days
    {"S4", 2024, 4, 1, 80.00, 2, 2, 3},     // 90 days
    {"S5", 2024, 3, 31, 160.00, 3, 3, 3},   // 91 days
    {"S6", 2024, 7, 5, 5.00, 0, 0, 0},      // dated after the as-of date
    {"C1", 2024, 5, 15, -30.00, 1, 1, 2},   // a credit note, 46 days
};

class AgeingTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        if (HasFatalFailure()) return;
        InstallSelectionLists();
        if (Modules.FirstLineOfTransaction == nullptr) Modules.FirstLineOfTransaction = FirstLineOfTransaction;
        ResetAgeingState();
        AgeingAsOfDate[0] = Day(2024, 6, 30);
        for (const Doc& d : kDocs) {
            SaleInput s;
            s.number = d.number;
            s.date = Day(d.y, d.m, d.d);
            s.lines = {{0, kSales, 0, d.amount, kZero}};
            int16_t invoice = RecordNew(s);
            ASSERT_NE(invoice, 0) << d.number;
            invoices.push_back(invoice);
        }
        DropQueuedActions();
    }
    void TearDown() override {
        ResetAgeingState();
        if (Modules.DisposeAllLists != nullptr) Modules.DisposeAllLists();
        SalesTest::TearDown();
    }
    static void SetBalanceDueDays(int16_t days, int16_t termsKind = 0) {
        StoreWord(kCardsTable, kCustomer, CardAt::kBalanceDueDays, days, CardCode::kBalanceDueDays);
        int16_t flags = Word(kCardsTable, kCustomer, CardAt::kFlags);
        flags = int16_t((flags & ~CardAt::kTermsKindMask) | (termsKind << CardAt::kTermsKindShift));
        StoreWord(kCardsTable, kCustomer, CardAt::kFlags, flags, CardCode::kIndividual);
    }
    static Values Totals() {
        Values v{};
        ComputeAgeingTotals(kSalesLedger, v.data());
        return v;
    }
    static Values RowOf(int16_t record) {
        Values v{};
        ComputeAgeingRow(kSalesLedger, record, v.data());
        return v;
    }
    // The hand-computed totals of the table for one column of buckets.
    static Values Expected(int Doc::*bucket) {
        Values v{};
        for (const Doc& d : kDocs) {
            v[0] += d.amount;
            v[1 + d.*bucket] += d.amount;
        }
        return v;
    }
    static void ExpectValues(const Values& got, const Values& want) {
        for (int i = 0; i < kAgeingValues; ++i) EXPECT_NEAR(got[i], want[i], 0.001) << "column " << i;
    }

    std::vector<int16_t> invoices;
};

TEST_F(AgeingTest, EachDocumentFallsInTheBucketWorkedOutByHand) {
    struct Case {
        const char* name;
        uint8_t byDue;
        int16_t terms;
        int Doc::*bucket;
    } cases[] = {
        {"from the document date", 0, 0, &Doc::byDate},
        {"from the due date, 30 days' terms", 1, 30, &Doc::byDue30},
        {"from the due date, 0 terms days", 1, 0, &Doc::byDue0},
    };
    AgeingMode[0] = 1;
    AgeingCard[0] = kCustomer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgeingByDueDate[0] = c.byDue;
        SetBalanceDueDays(c.terms);
        Values sum{};
        for (size_t i = 0; i < invoices.size(); ++i) {
            SCOPED_TRACE(kDocs[i].number);
            Values row = RowOf(invoices[i]);
            Values want{};
            want[0] = kDocs[i].amount;
            want[1 + kDocs[i].*c.bucket] = kDocs[i].amount;
            ExpectValues(row, want);
            for (int k = 0; k < kAgeingValues; ++k) sum[k] += row[k];
        }
        ExpectValues(Totals(), Expected(c.bucket));
        ExpectValues(sum, Expected(c.bucket));
    }
}

TEST_F(AgeingTest, TheSummaryOfCardsAgreesWithItsRows) {
    // The list of the summary as the framework builds it: the one card.
    Modules.NewList(SalesByModeList);
    Modules.AppendToList(SalesByModeList, kCustomer);
    for (uint8_t byDue : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(byDue));
        AgeingByDueDate[0] = byDue;
        SetBalanceDueDays(0);
        Values want = Expected(byDue ? &Doc::byDue0 : &Doc::byDate);
        ExpectValues(Totals(), want);
        ExpectValues(RowOf(kCustomer), want);
    }
}

// The lines of a document dated after the as-of date go into the same
// bucket as the document's total, also when ageing by due date with no
// terms days, where one day more would move it into 31-60.
TEST_F(AgeingTest, TheLinesOfAFutureDocumentAgreeWithItsTotal) {
    int16_t future = invoices[5];
    AgeingByDueDate[0] = 1;
    SetBalanceDueDays(0);
    AgeingMode[0] = 2;
    AgeingCard[0] = kCustomer;
    AgeingDocument[0] = future;
    Values totals = Totals();
    ExpectValues(totals, {5.00, 5.00, 0, 0, 0});
    Values sum{};
    int lines = 0;
    for (int16_t line = Word(kInvoicesTable, future, InvoiceAt::kFirstLine); line != 0;
         line = Word(kJournalLinesTable, line, LineAt::kInvoiceNext)) {
        Values row = RowOf(line);
        for (int k = 0; k < kAgeingValues; ++k) sum[k] += row[k];
        ++lines;
    }
    ASSERT_GT(lines, 0);
    ExpectValues(sum, totals);
}

TEST_F(AgeingTest, TermsOnADayOfTheMonthAgeFromTheNextSuchDay) {
    // Day index 14: due on the 15th after the document's date. S3 (30 May)
    // falls due on 15 June, 15 days before the as-of date: 1 to 30 days
    // overdue. S1 (30 June) is not yet due.
    SetBalanceDueDays(14, 3);
    AgeingByDueDate[0] = 1;
    EXPECT_EQ(CardAgeingTerms(kCustomer, Day(2024, 5, 30)), 16);
    EXPECT_EQ(AgeingBucketOf(kSalesLedger, Day(2024, 5, 30), 16), 1);
    EXPECT_EQ(AgeingBucketOf(kSalesLedger, Day(2024, 6, 30), CardAgeingTerms(kCustomer, Day(2024, 6, 30))), 0);
}

TEST_F(AgeingTest, ADueDateRuleOfManyTermsDaysKeepsARecentSaleCurrent) {
    AgeingByDueDate[0] = 1;
    EXPECT_EQ(AgeingBucketOf(kSalesLedger, Day(2024, 6, 25), 40), 0);   // 5 days old, 40 days' terms
    EXPECT_EQ(AgeingBucketOf(kSalesLedger, Day(2024, 4, 1), 30), 2);    // 90 days old, 60 overdue
}

// The zoom arrow of a journal line opens the window that recorded it
// with what that window shows: the document for every entry window,
// the line for the others.
TEST_F(AgeingTest, TheDrillDownOpensEachEntryWindowWithItsDocument) {
    int16_t invoice = invoices[0];
    int16_t line = Word(kInvoicesTable, invoice, InvoiceAt::kFirstLine);
    ASSERT_NE(line, 0);
    for (int16_t kind = SalesItemEntryWindow; kind <= PurchaseAccountEntryWindow; ++kind) {
        EXPECT_EQ(RecordShownForLine(kind, line), invoice) << "kind " << kind;
    }
    EXPECT_EQ(RecordShownForLine(ApplyPaymentsWindow, line), line);
    EXPECT_EQ(RecordShownForLine(ReceiveMoneyWindow, line), line);

    AgeingMode[0] = 2;
    AgeingDocument[0] = invoice;
    AgeingDrillDown(kSalesLedger, line);
    ASSERT_NE(DeferredQueueAnchor[QueueShow], nullptr);
    EXPECT_EQ(DeferredQueueAnchor[QueueShow]->value, MAKELONG(SalesAccountEntryWindow, invoice));
    DropQueuedActions();
    AgeingMode[0] = 0;
    AgeingDrillDown(kSalesLedger, kCustomer);
    ASSERT_NE(DeferredQueueAnchor[QueueShow], nullptr);
    EXPECT_EQ(DeferredQueueAnchor[QueueShow]->value, MAKELONG(AnalyseDebtorsWindow, -kCustomer));
    DropQueuedActions();
}

}  // namespace
}  // namespace salesbooks
