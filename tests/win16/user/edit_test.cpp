// edit_test.cpp -- the EDIT control as a person and a program use it:
// typing, keyboard and mouse selection, the clipboard, undo, the limit,
// case conversion, password drawing, word wrap, subclassing and the order
// of notifications.
#include <cstring>
#include <string>

#include "tests/win16/user/usertest.h"
#include "win16/gdi/gdi.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"

namespace {

constexpr int kEditId = 100;

class EditTest : public UserTest {
protected:
    HWND parent = 0;

    void SetUp() override {
        UserTest::SetUp();
        parent = CreateTestWindow();
        PumpUntilIdle();
    }

    HWND MakeEdit(DWORD style, const char* text = "", RECT r = {10, 10, 210, 34}) {
        HWND edit = CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, (HMENU)kEditId, 0, nullptr);
        EXPECT_NE(edit, 0);
        SetFocus(edit);
        PumpUntilIdle();
        ClearLog();
        return edit;
    }

    static std::string TextOf(HWND edit) {
        char buffer[512];
        std::memset(buffer, 0xB0, sizeof buffer);
        GetWindowText(edit, buffer, sizeof buffer);
        return buffer;
    }

    static std::pair<int, int> SelOf(HWND edit) {
        LRESULT r = SendMessage(edit, EM_GETSEL, 0, 0);
        return {LOWORD(r), HIWORD(r)};
    }

    // The notification codes the parent got from the edit control.
    std::vector<WORD> Notifications(HWND edit) {
        std::vector<WORD> codes;
        for (const LoggedMessage& m : MessageLog()) {
            if (m.hwnd == parent && m.message == WM_COMMAND && LOWORD(m.lParam) == edit) {
                codes.push_back(HIWORD(m.lParam));
            }
        }
        return codes;
    }

    static void Type(const char* text) {
        PushScreenText(text);
        PumpUntilIdle();
    }

    static void PressWith(UINT modifier, UINT key, int times = 1) {
        if (modifier) PushScreenKeyDown(modifier);
        for (int i = 0; i < times; ++i) PushScreenKey(key);
        if (modifier) PushScreenKeyUp(modifier);
        PumpUntilIdle();
    }

    // The x of the boundary before character `index` of a single-line
    // control, in its client coordinates.
    static int XBefore(HWND edit, int index) {
        HDC hdc = GetDC(edit);
        char text[256];
        GetWindowText(edit, text, sizeof text);
        int x = LOWORD(GetTextExtent(hdc, text, index));
        ReleaseDC(edit, hdc);
        return 1 + x;   // the text starts one pixel in
    }
};

// Windows: characters typed into a focused edit control go in at the
// caret, and the parent hears EN_UPDATE then EN_CHANGE for each.
TEST_F(EditTest, TypingInsertsAndNotifiesUpdateBeforeChange) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    Type("Ledger");
    EXPECT_EQ(TextOf(edit), "Ledger");
    EXPECT_EQ(SelOf(edit), std::make_pair(6, 6));
    std::vector<WORD> codes = Notifications(edit);
    ASSERT_EQ(codes.size(), 12u);
    for (size_t i = 0; i < codes.size(); i += 2) {
        EXPECT_EQ(codes[i], EN_UPDATE);
        EXPECT_EQ(codes[i + 1], EN_CHANGE);
    }
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
}

// Windows: by EN_UPDATE the text has changed but is not yet on screen;
// by EN_CHANGE it has been drawn.
TEST_F(EditTest, UpdateSeesTheNewTextBeforeItIsDrawn) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    static std::vector<std::string> seen;
    seen.clear();
    static HWND watched;
    watched = edit;
    TestWindowHandler() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_COMMAND && LOWORD(lParam) == watched) {
            char buffer[64];
            GetWindowText(watched, buffer, sizeof buffer);
            seen.push_back(std::string(HIWORD(lParam) == EN_UPDATE ? "update:" : "change:") + buffer);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    Type("A");
    EXPECT_EQ(seen, (std::vector<std::string>{"update:A", "change:A"}));
}

