// listbox_test.cpp -- the LISTBOX control: sorting, look-ups, item data,
// selection by keys and clicks with their notifications, scrolling and
// LB_DIR.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/win16/user/usertest.h"

namespace {

constexpr int kListId = 200;

class ListBoxTest : public UserTest {
protected:
    HWND parent = 0;

    void SetUp() override {
        UserTest::SetUp();
        parent = CreateTestWindow();
        PumpUntilIdle();
    }

    HWND MakeList(DWORD style, RECT r = {10, 10, 160, 110}) {
        HWND list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, (HMENU)kListId, 0, nullptr);
        EXPECT_NE(list, 0);
        return list;
    }

    static std::string ItemText(HWND list, int i) {
        char buffer[256];
        std::memset(buffer, 0xB0, sizeof buffer);
        LRESULT n = SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)buffer);
        if (n == LB_ERR) return "<err>";
        EXPECT_EQ((size_t)n, std::strlen(buffer));
        EXPECT_EQ(n, SendMessage(list, LB_GETTEXTLEN, (WPARAM)i, 0));
        return buffer;
    }

    static std::vector<std::string> Items(HWND list) {
        std::vector<std::string> out;
        int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) out.push_back(ItemText(list, i));
        return out;
    }

    std::vector<WORD> Notifications(HWND list) {
        std::vector<WORD> codes;
        for (const LoggedMessage& m : MessageLog()) {
            if (m.hwnd == parent && m.message == WM_COMMAND && LOWORD(m.lParam) == list) {
                codes.push_back(HIWORD(m.lParam));
            }
        }
        return codes;
    }

    static void Fill(HWND list, std::initializer_list<const char*> texts) {
        for (const char* t : texts) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)t);
    }

    static POINT ItemPoint(HWND list, int i) {
        RECT r;
        SendMessage(list, LB_GETITEMRECT, (WPARAM)i, (LPARAM)&r);
        return OnScreen(list, r.left + 5, (r.top + r.bottom) / 2);
    }
};

// Windows: LBS_SORT places each new string by lstrcmpi (case and accents
// second, digits before letters); without it strings stay in order.
TEST_F(ListBoxTest, SortedWithLstrcmpi) {
    HWND sorted = MakeList(LBS_SORT);
    Fill(sorted, {"Sales", "bank", "VAT", "2024", "apple", "\xC9lan"});
    EXPECT_EQ(Items(sorted), (std::vector<std::string>{"2024", "apple", "bank", "\xC9lan", "Sales", "VAT"}));
    EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, (LPARAM)"Cash"), 3);

    HWND plain = MakeList(0, {170, 10, 320, 110});
    Fill(plain, {"Sales", "bank"});
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 1, (LPARAM)"middle"), 1);
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, (WPARAM)-1, (LPARAM)"end"), 3);
    EXPECT_EQ(SendMessage(plain, LB_INSERTSTRING, 9, (LPARAM)"far"), LB_ERR);
    EXPECT_EQ(Items(plain), (std::vector<std::string>{"Sales", "middle", "bank", "end"}));
}

// Windows: look-ups ignore case; LB_FINDSTRING matches a prefix and
// starts after the given index, wrapping round; LB_SELECTSTRING selects
// what it finds without notifying.
TEST_F(ListBoxTest, FindAndSelectString) {
    HWND list = MakeList(LBS_SORT | LBS_NOTIFY);
    Fill(list, {"Bank", "Bank charges", "Cash", "Sales"});
    ClearLog();
    struct FindCase {
        UINT message;
        int start;
        const char* text;
        LRESULT found;
        const char* why;
    };
    const FindCase kCases[] = {
        {LB_FINDSTRING, -1, "bank", 0, "a prefix, without case"},
        {LB_FINDSTRING, 0, "bank", 1, "starts after the index"},
        {LB_FINDSTRING, 1, "bank", 0, "wraps round"},
        {LB_FINDSTRING, -1, "Z", LB_ERR, "not there"},
        {LB_FINDSTRINGEXACT, -1, "BANK CHARGES", 1, "the whole string"},
        {LB_FINDSTRINGEXACT, -1, "Ban", LB_ERR, "a prefix is not enough"},
    };
    for (const FindCase& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(SendMessage(list, c.message, (WPARAM)c.start, (LPARAM)c.text), c.found);
    }
    EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)"ca"), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(Notifications(list).empty());
}

// Windows: item data follows its item through insertions and deletions;
// deleting the selected item leaves no selection.
TEST_F(ListBoxTest, ItemDataAndDeletion) {
    HWND list = MakeList(LBS_SORT);
    Fill(list, {"b", "d"});
    SendMessage(list, LB_SETITEMDATA, 0, 0xB0B);
    SendMessage(list, LB_SETITEMDATA, 1, 0xD0D);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM)"a");
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 0xB0B);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 0xD0D);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);   // the selection moved with "d"
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, (WPARAM)-1, 0), LB_ERR);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(ItemText(list, 0), "<err>");
}

