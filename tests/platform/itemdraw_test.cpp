// Tests of the hand-drawn parts of windows: ruled rows, column lines,
// double frames, arrow and picture buttons and their tracking with
// scripted mouse input, the colour pair of the port, and a list's row
// count taken from a selection list.
#include "platform/itemdraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/colours.h"
#include "platform/draw.h"
#include "platform/items.h"
#include "platform/port.h"
#include "tests/platform/porttest.h"
#include "tests/platform/windowtest.h"
#include "win16/kernel/progres.h"

extern const ProgramResourceTable kPlatformTestResources;

namespace {

constexpr COLORREF kRedPixel = 0x0000FF;   // COLORREF of the red test bitmap
constexpr COLORREF kBluePixel = 0xFF0000;  // and of the blue one
constexpr int16_t kTestButton = 5101;      // PICT5101 normal, PICT5102 pressed

class ItemDrawing : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        MakeDrawingBrushes();
        oldResources = SetProgramResources(&kPlatformTestResources);
        std::memcpy(savedColours, ColourTable, sizeof savedColours);
        SetPort(window);
        ClearWindow();
    }
    void TearDown() override {
        ColourDisplay = false;
        std::memcpy(ColourTable, savedColours, sizeof savedColours);
        SetProgramResources(oldResources);
        DeleteDrawingBrushes();
        PortTest::TearDown();
    }
    int InkIn(int x0, int x1, int y) {
        int ink = 0;
        for (int x = x0; x < x1; ++x) ink += Pixel(x, y) != kWhitePixel;
        return ink;
    }
    const ProgramResourceTable* oldResources = nullptr;
    COLORREF savedColours[kColourTableSize];
};

TEST_F(ItemDrawing, RuledLinesFallAtEveryStepAboveTheBottom) {
    struct RuleCase {
        RECT rect;
        int16_t step;
        std::vector<int> rows;
        const char* why;
    };
    const RuleCase kCases[] = {
        {{10, 10, 90, 50}, 10, {20, 30, 40}, "a line every step; none on the top or the bottom"},
        {{10, 10, 90, 51}, 10, {20, 30, 40, 50}, "a line just above the bottom"},
        {{10, 10, 90, 50}, 0, {}, "a step of 0 draws nothing (and ends)"},
        {{10, 10, 90, 50}, -3, {}, "nor does a negative one"},
    };
    for (const RuleCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearWindow();
        DrawRuledLines(&c.rect, c.step);
        for (int y = 0; y < 60; ++y) {
            bool ruled = std::find(c.rows.begin(), c.rows.end(), y) != c.rows.end();
            int ink = InkIn(0, 100, y);
            if (!ruled) {
                EXPECT_EQ(ink, 0) << "row " << y;
                continue;
            }
            EXPECT_EQ(Pixel(11, y), kBlackPixel) << "the line starts one pixel in";
            EXPECT_EQ(InkIn(0, 11, y), 0) << "nothing left of left + 1";
            EXPECT_EQ(InkIn(88, 100, y), 0) << "nothing from right - 2 on";
            EXPECT_GT(ink, 10);
            EXPECT_LT(ink, 77 - 10) << "the line is dotted, not solid";
        }
        EXPECT_EQ(LookupPort(window)->penStyle, PS_INSIDEFRAME) << "the pen is normal again";
    }
}

TEST_F(ItemDrawing, DoubleFrameIsTwoOutlinesTwoApart) {
    RECT r{10, 10, 30, 24};
    FrameRectDouble(&r);
    struct PixelCase {
        int x, y;
        COLORREF want;
        const char* why;
    };
    const PixelCase kPixels[] = {
        {10, 10, kBlackPixel, "outer top-left"},   {29, 23, kBlackPixel, "outer bottom-right"},
        {11, 11, kWhitePixel, "the gap"},          {12, 12, kBlackPixel, "inner top-left"},
        {27, 21, kBlackPixel, "inner bottom-right"}, {28, 22, kWhitePixel, "the gap inside the right"},
        {20, 16, kWhitePixel, "the middle"},       {30, 10, kWhitePixel, "right edge excluded"},
    };
    for (const PixelCase& p : kPixels) EXPECT_EQ(Pixel(p.x, p.y), p.want) << p.why;
}

