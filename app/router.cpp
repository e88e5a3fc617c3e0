// router.cpp -- the menu command router, the report pop-ups and the Edit
// menu's clipboard commands.
//
// Every menu command, accelerator, Command Centre button and queued
// command ends in RouteMenuCommand (item, menu id), which
//   1. refuses a command that the password in use denies (an alert for
//      every denying entry),
//   2. refuses, silently, any command but Edit's while a modal program
//      window is in front,
//   3. runs the row of the command table that names (menu, item).
// Most rows call the Open handler of a window kind, which opens the window
// through OpenWindowKind and so checks the kind's rights too. A row whose
// module does not exist yet (an empty handler slot or `Modules` entry)
// beeps and changes nothing: the check comes before any step of the
// command.
//
// Menu changes go through the menu manager (platform/menus.h): they are
// applied when the frame handles MenuChangeMessage, in the order made.
//
// The frame's own commands (Tile, Cascade, About, Help search, Exit from
// the menu) are the frame procedure's; it routes the rest here.
#include <cstdint>
#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

HMENU MenuHandles[kMenuHandleCount] = {};
HMENU ReportPopups[7] = {};
int16_t DeniedCommands[10] = {};
uint8_t DeniedReports[32] = {};
uint8_t UndoAvailable = 0;
uint8_t TypedSinceClipboard = 0;

