// msgbox.cpp -- message boxes and beeps before the window system exists.
//
// A message box with a NULL caption is captioned "Error", as on Windows.
// Without windows nothing can be drawn, so the box is written to standard
// error (so that a person still sees why the program stopped) and kept in
// a journal for tests; it answers its default button.
// FIXME: replace with the real modal dialog when windows exist.
#include <cstdio>

#include "win16/kernel/strings.h"
#include "win16/user/user.h"

namespace {

std::vector<MessageBoxRecord>& Journal() {
    static std::vector<MessageBoxRecord> journal;
    return journal;
}

std::vector<UINT>& Beeps() {
    static std::vector<UINT> beeps;
    return beeps;
}

// The buttons of each MB_ type in order; the default button picks one.
int DefaultAnswer(UINT style) {
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},
        {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL},
    };
    UINT type = style & MB_TYPEMASK;
    if (type > MB_RETRYCANCEL) {
        type = MB_OK;
    }
    UINT which = (style & MB_DEFMASK) >> 8;
    return kButtons[type][which > 2 ? 0 : which];
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    MessageBoxRecord r{owner, text ? text : "", caption ? caption : "Error", style};
    Journal().push_back(r);
    char line[2048];
    std::string both = r.caption + ": " + r.text;
    Utf8FromWin1252(both.c_str(), both.size(), line, sizeof line);
    std::fprintf(stderr, "%s\n", line);
    return DefaultAnswer(style);
}

void MessageBeep(UINT style) { Beeps().push_back(style); }

HWND GetFocus() { return 0; }

BOOL IsWindow(HWND) { return FALSE; }

const std::vector<MessageBoxRecord>& GetMessageBoxJournal() { return Journal(); }

void ClearMessageBoxJournal() {
    Journal().clear();
    Beeps().clear();
}

const std::vector<UINT>& GetBeepJournal() { return Beeps(); }
