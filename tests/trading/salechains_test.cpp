// salechains_test.cpp -- reading a document or a template whose chain of
// lines is damaged: a chain that loops back still ends, and one that runs
// into a record that is not there stops before it.
#include "app/datesteps.h"
#include "ledger/recurring.h"
#include "tests/trading/salesbooks.h"

namespace salesbooks {
namespace {

constexpr int16_t kPastTheTable = 32000;

class SaleChainsTest : public SalesTest {
protected:
    static SaleInput ThreeLineSale() {
        SaleInput s;
        s.lines = {{0, kSales, 0, 10.00, kStandard}, {0, kSales, 0, 20.00, kStandard}, {0, kRent, 0, 30.00, kZero}};
        return s;
    }
    int16_t MemoriseThreeLines() {
        SaleEntry entry{};
        BuildSale(ThreeLineSale(), &entry.header, &entry.lines);
        entry.defaultDate = Day(2024, 5, 10);
        bool made = PrepareRecurringBuffer(kSalesLedger, &entry);
        DisposeSaleBuffer(&entry.header, &entry.lines);
        if (!made) return 0;
        CopyStringMax("Three lines", MemorisedDraft.name, 255);
        MemorisedDraft.frequency = kMonthly;
        MemorisedDraft.startDate = MemorisedDraft.nextDate = Day(2024, 5, 10);
        int16_t recurring = SaveRecurringSale(0, 0);
        ReleaseRecurringSale();
        DisposeAndClear(&MemorisedDraft.lines);
        return recurring;
    }
    // The records of a sound chain, from first by the link at nextAt.
    static std::vector<int16_t> ChainOf(int table, int16_t first, int nextAt) {
        std::vector<int16_t> chain;
        for (int16_t rec = first; rec != 0 && chain.size() < 100; rec = StoredWord(table, rec, nextAt)) chain.push_back(rec);
        return chain;
    }
};

// How a chain of three records is broken, and how many of them a walk
// still hands out (0: it loops, so any count up to the table's size).
struct Damage {
    const char* why;
    int16_t (*LinkAfterSecond)(int table, int16_t kind, const std::vector<int16_t>& chain);
    int16_t (*LinkAfterLast)(int table, int16_t kind, const std::vector<int16_t>& chain);
    int16_t handedOut;
};
int16_t Sound(int, int16_t, const std::vector<int16_t>& chain) { return chain[2]; }
int16_t End(int, int16_t, const std::vector<int16_t>&) { return 0; }
int16_t BackToFirst(int, int16_t, const std::vector<int16_t>& chain) { return chain[0]; }
int16_t PastTheTable(int, int16_t, const std::vector<int16_t>&) { return kPastTheTable; }
// A record of the table that was made and deleted again.
int16_t Freed(int table, int16_t kind, const std::vector<int16_t>&) {
    int16_t rec = 0;
    EXPECT_TRUE(NewRecord(table, kind, &rec));
    DeleteRecord(table, rec);
    return rec;
}
const Damage kDamages[] = {
    {"the last line links back to the first", Sound, BackToFirst, 0},
    {"the second line links past the table", PastTheTable, End, 2},
    {"the second line links to a deleted record", Freed, End, 2},
};

void BreakChain(const Damage& d, int table, int16_t kind, int nextAt, int16_t change, const std::vector<int16_t>& chain) {
    ASSERT_EQ(chain.size(), 3u);
    int16_t afterSecond = d.LinkAfterSecond(table, kind, chain), afterLast = d.LinkAfterLast(table, kind, chain);
    StoreWord(table, chain[1], nextAt, afterSecond, change);
    StoreWord(table, chain[2], nextAt, afterLast, change);
}

void ExpectLinesRead(const Damage& d, int table, Handle header, Handle lines) {
    ASSERT_NE(header, nullptr);
    int16_t count = SaleLineCount(lines);
    if (d.handedOut != 0) {
        EXPECT_EQ(count, d.handedOut);
    } else {
        EXPECT_GE(count, 3);
        EXPECT_LE(count, Tables[table].usedCount) << "a chain that loops ends within the table's records";
    }
}

TEST_F(SaleChainsTest, AnInvoiceWithADamagedChainOfLinesIsReadToTheDamage) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.why);
        int16_t invoice = RecordNew(ThreeLineSale());
        ASSERT_NE(invoice, 0);
        std::vector<int16_t> chain =
            ChainOf(kInvoiceLinesTable, StoredWord(kInvoicesTable, invoice, InvoiceAt::kFirstSaleLine), InvoiceLineAt::kNext);
        BreakChain(d, kInvoiceLinesTable, kInvoiceLineKind, InvoiceLineAt::kNext, InvoiceLineAt::kChainChange, chain);
        Handle header = nullptr, lines = nullptr;
        ReadInvoice(invoice, &header, &lines);
        ExpectLinesRead(d, kInvoiceLinesTable, header, lines);
        DisposeSaleBuffer(&header, &lines);
    }
}

TEST_F(SaleChainsTest, ATemplateWithADamagedChainOfLinesIsReadToTheDamage) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.why);
        int16_t recurring = MemoriseThreeLines();
        ASSERT_NE(recurring, 0);
        std::vector<int16_t> chain = ChainOf(kRecurringInvoiceLinesTable,
                                             StoredWord(kRecurringInvoicesTable, recurring, RecurringSaleAt::kFirstLine),
                                             RecurringLineAt::kNext);
        BreakChain(d, kRecurringInvoiceLinesTable, kRecurringSaleLineKind, RecurringLineAt::kNext,
                   RecurringLineAt::kChainChange, chain);
        Handle header = nullptr, lines = nullptr;
        ReadRecurringSale(recurring, &header, &lines);
        ExpectLinesRead(d, kRecurringInvoiceLinesTable, header, lines);
        DisposeSaleBuffer(&header, &lines);
    }
}

// A number looked for along a number chain that loops back is not found,
// and the search ends.
TEST_F(SaleChainsTest, ASearchByNumberEndsOnANumberChainThatLoops) {
    SaleInput s = ThreeLineSale();
    s.number = "00000101";
    int16_t first = RecordNew(s);
    s.number = "00000102";
    int16_t second = RecordNew(s);
    ASSERT_TRUE(first != 0 && second != 0);
    ASSERT_EQ(FindInvoiceByNumber(kSalesLedger, "102", 0), second);
    StoreWord(kInvoicesTable, second, InvoiceAt::kNumberNext, first, InvoiceAt::kNumberChainChange);
    EXPECT_EQ(FindInvoiceByNumber(kSalesLedger, "999", 0), 0);
    EXPECT_EQ(FindInvoiceByNumber(kSalesLedger, "101", first), 0) << "passing over the only match, round the loop";
}

}  // namespace
}  // namespace salesbooks
