// Start-up: the checks of the environment in their order, the failed
// allocation that ends the program before its first message, the first
// data file, the memory reserve and shut-down.
#include "tests/app/startuptest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace {

using namespace startuptest;

// Plans the faults of one case; the frame's menu is the program's own.
struct CheckCase {
    const char* why;
    HINSTANCE previous;
    void (*plan)();
    const char* message;   // the box's text; nullptr: no box at all
    int registerClassCalls; // -1: not counted
};

void NoPlan() {}
void RealMode() { FailNextCalls("GetWinFlags", 1); }
void OneByteShortOf512K() { SetMemoryBudget(GetMemoryInUse() + 0x80000 - 1); }
void Exactly512KThenNoClasses() {
    SetMemoryBudget(GetMemoryInUse() + 0x80000);
    FailNextCalls("RegisterClass", 1);
}
void NoClasses() { FailNextCalls("RegisterClass", 1); }
void NoQueueAtAll() { FailNextCalls("SetMessageQueue", 100); }
void QueueOfOneThenNoThirdMessage() {
    FailNextCalls("SetMessageQueue", 99);
    FailNextCalls("RegisterWindowMessage", 1, 2);
}
void NoFirstMessage() { FailNextCalls("RegisterWindowMessage", 1); }
void NoAccelerators() { FailNextCalls("LoadAccelerators", 1); }

const CheckCase kCheckCases[] = {
    {"a second copy returns at once", 1, NoPlan, nullptr, 0},
    {"real mode is refused", 0, RealMode, "Please run MORVANTIX in Standard or Enhanced mode only.", 0},
    {"one byte less than 512 KB free is refused", 0, OneByteShortOf512K,
     "MORVANTIX needs at least 512K of Free RAM to run.", 0},
    {"512 KB free exactly is enough", 0, Exactly512KThenNoClasses, nullptr, 1},
    {"a class that cannot be registered ends without a message", 0, NoClasses, nullptr, 1},
    {"no queue from 100 down to 1", 0, NoQueueAtAll, "MORVANTIX failed trying to enlarge the message queue.", -1},
    {"a queue of 1 is enough; the third message fails", 0, QueueOfOneThenNoThirdMessage,
     "MORVANTIX failed trying to register messages.", -1},
    {"the first message fails", 0, NoFirstMessage, "MORVANTIX failed trying to register messages.", -1},
    {"no accelerators ends without a message", 0, NoAccelerators, nullptr, -1},
};

class StartUpChecks : public StartUpTest {};

TEST_F(StartUpChecks, EachFailedCheckEndsWithItsMessageOrNone) {
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.why);
        ClearInjectedFaults();
        FailNextCalls("RegisterClass", 0);  // only counts
        ClearMessageBoxJournal();
        c.plan();
        EXPECT_EQ(RunProgram(c.previous), 0);
        SetMemoryBudget(budget_);
        const auto& boxes = GetMessageBoxJournal();
        if (c.message == nullptr) {
            EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].caption, "Error");
            EXPECT_EQ(boxes[0].owner, 0);
            EXPECT_EQ(boxes[0].style & MB_ICONHAND, (UINT)MB_ICONHAND);
        }
        if (c.registerClassCalls >= 0) {
            EXPECT_EQ(CountCalls("RegisterClass"), c.registerClassCalls);
        }
        StartAgain();
    }
}

TEST_F(StartUpChecks, SecondCopyMakesNoWindow) {
    EXPECT_EQ(RunProgram(1), 0);
    EXPECT_EQ(FindWindow("MvtxFrameClass", nullptr), 0);
    EXPECT_TRUE(GetMessageBoxJournal().empty());
}

TEST_F(StartUpChecks, QueueIsAskedFrom100DownUntilOneSucceeds) {
    FailNextCalls("SetMessageQueue", 30);
    FailNextCalls("RegisterWindowMessage", 1);  // stop right after the queue
    RunProgram();
    EXPECT_EQ(CountCalls("SetMessageQueue"), 31) << "100 down to 70, where it succeeded";
}

class CheckAllocFlag : public AppTest {};

TEST_F(CheckAllocFlag, SetsQuitFlagOnlyForANullValue) {
    CheckAlloc(0x1234);
    EXPECT_EQ(QuitFlag, 0);
    CheckAlloc(0);
    EXPECT_EQ(QuitFlag, 1);
    CheckAlloc(0x1234);
    EXPECT_EQ(QuitFlag, 1) << "nothing clears it again";
}

// --- EnsureMemoryReserve ----------------------------------------------------

struct ReserveCase {
    const char* why;
    bool held;
    DWORD freeAbove;  // bytes left free when it is called
    bool made;
};

const ReserveCase kReserveCases[] = {
    {"none held and more than 128 KB free", false, 131072 + 1, true},
    {"exactly 128 KB free is not enough", false, 131072, false},
    {"one is held already", true, 400000, false},
};

