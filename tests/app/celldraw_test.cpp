// Text in cells: amounts of one column line up on their decimal
// separators whatever their sign form, percentages on their sign, text
// boxes wrap and break at their line ends, and a dimmed cell turns half
// its dark pixels white; drawn in a window of the headless screen and
// checked pixel by pixel.
#include <string>

#include "app/celldraw.h"
#include "platform/port.h"
#include "tests/app/fieldtest.h"
#include "tests/win16/user/usertest.h"

namespace {

using namespace fieldtest;

// Checks placement in two ways: by arithmetic, adding the StringWidth of part of a text to the x
// that CellTextX returns, and by ink, drawing into a white window and reading the pixels back
// through Dark and InkIn. SetUp makes one borderless 320 x 200 window the current port, because
// the drawing calls are given a rectangle and no device context. A test that draws calls Clear
// first, so that InkIn sees the latest drawing alone. GetTextLine needs no window and is tested
// without the fixture.
class CellDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenHeadlessScreen();
        ResetUserForTest();
        RegisterTestClasses();
        window_ = CreateTestWindow(WS_POPUP | WS_VISIBLE, RECT{0, 0, 320, 200});
        ASSERT_TRUE(window_);
        PumpUntilIdle();
        SetPort(window_);
        IntlSettings = UkSettings();
        IntlSettings.negativeMoneyStyle = 0;
        // The templates are built from IntlSettings, so this has to run again after a setting
        // changes, as the first test does when it switches to style 4.
        BuildMoneyTemplates(&IntlSettings);
    }
    void TearDown() override {
        // The port goes while its window still exists, and the current port and DC are zeroed so
        // that neither names the window once it is destroyed.
        DisposePort(window_);
        CurrentPort = 0;
        CurrentDC = 0;
        DestroyWindow(window_);
        ResetUserForTest();
    }

    bool Dark(int x, int y) {
        HDC dc = GetDC(window_);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window_, dc);
        // The three channels must add up to less than 288: black gives 0 and is dark, a mid grey
        // of 128 gives 384 and is not.
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96;
    }
    bool InkIn(const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (Dark(x, y)) return true;
            }
        }
        return false;
    }
    void Clear() {
        HDC dc = GetDC(window_);
        RECT all{0, 0, 320, 200};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        ReleaseDC(window_, dc);
    }
    static int Width(const std::string& text) { return StringWidth(text.c_str()); }

    HWND window_ = 0;
    IntlScope scope_;
};

TEST_F(CellDrawTest, AColumnOfAmountsLinesUpOnTheDecimalSeparator) {
    RECT cell{10, 10, 210, 26};
    // The literals are split after \xA3 because a hex escape takes in the hex digits that follow
    // it, here the 7 and the 1.
    const char* column[] = {"1.00", "(12.50)", "1,234.5", "\xA3" "7", "(\xA3" "1,000,000.00)"};
    int separator = -1;
    for (const char* amount : column) {
        std::string text = amount;
        size_t point = text.find('.');
        // An amount without a point counts whole, so the 7 ends where its point would stand, while
        // (12.50) is measured up to (12.
        std::string before = text.substr(0, point == std::string::npos ? text.size() : point);
        int at = CellTextX(amount, kAlignDecimal, &cell) + Width(before);
        if (separator < 0) separator = at;
        EXPECT_EQ(at, separator) << amount;
    }
    EXPECT_EQ(separator, cell.right - Width(".99)")) << "room for two decimals and the bracket";

    NoCurrencySymbol = 1;
    IntlSettings.negativeMoneyStyle = 4;
    BuildMoneyTemplates(&IntlSettings);
    EXPECT_EQ(CellTextX("1.00", kAlignDecimal, &cell) + Width("1"), cell.right - Width(".99)"))
        << "without the symbol its room is not kept";

    Clear();
    DrawTextInCell("1.00", kAlignDecimal, &cell);
    int x = CellTextX("1.00", kAlignDecimal, &cell);
    RECT left{cell.left, cell.top, x, cell.bottom};
    RECT text{x, cell.top, x + Width("1.00"), cell.bottom};
    RECT tail{x + Width("1.00") + 1, cell.top, cell.right, cell.bottom};
    EXPECT_FALSE(InkIn(left));
    EXPECT_TRUE(InkIn(text));
    EXPECT_FALSE(InkIn(tail)) << "the tail is room, never drawn";
}

