// Dialog manager conformance: templates, the modal loop, keyboard
// navigation, default buttons and the item helpers, on the headless screen.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/win16/user/usertest.h"
#include "win16/kernel/file.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/strings.h"
#include "win16/user/dlgtemplate.h"

namespace {

// A Win16 DLGTEMPLATE as a program builds one at run time.
std::vector<uint8_t> BuildTemplate(DWORD style, const char* caption, const std::vector<DialogItemTemplate>& items) {
    DialogTemplate t;
    t.style = style;
    t.x = 20;
    t.y = 20;
    t.cx = 180;
    t.cy = 90;
    t.caption = caption;
    t.items = items;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(BuildDialogTemplate(t, &bytes));
    return bytes;
}

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr WORD kPrint = 10, kLeft = 11, kRight = 12;

std::vector<uint8_t> OptionsTemplate() {
    return BuildTemplate(kDialogStyle, "Options",
                         {
                             {10, 10, 80, 12, kPrint, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, "BUTTON", "&Print"},
                             {10, 26, 80, 12, kLeft, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, "BUTTON", "&Left"},
                             {10, 40, 80, 12, kRight, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, "BUTTON", "&Right"},
                             {10, 60, 40, 14, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "BUTTON", "OK"},
                             {60, 60, 40, 14, IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "BUTTON", "Cancel"},
                             {120, 10, 50, 10, 20, WS_CHILD | WS_VISIBLE | SS_LEFT, "STATIC", "Copies:"},
                         });
}

struct DialogLog {
    std::vector<WPARAM> commands;
    UINT printCheckedAtEnd = 99;
    HWND focusAtInit = 0;
    int focusIdAtInit = 0;
};
DialogLog gLog;

BOOL OptionsProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        gLog.focusAtInit = (HWND)wParam;
        gLog.focusIdAtInit = GetDlgCtrlID((HWND)wParam);
        return TRUE;
    case WM_COMMAND:
        gLog.commands.push_back(wParam);
        if (wParam == IDOK || wParam == IDCANCEL) {
            gLog.printCheckedAtEnd = IsDlgButtonChecked(dlg, kPrint);
            EndDialog(dlg, (int)wParam);
        }
        return TRUE;
    }
    return FALSE;
}

void PushShiftTab() {
    PushScreenKeyDown(VK_SHIFT);
    PushScreenKey(VK_TAB);
    PushScreenKeyUp(VK_SHIFT);
}

// Takes messages through IsDialogMessage, as a modeless dialog's loop does.
void PumpDialog(HWND dlg) {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessage(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

class DialogTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        gLog = DialogLog{};
        owner = CreateTestWindow();
        PumpUntilIdle();
    }
    int RunOptions() {
        std::vector<uint8_t> bytes = OptionsTemplate();
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        int r = DialogBoxIndirectParam(0, h, owner, OptionsProc, 0);
        GlobalFree(h);
        return r;
    }
    HWND CreateOptions() {
        std::vector<uint8_t> bytes = OptionsTemplate();
        HWND dlg = CreateDialogIndirectParam(0, bytes.data(), owner, OptionsProc, 0);
        ShowWindow(dlg, SW_SHOW);
        PumpDialog(dlg);
        return dlg;
    }
    HWND owner = 0;
};