// Windows: a click selects the item under the pointer and, with
// LBS_NOTIFY, sends LBN_SELCHANGE once; a double-click adds LBN_DBLCLK;
// clicking the selected item again changes nothing.
TEST_F(ListBoxTest, ClicksSelectAndNotify) {
    HWND list = MakeList(LBS_NOTIFY);
    Fill(list, {"Nominal", "Sales", "Purchases"});
    PumpUntilIdle();
    ClearLog();
    POINT second = ItemPoint(list, 1);
    PushScreenClick(second.x, second.y);
    PumpUntilIdle();
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Notifications(list), (std::vector<WORD>{LBN_SETFOCUS, LBN_SELCHANGE}));

    ClearLog();
    POINT third = ItemPoint(list, 2);
    PushScreenClick(third.x, third.y);
    PushScreenClick(third.x, third.y);
    PumpUntilIdle();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notifications(list), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
}

// Windows: without LBS_NOTIFY the list changes its selection silently.
TEST_F(ListBoxTest, NoNotifyStyleStaysQuiet) {
    HWND list = MakeList(0);
    Fill(list, {"a", "b"});
    SetFocus(list);
    PumpUntilIdle();
    ClearLog();
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_DOWN);
    PumpUntilIdle();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(Notifications(list).empty());
}

// Windows: the arrow, page, Home and End keys move the selection and
// scroll it into view, and a typed letter goes to the next item that
// starts with it; each change notifies once.
TEST_F(ListBoxTest, KeysMoveTheSelectionAndScroll) {
    HWND list = MakeList(LBS_NOTIFY | WS_VSCROLL);
    for (int i = 0; i < 30; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%c item %02d", 'a' + i % 3, i);
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text);
    }
    SetFocus(list);
    PumpUntilIdle();
    int visible = (int)(98 / SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    struct KeyCase {
        UINT key;
        int selected;
        const char* why;
    };
    const KeyCase kCases[] = {
        {VK_DOWN, 0, "the first Down selects the first item"},
        {VK_DOWN, 1, "then moves down"},
        {VK_END, 29, "End goes to the last"},
        {VK_UP, 28, "Up moves up"},
        {VK_HOME, 0, "Home goes to the first"},
        {VK_NEXT, visible - 1, "Page Down moves a page less one"},
    };
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearLog();
        PushScreenKey(c.key);
        PumpUntilIdle();
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), c.selected);
        int top = (int)SendMessage(list, LB_GETTOPINDEX, 0, 0);
        EXPECT_LE(top, c.selected);
        EXPECT_GT(top + visible, c.selected);
        EXPECT_EQ(GetScrollPos(list, SB_VERT), top);
        EXPECT_EQ(Notifications(list), std::vector<WORD>{LBN_SELCHANGE});
    }
    ClearLog();
    PushScreenChar('c');
    PumpUntilIdle();
    EXPECT_EQ(ItemText(list, (int)SendMessage(list, LB_GETCURSEL, 0, 0)).substr(0, 1), "c");
    EXPECT_EQ(Notifications(list), std::vector<WORD>{LBN_SELCHANGE});
}

// Windows: LB_SETTOPINDEX scrolls, never past the last full page; the
// scroll bar's WM_VSCROLL scrolls too.
TEST_F(ListBoxTest, TopIndexAndScrollBar) {
    HWND list = MakeList(WS_VSCROLL);
    for (int i = 0; i < 20; ++i) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)"row");
    int visible = (int)(98 / SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    SendMessage(list, LB_SETTOPINDEX, 5, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 5);
    SendMessage(list, LB_SETTOPINDEX, 19, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 20 - visible);
    SendMessage(list, WM_VSCROLL, SB_TOP, 0);
    SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1);
    SendMessage(list, WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(3, 0));
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
}

