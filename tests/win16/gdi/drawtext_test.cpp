// DrawText: line breaking, DT_CALCRECT, prefixes, tabs, alignment and
// clipping. A fixed-pitch font makes every width a count of characters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/win16/gdi/text_canvas.h"
#include "win16/gdi/font.h"
#include "win16/gdi/text.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

class DrawTextTest : public ::testing::Test {
protected:
    DrawTextTest() : canvas(300, 120) {}
    void SetUp() override {
        canvas.UseFont(-13, "Courier New");
        GetTextMetrics(canvas.dc, &tm);
        advance = tm.tmAveCharWidth;
        SetBkMode(canvas.dc, TRANSPARENT);
        SetTextColor(canvas.dc, kBlue);
    }
    // DT_CALCRECT on a rectangle `chars` characters wide at (10, 10).
    RECT Calc(const char* text, int chars, UINT format) {
        RECT r = {10, 10, 10 + chars * advance, 10};
        int height = DrawText(canvas.dc, text, -1, &r, format | DT_CALCRECT);
        EXPECT_EQ(height, r.bottom - r.top);
        return r;
    }
    TextCanvas canvas;
    TEXTMETRIC tm;
    int advance = 0;
};

// Windows: DT_WORDBREAK breaks a line after the last word that fits; the
// spaces at the break are dropped; a word wider than the rectangle keeps
// a line of its own and is not split. DT_CALCRECT answers the widest
// line and the height of all lines.
TEST_F(DrawTextTest, WordBreakingAndCalcRect) {
    struct BreakCase { const char* text; int chars; int lines; int widest; const char* why; };
    const BreakCase kCases[] = {
        {"Alpha Beta Gamma", 10, 2, 10, "\"Alpha Beta\" fits exactly"},
        {"Alpha Beta Gamma", 9, 3, 5, "each word alone"},
        {"Alpha Beta Gamma", 40, 1, 16, "all on one line"},
        {"Alpha    Beta", 7, 2, 5, "the spaces at the break go"},
        {"Supercalifragilistic ok", 6, 2, 20, "a long word is not split"},
        {"One\r\n\r\nThree", 40, 3, 5, "two breaks in a row give an empty line"},
        {"a\nb\rc", 40, 3, 1, "LF and CR alone also break"},
        {"Last line\r\n", 40, 1, 9, "a final break adds no line"},
        {"", 40, 0, 0, "no text, no lines"},
    };
    for (const BreakCase& c : kCases) {
        SCOPED_TRACE(c.why);
        RECT r = Calc(c.text, c.chars, DT_WORDBREAK);
        EXPECT_TRUE(RectIs(r, {10, 10, 10 + c.widest * advance, 10 + c.lines * tm.tmHeight}));
    }
}

TEST_F(DrawTextTest, SingleLineIgnoresLineBreaksAndWidth) {
    RECT r = Calc("Alpha Beta", 3, DT_SINGLELINE | DT_WORDBREAK);
    EXPECT_TRUE(RectIs(r, {10, 10, 10 + 10 * advance, 10 + tm.tmHeight}));
    RECT two = Calc("ab\r\ncd", 40, DT_SINGLELINE);
    EXPECT_EQ(two.bottom - two.top, tm.tmHeight);
    RECT without = Calc("ab\r\ncd", 40, 0);
    EXPECT_EQ(without.bottom - without.top, 2 * tm.tmHeight) << "breaks count without DT_WORDBREAK";
}

TEST_F(DrawTextTest, ExternalLeadingIsAddedOnRequest) {
    canvas.UseFont(-16, "Arial");
    TEXTMETRIC arial;
    GetTextMetrics(canvas.dc, &arial);
    ASSERT_GT(arial.tmExternalLeading, 0);
    RECT r = {0, 0, 200, 0};
    EXPECT_EQ(DrawText(canvas.dc, "a\r\nb", -1, &r, DT_CALCRECT | DT_EXTERNALLEADING),
              2 * (arial.tmHeight + arial.tmExternalLeading));
}

// Windows: "&x" underlines x and is measured as x; "&&" is one "&"; with
// DT_NOPREFIX "&" is an ordinary character.
TEST_F(DrawTextTest, PrefixesAreMeasuredWithoutTheirAmpersands) {
    struct PrefixCase { const char* text; UINT format; int chars; const char* why; };
    const PrefixCase kCases[] = {
        {"&File", 0, 4, "the prefix is not drawn"},
        {"Save &As...", 0, 10, "inside the text"},
        {"Profit && Loss", 0, 13, "&& is a literal &"},
        {"End&", 0, 3, "a lone & at the end vanishes"},
        {"&File", DT_NOPREFIX, 5, "DT_NOPREFIX keeps it"},
    };
    for (const PrefixCase& c : kCases) {
        SCOPED_TRACE(c.why);
        RECT r = Calc(c.text, 40, DT_SINGLELINE | c.format);
        EXPECT_EQ(r.right - r.left, c.chars * advance);
    }
}