// Windows: Tab walks the WS_TABSTOP controls in template order, Shift+Tab
// walks back; Return presses the focused push button, else the default
// one; Escape is IDCANCEL; Space toggles the focused check box.
TEST_F(DialogTest, ModalDialogWalkedWithTabReturnAndEscape) {
    struct Case {
        void (*keys)();
        int result;
        UINT printChecked;
        const char* why;
    };
    const Case kCases[] = {
        {[] { PushScreenKey(VK_RETURN); }, IDOK, 0, "Return presses the default button"},
        {[] { PushScreenKey(VK_ESCAPE); }, IDCANCEL, 0, "Escape is IDCANCEL"},
        {[] { for (int i = 0; i < 3; ++i) PushScreenKey(VK_TAB); PushScreenKey(VK_RETURN); },
         IDCANCEL, 0, "Tab reaches Cancel, which becomes the default"},
        {[] { PushShiftTab(); PushScreenKey(VK_RETURN); }, IDCANCEL, 0, "Shift+Tab wraps back to Cancel"},
        {[] { PushScreenKey(VK_SPACE); PushScreenKey(VK_RETURN); }, IDOK, 1,
         "Space checks the focused box; Return still means OK"},
        {[] { PushScreenKey(VK_TAB); PushScreenKey(VK_RETURN); }, IDOK, 0,
         "on a radio button Return goes to the default button"},
        {[] {}, IDCANCEL, 0, "no input at all: the headless box is cancelled"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        gLog = DialogLog{};
        c.keys();
        EXPECT_EQ(RunOptions(), c.result);
        EXPECT_EQ(gLog.printCheckedAtEnd, c.printChecked);
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
        ClearScreenEvents();
    }
}

// A procedure that ignores every command, as one written for a dialog that
// only a button of its own would end; counts the IDCANCELs it is sent.
int gCancelsSeen = 0;
int gIdleTurns = 0;
BOOL IgnoreCommandsProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && wParam == IDCANCEL) ++gCancelsSeen;
    return message == WM_INITDIALOG;
}

// A dialog with no control that can take the focus takes it itself, as
// on Windows, so that Escape reaches it; one that no button can end then
// ends on that Escape as IDCANCEL even when its procedure ignores the
// command (Windows would leave it up for good). Where a button can end it,
// the procedure's choice stands and only the headless fallback ends it,
// once the input has run out (with its own, second IDCANCEL).
TEST_F(DialogTest, EscapeEndsADialogThatNoButtonCanEnd) {
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    const DialogItemTemplate kWait = {10, 10, 120, 10, 20, WS_CHILD | WS_VISIBLE | SS_LEFT, "STATIC", "Please wait."};
    struct Case {
        std::vector<DialogItemTemplate> items;
        bool endsOnEscape;
        int cancelsSeen;
        const char* why;
    };
    const Case kCases[] = {
        {{kWait}, true, 1, "no buttons: the dialog itself has the focus"},
        {{kWait, {10, 60, 40, 14, IDOK, kButton | WS_DISABLED, "BUTTON", "OK"}}, true, 1, "a disabled OK"},
        {{kWait, {10, 60, 40, 14, IDCANCEL, kButton | WS_DISABLED, "BUTTON", "Cancel"}}, true, 0,
         "a disabled Cancel is not sent"},
        {{kWait, {10, 60, 40, 14, IDOK, kButton, "BUTTON", "OK"}}, false, 2, "OK can end it"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        gCancelsSeen = 0;
        DialogTemplate t;
        t.style = kDialogStyle;
        t.cx = 180;
        t.cy = 90;
        t.items = c.items;
        HGLOBAL h = NewDialogTemplateBlock(t);
        ASSERT_NE(h, 0);
        PushScreenKey(VK_ESCAPE);
        gIdleTurns = 0;
        SetHeadlessIdleHook([](void*) { ++gIdleTurns; }, nullptr);
        EXPECT_EQ(DialogBoxIndirectParam(0, h, owner, IgnoreCommandsProc, 0), IDCANCEL);
        SetHeadlessIdleHook(nullptr, nullptr);
        EXPECT_EQ(gIdleTurns == 0, c.endsOnEscape) << "ended on the Escape, not by the headless fallback";
        EXPECT_EQ(gCancelsSeen, c.cancelsSeen);
        GlobalFree(h);
        ClearScreenEvents();
    }
}

// Windows: WM_INITDIALOG's wParam is the first tab stop, and the focus
// goes there when the procedure answers TRUE; the owner is disabled while
// the modal dialog runs.
TEST_F(DialogTest, ModalDialogDisablesOwnerAndFocusesFirstTabStop) {
    static HWND seenOwner;
    static BOOL ownerEnabled;
    static HWND focus;
    seenOwner = owner;
    SetHeadlessIdleHook(
        [](void*) {
            ownerEnabled = IsWindowEnabled(seenOwner);
            focus = GetFocus();
        },
        nullptr);
    RunOptions();
    SetHeadlessIdleHook(nullptr, nullptr);
    EXPECT_FALSE(ownerEnabled);
    ASSERT_NE(gLog.focusAtInit, 0);
    EXPECT_EQ(gLog.focusIdAtInit, kPrint);
    EXPECT_EQ(focus, gLog.focusAtInit);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// Windows: the arrow keys move within a WS_GROUP group, wrapping at its
// ends; an auto radio button checks itself as it gets the focus.
TEST_F(DialogTest, ArrowKeysMoveWithinRadioGroup) {
    HWND dlg = CreateOptions();
    HWND left = GetDlgItem(dlg, kLeft), right = GetDlgItem(dlg, kRight);
    SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)left, TRUE);
    PumpDialog(dlg);
    CheckRadioButton(dlg, kLeft, kRight, kLeft);
    PushScreenKey(VK_DOWN);
    PumpDialog(dlg);
    EXPECT_EQ(GetFocus(), right);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRight), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kLeft), 0u);
    PushScreenKey(VK_DOWN);
    PumpDialog(dlg);
    EXPECT_EQ(GetFocus(), left) << "the group wraps round";
    EXPECT_EQ(IsDlgButtonChecked(dlg, kLeft), 1u);
    EXPECT_EQ(GetNextDlgGroupItem(dlg, left, TRUE), right);
    EXPECT_EQ(GetNextDlgTabItem(dlg, left, FALSE), GetDlgItem(dlg, IDOK)) << "one tab stop per group";
    DestroyWindow(dlg);
}

