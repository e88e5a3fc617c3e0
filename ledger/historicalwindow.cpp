// historicalwindow.cpp -- Historical Balances (window kind 73): the
// accounts of one side of the chart (selection list 8) with their figures
// for one period of last or this financial year, typed in place for the
// periods before the first day of the books.
//
// Items: 103 the period's title, 104 and 105 the previous and next
// arrows, 106 to 108 frames; from 1001 four per shown row (the account's
// name, its figure, and two cells of the row), the row's account as
// record. Radio buttons 1 and 2 choose the side; buttons 3 and 4 step the
// period; any other button closes the window.
//
// The figure being edited belongs to HistoricalAccount. When its row
// scrolls out of sight the figure is left (stored) first, so the edit
// control never floats over another account's row.
#include <algorithm>
#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "app/windowkit.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/historical.h"
#include "ledger/layouts.h"
#include "ledger/lookback.h"
#include "ledger/recordio.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

namespace {

constexpr int16_t kKind = HistoricalBalancesWindow;
enum Item : int16_t {
    kTitleItem = 103, kPreviousArrow = 104, kNextArrow = 105, kTitleFrame = 106, kFirstFrame = 107,
    kLastFrame = 108, kFirstRowItem = 1001,
};
enum Column : int16_t { kNameColumn = 0, kFigureColumn = 1, kColumns = 4 };
enum Control : int16_t { kBalanceSheetRadio = 1, kProfitAndLossRadio = 2, kPreviousButton = 3, kNextButton = 4 };
constexpr int16_t kLastPeriodIndex = 25, kPeriod13Index = 12;
constexpr int16_t kPeriodNames = 514, kYearEndName = 13;
constexpr int16_t kFirstPeriodField = AccountField::kLastYearFirst;
constexpr int16_t kIndentPerLevel = 13;
constexpr int16_t kAmountLength = 15;
constexpr uint16_t kPostable = 0x0002;

WindowEntry* Entry() { return CurrentWindowEntry(); }
int16_t RowItem(int16_t row, int16_t column) { return KitRowItem(kColumns, row, column); }
int16_t RowCount() { return KitRowCount(kColumns); }
int16_t VisibleRows() { return KitVisibleRows(kColumns); }

bool IsDetail(int16_t account) {
    return account != 0 && (uint16_t(ReadRecordWord(kAccountsTable, account, AccountAt::kFlags)) & kPostable) != 0;
}
int16_t ListCount() { return ListRecordCount(RootAccountsList); }
int16_t AccountAtRow(int16_t row) { return ListRecord(RootAccountsList, int16_t(KitMainList().topRow + row)); }

// --- labels and the title ---------------------------------------------------------------

constexpr int16_t kLabelsPerSide = 3;

void SetHistoricalPeriodLabels(bool redraw) {
    WindowEntry* e = Entry();
    bool enterable = CanEnterHistoricalPeriod(HistoricalPeriod, HistoricalSide);
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        if (id < kFirstRowItem || (id - kFirstRowItem) % kColumns != kFigureColumn) continue;
        if (redraw) InvalDisplayItem(i, 0);
        // Profit-and-loss figures are the period's own field, so a change
        // anywhere redraws them.
        int16_t code = HistoricalSide == 1 ? int16_t(kFirstPeriodField + HistoricalPeriod) : int16_t(0);
        int16_t old = DisplayItems(e)[i].changeCode;
        if (code != 0) {
            WatchItemField(i, old, code);
        } else if (old != 0) {
            RemoveWatch(&DisplayItemWatches, old, e->windowKind, i);
            DisplayItems(e)[i].changeCode = 0;
        }
    }
    KitInvalItem(kTitleItem);
    for (int16_t j = 0; j < e->labelCount && j < 2 * kLabelsPerSide; ++j) {
        if (j % kLabelsPerSide == 2) continue;  // the side's own name keeps its text
        int16_t side = int16_t(j / kLabelsPerSide);
        Labels(e)[j].id = enterable ? int16_t(j + 1) : int16_t(j + 12 - side);
        if (redraw) InvalLabel(j);
    }
}

void SetHistoricalSide(int16_t side, bool redraw) {
    SetCtlValue(int16_t(HistoricalSide + 1), 0);
    SetCtlValue(int16_t(side + 1), 1);
    HistoricalSide = side;
    RootListUsesSecondRoot = uint8_t(side);
    WindowEntry* e = Entry();
    for (int16_t j = 0; j < e->labelCount && j < 2 * kLabelsPerSide; ++j) {
        SetLabelState(j, (j / kLabelsPerSide) == side, false, redraw);
    }
    SetHistoricalPeriodLabels(redraw);
}

