// lifecycle.cpp -- the closing half of the data file's life: saving every
// window's work and then the file, closing it with a prompt to save, the
// offer of a session report, and the file's name in the status bar.
//
//   open, dirty --CloseDataFileWithPrompt--> Yes: every window's Save,
//                                                 then the file is saved
//                                            No:  nothing is saved
//                                            Cancel: nothing is closed
//   then every window is closed, last first, the Command Centre last, and
//   the file is closed; QuitFlag is set when it was.
//
// A window that refuses (its Save or Close handler sets AbortFlag) stops
// the close where it is and comes to the front; the file then stays open
// with every change still in memory. Nothing reaches the file unless the
// user answered Yes (or there was nothing to save).
//
// Opening a file, the Open dialog, Revert to Saved and dropped files are
// fileopen.cpp's.
#include <cstring>

#include "app/fileopen.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/save.h"
#include "data/settings.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/port.h"
#include "platform/wintable.h"

Handle FileCacheHandles[2] = {nullptr, nullptr};

namespace {

constexpr UINT kStrProgramName = 261;   // "MORVANTIX", the prompt's caption
constexpr UINT kStrSaveChanges = 594;   // "Would you like to save the changes made to\r\n'%s'?"
constexpr int16_t kSessionReportAlertBase = 900;
// wsprintf never writes more than 1024 characters.
constexpr int kPromptMax = 1024;

enum WindowsToClose : uint8_t {
    kAllButCommandCentre = 0,
    kEveryWindow = 1,
};

enum SaveAnswer : uint8_t {
    kAnswerNo = 0,
    kAnswerYes = 1,
    kAnswerCancel = 2,
};

// Asks whether to save the changes to the data file. The path is handed
// to the program's own text as an argument, never used as a format. A box
// that cannot be shown counts as Cancel, so that nothing is thrown away
// unasked.
SaveAnswer AskToSaveChanges() {
    char caption[128] = "";
    char format[256] = "";
    LoadString(GetProgramInstance(), kStrProgramName, caption, sizeof caption);
    LoadString(GetProgramInstance(), kStrSaveChanges, format, sizeof format);
    char text[kPromptMax + 1];
    wsprintf(text, format, (LPCSTR)DataFilePath);
    MessageBeep(MB_ICONQUESTION);
    int reply = MessageBox(GetFocus(), text, caption, MB_ICONQUESTION | MB_YESNOCANCEL);
    if (reply == IDYES) return kAnswerYes;
    if (reply == IDNO) return kAnswerNo;
    return kAnswerCancel;
}

enum FieldRule : uint8_t {
    kKeepFields = 0,
    kGiveUpFields = 1,
};

// The window's field being edited is given up: its edit control hidden and
// nothing left to store.
void GiveUpField(int16_t index) {
    CurrentWindowIndex = index;
    SetPort(WindowTable[index].window);
    if (Modules.HideEditField != nullptr) Modules.HideEditField();
    WindowTable[index].editMode = 0;
    WindowTable[index].fieldBeingEdited = 0;
}

// Closes the open windows, last first, while AbortFlag stays clear, with
// ClosingUnsavedFlag set so that the windows ask no questions of their own.
void CloseWindowsLastFirst(WindowsToClose which, FieldRule fields = kKeepFields) {
    ClosingUnsavedFlag = 1;
    for (int16_t i = (int16_t)(WindowCount - 1); i >= 0 && !AbortFlag; --i) {
        if (i >= WindowCount) continue;
        if (which == kAllButCommandCentre && WindowTable[i].windowKind == CommandCentreWindow) continue;
        if (fields == kGiveUpFields) GiveUpField(i);
        CloseAppWindow(WindowTable[i].window);
        IdleStub(0, kIdleBetweenSteps);
    }
    ClosingUnsavedFlag = 0;
}

}  // namespace

void CloseEveryWindowUnsaved() { CloseWindowsLastFirst(kEveryWindow, kGiveUpFields); }

void CloseTheDataFile() {
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    // The file is closed whatever failed before: a refused open must not
    // keep the file (and its lock) open behind the user's back.
    uint8_t aborted = AbortFlag;
    AbortFlag = 0;
    CloseDataFile();
    AbortFlag = aborted;
    DisposeProgramFontList();
}

void CloseDataFileWithPrompt() {
    SaveAnswer answer = kAnswerNo;
    if (!AbortFlag && DataFileIsOpen() && UnsavedChangesFlag) {
        answer = AskToSaveChanges();
        if (answer == kAnswerCancel) {
            AbortFlag = 1;
            return;
        }
    }
    if (answer == kAnswerNo) CloseWindowsLastFirst(kAllButCommandCentre);
    if (answer == kAnswerYes && !AbortFlag) SaveAllWindows();
    CloseWindowsLastFirst(kEveryWindow);
    if (!AbortFlag) CloseTheDataFile();
    QuitFlag = AbortFlag ? 0 : 1;
    EnsureMemoryReserve();
}

void OfferSessionReport(int16_t what) {
    if (AbortFlag || SessionFirstEntry == 0) return;
    if (Alert((int16_t)(kSessionReportAlertBase + what)) != 1) return;
    AbortFlag = 1;
    if (Modules.NewList != nullptr) Modules.NewList(kSelectedRecordsList);
    if (Modules.AppendToList != nullptr) Modules.AppendToList(kSelectedRecordsList, 0);
    PostDeferred(QueueOpen, ReportOptionsWindow);
}

void SaveAllWindows() {
    SavedWindow saved = SaveCurrentWindow();
    for (int16_t i = 0; i < WindowCount && !AbortFlag; ++i) {
        HWND window = WindowTable[i].window;
        CurrentWindowIndex = i;
        SetPort(window);
        if (CallHandler(kSave, WindowTable[i].windowKind) && AbortFlag) BringWindowToTop(window);
        IdleStub(0, kIdleBetweenSteps);
        if (!AbortFlag) SaveWindowPosition(i);
    }
    RestoreCurrentWindow(saved);
    if (!AbortFlag && DataFileIsOpen() && UnsavedChangesFlag) {
        IdleStub(0, kIdleBetweenSteps);
        SaveDataFile();
    }
    EnsureMemoryReserve();
}

void ShowDataFileName(const char* path) {
    if (path == nullptr) path = "";
    // The name is what follows the last drive colon or folder separator,
    // DOS's or the file system's.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == ':' || *p == '\\' || *p == '/') name = p + 1;
    }
    SetStatusPaneText(StatusBarWindow, 1, name, true);
}

void FreeFileCaches() {
    for (Handle& cache : FileCacheHandles) DisposeAndClear(&cache);
}
