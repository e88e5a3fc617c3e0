// Tests of dialogs built from item lists: what the items become, the modal
// loop with and without filters, default buttons, Return on a disabled
// item 1, the closing order, and controls from 'CNTL' resources.
#include "tests/platform/dialogtest.h"

#include <cstdio>

#include "platform/port.h"

namespace {

using dialogtest::ClickItem;
using dialogtest::FrontDialog;
using dialogtest::ItemText;

constexpr int16_t kDisabledDefaultDialog = 1001;  // 1 Post (disabled), 2 Cancel, 3 edit, 4 "Save & Close"
constexpr int16_t kButtonsDialog = 1002;          // 1 OK, 2 Cancel, 3 user item, 4 static
constexpr int16_t kNoButtonItems = 1005;          // 1 OK (disabled), 2 static

// Runs dialog `id` with RunModalDialog until its loop ends once.
int16_t RunOnce(int16_t id, bool stdFilter, uint8_t boldDefault = 1) {
    HWND dialog = ShowNewDialog(id, nullptr, 0, boldDefault, true);
    EXPECT_NE(dialog, 0);
    int16_t item = -1;
    RunModalDialog(stdFilter, &item);
    DisposDialog(dialog);
    return item;
}

// 'x' typed hits item 4; everything else is left to the loop.
uint8_t XHitsItemFour(HWND, DialogEvent* event, int16_t* itemHit) {
    if (event->message == WM_CHAR && event->key == 'x') {
        *itemHit = 4;
        return 1;
    }
    return 0;
}

}  // namespace

// Items become controls by type: button texts keep their & as a
// character, the edit item holds its text, the record keeps the refCon
// and each item's enabled state, and item 1 is the bold default.
TEST_F(DialogTest, ItemsBecomeControls) {
    HWND dialog = ShowNewDialog(kDisabledDefaultDialog, nullptr, 0, 1, true);
    ASSERT_NE(dialog, 0);
    char title[64];
    GetWindowText(dialog, title, sizeof title);
    EXPECT_STREQ(title, "Post Entries");
    DialogRecord* record = FindDialogRecord(dialog);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->refCon, 77);
    ASSERT_EQ(record->itemCount, 4);
    EXPECT_EQ(record->items[0].enabled, 0);
    EXPECT_EQ(record->items[1].enabled, 1);
    EXPECT_EQ(ModalCaptureCount, 1);

    char text[256];
    GetDItemText(dialog, 4, text);
    EXPECT_STREQ(text, "Save && Close") << "shown as one & rather than a mnemonic";
    GetDItemText(dialog, 3, text);
    EXPECT_STREQ(text, "draft");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1)));
    EXPECT_EQ(GetWindowLong(GetDlgItem(dialog, 1), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 3)) << "the first edit item has the focus";

    char changed[] = "  final  ";
    EXPECT_EQ(SetDItemText(dialog, 3, changed), 1);
    EXPECT_STREQ(changed, "final") << "trimmed in place";
    char same[] = "final ";
    EXPECT_EQ(SetDItemText(dialog, 3, same), 0) << "an equal text is not set again";

    int16_t type;
    uint32_t handle;
    RECT before, after;
    GetDItem(dialog, 2, &type, &handle, &before);
    EXPECT_EQ(handle, GetDlgItem(dialog, 2));
    RECT moved{10, 12, 59, 31};
    MoveDItem(dialog, 2, 0, 0, &moved);
    GetDItem(dialog, 2, &type, &handle, &after);
    EXPECT_EQ(after.left, 10);
    EXPECT_EQ(after.right - after.left, 50) << "right and bottom are included";
    EXPECT_EQ(after.bottom - after.top, 20);
    GetDItem(dialog, 9, &type, &handle, &after);
    EXPECT_EQ(handle, 0u);
    DisposDialog(dialog);
    EXPECT_EQ(ModalCaptureCount, 0);
}

TEST_F(DialogTest, MissingDialogIsZero) {
    EXPECT_EQ(ShowNewDialog(4242, nullptr, 0, 1, true), 0);
    EXPECT_EQ(ModalCaptureCount, 0) << "the level is lowered again";
}