// A triangle 12 wide and 10 high, drawn at (40, 20).
class ArrowButton : public ItemDrawing {
protected:
    void SetUp() override {
        ItemDrawing::SetUp();
        const POINT points[] = {{0, 0}, {12, 0}, {6, 10}};
        arrow = NewPolygon(3, points);
        GetIndPattern(pattern, 0, 4);  // a checkerboard
    }
    void TearDown() override {
        DisposHandle(arrow);
        ItemDrawing::TearDown();
    }
    // Inside the triangle, away from its outline.
    int InteriorInk() {
        int ink = 0;
        for (int y = 22; y < 25; ++y) ink += InkIn(45, 52, y);
        return ink;
    }
    Handle arrow = nullptr;
    uint8_t pattern[8];
    RECT rect{40, 20, 53, 31};
};

TEST_F(ArrowButton, NormalIsThePatternInsideAnOutline) {
    DrawArrowButton(arrow, &rect, pattern);
    EXPECT_EQ(Pixel(40, 20), kBlackPixel) << "outlined at the rectangle's top-left";
    EXPECT_EQ(Pixel(46, 20), kBlackPixel);
    EXPECT_EQ(Pixel(39, 20), kWhitePixel);
    int ink = InteriorInk();
    EXPECT_GT(ink, 3);
    EXPECT_LT(ink, 21 - 3) << "the checkerboard, not a solid fill";
    int16_t firstX = -1;
    std::memcpy(&firstX, arrow + 2, 2);
    EXPECT_EQ(firstX, 0) << "the caller's polygon is left where it was";
}

TEST_F(ArrowButton, OnAColourDisplayTheOutlineTakesColourEntry2) {
    ColourDisplay = true;
    ColourTable[2] = RGB(0, 0, 255);
    SetForeColor(RGB(0, 128, 0));
    DrawArrowButton(arrow, &rect, pattern);
    EXPECT_EQ(Pixel(46, 20), kBluePixel);
    COLORREF fore = 0;
    GetForeColor(&fore);
    EXPECT_EQ(fore, RGB(0, 128, 0)) << "the port's colour comes back";
    ClearWindow();
    ColourDisplay = false;
    DrawArrowButton(arrow, &rect, pattern);
    EXPECT_EQ(Pixel(46, 20), 0x008000u) << "a monochrome display keeps the port's colour";
}

TEST_F(ItemDrawing, PictureButtonsShowTheBitmapAfterTheNormalOneWhenPressed) {
    struct LookCase {
        void (*draw)(int16_t, ButtonLook, const RECT*);
        ButtonLook look;
        bool colour;
        COLORREF want;
        const char* why;
    };
    const LookCase kCases[] = {
        {DrawPictButton, kButtonNormal, false, kRedPixel, "normal: PICT5101"},
        {DrawPictButton, kButtonPressed, false, kBluePixel, "pressed: PICT5102"},
        {DrawPictButton, kButtonPressed, true, kBluePixel, "on a colour display too"},
        {DrawPictButtonPlain, kButtonNormal, true, kRedPixel, "the plain one alike"},
        {DrawPictButtonPlain, kButtonPressed, false, kBluePixel, "the plain one pressed"},
    };
    for (const LookCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearWindow();
        ColourDisplay = c.colour;
        SetForeColor(RGB(0, 128, 0));
        RECT r{20, 20, 35, 27};
        c.draw(kTestButton, c.look, &r);
        EXPECT_EQ(Pixel(20, 20), c.want);
        EXPECT_EQ(Pixel(35, 27), c.want) << "stretched to width + 1 by height + 1";
        EXPECT_EQ(Pixel(36, 27), kWhitePixel);
        COLORREF fore = 0;
        GetForeColor(&fore);
        EXPECT_EQ(fore, RGB(0, 128, 0)) << "the fore colour is set back";
    }
}

// --- tracking ------------------------------------------------------------------

struct Move {
    int x, y;
};
struct TrackCase {
    std::vector<Move> moves;  // after the press at (25, 22)
    Move release;
    bool inside;
    const char* why;
};
const TrackCase kTrackCases[] = {
    {{}, {26, 23}, true, "pressed and released inside"},
    {{{80, 80}}, {80, 80}, false, "dragged out and released outside"},
    {{{80, 80}, {27, 24}}, {27, 24}, true, "out and back in"},
    {{{28, 22}}, {60, 22}, false, "released beside the button"},
};

