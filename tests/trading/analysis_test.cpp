// Analyse Sales: the pie chart's slices and angles, the history sums it
// shares with the reports, and the window and its month range picker
// driven as a person would, with pictures of the chart and of a list.
#include <cstring>
#include <numeric>

#include "app/framework.h"
#include "app/modules.h"
#include "ledger/layouts.h"
#include "ledger/periods.h"
#include "tests/trading/tradingtest.h"
#include "trading/analysis.h"
#include "trading/historysums.h"
#include "trading/piechart.h"

namespace {

using namespace tradingtest;

// The fixture holds a set of pie handles of its own, with their count, for the tests that call the
// chart's functions directly; the window tests read the program's PieAngles, PieValues and PieIds
// instead. Every test starts with the standard chart of accounts and a range of periods 1 to 12.
class AnalysisTest : public TradingTest {
protected:
    void SetUp() override {
        TradingTest::SetUp();
        MakeStandardChart();
        // The linked account table holds two-byte words, so entry 10 lies 20 bytes in; it is
        // pointed at the Sales account of the chart just made, which must therefore exist by now.
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 10, R("Sales"));
        for (int16_t& word : AnalysisPeriods) word = 1;
        AnalysisPeriods[kChosenLast] = AnalysisPeriods[kLastUsed] = 12;
    }
    void TearDown() override {
        DisposePieData(&angles, &values, &ids);
        TradingTest::TearDown();
    }
    int16_t NewItem(const char* number, const char* name) {
        bool exact = false;
        int16_t item = CreateItem(ItemNumberPosition(number, &exact), number);
        StoreText(kItemsTable, item, ItemAt::kName, ItemAt::kNameRoom, name, ItemCode::kName);
        return item;
    }
    static int16_t ItemHistory(int16_t item) { return StoredWord(kItemsTable, item, ItemAt::kHistory); }
    // Units and sales of one period of an item's history.
    static void SetItemSales(int16_t item, int16_t yearIndex, int16_t period, double units, double amount) {
        // A year takes 13 slots of eight bytes, last year at index 0 and this year at index 1.
        // Period 2 of this year is slot 13 + 2 - 1 = 14, 112 bytes into the units and into the
        // amounts.
        int slot = 13 * yearIndex + period - 1;
        StoreDouble(kItemHistoryTable, ItemHistory(item), ItemHistoryAt::kUnits + 8 * slot, units, ItemHistoryCode::kUnits);
        StoreDouble(kItemHistoryTable, ItemHistory(item), ItemHistoryAt::kAmounts + 8 * slot, amount, ItemHistoryCode::kAmounts);
    }
    // A customer or employee with a history record, linked into its chains.
    int16_t NewCardWithHistory(int16_t type, const char* name) {
        // The history record comes first because the card is made with its number; the card's
        // number is then written back, so each names the other.
        int16_t history = MakeRecord(kCardHistoryTable, kCardHistoryKind, [](uint8_t*) {});
        int16_t card = MakeCard(type, name, "", "", history);
        StoreWord(kCardHistoryTable, history, CardHistoryAt::kCard, card, CardHistoryCode(0, 1));
        cards.push_back(card);
        LinkCards(cards);
        return card;
    }
    static void SetCardSales(int16_t card, int16_t yearIndex, int16_t period, double amount) {
        StoreDouble(kCardHistoryTable, StoredWord(kCardsTable, card, CardAt::kHistory), CardHistoryOffset(yearIndex, period),
                    amount, CardHistoryCode(yearIndex, period));
    }
    // Analyse Sales opened with its picker, and the picker's OK.
    void OpenAnalysis() {
        // The ASSERT macros return from this helper and not from the test that called it, so after
        // a failure here the test's later lines still run.
        Open(AnalyseSalesWindow);
        ASSERT_NE(Window(AnalyseSalesWindow), 0);
        ASSERT_NE(Window(MonthRangePickerWindow), 0) << "a new analysis window opens the picker";
        ClickButton(MonthRangePickerWindow, 1);
        ASSERT_EQ(Window(MonthRangePickerWindow), 0);
    }
    // The chart's data made here, value by value (id = the value's place).
    void MakePie(const std::vector<double>& list) {
        NewPieData(&angles, &values, &ids, &count);
        for (size_t i = 0; i < list.size(); ++i) AddPieValue(list[i], int16_t(i + 1), values, ids, &count);
    }
    std::vector<double> Values() {
        std::vector<double> v;
        for (int16_t k = 0; k < count; ++k) v.push_back(PieValueAt(values, k));
        return v;
    }
    std::vector<int16_t> Ids() {
        std::vector<int16_t> v;
        for (int16_t k = 0; k < count; ++k) v.push_back(PieWordAt(ids, k));
        return v;
    }
    int AngleSum() {
        int sum = 0;
        for (int16_t k = 0; k < count; ++k) sum += PieWordAt(angles, k);
        return sum;
    }