// "March 2024": the month of the period (or the year-end period) and the
// calendar year in which that financial year ends, less one for the
// months after the year's last month.
void PeriodTitle(char* text) {
    int16_t p = HistoricalPeriod;
    bool lastYear = p <= kPeriod13Index;
    int16_t m = lastYear ? int16_t(p + 1) : int16_t(p - 12);
    int16_t year = int16_t(WorkingFinancialYear - (lastYear ? 1 : 0));
    int16_t item = kYearEndName;
    if (m <= 12) {
        item = int16_t((WorkingYearEndMonth + m - 1) % 12 + 1);
        if (item > WorkingYearEndMonth) --year;
    }
    char name[256], separator[256], number[16];
    GetIndString(name, kPeriodNames, item);
    GetIndString(separator, kHistoricalMessages, kYearSeparator);
    NumToString(year, number);
    ConcatString(name, separator, text);
    ConcatString(text, number, text);
}

// --- rows -------------------------------------------------------------------------------

void SetRowItems() {
    bool enterable = CanEnterHistoricalPeriod(HistoricalPeriod, HistoricalSide);
    for (int16_t row = 0; row < RowCount(); ++row) {
        int16_t account = row < VisibleRows() ? AccountAtRow(row) : int16_t(0);
        for (int16_t column = 0; column < kColumns; ++column) {
            bool active = column == kFigureColumn ? enterable && IsDetail(account) : account != 0;
            KitSetItem(RowItem(row, column), account, active, true, kRegionStays);
        }
    }
}

int16_t RowOfAccount(int16_t account) {
    int16_t index = IndexInList(account, RootAccountsList);
    if (index < 0) return -1;
    int16_t row = int16_t(index - KitMainList().topRow);
    return row >= 0 && row < VisibleRows() ? row : int16_t(-1);
}

int16_t FirstDetailAccount() {
    for (int16_t i = 0; i < ListCount(); ++i) {
        int16_t account = ListRecord(RootAccountsList, i);
        if (IsDetail(account)) return account;
    }
    return 0;
}

// The figure item of HistoricalAccount, 0 when it has none on screen.
int16_t HistoricalFieldId() {
    int16_t account = HistoricalAccount;
    if (account == 0 || IndexInList(account, RootAccountsList) < 0 || !IsDetail(account)) return 0;
    int16_t row = RowOfAccount(account);
    if (row < 0) return 0;
    int16_t id = RowItem(row, kFigureColumn);
    return KitItemActive(id) ? id : int16_t(0);
}

// The figure being typed stored and its field closed, no account being
// entered; false (AbortFlag) when the figure is refused and stays open.
bool CloseFigure() {
    EditCurrentField(false);
    if (AbortFlag) return false;
    HideEditField();
    KitSetEditMode(0);
    HistoricalAccount = 0;
    return true;
}

void HistoricalBalancesWindowRefresh(int16_t reason) {
    // A figure whose row scrolls away is stored before its row is reused.
    if (KitEditedField() != 0 && HistoricalAccount != 0 && RowOfAccount(HistoricalAccount) < 0 && !CloseFigure())
        return;
    SetRowItems();
    if (HistoricalEnterFirst && ListCount() > 0 && HistoricalAccount == 0) HistoricalAccount = FirstDetailAccount();
    int16_t id = HistoricalFieldId();
    if (id == 0) {
        if (HistoricalAccount != 0 || HistoricalEnterFirst) HideEditField();
        KitSetEditMode(0);
        HistoricalAccount = 0;
        HistoricalEnterFirst = 0;
        if (reason != 0) SyncAllScrollBars();
        return;
    }
    if (HistoricalEnterFirst) {
        HistoricalEnterFirst = 0;
        KitSetEditMode(id);
        EditCurrentField(true);
    } else if (Entry()->fieldBeingEdited != id) {
        MoveEditToField(id, false);
    }
    if (reason != 0) SyncAllScrollBars();
}

// --- painting ---------------------------------------------------------------------------

void PaintTitle() {
    char text[256];
    PeriodTitle(text);
    KitDrawLabelText(kTitleItem, text, kAlignCentre, kStyleBold);
}

