// printsetup.cpp -- the printer driver's set-up dialog, and the hooks that
// give GDI its dialogs (InstallCommonDialogHooks).
//
// GDI's DEVICEMODE and ExtDeviceMode (with DM_PROMPT) hand this dialog the
// printer's current DEVMODE; it shows the choice, lets the person change
// it, and writes it back only on OK. Keeping the choice in WIN.INI is the
// driver's business, not this file's.
//
//   Paper Size: [A4 210 x 297 mm      v]          [  OK  ]
//   +Orientation--+                               [Cancel]
//   | (*) Portrait |   Copies: [1  ]
//   | ( ) Landscape|
//   +--------------+
//
// The template is built in memory as a DLGTEMPLATE (dlgtemplate.h) and
// run by the dialog manager with the standard controls. The combo offers
// the six sheets the driver prints on; a paper the mode names that is not
// among them shows as A4. Copies must be a whole number from 1 to 999:
// anything else gets a message and keeps the dialog open, so OK never
// hands back a count the driver would quietly drop.
#include <cstdint>
#include <string>

#include "win16/commdlg/commdlg.h"
#include "win16/gdi/print.h"
#include "win16/kernel/memory.h"
#include "win16/user/dlgtemplate.h"
#include "win16/user/user.h"

namespace {

struct PaperChoice {
    int paper;  // DMPAPER_
    const char* name;
};

// In the order the combo lists them; the first is the default.
const PaperChoice kPapers[] = {
    {DMPAPER_A4, "A4 210 x 297 mm"},
    {DMPAPER_A5, "A5 148 x 210 mm"},
    {DMPAPER_LETTER, "Letter 8 1/2 x 11 in"},
    {DMPAPER_LEGAL, "Legal 8 1/2 x 14 in"},
    {DMPAPER_ENV_DL, "Envelope DL 110 x 220 mm"},
    {DMPAPER_ENV_C5, "Envelope C5 162 x 229 mm"},
};
constexpr int kPaperCount = static_cast<int>(sizeof kPapers / sizeof kPapers[0]);

constexpr int kMinCopies = 1;
constexpr int kMaxCopies = 999;

const char kBadCopies[] = "The number of copies must be from 1 to 999.\nType a number in that range.";

// --- the template ----------------------------------------------------------------

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr WORD kStaticId = 0xFFFF;

DialogTemplate SetupTemplate(const std::string& caption) {
    DialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 24, 20, 228, 70, "", "",
                     caption, 8, "MS Sans Serif", {}};
    t.items = {
        {6, 8, 44, 9, kStaticId, kChild | SS_LEFT, "STATIC", "Paper &Size:"},
        {52, 6, 112, 80, PRINTSETUP_PAPER_COMBO, kChild | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, "COMBOBOX", ""},
        {14, 36, 66, 10, PRINTSETUP_PORTRAIT, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, "BUTTON",
         "&Portrait"},
        {14, 48, 66, 10, PRINTSETUP_LANDSCAPE, kChild | BS_AUTORADIOBUTTON, "BUTTON", "&Landscape"},
        // The frame comes after the buttons it surrounds, so that the mouse
        // finds them above it; WS_GROUP ends the buttons' group before it.
        {6, 24, 80, 40, kStaticId, kChild | WS_GROUP | BS_GROUPBOX, "BUTTON", "Orientation"},
        {96, 38, 30, 9, kStaticId, kChild | WS_GROUP | SS_LEFT, "STATIC", "&Copies:"},
        {128, 36, 24, 12, PRINTSETUP_COPIES_EDIT, kChild | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, "EDIT",
         ""},
        {172, 6, 50, 14, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "BUTTON", "OK"},
        {172, 24, 50, 14, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, "BUTTON", "Cancel"},
    };
    return t;
}

// --- the dialog --------------------------------------------------------------------

int PaperIndexOf(const DEVMODE* mode) {
    if ((mode->dmFields & DM_PAPERSIZE) != 0) {
        for (int i = 0; i < kPaperCount; ++i) {
            if (kPapers[i].paper == mode->dmPaperSize) return i;
        }
    }
    return 0;
}

