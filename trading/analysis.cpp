// analysis.cpp -- Analyse Sales (window kind 50): the sales of a period
// range by item (units and amounts) or by card (amounts), for this year,
// last year or both side by side, and the pie chart of the items' sales.
//
// What each type shows is one row of kTypes; the figures come from the
// history sums (historysums.h), which the reports share. Display items:
// 1-9 the type buttons, 241 the head account of income (type 9), 283-296
// the legend's shares, 297-310 its swatches, 311-324 its names, 325 the
// pie, 500/501 the title (list / chart), 502 the picker's button, 503 a
// frame, 504 the chart area, 505 a rule; rows of seven items from 1001
// (item number, item name, card name, columns 3 to 6). Controls: radio
// buttons 1 (the chosen months) and 2 (from the start of the year), the
// list's scroll bar.
#include "trading/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/periods.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/cards.h"
#include "trading/historysums.h"
#include "trading/items.h"
#include "trading/jobs.h"  // the jobs windows are installed with the analysis
#include "trading/piechart.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

// The type, the year choice and AnalysisRowOwner depend on each other: types 1 and 2 show items
// for one year, 3 to 6 items for both, 7 and 8 cards for both, and 9 cards for one.
// ApplyPickerChoices picks a fitting type when the year or the rows change.
int16_t AnalysisType = 1;
// 0 is this year, 1 the previous year and 2 both, the same order as the first three labels.
int16_t AnalysisYear = 0;
// When set, the sums start at period 1 while the chosen first month is kept, so that switching
// back restores it.
uint8_t AnalysisFromYearStart = 0;
// Year, first and last period, row owner and the window kind, in the order OpenPicker fills them.
PickerChoiceSet PickerChoices = {0, 1, 1, 0, AnalyseSalesWindow};

