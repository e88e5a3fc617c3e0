// The headless screen: the desktop surface, the input a test feeds, the
// virtual clock on waiting, the in-memory clipboard and the PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "win16/kernel/system.h"
#include "win16/screen/screen.h"

namespace {

class HeadlessScreen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenHeadlessScreen()); }
    void TearDown() override {
        CloseScreen();
        UseRealClock();
    }

    std::vector<ScreenEvent> TakeAll() {
        std::vector<ScreenEvent> events;
        ScreenEvent e;
        while (GetScreenEvent(&e))
            events.push_back(e);
        return events;
    }
};

uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    memcpy(&pixel, data + y * stride + x * 4, 4);
    return pixel & 0xFFFFFF;
}

TEST_F(HeadlessScreen, StartsAsA1024By768DesktopOfRgb24) {
    EXPECT_EQ(GetScreenKind(), ScreenKind::Headless);
    EXPECT_EQ(GetScreenWidth(), 1024);
    EXPECT_EQ(GetScreenHeight(), 768);
    cairo_surface_t* s = GetScreenSurface();
    EXPECT_EQ(cairo_image_surface_get_format(s), CAIRO_FORMAT_RGB24);
    EXPECT_EQ(cairo_image_surface_get_width(s), 1024);
    EXPECT_EQ(cairo_image_surface_get_height(s), 768);
}

TEST_F(HeadlessScreen, EventsComeOutInTheOrderTheyWerePushed) {
    PushScreenMouseMove(10, 20);
    PushScreenClick(30, 40, kScreenButtonRight);
    PushScreenText("a\xA3");  // "a£" in Windows-1252
    PushScreenWheel(5, 6, -120);
    PushScreenQuit();
    std::vector<ScreenEvent> e = TakeAll();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].kind, ScreenEventKind::MouseMove);
    EXPECT_EQ(e[0].x, 10);
    EXPECT_EQ(e[0].y, 20);
    EXPECT_EQ(e[1].kind, ScreenEventKind::MouseMove);
    EXPECT_EQ(e[2].kind, ScreenEventKind::ButtonDown);
    EXPECT_EQ(e[2].button, kScreenButtonRight);
    EXPECT_EQ(e[2].x, 30);
    EXPECT_EQ(e[3].kind, ScreenEventKind::ButtonUp);
    EXPECT_EQ(e[4].character, 'a');
    EXPECT_EQ(e[5].character, 0xA3);
    EXPECT_EQ(e[6].kind, ScreenEventKind::Wheel);
    EXPECT_EQ(e[6].wheelDelta, -120);
    EXPECT_EQ(e[7].kind, ScreenEventKind::Quit);
    ScreenEvent none;
    EXPECT_FALSE(GetScreenEvent(&none));
}

// Windows reports keys with PC set-1 scan codes and an extended bit for
// the grey navigation keys, which USER puts into lParam.
TEST_F(HeadlessScreen, KeysCarryTheirScanCodes) {
    struct KeyCase { UINT vk; UINT scan; bool extended; const char* why; };
    const KeyCase kCases[] = {
        {'A', 0x1E, false, "a letter"},
        {VK_RETURN, 0x1C, false, "the main Enter key"},
        {VK_F10, 0x44, false, "a function key"},
        {VK_LEFT, 0x4B, true, "a grey arrow is extended"},
        {VK_NUMPAD4, 0x4B, false, "the keypad 4 shares the arrow's code"},
        {VK_DELETE, 0x53, true, "grey Delete"},
        {VK_MENU, 0x38, false, "Alt"},
    };
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearScreenEvents();
        PushScreenKeyUp(c.vk);
        ScreenEvent e;
        ASSERT_TRUE(GetScreenEvent(&e));
        EXPECT_EQ(e.kind, ScreenEventKind::KeyUp);
        EXPECT_EQ(e.virtualKey, c.vk);
        EXPECT_EQ(e.scanCode, c.scan);
        EXPECT_EQ(e.extended, c.extended);
    }
}

// The keys whose characters Windows makes from the key (TranslateMessage)
// queue a Char right behind their KeyDown; Ctrl+letter gives 1..26.
TEST_F(HeadlessScreen, KeysThatTypeControlCharactersQueueThem) {
    PushScreenKey(VK_RETURN);
    PushScreenKeyDown(VK_CONTROL);
    PushScreenKey('C');
    PushScreenKeyUp(VK_CONTROL);
    PushScreenKey('C');
    std::vector<ScreenEvent> e = TakeAll();
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].kind, ScreenEventKind::KeyDown);
    EXPECT_EQ(e[1].kind, ScreenEventKind::Char);
    EXPECT_EQ(e[1].character, '\r');
    EXPECT_EQ(e[2].kind, ScreenEventKind::KeyUp);
    EXPECT_EQ(e[3].virtualKey, (UINT)VK_CONTROL);
    EXPECT_EQ(e[4].virtualKey, (UINT)'C');
    EXPECT_EQ(e[4].modifiers, kScreenControl);
    EXPECT_EQ(e[5].kind, ScreenEventKind::Char);
    EXPECT_EQ(e[5].character, 3);
    EXPECT_EQ(e[7].kind, ScreenEventKind::KeyUp);
    EXPECT_EQ(e[7].modifiers, 0);
    // A plain letter key types nothing by itself: text comes as Char.
    EXPECT_EQ(e[8].kind, ScreenEventKind::KeyDown);
    EXPECT_EQ(e[9].kind, ScreenEventKind::KeyUp);
}

