// paymentswindow.cpp -- Apply Payments (window kind 30) and Make Payments
// (31): one module for both, told apart by the ledger index (0 receipts
// from customers, 1 cheques to suppliers). The payment itself lives in
// trading/payments.h; this file shows it, edits its fields and turns the
// buttons and Erase into its recording, deletion and reversal.
//
//   open -> state 0, no card -- card, amount, rows -- Record -> state 0
//   Show(line) -> state 2 (Erase deletes) or 3 (Erase -> 4, Record posts
//                 the reversal); OK keeps a changed printed box and closes
//   Show(-card) -> state 0 for that card; recording closes the window
//   Cancel closes in every state, keeping nothing that was typed
//
// Items (resources/mvtxres/paymentswindow.mvr): kind 30: 211 customer,
// 212 ID number, 213 date, 214 amount, 216 memo; kind 31: 224 supplier,
// 221 cheque number, 222 date, 223 amount, 225 payee, 226 memo, 201/202
// the account's zoom arrow, 233 the pay-from pop-up, 234 its balance,
// 235 the amount in words, 236 the company, 200 the printed box's click
// area, 251-256 and 261 the cheque face. Both: 199 the empty item, 203/204
// the card's zoom arrow, 205 the journal button, 219 the extra amount.
#include <algorithm>

#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/lookups.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbering.h"
#include "app/pages.h"
#include "app/windowkit.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/allocation.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/allocation.h"
#include "trading/payments.h"
#include "trading/paymentskit.h"
#include "trading/paymentswindow.h"
#include "trading/trading.h"