namespace {

constexpr int16_t kKind = AnalyseSalesWindow;
constexpr int16_t kTypes = 9, kBothYears = 2, kPreviousYear = 1;
constexpr int16_t kIncomeClass = 3;
constexpr int16_t kIncomeHeadItem = 241;
constexpr int16_t kLegendShare = 283, kLegendSwatch = 297, kLegendName = 311, kPieItem = 325;
constexpr int16_t kListTitle = 500, kChartTitle = 501, kPickerItem = 502, kFrame = 503, kChartArea = 504, kRule = 505;
constexpr int16_t kColumns = 7;  // display items of a row, from 1001
enum Column : int16_t { kItemNumber = 0, kItemName = 1, kCardName = 2, kFirstFigure = 3, kLastFigure = 6 };
constexpr int16_t kChosenRangeRadio = 1, kFromYearStartRadio = 2;
constexpr int16_t kPickerPicture = 998;

// The figures from kUnitsChosen to kCardLast are sums read from a history. The last three are
// worked out from the first two figures of the type's row, so HistorySum gives 0 for them.
enum Figure : uint8_t {
    kBlank,
    kUnitsChosen,
    kSalesChosen,
    kUnitsThis,
    kUnitsLast,
    kSalesThis,
    kSalesLast,
    kCardChosen,
    kCardThis,
    kCardLast,
    kDifference,     // column 3 less column 4
    kChangePercent,  // (column 3 - column 4) x 100 / column 4
    kIncomeShare,    // column 3 x 100 / the income total
};
// Which type buttons may be clicked while the type is of the group.
enum TypeGroup : uint8_t { kItemsOneYear, kItemsBothYears, kCardsBothYears, kCardsOneYear };
// Labels by the order of the analysis's headings (label id = heading + 1).
constexpr uint32_t Heading(int h) { return 1u << h; }

// One row holds all that differs between types. The order of figures matters: the derived ones
// take their operands from figures[0] and figures[1].
struct TypeRow {
    TypeGroup group;
    int16_t picture;          // PICT of the type's button
    Figure figures[4];        // columns 3 to 6
    uint32_t headings;        // the column headings shown
};
// Row 0 is a filler, so AnalysisType and the button number index the table directly. Type 2 is the
// chart and has neither figures nor headings.
const TypeRow kTypeRows[kTypes + 1] = {
    {},
    {kItemsOneYear, 1380, {kUnitsChosen, kSalesChosen, kBlank, kBlank}, Heading(3) | Heading(4)},
    {kItemsOneYear, 1386, {kBlank, kBlank, kBlank, kBlank}, 0},
    {kItemsBothYears, 1380, {kSalesThis, kSalesLast, kDifference, kBlank},
     Heading(6) | Heading(7) | Heading(8) | Heading(16) | Heading(17)},
    {kItemsBothYears, 1382, {kSalesThis, kSalesLast, kBlank, kChangePercent},
     Heading(6) | Heading(7) | Heading(9) | Heading(10) | Heading(16) | Heading(17)},
    {kItemsBothYears, 1388, {kUnitsThis, kUnitsLast, kDifference, kBlank},
     Heading(11) | Heading(12) | Heading(13) | Heading(16) | Heading(17)},
    {kItemsBothYears, 1382, {kUnitsThis, kUnitsLast, kBlank, kChangePercent},
     Heading(9) | Heading(10) | Heading(11) | Heading(12) | Heading(16) | Heading(17)},
    {kCardsBothYears, 1380, {kCardThis, kCardLast, kDifference, kBlank}, Heading(6) | Heading(7) | Heading(8)},
    {kCardsBothYears, 1382, {kCardThis, kCardLast, kBlank, kChangePercent},
     Heading(6) | Heading(7) | Heading(9) | Heading(10)},
    {kCardsOneYear, 1382, {kCardChosen, kIncomeShare, kBlank, kBlank}, Heading(14) | Heading(15)},
};
// Headings 0 to 2 are the year choices, which stay visible for every type; the bits in TypeRow
// govern the others.
constexpr int16_t kHeadings = 18, kYearHeadings = 3;

// A type outside 1 to 9 is treated as type 1, so the table is never read out of bounds.
const TypeRow& CurrentType() { return kTypeRows[AnalysisType >= 1 && AnalysisType <= kTypes ? AnalysisType : 1]; }
bool ShowsChart() { return AnalysisType == 2; }
bool ByItems() { return AnalysisRowOwner == 0; }

// Buttons 1-2 answer types 1-2, 3-6 types 3-6, 7-9 types 7-8.
bool ButtonClickable(int16_t button) {
    // With type 9 none of these tests passes, so no button answers.
    if (AnalysisType <= 2) return button <= 2;
    if (AnalysisType <= 6) return button >= 3 && button <= 6;
    return AnalysisType <= 8 && button >= 7;
}

// The used periods bound the sums; the chosen ones are what the picker set. They differ when the
// range runs from the start of the year.
int16_t FirstUsed() { return AnalysisPeriods[kFirstUsed]; }
int16_t LastUsed() { return AnalysisPeriods[kLastUsed]; }

// --- the figures -----------------------------------------------------------------------

int16_t HistoryOf(int16_t record) {
    // Items and cards each point to their own history record, so the record number means something
    // only together with AnalysisRowOwner.
    return ByItems() ? StoredWord(kItemsTable, record, ItemAt::kHistory) : StoredWord(kCardsTable, record, CardAt::kHistory);
}

double HistorySum(Figure figure, int16_t history) {
    // In the histories, index 1 is this year and 0 the last. Only the "chosen" figures follow the
    // user's year; the others have it fixed.
    int16_t chosen = AnalysisYearIndex(), first = FirstUsed(), last = LastUsed();
    switch (figure) {
    case kUnitsChosen: return SumItemUnitsSold(history, chosen, first, last);
    case kSalesChosen: return SumItemSalesAmount(history, chosen, first, last);
    case kUnitsThis: return SumItemUnitsSold(history, 1, first, last);
    case kUnitsLast: return SumItemUnitsSold(history, 0, first, last);
    case kSalesThis: return SumItemSalesAmount(history, 1, first, last);
    case kSalesLast: return SumItemSalesAmount(history, 0, first, last);
    case kCardChosen: return SumCardSalesAmount(history, chosen, first, last);
    case kCardThis: return SumCardSalesAmount(history, 1, first, last);
    case kCardLast: return SumCardSalesAmount(history, 0, first, last);
    default: return 0;
    }
}

bool IsUnits(Figure figure) { return figure == kUnitsChosen || figure == kUnitsThis || figure == kUnitsLast; }

// The income total of the drawing under way (type 9 computes it once per
// drawing, not once per row).
double DrawingIncomeTotal = 0;

// Works out one column of a row and returns false for a blank column or one that would divide by
// zero; *value is then left alone.
bool FigureOf(int16_t history, int16_t column, double* value, double incomeTotal) {
    const TypeRow& type = CurrentType();
    Figure figure = type.figures[column - kFirstFigure];
    // Both operands are summed for any column, since a difference or percentage needs them
    // whatever column it stands in.
    double thisYear = HistorySum(type.figures[0], history), lastYear = HistorySum(type.figures[1], history);
    switch (figure) {
    case kBlank: return false;
    // Units are rounded to 3 decimals and money to 2, which clears the binary remainders of the
    // subtraction.
    case kDifference: *value = *RoundReal(IsUnits(type.figures[0]) ? 3 : 2, thisYear - lastYear); return true;
    case kChangePercent:
        // Sales of 150 against 120 give a change of 25 per cent. With nothing last year there is
        // no percentage, and DrawFigure shows a text instead.
        if (lastYear == 0) return false;
        *value = (thisYear - lastYear) * 100 / lastYear;
        return true;
    case kIncomeShare:
        // For type 9, thisYear really holds the card's sales of the chosen year, as figures[0] is
        // kCardChosen. A card with 500 of a total of 2000 has a share of 25.
        if (incomeTotal == 0) return false;
        *value = 100 / incomeTotal * thisYear;
        return true;
    default: *value = HistorySum(figure, history); return true;
    }
}

// --- the window's items -----------------------------------------------------------------

int16_t RowItem(int16_t row, int16_t column) { return KitRowItem(kColumns, row, column); }
int16_t RowCount() { return KitRowCount(kColumns); }
int16_t VisibleRows() { return KitVisibleRows(kColumns); }

// Ties each row on the screen to a record of the list. While the chart shows, every record is 0,
// so the rows turn inactive.
void SetRows() {
    bool list = !ShowsChart();
    int16_t top = KitTopRow();
    for (int16_t row = 0; row < RowCount(); ++row) {
        int16_t record = list ? ListRecord(HistoryOwnersList, int16_t(top + row)) : int16_t(0);
        for (int16_t column = 0; column < kColumns; ++column) {
            // For items the number and name columns are shown and the card name is not; for cards
            // it is the other way round. The figure columns 3 to 6 are shown for both.
            bool shown = record != 0 && (column == kCardName ? !ByItems() : column > kCardName || ByItems());
            KitSetItem(RowItem(row, column), record, shown, false);
        }
    }
}

void SetLegend() {
    for (int16_t slice = 0; slice < kPieSlices; ++slice) {
        bool shown = ShowsChart() && slice < PieCount;
        // PieIds is read only for a slice that exists. FreeChart sets PieCount to 0, so this can
        // run after the chart's data is gone.
        int16_t id = shown ? PieWordAt(PieIds, slice) : int16_t(0);
        for (int16_t base : {kLegendShare, kLegendSwatch, kLegendName}) KitSetItem(int16_t(base + slice), id, shown, false);
    }
    KitSetItem(kPieItem, 0, ShowsChart(), false);
}

void SetLabels() {
    WindowEntry* e = CurrentWindowEntry();
    uint32_t headings = ShowsChart() ? 0 : CurrentType().headings;
    for (int16_t i = 0; i < e->labelCount; ++i) {
        // A label's id is its heading plus 1: label 4 is heading 3, tested by bit 3 of the type's
        // mask. Labels beyond the known headings are left alone.
        int16_t heading = int16_t(Labels(e)[i].id - 1);
        if (heading < 0 || heading >= kHeadings) continue;
        bool year = heading < kYearHeadings;
        bool visible = year || (headings & Heading(heading)) != 0;
        // Only the year label that matches AnalysisYear is highlighted.
        SetLabelState(i, visible, year && heading == AnalysisYear, true);
    }
}

void SetButtons() {
    // Only the type decides which buttons are active, so this has to run again after each change
    // of type.
    for (int16_t button = 1; button <= kTypes; ++button) KitSetItem(button, 0, ButtonClickable(button), true);
    KitSetItem(kIncomeHeadItem, 0, AnalysisType == 9, true);
    KitSetItem(kListTitle, 0, !ShowsChart(), true);
    KitSetItem(kChartTitle, 0, ShowsChart(), true);
    KitSetItem(kRule, 0, !ShowsChart(), true);
    KitSetItem(kPickerItem, 0, true, true);
}

void SetListVisibility() {
    ShowCtl(kMainListId, !ShowsChart());
    // Rows and legend are both set whichever view is chosen; each clears its own items when the
    // other view is showing.
    SetRows();
    SetLegend();
    InvalDisplayItemById(kChartArea, 0);
}

// --- the chart ---------------------------------------------------------------------------

void MakeChart() {
    NewPieData(&PieAngles, &PieValues, &PieIds, &PieCount);
    // The chart is for items only. With cards the count is 0 and the pie stays empty.
    int16_t count = ByItems() ? EnsureListBuilt(HistoryOwnersList) : int16_t(0);
    for (int16_t i = 0; i < count; ++i) {
        int16_t item = ListRecord(HistoryOwnersList, i);
        double sales = SumItemSalesAmount(HistoryOf(item), AnalysisYearIndex(), FirstUsed(), LastUsed());
        AddPieValue(sales, item, PieValues, PieIds, &PieCount);
    }
    // The angles come after the last value has been added. This step may also alter PieCount, so
    // the legend is set only afterwards.
    ComputePieAngles(PieAngles, PieIds, PieValues, &PieCount);
    SetLegend();
    InvalDisplayItemById(kChartArea, 0);
}

// The count goes to 0 with the data, because SetLegend and PaintChart use it as the bound for
// their reads.
void FreeChart() { DisposePieData(&PieAngles, &PieValues, &PieIds); PieCount = 0; }

// --- drawing -------------------------------------------------------------------------------

void DrawTypeButton(int16_t button) {
    if (KitItemIndex(button) < 0) return;
    RECT r = KitItemRect(button);
    DrawPictButtonPlain(kTypeRows[button].picture, button == AnalysisType ? kButtonPressed : kButtonNormal, &r);
    // The chosen button is never dimmed, even when it can't be clicked, as happens with type 9.
    if (!KitItemActive(button) && button != AnalysisType) DimRect(&r);
}

void MonthName(int16_t period, char* out) {
    // Period 13 is no calendar month and has its own entry, number 13, in the list of names.
    GetIndString(out, kFullMonthNames, period >= 13 ? int16_t(13) : MonthOfPeriod(period));
}

void DrawTitle() {
    char title[256], text[256];
    MonthName(FirstUsed(), title);
    // A range of one month shows a single name; otherwise the joining text and the last month
    // follow.
    if (LastUsed() != FirstUsed()) {
        GetIndString(text, kAnalysisMessages, kRangeJoinItem);
        ConcatString(title, text, title);
        MonthName(LastUsed(), text);
        ConcatString(title, text, title);
    }
    // With both years side by side, no single year fits the title.
    if (AnalysisYear != kBothYears) {
        int32_t year = WorkingFinancialYear - (AnalysisYear == kPreviousYear ? 1 : 0);
        // The months after the year-end month belong to the calendar year before. With a year
        // ending in month 6 and a working year of 2024, a range ending in month 10 reads 2023.
        // Period 13 is not a month and takes no correction.
        if (LastUsed() < 13 && MonthOfPeriod(LastUsed()) > WorkingYearEndMonth) --year;
        GetIndString(text, kAnalysisMessages, kYearJoinItem);
        ConcatString(title, text, title);
        NumToString(year, text);
        ConcatString(title, text, title);
    }
    int16_t id = ShowsChart() ? kChartTitle : kListTitle;
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    KitUseDataFont();
    TextFace(kStyleBold);
    DrawTextInCell(title, kAlignLeft, &r);
    // Back to the plain face, or whatever is drawn next would come out bold.
    TextFace(0);
}

// A percentage with one decimal, kept even when it is 0: the column's
// figures then line up on the per-cent sign and read alike.
void FormatShare(double value, char* out) {
    FormatNumber(value, 1, out);
    ConcatString(out, "%", out);
}

// The kind of figure decides the format, and a difference takes the format of what it was computed
// from: units with up to 3 decimals, otherwise money.
void DrawFigure(int16_t id, Figure figure, bool computed, double value) {
    char text[256];
    if (!computed) {
        GetIndString(text, kAnalysisMessages, kNotComputableItem);
        KitDrawText(id, text, kAlignRight);
    } else if (figure == kChangePercent || figure == kIncomeShare) {
        FormatShare(value, text);
        KitDrawText(id, text, kAlignPercent);
    } else if (IsUnits(figure) || (figure == kDifference && IsUnits(CurrentType().figures[0]))) {
        FormatNumberTrimmed(value, 3, text);
        KitDrawText(id, text, kAlignRight);
    } else {
        KitDrawMoney(id, value);
    }
}

// Also serves as the callback of KitScrollRows, so it checks the row, the record and the view
// itself. DrawingIncomeTotal must have been set before the first row is drawn.
void PaintRow(int16_t row) {
    int16_t record = ListRecord(HistoryOwnersList, int16_t(KitTopRow() + row));
    if (record == 0 || row >= VisibleRows() || ShowsChart()) return;
    char text[256];
    if (ByItems()) {
        GetItemNumber(record, text);
        KitDrawText(RowItem(row, kItemNumber), text, kAlignLeft);
        GetItemName(record, text);
        KitDrawText(RowItem(row, kItemName), text, kAlignLeft);
    } else {
        GetCardNameFirstLast(record, text);
        KitDrawText(RowItem(row, kCardName), text, kAlignLeft);
    }
    // The history is looked up once here and shared by the row's columns.
    int16_t history = HistoryOf(record);
    for (int16_t column = kFirstFigure; column <= kLastFigure; ++column) {
        Figure figure = CurrentType().figures[column - kFirstFigure];
        // A blank column is skipped before computing; otherwise FigureOf's false would draw the
        // text for a figure that can't be computed.
        if (figure == kBlank) continue;
        double value = 0;
        bool computed = FigureOf(history, column, &value, DrawingIncomeTotal);
        DrawFigure(RowItem(row, column), figure, computed, value);
    }
}

void DrawSwatch(int16_t slice) {
    int16_t id = int16_t(kLegendSwatch + slice);
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    DrawPieSwatch(slice, &r);
}

void PaintChart() {
    if (PieValues == nullptr) return;
    // The values of the slices fill places 0 to 13, and place 14 holds their total.
    double total = PieValueAt(PieValues, 14);
    char text[256];
    for (int16_t slice = 0; slice < PieCount; ++slice) {
        FormatShare(PieValueAt(PieValues, slice) * 100 / total, text);
        KitDrawText(int16_t(kLegendShare + slice), text, kAlignPercent);
        DrawSwatch(slice);
        int16_t id = PieWordAt(PieIds, slice);
        // The slice for the rest has a marker in place of an item record, so its name comes from
        // the messages.
        if (id == kPieRestId) GetIndString(text, kAnalysisMessages, kRestSliceItem);
        else GetItemName(id, text);
        KitDrawText(int16_t(kLegendName + slice), text, kAlignLeft);
    }
    if (KitItemIndex(kPieItem) < 0) return;
    RECT r = KitItemRect(kPieItem);
    DrawPie(&r, PieCount, PieAngles);
}

void PaintIncomeHead() {
    char name[256], text[256];
    // The head accounts of the classes are stored as 2-byte words in the table's header, hence 2 *
    // kIncomeClass.
    GetAccountName(GetHeaderWord(kAccountsTable, kAccountClassHeadsWords + 2 * kIncomeClass), name);
    FormatIndString(name, "", "", "", kAnalysisMessages, kIncomeAccountItem, text);
    KitDrawText(kIncomeHeadItem, text, kAlignLeft);
}

void AnalysisPaint() {
    KitFrame(kFrame, false);
    for (int16_t button = 1; button <= kTypes; ++button) DrawTypeButton(button);
    KitDrawPicture(kPickerItem, kPickerPicture);
    DrawTitle();
    if (ShowsChart()) {
        PaintChart();
        return;
    }
    if (KitItemIndex(kRule) >= 0) {
        RECT r = KitItemRect(kRule);
        PortMoveTo(int16_t(r.left), int16_t(r.top));
        PortLineTo(int16_t(r.left), int16_t(r.bottom - 1));
    }
    if (AnalysisType == 9) PaintIncomeHead();
    // Set before the rows, as PaintRow only reads it. Types other than 9 have no share column and
    // need no total.
    DrawingIncomeTotal = AnalysisType == 9 ? AnalysisIncomeTotal() : 0;
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintRow(row);
}

void AnalysisScrollRows(int16_t n) {
    // Scrolling draws rows outside a paint, so the total is fetched again here; the one left from
    // the last paint may be out of date.
    DrawingIncomeTotal = AnalysisType == 9 ? AnalysisIncomeTotal() : 0;
    KitScrollRows(kColumns, n, PaintRow);
}

void InvalidateListArea() {
    // The two titles are included because they name the range and the year, which change along
    // with the figures.
    InvalDisplayItemById(kChartArea, 0);
    InvalDisplayItemById(kListTitle, 0);
    InvalDisplayItemById(kChartTitle, 0);
}

// MakeChart sets the legend and invalidates the chart's area itself; the list has to do both steps
// here.
void AnalysisRefresh(int16_t reason) {
    if (ShowsChart()) {
        MakeChart();
    } else {
        SetRows();
        InvalidateListArea();
    }
    if (reason != 0) SyncAllScrollBars();
}

// Labels, buttons, the list or the chart, and the rows, for the type.
void SetUpForType() {
    SetLabels();
    SetButtons();
    SetListVisibility();
    EnsureListBuilt(HistoryOwnersList);
    // The scroll range is taken from the list, so the list has to be built first.
    SetListCountFromList(kMainListId, HistoryOwnersList);
    // Comes after the type and the buttons are set, since MakeChart fills the legend according to
    // the current view.
    if (ShowsChart()) MakeChart();
    InvalidateListArea();
    KitInvalidateItems();
}

void OpenPicker() {
    // The picker starts from the current settings and gets the chosen periods, not the used ones,
    // so a range from the start of the year doesn't overwrite the chosen first month.
    PickerChoices = PickerChoiceSet{AnalysisYear, AnalysisPeriods[kChosenFirst], AnalysisPeriods[kChosenLast],
                                    AnalysisRowOwner, kKind};
    PostDeferred(QueueOpen, MonthRangePickerWindow);
}

void AnalysisOpen() {
    if (!OpenWindowKind(kKind) || AbortFlag || !KitMakeKindCurrent(kKind)) return;
    // With WindowOpenFlag set, the radio buttons and items stay as they are and the picker is not
    // opened.
    if (WindowOpenFlag) return;
    SetCtlValue(kChosenRangeRadio, AnalysisFromYearStart ? 0 : 1);
    SetCtlValue(kFromYearStartRadio, AnalysisFromYearStart ? 1 : 0);
    SetUpForType();
    OpenPicker();
}

void ChooseType(int16_t type) {
    if (type == AnalysisType) return;
    // Must come before AnalysisType changes, because ShowsChart judges by the current type.
    if (ShowsChart()) FreeChart();
    int16_t old = AnalysisType;
    AnalysisType = type;
    // Both buttons are redrawn: the old one to come up and the new one to look pressed.
    InvalDisplayItemById(old, 0);
    InvalDisplayItemById(type, 0);
    SetUpForType();
}

void AnalysisClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id == kPickerItem) {
        if (KitTrackPicture(kPickerItem, kPickerPicture)) OpenPicker();
        return;
    }
    // Clicks on the chosen type or on a button outside its group are dropped before any tracking,
    // so they show no reaction.
    if (id < 1 || id > kTypes || id == AnalysisType || !ButtonClickable(id)) return;
    if (KitTrackPicture(id, kTypeRows[id].picture)) ChooseType(id);
}