TEST_F(CellDrawTest, PercentagesLineUpOnTheirSign) {
    RECT cell{10, 10, 210, 26};
    int closing = Width(")");
    for (const char* percent : {"12.5%", "(3%)", "100%"}) {
        std::string text = percent;
        std::string upToSign = text.substr(0, text.find('%') + 1);
        // The sign's right edge stays one bracket's width inside the cell: (3%) fills that room
        // with its bracket, 12.5% leaves it empty.
        EXPECT_EQ(CellTextX(percent, kAlignPercent, &cell) + Width(upToSign), cell.right - closing) << percent;
    }
    EXPECT_EQ(CellTextX("12", kAlignPercent, &cell) + Width("12%"), cell.right - closing) << "a text without its sign";
    EXPECT_EQ(CellTextX("abc", kAlignLeft, &cell), cell.left + 1);
    EXPECT_EQ(CellTextX("abc", kAlignRight, &cell), cell.right - Width("abc"));
    EXPECT_EQ(CellTextX("abc", kAlignCentre, &cell), cell.left + (200 - Width("abc")) / 2);
}

TEST_F(CellDrawTest, TextBoxesWrapAtBlanksAndBreakAtLineEnds) {
    TEXTMETRIC tm{};
    GetFontInfo(&tm);
    int line = tm.tmHeight + tm.tmExternalLeading;
    RECT box{10, 10, 90, 10 + 4 * line};
    // Each band is one line high and reaches 40 pixels past the box, so ink that spills to the
    // right is seen too.
    auto band = [&](int n) { return RECT{box.left, box.top + n * line, box.right + 40, box.top + (n + 1) * line}; };

    Clear();
    DrawTextBox("Supercalifragilisticexpialidocious", &box, kAlignLeft, 2);
    EXPECT_TRUE(InkIn(band(0)));
    EXPECT_FALSE(InkIn(band(1))) << "a word wider than the box stays on its line";
    EXPECT_FALSE(InkIn(RECT{box.right, box.top, box.right + 40, box.bottom})) << "cut at the box's edge";

    Clear();
    DrawTextBox("one\r\n\r\nthree", &box, kAlignLeft, 2);
    EXPECT_TRUE(InkIn(band(0)));
    EXPECT_FALSE(InkIn(band(1))) << "two line breaks in a row: an empty line";
    EXPECT_TRUE(InkIn(band(2)));

    Clear();
    DrawTextBox("aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk", &box, kAlignLeft, 2);
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(InkIn(band(n))) << "wrapped onto line " << n;
    EXPECT_FALSE(InkIn(RECT{box.left, box.bottom + 1, box.right, box.bottom + 2 * line})) << "nothing below the box";
}

TEST_F(CellDrawTest, ADimmedCellLosesHalfItsInk) {
    Clear();
    HDC dc = GetDC(window_);
    RECT r{20, 20, 36, 36};
    FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
    ReleaseDC(window_, dc);
    DimRect(&r);
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) dark += Dark(x, y) ? 1 : 0;
    }
    // The square is 16 x 16, so 128 of its 256 black pixels must stay dark.
    EXPECT_EQ(dark, 16 * 16 / 2);
    EXPECT_FALSE(InkIn(RECT{40, 20, 56, 36})) << "white stays white";
}

TEST(CellText, GetTextLineCountsFromOne) {
    char out[256];
    const char* text = "first\r\nsecond\r\n\r\nfourth";
    const char* lines[] = {"", "first", "second", "", "fourth", ""};
    for (int16_t n = 0; n <= 5; ++n) {
        GetTextLine(text, n, out);
        EXPECT_STREQ(out, lines[n]) << "line " << n;
    }
}

}  // namespace
