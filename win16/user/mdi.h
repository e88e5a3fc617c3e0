// mdi.h -- the multiple-document interface: the MDICLIENT class and the
// default procedures of frames and their children.
#pragma once

#include "win16/types.h"

struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;   // the pop-up to which the window list is appended
    UINT idFirstChild;   // command id of the first child in that list
};

struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HINSTANCE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    LONG style;
    LPARAM lParam;
};
typedef MDICREATESTRUCT* LPMDICREATESTRUCT;

#define MDIS_ALLCHILDSTYLES 0x0001
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
BOOL TranslateMDISysAccel(HWND client, LPMSG msg);
UINT ArrangeIconicWindows(HWND parent);
