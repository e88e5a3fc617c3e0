// framework.h -- the application framework: start-up and the main loop,
// the deferred queues, the window kinds and their handler tables, the
// window procedures, the menu router, the settings file, the frame and its
// status bar, help and the progress window, and opening windows by kind.
//
// The framework owns the program windows and turns messages, menu commands
// and deferred actions into calls of per-kind handlers; the modules are
// nothing but sets of such handlers (handlers.h). This header is the
// contract between the framework's own files; each section names the file
// that defines it.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "win16/win16.h"

// --- start-up, main loop and shut-down (startup.cpp, mainloop.cpp) ----------

// ShuttingDownFlag, set while ShutDown closes the windows, is the window
// table's (platform/wintable.h); AbortFlag and QuitFlag are the
// platform's (platform/globals.h).

// The character code or virtual-key code of the keyboard message being
// routed; 0 drops the message. Other messages set it to 1.
extern uint8_t KeyToDispatch;
// 1 while a data file is named and open, else 0. DataFilePath is the data
// engine's (data/datafile.h).
extern int16_t DataFileNamed;
// The program instance, the frame, its MDI client (MdiClientWindow, the
// platform's), the status bar and the accelerator table.
extern HINSTANCE ProgramInstance;
extern HWND FrameWindow;
extern HWND StatusBarWindow;
extern HACCEL AcceleratorTable;
// The three registered messages; MenuChangeMessage is the menu manager's.
extern UINT DrawMenuBarMessage;
extern UINT RestoreCaptureMessage;
// 1 when dropped files can be accepted (Windows 3.10 and later).
extern int16_t DragDropAvailable;
// The new data file interview's mode: 0 no file named, 1 a new file.
extern int16_t InterviewMode;
// The centre whose menus and reports are shown (1-7; 6 after a reset).
extern int16_t CurrentCentre;
// The first journal entry recorded since the file was opened (0 none).
extern int16_t SessionFirstEntry;
// Today at midnight, as the platform's dates count.
extern uint32_t Today;
// The arrows that windows draw on their buttons, made at start-up: a
// scaled 9 x 9 arrow pointing down, and 11 x 11 arrows pointing up and
// down (platform/numbers.h's MakeArrowPolygon).
extern Handle SmallDownArrow;
extern Handle UpArrow;
extern Handle DownArrow;
// The 2-byte print record that start-up hands to the printer.
extern Handle PrintRecord;
// The name-search wildcard texts ('STR#' 20045 items 14 and 15).
extern char NameSearchWildcards[2][256];

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showState);
bool RegisterWindowClasses(HINSTANCE instance);
bool CreateFrameWindow(HINSTANCE instance, int showState);
void StartUp();
void ResetSessionState();
void ShutDown();
// Frees the blocks and menus that StartUp made for the framework itself:
// the arrows, the report records, the print context and print record, and
// the report pop-ups that are not in the menu bar.
void FreeStartUpMemory();
// Sets QuitFlag when `value` (a handle or pointer just made) is 0.
void CheckAlloc(uintptr_t value);
// Makes a new 64 KB memory reserve when none is held and more than 128 KB
// is free.
void EnsureMemoryReserve();
void IdleStub(int16_t a, int16_t b);
// IdleStub's second argument after every deferred action and between the
// windows of a loop that closes several.
constexpr int16_t kIdleBetweenSteps = 116;
// One turn of the main loop: the deferred queues, then one message
// fetched, filtered and dispatched. False when the turn fetched WM_QUIT.
bool RunMainLoopTurn(MSG* msg);
// Turns until QuitFlag is set; 0, the exit code of a normal end.
int RunMainLoop();
// The window kinds of the two 13-byte sets that StartUp clears.
extern uint8_t KindSetA[13];
extern uint8_t KindSetB[13];
extern uint8_t FourDigitYearOption;

// --- deferred-action queues (queues.cpp) ------------------------------------

void RunDeferredQueues();
void CloseKindWindow(int16_t kind);
void DispatchShow(int32_t value);
void DispatchNotify(int32_t value);
void RefreshChangedList(int32_t value);
void MarkWindowsForDataType(int16_t list);
void ClearWindowsForDataType(int16_t list);
// The window kinds that show selection list `list` (one bit per kind), as
// the change-event table names them, without the conditions of lists 24,
// 25, 28 and 29.
void WindowKindsOfList(int16_t list, uint8_t kinds[13]);
// Sets the arrow cursor and, in the queues, the wait cursor.
void SetWaitCursor();
void SetArrowCursor();

// --- window procedures and dispatch (childproc.cpp, frameproc.cpp) ----------