namespace {

constexpr int16_t kMenuCommandsList = 20044;
constexpr int16_t kDeniedCommandItem = 22;
constexpr int16_t kFormsSelectionOpenItem = 1;
constexpr int16_t kBusyItem = 25;
constexpr int16_t kBusyWhatBase = 22;
constexpr int16_t kCentreTextsList = 20043;
constexpr int16_t kReportsCaptionItem = 7;
constexpr int16_t kDataFileTextsList = 20045;
constexpr int16_t kIndexToReportsItem = 8;
constexpr int16_t kFormLayoutTextsList = 4021;

constexpr int16_t kReportIndexId = 9000;
constexpr int32_t kReportEntryBytes = 52;  // name 46, subtype, group, format
constexpr int32_t kReportSubtypeAt = 46;
constexpr int32_t kReportGroupAt = 48;
constexpr int16_t kReportGroups = 7;
constexpr int16_t kFirstReportMenu = kMenuExport + 1;  // 219: group 1
constexpr int16_t kFirstReportItem = 3;                // after Index to Reports and a separator
constexpr int16_t kLastMenuItem = 99;                  // item 100 would be the next menu's id
constexpr int16_t kReportsPositionAfterFile = 4;
constexpr int16_t kReportPopupOfStartUp = 6;           // the Administration centre

constexpr int16_t kRightsCodesPerMenu = 50;
constexpr int16_t kRightsCodes = 10;

constexpr int16_t kUndoKeyAction = 2;
constexpr int16_t kLastTextEntryKind = 4;
constexpr int16_t kLayoutFieldEntryKind = 6;

constexpr int16_t kFormPartItemBase = 8;  // items 8-11: form parts 0-3
constexpr int16_t kPrintContextBytes = 58;

// --- small steps ----------------------------------------------------------------

void Beep() { MessageBeep(0); }

// The Open handler of `kind`; a beep when its module does not exist yet.
void OpenKind(int16_t kind) {
    if (!CallHandler(kOpen, kind)) Beep();
}

HWND FrontEntry(WindowEntry** entry) {
    int16_t index = -1;
    HWND front = FrontProgramWindow(&index);
    *entry = front ? &WindowTable[index] : nullptr;
    return front;
}

// Closes every window but the Command Centre, the last first, until a
// window refuses. Closing entry i moves only the entries behind it, so the
// entries below i stay where they are.
void CloseAllButCommandCentre() {
    for (int16_t i = int16_t(WindowCount - 1); i >= 0 && !AbortFlag; --i) {
        if (i >= WindowCount || WindowTable[i].windowKind == CommandCentreWindow) continue;
        CloseAppWindow(WindowTable[i].window);
        IdleStub(0, kIdleBetweenSteps);
    }
}

// A rights code names (menu, item) as item + 50 x (menu - 201), with items
// 1 to 50. The pair is decoded before it is compared, so that a command
// whose item is above 50 (a long report pop-up) is never taken for a
// command of the next menu with the same code.
bool RightsCodeNames(int16_t code, int16_t menu, int16_t item) {
    if (code <= 0) return false;
    int16_t codeMenu = int16_t(kMenuFile + (code - 1) / kRightsCodesPerMenu);
    int16_t codeItem = int16_t((code - 1) % kRightsCodesPerMenu + 1);
    return codeMenu == menu && codeItem == item;
}

// An alert for every entry that denies the command (an entry present twice
// shows it twice); AbortFlag when any did.
void RefuseDeniedCommand(int16_t item, int16_t menu) {
    for (int16_t code : DeniedCommands) {
        if (RightsCodeNames(code, menu, item)) {
            MessageAlertInd(kMenuCommandsList, kDeniedCommandItem);
            AbortFlag = 1;
        }
    }
}

// --- the commands of the File menu --------------------------------------------------

void NewFileCommand(int16_t, int16_t) {
    if (!HasHandler(kOpen, NewFileInterviewWindow)) return Beep();
    OfferSessionReport(kBeforeNew);
    if (!AbortFlag) CloseDataFileWithPrompt();
    if (AbortFlag) return;
    QuitFlag = 0;
    DataFileNamed = 0;
    FreeFileCaches();
    ResetSessionState();
    InterviewMode = 1;
    OpenKind(NewFileInterviewWindow);
}

void OpenFileCommand(int16_t, int16_t) {
    if (!Modules.OpenDataFileDialog) return Beep();
    OfferSessionReport(kBeforeOpen);
    if (!AbortFlag) Modules.OpenDataFileDialog();
}

void CloseWindowCommand(int16_t, int16_t) { CloseFrontWindow(); }
void SaveCommand(int16_t, int16_t) { SaveAllWindows(); }

void RevertCommand(int16_t, int16_t) {
    if (!Modules.RevertToSaved) return Beep();
    Modules.RevertToSaved();
}

// The driver's own set-up dialog; its print record is not read.
void PageSetupCommand(int16_t, int16_t) { PrStlDialog(nullptr); }
void PrintMenuCommand(int16_t, int16_t) { PrintCommand(); }

// File > Purge: the purge window of the chequebook, sales or purchases
// centre. In the other centres the item is greyed, and a queued command
// only closes the other windows.
void PurgeCommand(int16_t, int16_t) {
    int16_t kind = -1;
    if (CurrentCentre >= 2 && CurrentCentre <= 4) kind = int16_t(PurgeChequebookWindow + CurrentCentre - 2);
    if (kind >= 0 && !HasHandler(kOpen, kind)) return Beep();
    CloseAllButCommandCentre();
    if (AbortFlag || kind < 0) return;
    OfferSessionReport(kBeforePurge);
    if (!AbortFlag) OpenKind(kind);
}

void NewYearCommand(int16_t, int16_t) {
    if (!HasHandler(kOpen, StartNewYearWindow)) return Beep();
    CloseAllButCommandCentre();
    if (AbortFlag) return;
    OfferSessionReport(kBeforeNewYear);
    if (!AbortFlag) OpenKind(StartNewYearWindow);
}

// Reached only through a queued command; the menu item goes through the
// frame, which closes itself.
void ExitCommand(int16_t, int16_t) {
    OfferSessionReport(kBeforeExit);
    if (!AbortFlag) CloseDataFileWithPrompt();
}

// --- the commands of the Edit menu ----------------------------------------------------

void ClipboardCommand(int16_t item, int16_t) {
    WindowEntry* e = nullptr;
    if (FrontEntry(&e)) EditClipboardCommand(item);
}

void EraseCommand(int16_t, int16_t) {
    WindowEntry* e = nullptr;
    if (!FrontEntry(&e) || !HasHandler(kErase, e->windowKind)) return;
    SetWaitCursor();
    CallHandlerFlag(kErase, e->windowKind, false);
}

void SelectAllCommand(int16_t, int16_t) {
    WindowEntry* e = nullptr;
    if (FrontEntry(&e)) CallHandler(kSelectAll, e->windowKind);
}

// The filter is the text being edited up to its first line end.
void SelectFromListCommand(int16_t, int16_t) {
    WindowEntry* e = nullptr;
    if (!FrontEntry(&e) || e->rowStyle < 0) return;
    if (!Modules.OpenSelectFromList) return Beep();
    char filter[256] = "";
    if (e->fieldBeingEdited != 0 && e->editControl != 0) {
        GetWindowText(e->editControl, filter, sizeof filter);
        if (char* end = strstr(filter, "\r\n")) *end = '\0';
    }
    Modules.OpenSelectFromList(e->windowKind, e->rowStyle, filter);
}

// --- centres, inquiry, reports, windows, help ---------------------------------------------

// Menu 203 names the centre by its item; the centre menus by their own
// number (arg).
void CentreCommand(int16_t item, int16_t centre) {
    if (!Modules.OpenCommandCentre) return Beep();
    CurrentCentre = centre != 0 ? centre : item;
    Modules.OpenCommandCentre();
}

void RecapCommand(int16_t, int16_t) {
    WindowEntry* e = nullptr;
    if (!FrontEntry(&e) || !HasHandler(kRecap, e->windowKind)) return;
    if (!Modules.OpenRecapTransaction) return Beep();
    RecapKind = e->windowKind;
    Modules.OpenRecapTransaction();
}

void OpenKindCommand(int16_t, int16_t kind) { OpenKind(kind); }
// The searches: items 3 to 7 open kinds 57 (by account) to 61 (by job).
void OpenKindPlusItemCommand(int16_t item, int16_t base) { OpenKind(int16_t(base + item)); }

// Item k (3 and on) of the report pop-up of group g: the report options of
// the (k - 2)-th report of the group.
void ReportItemCommand(int16_t item, int16_t group) {
    if (!Modules.NewList || !Modules.AppendToList) return Beep();
    int16_t index = FindReportIndexEntry(int16_t(item - 2), -1, group);
    if (index < 0) return Beep();
    Modules.NewList(kSelectedRecordsList);
    Modules.AppendToList(kSelectedRecordsList, index);
    PostDeferred(QueueOpen, ReportOptionsWindow);
}

// Menu 206 item n (queued only): the n-th open window comes to the top.
void WindowListCommand(int16_t item, int16_t) {
    if (item < 1 || item > WindowCount) return;
    BringWindowToTop(WindowTable[item - 1].window);
}

void JournalCommand(int16_t, int16_t journal) {
    if (!HasHandler(kOpen, JournalsWindow)) return Beep();
    JournalType = journal;
    OpenKind(JournalsWindow);
}

void PrintFormsMenuCommand(int16_t, int16_t mode) { PrintFormsCommand(mode); }

// Items 2-5 of the Registration & Forms menu show mail-in forms 1, 4, 5, 6.
void RegistrationFormCommand(int16_t item, int16_t) {
    static const int16_t kFormTypes[] = {1, 4, 5, 6};
    if (!Modules.ShowRegistrationForm) return Beep();
    Modules.ShowRegistrationForm(kFormTypes[item - 2]);
}

// Import Data (set-up kind 93) and Export Data (94): one at a time.
void DataExchangeCommand(int16_t item, int16_t setupKind) {
    if (ImportExportBusy != 0) {
        char what[256] = "";
        int32_t whatItem = int32_t(ImportExportBusy) + kBusyWhatBase;
        if (whatItem > 0 && whatItem <= INT16_MAX) GetIndString(what, kMenuCommandsList, int16_t(whatItem));
        MessageAlertParam(what, "", "", "", kMenuCommandsList, kBusyItem);
        return;
    }
    if (!HasHandler(kOpen, setupKind)) return Beep();
    DataExchangeItem = item;
    OpenKind(setupKind);
}

// --- the form layout menu (208) ---------------------------------------------------------------

void ToggleInactiveFieldsCommand(int16_t item, int16_t) {
    if (!Modules.InvalidateInactiveElements) return Beep();
    HideInactiveFields = HideInactiveFields ? 0 : 1;
    char text[256];
    GetIndString(text, kFormLayoutTextsList, HideInactiveFields ? 2 : 1);
    SetItem(MenuHandles[kFormLayoutMenuIndex], item, text);
    Modules.InvalidateInactiveElements();
}

void SendToBackCommand(int16_t, int16_t) {
    if (!Modules.SendToBack) return Beep();
    Modules.SendToBack();
}

void BringToFrontCommand(int16_t, int16_t) {
    if (!Modules.BringToFront) return Beep();
    Modules.BringToFront();
}

void FormPartCommand(int16_t item, int16_t) {
    int16_t part = int16_t(item - kFormPartItemBase);
    if (part == FormPartEdited) return;
    if (!Modules.DeselectAllElements) return Beep();
    CheckItem(MenuHandles[kFormLayoutMenuIndex], int16_t(FormPartEdited + kFormPartItemBase), 0);
    FormPartEdited = part;
    CheckItem(MenuHandles[kFormLayoutMenuIndex], item, 1);
    if (FindWindowKind(FormLayoutEditorWindow) >= 0) InvalItemInWindow(FormLayoutEditorWindow, 1, 0);
    Modules.DeselectAllElements();
}

// --- the command table ------------------------------------------------------------------------

using CommandAction = void (*)(int16_t item, int16_t arg);

// One row per command or run of commands: items first..last of `menu`
// run `run` with the item and the row's argument (a kind, a centre, a
// print mode, a journal, a report group).
struct CommandRow {
    int16_t menu;
    int16_t firstItem;
    int16_t lastItem;
    CommandAction run;
    int16_t arg;
};

#define REPORT_POPUP(g)                                                  \
    {int16_t(kMenuExport + g), 1, 1, OpenKindCommand, ReportIndexWindow}, \
    {int16_t(kMenuExport + g), kFirstReportItem, kLastMenuItem, ReportItemCommand, g}

const CommandRow kCommands[] = {
    {kMenuFile, 1, 1, NewFileCommand, 0},
    {kMenuFile, 2, 2, OpenFileCommand, 0},
    {kMenuFile, 4, 4, CloseWindowCommand, 0},
    {kMenuFile, 5, 5, SaveCommand, 0},
    {kMenuFile, 6, 6, RevertCommand, 0},
    {kMenuFile, 8, 8, PageSetupCommand, 0},
    {kMenuFile, 9, 9, OpenKindCommand, DefaultFontsWindow},
    {kMenuFile, 10, 10, PrintMenuCommand, 0},
    {kMenuFile, 12, 12, PurgeCommand, 0},
    {kMenuFile, 13, 13, NewYearCommand, 0},
    {kMenuFile, 18, 18, ExitCommand, 0},

    {kMenuEdit, kEditUndo, kEditUndo, ClipboardCommand, 0},
    {kMenuEdit, kEditCut, kEditClear, ClipboardCommand, 0},
    {kMenuEdit, 7, 7, EraseCommand, 0},
    {kMenuEdit, 9, 9, SelectAllCommand, 0},
    {kMenuEdit, 10, 10, SelectFromListCommand, 0},

    {kMenuCentres, 1, 7, CentreCommand, 0},

    {kMenuInquiry, 1, 1, RecapCommand, 0},
    {kMenuInquiry, 3, 7, OpenKindPlusItemCommand, int16_t(SearchByAccountWindow - 3)},

    {kMenuReports, 1, 1, OpenKindCommand, ReportIndexWindow},
    {kMenuWindow, 1, kLastMenuItem, WindowListCommand, 0},
    {kMenuHelp, 1, 1, OpenKindCommand, HelpWindow},

    {kMenuFormLayout, 1, 1, OpenKindCommand, FormPageSetupWindow},
    {kMenuFormLayout, 3, 3, ToggleInactiveFieldsCommand, 0},
    {kMenuFormLayout, 4, 4, SendToBackCommand, 0},
    {kMenuFormLayout, 5, 5, BringToFrontCommand, 0},
    {kMenuFormLayout, 6, 6, OpenKindCommand, LayoutFontChooserWindow},
    {kMenuFormLayout, 8, 11, FormPartCommand, 0},

    // Lists
    {kMenuLists, 1, 1, CentreCommand, 1},
    {kMenuLists, 2, 2, OpenKindCommand, AccountsListWindow},
    {kMenuLists, 3, 3, OpenKindCommand, JobsListWindow},
    {kMenuLists, 5, 5, OpenKindCommand, InvoiceItemsWindow},
    {kMenuLists, 6, 6, OpenKindCommand, InvoiceCommentsWindow},
    {kMenuLists, 7, 7, OpenKindCommand, DeliveryMethodsWindow},
    {kMenuLists, 8, 8, OpenKindCommand, VatCodesWindow},
    {kMenuLists, 10, 10, OpenKindCommand, OpeningBalancesWindow},
    {kMenuLists, 11, 11, OpenKindCommand, HistoricalBalancesWindow},
    // Chequebook
    {kMenuChequebook, 1, 1, CentreCommand, 2},
    {kMenuChequebook, 2, 2, OpenKindCommand, SpendMoneyWindow},
    {kMenuChequebook, 3, 3, OpenKindCommand, ReceiveMoneyWindow},
    {kMenuChequebook, 4, 4, OpenKindCommand, TransferMoneyWindow},
    {kMenuChequebook, 5, 5, OpenKindCommand, ReconcileAccountsWindow},
    {kMenuChequebook, 7, 7, PrintFormsMenuCommand, 0},
    {kMenuChequebook, 9, 9, JournalCommand, 2},
    // Sales Ledger
    {kMenuSalesLedger, 1, 1, CentreCommand, 3},
    {kMenuSalesLedger, 2, 2, OpenKindCommand, SalesItemEntryWindow},
    {kMenuSalesLedger, 3, 3, OpenKindCommand, ApplyPaymentsWindow},
    {kMenuSalesLedger, 4, 4, OpenKindCommand, SalesSettleReturnsWindow},
    {kMenuSalesLedger, 6, 6, PrintFormsMenuCommand, 1},
    {kMenuSalesLedger, 7, 7, PrintFormsMenuCommand, 3},
    {kMenuSalesLedger, 9, 9, OpenKindCommand, AnalyseSalesWindow},
    {kMenuSalesLedger, 10, 10, OpenKindCommand, AnalyseDebtorsWindow},
    {kMenuSalesLedger, 11, 11, JournalCommand, 0},
    {kMenuSalesLedger, 12, 12, JournalCommand, 2},
    {kMenuSalesLedger, 14, 14, OpenKindCommand, CustomerBalancesWindow},
    // Purchase Ledger
    {kMenuPurchaseLedger, 1, 1, CentreCommand, 4},
    {kMenuPurchaseLedger, 2, 2, OpenKindCommand, PurchaseAccountEntryWindow},
    {kMenuPurchaseLedger, 3, 3, OpenKindCommand, MakePaymentsWindow},
    {kMenuPurchaseLedger, 4, 4, OpenKindCommand, PurchaseSettleReturnsWindow},
    {kMenuPurchaseLedger, 6, 6, OpenKindCommand, AnalyseCreditorsWindow},
    {kMenuPurchaseLedger, 7, 7, JournalCommand, 1},
    {kMenuPurchaseLedger, 8, 8, JournalCommand, 2},
    {kMenuPurchaseLedger, 10, 10, OpenKindCommand, SupplierBalancesWindow},
    // Card File
    {kMenuCardFile, 1, 1, CentreCommand, 5},
    {kMenuCardFile, 2, 2, OpenKindCommand, CardFileEntryWindow},
    {kMenuCardFile, 3, 3, OpenKindCommand, ViewCardFileWindow},
    {kMenuCardFile, 4, 4, OpenKindCommand, CardIdentifiersWindow},
    {kMenuCardFile, 6, 6, PrintFormsMenuCommand, 4},
    {kMenuCardFile, 7, 7, PrintFormsMenuCommand, 5},
    // Administration
    {kMenuAdministration, 1, 1, CentreCommand, 6},
    {kMenuAdministration, 2, 2, OpenKindCommand, BusinessCalendarWindow},
    {kMenuAdministration, 3, 3, OpenKindCommand, ToDoListWindow},
    {kMenuAdministration, 5, 5, OpenKindCommand, CustomiseWindow},
    {kMenuAdministration, 6, 6, OpenKindCommand, SetUpGuideWindow},
    {kMenuAdministration, 8, 8, OpenKindCommand, CompanyInformationWindow},
    {kMenuAdministration, 9, 9, OpenKindCommand, LinkedAccountsWindow},
    // Registration & Forms
    {kMenuRegistrationForms, 1, 1, CentreCommand, 7},
    {kMenuRegistrationForms, 2, 5, RegistrationFormCommand, 0},

    {kMenuImport, 1, 10, DataExchangeCommand, ImportSetupWindow},
    {kMenuExport, 1, 9, DataExchangeCommand, ExportSetupWindow},

    REPORT_POPUP(1), REPORT_POPUP(2), REPORT_POPUP(3), REPORT_POPUP(4),
    REPORT_POPUP(5), REPORT_POPUP(6), REPORT_POPUP(7),
};

#undef REPORT_POPUP

const CommandRow* FindCommand(int16_t item, int16_t menu) {
    for (const CommandRow& row : kCommands) {
        if (row.menu == menu && item >= row.firstItem && item <= row.lastItem) return &row;
    }
    return nullptr;
}

// --- the report index ---------------------------------------------------------------------------

// The entries that the index's bytes really hold, whatever its count says.
int16_t ReportEntryCount(Handle index) {
    int32_t size = GetHandleSize(index);
    if (size < 2) return 0;
    int16_t count = 0;
    std::memcpy(&count, index, 2);
    int32_t room = (size - 2) / kReportEntryBytes;
    return count < 0 ? 0 : int16_t(count > room ? room : count);
}

const uint8_t* ReportEntry(Handle index, int16_t i) { return index + 2 + int32_t(i) * kReportEntryBytes; }

int16_t ReportField(const uint8_t* entry, int32_t at) {
    int16_t value = 0;
    std::memcpy(&value, entry + at, 2);
    return value;
}

// The pop-up of group g: Index to Reports, a separator, then the names of
// the group's reports in index order (at most up to item 99: the next id
// would be the next menu's).
bool BuildReportPopup(Handle index, int16_t group, HMENU* popup) {
    *popup = CreatePopupMenu();
    if (!*popup) return false;
    UINT menuBase = UINT(kMenuExport + group) * 100;
    char text[256];
    GetIndString(text, kDataFileTextsList, kIndexToReportsItem);
    AppendMenu(*popup, MF_STRING, menuBase + 1, text);
    AppendMenu(*popup, MF_SEPARATOR, 0, nullptr);
    int16_t item = kFirstReportItem;
    int16_t count = ReportEntryCount(index);
    for (int16_t i = 0; i < count && item <= kLastMenuItem; ++i) {
        const uint8_t* entry = ReportEntry(index, i);
        if (ReportField(entry, kReportGroupAt) != group) continue;
        AppendMenu(*popup, MF_STRING, menuBase + UINT(item), reinterpret_cast<const char*>(entry));
        ++item;
    }
    return true;
}

// Puts `popup` in the menu bar at the Reports position, in place of what
// is there; the old pop-up is destroyed when `destroyOld`.
void PlaceReportsPopup(HMENU popup, bool destroyOld) {
    HMENU bar = GetMenu(FrameWindow);
    int16_t file = MenuBarIndex(MenuHandles[kFileMenuIndex]);
    if (!bar || file < 0) return;
    int16_t position = int16_t(file + kReportsPositionAfterFile);
    HMENU old = MenuHandles[kReportsMenuIndex];
    DelMenuItem(bar, position, MF_BYPOSITION);
    if (destroyOld && old) DisposeMenu(old);
    char caption[256];
    GetIndString(caption, kCentreTextsList, kReportsCaptionItem);
    InsMenuItem(bar, position, MF_BYPOSITION | MF_POPUP, int16_t(popup), caption);
    MenuHandles[kReportsMenuIndex] = popup;
}

// --- picture and text fields -----------------------------------------------------------------------

bool IsTextEntryKind(int16_t kind) { return kind >= 0 && kind <= kLastTextEntryKind; }
bool IsPictureEntryKind(int16_t kind) { return kind > kLastTextEntryKind && kind != kLayoutFieldEntryKind; }

// Whether the clipboard's text may be pasted into the field: every
// character allowed, and the field's text without its selection plus the
// pasted text within the field's maximum length.
bool ClipboardTextFits(const WindowEntry* e) {
    if (!OpenClipboard(e->window)) return false;
    bool fits = false;
    HANDLE data = IsClipboardFormatAvailable(CF_TEXT) ? GetClipboardData(CF_TEXT) : 0;
    const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (text) {
        DWORD size = GlobalSize(data);
        DWORD length = 0;
        bool allowed = true;
        for (; length < size && text[length] != '\0'; ++length) {
            if (!TestBit(e->allowedChars, uint8_t(text[length]))) allowed = false;
        }
        DWORD selection = DWORD(SendMessage(e->editControl, EM_GETSEL, 0, 0));
        int32_t selected = int32_t(HIWORD(selection)) - int32_t(LOWORD(selection));
        int32_t kept = GetWindowTextLength(e->editControl) - (selected > 0 ? selected : 0);
        fits = allowed && int64_t(kept) + int64_t(length) <= int64_t(e->maximumLength);
        GlobalUnlock(data);
    }
    CloseClipboard();
    return fits;
}

void TextClipboardCommand(const WindowEntry* e, int16_t item) {
    UINT message = 0;
    switch (item) {
    case kEditUndo: message = EM_UNDO; break;
    case kEditCut: message = WM_CUT; break;
    case kEditCopy: message = WM_COPY; break;
    case kEditPaste: message = WM_PASTE; break;
    case kEditClear: message = WM_CLEAR; break;
    default: return;
    }
    if (item == kEditPaste && !ClipboardTextFits(e)) return Beep();
    SendMessage(e->editControl, message, 0, 0);
    UndoAvailable = 1;
    EnableItem(MenuHandles[kEditMenuIndex], kEditUndo);
}

// Fields that are not text act on the command in their kind's FieldEdit
// handler, reached by leaving the field and entering it again with
// KeyAction naming the command. A picture field also takes part in the
// clipboard: Copy and Cut put its picture there before the handler acts
// (so a cut picture is on the clipboard before it leaves the field), and
// only Paste takes the clipboard's bitmap; Undo and Clear leave the
// clipboard alone.
void FieldClipboardCommand(const WindowEntry* e, int16_t item) {
    if (!Modules.EditCurrentField) return Beep();
    if (IsPictureEntryKind(e->entryKind) && Modules.CopyPictureField) {
        if (item == kEditCopy || item == kEditCut) Modules.CopyPictureField(1);
        if (item == kEditPaste) Modules.CopyPictureField(0);
    }
    KeyAction = item == kEditUndo ? kUndoKeyAction : item;
    Modules.EditCurrentField(false);
    if (!AbortFlag) Modules.EditCurrentField(true);
    KeyAction = 0;
}

}  // namespace