struct KeyCase {
    UINT modifier;   // held around the key (0 none)
    UINT key;
    int times;
    int anchor, caret;  // the selection after, anchor first
    const char* why;
};

// Windows: the caret keys of a single-line control, from the end of
// "one two three" (13 characters).
TEST_F(EditTest, CaretKeysMoveAndSelect) {
    const KeyCase kCases[] = {
        {0, VK_HOME, 1, 0, 0, "Home goes to the start"},
        {0, VK_LEFT, 2, 11, 11, "Left moves one character"},
        {VK_CONTROL, VK_LEFT, 1, 8, 8, "Ctrl+Left goes to the start of the word"},
        {VK_CONTROL, VK_LEFT, 2, 4, 4, "twice: the word before"},
        {VK_SHIFT, VK_LEFT, 3, 13, 10, "Shift+Left selects backwards"},
        {VK_SHIFT, VK_HOME, 1, 13, 0, "Shift+Home selects to the start"},
        {0, VK_UP, 1, 12, 12, "Up in a single-line control is Left"},
    };
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND edit = MakeEdit(ES_AUTOHSCROLL, "one two three");
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(13, 13));
        PressWith(c.modifier, c.key, c.times);
        LRESULT r = SendMessage(edit, EM_GETSEL, 0, 0);
        EXPECT_EQ(LOWORD(r), std::min(c.anchor, c.caret));
        EXPECT_EQ(HIWORD(r), std::max(c.anchor, c.caret));
        // Typing shows where the caret is: it replaces the selection.
        Type("#");
        std::string expected = "one two three";
        expected.replace((size_t)std::min(c.anchor, c.caret), (size_t)std::abs(c.anchor - c.caret), "#");
        EXPECT_EQ(TextOf(edit), expected);
        DestroyWindow(edit);
    }
}

// Windows: Ctrl+Right goes to the start of the next word; Shift+End
// selects to the end; Delete and Backspace remove one character or the
// selection.
TEST_F(EditTest, DeleteAndBackspace) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, "one two three");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    PressWith(VK_CONTROL, VK_RIGHT);
    EXPECT_EQ(SelOf(edit), std::make_pair(4, 4));
    PressWith(0, VK_DELETE);
    EXPECT_EQ(TextOf(edit), "one wo three");
    PressWith(0, VK_BACK);
    EXPECT_EQ(TextOf(edit), "onewo three");
    PressWith(VK_SHIFT, VK_END);
    EXPECT_EQ(SelOf(edit), std::make_pair(3, 11));
    PressWith(0, VK_BACK);
    EXPECT_EQ(TextOf(edit), "one");
    PressWith(0, VK_DELETE);
    EXPECT_EQ(TextOf(edit), "one");
}

// Windows: a drag with the left button selects from where it went down;
// Shift+click extends from the caret; a double-click takes a word.
TEST_F(EditTest, MouseSelects) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, "alpha beta gamma");
    int yMid = 8;
    POINT from = OnScreen(edit, XBefore(edit, 6), yMid);
    POINT to = OnScreen(edit, XBefore(edit, 10), yMid);
    PushScreenMouseMove(from.x, from.y);
    PushScreenButtonDown(from.x, from.y);
    PushScreenMouseMove(to.x, to.y);
    PushScreenButtonUp(to.x, to.y);
    PumpUntilIdle();
    EXPECT_EQ(SelOf(edit), std::make_pair(6, 10));
    EXPECT_EQ(GetCapture(), 0);

    POINT start = OnScreen(edit, XBefore(edit, 0), yMid);
    PushScreenClick(start.x, start.y);
    PumpUntilIdle();
    EXPECT_EQ(SelOf(edit), std::make_pair(0, 0));
    POINT five = OnScreen(edit, XBefore(edit, 5), yMid);
    PushScreenKeyDown(VK_SHIFT);
    PushScreenClick(five.x, five.y);
    PushScreenKeyUp(VK_SHIFT);
    PumpUntilIdle();
    EXPECT_EQ(SelOf(edit), std::make_pair(0, 5));

    POINT inGamma = OnScreen(edit, XBefore(edit, 13), yMid);
    PushScreenClick(inGamma.x, inGamma.y);
    PushScreenClick(inGamma.x, inGamma.y);
    PumpUntilIdle();
    EXPECT_EQ(SelOf(edit), std::make_pair(11, 16));
}

