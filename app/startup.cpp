// startup.cpp -- the program's entry, its start-up and its shut-down.
//
//   WinMain: second copy? -> protected mode? -> 512 KB free? -> window
//   classes -> message queue (100 down to 1) -> three registered messages
//   -> frame, MDI client, status bar, accelerators -> StartUp -> main loop
//   -> ShutDown
//
// A failed environment, queue or message check shows its string in a box
// captioned "Error" and returns 0; a failed class, frame or accelerator
// step returns 0 without a message. StartUp never stops half-way: a failed
// allocation sets QuitFlag (CheckAlloc), the remaining steps still run, and
// the loop then ends before it fetches a message so that ShutDown can
// release what was made.
//
// Steps whose module is not built yet are reached through `Modules` and
// skipped while their entry is empty. The main loop's turn is mainloop.cpp's;
// what each window kind does is its module's.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/fieldlayer.h"
#include "app/fileopen.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/homewindows.h"
#include "app/lists.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/dates.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/memory.h"
#include "platform/menus.h"
#include "platform/print.h"
#include "platform/recordheap.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "win16/kernel/task.h"
#include "win16/win16.h"

// --- the globals of the data segment owned here -----------------------------

uint8_t KeyToDispatch = 1;
int16_t DataFileNamed = 0;
HINSTANCE ProgramInstance = 0;
HWND FrameWindow = 0;
HWND StatusBarWindow = 0;
HACCEL AcceleratorTable = 0;
UINT DrawMenuBarMessage = 0;
UINT RestoreCaptureMessage = 0;
int16_t DragDropAvailable = 0;
int16_t InterviewMode = 0;
int16_t CurrentCentre = 6;
int16_t SessionFirstEntry = 0;
uint32_t Today = 0;
char NameSearchWildcards[2][256] = {};
uint8_t KindSetA[13] = {};
uint8_t KindSetB[13] = {};
uint8_t FourDigitYearOption = 0;
Handle SmallDownArrow = nullptr;
Handle UpArrow = nullptr;
Handle DownArrow = nullptr;
Handle PrintRecord = nullptr;

namespace {

// String ids of the program's own string table.
enum StartUpString : UINT {
    kErrorCaption = 256,
    kNeedsProtectedMode = 257,
    kNeedsMemory = 258,
    kQueueFailed = 259,
    kMessagesFailed = 260,
    kFrameTitle = 261,
    kNoResourceFile = 302,
};

constexpr DWORD kLeastFreeMemory = 0x80000;  // 512 KB
constexpr DWORD kReserveBytes = 0x10000;     // the 64 KB memory reserve
constexpr DWORD kReserveRoomNeeded = 131072; // strictly more than 128 KB free
constexpr int kFrameTitleMax = 128;
constexpr int16_t kLocateDataFileAlert = 2142;
constexpr int16_t kNameSearchList = 20045;
constexpr int16_t kFirstWildcardItem = 14;  // the two wildcard texts, items 14 and 15

const char* const kRegisteredMessageNames[3] = {
    "MORVANTIX for Windows Message 001",
    "MORVANTIX for Windows Message 002",
    "MORVANTIX for Windows Message 003",
};

void ShowStartUpError(UINT textId) { StringMessageBox(0, textId, kErrorCaption, MB_ICONHAND); }

// --- what the platform and the data engine call up into ------------------

uint16_t HookFrameWindow() { return FrameWindow; }
uint16_t HookProgressWindow() { return ProgressWindow; }

void HookGetSettingsFont(int16_t kind, char* faceName, int16_t* points) {
    if (kind < 0 || kind >= 3) kind = 0;
    CopyStringMax(SettingsFonts[kind].faceName, faceName, LF_FACESIZE - 1);
    *points = SettingsFonts[kind].points;
}

// The rows of a selection list, 0 while it is not built (or the lists do
// not exist yet).
int16_t HookSelectionListCount(int16_t list) {
    if (!Modules.ListIsBuilt || !Modules.ListRecordCount || !Modules.ListIsBuilt(list)) return 0;
    return Modules.ListRecordCount(list);
}

// True only when the purge really freed memory, so that an allocation
// that keeps failing ends instead of asking again for ever.
bool HookPurgeMemory(uint32_t bytes) {
    if (Modules.PurgeMemory) return Modules.PurgeMemory(int32_t(bytes)) != 0;
    if (!Modules.FreeUnneededCaches) return false;
    DWORD before = GetFreeSpace(0);
    Modules.FreeUnneededCaches();
    return GetFreeSpace(0) > before;
}

void InstallFrameworkHooks() {
    InstallSelectionLists();
    gPlatformHooks.FrameWindow = HookFrameWindow;
    gPlatformHooks.ProgressWindow = HookProgressWindow;
    gPlatformHooks.MarkWindowsForDataType = MarkWindowsForDataType;
    gPlatformHooks.GetSettingsFont = HookGetSettingsFont;
    gPlatformHooks.PurgeMemory = HookPurgeMemory;
    gPlatformHooks.ScrollList = ScrollTrackedList;
    gPlatformHooks.SelectionListCount = HookSelectionListCount;
    // Window placements, the font-name list and the date settings come
    // with the data file's settings; until then the platform's own
    // defaults stand.
    InstallDataFileHooks();
    RecordChangeWatcher = RedrawChangedItems;
    InstallFieldLayer();
    InstallDataFileLifecycle();
    InstallHomeWindows();
}

bool RegisterProgramClass(HINSTANCE instance, const char* name, WNDPROC proc, const char* icon,
                          const char* menu, int extraBytes) {
    WNDCLASS wc{};
    wc.style = 0;
    wc.lpfnWndProc = proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, icon);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = menu;
    wc.lpszClassName = name;
    return RegisterClass(&wc) != 0;
}

