// accountinfo.cpp -- Account Information (window kind 16): the one window
// in which the user makes an account, renames it, changes its type
// (header, detail, bank), sets its opening balance and deletes it.
//
// Every change reaches the record cache at once: there is no Record
// button and nothing to undo. With no account shown the window prepares a
// new one in AccountSpec; typing its name makes it.
//
// Items (resources/mvtxres/accountwindows.mvr): 31 the class pop-up (only
// while no account is shown) over 1 the class name, 2 the name (field 2),
// 3 the opening balance (field 3), 4 the balance, 5/21 the arrow to
// Search by Account, 6 the linked roles, 7/22 the arrow to Linked
// Accounts, 11 to 14 click zones over the controls' texts, 101 to 103
// frames. Controls: 0 OK, 1 Budgets, radios 11 header, 12 detail, 13
// bank, check box 14 show a total. Window flags: bit 0 an account is
// shown or was changed, bit 1 opened by QueueShow (closes when done).
#include <cstring>

#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "app/windowkit.h"
#include "data/tables.h"
#include "ledger/accounts.h"
#include "ledger/balances.h"
#include "ledger/chartwindows.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

int16_t ShownAccount = 0;
char PendingAccountName[31] = "";

namespace {

constexpr int16_t kKind = AccountInformationWindow;
enum Item : int16_t {
    kClassName = 1,
    kName = 2,
    kOpeningBalance = 3,
    kBalance = 4,
    kSearchArrow = 5,
    kRoles = 6,
    kLinkedArrow = 7,
    kHeaderRadio = 11,
    kDetailRadio = 12,
    kBankRadio = 13,
    kShowTotalBox = 14,
    kSearchZone = 21,
    kLinkedZone = 22,
    kClassPopUp = 31,
    kColourFrame = 101,
    kLastFrame = 103,
};
constexpr int16_t kDoneButton = 0, kBudgetsButton = 1;
enum Label : int16_t {
    kDetailLabel = 2,
    kAssetBankLabel = 3,
    kLiabilityBankLabel = 4,
    kRollUpLabel = 5,
    kOpeningLabel = 10,
    kTotalsLabel = 11,
};
constexpr int16_t kClassPopUpList = 548;
constexpr int16_t kPopUpClasses[] = {0, 1, 2, 3, 5};
constexpr int16_t kChanged = kWindowUnrecorded, kForOneAccount = kWindowShownByQueue;

WindowEntry* Entry() { return CurrentWindowEntry(); }

bool IsPostable(int16_t account) {
    return account != 0 && (ReadRecordWord(kAccountsTable, account, ChartAt::kFlags) & kChartPostable) != 0;
}

void EnterField(int16_t id) {
    KitSetEditMode(id);
    EditCurrentField(true);
}

// --- showing an account ---------------------------------------------------------------

void ShowControls(int16_t account, const AccountNode& node, bool redraw) {
    bool header = AccountSpec.header != 0;
    bool bank = AccountSpec.bank != 0 && !header;
    int16_t cls = AccountSpec.accountClass;
    int16_t level = account != 0 ? node.level : int16_t(2);
    ShowCtl(kShowTotalBox, header);
    SetCtlValue(kShowTotalBox, header && AccountSpec.showTotal != 0);
    KitShowLabel(kOpeningLabel, !header, redraw);
    KitShowLabel(kTotalsLabel, header, redraw);
    EnableCtl(kBudgetsButton, IsPostable(account));
    SetCtlValue(kHeaderRadio, header);
    bool detailShown = level > 1;
    ShowCtl(kDetailRadio, detailShown);
    SetCtlValue(kDetailRadio, !header && !bank);
    bool rollUp = account != 0 && account == LinkedAccount(kRollUpRole);
    KitShowLabel(kRollUpLabel, detailShown && rollUp, redraw);
    KitShowLabel(kDetailLabel, detailShown && !rollUp, redraw);
    bool bankShown = cls <= 1 && level > 1;
    ShowCtl(kBankRadio, bankShown);
    SetCtlValue(kBankRadio, bankShown && bank);
    KitShowLabel(kAssetBankLabel, bankShown && cls == 0, redraw);
    KitShowLabel(kLiabilityBankLabel, bankShown && cls == 1, redraw);
    KitSetItem(kHeaderRadio, 0, true, false);
    KitSetItem(kDetailRadio, 0, detailShown, false);
    KitSetItem(kBankRadio, 0, bankShown, false);
    KitSetItem(kShowTotalBox, 0, header, false);
}

void ShowItems(int16_t account, bool redraw) {
    bool postable = IsPostable(account);
    bool header = AccountSpec.header != 0;
    KitSetItem(kClassPopUp, 0, account == 0, redraw);
    KitSetItem(kClassName, account, false, redraw);
    KitSetItem(kName, account, true, redraw);
    KitSetItem(kOpeningBalance, account, postable, redraw);
    KitSetItem(kBalance, account, false, redraw);
    KitSetItem(kSearchArrow, postable ? account : int16_t(0), false, redraw);
    KitSetItem(kSearchZone, 0, postable, redraw);
    int16_t linkedRecord = account != 0 && !header ? account : int16_t(0);
    KitSetItem(kRoles, linkedRecord, false, redraw);
    KitSetItem(kLinkedArrow, linkedRecord, false, redraw);
    KitSetItem(kLinkedZone, 0, linkedRecord != 0, redraw);
}

void ShowAccount(int16_t account, bool redraw) {
    AccountNode node{};
    if (account != 0 && !ReadAccountNode(account, &node)) account = 0;
    if (account != 0) {
        AccountSpec.header = (node.flags & kChartHeader) != 0;
        AccountSpec.accountClass = node.accountClass;
        if (AccountSpec.header) {
            AccountSpec.showTotal = (ReadRecordWord(kAccountsTable, account, ChartAt::kFlags2) & kChartShowsTotal) != 0;
            AccountSpec.bank = 0;
        } else {
            AccountSpec.bank = (node.flags & kChartBank) != 0;
        }
    }
    if (AccountSpec.accountClass > 1) AccountSpec.bank = 0;
    EditedAccountClass = AccountSpec.accountClass;
    ShownAccount = account;
    ShowControls(account, node, redraw);
    ShowItems(account, redraw);
    if (account == 0) Entry()->windowFlags &= uint16_t(~kChanged);
    if (redraw) {
        KitInvalidateItems();
        KitRedrawControls();
    }
}

void ClearForNewAccount() {
    ShowAccount(0, true);
    EnterField(kName);
}

// --- the name field -----------------------------------------------------------------------

bool HasWildcard(const char* text) {
    for (const char* mark : NameSearchWildcards) {
        if (mark[0] != 0 && std::strstr(text, mark) != nullptr) return true;
    }
    return false;
}

void CurrentName(char* name) {
    name[0] = 0;
    if (ShownAccount != 0) GetAccountName(ShownAccount, name);
}

void LeaveName(char* text) {
    TrimSpaces(text);
    char old[256];
    CurrentName(old);
    if (text[0] == 0 && ShownAccount == 0) return;
    if (ShownAccount != 0 && std::strcmp(text, old) == 0) return;
    if (text[0] == 0) {
        MessageAlertInd(kChartMessages, kEmptyNameItem);
        CopyString(old, EditBuffer);
        AbortFlag = 1;
        return;
    }
    if (FindAccountNamed(text, ShownAccount) != 0) {
        MessageAlertInd(kChartMessages, kNameTakenItem);
        AbortFlag = 1;
        return;
    }
    if (ShownAccount != 0) {
        RenameAccount(ShownAccount, text);
        Entry()->windowFlags |= kChanged;
    } else {
        CopyStringMax(text, AccountSpec.name, ChartAt::kNameChars);
        CreateAccount(&AccountSpec, EditedClassAccountsList);
        if (AccountSpec.created == 0) {
            AbortFlag = 1;
            return;
        }
        ShowAccount(AccountSpec.created, true);
        Entry()->windowFlags |= kChanged;
    }
    if (HasWildcard(text)) MessageAlertInd(kChartMessages, kWildcardNameItem);
}

// --- the opening balance -------------------------------------------------------------------

void OpeningBalanceText(char* text) {
    FormatMoney(AccountDisplayAmount(ShownAccount, ReadRecordMoney(kAccountsTable, ShownAccount,
                                                                   AccountFieldAt(AccountField::kOpeningBalance))),
                text);
}

void LeaveOpeningBalance(char* text) {
    int16_t account = ShownAccount;
    double typed = ParseAmount(text, 2) ? ParsedAmount : 0;
    double opening = ReadRecordMoney(kAccountsTable, account, AccountFieldAt(AccountField::kOpeningBalance));
    double difference = Round2(Round2(AccountDisplayAmount(account, typed)) - opening);
    if (difference == 0) return;
    if (account == LinkedAccount(kOpeningOffsetRole)) {
        char role[256];
        GetIndString(role, kRoleNames, int16_t(kOpeningOffsetRole + 1));
        MessageAlertParam(role, "", "", "", kChartMessages, kOffsetBalanceItem);
        OpeningBalanceText(EditBuffer);
        return;
    }
    Entry()->windowFlags |= kChanged;
    if (!PostOpeningBalance(account, difference)) MessageAlertInd(kChartMessages, kNoOpeningBalanceItem);
}

void InfoFieldEdit(bool entering) {
    WindowEntry* e = Entry();
    int16_t id = e->editMode;
    if (entering) {
        if (id == kOpeningBalance && IsPostable(ShownAccount)) {
            SetMoneyEntry(15, 2);
            AllowNegativeChars();
            OpeningBalanceText(EditBuffer);
            return;
        }
        e->editMode = kName;
        e->fieldBeingEdited = kName;
        SetTextEntry();
        e->maximumLength = ChartAt::kNameChars;
        if (ShownAccount != 0) {
            CurrentName(EditBuffer);
        } else {
            CopyString(PendingAccountName, EditBuffer);
            PendingAccountName[0] = 0;
        }
        return;
    }
    char text[256];
    CopyString(EditBuffer, text);
    if (id == kName) LeaveName(text);
    else if (id == kOpeningBalance && ShownAccount != 0) LeaveOpeningBalance(text);
    if (!AbortFlag) NextField(kName, kOpeningBalance);
}

// --- the type of the account ---------------------------------------------------------------

void ToggleHeader() {
    if (AccountSpec.header) return;
    if (ShownAccount == 0) {
        AccountSpec.header = 1;
        AccountSpec.bank = 0;
        return;
    }
    if (!MayBecomeHeader(ShownAccount)) return;
    MakeAccountHeader(ShownAccount, AccountSpec.showTotal != 0);
}

void ToggleDetail() {
    if (!AccountSpec.header && !AccountSpec.bank) return;
    if (ShownAccount == 0) {
        AccountSpec.header = 0;
        AccountSpec.bank = 0;
        return;
    }
    if (!AccountSpec.header && !MayStopBeingBank(ShownAccount)) return;
    MakeAccountDetail(ShownAccount);
    SetAccountBankFlag(ShownAccount, false);
}

void ToggleBank() {
    if (!AccountSpec.header && AccountSpec.bank) return;
    if (ShownAccount == 0) {
        AccountSpec.header = 0;
        AccountSpec.bank = 1;
        return;
    }
    MakeAccountDetail(ShownAccount);
    SetAccountBankFlag(ShownAccount, true);
}

void ToggleShowTotal() {
    AccountSpec.showTotal = !AccountSpec.showTotal;
    if (ShownAccount != 0) SetAccountShowsTotal(ShownAccount, AccountSpec.showTotal != 0);
}

void ToggleControl(int16_t id) {
    switch (id) {
    case kHeaderRadio: ToggleHeader(); break;
    case kDetailRadio: ToggleDetail(); break;
    case kBankRadio: ToggleBank(); break;
    case kShowTotalBox: ToggleShowTotal(); break;
    default: return;
    }
    if (ShownAccount != 0 && !AbortFlag) Entry()->windowFlags |= kChanged;
    ShowAccount(ShownAccount, true);
    if (Entry()->editMode == kOpeningBalance && AccountSpec.header) EnterField(kName);
}

void InfoToggle(HWND control) { ToggleControl(int16_t(GetDlgCtrlID(control))); }

// --- clicks and buttons ------------------------------------------------------------------------

void ChooseClass() {
    StringList names = LoadStringList(kClassPopUpList);
    int16_t current = 0;
    for (int16_t i = 0; i < 5; ++i) {
        if (kPopUpClasses[i] == AccountSpec.accountClass) current = i;
    }
    RECT r = KitItemRect(kClassPopUp);
    int16_t chosen = TrackPopUpListStd(&r, names, current);
    DisposHandle(names);
    if (chosen < 0 || chosen >= 5) return;
    AccountSpec.accountClass = kPopUpClasses[chosen];
    HideEditField();
    ClearForNewAccount();
}

void InfoClick(int16_t index) {
    int16_t id = DisplayItems(Entry())[index].id;
    if (id == kName || id == kOpeningBalance) {
        KitSetEditMode(id);
    } else if (id == kClassPopUp) {
        ChooseClass();
    } else if (id >= kHeaderRadio && id <= kShowTotalBox) {
        HWND control = GetControlHwnd(id);
        if (control != 0 && IsWindowVisible(control)) ToggleControl(id);
    } else if (id == kSearchZone) {
        if (KitTrackZoomArrow(kSearchArrow)) PostDeferred(QueueShow, MAKELONG(SearchByAccountWindow, ShownAccount));
    } else if (id == kLinkedZone) {
        if (KitTrackZoomArrow(kLinkedArrow)) PostDeferred(QueueOpen, LinkedAccountsWindow);
    }
}

// Done: the field left, the window cleared for a new account, and closed
// when it was opened for one account.
void FinishAccount(bool mayClose) {
    EditCurrentField(false);
    if (AbortFlag) return;
    HideEditField();
    ClearForNewAccount();
    if (mayClose && (Entry()->windowFlags & kForOneAccount) != 0) PostDeferred(QueueClose, kKind);
}

void InfoButton(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control));
    if (id == kDoneButton) {
        FinishAccount(true);
    } else if (id == kBudgetsButton && IsPostable(ShownAccount)) {
        PostDeferred(QueueShow, MAKELONG(AccountBudgetsWindow, ShownAccount));
        Entry()->windowFlags |= kChanged;
    }
}

