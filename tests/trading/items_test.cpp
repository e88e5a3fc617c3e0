// Invoice items: the deletion check, and Item Information, the item's
// sales history and the Invoice Items list driven as a person would.
#include "tests/trading/tradingtest.h"
#include "trading/saleentry.h"
#include "trading/sales.h"

namespace {

using namespace tradingtest;

class ItemsTest : public TradingTest {
protected:
    // The base set-up comes first and the chart second, because R("Sales") can only find an
    // account that has been made.
    void SetUp() override {
        TradingTest::SetUp();
        MakeStandardChart();
        MakeVatCodes({"S", "Z", "E"}, {20.0, 0.0, 0.0});
        // Sales is the income account new items take.
        SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 10, R("Sales"));
    }
    // Puts the item where its number sorts. The exact flag is ignored, so callers must give a
    // number that no item has.
    int16_t NewItem(const char* number) {
        bool exact = false;
        int16_t position = ItemNumberPosition(number, &exact);
        return CreateItem(position, number);
    }
    // Reads at most room bytes, so a text that fills its field to the end without a closing zero
    // does not run on into the next one. The copy is made before the record is released.
    std::string ItemString(int16_t item, int offset, int room) {
        Handle r = GetRecord(kItemsTable, item);
        std::string s(reinterpret_cast<const char*>(r + offset), strnlen(reinterpret_cast<const char*>(r + offset), size_t(room)));
        ReleaseRecord(kItemsTable, item);
        return s;
    }
    int16_t ItemWord(int16_t item, int offset) { return WordOf(kItemsTable, item, offset); }
    // Follows the chain in number order, not in the order the items were made. The limit of 100
    // stops a chain that runs in a circle.
    std::vector<std::string> Numbers() {
        std::vector<std::string> v;
        for (int16_t i = GetHeaderWord(kItemsTable, ItemsHeader::kFirstByNumber); i != 0 && v.size() < 100;
             i = ItemWord(i, ItemAt::kNumberNext)) {
            v.push_back(ItemString(i, ItemAt::kNumber, ItemAt::kNumberRoom));
        }
        return v;
    }
    // This word of the account counts the items that name it. Setting, changing or deleting an
    // item's account must move it, or the count would no longer match the items.
    int16_t AccountItemUses(const char* account) { return WordOf(kAccountsTable, R(account), 428); }
    // The entry windows are not built here: the kind borrows another
    // window, so that it can stand open.
    static bool OpenStandIn(int16_t kind) {
        Handle fset = GetResource("Fset", kFsetId);
        if (fset == nullptr) return false;
        // The resource holds one entry of equal size for each window kind, so the size of an entry
        // is the whole divided by the number of kinds.
        int32_t entryBytes = GetHandleSize(fset) / kKindCount;
        int16_t window = 1025;
        // Overwrites the first word of the kind's entry in the loaded resource. This has to come
        // before OpenWindowKind, or the kind would open with its own window number.
        std::memcpy(fset + kind * entryBytes, &window, 2);
        return OpenWindowKind(kind);
    }
};

// Any use refuses the deletion: purchases as well as sales, recorded or
// recurring, and a line of the document being entered in an open
// item-layout window of either side.
struct ItemDeletionCase {
    int offset;       // a count set to 1; 0 none
    int16_t openKind; // a window open during the attempt; 0 none
    bool onLine;      // the open window's document has a line naming the item
    bool deleted;
    int16_t message;
    const char* why;
};
// Sales and purchases give different messages, so each row also shows which use was found. In the
// last two rows a document is open but its line names another item, which must not stop the
// deletion.
const ItemDeletionCase kItemDeletions[] = {
    {0, 0, false, true, 0, "an item nothing uses"},
    {ItemAt::kSaleUses, 0, false, false, 2, "recorded sales"},
    {ItemAt::kPurchaseUses, 0, false, false, 13, "recorded purchases"},
    {ItemAt::kRecurringSaleUses, 0, false, false, 12, "recurring sales"},
    {ItemAt::kRecurringPurchaseUses, 0, false, false, 14, "recurring purchases"},
    {0, SalesItemEntryWindow, true, false, 1, "on a line of the sale being entered"},
    {0, PurchaseItemEntryWindow, true, false, 15, "on a line of the purchase being entered"},
    {0, SalesItemEntryWindow, false, true, 0, "the sale being entered names another item"},
    {0, PurchaseItemEntryWindow, false, true, 0, "the purchase being entered names another item"},
};