    Handle angles = nullptr, values = nullptr, ids = nullptr;
    int16_t count = 0;
    std::vector<int16_t> cards;
};

std::vector<double> Descending(int n, double from) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(from - 10 * i);
    return v;
}

// --- the slices ------------------------------------------------------------------------------

struct SliceCase {
    std::vector<double> given;
    std::vector<double> values;
    std::vector<int16_t> ids;
    const char* why;
};
// The pie has room for fourteen slices. With fifteen values, 300 down to 160, thirteen keep their
// own ids and the last place holds 170 + 160 = 330 under id -1, which stands for the rest and
// belongs to no single value.
const SliceCase kSliceCases[] = {
    {{30, 50, 40}, {50, 40, 30}, {2, 3, 1}, "the largest first"},
    {{50, 50, 60}, {60, 50, 50}, {3, 1, 2}, "an equal value stays behind the one given first"},
    {{20, 0, -5, 10}, {20, 10}, {1, 4}, "values of 0 and below are no slice"},
    {Descending(14, 300), Descending(14, 300), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
     "fourteen values: the fourteenth is a slice of its own"},
    {Descending(15, 300),
     {300, 290, 280, 270, 260, 250, 240, 230, 220, 210, 200, 190, 180, 170 + 160},
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1},
     "a fifteenth, smallest, makes the last slice the rest of the two smallest"},
};

TEST_F(AnalysisTest, SlicesKeepTheThirteenLargestInOrderAndTheRestInOne) {
    for (const SliceCase& c : kSliceCases) {
        SCOPED_TRACE(c.why);
        MakePie(c.given);
        EXPECT_EQ(Values(), c.values);
        EXPECT_EQ(Ids(), c.ids);
        // The total counts just the values that can be slices: for 20, 0, -5 and 10 it is 30, not
        // 25.
        double positive = 0;
        for (double x : c.given) positive += x > 0 ? x : 0;
        // The slices fill places 0 to 13 at most, and the total is kept right behind them at 14
        // whatever the count is.
        EXPECT_DOUBLE_EQ(PieValueAt(values, 14), positive) << "the total";
    }
    // A larger fifteenth value: the two smallest of the fourteen make the rest.
    std::vector<double> given = Descending(14, 300);
    // The 1000 is given last but sorts to the front with id 15. That pushes 180 and 170 past the
    // thirteenth place, so they share the last slice as 350.
    given.push_back(1000);
    MakePie(given);
    EXPECT_EQ(Ids(), (std::vector<int16_t>{15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1}));
    EXPECT_DOUBLE_EQ(PieValueAt(values, 13), 180 + 170);
    // And a sixteenth below them all joins the rest.
    AddPieValue(5, 16, values, ids, &count);
    // This value was added to the pie already made, not to a new one: 350 becomes 355 and the
    // number of slices does not grow.
    EXPECT_DOUBLE_EQ(PieValueAt(values, 13), 180 + 170 + 5);
    EXPECT_EQ(count, 14);
}

