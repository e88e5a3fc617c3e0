// items.cpp -- creating, linking, checking and deleting invoice items.
//
// List 1 (the items in number order) is kept in step with the number
// chain as items join and leave it, and its change is posted too, so that
// the windows showing it are refreshed on the next turn.
#include "trading/items.h"

#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/pages.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "data/vatbreakdown.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/saleentry.h"
#include "trading/store.h"
#include "trading/trading.h"

namespace {

// Creates, links, checks and deletes invoice items, keeping three things in step with each record:
// its places in the number and name chains, the use counts on the accounts and VAT code it names,
// and its sales history record. CreateItem and DeleteItem mirror each other: what one links and
// counts, the other unlinks and uncounts. A caller finds a place with ItemNumberPosition before
// CreateItem, and asks CanDeleteItem before DeleteItem, which makes no check of its uses itself.
// CurrentItem carries the item between these calls, and AbortFlag tells callers of a refusal.
enum ItemMessage : int16_t {
    kOnOpenSaleItem = 1,
    kUsedInSalesItem = 2,
    kNoIncomeAccountItem = 3,
    kNewItemName = 4,
    kUsedInRecurringSalesItem = 12,
    kUsedInPurchasesItem = 13,
    kUsedInRecurringPurchasesItem = 14,
    kOnOpenPurchaseItem = 15,
};
// Where an account record counts the items naming it, and the code under which a change of that
// count is announced.
constexpr int16_t kAccountItemUsesAt = 428;
constexpr int16_t kAccountItemUsesCode = 1183;
constexpr int16_t kFirstButton = 1;

int16_t ItemWord(int16_t item, int offset) { return StoredWord(kItemsTable, item, offset); }

void ItemNumber(int16_t item, char* out) { StoredText(kItemsTable, item, ItemAt::kNumber, ItemAt::kNumberRoom, out); }
void ItemName(int16_t item, char* out) { StoredText(kItemsTable, item, ItemAt::kName, ItemAt::kNameRoom, out); }

// Name order: by name, equal names by number.
int CompareByName(int16_t a, int16_t b) {
    char x[256], y[256];
    ItemName(a, x);
    ItemName(b, y);
    int c = CompareStrings(x, y);
    if (c != 0) return c;
    ItemNumber(a, x);
    ItemNumber(b, y);
    return CompareStrings(x, y);
}

void SetEnd(int offset, int16_t value, int16_t code) { SetHeaderWordAnnounced(kItemsTable, offset, value, code); }


// Account 0 or a missing account is passed over, so callers hand in an item's account words
// without testing whether one was chosen.
void AddAccountItemUse(int16_t account, int16_t delta) {
    if (account <= 0 || !TableHoldsRecord(kAccountsTable, account)) return;
    StoreWord(kAccountsTable, account, kAccountItemUsesAt,
              int16_t(StoredWord(kAccountsTable, account, kAccountItemUsesAt) + delta), kAccountItemUsesCode);
}

// The result is false in every case, so that a check can show its message, set AbortFlag and end
// in one return statement.
bool Refuse(int16_t item) {
    MessageAlertInd(kItemMessages, item);
    AbortFlag = 1;
    return false;
}

}  // namespace

// With numbers 100, 200 and 300 in the list, "200" gives 1 and exact, "250" gives 2 and not exact,
// and "400" gives 3, the place after the last entry.
int16_t ItemNumberPosition(const char* number, bool* exact) {
    *exact = false;
    int16_t count = EnsureListBuilt(ItemsList);
    char other[256];
    for (int16_t i = 0; i < count; ++i) {
        ItemNumber(ListRecord(ItemsList, i), other);
        // The order and the exact match are separate tests: texts that CompareStrings ranks as
        // equal may still differ in their bytes, and then the place is returned with *exact false.
        int c = CompareStrings(other, number);
        if (c < 0) continue;
        *exact = std::strcmp(other, number) == 0;
        return i;
    }
    return count;
}

const NumberOrderChain kItemNumberChain = {kItemsTable,           ItemsList,
                                            ItemAt::kNumberNext,   ItemCode::kNumberNext,
                                            ItemsHeader::kFirstByNumber, ItemsHeader::kLastByNumber,
                                            ItemCode::kFirstByNumber, ItemCode::kLastByNumber};

// The position must be an index into list 1 as it stands now; a list change between finding the
// place and linking would put the item out of order.
void LinkItemByNumber(int16_t position, int16_t item) { LinkInNumberOrder(kItemNumberChain, position, item); }

void UnlinkItemByNumber(int16_t item) { UnlinkFromNumberOrder(kItemNumberChain, item); }

