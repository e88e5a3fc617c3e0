// salesrecurring_test.cpp -- sales and purchases memorised as recurring
// templates, recalled, recorded and rescheduled, and deleted again.
#include <cstring>

#include "app/datesteps.h"
#include "data/chains.h"
#include "ledger/recurring.h"
#include "ledger/recurringwindows.h"
#include "tests/trading/salesbooks.h"

namespace salesbooks {
namespace {

// Templates are made through the shared MemorisedDraft, so Memorise fills, saves and clears it in
// a single call, and tests then compare the stored template, its chain and the use counts.
class RecurringSalesTest : public SalesTest {
protected:
    // Memorises the sale as the entry window's Memorise button and the
    // schedule window do; the template (0 when none was made).
    int16_t Memorise(const SaleInput& s, const char* name, int16_t prev = 0, int16_t next = 0,
                     int16_t frequency = kMonthly, Date start = 0) {
        // The sale is built as for recording but handed to PrepareRecurringBuffer instead. The
        // name and schedule are put into the draft after that call, and SaveRecurringSale then
        // stores the draft.
        SaleEntry entry{};
        BuildSale(s, &entry.header, &entry.lines);
        entry.lineLayout = s.itemLayout;
        entry.defaultDate = Day(2024, 5, 10);
        bool made = PrepareRecurringBuffer(s.purchase, &entry);
        // Freed whether or not the draft was made, so the early return below leaks nothing of the
        // entry.
        DisposeSaleBuffer(&entry.header, &entry.lines);
        if (!made) return 0;
        CopyStringMax(name, MemorisedDraft.name, 255);
        MemorisedDraft.frequency = frequency;
        MemorisedDraft.startDate = start != 0 ? start : Day(2024, 5, 10);
        // The first due date is the start date itself; a start of 0 means 10 May 2024.
        MemorisedDraft.nextDate = MemorisedDraft.startDate;
        // prev and next are the templates that the new one goes between, 0 standing for an end of
        // the chain. The caller must give neighbours that fit.
        int16_t recurring = SaveRecurringSale(prev, next);
        ReleaseRecurringSale();
        // The draft outlives the call, so its lines are freed and cleared here, ready for the next
        // Memorise.
        DisposeAndClear(&MemorisedDraft.lines);
        return recurring;
    }
    // Walks from the ledger's head to its end, checking the back links and the stored tail on the
    // way; an empty chain needs a tail of 0. The limit of 100 stops a chain that loops.
    static std::vector<int16_t> TemplateChain(int16_t ledger) {
        std::vector<int16_t> chain;
        int16_t prev = 0;
        for (int16_t t = GetHeaderWord(kRecurringInvoicesTable, RecurringSaleAt::kHeads + 2 * ledger);
             t != 0 && chain.size() < 100; t = Word(kRecurringInvoicesTable, t, RecurringSaleAt::kNext)) {
            EXPECT_EQ(Word(kRecurringInvoicesTable, t, RecurringSaleAt::kNext + 2), prev);
            chain.push_back(t);
            prev = t;
        }
        EXPECT_EQ(GetHeaderWord(kRecurringInvoicesTable, RecurringSaleAt::kTails + 2 * ledger), prev);
        return chain;
    }
    // Lines of 40.00 and 10.00 carry standard VAT of 7.00 and 1.75, and the 8.00 freight is
    // zero-rated, so the document comes to 66.75. The second line leaves out job and text.
    static SaleInput TwoLineSale() {
        SaleInput s;
        s.itemLayout = true;
        s.lines = {{kWidget, 0, 2, 40.00, kStandard, kJob, "Widgets"}, {kGadget, 0, 1, 10.00, kStandard}};
        s.freight = 8.00;
        s.freightVatCode = kZero;
        s.salesperson = kEmployee;
        s.deliveryMethod = kDelivery;
        s.memo = "Monthly widgets";
        return s;
    }
};

TEST_F(RecurringSalesTest, ATemplateCountsWhatItNamesUntilDeleted) {
    // Taken before the template exists, so the comparison at the end shows whether deletion gave
    // back all the counts and links that saving changed.
    BooksImage before = TakeImage();
    int16_t vat1 = VatCodeUseCount(kStandard), vat2 = VatCodeUseCount(kZero);
    int16_t recurring = Memorise(TwoLineSale(), "Widgets each month");
    ASSERT_NE(recurring, 0);
    ExpectBooksSound();
    // The two lines name the standard code once each, and the freight alone names the zero code.
    EXPECT_EQ(VatCodeUseCount(kStandard), vat1 + 2);
    EXPECT_EQ(VatCodeUseCount(kZero), vat2 + 1);
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemTemplateSales), 1);
    // Sales and purchase templates are counted apart, so a sale template must leave the purchase
    // count at 0.
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemTemplatePurchases), 0);
    EXPECT_EQ(UsesOf(kJobsTable, kJob, UsesAt::kJobTemplates), 1);
    EXPECT_EQ(UsesOf(kCardsTable, kCustomer, UsesAt::kCardTemplates), 1);
    // The employee is counted as a card because the template names it as salesperson.
    EXPECT_EQ(UsesOf(kCardsTable, kEmployee, UsesAt::kCardTemplates), 1);
    EXPECT_EQ(UsesOf(kListEntriesTable, kDelivery, UsesAt::kListEntry), 1);
    EXPECT_EQ(TemplateChain(kSalesLedger), std::vector<int16_t>{recurring});
    EXPECT_TRUE(TemplateChain(kPurchasesLedger).empty());
    DeleteRecurringSale(recurring);
    ExpectBooksSound();
    ExpectImagesEqual(before, TakeImage());
}