// Windows: a click in an unfocused edit control gives it the focus, with
// EN_KILLFOCUS from the one that loses it and EN_SETFOCUS from it.
TEST_F(EditTest, ClickMovesFocusWithNotifications) {
    HWND first = MakeEdit(ES_AUTOHSCROLL, "first");
    HWND second = CreateWindow("EDIT", "second", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 50, 200, 24,
                               parent, (HMENU)101, 0, nullptr);
    PumpUntilIdle();
    ClearLog();
    POINT p = OnScreen(second, 5, 8);
    PushScreenClick(p.x, p.y);
    PumpUntilIdle();
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(Notifications(first), std::vector<WORD>{EN_KILLFOCUS});
    EXPECT_EQ(Notifications(second), std::vector<WORD>{EN_SETFOCUS});
}

// Windows: Shift+Delete cuts to the clipboard as CF_TEXT, Shift+Insert
// pastes it back; WM_COPY leaves the text alone.
TEST_F(EditTest, CutAndPasteThroughTheClipboard) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, "Net \x80 42.00");   // "€" in Windows-1252
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(4, 5));
    PressWith(VK_SHIFT, VK_DELETE);
    EXPECT_EQ(TextOf(edit), "Net  42.00");
    ASSERT_TRUE(OpenClipboard(parent));
    HANDLE block = GetClipboardData(CF_TEXT);
    ASSERT_NE(block, 0);
    EXPECT_STREQ((const char*)GlobalLock(block), "\x80");
    GlobalUnlock(block);
    CloseClipboard();

    PressWith(VK_CONTROL, VK_END);
    PressWith(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(TextOf(edit), "Net  42.00\x80");

    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 3));
    SendMessage(edit, WM_COPY, 0, 0);
    EXPECT_EQ(TextOf(edit), "Net  42.00\x80");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0));
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), "NetNet  42.00\x80");
}

// Windows: a single-line control pastes only the first line of the
// clipboard's text.
TEST_F(EditTest, SingleLinePasteStopsAtTheLineBreak) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 32);
    std::strcpy((char*)GlobalLock(block), "first\r\nsecond");
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(parent));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), "first");
}

// Windows: the edit control keeps one step of undo, and undoing twice
// gives the undone change back. Consecutive typing is one step.
TEST_F(EditTest, UndoIsOneStepThatToggles) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, "Sales");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    PressWith(VK_CONTROL, VK_END);
    Type(" day");
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
    SendMessage(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), "Sales");
    SendMessage(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(TextOf(edit), "Sales day");
    EXPECT_EQ(SelOf(edit), std::make_pair(5, 9));   // what came back is selected

    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 5));
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(TextOf(edit), " day");
    Type("\x1A");   // Ctrl+Z
    EXPECT_EQ(TextOf(edit), "Sales day");

    SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(TextOf(edit), "Sales day");
}