void PaintRow(int16_t row) {
    int16_t account = AccountAtRow(row);
    if (account == 0 || row >= VisibleRows()) return;
    char text[kRecordTextMax + 1];
    GetAccountName(account, text);
    bool header = !IsDetail(account);
    KitUseFont(kDataFont, header ? kStyleBold : 0);
    RECT r = KitItemRect(RowItem(row, kNameColumn));
    int16_t indent = int16_t(kIndentPerLevel * std::max(0, ReadRecordWord(kAccountsTable, account, AccountAt::kLevel) - 1));
    ScaleX(&indent);
    r.left += indent;
    DrawTextInCell(text, kAlignLeft, &r);
    if (header) return;
    int16_t figure = RowItem(row, kFigureColumn);
    if (KitEditedField() == figure) return;
    KitUseDataFont();
    FormatMoney(*HistoricalAmount(account), text);
    r = KitItemRect(figure);
    DrawTextInCell(text, kAlignDecimal, &r);
}

void HistoricalBalancesWindowScrollRows(int16_t n) { KitScrollRows(kColumns, n, PaintRow); }

void HistoricalBalancesWindowPaint() {
    KitFrame(kTitleFrame, true);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
    PaintTitle();
    KitDrawArrow(kPreviousArrow, ArrowLeft);
    KitDrawArrow(kNextArrow, ArrowRight);
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintRow(row);
}

// --- stepping and the side ---------------------------------------------------------------

int16_t LastShownPeriod() { return PeriodsInYear == 12 ? int16_t(kLastPeriodIndex - 1) : kLastPeriodIndex; }

void StepHistoricalPeriod(bool forward) {
    if ((forward ? HistoricalPeriod >= LastShownPeriod() : HistoricalPeriod <= 0) || !CloseFigure()) return;
    HistoricalEnterFirst = 1;
    int16_t step = forward ? 1 : -1;
    HistoricalPeriod = int16_t(HistoricalPeriod + step);
    if (HistoricalPeriod == kPeriod13Index && PeriodsInYear == 12) HistoricalPeriod = int16_t(HistoricalPeriod + step);
    SetHistoricalPeriodLabels(true);
    HistoricalBalancesWindowRefresh(0);
}

void HistoricalBalancesWindowToggle(HWND control) {
    int16_t side = int16_t(GetDlgCtrlID(control) - kBalanceSheetRadio);
    if (side != 0 && side != 1) return;
    if (side == HistoricalSide) {
        SetCtlValue(int16_t(side + 1), 1);
        return;
    }
    if (!CloseFigure()) {
        SetCtlValue(int16_t(side + 1), 0);
        return;
    }
    KitMainList().topRow = 0;
    SetHistoricalSide(side, true);
    HistoricalEnterFirst = 1;
    PostDeferred(QueueListChanged, RootAccountsList);
}

// --- typing a figure ---------------------------------------------------------------------

// After a keyboard exit: the next (or previous) detail account whose
// figure can be typed, the list scrolled a row at a time (with no field
// entered meanwhile) until its row shows; at the last one the cursor
// stays.
void MoveToNextFigure() {
    if (AbortFlag || KeyAction < kKeyDown || KeyAction >= kKeyRefused) return;
    int16_t step = KeyAction == kKeyUp || KeyAction == kKeyShiftTab ? -1 : 1;
    int16_t index = IndexInList(HistoricalAccount, RootAccountsList);
    for (int16_t i = int16_t(index + step); i >= 0 && i < ListCount(); i = int16_t(i + step)) {
        int16_t account = ListRecord(RootAccountsList, i);
        if (!IsDetail(account)) continue;
        for (int16_t n = ListCount(); n > 0 && i < KitMainList().topRow; --n) ScrollMainListQuiet(SB_LINEUP);
        for (int16_t n = ListCount(); n > 0 && i >= KitMainList().topRow + VisibleRows(); --n)
            ScrollMainListQuiet(SB_LINEDOWN);
        int16_t row = RowOfAccount(account);
        if (row < 0) return;
        HistoricalAccount = account;
        KitSetEditMode(RowItem(row, kFigureColumn));
        return;
    }
}