// Finds the place by walking the chain, since no list mirrors the name order here. Linking Banana
// between Apple and Cherry passes Apple and stops at Cherry, so neither end in the header changes.
void LinkItemByName(int16_t item) {
    int16_t previous = 0;
    int16_t next = GetHeaderWord(kItemsTable, ItemsHeader::kFirstByName);
    // The step limit ends the walk even when the links of a damaged chain form a loop.
    for (int32_t steps = 0; next != 0 && steps <= kMaxRecordsPerTable; ++steps) {
        // A link to a missing record counts as the end of the chain, and the item becomes the last
        // one.
        if (!TableHoldsRecord(kItemsTable, next)) {
            next = 0;
            break;
        }
        if (CompareByName(next, item) > 0) break;
        previous = next;
        next = ItemWord(next, ItemAt::kNameNext);
    }
    LinkIntoChain(kItemsTable, previous, item, next, ItemAt::kNameNext, ItemCode::kNameNext);
    // No neighbour on a side means the item is now that end of the chain; in an empty chain it
    // becomes both.
    if (previous == 0) SetEnd(ItemsHeader::kFirstByName, item, ItemCode::kFirstByName);
    if (next == 0) SetEnd(ItemsHeader::kLastByName, item, ItemCode::kLastByName);
}

void UnlinkItemByName(int16_t item) {
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kItemsTable, item, ItemAt::kNameNext, ItemCode::kNameNext, &previous, &next);
    // The header is changed only if it names this item. An item that was in no chain also has no
    // neighbours, and without this test removing it would overwrite the ends.
    if (previous == 0 && GetHeaderWord(kItemsTable, ItemsHeader::kFirstByName) == item) {
        SetEnd(ItemsHeader::kFirstByName, next, ItemCode::kFirstByName);
    }
    if (next == 0 && GetHeaderWord(kItemsTable, ItemsHeader::kLastByName) == item) {
        SetEnd(ItemsHeader::kLastByName, previous, ItemCode::kLastByName);
    }
}

void AdjustAccountItemUse(int16_t oldAccount, int16_t newAccount) {
    if (oldAccount == newAccount) return;
    AddAccountItemUse(oldAccount, -1);
    AddAccountItemUse(newAccount, 1);
}

void PostItemHistoryChanged() {
    if (AnalysisRowOwner == 0) PostDeferred(QueueListChanged, HistoryOwnersList);
    // The sales chart is recomputed by the Command Centre's deferred call.
    if (FindWindowKind(AnalyseSalesWindow) >= 0) PostDeferred(QueueDeferredCall, CommandCentreWindow);
}

int16_t CreateItemHistory(int16_t item) {
    int16_t history = 0;
    if (!NewRecord(kItemHistoryTable, kItemHistoryKind, &history)) return 0;
    // The item word's change code is derived from the first units code: 1562 - 1 = 1561.
    StoreWord(kItemHistoryTable, history, ItemHistoryAt::kItem, item, int16_t(ItemHistoryCode::kUnits - 1));
    if (AnalysisRowOwner == 0) PostDeferred(QueueListChanged, HistoryOwnersList);
    return history;
}

void DeleteItemHistory(int16_t history) {
    if (!TableHoldsRecord(kItemHistoryTable, history)) return;
    // Read before the record is deleted, because the window test below still needs to know whose
    // history it was.
    int16_t item = StoredWord(kItemHistoryTable, history, ItemHistoryAt::kItem);
    DeleteRecord(kItemHistoryTable, history);
    PostItemHistoryChanged();
    if (item != 0 && item == HistoryItem) {
        int16_t index = FindWindowKind(ItemSalesHistoryWindow);
        if (index >= 0) {
            // The close runs later, when the history record is gone, so the field being edited and
            // HistoryItem are dropped now.
            WindowTable[index].editMode = 0;
            WindowTable[index].fieldBeingEdited = 0;
        }
        HistoryItem = 0;
        PostDeferred(QueueClose, ItemSalesHistoryWindow);
    }
}

