// analysispicker.cpp -- the month range picker (window kind 47): the
// period range, the year and the rows that Analyse Sales shows, chosen on
// copies that OK hands back to the calling window.
//
// Items 21 to 32 are the month cells of periods 1 to 12 (a cell's period
// is its id modulo 20); 26 to 28 and 30 frames (29 only for a caller
// other than Analyse Sales, 30 and 31 only for it). Controls: 1 OK, 2
// Cancel, radio buttons 12 to 14 for the year (the last digit less 2: 0
// this year, 1 last year, 2 both) and 17 to 19 for the rows (the last
// digit less 7: 0 items, 1 customers, 2 employees).
#include <algorithm>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "trading/analysis.h"
#include "trading/windowkit.h"

namespace {

constexpr int16_t kKind = MonthRangePickerWindow;
constexpr int16_t kFirstCell = 21, kMonths = 12, kCellModulus = 20;
constexpr int16_t kOkButton = 1;
constexpr int16_t kFirstShownControl = 10, kLastShownControl = 19, kLastKeptControl = 2;
constexpr int16_t kYearRadioBase = 12, kRowsRadioBase = 17, kYears = 3, kRowOwners = 3;
constexpr int16_t kFirstFrame = 26, kLastCommonFrame = 28, kOtherCallerFrame = 29, kAnalysisFrameA = 30,
                  kAnalysisFrameB = 31;

int16_t CellItem(int16_t period) { return int16_t(kFirstCell + period - 1); }
bool InRange(int16_t period) { return period >= PickerChoices.first && period <= PickerChoices.last; }

void DrawCell(int16_t period) {
    int16_t id = CellItem(period);
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    EraseRect(&r);
    PortFrameRect(&r);
    char text[256];
    GetIndString(text, kShortMonthNames, MonthOfPeriod(period));
    text[3] = 0;  // the first three letters, whatever the list holds
    KitUseDataFont();
    DrawTextInCell(text, kAlignCentre, &r);
    if (InRange(period)) {
        InflateRect(&r, -1, -1);
        EraseOrInvertRect(&r, kInvertHighlight);
    }
}

// The period of the cell under x, clamped to the row.
int16_t PeriodAt(int x) {
    for (int16_t period = 1; period <= kMonths; ++period) {
        if (x < KitItemRect(CellItem(period)).right) return period;
    }
    return kMonths;
}

void SetRange(int16_t anchor, int16_t other) {
    int16_t first = std::min(anchor, other), last = std::max(anchor, other);
    if (first == PickerChoices.first && last == PickerChoices.last) return;
    int16_t oldFirst = PickerChoices.first, oldLast = PickerChoices.last;
    PickerChoices.first = first;
    PickerChoices.last = last;
    bool created = false;
    GetPortDC(&created);
    for (int16_t period = 1; period <= kMonths; ++period) {
        bool was = period >= oldFirst && period <= oldLast;
        if (was != InRange(period)) DrawCell(period);
    }
    if (created) ReleasePortDC(CurrentPort);
}

void PickerClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    int16_t period = int16_t(id % kCellModulus);
    if (id < kFirstCell || id >= kFirstCell + kMonths || period < 1 || period > kMonths) return;
    SetRange(period, period);
    // The cell where the button comes up is the other end too, however
    // quickly the mouse moved there.
    POINT p;
    do {
        GetMouse(&p);
        SetRange(period, PeriodAt(p.x));
    } while (StillDown());
    GetMouse(&p);
    SetRange(period, PeriodAt(p.x));
}

void CheckRadios() {
    for (int16_t y = 0; y < kYears; ++y) SetCtlValue(int16_t(kYearRadioBase + y), y == PickerChoices.year ? 1 : 0);
    for (int16_t r = 0; r < kRowOwners; ++r) SetCtlValue(int16_t(kRowsRadioBase + r), r == PickerChoices.rowOwner ? 1 : 0);
}

void ShowControls() {
    HWND window = CurrentWindowEntry()->window;
    for (HWND child = GetWindow(window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        int16_t id = int16_t(GetDlgCtrlID(child));
        if (id > kLastKeptControl) ShowCtl(id, id >= kFirstShownControl && id <= kLastShownControl);
    }
}

void PickerOpen() {
    if (!OpenWindowKind(kKind) || !KitMakeKindCurrent(kKind)) return;
    PickerChoiceSet& c = PickerChoices;
    if (c.year < 0 || c.year > 2) c.year = 0;
    c.first = std::clamp<int16_t>(c.first, 1, kMonths);
    c.last = std::clamp<int16_t>(c.last, c.first, kMonths);
    if (c.rowOwner < 0 || c.rowOwner > 2) c.rowOwner = 0;
    for (int16_t period = 1; period <= kMonths; ++period) KitSetItem(CellItem(period), 0, true, false);
    ShowControls();
    CheckRadios();
    KitInvalidateItems();
}

void PickerPaint() {
    for (int16_t id = kFirstFrame; id <= kLastCommonFrame; ++id) KitFrame(id, false);
    bool forAnalysis = PickerChoices.caller == AnalyseSalesWindow;
    if (!forAnalysis) KitFrame(kOtherCallerFrame, false);
    if (forAnalysis) {
        KitFrame(kAnalysisFrameA, false);
        KitFrame(kAnalysisFrameB, false);
    }
    for (int16_t period = 1; period <= kMonths; ++period) DrawCell(period);
}

void PickerToggle(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control)), digit = int16_t(id % 10);
    if (id < kYearRadioBase || id >= kRowsRadioBase + kRowOwners) return;
    if (digit >= 7) PickerChoices.rowOwner = int16_t(digit - 7);
    else PickerChoices.year = int16_t(digit - 2);
    CheckRadios();
}

void PickerButton(HWND control) {
    PostDeferred(QueueClose, kKind);
    if (GetDlgCtrlID(control) == kOkButton) PostDeferred(QueueShow, MAKELONG(PickerChoices.caller, 0));
    else PostDeferred(QueueClose, PickerChoices.caller);
}

void PickerClose() {}

}  // namespace

void InstallMonthRangePicker() {
    HandlerTable[kOpen][kKind] = KindHandler(PickerOpen);
    HandlerTable[kPaint][kKind] = KindHandler(PickerPaint);
    HandlerTable[kClick][kKind] = KindHandler(PickerClick);
    HandlerTable[kToggle][kKind] = KindHandler(PickerToggle);
    HandlerTable[kButton][kKind] = KindHandler(PickerButton);
    HandlerTable[kClose][kKind] = KindHandler(PickerClose);
}
