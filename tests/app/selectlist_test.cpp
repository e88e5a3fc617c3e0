// Select from List driven as a person would drive it on the headless
// screen: typing a prefix, Tab, the arrow keys, the Use button, Escape and
// the close box, with the choice arriving at the asking window's Notify
// slot; and pictures of two row styles filled with realistic records.
//
// The window is the program's own (resources/mvtxres/lists.mvr, compiled
// here); the asking window is a plain list window of the card file entry
// kind whose Notify handler notes what it is sent.
#include <fstream>
#include <sstream>

#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/fieldlayer.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/selectlist.h"
#include "platform/colours.h"
#include "platform/fonts.h"
#include "platform/popup.h"
#include "platform/strutil.h"
#include "tests/app/fieldtest.h"
#include "tests/app/listfixture.h"
#include "tests/support/golden.h"
#include "win16/screen/screen.h"

namespace {

using namespace openkindtest;
using listfixture::ListFileTest;

Handle& FontNames() {
    static Handle names = nullptr;
    return names;
}

std::vector<int16_t>& Notified() {
    static std::vector<int16_t> values;
    return values;
}
void AskingWindowNotify(int16_t value) { Notified().push_back(value); }

std::string ListsResourceText() {
    std::ifstream in(MVTX_SOURCE_DIR "/resources/mvtxres/lists.mvr");
    std::stringstream text;
    text << in.rdbuf();
    return text.str() + R"(
WIND 3000 "Card File Entry"
  rect (0, 0, 120, 300)
  proc 0
  visible yes
  goaway yes
  type document
  scroll none
  title "Card File Entry"
end
Fset 1000
  kind 40 window 3000 tables none
  kind 71 window 1071 tables 1 2 4 5 11 13 15 20
end
)";
}

class SelectFromListTest : public ListFileTest {
protected:
    void SetUp() override {
        ListFileTest::SetUp();
        UseProgramWindowProcedure();
        CloseAllResFiles();
        FsetHandle = nullptr;
        ASSERT_EQ(testwindows::OpenCompiledResources(ListsResourceText(), "SELECT.RES"), "");
        // The fonts and a colour screen, as the program has them.
        savedHooks_ = gPlatformHooks;
        savedColour_ = ColourDisplay;
        // A data file keeps the names of its fonts; this one starts with
        // none and gets the standard fonts' names as they are made.
        FontNames() = NewStringList();
        gPlatformHooks.GetFontNameList = [] { return &FontNames(); };
        CreateStandardFonts(kCreateFonts);
        ColourDisplay = true;
        InitColourTable();
        // Money and dates in the UK form.
        IntlSettings = fieldtest::UkSettings();
        InstallSelectionLists();
        InstallFieldLayer();
        HandlerTable[kNotify][CardFileEntryWindow] = KindHandler(AskingWindowNotify);
        Notified().clear();
        asking_ = OpenKind(CardFileEntryWindow);
        ASSERT_NE(asking_, 0);
    }
    void TearDown() override {
        DrainQueues();
        while (WindowCount > 0) CloseProgramWindow(WindowTable[WindowCount - 1].window);
        DisposeStandardFonts();
        ColourDisplay = savedColour_;
        ListFileTest::TearDown();
        gPlatformHooks = savedHooks_;
        DisposeAndClear(&FontNames());
        std::remove("SELECT.RES");
    }