// Asks for the largest queue Windows will give, 100 entries down to 1.
bool EnlargeMessageQueue() {
    for (int size = 100; size >= 1; --size) {
        if (SetMessageQueue(size)) return true;
    }
    return false;
}

bool RegisterProgramMessages() {
    UINT* numbers[3] = {&MenuChangeMessage, &DrawMenuBarMessage, &RestoreCaptureMessage};
    for (int i = 0; i < 3; ++i) {
        *numbers[i] = RegisterWindowMessage(kRegisteredMessageNames[i]);
        if (*numbers[i] == 0) return false;
    }
    return true;
}

// The font files must be there before anything is drawn; the person is
// told which package to install.
bool FontFilesPresent() {
    char message[512];
    if (CheckFontFiles(message, sizeof message)) return true;
    std::fprintf(stderr, "%s\n", message);
    return false;
}

// --- the steps of StartUp ---------------------------------------------------

void SetColourDisplayFlag() {
    HDC dc = GetDC(FrameWindow);
    ColourDisplay = dc != 0 && GetDeviceCaps(dc, NUMCOLORS) > 2;
    if (dc != 0) ReleaseDC(FrameWindow, dc);
    // The colour table follows the flag when ResetSessionState rebuilds it.
}

void LoadSettingsAndTools() {
    LoadSettings();
    MakeDrawingBrushes();
    OpenAppResources();
    // Without MVTXRES.RES there are no windows, menus or texts to show:
    // say so rather than end without a word.
    if (ResourceChain == nullptr) {
        ShowStartUpError(kNoResourceFile);
        QuitFlag = 1;
    }
    CreateStandardFonts(kCreateFonts);
}

void ClearKindSets() {
    std::memset(KindSetA, 0, sizeof KindSetA);
    std::memset(KindSetB, 0, sizeof KindSetB);
    FourDigitYearOption = 0;
}

void SetToday() {
    Date now = 0;
    GetDateTime(&now);
    DateTimeRec parts{};
    Secs2Date(now, &parts);
    Date midnight = 0;
    Date2Secs(&parts, &midnight);
    Today = midnight;
    if (Modules.SetDefaultDate) Modules.SetDefaultDate(Today, false);
    LastClickPoint = POINT{0, 0};
}

void MakeArrowPolygons() {
    RECT small{0, 0, 9, 9};
    ScaleRect(&small);
    SmallDownArrow = MakeArrowPolygon(&small, ArrowDown);
    RECT box{0, 0, 11, 11};
    UpArrow = MakeArrowPolygon(&box, ArrowUp);
    DownArrow = MakeArrowPolygon(&box, ArrowDown);
    for (Handle arrow : {SmallDownArrow, UpArrow, DownArrow}) CheckAlloc(uintptr_t(arrow));
}

void ClearAccessRights() {
    std::memset(DeniedKinds, 0, sizeof DeniedKinds);
    std::memset(DeniedReports, 0, sizeof DeniedReports);
    std::memset(DeniedCommands, 0, sizeof DeniedCommands);
    for (int16_t i = 0; i < 2; ++i) {
        GetIndString(NameSearchWildcards[i], kNameSearchList, int16_t(kFirstWildcardItem + i));
    }
}

void MakeMemoryReserve() {
    if (MemoryReserve == nullptr) MemoryReserve = NewHandleHuge((int32_t)kReserveBytes, kAllowHuge);
    CheckAlloc((uintptr_t)MemoryReserve);
}

