// reconcile.cpp -- Reconcile Accounts (window kind 24).
//
// The user chooses the account (item 101), types the statement's date
// (102) and closing balance (103), marks the lines that are on the
// statement and presses Reconcile. The account's balance less the lines
// still open is the balance of the cleared lines; when it equals the
// statement balance the marked lines become reconciled and the statement
// is kept on the account, otherwise the difference is shown and nothing
// changes.
//
//   open (status 0) <-click-> marked (1) -Reconcile, in balance-> reconciled (2)
//
// The window holds nothing unrecorded: a mark is written to its journal
// line at once and stays when the window closes. Reconciled lines leave
// list 22 and are never shown again.
//
// Items: 101 the account, 102 the statement date, 103 the statement
// balance, 104 the zoom arrow's click area and 105 the arrow, 106 the
// account's balance, 107 its last statement date, 108 the difference;
// 109 to 111 frames; from 1001 seven cells per shown row (the row's mark
// area, the mark, reference, date, memo, debit, credit), whose record is
// the row's journal line. Button 1 is Reconcile; any other closes.
#include "ledger/reconcile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/lookups.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/windowkit.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/lookback.h"
#include "ledger/notices.h"
#include "ledger/recordio.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

// Runs one window kind through handlers that InstallReconcileAccounts puts in the framework's
// table. They share ReconcileAccount, the statement values below and UnreconciledLinesList, whose
// records the rows show and the arithmetic walks. SetReconcileAccount is the way to change the
// account while the window is in use: it resets what depends on the account and posts a rebuild of
// the list. Clicks write marks straight to the journal lines. Reconcile first takes in the field
// being edited, then compares balances, and StoreReconciliation runs only when they agree and its
// dialog was not cancelled.
Date StatementDate = 0;
// Held in the account's natural sign, as NaturalBalance gives it, so it can be compared with the
// cleared balance only after that has been converted too.
double StatementBalance = 0;
// Cleared balance less statement balance, both in natural sign: negative when the statement is the
// higher one. It has a meaning only while ReconcileDifferenceShown is set.
double ReconcileDifference = 0;
// Set by Reconcile, cleared on opening and on a change of account; while it is 0 the difference
// item is painted blank.
uint8_t ReconcileDifferenceShown = 0;