struct AngleCase {
    std::vector<double> given;
    std::vector<int16_t> ids;    // after the small slices are merged
    std::vector<int16_t> angles;
    const char* why;
};
// Each angle is its value's part of 360, cut to whole degrees, and the first slice takes what is
// missing. A seventh is 51.4, cut to 51; seven of them make 357, so the first becomes 54. In 600,
// 300, 86, 5, 5, 4 the last three merge to 14, giving 216, 108, 30 and 5, and the first rises to
// 217 for the missing degree.
const AngleCase kAngleCases[] = {
    {{1, 1, 1}, {1, 2, 3}, {-120, -120, -120}, "equal thirds"},
    {{1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6, 7}, {-54, -51, -51, -51, -51, -51, -51},
     "truncated sevenths: the first slice takes what makes a full turn"},
    {{600, 300, 92, 8}, {1, 2, -1}, {-216, -108, -36},
     "a 0.8 % slice is too small for a rest of its own: it joins the slice before it"},
    {{600, 300, 86, 5, 5, 4}, {1, 2, 3, -1}, {-217, -108, -30, -5},
     "slices below 0.9 % make one rest when it is large enough (1.4 %)"},
    {{500}, {1}, {-360}, "one slice is the whole turn"},
    {{}, {}, {}, "no sales, no slices"},
};

TEST_F(AnalysisTest, SmallSlicesMergeAndTheAnglesMakeAFullTurn) {
    for (const AngleCase& c : kAngleCases) {
        SCOPED_TRACE(c.why);
        MakePie(c.given);
        // Merging small slices rewrites ids, values and count in place, so everything below reads
        // the state after the merge.
        ComputePieAngles(angles, ids, values, &count);
        EXPECT_EQ(Ids(), c.ids);
        std::vector<int16_t> got;
        for (int16_t k = 0; k < count; ++k) got.push_back(PieWordAt(angles, k));
        EXPECT_EQ(got, c.angles);
        EXPECT_EQ(AngleSum(), c.given.empty() ? 0 : -360);
    }
}

// --- the history sums ----------------------------------------------------------------------

TEST_F(AnalysisTest, HistorySumsAddThePeriodsOfTheChosenYearAndRound) {
    int16_t item = NewItem("MUG-01", "Stoneware mug");
    // The fourth decimals tell rounding the sum from rounding each period: 1.0004 + 2.0004 is
    // 3.0008 and gives 3.001, while rounding first would give 3.000. The amounts do the same,
    // 30.008 giving 30.01 and not 30.00.
    SetItemSales(item, 1, 2, 1.0004, 10.004);
    SetItemSales(item, 1, 3, 2.0004, 20.004);
    SetItemSales(item, 1, 4, 4, 40);
    SetItemSales(item, 0, 3, 7, 70);
    int16_t h = ItemHistory(item);
    struct SumCase {
        int16_t year, first, last;
        double units, amount;
        const char* why;
    };
    // A reversed range such as 4 to 2 gives 0 and is not swapped, while limits beyond the year are
    // pulled in to 1 and 13. An unknown year index gives 0 as well.
    const SumCase kCases[] = {
        {1, 2, 3, 3.001, 30.01, "units to 3 decimals, amounts to pence, of the sum"},
        {1, 1, 13, 7.001, 70.01, "the whole year"},
        {0, 3, 3, 7, 70, "last year"},
        {1, 4, 2, 0, 0, "an empty range"},
        {1, -3, 40, 7.001, 70.01, "periods clamped to the year"},
        {2, 1, 12, 0, 0, "no year index 2"},
    };
    for (const SumCase& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_DOUBLE_EQ(SumItemUnitsSold(h, c.year, c.first, c.last), c.units);
        EXPECT_DOUBLE_EQ(SumItemSalesAmount(h, c.year, c.first, c.last), c.amount);
    }
    EXPECT_EQ(SumItemSalesAmount(0, 1, 1, 12), 0) << "no history record";
    int16_t card = NewCardWithHistory(kCustomerCard, "Aldersgate Tea Rooms");
    SetCardSales(card, 1, 5, 125.125);
    SetCardSales(card, 1, 6, 0.005);
    EXPECT_DOUBLE_EQ(SumCardSalesAmount(StoredWord(kCardsTable, card, CardAt::kHistory), 1, 5, 6), 125.13);
}