// --- opening, showing, closing ------------------------------------------------------------------

bool OpenInfoWindow() {
    if (!OpenWindowKind(kKind) || !KitMakeKindCurrent(kKind)) return false;
    if (WindowOpenFlag) return true;
    AccountSpec.header = 0;
    AccountSpec.bank = 0;
    AccountSpec.showTotal = 0;
    ShowAccount(0, false);
    EnterField(kName);
    return true;
}

void InfoOpen() { OpenInfoWindow(); }

bool IsShowableAccount(int16_t account) {
    AccountNode node{};
    return account > 0 && LedgerRecordExists(kAccountsTable, account) && ReadAccountNode(account, &node) &&
           node.level >= 1;
}

void InfoShow(int16_t value) {
    if (!OpenInfoWindow()) return;
    if (value > 0 && value == ShownAccount) {
        Entry()->windowFlags |= kForOneAccount;
        return;
    }
    if ((Entry()->windowFlags & kChanged) != 0 || ShownAccount != 0) {
        uint16_t kept = Entry()->windowFlags & kForOneAccount;
        Entry()->windowFlags &= uint16_t(~kForOneAccount);
        FinishAccount(false);
        Entry()->windowFlags |= kept;
        if (AbortFlag) return;
    }
    HideEditField();
    int16_t account = IsShowableAccount(value) ? value : int16_t(0);
    if (account == 0) {
        CopyStringMax(SelectFilterText, PendingAccountName, ChartAt::kNameChars);
        SelectFilterText[0] = 0;
        int16_t cls = value <= 0 && -value < kAccountClasses ? int16_t(-value) : AccountSpec.accountClass;
        if (cls != AccountSpec.accountClass) {
            AccountSpec.accountClass = cls;
            PostDeferred(QueueListChanged, ClassTabAccountsList);
        }
    }
    ShowAccount(account, true);
    if (account != 0) Entry()->windowFlags |= kChanged;
    EnterField(kName);
    Entry()->windowFlags |= kForOneAccount;
}