void AnalysisToggle(HWND control) {
    uint8_t fromStart = GetDlgCtrlID(control) == kFromYearStartRadio ? 1 : 0;
    // Both radio buttons are set even if nothing changed, so that exactly one of them is on.
    SetCtlValue(kChosenRangeRadio, fromStart ? 0 : 1);
    SetCtlValue(kFromYearStartRadio, fromStart);
    if (fromStart == AnalysisFromYearStart) return;
    AnalysisFromYearStart = fromStart;
    // Only the first period depends on the radio buttons; the last is the same either way.
    AnalysisPeriods[kFirstUsed] = fromStart ? int16_t(1) : AnalysisPeriods[kChosenFirst];
    // The chart holds computed values and must be rebuilt. The list works out its figures while
    // drawing, so invalidating is enough.
    if (ShowsChart()) MakeChart();
    InvalidateListArea();
}

void AnalysisClose() { FreeChart(); }

void AnalysisShow(int16_t) {
    if (!KitMakeKindCurrent(kKind)) return;
    // Takes over what the picker left in PickerChoices; the argument isn't needed.
    ApplyPickerChoices();
}

// The Deferred slot of kind 0: sales recording and the deletion of an item
// history post it while the window is open.
void SalesChartDeferred() { RecomputeSalesChart(); }

}  // namespace

