// combobox_test.cpp -- the COMBOBOX control: a drop-down list opened,
// chosen from and closed with the mouse and the keyboard, the drop-down
// combo's edit, the simple combo's list, and the CB_ messages.
#include <cstring>
#include <string>

#include "tests/win16/user/usertest.h"

namespace {

constexpr int kComboId = 300;

class ComboBoxTest : public UserTest {
protected:
    HWND parent = 0;

    void SetUp() override {
        UserTest::SetUp();
        parent = CreateTestWindow();
        PumpUntilIdle();
    }

    HWND MakeCombo(DWORD style, int height = 120) {
        HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | style, 20, 20, 160, height, parent,
                                  (HMENU)kComboId, 0, nullptr);
        EXPECT_NE(combo, 0);
        for (const char* t : {"Sales", "Purchases", "Nominal", "Bank"}) {
            SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)t);
        }
        PumpUntilIdle();
        ClearLog();
        return combo;
    }

    std::vector<WORD> Notifications(HWND combo) {
        std::vector<WORD> codes;
        for (const LoggedMessage& m : MessageLog()) {
            if (m.hwnd == parent && m.message == WM_COMMAND && LOWORD(m.lParam) == combo) {
                codes.push_back(HIWORD(m.lParam));
            }
        }
        return codes;
    }

    static std::string TextOf(HWND hwnd) {
        char buffer[128];
        std::memset(buffer, 0xB0, sizeof buffer);
        GetWindowText(hwnd, buffer, sizeof buffer);
        return buffer;
    }

    // The screen point of the drop button and of item i of the open list.
    static POINT ButtonPoint(HWND combo) {
        RECT r;
        GetClientRect(combo, &r);
        return OnScreen(combo, r.right - 5, r.bottom / 2);
    }

    static POINT ItemPoint(HWND combo, int i) {
        RECT dropped;
        SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
        int height = (int)SendMessage(combo, CB_GETITEMHEIGHT, 0, 0);
        return POINT{dropped.left + 10, dropped.top + 1 + i * height + height / 2};
    }

    static void Click(POINT p) {
        PushScreenClick(p.x, p.y);
        PumpUntilIdle();
    }

    static void Key(UINT key) {
        PushScreenKey(key);
        PumpUntilIdle();
    }
};

// Windows: CBS_SORT sorts the list; the field of a drop-down list is only
// as high as one line, whatever height the combo box was created with.
TEST_F(ComboBoxTest, SortedItemsAndFieldHeight) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST | CBS_SORT);
    char text[32];
    std::memset(text, 0xB0, sizeof text);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 0, (LPARAM)text), 4);
    EXPECT_STREQ(text, "Bank");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 3, 0), 5);   // "Sales"
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, (WPARAM)-1, (LPARAM)"pur"), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_LT(r.bottom - r.top, 40);
    RECT dropped;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
    EXPECT_EQ(dropped.top, r.bottom);
    EXPECT_EQ(dropped.bottom - r.top, 120);
}

// Windows: a click on the button drops the list (CBN_DROPDOWN); a click
// on an item chooses it, closes the list and shows it in the field, with
// CBN_SELCHANGE, CBN_SELENDOK and CBN_CLOSEUP in that order.
TEST_F(ComboBoxTest, DropDownListChosenWithTheMouse) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST | CBS_SORT);
    Click(ButtonPoint(combo));
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(GetActiveWindow(), parent);   // the list does not take activation

    ClearLog();
    POINT nominal = ItemPoint(combo, 1);
    EXPECT_NE(WindowFromPoint(nominal), parent);
    Click(nominal);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(combo), "Nominal");
    EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(GetCapture(), 0);
}

// Windows: a click outside the open list closes it without a choice.
TEST_F(ComboBoxTest, ClickOutsideCancels) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST);
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    Click(ButtonPoint(combo));
    ClearLog();
    Click(OnScreen(parent, 300, 250));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

// Windows: F4 and Alt+Down open the list; Up and Down move the selection
// (CBN_SELCHANGE each time), open or not; Return chooses, Escape cancels.
TEST_F(ComboBoxTest, DropDownListWithTheKeyboard) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST);
    SetFocus(combo);
    PumpUntilIdle();
    ClearLog();
    Key(VK_DOWN);
    EXPECT_EQ(TextOf(combo), "Sales");
    Key(VK_DOWN);
    EXPECT_EQ(TextOf(combo), "Purchases");
    EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE}));

    ClearLog();
    Key(VK_F4);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(TextOf(combo), "Nominal");
    EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

    ClearLog();
    PushScreenKeyDown(VK_MENU);
    PushScreenKey(VK_DOWN);
    PushScreenKeyUp(VK_MENU);
    PumpUntilIdle();
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Key(VK_ESCAPE);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));

    ClearLog();
    PushScreenChar('b');
    PumpUntilIdle();
    EXPECT_EQ(TextOf(combo), "Bank");
}