TEST_F(StartUpTest, MemoryReserveIsMadeOnlyWhenMissingAndThereIsRoom) {
    Handle saved = MemoryReserve;
    MemoryReserve = nullptr;
    for (const ReserveCase& c : kReserveCases) {
        SCOPED_TRACE(c.why);
        Handle held = c.held ? NewHandleHuge(16, kAllowHuge) : nullptr;
        MemoryReserve = held;
        SetMemoryBudget(GetMemoryInUse() + c.freeAbove);
        EnsureMemoryReserve();
        SetMemoryBudget(budget_);
        if (c.made) {
            ASSERT_NE(MemoryReserve, nullptr);
            EXPECT_EQ(GetHandleSize(MemoryReserve), 0x10000);
        } else {
            EXPECT_EQ(MemoryReserve, held);
        }
        if (MemoryReserve != nullptr) DisposHandle(MemoryReserve);
        MemoryReserve = nullptr;
    }
    MemoryReserve = saved;
}

// --- StartUp ------------------------------------------------------------------

// A failed allocation during start-up: the remaining steps still run, the
// loop ends before it takes a message, and shut-down runs.
TEST_F(StartUpTest, FailedAllocationEndsBeforeTheFirstMessage) {
    OpenProgramResources();
    static bool resetRan;
    resetRan = false;
    Modules.ReadIntlSettings = [] {
        PostMessage(FrameWindow, WM_USER + 7, 0, 0);
        CheckAlloc(0);
    };
    Modules.ResetFiscalYear = [] { resetRan = true; };
    QuitWhenIdle();
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(resetRan) << "the steps after the failure still ran";
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, FrameWindow, WM_USER + 7, WM_USER + 7, PM_NOREMOVE))
        << "no message was fetched";
    EXPECT_EQ(ShuttingDownFlag, 1) << "shut-down ran";
    EXPECT_EQ(IdleAction() != nullptr, true) << "the program never waited for input";
}

// Without its resource file the program says so, instead of ending
// without a word.
TEST_F(StartUpTest, AMissingResourceFileIsNamedAndEndsTheProgram) {
    ClearMessageBoxJournal();
    QuitWhenIdle();
    RunProgram();
    const auto& boxes = GetMessageBoxJournal();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("MVTXRES.RES"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "Error");
}

// The button arrows exist while the program runs and go with it.
TEST_F(StartUpTest, TheArrowsLiveAsLongAsTheProgram) {
    OpenProgramResources();
    static bool made;
    made = false;
    WhenIdle([] {
        made = SmallDownArrow != nullptr && UpArrow != nullptr && DownArrow != nullptr;
        QuitFlag = 1;
        PostMessage(FrameWindow, WM_NULL, 0, 0);
    });
    RunProgram();
    EXPECT_TRUE(made);
    EXPECT_EQ(SmallDownArrow, nullptr);
    EXPECT_EQ(UpArrow, nullptr);
    EXPECT_EQ(DownArrow, nullptr);
}

// With no data file named, the interview is queued in its mode 0 and the
// program runs until QuitFlag; the settings file now exists.
TEST_F(StartUpTest, NoDataFileQueuesTheInterview) {
    OpenProgramResources();
    static int16_t modeWhenOpened;
    modeWhenOpened = -1;
    HandlerTable[kOpen][NewFileInterviewWindow] = KindHandler([] {
        modeWhenOpened = InterviewMode;
    });
    QuitWhenIdle();
    RunProgram();
    HandlerTable[kOpen][NewFileInterviewWindow] = KindHandler();
    EXPECT_EQ(modeWhenOpened, 0);
    EXPECT_TRUE(AlertsShown().empty());
    EXPECT_NE(ReadFileText(SettingsFilePath()).find("SystemFontSize=12"), std::string::npos);
}

struct FirstFileCase {
    const char* why;
    bool fileExists;
    int16_t alertAnswer;
    int16_t alert;          // the alert shown, 0 none
    int16_t interviewMode;  // -1: not queued
};

const FirstFileCase kFirstFileCases[] = {
    {"a missing file asks to locate it; refused, the interview starts", false, 2, 2142, 1},
    {"locating it shows the Open dialog; given up, the program ends", false, 1, 2142, -1},
    {"a file that is no data file says so; the interview starts", true, 1, 130, 1},
};

