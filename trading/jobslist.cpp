// jobslist.cpp -- the jobs list (window kind 12): every job with its
// number, name, income, expenses and profit, in number order (selection
// list 11), from which Job Information opens for one job or a new one.
//
// Rows are eight fixed items each from 1001 (the row area, the zoom
// arrow, the number, the name, income, expenses, profit and a spare one),
// whose record is the job of the row; the list frame is list 9 (4105); 151
// and 152 are frames. Buttons: 1 Open (the default), 2 New, 3 Close.
#include <algorithm>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/selectlist.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/wintable.h"
#include "trading/jobs.h"
#include "trading/windowkit.h"

namespace {

constexpr int16_t kKind = JobsListWindow;
constexpr int16_t kFirstRowItem = 1001, kColumns = 8;
enum Column : int16_t {
    kRowArea = 0,
    kArrow = 1,
    kNumberColumn = 2,
    kNameColumn = 3,
    kIncomeColumn = 4,
    kExpenseColumn = 5,
    kProfitColumn = 6,
};
constexpr int16_t kFrameA = 151, kFrameB = 152;
constexpr int16_t kOpenButton = 1, kNewButton = 2, kCloseButton = 3;

int16_t RowItem(int16_t row, int16_t column) { return KitRowItem(kColumns, row, column); }
int16_t RowCount() { return KitRowCount(kColumns); }
int16_t VisibleRows() { return KitVisibleRows(kColumns); }
void InvalidateJobRow(int16_t job) { KitInvalidateRecordRow(kColumns, JobsList, job); }

void JobsListRefresh(int16_t reason) {
    int16_t top = KitTopRow();
    for (int16_t row = 0; row < RowCount(); ++row) {
        int16_t job = ListRecord(JobsList, int16_t(top + row));
        for (int16_t column = 0; column < kColumns; ++column) KitSetItem(RowItem(row, column), job, job != 0, false);
    }
    EnableCtl(kOpenButton, SelectedJob > 0);
    KitInvalidateItems();
    if (reason != 0) SyncAllScrollBars();
}

void PaintRow(int16_t row) {
    int16_t job = ListRecord(JobsList, int16_t(KitTopRow() + row));
    if (job == 0 || row >= VisibleRows()) return;
    KitDrawZoomArrow(RowItem(row, kArrow));
    char text[256];
    GetJobNumber(job, text);
    KitDrawText(RowItem(row, kNumberColumn), text, kAlignCentre);
    GetJobName(job, text);
    KitDrawText(RowItem(row, kNameColumn), text, kAlignLeft);
    KitDrawMoney(RowItem(row, kIncomeColumn), JobIncomeTotal(job));
    KitDrawMoney(RowItem(row, kExpenseColumn), JobExpenseTotal(job));
    KitDrawMoney(RowItem(row, kProfitColumn), JobProfit(job));
    if (job != SelectedJob) return;
    RECT r = KitItemRect(RowItem(row, kRowArea));
    EraseOrInvertRect(&r, ColourDisplay ? kColourHighlight : kInvertHighlight);
}

void JobsListScrollRows(int16_t n) { KitScrollRows(kColumns, n, PaintRow); }

void JobsListPaint() {
    KitFrame(kFrameA, false);
    KitFrame(kFrameB, false);
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintRow(row);
}

void ShowJob(int16_t job) {
    SelectFilterText[0] = 0;
    PostDeferred(QueueShow, MAKELONG(JobInformationWindow, job > 0 ? job : 0));
}

void Select(int16_t job) {
    if (job == SelectedJob) return;
    InvalidateJobRow(SelectedJob);
    SelectedJob = job;
    InvalidateJobRow(job);
    EnableCtl(kOpenButton, job > 0);
}

void JobsListClick(int16_t index) {
    const DisplayItem& clicked = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = clicked.id, job = clicked.recno;
    if (id < kFirstRowItem || job <= 0) return;
    int16_t column = int16_t((id - kFirstRowItem) % kColumns);
    // The row area lies under the row's other columns: a click on any of
    // them is a click on the row.
    RECT area = KitItemRect(int16_t(id - column));
    bool twice = IsDoubleClick(&area);
    if (column == kArrow) {
        if (KitTrackZoomArrow(id)) ShowJob(job);
    } else if (job == SelectedJob && twice) {
        ShowJob(job);
    }
    Select(job);
}

void JobsListButton(HWND control) {
    switch (GetDlgCtrlID(control)) {
    case kOpenButton: ShowJob(SelectedJob); break;
    case kCloseButton: PostDeferred(QueueClose, kKind); break;
    case kNewButton:
        Select(-1);
        ShowJob(0);
        break;
    default: ShowJob(0); break;
    }
}

void JobsListOpen() {
    if (!OpenWindowKind(kKind) || WindowOpenFlag || !KitMakeKindCurrent(kKind)) return;
    EnsureListBuilt(JobsList);
    SelectedJob = -1;
    SetListCountFromList(kMainListId, JobsList);
    JobsListRefresh(1);
}

void JobsListClose() { SelectedJob = -1; }

}  // namespace

void InstallJobsList() {
    HandlerTable[kRefresh][kKind] = KindHandler(JobsListRefresh);
    HandlerTable[kScrollRows][kKind] = KindHandler(JobsListScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(JobsListOpen);
    HandlerTable[kPaint][kKind] = KindHandler(JobsListPaint);
    HandlerTable[kClick][kKind] = KindHandler(JobsListClick);
    HandlerTable[kButton][kKind] = KindHandler(JobsListButton);
    HandlerTable[kClose][kKind] = KindHandler(JobsListClose);
}