// Windows: a mnemonic typed with Alt (or alone, where the focus takes no
// characters) clicks its button; a static's mnemonic would move on.
TEST_F(DialogTest, MnemonicsClickTheirButton) {
    HWND dlg = CreateOptions();
    SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, IDOK), TRUE);
    PushScreenChar('p');
    PumpDialog(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kPrint), 1u);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kPrint));
    PushScreenKeyDown(VK_MENU);
    PushScreenChar('r');
    PushScreenKeyUp(VK_MENU);
    PumpDialog(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRight), 1u);
    DestroyWindow(dlg);
}

// Windows: the focused push button is the default while it has the focus;
// when the focus leaves the push buttons the dialog's default comes back.
TEST_F(DialogTest, DefaultButtonFollowsFocus) {
    HWND dlg = CreateOptions();
    HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
    auto isDefault = [](HWND b) { return (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0; };
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)cancel, TRUE);
    EXPECT_TRUE(isDefault(cancel));
    EXPECT_FALSE(isDefault(ok));
    SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dlg, kPrint), TRUE);
    EXPECT_TRUE(isDefault(ok));
    EXPECT_FALSE(isDefault(cancel));
    SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_TRUE(isDefault(cancel));
    EXPECT_EQ(LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)), IDCANCEL);
    DestroyWindow(dlg);
}

