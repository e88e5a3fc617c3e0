// Tests of string lists in memory and of pop-up fields: the shortened
// text with its marker, the field drawn on a window, and the menu chosen
// with the keyboard and the mouse.
#include "platform/popup.h"

#include <cstring>
#include <string>

#include "platform/port.h"
#include "tests/platform/dialogtest.h"

namespace {

StringList ListOf(std::initializer_list<const char*> texts) {
    StringList list = NewStringList();
    for (const char* t : texts) AppendStringList(t, &list);
    return list;
}

// The owner measures the owner-drawn items: 80 x 16 pixels each.
LRESULT MeasuringOwner(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM) {
        auto* measure = (MEASUREITEMSTRUCT*)lParam;
        measure->itemWidth = 80;
        measure->itemHeight = 16;
        return TRUE;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PopUpTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        TestWindowHandler() = MeasuringOwner;
        SetPort(owner_);
    }
    void TearDown() override {
        SetPort(0);
        DisposePort(owner_);
        DialogTest::TearDown();
    }
};

}  // namespace

TEST_F(PopUpTest, StringListsHoldTheirTexts) {
    StringList list = NewStringList();
    EXPECT_EQ(GetHandleSize(list), 2);
    AppendStringList("Cheque", &list);
    ASSERT_EQ(GetHandleSize(list), 2 + 7);
    EXPECT_EQ(CountStringList(list), 1);
    EXPECT_EQ(std::memcmp(list + 2, "Cheque\0", 7), 0) << "the text and one NUL";
    AppendStringList("", &list);
    AppendStringList("Cash", &list);

    struct Case { int16_t index; const char* text; };
    const Case kCases[] = {{0, ""}, {1, "Cheque"}, {2, ""}, {3, "Cash"}, {4, ""}, {-1, ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        char dst[256];
        std::memset(dst, 0xB0, sizeof dst);
        GetStringListItem(dst, list, c.index);
        EXPECT_STREQ(dst, c.text);
    }
    char dst[256] = "x";
    GetStringListItem(dst, nullptr, 1);
    EXPECT_STREQ(dst, "");
    DisposHandle(list);

    StringList loaded = LoadStringList(20073);
    Handle resource = GetResource("STR#", 20073);
    EXPECT_EQ(GetHandleSize(loaded), GetHandleSize(resource)) << "the copy keeps the resource's size";
    EXPECT_EQ(CountStringList(loaded), 14);
    GetStringListItem(dst, loaded, 4);
    EXPECT_STREQ(dst, "ATDT");
    GetStringListItem(dst, loaded, 12);
    EXPECT_STREQ(dst, "The settings of the serial port could not be made.");
    DisposHandle(loaded);
    StringList missing = LoadStringList(31000);
    EXPECT_EQ(CountStringList(missing), 0);
    DisposHandle(missing);
}

// A text that does not fit is shortened before the marker until it fits,
// but keeps at least three characters of its own.
TEST_F(PopUpTest, TextsAreShortenedWithTheMarker) {
    HDC dc = GetDC(owner_);
    const char* kText = "Direct Debit Mandate";
    int16_t full = int16_t(LOWORD(GetTextExtent(dc, kText, (int)std::strlen(kText))));
    int16_t height = 21;  // m = 8, so the room beside the text is 28
    char shown[256];
    EXPECT_EQ(FitPopUpText(dc, kText, height, int16_t(full + 28), shown), full + 28);
    EXPECT_STREQ(shown, kText) << "exactly wide enough";

    int16_t width = FitPopUpText(dc, kText, height, int16_t(full + 20), shown);
    std::string s = shown;
    EXPECT_LE(width, full + 20);
    ASSERT_GT(s.size(), 3u);
    EXPECT_EQ(s.substr(s.size() - 3), "...");
    EXPECT_EQ(std::string(kText).compare(0, s.size() - 3, s, 0, s.size() - 3), 0) << "cut at its end";

    FitPopUpText(dc, kText, height, 10, shown);
    EXPECT_STREQ(shown, "Dir...") << "never below three characters";
    ReleaseDC(owner_, dc);
}

// The field is drawn on the current port with its frame and shadow, and
// the rectangle ends where the field ends.
TEST_F(PopUpTest, FieldIsDrawnAndItsRectangleFitted) {
    RECT rect{10, 10, 300, 31};
    DrawPopUpFieldStd(&rect, "Cash");
    HDC dc = GetDC(owner_);
    int16_t textWidth = int16_t(LOWORD(GetTextExtent(dc, "Cash", 4)));
    EXPECT_EQ(rect.right, 10 + textWidth + 28);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 0, 0)) << "the frame's corner";
    EXPECT_EQ(GetPixel(dc, rect.right - 1, 20), RGB(0, 0, 0)) << "the shadow on the right";
    EXPECT_EQ(GetPixel(dc, 11, 30), RGB(0, 0, 0)) << "the shadow at the bottom";
    EXPECT_NE(GetPixel(dc, rect.right + 2, 20), RGB(0, 0, 0)) << "nothing beyond the field";
    ReleaseDC(owner_, dc);
}

