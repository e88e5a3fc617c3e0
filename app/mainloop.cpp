// mainloop.cpp -- one turn of the main loop.
//
//   AbortFlag = 0 -> deferred queues -> arrow cursor -> current window and
//   port back -> GetMessage -> accelerators -> key filter -> dispatch
//
// Deferred actions run only here, at the top of a turn, never inside the
// nested loops of dialogs or the progress window. A WM_QUIT fetched ends
// the turn but not the program: only QuitFlag ends the loop (WinMain's).
//
// The key filter drops a typed character that the front window's field
// does not allow (after one try in upper case) with a beep, so no edit
// control ever sees it; key-downs go to the field navigation first, which
// may swallow them. What a field allows is field editing's.
#include <cstring>

#include "app/framework.h"
#include "app/modules.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/memory.h"
#include "platform/port.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "win16/win16.h"

namespace {

constexpr BYTE kBackspace = 8;
constexpr BYTE kTab = 9;
constexpr BYTE kEscape = 27;

bool IsComboBox(HWND window) {
    char name[32] = "";
    GetClassName(window, name, sizeof name);
    return lstrcmpi(name, "ComboBox") == 0;
}

bool CharAllowed(const WindowEntry& entry, BYTE code) { return TestBit(entry.allowedChars, code); }

// The window entry and its port come back to what they were before the
// deferred actions moved them.
void RestoreRememberedWindow(int16_t remembered) {
    CurrentWindowIndex = remembered;
    if (CurrentWindowIndex >= WindowCount) CurrentWindowIndex = 0;
    if (CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowCount && WindowTable[CurrentWindowIndex].window != 0) {
        SetPort(WindowTable[CurrentWindowIndex].window);
    } else {
        CurrentPort = 0;
        CurrentDC = 0;
    }
}

// A typed character the field does not allow is tried once in upper case
// (the message then carries the capital); still refused, it is dropped.
void FilterTypedChar(MSG* msg, const WindowEntry& entry) {
    BYTE code = LOBYTE(msg->wParam);
    if (code == 0 || code == kBackspace || CharAllowed(entry, code)) return;
    char upper = (char)code;
    AnsiUpperBuff(&upper, 1);
    code = (BYTE)upper;
    msg->wParam = code;
    KeyToDispatch = code;
    if (CharAllowed(entry, code)) return;
    KeyToDispatch = 0;
    MessageBeep(0);
}

// The front window becomes current and its field navigation sees the key
// first, with the caret of another window's edit control kept out of the
// way meanwhile.
void RouteKeyDown(MSG* msg, int16_t index) {
    CurrentWindowIndex = index;
    WindowEntry& entry = WindowTable[index];
    bool switched = CurrentPort != (PortKey)entry.window;
    if (switched) {
        SetPort(entry.window);
        HideCaret(entry.editControl);
    }
    if (Modules.FieldKeyDown) Modules.FieldKeyDown(msg);
    if (switched) ShowCaret(entry.editControl);
}

void FilterKeyboardMessage(MSG* msg) {
    KeyToDispatch = LOBYTE(msg->wParam);
    BYTE code = LOBYTE(msg->wParam);
    if (msg->message == WM_CHAR && code != kTab && code != kEscape && IsComboBox(msg->hwnd)) {
        KeyToDispatch = 1;
        return;
    }
    if (MdiClientWindow == 0) return;
    int16_t index = FindWindowEntry(FrontWindow());
    if (index < 0) return;
    if (msg->message == WM_CHAR) {
        FilterTypedChar(msg, WindowTable[index]);
    } else {
        RouteKeyDown(msg, index);
    }
}

}  // namespace

bool RunMainLoopTurn(MSG* msg) {
    int16_t remembered = CurrentWindowIndex;
    AbortFlag = 0;
    RunDeferredQueues();
    if (CaptureWindow == 0) SetCursorCached(LoadCursor(0, IDC_ARROW));
    RestoreRememberedWindow(remembered);

    if (!GetMessage(msg, 0, 0, 0)) return false;
    if (MdiClientWindow != 0 && TranslateMDISysAccel(MdiClientWindow, msg)) return true;
    if (AcceleratorTable != 0 && TranslateAccelerator(FrameWindow, AcceleratorTable, msg)) return true;

    if (msg->message == WM_CHAR || msg->message == WM_KEYDOWN) {
        FilterKeyboardMessage(msg);
    } else {
        KeyToDispatch = 1;
    }
    if (KeyToDispatch == 0) return true;
    TranslateMessage(msg);
    if (msg->message == WM_CHAR && LOBYTE(msg->wParam) == kTab) {
        HWND parent = GetParent(msg->hwnd);
        if (parent != 0) msg->hwnd = parent;
    }
    DispatchMessage(msg);
    return true;
}

int RunMainLoop() {
    MSG msg{};
    while (!QuitFlag) {
        RunMainLoopTurn(&msg);
        // A program whose frame is gone can do nothing more, and would
        // wait for a message for ever.
        if (FrameWindow != 0 && !IsWindow(FrameWindow)) break;
    }
    // A normal end answers 0 to whoever started the program, whatever the
    // last message was (Alt+F4's SC_CLOSE would make the exit code 96).
    return 0;
}