// Windows: LB_DIR adds the files that match, "[folder]" entries with
// DDL_DIRECTORY and the drive with DDL_DRIVES; DDL_EXCLUSIVE leaves the
// files out. A folder that does not exist gives LB_ERR.
TEST_F(ListBoxTest, DirListsFilesFoldersAndDrives) {
    char folder[] = "/tmp/lbdirXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string base = folder;
    for (const char* name : {"ACCOUNTS.DAT", "notes.txt", "old.dat", ".hidden.dat"}) {
        FILE* f = std::fopen((base + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    mkdir((base + "/Backups").c_str(), 0700);

    std::string spec = base + "/*.dat";
    HWND list = MakeList(0);
    LRESULT last = SendMessage(list, LB_DIR, DDL_DIRECTORY | DDL_DRIVES, (LPARAM)spec.c_str());
    EXPECT_EQ(Items(list), (std::vector<std::string>{"ACCOUNTS.DAT", "old.dat", "[..]", "[Backups]", "[-c-]"}));
    EXPECT_EQ(last, 4);

    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SendMessage(list, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, (LPARAM)spec.c_str());
    EXPECT_EQ(Items(list), (std::vector<std::string>{"[..]", "[Backups]"}));

    std::string missing = base + "/nowhere/*.*";
    EXPECT_EQ(SendMessage(list, LB_DIR, 0, (LPARAM)missing.c_str()), LB_ERR);

    for (const char* name : {"ACCOUNTS.DAT", "notes.txt", "old.dat", ".hidden.dat"}) {
        std::remove((base + "/" + name).c_str());
    }
    rmdir((base + "/Backups").c_str());
    rmdir(folder);
}

// Windows: a list box shows whole rows only. Unless LBS_NOINTEGRALHEIGHT
// it is made shorter by the part of a row that would show, when it is made,
// resized, or its row height or font changes; one lower than a row keeps
// its height.
TEST_F(ListBoxTest, IntegralHeightShowsWholeRowsOnly) {
    enum Change { None, Resize, ItemHeight, Font };
    struct Case {
        DWORD style;
        int clientHeight;   // asked for, inside the border
        Change change;
        int changeTo;       // the new client height, row height or font height
        int rowHeight;      // after the change
        int expected;       // the client height after all
        const char* why;
    };
    HDC hdc = GetDC(0);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    ReleaseDC(0, hdc);
    const int row = tm.tmHeight;  // the system font's
    const Case kCases[] = {
        {0, 5 * row + row / 2, None, 0, row, 5 * row, "a part row is cut off"},
        {LBS_NOINTEGRALHEIGHT, 5 * row + row / 2, None, 0, row, 5 * row + row / 2, "unless asked not to"},
        {0, 4 * row, None, 0, row, 4 * row, "whole rows stay as they are"},
        {0, row / 2, None, 0, row, row / 2, "lower than one row: kept"},
        {0, 4 * row, Resize, 3 * row + 3, row, 3 * row, "resized"},
        {LBS_NOINTEGRALHEIGHT, 4 * row, Resize, 3 * row + 3, row, 3 * row + 3, "resized, not integral"},
        {0, 100, ItemHeight, 30, 30, 90, "a new row height"},
        {0, 100, Font, 28, -1, -1, "a new font"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A border of one pixel round the client area.
        HWND list = MakeList(c.style, {10, 10, 160, 10 + c.clientHeight + 2});
        HFONT font = 0;
        switch (c.change) {
        case None: break;
        case Resize: MoveWindow(list, 10, 10, 150, c.changeTo + 2, TRUE); break;
        case ItemHeight: SendMessage(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(c.changeTo, 0)); break;
        case Font:
            font = CreateFont(c.changeTo, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
            SendMessage(list, WM_SETFONT, (WPARAM)font, TRUE);
            break;
        }
        RECT r;
        GetClientRect(list, &r);
        int rowHeight = (int)SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
        if (c.change == Font) {
            EXPECT_NE(rowHeight, row) << "the font's own rows";
            EXPECT_EQ(r.bottom % rowHeight, 0) << r.bottom << " in rows of " << rowHeight;
        } else {
            EXPECT_EQ(rowHeight, c.rowHeight);
            EXPECT_EQ(r.bottom, c.expected);
        }
        DestroyWindow(list);
        if (font) DeleteObject(font);
    }
}

}  // namespace

// Windows: a list box's scroll bar shows only while its items do not all
// fit, unless the list box keeps it (LBS_DISABLENOSCROLL).
TEST_F(ListBoxTest, TheScrollBarShowsOnlyWhileTheItemsDoNotFit) {
    struct Case { DWORD style; int items; bool shown; const char* why; };
    const Case kCases[] = {
        {WS_VSCROLL, 0, false, "an empty list"},
        {WS_VSCROLL, 3, false, "items that fit"},
        {WS_VSCROLL, 30, true, "more items than fit"},
        {WS_VSCROLL | LBS_DISABLENOSCROLL, 0, true, "a list that keeps its bar"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND list = MakeList(c.style);
        for (int i = 0; i < c.items; ++i) SendMessage(list, LB_ADDSTRING, 0, (LPARAM) "item");
        PumpUntilIdle();
        EXPECT_EQ((GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0, c.shown);
        if (c.items > 0) {
            // Emptying the list takes the bar away again (or keeps it).
            SendMessage(list, LB_RESETCONTENT, 0, 0);
            PumpUntilIdle();
            EXPECT_EQ((GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0, (c.style & LBS_DISABLENOSCROLL) != 0);
        }
        DestroyWindow(list);
    }
}