TEST_F(RecurringSalesTest, ATemplateOfAccountLinesWithoutCodesTouchesNoHeaderRecord) {
    SaleInput s;
    s.purchase = true;
    s.lines = {{0, kRent, 0, 300.00}};
    // The line already has VAT code 0 by default, but the freight code defaults to 2 even without
    // freight, so it must be cleared for the template to name no code.
    s.freightVatCode = 0;
    BooksImage before = TakeImage();
    int16_t recurring = Memorise(s, "Rent");
    ASSERT_NE(recurring, 0);
    EXPECT_EQ(TemplateChain(kPurchasesLedger), std::vector<int16_t>{recurring});
    EXPECT_EQ(UsesOf(kAccountsTable, kRent, UsesAt::kAccountTemplates), 1);
    ExpectBooksSound();
    DeleteRecurringSale(recurring);
    ExpectImagesEqual(before, TakeImage());
}

TEST_F(RecurringSalesTest, ARecalledTemplateIsDatedTodayWithItsVatWorkedOut) {
    SaleInput s = TwoLineSale();
    int16_t recurring = Memorise(s, "Widgets each month");
    ASSERT_NE(recurring, 0);
    // The day moves on after memorising, so a recalled date of 3 June can come neither from the
    // original sale of 10 May nor from the fixture's 1 May.
    Today = Day(2024, 6, 3);
    Handle header = nullptr, lines = nullptr;
    ReadRecurringSale(recurring, &header, &lines);
    ASSERT_NE(header, nullptr);
    const SaleHeader& h = *SaleHeaderOf(header);
    EXPECT_EQ(h.SaleDate, Today);
    // A recalled document has no number yet; whoever records it must supply one.
    EXPECT_EQ(h.Number[0], 0);
    EXPECT_EQ(h.Card, kCustomer);
    EXPECT_EQ(h.Salesperson, kEmployee);
    EXPECT_EQ(h.ItemLayout, 1);
    EXPECT_DOUBLE_EQ(h.Subtotal, 50.00);
    EXPECT_DOUBLE_EQ(h.Freight, 8.00);
    // The standard rate here is 17.5%: 40.00 gives 7.00 and 10.00 gives 1.75. The zero-rated
    // freight adds nothing.
    EXPECT_DOUBLE_EQ(h.VatTotal, 7.00 + 1.75);
    // 50.00 of lines, 8.00 freight and 8.75 VAT, with nothing paid.
    EXPECT_DOUBLE_EQ(h.BalanceDue, 66.75);
    EXPECT_STREQ(reinterpret_cast<const char*>(h.MemoText), "Monthly widgets");
    ASSERT_EQ(SaleLineCount(lines), 2);
    EXPECT_DOUBLE_EQ(SaleLinesOf(lines)[0].Discount, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(SaleLinesOf(lines)[0].Text), "Widgets");
    EXPECT_EQ(SaleLinesOf(lines)[0].Job, kJob);
    EXPECT_EQ(SaleLinesOf(lines)[0].ItemNumberText[0], 0);
    DisposeSaleBuffer(&header, &lines);
    ExpectBooksSound();
}