// Windows: the edit of a CBS_DROPDOWN combo box takes typing, reported as
// CBN_EDITUPDATE and CBN_EDITCHANGE; choosing from the list puts the
// item's text in the edit; the keys reach the combo box through its edit.
TEST_F(ComboBoxTest, DropDownEditTypesAndChooses) {
    HWND combo = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    Click(OnScreen(combo, 10, 8));
    HWND edit = GetFocus();
    ASSERT_NE(edit, 0);
    EXPECT_EQ(GetParent(edit), combo);
    ClearLog();
    PushScreenText("*.dat");
    PumpUntilIdle();
    EXPECT_EQ(TextOf(combo), "*.dat");
    std::vector<WORD> codes = Notifications(combo);
    ASSERT_EQ(codes.size(), 10u);
    EXPECT_EQ(codes[0], CBN_EDITUPDATE);
    EXPECT_EQ(codes[1], CBN_EDITCHANGE);

    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, 1));
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), MAKELRESULT(0, 1));

    ClearLog();
    Key(VK_F4);
    Click(ItemPoint(combo, 3));
    EXPECT_EQ(Notifications(combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(TextOf(combo), "Bank");
    EXPECT_EQ(TextOf(edit), "Bank");
    EXPECT_EQ(GetFocus(), edit);
    SendMessage(combo, CB_LIMITTEXT, 6, 0);
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(4, 4));
    PushScreenText("ing!!");
    PumpUntilIdle();
    EXPECT_EQ(TextOf(combo), "Bankin");
}

// Windows: a CBS_SIMPLE combo box shows its list all the time; a click
// in it selects (CBN_SELCHANGE) and fills the edit, a double-click adds
// CBN_DBLCLK.
TEST_F(ComboBoxTest, SimpleComboListAlwaysShown) {
    HWND combo = MakeCombo(CBS_SIMPLE, 150);
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_NE(list, 0);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT item;
    SendMessage(list, LB_GETITEMRECT, 2, (LPARAM)&item);
    POINT p = OnScreen(list, 5, (item.top + item.bottom) / 2);
    PushScreenClick(p.x, p.y);
    PushScreenClick(p.x, p.y);
    PumpUntilIdle();
    EXPECT_EQ(TextOf(combo), "Nominal");
    std::vector<WORD> codes = Notifications(combo);
    EXPECT_NE(std::find(codes.begin(), codes.end(), (WORD)CBN_SELCHANGE), codes.end());
    EXPECT_EQ(codes.back(), CBN_DBLCLK);
}

// Windows: WM_SETTEXT on a drop-down list selects the item of that text
// and fails for text that is not in the list; CB_SELECTSTRING selects by
// prefix; neither notifies.
TEST_F(ComboBoxTest, SetTextAndSelectStringOnDropDownList) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST);
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, (LPARAM)"nominal"), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, (LPARAM)"Cash"), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)"Pu"), 1);
    EXPECT_EQ(TextOf(combo), "Purchases");
    EXPECT_EQ(GetWindowTextLength(combo), 9);
    SendMessage(combo, CB_SETITEMDATA, 1, 77);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 1, 0), 77);
    SendMessage(combo, CB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 0, 0), 77);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(TextOf(combo), "");
    EXPECT_TRUE(Notifications(combo).empty());
}

// Windows: the dropped list shows whole rows, unless the combo box has
// CBS_NOINTEGRALHEIGHT.
TEST_F(ComboBoxTest, DroppedListShowsWholeRowsUnlessAskedNotTo) {
    struct Case {
        DWORD style;
        bool wholeRows;
        const char* why;
    };
    const Case kCases[] = {
        {0, true, "whole rows"},
        {CBS_NOINTEGRALHEIGHT, false, "the height asked for"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND combo = MakeCombo(CBS_DROPDOWNLIST | WS_VSCROLL | c.style, 125);
        int row = (int)SendMessage(combo, CB_GETITEMHEIGHT, 0, 0);
        SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
        RECT dropped;
        SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
        int inside = dropped.bottom - dropped.top - 2;  // within its border
        ASSERT_NE(inside % row, 0) << "the case must ask for a part row";
        HWND list = WindowFromPoint(POINT{dropped.left + 5, dropped.top + 5});
        char name[16] = "";
        GetClassName(list, name, sizeof name);
        ASSERT_STREQ(name, "LISTBOX");
        RECT r;
        GetClientRect(list, &r);
        EXPECT_EQ(r.bottom % row == 0, c.wholeRows) << r.bottom << " in rows of " << row;
        SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo);
    }
}

}  // namespace
