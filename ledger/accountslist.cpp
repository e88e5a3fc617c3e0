// accountslist.cpp -- the chart of accounts one class at a time behind six
// class tabs: the Accounts list (window kind 15), from which the user
// opens, starts and balances accounts, and Account Levels (kind 35), in
// which an account is dragged with its sub-tree to another level or
// place.
//
// Both windows show their selection list (2 the accounts list's class, 4
// Account Levels') in list 9: a run of display items per visible row from
// item 1001, 19 a row in the accounts list and 4 in Account Levels, whose
// record is the row's account where the account's level puts it. The
// header area: 1 the tab picture (PICT1100 + class), 10 to 15 the tabs'
// click zones, 20 to 25 their labels, 201 and 202 frames.
//
// Accounts list row, item k (L the account's level, 1 to 4):
//   0, 2, 4, 6   the open arrow, shown at k = 2(L - 1)
//   1, 3, 5, 7   its click zone, active at k = 2L - 1
//   8 to 11      the name at k = 7 + L (the column gives the indent)
//   12, 13, 14   type, linked mark, balance
//   15 to 18     the selection zone at k = 14 + L
#include <algorithm>
#include <cmath>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/selectlist.h"
#include "app/windowkit.h"
#include "data/tables.h"
#include "ledger/accounts.h"
#include "ledger/chartwindows.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

// The account record highlighted in the accounts list, 0 when none is. A click sets it; a change
// of tab, closing the window, or a rebuilt list that no longer holds the account sets it back to
// 0. The Edit button is enabled only while it is above 0, so a change to it while the window is
// open must be followed by UpdateAccountsListEditButton.
int16_t AccountsListSelection = 0;

