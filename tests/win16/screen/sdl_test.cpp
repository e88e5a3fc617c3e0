// The SDL screen, checked only where a display is present (a person's
// machine, or an X server such as Xvfb): it opens a window that is the
// desktop, presents without error and closes again. Its beep needs no
// display: it is checked with SDL's silent audio driver and with none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "win16/screen/backend.h"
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

// The beep opens an audio device at the first beep; where none opens it
// answers false, quietly, and keeps answering so without trying again.
TEST(SdlScreen, BeepSoundsWhereAudioOpensAndDeclinesWhereItCannot) {
    struct Case {
        const char* driver;
        bool sounds;
        const char* why;
    };
    const Case kCases[] = {
        {"dummy", true, "SDL's silent driver opens a device"},
        {"no-such-driver", false, "no audio system: no sound, no fault"},
    };
    const char* saved = getenv("SDL_AUDIODRIVER");
    std::string keep = saved ? saved : "";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        EXPECT_EQ(kSdlScreenProcs.Beep(), c.sounds);
        EXPECT_EQ(kSdlScreenProcs.Beep(), c.sounds) << "the second beep as the first";
        kSdlScreenProcs.Close();
    }
    if (saved) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
