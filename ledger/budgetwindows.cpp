// budgetwindows.cpp -- the budgets window (kind 17): one detail account's
// activity of last year and this year, period by period, beside the
// budgets the user types; and the budget calculator (kind 18), which
// fills the twelve monthly budgets from an amount per period and a
// monthly increase.
//
// Budgets are posted with PostToAccountField, so every header above the
// account carries the sum of its children's budgets; they never touch
// the running balance.
//
// Budgets window items: row p (1-13) has its period name in item p, last
// year in 13 + p, this year in 26 + p and the budget (the field) in 39 +
// p; 101 the account's name; 102 and 104 frames. Labels 2 and 3 head the
// activity columns of a balance-sheet and a profit-and-loss account.
// Calculator items: 1 the period pop-up, 2 the amount, 3 the increase
// amount, 4 the increase percentage, 5 to 7 frames; radios 2 (amount) and
// 3 (percentage); buttons 0 OK and 1 Cancel.
#include "ledger/budgetwindows.h"

#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "app/windowkit.h"
#include "data/tables.h"
#include "ledger/accounts.h"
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

// Runs the budgets window and its calculator as handlers that InstallBudgetWindows enters in the
// framework's table. BudgetsAccount, shared by both, names the account on show and is 0 when there
// is none. Entering a field fills EditBuffer from the stored value; leaving it parses the text and
// stores it, and AbortFlag afterwards means the caller must stop. The calculator collects its
// values in the Calc variables, and OK passes them to SpreadBudgets and queues a refresh of the
// budgets window.
int16_t BudgetsAccount = 0;
// Counts from 0 to 3, the row of the period pop-up.
int16_t CalcPeriodType = 3;
int16_t CalcIncreaseMode = 0;
double CalcAmount = 0;
double CalcIncrease = 0;
double CalcPercent = 0;