    // Turns of the main loop until nothing is waiting.
    static void Pump() {
        MSG msg;
        for (int i = 0; i < 5000; ++i) {
            RunDeferredQueues();
            if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) break;
            RunMainLoopTurn(&msg);
        }
        RunDeferredQueues();
        PumpUntilIdle();
    }

    // Select from List for the asking window, as its field's look-up
    // queues it.
    HWND Open(int16_t rowStyle, const char* filter = "") {
        SelectRowStyle = rowStyle;
        CopyString(filter, SelectFilterText);
        PostDeferred(QueueShow, MAKELONG(SelectFromListWindow, CardFileEntryWindow));
        Pump();
        int16_t i = FindWindowKind(SelectFromListWindow);
        return i < 0 ? HWND(0) : WindowTable[i].window;
    }
    static void ClickControl(HWND window, int id) {
        RECT r;
        GetWindowRect(GetDlgItem(window, id), &r);
        PushScreenClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
    }
    // The close box: a click on the system menu box at the caption's left,
    // then Close from the menu it opens.
    static void CloseWithCloseBox(HWND window) {
        RECT r;
        GetWindowRect(window, &r);
        PushScreenClick(r.left + 10, r.top + 10);
        PushScreenKey('C');
        Pump();
    }
    static bool IsOpen() { return FindWindowKind(SelectFromListWindow) >= 0; }
    // The display item that shows visible row `row` of the list.
    static int16_t ItemIndexOfRow(int16_t row) {
        WindowEntry* e = &WindowTable[FindWindowKind(SelectFromListWindow)];
        for (int16_t i = 0; i < e->displayItemCount; ++i) {
            if (DisplayItems(e)[i].id == 1001 + row) return i;
        }
        return -1;
    }

    // Customers in name order, as the card module keeps them.
    void MakeCustomers() {
        struct Customer {
            const char* name;
            double balance;
        } customers[] = {
            {"Abbey Road Garage", 1250.00},      {"Abbot & Sons Builders", 3480.50},
            {"Abel Plumbing Ltd", 0},             {"Acorn Florists", 215.75},
            {"Addison Lee Couriers", 89.99},     {"Ainsworth Bakery", 1024.10},
            {"Albion Print Works", 12500.00},    {"Allerton Dental Practice", 640.00},
            {"Ashdown Farm Shop", 75.20},        {"Aston Motors", 2999.99},
            {"Baker Street Books", 310.45},      {"Barnes & Noble Interiors", 4410.00},
            {"Beaumont Caf\xE9", 55.60},         {"Birch Lane Nursery", 1875.00},
            {"Blackwell & Hart Solicitors", 9650.35}, {"Bramley Orchards", 120.00},
            {"Brown's Hardware", 432.18},        {"Castle Cleaning Services", 0},
            {"Chiltern Accountants", 1500.00},   {"\xC9lan Hair Studio", 64.50},
        };
        std::vector<int16_t> cards;
        for (const Customer& c : customers) cards.push_back(MakeCard(0, c.name, "", "", 0, c.balance));
        LinkCards(cards);
    }
    void MakeItems() {
        struct Item {
            const char* number;
            const char* name;
            double price;
        } items[] = {
            {"BK-A4-100", "Notebook A4, 100 pages", 3.25},   {"BK-A5-080", "Notebook A5, 80 pages", 2.10},
            {"ENV-C5-500", "Envelopes C5, box of 500", 18.75}, {"ENV-DL-500", "Envelopes DL, box of 500", 14.99},
            {"FLD-LVR-A4", "Lever arch file, A4", 2.495},     {"INK-BLK-21", "Ink cartridge, black", 24.999},
            {"LBL-99X38", "Address labels 99 x 38", 9.60},   {"PAP-A4-RM", "Copier paper A4, ream", 4.45},
            {"PEN-BAL-BL", "Ballpoint pen, blue", 0.35},      {"PEN-BAL-BK", "Ballpoint pen, black", 0.35},
            {"STP-HD-100", "Stapler, heavy duty", 12.50},     {"TAP-PKG-48", "Packing tape, 48 mm", 1.899},
        };
        std::vector<int16_t> records;
        for (const Item& it : items) records.push_back(MakeItem(it.number, it.name, it.price));
        Chain(kItemsTable, 4, 4, records);
    }
    int16_t Card(const char* name) { return R(name); }

    HWND asking_ = 0;
    PlatformHooks savedHooks_{};
    bool savedColour_ = false;
};

constexpr int16_t kCustomersStyle = 5;
constexpr int16_t kItemsStyle = 2;

TEST_F(SelectFromListTest, APrefixTabDownAndUseChooseTheRecord) {
    MakeCustomers();
    HWND window = Open(kCustomersStyle);
    ASSERT_NE(window, 0);
    EXPECT_EQ(SelectedRecord, Card("Abbey Road Garage")) << "the first row is selected";
    PushScreenText("al");
    PushScreenKey(VK_TAB);
    Pump();
    EXPECT_EQ(SelectedRecord, Card("Albion Print Works")) << "Tab goes to the first of the two AL names";
    EXPECT_TRUE(Notified().empty()) << "two names begin with AL: nothing is chosen yet";
    PushScreenKey(VK_DOWN);
    Pump();
    EXPECT_EQ(SelectedRecord, Card("Allerton Dental Practice"));
    ClickControl(window, 1);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Notified(), (std::vector<int16_t>{Card("Allerton Dental Practice")}));
    EXPECT_EQ(ListInUse[CustomersList], 0) << "the list's mark is given back";
}

