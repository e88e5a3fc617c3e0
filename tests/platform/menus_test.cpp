// menus_test.cpp -- the deferred menu changes: posted to the frame, applied
// in order when the frame handles the registered message, and the pending
// item texts that GetItem reads in the meantime.
#include "platform/menus.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/hooks.h"
#include "tests/win16/user/usertest.h"
#include "win16/standin/faults.h"
#include "win16/win16.h"

namespace {

HWND gFrame = 0;
uint16_t TestFrame() { return uint16_t(gFrame); }

// The frame's part: hand every menu change to ApplyMenuChange.
LRESULT FrameHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MenuChangeMessage) {
        ApplyMenuChange(wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string MenuText(HMENU menu, int position) {
    char text[256] = "";
    GetMenuString(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

class MenuChanges : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        SetMessageQueue(100);  // as start-up asks; the default 8 fills up
        savedHooks_ = gPlatformHooks;
        MenuChangeMessage = RegisterWindowMessage("MORVANTIX for Windows Message 001");
        gFrame = CreateTestWindow();
        TestWindowHandler() = FrameHandler;
        gPlatformHooks.FrameWindow = TestFrame;
        bar_ = CreateMenu();
        file_ = CreatePopupMenu();
        edit_ = CreatePopupMenu();
        AppendMenu(file_, MF_STRING, 101, "&New");
        AppendMenu(file_, MF_STRING, 102, "&Open...");
        AppendMenu(file_, MF_STRING, 103, "&Save");
        AppendMenu(edit_, MF_STRING, 201, "&Undo");
        AppendMenu(bar_, MF_POPUP, UINT(file_), "&File");
        AppendMenu(bar_, MF_POPUP, UINT(edit_), "&Edit");
        SetMenu(gFrame, bar_);
        loose_ = CreatePopupMenu();
        AppendMenu(loose_, MF_STRING, 301, "Loose");
        PumpUntilIdle();
    }
    void TearDown() override {
        ClearInjectedFaults();
        PumpUntilIdle();
        DestroyMenu(loose_);
        gPlatformHooks = savedHooks_;
        gFrame = 0;
        UserTest::TearDown();
    }
    PlatformHooks savedHooks_{};
    HMENU bar_ = 0, file_ = 0, edit_ = 0, loose_ = 0;
};

// Nothing changes until the frame handles the messages; then every change
// is made, in the order of the calls, and the item keeps its command id.
TEST_F(MenuChanges, ChangesWaitForTheFrameAndApplyInOrder) {
    DisableItem(file_, 1);
    SetItem(file_, 2, "Open &Company...");
    DisableItem(file_, 3);
    SetItem(file_, 3, "Save &As...");
    EnableItem(file_, 3);
    CheckItem(file_, 3, 1);
    EXPECT_EQ(GetMenuState(file_, 0, MF_BYPOSITION) & MF_GRAYED, 0u) << "nothing applied yet";
    EXPECT_EQ(MenuText(file_, 1), "&Open...");

    PumpUntilIdle();
    EXPECT_NE(GetMenuState(file_, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuText(file_, 1), "Open &Company...");
    EXPECT_EQ(GetMenuItemID(file_, 1), 102u);
    UINT save = GetMenuState(file_, 2, MF_BYPOSITION);
    EXPECT_EQ(save & MF_GRAYED, 0u) << "the enable came after the grey";
    EXPECT_NE(save & MF_CHECKED, 0u) << "the check came last";
    EXPECT_EQ(MenuText(file_, 2), "Save &As...");
    EXPECT_EQ(CountPendingItemTexts(), 0);

    CheckItem(file_, 3, 0);
    PumpUntilIdle();
    EXPECT_EQ(GetMenuState(file_, 2, MF_BYPOSITION) & MF_CHECKED, 0u) << "mark 0 removes the check";
}

// GetItem answers the newest pending text of that menu and item at once,
// and the menu's own text otherwise.
TEST_F(MenuChanges, GetItemReadsTheNewestPendingText) {
    SetItem(file_, 1, "First");
    SetItem(edit_, 1, "Other menu");
    SetItem(file_, 1, "Second");
    char text[kMenuTextMax + 1];
    GetItem(file_, 1, text);
    EXPECT_STREQ(text, "Second");
    GetItem(file_, 2, text);
    EXPECT_STREQ(text, "&Open...") << "no pending text: the menu's own";
    EXPECT_EQ(CountPendingItemTexts(), 3);

    PumpUntilIdle();
    EXPECT_EQ(MenuText(file_, 0), "Second");
    EXPECT_EQ(MenuText(edit_, 0), "Other menu");
    EXPECT_EQ(CountPendingItemTexts(), 0);
    GetItem(file_, 1, text);
    EXPECT_STREQ(text, "Second");
}

// More texts than the first room of 11 may be pending; each is kept.
TEST_F(MenuChanges, PendingTextsGrowPastTheirFirstRoom) {
    for (int i = 1; i <= 25; ++i) SetItem(file_, int16_t(1 + i % 3), ("Text " + std::to_string(i)).c_str());
    EXPECT_EQ(CountPendingItemTexts(), 25);
    char text[kMenuTextMax + 1];
    GetItem(file_, 2, text);  // the newest for item 2 is i = 25
    EXPECT_STREQ(text, "Text 25");
    GetItem(file_, 1, text);  // i = 24
    EXPECT_STREQ(text, "Text 24");
    PumpUntilIdle();
    EXPECT_EQ(CountPendingItemTexts(), 0);
    EXPECT_EQ(MenuText(file_, 0), "Text 24");
    EXPECT_EQ(MenuText(file_, 1), "Text 25");
    EXPECT_EQ(MenuText(file_, 2), "Text 23");
}

// A full message queue refuses the post like any other failure.
TEST_F(MenuChanges, AFullQueueDropsTheChange) {
    SetMessageQueue(2);
    SetItem(file_, 1, "One");
    SetItem(file_, 2, "Two");
    SetItem(file_, 3, "Three");
    EXPECT_EQ(CountPendingItemTexts(), 2);
    char text[kMenuTextMax + 1];
    GetItem(file_, 3, text);
    EXPECT_STREQ(text, "&Save");
    PumpUntilIdle();
    EXPECT_EQ(MenuText(file_, 1), "Two");
    EXPECT_EQ(MenuText(file_, 2), "&Save");
}

// A change that cannot be posted is dropped: its text is not pending, so
// GetItem keeps answering the menu's own text, and nothing is applied.
TEST_F(MenuChanges, AFailedPostIsDroppedAndNotRecorded) {
    FailNextCalls("PostMessage", 2, 0);
    SetItem(file_, 1, "Lost");
    DisableItem(file_, 2);
    SetItem(file_, 3, "Kept");
    EXPECT_EQ(CountPendingItemTexts(), 1);
    char text[kMenuTextMax + 1];
    GetItem(file_, 1, text);
    EXPECT_STREQ(text, "&New");
    PumpUntilIdle();
    EXPECT_EQ(MenuText(file_, 0), "&New");
    EXPECT_EQ(GetMenuState(file_, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(MenuText(file_, 2), "Kept");
    EXPECT_EQ(CountPendingItemTexts(), 0);
}

// Without a frame there is nowhere to post: the change is dropped.
TEST_F(MenuChanges, WithoutAFrameChangesAreDropped) {
    gPlatformHooks.FrameWindow = nullptr;
    SetItem(file_, 1, "Nowhere");
    DisableItem(file_, 1);
    EXPECT_EQ(CountPendingItemTexts(), 0);
    gPlatformHooks.FrameWindow = TestFrame;
    PumpUntilIdle();
    EXPECT_EQ(MenuText(file_, 0), "&New");
    EXPECT_EQ(GetMenuState(file_, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
}

TEST_F(MenuChanges, MenuBarIndexFindsThePopUpOrAnswersMinusOne) {
    EXPECT_EQ(MenuBarIndex(file_), 0);
    EXPECT_EQ(MenuBarIndex(edit_), 1);
    EXPECT_EQ(MenuBarIndex(loose_), -1);
}

// Item 0 greys and enables the whole pop-up in the menu bar; a pop-up that
// is not in the bar is skipped, and the bar's first pop-up left alone.
TEST_F(MenuChanges, ItemZeroGreysThePopUpInTheBar) {
    DisableItem(edit_, 0);
    DisableItem(loose_, 0);
    PumpUntilIdle();
    EXPECT_NE(GetMenuState(bar_, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(bar_, 0, MF_BYPOSITION) & MF_GRAYED, 0u) << "not the bar's first pop-up";
    EXPECT_EQ(GetMenuState(loose_, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
    EnableItem(edit_, 0);
    PumpUntilIdle();
    EXPECT_EQ(GetMenuState(bar_, 1, MF_BYPOSITION) & MF_GRAYED, 0u);
}

// Insert, delete and dispose pass positions and flags through as given.
TEST_F(MenuChanges, InsertDeleteAndDispose) {
    InsMenuItem(file_, 1, MF_BYPOSITION | MF_STRING, 150, "&Close");
    DelMenuItem(file_, 103, MF_BYCOMMAND);
    PumpUntilIdle();
    ASSERT_EQ(GetMenuItemCount(file_), 3);
    EXPECT_EQ(MenuText(file_, 1), "&Close");
    EXPECT_EQ(GetMenuItemID(file_, 1), 150u);
    EXPECT_EQ(GetMenuItemID(file_, 2), 102u);

    HMENU spare = CreatePopupMenu();
    DisposeMenu(spare);
    EXPECT_TRUE(IsMenu(spare)) << "not before the frame handles it";
    PumpUntilIdle();
    EXPECT_FALSE(IsMenu(spare));
}

// A text longer than a menu item takes is cut, never overrun.
TEST_F(MenuChanges, LongTextsAreCut) {
    std::string longText(400, 'x');
    SetItem(file_, 1, longText.c_str());
    char text[kMenuTextMax + 1];
    GetItem(file_, 1, text);
    EXPECT_EQ(std::string(text), std::string(kMenuTextMax, 'x'));
    PumpUntilIdle();
}

}  // namespace
