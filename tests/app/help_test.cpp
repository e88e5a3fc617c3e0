// help_test.cpp -- F1 opens the help topic of the current window's kind,
// and the progress window: its Cancel button works while an operation
// runs and nothing else is pumped; the bar's fill follows done / total
// and never passes its right edge; a repaint shows the same display.
#include "tests/app/frametest.h"
#include "tests/win16/help/helptest.h"
#include "win16/help/help.h"

#include <filesystem>
#include <string>

namespace {

using namespace frametest;

class HelpTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The shipped topics, compiled as the build does, beside the test.
        HelpFile file;
        std::vector<std::string> errors;
        ASSERT_TRUE(CompileHelpSources(ShippedSources(), "MORVANTIX Help", &file, &errors))
            << (errors.empty() ? "" : errors.front());
        WriteBytes("MORVNTX.HLP", WriteHelpFileBytes(file));
        SetHelpFileFolder(std::filesystem::current_path().c_str());
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        WinHelp(frame, "MORVNTX.HLP", HELP_QUIT, 0);
        PumpUntilIdle();
        SetHelpFileFolder("");
        FrameTest::TearDown();
    }
};

// F1 (Help > Contents) runs the help window's Open handler, which shows the
// topic whose context number is the current window's kind; with no program
// window current, the help window's own topic.
TEST_F(HelpTest, F1ShowsTheTopicOfTheCurrentWindowsKind) {
    ASSERT_NE(OpenKind(CommandCentreWindow), 0);
    ASSERT_NE(OpenKind(NewFileInterviewWindow), 0);
    ASSERT_NE(OpenKind(BusinessTypeAccountsWindow), 0);
    ASSERT_NE(OpenKind(SpendMoneyWindow), 0);
    struct Case {
        int16_t currentKind;  // -1: no program window current
        const char* title;
        const char* why;
    } cases[] = {
        {CommandCentreWindow, "The Command Centre", "the current window, though another is in front"},
        {NewFileInterviewWindow, "Starting a New Company", "the new data file interview"},
        {BusinessTypeAccountsWindow, "Accounts of a Business Type", "the accounts of a business type"},
        {-1, "Getting Help", "no program window is current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CurrentWindowIndex = c.currentKind < 0 ? -1 : FindWindowKind(c.currentKind);
        EXPECT_TRUE(CallHandler(kOpen, HelpWindow));
        PumpUntilIdle();
        EXPECT_EQ(GetHelpViewerState().title, c.title);
    }
    EXPECT_TRUE(GetMessageBoxJournal().empty());
}

// --- the progress window -------------------------------------------------

// The bar's frame at (36, 72)-(361, 90), unscaled; its inside is 323
// pixels wide.
constexpr RECT kBar{36, 72, 361, 90};
constexpr int kInnerLeft = kBar.left + 1;
constexpr int kInnerRight = kBar.right - 1;

class ProgressTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        savedSystemFont = StandardFonts[kSystemFont];
        StandardFonts[kSystemFont].fontId = -1;
        StandardFonts[kSystemFont].size = 12;
        // The host repaints the display, as the report windows do.
        Fake(kPaint, ReportToPrinterWindow, RedrawProgress);
        host = OpenKind(ReportToPrinterWindow, kProgressHostWindow);
        ASSERT_NE(host, 0);
        OpenProgress(host, "Printing the Trial Balance");
        SetProgressText(host, "Page 1");
        PumpUntilIdle();
        ClearScreenEvents();
    }
    void TearDown() override {
        StandardFonts[kSystemFont] = savedSystemFont;
        FrameTest::TearDown();
    }

    POINT CentreOf(HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // The last column of the bar's inside that holds a black pixel; 0 when
    // none does.
    int LastFilledColumn() {
        HDC hdc = GetDC(host);
        int last = 0;
        for (int x = kInnerLeft; x < kInnerRight; ++x) {
            for (int y = kBar.top + 1; y < kBar.bottom - 1; ++y) {
                if (GetPixel(hdc, x, y) == RGB(0, 0, 0)) last = x;
            }
        }
        ReleaseDC(host, hdc);
        return last;
    }

    // The frame's right edge is whole and nothing lies beyond it.
    bool RightEdgeIntact() {
        HDC hdc = GetDC(host);
        bool intact = true;
        for (int y = kBar.top; y < kBar.bottom; ++y) {
            intact = intact && GetPixel(hdc, kBar.right - 1, y) == RGB(0, 0, 0);
            intact = intact && GetPixel(hdc, kBar.right, y) == RGB(255, 255, 255);
        }
        ReleaseDC(host, hdc);
        return intact;
    }

    HWND host = 0;
    StandardFontRecord savedSystemFont{};
};

