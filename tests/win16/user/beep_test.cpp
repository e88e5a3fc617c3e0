// MessageBeep: every beep is journalled; the screen sounds it, and where
// the screen has no sound the active window's caption flashes once
// instead.
#include "tests/win16/user/usertest.h"

namespace {

class BeepTest : public UserTest {
protected:
    void TearDown() override {
        SetHeadlessAudio(HeadlessAudio::Present);
        UserTest::TearDown();
    }
};

// An empty caption, so the point below is caption fill, not its text.
constexpr RECT kWindow = {100, 100, 300, 250};
constexpr POINT kInCaption = {100 + 100, 100 + 10};

COLORREF CaptionPixel() {
    HDC hdc = GetDC(0);
    COLORREF c = GetPixel(hdc, kInCaption.x, kInCaption.y);
    ReleaseDC(0, hdc);
    return c;
}

// Lets `ms` of the virtual clock pass and the queue take a look.
void LetTimePass(DWORD ms) {
    AdvanceVirtualClock(ms);
    PumpUntilIdle();
}

TEST_F(BeepTest, SoundsWhereItCanAndFlashesTheCaptionOnceWhereItCannot) {
    struct Case {
        HeadlessAudio audio;
        unsigned sounded;
        int duringBeep;   // the caption colour just after the beep
        const char* why;
    };
    const Case kCases[] = {
        {HeadlessAudio::Present, 1, COLOR_ACTIVECAPTION, "heard: the caption stays as it is"},
        {HeadlessAudio::Absent, 0, COLOR_INACTIVECAPTION, "no sound: the caption flashes"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetUserForTest();
        RegisterTestClasses();
        OpenHeadlessScreen();
        SetHeadlessAudio(c.audio);
        HWND w = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, kWindow, "");
        PumpUntilIdle();
        ASSERT_EQ(GetActiveWindow(), w);
        ASSERT_EQ(CaptionPixel(), GetSysColor(COLOR_ACTIVECAPTION));
        size_t journalled = GetBeepJournal().size();

        MessageBeep(MB_ICONEXCLAMATION);
        EXPECT_EQ(GetBeepJournal().size(), journalled + 1);
        EXPECT_EQ(GetBeepJournal().back(), (UINT)MB_ICONEXCLAMATION);
        EXPECT_EQ(GetHeadlessBeepCount(), c.sounded);
        EXPECT_EQ(CaptionPixel(), GetSysColor(c.duringBeep));
        LetTimePass(1000);
        EXPECT_EQ(CaptionPixel(), GetSysColor(COLOR_ACTIVECAPTION)) << "back as it was";
        LetTimePass(1000);
        EXPECT_EQ(CaptionPixel(), GetSysColor(COLOR_ACTIVECAPTION)) << "one flash, no more";
        DestroyWindow(w);
    }
}

// Without an active window there is nothing to flash, and nothing breaks.
TEST_F(BeepTest, NoActiveWindowNoFlash) {
    SetHeadlessAudio(HeadlessAudio::Absent);
    MessageBeep(0);
    LetTimePass(1000);
    EXPECT_EQ(GetBeepJournal().back(), 0u);
    EXPECT_EQ(GetHeadlessBeepCount(), 0u);
}

}  // namespace