namespace {

constexpr int16_t kKind = ReconcileAccountsWindow;
enum Item : int16_t {
    kAccountItem = 101,
    kDateItem = 102,
    kStatementItem = 103,
    kZoomArea = 104,
    kZoomArrow = 105,
    kBalanceItem = 106,
    kLastStatementItem = 107,
    kDifferenceItem = 108,
    kStandardFrame = 109,
    kListFrame = 110,
    kDoubleFrame = 111,
    kFirstRowItem = 1001,
};
enum Column : int16_t {
    kMarkArea = 0, kMarkColumn = 1, kReferenceColumn = 2, kDateColumn = 3, kMemoColumn = 4,
    kDebitColumn = 5, kCreditColumn = 6, kColumns = 7,
};
constexpr int16_t kDifferenceLabel = 5;
constexpr int16_t kReconcileButton = 1;
constexpr int16_t kSearchByAccount = 57;
constexpr int16_t kRuleAt = 38;
// Codes handed to RecordChanged, one for each account field that StoreReconciliation writes. The
// offsets on the next line are byte positions inside the account record.
constexpr int16_t kStatementDateChange = 1119, kStatementBalanceChange = 1120, kReconciledOnceChange = 1194;
constexpr int kStatementDateAt = 26, kStatementBalanceAt = 30;
// Bits of the account's flags word, to be tested or set without disturbing the others.
constexpr uint16_t kCreditNatured = 0x0004, kReconciledOnce = 0x0080;
// Values of the bits under LineAt::kReconcileMask in a line's flags word. They exclude one
// another, so a new one must replace the old one and not be added to it.
constexpr uint16_t kOpenLine = 0, kMarkedLine = 1, kReconciledLine = 2;
constexpr int16_t kAmountLength = 15;

WindowEntry* Entry() { return CurrentWindowEntry(); }
int16_t RowItem(int16_t row, int16_t column) { return KitRowItem(kColumns, row, column); }
int16_t RowCount() { return KitRowCount(kColumns); }
int16_t VisibleRows() { return KitVisibleRows(kColumns); }
// Labels are found by id because SetLabelState wants the index in the window's label array, which
// is not the same number.
void SetDifferenceLabel(bool highlighted, bool redraw) {
    WindowEntry* e = Entry();
    for (int16_t i = 0; i < e->labelCount; ++i) {
        if (Labels(e)[i].id == kDifferenceLabel) SetLabelState(i, true, highlighted, redraw);
    }
}

// --- the account and its lines ------------------------------------------------------

uint16_t AccountFlagsOf(int16_t account) {
    return uint16_t(ReadRecordWord(kAccountsTable, account, AccountAt::kFlags));
}
bool CreditNatured(int16_t account) { return (AccountFlagsOf(account) & kCreditNatured) != 0; }
double AccountBalance(int16_t account) {
    return ReadRecordMoney(kAccountsTable, account, AccountFieldAt(AccountField::kBalance));
}
// The account's balance in its natural sign.
double NaturalBalance(int16_t account) {
    // The stored balance is debit positive, so a credit-natured account with 250.00 to its credit
    // is stored as -250.00 and comes out here as 250.00.
    return Round2(*SignedAmount(CreditNatured(account) ? 1 : 0, AccountBalance(account)));
}

uint16_t LineFlags(int16_t line) { return uint16_t(ReadRecordWord(kJournalLinesTable, line, LineAt::kFlags)); }
uint16_t LineStatus(int16_t line) { return uint16_t(LineFlags(line) & LineAt::kReconcileMask); }

// Replaces the status and keeps every other flag of the line. The mask is cleared first: going
// from marked (1) to reconciled (2) by a plain OR would leave 3. Nothing is written when the word
// stays the same, so setting a status twice costs no second change.
void SetLineStatus(int16_t line, uint16_t status) {
    uint16_t flags = LineFlags(line);
    uint16_t changed = uint16_t((flags & ~LineAt::kReconcileMask) | status);
    if (changed != flags) WriteRecordWord(kJournalLinesTable, line, LineAt::kFlags, int16_t(changed), LineAt::kFlagsChange);
}

// The balance of the cleared lines: the stored balance (debit positive)
// less every line of the list that is still open.
double ClearedBalance(int16_t account) {
    // Reconciled lines are not in the list but are in the stored balance, so they count as cleared
    // without being visited. The list must be built for this account beforehand; Reconcile sees to
    // that.
    double x = AccountBalance(account);
    int16_t count = ListRecordCount(UnreconciledLinesList);
    for (int16_t i = 0; i < count; ++i) {
        int16_t line = ListRecord(UnreconciledLinesList, i);
        uint16_t flags = LineFlags(line);
        // Marked lines stay in the balance; only open ones are taken out below.
        if ((flags & LineAt::kReconcileMask) != kOpenLine) continue;
        double amount = ReadRecordMoney(kJournalLinesTable, line, LineAt::kAmount);
        // Taking a line out reverses its effect. With a balance of 500.00, an open debit of 120.00
        // and an open credit of 20.00, x goes 500.00, 380.00, 400.00. Rounding at each step keeps
        // binary fractions from piling up over a long list.
        x = (flags & LineAt::kCredit) != 0 ? Round2(x + amount) : Round2(x - amount);
    }
    return x;
}

// --- rows --------------------------------------------------------------------------------

int16_t LineOfRow(int16_t row) { return ListRecord(UnreconciledLinesList, int16_t(KitMainList().topRow + row)); }

// Ties all seven cells of each row to the journal line now at that scroll position; ReconcileClick
// later reads the line back from the clicked cell. A row without a line gets record 0, which
// clicking and painting both take as empty.
void SetReconcileRowItems(int16_t reason) {
    for (int16_t row = 0; row < RowCount(); ++row) {
        int16_t line = LineOfRow(row);
        for (int16_t column = 0; column < kColumns; ++column) {
            KitSetItem(RowItem(row, column), line, column == kMarkArea && line != 0, false, kRegionStays);
        }
    }
    // A separate pass after all cells have their new records; FALSE leaves the background unerased
    // by this request.
    WindowEntry* e = Entry();
    for (int16_t row = 0; row < RowCount(); ++row) {
        RECT r = KitItemRect(RowItem(row, kMarkArea));
        InvalidateRect(e->window, &r, FALSE);
    }
    // A reason of 0 leaves the scroll bars alone; opening passes 1.
    if (reason != 0) SyncAllScrollBars();
}

void DrawCell(int16_t id, const char* text, int16_t align) {
    RECT r = KitItemRect(id);
    DrawTextInCell(text, align, &r);
}

// The line's second text, or its memo when that is empty, to the first
// line end.
void LineText(int16_t line, char* text) {
    text[0] = 0;
    ReadChainText(kJournalTextTable, ReadRecordWord(kJournalLinesTable, line, LineAt::kSecondText), text);
    if (text[0] == 0) ReadChainText(kJournalTextTable, ReadRecordWord(kJournalLinesTable, line, LineAt::kMemo), text);
    for (char* p = text; *p != 0; ++p) {
        if (*p == '\r' || *p == '\n') {
            *p = 0;
            break;
        }
    }
}

// Draws one row from the data file, not from stored texts, so a repaint shows the current mark.
// The row number is relative to the top of the visible list.
void PaintRow(int16_t row) {
    int16_t line = LineOfRow(row);
    if (line == 0 || row >= VisibleRows()) return;
    uint16_t flags = LineFlags(line);
    char text[kMaxChainText + 1];
    KitUseDataFont();
    char reference[LineAt::kReferenceRoom + 1] = "";
    // Reference and date are copied out while the record is held; r must not be used after
    // ReleaseRecord.
    Handle r = GetRecord(kJournalLinesTable, line);
    CopyStringMax(reinterpret_cast<const char*>(r + LineAt::kReference), reference, LineAt::kMaxReference);
    Date date = uint32_t(GetInt32LE(r + LineAt::kDate));
    ReleaseRecord(kJournalLinesTable, line);
    DrawCell(RowItem(row, kReferenceColumn), reference, kAlignLeft);
    FormatDate(date, (flags & LineAt::kPeriod13) != 0, text);
    DrawCell(RowItem(row, kDateColumn), text, kAlignCentre);
    LineText(line, text);
    DrawCell(RowItem(row, kMemoColumn), text, kAlignLeft);
    double amount = ReadRecordMoney(kJournalLinesTable, line, LineAt::kAmount);
    // A line flagged for printing that has no amount yet shows a message text in place of a zero.
    // A zero amount without the flag is still formatted as money.
    if ((flags & LineAt::kPrint) != 0 && amount == 0) GetIndString(text, kReconcileMessages, kToPrintText);
    else FormatMoney(amount, text);
    // The amount goes into one of two columns by the credit flag, and the other stays blank. The
    // message text has no decimal point to line up, hence the right alignment.
    DrawCell(RowItem(row, (flags & LineAt::kCredit) != 0 ? kCreditColumn : kDebitColumn), text,
             amount == 0 && (flags & LineAt::kPrint) != 0 ? kAlignRight : kAlignDecimal);
    // The mark is drawn in the system font, and the data font is put back for whatever is drawn
    // next.
    if ((flags & LineAt::kReconcileMask) == kMarkedLine) {
        KitUseFont(kSystemFont, 0);
        GetIndString(text, kReconcileMessages, kMarkText);
        DrawCell(RowItem(row, kMarkColumn), text, kAlignCentre);
        KitUseDataFont();
    }
}

void ReconcileScrollRows(int16_t n) { KitScrollRows(kColumns, n, PaintRow); }

// --- painting ----------------------------------------------------------------------------

void DrawValue(int16_t id, const char* text, int16_t align) {
    // The field being edited shows its own text, so painting the stored value there would draw
    // over what the user is typing.
    if (FindFieldItem(id) < 0 || KitEditedField() == id) return;
    DrawCell(id, text, align);
}

void PaintAccountItems() {
    char text[kRecordTextMax + 1];
    KitUseDataFont();
    GetAccountName(ReconcileAccount, text);
    DrawValue(kAccountItem, text, kAlignLeft);
    FormatDate(StatementDate, false, text);
    // A date of 0 means none, and is drawn as an empty text whatever FormatDate made of it.
    DrawValue(kDateItem, StatementDate != 0 ? text : "", kAlignLeft);
    FormatMoney(StatementBalance, text);
    DrawValue(kStatementItem, text, kAlignDecimal);
    KitDrawArrow(kZoomArrow, ArrowRight);
    FormatMoney(NaturalBalance(ReconcileAccount), text);
    DrawValue(kBalanceItem, text, kAlignDecimal);
    Date last = ReadRecordLong(kAccountsTable, ReconcileAccount, kStatementDateAt);
    FormatDate(last, false, text);
    DrawValue(kLastStatementItem, last != 0 ? text : "", kAlignLeft);
    // Leaving here keeps the difference blank until Reconcile has worked one out for this account.
    if (!ReconcileDifferenceShown) return;
    FormatMoney(ReconcileDifference, text);
    DrawValue(kDifferenceItem, text, kAlignDecimal);
}

void ReconcilePaint() {
    KitFrame(kStandardFrame, true);
    KitFrame(kListFrame, false);
    KitFrameDouble(kDoubleFrame);
    if (ReconcileAccount != 0) PaintAccountItems();
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintRow(row);
    // The rule beside the mark column, over the whole list.
    RECT list = KitItemRect(kListFrame);
    // Only the offset is scaled, in place, before it is added to the left edge of the first row's
    // mark area.
    int16_t x = kRuleAt;
    ScaleX(&x);
    RECT first = KitItemRect(RowItem(0, kMarkArea));
    PortMoveTo(int16_t(first.left + x), int16_t(list.top + 1));
    PortLineTo(int16_t(first.left + x), int16_t(list.bottom - 1));
}

// --- choosing the account ----------------------------------------------------------------

void SetAccountItems(int16_t account) {
    // With no account chosen, the date, the statement balance and the zoom area are switched off,
    // while the account item stays on so that one can be chosen.
    bool chosen = account != 0;
    for (int16_t id : {kAccountItem, kZoomArrow, kBalanceItem, kLastStatementItem})
        KitSetItem(id, account, true, true, kRegionStays);
    for (int16_t id : {kDateItem, kStatementItem, kZoomArea}) KitSetItem(id, account, chosen, true, kRegionStays);
    // Callers clear ReconcileDifferenceShown first, so the repaint asked for here wipes an old
    // difference.
    KitInvalItem(kDifferenceItem);
    SetDifferenceLabel(false, true);
}

void SetReconcileButton(bool enabled) {
    HWND button = GetDlgItem(Entry()->window, kReconcileButton);
    if (button != 0) SetDisabledStyle(button, !enabled);
}

// --- fields ------------------------------------------------------------------------------

void ReconcileFieldEdit(bool entering) {
    // Called twice for each field: on entering, to fill the edit text from the stored value, and
    // on leaving, to take the text back. Which field it is comes from editMode alone.
    int16_t id = Entry()->editMode;
    bool period13 = false;
    switch (id) {
    case kAccountItem: {
        // The lookup works on a copy. An aborted choice leaves the account as it was, and
        // SetReconcileAccount can still compare old with new.
        int16_t chosen = ReconcileAccount;
        LookUpAccountField(entering, ReconcileAccount, kAnyAccountClass, &chosen, "");
        if (!entering && !AbortFlag) SetReconcileAccount(chosen);
        break;
    }
    case kDateItem: {
        Date date = StatementDate;
        // period13 is required by the call, but its result is not kept: a statement date has no
        // such flag.
        EditRangedPeriodDateField(entering, &date, &period13);
        if (!entering && !AbortFlag) StatementDate = date;
        break;
    }
    case kStatementItem:
        if (entering) {
            SetMoneyEntry(kAmountLength, 2);
            AllowNegativeChars();
            FormatNumber(StatementBalance, 2, EditBuffer);
        } else {
            // Text that does not parse as an amount counts as 0; the item is then repainted with
            // the rounded value, not with what was typed.
            StatementBalance = ParseAmount(EditBuffer, 2) ? Round2(ParsedAmount) : 0;
            KitInvalItem(kStatementItem);
        }
        break;
    default: return;
    }
    // Moves on only when leaving, between the first and last field items, 101 and 103. The default
    // case has already returned, so nothing moves when no field is being edited.
    if (!entering) NextField(kAccountItem, kStatementItem);
}

void ReconcileNotify(int16_t account) {
    // An account announced from elsewhere is taken only while the account field is the one being
    // edited; otherwise it is ignored.
    if (Entry()->editMode != kAccountItem) return;
    GetAccountName(account, EditBuffer);
    SetReconcileAccount(account);
    CommitFieldText();
}

// --- clicks ------------------------------------------------------------------------------

void ToggleLine(int16_t line) {
    // Anything not marked becomes marked, and a marked line becomes open again.
    SetLineStatus(line, LineStatus(line) == kMarkedLine ? kOpenLine : kMarkedLine);
}

void ReconcileClick(int16_t index) {
    const DisplayItem& clicked = DisplayItems(Entry())[index];
    int16_t id = clicked.id, line = clicked.recno;
    if (id == kZoomArea) {
        // MAKELONG puts the search number 57 in the low word and the account in the high word. The
        // search is posted, so it opens after this click has been dealt with.
        if (KitTrackArrow(kZoomArrow, ArrowRight) && ReconcileAccount != 0) PostDeferred(QueueShow, MAKELONG(kSearchByAccount, ReconcileAccount));
        return;
    }
    // Every id from 1001 up belongs to a row, so whichever of its cells was hit, the line comes
    // from the cell's record.
    if (id >= kFirstRowItem) {
        if (line != 0) ToggleLine(line);
        return;
    }
    if (id == kAccountItem || id == kDateItem || id == kStatementItem) KitSetEditMode(id);
}

// Marks the whole list, including rows scrolled out of view. It does not toggle: a second call
// leaves all lines marked.
void ReconcileSelectAll() {
    int16_t count = ListRecordCount(UnreconciledLinesList);
    for (int16_t i = 0; i < count; ++i) {
        int16_t line = ListRecord(UnreconciledLinesList, i);
        if (LineStatus(line) != kMarkedLine) SetLineStatus(line, kMarkedLine);
    }
}

// --- Reconcile ---------------------------------------------------------------------------

void StoreReconciliation() {
    // Lines still open are passed over and stay for the next statement. The indexes hold during
    // the loop because the rebuild is only posted, at the end.
    int16_t count = ListRecordCount(UnreconciledLinesList);
    for (int16_t i = 0; i < count; ++i) {
        int16_t line = ListRecord(UnreconciledLinesList, i);
        if (LineStatus(line) == kMarkedLine) SetLineStatus(line, kReconciledLine);
    }
    // The account record is held from here to ReleaseRecord, and each field is reported by its own
    // code right after it is written.
    Handle r = GetRecord(kAccountsTable, ReconcileAccount);
    PutInt32LE(r + kStatementDateAt, int32_t(StatementDate));
    RecordChanged(kStatementDateChange, ReconcileAccount);
    PutDoubleLE(r + kStatementBalanceAt, StatementBalance);
    RecordChanged(kStatementBalanceChange, ReconcileAccount);
    // The bit is added to the flags as they stand, so the account's nature and its other flags
    // survive.
    PutInt16LE(r + AccountAt::kFlags, int16_t(uint16_t(GetInt16LE(r + AccountAt::kFlags)) | kReconciledOnce));
    RecordChanged(kReconciledOnceChange, ReconcileAccount);
    ReleaseRecord(kAccountsTable, ReconcileAccount);
    PostDeferred(QueueListChanged, UnreconciledLinesList);
}

void Reconcile() {
    // Leaves the field first, so that a statement balance still being typed takes part in the
    // comparison. If that is aborted, nothing is compared.
    EditCurrentField(false);
    if (AbortFlag) return;
    if (ReconcileAccount == 0) {
        MessageAlertInd(kReconcileMessages, kNoAccountChosen);
        EditCurrentField(true);
        return;
    }
    ReconcileDifferenceShown = 1;
    SetDifferenceLabel(true, true);
    // A change of account only posts the rebuild, so the list might not be ready yet;
    // ClearedBalance would then work from the wrong lines.
    EnsureListBuilt(UnreconciledLinesList);
    bool credit = CreditNatured(ReconcileAccount);
    double cleared = Round2(*SignedAmount(credit ? 1 : 0, ClearedBalance(ReconcileAccount)));
    ReconcileDifference = Round2(cleared - StatementBalance);
    KitInvalItem(kDifferenceItem);
    // Testing for exactly 0 works because both sides and their difference are rounded to cents; a
    // binary remainder far below a cent would otherwise count as out of balance.
    if (ReconcileDifference != 0) {
        char text[kNumberTextBytes];
        FormatMoney(std::fabs(ReconcileDifference), text);
        ParamText(text, "", "", "");
        // The dialog gets the amount without a sign, and the variant carries the direction. Debit
        // account, cleared 400.00 and statement 450.00: the difference is -50.00 and the variant
        // 1. A credit-natured account with the same figures gets variant 0, because debit and
        // credit change places.
        RunReconcileDialog(false, (ReconcileDifference < 0) == !credit ? 1 : 0);
    } else {
        RunReconcileDialog(true, 0);
        // Cancelling the in-balance dialog, or failing to open it, sets AbortFlag, and the marked
        // lines then stay marked.
        if (!AbortFlag) StoreReconciliation();
    }
    EditCurrentField(true);
}

void ReconcileButton(HWND control) {
    if (GetDlgCtrlID(control) == kReconcileButton) {
        Reconcile();
        return;
    }
    // The edit field is put away before the close is posted, so it is no longer on screen when
    // ReconcileClose runs.
    HideEditField();
    KitSetEditMode(0);
    PostDeferred(QueueClose, kKind);
}

// --- the dialogs -------------------------------------------------------------------------

enum DialogItem : int16_t {
    kCancelItem = 2, kBalancedFrame = 5, kOuterFrame = 7, kUpperFrame = 8, kLowerFrame = 9,
};

RECT DialogItemRect(HWND dialog, int16_t item) {
    int16_t type = 0;
    uint32_t handle = 0;
    RECT r;
    GetDItem(dialog, item, &type, &handle, &r);
    return r;
}
void DrawFrameItem(HWND dialog, int16_t item) {
    RECT r = DialogItemRect(dialog, item);
    PortFrameRect(&r);
}
void DrawDoubleFrameItem(HWND dialog, int16_t item) {
    RECT r = DialogItemRect(dialog, item);
    FrameRectDouble(&r);
}

// The outer frame inset, split at the upper frame's old bottom into the
// upper and the lower part.
void SplitDifferenceFrames(HWND dialog) {
    int16_t type = 0;
    uint32_t handle = 0;
    RECT outer, upper;
    GetDItem(dialog, kOuterFrame, &type, &handle, &outer);
    GetDItem(dialog, kUpperFrame, &type, &handle, &upper);
    // With an outer frame of 0,0 to 200,100 and an upper bottom of 60, the outer becomes 2,2 to
    // 197,97, the upper part 2,2 to 197,59 and the lower 2,61 to 197,97. The lower frame's own
    // rectangle is never read.
    InflateRect(&outer, -2, -2);
    outer.right -= 1;
    outer.bottom -= 1;
    RECT top{outer.left, outer.top, outer.right, upper.bottom - 1};
    RECT bottom{outer.left, upper.bottom + 1, outer.right, outer.bottom};
    MoveDItem(dialog, kOuterFrame, type, handle, &outer);
    MoveDItem(dialog, kUpperFrame, type, handle, &top);
    MoveDItem(dialog, kLowerFrame, type, handle, &bottom);
    for (int16_t item : {kOuterFrame, kUpperFrame, kLowerFrame}) SetDItemProc(dialog, item, DrawFrameItem);
}

// --- opening and closing -----------------------------------------------------------------

void OpenReconcileAccounts() {
    // A window that was already open keeps its account and its difference; the setup below is for
    // a fresh one only.
    if (!OpenWindowKind(kKind) || AbortFlag || WindowOpenFlag) return;
    KitMakeKindCurrent(kKind);
    ReconcileDifferenceShown = 0;
    SetDifferenceLabel(false, false);
    // A statement date is always shown; until one is typed it is today.
    if (StatementDate == 0) StatementDate = Today;
    // Set directly and not through SetReconcileAccount, which would do nothing if the account were
    // already 0. The list is built at once below, since its count is needed on the following line.
    ReconcileAccount = 0;
    Watched.reconcileAccount = 0;
    SetReconcileButton(false);
    ShowCtl(kReconcileButton, true);
    SetAccountItems(0);
    BuildList(UnreconciledLinesList);
    SetListCountFromList(kMainListId, UnreconciledLinesList);
    SetReconcileRowItems(1);
    KitRedrawControls();
    // The edit mode must be set first, because ReconcileFieldEdit chooses the field by it.
    KitSetEditMode(kAccountItem);
    EditCurrentField(true);
}

void ReconcileClose() {
    // Normally closing takes in the field being edited, and an abort there keeps the window's
    // account in place. When shutting down or closing unsaved, the field is hidden without that
    // step.
    if (ShuttingDownFlag || ClosingUnsavedFlag) HideEditField();
    else EditCurrentField(false);
    if (AbortFlag) return;
    KitSetEditMode(0);
    ReconcileAccount = 0;
    Watched.reconcileAccount = 0;
    PostDeferred(QueueListChanged, UnreconciledLinesList);
}

}  // namespace

