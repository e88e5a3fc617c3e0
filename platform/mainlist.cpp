// mainlist.cpp -- scrolling the current window's main list (list 9) from
// code, as its scroll bar would scroll it.
//
// Window modules move the cursor through the rows of list 9 and must bring
// the next row into view. The scrolling itself (the new top row, the
// pixels, the handlers that draw the rows exposed) is the framework's; the
// platform reaches it through gPlatformHooks.ScrollList and only names the
// list and its bar.
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/wintable.h"

void ScrollMainList(int16_t code) {
    if (gPlatformHooks.ScrollList == nullptr) return;
    int16_t listIndex = FindListEntry(kMainListId);
    HWND bar = GetControlHwnd(kMainListId);
    gPlatformHooks.ScrollList(bar, listIndex, code);
}

void ScrollMainListQuiet(int16_t code) {
    // The scroll may repaint and call the kind's handlers; none of them
    // may enter a field while the caller is between two.
    int16_t index = CurrentWindowIndex;
    int16_t savedMode = CurrentWindowEntry()->editMode;
    CurrentWindowEntry()->editMode = 0;
    ScrollMainList(code);
    if (index >= 0 && index < WindowCount) WindowTable[index].editMode = savedMode;
}