class Tracking : public ItemDrawing {
protected:
    // The press that started the tracking, taken from the queue as the
    // click handler that calls the tracking has done.
    void Script(const TrackCase& c) {
        PushScreenButtonDown(25, 22);
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (m.message == WM_LBUTTONDOWN) break;
        }
        for (const Move& move : c.moves) PushScreenMouseMove(move.x, move.y);
        PushScreenMouseMove(c.release.x, c.release.y);
        PushScreenButtonUp(c.release.x, c.release.y);
    }
    // The button-up that ended the tracking is still queued for the
    // window; the next case starts without it.
    void Drain() {
        MSG m;
        while (PeekMessage(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
    }
    RECT button{20, 20, 35, 27};
};

TEST_F(Tracking, PictureButtonsAnswerWhetherReleasedInsideAndEndNormal) {
    for (bool (*track)(int16_t, const RECT*) : {TrackPictButton, TrackPictButtonPlain}) {
        for (const TrackCase& c : kTrackCases) {
            SCOPED_TRACE(c.why);
            ClearWindow();
            Script(c);
            EXPECT_EQ(track(kTestButton, &button), c.inside);
            if (c.inside) {
                EXPECT_EQ(Pixel(22, 22), kRedPixel) << "drawn normal at the end";
            }
            EXPECT_NE(Pixel(22, 22), kBluePixel) << "never left pressed";
            Drain();
        }
    }
}

TEST_F(Tracking, AButtonNeverEnteredIsNotDrawn) {
    // A press that tracking sees only outside (the mouse left before the
    // first look) leaves the button as it was.
    PushScreenButtonDown(80, 80);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_LBUTTONDOWN) break;
    }
    PushScreenButtonUp(80, 80);
    EXPECT_FALSE(TrackPictButton(kTestButton, &button));
    EXPECT_EQ(Pixel(22, 22), kWhitePixel);
    Drain();
}

TEST_F(Tracking, ArrowButtonsEndWithThePatternAgain) {
    const POINT points[] = {{0, 0}, {15, 0}, {7, 7}};
    Handle arrow = NewPolygon(3, points);
    uint8_t pattern[8];
    GetIndPattern(pattern, 0, 4);
    for (const TrackCase& c : kTrackCases) {
        SCOPED_TRACE(c.why);
        ClearWindow();
        Script(c);
        EXPECT_EQ(TrackArrowButton(arrow, &button, pattern), c.inside);
        int ink = InkIn(23, 32, 22);
        if (c.inside) {
            EXPECT_GT(ink, 0) << "drawn normal at the end";
        }
        EXPECT_LT(ink, 9) << "the pattern, not the solid pressed arrow";
        Drain();
    }
    DisposHandle(arrow);
}

// --- the colour pair -------------------------------------------------------------

TEST_F(ItemDrawing, TheColourPairChangesOnlyOnAColourDisplay) {
    struct PairCase {
        bool colour;
        const char* why;
    };
    const PairCase kCases[] = {{true, "colour: read and set"}, {false, "monochrome: neither"}};
    for (const PairCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ColourDisplay = c.colour;
        SetForeColor(RGB(0, 0, 0));
        COLORREF white = RGB(255, 255, 255);
        RGBBackColor(&white);
        COLORREF fore = 0xB0B0B0, back = 0xB0B0B0;
        GetColorPair(&fore, &back);
        EXPECT_EQ(fore, c.colour ? RGB(0, 0, 0) : 0xB0B0B0u);
        EXPECT_EQ(back, c.colour ? white : 0xB0B0B0u);
        const COLORREF red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
        SetColorPair(&red, &yellow);
        GetForeColor(&fore);
        GetBackColor(&back);
        EXPECT_EQ(fore, c.colour ? red : RGB(0, 0, 0));
        EXPECT_EQ(back, c.colour ? yellow : white);
    }
}

// --- on a program window: column lines and the row count of a list ---------------

int16_t gListAsked = 0;
int16_t gListCount = 0;
int16_t CountOfList(int16_t list) {
    gListAsked = list;
    return gListCount;
}