void SetUpPrinter() {
    ListPrinterDevices();
    InstallCommonDialogHooks();
    if (PrintRecord == nullptr) NewClearedHandle(&PrintRecord, 2);
    CheckAlloc((uintptr_t)PrintRecord);
    PrOpen();
    if (PrinterState.errorCode == kPrNoError) PrintDefault(PrintRecord);
    PrClose();
}

void MakeReportRecords() {
    for (Handle& record : ReportRecords) {
        if (record == nullptr) NewClearedHandle(&record, 0);
        CheckAlloc((uintptr_t)record);
    }
}

// A relative name is made a full path against the current folder, so that
// a later change of folder (a file dialog) cannot change which file it is.
void MakeFullDataFilePath() {
    const char* p = DataFilePath;
    bool absolute = p[0] == '/' || p[0] == '\\' || (p[0] != 0 && p[1] == ':');
    if (absolute) return;
    char folder[sizeof DataFilePath];
    if (getcwd(folder, sizeof folder) == nullptr) return;
    size_t folderLength = std::strlen(folder);
    size_t nameLength = std::strlen(DataFilePath);
    if (folderLength + 1 + nameLength + 1 > sizeof DataFilePath) return;  // kept as given: still opens from here
    std::memmove(DataFilePath + folderLength + 1, DataFilePath, nameLength + 1);
    std::memcpy(DataFilePath, folder, folderLength);
    DataFilePath[folderLength] = '/';
}

void QueueInterview(int16_t mode) {
    InterviewMode = mode;
    PostDeferred(QueueOpen, NewFileInterviewWindow);
}

// Opens the data file the settings named, or queues the Command Centre or
// the new data file interview.
void OpenFirstDataFile() {
    if (DataFilePath[0] == 0) {
        QueueInterview(0);
        return;
    }
    MakeFullDataFilePath();
    bool missing = !FileExists(DataFilePath);
    if (missing) {
        DataFileNamed = 0;
    } else if (Modules.OpenAndCheckDataFile) {
        Modules.OpenAndCheckDataFile();
        if (AbortFlag || DataFileNamed == 0) {
            DataFileNamed = 0;
            DataFilePath[0] = 0;
            AbortFlag = 0;
        }
    } else {
        // Nothing can open a data file yet: the name is kept for the next
        // start, and the program goes on as if no file were open.
        DataFileNamed = 0;
    }
    if (missing) {
        ParamText(DataFilePath, "", "", "");
        if (QuestionAlert(kLocateDataFileAlert) == 1) {
            if (Modules.OpenDataFileDialog) {
                Modules.OpenDataFileDialog();
                return;
            }
            MessageBeep(0);  // no Open dialog yet: the interview starts instead
        }
        // The missing file's name is not the new file's: the interview
        // asks where to make one.
        DataFilePath[0] = 0;
    }
    if (DataFileRef != 0 && DataFileNamed != 0) {
        PostDeferred(QueueOpen, CommandCentreWindow);
    } else {
        QueueInterview(1);
    }
}

// Closes every program window, last first. A window whose Close handler
// refuses is closed without it: the program is ending and nothing may
// keep it running.
void CloseAllProgramWindows() {
    while (WindowCount > 0) {
        int16_t before = WindowCount;
        HWND window = WindowTable[WindowCount - 1].window;
        CloseAppWindow(window);
        AbortFlag = 0;
        if (WindowCount == before) {
            CurrentWindowIndex = (int16_t)(WindowCount - 1);
            ReleaseWindowFiles();
            CloseProgramWindow(window);
            if (WindowCount == before) break;  // not a window the table knows
        }
        IdleStub(0, kIdleBetweenSteps);
    }
}

void DestroyReportPopups() {
    for (HMENU& popup : ReportPopups) {
        if (popup != 0 && MenuBarIndex(popup) < 0) DestroyMenu(popup);
        popup = 0;
    }
}

}  // namespace

// --- WinMain and its steps ----------------------------------------------------

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int showState) {
    if (previous != 0) return 0;
    ProgramInstance = instance;
    if ((GetWinFlags() & WF_PMODE) == 0) {
        ShowStartUpError(kNeedsProtectedMode);
        return 0;
    }
    if (GetFreeSpace(0) < kLeastFreeMemory) {
        ShowStartUpError(kNeedsMemory);
        return 0;
    }
    if (!FontFilesPresent()) return 1;
    InstallFrameworkHooks();
    if (!RegisterWindowClasses(instance)) return 0;
    if (!EnlargeMessageQueue()) {
        ShowStartUpError(kQueueFailed);
        return 0;
    }
    if (!RegisterProgramMessages()) {
        ShowStartUpError(kMessagesFailed);
        return 0;
    }
    if (!CreateFrameWindow(instance, showState)) return 0;
    StartUp();
    int exitCode = RunMainLoop();
    ShutDown();
    return exitCode;
}