// --- the router -------------------------------------------------------------------------------------

HWND FrontProgramWindow(int16_t* index) {
    HWND front = FrontWindow();
    int16_t i = front ? FindWindowEntry(front) : int16_t(-1);
    if (index) *index = i;
    return i >= 0 ? front : 0;
}

void RouteMenuCommand(int16_t item, int16_t menu) {
    RefuseDeniedCommand(item, menu);
    HWND front = FrontProgramWindow(nullptr);
    if (front && IsModalWindow(front) && menu != kMenuEdit) AbortFlag = 1;
    if (AbortFlag) return;
    if (menu != kMenuHelp && menu != kMenuEdit) SetWaitCursor();
    if (const CommandRow* row = FindCommand(item, menu)) row->run(item, row->arg);
}

void BuildMenus() {
    HMENU bar = GetMenu(FrameWindow);
    for (int i = 0; i < kBarMenuCount; ++i) MenuHandles[i] = GetSubMenu(bar, i);
    MenuHandles[kFormLayoutMenuIndex] = 0;
    for (int i = 0; i < kCentreMenuCount; ++i) {
        MenuHandles[kFirstCentreMenuIndex + i] = GetSubMenu(MenuHandles[kCentresMenuIndex], i);
    }
    for (int i = kFirstCentreMenuIndex + kCentreMenuCount; i < kMenuHandleCount; ++i) MenuHandles[i] = 0;

    Handle index = GetResource("RInd", kReportIndexId);
    if (!index) {
        QuitFlag = 1;
        return;
    }
    for (int16_t g = 1; g <= kReportGroups; ++g) {
        if (!BuildReportPopup(index, g, &ReportPopups[g - 1])) {
            QuitFlag = 1;
            ReleaseResource(index);
            return;
        }
    }
    ReleaseResource(index);

    for (int16_t item : {kEditUndo, kEditCut, kEditCopy, kEditPaste, kEditClear}) {
        DisableItem(MenuHandles[kEditMenuIndex], item);
    }
    PlaceReportsPopup(ReportPopups[kReportPopupOfStartUp - 1], true);
}