LRESULT CALLBACK CHILDWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FRAMEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CloseAppWindow(HWND window);
void SetListTopRow(bool invalidate);
void ScrollList(HWND scrollBar, int16_t code);
void PressButton();
void PressButtonControl(HWND button);
void PressDefaultButton();
void PressCancelButton();
void ClickDisplayItem();
void OnWindowActivate();
void UpdateWindowMenus(bool active);
void DrawLabels();
// The platform's way into ScrollList (gPlatformHooks.ScrollList): list
// entry listIndex of the current window becomes the tracked list, with
// its bar's position and range, and is scrolled by code.
void ScrollTrackedList(HWND scrollBar, int16_t listIndex, int16_t code);
// The pattern of program windows outside their item region: the one the
// open data file chooses, pattern 23 until one does.
extern uint8_t WindowPattern[8];
// The tracked list: the list entry whose scroll bar is in use (-1 none),
// its bar's position, minimum and maximum, and the new top row.
extern int16_t TrackedList;
extern int16_t TrackedPosition;
extern int16_t TrackedMinimum;
extern int16_t TrackedMaximum;
extern int16_t TrackedNewTop;
// The scroll code of the scroll message being handled (ScrollList acts
// only on that code).
extern int16_t CurrentScrollCode;
// The control being pressed, and the id of the last control that sent
// WM_COMMAND.
extern HWND PressedControl;
extern int16_t LastCommandControl;
// The last click point (client coordinates of the window clicked) and the
// time of its message.
extern POINT LastClickPoint;
extern DWORD LastClickTime;
// The capture window saved across an application switch.
extern HWND SavedCaptureWindow;
// The window last activated or deactivated, its activation flag and the
// time of that message: a repeated activation runs its steps only once.
extern HWND ActivatedWindow;
extern bool ActivationFlag;
extern DWORD ActivationTime;
// 0 none; set by the clipboard commands for picture fields (2 Undo, else
// the Edit item) while the field is left and entered again.
extern int16_t KeyAction;

// --- menu router (router.cpp) ------------------------------------------------

enum MenuId : int16_t {
    kMenuFile = 201,
    kMenuEdit = 202,
    kMenuCentres = 203,
    kMenuInquiry = 204,
    kMenuReports = 205,
    kMenuWindow = 206,
    kMenuHelp = 207,
    kMenuFormLayout = 208,
    kMenuFirstCentre = 209,  // 209-215 the seven centre menus
    kMenuLists = 209,
    kMenuChequebook = 210,
    kMenuSalesLedger = 211,
    kMenuPurchaseLedger = 212,
    kMenuCardFile = 213,
    kMenuAdministration = 214,
    kMenuRegistrationForms = 215,
    kMenuImport = 217,
    kMenuExport = 218,       // 219-225 the seven report pop-ups
};
// The entries of MenuHandles: the menu bar's pop-ups in bar order, the
// form layout menu, then the seven centre menus.
enum MenuHandleIndex : int16_t {
    kFileMenuIndex = 0,
    kEditMenuIndex = 1,
    kCentresMenuIndex = 2,
    kInquiryMenuIndex = 3,
    kReportsMenuIndex = 4,
    kWindowMenuIndex = 5,
    kHelpMenuIndex = 6,
    kFormLayoutMenuIndex = 7,
    kFirstCentreMenuIndex = 8,  // 8-14
    kBarMenuCount = 7,
    kCentreMenuCount = 7,
    kMenuHandleCount = 18,      // 15-17 always 0
};
extern HMENU MenuHandles[kMenuHandleCount];
// The items of the Edit menu.
enum EditMenuItem : int16_t {
    kEditUndo = 1,
    kEditCut = 3,
    kEditCopy = 4,
    kEditPaste = 5,
    kEditClear = 6,
    kEditErase = 7,
    kEditSelectAll = 9,
    kEditSelectFromList = 10,
};
// The report pop-ups of groups 1-7, made by BuildMenus; the current
// centre's stands in the menu bar as its Reports menu.
extern HMENU ReportPopups[7];
// The codes, item + 50 x (menu id - 201), that the password in use may
// not run; 0 = free.
extern int16_t DeniedCommands[10];
extern uint8_t DeniedReports[32];
// The typing state of the Edit menu: whether anything can be undone and
// whether anything was typed since the last clipboard command.
extern uint8_t UndoAvailable;
extern uint8_t TypedSinceClipboard;

void RouteMenuCommand(int16_t item, int16_t menu);
void BuildMenus();
void UpdateReportsMenu(int16_t centre);
void PrintFormsCommand(int16_t mode);
void PrintCommand();
void CloseFrontWindow();
int16_t FindReportIndexEntry(int16_t n, int16_t subtype, int16_t group);
void EditClipboardCommand(int16_t item);
void UpdateEditMenu(bool editing);
BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The front window when it is a program window, else 0; its table index
// in *index (-1 when not).
HWND FrontProgramWindow(int16_t* index);

// --- settings file (settings.cpp) -------------------------------------------

constexpr int kSettingMax = 255;
void ReadWriteSetting(const char* key, char* buffer, const char* fallback);
// The seven machine settings read and written back at start-up, and the
// face names added to the font-name lists.
void LoadSettings();
void ReadSettings(int argc, char** argv);
void WriteDataFileSetting();
// What LoadSettings read: the three screen fonts {face, points}, in the
// order data, label, system.
struct SettingsFont {
    char faceName[kSettingMax + 1];
    int16_t points;
};
extern SettingsFont SettingsFonts[3];