TEST_F(ItemsTest, AnItemInAnyUseIsNeverDeleted) {
    for (const ItemDeletionCase& c : kItemDeletions) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        // The answer to give should CanDeleteItem ask something. The rows that allow the deletion
        // pass with it, so 2 must not mean a refusal here, unlike in the question about a job's
        // allocations.
        Answers().assign({2});
        int16_t item = NewItem("PAP-A4-RM");
        if (c.offset != 0) SetWord(kItemsTable, item, c.offset, 1);
        SaleEntry* entry = nullptr;
        if (c.openKind != 0) {
            ASSERT_TRUE(OpenStandIn(c.openKind));
            // Index 0 holds the sale being entered and index 1 the purchase.
            entry = &ItemEntries[c.openKind == PurchaseItemEntryWindow ? 1 : 0].entry;
            entry->header = NewSaleHeader();
            AppendSaleLine(&entry->lines);
            // The next number is enough to be another item; the check compares the line with the
            // item asked about.
            SaleLinesOf(entry->lines)[0].Item = c.onLine ? item : int16_t(item + 1);
        }
        // Reset before and after the attempt, so that the outcome of one row cannot carry over
        // into the next.
        AbortFlag = 0;
        bool allowed = CanDeleteItem(item);
        if (allowed) DeleteItem();
        EXPECT_EQ(allowed, c.deleted);
        EXPECT_EQ(TableHoldsRecord(kItemsTable, item), !c.deleted);
        if (c.message != 0) {
            EXPECT_TRUE(SawMessage(kItemMessages, c.message));
        }
        AbortFlag = 0;
        // The test made this header and these lines, so it frees them itself, before the window
        // closes.
        if (entry != nullptr) DisposeSaleBuffer(&entry->header, &entry->lines);
        if (c.openKind != 0) CloseProgramWindow(Window(c.openKind));
        if (!c.deleted) {
            // A row without a count has offset 0, and writing there would overwrite the start of
            // the record. Such rows clear kSaleUses instead, which is 0 already.
            SetWord(kItemsTable, item, c.offset == 0 ? ItemAt::kSaleUses : c.offset, 0);
            Answers().assign({2});
            // DeleteItem takes no argument and works on the current item, so that is set first.
            CurrentItem = item;
            ASSERT_TRUE(CanDeleteItem(item));
            DeleteItem();
        }
    }
    EXPECT_TRUE(Numbers().empty());
    // Every row makes an item that uses Sales, so a deletion that forgot to give the use back
    // would leave a count above 0.
    EXPECT_EQ(AccountItemUses("Sales"), 0) << "every use of the account was given back";
}

TEST_F(ItemsTest, TypingANumberMakesAnItemWithTheDefaultsAndItsFieldsAreStored) {
    Open(ItemInformationWindow);
    EXPECT_EQ(EditedField(ItemInformationWindow), 1);
    Type("ENV-C5-500");
    // Leaving the number field is what makes the item; until then the number is only typed text.
    Key(VK_TAB);
    ASSERT_NE(CurrentItem, 0);
    int16_t item = CurrentItem;
    EXPECT_EQ(ItemWord(item, ItemAt::kIncomeAccount), R("Sales")) << "the first item takes linked account 10";
    EXPECT_EQ(ItemWord(item, ItemAt::kSalesVatCode), 1);
    EXPECT_EQ(AccountItemUses("Sales"), 1);
    // Each TypeField leaves its field and lands in the next, so the calls from here on must keep
    // the window's order: name, income account, price, unit, purchase account.
    TypeField("Envelopes C5, box of 500");
    EXPECT_EQ(ItemString(item, ItemAt::kName, 32), "Envelopes C5, box of 500");
    TypeField("Other Income");
    EXPECT_EQ(ItemWord(item, ItemAt::kIncomeAccount), R("Other Income"));
    // Changing the account moves the count: Sales goes from 1 to 0 and Other Income from 0 to 1.
    EXPECT_EQ(AccountItemUses("Sales"), 0);
    EXPECT_EQ(AccountItemUses("Other Income"), 1);
    TypeField("18.75");
    Handle r = GetRecord(kItemsTable, item);
    EXPECT_DOUBLE_EQ(GetDoubleLE(r + ItemAt::kPrice), 18.75);
    ReleaseRecord(kItemsTable, item);
    TypeField("box");
    EXPECT_EQ(ItemString(item, ItemAt::kUnit, 6), "box");
    EXPECT_EQ(EditedField(ItemInformationWindow), 10) << "the purchase account comes last";
    TypeField("Rent");
    EXPECT_EQ(ItemWord(item, ItemAt::kPurchaseAccount), R("Rent")) << "the window sets the purchase account";
    EXPECT_EQ(AccountItemUses("Rent"), 1);

    // The next new item starts from what this one holds.
    ClickButton(ItemInformationWindow, 1);
    Type("ENV-DL-500");
    Key(VK_TAB);
    ASSERT_NE(CurrentItem, item);
    // Sales is still the linked account, so finding Other Income here shows that the last item's
    // account comes before it.
    EXPECT_EQ(ItemWord(CurrentItem, ItemAt::kIncomeAccount), R("Other Income"));
    EXPECT_EQ(ItemWord(CurrentItem, ItemAt::kPurchaseAccount), R("Rent"));
    EXPECT_EQ(ItemString(CurrentItem, ItemAt::kUnit, 6), "box");
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"ENV-C5-500", "ENV-DL-500"}));
    const char* why = nullptr;
    EXPECT_TRUE(TablesAreValid(&why)) << (why ? why : "");
}

