// pages.cpp -- button pages, refusals and the question about unrecorded
// changes.
#include "app/pages.h"

#include <cstring>

#include "app/framework.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "platform/menus.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "win16/win16.h"

namespace {

// Shows, hides and greys groups of buttons in the current window, and stops actions by showing a
// message and setting AbortFlag. The page functions walk the window's controls through
// ForEachPageControl and read a control's id as two digits, the tens giving its page and the units
// its role. ShowButtonPage also keeps the window entry's defaultButton and cancelButton in step
// with what it shows and hides. The refusals and AskRecordChanges return normally after setting
// AbortFlag, so a caller has to test the flag before going on.
constexpr int16_t kMessages = 20071;
constexpr int16_t kCancelTitleItem = 6;
constexpr int16_t kKindOpenItem = 14;
constexpr int16_t kChangedItem = 15;
constexpr int16_t kRecordedNoteItem = 16;
constexpr int16_t kEraseTextItem = 17;
constexpr int16_t kRecordChangesAlert = 312;
constexpr int16_t kCancelAnswer = 1;
constexpr int16_t kPagedControlLimit = 60;
constexpr int16_t kControlsPerPage = 10;
constexpr int kTitleBytes = 256;

void InvalidatePageControl(HWND window, HWND control, int16_t id) {
    RECT r;
    GetChildBounds(control, &r);
    // The default button's area grows by two pixels on each side, so that anything drawn just
    // around it is repainted too.
    if (id % kControlsPerPage == 0) InflateRect(&r, 2, 2);
    InvalidateRect(window, &r, FALSE);
}

// The controls of the pages: not the edit control, not the lists' scroll
// bars (4096 and above), and only ids below 60.
template <typename Visit>
void ForEachPageControl(WindowEntry* e, Visit visit) {
    for (HWND c = FirstControl(e->window); c != 0; c = NextSiblingWindow(c)) {
        // The cast turns an id of 0xFFFF into -1. The lower bound must drop it, because -1 / 10 is
        // 0 and would count as page 0.
        int16_t id = int16_t(GetDlgCtrlID(c));
        if (id >= 0 && id < kPagedControlLimit) visit(c, id);
    }
}

}  // namespace

void ShowButtonPage(int16_t page, bool redraw) {
    WindowEntry* e = CurrentWindowEntry();
    char cancel[kTitleBytes];
    GetIndString(cancel, kMessages, kCancelTitleItem);
    ForEachPageControl(e, [&](HWND c, int16_t id) {
        bool show = id / kControlsPerPage == page;
        // A control already in the wanted state is skipped, and the entry's button fields stay as
        // they are.
        if ((IsWindowVisible(c) != 0) == show) return;
        char title[kTitleBytes] = "";
        GetWindowText(c, title, sizeof title);
        if (std::strcmp(title, cancel) == 0) {
            // Controls come in sibling order, so the new page's button may be met before the old
            // one. Clearing the field only when it still holds the hidden control keeps the new
            // button from being lost.
            if (show) e->cancelButton = c;
            else if (e->cancelButton == c) e->cancelButton = 0;
        }
        if (id % kControlsPerPage == 0) {
            // A hidden button is never pressed by Enter.
            if (show) e->defaultButton = c;
            else if (e->defaultButton == c) e->defaultButton = 0;
        }
        ShowWindow(c, show ? SW_SHOW : SW_HIDE);
        if (redraw) InvalidatePageControl(e->window, c, id);
    });
}

void UpdatePageButtons(int16_t page) {
    WindowEntry* e = CurrentWindowEntry();
    bool unrecorded = (e->windowFlags & kWindowUnrecorded) != 0;
    ForEachPageControl(e, [&](HWND c, int16_t id) {
        if (id / kControlsPerPage != page || id % kControlsPerPage != 2) return;
        bool disabled = (GetWindowLong(c, GWL_STYLE) & WS_DISABLED) != 0;
        if (disabled != unrecorded) SetDisabledStyle(c, unrecorded);
    });
}

void RefuseWhileKindOpen(const char* message, int16_t kind) {
    // With several refusals called in a row, only the first that applies shows its message.
    if (AbortFlag) return;
    int16_t index = FindWindowKind(kind);
    if (index < 0) return;
    char title[kTitleBytes] = "";
    GetWindowText(WindowTable[index].window, title, sizeof title);
    MessageAlertParam(message, title, "", "", kMessages, kKindOpenItem);
    AbortFlag = 1;
}

void RefuseWhileKindOpenInd(int16_t list, int16_t item, int16_t kind) {
    char message[kTitleBytes];
    GetIndString(message, list, item);
    RefuseWhileKindOpen(message, kind);
}

void RefuseWhileChanged() {
    MessageAlertInd(kMessages, kChangedItem);
    AbortFlag = 1;
}

int16_t AskRecordChanges(bool withNote) {
    char title[kTitleBytes] = "";
    // Without a current window the question is still asked, with an empty title.
    if (CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowCount) {
        GetWindowText(CurrentWindowEntry()->window, title, sizeof title);
    }
    char note[kTitleBytes] = "";
    if (withNote) GetIndString(note, kMessages, kRecordedNoteItem);
    ParamText(title, note, "", "");
    int16_t item = QuestionAlert(kRecordChangesAlert);
    if (item <= kCancelAnswer) {
        AbortFlag = 1;
        return 0;
    }
    // Item 2 becomes 1, which leaves 0 to mean Cancel.
    return int16_t(item - 1);
}

void ResetEraseItem() {
    char text[kTitleBytes];
    GetIndString(text, kMessages, kEraseTextItem);
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}