void InfoErase(bool menuTextOnly) {
    if (menuTextOnly) {
        if (ShownAccount == 0) {
            ResetEraseItem();
            return;
        }
        char text[256];
        GetIndString(text, kChartMessages, kEraseAccountItem);
        SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
        return;
    }
    if (ShownAccount == 0) return;
    HideEditField();
    if (!DeleteAccount(ShownAccount)) {
        ShowEditField();
        return;
    }
    ClearForNewAccount();
}

void InfoClose() {
    if (ShownAccount == 0 || ShuttingDownFlag || ClosingUnsavedFlag) {
        HideEditField();
    } else {
        EditCurrentField(false);
        if (AbortFlag) return;
    }
    ShownAccount = 0;
}

void InfoSave() {
    if (ShownAccount != 0) KitLeaveAndEnterField();
}

// --- painting ----------------------------------------------------------------------------------

void RolesText(int16_t account, char* text) {
    text[0] = 0;
    if ((ReadRecordWord(kAccountsTable, account, ChartAt::kFlags) & kChartLinked) == 0) {
        GetIndString(text, kChartMessages, kNotLinkedItem);
        return;
    }
    char separator[256], role[256];
    GetIndString(separator, kChartMessages, kRoleSeparatorItem);
    for (int16_t r : AccountRoles(account)) {
        if (text[0] != 0) ConcatString(text, separator, text);
        GetIndString(role, kRoleNames, int16_t(r + 1));
        ConcatString(text, role, text);
    }
}