namespace {

constexpr int16_t kBudgetsKind = AccountBudgetsWindow, kCalculatorKind = BudgetCalculatorWindow;
constexpr int16_t kRows = 13;
// The four columns of 13 items follow each other without gaps, which PeriodOfItem depends on.
constexpr int16_t kFirstPeriodItem = 1, kFirstLastYearItem = 14, kFirstThisYearItem = 27, kFirstBudgetItem = 40,
                  kLastBudgetItem = 52, kNameItem = 101, kColourFrame = 102, kDoubleFrame = 104;
constexpr int16_t kBalanceSheetHeading = 2, kProfitAndLossHeading = 3;
constexpr int16_t kCloseButton = 0, kCalculatorButton = 1;
constexpr int16_t kMonthNames = 514;
constexpr int16_t kBudgetsTexts = 20021, kEraseBudgetsItem = 1;

bool IsProfitAndLoss(int16_t account) { return ReadRecordWord(kAccountsTable, account, ChartAt::kClass) >= 3; }
double AccountMoney(int16_t account, int16_t field) {
    return ReadRecordMoney(kAccountsTable, account, AccountFieldAt(field));
}
// Works for an item of any column: budget item 42 gives 41 % 13 + 1 = 3.
int16_t PeriodOfItem(int16_t id) { return int16_t((id - 1) % kRows + 1); }
bool RowShown(int16_t period) { return period <= 12 || PeriodsInYear == 13; }

// --- what the rows show ---------------------------------------------------------------

// Last year (yearIndex 0) or this year (1): a profit-and-loss account's
// activity in the period, a balance-sheet account's balance at its end.
double ActivityOf(int16_t account, int16_t yearIndex, int16_t period) {
    int16_t first = yearIndex == 0 ? AccountField::kLastYearFirst : AccountField::kThisYearFirst;
    // A profit-and-loss account needs one field; the balance of other accounts has to be built up
    // below.
    if (IsProfitAndLoss(account)) return AccountMoney(account, int16_t(first + period - 1));
    // The starting balance is all that came before last year, held in two fields.
    double balance = Round2(AccountMoney(account, AccountField::kBeforeLastYear) +
                            AccountMoney(account, AccountField::kLinesBeforeLastYear));
    int16_t last = int16_t(first + period - 1);
    // Runs over consecutive field numbers, so for this year it passes through the whole of last
    // year first. This year's period 2 adds every field from kLastYearFirst up to kThisYearFirst +
    // 1.
    for (int16_t f = AccountField::kLastYearFirst; f <= last; ++f) balance = Round2(balance + AccountMoney(account, f));
    return balance;
}

// Points the row items at the account and sets which changes redraw them. It is needed at each
// change of account, because the two account types watch different fields and show different
// headings.
void SetRowItems(int16_t account, bool wasOpen) {
    bool profitAndLoss = IsProfitAndLoss(account);
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t p = 1; p <= kRows; ++p) {
        // 0 stands for a row that is not used: row 13 in a year of 12 periods.
        int16_t month = p <= 12 ? MonthOfPeriod(p) : int16_t(PeriodsInYear == 13 ? 13 : 0);
        // Shown items are active so that they lie white in the item region.
        KitSetItem(int16_t(kFirstPeriodItem + p - 1), month, month != 0, true);
        // Record 0 also hides the row's money items.
        int16_t record = RowShown(p) ? account : int16_t(0);
        const int16_t columns[] = {kFirstLastYearItem, kFirstThisYearItem};
        for (int16_t year = 0; year < 2; ++year) {
            int16_t id = int16_t(columns[year] + p - 1);
            int16_t index = KitItemIndex(id);
            if (index < 0) continue;
            int16_t first = year == 0 ? AccountField::kLastYearFirst : AccountField::kThisYearFirst;
            // A balance depends on every earlier period: watch the record.
            int16_t watched = profitAndLoss ? int16_t(first + p - 1) : ChartAt::kRecordChange;
            int16_t old = DisplayItems(e)[index].changeCode;
            if (old != watched) {
                // The old code is passed along with the new one so that the watch moves;
                // changeCode is then updated to match, since the next change of account reads it
                // as the old one.
                WatchItemField(index, old, watched);
                DisplayItems(e)[index].changeCode = watched;
            }
            KitSetItem(id, record, record != 0, true);
        }
        int16_t budgetId = int16_t(kFirstBudgetItem + p - 1);
        int16_t index = KitItemIndex(budgetId);
        // Row p has the same budget field for every account, so these watches are set once, when
        // the window opens.
        if (index >= 0 && !wasOpen) {
            int16_t old = DisplayItems(e)[index].changeCode;
            WatchItemField(index, old, BudgetField(p));
            DisplayItems(e)[index].changeCode = BudgetField(p);
        }
        KitSetItem(budgetId, record, record != 0, true);
    }
    KitSetItem(kNameItem, account, true, true);
    KitShowLabel(kBalanceSheetHeading, !profitAndLoss, true);
    KitShowLabel(kProfitAndLossHeading, profitAndLoss, true);
}

// Existence is tested before the flags are read. Headers are turned away because their budgets are
// sums of their children's.
bool IsBudgetedAccount(int16_t account) {
    return account > 0 && LedgerRecordExists(kAccountsTable, account) &&
           (ReadRecordWord(kAccountsTable, account, ChartAt::kFlags) & kChartPostable) != 0;
}

// A negative account asks for a refresh: the edit field is hidden without storing its text and
// entered again, so that it shows the budget now in the record. Otherwise the window changes to
// the given account, opening if need be.
void BudgetsShow(int16_t account) {
    if (account < 0) {
        if (!KitMakeKindCurrent(kBudgetsKind)) return;
        HideEditField();
        EditCurrentField(true);
        return;
    }
    if (!IsBudgetedAccount(account)) return;
    if (!OpenWindowKind(kBudgetsKind) || !KitMakeKindCurrent(kBudgetsKind)) return;
    // Tells a window that was already open, which may hold an unfinished entry, from one just
    // opened.
    bool wasOpen = WindowOpenFlag != 0;
    if (wasOpen && account == BudgetsAccount) return;
    // The entry is stored while BudgetsAccount still names the old account; after the change it
    // would go to the new one. If it is refused, the old account stays on show.
    if (wasOpen && BudgetsAccount != 0) {
        EditCurrentField(false);
        if (AbortFlag) return;
        HideEditField();
    }
    BudgetsAccount = account;
    SetRowItems(account, wasOpen);
    KitInvalidateItems();
    KitSetEditMode(kFirstBudgetItem);
    // Entered last, as the field's text comes from BudgetsAccount and the edit mode just set.
    EditCurrentField(true);
}