// Choosing the same account again does nothing, so passing through the account field does not
// overwrite a statement balance the user has typed.
void SetReconcileAccount(int16_t account) {
    if (account == ReconcileAccount) return;
    // Compared before the assignment, since it needs the old value. The button changes only
    // between no account and some account; going from account 3 to 5 leaves it enabled.
    if ((account == 0) != (ReconcileAccount == 0)) SetReconcileButton(account != 0);
    ReconcileAccount = account;
    Watched.reconcileAccount = account;
    PostDeferred(QueueListChanged, UnreconciledLinesList);
    ReconcileDifferenceShown = 0;
    // The account's own balance is offered as the statement balance. Clearing the account leaves
    // the last figure standing.
    if (account != 0) StatementBalance = NaturalBalance(account);
    SetAccountItems(account);
}

// Returns the item that ended the dialog and also sets AbortFlag on Cancel. The variant, 0 or 1,
// is added to the id of the first difference dialog and is ignored when balanced.
int16_t RunReconcileDialog(bool balanced, int16_t variant) {
    int16_t id = balanced ? kReconcileInBalanceDialog : int16_t(kReconcileOverDialog + variant);
    HWND dialog = ShowNewDialog(id, nullptr, 0, 1, false);
    // A dialog that could not be created counts as cancelled, so Reconcile stores nothing.
    if (dialog == 0) {
        AbortFlag = 1;
        return kCancelItem;
    }
    PortKey kept = CurrentPort;
    SetPort(dialog);
    // The frame procedures are set before ShowWindow, so the first painting already uses them.
    if (balanced) SetDItemProc(dialog, kBalancedFrame, DrawDoubleFrameItem);
    else SplitDifferenceFrames(dialog);
    ShowWindow(dialog, SW_SHOW);
    int16_t hit = 0;
    RunModalDialog(balanced, &hit);
    DisposDialog(dialog);
    SetPort(kept);
    if (hit == kCancelItem) AbortFlag = 1;
    return hit;
}

// The casts hide each handler's real parameters from the compiler, so a function must take just
// what the framework passes for its slot.
void InstallReconcileAccounts() {
    HandlerTable[kRefresh][kKind] = KindHandler(SetReconcileRowItems);
    HandlerTable[kScrollRows][kKind] = KindHandler(ReconcileScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(OpenReconcileAccounts);
    HandlerTable[kPaint][kKind] = KindHandler(ReconcilePaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(ReconcileFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(ReconcileClick);
    HandlerTable[kButton][kKind] = KindHandler(ReconcileButton);
    HandlerTable[kClose][kKind] = KindHandler(ReconcileClose);
    HandlerTable[kSelectAll][kKind] = KindHandler(ReconcileSelectAll);
    HandlerTable[kNotify][kKind] = KindHandler(ReconcileNotify);
}