// Windows: a push button pressed with the mouse takes the default look as
// soon as it has the focus, before the button comes up; a click on a
// control that is not a push button gives the look back to the dialog's
// default. Return then presses what shows as the default.
TEST_F(DialogTest, ClickedPushButtonTakesTheDefaultLook) {
    constexpr WORD kHelp = 30;
    std::vector<uint8_t> bytes = BuildTemplate(
        kDialogStyle, "Options",
        {
            {10, 10, 80, 12, kPrint, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, "BUTTON", "&Print"},
            {10, 60, 40, 14, IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "BUTTON", "OK"},
            {60, 60, 40, 14, kHelp, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "BUTTON", "&Help"},
        });
    HWND dlg = CreateDialogIndirectParam(0, bytes.data(), owner, OptionsProc, 0);
    ShowWindow(dlg, SW_SHOW);
    PumpDialog(dlg);
    HWND ok = GetDlgItem(dlg, IDOK), help = GetDlgItem(dlg, kHelp), print = GetDlgItem(dlg, kPrint);
    auto isDefault = [](HWND b) { return (SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0; };
    POINT h = OnScreen(help, 5, 5);
    PushScreenButtonDown(h.x, h.y);
    PumpDialog(dlg);
    EXPECT_EQ(GetFocus(), help);
    EXPECT_TRUE(isDefault(help)) << "the look moves at button-down";
    EXPECT_FALSE(isDefault(ok));
    PushScreenButtonUp(h.x, h.y);
    PumpDialog(dlg);
    EXPECT_EQ(gLog.commands, std::vector<WPARAM>{kHelp});
    PushScreenKey(VK_RETURN);
    PumpDialog(dlg);
    EXPECT_EQ(gLog.commands, (std::vector<WPARAM>{kHelp, kHelp})) << "Return presses the focused button";

    POINT p = OnScreen(print, 3, 3);
    PushScreenClick(p.x, p.y);
    PumpDialog(dlg);
    EXPECT_EQ(GetFocus(), print);
    EXPECT_TRUE(isDefault(ok)) << "the dialog's default comes back";
    EXPECT_FALSE(isDefault(help));
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID)) << "the default id never moved";
    DestroyWindow(dlg);
}

// A folder of files made for one test, and the current folder put back.
class DirFolder {
public:
    DirFolder() {
        char name[] = "/tmp/dlgdirXXXXXX";
        if (mkdtemp(name)) {
            char real[PATH_MAX];
            base = realpath(name, real) ? real : name;
        }
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) saved = cwd;
        for (const char* f : kFiles) Touch(base + "/" + f);
        mkdir((base + "/Backups").c_str(), 0700);
        Touch(base + "/Backups/MAY.DAT");
    }
    ~DirFolder() {
        if (!saved.empty()) (void)chdir(saved.c_str());
        for (const char* f : kFiles) std::remove((base + "/" + f).c_str());
        std::remove((base + "/Backups/MAY.DAT").c_str());
        rmdir((base + "/Backups").c_str());
        rmdir(base.c_str());
    }
    static void Touch(const std::string& path) {
        if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
    }
    static constexpr const char* kFiles[] = {"ACCOUNTS.DAT", "notes.txt"};
    std::string base, saved;
};