// --- the window -------------------------------------------------------------------------------

TEST_F(AnalysisTest, TheChartShowsTheItemsSalesAndFollowsNewSales) {
    const struct {
        const char* number;
        const char* name;
        double amount;
    } kItems[] = {
        {"CHR-OAK", "Oak dining chair", 4200.00},   {"TBL-EXT", "Extending table", 3150.00},
        {"CAB-GLZ", "Glazed cabinet", 1890.00},     {"LMP-BRS", "Brass reading lamp", 960.00},
        {"RUG-WOL", "Wool rug, 2 x 3 m", 720.00},   {"MIR-GLT", "Gilt mirror", 455.00},
        {"CSH-LIN", "Linen cushion", 38.00},        {"CST-CRD", "Coasters, cork", 12.50},
    };
    std::vector<int16_t> items;
    for (const auto& it : kItems) {
        items.push_back(NewItem(it.number, it.name));
        SetItemSales(items.back(), 1, 2, 1, it.amount);
    }
    OpenAnalysis();
    ClickItem(AnalyseSalesWindow, 2);
    ASSERT_EQ(AnalysisType, 2);
    ASSERT_NE(PieValues, nullptr);
    // The cushions and the coasters are too small to see (0.4 % together):
    // they join the mirror's slice, which becomes the rest.
    EXPECT_EQ(PieCount, 6);
    EXPECT_EQ(PieWordAt(PieIds, 0), items[0]);
    EXPECT_EQ(PieWordAt(PieIds, 5), kPieRestId);
    EXPECT_DOUBLE_EQ(PieValueAt(PieValues, 5), 455.00 + 38.00 + 12.50);
    int sum = 0;
    for (int16_t k = 0; k < PieCount; ++k) sum += PieWordAt(PieAngles, k);
    EXPECT_EQ(sum, -360);
    ExpectPicture(AnalyseSalesWindow, "analyse-sales-chart.png");

    // A sale recorded meanwhile reaches the chart through the deferred call.
    SetItemSales(items[7], 1, 3, 1, 5000.00);
    // Storing the sale does not tell the window. The change is posted and Pump lets the queued
    // call run, so the chart is checked after that.
    PostItemHistoryChanged();
    Pump();
    // The coasters were the smallest, part of the rest; 12.50 + 5000.00 puts them ahead of the
    // chairs' 4200.00.
    EXPECT_EQ(PieWordAt(PieIds, 0), items[7]);
    EXPECT_DOUBLE_EQ(PieValueAt(PieValues, 0), 5012.50);

    // Leaving the chart frees its data.
    ClickItem(AnalyseSalesWindow, 1);
    EXPECT_EQ(AnalysisType, 1);
    EXPECT_EQ(PieValues, nullptr);
}