// Windows: EM_LIMITTEXT stops typing and pasting at the limit, and each
// refusal sends EN_MAXTEXT; a paste that does not fit goes in cut short.
TEST_F(EditTest, LimitTextRefusesWithMaxText) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    Type("abcdefg");
    EXPECT_EQ(TextOf(edit), "abcde");
    std::vector<WORD> codes = Notifications(edit);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), (WORD)EN_MAXTEXT), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), (WORD)EN_CHANGE), 5);

    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 3));
    ClearLog();
    SendMessage(edit, EM_REPLACESEL, 0, (LPARAM)"12345");
    EXPECT_EQ(TextOf(edit), "a12de");
    EXPECT_EQ(Notifications(edit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
}

// Windows: a character the control refuses for want of room is refused
// with a beep; what goes in, a paste cut short and a replaced selection
// make no sound.
TEST_F(EditTest, RefusedCharacterBeeps) {
    struct Case {
        DWORD style;
        const char* start;
        int limit;
        std::pair<int, int> selection;
        const char* typed;
        const char* after;
        size_t beeps;
        const char* why;
    };
    const Case kCases[] = {
        {ES_AUTOHSCROLL, "abcde", 5, {5, 5}, "f", "abcde", 1, "at the limit"},
        {ES_AUTOHSCROLL, "abcde", 5, {5, 5}, "fg", "abcde", 2, "each refused character"},
        {ES_AUTOHSCROLL, "abcd", 5, {4, 4}, "ef", "abcde", 1, "the one after the last that fits"},
        {ES_AUTOHSCROLL, "abcde", 5, {1, 3}, "x", "axde", 0, "typing over a selection has room"},
        {ES_AUTOHSCROLL, "abc", 5, {3, 3}, "de", "abcde", 0, "room for all of it"},
        {ES_MULTILINE, "abcd", 5, {4, 4}, "\r", "abcd", 1, "a line break needs two"},
        {0, "WWWWWWWWWWWWWWWWWWWW", 100, {20, 20}, "W", nullptr, 1, "a full box that does not scroll"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND edit = MakeEdit(c.style, "", {10, 10, 60, 34});
        SetWindowText(edit, c.start);
        SendMessage(edit, EM_LIMITTEXT, (WPARAM)c.limit, 0);
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(c.selection.first, c.selection.second));
        std::string before = TextOf(edit);
        size_t beeps = GetBeepJournal().size();
        Type(c.typed);
        EXPECT_EQ(TextOf(edit), c.after ? c.after : before);
        EXPECT_EQ(GetBeepJournal().size() - beeps, c.beeps);
        DestroyWindow(edit);
    }
}

// Windows: a single-line control without ES_AUTOHSCROLL takes only what
// fits in its width.
TEST_F(EditTest, NoAutoScrollStopsAtTheWidth) {
    HWND edit = MakeEdit(0, "", {10, 10, 40, 34});
    Type("WWWWWWWWWWWWWWWWWWWW");
    std::string text = TextOf(edit);
    EXPECT_LT(text.size(), 20u);
    EXPECT_GT(text.size(), 0u);
    std::vector<WORD> codes = Notifications(edit);
    EXPECT_NE(std::find(codes.begin(), codes.end(), (WORD)EN_MAXTEXT), codes.end());
}

struct CaseCase {
    DWORD style;
    const char* typed;
    const char* text;
    const char* why;
};

// Windows: ES_UPPERCASE and ES_LOWERCASE convert what is typed and
// pasted, accented Windows-1252 letters included.
TEST_F(EditTest, CaseStylesConvertTyping) {
    const CaseCase kCases[] = {
        {ES_UPPERCASE, "ab\xE9 1z", "AB\xC9 1Z", "upper case, e acute too"},
        {ES_LOWERCASE, "AB\xC9 1Z", "ab\xE9 1z", "lower case"},
        {0, "aB", "aB", "neither keeps what was typed"},
    };
    for (const CaseCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND edit = MakeEdit(ES_AUTOHSCROLL | c.style);
        Type(c.typed);
        EXPECT_EQ(TextOf(edit), c.text);
        DestroyWindow(edit);
    }
}

// Windows: a read-only control moves its caret and copies but refuses
// typing, cutting and pasting.
TEST_F(EditTest, ReadOnlyRefusesChanges) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL | ES_READONLY, "fixed");
    Type("x");
    PressWith(0, VK_BACK);
    PressWith(0, VK_HOME);
    PressWith(0, VK_DELETE);
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(TextOf(edit), "fixed");
    EXPECT_EQ(SelOf(edit), std::make_pair(0, 0));
    SendMessage(edit, EM_SETREADONLY, FALSE, 0);
    EXPECT_EQ(GetWindowLong(edit, GWL_STYLE) & ES_READONLY, 0);
    Type("x");
    EXPECT_EQ(TextOf(edit), "xfixed");
}