// Windows: DlgDirList enters the path's folder, leaves only the file part
// in the path, fills the list through LB_DIR and shows the folder in the
// static; DlgDirSelect gives a folder as "name\" and a drive as "c:"
// (TRUE), a file as its name (FALSE). A folder that cannot be entered
// changes nothing.
TEST_F(DialogTest, DlgDirListAndSelectWalkTheFolders) {
    constexpr int kList = 40, kPath = 41;
    DirFolder folder;
    ASSERT_FALSE(folder.base.empty());
    HWND dlg = CreateTestWindow(WS_POPUP | WS_VISIBLE, {50, 50, 350, 300}, "Files");
    HWND list = CreateTestChild(dlg, WS_CHILD | WS_VISIBLE | WS_BORDER, {10, 30, 200, 200}, kList, "LISTBOX");
    CreateTestChild(dlg, WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, {10, 5, 290, 25}, kPath, "STATIC");
    auto items = [&] {
        std::vector<std::string> out;
        char text[256];
        for (int i = 0; i < (int)SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
            SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            out.push_back(text);
        }
        return out;
    };
    auto shown = [&] {
        char text[300];
        GetDlgItemText(dlg, kPath, text, sizeof text);
        return std::string(text);
    };

    char spec[300];
    std::snprintf(spec, sizeof spec, "%s\\*.dat", folder.base.c_str());
    ASSERT_TRUE(DlgDirList(dlg, spec, kList, kPath, DDL_DIRECTORY | DDL_DRIVES));
    EXPECT_STREQ(spec, "*.dat");
    EXPECT_EQ(items(), (std::vector<std::string>{"ACCOUNTS.DAT", "[..]", "[Backups]", "[-c-]"}));
    EXPECT_EQ(shown(), folder.base);

    struct SelectCase { int index; const char* want; BOOL isFolder; const char* why; };
    const SelectCase kCases[] = {
        {0, "ACCOUNTS.DAT", FALSE, "a file as it stands"},
        {2, "Backups\\", TRUE, "a folder without brackets, ready for a path"},
        {3, "c:", TRUE, "a drive as its letter and colon"},
    };
    for (const SelectCase& c : kCases) {
        SCOPED_TRACE(c.why);
        char out[OFS_MAXPATHNAME];
        std::memset(out, 0xB0, sizeof out);
        SendMessage(list, LB_SETCURSEL, (WPARAM)c.index, 0);
        EXPECT_EQ(DlgDirSelect(dlg, out, kList), c.isFolder);
        EXPECT_STREQ(out, c.want);
    }

    // A folder name alone is that folder's *.*.
    char inside[300] = "Backups";
    ASSERT_TRUE(DlgDirList(dlg, inside, kList, kPath, DDL_DIRECTORY));
    EXPECT_STREQ(inside, "*.*");
    EXPECT_EQ(items(), (std::vector<std::string>{"MAY.DAT", "[..]"}));
    EXPECT_EQ(shown(), folder.base + "/Backups");
    // The chosen "..\" joined to a file part goes back up.
    char up[300] = "..\\*.*";
    ASSERT_TRUE(DlgDirList(dlg, up, kList, kPath, 0));
    EXPECT_STREQ(up, "*.*");
    EXPECT_EQ(items(), (std::vector<std::string>{"ACCOUNTS.DAT", "notes.txt"}));
    // Where the file part would not fit in the path, the path stays.
    char bare[3] = "..";
    ASSERT_TRUE(DlgDirList(dlg, bare, 0, kPath, 0));
    EXPECT_STREQ(bare, "..");
    EXPECT_EQ(shown(), folder.base.substr(0, folder.base.rfind('/')));
    char back[300];
    std::snprintf(back, sizeof back, "%s", folder.base.c_str());
    ASSERT_TRUE(DlgDirList(dlg, back, kList, kPath, 0));
    EXPECT_STREQ(back, "*.*");

    char missing[300] = "nowhere\\*.*";
    EXPECT_FALSE(DlgDirList(dlg, missing, kList, kPath, 0));
    EXPECT_STREQ(missing, "nowhere\\*.*") << "the path is left whole";
    EXPECT_EQ(items().size(), 2u) << "the list is left as it was";
    EXPECT_EQ(shown(), folder.base);

    char out[OFS_MAXPATHNAME] = "kept";
    SendMessage(list, LB_SETCURSEL, (WPARAM)-1, 0);
    EXPECT_FALSE(DlgDirSelect(dlg, out, kList));
    EXPECT_STREQ(out, "kept") << "no selection leaves the buffer alone";
    DestroyWindow(dlg);
}

// Windows: items are placed in dialog units of the dialog's font; with no
// DS_SETFONT that is the system font of GetDialogBaseUnits.
TEST_F(DialogTest, DialogUnitsFollowBaseUnits) {
    HWND dlg = CreateOptions();
    DWORD units = GetDialogBaseUnits();
    RECT r{10, 60, 50, 74};
    MapDialogRect(dlg, &r);
    EXPECT_EQ(r.left, 10 * LOWORD(units) / 4);
    EXPECT_EQ(r.top, 60 * HIWORD(units) / 8);
    RECT item;
    GetWindowRect(GetDlgItem(dlg, IDOK), &item);
    POINT p{item.left, item.top};
    ScreenToClient(dlg, &p);
    EXPECT_EQ(p.x, r.left);
    EXPECT_EQ(p.y, r.top);
    EXPECT_EQ(item.right - item.left, r.right - r.left);
    DestroyWindow(dlg);
}

