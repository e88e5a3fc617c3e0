// syscolor.cpp -- the system colours.
//
// The Windows 3.1 "Windows Default" scheme of a 16-colour display, the one
// a person remembers: grey desktop, navy title bars and selection, white
// windows, grey buttons. SetSysColors changes the colours for the session
// only; telling the windows (WM_SYSCOLORCHANGE) is USER's part. An index
// outside COLOR_SCROLLBAR .. COLOR_BTNHIGHLIGHT answers 0 and is ignored
// by SetSysColors.
#include "win16/gdi/gdi.h"

namespace {

constexpr int kColourCount = COLOR_ENDCOLORS + 1;

const COLORREF kDefaultScheme[kColourCount] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};

COLORREF* Colours() {
    static COLORREF colours[kColourCount];
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < kColourCount; ++i) {
            colours[i] = kDefaultScheme[i];
        }
        filled = true;
    }
    return colours;
}

}  // namespace

DWORD GetSysColor(int index) {
    if (index < 0 || index >= kColourCount) {
        return 0;
    }
    return Colours()[index];
}

void SetSysColors(int count, const int* indexes, const COLORREF* colours) {
    if (indexes == nullptr || colours == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (indexes[i] >= 0 && indexes[i] < kColourCount) {
            Colours()[indexes[i]] = colours[i] & 0x00FFFFFFu;
        }
    }
}

void ResetSysColors() {
    for (int i = 0; i < kColourCount; ++i) {
        Colours()[i] = kDefaultScheme[i];
    }
}