TEST_F(AnalysisTest, ThePickerChoosesTheYearsTheRowsAndTheType) {
    // One item, one customer and one employee: whichever kind is chosen, the list must hold one
    // row, and a list mixing kinds would hold more.
    NewItem("ITM", "An item");
    NewCardWithHistory(kCustomerCard, "Barrow & Sons");
    NewCardWithHistory(kEmployeeCard, "Cole, Dana");
    OpenAnalysis();
    struct PickCase {
        int16_t radio;  // the picker's control clicked before OK
        int16_t type;   // AnalysisType afterwards
        int16_t owner;  // AnalysisRowOwner afterwards
        const char* why;
    };
    // The cases build on each other and their order matters. A click changes one choice and keeps
    // the others: 14 sets both years, so 18 gives customers for both years, 19 changes the owner
    // to 2, and 12 goes back to one year with owner 2 still in place.
    const PickCase kCases[] = {
        {14, 3, 0, "both years switch items to type 3"},
        {18, 7, 1, "customers for both years are type 7"},
        {19, 7, 2, "salespeople instead of customers keep the type"},
        {12, 9, 2, "one year of cards is type 9"},
        {17, 1, 0, "items for one year are type 1"},
    };
    for (const PickCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ClickItem(AnalyseSalesWindow, 502);
        ASSERT_NE(Window(MonthRangePickerWindow), 0);
        ClickButton(MonthRangePickerWindow, c.radio);
        ClickButton(MonthRangePickerWindow, 1);
        EXPECT_EQ(AnalysisType, c.type);
        EXPECT_EQ(AnalysisRowOwner, c.owner);
        EXPECT_EQ(ListRecordCount(HistoryOwnersList), 1) << "list 10 holds the rows chosen";
    }
    // Cancel closes the analysis as well.
    ClickItem(AnalyseSalesWindow, 502);
    ClickButton(MonthRangePickerWindow, 2);
    EXPECT_EQ(Window(AnalyseSalesWindow), 0);
}

TEST_F(AnalysisTest, DraggingOverTheMonthsChoosesTheRange) {
    OpenAnalysis();
    ClickItem(AnalyseSalesWindow, 502);
    // The months are items from 21 on, January first, so 21 + 4 is May and 21 + 1 is February.
    DisplayItem* from = ItemOf(MonthRangePickerWindow, 21 + 4);
    DisplayItem* to = ItemOf(MonthRangePickerWindow, 21 + 1);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    HWND picker = Window(MonthRangePickerWindow);
    POINT a = OnScreen(picker, (from->rect.left + from->rect.right) / 2, (from->rect.top + from->rect.bottom) / 2);
    POINT b = OnScreen(picker, (to->rect.left + to->rect.right) / 2, (to->rect.top + to->rect.bottom) / 2);
    PushScreenButtonDown(a.x, a.y);
    PushScreenMouseMove(b.x, b.y);
    PushScreenButtonUp(b.x, b.y);
    Pump();
    EXPECT_EQ(PickerChoices.first, 2) << "dragged back from May to February: the range stays ordered";
    EXPECT_EQ(PickerChoices.last, 5);
    ExpectPicture(MonthRangePickerWindow, "choose-months.png");
    ClickButton(MonthRangePickerWindow, 1);
    EXPECT_EQ(AnalysisPeriods[kChosenFirst], 2);
    EXPECT_EQ(AnalysisPeriods[kFirstUsed], 2);
    EXPECT_EQ(AnalysisPeriods[kLastUsed], 5);
    // The chosen and the used range are stored apart. Starting at the beginning of the year moves
    // the used first period from 2 to 1 and leaves the chosen 2, so the choice is not lost.
    ClickButton(AnalyseSalesWindow, 2);  // from the start of the year
    EXPECT_EQ(AnalysisFromYearStart, 1);
    EXPECT_EQ(AnalysisPeriods[kFirstUsed], 1);
    EXPECT_EQ(AnalysisPeriods[kChosenFirst], 2) << "the chosen range is kept";
}

