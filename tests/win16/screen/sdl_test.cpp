// The SDL screen, checked only where a display is present (a person's
// machine, or an X server such as Xvfb): it opens a window that is the
// desktop, presents without error and closes again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win16/screen/screen.h"

namespace {

bool DisplayPresent() {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

TEST(SdlScreen, OpensADesktopWindowWhenADisplayIsPresent) {
    if (!DisplayPresent())
        GTEST_SKIP() << "no display";
    const char* saved = getenv("MORVNTX_SCREEN");
    std::string keep = saved ? saved : "";
    unsetenv("MORVNTX_SCREEN");
    CloseScreen();
    ASSERT_TRUE(OpenScreen());
    if (GetScreenKind() != ScreenKind::Sdl) {
        CloseScreen();
        if (saved) setenv("MORVNTX_SCREEN", keep.c_str(), 1);
        GTEST_SKIP() << "the display refused SDL video";
    }
    EXPECT_LE(GetScreenWidth(), 1024);
    EXPECT_LE(GetScreenHeight(), 768);
    EXPECT_GT(GetScreenWidth(), 0);
    PresentWholeScreen();
    WaitScreenInput(10);
    SetScreenClipboardText("Total \xA3" "5\r\n");
    EXPECT_EQ(GetScreenClipboardText(), "Total \xA3" "5\r\n");
    CloseScreen();
    if (saved) setenv("MORVNTX_SCREEN", keep.c_str(), 1);
}

}  // namespace