void BudgetsOpen() { OpenWindowKind(kBudgetsKind); }

void BudgetText(int16_t period, char* text) {
    FormatMoney(Round2(AccountDisplayAmount(BudgetsAccount, AccountMoney(BudgetsAccount, BudgetField(period)))), text);
}

// Entering fills the buffer with the stored budget in its display sign; leaving stores what was
// typed and moves to the next budget field.
void BudgetsFieldEdit(bool entering) {
    WindowEntry* e = CurrentWindowEntry();
    int16_t id = e->editMode;
    if (id < kFirstBudgetItem || id > kLastBudgetItem || BudgetsAccount == 0) return;
    int16_t period = PeriodOfItem(id);
    if (entering) {
        SetMoneyEntry(15, 2);
        AllowNegativeChars();
        BudgetText(period, EditBuffer);
        return;
    }
    char shown[256], text[256];
    BudgetText(period, shown);
    CopyString(EditBuffer, text);
    // Text that is not an amount, an empty field included, counts as a budget of 0.
    double typed = ParseAmount(text, 2) ? ParsedAmount : 0;
    double was = Round2(AccountDisplayAmount(BudgetsAccount, AccountMoney(BudgetsAccount, BudgetField(period))));
    // Both sides are compared as displayed and rounded, so passing through a field without
    // changing it posts nothing. AccountDisplayAmount then turns the typed sign back into the
    // stored one.
    if (Round2(typed) != was) SetAccountBudget(BudgetsAccount, period, AccountDisplayAmount(BudgetsAccount, typed));
    // A refused entry stays in its field.
    if (!AbortFlag) NextField(kFirstBudgetItem, kLastBudgetItem);
}

// Only the budget column can be edited; clicks on other items do nothing.
void BudgetsClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id >= kFirstBudgetItem && id <= kLastBudgetItem) KitSetEditMode(id);
}

// The open entry is stored first, so the calculator starts from the latest budget. Closing and
// opening are queued and happen after this handler is done.
void BudgetsButton(HWND control) {
    EditCurrentField(false);
    if (AbortFlag) return;
    int16_t id = int16_t(GetDlgCtrlID(control));
    if (id == kCloseButton) PostDeferred(QueueClose, kBudgetsKind);
    else if (id == kCalculatorButton) PostDeferred(QueueOpen, kCalculatorKind);
    EditCurrentField(true);
}

// At shutdown or when closing unsaved the typed text is dropped. Otherwise it is stored, and a
// refusal returns with BudgetsAccount still set.
void BudgetsClose() {
    if (ShuttingDownFlag || ClosingUnsavedFlag) {
        HideEditField();
    } else {
        EditCurrentField(false);
        if (AbortFlag) return;
    }
    BudgetsAccount = 0;
}

void BudgetsSave() { KitLeaveAndEnterField(); }

void BudgetsErase(bool menuTextOnly) {
    // The call that only names the menu command must erase nothing.
    if (menuTextOnly) {
        char text[256];
        GetIndString(text, kBudgetsTexts, kEraseBudgetsItem);
        SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
        return;
    }
    if (BudgetsAccount == 0) return;
    // Hidden rather than left, so that the old text is not stored again over the erased budgets.
    HideEditField();
    EraseAccountBudgets(BudgetsAccount);
    EditCurrentField(true);
}

