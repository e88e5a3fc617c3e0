// mdiint.h -- what the MDI files share: the state of one MDICLIENT window
// and the steps that the client (mdi.cpp), the frame's default procedure
// (mdiframe.cpp) and the children's (mdichild.cpp) all take. Program code
// never includes it.
//
//   frame (the program's top-level window, DefFrameProc)
//     +-- MDICLIENT (mdi.cpp; its state below, through its extra bytes)
//           +-- child, child, ... (the program's classes, DefMDIChildProc)
#pragma once

#include <string>
#include <vector>

#include "win16/user/window.h"

struct MdiClient {
    HWND client = 0;
    HWND frame = 0;           // the client's parent
    HMENU windowMenu = 0;     // the pop-up that carries the window list
    UINT firstId = 0;         // the id of the first child
    std::vector<HWND> children;  // creation order; children[i] has the id
                                 // firstId + i, so ids stay contiguous
    HWND active = 0;          // the active child, or 0
    HWND maximised = 0;       // the child whose system menu and restore
                              // button are in the frame's menu bar, or 0
    std::string frameTitle;   // the frame's own title while a child is
                              // maximised (its caption is then joined)
    int listed = 0;           // window-list items now in windowMenu, not
                              // counting the separator before them
    DWORD scrollBars = 0;     // WS_HSCROLL / WS_VSCROLL the client was made
                              // with: the bars it may show
    bool measuring = false;   // the bars are being recomputed or the
                              // children moved by a scroll
    // Invariant: maximised is 0 or a child in `children` with WS_MAXIMIZE;
    // active is 0 or a child of the client.
};

// The state of an MDICLIENT window, or nullptr when `client` is none.
MdiClient* MdiClientOf(HWND client);
// The state of the client that holds MDI child `child`, or nullptr.
MdiClient* MdiClientOfChild(HWND child);

// Activates `child` (0: none) as WM_MDIACTIVATE does: the old one gets
// WM_NCACTIVATE(FALSE) and WM_MDIACTIVATE(FALSE, MAKELONG(new, old)), the
// new one comes to the top, gets WM_NCACTIVATE(TRUE), WM_MDIACTIVATE(TRUE,
// MAKELONG(new, old)) and, when the frame is active, the focus. When the
// old one was maximised, the new one is maximised and the old restored.
void ActivateMdiChild(HWND client, HWND child);

// Shows the client's scroll bars only while a child reaches outside its
// client area (none while a child is maximised), each with the range that
// brings every child into view and position 0 at the present view.
void CalcClientScroll(HWND client);

// The window rectangle (client coordinates of the MDI client) that a
// maximised child fills: its frame and caption just outside the client.
RECT MaximisedChildRect(HWND client, HWND child);

// --- the frame's menu bar and caption (mdiframe.cpp) ------------------------
// The window list at the end of the window menu: a separator and one
// "&n Title" item a child (at most nine), the active one checked.
void RebuildWindowList(MdiClient* c);
void RemoveWindowList(MdiClient* c);
// A child was maximised: its system menu and restore button go into the
// frame's menu bar and the frame's caption becomes "Frame - [Child]".
void ShowChildInFrame(MdiClient* c, HWND child);
// The maximised child was restored, minimised or went: the bar and the
// caption are the frame's own again.
void HideChildFromFrame(MdiClient* c);
// Writes the frame's caption from frameTitle and the maximised child.
void ComposeFrameTitle(MdiClient* c);