TEST_F(DrawTextTest, PrefixUnderlinesOnlyItsCharacter) {
    RECT r = {5, 5, 200, 40};
    DrawText(canvas.dc, "File", -1, &r, DT_SINGLELINE);
    std::vector<uint32_t> plain;
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++)
            plain.push_back(canvas.Pixel(x, y));
    canvas.Clear();
    DrawText(canvas.dc, "Fi&le", -1, &r, DT_SINGLELINE);
    // Only pixels under "l" (the third character), below the base line,
    // were added.
    RECT added = {canvas.width, canvas.height, 0, 0};
    int changed = 0;
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++) {
            if (canvas.Pixel(x, y) == plain[y * canvas.width + x])
                continue;
            changed++;
            EXPECT_EQ(canvas.Pixel(x, y), PixelOf(kBlue));
            if (x < added.left) added.left = x;
            if (x + 1 > added.right) added.right = x + 1;
            if (y < added.top) added.top = y;
        }
    ASSERT_GT(changed, 0);
    EXPECT_EQ(added.left, 5 + 2 * advance);
    EXPECT_EQ(added.right, 5 + 3 * advance);
    EXPECT_GE(added.top, 5 + tm.tmAscent);
}

// Windows: DT_EXPANDTABS puts tab stops every 8 average character widths,
// or every n with DT_TABSTOP (n in bits 8-15).
TEST_F(DrawTextTest, TabsExpandToTabStops) {
    RECT eight = Calc("ab\tc", 80, DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_EQ(eight.right - eight.left, 9 * advance);
    RECT four = {10, 10, 400, 40};
    DrawText(canvas.dc, "abcde\tf", -1, &four, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
    // DT_TABSTOP cannot carry DT_CALCRECT, so that call drew: measure ink.
    RECT ink = canvas.InkBox();
    EXPECT_GE(ink.right, 10 + 8 * advance + 1);
    EXPECT_LE(ink.right, 10 + 9 * advance);
    RECT literal = Calc("ab\tc", 80, DT_SINGLELINE);
    EXPECT_EQ(literal.right - literal.left, ExtentX(canvas.dc, "ab\tc")) << "a tab as a character";
}

// Windows: DT_CENTER and DT_RIGHT place each line; DT_VCENTER and
// DT_BOTTOM place a single line; the result is then the distance from the
// top to the bottom of the text.
TEST_F(DrawTextTest, AlignmentPlacesTheLine) {
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, kRed);
    RECT r = {20, 10, 220, 110};
    int cx = 6 * advance;
    struct AlignCase { UINT format; int left; int top; int result; const char* why; };
    const AlignCase kCases[] = {
        {DT_SINGLELINE, 20, 10, tm.tmHeight, "left top"},
        {DT_SINGLELINE | DT_CENTER, 20 + (200 - cx) / 2, 10, tm.tmHeight, "centred"},
        {DT_SINGLELINE | DT_RIGHT, 220 - cx, 10, tm.tmHeight, "right"},
        {DT_SINGLELINE | DT_VCENTER, 20, 10 + (100 - tm.tmHeight) / 2,
         (100 - tm.tmHeight) / 2 + tm.tmHeight, "vertically centred"},
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 220 - cx, 110 - tm.tmHeight, 100, "bottom right"},
        {DT_VCENTER, 20, 10, tm.tmHeight, "DT_VCENTER needs DT_SINGLELINE"},
    };
    for (const AlignCase& c : kCases) {
        SCOPED_TRACE(c.why);
        canvas.Clear();
        RECT box = r;
        EXPECT_EQ(DrawText(canvas.dc, "Amount", -1, &box, c.format), c.result);
        EXPECT_TRUE(RectIs(canvas.BoxOf(PixelOf(kRed)), {c.left, c.top, c.left + cx, c.top + tm.tmHeight}));
        EXPECT_TRUE(RectIs(box, r)) << "drawing leaves the rectangle alone";
    }
}

// Windows: DrawText clips to its rectangle unless DT_NOCLIP.
TEST_F(DrawTextTest, ClipsToTheRectangleUnlessNoClip) {
    RECT r = {10, 10, 10 + 3 * advance, 10 + tm.tmHeight / 2};
    DrawText(canvas.dc, "Overflowing text", -1, &r, DT_SINGLELINE);
    RECT ink = canvas.InkBox();
    EXPECT_GE(ink.left, r.left);
    EXPECT_LE(ink.right, r.right);
    EXPECT_LE(ink.bottom, r.bottom);
    EXPECT_GT(ink.right, ink.left);
    canvas.Clear();
    DrawText(canvas.dc, "Overflowing text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.InkBox().right, r.right);
    EXPECT_GT(canvas.InkBox().bottom, r.bottom);
}

TEST_F(DrawTextTest, CountLimitsTheText) {
    RECT r = Calc("Alpha Beta", 40, DT_SINGLELINE);
    RECT part = {10, 10, 400, 10};
    DrawText(canvas.dc, "Alpha Beta", 5, &part, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(part.right - part.left, 5 * advance);
    EXPECT_EQ(r.right - r.left, 10 * advance);
    EXPECT_EQ(DrawText(canvas.dc, "x", 1, nullptr, 0), 0);
}

}  // namespace