TEST_F(ItemsTest, AFreshItemGoesWhenAnotherIsTypedUnlessSomethingCountsIt) {
    Open(ItemInformationWindow);
    Type("BK-A4-100");
    Key(VK_TAB);
    int16_t existing = CurrentItem;
    // With a name this item is no longer untouched, so it is not dropped when the next one is
    // started.
    TypeField("Notebook A4, 100 pages");
    ClickButton(ItemInformationWindow, 1);
    // The button has put the item away but left the window open, so the next number can be typed
    // at once.
    ASSERT_EQ(CurrentItem, 0);
    Type("BK-A5-080");
    Key(VK_TAB);
    int16_t fresh = CurrentItem;
    ASSERT_NE(fresh, existing);
    // Goes back to the number field, since leaving it with Tab moved on to the next one.
    ClickItem(ItemInformationWindow, 1);
    TypeField("BK-A4-100");
    EXPECT_EQ(CurrentItem, existing) << "the existing item is shown";
    EXPECT_FALSE(TableHoldsRecord(kItemsTable, fresh)) << "the untouched fresh item is gone";

    ClickButton(ItemInformationWindow, 1);
    Type("BK-A5-080");
    Key(VK_TAB);
    fresh = CurrentItem;
    // The count is the only difference from the first round, so it alone must be what keeps the
    // item.
    SetWord(kItemsTable, fresh, ItemAt::kPurchaseUses, 1);  // a purchase line recorded meanwhile
    ClickItem(ItemInformationWindow, 1);
    TypeField("BK-A4-100");
    EXPECT_EQ(CurrentItem, existing);
    EXPECT_TRUE(TableHoldsRecord(kItemsTable, fresh)) << "an item that purchases count is kept";
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"BK-A4-100", "BK-A5-080"}));
}

TEST_F(ItemsTest, TheNumberOfAnotherItemIsRefusedForAChangedItem) {
    NewItem("PEN-BAL-BK");
    int16_t blue = NewItem("PEN-BAL-BL");
    Show(ItemInformationWindow, blue);
    ASSERT_EQ(CurrentItem, blue);
    // The refused number leaves the field entered, so the next TypeField types into it again
    // without a click.
    TypeField("PEN-BAL-BK");
    EXPECT_TRUE(SawMessage(kItemMessages, 7));
    EXPECT_EQ(ItemString(blue, ItemAt::kNumber, 14), "PEN-BAL-BL");
    TypeField("PEN-BAL-RD");
    EXPECT_EQ(ItemString(blue, ItemAt::kNumber, 14), "PEN-BAL-RD") << "a free number renumbers it";
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"PEN-BAL-BK", "PEN-BAL-RD"}));
    // The accepted number moved on to the next field, so the number field is clicked again.
    ClickItem(ItemInformationWindow, 1);
    TypeField("AAA-FIRST");
    EXPECT_EQ(Numbers(), (std::vector<std::string>{"AAA-FIRST", "PEN-BAL-BK"})) << "and moves it in number order";
}

TEST_F(ItemsTest, OpeningAnotherDataFileForgetsTheDefaultsOfTheLast) {
    // All five values differ from what they are reset to, so one that was left out would be
    // noticed. The VAT code goes back to 1, not to 0.
    NewItemAccount = R("Other Income");
    ItemPurchaseAccountDefault = R("Rent");
    ItemVatCodeDefault = 3;
    ItemPriceDefault = 4.45;
    CopyString("ream", ItemUnitDefault);
    ResetSessionState();
    EXPECT_EQ(NewItemAccount, 0) << "an account number of the file before means another account here";
    EXPECT_EQ(ItemPurchaseAccountDefault, 0);
    EXPECT_EQ(ItemVatCodeDefault, 1);
    EXPECT_DOUBLE_EQ(ItemPriceDefault, 0);
    EXPECT_STREQ(ItemUnitDefault, "");
}