namespace {

constexpr int16_t kTabPicture = 1, kInactiveZone = 9, kFirstTabZone = 10, kFirstTabLabel = 20;
constexpr int16_t kColourFrame = 201, kLastFrame = 202;
// Account Levels' rows overlap (each spans from its level's column), so
// the list lies white in the item region as one ground of its own, after
// the rows so that a click finds a row first.
constexpr int16_t kListGround = 203;
constexpr int16_t kFirstRowItem = 1001;
constexpr int16_t kTabPictures = 1100;
constexpr int16_t kColumnRules = 2230;
constexpr int16_t kHistoricalBalancesCommand = 11, kSetupMenu = 209;

// What differs between the two windows.
struct ChartListKind {
    int16_t kind;
    int16_t list;
    // Points at the global that holds the class now shown, so the shared code can both read and
    // change it for either window.
    int16_t* accountClass;
    int16_t itemsPerRow;
};
// The two records are also told apart by address (&k == &kAccountsList), so they have to be passed
// on by reference; a copy would be taken for Account Levels.
const ChartListKind kAccountsList = {AccountsListWindow, ClassTabAccountsList, &AccountsListClass, 19};
const ChartListKind kLevels = {AccountLevelsWindow, ChartClassAccountsList, &AccountLevelsClass, 4};

enum RowColumn : int16_t {
    kArrowColumn = 0,
    kNameColumn = 8,
    kTypeColumn = 12,
    kLinkedColumn = 13,
    kBalanceColumn = 14,
    kSelectColumn = 15,
};
enum ListButton : int16_t { kEditButton = 0, kNewButton = 1, kHistoryButton = 2, kLevelsButton = 3 };

int16_t RowItem(const ChartListKind& k, int16_t row, int16_t column) { return KitRowItem(k.itemsPerRow, row, column); }
int16_t RowCount(const ChartListKind& k) { return KitRowCount(k.itemsPerRow); }
int16_t VisibleRows(const ChartListKind& k) { return KitVisibleRows(k.itemsPerRow); }

// The main list entry is that of the current window, so k must describe that window. Callers take
// a result of 0 as an empty row.
int16_t RowAccount(const ChartListKind& k, int16_t row) {
    return ListRecord(k.list, int16_t(KitMainList().topRow + row));
}

// The account's level, 1 to 4 (a damaged level shows at 1).
int16_t LevelOf(int16_t account) {
    AccountNode node{};
    if (!ReadAccountNode(account, &node) || node.level < 1) return 1;
    return node.level;
}

// --- rows -------------------------------------------------------------------------------

void SetAccountsListRow(int16_t row, int16_t account) {
    int16_t level = account != 0 ? LevelOf(account) : int16_t(1);
    for (int16_t k = 0; k < kAccountsList.itemsPerRow; ++k) {
        int16_t record = 0;
        bool active = false;
        if (k < kNameColumn) {
            record = (k == 2 * (level - 1)) ? account : int16_t(0);
            active = account != 0 && k == 2 * level - 1;
        } else if (k < kTypeColumn) {
            record = k == kNameColumn - 1 + level ? account : int16_t(0);
        } else if (k < kSelectColumn) {
            record = account;
        } else {
            record = k == kSelectColumn - 1 + level ? account : int16_t(0);
            active = record != 0;
        }
        KitSetItem(RowItem(kAccountsList, row, k), record, active, false);
    }
}

void SetLevelsRow(int16_t row, int16_t account) {
    int16_t level = account != 0 ? LevelOf(account) : int16_t(1);
    for (int16_t k = 0; k < kLevels.itemsPerRow; ++k) {
        // A level 1 account is shown in the first column but stays inactive, so no drag can begin
        // on it. An account at level 3 is put at k = 2 and is active there.
        bool here = account != 0 && k == level - 1;
        KitSetItem(RowItem(kLevels, row, k), here ? account : int16_t(0), here && level > 1, false);
    }
}

void UpdateAccountsListEditButton(bool redraw) {
    EnableCtl(kEditButton, AccountsListSelection > 0);
    if (redraw) InvalidateRect(GetControlHwnd(kEditButton), nullptr, TRUE);
}

// Brings the items of each row into line with the list and the scroll position, and leaves the
// drawing to the next paint. A reason of 0 skips the scroll bars: that is what opening the window
// passes, and also the drag scrolling, which sets its own bar first.
void RefreshRows(const ChartListKind& k, int16_t reason) {
    for (int16_t row = 0; row < RowCount(k); ++row) {
        int16_t account = RowAccount(k, row);
        if (&k == &kAccountsList) SetAccountsListRow(row, account);
        else SetLevelsRow(row, account);
    }
    KitInvalidateItems();
    if (reason != 0) SyncAllScrollBars();
}

// --- painting ----------------------------------------------------------------------------

void DrawTabs(const ChartListKind& k) {
    int16_t current = *k.accountClass;
    char text[256];
    KitUseLabelFont();
    for (int16_t c = 0; c < kAccountClasses; ++c) {
        int16_t id = int16_t(kFirstTabLabel + c);
        // A tab whose label item does not exist in this window's layout is passed over.
        if (KitItemIndex(id) < 0) continue;
        // String lists count from 1 and classes from 0, hence the + 1.
        GetIndString(text, kClassNames, int16_t(c + 1));
        RECT r = KitItemRect(id);
        if (c == current) {
            EraseOrInvertRect(&r, kInvertHighlight);
            PortRecord* port = LookupPort(CurrentPort);
            // Both colours are copied before either is set, because the swap needs the old pair
            // and the same pair is put back after the label is drawn.
            COLORREF fore = port->foreColor, back = port->backColor;
            RGBForeColor(&back);
            RGBBackColor(&fore);
            DrawTextInCell(text, kAlignCentre, &r);
            RGBForeColor(&fore);
            RGBBackColor(&back);
        } else {
            DrawTextInCell(text, kAlignCentre, &r);
        }
    }
    RECT picture = KitItemRect(kTabPicture);
    // The class doubles as the offset into the tab pictures, so it is checked before it selects
    // one.
    if (current >= 0 && current < kAccountClasses) DrawPictBitmap(kTabPictures, current, &picture, kBitmapMasked);
}

// The column rules of the accounts list ('Ints' 2230: offsets from the
// list's left edge), drawn down the list.
void DrawColumnRules() {
    Handle rules = GetResource("Ints", kColumnRules);
    if (rules == nullptr || GetHandleSize(rules) < 2) return;
    const int16_t* words = reinterpret_cast<const int16_t*>(rules);
    // The first word is the number of offsets that follow. It is held to what the resource really
    // contains: 10 bytes are 5 words, so at most 4 offsets are read whatever the count says.
    int16_t count = std::min<int16_t>(words[0], int16_t(GetHandleSize(rules) / 2 - 1));
    const ItemRect& list = KitMainList().rect;
    for (int16_t i = 1; i <= count; ++i) {
        int16_t x = words[i];
        // The offset is scaled before the list's left edge is added, because that edge is already
        // a screen position.
        ScaleX(&x);
        PortMoveTo(int16_t(list.left + x), int16_t(list.top));
        PortLineTo(int16_t(list.left + x), int16_t(list.bottom - 1));
    }
}

void DrawName(int16_t id, int16_t account) {
    char name[256];
    GetAccountName(account, name);
    bool header = (ReadRecordWord(kAccountsTable, account, ChartAt::kFlags) & kChartHeader) != 0;
    KitUseFont(kDataFont, header ? kStyleBold : 0);
    RECT r = KitItemRect(id);
    DrawTextInCell(name, kAlignLeft, &r);
}

// Texts 2 to 5 of the list name the type: 2 for a header, 4 for a bank account of class 0, 5 for a
// bank account of another class, 3 for the rest. The header flag is tested first and wins over the
// bank flag. Text 1 is the linked mark, which PaintAccountsRow fetches itself.
void TypeText(int16_t account, char* text) {
    uint16_t flags = uint16_t(ReadRecordWord(kAccountsTable, account, ChartAt::kFlags));
    int16_t item = 3;
    if (flags & kChartHeader) item = 2;
    else if (flags & kChartBank) item = ReadRecordWord(kAccountsTable, account, ChartAt::kClass) == 0 ? 4 : 5;
    GetIndString(text, kAccountTypeTexts, item);
}

// The item numbers worked out here must agree with those SetAccountsListRow fills, or the text
// lands in an item that belongs to another level.
void PaintAccountsRow(int16_t row) {
    const ChartListKind& k = kAccountsList;
    int16_t account = RowAccount(k, row);
    if (account == 0 || row >= VisibleRows(k)) return;
    int16_t level = LevelOf(account);
    KitDrawZoomArrow(RowItem(k, row, int16_t(2 * (level - 1))));
    DrawName(RowItem(k, row, int16_t(kNameColumn - 1 + level)), account);
    char text[256];
    TypeText(account, text);
    KitDrawText(RowItem(k, row, kTypeColumn), text, kAlignLeft);
    if (ReadRecordWord(kAccountsTable, account, ChartAt::kFlags) & kChartLinked) {
        GetIndString(text, kAccountTypeTexts, 1);
        KitDrawText(RowItem(k, row, kLinkedColumn), text, kAlignCentre);
    }
    double balance = ReadRecordMoney(kAccountsTable, account, AccountFieldAt(AccountField::kBalance));
    KitDrawMoney(RowItem(k, row, kBalanceColumn), AccountDisplayAmount(account, balance));
    // The inversion comes last because it reverses what has already been drawn in the zone; text
    // drawn after it would not be reversed.
    if (account == AccountsListSelection) KitInvert(RowItem(k, row, int16_t(kSelectColumn - 1 + level)));
}

void PaintLevelsRow(int16_t row) {
    int16_t account = RowAccount(kLevels, row);
    if (account == 0 || row >= VisibleRows(kLevels)) return;
    DrawName(RowItem(kLevels, row, int16_t(LevelOf(account) - 1)), account);
}

// Draws the first n rows, or for a negative n the last -n rows, kept within the visible ones. With
// 10 rows visible, n = 3 draws rows 0 to 2 and n = -3 draws rows 7 to 9. PaintChartList passes the
// full number to draw them all.
void ScrollRows(const ChartListKind& k, int16_t n) {
    if (&k == &kAccountsList) DrawColumnRules();
    int16_t visible = VisibleRows(k);
    int16_t first = n >= 0 ? 0 : int16_t(std::max(0, visible + n));
    int16_t last = n >= 0 ? std::min(n, visible) : visible;
    for (int16_t row = first; row < last; ++row) {
        if (&k == &kAccountsList) PaintAccountsRow(row);
        else PaintLevelsRow(row);
    }
}

void PaintChartList(const ChartListKind& k) {
    KitFrame(kColourFrame, true);
    for (int16_t id = kColourFrame + 1; id <= kLastFrame; ++id) KitFrame(id, false);
    DrawTabs(k);
    ScrollRows(k, VisibleRows(k));
}

// --- tabs and opening -----------------------------------------------------------------------

bool ClickTab(const ChartListKind& k, int16_t id) {
    if (id == kInactiveZone) return true;
    if (id < kFirstTabZone || id >= kFirstTabZone + kAccountClasses) return false;
    int16_t cls = int16_t(id - kFirstTabZone);
    if (cls == *k.accountClass) return true;
    // The selected account belongs to the class being left, so the selection goes before the class
    // changes.
    if (&k == &kAccountsList) AccountsListSelection = 0;
    *k.accountClass = cls;
    KitMainList().topRow = 0;
    PostDeferred(QueueListChanged, k.list);
    for (int16_t c = 0; c < kAccountClasses; ++c) InvalDisplayItemById(int16_t(kFirstTabLabel + c), 0);
    InvalDisplayItemById(kTabPicture, 0);
    if (&k == &kAccountsList) UpdateAccountsListEditButton(true);
    return true;
}

// Returns false, with no items set, unless the window was opened, WindowOpenFlag is clear and the
// window could be made current. The list has to be built before its count is handed to the window
// and before the rows are filled from it.
bool OpenChartList(const ChartListKind& k) {
    if (!OpenWindowKind(k.kind) || WindowOpenFlag || !KitMakeKindCurrent(k.kind)) return false;
    EnsureListBuilt(k.list);
    for (int16_t id = kTabPicture; id <= kListGround; ++id) {
        // Of the items outside the rows only the tabs' click zones and the list ground take
        // clicks. A click on the ground falls through the handlers, since its id is neither a tab
        // nor as high as 1001.
        bool tab = id >= kFirstTabZone && id < kFirstTabZone + kAccountClasses;
        KitSetItem(id, 0, tab || id == kListGround, false);
    }
    SetListCountFromList(kMainListId, k.list);
    RefreshRows(k, 0);
    return true;
}

// --- the accounts list -----------------------------------------------------------------------

void AccountsListRefresh(int16_t reason) {
    RefreshRows(kAccountsList, reason);
    UpdateAccountsListEditButton(false);
}
void AccountsListScrollRows(int16_t n) { ScrollRows(kAccountsList, n); }
void AccountsListPaint() { PaintChartList(kAccountsList); }

void OpenAccountsList() {
    if (OpenChartList(kAccountsList)) UpdateAccountsListEditButton(false);
}

void InvalidateSelection(int16_t account) {
    if (account == 0) return;
    int16_t row = int16_t(IndexInList(account, ClassTabAccountsList) - KitMainList().topRow);
    // An account scrolled out of view has nothing on the screen to redraw.
    if (row < 0 || row >= VisibleRows(kAccountsList)) return;
    InvalDisplayItemById(RowItem(kAccountsList, row, int16_t(kSelectColumn - 1 + LevelOf(account))), 0);
}

void AccountsListClick(int16_t index) {
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    // Tabs and the other header items are sorted out first, because the arithmetic below holds
    // only for ids from 1001 on.
    if (ClickTab(kAccountsList, item.id) || item.id < kFirstRowItem) return;
    int16_t k = int16_t((item.id - kFirstRowItem) % kAccountsList.itemsPerRow);
    int16_t account = item.recno;
    if (account == 0) return;
    if (k < kNameColumn) {
        if (KitTrackZoomArrow(int16_t(item.id - 1))) PostDeferred(QueueShow, MAKELONG(AccountInformationWindow, account));
        return;
    }
    // The name, type, linked mark and balance columns do not react; selecting goes through the
    // selection zone. Item 1036, for example, is 35 past the first, so row 1 and k = 16, the
    // selection zone of a level 2 account.
    if (k < kSelectColumn) return;
    RECT r = KitItemRect(item.id);
    // The double click is tested only on the account already selected, so the first click of a
    // pair selects and the second opens the account.
    if (account == AccountsListSelection && IsDoubleClick(&r)) {
        PostDeferred(QueueShow, MAKELONG(AccountInformationWindow, account));
    }
    if (account == AccountsListSelection) return;
    // Painting inverts the row whose account equals the selection, so both the old row and the new
    // one have to be redrawn, the old one while its number is still known.
    InvalidateSelection(AccountsListSelection);
    AccountsListSelection = account;
    InvalidateSelection(account);
    UpdateAccountsListEditButton(true);
}

void AccountsListButton(HWND control) {
    switch (int16_t(GetDlgCtrlID(control))) {
    case kEditButton:
        if (AccountsListSelection > 0) PostDeferred(QueueShow, MAKELONG(AccountInformationWindow, AccountsListSelection));
        break;
    case kNewButton:
        SelectFilterText[0] = 0;
        // An existing account is passed as its record number, a new one as its class negated:
        // class 2 goes as -2, and class 0 as 0.
        PostDeferred(QueueShow, MAKELONG(AccountInformationWindow, int16_t(-AccountsListClass)));
        break;
    case kHistoryButton:
        PostDeferred(QueueMenuCommand, MAKELONG(kHistoricalBalancesCommand, kSetupMenu));
        break;
    case kLevelsButton:
        // The high word carries the class shown here, so that Account Levels can come up on the
        // same tab.
        PostDeferred(QueueShow, MAKELONG(AccountLevelsWindow, AccountsListClass));
        break;
    default: break;
    }
}

void AccountsListClose() { AccountsListSelection = 0; }

// After list 2 was rebuilt: a selection that left the list is dropped.
void RefreshAccountsList() {
    if (AccountsListSelection == 0 || IsInList(AccountsListSelection, ClassTabAccountsList)) return;
    AccountsListSelection = 0;
    // The list can be rebuilt while the window is closed, and then there is no button to update.
    if (FindWindowKind(AccountsListWindow) >= 0) UpdateAccountsListEditButton(true);
}

// --- Account Levels ---------------------------------------------------------------------------

void LevelsRefresh(int16_t reason) { RefreshRows(kLevels, reason); }
void LevelsScrollRows(int16_t n) { ScrollRows(kLevels, n); }
void LevelsPaint() { PaintChartList(kLevels); }
void LevelsOpen() { OpenChartList(kLevels); }
void LevelsClose() {}

// Shows the window on class cls; a value outside the classes means the class it last had. If the
// window is open and the class changes, it is brought forward and its list is rebuilt through the
// queue. If it is closed, it is opened with a fresh list.
void LevelsShow(int16_t cls) {
    if (cls < 0 || cls >= kAccountClasses) cls = AccountLevelsClass;
    bool open = FindWindowKind(AccountLevelsWindow) >= 0;
    if (cls != AccountLevelsClass) {
        AccountLevelsClass = cls;
        if (open) {
            OpenWindowKind(AccountLevelsWindow);
            if (KitMakeKindCurrent(AccountLevelsWindow)) {
                KitMainList().topRow = 0;
                InvalDisplayItemById(kTabPicture, 0);
                for (int16_t c = 0; c < kAccountClasses; ++c) InvalDisplayItemById(int16_t(kFirstTabLabel + c), 0);
            }
            PostDeferred(QueueListChanged, ChartClassAccountsList);
            return;
        }
        // The list still holds the accounts of the former class. Disposing of it makes
        // EnsureListBuilt in OpenChartList build it again for the new one.
        DisposeList(ChartClassAccountsList);
    }
    if (open) OpenWindowKind(AccountLevelsWindow);
    else LevelsOpen();
}

void LevelsButton(HWND) { PostDeferred(QueueClose, AccountLevelsWindow); }

// While a drag holds the pointer above or below the list, the list
// scrolls one row towards it (down only while rows remain).
void ScrollWhileDragging() {
    POINT p{};
    GetMouse(&p);
    ListEntry& list = KitMainList();
    int16_t top = list.topRow;
    if (p.y < list.rect.top && top > 0) --top;
    else if (p.y >= list.rect.bottom && top + VisibleRows(kLevels) < ListRecordCount(ChartClassAccountsList)) ++top;
    if (top == list.topRow) return;
    list.topRow = top;
    // RefreshRows is called with reason 0 below and so leaves the scroll bar alone; it has to be
    // set here.
    SyncListScrollBar(GetControlHwnd(kMainListId), FindListEntry(kMainListId));
    RefreshRows(kLevels, 0);
    // The rows are painted at once, because the drag holds control until the button is released
    // and the list should follow the pointer.
    UpdateWindow(CurrentWindowEntry()->window);
}

// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(x + 0.5)
// alone would give -2. A drag of half a column thus counts the same to the left and to the right.
int32_t RoundHalfAway(double x) { return int32_t(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5)); }

