// Tests of display items, watch tables and lists: hit tests, the exact
// redraw of items when a watched field changes, scroll-bar ranges, and
// lists that follow the window's size.
#include "platform/items.h"

#include "tests/platform/windowtest.h"

namespace {

using windowtest::kItemsWindow;
using windowtest::kJournalWindow;
using windowtest::kLedgerWindow;

int16_t Scaled(int16_t v, void (*scale)(int16_t*)) {
    scale(&v);
    return v;
}

bool Contains(const RECT& outer, const ItemRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

class Items : public windowtest::WindowTest {
protected:
    // Makes the window current and validates it, so that what is invalid
    // afterwards is what the code under test invalidated.
    void Settle(HWND w) {
        PumpUntilIdle();
        ValidateRect(w, nullptr);
        SetCurrentWindow(w);
    }
    bool IsValid(HWND w) {
        RECT r;
        return !GetUpdateRect(w, &r, FALSE);
    }
};

TEST(WatchTables, StaySortedWithoutDuplicates) {
    WatchTable table = nullptr;
    AddWatch(&table, 0, 1, 1);
    EXPECT_EQ(WatchCount(table), 0) << "code 0 is never entered";
    AddWatch(&table, 2861, 3, 1);
    AddWatch(&table, 1041, 3, 0);
    AddWatch(&table, 1560, 3, 2);
    AddWatch(&table, 1041, 3, 0);
    AddWatch(&table, 1041, 4, 0);
    ASSERT_EQ(WatchCount(table), 3);
    EXPECT_EQ(WatchEntries(table)[0].changeCode, 1041);
    EXPECT_EQ(WatchEntries(table)[1].changeCode, 1560);
    EXPECT_EQ(WatchEntries(table)[2].changeCode, 2861);
    EXPECT_EQ(GetHandleSize(WatchEntries(table)[0].pairs), 8) << "the repeated pair is not added twice";

    int16_t at;
    EXPECT_FALSE(FindWatch(table, 2000, &at));
    EXPECT_EQ(at, 2) << "the insertion point";
    RemoveWatch(&table, 1041, 9, 9);
    RemoveWatch(&table, 999, 3, 0);
    EXPECT_EQ(WatchCount(table), 3) << "missing pairs and codes change nothing";
    RemoveWatch(&table, 1041, 3, 0);
    ASSERT_TRUE(FindWatch(table, 1041, &at));
    EXPECT_EQ(WatchEntries(table)[at].pairs[0], 4) << "the other pair moved down";
    RemoveWatch(&table, 1041, 4, 0);
    EXPECT_FALSE(FindWatch(table, 1041, &at)) << "the last pair takes its code with it";
    RemoveWatch(&table, 1560, 3, 2);
    RemoveWatch(&table, 2861, 3, 1);
    EXPECT_EQ(table, nullptr);
}

TEST_F(Items, AClickFindsTheFirstActiveItemUnderThePoint) {
    HWND w = Open(3, kItemsWindow);
    ASSERT_TRUE(w);
    Settle(w);
    WindowEntry* e = CurrentWindowEntry();
    const ItemRect fixed = DisplayItems(e)[FindDisplayItem(10)].rect;
    const ItemRect row = DisplayItems(e)[FindDisplayItem(30)].rect;
    ListEntry& list = ListEntries(e)[FindListEntry(kMainListId)];

    SetDisplayItem(FindDisplayItem(10), 7, true, false);
    SetDisplayItem(FindDisplayItem(30), 7, true, false);
    struct HitCase { int16_t x, y; int16_t topRow; int16_t editing; int16_t id; const char* why; };
    const HitCase kCases[] = {
        {int16_t(fixed.left + 1), int16_t(fixed.top + 1), 0, 0, 10, "inside an active item"},
        {int16_t(fixed.right), int16_t(fixed.top + 1), 0, 0, -1, "the right edge is outside"},
        {int16_t(fixed.left + 1), int16_t(fixed.top + 1), 0, 10, -1, "not the field being edited"},
        {int16_t(row.left + 1), int16_t(row.top + 1), 0, 0, 30, "a row of the list"},
        {int16_t(row.left + 1), int16_t(row.top + 1), 1, 0, -1, "that row scrolled away"},
        {int16_t(row.left + 1), int16_t(row.top + 1 - list.rowHeight), 1, 0, 30, "found where it scrolled to"},
        {int16_t(DisplayItems(e)[FindDisplayItem(11)].rect.left + 1),
         int16_t(DisplayItems(e)[FindDisplayItem(11)].rect.top + 1), 0, 0, -1, "an inactive item takes no click"},
    };
    for (const HitCase& c : kCases) {
        SCOPED_TRACE(c.why);
        list.topRow = c.topRow;
        e->fieldBeingEdited = c.editing;
        int16_t hit = DisplayItemAtPoint(c.x, c.y);
        EXPECT_EQ(hit < 0 ? -1 : DisplayItems(e)[hit].id, c.id);
    }
}

// A changed field redraws the items that show it in every window, and
// only those that show the changed record.
TEST_F(Items, AChangedFieldInvalidatesExactlyItsItems) {
    HWND a = Open(1, kItemsWindow);
    HWND b = Open(2, kItemsWindow);
    HWND c = Open(5, kLedgerWindow);
    ASSERT_TRUE(a && b && c);
    for (HWND w : {a, b}) {
        SetCurrentWindow(w);
        SetDisplayItem(FindDisplayItem(10), w == a ? 5 : 6, true, false);  // field 1041
        SetDisplayItem(FindDisplayItem(11), 5, true, false);                // field 2861
    }
    SetCurrentWindow(c);
    SetDisplayItem(FindDisplayItem(1), 5, true, false);  // field 1041

    struct ChangeCase { int16_t code; int16_t recno; bool a, b, c; int16_t itemInA; const char* why; };
    const ChangeCase kCases[] = {
        {1041, 5, true, false, true, 10, "the field in both windows that show record 5"},
        {1041, 6, false, true, false, 0, "record 6 is shown only in the second window"},
        {1040, 5, true, false, true, 10, "a whole-record change reaches every field of the table"},
        {2861, 5, true, true, false, 11, "another table's field"},
        {1042, 5, false, false, false, 0, "items of record 0 are not redrawn"},
        {1300, 5, false, false, false, 0, "a field nobody shows"},
    };
    for (const ChangeCase& k : kCases) {
        SCOPED_TRACE(k.why);
        for (HWND w : {a, b, c}) Settle(w);
        SetCurrentWindow(b);
        RedrawChangedItems(k.code, k.recno);
        EXPECT_EQ(CurrentWindowIndex, FindWindowEntry(b)) << "the current window is restored";
        EXPECT_EQ(!IsValid(a), k.a);
        EXPECT_EQ(!IsValid(b), k.b);
        EXPECT_EQ(!IsValid(c), k.c);
        if (k.itemInA != 0) {
            SetCurrentWindow(a);
            RECT update = UpdateRectOf(a);
            const ItemRect& item = DisplayItems(CurrentWindowEntry())[FindDisplayItem(k.itemInA)].rect;
            EXPECT_TRUE(Contains(update, item));
            EXPECT_LT(update.right - update.left, 150) << "only the item, not the window";
        }
    }
}

TEST_F(Items, SettingAnItemInvalidatesItsFrameWhenItAppears) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    Settle(w);
    int16_t index = FindDisplayItem(10);  // framed
    ItemRect r = DisplayItems(CurrentWindowEntry())[index].rect;
    EXPECT_TRUE(SetDisplayItem(index, 4, true, true));
    RECT update = UpdateRectOf(w);
    EXPECT_EQ(update.left, r.left - 2) << "grown by 1, plus 1 across";
    EXPECT_EQ(update.top, r.top - 2);
    EXPECT_EQ(update.right, r.right + 3);
    EXPECT_EQ(update.bottom, r.bottom + 2);
    Settle(w);
    EXPECT_FALSE(SetDisplayItem(index, 4, true, true));
    EXPECT_TRUE(IsValid(w)) << "no change, no redraw";
    EXPECT_FALSE(SetDisplayItem(index, 9, true, true)) << "a new record keeps the bit";
    update = UpdateRectOf(w);
    EXPECT_EQ(update.left, r.left);
    EXPECT_EQ(update.top, r.top - 1);
}

TEST_F(Items, AListItemScrolledOutOfItsFrameIsNotInvalidated) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    Settle(w);
    WindowEntry* e = CurrentWindowEntry();
    ListEntries(e)[FindListEntry(kMainListId)].topRow = 5;
    InvalDisplayItemById(30, 0);
    EXPECT_TRUE(IsValid(w));
    SetLabelState(FindLabel(3), true, true, true);
    EXPECT_TRUE(IsValid(w)) << "nor is a scrolling label";
    ListEntries(e)[FindListEntry(kMainListId)].topRow = 0;
    InvalDisplayItemById(30, 0);
    EXPECT_FALSE(IsValid(w));
}

