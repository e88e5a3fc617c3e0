// Accelerator conformance: a table from the program's resources, keys
// matched with their modifiers, greyed items refused.
#include "tests/win16/user/usertest.h"
#include "win16/kernel/progres.h"

namespace {

constexpr WORD kNew = 101, kUndo = 201, kHelp = 300;

// ACCELERATOR entries: flags, key, command; 0x80 marks the last.
const uint8_t kTable[] = {
    FVIRTKEY | FCONTROL, 'N', 0, kNew & 0xFF, 0,
    FVIRTKEY | FALT, VK_BACK, 0, kUndo & 0xFF, 0,
    0x80, '?', 0, kHelp & 0xFF, kHelp >> 8,
};
const ProgramResource kResources[] = {
    {9 /* RT_ACCELERATOR */, 0, "TESTKEYS", kTable, sizeof kTable},
};
const ProgramResourceTable kResourceTable{kResources, 1};

class AccelTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        old = SetProgramResources(&kResourceTable);
        frame = CreateTestWindow();
        HMENU edit = CreatePopupMenu();
        AppendMenu(edit, MF_STRING | MF_GRAYED, kUndo, "&Undo\tAlt+BkSp");
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, kNew, "&New\tCtrl+N");
        HMENU bar = CreateMenu();
        AppendMenu(bar, MF_POPUP, (UINT)file, "&File");
        AppendMenu(bar, MF_POPUP, (UINT)edit, "&Edit");
        SetMenu(frame, bar);
        SetFocus(frame);
        accel = LoadAccelerators(0, "TESTKEYS");
        PumpUntilIdle();
        ClearLog();
    }
    void TearDown() override {
        SetProgramResources(old);
        UserTest::TearDown();
    }
    // The program's main loop: accelerators first.
    int Pump() {
        int translated = 0;
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            if (TranslateAccelerator(frame, accel, &m)) {
                ++translated;
                continue;
            }
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        return translated;
    }
    std::vector<LoggedMessage> Commands() {
        std::vector<LoggedMessage> out;
        for (const LoggedMessage& m : MessageLog()) {
            if (m.hwnd == frame && m.message == WM_COMMAND) out.push_back(m);
        }
        return out;
    }
    const ProgramResourceTable* old = nullptr;
    HWND frame = 0;
    HACCEL accel = 0;
};

// Windows: Ctrl+N fires its command, WM_COMMAND with 1 in the high word
// of lParam, after WM_INITMENU and WM_INITMENUPOPUP; N alone and
// Shift+Ctrl+N do not match.
TEST_F(AccelTest, AcceleratorFired) {
    ASSERT_TRUE(accel);
    PushScreenKeyDown(VK_CONTROL);
    PushScreenKey('N');
    PushScreenKeyUp(VK_CONTROL);
    EXPECT_EQ(Pump(), 1);
    std::vector<LoggedMessage> c = Commands();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].wParam, kNew);
    EXPECT_EQ(HIWORD(c[0].lParam), 1);
    EXPECT_EQ(CountLogged(frame, WM_INITMENU), 1);
    EXPECT_EQ(CountLogged(frame, WM_INITMENUPOPUP), 1);
    ClearLog();
    PushScreenKey('N');
    PushScreenKeyDown(VK_SHIFT);
    PushScreenKeyDown(VK_CONTROL);
    PushScreenKey('N');
    PushScreenKeyUp(VK_CONTROL);
    PushScreenKeyUp(VK_SHIFT);
    EXPECT_EQ(Pump(), 0);
    EXPECT_TRUE(Commands().empty());
}

// Windows: a character entry matches the character typed.
TEST_F(AccelTest, CharacterEntryMatches) {
    PushScreenChar('?');
    EXPECT_EQ(Pump(), 1);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, kHelp);
}

// Windows: the accelerator of a greyed item is taken but sends nothing.
TEST_F(AccelTest, GreyedItemRefused) {
    PushScreenKeyDown(VK_MENU);
    PushScreenKey(VK_BACK);
    PushScreenKeyUp(VK_MENU);
    EXPECT_EQ(Pump(), 1);
    EXPECT_TRUE(Commands().empty());
    EnableMenuItem(GetMenu(frame), kUndo, MF_BYCOMMAND | MF_ENABLED);
    PushScreenKeyDown(VK_MENU);
    PushScreenKey(VK_BACK);
    PushScreenKeyUp(VK_MENU);
    Pump();
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0].wParam, kUndo);
}

}  // namespace
