// msgbox.cpp -- MessageBox: a modal dialog built by the dialog manager.
//
// The box: the caption ("Error" when the caller passes none, as Windows
// does), the icon of MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION or
// MB_ICONASTERISK at the left, the text word-wrapped beside it (no "&"
// mnemonics in it), and the buttons of the MB_ type centred below, the
// MB_DEFBUTTONn one the default with the focus. The box is centred on the
// screen. Keyboard answers: Return the focused (default) button, Escape
// IDCANCEL where there is a Cancel button (IDOK in a box with only OK, and
// nothing otherwise), Tab between the buttons, the mnemonics of "&Abort",
// "&Retry", "&Ignore", "&Yes" and "&No". The close box answers as Escape.
//
// Modality: the owner's top-level window is disabled while the box is
// up (MB_APPLMODAL; owner 0 disables nothing); MB_TASKMODAL and
// MB_SYSTEMMODAL disable every top-level window of the program.
//
// Without a person: every box is kept in a journal (GetMessageBoxJournal)
// and, except on the SDL screen, written to standard error. On the headless
// screen the box runs its modal loop on the input the test queued; when
// that input has run out for good the box answers its default button, so
// a test that queues nothing gets the default answer.
#include <cstdio>

#include "win16/gdi/gdi.h"
#include "win16/kernel/strings.h"
#include "win16/screen/screen.h"
#include "win16/user/menuint.h"

namespace {

std::vector<MessageBoxRecord>& Journal() {
    static std::vector<MessageBoxRecord> journal;
    return journal;
}

struct ButtonSet {
    int count;
    int ids[3];
};

const ButtonSet kButtonSets[] = {
    /* MB_OK               */ {1, {IDOK}},
    /* MB_OKCANCEL         */ {2, {IDOK, IDCANCEL}},
    /* MB_ABORTRETRYIGNORE */ {3, {IDABORT, IDRETRY, IDIGNORE}},
    /* MB_YESNOCANCEL      */ {3, {IDYES, IDNO, IDCANCEL}},
    /* MB_YESNO            */ {2, {IDYES, IDNO}},
    /* MB_RETRYCANCEL      */ {2, {IDRETRY, IDCANCEL}},
};

const char* ButtonText(int id) {
    switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    case IDNO: return "&No";
    }
    return "";
}

const ButtonSet& ButtonsOf(UINT style) {
    UINT type = style & MB_TYPEMASK;
    return kButtonSets[type > MB_RETRYCANCEL ? MB_OK : type];
}

int DefaultIndex(UINT style) {
    int which = (int)((style & MB_DEFMASK) >> 8);
    return which < ButtonsOf(style).count ? which : 0;
}

int DefaultAnswer(UINT style) { return ButtonsOf(style).ids[DefaultIndex(style)]; }

LPCSTR IconOf(UINT style) {
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    }
    return nullptr;
}

// What Escape (and the close box) answers; 0 when it does nothing.
int EscapeAnswer(UINT style) {
    const ButtonSet& set = ButtonsOf(style);
    for (int i = 0; i < set.count; ++i) {
        if (set.ids[i] == IDCANCEL) return IDCANCEL;
    }
    return (style & MB_TYPEMASK) == MB_OK ? IDOK : 0;
}

struct BoxData {
    UINT style;
    const char* text;
};

// A DLGTEMPLATE with no items: the dialog manager makes the window; the
// box's procedure adds and places the controls in pixels.
std::vector<uint8_t> EmptyTemplate(const char* caption) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_NOIDLEMSG;
    t.caption = caption;
    std::vector<uint8_t> bytes;
    BuildDialogTemplate(t, &bytes);
    return bytes;
}

struct Layout {
    RECT icon;
    RECT text;
    RECT buttons[3];
    SIZE client;
};