// Reads the pixels of a window's client area from the screen.
std::vector<uint32_t> ClientPixels(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    POINT origin = OnScreen(hwnd, 0, 0);
    cairo_surface_t* surface = GetScreenSurface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> out;
    for (int y = 0; y < r.bottom; ++y) {
        const uint32_t* row = (const uint32_t*)(data + (size_t)(origin.y + y) * (size_t)stride);
        for (int x = 0; x < r.right; ++x) out.push_back(row[origin.x + x] & 0xFFFFFF);
    }
    return out;
}

// Windows: ES_PASSWORD draws one '*' per character, looks exactly like a
// control showing the stars, and never puts the password on the
// clipboard; EM_SETPASSWORDCHAR changes the character.
TEST_F(EditTest, PasswordDrawsStarsAndIsNotCopied) {
    HWND secret = MakeEdit(ES_AUTOHSCROLL | ES_PASSWORD, "", {10, 10, 110, 34});
    Type("abc");
    HWND stars = CreateWindow("EDIT", "***", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 50, 100,
                              24, parent, (HMENU)101, 0, nullptr);
    SetFocus(parent);
    PumpUntilIdle();
    EXPECT_EQ(TextOf(secret), "abc");
    EXPECT_EQ(ClientPixels(secret), ClientPixels(stars));

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::strcpy((char*)GlobalLock(block), "keep");
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(parent));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
    SendMessage(secret, EM_SETSEL, 0, MAKELPARAM(0, -1));
    SendMessage(secret, WM_COPY, 0, 0);
    SendMessage(secret, WM_CUT, 0, 0);
    ASSERT_TRUE(OpenClipboard(parent));
    HANDLE held = GetClipboardData(CF_TEXT);
    ASSERT_NE(held, 0);
    EXPECT_STREQ((const char*)GlobalLock(held), "keep");
    GlobalUnlock(held);
    CloseClipboard();
    EXPECT_EQ(TextOf(secret), "abc");

    EXPECT_EQ(SendMessage(secret, EM_GETPASSWORDCHAR, 0, 0), '*');
    SendMessage(secret, EM_SETPASSWORDCHAR, 0, 0);
    SendMessage(secret, EM_SETSEL, 0, MAKELPARAM(-1, 0));
    PumpUntilIdle();
    SetWindowText(stars, "abc");
    PumpUntilIdle();
    EXPECT_EQ(ClientPixels(secret), ClientPixels(stars));
}

// Windows: a multi-line control without ES_AUTOHSCROLL wraps at spaces,
// and EM_GETLINECOUNT, EM_LINEINDEX, EM_LINELENGTH, EM_LINEFROMCHAR and
// EM_GETLINE follow the wrapped lines; "\r\n" ends a line.
TEST_F(EditTest, MultiLineWrapsWords) {
    HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, "", {10, 10, 110, 200});
    const char* text = "Opening balance for the year\r\n\r\nClosing";
    SetWindowText(edit, text);
    int count = (int)SendMessage(edit, EM_GETLINECOUNT, 0, 0);
    ASSERT_GE(count, 5);   // the long line wraps at least once, then two more
    RECT format;
    SendMessage(edit, EM_GETRECT, 0, (LPARAM)&format);
    HDC hdc = GetDC(edit);
    for (int line = 0; line < count; ++line) {
        SCOPED_TRACE(line);
        int start = (int)SendMessage(edit, EM_LINEINDEX, line, 0);
        int length = (int)SendMessage(edit, EM_LINELENGTH, start, 0);
        EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, start, 0), line);
        char buffer[80];
        std::memset(buffer, 0xB0, sizeof buffer);
        *(WORD*)buffer = sizeof buffer;
        ASSERT_EQ(SendMessage(edit, EM_GETLINE, line, (LPARAM)buffer), length);
        std::string shown(buffer, (size_t)length);
        EXPECT_EQ(shown, std::string(text + start, (size_t)length));
        // A wrapped line ends with its space and fits the box.
        std::string trimmed = shown;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        EXPECT_LE(LOWORD(GetTextExtent(hdc, trimmed.data(), (int)trimmed.size())), format.right - format.left);
        if (line < count - 3) {
            EXPECT_EQ(shown.back(), ' ');
        }
    }
    ReleaseDC(edit, hdc);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, count, 0), -1);
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, SendMessage(edit, EM_LINEINDEX, count - 2, 0), 0), 0);
    EXPECT_EQ(std::string(text).find("Closing"), (size_t)SendMessage(edit, EM_LINEINDEX, count - 1, 0));
}