// Gives the history index, not the user's choice: 0 for the previous year, and 1 for this year as
// well as for both.
int16_t AnalysisYearIndex() { return AnalysisYear == kPreviousYear ? 0 : 1; }

bool AnalysisFigure(int16_t record, int16_t column, double* value) {
    if (column < kFirstFigure || column > kLastFigure || ShowsChart()) return false;
    // Callers here are outside a drawing, so the total is computed anew instead of using
    // DrawingIncomeTotal.
    double income = AnalysisType == 9 ? AnalysisIncomeTotal() : 0;
    return FigureOf(HistoryOf(record), column, value, income);
}

double AnalysisIncomeTotal() {
    int16_t head = GetHeaderWord(kAccountsTable, kAccountClassHeadsWords + 2 * kIncomeClass);
    // Without a head account the total is 0, and FigureOf then reports the shares as not
    // computable.
    if (!TableHoldsRecord(kAccountsTable, head)) return 0;
    // Room for thirteen 8-byte amounts, periods 1 to 13 of the year.
    uint8_t block[8 * 13];
    StoredBytes(kAccountsTable, head, AccountFieldAt(PeriodFieldOf(AnalysisYearIndex(), 1)), sizeof block, block);
    // The sum is negated so that income, kept as a negative balance, reads as positive. Adding 0.0
    // turns the -0.0 of an empty range into a plain 0.
    return *RoundReal(2, -SumPeriods(block, FirstUsed(), LastUsed()) + 0.0);
}