class WindowParts : public windowtest::WindowTest {
protected:
    void SetUp() override {
        windowtest::WindowTest::SetUp();
        MakeDrawingBrushes();
        std::string errors;
        std::vector<uint8_t> image = CompileResText("Ints 7000\n  values 30 100\nend\n", &errors);
        ASSERT_EQ(errors, "");
        std::ofstream out(intsPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        out.close();
        ASSERT_GE(OpenResFile(intsPath), 0);
        w = Open(1, windowtest::kItemsWindow);
        ASSERT_TRUE(w);
        SetCurrentWindow(w);
        SetPort(w);
    }
    void TearDown() override {
        gPlatformHooks.SelectionListCount = nullptr;
        ColourDisplay = false;
        DeleteDrawingBrushes();
        windowtest::WindowTest::TearDown();
        std::remove(intsPath);
    }
    COLORREF Pixel(int x, int y) {
        HDC dc = GetDC(w);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(w, dc);
        return c & 0xFFFFFF;
    }
    static int16_t Scaled(int16_t v) {
        ScaleX(&v);
        return v;
    }
    const char* intsPath = "itemdraw-ints.RES";
    HWND w = 0;
};

TEST_F(WindowParts, ColumnLinesRunDownTheMainListInBlack) {
    struct ColumnCase {
        bool colour;
        COLORREF fore;
        const char* why;
    };
    const ColumnCase kCases[] = {
        {false, RGB(0, 0, 0), "monochrome"},
        {true, RGB(255, 0, 0), "colour, with a red fore colour"},
    };
    for (const ColumnCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ColourDisplay = c.colour;
        SetForeColor(c.fore);
        HDC dc = GetDC(w);
        RECT client;
        GetClientRect(w, &client);
        FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
        ReleaseDC(w, dc);
        DrawColumnLines(7000);
        const ListEntry& list = ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)];
        for (int16_t x : {Scaled(30), Scaled(100)}) {
            SCOPED_TRACE(x);
            EXPECT_EQ(Pixel(x, list.rect.top), kBlackPixel);
            EXPECT_EQ(Pixel(x, list.rect.bottom - 1), Pixel(x, list.rect.top)) << "down to the bottom";
            EXPECT_EQ(Pixel(x, list.rect.top - 1), kWhitePixel) << "nothing above the list";
            EXPECT_EQ(Pixel(x + 1, list.rect.top + 5), kWhitePixel) << "one pixel wide";
        }
        COLORREF fore = 0;
        GetForeColor(&fore);
        EXPECT_EQ(fore, c.fore) << "the fore colour is set back";
    }
}

TEST_F(WindowParts, MissingColumnPositionsDrawNothing) {
    HDC dc = GetDC(w);
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(w, dc);
    DrawColumnLines(7001);
    const ListEntry& list = ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)];
    EXPECT_EQ(Pixel(Scaled(30), list.rect.top + 2), kWhitePixel);
}

TEST_F(WindowParts, ARowCountFromASelectionList) {
    ListEntry& list = ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)];
    HWND bar = GetDlgItem(w, kMainListId);
    list.rect.bottom = int16_t(list.rect.top + 4 * list.rowHeight - 1);  // four rows visible
    struct CountCase {
        bool hook;
        int16_t count;
        int16_t rows;
        int maximum;
        const char* why;
    };
    const CountCase kCases[] = {
        {true, 10, 10, 6, "the list's records are the rows"},
        {true, 0, 0, 0, "an empty list"},
        {true, -1, 0, 0, "a negative answer counts as none"},
        {false, 10, 0, 0, "no selection lists: no rows"},
    };
    for (const CountCase& c : kCases) {
        SCOPED_TRACE(c.why);
        gListAsked = 0;
        gListCount = c.count;
        gPlatformHooks.SelectionListCount = c.hook ? CountOfList : nullptr;
        list.rows = 99;
        SetListCountFromList(kMainListId, 11);
        EXPECT_EQ(list.rows, c.rows);
        EXPECT_EQ(GetCtlMax(bar), c.maximum) << "the bar follows";
        EXPECT_EQ(gListAsked, c.hook ? 11 : 0);
    }
}

}  // namespace