TEST_F(AnalysisTest, SharesOfIncomeNeedAnIncomeTotal) {
    int16_t card = NewCardWithHistory(kCustomerCard, "Aldersgate Tea Rooms");
    SetCardSales(card, 1, 1, 250.00);
    // Owner 1 means that the rows are customers, so the number passed below is read as a card and
    // not as an item; both globals are set directly since no window is open yet.
    AnalysisRowOwner = 1;
    AnalysisType = 9;
    double share = 0;
    EXPECT_FALSE(AnalysisFigure(card, 4, &share)) << "no income: the share cannot be computed";
    EXPECT_TRUE(AnalysisFigure(card, 3, &share));
    EXPECT_DOUBLE_EQ(share, 250.00);
    // Income of 1,000.00 in period 1 on the head account of income.
    StoreDouble(kAccountsTable, R("Income"), AccountFieldAt(PeriodFieldOf(1, 1)), -1000.00, PeriodFieldOf(1, 1));
    // Income is a credit and stored as a negative balance, -1000.00; the total turns the sign, and
    // 250.00 of it makes a share of 25 percent.
    EXPECT_DOUBLE_EQ(AnalysisIncomeTotal(), 1000.00);
    ASSERT_TRUE(AnalysisFigure(card, 4, &share));
    EXPECT_DOUBLE_EQ(share, 25.0);

    int16_t hotel = NewCardWithHistory(kCustomerCard, "Harbourside Hotel & Conference Centre");
    SetCardSales(hotel, 1, 1, 612.40);
    NewCardWithHistory(kCustomerCard, "Quayside Deli");
    OpenAnalysis();
    ExpectPicture(AnalyseSalesWindow, "analyse-sales-customers.png");
}

TEST_F(AnalysisTest, BothYearsSideBySideWithTheirChange) {
    int16_t chairs = NewItem("CHR-OAK", "Oak dining chair");
    int16_t lamps = NewItem("LMP-BRS", "Brass reading lamp");
    int16_t rugs = NewItem("RUG-WOL", "Wool rug, 2 x 3 m");
    SetItemSales(chairs, 1, 1, 12, 4200.00);
    SetItemSales(chairs, 0, 1, 10, 3500.00);
    SetItemSales(lamps, 1, 2, 3, 960.00);
    SetItemSales(rugs, 0, 2, 2, 720.00);
    AnalysisYear = 2;
    AnalysisType = 4;
    OpenAnalysis();
    struct FigureCase {
        int16_t item, column;
        bool computed;
        double value;
        const char* why;
    };
    // Column 6 is the change in percent of last year: (4200 - 3500) / 3500 is 20. Last year is the
    // divisor, so the lamps, with 0 there, have no figure, while the rugs fall by the whole 720
    // and give -100.
    const FigureCase kCases[] = {
        {chairs, 3, true, 4200.00, "this year"},
        {chairs, 4, true, 3500.00, "last year"},
        {chairs, 6, true, 20.0, "up by a fifth"},
        {lamps, 6, false, 0, "nothing last year: no change can be computed"},
        {rugs, 6, true, -100.0, "nothing this year"},
    };
    for (const FigureCase& c : kCases) {
        SCOPED_TRACE(c.why);
        double value = 0;
        EXPECT_EQ(AnalysisFigure(c.item, c.column, &value), c.computed);
        if (c.computed) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
    ExpectPicture(AnalyseSalesWindow, "analyse-sales-items.png");
    // Item 5 changes to type 5, where column 5 is in units: 12 sold this year less 10 last year.
    ClickItem(AnalyseSalesWindow, 5);
    double units = 0;
    ASSERT_TRUE(AnalysisFigure(chairs, 5, &units));
    EXPECT_DOUBLE_EQ(units, 2) << "type 5: the difference in units";
}

TEST_F(AnalysisTest, OpeningAFilePutsBackTheTypeAndTheRows) {
    AnalysisType = 8;
    AnalysisRowOwner = 2;
    // Checked first so that an unset hook fails here under its own name and not as a wrong type
    // below.
    ASSERT_NE(Modules.ResetSalesAnalysis, nullptr);
    ResetSessionState();
    EXPECT_EQ(AnalysisType, 1);
    EXPECT_EQ(AnalysisRowOwner, 0) << "no card number of the last file is read as an item's";
}

}  // namespace