bool RegisterWindowClasses(HINSTANCE instance) {
    // Program windows keep their window type, a pointer-wide value, in
    // window long 0.
    constexpr int kProgramWindowExtra = 8;
    return RegisterProgramClass(instance, "MvtxFrameClass", FRAMEWNDPROC, "MvtxIcon", "MvtxMenu", 0) &&
           RegisterProgramClass(instance, "MvtxChildClass", CHILDWNDPROC, "MvtxChildIcon", nullptr,
                                kProgramWindowExtra) &&
           RegisterProgramClass(instance, "MvtxDialogClass", CHILDWNDPROC, "MvtxChildIcon", nullptr,
                                kProgramWindowExtra) &&
           RegisterStatusBarClasses(instance);
}

bool CreateFrameWindow(HINSTANCE instance, int) {
    DWORD version = GetVersion();
    DragDropAvailable = (int16_t)((LOBYTE(LOWORD(version)) * 256 + HIBYTE(LOWORD(version))) >= 0x30A);
    char title[kFrameTitleMax + 1] = "";
    LoadString(instance, kFrameTitle, title, sizeof title);
    FrameWindow = CheckedCreateWindow("MvtxFrameClass", title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                      CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, instance, nullptr);
    if (FrameWindow == 0) return false;
    // The frame always starts maximised, whatever the program was given.
    ShowWindow(FrameWindow, SW_SHOWMAXIMIZED);
    UpdateWindow(FrameWindow);
    if (MdiClientWindow == 0) return false;
    AcceleratorTable = LoadAccelerators(instance, "MvtxAccelerators");
    return AcceleratorTable != 0;
}

void StartUp() {
    SetColourDisplayFlag();
    LoadSettingsAndTools();
    ClearKindSets();
    FsetHandle = GetResource("Fset", kFsetId);
    SetToday();
    MakeArrowPolygons();
    ClearAccessRights();
    MakeMemoryReserve();
    BuildMenus();
    SetUpPrinter();
    MakeReportRecords();
    InitFieldDictionary();
    if (Modules.ReadIntlSettings) Modules.ReadIntlSettings();
    ResetSessionState();
    if (QuitFlag) return;
    ReadSettings(GetTaskArgumentCount(), GetTaskArguments());
    if (QuitFlag) return;
    OpenFirstDataFile();
}

void ResetSessionState() {
    UndoAvailable = 0;
    TypedSinceClipboard = 0;
    if (Modules.ResetTypingState) Modules.ResetTypingState();
    if (Modules.ResetFiscalYear) Modules.ResetFiscalYear();
    if (Modules.ResetItemDefaults) Modules.ResetItemDefaults();
    if (Modules.ResetSalesAnalysis) Modules.ResetSalesAnalysis();
    InitColourTable();
    if (Modules.SetDefaultDate) Modules.SetDefaultDate(Today, false);
    DataFilePath[0] = 0;
    if (Modules.DisposeAllLists) Modules.DisposeAllLists();
    if (Modules.ResetPrintRunSelections) Modules.ResetPrintRunSelections();
    CurrentCentre = 6;
    SessionFirstEntry = 0;
    RecapKind = 0;
    JournalType = 0;
}

void ShutDown() {
    ShuttingDownFlag = 1;
    CloseAllProgramWindows();
    CloseTheDataFile();
    if (Modules.DisposeAllLists) Modules.DisposeAllLists();
    FreeFileCaches();
    DisposeFieldDictionary();
    FreeStartUpMemory();
    DeleteDrawingBrushes();
    DisposeStandardFonts();
    CloseAllResFiles();
    FsetHandle = nullptr;  // a cached resource: gone with its file
    DisposeRecordHeap();
    DisposeAndClear(&MemoryReserve);
}

void FreeStartUpMemory() {
    for (Handle* arrow : {&SmallDownArrow, &UpArrow, &DownArrow}) DisposeAndClear(arrow);
    for (Handle& record : ReportRecords) DisposeAndClear(&record);
    DisposeAndClear(&PrintContext);
    DisposeAndClear(&PrintRecord);
    DestroyReportPopups();
}

void CheckAlloc(uintptr_t value) {
    if (value == 0) QuitFlag = 1;
}

void EnsureMemoryReserve() {
    if (MemoryReserve != nullptr) return;
    if (GlobalCompact(0) <= kReserveRoomNeeded) return;
    MemoryReserve = NewHandleHuge((int32_t)kReserveBytes, kAllowHuge);
}

void IdleStub(int16_t, int16_t) {}