// --- frame, status bar and shadow frame (statusbar.cpp) -----------------------

bool RegisterStatusBarClasses(HINSTANCE instance);
HWND CreateStatusBar(HWND frame, HWND mdiClient);
void LayoutStatusBar(HWND bar, HWND frame, HWND mdiClient, bool creating);
void SetStatusPaneText(HWND bar, int16_t pane, const char* text, bool keep);
int16_t StatusTextHeight(HWND bar);
// The frame's WM_MENUSELECT: the help line of the item or pop-up.
void ShowMenuHelp(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StatusBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PaintShadowFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FrameSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The "static" class's own procedure, which gets every message of a pane
// that PaintShadowFrame does not handle; null until the class is made.
extern WNDPROC StaticClassProc;

// --- the closing half of the data-file lifecycle (lifecycle.cpp) -------------

// Asks to save, closes every window and the data file; sets QuitFlag when
// it closed. With no data file open it only closes the windows.
void CloseDataFileWithPrompt();
// What is about to happen when the program offers the session report
// (alert 900 + what).
enum SessionReportOccasion : int16_t {
    kBeforeNewYear = 1,
    kBeforePurge = 2,
    kBeforeExit = 3,
    kBeforeOpen = 4,
    kBeforeNew = 5,
};
void OfferSessionReport(int16_t what);
void SaveAllWindows();
void ShowDataFileName(const char* path);
// The two handles that cache data of the open file (null when empty),
// and FreeFileCaches, which disposes both whenever a file is closed.
extern Handle FileCacheHandles[2];
void FreeFileCaches();

// --- help and progress window (help.cpp) --------------------------------------

void ShowHelpForKind(int16_t kind);
void ShowHelpForCurrentWindow();
void OpenProgress(HWND window, const char* title);
void SetProgressText(HWND window, const char* text);
int16_t UpdateProgress(HWND window, uint32_t done, uint32_t total);
void RedrawProgress();
extern HWND ProgressWindow;
extern HWND ProgressCancel;
// What RedrawProgress repaints: the title, the message and the bar's
// done and total counts.
constexpr int kProgressTextMax = 255;
extern char ProgressTitle[kProgressTextMax + 1];
extern char ProgressMessage[kProgressTextMax + 1];
extern uint32_t ProgressDone;
extern uint32_t ProgressTotal;

// --- opening windows by kind, record names and checks (openkind.cpp) --------

// 'Fset' 1000: each kind's window resource and table set.
constexpr int16_t kFsetId = 1000;
// The selection list of the records chosen for a report or a print run
// (list kind 51).
constexpr int16_t kSelectedRecordsList = 51;
extern Handle FsetHandle;
extern uint8_t WindowOpenFlag;
extern uint8_t WindowFrontFlag;
extern uint8_t DeniedKinds[32];
// The kind's window resource id and its 24-bit table set from 'Fset' 1000;
// false when the kind has no entry.
bool GetKindTables(int16_t kind, int16_t* resourceId, uint32_t* tables);
bool OpenWindowKind(int16_t kind);
void UndoWindowOpen(int16_t failedTable, int16_t kind);
void ReleaseWindowFiles();
bool KindIsDenied(int16_t kind);

constexpr int kRecordTextMax = 255;
void GetAccountNumber(int16_t record, char* text);
void GetAccountName(int16_t record, char* text);
void GetJobNumber(int16_t record, char* text);
void GetItemNumber(int16_t record, char* text);
void GetItemName(int16_t record, char* text);
void GetCardName(int16_t record, char* text);
void GetCardNameFirstLast(int16_t record, char* text);
void GetCardAddressText(int16_t which, int16_t card, char* text);
void GetCardAddress(int16_t record, char* text);
void GetCardShipAddress(int16_t record, char* text);
void GetCardNameAndAddress(int16_t record, char* text);
void GetSalePurchaseNumber(int16_t record, char* text);
void GetListEntryText(int16_t record, char* text);
void GetEntryMemoLine(int16_t record, char* text);
void GetCardTermsText(int16_t card, char* text);
bool HasReconciledLine(int16_t firstLine);
int16_t WarnIfReconciled(int16_t what, int16_t firstLine);
int16_t FindEntrySalePurchase(int16_t line);
bool TestSalePurchaseLink(int16_t record);
bool IsRecordChangeable(int16_t table, int16_t record);
bool IsDateOpen(uint32_t date, bool isPeriod13);
Handle NewStringHandle(const char* text);
// A new StringList (platform/popup.h) of the names of the accounts of
// selection list 7, in list order.
Handle NewAccountNameList();

// --- the reset for tests (reset.cpp) ------------------------------------------

// Closes every program window and frees what the framework's globals own,
// puts every global of the framework back to its start state, then resets
// the platform and the stand-in's USER (ResetPlatformForTest). For test
// fixtures, before and after each test.
void ResetAppForTest();
