// The program as a person meets it: started with the data file its settings
// name, at the Command Centre; menus opened with the keyboard, Help > About
// shown and closed, F1, a picture of the frame, and File > Exit. Each step runs when the program next waits for
// input (in the main loop, a menu or a dialog), so the script follows the
// program as a person at the keyboard would.
#include "tests/app/scripttest.h"
#include "tests/data/emptyfile.h"

namespace {

using namespace scripttest;

std::string PaneText(int pane) {
    HWND child = GetWindow(StatusBarWindow, GW_CHILD);  // the black line
    for (int i = 0; i <= pane && child != 0; ++i) child = GetWindow(child, GW_HWNDNEXT);
    char text[256] = "";
    if (child != 0) GetWindowText(child, text, sizeof text);
    return text;
}

class ProgramTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ASSERT_TRUE(WriteEmptyDataFile("ACME.DAT"));
        DataFilePath[0] = 0;
        startuptest::WriteFileText(startuptest::SettingsFilePath(), "[MORVNTX]\ndatafile=ACME.DAT\n");
        Modules.OpenAndCheckDataFile = OpenNamedDataFile;
        OpenProgramResources();
        SetHelpFileFolder(MVTX_BINARY_DIR);
    }
    void TearDown() override {
        SetHelpFileFolder("");
        WinHelp(0, "MORVNTX.HLP", HELP_QUIT, 0);
        ScriptTest::TearDown();
    }
};

TEST_F(ProgramTest, StartMenusAboutHelpAndExit) {
    std::string editHelp, paneAfterMenu, aboutCaption;
    bool frameMaximised = false, helpShown = false;
    HWND about = 0;
    bool centreShown = false;
    Steps({
        // Alt enters the menu bar; Right moves to Edit; Down opens it.
        [&] {
            centreShown = WindowOfKind(CommandCentreWindow) != 0;
            frameMaximised = IsZoomed(FrameWindow) != 0;
            PushScreenKey(VK_MENU);
            PushScreenKey(VK_RIGHT);
            PushScreenKey(VK_DOWN);
        },
        // Inside the open menu: the help line of its first item, which
        // the keyboard selects, is on the status bar.
        [&] {
            editHelp = PaneText(0);
            PushScreenKey(VK_ESCAPE);
            PushScreenKey(VK_ESCAPE);
        },
        // Menu closed: the kept help line is back. Then Help > About, by
        // arrows: six to the right, down into it, up to its last item.
        [&] {
            paneAfterMenu = PaneText(0);
            PushScreenKey(VK_MENU);
            for (int i = 0; i < 6; ++i) PushScreenKey(VK_RIGHT);
            PushScreenKey(VK_DOWN);
            PushScreenKey(VK_UP);
            PushScreenKey(VK_RETURN);
        },
        // The About box waits for its OK.
        [&] {
            about = GetActiveWindow();
            char caption[128] = "";
            GetWindowText(about, caption, sizeof caption);
            aboutCaption = caption;
            PushScreenKey(VK_RETURN);
        },
        // Back at the frame: its picture, then F1.
        [&] {
            UpdateWindow(FrameWindow);
            // The frame is maximised: the whole screen is its picture.
            RECT screen{0, 0, GetScreenWidth(), GetScreenHeight()};
            ExpectScreenMatchesGolden(screen, MVTX_TEST_DATA_DIR "/program-frame.png");
            PushScreenKey(VK_F1);
        },
        // The help viewer shows; the person comes back to the frame and
        // chooses File > Exit (up from the first item wraps to the last).
        [&] {
            helpShown = GetHelpViewerState().window != 0;
            SetActiveWindow(FrameWindow);
            PushScreenKey(VK_MENU);
            PushScreenKey(VK_DOWN);
            PushScreenKey(VK_UP);
            PushScreenKey(VK_RETURN);
        },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_TRUE(centreShown) << "the data file opens at its Command Centre";
    EXPECT_TRUE(frameMaximised) << "the frame starts maximised";
    EXPECT_EQ(editHelp, "Undo last change.") << "Edit is open with its first item chosen";
    EXPECT_EQ(paneAfterMenu, "Press F1 to get help.");
    EXPECT_EQ(aboutCaption, "About MORVANTIX for Windows");
    EXPECT_FALSE(IsWindow(about)) << "OK closed the About box";
    EXPECT_TRUE(helpShown) << "F1 opened the help viewer";
    EXPECT_FALSE(IsWindow(FrameWindow)) << "File > Exit destroyed the frame";
    EXPECT_TRUE(GetMessageBoxJournal().empty());
}

}  // namespace