void InfoPaint() {
    KitFrame(kColourFrame, true);
    for (int16_t id = kColourFrame + 1; id <= kLastFrame; ++id) KitFrame(id, false);
    char text[256];
    GetIndString(text, kClassNames, int16_t(AccountSpec.accountClass + 1));
    if (ShownAccount == 0) {
        RECT r = KitItemRect(kClassPopUp);
        KitUseDataFont();
        DrawPopUpFieldStd(&r, text);
        return;
    }
    KitDrawText(kClassName, text, kAlignLeft);
    CurrentName(text);
    KitDrawText(kName, text, kAlignLeft);
    if (IsPostable(ShownAccount)) {
        OpeningBalanceText(text);
        KitDrawText(kOpeningBalance, text, kAlignLeft);
        KitDrawZoomArrow(kSearchArrow);
    }
    FormatMoney(AccountDisplayAmount(ShownAccount, ReadRecordMoney(kAccountsTable, ShownAccount,
                                                                   AccountFieldAt(AccountField::kBalance))),
                text);
    KitDrawText(kBalance, text, kAlignLeft);
    if (!AccountSpec.header) {
        RolesText(ShownAccount, text);
        KitDrawText(kRoles, text, kAlignLeft);
        KitDrawZoomArrow(kLinkedArrow);
    }
}

}  // namespace

void InstallAccountInformation() {
    HandlerTable[kOpen][kKind] = KindHandler(InfoOpen);
    HandlerTable[kPaint][kKind] = KindHandler(InfoPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(InfoFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(InfoClick);
    HandlerTable[kToggle][kKind] = KindHandler(InfoToggle);
    HandlerTable[kButton][kKind] = KindHandler(InfoButton);
    HandlerTable[kClose][kKind] = KindHandler(InfoClose);
    HandlerTable[kSave][kKind] = KindHandler(InfoSave);
    HandlerTable[kShow][kKind] = KindHandler(InfoShow);
    HandlerTable[kErase][kKind] = KindHandler(InfoErase);
}