TEST_F(Items, TheScrollRangeFollowsTheRows) {
    HWND w = Open(1, kItemsWindow);
    ASSERT_TRUE(w);
    Settle(w);
    WindowEntry* e = CurrentWindowEntry();
    ListEntry& list = ListEntries(e)[FindListEntry(kMainListId)];
    HWND bar = GetDlgItem(w, kMainListId);
    ASSERT_TRUE(bar);
    // Four visible rows: (height + 1) / row height.
    list.rect.bottom = int16_t(list.rect.top + 4 * list.rowHeight - 1);

    struct RangeCase { int16_t rows, top; int maximum; int16_t topAfter; bool enabled; const char* why; };
    const RangeCase kCases[] = {
        {10, 2, 6, 2, true, "10 rows, 4 visible"},
        {10, 9, 6, 6, true, "a top row past the end comes back"},
        {3, 1, 0, 0, false, "fewer rows than fit: an empty range, disabled"},
        {4, 0, 0, 0, false, "exactly the rows that fit"},
    };
    for (const RangeCase& c : kCases) {
        SCOPED_TRACE(c.why);
        list.topRow = c.top;
        SetListCount(kMainListId, c.rows);
        EXPECT_EQ(GetCtlMin(bar), 0);
        EXPECT_EQ(GetCtlMax(bar), c.maximum);
        EXPECT_EQ(list.topRow, c.topAfter);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.topAfter);
        EXPECT_EQ(IsWindowEnabled(bar) != 0, c.enabled);
    }
}

