// sysmetrics.cpp -- GetSystemMetrics: the values of a Windows 3.1 VGA
// screen at 96 dpi (the screen's own width and height), and MessageBeep.
//
// MessageBeep records each beep for tests (GetBeepJournal) and sounds the
// screen's beep; where the screen has no sound, the beep is seen instead:
// the active window's caption flashes once.
#include "win16/screen/screen.h"
#include "win16/user/userint.h"

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return GetScreenWidth();
    case SM_CYSCREEN: return GetScreenHeight();
    case SM_CXVSCROLL: return 17;
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 4;
    case SM_CYDLGFRAME: return 4;
    case SM_CYVTHUMB: return 17;
    case SM_CXHTHUMB: return 17;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return GetScreenWidth();
    case SM_CYFULLSCREEN: return GetScreenHeight() - 20;
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: return 1;
    case SM_CYVSCROLL: return 17;
    case SM_CXHSCROLL: return 17;
    case SM_DEBUG: return 0;
    case SM_SWAPBUTTON: return MouseButtonsSwapped() ? 1 : 0;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXFRAME: return 4;
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 75;
    case SM_CYICONSPACING: return 75;
    case SM_MENUDROPALIGNMENT: return 0;
    case SM_PENWINDOWS: return 0;
    case SM_DBCSENABLED: return 0;
    }
    return 0;
}

namespace {
std::vector<UINT>& BeepLog() {
    static std::vector<UINT> beeps;
    return beeps;
}
}  // namespace

// Long enough to be seen, short enough not to look like a change of window.
constexpr DWORD kBeepFlashMs = 150;

void MessageBeep(UINT style) {
    BeepLog().push_back(style);
    if (SoundScreenBeep()) return;
    HWND active = GetActiveWindow();
    if (active) FlashFrameFor(active, kBeepFlashMs);
}

const std::vector<UINT>& GetBeepJournal() { return BeepLog(); }

void ClearBeepJournal() { BeepLog().clear(); }