// Windows: GetDlgItemInt takes spaces round an optional "-" (signed only)
// and digits, and refuses anything else or a value out of 16-bit range.
TEST_F(DialogTest, GetDlgItemIntParsesLikeWindows) {
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        int value;
        const char* why;
    };
    const Case kCases[] = {
        {"42", FALSE, TRUE, 42, "plain digits"},
        {" -7 ", TRUE, TRUE, -7, "signed with spaces"},
        {"-7", FALSE, FALSE, 0, "unsigned refuses a sign"},
        {"12a", FALSE, FALSE, 0, "trailing letters"},
        {"65535", FALSE, TRUE, 65535, "largest unsigned"},
        {"70000", FALSE, FALSE, 0, "too big"},
        {"-32769", TRUE, FALSE, 0, "below the signed range"},
        {"", FALSE, FALSE, 0, "empty"},
    };
    HWND dlg = CreateOptions();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetDlgItemText(dlg, 20, c.text);
        BOOL ok = 2;
        int v = c.isSigned ? (int)(short)GetDlgItemInt(dlg, 20, &ok, TRUE) : (int)GetDlgItemInt(dlg, 20, &ok, FALSE);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(v, c.value);
    }
    SetDlgItemInt(dlg, 20, (UINT)-12, TRUE);
    char text[16];
    GetDlgItemText(dlg, 20, text, sizeof text);
    EXPECT_STREQ(text, "-12");
    DestroyWindow(dlg);
}

// The builder writes what the parser reads back, field for field: the
// standard classes as atoms, other classes by name, "#n" texts and menus
// as numbers, the font only with DS_SETFONT, the creation data.
TEST(DialogTemplateBuilder, WritesWhatTheParserReadsBack) {
    const uint8_t kData[] = {3, 1, 4};
    DialogTemplate font;
    font.style = WS_POPUP | DS_SETFONT;
    font.x = -4;
    font.cx = 300;
    font.cy = 120;
    font.menuName = "#7";
    font.className = "MyDialog";
    font.caption = "Caption \xA3";
    font.pointSize = 8;
    font.faceName = "MS Sans Serif";
    font.items = {
        {1, 2, 3, 4, 5, WS_CHILD | BS_PUSHBUTTON, "BUTTON", "&OK"},
        {6, 7, 8, 9, 10, WS_CHILD, "MyControl", "#32514"},
        {0, 0, 10, 10, 0xFFFF, WS_CHILD | SS_LEFT, "static", "#words"},
        {0, 0, 10, 10, 11, WS_CHILD, "COMBOBOX", "", kData, sizeof kData},
    };
    DialogTemplate plain;
    plain.style = WS_POPUP;
    plain.menuName = "Menu";
    plain.pointSize = 12;  // not written without DS_SETFONT
    plain.faceName = "Courier";
    struct Case {
        const DialogTemplate* t;
        const char* why;
    };
    const Case kCases[] = {{&font, "every part written"}, {&plain, "no font, a menu by name, no items"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildDialogTemplate(*c.t, &bytes));
        DialogTemplate back;
        ASSERT_TRUE(ParseDialogTemplate(bytes.data(), bytes.size(), &back));
        bool font = (c.t->style & DS_SETFONT) != 0;
        EXPECT_EQ(back.style, c.t->style);
        EXPECT_EQ(back.x, c.t->x);
        EXPECT_EQ(back.cx, c.t->cx);
        EXPECT_EQ(back.menuName, c.t->menuName);
        EXPECT_EQ(back.className, c.t->className);
        EXPECT_EQ(back.caption, c.t->caption);
        EXPECT_EQ(back.pointSize, font ? c.t->pointSize : 0);
        EXPECT_EQ(back.faceName, font ? c.t->faceName : "");
        ASSERT_EQ(back.items.size(), c.t->items.size());
        for (size_t i = 0; i < back.items.size(); ++i) {
            const DialogItemTemplate &a = back.items[i], &b = c.t->items[i];
            EXPECT_EQ((std::vector<int>{a.x, a.y, a.cx, a.cy}), (std::vector<int>{b.x, b.y, b.cx, b.cy}));
            EXPECT_EQ(a.id, b.id);
            EXPECT_EQ(a.style, b.style);
            EXPECT_EQ(lstrcmpi(a.className.c_str(), b.className.c_str()), 0) << a.className;
            EXPECT_EQ(a.text, b.text);
            ASSERT_EQ(a.extraSize, b.extraSize);
            if (a.extraSize) {
                EXPECT_EQ(std::memcmp(a.extra, b.extra, a.extraSize), 0);
            }
        }
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildDialogTemplate(font, &bytes));
    EXPECT_EQ(bytes[4], font.items.size()) << "the count of items, after the style";
}