void BudgetsPaint() {
    KitFrame(kColourFrame, true);
    KitFrameDouble(kDoubleFrame);
    if (BudgetsAccount == 0) return;
    char text[256];
    GetAccountName(BudgetsAccount, text);
    KitDrawText(kNameItem, text, kAlignLeft);
    for (int16_t p = 1; p <= kRows; ++p) {
        int16_t month = p <= 12 ? MonthOfPeriod(p) : int16_t(PeriodsInYear == 13 ? 13 : 0);
        // The same rule as in SetRowItems, so nothing is drawn in a row that is hidden.
        if (month == 0) continue;
        if (month <= 12) GetIndString(text, kMonthNames, month);
        else GetIndString(text, kMonthNames, 13);
        KitDrawLabelText(int16_t(kFirstPeriodItem + p - 1), text, kAlignRight);
        for (int16_t year = 0; year < 2; ++year) {
            int16_t id = int16_t((year == 0 ? kFirstLastYearItem : kFirstThisYearItem) + p - 1);
            // Activity is worked out afresh at each paint; no copy is kept that could grow stale.
            KitDrawMoney(id, AccountDisplayAmount(BudgetsAccount, ActivityOf(BudgetsAccount, year, p)));
        }
        KitDrawMoney(int16_t(kFirstBudgetItem + p - 1),
                     Round2(AccountDisplayAmount(BudgetsAccount, AccountMoney(BudgetsAccount, BudgetField(p)))));
    }
}

// --- the budget calculator ----------------------------------------------------------------

constexpr int16_t kPeriodPopUp = 1, kAmountItem = 2, kIncreaseItem = 3, kPercentItem = 4, kFirstCalcFrame = 5,
                  kLastCalcFrame = 7;
constexpr int16_t kOkButton = 0, kCancelButton = 1, kAmountRadio = 2, kPercentRadio = 3;
constexpr int16_t kPeriodTypeNames = 1191;
constexpr int16_t kCalculatorMessages = 20017;

// Sets both radios and the variable together, so that the button shown as chosen is the mode OK
// will use.
void SetCalcIncreaseMode(int16_t mode) {
    SetCtlValue(int16_t(kAmountRadio), mode == kIncreaseByAmount);
    SetCtlValue(int16_t(kPercentRadio), mode == kIncreaseByPercent);
    CalcIncreaseMode = mode;
}

// Refuses a value outside its range with its message (the first of the
// pair above the range, the second below).
bool BudgetCalculatorAlert(int16_t item) {
    MessageAlertInd(kCalculatorMessages, item);
    // Tells the code that asked to leave the field that the value was refused.
    AbortFlag = 1;
    return false;
}

// The limit itself is allowed. With a limit of 99.99 and item 5, 120 brings message 5 and -120
// message 6.
bool CheckRange(double value, double limit, int16_t item) {
    if (value > limit) return BudgetCalculatorAlert(item);
    if (value < -limit) return BudgetCalculatorAlert(int16_t(item + 1));
    return true;
}

void CalculatorOpen() {
    // A calculator that is already open is only brought forward, with its values kept.
    if (!OpenWindowKind(kCalculatorKind) || !KitMakeKindCurrent(kCalculatorKind) || WindowOpenFlag) return;
    // Starts from the account's first budget, in its display sign, or from 0 when no account is on
    // show.
    CalcAmount = BudgetsAccount != 0
                     ? AccountDisplayAmount(BudgetsAccount, AccountMoney(BudgetsAccount, BudgetField(1)))
                     : 0;
    CalcIncrease = 0;
    CalcPercent = 0;
    // The amount just taken is a single month's budget, so the period type is put back to 3; with
    // no amount the last choice stays.
    if (CalcAmount != 0) CalcPeriodType = 3;
    for (int16_t id = kPeriodPopUp; id <= kPercentItem; ++id) KitSetItem(id, 0, true, false);
    SetCalcIncreaseMode(kIncreaseByAmount);
    KitSetEditMode(kAmountItem);
    EditCurrentField(true);
}