// The modal loop with and without the standard filter, and with a
// filter of the caller's.
TEST_F(DialogTest, ModalLoopAnswers) {
    struct Case { int16_t dialog; bool stdFilter; std::function<void()> input; int16_t item; const char* why; };
    const Case kCases[] = {
        {kButtonsDialog, false, [] { PushScreenKey(VK_RETURN); }, 1, "Return presses item 1"},
        {kButtonsDialog, true, [] { PushScreenKey(VK_RETURN); }, 1, "also with the standard filter"},
        {kButtonsDialog, true, [] { PushScreenKey(VK_ESCAPE); }, 2, "Escape answers item 2"},
        {kButtonsDialog, false, [] { ClickItem(2); }, 2, "a click on item 2"},
        {kDisabledDefaultDialog, false, [] { PushScreenText("a"); }, 3, "typing into the edit item answers it"},
        {kDisabledDefaultDialog, true, [] { ClickItem(4); }, 4, "a click on item 4"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Script({c.input});
        EXPECT_EQ(RunOnce(c.dialog, c.stdFilter), c.item);
    }
}

TEST_F(DialogTest, CallersFilterSeesKeysFirst) {
    HWND dialog = ShowNewDialog(kDisabledDefaultDialog, nullptr, 0, 1, true);
    ASSERT_NE(dialog, 0);
    Script({[] { PushScreenText("x"); }});
    int16_t item = 0;
    EXPECT_EQ(ModalDialog(XHitsItemFour, &item), 4);
    EXPECT_EQ(item, 4);
    Script({[] { PushScreenText("y"); }});
    EXPECT_EQ(ModalDialog(XHitsItemFour, &item), 3) << "unhandled typing still answers the edit item";
    EXPECT_EQ(ModalFilterProc, nullptr) << "the filter is gone after the loop";
    DisposDialog(dialog);
}

// Return presses item 1 only when it is enabled: with Post disabled,
// Return changes nothing (not even as typing into the edit item that has
// the focus) and the loop waits for another answer.
TEST_F(DialogTest, ReturnOnDisabledItemOneDoesNothing) {
    struct Case { bool stdFilter; std::function<void()> other; int16_t item; const char* why; };
    const Case kCases[] = {
        {false, [] { PushScreenKey(VK_ESCAPE); }, 2, "without a filter, then Escape"},
        {true, [] { PushScreenKey(VK_ESCAPE); }, 2, "with the standard filter, then Escape"},
        {false, [] { PushScreenText("z"); }, 3, "typing still answers the edit item"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Script({[] { PushScreenKey(VK_RETURN); }, [] {}, c.other});
        EXPECT_EQ(RunOnce(kDisabledDefaultDialog, c.stdFilter), c.item);
    }
}

// Escape ends a dialog that no button can end, as Cancel (item 2); where
// a button can end it, a disabled item 2 still ignores Escape.
TEST_F(DialogTest, EscapeEndsADialogThatNoButtonCanEnd) {
    const uint8_t kBounds[8] = {0, 60, 0, 60, 0, 180, 1, 204};  // top, left, bottom, right
    struct Case {
        int16_t ditl;
        bool disableCancel;
        bool stdFilter;
        std::vector<std::function<void()>> input;
        int16_t item;
        const char* why;
    };
    const Case kCases[] = {
        {kNoButtonItems, false, false, {[] { PushScreenKey(VK_ESCAPE); }}, 2, "without a filter"},
        {kNoButtonItems, false, true, {[] { PushScreenKey(VK_ESCAPE); }}, 2, "with the standard filter"},
        {kNoButtonItems, false, false, {[] { PushScreenKey(VK_RETURN); }, [] { PushScreenKey(VK_ESCAPE); }}, 2,
         "Return still does nothing"},
        {kButtonsDialog, true, false, {[] { PushScreenKey(VK_ESCAPE); }, [] { PushScreenKey(VK_RETURN); }}, 1,
         "OK can end it, so a disabled Cancel ignores Escape"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND dialog = NewDialogFromItems(c.ditl, "Wait", kBounds, 0, kNoIcon, 1);
        ASSERT_NE(dialog, 0);
        if (c.disableCancel) EnableWindow(GetDlgItem(dialog, 2), FALSE);
        Script(c.input);
        int16_t item = -1;
        RunModalDialog(c.stdFilter, &item);
        EXPECT_EQ(item, c.item);
        DisposDialog(dialog);
    }
}

// The standard filter's keys, as a table: Escape and Return answer
// their items while those are enabled and are handled either way.
TEST_F(DialogTest, StdKeyFilterKeys) {
    HWND dialog = ShowNewDialog(kDisabledDefaultDialog, nullptr, 0, 0, true);
    ASSERT_NE(dialog, 0);
    struct Case { int16_t message; int16_t key; int16_t item; uint8_t handled; };
    const Case kCases[] = {
        {WM_KEYDOWN, VK_ESCAPE, 2, 1}, {WM_CHAR, 27, 2, 1}, {WM_KEYDOWN, VK_RETURN, 0, 1},
        {WM_CHAR, 'a', 0, 0},          {WM_KEYDOWN, VK_TAB, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        DialogEvent event{c.message, 0, 0, 0, 0, c.key};
        int16_t item = 0;
        EXPECT_EQ(StdKeyFilter(dialog, &event, &item), c.handled);
        EXPECT_EQ(item, c.item);
    }
    DisposDialog(dialog);
}

// Nested dialogs stack: closing the inner one gives the focus back to the
// outer one, and closing that gives it back to the window behind.
TEST_F(DialogTest, NestedDialogsGiveTheFocusBack) {
    SetFocus(owner_);
    HWND outer = ShowNewDialog(kButtonsDialog, nullptr, 0, 1, true);
    HWND inner = ShowNewDialog(kDisabledDefaultDialog, nullptr, 0, 1, true);
    ASSERT_NE(inner, 0);
    EXPECT_EQ(ModalCaptureCount, 2);
    EXPECT_EQ(SavedFocusStack[0], owner_);
    EXPECT_EQ(SavedFocusStack[1], outer);
    EXPECT_EQ(DialogList->window, outer) << "new records go to the end";
    DisposDialog(inner);
    EXPECT_TRUE(GetFocus() == outer || IsChild(outer, GetFocus()));
    DisposDialog(outer);
    EXPECT_EQ(GetFocus(), owner_);
}

// A user item draws through its procedure, with the dialog's port current.
TEST_F(DialogTest, UserItemDrawsThroughItsProcedure) {
    static int draws;
    static bool portWasDialog;
    draws = 0;
    portWasDialog = false;
    HWND dialog = ShowNewDialog(kButtonsDialog, nullptr, 0, 1, false);
    ASSERT_NE(dialog, 0);
    SetDItemProc(dialog, 3, [](HWND d, int16_t item) {
        ++draws;
        portWasDialog = CurrentPort == d && item == 3;
    });
    InvalidateRect(GetDlgItem(dialog, 3), nullptr, TRUE);
    UpdateWindow(GetDlgItem(dialog, 3));
    EXPECT_GE(draws, 1);
    EXPECT_TRUE(portWasDialog);
    DisposDialog(dialog);
}

// --- controls ------------------------------------------------------------------

// A check box lower than the least height grows upwards; its title keeps
// its & as a character; buttons from 'CNTL' take the tab stop.
TEST_F(DialogTest, CheckBoxControlGrowsToTheLeastHeight) {
    int16_t saved = CheckBoxMinHeight;
    CheckBoxMinHeight = 13;
    uint8_t scaling = ResourceScaling;
    ResourceScaling = 0;
    HWND box = GetNewControl(1003, owner_);
    ASSERT_NE(box, 0);
    RECT r;
    GetWindowRect(box, &r);
    POINT topLeft{r.left, r.top};
    ScreenToClient(owner_, &topLeft);
    EXPECT_EQ(r.bottom - r.top, 13) << "10 + 1, then one step of 2";
    EXPECT_EQ(topLeft.y, 19);
    EXPECT_EQ(GetDlgCtrlID(box), 7);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    EXPECT_TRUE(GetWindowLong(box, GWL_STYLE) & WS_TABSTOP);
    char title[64];
    GetWindowText(box, title, sizeof title);
    EXPECT_STREQ(title, "Paid && posted");

    HWND bar = GetNewControl(1004, owner_);
    ASSERT_NE(bar, 0);
    EXPECT_TRUE(GetWindowLong(bar, GWL_STYLE) & SBS_VERT);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 3);
    RECT pushRect{5, 5, 65, 25};
    HWND push = NewControl(owner_, &pushRect, "Go", 1, 0, 0, 0, 0, 12, 0);
    EXPECT_FALSE(GetWindowLong(push, GWL_STYLE) & WS_TABSTOP) << "NewControl adds no tab stop";
    EXPECT_EQ(GetDlgCtrlID(push), 12);
    ResourceScaling = scaling;
    CheckBoxMinHeight = saved;
}

TEST_F(DialogTest, MissingControlEndsTheProgram) {
    EXPECT_EXIT(GetNewControl(5555, owner_), ::testing::ExitedWithCode(1),
                "GetNewControl 'CNTL' 5555 not available");
}