TEST_F(HeadlessScreen, ResizeReplacesTheSurfaceWhenTakenKeepingWhatFits) {
    cairo_t* cr = cairo_create(GetScreenSurface());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 10, 10);
    cairo_fill(cr);
    cairo_destroy(cr);
    unsigned before = GetScreenGeneration();

    PushScreenResize(700, 500);
    PushScreenResize(640, 480);  // a drag: only the last size counts
    EXPECT_EQ(GetScreenWidth(), 1024) << "the surface stays until the event is taken";
    ScreenEvent e;
    ASSERT_TRUE(GetScreenEvent(&e));
    EXPECT_EQ(e.kind, ScreenEventKind::Resize);
    EXPECT_EQ(e.width, 640);
    EXPECT_FALSE(GetScreenEvent(&e));
    EXPECT_EQ(GetScreenWidth(), 640);
    EXPECT_EQ(GetScreenHeight(), 480);
    EXPECT_NE(GetScreenGeneration(), before);
    cairo_surface_t* s = GetScreenSurface();
    EXPECT_EQ(cairo_image_surface_get_width(s), 640);
    EXPECT_EQ(PixelAt(s, 5, 5), 0xFF0000u);
    EXPECT_EQ(PixelAt(s, 20, 20), 0xC0C0C0u);
}

TEST_F(HeadlessScreen, WaitingReturnsAtOnceAndMovesTheVirtualClock) {
    UseVirtualClock(1000, LocalDateTime{2024, 4, 5, 9, 0, 0});
    for (int i = 0; i < 5; i++)
        WaitScreenInput(1000);
    EXPECT_EQ(GetTickCount(), 1005u);
    PushScreenChar('x');
    DWORD before = GetTickCount();
    WaitScreenInput(1000);  // input is waiting: no wait at all
    EXPECT_EQ(GetTickCount(), before);
    EXPECT_TRUE(ScreenEventWaiting());
}

// The headless screen counts the beeps it sounds; told it has no audio
// device it sounds none and says so, as the SDL screen does without one.
TEST_F(HeadlessScreen, CountsBeepsAndRefusesThemWithoutAudio) {
    EXPECT_EQ(GetHeadlessBeepCount(), 0u);
    EXPECT_TRUE(SoundScreenBeep());
    EXPECT_TRUE(SoundScreenBeep());
    EXPECT_EQ(GetHeadlessBeepCount(), 2u);
    SetHeadlessAudio(HeadlessAudio::Absent);
    EXPECT_FALSE(SoundScreenBeep());
    EXPECT_EQ(GetHeadlessBeepCount(), 2u);
    ASSERT_TRUE(OpenHeadlessScreen());
    EXPECT_EQ(GetHeadlessBeepCount(), 0u) << "a new screen starts its count afresh";
    EXPECT_TRUE(SoundScreenBeep()) << "and has its audio back";
}

TEST_F(HeadlessScreen, ClipboardIsKeptInMemory) {
    EXPECT_EQ(GetScreenClipboardText(), "");
    SetScreenClipboardText("Total \xA3" "12.50\r\n");
    EXPECT_EQ(GetScreenClipboardText(), "Total \xA3" "12.50\r\n");
}

TEST_F(HeadlessScreen, DroppedFilesArriveTogetherAtThePoint) {
    PushScreenDropFiles({"/tmp/a.dat", "/tmp/b.dat"}, 100, 50);
    ScreenEvent e;
    ASSERT_TRUE(GetScreenEvent(&e));
    EXPECT_EQ(e.kind, ScreenEventKind::DropFiles);
    ASSERT_EQ(e.files.size(), 2u);
    EXPECT_EQ(e.files[1], "/tmp/b.dat");
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(e.y, 50);
}

TEST_F(HeadlessScreen, WritesThePngOfTheWholeDesktop) {
    PresentScreen(RECT{-5, -5, 5000, 5000});  // clipped, harmless
    const char* path = "headless-screen.png";
    ASSERT_TRUE(WriteScreenPng(path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path);
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 1024);
    EXPECT_EQ(cairo_image_surface_get_height(png), 768);
    cairo_surface_destroy(png);
    remove(path);
    EXPECT_FALSE(WriteScreenPng("/nonexistent-folder/x.png"));
}

TEST(ScreenChoice, HeadlessWhenTheEnvironmentSaysSo) {
    setenv("MORVNTX_SCREEN", "headless", 1);
    CloseScreen();
    ASSERT_TRUE(OpenScreen());
    EXPECT_EQ(GetScreenKind(), ScreenKind::Headless);
    CloseScreen();
    EXPECT_EQ(GetScreenKind(), ScreenKind::None);
    // Any use opens it again.
    EXPECT_NE(GetScreenSurface(), nullptr);
    CloseScreen();
}

}  // namespace