// Windows: Return in a multi-line control starts a new line; Backspace
// after it takes both bytes of the break away; Up and Down move by line.
TEST_F(EditTest, MultiLineReturnAndLineKeys) {
    HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, "", {10, 10, 210, 200});
    Type("abc\rab");
    EXPECT_EQ(TextOf(edit), "abc\r\nab");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
    PressWith(0, VK_UP);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, (WPARAM)-1, 0), 0);
    EXPECT_EQ(SelOf(edit), std::make_pair(2, 2));
    PressWith(0, VK_END);
    PressWith(0, VK_RIGHT);
    EXPECT_EQ(SelOf(edit), std::make_pair(5, 5));   // over the break in one step
    PressWith(0, VK_BACK);
    EXPECT_EQ(TextOf(edit), "abcab");
    EXPECT_NE(SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
}

// Windows: a multi-line control scrolls with EM_LINESCROLL and EM_SCROLL
// and reports its top line; ES_AUTOVSCROLL keeps the caret's line shown.
TEST_F(EditTest, MultiLineScrolls) {
    HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL, "", {10, 10, 210, 60});
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + (i < 19 ? "\r\n" : "");
    SetWindowText(edit, text.c_str());
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    SendMessage(edit, EM_LINESCROLL, 0, MAKELPARAM(5, 0));
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
    SendMessage(edit, EM_SCROLL, SB_LINEUP, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
    PressWith(VK_CONTROL, VK_END);
    int first = (int)SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 10);
    EXPECT_LE(first, 19);
}

// A multi-line control that does not scroll vertically takes no line
// that it cannot show (how a one-line field refuses Return).
TEST_F(EditTest, MultiLineWithoutAutoVScrollRefusesExtraLines) {
    HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL, "", {10, 10, 210, 30});
    Type("12.50\r");
    EXPECT_EQ(TextOf(edit), "12.50");
    std::vector<WORD> codes = Notifications(edit);
    EXPECT_EQ(codes.back(), EN_MAXTEXT);
}

// Windows: a procedure installed with SetWindowLong(GWL_WNDPROC) sees
// every key and character before the control; what it swallows never
// reaches the text.
LRESULT DigitsOnlyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC gEditProc = nullptr;
std::vector<UINT> gFilterSaw;

LRESULT DigitsOnlyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_CHAR) gFilterSaw.push_back(message);
    if (message == WM_CHAR && wParam >= ' ' && (wParam < '0' || wParam > '9')) return 0;
    if (message == WM_KEYDOWN && wParam == VK_HOME) return 0;
    return CallWindowProc(gEditProc, hwnd, message, wParam, lParam);
}

TEST_F(EditTest, SubclassSeesEveryKeyFirst) {
    HWND edit = MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL);
    gFilterSaw.clear();
    gEditProc = (WNDPROC)SetWindowLong(edit, GWL_WNDPROC, (LPARAM)DigitsOnlyProc);
    ASSERT_NE(gEditProc, nullptr);
    Type("1a2b3");
    PressWith(0, VK_HOME);
    PressWith(0, VK_LEFT);
    PressWith(0, VK_BACK);
    EXPECT_EQ(TextOf(edit), "13");
    EXPECT_EQ(std::count(gFilterSaw.begin(), gFilterSaw.end(), (UINT)WM_CHAR), 6);
    EXPECT_EQ(std::count(gFilterSaw.begin(), gFilterSaw.end(), (UINT)WM_KEYDOWN), 3);
    SetWindowLong(edit, GWL_WNDPROC, (LPARAM)gEditProc);
}