void HistoricalBalancesWindowFieldEdit(bool entering) {
    int16_t id = Entry()->editMode;
    if (id < kFirstRowItem || (id - kFirstRowItem) % kColumns != kFigureColumn) return;
    int16_t account = DisplayItems(Entry())[FindFieldItem(id)].recno;
    if (entering) {
        HistoricalAccount = account;
        SetMoneyEntry(kAmountLength, 2);
        AllowNegativeChars();
        FormatNumber(*HistoricalAmount(account), 2, EditBuffer);
        return;
    }
    double shown = *HistoricalAmount(account);
    double typed = ParseAmount(EditBuffer, 2) ? Round2(ParsedAmount) : 0;
    if (typed != shown) {
        if (!SetHistoricalFigure(account, typed)) {
            FormatNumber(shown, 2, EditBuffer);
            return;
        }
        // A balance at a period's end is a sum of fields no item watches.
        if (HistoricalSide == 0) InvalidateRect(Entry()->window, nullptr, FALSE);
    }
    MoveToNextFigure();
}

// --- the other slots ----------------------------------------------------------------------

void HistoricalBalancesWindowClick(int16_t index) {
    int16_t id = DisplayItems(Entry())[index].id;
    if (id == kPreviousArrow || id == kNextArrow) {
        bool forward = id == kNextArrow;
        if (KitTrackArrow(id, forward ? ArrowRight : ArrowLeft)) StepHistoricalPeriod(forward);
        return;
    }
    if (id >= kFirstRowItem && (id - kFirstRowItem) % kColumns == kFigureColumn) KitSetEditMode(id);
}

void HistoricalBalancesWindowButton(HWND control) {
    switch (GetDlgCtrlID(control)) {
    case kPreviousButton: StepHistoricalPeriod(false); break;
    case kNextButton: StepHistoricalPeriod(true); break;
    default:
        EditCurrentField(false);
        if (!AbortFlag) PostDeferred(QueueClose, kKind);
        break;
    }
}

void HistoricalBalancesWindowClose() {
    if (ShuttingDownFlag || ClosingUnsavedFlag) HideEditField();
    else EditCurrentField(false);
    if (AbortFlag) return;
    KitSetEditMode(0);
    HistoricalAccount = 0;
}

void HistoricalBalancesWindowSave() {
    EditCurrentField(false);
    if (!AbortFlag) EditCurrentField(true);
}

void HistoricalBalancesWindowScrollToField() {
    int16_t index = IndexInList(HistoricalAccount, RootAccountsList);
    if (index < 0) return;
    if (index < KitMainList().topRow) KitMainList().topRow = index;
    else if (index >= KitMainList().topRow + VisibleRows()) KitMainList().topRow = int16_t(index - VisibleRows() + 1);
    SyncListScrollBar(GetControlHwnd(kMainListId), FindListEntry(kMainListId));
    InvalidateRect(Entry()->window, nullptr, FALSE);
    HistoricalBalancesWindowRefresh(0);
}

void OpenHistoricalBalances() {
    if (!OpenWindowKind(kKind) || AbortFlag || WindowOpenFlag) return;
    KitMakeKindCurrent(kKind);
    // The list kept from another use may hold the other side's tree.
    RootListUsesSecondRoot = uint8_t(HistoricalSide);
    DisposeList(RootAccountsList);
    EnsureListBuilt(RootAccountsList);
    SetHistoricalSide(HistoricalSide, false);
    SetListCountFromList(kMainListId, RootAccountsList);
    HistoricalAccount = 0;
    HistoricalEnterFirst = 1;
    HistoricalBalancesWindowRefresh(1);
    KitRedrawControls();
}

}  // namespace

void InstallHistoricalBalances() {
    HandlerTable[kRefresh][kKind] = KindHandler(HistoricalBalancesWindowRefresh);
    HandlerTable[kScrollRows][kKind] = KindHandler(HistoricalBalancesWindowScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(OpenHistoricalBalances);
    HandlerTable[kPaint][kKind] = KindHandler(HistoricalBalancesWindowPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(HistoricalBalancesWindowFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(HistoricalBalancesWindowClick);
    HandlerTable[kToggle][kKind] = KindHandler(HistoricalBalancesWindowToggle);
    HandlerTable[kButton][kKind] = KindHandler(HistoricalBalancesWindowButton);
    HandlerTable[kClose][kKind] = KindHandler(HistoricalBalancesWindowClose);
    HandlerTable[kSave][kKind] = KindHandler(HistoricalBalancesWindowSave);
    HandlerTable[kScrollToField][kKind] = KindHandler(HistoricalBalancesWindowScrollToField);
}