BOOL InitSetup(HWND dialog, DEVMODE* mode) {
    SetWindowLong(dialog, DWL_USER, reinterpret_cast<LPARAM>(mode));
    HWND combo = GetDlgItem(dialog, PRINTSETUP_PAPER_COMBO);
    for (const PaperChoice& p : kPapers) {
        int index = static_cast<int>(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name)));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(p.paper));
    }
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(PaperIndexOf(mode)), 0);
    bool landscape = (mode->dmFields & DM_ORIENTATION) != 0 && mode->dmOrientation == DMORIENT_LANDSCAPE;
    CheckRadioButton(dialog, PRINTSETUP_PORTRAIT, PRINTSETUP_LANDSCAPE,
                     landscape ? PRINTSETUP_LANDSCAPE : PRINTSETUP_PORTRAIT);
    int copies = (mode->dmFields & DM_COPIES) != 0 ? mode->dmCopies : kMinCopies;
    if (copies < kMinCopies || copies > kMaxCopies) copies = kMinCopies;
    SendDlgItemMessage(dialog, PRINTSETUP_COPIES_EDIT, EM_LIMITTEXT, 3, 0);
    SetDlgItemInt(dialog, PRINTSETUP_COPIES_EDIT, static_cast<UINT>(copies), FALSE);
    return TRUE;  // the focus goes to the first tab stop: the paper
}

// The copies typed, or 0 when they are not a count the driver takes.
int TypedCopies(HWND dialog) {
    BOOL translated = FALSE;
    UINT copies = GetDlgItemInt(dialog, PRINTSETUP_COPIES_EDIT, &translated, FALSE);
    if (!translated || copies < static_cast<UINT>(kMinCopies) || copies > static_cast<UINT>(kMaxCopies)) return 0;
    return static_cast<int>(copies);
}

void OkPressed(HWND dialog) {
    int copies = TypedCopies(dialog);
    if (copies == 0) {
        char title[128];
        GetWindowText(dialog, title, sizeof title);
        MessageBox(dialog, kBadCopies, title, MB_OK | MB_ICONEXCLAMATION);
        HWND edit = GetDlgItem(dialog, PRINTSETUP_COPIES_EDIT);
        SetFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
        return;
    }
    DEVMODE* mode = reinterpret_cast<DEVMODE*>(GetWindowLong(dialog, DWL_USER));
    LRESULT index = SendDlgItemMessage(dialog, PRINTSETUP_PAPER_COMBO, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= kPaperCount) index = 0;
    mode->dmPaperSize = kPapers[index].paper;
    mode->dmOrientation =
        IsDlgButtonChecked(dialog, PRINTSETUP_LANDSCAPE) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode->dmCopies = copies;
    mode->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES;
    EndDialog(dialog, IDOK);
}

BOOL SetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitSetup(dialog, reinterpret_cast<DEVMODE*>(lParam));
    case WM_COMMAND:
        if (wParam == IDOK) {
            OkPressed(dialog);
            return TRUE;
        }
        if (wParam == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

std::string CaptionOf(LPCSTR device) {
    if (device == nullptr || *device == '\0') return "Printer Setup";
    return std::string(device) + " Setup";
}

// The seam's dialog: TRUE and *mode changed on OK; FALSE and *mode as it
// was on Cancel or when the dialog cannot be made.
BOOL PrinterSetupDialog(HWND owner, LPCSTR device, DEVMODE* mode) {
    if (mode == nullptr) return FALSE;
    HGLOBAL block = NewDialogTemplateBlock(SetupTemplate(CaptionOf(device)));
    if (block == 0) return FALSE;
    // The dialog edits a copy, so a Cancel (or a failure half-way) leaves
    // the caller's mode untouched.
    DEVMODE chosen = *mode;
    int answer = DialogBoxIndirectParam(0, block, owner, SetupDialogProc, reinterpret_cast<LPARAM>(&chosen));
    GlobalFree(block);
    if (answer != IDOK) return FALSE;
    *mode = chosen;
    return TRUE;
}

}  // namespace

void InstallCommonDialogHooks() {
    SetPrinterSetupDialogProc(PrinterSetupDialog);
    SetPrintToFileProc(GetPrintToFileName);
}
