// The main loop's turn: the key filter, the Tab readdressing, WM_QUIT that
// does not end the program, AbortFlag cleared before the deferred actions,
// and the current window put back after them.
#include "tests/app/startuptest.h"
#include "platform/port.h"
#include "tests/win16/user/usertest.h"

namespace {

using namespace startuptest;

// Private messages for LoopChildProc. They let a test change or record the loop's state from
// inside a dispatched message, in the middle of a turn.
constexpr UINT kSetAbort = WM_USER + 2;
constexpr UINT kRecordCurrent = WM_USER + 3;
constexpr UINT kQuitNow = WM_USER + 4;

HWND gClient = 0;
// No test expects -2, so it shows that nothing has been recorded yet.
int16_t gSeenIndex = -2;
PortKey gSeenPort = 0;

// Creates the MDI client while the frame itself is being created, so gClient is already set when
// CreateWindow returns to SetUp. Messages that arrive before WM_CREATE reach DefFrameProc with a
// client of 0.
LRESULT CALLBACK LoopFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{0, 0x7000};
        gClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                               (HMENU)0xCAC, 0, &ccs);
        // Answering -1 makes the creation of the frame fail, which stops SetUp at its check of
        // FrameWindow.
        return gClient ? 0 : -1;
    }
    return DefFrameProc(hwnd, gClient, message, wParam, lParam);
}

LRESULT CALLBACK LoopChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before any handling, so CountLogged counts each message that reaches this window,
    // including those answered without the default procedure.
    MessageLog().push_back({hwnd, message, wParam, lParam});
    switch (message) {
    case kSetAbort:
        // The flag and the deferred action are set in one message, so the following turn finds
        // both waiting and must clear the flag first.
        AbortFlag = 1;
        PostDeferred(QueueOpen, CustomiseWindow);
        return 0;
    case kRecordCurrent:
        gSeenIndex = CurrentWindowIndex;
        gSeenPort = CurrentPort;
        return 0;
    case kQuitNow:
        QuitFlag = 1;
        return 0;
    }
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}

class MainLoopTest : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        ClearLog();
        WNDCLASS wc{};
        wc.lpfnWndProc = LoopFrameProc;
        wc.lpszClassName = "LoopTestFrame";
        ASSERT_TRUE(RegisterClass(&wc));
        wc.lpfnWndProc = LoopChildProc;
        wc.lpszClassName = "LoopTestChild";
        wc.cbWndExtra = 8;
        ASSERT_TRUE(RegisterClass(&wc));
        FrameWindow = CreateWindow("LoopTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                                   0, 800, 600, 0, 0, 0, nullptr);
        ASSERT_TRUE(FrameWindow);
        // LoopFrameProc filled gClient during the CreateWindow call above.
        MdiClientWindow = gClient;
        MDICREATESTRUCT mcs{"LoopTestChild", "Window", 0, 10, 10, 400, 300, WS_VISIBLE, 0};
        // An MDI child has to be created through its client, which then manages it and answers its
        // handle.
        child_ = (HWND)SendMessage(gClient, WM_MDICREATE, 0, (LPARAM)&mcs);
        ASSERT_TRUE(child_);
        edit_ = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 20, child_, (HMENU)0x4000, 0, nullptr);
        combo_ = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 40, 200, 100, child_,
                              (HMENU)0x101, 0, nullptr);
        // The table holds one window, so 0 is the only valid index; the tests set others on
        // purpose.
        WindowTable[0] = WindowEntry{};
        WindowTable[0].window = child_;
        WindowTable[0].editControl = edit_;
        WindowTable[0].windowKind = CustomiseWindow;
        WindowCount = 1;
        CurrentWindowIndex = 0;
        // Only capitals and Tab are allowed. The filter cases depend on digits, lower-case letters
        // and Esc being left out.
        Allow('A', 'Z');
        Allow('\t', '\t');
        PumpUntilIdle();
        SetFocus(edit_);
        PumpUntilIdle();
        // Creation and focus changes have filled the log by now; emptying it last lets the tests
        // count from zero.
        ClearLog();
    }

    void TearDown() override {
        StartUpTest::TearDown();
        // Cleared only after the base class has finished, because LoopFrameProc passes gClient on
        // with the frame's messages.
        gClient = 0;
    }

    void Allow(BYTE first, BYTE last) {
        // One bit for each character: 'A' is 65, so byte 8, bit 1. The counter is an int because a
        // BYTE would wrap round and never pass a last character of 255. Bits are only added.
        for (int c = first; c <= last; ++c) WindowTable[0].allowedChars[c >> 3] |= (uint8_t)(1u << (c & 7));
    }

    // Runs turns until the queue holds nothing more (each turn takes one).
    void RunTurns() {
        // The peek leaves the message in the queue for the turn to take. Without it, a turn on an
        // empty queue would wait.
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) RunMainLoopTurn(&msg);
    }

    std::string EditText() {
        char text[64] = "";
        GetWindowText(edit_, text, sizeof text);
        return text;
    }

    // The journal is not emptied here, so a test compares the counts before and after.
    size_t Beeps() { return GetBeepJournal().size(); }

    HWND child_ = 0;
    HWND edit_ = 0;
    HWND combo_ = 0;
};

