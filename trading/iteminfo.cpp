// iteminfo.cpp -- Item Information (window kind 34): the user types an
// item number to find or create an item, and edits its name, accounts,
// selling price, selling unit and sales VAT code.
//
// A new item exists from the moment its number is typed. Window flag bit
// 0 says the item shown was loaded or changed; an item only created and
// never changed is deleted again when the user moves to another item,
// provided nothing counts it.
//
// Items: 1 the number, 2 the name, 3 the income account, 4/5 the zoom
// arrow of the income account (drawn in 4, clicked in 5), 6 the selling
// price, 7 the selling unit, 8 the sales VAT code (pop-up), 9 its rate, 10
// the purchase account, 101 to 103 frames. Each field's code is its item's
// id. Buttons: 1 OK (finishes the item), 2 Sales History.
#include <cstring>

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/lookups.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "data/tables.h"
#include "ledger/vat.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/items.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

// Runs a window that edits one item record in place: each field is stored as the user leaves it,
// and there is no separate copy to commit or cancel. CurrentItem names the record on show, 0 for
// none, and nearly every routine reads it. A typed or chosen number leads to LoadItem for an
// existing record or CreateItem for a new one; ItemInfoFieldEdit then fills the edit buffer on
// entry and hands it to a Leave routine on exit. AbortFlag tells callers that a step was refused,
// so it is tested before moving on.
int16_t CurrentItem = 0;
// The number text while no item is shown. ItemInfoPaint draws it, and entering the number field
// moves it into the edit buffer.
char ItemNumberDraft[14] = "";
// This and the defaults below take their values from the last item loaded and from later edits to
// those fields, until ResetItemDefaults puts back the starting values.
int16_t ItemPurchaseAccountDefault = 0;
int16_t ItemVatCodeDefault = 1;
char ItemUnitDefault[6] = "";
double ItemPriceDefault = 0;