void UpdateReportsMenu(int16_t centre) {
    if (centre < 1 || centre > kReportGroups || !ReportPopups[centre - 1]) return;
    PlaceReportsPopup(ReportPopups[centre - 1], false);
}

int16_t FindReportIndexEntry(int16_t n, int16_t subtype, int16_t group) {
    Handle index = GetResource("RInd", kReportIndexId);
    if (!index) return -1;
    int16_t found = -1;
    int16_t counted = 0;
    int16_t count = ReportEntryCount(index);
    for (int16_t i = 0; i < count; ++i) {
        const uint8_t* entry = ReportEntry(index, i);
        if (ReportField(entry, kReportGroupAt) != group) continue;
        if (subtype >= 0 && ReportField(entry, kReportSubtypeAt) == subtype) {
            found = i;
            break;
        }
        if (++counted == n) {
            found = i;
            break;
        }
    }
    ReleaseResource(index);
    return found;
}

void PrintFormsCommand(int16_t mode) {
    int16_t selection = FindWindowKind(FormsSelectionWindow);
    if (selection >= 0 && mode != PrintMode) {
        MessageAlertInd(kMenuCommandsList, kFormsSelectionOpenItem);
        selection = FindWindowKind(FormsSelectionWindow);
        if (selection >= 0) BringWindowToTop(WindowTable[selection].window);
        return;
    }
    if (!HasHandler(kOpen, PrintFormsWindow)) return Beep();
    if (mode != PrintMode && Modules.ResetPrintRunSelections) Modules.ResetPrintRunSelections();
    PrintMode = mode;
    OpenKind(PrintFormsWindow);
}