struct CharCase {
    const char* why;
    bool toCombo;
    const char* textBefore;
    BYTE typed;
    const char* textAfter;  // the edit control's text (edit cases)
    bool beeps;
    // What KeyToDispatch holds afterwards: the character let through, possibly turned into its
    // capital, 0 for one that was dropped, or 1 for the combo box character that is not filtered.
    uint8_t keyToDispatch;
};

const CharCase kCharCases[] = {
    {"a lower-case letter where only capitals are allowed arrives as the capital", false, "", 'a', "A", false, 'A'},
    {"an allowed capital passes as it is", false, "", 'Q', "Q", false, 'Q'},
    {"a character allowed in neither case beeps and is dropped", false, "", '1', "", true, 0},
    {"an accented letter without an allowed capital is dropped", false, "", 0xE9, "", true, 0},
    {"Backspace is never filtered", false, "AB", 8, "A", false, 8},
    {"other characters typed in a combo box are not filtered", true, "", 'x', "", false, 1},
    {"Esc typed in a combo box is filtered like any key", true, "", 27, "", true, 0},
};

TEST_F(MainLoopTest, KeyFilterByTheFrontWindowsAllowedCharacters) {
    for (const CharCase& c : kCharCases) {
        SCOPED_TRACE(c.why);
        SetWindowText(edit_, c.textBefore);
        // Both ends of the selection lie beyond the text, which puts the caret at its end;
        // Backspace on "AB" then leaves "A".
        SendMessage(edit_, EM_SETSEL, 0, MAKELONG(32767, 32767));
        size_t beepsBefore = Beeps();
        PostMessage(c.toCombo ? combo_ : edit_, WM_CHAR, c.typed, 0);
        MSG msg{};
        RunMainLoopTurn(&msg);
        RunTurns();
        EXPECT_EQ(Beeps() - beepsBefore, c.beeps ? 1u : 0u);
        if (c.beeps) {
            EXPECT_EQ(GetBeepJournal().back(), 0u);
        }
        EXPECT_EQ(KeyToDispatch, c.keyToDispatch);
        if (!c.toCombo) {
            EXPECT_EQ(EditText(), c.textAfter);
        }
    }
}

TEST_F(MainLoopTest, TabTypedInAnEditControlGoesToItsParent) {
    PostMessage(edit_, WM_CHAR, '\t', 0);
    RunTurns();
    EXPECT_EQ(CountLogged(child_, WM_CHAR), 1);
    EXPECT_EQ(EditText(), "") << "the edit control never saw the Tab";
}