namespace {

constexpr int16_t kKind = ItemInformationWindow;
enum Item : int16_t {
    kNumber = 1,
    kName = 2,
    kIncomeAccount = 3,
    kZoomArrow = 4,
    kZoomClick = 5,
    kPrice = 6,
    kUnit = 7,
    kVatCode = 8,
    kVatRate = 9,
    kPurchaseAccount = 10,
    kFirstFrame = 101,
    kLastFrame = 103,
};
// The upper bound for RefreshItems and for NextField; the frames from 101 up stay outside both
// loops.
constexpr int16_t kLastItem = 10;
enum ItemMessage : int16_t {
    kEmptyNumberItem = 5,
    kUsedInSalesQuestionItem = 6,
    kNumberTakenItem = 7,
    kChooseAccountItem = 8,
    kEraseTextItem = 9,
    kNoVatCodeItem = 10,
    kWildcardItem = 11,
};
constexpr int16_t kOkButton = 1, kHistoryButton = 2;
constexpr int16_t kItemRowStyle = 2;
constexpr int16_t kIncomeLinkedAccount = 10;
constexpr int16_t kVatCodes = 10;
// Local names for two framework window flags. kForOneItem is set by ItemInfoShow and makes OK
// close the window instead of asking for another number.
constexpr int16_t kLoaded = kWindowUnrecorded, kForOneItem = kWindowShownByQueue;

bool MakeKindCurrent() { return KitMakeKindCurrent(kKind); }

WindowEntry* Entry() { return CurrentWindowEntry(); }
// True after a load as well as after an edit, so it really means that the item must be kept:
// DropFreshItem leaves such an item alone.
bool ItemChanged() { return (Entry()->windowFlags & kLoaded) != 0; }
void MarkChanged() { Entry()->windowFlags |= kLoaded; }

int16_t Word(int offset) { return StoredWord(kItemsTable, CurrentItem, offset); }
void Number(char* text) { StoredText(kItemsTable, CurrentItem, ItemAt::kNumber, ItemAt::kNumberRoom, text); }

// Sets which items respond. Without an item only the number field is active; with one, all but the
// zoom arrow pair are, and the pair also needs an income account to lead to.
void RefreshItems() {
    bool shown = CurrentItem != 0;
    for (int16_t id = 1; id <= kLastItem; ++id) {
        bool active = id == kNumber || (shown && id != kZoomArrow && id != kZoomClick);
        // `shown` is tested first, so the account is not read from record 0.
        if (id == kZoomClick || id == kZoomArrow) active = shown && Word(ItemAt::kIncomeAccount) != 0;
        KitSetItem(id, CurrentItem, active, true);
    }
    ShowCtl(kHistoryButton, shown);
    KitInvalidateItems();
}

// Fills the defaults and the draft from the record as well as showing it. MarkChanged keeps an
// existing item from being taken for a fresh one and deleted later.
void LoadItem(int16_t item) {
    CurrentItem = item;
    ItemVatCodeDefault = Word(ItemAt::kSalesVatCode);
    NewItemAccount = Word(ItemAt::kIncomeAccount);
    ItemPurchaseAccountDefault = Word(ItemAt::kPurchaseAccount);
    StoredText(kItemsTable, item, ItemAt::kUnit, ItemAt::kUnitRoom, ItemUnitDefault);
    ItemPriceDefault = StoredDouble(kItemsTable, item, ItemAt::kPrice);
    Number(ItemNumberDraft);
    MarkChanged();
    RefreshItems();
}

// Forgets the item without deleting it. Only the kLoaded bit is cleared, so kForOneItem survives
// for ItemInfoButton to test afterwards.
void ClearWindow() {
    CurrentItem = 0;
    ItemNumberDraft[0] = 0;
    Entry()->windowFlags &= uint16_t(~kLoaded);
    RefreshItems();
}

// An item only created and never changed goes when the user moves on,
// unless something already counts it.
void DropFreshItem() {
    // Must run before ClearWindow, which resets both the record number and the flag tested here.
    if (CurrentItem == 0 || ItemChanged()) return;
    if (ItemIsUnused(CurrentItem)) DeleteItem();
}

void EnterNumberField() {
    // The edit mode is set first because ItemInfoFieldEdit reads it to decide which field it is
    // filling.
    KitSetEditMode(kNumber);
    EditCurrentField(true);
}

bool HasWildcard(const char* text) {
    for (const char* mark : NameSearchWildcards) {
        // Only the first character of each mark counts. Empty marks are skipped because strchr
        // finds the terminating zero in every string and would report a wildcard each time.
        if (mark[0] != 0 && std::strchr(text, mark[0]) != nullptr) return true;
    }
    return false;
}

// --- field 1, the number -------------------------------------------------------------

void RenumberItem(const char* text, int16_t position) {
    // `position` is where the new number belongs in the list as it stands, with this item still in
    // its old place.
    int16_t item = CurrentItem;
    int16_t at = IndexInList(item, ItemsList);
    StoreText(kItemsTable, item, ItemAt::kNumber, ItemAt::kNumberRoom, text, ItemCode::kNumber);
    CopyStringMax(text, ItemNumberDraft, ItemAt::kNumberChars);
    MarkChanged();
    // Inserting just before or just after itself leaves the item where it is, so the lists need no
    // change: at index 4, positions 4 and 5 both mean this.
    if (at >= 0 && (position == at || position == at + 1)) return;
    UnlinkItemByNumber(item);
    UnlinkItemByName(item);
    // Taking the item out moves later entries down by one. Going from index 2 to position 5
    // therefore links at 4, while going from 5 to 2 links at 2.
    LinkItemByNumber(int16_t(position > at ? position - 1 : position), item);
    LinkItemByName(item);
    if (AnalysisRowOwner == 0) PostDeferred(QueueListChanged, HistoryOwnersList);
}

// Restores the stored number in the edit buffer and raises AbortFlag, which keeps
// ItemInfoFieldEdit from going on to the next field.
void PutBackNumber() {
    if (CurrentItem != 0) Number(EditBuffer);
    AbortFlag = 1;
}

// Decides what a typed number means: an existing number shows that item, a new one renumbers the
// item on show, or creates an item if none is shown. An empty number is refused for an existing
// item and ignored otherwise.
void LeaveNumber(char* text) {
    if (text[0] == 0 && CurrentItem != 0) {
        MessageAlertInd(kItemMessages, kEmptyNumberItem);
        PutBackNumber();
        return;
    }
    char old[256] = "";
    if (CurrentItem != 0) Number(old);
    // An unchanged number stops here; further on, the search would find the item's own number and
    // treat it as taken.
    if (CurrentItem != 0 && std::strcmp(old, text) == 0) return;
    if (text[0] == 0) return;
    // An item used in sales is renumbered only if the user agrees; refusing puts the old number
    // back.
    if (CurrentItem != 0 && Word(ItemAt::kSaleUses) > 0) {
        AskAlertInd(kItemMessages, kUsedInSalesQuestionItem, 0);
        if (AbortFlag) {
            PutBackNumber();
            return;
        }
    }
    bool exact = false;
    int16_t position = ItemNumberPosition(text, &exact);
    if (exact) {
        // The record number is taken before DropFreshItem, so the load does not depend on the list
        // position still being right after a deletion.
        int16_t existing = ListRecord(ItemsList, position);
        // A loaded or changed item may not take over another's number. A fresh one gives way
        // instead: it is dropped if unused, and the existing item is shown.
        if (CurrentItem != 0 && ItemChanged()) {
            MessageAlertInd(kItemMessages, kNumberTakenItem);
            PutBackNumber();
            return;
        }
        DropFreshItem();
        ClearWindow();
        LoadItem(existing);
    } else if (CurrentItem != 0) {
        RenumberItem(text, position);
    } else if (CreateItem(position, text) != 0) {
        CopyStringMax(text, ItemNumberDraft, ItemAt::kNumberChars);
        // With the flag clear the new item counts as fresh, so DropFreshItem can remove it until
        // some field is changed.
        Entry()->windowFlags &= uint16_t(~kLoaded);
        RefreshItems();
    }
    // This is only a notice: by now the number has been accepted, and the item stays as it is.
    if (HasWildcard(text)) MessageAlertInd(kItemMessages, kWildcardItem);
}

// --- the other fields ----------------------------------------------------------------

void LeaveAccount(int16_t id, bool entering) {
    // Serves both account fields, on entering and on leaving. `result` starts as the old account,
    // so a lookup that leaves it alone ends at the comparison below without storing anything.
    int offset = id == kIncomeAccount ? ItemAt::kIncomeAccount : ItemAt::kPurchaseAccount;
    int16_t old = Word(offset), result = old;
    char message[256];
    GetIndString(message, kItemMessages, kChooseAccountItem);
    LookUpAccountField(entering, old, kAnyAccountClass, &result, message);
    if (entering || AbortFlag || result == old) return;
    StoreWord(kItemsTable, CurrentItem, offset, result, id == kIncomeAccount ? ItemCode::kIncomeAccount : ItemCode::kPurchaseAccount);
    // The use moves from the old account to the new one, which keeps the accounts' item counts in
    // step with the records.
    AdjustAccountItemUse(old, result);
    if (id == kIncomeAccount) NewItemAccount = result;
    else ItemPurchaseAccountDefault = result;
    MarkChanged();
    // The zoom arrow depends on the income account being non-zero, so the active items are worked
    // out again.
    RefreshItems();
}

void LeaveName(const char* text) {
    char old[256];
    StoredText(kItemsTable, CurrentItem, ItemAt::kName, ItemAt::kNameRoom, old);
    if (std::strcmp(old, text) == 0) return;
    StoreText(kItemsTable, CurrentItem, ItemAt::kName, ItemAt::kNameRoom, text, ItemCode::kName);
    MarkChanged();
    // Linked afresh after the store, so that the item's place in the name list follows the new
    // name.
    UnlinkItemByName(CurrentItem);
    LinkItemByName(CurrentItem);
}

void LeavePrice(char* text) {
    // Text that does not parse counts as 0, so leaving such text in the field replaces a non-zero
    // price with 0.
    double value = ParseAmount(text, 3) ? ParsedAmount : 0;
    if (value == StoredDouble(kItemsTable, CurrentItem, ItemAt::kPrice)) return;
    StoreDouble(kItemsTable, CurrentItem, ItemAt::kPrice, value, ItemCode::kPrice);
    ItemPriceDefault = value;
    MarkChanged();
}

void LeaveUnit(const char* text) {
    char old[256];
    StoredText(kItemsTable, CurrentItem, ItemAt::kUnit, ItemAt::kUnitRoom, old);
    if (std::strcmp(old, text) == 0) return;
    if (Word(ItemAt::kSaleUses) > 0) {
        AskAlertInd(kItemMessages, kUsedInSalesQuestionItem, 0);
        if (AbortFlag) {
            // The question has left AbortFlag set, so after the old unit is put back the cursor
            // stays in this field.
            CopyString(old, EditBuffer);
            return;
        }
    }
    StoreText(kItemsTable, CurrentItem, ItemAt::kUnit, ItemAt::kUnitRoom, text, ItemCode::kUnit);
    CopyStringMax(text, ItemUnitDefault, ItemAt::kUnitChars);
    MarkChanged();
}

// Called with true to fill EditBuffer from the record and with false to read it back. Leaving
// moves to the next field only if the Leave routine did not abort.
void ItemInfoFieldEdit(bool entering) {
    WindowEntry* e = Entry();
    int16_t id = e->editMode;
    // Account fields go their own way because LookUpAccountField handles both directions itself.
    if (id == kIncomeAccount || id == kPurchaseAccount) {
        if (CurrentItem != 0) LeaveAccount(id, entering);
        if (!entering && !AbortFlag) NextField(kNumber, kLastItem);
        return;
    }
    if (entering) {
        SetTextEntry();
        switch (id) {
        case kNumber:
            e->maximumLength = ItemAt::kNumberChars;
            e->rowStyle = kItemRowStyle;
            if (CurrentItem != 0) Number(EditBuffer);
            else CopyString(ItemNumberDraft, EditBuffer);
            // The draft is used up once it is in the edit buffer, so it cannot come back at a
            // later entry.
            if (CurrentItem == 0) ItemNumberDraft[0] = 0;
            break;
        case kName:
            e->maximumLength = ItemAt::kNameChars;
            StoredText(kItemsTable, CurrentItem, ItemAt::kName, ItemAt::kNameRoom, EditBuffer);
            break;
        case kPrice:
            // Replaces the plain text entry set up before the switch; its three decimals match the
            // precision LeavePrice parses with.
            SetMoneyEntry(11, 3);
            FormatNumberTrimmed(StoredDouble(kItemsTable, CurrentItem, ItemAt::kPrice), 3, EditBuffer);
            break;
        case kUnit:
            e->maximumLength = ItemAt::kUnitChars;
            StoredText(kItemsTable, CurrentItem, ItemAt::kUnit, ItemAt::kUnitRoom, EditBuffer);
            break;
        default: break;
        }
        return;
    }
    e->rowStyle = -1;
    char text[256];
    CopyString(EditBuffer, text);
    TrimSpaces(text);
    switch (id) {
    case kNumber: LeaveNumber(text); break;
    case kName: LeaveName(text); break;
    case kPrice: LeavePrice(text); break;
    case kUnit: LeaveUnit(text); break;
    default: break;
    }
    if (!AbortFlag) NextField(kNumber, kLastItem);
}

// --- the VAT code pop-up ----------------------------------------------------------------

// The pop-up's choices: none, then each code that has a label; codes[i]
// is the code of choice i.
int16_t VatChoices(StringList* list, int16_t codes[kVatCodes + 1]) {
    char text[256];
    *list = NewStringList();
    GetIndString(text, kItemMessages, kNoVatCodeItem);
    AppendStringList(text, list);
    // Choice 0 stands for code 0, no VAT code. If only codes 1 and 3 have letters, `codes` becomes
    // 0, 1, 3 and the result is 3; the array has room for all ten codes besides the first choice.
    // The caller disposes of the list.
    codes[0] = 0;
    int16_t n = 1;
    for (int16_t code = 1; code <= kVatCodes; ++code) {
        VatCodeLetter(code, text);
        if (text[0] == 0) continue;
        AppendStringList(text, list);
        codes[n++] = code;
    }
    return n;
}

void ClickVatCode() {
    StringList list = nullptr;
    int16_t codes[kVatCodes + 1];
    int16_t n = VatChoices(&list, codes);
    int16_t old = CurrentItem != 0 ? Word(ItemAt::kSalesVatCode) : ItemVatCodeDefault;
    // Stays at the first choice, none, when the old code has no letter and so is not among the
    // choices.
    int16_t current = 0;
    for (int16_t i = 0; i < n; ++i) {
        if (codes[i] == old) current = i;
    }
    RECT r = KitItemRect(kVatCode);
    int16_t chosen = TrackPopUpListStd(&r, list, current);
    DisposHandle(list);
    // A result outside the list means nothing was chosen, so neither the item nor the default
    // changes.
    if (chosen < 0 || chosen >= n) return;
    int16_t code = codes[chosen];
    ItemVatCodeDefault = code;
    if (CurrentItem != 0 && code != old) {
        StoreWord(kItemsTable, CurrentItem, ItemAt::kSalesVatCode, code, ItemCode::kSalesVatCode);
        // One use leaves the old code and one joins the new, matching the word just stored;
        // choosing the same code again skips this, so the counts stay level.
        AddVatCodeUse(old, -1);
        AddVatCodeUse(code, 1);
        MarkChanged();
    }
    KitSetItem(kVatCode, CurrentItem, CurrentItem != 0, true);
    InvalDisplayItemById(kVatCode, 2);
    InvalDisplayItemById(kVatRate, 0);
}

void ItemInfoClick(int16_t index) {
    int16_t id = DisplayItems(Entry())[index].id;
    if (id == kZoomClick) {
        if (KitTrackZoomArrow(kZoomArrow)) {
            // MAKELONG puts the window kind in the low word and the record to show in the high
            // word.
            PostDeferred(QueueShow, MAKELONG(AccountInformationWindow, Word(ItemAt::kIncomeAccount)));
        }
    } else if (id == kVatCode) {
        ClickVatCode();
    } else if (id == kNumber || id == kName || id == kIncomeAccount || id == kPrice || id == kUnit ||
               id == kPurchaseAccount) {
        KitSetEditMode(id);
    }
}

// --- buttons, notify, show, erase, close --------------------------------------------------

bool FinishShownItem() {
    EditCurrentField(false);
    if (AbortFlag) return false;
    if (CurrentItem != 0 && !CheckItemAccount()) {
        EditCurrentField(true);
        return false;
    }
    return true;
}

void ItemInfoButton(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control));
    if (id == kHistoryButton) {
        if (CurrentItem != 0) PostDeferred(QueueShow, MAKELONG(ItemSalesHistoryWindow, CurrentItem));
        return;
    }
    if (id != kOkButton || !FinishShownItem()) return;
    HideEditField();
    ClearWindow();
    // A window opened for one item closes after OK; otherwise it stays open for the next number.
    if (Entry()->windowFlags & kForOneItem) PostDeferred(QueueClose, kKind);
    else EnterNumberField();
}