// The choice with the keyboard and the mouse; dismissing keeps the current
// choice; a list of one choice does not open.
TEST_F(PopUpTest, ChoiceWithKeyboardAndMouse) {
    StringList list = ListOf({"Cash", "Cheque", "Card", "Transfer"});
    RECT field{20, 20, 120, 36};
    static POINT corner;
    corner = OnScreen(owner_, field.left, field.bottom);
    struct Case { std::function<void()> input; int16_t current; int16_t chosen; const char* why; };
    const Case kCases[] = {
        {[] { PushScreenKey(VK_DOWN); PushScreenKey(VK_DOWN); PushScreenKey(VK_RETURN); }, 3, 1,
         "Down twice and Return"},
        {[] { PushScreenKey(VK_ESCAPE); }, 2, 2, "Escape keeps the current choice"},
        {[] { PushScreenClick(corner.x + 30, corner.y + 3 + 16 * 2 + 8); }, 0, 2, "a click on the third choice"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        c.input();
        EXPECT_EQ(TrackPopUpListStd(&field, list, c.current), c.chosen);
        ClearScreenEvents();
        MSG m;
        EXPECT_FALSE(PeekMessage(&m, owner_, WM_COMMAND, WM_COMMAND, PM_NOREMOVE)) << "the window never sees it";
    }
    DisposHandle(list);

    StringList one = ListOf({"Only"});
    EXPECT_EQ(TrackPopUpListStd(&field, one, 0), 0);
    DisposHandle(one);
}

// 45 choices open as three columns of 20, 20 and 5, the current one checked.
TEST_F(PopUpTest, LongListsOpenInColumnsOfTwenty) {
    StringList list = NewStringList();
    for (int i = 0; i < 45; ++i) AppendStringList(std::to_string(i + 1).c_str(), &list);
    static UINT breaks[45];
    static UINT checked;
    std::memset(breaks, 0, sizeof breaks);
    checked = 0;
    TestWindowHandler() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_INITMENUPOPUP) {
            for (UINT i = 0; i < 45; ++i) {
                UINT state = GetMenuState((HMENU)wParam, i, MF_BYPOSITION);
                breaks[i] = state & MF_MENUBREAK;
                if (state & MF_CHECKED) checked = i + 1;
            }
        }
        return MeasuringOwner(hwnd, message, wParam, lParam);
    };
    PushScreenKey(VK_ESCAPE);
    RECT field{20, 20, 120, 36};
    EXPECT_EQ(TrackPopUpListStd(&field, list, 41), 41);
    for (int i = 0; i < 45; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(breaks[i] != 0, i == 20 || i == 40);
    }
    EXPECT_EQ(checked, 42u);
    DisposHandle(list);
}
