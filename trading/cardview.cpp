// cardview.cpp -- View Card File (window kind 41): the cards of one type
// or of all types in name order, narrowed by identifiers and the start of
// the address code (selection list 17, which the list layer builds from
// CardViewType, CardViewIdentifiers and CardViewCodeFilter), with a name
// search, Erase and the dial button.
//
// Items (resources/mvtxres/cards.mvr): 1 the name searched for, 2 the
// type filter, 3 the identifiers, 4 the address code, 5 the dial button,
// 6 the number of cards listed, 7 to 10 frames; then five fixed items per
// visible row from 1001 (arrow, name, first phone, type, balance), whose
// record is the card of that row. The list frame is list 9 (4105).
#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/namesearch.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "trading/cards.h"
#include "trading/dial.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

// Shows the card file as scrolling rows over selection list 17 and keeps one card selected.
// Changing a filter only stores it and posts a rebuild of the list; CardViewRefresh binds the
// cards from topRow on to the row items, and a click reads its card back from there.
// CardViewSelected holds a card number, not a row, so it stays right while the list scrolls or is
// rebuilt. SelectCard moves it, scrolls if needed, and brings the Open button, the dial button and
// the Erase menu text into line.
char CardViewSearchText[33] = "";
// 0 means no selection, which disables the Open and dial buttons.
int16_t CardViewSelected = 0;