TEST_F(RecurringSalesTest, RecordingARecalledTemplateReschedulesItInItsPlace) {
    SaleInput s = TwoLineSale();
    int16_t first = Memorise(s, "A first");
    // Each template is saved after the one before it, so the middle one has a neighbour on both
    // sides and a resave in the wrong place would show. Its start on 31 January tests a month end.
    int16_t middle = Memorise(s, "B monthly", first, 0, kMonthly, Day(2024, 1, 31));
    int16_t last = Memorise(s, "C last", middle, 0);
    ASSERT_TRUE(first && middle && last);
    ASSERT_EQ(TemplateChain(kSalesLedger), (std::vector<int16_t>{first, middle, last}));

    SaleEntry entry{};
    // The mode and the template's number tell the recording which template the sale came from, so
    // that it can be rescheduled.
    entry.mode = kEntryRecalled;
    entry.document = middle;
    entry.lineLayout = 1;
    ReadRecurringSale(middle, &entry.header, &entry.lines);
    // Recalling leaves the number blank, so the next free one is written into the header before
    // validation.
    NextInvoiceNumber(kSalesLedger, SaleHeaderOf(entry.header)->Number);
    int16_t invoice = Record(entry);
    ASSERT_NE(invoice, 0);
    ExpectBooksSound();

    std::vector<int16_t> chain = TemplateChain(kSalesLedger);
    // An assertion and not an expectation, because the lines below index the chain.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], first);
    EXPECT_EQ(chain[2], last);
    // The template is found by its position, since rescheduling may save it under another record
    // number.
    int16_t resaved = chain[1];
    char name[256];
    ReadChainText2(Word(kRecurringInvoicesTable, resaved, RecurringSaleAt::kName), name);
    EXPECT_STREQ(name, "B monthly");
    // From 31 January, monthly: the last day of February.
    Handle r = GetRecord(kRecurringInvoicesTable, resaved);
    // The date is copied out while the record is held, and the record is released before the
    // check.
    Date nextDue = Date(GetInt32LE(r + RecurringSaleAt::kNextDue));
    ReleaseRecord(kRecurringInvoicesTable, resaved);
    EXPECT_EQ(nextDue, Day(2024, 2, 29));
    // Still three, one for each template: a resave that failed to take back the old template's use
    // would give four.
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemTemplateSales), 3);
    EXPECT_EQ(UsesOf(kItemsTable, kWidget, UsesAt::kItemSales), 1);
    EXPECT_DOUBLE_EQ(BalanceDueOf(invoice), 66.75);
    EXPECT_EQ(InvoiceCounter(kSalesLedger), 1);
}

// The recurring windows reach sale templates through the store they are
// given: they read a template's name and schedule, rename and reschedule
// it into its new place in the chain, and delete it.
TEST_F(RecurringSalesTest, TheRecurringWindowsReadRescheduleAndDeleteSaleTemplates) {
    // Has to come before RecurringSales is used, as it puts the sale functions into that store.
    InstallRecurringSaleStore();
    SaleInput s = TwoLineSale();
    int16_t first = Memorise(s, "A first");
    int16_t middle = Memorise(s, "B monthly", first, 0, kMonthly, Day(2024, 1, 31));
    ASSERT_TRUE(first && middle);

    TemplateFacts facts{};
    ASSERT_TRUE(RecurringSales.ReadFacts(middle, &facts));
    EXPECT_STREQ(facts.name, "B monthly");
    EXPECT_EQ(facts.frequency, kMonthly);
    EXPECT_EQ(facts.startDate, Day(2024, 1, 31));
    // A number with no template behind it is refused with false, and facts is not relied on after
    // that.
    EXPECT_FALSE(RecurringSales.ReadFacts(int16_t(middle + 50), &facts)) << "no such template";

    // Renamed to sort first: it moves ahead of the other template.
    CopyStringMax("0 quarterly", MemorisedDraft.name, 255);
    // The draft is the input to Reschedule, so name, frequency, month end and dates are all set
    // before the call. The frequency just has to differ from monthly for the change to show.
    MemorisedDraft.frequency = kMonthly + 1;
    MemorisedDraft.monthEnd = 1;
    MemorisedDraft.startDate = MemorisedDraft.nextDate = Day(2024, 3, 31);
    // The neighbours given are those of the new place: nothing before it and `first` after it. The
    // template keeps its record number, as the chain check below expects.
    RecurringSales.Reschedule(middle, 0, first);
    EXPECT_EQ(TemplateChain(kSalesLedger), (std::vector<int16_t>{middle, first}));
    ASSERT_TRUE(RecurringSales.ReadFacts(middle, &facts));
    EXPECT_STREQ(facts.name, "0 quarterly");
    EXPECT_EQ(facts.frequency, kMonthly + 1);
    EXPECT_EQ(facts.monthEnd, 1);
    EXPECT_EQ(facts.nextDate, Day(2024, 3, 31));

    // This removes the head of the chain, so `first` must become both head and tail with no back
    // link, which TemplateChain checks.
    RecurringSales.Delete(middle);
    EXPECT_EQ(TemplateChain(kSalesLedger), (std::vector<int16_t>{first}));
    ExpectBooksSound();
}

}  // namespace
}  // namespace salesbooks
