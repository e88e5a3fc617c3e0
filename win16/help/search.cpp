// search.cpp -- the Search dialog: pick a keyword, list its topics, go to
// one, as in the Windows 3.1 help window.
//
//   Type a word, or select one from the list.     [Cancel]
//   Then choose Show Topics.                      [Show Topics]
//   [keyword typed              ]
//   [keywords, sorted           ]
//   Select a topic, then choose Go To.            [Go To]
//   [topics of the keyword      ]
//
// Typing selects the first keyword that begins with what was typed;
// choosing a keyword in the list types it. Show Topics (Enter, or a double
// click on a keyword) lists the topics of the chosen keyword and makes Go
// To the default; Go To (Enter again, or a double click on a topic) ends
// the dialog with that topic. A keyword that no topic has only beeps.
//
// The dialog is built in memory as a Win16 template and run by the dialog
// manager (DialogBoxIndirectParam), so keys and focus behave as in any
// dialog.
#include <cstring>

#include "win16/help/viewer.h"
#include "win16/kernel/memory.h"
#include "win16/user/dlgtemplate.h"
#include "win16/user/user.h"

namespace {

constexpr int kKeyEditId = 201;
constexpr int kKeywordListId = 202;
constexpr int kShowTopicsId = 203;
constexpr int kTopicListId = 204;
constexpr int kGoToId = 205;

struct SearchState {
    const HelpFile* file;
    const char* key;
    HelpSearchStart start;
    int chosen = -1;
    bool typing = false;   // the edit is being set from the list
};

// --- the template ----------------------------------------------------------------

DialogItemTemplate Item(int x, int y, int cx, int cy, int id, DWORD style, const char* className,
                        const char* text) {
    DialogItemTemplate item;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = (WORD)id;
    item.style = style;
    item.className = className;
    item.text = text;
    return item;
}

HGLOBAL BuildTemplate() {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.x = 20;
    t.y = 20;
    t.cx = 240;
    t.cy = 172;
    t.caption = "Search";
    t.items = {
        Item(6, 6, 164, 18, -1, WS_CHILD | WS_VISIBLE | SS_LEFT, "STATIC",
             "Type a &word, or select one from the list.\nThen choose Show Topics."),
        Item(6, 27, 164, 12, kKeyEditId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
             "EDIT", ""),
        Item(6, 41, 164, 60, kKeywordListId,
             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY, "LISTBOX", ""),
        Item(178, 6, 56, 14, IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "BUTTON", "Cancel"),
        Item(178, 24, 56, 14, kShowTopicsId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, "BUTTON",
             "&Show Topics"),
        Item(6, 108, 164, 10, -1, WS_CHILD | WS_VISIBLE | SS_LEFT, "STATIC",
             "Select a &topic, then choose Go To."),
        Item(6, 120, 164, 44, kTopicListId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY,
             "LISTBOX", ""),
        Item(178, 120, 56, 14, kGoToId, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, "BUTTON",
             "&Go To"),
    };
    return NewDialogTemplateBlock(t);
}

// --- the dialog procedure ----------------------------------------------------------

SearchState* StateOf(HWND dialog) { return (SearchState*)GetWindowLong(dialog, DWL_USER); }

std::string ChosenKeyword(HWND dialog) {
    HWND list = GetDlgItem(dialog, kKeywordListId);
    int sel = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    char text[kHelpMaxKeyword + 1] = "";
    if (sel != LB_ERR && SendMessage(list, LB_GETTEXTLEN, (WPARAM)sel, 0) <= (LRESULT)kHelpMaxKeyword) {
        SendMessage(list, LB_GETTEXT, (WPARAM)sel, (LPARAM)text);
        return text;
    }
    GetDlgItemText(dialog, kKeyEditId, text, sizeof text);
    return text;
}

void ShowTopics(HWND dialog) {
    SearchState* s = StateOf(dialog);
    std::vector<int> topics = FindHelpTopicsByKeyword(*s->file, ChosenKeyword(dialog).c_str());
    HWND list = GetDlgItem(dialog, kTopicListId);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    if (topics.empty()) {
        EnableWindow(GetDlgItem(dialog, kGoToId), FALSE);
        MessageBeep(0);
        return;
    }
    for (int t : topics) {
        LRESULT i = SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s->file->topics[(size_t)t].title.c_str());
        if (i >= 0) SendMessage(list, LB_SETITEMDATA, (WPARAM)i, (LPARAM)t);
    }
    SendMessage(list, LB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dialog, kGoToId), TRUE);
    SendMessage(GetDlgItem(dialog, kShowTopicsId), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessage(dialog, DM_SETDEFID, kGoToId, 0);
    SendMessage(dialog, WM_NEXTDLGCTL, (WPARAM)list, TRUE);
}