int16_t CreateItem(int16_t position, const char* number) {
    // Room is checked in both tables before either record is made, so a full history table leaves
    // no half-made item behind.
    if (!RoomForRecords(kItemsTable, 1) || !RoomForRecords(kItemHistoryTable, 1)) return 0;
    int16_t item = 0;
    if (!NewRecord(kItemsTable, kItemKind, &item)) return 0;
    char name[256];
    GetIndString(name, kItemMessages, kNewItemName);
    Handle r = GetRecord(kItemsTable, item);
    CopyStringMax(number, reinterpret_cast<char*>(r + ItemAt::kNumber), ItemAt::kNumberChars);
    CopyStringMax(name, reinterpret_cast<char*>(r + ItemAt::kName), ItemAt::kNameChars);
    PutInt16LE(r + ItemAt::kCreated1, 1);
    PutInt16LE(r + ItemAt::kCreated2, 1);
    PutInt16LE(r + ItemAt::kFlags, int16_t(ItemAt::kSoldFlag));
    PutInt16LE(r + ItemAt::kIncomeAccount, NewItemAccount);
    PutInt16LE(r + ItemAt::kPurchaseAccount, ItemPurchaseAccountDefault);
    PutInt16LE(r + ItemAt::kSalesVatCode, ItemVatCodeDefault);
    CopyStringMax(ItemUnitDefault, reinterpret_cast<char*>(r + ItemAt::kUnit), ItemAt::kUnitChars);
    PutDoubleLE(r + ItemAt::kPrice, ItemPriceDefault);
    // The fields above were written straight into the record, so one change code for the whole
    // record announces them together, before the record is released.
    RecordChanged(ItemCode::kWhole, item);
    ReleaseRecord(kItemsTable, item);
    // The counts must match the accounts and VAT code just written, because DeleteItem later takes
    // one use off whatever the record then names.
    AddAccountItemUse(NewItemAccount, 1);
    AddAccountItemUse(ItemPurchaseAccountDefault, 1);
    AddVatCodeUse(ItemVatCodeDefault, 1);
    LinkItemByNumber(position, item);
    StoreWord(kItemsTable, item, ItemAt::kHistory, CreateItemHistory(item), ItemCode::kHistory);
    // Linking by name compares the stored name, and the number on a tie, so both must be in the
    // record by now.
    LinkItemByName(item);
    CurrentItem = item;
    return item;
}

void DeleteItem() {
    int16_t item = CurrentItem;
    if (!TableHoldsRecord(kItemsTable, item)) return;
    // The history, VAT code and accounts are read out of the item, so all of this comes before
    // DeleteRecord. The chains are mended first too, as unlinking needs the item's own links.
    DeleteItemHistory(ItemWord(item, ItemAt::kHistory));
    AddVatCodeUse(ItemWord(item, ItemAt::kSalesVatCode), -1);
    AddAccountItemUse(ItemWord(item, ItemAt::kIncomeAccount), -1);
    AddAccountItemUse(ItemWord(item, ItemAt::kPurchaseAccount), -1);
    UnlinkItemByNumber(item);
    UnlinkItemByName(item);
    DeleteRecord(kItemsTable, item);
    if (SelectedItem == item) SelectedItem = -1;
    CurrentItem = 0;
}

bool ItemIsUnused(int16_t item) {
    for (int offset : {ItemAt::kSaleUses, ItemAt::kPurchaseUses, ItemAt::kRecurringSaleUses,
                       ItemAt::kRecurringPurchaseUses}) {
        if (ItemWord(item, offset) > 0) return false;
    }
    // An open entry window counts as a use whatever its lines name, which is stricter than
    // CanDeleteItem.
    return FindWindowKind(SalesItemEntryWindow) < 0 && FindWindowKind(PurchaseItemEntryWindow) < 0;
}

// Sales and purchases alike: a line of either side naming a deleted item
// would name a missing record, or a later item that took its number.
bool CanDeleteItem(int16_t item) {
    if (item <= 0) return false;
    struct UseRow {
        int offset;
        int16_t message;
    };
    static const UseRow kUses[] = {
        {ItemAt::kSaleUses, kUsedInSalesItem},
        {ItemAt::kPurchaseUses, kUsedInPurchasesItem},
        {ItemAt::kRecurringSaleUses, kUsedInRecurringSalesItem},
        {ItemAt::kRecurringPurchaseUses, kUsedInRecurringPurchasesItem},
    };
    for (const UseRow& use : kUses) {
        // The first count above zero gives the message, and the later ones are not reported. If
        // AbortFlag is already set, no message is shown and the test below returns false.
        if (!AbortFlag && ItemWord(item, use.offset) > 0) return Refuse(use.message);
    }
    // A line of a sale or purchase being entered may name the item.
    if (SaleEntryNamesItem(SalesItemEntryWindow, item)) {
        RefuseWhileKindOpenInd(kItemMessages, kOnOpenSaleItem, SalesItemEntryWindow);
    }
    if (SaleEntryNamesItem(PurchaseItemEntryWindow, item)) {
        RefuseWhileKindOpenInd(kItemMessages, kOnOpenPurchaseItem, PurchaseItemEntryWindow);
    }
    if (AbortFlag) return false;
    // Button 1, or any lower result, keeps the item; only a later button goes on to the deletion.
    if (QuestionAlert(kItemQuestionAlert) <= kFirstButton) {
        AbortFlag = 1;
        return false;
    }
    return true;
}

bool CheckItemAccount() {
    // With no current item there is nothing to check, so that passes as well.
    if (CurrentItem == 0 || ItemWord(CurrentItem, ItemAt::kIncomeAccount) != 0) return true;
    return Refuse(kNoIncomeAccountItem);
}