TEST_F(ItemsTest, ItemInformationLooksRight) {
    int16_t item = NewItem("INK-BLK-21");
    // The fields are written straight into the record, so the picture depends on how the window
    // shows an item and not on how it takes typing.
    ChangeRecord(kItemsTable, item, [&](uint8_t* r) {
        PutText(r + ItemAt::kName, "Ink cartridge, black, XL");
        PutDoubleLE(r + ItemAt::kPrice, 24.999);
        PutText(r + ItemAt::kUnit, "each");
        PutWord(r + ItemAt::kPurchaseAccount, R("Rent"));
        PutWord(r + ItemAt::kIncomeAccount, R("Sales"));
    });
    Show(ItemInformationWindow, item);
    // Keeps the open edit field out of the picture.
    HideEditField();
    ExpectPicture(ItemInformationWindow, "item-information.png");
}

TEST_F(ItemsTest, TheSalesHistoryTakesTypedFiguresForPeriodsThatAreOver) {
    int16_t item = NewItem("STP-HD-100");
    Show(ItemSalesHistoryWindow, item);
    ASSERT_NE(Window(ItemSalesHistoryWindow), HWND(0));
    EXPECT_EQ(EditedField(ItemSalesHistoryWindow), 25) << "last year's January units first";
    TypeField("12");
    // The units of a year take twelve items and its amounts the next twelve, so January's amount
    // is 25 + 12 = 37.
    EXPECT_EQ(EditedField(ItemSalesHistoryWindow), 37) << "then its sales amount";
    TypeField("150.00");
    int16_t history = ItemWord(item, ItemAt::kHistory);
    Handle r = GetRecord(kItemHistoryTable, history);
    // Last year's January is the first slot of both tables, so the offsets need nothing added.
    EXPECT_DOUBLE_EQ(GetDoubleLE(r + ItemHistoryAt::kUnits), 12);
    EXPECT_DOUBLE_EQ(GetDoubleLE(r + ItemHistoryAt::kAmounts), 150);
    ReleaseRecord(kItemHistoryTable, history);
    for (int16_t p = 1; p <= 12; ++p) {
        // This year's units start at item 49. Periods 1 and 2 are over, so 49 and 50 can be
        // entered, while 51 to 60 cannot.
        EXPECT_EQ(ItemActive(ItemSalesHistoryWindow, int16_t(48 + p)), p <= 2) << "this year's period " << p;
    }
    // Deleting the item closes its history.
    CurrentItem = item;
    DeleteItem();
    // The history window is gone only after the waiting messages are handled, so the check comes
    // after this.
    Pump();
    EXPECT_EQ(Window(ItemSalesHistoryWindow), HWND(0));
}

TEST_F(ItemsTest, TheInvoiceItemsListOpensItemInformationForARowOrANewItem) {
    NewItemAccount = R("Sales");
    int16_t labels = NewItem("LBL-99X38");
    NewItem("TAP-PKG-48");
    // Making the items may have set it; from 0, a later value can only come from the clicks.
    CurrentItem = 0;
    Open(InvoiceItemsWindow);
    ASSERT_NE(Window(InvoiceItemsWindow), HWND(0));
    // Button 1 opens the selected item, so it stays disabled while there is none.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Window(InvoiceItemsWindow), 1)));
    // LBL-99X38 sorts before TAP-PKG-48, so its row is the first and item 1003 belongs to it.
    ClickItem(InvoiceItemsWindow, 1003);
    EXPECT_EQ(SelectedItem, labels);
    ClickItem(InvoiceItemsWindow, 1003, true);
    EXPECT_EQ(CurrentItem, labels) << "a double click on the selected row shows it";
    // The double click brought Item Information to the front, so the list is made active again
    // before its button is clicked.
    SendMessage(MdiClientWindow, WM_MDIACTIVATE, WPARAM(Window(InvoiceItemsWindow)), 0);
    Pump();
    ClickButton(InvoiceItemsWindow, 2);
    EXPECT_EQ(SelectedItem, -1) << "New clears the selection";
    EXPECT_EQ(CurrentItem, 0);
    EXPECT_EQ(EditedField(ItemInformationWindow), 1);
}

}  // namespace