// Chosen in Select from List: an item for the number field, an account
// for an account field.
void ItemInfoNotify(int16_t record) {
    int16_t id = Entry()->editMode;
    if (id == kIncomeAccount || id == kPurchaseAccount) {
        // The chosen account's name is put in the buffer and committed as if it had been typed, so
        // LeaveAccount does the storing and the counting.
        GetAccountName(record, EditBuffer);
        CommitFieldText();
        return;
    }
    if (record != 0 && record == CurrentItem) {
        EnterNumberField();
        return;
    }
    HideEditField();
    // A fresh item skips the account check, because DropFreshItem below may delete it anyway.
    if (CurrentItem != 0 && ItemChanged() && !CheckItemAccount()) {
        ShowEditField();
        return;
    }
    DropFreshItem();
    ClearWindow();
    if (record > 0 && TableHoldsRecord(kItemsTable, record)) {
        LoadItem(record);
    } else {
        // Without a record, the text from the selection list becomes the start of a new number. It
        // is copied after ClearWindow, which empties the draft, and then cleared so that it is
        // used once.
        CopyStringMax(SelectFilterText, ItemNumberDraft, ItemAt::kNumberChars);
        SelectFilterText[0] = 0;
    }
    EnterNumberField();
}

// Returns false if the window cannot be opened or made current. A window that was already open
// keeps its item; only a new one is set up from the start.
bool OpenItemWindow() {
    if (!OpenWindowKind(kKind) || !MakeKindCurrent()) return false;
    if (WindowOpenFlag) return true;
    // A new window shows no item, whatever an importer made last.
    CurrentItem = 0;
    Entry()->windowFlags &= uint16_t(~kLoaded);
    EnsureListBuilt(ItemsList);
    // An income account already set is kept. Otherwise linked account 10 is read from the accounts
    // table header, 2 * 10 = 20 bytes into its words.
    if (NewItemAccount == 0) NewItemAccount = GetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * kIncomeLinkedAccount);
    RefreshItems();
    EnterNumberField();
    return true;
}

