// VAT: the code table, VAT per line and per code with its rounding, the
// totals of Spend Money, Receive Money and sales, the usage counts, and
// re-splitting a line when its code changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "data/fields.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "app/modules.h"
#include "ledger/ledger.h"
#include "platform/globals.h"
#include "platform/numbers.h"
#include "ledger/vat.h"
#include "platform/wintable.h"
#include "tests/ledger/books.h"

namespace books {
namespace {

// Calculates VAT over entries that the tests build in memory and checks the breakdown rows, the
// entry's totals and the codes' usage counts. ComputeTransactionVat reads the lines, fills the
// breakdown that the entry points to and counts a use for each code with an amount, so a test ends
// by subtracting those uses. Code that works on a window instead finds its entry through the
// function registered with SetVatEntrySource, which here hands over gWindowEntry or gSale.
// RebalanceTest adds one pretend window so that a line can be split again as if it were being
// edited.
constexpr int16_t kSpendMoney = 22, kReceiveMoney = 23, kSalesItems = 26, kPurchasesAccounts = 29;

// What the fake windows of the tests hold.
VatWindowEntry gWindowEntry;
// The registered functions capture nothing, so what they hand over is reached through globals.
// This one points to a local of a test and is good only while that test runs.
SaleVatEntry* gSale = nullptr;

class VatTest : public BooksTest {
protected:
    void SetUp() override {
        // The base must run first: the new breakdown takes its rates from the code table in the
        // books it opens.
        BooksTest::SetUp();
        breakdown = NewBreakdown();
        // The entry shares the fixture's breakdown and does not own it; TearDown disposes it once.
        entry = CashVatEntry{breakdown, 0, 0, 0, 0, 0};
    }
    void TearDown() override {
        // The sources are taken away before the breakdown goes, so that none can still hand out an
        // entry that refers to it.
        for (int16_t k : {kSpendMoney, kReceiveMoney, kSalesItems, kPurchasesAccounts}) SetVatEntrySource(k, nullptr);
        WindowCount = 0;
        CurrentWindowIndex = -1;
        DisposeAndClear(&breakdown);
        BooksTest::TearDown();
    }
    // A row's index is its VAT code; row 0 gathers the lines without a code.
    VatBreakdownRow* Rows() { return (VatBreakdownRow*)breakdown; }
    // Spend Money: a bank credit and the allocation lines after it.
    void ComputeSpend(double bank, const std::vector<PostingLine>& allocations) {
        // The bank line has to be the first one: it gives the amount to be matched, and the lines
        // after it are what is added up.
        lines = {Cr(kBank, bank)};
        lines.insert(lines.end(), allocations.begin(), allocations.end());
        ComputeTransactionVat(1, kSpendMoney, 0, &entry, lines.data(), (int16_t)lines.size());
    }

