// itemslist.cpp -- the Invoice Items list (window kind 25): every item with
// its number, name and selling price, in number order (selection list 1),
// from which Item Information opens for one item or for a new one.
//
// Rows are five fixed items each from 1001 (the row area, the zoom arrow,
// the number, the name, the price), whose record is the item of the row;
// the list frame is list 9 (4105); 101 and 102 are frames. Buttons: 1
// Open (the default), 2 New, 3 Close.
#include <cstring>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/selectlist.h"
#include "data/tables.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/items.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

// Shows the invoice items as rows of a window and opens Item Information for one of them or for a
// new one. ItemsListRefresh stores in each row's display items the record number found in list 1
// at the top row plus the row, and ItemsListClick reads it back from there, while PaintRow looks
// it up in the list again. SelectedItem ties selection, highlight and Open button together, and
// DeleteItem also resets it, so -1 must stay its value for no selection. Windows are shown and
// closed through posted calls.
int16_t SelectedItem = -1;

namespace {

constexpr int16_t kKind = InvoiceItemsWindow;
constexpr int16_t kFirstRowItem = 1001, kColumns = 5;
enum Column : int16_t { kRowArea = 0, kArrow = 1, kNumberColumn = 2, kNameColumn = 3, kPriceColumn = 4 };
constexpr int16_t kFrameA = 101, kFrameB = 102;
constexpr int16_t kOpenButton = 1, kNewButton = 2, kCloseButton = 3;

int16_t RowItem(int16_t row, int16_t column) { return KitRowItem(kColumns, row, column); }
int16_t RowCount() { return KitRowCount(kColumns); }
int16_t VisibleRows() { return KitVisibleRows(kColumns); }
void InvalidateItemRow(int16_t item) { KitInvalidateRecordRow(kColumns, ItemsList, item); }

void ItemsListRefresh(int16_t reason) {
    int16_t top = KitTopRow();
    for (int16_t row = 0; row < RowCount(); ++row) {
        // With top row 10, row 3 shows entry 13. A row without an entry gets record 0, which
        // PaintRow leaves blank and ItemsListClick ignores.
        int16_t item = ListRecord(ItemsList, int16_t(top + row));
        for (int16_t column = 0; column < kColumns; ++column) KitSetItem(RowItem(row, column), item, item != 0, false);
    }
    EnableCtl(kOpenButton, SelectedItem > 0);
    KitInvalidateItems();
    // Reason 0 refreshes the rows and leaves the scroll bars alone; opening the window passes 1.
    if (reason != 0) SyncAllScrollBars();
}

void PaintRow(int16_t row) {
    int16_t item = ListRecord(ItemsList, int16_t(KitTopRow() + row));
    if (item == 0 || row >= VisibleRows()) return;
    KitDrawZoomArrow(RowItem(row, kArrow));
    char text[256];
    GetItemNumber(item, text);
    KitDrawText(RowItem(row, kNumberColumn), text, kAlignLeft);
    GetItemName(item, text);
    KitDrawText(RowItem(row, kNameColumn), text, kAlignLeft);
    FormatMoneyTrimmed(StoredDouble(kItemsTable, item, ItemAt::kPrice), 3, text);
    KitDrawText(RowItem(row, kPriceColumn), text, kAlignDecimal);
    // The highlight goes over the finished row, so the selected row is treated last, after its
    // text is drawn.
    if (item != SelectedItem) return;
    RECT r = KitItemRect(RowItem(row, kRowArea));
    EraseOrInvertRect(&r, ColourDisplay ? kColourHighlight : kInvertHighlight);
}

void ItemsListScrollRows(int16_t n) { KitScrollRows(kColumns, n, PaintRow); }

void ItemsListPaint() {
    KitFrame(kFrameA, false);
    KitFrame(kFrameB, false);
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintRow(row);
}

// Any item not above 0, such as the -1 of no selection, is sent as 0, which asks for a new item.
// The window kind travels in the low word and the item in the high word.
void ShowItem(int16_t item) {
    SelectFilterText[0] = 0;
    PostDeferred(QueueShow, MAKELONG(ItemInformationWindow, item > 0 ? item : 0));
}

void ItemsListClick(int16_t index) {
    const DisplayItem& clicked = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = clicked.id, item = clicked.recno;
    if (id < kFirstRowItem || item <= 0) return;
    // Five ids make a row: for id 1013, 1013 - 1001 = 12 and 12 % 5 = 2, the number column, and
    // 1013 - 2 = 1011 is the row area.
    int16_t column = int16_t((id - kFirstRowItem) % kColumns);
    RECT area = KitItemRect(int16_t(id - column));
    // The whole row is the area tested, so the two clicks of a double click may fall in different
    // columns.
    bool twice = IsDoubleClick(&area);
    if (column == kArrow) {
        if (KitTrackZoomArrow(id)) ShowItem(item);
    } else if (item == SelectedItem && twice) {
        ShowItem(item);
    }
    if (item != SelectedItem) {
        // Both rows must be redrawn, the old one to lose its highlight and the new one to gain it,
        // so the calls stand on either side of the change.
        InvalidateItemRow(SelectedItem);
        SelectedItem = item;
        InvalidateItemRow(item);
        EnableCtl(kOpenButton, true);
    }
}

void ItemsListButton(HWND control) {
    switch (GetDlgCtrlID(control)) {
    case kOpenButton: ShowItem(SelectedItem); break;
    case kCloseButton: PostDeferred(QueueClose, kKind); break;
    case kNewButton:
        // The old row is invalidated while SelectedItem still names it; after the reset its
        // highlight could not be found.
        InvalidateItemRow(SelectedItem);
        SelectedItem = -1;
        EnableCtl(kOpenButton, false);
        ShowItem(0);
        break;
    default: ShowItem(0); break;
    }
}

void ItemsListOpen() {
    // A window that was already open keeps its selection and scroll position; the set-up below is
    // for a fresh one.
    if (!OpenWindowKind(kKind) || WindowOpenFlag) return;
    CurrentWindowIndex = FindWindowKind(kKind);
    SetPort(CurrentWindowEntry()->window);
    // The list must be built before its length is taken for the scrolling count and its entries
    // are put into rows.
    EnsureListBuilt(ItemsList);
    SelectedItem = -1;
    SetListCountFromList(kMainListId, ItemsList);
    ItemsListRefresh(1);
}

void ItemsListClose() { SelectedItem = -1; }

}  // namespace

void InstallItemsList() {
    HandlerTable[kRefresh][kKind] = KindHandler(ItemsListRefresh);
    HandlerTable[kScrollRows][kKind] = KindHandler(ItemsListScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(ItemsListOpen);
    HandlerTable[kPaint][kKind] = KindHandler(ItemsListPaint);
    HandlerTable[kClick][kKind] = KindHandler(ItemsListClick);
    HandlerTable[kButton][kKind] = KindHandler(ItemsListButton);
    HandlerTable[kClose][kKind] = KindHandler(ItemsListClose);
}
