// MessageBox conformance on the headless screen: keyboard and mouse
// answers, the default answer when no one answers, modality, the caption.
#include "tests/win16/user/usertest.h"

namespace {

class MessageBoxTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        ClearMessageBoxJournal();
        owner = CreateTestWindow();
        PumpUntilIdle();
    }
    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        UserTest::TearDown();
    }
    HWND owner = 0;
};

// Windows: Return answers the default (focused) button, Escape IDCANCEL
// where there is a Cancel button, Tab moves between the buttons, and the
// buttons' mnemonics answer at once.
TEST_F(MessageBoxTest, AnsweredByKeyboard) {
    struct Case {
        UINT style;
        void (*keys)();
        int answer;
        const char* why;
    };
    const Case kCases[] = {
        {MB_YESNOCANCEL, [] { PushScreenKey(VK_RETURN); }, IDYES, "Return: the first button by default"},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, [] { PushScreenKey(VK_RETURN); }, IDNO, "MB_DEFBUTTON2"},
        {MB_YESNOCANCEL, [] { PushScreenKey(VK_ESCAPE); }, IDCANCEL, "Escape where there is Cancel"},
        {MB_YESNOCANCEL, [] { PushScreenKey(VK_TAB); PushScreenKey(VK_RETURN); }, IDNO, "Tab then Return"},
        {MB_YESNO, [] { PushScreenChar('n'); }, IDNO, "the mnemonic of No"},
        {MB_ABORTRETRYIGNORE | MB_ICONHAND, [] { PushScreenChar('i'); }, IDIGNORE, "the mnemonic of Ignore"},
        {MB_YESNO | MB_DEFBUTTON2, [] { PushScreenKey(VK_ESCAPE); }, IDNO,
         "Escape does nothing without Cancel; the box then gets its default"},
        {MB_OK | MB_ICONEXCLAMATION, [] { PushScreenKey(VK_ESCAPE); }, IDOK, "Escape closes a box with only OK"},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, [] {}, IDCANCEL, "no input: the default button"},
        {MB_OKCANCEL | MB_DEFBUTTON3, [] {}, IDOK, "a default past the last button means the first"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        c.keys();
        EXPECT_EQ(MessageBox(owner, "Post the batch now?", "Batch", c.style), c.answer);
        ClearScreenEvents();
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

// Windows: a click on a button answers it; the owner is disabled while
// the box is up and enabled after.
TEST_F(MessageBoxTest, AnsweredByMouse) {
    static bool clicked;
    static BOOL ownerEnabled;
    static HWND theOwner;
    clicked = false;
    theOwner = owner;
    SetHeadlessIdleHook(
        [](void*) {
            if (clicked) return;
            HWND box = GetActiveWindow();
            HWND no = box ? GetDlgItem(box, IDNO) : 0;
            if (!no) return;
            ownerEnabled = IsWindowEnabled(theOwner);
            RECT r;
            GetWindowRect(no, &r);
            PushScreenClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            clicked = true;
        },
        nullptr);
    EXPECT_EQ(MessageBox(owner, "Delete the account?", "Nominal", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Windows: a NULL caption is "Error"; owner 0 is allowed; MB_TASKMODAL
// disables every top-level window meanwhile.
TEST_F(MessageBoxTest, DefaultCaptionAndTaskModal) {
    static HWND other;
    static BOOL otherEnabled;
    static char caption[64];
    other = CreateTestWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {600, 100, 900, 300}, "Other");
    otherEnabled = TRUE;
    SetHeadlessIdleHook(
        [](void*) {
            otherEnabled = IsWindowEnabled(other);
            GetWindowText(GetActiveWindow(), caption, sizeof caption);
        },
        nullptr);
    EXPECT_EQ(MessageBox(0, "The file is damaged.", nullptr, MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_STREQ(caption, "Error");
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(other));
    ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
    EXPECT_EQ(GetMessageBoxJournal()[0].caption, "Error");
    EXPECT_EQ(GetMessageBoxJournal()[0].text, "The file is damaged.");
}

}  // namespace