namespace {

constexpr int16_t kEmptyItem = 199, kPrintedClick = 200, kAccountArrow = 201, kCardArrow = 203,
                  kExtraItem = 219, kPayFromItem = 233, kBalanceItem = 234, kWordsItem = 235,
                  kCompanyItem = 236;
constexpr int16_t kPrintedBox = 92;
constexpr int16_t kCustomerRowStyle = 5;  // 6 suppliers
constexpr int16_t kEraseTexts = 7;        // 'STR#' 20009 items 7 to 10, by state
constexpr int16_t kReversalWorking = 11;
constexpr int16_t kPlainFaceText = 17, kChequeTitle = 18;
constexpr int16_t kPaymentsListBase = 24;

// The items of fields 1 to 6 and 9 of each kind (0: the field has none).
constexpr int16_t kFieldItems[2][10] = {
    {0, 211, 212, 213, 214, 0, 216, 0, 0, kExtraItem},
    {0, 224, 221, 222, 223, 225, 226, 0, 0, kExtraItem},
};
// The last header item of each kind that DrawAllocationHeader draws.
constexpr int16_t kFirstHeader[2] = {203, 201}, kLastHeader[2] = {261, 256};

// The two window kinds are consecutive, so kind 30 gives ledger 0 and kind 31 ledger 1. The tables
// indexed by ledger depend on that.
int16_t LedgerOfKind(int16_t kind) { return int16_t(kind - ApplyPaymentsWindow); }
int16_t KindOf(int16_t ledger) { return int16_t(ApplyPaymentsWindow + ledger); }
WindowEntry* Entry() { return CurrentWindowEntry(); }
int16_t CurrentLedger() { return LedgerOfKind(Entry()->windowKind); }
// A reference is returned so that OpenPayments can set the state through it.
int16_t& State(int16_t ledger) { return PaymentsState[ledger]; }
int16_t Card(int16_t ledger) { return PaymentCard[ledger]; }
// A reversal being prepared (state 4) does not count as shown: it is still to be recorded, like a
// new payment.
bool Shown(int16_t ledger) { return State(ledger) == kPaymentRecorded || State(ledger) == kPaymentLocked; }

// The window's unrecorded-changes flag follows the payment's.
void SyncChanged(int16_t ledger) {
    if (Payments[ledger].changed) Entry()->windowFlags |= kWindowUnrecorded;
    else Entry()->windowFlags &= uint16_t(~kWindowUnrecorded);
}

// Until a payment is recorded the account is a choice: the linked bank account for receipts,
// PaymentAccount for cheques. After that it is the account of the payment's first line, whatever
// the links or the pop-up say now.
int16_t BankAccount(int16_t ledger) {
    if (State(ledger) == kPaymentNew || PaymentLinesOf(ledger) == nullptr) {
        return ledger == 0 ? LinkedAccount(AllocationAccountsOf(0).bank) : PaymentAccount;
    }
    return PaymentLinesOf(ledger)->account;
}

// With no card yet, Make Payments shows the cheque face. Once there is a card, the print mark of
// the first line decides.
bool IsCheque(int16_t ledger) {
    const PostingLine* l = PaymentLinesOf(ledger);
    return ledger == 1 && (Card(ledger) == 0 || (l != nullptr && l->print));
}

// The item of a field: a row cell for fields 7 and 8 while that row is
// visible and exists, else the empty item.
int16_t PaymentFieldItemId(int16_t ledger, int16_t field) {
    if (field == kAllocDiscountField || field == kAllocAppliedField) {
        const PaymentEntry& p = Payments[ledger];
        return AllocationRowFieldItem(field, p.currentRow, p.rows, kEmptyItem);
    }
    // The range is tested before the table is read, so a field outside 1 to 9 gives the empty item
    // and no read past the row of ten.
    int16_t item = field > 0 && field <= kAllocExtraField ? kFieldItems[ledger][field] : int16_t(0);
    return item == 0 ? kEmptyItem : item;
}

int16_t FieldOfItem(int16_t ledger, int16_t id) {
    if (id >= kAllocationFirstCell) {
        // The remainder drops the row and leaves the cell: 1016 is 15 past the first cell, 15 % 9
        // + 1 = 7, the discount of the second visible row. Only cells 7 and 9 are fields.
        int16_t cell = int16_t((id - kAllocationFirstCell) % kAllocationCells + 1);
        return cell == 9 ? kAllocAppliedField : cell == 7 ? kAllocDiscountField : kAllocNoField;
    }
    for (int16_t f = 1; f <= kAllocExtraField; ++f) {
        if (kFieldItems[ledger][f] == id) return f;
    }
    return kAllocNoField;
}

int16_t CurrentField(int16_t ledger) { return FieldOfItem(ledger, Entry()->editMode); }

void EnterFieldOf(int16_t ledger, int16_t field) {
    // The edit mode is set before the field is entered, because CurrentField works out the field
    // from it.
    KitSetEditMode(field == 0 ? int16_t(0) : PaymentFieldItemId(ledger, field));
    EditCurrentField(true);
}

// --- item states ---------------------------------------------------------------------

void SetChequeFace(bool redraw) {
    bool cheque = IsCheque(1);
    const PostingLine* l = PaymentLinesOf(1);
    KitSetItem(kCompanyItem, cheque ? GetHeaderWord(kSettingsTable, kCompanyRecordWord) : int16_t(0), cheque, redraw);
    KitSetItem(kPrintedClick, 0, cheque, redraw);
    KitSetItem(kWordsItem, 0, cheque, redraw);
    KitShowLabel(kPlainFaceText, !cheque, redraw);
    KitShowLabel(kChequeTitle, cheque, redraw);
    ShowCtl(kPrintedBox, cheque);
    // Before the payment has lines there is no printed mark to show, and the box keeps its value.
    if (cheque && l != nullptr) SetCtlValue(kPrintedBox, l->printed);
}

// Records and enterable bits of the header items, by state and card.
void SetItemStates(int16_t ledger, bool redraw) {
    int16_t s = State(ledger), card = Card(ledger);
    bool withCard = card != 0;
    const int16_t* items = kFieldItems[ledger];
    // The card is the only field open on a new payment without a card. Choosing one opens the
    // others, through withCard.
    KitSetItem(items[kAllocCardField], card, s == kPaymentNew, redraw);
    // Reference, date and memo are also open in a reversal; they are the same three fields that
    // NextAllocationField visits there. Opening another one here would leave it out of reach of
    // Tab.
    KitSetItem(items[kAllocReferenceField], 0, withCard && (s == kPaymentNew || s == kPaymentReversal), redraw);
    KitSetItem(items[kAllocDateField], 0, withCard && (s == kPaymentNew || s == kPaymentReversal), redraw);
    KitSetItem(items[kAllocAmountField], 0, withCard && s == kPaymentNew, redraw);
    // Receipts have no payee item; their table entry is 0 and must not be passed on as an item id.
    if (items[kAllocPayeeField] != 0) KitSetItem(items[kAllocPayeeField], 0, withCard && s == kPaymentNew, redraw);
    KitSetItem(items[kAllocMemoField], 0, withCard && (s == kPaymentNew || s == kPaymentReversal), redraw);
    KitSetItem(kExtraItem, 0, withCard && s == kPaymentNew, redraw);
    KitSetItem(kCardArrow, card, false, redraw);
    KitSetItem(int16_t(kCardArrow + 1), card, withCard, redraw);
    // The account, its balance and the cheque face belong to Make Payments alone.
    if (ledger == 0) return;
    int16_t account = BankAccount(1);
    KitSetItem(kAccountArrow, account, false, redraw);
    KitSetItem(int16_t(kAccountArrow + 1), account, account != 0, redraw);
    KitSetItem(kPayFromItem, account, s == kPaymentNew, redraw);
    KitSetItem(kBalanceItem, account, false, redraw);
    SetChequeFace(redraw);
}

void UpdateEraseItem(int16_t ledger) {
    // States 0 and 1 share the first text; states 2, 3 and 4 take the next ones. A locked payment
    // (3) therefore gets item 7 + 2 = 9.
    static const int16_t kByState[5] = {0, 0, 1, 2, 3};
    char text[256];
    GetIndString(text, kPaymentMessages, int16_t(kEraseTexts + kByState[State(ledger)]));
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

// Everything shown again: items, rows, buttons and the menu.
void ShowPaymentAgain(int16_t ledger) {
    SetItemStates(ledger, true);
    // The rows can be edited only while the payment is new; in every other state they are
    // read-only.
    SetAllocationRowItems(true, Payments[ledger].rows, State(ledger) != kPaymentNew);
    SyncAllScrollBars();
    SyncChanged(ledger);
    UpdateEraseItem(ledger);
    KitInvalidateItems();
}

// A fresh payment in the window, with the same date and account.
void FreshPayment(int16_t ledger) {
    ResetPayment(ledger);
    Payments[ledger].currentRow = 0;
    ShowPaymentAgain(ledger);
    // The card field is entered last, once ShowPaymentAgain has made its item enterable for state
    // 0.
    EnterFieldOf(ledger, kAllocCardField);
}

// --- navigation ----------------------------------------------------------------------

int16_t LastVisibleRow(int16_t ledger) { return LastVisibleAllocationRow(Payments[ledger].rows); }

int16_t NextPaymentField(int16_t field, int16_t ledger) {
    PaymentEntry& p = Payments[ledger];
    bool back = KeyAction >= kKeyUp;
    bool reversal = State(ledger) == kPaymentReversal;
    // Cheques are filled in another order than the field numbers: card, payee, memo, reference,
    // date, amount, then the rows. These four cases bend the plain steps of NextAllocationField
    // into that order, in both directions. A reversal has its own short round and skips them.
    if (ledger == 1 && !reversal) {
        if (back && field == kAllocPayeeField) return kAllocCardField;
        if (back && field == kAllocReferenceField) return kAllocMemoField;
        if (!back && field == kAllocCardField) return kAllocPayeeField;
        if (!back && field == kAllocMemoField) return kAllocReferenceField;
    }
    // The field from which Tab enters the rows is the last header field in the order: the amount
    // (4) for cheques, the memo (6) for receipts.
    int16_t listEntry = ledger == 1 ? kAllocAmountField : kAllocMemoField;
    return NextAllocationField(field, reversal, listEntry, p.rows, &p.currentRow);
}

void MoveOn(int16_t ledger, int16_t field) {
    // Code that leaves a field for a click or a close sets KeyAction to 0 first, so that no step
    // is taken here and the edit mode stays under its own control.
    if (KeyAction < kKeyDown || KeyAction > kKeyShiftTab) return;
    int16_t f = field;
    // The bound ends the search when no field can be entered, and the edit mode is then cleared.
    // Each try may already move the current row and scroll the list, since NextPaymentField passes
    // p.currentRow by address.
    for (int16_t tries = 0; tries < 24; ++tries) {
        f = NextPaymentField(f, ledger);
        int16_t item = PaymentFieldItemId(ledger, f);
        // Fields without an item, such as the payee of a receipt, come back as the empty item and
        // are stepped over.
        if (item != kEmptyItem && KitItemActive(item)) {
            KitSetEditMode(item);
            return;
        }
    }
    KitSetEditMode(0);
}

// --- handlers ------------------------------------------------------------------------

void PaymentsRefresh(int16_t reason) {
    int16_t ledger = CurrentLedger();
    int16_t before = Entry()->editMode;
    SetAllocationRowItems(reason != 0, Payments[ledger].rows, State(ledger) != kPaymentNew);
    int16_t field = FieldOfItem(ledger, before);
    if (before == 0 || field == kAllocNoField) return;
    // A scroll gives the current row's cell another id: the discount of row 4 is item 1043 with
    // top row 0 but 1034 with top row 1. The edit field is moved to the item that shows the row
    // now.
    int16_t now = PaymentFieldItemId(ledger, field);
    if (now != before) MoveEditToField(now, before == kEmptyItem);
}

void PaymentsScrollRows(int16_t count) {
    int16_t ledger = CurrentLedger();
    DrawAllocationRows(count, ledger, Payments[ledger].rows);
}

void PaymentsPaint() {
    int16_t ledger = CurrentLedger();
    PaymentEntry& p = Payments[ledger];
    if (p.header == nullptr) return;
    DrawAllocationHeader(kFirstHeader[ledger], kLastHeader[ledger], ledger, Card(ledger), p.extra, p.header, p.lines,
                         false);
    DrawAllocationRows(KitVisibleRows(kAllocationCells), ledger, p.rows);
}

void EditCard(bool entering, int16_t ledger) {
    int16_t chosen = Card(ledger);
    // The supplier list is numbered directly after the customer list, so adding the ledger picks
    // the right one. The record chosen comes back in `chosen`, which keeps the present card unless
    // the lookup changes it.
    LookUpCardField(entering, Card(ledger), int16_t(CustomersList + ledger), &chosen);
    if (entering) return;
    if (chosen == 0 && Card(ledger) == 0 && !AbortFlag) {
        // Leaving the field empty when there was no card yet must not move on: clearing the key
        // makes MoveOn return at once.
        KeyAction = 0;
        Entry()->rowStyle = int16_t(kCustomerRowStyle + ledger);
    }
    if (AbortFlag) return;
    // Compared before SetPaymentCard replaces the card that Card reads. The window is shown again
    // only for a different card.
    bool changed = chosen != Card(ledger);
    SetPaymentCard(ledger, chosen, true);
    if (changed) ShowPaymentAgain(ledger);
}

void PaymentsFieldEdit(bool entering) {
    int16_t ledger = CurrentLedger();
    PaymentEntry& p = Payments[ledger];
    if (p.header == nullptr) return;
    int16_t field = CurrentField(ledger);
    if (field == kAllocNoField) return;
    // The amount is noted before the edit, so that a change can be told on leaving the field.
    double amount = PaymentAmount(ledger);
    if (field == kAllocCardField) {
        EditCard(entering, ledger);
    } else {
        // The edit gets pointers to the payment's own totals and change flag, so what it alters
        // lands in the payment directly. The first 0 sets no amount limit.
        AllocationEdit e{ledger, PaymentDateOf(ledger), &PaymentPeriod13, &p.unapplied, &p.extra, p.header,
                         p.lines, p.rows, p.currentRow, 0, 0, &p.changed};
        EditAllocationField(entering, field, e);
    }
    // A refused text stops here, before MoveOn, so the user stays in the field.
    if (entering || AbortFlag) return;
    SyncChanged(ledger);
    // A new amount touches the words on the cheque as well as the figures; an unchanged one costs
    // no redraw.
    if (field == kAllocAmountField && amount != PaymentAmount(ledger)) {
        if (ledger == 1) InvalDisplayItemById(kWordsItem, 0);
        KitInvalidateItems();
    }
    // The discount, the applied amount and the extra amount (7 to 9) all bear on the extra amount
    // shown.
    if (field >= kAllocDiscountField) InvalDisplayItemById(kExtraItem, 0);
    MoveOn(ledger, field);
}

void ChoosePayFrom() {
    RECT r = KitItemRect(kPayFromItem);
    // The list is built first, because the names, the present choice and the record chosen are all
    // taken from it by position.
    EnsureListBuilt(PostingAccountsList);
    Handle names = NewAccountNameList();
    int16_t chosen = TrackPopUpListStd(&r, names, IndexInList(PaymentAccount, PostingAccountsList));
    DisposHandle(names);
    int16_t account = ListRecord(PostingAccountsList, chosen);
    // No choice, or the account already in use, ends here, so the cheque is not renumbered for
    // nothing.
    if (chosen < 0 || account == 0 || account == PaymentAccount) return;
    SetPayFromAccount(account);
    SyncChanged(1);
    SetItemStates(1, true);
    KitInvalidateItems();
}

// A new account renumbers the cheque: the field being typed in is left
// first and entered again after, so that it shows the new number and
// leaving it later does not put the old one back.
void ClickPayFrom() {
    if (State(1) != kPaymentNew) return;
    // No key is pending, so leaving the field checks its text without stepping to the next one.
    KeyAction = 0;
    EditCurrentField(false);
    if (AbortFlag) return;
    ChoosePayFrom();
    EditCurrentField(true);
}

void PaymentsToggle(HWND control) {
    PostingLine* l = PaymentLinesOf(1);
    if (GetDlgCtrlID(control) != kPrintedBox || l == nullptr) return;
    // The new value is the opposite of what the box shows now; the box itself is set only at the
    // end, after the payment's line has taken the value.
    uint8_t value = SendMessage(control, BM_GETCHECK, 0, 0) ? 0 : 1;
    l->printed = value;
    // On a recorded cheque the box is a change that OK has to write back. On one being entered it
    // becomes the default that OpenPayments puts in the box next time.
    if (Shown(1)) {
        Payments[1].changed = 1;
        SyncChanged(1);
    } else {
        PaymentChequePrintedDefault = value;
    }
    SetCtlValue(kPrintedBox, value);
}

void PaymentsClick(int16_t index) {
    int16_t ledger = CurrentLedger();
    PaymentEntry& p = Payments[ledger];
    if (p.header == nullptr) return;
    int16_t id = DisplayItems(Entry())[index].id;
    if (id == kPrintedClick && ledger == 1) {
        // The click area passes the box's own control to the toggle handler, so a click on either
        // takes the same path.
        CallHandlerControl(kToggle, MakePaymentsWindow, GetDlgItem(Entry()->window, kPrintedBox));
        return;
    }
    if (id == kPayFromItem && ledger == 1) {
        ClickPayFrom();
        return;
    }
    // The journal button leads to the cash journal unless the payment shown was posted under the
    // journal code equal to its ledger; then that journal is used.
    int16_t journal = kCashJournal;
    if (Shown(ledger) && PaymentHeaderOf(ledger)->journalCode == ledger) journal = ledger;
    // The clicked row is kept in a local copy. Leaving the old field below still stores its text
    // by p.currentRow, so that must not change yet.
    int16_t row = p.currentRow;
    int16_t field = ClickAllocationItem(ledger, index, &row, journal);
    if (field == kAllocNoField) return;
    // For a row field the clicked cell is itself the item; PaymentFieldItemId would give the cell
    // of the old current row.
    int16_t item = field == kAllocDiscountField || field == kAllocAppliedField ? id : PaymentFieldItemId(ledger, field);
    if (!KitItemActive(item) || item == Entry()->editMode) return;
    // The framework leaves and enters the field around a click on a framed
    // item; a row cell is not framed, so the field being edited is left
    // here first, or the cell would take that field's text as its own.
    bool framed = (DisplayItems(Entry())[index].flags & kItemFramed) != 0;
    if (!framed) {
        KeyAction = 0;
        EditCurrentField(false);
        if (AbortFlag) return;
    }
    // Only now, with the old field left, does the clicked row become current; the field entered
    // next reads its amount from this row.
    p.currentRow = row;
    KitSetEditMode(item);
    if (!framed) EditCurrentField(true);
}

void RecordShownChanges(int16_t ledger) {
    PaymentEntry& p = Payments[ledger];
    if (ledger != 1 || !p.changed || p.firstLine == 0) return;
    // Only the printed box changes on a recorded cheque.
    WriteChequePrintedFlag(p.firstLine, PaymentLinesOf(1)->printed != 0);
    p.changed = 0;
}

void ClosePayment(int16_t ledger) {
    // With the flag cleared first, PaymentsClose finds no changes and does not ask about them. The
    // close is queued, so it does not run inside the button's own handler.
    Payments[ledger].changed = 0;
    SyncChanged(ledger);
    PostDeferred(QueueClose, KindOf(ledger));
}

void Record(int16_t ledger) {
    // Leaving the field takes in the text still being typed; if it is refused, nothing is
    // recorded.
    EditCurrentField(false);
    if (AbortFlag) return;
    // Read before recording, so that the decision does not depend on what RecordPayment leaves in
    // the payment.
    bool closeAfter = Payments[ledger].closeAfterRecording != 0;
    RecordPayment(ledger);
    // When recording is refused, the payment stays as it was typed and the field is entered again.
    if (AbortFlag) {
        EditCurrentField(true);
        return;
    }
    ShowButtonPage(kPaymentNew, true);
    if (closeAfter) {
        PostDeferred(QueueClose, KindOf(ledger));
        return;
    }
    FreshPayment(ledger);
}

void PaymentsButton(HWND control) {
    int16_t ledger = CurrentLedger();
    if (Payments[ledger].header == nullptr) return;
    // Record and OK have control ids divisible by 10, such as 10 or 20; every other id is treated
    // as Cancel.
    bool recordButton = GetDlgCtrlID(control) % 10 == 0;
    int16_t s = State(ledger);
    if (recordButton && (s == kPaymentNew || s == kPaymentReversal)) {
        Record(ledger);
        return;
    }
    // OK on a payment shown keeps a change of its printed box. Cancel
    // keeps nothing: what was typed goes unchecked, and the closing gives
    // an unused reference back and restores the payment date.
    if (recordButton) {
        RecordShownChanges(ledger);
    } else {
        HideEditField();
        KitSetEditMode(0);
    }
    ClosePayment(ledger);
}

void PaymentsClose() {
    int16_t ledger = CurrentLedger();
    // On shutdown, on closing without saving or without a card, the typed text is dropped
    // unchecked. Otherwise it is checked like any other exit from a field, and a refusal keeps the
    // window open.
    if (ShuttingDownFlag || ClosingUnsavedFlag || Card(ledger) == 0) {
        HideEditField();
    } else {
        KeyAction = 0;
        EditCurrentField(false);
    }
    // A false answer means the user goes back to the payment: the field is entered again and
    // nothing is released.
    if (!AbortFlag && !ClosingUnsavedFlag && Payments[ledger].changed && !AskRecordChanges(Shown(ledger))) {
        EditCurrentField(true);
        return;
    }
    if (AbortFlag) {
        EditCurrentField(true);
        return;
    }
    KitSetEditMode(0);
    // The payment is released only after every way of staying open has been passed.
    ReleasePayment(ledger);
    ResetEraseItem();
}

void PaymentsSave() {
    int16_t ledger = CurrentLedger();
    if (State(ledger) != kPaymentRecorded) return;
    KitLeaveAndEnterField();
    if (AbortFlag) return;
    if (Payments[ledger].changed && !AskRecordChanges(true)) return;
    Payments[ledger].changed = 0;
    SyncChanged(ledger);
    PostDeferred(QueueClose, KindOf(ledger));
}

void PaymentsNotify(int16_t card) {
    int16_t ledger = CurrentLedger();
    // A card sent to the window is taken only while the card field is being edited; in another
    // field the payment keeps its card.
    if (CurrentField(ledger) != kAllocCardField) return;
    GetCardName(card, EditBuffer);
    SetPaymentCard(ledger, card, true);
    ShowPaymentAgain(ledger);
    CommitFieldText();
}

void PaymentsScrollToField() {
    int16_t ledger = CurrentLedger();
    PaymentEntry& p = Payments[ledger];
    // The current row is pulled into the view: with top row 6, current row 2 becomes 6. In an
    // empty list the last visible row is -1, and the maximum keeps the current row at 0.
    if (p.currentRow < KitTopRow()) p.currentRow = KitTopRow();
    else if (p.currentRow > LastVisibleRow(ledger)) p.currentRow = std::max<int16_t>(0, LastVisibleRow(ledger));
    SyncAllScrollBars();
    PaymentsRefresh(0);
}

void PrepareReversal(int16_t ledger) {
    WorkingDialog shown = ShowWorkingDialog(kPaymentMessages, kReversalWorking);
    ErasePayment(ledger);
    if (!AbortFlag) {
        ShowButtonPage(kPaymentReversal, true);
        Payments[ledger].currentRow = 0;
        ShowPaymentAgain(ledger);
    }
    // The dialog goes away on success and on failure alike, and before a field is entered.
    HideWorkingDialog(shown);
    // The card cannot be changed in a reversal, so editing starts at the date.
    if (!AbortFlag) EnterFieldOf(ledger, kAllocDateField);
}

void PaymentsErase(bool menuTextOnly) {
    int16_t ledger = CurrentLedger();
    // The menu asks for its text through the same handler; nothing is erased on that path.
    if (menuTextOnly) {
        UpdateEraseItem(ledger);
        return;
    }
    if (Payments[ledger].header == nullptr) return;
    switch (State(ledger)) {
    case kPaymentRecorded:
        HideEditField();
        KitSetEditMode(0);
        Payments[ledger].changed = 0;
        SyncChanged(ledger);
        ErasePayment(ledger);
        return;
    case kPaymentLocked: PrepareReversal(ledger); return;
    // A new payment or an unposted reversal is simply dropped: the edit field is hidden without a
    // check, and the window starts over with an empty payment.
    default:
        HideEditField();
        ErasePayment(ledger);
        ShowButtonPage(kPaymentNew, true);
        FreshPayment(ledger);
        return;
    }
}

void PaymentsRecap() { RecapPayment(CurrentLedger()); }

// Opening: a new payment with no card.
bool OpenPayments(int16_t kind) {
    // False ends OpenKind and ShowKind before either resets or loads anything.
    if (!OpenWindowKind(kind) || WindowOpenFlag || !KitMakeKindCurrent(kind)) return false;
    int16_t ledger = LedgerOfKind(kind);
    PaymentEntry& p = Payments[ledger];
    if (ledger == 1) {
        // The account is set before the items are first shown, because BankAccount reads it for a
        // new cheque.
        PaymentAccount = LinkedAccount(AllocationAccountsOf(1).bank);
        EnsureListBuilt(PostingAccountsList);
        SetCtlValue(kPrintedBox, PaymentChequePrintedDefault);
    }
    // An empty handle replaces the old rows, so that counting or drawing them before a card is
    // chosen finds none.
    DisposeAndClear(&p.rows);
    NewClearedHandle(&p.rows, 0);
    p.unapplied = p.extra = p.reversedDiscount = 0;
    EnsureListBuilt(int16_t(kPaymentsListBase + ledger));
    ShowButtonPage(kPaymentNew, false);
    State(ledger) = kPaymentNew;
    return true;
}

template <int16_t kKind>
void OpenKind() {
    if (!OpenPayments(kKind)) return;
    FreshPayment(LedgerOfKind(kKind));
}

// Shows the recorded payment holding journal line `value`, or starts a
// payment of card -value that closes the window once recorded.
template <int16_t kKind>
void ShowKind(int16_t value) {
    int16_t ledger = LedgerOfKind(kKind);
    bool wasOpen = FindWindowKind(kKind) >= 0;
    if (!wasOpen) {
        if (!OpenPayments(kKind)) return;
    } else {
        if (!OpenWindowKind(kKind) || !KitMakeKindCurrent(kKind)) return;
        // In a window already open, a payment with a card has its field checked before it gives
        // way to another; without a card there is only unfinished text to hide.
        if (Card(ledger) != 0) EditCurrentField(false);
        else HideEditField();
        if (AbortFlag) return;
        if (Payments[ledger].changed && !AskRecordChanges(false)) {
            EditCurrentField(true);
            return;
        }
        HideEditField();
    }
    KitSetEditMode(0);
    PaymentEntry& p = Payments[ledger];
    if (value < 0) {
        ErasePayment(ledger);
        ShowButtonPage(kPaymentNew, true);
        SetPaymentCard(ledger, int16_t(-value), false);
        // Set after the payment has been cleared and given its card, so that neither step can undo
        // it. Record reads it to close the window.
        p.closeAfterRecording = 1;
        ShowPaymentAgain(ledger);
        // The card is already given, so entry begins past it: at the payee, the next field of a
        // cheque, or at the date of a receipt.
        EnterFieldOf(ledger, ledger == 1 ? kAllocPayeeField : kAllocDateField);
        return;
    }
    LoadRecordedPayment(ledger, value);
    if (ledger == 1 && PaymentLinesOf(1) != nullptr && PaymentLinesOf(1)->print) {
        SetCtlValue(kPrintedBox, PaymentLinesOf(1)->printed);
    }
    // Loading has settled whether the payment can be deleted or only reversed; the state picks the
    // matching buttons. No field is entered afterwards, since none is enterable in states 2 and 3.
    ShowButtonPage(State(ledger), true);
    p.currentRow = 0;
    ShowPaymentAgain(ledger);
}

// Both kinds share these handlers, which find their ledger from the current window. Open and show
// come in per kind, because they run before the window is current. All are converted to
// KindHandler, so each must keep the parameters its slot is called with.
void InstallKind(int16_t kind, void (*open)(), void (*show)(int16_t)) {
    HandlerTable[kRefresh][kind] = KindHandler(PaymentsRefresh);
    HandlerTable[kScrollRows][kind] = KindHandler(PaymentsScrollRows);
    HandlerTable[kOpen][kind] = KindHandler(open);
    HandlerTable[kPaint][kind] = KindHandler(PaymentsPaint);
    HandlerTable[kFieldEdit][kind] = KindHandler(PaymentsFieldEdit);
    HandlerTable[kClick][kind] = KindHandler(PaymentsClick);
    HandlerTable[kButton][kind] = KindHandler(PaymentsButton);
    HandlerTable[kClose][kind] = KindHandler(PaymentsClose);
    HandlerTable[kSave][kind] = KindHandler(PaymentsSave);
    HandlerTable[kNotify][kind] = KindHandler(PaymentsNotify);
    HandlerTable[kShow][kind] = KindHandler(show);
    HandlerTable[kScrollToField][kind] = KindHandler(PaymentsScrollToField);
    HandlerTable[kErase][kind] = KindHandler(PaymentsErase);
    HandlerTable[kRecap][kind] = KindHandler(PaymentsRecap);
}

}  // namespace

void InstallPaymentsWindows() {
    InstallKind(ApplyPaymentsWindow, OpenKind<ApplyPaymentsWindow>, ShowKind<ApplyPaymentsWindow>);
    InstallKind(MakePaymentsWindow, OpenKind<MakePaymentsWindow>, ShowKind<MakePaymentsWindow>);
    // Only Make Payments has the printed box, so only that kind gets a toggle handler.
    HandlerTable[kToggle][MakePaymentsWindow] = KindHandler(PaymentsToggle);
}