void ItemInfoOpen() {
    // Asked before opening, since afterwards the window would be found in either case. Only a
    // newly opened window offers the selection list, and only when there are items to choose from.
    bool wasOpen = FindWindowKind(kKind) >= 0;
    if (!OpenItemWindow() || wasOpen) return;
    if (ListRecordCount(ItemsList) > 0) PostDeferred(QueueMenuCommand, MAKELONG(kEditSelectFromList, kMenuEdit));
}

void ItemInfoShow(int16_t item) {
    if (!OpenItemWindow()) return;
    // Asking for the item already on show changes nothing but the flag below; 0 always starts with
    // an empty window.
    if (item == 0 || item != CurrentItem) {
        if (CurrentItem != 0 && ItemChanged()) {
            EditCurrentField(false);
            // Returning here leaves the old item on show, with kForOneItem as it was.
            if (AbortFlag || !CheckItemAccount()) return;
        }
        HideEditField();
        DropFreshItem();
        ClearWindow();
        if (item > 0 && TableHoldsRecord(kItemsTable, item)) {
            LoadItem(item);
        } else {
            CopyStringMax(SelectFilterText, ItemNumberDraft, ItemAt::kNumberChars);
            SelectFilterText[0] = 0;
        }
        EnterNumberField();
    }
    Entry()->windowFlags |= kForOneItem;
}

