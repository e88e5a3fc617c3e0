// Tests of the window table: loading a window's items from its item
// list, the order of the table across opens and closes, the current
// entry, the limits (nine windows, a missing layout), the window's own
// scroll bars and the fatal look-ups.
#include "platform/colours.h"
#include "platform/port.h"
#include "platform/wintable.h"

#include "tests/platform/windowtest.h"

namespace {

using windowtest::AlertsShown;
using windowtest::kDialogWindow;
using windowtest::kItemsWindow;
using windowtest::kLedgerWindow;
using windowtest::kNoLayoutWindow;
using windowtest::SavedPlacements;

int16_t Scaled(int16_t v, void (*scale)(int16_t*)) {
    scale(&v);
    return v;
}

class WindowTable_ : public windowtest::WindowTest {};

TEST_F(WindowTable_, LoadsEveryKindOfItemFromTheItemList) {
    HWND w = Open(3, kItemsWindow);
    ASSERT_TRUE(w);
    WindowEntry* e = &WindowTable[FindWindowKind(3)];

    // Display items: two fixed, three repeated, two repeated in the list,
    // with consecutive ids and rectangles stepped by the scaled step.
    struct ItemCase { int16_t id; int16_t left; int16_t listId; int16_t code; const char* why; };
    const ItemCase kItems[] = {
        {10, Scaled(100, ScaleX), 0, 1041, "a fixed item"},
        {11, Scaled(100, ScaleX), 0, 2861, "the second fixed item"},
        {20, Scaled(10, ScaleX), 0, 1042, "a repeated item starts at its rectangle"},
        {21, int16_t(Scaled(10, ScaleX) + Scaled(70, ScaleX)), 0, 1042, "the next is one step on"},
        {22, int16_t(Scaled(10, ScaleX) + 2 * Scaled(70, ScaleX)), 0, 1042, "and the third two steps"},
        {30, Scaled(10, ScaleX), 4105, 2862, "a repeated item of the list keeps its list"},
        {31, int16_t(Scaled(10, ScaleX) + Scaled(100, ScaleX)), 4105, 2862, "and so does its copy"},
    };
    ASSERT_EQ(e->displayItemCount, 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(kItems[i].why);
        const DisplayItem& item = DisplayItems(e)[i];
        EXPECT_EQ(item.id, kItems[i].id);
        EXPECT_EQ(item.rect.left, kItems[i].left);
        EXPECT_EQ(item.listId, kItems[i].listId);
        EXPECT_EQ(item.changeCode, kItems[i].code);
        EXPECT_EQ(item.recno, 0);
    }

    // Labels: their text list is the item list's id; the repeated
    // scrolling ones step down by one scaled row.
    EXPECT_EQ(e->labelTextList, kItemsWindow);
    ASSERT_EQ(e->labelCount, 4);
    EXPECT_EQ(Labels(e)[0].style, 1);
    EXPECT_EQ(Labels(e)[2].id, 3);
    EXPECT_EQ(Labels(e)[3].id, 4);
    EXPECT_EQ(Labels(e)[3].listId, 4105);
    EXPECT_EQ(Labels(e)[3].rect.top - Labels(e)[2].rect.top, Scaled(13, ScaleY));

    // The list, its visible rows from its height.
    ASSERT_EQ(e->listCount, 1);
    EXPECT_EQ(ListEntries(e)[0].id, kMainListId);
    EXPECT_EQ(ListEntries(e)[0].rows, 20);
    EXPECT_EQ(ListEntries(e)[0].visibleRows, VisibleRowsOf(ListEntries(e)[0]));

    // Buttons: the default one restyled, the cancel one without its 0x2000 bit.
    ASSERT_TRUE(e->defaultButton);
    ASSERT_TRUE(e->cancelButton);
    EXPECT_EQ(GetDlgCtrlID(e->defaultButton), 1);
    EXPECT_EQ(GetDlgCtrlID(e->cancelButton), 2);
    EXPECT_EQ(GetWindowLong(e->defaultButton, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(IsWindowVisible(e->cancelButton));

    // Every item with a field is watched under its kind and index.
    int16_t at;
    ASSERT_TRUE(FindWatch(DisplayItemWatches, 1042, &at));
    EXPECT_EQ(GetHandleSize(WatchEntries(DisplayItemWatches)[at].pairs), 3 * 4);
    EXPECT_EQ(e->rowStyle, -1);
    EXPECT_TRUE(TestBit(OpenKinds, 3));
}

TEST_F(WindowTable_, VisibleRowsRoundUpOnlyPastHalfARow) {
    struct RowsCase { int16_t top, bottom, rowHeight, rows; const char* why; };
    const RowsCase kCases[] = {
        {0, 49, 13, 4, "50 high by 13: remainder 11 is more than 6"},
        {0, 49, 20, 2, "50 high by 20: remainder 10 is not more than 10"},
        {10, 35, 13, 2, "exactly two rows"},
        {0, 3, 13, 1, "less than one row still shows one"},
        {0, 40, 0, 1, "a row height of 0 divides nothing"},
    };
    for (const RowsCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ListEntry list{};
        list.rect = {0, c.top, 100, c.bottom};
        list.rowHeight = c.rowHeight;
        EXPECT_EQ(VisibleRowsOf(list), c.rows);
    }
}

TEST_F(WindowTable_, AMissingItemListOpensAWindowWithoutItems) {
    HWND w = Open(4, kDialogWindow);
    ASSERT_TRUE(w);
    WindowEntry* e = &WindowTable[FindWindowKind(4)];
    EXPECT_EQ(e->displayItemCount, 0);
    EXPECT_EQ(e->labelCount, 0);
    EXPECT_EQ(e->listCount, 0);
    EXPECT_TRUE(AlertsShown().empty());
}

TEST_F(WindowTable_, AMissingLayoutAlertsAndTheProgramCarriesOn) {
    ASSERT_TRUE(Open(0, kItemsWindow));
    EXPECT_FALSE(OpenProgramWindow(5, kNoLayoutWindow));
    EXPECT_EQ(AlertsShown(), std::vector<int16_t>{kAlertWindowNotOpened});
    EXPECT_EQ(WindowCount, 1);
    EXPECT_EQ(FindWindowKind(5), -1);
    EXPECT_FALSE(TestBit(OpenKinds, 5));
    EXPECT_EQ(OpeningKind, -1);
    // Another window still opens.
    EXPECT_TRUE(Open(6, kLedgerWindow));
    EXPECT_EQ(WindowCount, 2);
}

TEST_F(WindowTable_, ClosingInTheMiddleKeepsTheOrderOfTheOthers) {
    HWND w[4];
    for (int16_t kind = 0; kind < 4; ++kind) {
        w[kind] = Open(int16_t(10 + kind), kItemsWindow);
        ASSERT_TRUE(w[kind]);
        EXPECT_EQ(CurrentWindowIndex, kind) << "the new entry is current";
        EXPECT_EQ(WindowTable[kind].placementSlot, kind);
    }
    Close(w[1]);
    ASSERT_EQ(WindowCount, 3);
    EXPECT_EQ(WindowTable[0].window, w[0]);
    EXPECT_EQ(WindowTable[1].window, w[2]);
    EXPECT_EQ(WindowTable[2].window, w[3]);
    EXPECT_EQ(WindowTable[1].placementSlot, 2) << "slots stay with their windows";
    EXPECT_FALSE(TestBit(OpenKinds, 11));
    // The front window is current again.
    ASSERT_GE(CurrentWindowIndex, 0);
    EXPECT_EQ(WindowTable[CurrentWindowIndex].window, FrontWindow());
    EXPECT_EQ(CurrentPort, PortKey(FrontWindow()));

    // The freed slot is the lowest free one.
    HWND again = Open(20, kItemsWindow);
    ASSERT_TRUE(again);
    EXPECT_EQ(WindowTable[3].placementSlot, 1);
}

// On a colour display a window that is not modal draws with the colour
// table's fill (entry 6) and fore (entry 3) colours on white; on a
// monochrome one its port keeps black on white.
TEST_F(WindowTable_, AWindowTakesItsColoursFromTheColourTable) {
    InitColourTable();
    struct Case { bool colour; COLORREF fore; const char* why; };
    const Case kCases[] = {
        {true, ColourTable[3], "colour display"},
        {false, RGB(0, 0, 0), "monochrome display"},
    };
    int16_t kind = 1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ColourDisplay = c.colour;
        ASSERT_NE(Open(kind++, kItemsWindow), 0);
        COLORREF fore = 0, back = 0;
        GetForeColor(&fore);
        GetBackColor(&back);
        EXPECT_EQ(fore, c.fore);
        EXPECT_EQ(back, RGB(255, 255, 255));
        if (c.colour) {
            EXPECT_EQ(FindPort(CurrentPort)->fillColor, ColourTable[6]);
        }
    }
    ColourDisplay = false;
}

TEST_F(WindowTable_, OpeningAKindAgainBringsItsWindowForward) {
    HWND first = Open(1, kItemsWindow);
    HWND second = Open(2, kLedgerWindow);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(OpenProgramWindow(1, kItemsWindow));
    EXPECT_EQ(WindowCount, 2);
    EXPECT_EQ(WindowTable[CurrentWindowIndex].window, first);
}

TEST_F(WindowTable_, TheTenthWindowIsRefusedAndChangesNothing) {
    for (int16_t kind = 0; kind < kMaxWindows; ++kind) ASSERT_TRUE(Open(kind, kLedgerWindow));
    int16_t current = CurrentWindowIndex;
    EXPECT_FALSE(OpenProgramWindow(50, kLedgerWindow));
    EXPECT_EQ(AlertsShown(), std::vector<int16_t>{kAlertWindowNotOpened});
    EXPECT_EQ(WindowCount, kMaxWindows);
    EXPECT_EQ(CurrentWindowIndex, current);
    EXPECT_FALSE(TestBit(OpenKinds, 50));
}

TEST_F(WindowTable_, AWindowsOwnScrollBarsAreListsBesideTheClientArea) {
    HWND w = Open(7, kLedgerWindow);
    ASSERT_TRUE(w);
    WindowEntry* e = &WindowTable[FindWindowKind(7)];
    RECT client;
    GetClientRect(w, &client);
    int16_t right = int16_t(client.right - Scaled(15, ScaleX));
    int16_t bottom = int16_t(client.bottom - Scaled(15, ScaleY));

    struct BarCase { int16_t id; int16_t rowHeight; RECT bar; const char* why; };
    const BarCase kBars[] = {
        {kWindowVScrollId, Scaled(13, ScaleY),
         {right, 0, right + Scaled(16, ScaleX), bottom + Scaled(1, ScaleY)}, "vertical, at the right"},
        {kWindowHScrollId, Scaled(20, ScaleY),
         {0, bottom, int(client.right - Scaled(14, ScaleX)), int(client.bottom + Scaled(1, ScaleY))},
         "horizontal, at the bottom"},
    };
    for (const BarCase& c : kBars) {
        SCOPED_TRACE(c.why);
        CurrentWindowIndex = FindWindowKind(7);
        const ListEntry& list = ListEntries(e)[FindListEntry(c.id)];
        EXPECT_EQ(list.rect.right, right);
        EXPECT_EQ(list.rect.bottom, bottom);
        EXPECT_EQ(list.rowHeight, c.rowHeight);
        EXPECT_EQ(list.flags & (kListFramed | kListPlain), kListFramed);
        HWND bar = GetDlgItem(w, c.id);
        ASSERT_TRUE(bar);
        RECT r;
        GetWindowBounds(bar, &r);
        EXPECT_EQ(r.left, c.bar.left);
        EXPECT_EQ(r.top, c.bar.top);
        EXPECT_EQ(r.right, c.bar.right);
        EXPECT_EQ(r.bottom, c.bar.bottom);
        EXPECT_TRUE(IsWindowVisible(bar));
    }
    EXPECT_EQ(FindListEntry(1), FindListEntry(kWindowVScrollId)) << "an id below 4096 is taken as 4096 + id";
}

TEST_F(WindowTable_, ClosingRemovesEveryWatchAndFreesTheItems) {
    HWND a = Open(1, kItemsWindow);
    HWND b = Open(2, kItemsWindow);
    ASSERT_TRUE(a && b);
    Close(a);
    int16_t at;
    ASSERT_TRUE(FindWatch(DisplayItemWatches, 1041, &at));
    EXPECT_EQ(GetHandleSize(WatchEntries(DisplayItemWatches)[at].pairs), 4) << "only the other window's item";
    EXPECT_EQ(WatchEntries(DisplayItemWatches)[at].pairs[0], 2);
    Close(b);
    EXPECT_EQ(WatchCount(DisplayItemWatches), 0);
    EXPECT_EQ(WindowCount, 0);
    EXPECT_EQ(CurrentWindowIndex, -1);
    EXPECT_EQ(CurrentPort, PortKey(0));
}

TEST_F(WindowTable_, WithoutKeepPositionsClosingLeavesThePlacementsAlone) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    Close(w);
    EXPECT_EQ(SavedPlacements().stores, 0);
}

TEST_F(WindowTable_, WindowTypesComeFromTheReferenceValue) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    struct TypeCase { int32_t type; bool document, zoom, fixed, modal, bars, vbar, hbar; const char* why; };
    const TypeCase kCases[] = {
        {0, true, false, false, false, false, false, false, "document"},
        {8, true, true, false, false, false, false, false, "zoomable document"},
        {1, false, false, true, true, false, false, false, "dialog-style"},
        {5, false, false, true, true, false, false, false, "modal"},
        {0x10000, true, false, false, false, true, true, false, "own vertical bar"},
        {0x20008, true, true, false, false, true, false, true, "zoomable with a horizontal bar"},
    };
    for (const TypeCase& c : kCases) {
        SCOPED_TRACE(c.why);
        SetWindowLong(w, 0, c.type);
        EXPECT_EQ(IsDocumentWindow(w), c.document);
        EXPECT_EQ(IsZoomWindow(w), c.zoom);
        EXPECT_EQ(IsFixedWindow(w), c.fixed);
        EXPECT_EQ(IsModalWindow(w), c.modal);
        EXPECT_EQ(HasScrollBars(w), c.bars);
        EXPECT_EQ(HasVScrollBar(w), c.vbar);
        EXPECT_EQ(HasHScrollBar(w), c.hbar);
    }
    SetWindowLong(w, 0, 0);
}

