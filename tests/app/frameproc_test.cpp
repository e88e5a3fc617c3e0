// Tests of the frame's window procedure: what it makes when it is
// created, the commands it answers itself, the end of the program, the
// capture given back on reactivation, system notices and dropped files.
#include "tests/app/childproctest.h"
#include "win16/shell/shell.h"

using namespace childproctest;

namespace {

void NoteFreeCaches() { Note("FreeUnneededCaches"); }
void NoteSaveColours() { Note("SaveScreenColours"); }
void NoteReadIntl() { Note("ReadIntlSettings"); }
void FakeSpendMoneyOpen() { Note("Open 22"); }

std::string DroppedName;
void FakeDropDataFile(HDROP drop) {
    char name[256];
    DragQueryFile(drop, 0, name, sizeof name);
    DroppedName = name;
    DragFinish(drop);
}

int32_t QueuedClose() {
    DeferredNode* node = DeferredQueueAnchor[QueueClose];
    return node == nullptr ? -1 : node->value;
}

}  // namespace

TEST_F(ChildProcTest, TheFrameMakesItsMdiClientWithTheWindowMenu) {
    EXPECT_EQ(GetParent(MdiClientWindow), FrameWindow);
    EXPECT_TRUE(IsWindowVisible(MdiClientWindow));
    EXPECT_TRUE(StatusBarWindow != 0 && IsWindow(StatusBarWindow));
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    // Windows: the MDI client lists its children at the end of the window
    // menu, the first with the id given at its creation.
    HMENU windowMenu = MenuHandles[5];
    bool listed = false;
    for (int i = 0; i < GetMenuItemCount(windowMenu); ++i) listed |= GetMenuItemID(windowMenu, i) == 20605;
    EXPECT_TRUE(listed);
}

TEST_F(ChildProcTest, CloseAllKeepsTheFirstWindowAndStopsAtARefusal) {
    struct {
        bool refuse;
        int16_t left;
        const char* why;
    } cases[] = {
        {false, 1, "every window but the first closes, last first"},
        {true, 3, "the first refusal ends the loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(OpenKind(kListKind) && OpenKind(kPlainKind) && OpenKind(kGrowingKind));
        Behaviour().refuseClose = c.refuse;
        AbortFlag = 0;
        SendMessage(FrameWindow, WM_COMMAND, 20604, 0);
        EXPECT_EQ(WindowCount, c.left);
        EXPECT_EQ(WindowTable[0].windowKind, kListKind);
        EXPECT_EQ(Calls().front(), "Close 49");
        Behaviour().refuseClose = false;
        AbortFlag = 0;
        ShuttingDownFlag = 1;
        while (WindowCount > 0) CloseAppWindow(WindowTable[WindowCount - 1].window);
        ShuttingDownFlag = 0;
        PumpUntilIdle();
        Calls().clear();
    }
}

TEST_F(ChildProcTest, MenuCommandsGoToTheRouterWithTheirItemAndMenu) {
    HandlerTable[kOpen][SpendMoneyWindow] = FakeSpendMoneyOpen;
    SendMessage(FrameWindow, WM_COMMAND, 21002, 0);
    EXPECT_EQ(Joined(), "Open 22");
}

TEST_F(ChildProcTest, ExitAsksTheFrameToClose) {
    SendMessage(FrameWindow, WM_COMMAND, 20118, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, FrameWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST_F(ChildProcTest, ClosingTheFrameWithoutADataFileEndsTheProgram) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    HWND frame = FrameWindow;
    SendMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(WindowCount, 0);
    EXPECT_FALSE(IsWindow(frame)) << "DefFrameProc destroyed the frame";
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(ChildProcTest, AWindowThatRefusesToCloseKeepsTheProgramRunning) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    Behaviour().refuseClose = true;
    SendMessage(FrameWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_TRUE(IsWindow(FrameWindow));
    EXPECT_TRUE(IsWindow(w));
}

TEST_F(ChildProcTest, ReactivatingTheProgramGivesTheModalWindowItsCaptureBack) {
    HWND w = OpenKind(kModalKind);
    ASSERT_TRUE(w);
    SavedCaptureWindow = w;
    ReleaseCapture();
    SendMessage(FrameWindow, WM_ACTIVATEAPP, TRUE, 0);
    PumpUntilIdle();
    EXPECT_EQ(GetCapture(), w);
    EXPECT_EQ(SavedCaptureWindow, HWND(0));
}

TEST_F(ChildProcTest, SystemNoticesReachTheModulesThatKeepWhatTheyChange) {
    struct {
        UINT message;
        const char* calls;
        int32_t queuedClose;  // the kind queued to close, -1 none
        const char* why;
    } cases[] = {
        {WM_COMPACTING, "FreeUnneededCaches", -1, "memory is short"},
        {WM_SYSCOLORCHANGE, "SaveScreenColours", -1, "the system colours changed"},
        {WM_WININICHANGE, "ReadIntlSettings", 86, "WIN.INI changed: formats, then the fonts window closes"},
        {WM_DEVMODECHANGE, "", 86, "the printer changed: the Default Fonts window closes"},
    };
    Modules.FreeUnneededCaches = NoteFreeCaches;
    Modules.SaveScreenColours = NoteSaveColours;
    Modules.ReadIntlSettings = NoteReadIntl;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Calls().clear();
        DrainQueues();
        SendMessage(FrameWindow, c.message, 0, 0);
        EXPECT_EQ(Joined(), c.calls);
        EXPECT_EQ(QueuedClose(), c.queuedClose);
    }
}

TEST_F(ChildProcTest, WinIniChangeRedrawsEveryProgramWindow) {
    HWND w = OpenKind(kListKind);
    ASSERT_TRUE(w);
    PumpUntilIdle();
    SendMessage(FrameWindow, WM_WININICHANGE, 0, 0);
    RECT r{0, 0, 0, 0};
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
}

TEST_F(ChildProcTest, ADroppedFileGoesToTheDataFileOpenOrIsLetGo) {
    struct {
        bool moduleThere;
        const char* why;
    } cases[] = {
        {true, "the data-file lifecycle opens it"},
        {false, "without it the drop is finished and nothing else happens"},
    };
    DragDropAvailable = 1;
    DragAcceptFiles(FrameWindow, TRUE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Modules.DropDataFile = c.moduleThere ? FakeDropDataFile : nullptr;
        DroppedName.clear();
        RECT frame;
        GetWindowRect(FrameWindow, &frame);
        ASSERT_TRUE(DropFilesAt({"BOOKS.DAT"}, frame.left + 300, frame.top + 300));
        MSG m;
        ASSERT_TRUE(PeekMessage(&m, FrameWindow, WM_DROPFILES, WM_DROPFILES, PM_NOREMOVE));
        HDROP drop = HDROP(m.wParam);
        PumpUntilIdle();
        EXPECT_EQ(DroppedName, c.moduleThere ? "BOOKS.DAT" : "");
        EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u) << "the drop's memory is freed";
    }
    DragDropAvailable = 0;
}