// The outline of the dragged account and the rows below it that are
// deeper (its sub-tree as far as it shows).
HRGN DragOutline(int16_t row, int16_t column, const RECT& clicked) {
    // The caller owns the region returned and must delete it. The column counts from 0, hence the
    // - 1 on each level; the first empty row, or row no deeper than the dragged account, ends the
    // sub-tree.
    HRGN outline = CreateRectRgnIndirect(&clicked);
    for (int16_t r = int16_t(row + 1); r < VisibleRows(kLevels); ++r) {
        int16_t account = RowAccount(kLevels, r);
        if (account == 0 || LevelOf(account) - 1 <= column) break;
        RECT at = KitItemRect(RowItem(kLevels, r, int16_t(LevelOf(account) - 1)));
        RECT band{at.left, at.top, clicked.right, at.bottom};
        HRGN part = CreateRectRgnIndirect(&band);
        CombineRgn(outline, outline, part, RGN_OR);
        DeleteObject(part);
    }
    return outline;
}

void LevelsClick(int16_t index) {
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    if (ClickTab(kLevels, item.id) || item.id < kFirstRowItem || item.recno == 0) return;
    // Account, row, column and rectangle are taken before the drag starts, because
    // ScrollWhileDragging refills the row items and this item may then stand for another account.
    int16_t account = item.recno;
    int16_t row = int16_t((item.id - kFirstRowItem) / kLevels.itemsPerRow);
    int16_t column = int16_t((item.id - kFirstRowItem) % kLevels.itemsPerRow);
    RECT clicked = KitItemRect(item.id);
    POINT start = LastClickPoint;
    // The width of one level step, measured between the columns of levels 2 and 3.
    int16_t pitch = int16_t(KitItemRect(RowItem(kLevels, 0, 2)).left - KitItemRect(RowItem(kLevels, 0, 1)).left);
    const ListEntry& list = KitMainList();
    int16_t rowHeight = list.rowHeight > 0 ? list.rowHeight : int16_t(1);
    RECT listRect{list.rect.left, list.rect.top, list.rect.right, list.rect.bottom};
    // The limits apply to the pointer, not to the outline. Adding the pointer's offset within the
    // clicked item lets the outline's left edge travel from the level 2 column to the level 4
    // column.
    int16_t dx = int16_t(start.x - clicked.left), dy = int16_t(start.y - clicked.top);
    RECT limit{KitItemRect(RowItem(kLevels, 0, 1)).left + dx, listRect.top + dy,
               KitItemRect(RowItem(kLevels, 0, 3)).left + dx + 1, listRect.bottom - rowHeight / 3};
    int16_t grow = 20;
    ScaleX(&grow);
    RECT slop{listRect.left - grow, listRect.top - grow, listRect.right + grow, listRect.bottom + grow};
    HRGN outline = DragOutline(row, column, clicked);
    DWORD moved = DragGrayRgn(outline, start, &limit, &slop, 0, ScrollWhileDragging);
    DeleteObject(outline);
    // An aborted drag changes nothing, and a pitch of 0 could not be divided by.
    if (moved == kDragAborted || pitch <= 0) return;
    int16_t dh = int16_t(LOWORD(moved)), dv = int16_t(HIWORD(moved));
    bool header = (ReadRecordWord(kAccountsTable, account, ChartAt::kFlags) & kChartHeader) != 0;
    int32_t levelIndex = column + RoundHalfAway(double(dh) / pitch);
    // Level indexes count from 0 here, so an account never reaches level 1, a header goes to level
    // 3 at most and other accounts to level 4. With a pitch of 30, a drag of 50 to the right from
    // column 1 is 1.67 steps, rounded to 2: index 3, which a header has cut to 2.
    levelIndex = std::clamp<int32_t>(levelIndex, 1, header ? 2 : 3);
    int32_t rowsMoved = int32_t(std::floor(double(dv) / rowHeight));
    // The row comes from the pointer's movement plus topRow as it is after the drag, so rows
    // scrolled by on the way are counted. The floor makes any move upwards at least one row: -5
    // with rows 20 high gives -1. A purely sideways drag names the row above the account, not the
    // account itself.
    int32_t target = row + list.topRow + (dv == 0 ? -1 : rowsMoved);
    // The inner max keeps the upper bound from falling below the lower one when the list is empty.
    target = std::clamp<int32_t>(target, 0, std::max(0, ListRecordCount(ChartClassAccountsList) - 1));
    MoveAccount(account, int16_t(levelIndex + 1), ListRecord(ChartClassAccountsList, int16_t(target)));
}

}  // namespace