// In a report preview the previewed report goes to the printer; anywhere
// else File > Print opens the Index to Reports.
void PrintCommand() {
    WindowEntry* e = nullptr;
    if (!FrontEntry(&e) || e->windowKind != ReportPreviewWindow) return OpenKind(ReportIndexWindow);
    if (!Modules.CopyPreviewPrintSettings) return Beep();
    if (!PrintContext) NewClearedHandle(&PrintContext, kPrintContextBytes);
    // The report module copies the report's settings into the printing
    // globals, its index into list 51 and its page setting into the
    // print context.
    Modules.CopyPreviewPrintSettings();
    PostDeferred(QueueShow, MAKELONG(ReportToPrinterWindow, 0));
}

void CloseFrontWindow() {
    WindowEntry* e = nullptr;
    if (FrontEntry(&e) && e->windowKind != CommandCentreWindow) PostDeferred(QueueClose, e->windowKind);
}

void EditClipboardCommand(int16_t item) {
    WindowEntry* e = nullptr;
    if (!FrontEntry(&e) || e->fieldBeingEdited == 0 || e->editControl == 0) return;
    TypedSinceClipboard = 0;
    if (IsTextEntryKind(e->entryKind)) {
        TextClipboardCommand(e, item);
    } else {
        FieldClipboardCommand(e, item);
    }
}

void UpdateEditMenu(bool editing) {
    for (int16_t item : {kEditCut, kEditCopy, kEditPaste, kEditClear}) {
        if (editing) {
            EnableItem(MenuHandles[kEditMenuIndex], item);
        } else {
            DisableItem(MenuHandles[kEditMenuIndex], item);
        }
    }
    if (!editing) {
        UndoAvailable = 0;
        TypedSinceClipboard = 0;
        DisableItem(MenuHandles[kEditMenuIndex], kEditUndo);
    }
}

BOOL CALLBACK ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, TRUE);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