void GoTo(HWND dialog) {
    HWND list = GetDlgItem(dialog, kTopicListId);
    int sel = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) {
        MessageBeep(0);
        return;
    }
    StateOf(dialog)->chosen = (int)SendMessage(list, LB_GETITEMDATA, (WPARAM)sel, 0);
    EndDialog(dialog, IDOK);
}

// What was typed selects the first keyword that begins with it.
void KeyTyped(HWND dialog) {
    SearchState* s = StateOf(dialog);
    if (s->typing) return;
    char text[kHelpMaxKeyword + 1];
    GetDlgItemText(dialog, kKeyEditId, text, sizeof text);
    HWND list = GetDlgItem(dialog, kKeywordListId);
    LRESULT found = text[0] ? SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)text) : LB_ERR;
    SendMessage(list, LB_SETCURSEL, found == LB_ERR ? (WPARAM)-1 : (WPARAM)found, 0);
    if (found != LB_ERR) SendMessage(list, LB_SETTOPINDEX, (WPARAM)found, 0);
}

void KeywordPicked(HWND dialog) {
    SearchState* s = StateOf(dialog);
    s->typing = true;
    SetDlgItemText(dialog, kKeyEditId, ChosenKeyword(dialog).c_str());
    s->typing = false;
}

BOOL SearchInit(HWND dialog, LPARAM param) {
    SetWindowLong(dialog, DWL_USER, param);
    SearchState* s = (SearchState*)param;
    HWND list = GetDlgItem(dialog, kKeywordListId);
    for (const std::string& k : ListHelpKeywords(*s->file)) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)k.c_str());
    SendDlgItemMessage(dialog, kKeyEditId, EM_LIMITTEXT, kHelpMaxKeyword, 0);
    SetDlgItemText(dialog, kKeyEditId, s->key);
    if (s->start == HelpSearchStart::TopicsListed) {
        ShowTopics(dialog);
        return FALSE;   // the focus is on the topics already
    }
    return TRUE;
}

BOOL SearchCommand(HWND dialog, WPARAM id, LPARAM lParam) {
    WORD code = HIWORD(lParam);
    switch (id) {
    case kKeyEditId:
        if (code == EN_CHANGE) KeyTyped(dialog);
        return TRUE;
    case kKeywordListId:
        if (code == LBN_SELCHANGE) KeywordPicked(dialog);
        if (code == LBN_DBLCLK) ShowTopics(dialog);
        return TRUE;
    case kTopicListId:
        if (code == LBN_DBLCLK) GoTo(dialog);
        return TRUE;
    case IDOK:
    case kShowTopicsId: ShowTopics(dialog); return TRUE;
    case kGoToId: GoTo(dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    }
    return FALSE;
}

BOOL SearchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return SearchInit(dialog, lParam);
    case WM_COMMAND: return SearchCommand(dialog, wParam, lParam);
    }
    return FALSE;
}

}  // namespace

int RunHelpSearch(HWND owner, const HelpFile& file, const char* key, HelpSearchStart start) {
    HGLOBAL block = BuildTemplate();
    if (!block) return -1;
    SearchState state{&file, key ? key : "", start};
    int answer = DialogBoxIndirectParam(0, block, owner, SearchProc, (LPARAM)&state);
    GlobalFree(block);
    return answer == IDOK ? state.chosen : -1;
}