void CalcValueText(int16_t id, char* text) {
    if (id == kPercentItem) FormatPercent(CalcPercent, 2, text);
    else FormatMoney(id == kAmountItem ? CalcAmount : CalcIncrease, text);
}

// Leaving checks the value's range before storing it. A refused value leaves the Calc variable as
// it was and the field open.
void CalculatorFieldEdit(bool entering) {
    int16_t id = CurrentWindowEntry()->editMode;
    if (id < kAmountItem || id > kPercentItem) return;
    if (entering) {
        if (id == kPercentItem) {
            SetPercentEntry(6, 2);
            AllowMinusChar();
        } else {
            SetMoneyEntry(13, 2);
            AllowNegativeChars();
        }
        CalcValueText(id, EditBuffer);
        return;
    }
    char text[256];
    CopyString(EditBuffer, text);
    double value = ParseAmount(text, 2) ? ParsedAmount : 0;
    if (id == kAmountItem) {
        if (!CheckRange(value, 9999999.99, 1)) return;
        CalcAmount = value;
    } else if (id == kIncreaseItem) {
        if (!CheckRange(value, 999999.99, 3)) return;
        CalcIncrease = value;
        // Typing an increase also chooses its mode, as a percentage does below. A zero chooses
        // nothing, so tabbing through an empty field does not switch the mode.
        if (value != 0) SetCalcIncreaseMode(kIncreaseByAmount);
    } else {
        if (!CheckRange(value, 99.99, 5)) return;
        CalcPercent = value;
        if (value != 0) SetCalcIncreaseMode(kIncreaseByPercent);
    }
    NextField(kAmountItem, kPercentItem);
}

void ChoosePeriodType() {
    StringList names = LoadStringList(kPeriodTypeNames);
    RECT r = KitItemRect(kPeriodPopUp);
    int16_t chosen = TrackPopUpListStd(&r, names, CalcPeriodType);
    // Released before the choice is tested, so that the early return does not leak the list.
    DisposHandle(names);
    // No choice, or the same one again, leaves the type alone and saves a redraw.
    if (chosen < 0 || chosen > 3 || chosen == CalcPeriodType) return;
    CalcPeriodType = chosen;
    InvalDisplayItemById(kPeriodPopUp, 2);
}

void CalculatorClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id == kPeriodPopUp) {
        ChoosePeriodType();
    } else if (id >= kAmountItem && id <= kPercentItem) {
        KitSetEditMode(id);
        // A click on either increase field chooses its mode at once, before a value is typed.
        if (id == kIncreaseItem) SetCalcIncreaseMode(kIncreaseByAmount);
        if (id == kPercentItem) SetCalcIncreaseMode(kIncreaseByPercent);
    }
}

// Radio 2 gives mode 0 and opens field 3; radio 3 gives mode 1 and opens field 4.
void CalculatorToggle(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control));
    if (id != kAmountRadio && id != kPercentRadio) return;
    int16_t mode = int16_t(id - kAmountRadio);
    EditCurrentField(false);
    if (AbortFlag) return;
    // Set after the old field is left, because storing a nonzero increase there sets the mode too
    // and would override the button.
    SetCalcIncreaseMode(mode);
    KitSetEditMode(int16_t(mode + kIncreaseItem));
    EditCurrentField(true);
}

void CloseCalculator() {
    // With no field in edit, CalculatorFieldEdit has nothing to store or check when the window
    // closes.
    CurrentWindowEntry()->editMode = 0;
    PostDeferred(QueueClose, kCalculatorKind);
}