// Windows: EM_SETSEL with 0 and -1 selects everything, -1 as the start
// removes the selection; WM_SETTEXT resets undo and the modify flag.
TEST_F(EditTest, SetSelAndSetText) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, "abcdef");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, -1));
    EXPECT_EQ(SelOf(edit), std::make_pair(0, 6));
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(-1, 0));
    EXPECT_EQ(SelOf(edit), std::make_pair(6, 6));
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(4, 2));
    EXPECT_EQ(SelOf(edit), std::make_pair(2, 4));
    Type("x");
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    SetWindowText(edit, "new");
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_EQ(GetWindowTextLength(edit), 3);
    char small[3];
    EXPECT_EQ(GetWindowText(edit, small, sizeof small), 2);
    EXPECT_STREQ(small, "ne");
}

// Windows: WM_SETFONT changes the font the control measures with, and
// WM_GETFONT returns it (0 for the system font).
TEST_F(EditTest, SetFontMeasuresWithTheNewFont) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, "WWWW");
    EXPECT_EQ(SendMessage(edit, WM_GETFONT, 0, 0), 0);
    HFONT big = CreateFont(-30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SendMessage(edit, WM_SETFONT, (WPARAM)big, TRUE);
    EXPECT_EQ((HFONT)SendMessage(edit, WM_GETFONT, 0, 0), big);
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(4, 4));
    POINT caret;
    GetCaretPos(&caret);
    HDC hdc = GetDC(edit);
    HGDIOBJ old = SelectObject(hdc, big);
    int width = LOWORD(GetTextExtent(hdc, "WWWW", 4));
    SelectObject(hdc, old);
    ReleaseDC(edit, hdc);
    EXPECT_EQ(caret.x, 1 + width);
    DestroyWindow(edit);
    DeleteObject(big);
}


struct AlignCase {
    DWORD style;
    const char* why;
};

// Windows: ES_LEFT, ES_CENTER and ES_RIGHT place a line that fits, in a
// single-line control and in the multi-line one-line fields the program
// edits with; the caret stands at the end of the text drawn.
TEST_F(EditTest, AlignmentPlacesTextAndCaret) {
    const AlignCase kCases[] = {
        {ES_LEFT | ES_AUTOHSCROLL, "left"},
        {ES_CENTER | ES_AUTOHSCROLL, "centred"},
        {ES_RIGHT | ES_AUTOHSCROLL, "right"},
        {ES_RIGHT | ES_MULTILINE | ES_AUTOHSCROLL, "right, multi-line field"},
    };
    for (const AlignCase& c : kCases) {
        SCOPED_TRACE(c.why);
        HWND edit = MakeEdit(c.style, "", {10, 10, 210, 34});
        Type("1,250.00");
        RECT format;
        SendMessage(edit, EM_GETRECT, 0, (LPARAM)&format);
        HDC hdc = GetDC(edit);
        int width = LOWORD(GetTextExtent(hdc, "1,250.00", 8));
        ReleaseDC(edit, hdc);
        int room = format.right - format.left;
        int start = format.left;
        if ((c.style & 3) == ES_CENTER) start = format.left + (room - width) / 2;
        if ((c.style & 3) == ES_RIGHT) start = format.right - width;
        POINT caret;
        GetCaretPos(&caret);
        EXPECT_EQ(caret.x, start + width);
        DestroyWindow(edit);
    }
}

// Windows: when the control cannot grow its text it sends EN_ERRSPACE and
// keeps the text as it was.
TEST_F(EditTest, NoMemoryForTextSendsErrSpace) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL, "abc");
    SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(3, 3));
    ClearLog();
    FailNextCalls("LocalReAlloc", 1);
    Type("d");
    ClearInjectedFaults();
    EXPECT_EQ(TextOf(edit), "abc");
    EXPECT_EQ(Notifications(edit), std::vector<WORD>{EN_ERRSPACE});
    Type("d");
    EXPECT_EQ(TextOf(edit), "abcd");
}

}  // namespace