// A click on Cancel queued while the operation runs is handled by the next
// UpdateProgress and sets AbortFlag; keys and the clicks on other windows
// stay queued for the main loop.
TEST_F(ProgressTest, CancelClickAbortsAndEverythingElseWaits) {
    enum Click { kOnCancel, kInHost, kOnStatusBar, kNone };
    struct Case {
        Click click;
        uint8_t aborted;
        const char* why;
    } cases[] = {
        {kOnCancel, 1, "a click on Cancel"},
        {kInHost, 0, "a click in the progress window beside the button"},
        {kOnStatusBar, 0, "a click on another window is not taken"},
        {kNone, 0, "no click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AbortFlag = 0;
        PushScreenKey('A');
        POINT at{};
        if (c.click == kOnCancel) at = CentreOf(ProgressCancel);
        if (c.click == kInHost) at = OnScreen(host, 10, 110);
        if (c.click == kOnStatusBar) at = CentreOf(BarChild(StatusBarWindow, 2));
        if (c.click != kNone) PushScreenClick(at.x, at.y);
        PushScreenKey('B');
        CurrentWindowIndex = 5;
        SetPort(0);
        EXPECT_EQ(UpdateProgress(host, 1, 10), 5);
        EXPECT_EQ(AbortFlag, c.aborted);
        EXPECT_EQ(CurrentWindowIndex, 5) << "the caller's window is current again";
        EXPECT_EQ(CurrentPort, (PortKey)0) << "and so is its port";
        MSG m;
        ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
        EXPECT_EQ(m.wParam, 'A');
        ASSERT_TRUE(PeekMessage(&m, 0, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
        EXPECT_EQ(m.wParam, 'B');
        bool otherClickWaits = PeekMessage(&m, 0, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE) != 0;
        EXPECT_EQ(otherClickWaits, c.click == kOnStatusBar);
        CurrentWindowIndex = -1;
        AbortFlag = 0;
        PumpUntilIdle();
    }
}

// The inside of the bar is filled from its left edge in proportion
// done / total: never beyond its right edge, empty for a total of 0, and
// shrinking when done goes back.
TEST_F(ProgressTest, BarFillFollowsDoneOverTotal) {
    struct Case {
        uint32_t done, total;
        int width;  // filled pixels of the 323
        const char* why;
    } cases[] = {
        {0, 10, 0, "nothing done"},
        {5, 10, 161, "half"},
        {10, 10, 323, "all"},
        {15, 10, 323, "more than all fills the bar exactly"},
        {2, 10, 64, "done went back"},
        {7, 0, 0, "a total of 0 leaves it empty"},
        {3000000000u, 4000000000u, 242, "counts beyond 32-bit products"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        UpdateProgress(host, c.done, c.total);
        int last = LastFilledColumn();
        if (c.width == 0) {
            EXPECT_EQ(last, 0);
        } else {
            // Pattern 23 sets every other column, so the last black one is
            // the last filled column or the one before it.
            EXPECT_LE(last, kInnerLeft + c.width - 1);
            EXPECT_GE(last, kInnerLeft + c.width - 2);
        }
        EXPECT_TRUE(RightEdgeIntact());
    }
}

// A repaint of the host (its Paint handler calls RedrawProgress) shows the
// title, the message and the bar as they were.
TEST_F(ProgressTest, RepaintShowsTheSameDisplay) {
    UpdateProgress(host, 5, 10);
    int before = LastFilledColumn();
    InvalidateRect(host, nullptr, TRUE);
    PumpUntilIdle();
    EXPECT_EQ(LastFilledColumn(), before);
    EXPECT_TRUE(RightEdgeIntact());
    HDC hdc = GetDC(host);
    auto blackIn = [&](RECT r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) n += GetPixel(hdc, x, y) == RGB(0, 0, 0);
        }
        return n;
    };
    EXPECT_GT(blackIn(RECT{5, 8, 398, 24}), 30) << "the title";
    EXPECT_GT(blackIn(RECT{36, 48, 361, 66}), 10) << "the message";
    ReleaseDC(host, hdc);
    EXPECT_TRUE(IsWindowVisible(ProgressCancel));
}

}  // namespace