TEST_F(MainLoopTest, KeyDownMakesTheFrontWindowCurrentAndFieldNavigationMaySwallowIt) {
    static int16_t indexSeen;
    // The hook captures nothing and reports through a static, which has to be reset because it
    // outlives the test.
    indexSeen = -2;
    Modules.FieldKeyDown = [](MSG* msg) {
        indexSeen = CurrentWindowIndex;
        // A KeyToDispatch of 0 keeps the turn from dispatching the message.
        if (msg->wParam == VK_F9) KeyToDispatch = 0;
    };
    // With no current window, the turn has to find entry 0 from the front window before it calls
    // the hook.
    CurrentWindowIndex = -1;
    PostMessage(child_, WM_KEYDOWN, VK_F9, 0);
    MSG msg{};
    RunMainLoopTurn(&msg);
    EXPECT_EQ(indexSeen, 0);
    EXPECT_EQ(CountLogged(child_, WM_KEYDOWN), 0) << "swallowed";

    // The hook leaves this key alone. It must arrive even though the previous turn ended with
    // KeyToDispatch at 0, so that value may not carry over.
    PostMessage(child_, WM_KEYDOWN, VK_F8, 0);
    RunMainLoopTurn(&msg);
    EXPECT_EQ(CountLogged(child_, WM_KEYDOWN), 1);
}

TEST_F(MainLoopTest, QuitMessageWhileQuitFlagIsClearDoesNotEndTheProgram) {
    // WM_QUIT comes when nothing else is posted; the message that sets
    // QuitFlag comes only once the loop waits again.
    PostQuitMessage(3);
    // Posting kQuitNow at once would put it ahead of WM_QUIT, and the loop could end without
    // having met WM_QUIT. Neither the exit code 3 nor the 9 sent here may show in the loop's
    // answer.
    WhenIdle([this] { PostMessage(child_, kQuitNow, 9, 0); });
    EXPECT_EQ(RunMainLoop(), 0) << "a normal end, whatever the last message";
    EXPECT_EQ(CountLogged(child_, kQuitNow), 1) << "the loop went on past WM_QUIT";
}

TEST_F(MainLoopTest, AbortFlagIsClearWhenTheNextTurnsDeferredActionsRun) {
    static int abortSeen;
    abortSeen = -1;
    // This is the handler that the action posted by kSetAbort runs. It would record 1 if the flag
    // were still set.
    HandlerTable[kOpen][CustomiseWindow] = KindHandler([] { abortSeen = AbortFlag; });
    PostMessage(child_, kSetAbort, 0, 0);
    MSG msg{};
    RunMainLoopTurn(&msg);
    EXPECT_EQ(AbortFlag, 1) << "set at the end of the turn";
    EXPECT_EQ(abortSeen, -1);
    // WM_NULL does nothing, but it gives the second turn a message to take, so the turn does not
    // wait.
    PostMessage(child_, WM_NULL, 0, 0);
    RunMainLoopTurn(&msg);
    EXPECT_EQ(abortSeen, 0);
}

TEST_F(MainLoopTest, CurrentWindowAndPortComeBackAfterTheDeferredActions) {
    // The handler leaves an index outside the table and no port. The message dispatched later in
    // the same turn must see neither.
    HandlerTable[kOpen][CustomiseWindow] = KindHandler([] {
        CurrentWindowIndex = 5;
        CurrentPort = 0;
    });
    PostDeferred(QueueOpen, CustomiseWindow);
    PostMessage(child_, kRecordCurrent, 0, 0);
    CurrentWindowIndex = 0;
    MSG msg{};
    RunMainLoopTurn(&msg);
    EXPECT_EQ(gSeenIndex, 0);
    EXPECT_EQ(gSeenPort, (PortKey)child_);

    // Beyond the table: the first entry.
    CurrentWindowIndex = 3;
    // With WindowCount at 1, index 3 names no entry, so the turn has to correct it before
    // dispatching this message.
    PostMessage(child_, kRecordCurrent, 0, 0);
    RunMainLoopTurn(&msg);
    EXPECT_EQ(gSeenIndex, 0);
}

}  // namespace
