// user.h -- USER: windows, messages, dialogs, controls, menus.
//
// Only message boxes and beeps exist so far: the window system arrives
// later. Until then there are no windows, so GetFocus answers 0 and
// IsWindow FALSE, and a message box cannot be drawn: its caption and text
// go to the standard error stream and to the journal below, and it
// answers its default button.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
void MessageBeep(UINT style);
HWND GetFocus();
BOOL IsWindow(HWND window);

// --- stand-in controls for tests ---------------------------------------
struct MessageBoxRecord {
    HWND owner;
    std::string text;     // Windows-1252, as passed
    std::string caption;  // "Error" when the caller passed none
    UINT style;
};
// Every message box shown since the last ClearMessageBoxJournal.
const std::vector<MessageBoxRecord>& GetMessageBoxJournal();
void ClearMessageBoxJournal();
// MessageBeep styles since the last clear.
const std::vector<UINT>& GetBeepJournal();