void InstallAccountsList() {
    constexpr int16_t kind = AccountsListWindow;
    HandlerTable[kRefresh][kind] = KindHandler(AccountsListRefresh);
    HandlerTable[kScrollRows][kind] = KindHandler(AccountsListScrollRows);
    HandlerTable[kOpen][kind] = KindHandler(OpenAccountsList);
    HandlerTable[kPaint][kind] = KindHandler(AccountsListPaint);
    HandlerTable[kClick][kind] = KindHandler(AccountsListClick);
    HandlerTable[kButton][kind] = KindHandler(AccountsListButton);
    HandlerTable[kClose][kind] = KindHandler(AccountsListClose);
    // The rebuild of the list reaches this window through the module table, not through a window
    // handler.
    Modules.RefreshAccountsList = RefreshAccountsList;
}

void InstallAccountLevels() {
    constexpr int16_t kind = AccountLevelsWindow;
    HandlerTable[kRefresh][kind] = KindHandler(LevelsRefresh);
    HandlerTable[kScrollRows][kind] = KindHandler(LevelsScrollRows);
    HandlerTable[kOpen][kind] = KindHandler(LevelsOpen);
    HandlerTable[kPaint][kind] = KindHandler(LevelsPaint);
    HandlerTable[kClick][kind] = KindHandler(LevelsClick);
    HandlerTable[kButton][kind] = KindHandler(LevelsButton);
    HandlerTable[kClose][kind] = KindHandler(LevelsClose);
    // Account Levels also has a show handler, since it can be asked for together with a class.
    HandlerTable[kShow][kind] = KindHandler(LevelsShow);
}
