// frameproc.cpp -- the frame's window procedure: the MDI client and the
// status bar it carries, the program's registered messages, the Window
// and Help commands it answers itself, every other menu command handed to
// the router, the end of the program, and files dropped on it.
//
//   WM_CLOSE / WM_QUERYENDSESSION -> the session report offer -> the data
//   file closed (asking to save) -> QuitFlag set: DefFrameProc destroys
//   the frame (or lets Windows end); not set: the frame stays.
//   WM_DESTROY -> help closed, the current port's DC released,
//   PostQuitMessage.
//
// The menu commands themselves are the router's (router.cpp), the status
// bar's drawing statusbar.cpp's, and the opening of a dropped data file
// the data-file lifecycle's (Modules.DropDataFile).
#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/menus.h"
#include "platform/port.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

namespace {

constexpr UINT kFirstChildId = 20605;
constexpr UINT kMdiClientId = 0xCAC;
constexpr int16_t kPressF1String = 1;
const char kHelpFile[] = "MORVNTX.HLP";

enum FrameCommand : UINT {
    kTile = 20601,
    kCascade = 20602,
    kArrangeIcons = 20603,
    kCloseAll = 20604,
    kWindowListFirst = 20600,
    kWindowListLast = 20699,
    kExit = 20118,
    kHelpSearch = 20703,
    kHelpHowTo = 20704,
    kAbout = 20705,
    kFirstRouted = 20100,
    kLastRouted = 22599,
};

LRESULT DefaultFrame(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(frame, MdiClientWindow, message, wParam, lParam);
}

// The front window's port becomes current, so that what the command does
// acts on the window the user sees.
void MakeFrontWindowCurrent() {
    HWND front = FrontWindow();
    if (front != 0 && SetCurrentWindow(front)) SetPort(front);
}

LRESULT FrameCreate(HWND frame) {
    CLIENTCREATESTRUCT create{GetSubMenu(GetMenu(frame), kWindowMenuIndex), kFirstChildId};
    MdiClientWindow = CreateWindow("mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0,
                                   0, 0, 0, frame, HMENU(kMdiClientId), ProgramInstance, &create);
    if (MdiClientWindow == 0) return -1;
    StatusBarWindow = CreateStatusBar(frame, MdiClientWindow);
    if (StatusBarWindow != 0) {
        char text[256];
        if (LoadString(ProgramInstance, kPressF1String, text, sizeof(text)) <= 0) text[0] = 0;
        SetStatusPaneText(StatusBarWindow, 0, text, true);
    }
    ShowWindow(MdiClientWindow, SW_SHOW);
    if (DragDropAvailable) DragAcceptFiles(frame, TRUE);
    return 0;
}

void CloseAllButFirst() {
    while (WindowCount > 1 && !AbortFlag) {
        int16_t before = WindowCount;
        CloseAppWindow(WindowTable[WindowCount - 1].window);
        IdleStub(0, kIdleBetweenSteps);
        if (WindowCount >= before) break;  // nothing closed: never loop for ever
    }
}

LRESULT FrameCommandMessage(HWND frame, WPARAM wParam, LPARAM lParam) {
    UINT id = UINT(wParam);
    switch (id) {
    case kTile: SendMessage(MdiClientWindow, WM_MDITILE, 0, 0); return 0;
    case kCascade: SendMessage(MdiClientWindow, WM_MDICASCADE, 0, 0); return 0;
    case kArrangeIcons: SendMessage(MdiClientWindow, WM_MDIICONARRANGE, 0, 0); return 0;
    case kCloseAll: CloseAllButFirst(); return 0;
    case kExit:
        MakeFrontWindowCurrent();
        PostMessage(frame, WM_CLOSE, 0, 0);
        return 0;
    case kAbout: DialogBox(ProgramInstance, "AboutMORVANTIX", frame, ABOUTDLGPROC); return 0;
    case kHelpSearch: WinHelp(frame, kHelpFile, HELP_PARTIALKEY, LPARAM("")); return 0;
    case kHelpHowTo: WinHelp(frame, kHelpFile, HELP_HELPONHELP, 0); return 0;
    }
    if (id >= kWindowListFirst && id <= kWindowListLast) return DefaultFrame(frame, WM_COMMAND, wParam, lParam);
    if (id >= kFirstRouted && id <= kLastRouted) {
        MakeFrontWindowCurrent();
        RouteMenuCommand(int16_t(id % 100), int16_t(id / 100));
        return 0;
    }
    return DefaultFrame(frame, WM_COMMAND, wParam, lParam);
}

// WM_CLOSE and WM_QUERYENDSESSION: the program ends only when the data
// file was closed.
LRESULT FrameClose(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    CaptureWindow = 0;
    OfferSessionReport(kBeforeExit);
    if (!AbortFlag) CloseDataFileWithPrompt();
    if (QuitFlag) return DefaultFrame(frame, message, wParam, lParam);
    return 0;
}

void FrameDestroy(HWND frame) {
    WinHelp(frame, kHelpFile, HELP_QUIT, 0);
    if (DragDropAvailable) DragAcceptFiles(frame, FALSE);
    if (CurrentPort != 0) ReleasePortDC(CurrentPort);
    PostQuitMessage(0);
}

void FrameWinIniChange() {
    if (Modules.ReadIntlSettings != nullptr) Modules.ReadIntlSettings();
    SavedWindow saved = SaveCurrentWindow();
    for (int16_t i = 0; i < WindowCount; ++i) {
        SetPort(WindowTable[i].window);
        InvalidateRect(WindowTable[i].window, nullptr, FALSE);
    }
    RestoreCurrentWindow(saved);
}

void FrameDropFiles(WPARAM wParam) {
    HDROP drop = HDROP(wParam);
    if (DragDropAvailable && Modules.DropDataFile != nullptr) {
        Modules.DropDataFile(drop);  // finishes the drop itself
        return;
    }
    DragFinish(drop);
}

}  // namespace