TEST_F(Items, ABarOfABackWindowIsOnlyMarkedDisabled) {
    HWND back = Open(1, kItemsWindow);
    HWND front = Open(2, kLedgerWindow);
    ASSERT_TRUE(back && front);
    ASSERT_EQ(FrontWindow(), front);
    Settle(back);
    HWND bar = GetDlgItem(back, kMainListId);
    EnableWindow(bar, TRUE);
    ClearLog();
    SetListCount(kMainListId, 100);
    EXPECT_FALSE(IsWindowEnabled(bar));
    ActivateScrollBars();
    EXPECT_TRUE(IsWindowEnabled(bar)) << "activated: its range is not empty";
}

class SizeFollowingList : public Items {
protected:
    HWND OpenJournal() {
        HWND w = Open(8, kJournalWindow);
        if (w) Settle(w);
        return w;
    }
    ListEntry& List() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }
    void Resize(HWND w, int clientHeight) {
        RECT window, client;
        GetWindowRect(w, &window);
        GetClientRect(w, &client);
        int frame = (window.bottom - window.top) - client.bottom;
        MoveWindow(w, 0, 0, window.right - window.left, clientHeight + frame, TRUE);
        PumpUntilIdle();
        ValidateRect(w, nullptr);
        SetCurrentWindow(w);
        CurrentListIndex = FindListEntry(kMainListId);
        ResizeListWithWindow();
    }
};

TEST_F(SizeFollowingList, FillsTheWindowAtOpen) {
    HWND w = OpenJournal();
    ASSERT_TRUE(w);
    RECT client;
    GetClientRect(w, &client);
    ListEntry& list = List();
    int rows = (client.bottom - list.margin - list.rect.top + 1) / list.rowHeight;
    EXPECT_EQ(list.visibleRows, rows);
    EXPECT_EQ(list.rect.bottom, list.rect.top + rows * list.rowHeight - 1);
    // Two items a row, ids continuing row by row.
    WindowEntry* e = CurrentWindowEntry();
    EXPECT_EQ(e->displayItemCount, 1 + 2 * rows);
    EXPECT_EQ(DisplayItems(e)[e->displayItemCount - 1].id, 1000 + 2 * rows);
    int16_t at;
    ASSERT_TRUE(FindWatch(DisplayItemWatches, 1043, &at));
    EXPECT_EQ(GetHandleSize(WatchEntries(DisplayItemWatches)[at].pairs), 4 * 2 * rows) << "every row watched";
}