void CalculatorButton(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control));
    if (id == kCancelButton) {
        // Cancel drops the typed text without checking it, so a value out of range cannot hold the
        // window open.
        HideEditField();
        CloseCalculator();
        return;
    }
    if (id != kOkButton) return;
    int16_t edited = CurrentWindowEntry()->editMode;
    // True when the open field belongs to the increase that is not in use. Its text is then
    // dropped: leaving it in the normal way could refuse OK over a value that does not count, or
    // switch the mode to it.
    bool unused = (edited == kIncreaseItem && CalcIncreaseMode == kIncreaseByPercent) ||
                  (edited == kPercentItem && CalcIncreaseMode == kIncreaseByAmount);
    if (unused) {
        HideEditField();
    } else {
        EditCurrentField(false);
        if (AbortFlag) return;
    }
    // With no account on show OK just closes the calculator.
    if (BudgetsAccount != 0) {
        SpreadBudgets(BudgetsAccount, CalcPeriodType, BudgetIncreaseMode(CalcIncreaseMode), CalcAmount, CalcIncrease,
                      CalcPercent);
        // The -1 reaches BudgetsShow as its account and asks for a refresh, so that the open
        // budget field shows the new figure instead of its old text.
        PostDeferred(QueueShow, MAKELONG(kBudgetsKind, -1));
    }
    CloseCalculator();
}

// Nothing is left to store: OK has already used the values, and CalculatorOpen sets the amounts
// again.
void CalculatorClose() {}

void CalculatorPaint() {
    for (int16_t id = kFirstCalcFrame; id <= kLastCalcFrame; ++id) KitFrame(id, id == kFirstCalcFrame);
    char text[256];
    // String lists count from 1 and the type from 0, so type 3 is string 4.
    GetIndString(text, kPeriodTypeNames, int16_t(CalcPeriodType + 1));
    RECT r = KitItemRect(kPeriodPopUp);
    KitUseDataFont();
    DrawPopUpFieldStd(&r, text);
    for (int16_t id = kAmountItem; id <= kPercentItem; ++id) {
        // Drawn from the Calc variables, so text still being typed does not appear here until its
        // field is left.
        CalcValueText(id, text);
        KitDrawText(id, text, kAlignLeft);
    }
}

}  // namespace

// For an account whose budgets must no longer be on show. Account 0 is refused first, since it
// would match a window without an account.
void CloseBudgetsShowing(int16_t account) {
    if (account == 0 || account != BudgetsAccount) return;
    int16_t index = FindWindowKind(kBudgetsKind);
    // Clearing the edit mode makes BudgetsFieldEdit ignore the field, so the queued close does not
    // post an unfinished budget to this account.
    if (index >= 0) WindowTable[index].editMode = 0;
    PostDeferred(QueueClose, kBudgetsKind);
}

// Has to run before either window is used, as the framework finds the handlers through this table.
// The kShow entry also receives the calculator's queued refresh.
void InstallBudgetWindows() {
    HandlerTable[kOpen][kBudgetsKind] = KindHandler(BudgetsOpen);
    HandlerTable[kPaint][kBudgetsKind] = KindHandler(BudgetsPaint);
    HandlerTable[kFieldEdit][kBudgetsKind] = KindHandler(BudgetsFieldEdit);
    HandlerTable[kClick][kBudgetsKind] = KindHandler(BudgetsClick);
    HandlerTable[kButton][kBudgetsKind] = KindHandler(BudgetsButton);
    HandlerTable[kClose][kBudgetsKind] = KindHandler(BudgetsClose);
    HandlerTable[kSave][kBudgetsKind] = KindHandler(BudgetsSave);
    HandlerTable[kShow][kBudgetsKind] = KindHandler(BudgetsShow);
    HandlerTable[kErase][kBudgetsKind] = KindHandler(BudgetsErase);

    HandlerTable[kOpen][kCalculatorKind] = KindHandler(CalculatorOpen);
    HandlerTable[kPaint][kCalculatorKind] = KindHandler(CalculatorPaint);
    HandlerTable[kFieldEdit][kCalculatorKind] = KindHandler(CalculatorFieldEdit);
    HandlerTable[kClick][kCalculatorKind] = KindHandler(CalculatorClick);
    HandlerTable[kToggle][kCalculatorKind] = KindHandler(CalculatorToggle);
    HandlerTable[kButton][kCalculatorKind] = KindHandler(CalculatorButton);
    HandlerTable[kClose][kCalculatorKind] = KindHandler(CalculatorClose);
}