TEST_F(StartUpTest, NamedDataFileThatCannotBeOpened) {
    static int16_t modeWhenOpened;
    for (const FirstFileCase& c : kFirstFileCases) {
        SCOPED_TRACE(c.why);
        HandlerTable[kOpen][NewFileInterviewWindow] = KindHandler([] { modeWhenOpened = InterviewMode; });
        OpenProgramResources();  // shut-down closed them
        modeWhenOpened = -1;
        AlertsShown().clear();
        AlertAnswer() = c.alertAnswer;
        std::string name = "BOOKS.DAT";
        // The file system stand-in finds a name in any letter case, so no
        // spelling of it that an earlier test left may stay.
        std::error_code ignored;
        std::vector<std::filesystem::path> spellings;
        for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
            std::string other = entry.path().filename().string();
            if (other.size() == name.size() &&
                std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) { return std::toupper(a) == b; })) {
                spellings.push_back(entry.path());
            }
        }
        for (const auto& path : spellings) std::filesystem::remove(path, ignored);
        if (c.fileExists) WriteFileText(name, "not a data file yet");
        WriteFileText(SettingsFilePath(), "[MORVNTX]\ndatafile=" + name + "\n");
        QuitWhenIdle();
        RunProgram();
        ASSERT_EQ(AlertsShown().size(), 1u);
        EXPECT_EQ(AlertsShown()[0], c.alert);
        if (c.alert == 2142) {
            std::string full = std::filesystem::current_path().string() + "/" + name;
            EXPECT_EQ(std::string(ParamTextStrings[0]), full) << "the path, made full, is ^0";
        }
        EXPECT_EQ(modeWhenOpened, c.interviewMode);
        EXPECT_NE(ReadFileText(SettingsFilePath()).find("datafile=" + name), std::string::npos)
            << "the settings still name the file";
        EXPECT_EQ(DataFileNamed, 0);
        StartAgain();
    }
}

// The Command Centre is queued once a file opens.
TEST_F(StartUpTest, OpenedDataFileQueuesTheCommandCentre) {
    OpenProgramResources();
    WriteFileText("ACME.DAT", "stand-in");
    WriteFileText(SettingsFilePath(), "[MORVNTX]\ndatafile=ACME.DAT\n");
    static bool centreOpened;
    centreOpened = false;
    Modules.OpenAndCheckDataFile = [] {
        DataFileNamed = 1;
        DataFileRef = 77;  // as an open file leaves it
    };
    HandlerTable[kOpen][CommandCentreWindow] = KindHandler([] {
        centreOpened = true;
        DataFileRef = 0;  // nothing for shut-down to close: the file was never real
    });
    QuitWhenIdle();
    RunProgram();
    HandlerTable[kOpen][CommandCentreWindow] = KindHandler();
    DataFileRef = 0;
    EXPECT_TRUE(centreOpened);
    EXPECT_TRUE(AlertsShown().empty());
}

// Shut-down ends with every window closed, even one whose Close handler
// refuses.
TEST_F(StartUpTest, ShutDownClosesAWindowThatRefuses) {
    OpenProgramResources();
    static int closeCalls;
    closeCalls = 0;
    HandlerTable[kClose][CustomiseWindow] = KindHandler([] {
        ++closeCalls;
        AbortFlag = 1;
    });
    WhenIdle([] {
        // A stand-in window in the table, as the window manager keeps one.
        HWND w = CreateWindow("STATIC", "", WS_CHILD, 0, 0, 10, 10, FrameWindow, 0, 0, nullptr);
        WindowTable[0] = WindowEntry{};
        WindowTable[0].window = w;
        WindowTable[0].windowKind = CustomiseWindow;
        WindowCount = 1;
        QuitFlag = 1;
        PostMessage(FrameWindow, WM_NULL, 0, 0);
    });
    RunProgram();
    HandlerTable[kClose][CustomiseWindow] = KindHandler();
    EXPECT_EQ(WindowCount, 0);
    EXPECT_GE(closeCalls, 1);
}

}  // namespace

namespace {

using namespace startuptest;

// The memory layer asks the purge again only while it frees something;
// a purge that frees nothing must say so, or a failing allocation would
// ask for ever.
TEST_F(StartUpTest, PurgeHookAnswersWhetherMemoryWasFreed) {
    OpenProgramResources();
    QuitWhenIdle();
    RunProgram();
    ASSERT_NE(gPlatformHooks.PurgeMemory, nullptr);
    Modules.PurgeMemory = [](int32_t) -> int32_t { return 0; };
    EXPECT_FALSE(gPlatformHooks.PurgeMemory(1000)) << "the purge freed nothing";
    Modules.PurgeMemory = [](int32_t) -> int32_t { return 65536; };
    EXPECT_TRUE(gPlatformHooks.PurgeMemory(1000)) << "the purge gave the reserve back";
    Modules.PurgeMemory = nullptr;
    static Handle cache;
    cache = NewHandleHuge(50000, kAllowHuge);
    Modules.FreeUnneededCaches = [] {};
    EXPECT_FALSE(gPlatformHooks.PurgeMemory(1000)) << "nothing was freed";
    Modules.FreeUnneededCaches = [] {
        if (cache != nullptr) DisposHandle(cache);
        cache = nullptr;
    };
    EXPECT_TRUE(gPlatformHooks.PurgeMemory(1000));
    Modules.FreeUnneededCaches = nullptr;
    EXPECT_FALSE(gPlatformHooks.PurgeMemory(1000)) << "no purge module yet";
}

}  // namespace