// Enlarging by exactly one row adds one row of items with ids continuing
// the last row's, and moves everything below the list down by one row.
TEST_F(SizeFollowingList, OneRowTallerAddsOneRowAndMovesWhatIsBelow) {
    HWND w = OpenJournal();
    ASSERT_TRUE(w);
    WindowEntry* e = CurrentWindowEntry();
    int16_t rows = List().visibleRows;
    int16_t rowHeight = List().rowHeight;
    int16_t count = e->displayItemCount;
    ItemRect fixed = DisplayItems(e)[FindDisplayItem(5)].rect;
    ItemRect label = Labels(e)[FindLabel(1)].rect;
    RECT button;
    GetWindowBounds(GetControlHwnd(3), &button);
    RECT client;
    GetClientRect(w, &client);

    Resize(w, client.bottom + rowHeight);
    EXPECT_EQ(List().visibleRows, rows + 1);
    ASSERT_EQ(e->displayItemCount, count + 2);
    const DisplayItem& last = DisplayItems(e)[e->displayItemCount - 1];
    EXPECT_EQ(last.id, DisplayItems(e)[count - 1].id + 2);
    EXPECT_EQ(last.rect.top, DisplayItems(e)[count - 1].rect.top + rowHeight);
    EXPECT_EQ(last.recno, 0);
    EXPECT_EQ(DisplayItems(e)[FindDisplayItem(5)].rect.top, fixed.top + rowHeight);
    EXPECT_EQ(Labels(e)[FindLabel(1)].rect.top, label.top + rowHeight);
    RECT moved;
    GetWindowBounds(GetControlHwnd(3), &moved);
    EXPECT_EQ(moved.top, button.top + rowHeight);
    EXPECT_FALSE(IsValid(w));

    // And back: the row goes, with its watches.
    Resize(w, client.bottom);
    EXPECT_EQ(List().visibleRows, rows);
    EXPECT_EQ(e->displayItemCount, count);
    EXPECT_EQ(DisplayItems(e)[FindDisplayItem(5)].rect.top, fixed.top);
    int16_t at;
    ASSERT_TRUE(FindWatch(DisplayItemWatches, 1043, &at));
    EXPECT_EQ(GetHandleSize(WatchEntries(DisplayItemWatches)[at].pairs), 4 * 2 * rows);
}

// However small the window, the list keeps its minimum rows and at least
// one; a damaged row height divides nothing.
TEST_F(SizeFollowingList, NeverFewerThanOneRow) {
    HWND w = OpenJournal();
    ASSERT_TRUE(w);
    struct SmallCase { int16_t minimumRows; int16_t rowHeight; int16_t rows; const char* why; };
    const SmallCase kCases[] = {
        {2, Scaled(12, ScaleY), 2, "the minimum rows hold"},
        {0, Scaled(12, ScaleY), 1, "no minimum: still one row"},
        {0, 0, 1, "a row height of 0"},
    };
    for (const SmallCase& c : kCases) {
        SCOPED_TRACE(c.why);
        List().minimumRows = c.minimumRows;
        List().rowHeight = c.rowHeight;
        Resize(w, 20);
        EXPECT_EQ(List().visibleRows, c.rows);
        EXPECT_GE(List().rect.bottom, List().rect.top);
        EXPECT_GE(CurrentWindowEntry()->displayItemCount, 1 + 2);
    }
}

// However tall the window, the list's rows of display items stay within
// the item arrays' limit (the 64 KB block is never reached): the list
// stops growing there, and says so once each time it reaches it.
TEST_F(SizeFollowingList, StopsGrowingAtTheItemArraysLimit) {
    HWND w = OpenJournal();
    ASSERT_TRUE(w);
    WindowEntry* e = CurrentWindowEntry();
    List().rowHeight = 4;  // so that the limit lies within a window's height
    const int32_t kFit = (kMaxItemArrayBytes / int32_t(sizeof(DisplayItem)) - 1) / 2;  // two items a row
    auto heightFor = [&](int32_t rows) { return List().rect.top + List().margin + rows * 4 - 1; };
    struct Case {
        int32_t askedRows;
        int32_t rows;
        size_t alerts;
        const char* why;
    };
    const Case kCases[] = {
        {kFit - 1, kFit - 1, 0, "below the limit the list follows the window"},
        {kFit + 500, kFit, 1, "at the limit it stops, with a message"},
        {kFit + 600, kFit, 1, "growing further says nothing more"},
        {10, 10, 1, "it shrinks as before"},
        {kFit + 1, kFit, 2, "one row too many reaches the limit again"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Resize(w, heightFor(c.askedRows));
        EXPECT_EQ(List().visibleRows, c.rows);
        EXPECT_EQ(e->displayItemCount, 1 + 2 * c.rows);
        EXPECT_LE(GetHandleSize(e->displayItems), kMaxItemArrayBytes);
        EXPECT_EQ(List().rect.bottom, List().rect.top + c.rows * 4 - 1) << "the list ends with its last row";
        EXPECT_EQ(windowtest::AlertsShown().size(), c.alerts);
    }
    ASSERT_FALSE(windowtest::AlertsShown().empty());
    EXPECT_EQ(windowtest::AlertsShown().back(), 130) << "the message alert";
}

}  // namespace