// What the layout cannot carry is refused, and nothing is written.
TEST(DialogTemplateBuilder, RefusesWhatTheLayoutCannotCarry) {
    static const uint8_t kLong[256] = {};
    struct Case {
        size_t items;
        DialogItemTemplate item;
        bool built;
        const char* why;
    };
    const Case kCases[] = {
        {255, {0, 0, 1, 1, 1, WS_CHILD, "BUTTON", ""}, true, "255 items fit the count byte"},
        {256, {0, 0, 1, 1, 1, WS_CHILD, "BUTTON", ""}, false, "256 do not"},
        {1, {0, 0, 1, 1, 1, WS_CHILD, "\xC9" "DIT", ""}, false, "a class name that would read as an atom"},
        {1, {0, 0, 1, 1, 1, WS_CHILD, "EDIT", "", kLong, 255}, true, "255 bytes of creation data"},
        {1, {0, 0, 1, 1, 1, WS_CHILD, "EDIT", "", kLong, 256}, false, "256 bytes do not fit their count"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DialogTemplate t;
        t.items.assign(c.items, c.item);
        std::vector<uint8_t> bytes = {1, 2, 3};
        EXPECT_EQ(BuildDialogTemplate(t, &bytes), c.built);
        EXPECT_EQ(bytes.empty(), !c.built);
    }
}

// Windows: a template that ends before its last item is refused.
TEST_F(DialogTest, TruncatedTemplateIsRefused) {
    std::vector<uint8_t> bytes = OptionsTemplate();
    bytes.resize(bytes.size() - 5);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    EXPECT_EQ(DialogBoxIndirectParam(0, h, owner, OptionsProc, 0), -1);
    GlobalFree(h);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace

// The look of a dialog and of an open menu, against golden pictures
// (a few pixels may differ: font rasterising changes between versions).
// Set MVTX_UPDATE_GOLDEN=1 to write new pictures.
namespace {

void ExpectLooksLike(const char* name) {
    RECT whole = {0, 0, GetScreenWidth(), GetScreenHeight()};
    ExpectScreenMatchesGolden(whole, std::string(MVTX_TEST_DATA_DIR) + "/golden/" + name + ".png", 0);
}

class GoldenTest : public DialogTest {};

TEST_F(GoldenTest, DialogLooksLikeWindows31) {
    HWND dlg = CreateOptions();
    CheckRadioButton(dlg, kLeft, kRight, kLeft);
    PumpDialog(dlg);
    ExpectLooksLike("dialog");
    DestroyWindow(dlg);
}

TEST_F(GoldenTest, OpenMenuLooksLikeWindows31) {
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 1, "&New");
    AppendMenu(file, MF_STRING | MF_CHECKED, 2, "&Open...\tCtrl+O");
    AppendMenu(file, MF_STRING | MF_GRAYED, 3, "&Save");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, 4, "E&xit");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, (UINT)file, "&File");
    AppendMenu(bar, MF_STRING, 5, "&Help");
    SetMenu(owner, bar);
    PumpUntilIdle();
    SetHeadlessIdleHook([](void*) {
        static bool shot = false;
        if (shot) return;
        shot = true;
        ExpectLooksLike("menu");
    }, nullptr);
    PushScreenKeyDown(VK_MENU);
    PushScreenKeyUp(VK_MENU);
    PushScreenKey(VK_DOWN);
    PushScreenKey(VK_DOWN);
    PumpUntilIdle();
    SetHeadlessIdleHook(nullptr, nullptr);
}

}  // namespace