void ResetSalesAnalysis() {
    AnalysisType = 1;
    AnalysisRowOwner = 0;
}

void RecomputeSalesChart() {
    // This can run while another window is current, so that window is saved and put back. If the
    // analysis can't be made current, or shows the list, nothing is recomputed.
    SavedWindow saved = SaveCurrentWindow();
    if (KitMakeKindCurrent(kKind) && ShowsChart()) MakeChart();
    RestoreCurrentWindow(saved);
}

void ApplyPickerChoices() {
    const PickerChoiceSet& c = PickerChoices;
    bool rangeChanged = c.first != AnalysisPeriods[kChosenFirst] || c.last != AnalysisPeriods[kChosenLast];
    bool yearChanged = c.year != AnalysisYear, rowsChanged = c.rowOwner != AnalysisRowOwner;
    // Unchanged choices end here, which spares the redraw and keeps the type the user had picked.
    if (!rangeChanged && !yearChanged && !rowsChanged) return;
    InvalidateListArea();
    if (rangeChanged) {
        AnalysisPeriods[kChosenFirst] = c.first;
        AnalysisPeriods[kChosenLast] = AnalysisPeriods[kLastUsed] = c.last;
        AnalysisPeriods[kFirstUsed] = AnalysisFromYearStart ? int16_t(1) : c.first;
        // Rebuilds only if the range alone changed; otherwise SetUpForType at the end makes the
        // chart if it is still wanted.
        if (ShowsChart() && !yearChanged && !rowsChanged) MakeChart();
    }
    if (yearChanged) {
        if (ShowsChart()) FreeChart();
        // Tests the old year as well as the new one, so it must stand before AnalysisYear is
        // assigned.
        bool both = c.year == kBothYears || AnalysisYear == kBothYears;
        bool cards = c.rowOwner != 0;
        // Moving between this year and the last keeps the type. Only going to or from both years
        // picks another: 3 or 7 for both, 1 or 9 for one.
        if (both) AnalysisType = c.year == kBothYears ? (cards ? 7 : 3) : (cards ? 9 : 1);
        AnalysisYear = c.year;
    }
    if (rowsChanged) {
        bool toCards = AnalysisRowOwner == 0 && c.rowOwner != 0, toItems = AnalysisRowOwner != 0 && c.rowOwner == 0;
        if (ShowsChart()) FreeChart();
        // AnalysisYear already holds the new choice here, so changing year and rows together still
        // ends in a matching type.
        if (toCards) AnalysisType = AnalysisYear == kBothYears ? 7 : 9;
        if (toItems) AnalysisType = AnalysisYear == kBothYears ? 3 : 1;
        AnalysisRowOwner = c.rowOwner;
        // The list built for the old rows names records of another table.
        DisposeList(HistoryOwnersList);
        PostDeferred(QueueListChanged, HistoryOwnersList);
    }
    // A change of range alone needs no new labels or buttons; the invalidation above redraws the
    // figures.
    if (yearChanged || rowsChanged) SetUpForType();
}

void InstallAnalyseSales() {
    HandlerTable[kRefresh][kKind] = KindHandler(AnalysisRefresh);
    HandlerTable[kScrollRows][kKind] = KindHandler(AnalysisScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(AnalysisOpen);
    HandlerTable[kPaint][kKind] = KindHandler(AnalysisPaint);
    HandlerTable[kClick][kKind] = KindHandler(AnalysisClick);
    HandlerTable[kToggle][kKind] = KindHandler(AnalysisToggle);
    HandlerTable[kClose][kKind] = KindHandler(AnalysisClose);
    HandlerTable[kShow][kKind] = KindHandler(AnalysisShow);
    // This handler goes into the slot of another window kind, so it must look for the analysis
    // window itself, as RecomputeSalesChart does.
    HandlerTable[kDeferred][CommandCentreWindow] = KindHandler(SalesChartDeferred);
}

void InstallJobsAndSalesAnalysis() {
    InstallJobsList();
    InstallJobInformation();
    InstallAnalyseSales();
    InstallMonthRangePicker();
    // Other modules reach the reset through this hook, without a direct call into the analysis.
    Modules.ResetSalesAnalysis = ResetSalesAnalysis;
}