Layout LayOut(const BoxData& box, HDC hdc) {
    Layout l{};
    DWORD units = GetDialogBaseUnits();
    int bx = LOWORD(units), by = HIWORD(units);
    int margin = bx * 2;
    bool icon = IconOf(box.style) != nullptr;
    int textLeft = margin + (icon ? 32 + margin : 0);
    RECT text{0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
    DrawText(hdc, box.text, -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    int textHeight = text.bottom - text.top;
    int bodyHeight = icon && textHeight < 32 ? 32 : textHeight;
    int top = by;
    l.icon = {margin, top, margin + 32, top + 32};
    int textTop = top + (bodyHeight - textHeight) / 2;
    l.text = {textLeft, textTop, textLeft + (text.right - text.left), textTop + textHeight};
    const ButtonSet& set = ButtonsOf(box.style);
    int bw = bx * 10, bh = by * 14 / 8, gap = bx * 2;
    int rowWidth = set.count * bw + (set.count - 1) * gap;
    int width = l.text.right + margin;
    if (width < rowWidth + 2 * margin) width = rowWidth + 2 * margin;
    int buttonTop = top + bodyHeight + by;
    int x = (width - rowWidth) / 2;
    for (int i = 0; i < set.count; ++i) {
        l.buttons[i] = {x, buttonTop, x + bw, buttonTop + bh};
        x += bw + gap;
    }
    l.client = {width, buttonTop + bh + by * 3 / 4};
    return l;
}

HWND AddControl(HWND box, const char* cls, const char* text, DWORD style, const RECT& r, int id) {
    return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, box, (HMENU)(uintptr_t)id, 0, nullptr);
}

void CentreOnScreen(HWND box, SIZE client) {
    RECT r{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&r, (DWORD)GetWindowLong(box, GWL_STYLE), FALSE, (DWORD)GetWindowLong(box, GWL_EXSTYLE));
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    SetWindowPos(box, 0, x < 0 ? 0 : x, y < 0 ? 0 : y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL InitBox(HWND box, const BoxData* data) {
    SetWindowLong(box, DWL_USER, (LPARAM)data);
    HDC hdc = GetDC(box);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    Layout l = LayOut(*data, hdc);
    SelectObject(hdc, old);
    ReleaseDC(box, hdc);
    if (LPCSTR icon = IconOf(data->style)) {
        HWND s = AddControl(box, "STATIC", "", SS_ICON, l.icon, -1);
        if (s) SendMessage(s, STM_SETICON, (WPARAM)LoadIcon(0, icon), 0);
    }
    AddControl(box, "STATIC", data->text, SS_LEFT | SS_NOPREFIX, l.text, -1);
    const ButtonSet& set = ButtonsOf(data->style);
    int def = DefaultIndex(data->style);
    HWND focus = 0;
    for (int i = 0; i < set.count; ++i) {
        DWORD style = WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND b = AddControl(box, "BUTTON", ButtonText(set.ids[i]), style, l.buttons[i], set.ids[i]);
        if (i == def) focus = b;
    }
    SendMessage(box, DM_SETDEFID, (WPARAM)set.ids[def], 0);
    CentreOnScreen(box, l.client);
    if (!EscapeAnswer(data->style)) EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    if (focus) DialogSetFocus(box, focus);
    return FALSE;  // the focus is set
}

BOOL BoxCommand(HWND box, WPARAM id) {
    const BoxData* data = (const BoxData*)GetWindowLong(box, DWL_USER);
    if (!data) return FALSE;
    int answer = (int)id;
    if (answer == IDCANCEL) answer = EscapeAnswer(data->style);
    const ButtonSet& set = ButtonsOf(data->style);
    for (int i = 0; i < set.count; ++i) {
        if (set.ids[i] == answer) {
            EndDialog(box, answer);
            return TRUE;
        }
    }
    return TRUE;
}

BOOL MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitBox(box, (const BoxData*)lParam);
    case WM_COMMAND: return BoxCommand(box, wParam);
    }
    return FALSE;
}

void Report(const MessageBoxRecord& r) {
    if (GetScreenKind() == ScreenKind::Sdl) return;
    char line[2048];
    std::string both = r.caption + ": " + r.text;
    Utf8FromWin1252(both.c_str(), both.size(), line, sizeof line);
    std::fprintf(stderr, "%s\n", line);
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    MessageBoxRecord r{owner, text ? text : "", caption ? caption : "Error", style};
    Journal().push_back(r);
    EnsureUserStarted();
    Report(r);
    if (owner && !IsWindow(owner)) owner = 0;
    BoxData data{style, r.text.c_str()};
    std::vector<uint8_t> bytes = EmptyTemplate(r.caption.c_str());
    HWND box = CreateDialogIndirectParam(0, bytes.data(), owner, MessageBoxProc, (LPARAM)&data);
    if (!box) return 0;  // Windows answers 0 when there is no memory for the box
    ModalScope scope = (style & (MB_TASKMODAL | MB_SYSTEMMODAL)) ? ModalScope::AllWindows : ModalScope::Owner;
    return RunModalDialog(box, owner, scope, DefaultAnswer(style));
}

const std::vector<MessageBoxRecord>& GetMessageBoxJournal() { return Journal(); }

void ClearMessageBoxJournal() {
    Journal().clear();
    ClearBeepJournal();
}