namespace {

constexpr int16_t kKind = ViewCardFileWindow;
enum Item : int16_t {
    kSearchField = 1,
    kTypeFilter = 2,
    kIdentifierFilter = 3,
    kCodeFilter = 4,
    kDialButton = 5,
    kCountItem = 6,
    kLabelFrame = 7,
    kFirstFrame = 8,
    kLastFrame = 10,
    kFirstRowItem = 1001,
};
enum Column : int16_t { kArrowColumn = 0, kNameColumn = 1, kPhoneColumn = 2, kTypeColumn = 3, kBalanceColumn = 4 };
// The distance between the ids of neighbouring rows, so it must equal the number of Column values.
constexpr int16_t kColumns = 5;
constexpr int16_t kOpenButton = 1, kNewButton = 2;
constexpr int16_t kTypeFilterNames = 1721;
constexpr int16_t kDialPicture = 1720;
constexpr int16_t kFirstNameSeparatorItem = 1, kEraseTextItem = 2, kCardEntryOpenItem = 3;
constexpr int16_t kHighlightLeft = 31, kHighlightRight = 471;
constexpr int kSearchLength = 32, kCodeLength = 10;

// Row 2, column 3 is 1001 + 5 x 2 + 3 = 1014; ClickRow takes the id apart with the same two
// constants.
int16_t RowItem(int16_t row, int16_t column) { return int16_t(kFirstRowItem + kColumns * row + column); }

bool MakeKindCurrent() { return KitMakeKindCurrent(kKind); }

// A reference into the current window's list entries, so SelectCard can scroll by assigning
// topRow. This window must be the current one.
ListEntry& MainList() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

// Probes the arrow ids 1001, 1006, 1011 and so on until one is missing, so the window's rows must
// be numbered without a gap.
int16_t RowCount() {
    int16_t rows = 0;
    while (KitItemIndex(RowItem(rows, kArrowColumn)) >= 0) ++rows;
    return rows;
}

int16_t VisibleRows() {
    int16_t rows = RowCount();
    int16_t visible = MainList().visibleRows;
    // A list count of 0, or one above the rows that have items, falls back to the row count, so
    // painting never addresses a row without items.
    return visible > 0 && visible < rows ? visible : rows;
}

// The row band that carries the highlight.
RECT RowBand(int16_t row) {
    RECT r = KitItemRect(RowItem(row, kArrowColumn));
    RECT last = KitItemRect(RowItem(row, kBalanceColumn));
    // Both distances are unscaled and measured from the list's left edge, so they are scaled
    // before the edge is added. The right end never passes the balance column.
    int16_t left = kHighlightLeft, right = kHighlightRight;
    ScaleX(&left);
    ScaleX(&right);
    const ItemRect& list = MainList().rect;
    return RECT{list.left + left, r.top, std::min<LONG>(list.left + right, last.right), r.bottom};
}

void InvalidateCardRow(int16_t card) {
    if (card == 0) return;
    // A card missing from the list has a negative index and so a negative row, and drops out
    // together with cards scrolled out of view.
    int16_t row = int16_t(IndexInList(card, CardFileList) - MainList().topRow);
    if (row < 0 || row >= VisibleRows()) return;
    RECT r = RowBand(row);
    InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
}

void UpdateEraseItem() {
    if (CardViewSelected == 0) {
        ResetEraseItem();
        return;
    }
    char text[256];
    GetIndString(text, kCardViewMessages, kEraseTextItem);
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

void SetSelectionControls() {
    EnableCtl(kOpenButton, CardViewSelected != 0);
    KitSetItem(kDialButton, 0, CardViewSelected != 0, true);
}

void CardViewRefresh(int16_t reason) {
    int16_t top = MainList().topRow;
    int16_t count = ListRecordCount(CardFileList);
    // Runs over all rows that have items, also past the end of the list: a row without a card
    // becomes inactive with record 0 and keeps no earlier card's number.
    for (int16_t row = 0; row < RowCount(); ++row) {
        int16_t card = ListRecord(CardFileList, int16_t(top + row));
        for (int16_t column = 0; column < kColumns; ++column) {
            KitSetItem(RowItem(row, column), card, card != 0, false);
        }
    }
    KitSetItem(kCountItem, count, true, false);
    KitInvalidateItems();
    // SelectCard passes 0 because it has already set the one scroll bar it moved.
    if (reason != 0) SyncAllScrollBars();
}

// Moves the selection to `card`, scrolling it into view.
void SelectCard(int16_t card) {
    if (card == CardViewSelected) return;
    // Must come before topRow changes, because the old card's row is worked out from it.
    InvalidateCardRow(CardViewSelected);
    CardViewSelected = card;
    int16_t index = IndexInList(card, CardFileList);
    int16_t top = MainList().topRow, visible = VisibleRows();
    if (index >= 0 && (index < top || index >= top + visible)) {
        int16_t count = ListRecordCount(CardFileList);
        // Brings the card near the middle. With 10 rows visible and top 0, index 30 gives top 30 -
        // (10 - 1 - 5) = 26, the fifth row; with top 20, index 5 gives top 0. The next lines stop
        // at the ends: of 50 cards, index 48 gives 44, cut to 40.
        top = index < top ? int16_t(index - visible / 2) : int16_t(index - (visible - 1 - visible / 2));
        if (top > count - visible) top = int16_t(count - visible);
        if (top < 0) top = 0;
        MainList().topRow = top;
        SyncListScrollBar(GetControlHwnd(kMainListId), FindListEntry(kMainListId));
        CardViewRefresh(0);
    } else {
        // Without scrolling only the new row needs a redraw. For card 0, or a card outside the
        // list, this does nothing.
        InvalidateCardRow(card);
    }
    SetSelectionControls();
    UpdateEraseItem();
}

// Searches list 17 for the typed name, on from the selected card when the
// text begins its name or comes after it, so that repeating the search
// steps through the cards that begin with it.
void SearchName(const char* text) {
    int16_t count = ListRecordCount(CardFileList);
    if (text[0] == 0 || count == 0) return;
    char key[256], name[256];
    CopyString(text, key);
    AnsiUpper(key);
    int16_t start = -1;
    if (CardViewSelected != 0) {
        GetCardName(CardViewSelected, name);
        AnsiUpper(name);
        int16_t at = IndexInList(CardViewSelected, CardFileList);
        // With BAKER selected, BAK begins its name and SMITH comes after it, so both search from
        // the next card; for ADAMS, which comes before it, start stays -1.
        if (at >= 0 && (NameBeginsWith(name, key, false) || CompareStrings(key, name) > 0)) start = int16_t(at + 1);
    }
    int16_t matches = 0, exact = 0;
    FindInList(false, text, CardFileList, &start, &matches, &exact);
    // The position is forced into the list, so any search of a list with cards ends on a card,
    // even when the text lies beyond the last name.
    if (start >= count) start = int16_t(count - 1);
    if (start < 0) start = 0;
    SelectCard(ListRecord(CardFileList, start));
}

// --- painting -----------------------------------------------------------------------

void PaintRow(int16_t row) {
    int16_t card = ListRecord(CardFileList, int16_t(MainList().topRow + row));
    if (card == 0 || row >= VisibleRows()) return;
    KitDrawZoomArrow(RowItem(row, kArrowColumn));
    char text[256], first[256];
    // An individual's last name fills the first 16 bytes of the name and the first name the next
    // 16, while another card's name may use all 32. For such a card the bytes at kFirstName are
    // the name's second half, so they are used only with the individual flag.
    StoredText(kCardsTable, card, CardAt::kName, CardIsIndividual(card) ? CardAt::kPartRoom : CardAt::kNameRoom, text);
    StoredText(kCardsTable, card, CardAt::kFirstName, CardAt::kPartRoom, first);
    if (CardIsIndividual(card) && first[0] != 0) {
        char separator[256];
        GetIndString(separator, kCardViewMessages, kFirstNameSeparatorItem);
        ConcatString(text, separator, text);
        ConcatString(text, first, text);
    }
    KitDrawText(RowItem(row, kNameColumn), text, kAlignLeft);
    StoredText(kCardsTable, card, CardAt::kPhone, CardAt::kPhoneRoom, text);
    KitDrawText(RowItem(row, kPhoneColumn), text, kAlignLeft);
    int16_t type = CardTypeOf(card);
    // Types count from 0 and the strings from 1.
    GetIndString(text, kCardTypeNames, int16_t(type + 1));
    KitDrawText(RowItem(row, kTypeColumn), text, kAlignLeft);
    if (type == kCustomerCard || type == kSupplierCard) {
        double balance = StoredDouble(kCardsTable, card, CardAt::kBalance);
        // A supplier's balance is shown with its sign turned: a stored -250 appears as 250.
        KitDrawMoney(RowItem(row, kBalanceColumn), type == kSupplierCard ? -balance : balance);
    }
    if (card != CardViewSelected) return;
    // The highlight comes last because it is applied over the texts already drawn.
    RECT band = RowBand(row);
    if (!ColourDisplay) {
        EraseOrInvertRect(&band, kInvertHighlight);
        return;
    }
    PortRecord* port = LookupPort(CurrentPort);
    // Copied by value and set again afterwards, so the highlight colour does not carry over into
    // later drawing.
    COLORREF kept = port->fillColor;
    SetFillColor(&ColourTable[6]);
    EraseOrInvertRect(&band, kColourHighlight);
    SetFillColor(&kept);
}

void CardViewScrollRows(int16_t n) {
    int16_t visible = VisibleRows();
    // Paints only the rows a scroll uncovered: with 12 visible, n = 3 paints rows 0 to 2 and n =
    // -3 rows 9 to 11. A larger n is cut to the visible rows.
    int16_t first = n >= 0 ? 0 : int16_t(std::max(0, visible + n));
    int16_t last = n >= 0 ? std::min(n, visible) : visible;
    for (int16_t row = first; row < last; ++row) PaintRow(row);
}

void CardViewPaint() {
    KitFrame(kLabelFrame, true);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
    KitDrawText(kSearchField, CardViewSearchText, kAlignLeft);
    char text[256];
    // While the type filter is the edited field, painting leaves it alone.
    if (KitEditedField() != kTypeFilter) {
        RECT r = KitItemRect(kTypeFilter);
        GetIndString(text, kTypeFilterNames, int16_t(CardViewType + 1));
        KitUseDataFont();
        DrawPopUpFieldStd(&r, text);
    }
    IdentifiersToText(CardViewIdentifiers, text);
    KitDrawText(kIdentifierFilter, text, kAlignLeft);
    KitDrawText(kCodeFilter, CardViewCodeFilter, kAlignLeft);
    KitDrawPicture(kDialButton, kDialPicture);
    NumToString(ListRecordCount(CardFileList), text);
    KitDrawText(kCountItem, text, kAlignRight);
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintRow(row);
}

// --- fields -------------------------------------------------------------------------

void EnterViewField(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    switch (id) {
    case kSearchField:
        SetTextEntry();
        e->maximumLength = kSearchLength;
        CopyString(CardViewSearchText, EditBuffer);
        break;
    case kIdentifierFilter:
        SetLetterEntry();
        // Room for each letter of the alphabet once.
        e->maximumLength = 26;
        IdentifiersToText(CardViewIdentifiers, EditBuffer);
        break;
    case kCodeFilter:
        SetTextEntry();
        e->maximumLength = kCodeLength;
        CopyString(CardViewCodeFilter, EditBuffer);
        break;
    default: break;
    }
}

void LeaveViewField(int16_t id) {
    char text[256];
    CopyString(EditBuffer, text);
    TrimSpaces(text);
    if (id == kSearchField) {
        SearchName(text);
        CopyStringMax(text, CardViewSearchText, kSearchLength);
        // The search field leads on to the identifiers only when it is empty and a key ended the
        // edit. With text in it editMode stays as it is, so the same search can be repeated.
        if (text[0] == 0 && KeyAction >= kKeyDown) KitSetEditMode(kIdentifierFilter);
        return;
    }
    if (id == kIdentifierFilter) {
        uint8_t set[4];
        TextToIdentifiers(text, set);
        // The sets are compared, not the typed text, so another way of typing the same set causes
        // no rebuild.
        if (std::memcmp(set, CardViewIdentifiers, 4) != 0) {
            std::memcpy(CardViewIdentifiers, set, 4);
            PostDeferred(QueueListChanged, CardFileList);
        }
    } else if (id == kCodeFilter && std::strcmp(text, CardViewCodeFilter) != 0) {
        CopyStringMax(text, CardViewCodeFilter, kCodeLength);
        PostDeferred(QueueListChanged, CardFileList);
    }
    // The range leaves out the search field, so moving on from a filter goes between the
    // identifiers and the address code.
    NextField(kIdentifierFilter, kCodeFilter);
}

void CardViewFieldEdit(bool entering) {
    int16_t id = CurrentWindowEntry()->editMode;
    if (entering) EnterViewField(id);
    else LeaveViewField(id);
}

// --- clicks, buttons, Erase -------------------------------------------------------------

void ShowCard(int16_t card) {
    // Card 0 must not be posted from here, because Card File Entry shown with 0 is what the New
    // button asks for. The low word is the window kind, the high word the card.
    if (card != 0) PostDeferred(QueueShow, MAKELONG(CardFileEntryWindow, card));
}

void ClickRow(int16_t id, int16_t card) {
    int16_t column = int16_t((id - kFirstRowItem) % kColumns);
    if (column == kArrowColumn) {
        // The answer decides only about opening; the card is selected either way.
        bool released = KitTrackZoomArrow(id);
        SelectCard(card);
        if (released) ShowCard(card);
        return;
    }
    RECT r = RowBand(int16_t((id - kFirstRowItem) / kColumns));
    bool twice = IsDoubleClick(&r);
    // A double click opens only a card that is already selected: on another row the first click
    // selects and the second opens.
    if (card == CardViewSelected) {
        if (twice) ShowCard(card);
        return;
    }
    SelectCard(card);
}

void CardViewClick(int16_t index) {
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = item.id, card = item.recno;
    if (id >= kFirstRowItem) {
        ClickRow(id, card);
        return;
    }
    switch (id) {
    case kTypeFilter: {
        RECT r = KitItemRect(kTypeFilter);
        StringList names = LoadStringList(kTypeFilterNames);
        int16_t chosen = TrackPopUpListStd(&r, names, CardViewType);
        DisposHandle(names);
        // The choices are the chain indexes 0 to 4, all cards and then the four types; any other
        // answer leaves the filter alone.
        if (chosen != CardViewType && chosen >= 0 && chosen < CardsHeader::kChains) {
            CardViewType = chosen;
            PostDeferred(QueueListChanged, CardFileList);
            InvalDisplayItemById(kTypeFilter, 1);
        }
        break;
    }
    case kDialButton:
        if (KitTrackPicture(kDialButton, kDialPicture)) DialCard(CardViewSelected);
        break;
    case kSearchField: case kIdentifierFilter: case kCodeFilter: KitSetEditMode(id); break;
    default: break;
    }
}

void CardViewButton(HWND control) {
    switch (GetDlgCtrlID(control)) {
    case kOpenButton: ShowCard(CardViewSelected); break;
    case kNewButton:
        SelectFilterText[0] = 0;
        // The filter is one above the card type, so filter 2, suppliers, gives type 1. With all
        // cards listed it names no type, and EntryCardType is used.
        NewCardType = CardViewType > 0 ? int16_t(CardViewType - 1) : EntryCardType;
        PostDeferred(QueueShow, MAKELONG(CardFileEntryWindow, 0));
        break;
    default: break;
    }
}

// Card File Entry showing the card refuses first, before any question is
// asked or any window closed.
void CardViewErase(bool menuTextOnly) {
    // The same handler also keeps the menu's wording up to date; in that case nothing is deleted.
    if (menuTextOnly) {
        UpdateEraseItem();
        return;
    }
    int16_t card = CardViewSelected;
    if (card == 0) return;
    if (CurrentCard == card) RefuseWhileKindOpenInd(kCardViewMessages, kCardEntryOpenItem, CardFileEntryWindow);
    // AbortFlag is tested first, so a refusal above is not followed by the checks and alerts of
    // CanDeleteCard.
    if (AbortFlag || !CanDeleteCard(card)) return;
    // The selection is not cleared here; RefreshCardView does that once the list has been rebuilt
    // without the card.
    DeleteCard(card);
}

void CardViewClose() {
    HideEditField();
    // Only the selection is dropped; the search text and the filters keep their values for the
    // next opening.
    CardViewSelected = 0;
    if (!AbortFlag) ResetEraseItem();
}

void CardViewOpen() {
    if (!OpenWindowKind(kKind) || WindowOpenFlag || !MakeKindCurrent()) return;
    // The list must exist before its count and its records are read below.
    EnsureListBuilt(CardFileList);
    for (int16_t id = kSearchField; id <= kLastFrame; ++id) {
        // The dial button is left to SetSelectionControls, which ties it to the selection.
        if (id != kDialButton) KitSetItem(id, 0, true, false);
    }
    SetListCountFromList(kMainListId, CardFileList);
    // A reason other than 0 also makes the scroll bars follow the new count.
    CardViewRefresh(1);
    SetSelectionControls();
    KitSetEditMode(kSearchField);
    EditCurrentField(true);
}

void CardViewShow(int16_t) { CardViewOpen(); }

// After list 17 was rebuilt: a selected card that left the list is no
// longer selected.
void RefreshCardView() {
    if (CardViewSelected == 0 || IsInList(CardViewSelected, CardFileList)) return;
    CardViewSelected = 0;
    // The selection is cleared even while the window is closed; only the controls need the window.
    if (FindWindowKind(kKind) < 0) return;
    SetSelectionControls();
    // The Erase text is changed only when this window is in front, so the wording set for another
    // window stays.
    if (FrontWindow() == WindowTable[FindWindowKind(kKind)].window) UpdateEraseItem();
}

}  // namespace

// RefreshCardView goes into Modules and not into the table of window handlers, since it must also
// run while no such window is open.
void InstallCardView() {
    HandlerTable[kRefresh][kKind] = KindHandler(CardViewRefresh);
    HandlerTable[kScrollRows][kKind] = KindHandler(CardViewScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(CardViewOpen);
    HandlerTable[kPaint][kKind] = KindHandler(CardViewPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(CardViewFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(CardViewClick);
    HandlerTable[kButton][kKind] = KindHandler(CardViewButton);
    HandlerTable[kClose][kKind] = KindHandler(CardViewClose);
    HandlerTable[kShow][kKind] = KindHandler(CardViewShow);
    HandlerTable[kErase][kKind] = KindHandler(CardViewErase);
    Modules.RefreshCardView = RefreshCardView;
}