    Handle breakdown = nullptr;
    CashVatEntry entry{};
    std::vector<PostingLine> lines;
};

struct LineVatCase {
    double net;
    int16_t code;
    double vat;
    const char* why;
};

TEST_F(VatTest, EachLinesVatIsRoundedOnItsOwn) {
    const LineVatCase kCases[] = {
        {10.00, kStandard, 1.75, "17.5 % of 10.00"},
        {15.00, kStandard, 2.63, "2.625: half goes away from zero"},
        {-15.00, kStandard, -2.63, "a refund rounds away from zero too"},
        {0.03, kStandard, 0.01, "0.00525 rounds up"},
        {0.10, kStandard, 0.02, "0.0175 rounds up"},
        {12.34, kTwenty, 2.47, "20 % of 12.34 is 2.468"},
        {2.50, kLower, 0.13, "5 % of 2.50 is 0.125, a tie"},
        {99.99, kLower, 5.00, "4.9995 rounds up"},
        {100.00, kZero, 0, "a zero rate adds no VAT"},
        {10.004, kStandard, 1.75, "the net is rounded first"},
    };
    for (const LineVatCase& c : kCases) {
        SCOPED_TRACE(c.why);
        // The bank amount is 0 since only the row and the VAT total matter here; the entry is out
        // of balance and that is not checked.
        ComputeSpend(0, {Dr(kRent, c.net, c.code)});
        EXPECT_EQ(Rows()[c.code].vat, c.vat);
        EXPECT_EQ(entry.vatTotal, c.vat);
        // The row keeps the net in whole pence: 10.004 is stored as 10.00.
        EXPECT_EQ(Rows()[c.code].net, *RoundReal(2, c.net));
        CountVatCodeUses(kSubtractUses, breakdown);
    }
}

TEST_F(VatTest, VatIsSummedPerLineNotOnTheSum) {
    // 1.75 three times is 5.25, and so is 17.5 % of 30, so this set cannot tell the two methods
    // apart. The lines of 0.03 below can: 0.01 each makes 0.03, against 0.02 on their sum.
    ComputeSpend(31.5, {Dr(kRent, 10, kStandard), Dr(kRent, 10, kStandard), Dr(kRent, 10, kStandard)});
    EXPECT_EQ(Rows()[kStandard].vat, 5.25);
    EXPECT_EQ(Rows()[kStandard].lineCount, 3);
    ComputeSpend(0.12, {Dr(kRent, 0.03, kStandard), Dr(kRent, 0.03, kStandard), Dr(kRent, 0.03, kStandard)});
    EXPECT_EQ(Rows()[kStandard].vat, 0.03) << "not round2(0.09 x 0.175) = 0.02";
    EXPECT_EQ(entry.vatTotal, 0.03);
    EXPECT_EQ(entry.outOfBalance, 0) << "0.09 net, 0.03 VAT, 0.12 from the bank";
    CountVatCodeUses(kSubtractUses, breakdown);
}

TEST_F(VatTest, RowsCountWhatTheirCodesCarry) {
    // The bank's 100 is matched by 40 without a code and 60 at the zero rate, with no VAT at all.
    // The zero rate still counts as a use of its code.
    ComputeSpend(100, {Dr(kRent, 40), Dr(kWages, 0, kTwenty), Dr(kRent, 60, kZero)});
    EXPECT_EQ(Rows()[0].net, 40) << "a line without a code counts in row 0";
    EXPECT_EQ(Rows()[0].lineCount, 1);
    EXPECT_EQ(Rows()[kTwenty].lineCount, 0) << "a zero line is no use of its code";
    EXPECT_EQ(Rows()[kZero].net, 60);
    EXPECT_EQ(Rows()[kZero].vat, 0);
    EXPECT_EQ(Rows()[kZero].lineCount, 1);
    EXPECT_EQ(VatCodeUseCount(kZero), 1);
    EXPECT_EQ(VatCodeUseCount(kTwenty), 0);
    EXPECT_FALSE(IsVatCodeUsed(kTwenty));
    // True although the VAT in each row is 0, so it goes by more than the VAT sums.
    EXPECT_TRUE(HasVatAmounts(breakdown));
    EXPECT_EQ(entry.outOfBalance, 0);
    CountVatCodeUses(kSubtractUses, breakdown);
    EXPECT_EQ(VatCodeUseCount(kZero), 0);
}

// However often an entry is recomputed, with lines or without, each code
// it uses counts one use, and an entry that gave its lines up counts none.
TEST_F(VatTest, RecomputingNeverLetsTheUsageCountsCreep) {
    // The same breakdown is used each time, so the earlier uses have to be given back before new
    // ones are counted.
    for (int i = 0; i < 3; ++i) ComputeSpend(117.5, {Dr(kRent, 100, kStandard)});
    EXPECT_EQ(VatCodeUseCount(kStandard), 1);
    for (int i = 0; i < 3; ++i) ComputeTransactionVat(1, kSpendMoney, 0, &entry, nullptr, 0);
    EXPECT_EQ(VatCodeUseCount(kStandard), 0) << "with no lines the rows are reset and their uses given back";
    EXPECT_EQ(Rows()[kStandard].lineCount, 0);
    EXPECT_EQ(entry.vatTotal, 0);

    // The 50 with the lower-rate code is an amount in the sale's header, apart from its lines: 5 %
    // of it is 2.50.
    SaleVatEntry sale = {breakdown, 0, 0, 50, kLower, 0, 0, 0};
    for (int i = 0; i < 3; ++i) ComputeTransactionVat(0, kSalesItems, 0, &sale, nullptr, 0);
    EXPECT_EQ(VatCodeUseCount(kLower), 1) << "the header amount of an item layout still counts, once";
    EXPECT_EQ(sale.vatTotal, 2.5);
    // After three rounds the total holds the VAT once: the old VAT is taken out before the new is
    // put in. The 50 itself is not added.
    EXPECT_EQ(sale.total, 2.5);
    CountVatCodeUses(kSubtractUses, breakdown);
    EXPECT_EQ(VatCodeUseCount(kLower), 0);
}

TEST_F(VatTest, RecomputingClearsOverrides) {
    ComputeSpend(117.5, {Dr(kRent, 100, kStandard)});
    Rows()[kStandard].vat = 17.49;
    // Marks the 17.49 as typed by the user. Computing from the lines again drops both the mark and
    // the amount.
    Rows()[kStandard].overridden = 1;
    ComputeSpend(117.5, {Dr(kRent, 100, kStandard)});
    EXPECT_EQ(Rows()[kStandard].overridden, 0);
    EXPECT_EQ(Rows()[kStandard].vat, 17.5);
    CountVatCodeUses(kSubtractUses, breakdown);
}

// The sale windows' lines are their own records; the calculation reads each
// line's total and code where the entry says they are.
struct SaleLine {
    int16_t item;
    double total;
    int16_t vatCode;
};

TEST_F(VatTest, ASaleTakesItsNewVatIntoItsTotal) {
    SaleLine saleLines[] = {{1, 100, kStandard}, {2, 50, kTwenty}, {3, 20, 0}};
    // The calculation steps through the lines by the size given and reads the total and the code
    // at the offsets given, so these must come from SaleLine itself. The 170 is the sum of the
    // three lines before VAT.
    SaleVatEntry sale = {breakdown, 170, 0, 0, 0, sizeof(SaleLine), offsetof(SaleLine, total), offsetof(SaleLine, vatCode)};
    ComputeTransactionVat(1, kPurchasesAccounts, 0, &sale, saleLines, 3);
    // 17.50 on the first line, 10.00 on the second and none on the third, which has no code; 170 +
    // 27.50 gives the total of 197.50.
    EXPECT_EQ(sale.vatTotal, 27.5);
    EXPECT_EQ(sale.total, 197.5);
    // The user types 17.00 for the standard-rate row in the breakdown pop-up.
    SetVatEntrySource(kPurchasesAccounts, [](VatWindowEntry* found) {
        found->entry = gSale;
        return true;
    });
    // Set before the next call, which reaches the sale only through the registered source.
    gSale = &sale;
    Rows()[kStandard].vat = 17;
    Rows()[kStandard].overridden = 1;
    // Adds up the rows as they stand, without going back to the lines, so the typed amount is
    // kept: 17 + 10 = 27, and the total goes from 197.50 to 197.
    ApplyVatBreakdownTotal(1, kPurchasesAccounts);
    EXPECT_EQ(sale.vatTotal, 27);
    EXPECT_EQ(sale.total, 197);
    EXPECT_EQ(VatCodeUseCount(kStandard), 1) << "usage counts do not change";
    CountVatCodeUses(kSubtractUses, breakdown);
}

struct CashCase {
    const char* why;
    int16_t kind;
    PostingLine bank;
    std::vector<PostingLine> allocations;
    // The difference is debits less credits. Spending 117.50 from a bank line of 120 gives -2.50,
    // and receiving too little would come out positive.
    double net, vat, gross, outOfBalance;
};

TEST_F(VatTest, SpendAndReceiveMoneyTotals) {
    const CashCase kCases[] = {
        {"spending in balance", kSpendMoney, Cr(kBank, 117.5), {Dr(kRent, 100, kStandard)}, 100, 17.5, 117.5, 0},
        {"spending short of the bank amount", kSpendMoney, Cr(kBank, 120), {Dr(kRent, 100, kStandard)}, 100, 17.5,
         117.5, -2.5},
        {"receiving in balance", kReceiveMoney, Dr(kBank, 105), {Cr(kSales, 100, kLower)}, 100, 5, 105, 0},
        {"receiving with a refund line", kReceiveMoney, Dr(kBank, 80), {Cr(kSales, 100), Dr(kSales, 20)}, 80, 0, 80, 0},
    };
    for (const CashCase& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<PostingLine> all = {c.bank};
        all.insert(all.end(), c.allocations.begin(), c.allocations.end());
        ComputeTransactionVat(0, c.kind, 0, &entry, all.data(), (int16_t)all.size());
        EXPECT_EQ(entry.netTotal, c.net);
        EXPECT_EQ(entry.vatTotal, c.vat);
        EXPECT_EQ(entry.grossTotal, c.gross);
        EXPECT_EQ(entry.outOfBalance, c.outOfBalance);
        CountVatCodeUses(kSubtractUses, breakdown);
    }
}

// --- re-splitting a line for its new code -------------------------------------------------

class RebalanceTest : public VatTest {
protected:
    void SetUp() override {
        VatTest::SetUp();
        // The function under test takes no arguments; it starts from the current window, so there
        // must be one at index 0 with the right kind.
        WindowCount = 1;
        WindowTable[0] = WindowEntry{};
        WindowTable[0].editMode = 199;
        CurrentWindowIndex = 0;
    }
    void Open(int16_t kind, std::vector<PostingLine> withLines) {
        WindowTable[0].windowKind = kind;
        // The entry below points into this vector, so a test may change the lines in place but
        // must not add or remove any.
        lines = withLines;
        gWindowEntry = VatWindowEntry{&entry, lines.data(), (int16_t)lines.size(), 1};
        SetVatEntrySource(kind, [](VatWindowEntry* found) {
            *found = gWindowEntry;
            return true;
        });
        // Needs the window's kind and the source set above. It brings the entry's totals up to
        // date before a test changes a code.
        RecalculateWindowVat(1, kind, 0);
    }
};

struct RebalanceCase {
    const char* why;
    int16_t kind;
    double bank;
    double line, vat, gross, outOfBalance;
};

// The line becomes the amount before VAT that brings the gross back to the
// bank amount; where no amount in pence does, the penny stays out of
// balance for the window's question to settle, and the bank line is never
// touched.
TEST_F(RebalanceTest, TheLineTakesTheAmountBeforeVat) {
    // Dividing by 1.175 gives the line: 117.50 becomes 100. For 0.10 it gives 0.0851, so 0.09,
    // whose VAT of 0.01575 rounds to 0.02 and makes 0.11. A line of 0.08 would give 0.09, so no
    // line hits 0.10.
    const RebalanceCase kCases[] = {
        {"117.50 spent becomes 100.00 and 17.50 VAT", kSpendMoney, 117.5, 100, 17.5, 117.5, 0},
        {"117.50 received the same", kReceiveMoney, 117.5, 100, 17.5, 117.5, 0},
        {"0.10 spent leaves a penny out of balance", kSpendMoney, 0.10, 0.09, 0.02, 0.11, 0.01},
        {"0.10 received leaves it too", kReceiveMoney, 0.10, 0.09, 0.02, 0.11, -0.01},
    };
    for (const RebalanceCase& c : kCases) {
        SCOPED_TRACE(c.why);
        bool spend = c.kind == kSpendMoney;
        Open(c.kind, {spend ? Cr(kBank, c.bank) : Dr(kBank, c.bank), spend ? Dr(kRent, c.bank) : Cr(kSales, c.bank)});
        // The line is split only if the entry balanced before its code changed, so a difference
        // here would make the case test something else.
        ASSERT_EQ(entry.outOfBalance, 0);
        lines[1].vatCode = kStandard;
        RebalanceLineForVat();
        EXPECT_EQ(spend ? lines[1].debit : lines[1].credit, c.line);
        // The amount stays on its own side: a debit when spending, a credit when receiving.
        EXPECT_EQ(spend ? lines[1].credit : lines[1].debit, 0);
        EXPECT_EQ(entry.vatTotal, c.vat);
        EXPECT_EQ(entry.grossTotal, c.gross);
        EXPECT_EQ(entry.outOfBalance, c.outOfBalance);
        EXPECT_EQ(spend ? lines[0].credit : lines[0].debit, c.bank) << "the bank line keeps its amount";
        CountVatCodeUses(kSubtractUses, breakdown);
    }
}

TEST_F(RebalanceTest, AnEntryOutOfBalanceOnlyRecomputes) {
    // Already 2.50 short before the code is set, so the bank amount is no guide to what the line
    // should be, and the typed amount is left as it is.
    Open(kSpendMoney, {Cr(kBank, 120), Dr(kRent, 117.5)});
    lines[1].vatCode = kStandard;
    RebalanceLineForVat();
    EXPECT_EQ(lines[1].debit, 117.5);
    CountVatCodeUses(kSubtractUses, breakdown);
}

// --- the code table ------------------------------------------------------------------------

TEST_F(VatTest, TheCodeTableKeepsItsTenCodes) {
    char text[64];
    GetVatCodeChar(kStandard, text);
    EXPECT_STREQ(text, "S");
    GetVatCodeName(kLower, text);
    EXPECT_STREQ(text, "Lower rate");
    EXPECT_EQ(FindVatCode('t'), kTwenty) << "letter case is ignored";
    EXPECT_EQ(FindVatCode('Q'), 0);
    // Codes run from 1 to 10; values just outside give an empty text and a rate of 0.
    for (int16_t outside : {0, 11, -1}) {
        GetVatCodeChar(outside, text);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(*GetVatRate(outside), 0);
    }
    // Code 7 is one of the five that the sample books leave undefined.
    SetVatCodeChar(7, 'X');
    SetVatRate(7, 12.3456);
    SetVatCodeName(7, "a name longer than twenty characters");
    EXPECT_EQ(FindVatCode('x'), 7);
    // Rates are kept to three decimals, so 12.3456 is rounded up to 12.346.
    EXPECT_EQ(*GetVatRate(7), 12.346);
    GetVatCodeName(7, text);
    EXPECT_STREQ(text, "a name longer than t");
    SetVatRate(7, 100);
    EXPECT_EQ(*GetVatRate(7), 12.346) << "a rate of 100 % or more is not stored";
    // Read from the breakdown's own row, as a fraction of one; without a breakdown the answer is
    // 0.
    EXPECT_DOUBLE_EQ(*VatRateFraction(breakdown, kStandard), 0.175);
    EXPECT_EQ(*VatRateFraction(nullptr, kStandard), 0);
    EXPECT_EQ(CountVatCodeUses(kAddUses, nullptr), 1);
}

// Reports read a VAT record's code as its label and description.
TEST_F(VatTest, TheValueFunctionsShowTheCodesLabelAndName) {
    RegisterLedgerServices();
    int16_t waiting[400];
    // Lists the fields that still have no value function, so each field of interest must be absent
    // from it.
    int n = ListUnregisteredFields(waiting, 400);
    for (int16_t id : {6262, 6263, 6267, 6294, 6295})
        EXPECT_EQ(std::count(waiting, waiting + n, id), 0) << "field " << id << " has its value function";
    ASSERT_TRUE(AllocFieldDictionary());
    DefineStoredFields();
    DefineComputedFields();
    int16_t record = FindOrAddVatRecord(kJournalLinesTable, 0, 17.5, kStandard);
    EXPECT_EQ(record, 0) << "no owner";
    // Cleared so that nothing the lookup without an owner may have raised is still set when the
    // transaction is posted.
    AbortFlag = 0;
    ASSERT_EQ(Post(Header(Day(2024, 5, 1), kCashJournal, "V"), {Cr(kBank, 10), Dr(kRent, 10, kTwenty)}), 2);
    record = FindOrAddVatRecord(kJournalLinesTable, LastTransaction(), 20, kTwenty);
    char text[256];
    GetFieldText(record, 6262, text);
    EXPECT_STREQ(text, "T");
    GetFieldText(record, 6263, text);
    EXPECT_STREQ(text, "Twenty");
    // The dictionary, the value functions and the hook are global, so they are undone here and
    // later tests start without them.
    DisposeFieldDictionary();
    ClearFieldValueFunctions();
    Modules.FirstLineOfTransaction = nullptr;
}

}  // namespace
}  // namespace books