TEST_F(SelectFromListTest, TabOnATextThatFitsOneNameChoosesItAtOnce) {
    MakeCustomers();
    Open(kCustomersStyle);
    PushScreenText("\xE9l");  // élan, typed with its accent in lower case
    PushScreenKey(VK_TAB);
    Pump();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Notified(), (std::vector<int16_t>{Card("\xC9lan Hair Studio")}));
}

TEST_F(SelectFromListTest, TheAskingFieldsTextOpensTheListInTheMiddleOfItsFirstMatch) {
    MakeCustomers();
    HWND window = Open(kCustomersStyle, "ba");
    ASSERT_NE(window, 0);
    EXPECT_EQ(SelectedRecord, Card("Baker Street Books"));
    const ListEntry& list = ListEntries(&WindowTable[FindWindowKind(SelectFromListWindow)])[FindListEntry(kMainListId)];
    EXPECT_EQ(SelectIndex - list.topRow, list.visibleRows / 2) << "the selection opens in the middle";
}

TEST_F(SelectFromListTest, EscapeClosesWithoutAChoice) {
    MakeCustomers();
    Open(kCustomersStyle);
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(Notified().empty());
}

TEST_F(SelectFromListTest, TheCloseBoxClosesWithoutAChoice) {
    MakeCustomers();
    HWND window = Open(kCustomersStyle);
    PushScreenKey(VK_DOWN);
    Pump();
    CloseWithCloseBox(window);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(Notified().empty()) << "the highlighted row is not sent";
    EXPECT_EQ(ListInUse[CustomersList], 0);
}

TEST_F(SelectFromListTest, ADoubleClickChoosesOnlyARowThatWasAlreadySelected) {
    MakeCustomers();
    HWND window = Open(kCustomersStyle);
    int16_t row = ItemIndexOfRow(2);
    RECT r = ToRECT(DisplayItems(&WindowTable[FindWindowKind(SelectFromListWindow)])[row].rect);
    POINT p = OnScreen(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PushScreenClick(p.x, p.y);
    PushScreenClick(p.x, p.y);
    Pump();
    EXPECT_TRUE(IsOpen()) << "the double click selected the row";
    EXPECT_EQ(SelectedRecord, Card("Abel Plumbing Ltd"));
    PushScreenClick(p.x, p.y);
    PushScreenClick(p.x, p.y);
    Pump();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Notified(), (std::vector<int16_t>{Card("Abel Plumbing Ltd")}));
}

TEST_F(SelectFromListTest, AStyleWithoutItsSpecClosesAgain) {
    EXPECT_EQ(Open(kRowStyleCount), 0);
    EXPECT_FALSE(IsOpen());
}

TEST_F(SelectFromListTest, AnEmptyListLeavesUseDisabled) {
    HWND window = Open(kCustomersStyle);
    ASSERT_NE(window, 0);
    EXPECT_EQ(SelectedRecord, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, 1)));
    ClickControl(window, 1);
    EXPECT_TRUE(IsOpen()) << "a disabled Use does nothing";
    ClickControl(window, 3);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(Notified().empty());
}

// The pictures: the customers with their balances, and the items with
// their prices, each window as it opens with the asking field's text.
TEST_F(SelectFromListTest, TwoRowStylesLookRight) {
    MakeCustomers();
    MakeItems();
    HWND window = Open(kCustomersStyle, "ba");
    ASSERT_NE(window, 0);
    UpdateWindow(window);
    RECT r;
    GetWindowRect(window, &r);
    ExpectScreenMatchesGolden(r, MVTX_TEST_DATA_DIR "/selectlist-customers.png");
    ClickControl(window, 3);
    window = Open(kItemsStyle, "pen");
    ASSERT_NE(window, 0);
    UpdateWindow(window);
    GetWindowRect(window, &r);
    ExpectScreenMatchesGolden(r, MVTX_TEST_DATA_DIR "/selectlist-items.png");
}

}  // namespace