// Has two uses: with `menuTextOnly` it only words the Erase menu command to suit the window,
// otherwise it deletes the item on show.
void ItemInfoErase(bool menuTextOnly) {
    if (menuTextOnly) {
        if (CurrentItem == 0) {
            ResetEraseItem();
            return;
        }
        char text[256];
        GetIndString(text, kItemMessages, kEraseTextItem);
        SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
        return;
    }
    HideEditField();
    if (CurrentItem != 0) {
        char number[256];
        Number(number);
        // Set before the check, so that an alert raised during it can name the item.
        ParamText(number, "", "", "");
        if (!CanDeleteItem(CurrentItem)) {
            ShowEditField();
            return;
        }
        DeleteItem();
    }
    if (AbortFlag) return;
    ClearWindow();
    EnterNumberField();
}

void ItemInfoClose() {
    if (!ShuttingDownFlag && !ClosingUnsavedFlag) {
        // With no item, leaving the number field would make LeaveNumber create one from half-typed
        // text, so the field is only hidden.
        if (CurrentItem == 0) HideEditField();
        else EditCurrentField(false);
        // A refused edit or account leaves CurrentItem set, so the item is not lost from the
        // window.
        if (AbortFlag || !CheckItemAccount()) return;
    }
    CurrentItem = 0;
    ItemNumberDraft[0] = 0;
}