TEST_F(WindowTable_, FindsByWindowKindAndControl) {
    HWND a = Open(1, kItemsWindow);
    HWND b = Open(2, kLedgerWindow);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(FindWindowEntry(b), 1);
    EXPECT_EQ(FindWindowEntry(frame_), -1);
    EXPECT_EQ(GetWindowKindOf(a), 1);
    EXPECT_EQ(GetWindowKindOf(frame_), -1);
    EXPECT_FALSE(SetCurrentWindow(frame_));
    EXPECT_EQ(CurrentWindowIndex, -1);
    ASSERT_TRUE(SetCurrentWindow(a));
    EXPECT_EQ(CurrentWindowIndex, 0);
    EXPECT_EQ(DisplayItems(CurrentWindowEntry())[FindDisplayItem(21)].id, 21);
    EXPECT_EQ(Labels(CurrentWindowEntry())[FindLabel(4)].id, 4);
    EXPECT_EQ(GetControlHwnd(1), CurrentWindowEntry()->defaultButton);
    // The edit control is skipped when walking the controls.
    for (HWND c = FirstControl(a); c != 0; c = NextSiblingWindow(c)) EXPECT_NE(GetDlgCtrlID(c), kEditControlId);
    SetWindowKindTitle(2, "Renamed");
    char title[32];
    GetWindowText(b, title, sizeof title);
    EXPECT_STREQ(title, "Renamed");
}

// A part that a handler names but the window lacks is an internal error:
// the program ends with its code.
TEST_F(WindowTable_, AMissingPartIsFatal) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    SetCurrentWindow(w);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FindDisplayItem(99), ::testing::ExitedWithCode(1), "1100");
    EXPECT_EXIT(FindListEntry(4106), ::testing::ExitedWithCode(1), "1101");
    EXPECT_EXIT(FindLabel(99), ::testing::ExitedWithCode(1), "1102");
    EXPECT_EXIT(GetControlHwnd(77), ::testing::ExitedWithCode(1), "1115");
}

}  // namespace
