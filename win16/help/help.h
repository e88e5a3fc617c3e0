// help.h -- WinHelp and the help viewer.
//
// WinHelp opens the stand-in's own help viewer (viewer.cpp) on a topic of
// a help file in our own format (helpfile.h). The file is the one the
// caller names: a bare name ("MORVNTX.HLP") lies beside the executable
// (GetModuleFileName); a name with a folder part is used as given. It is
// never looked for anywhere else.
//
// Reproduced: one help window for the program, reused by every call;
// HELP_CONTEXT by context number, HELP_CONTENTS, HELP_KEY and
// HELP_PARTIALKEY with the Search dialog, HELP_HELPONHELP, HELP_QUIT.
// Left out: the other commands (they answer FALSE), menus, bookmarks,
// annotations, history lists, pop-up topics and secondary windows.
#pragma once

#include <string>

#include "win16/types.h"

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_KEY 0x0101
#define HELP_PARTIALKEY 0x0105

// data: HELP_CONTEXT the context number; HELP_KEY and HELP_PARTIALKEY a
// Windows-1252 keyword (LPCSTR), which is why it is pointer-wide here.
// TRUE when the help window shows what was asked (HELP_QUIT: always).
// A help file that is missing or damaged, or a topic that is not in it,
// is reported to the person in a message box and answers FALSE.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, LPARAM data);

// --- stand-in controls for tests -------------------------------------------
// What the help window shows now.
struct HelpViewerState {
    HWND window = 0;      // 0 when the help window is not open
    HWND topicPane = 0;   // the scrolling text
    int topic = -1;       // index in the file
    std::string title;    // the topic's title
    int backDepth = 0;    // topics that Back can return to
    int scrollTop = 0;    // first pixel row of the text shown
    int textHeight = 0;   // height of the whole laid-out text
};
HelpViewerState GetHelpViewerState();

// The links of the shown topic, numbered in their order: the rectangle of
// the first line of link `link` in the topic pane's client coordinates as
// it is scrolled now, and the topic it leads to. FALSE when there is no
// such link.
int GetHelpLinkCount();
BOOL GetHelpLinkRect(int link, LPRECT rect, int* target);

// The folder that a bare help file name is looked for in, instead of the
// executable's (a Linux path); an empty one restores the executable's.
void SetHelpFileFolder(const char* folder);