// Stores the open field without ending the editing: the field is entered again afterwards,
// whatever the check says. With no item shown it does nothing, so saving cannot create an item
// from a typed number.
void ItemInfoSave() {
    if (CurrentItem == 0) return;
    EditCurrentField(false);
    if (!AbortFlag) CheckItemAccount();
    EditCurrentField(true);
}

// --- painting --------------------------------------------------------------------------------

void ItemInfoPaint() {
    KitFrame(kFirstFrame, false);
    for (int16_t id = kFirstFrame + 1; id <= kLastFrame; ++id) KitFrame(id, false);
    char text[256];
    // With no item, the draft is the only text to draw, and no record is read.
    if (CurrentItem == 0) {
        KitDrawText(kNumber, ItemNumberDraft, kAlignLeft);
        return;
    }
    Number(text);
    KitDrawText(kNumber, text, kAlignLeft);
    StoredText(kItemsTable, CurrentItem, ItemAt::kName, ItemAt::kNameRoom, text);
    KitDrawText(kName, text, kAlignLeft);
    GetAccountName(Word(ItemAt::kIncomeAccount), text);
    KitDrawText(kIncomeAccount, text, kAlignLeft);
    GetAccountName(Word(ItemAt::kPurchaseAccount), text);
    KitDrawText(kPurchaseAccount, text, kAlignLeft);
    if (KitItemActive(kZoomArrow)) KitDrawZoomArrow(kZoomArrow);
    FormatMoneyTrimmed(StoredDouble(kItemsTable, CurrentItem, ItemAt::kPrice), 3, text);
    KitDrawText(kPrice, text, kAlignRight);
    StoredText(kItemsTable, CurrentItem, ItemAt::kUnit, ItemAt::kUnitRoom, text);
    KitDrawText(kUnit, text, kAlignLeft);
    int16_t code = Word(ItemAt::kSalesVatCode);
    VatCodeLetter(code, text);
    // A code without a letter is shown with the same wording as no code.
    if (text[0] == 0) GetIndString(text, kItemMessages, kNoVatCodeItem);
    RECT r = KitItemRect(kVatCode);
    KitUseDataFont();
    DrawPopUpFieldStd(&r, text);
    // The rate is blank for code 0, which has no rate to look up.
    text[0] = 0;
    if (code != 0) FormatPercent(*GetVatRate(code), 3, text);
    KitDrawText(kVatRate, text, kAlignRight);
}

}  // namespace

void ResetItemDefaults() {
    // Zero makes OpenItemWindow read the linked income account again the next time it sets up a
    // new window.
    NewItemAccount = 0;
    ItemPurchaseAccountDefault = 0;
    ItemVatCodeDefault = 1;
    ItemUnitDefault[0] = 0;
    ItemPriceDefault = 0;
    ItemNumberDraft[0] = 0;
}

void InstallItemInformation() {
    // The handlers differ in their parameters (none, a bool, a record number, an item index or a
    // control), so each must sit in the slot whose call passes what it takes.
    HandlerTable[kOpen][kKind] = KindHandler(ItemInfoOpen);
    HandlerTable[kPaint][kKind] = KindHandler(ItemInfoPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(ItemInfoFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(ItemInfoClick);
    HandlerTable[kButton][kKind] = KindHandler(ItemInfoButton);
    HandlerTable[kClose][kKind] = KindHandler(ItemInfoClose);
    HandlerTable[kSave][kKind] = KindHandler(ItemInfoSave);
    HandlerTable[kNotify][kKind] = KindHandler(ItemInfoNotify);
    HandlerTable[kShow][kKind] = KindHandler(ItemInfoShow);
    HandlerTable[kErase][kKind] = KindHandler(ItemInfoErase);
}