LRESULT CALLBACK FRAMEWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The registered messages are numbers known only at run time; 0 is
    // one not registered yet.
    if (message == MenuChangeMessage) {
        ApplyMenuChange(wParam, lParam);
        return 0;
    }
    if (DrawMenuBarMessage != 0 && message == DrawMenuBarMessage) {
        DrawMenuBar(window);
        return 0;
    }
    if (RestoreCaptureMessage != 0 && message == RestoreCaptureMessage) {
        if (SavedCaptureWindow != 0 && IsWindow(SavedCaptureWindow)) SetCapture(SavedCaptureWindow);
        CaptureWindow = 0;
        SavedCaptureWindow = 0;
        return 0;
    }
    switch (message) {
    case WM_CREATE: return FrameCreate(window);
    case WM_ACTIVATEAPP:
        if (wParam && ModalCaptureCount != 0 && RestoreCaptureMessage != 0) {
            PostMessage(window, RestoreCaptureMessage, 0, 0);
        }
        break;
    case WM_COMPACTING:
        if (Modules.FreeUnneededCaches != nullptr) Modules.FreeUnneededCaches();
        return 0;
    case WM_SYSCOLORCHANGE:
        if (Modules.SaveScreenColours != nullptr) Modules.SaveScreenColours();
        break;
    case WM_WININICHANGE:
        FrameWinIniChange();
        PostDeferred(QueueClose, DefaultFontsWindow);
        return 0;
    case WM_DEVMODECHANGE:
        PostDeferred(QueueClose, DefaultFontsWindow);
        return 0;
    case WM_MENUSELECT:
        ShowMenuHelp(window, wParam, lParam);
        return 0;
    case WM_COMMAND: return FrameCommandMessage(window, wParam, lParam);
    case WM_CLOSE:
    case WM_QUERYENDSESSION: return FrameClose(window, message, wParam, lParam);
    case WM_DESTROY:
        FrameDestroy(window);
        return 0;
    case WM_DROPFILES:
        FrameDropFiles(wParam);
        return 0;
    }
    return DefaultFrame(window, message, wParam, lParam);
}
