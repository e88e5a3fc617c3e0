// spendmoney.cpp -- Spend Money (window kind 22) and Receive Money (23),
// twin windows: a bank line and its allocation lines (allocation.h), a
// payee or payer, and the cheque's own items in Spend Money.
//
// The entry's life (edit states 0 new to 4 reversal: Record, Memorise,
// Erase and its reversal, Show, Cancel, Save and Close) is entryflow.h's,
// shared with Transfer Money; kCashFlow gives the twins' own steps.
//
// What differs between the twins is a row of kSides and the few
// branches on `receiving`: the side of the amounts, the payee's address
// (Spend only), the cheque number against the deposit reference, and the
// printed box. Receive Money's only own routine is its payer's memo.
//
// Items (resources/mvtxres/chequebook.mvr): 101 the bank account pop-up,
// 102 reference, 103 date, 104 amount, 105 card; Spend 106 address and
// 107 memo, Receive 106 memo; 108/109 the zoom arrows' click areas
// (112/113 the arrows), 110 the look-up button, 111 the cash journal
// button, 114 the account's balance; Spend 115 amount in words, 116
// company name, 117/118 VAT arrow, 119 VAT, 120 total, 121-126 frames;
// Receive 115/116 VAT arrow, 117 VAT, 118 total, 119-122 frames.
#include <cstring>

#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/lookups.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbering.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/windowkit.h"
#include "app/words.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/fieldtypes.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/allocation.h"
#include "ledger/entryflow.h"
#include "ledger/spendmoney.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "ledger/recurring.h"
#include "ledger/transactions.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"

namespace {

// Runs two cash entry windows from one set of handlers, each window's state being a CashWindow in
// CashWindows that is bound to its row of kSides. A handler finds its state through Current, then
// edits the header fields here or passes allocation cells to the functions of allocation.h; both
// work on the same posting lines, where BankLine holds the amount of the whole entry. Recording,
// cancelling, erasing and showing go through Flow, which lends the window's fields to the shared
// steps, and these call back through kCashFlow. Entry lines must exist before the bank line is
// read, so many handlers return at once while lines is null. Leaving a field can set AbortFlag,
// and the steps that follow then stop.
enum Item : int16_t {
    kPrintedClick = 100, kAccountItem = 101, kReferenceItem = 102, kDateItem = 103, kAmountItem = 104,
    kCardItem = 105, kAccountZoomClick = 108, kCardZoomClick = 109, kLookUpButton = 110,
    kJournalButton = 111, kAccountZoom = 112, kCardZoom = 113, kBalanceItem = 114,
    kWordsItem = 115, kCompanyItem = 116,
};
// Spend Money's own items.
constexpr int16_t kAddressItem = 106, kSpendMemoItem = 107, kChequeFrame = 122, kChequeRule1 = 123,
                  kChequeRule2 = 124;
constexpr int16_t kPrintedBox = 92;
constexpr int16_t kLookUpPicture = 1700, kJournalPicture = 1130;
constexpr int16_t kCashJournalCommandItem = 9;  // of the Chequebook menu
constexpr int16_t kSearchByAccount = SearchByAccountWindow, kCardEntry = CardFileEntryWindow;
constexpr int16_t kCardRowStyle = 9;
constexpr int16_t kShared = 20071, kChangedNote = 15;
// Numbers of texts in the window's own message list, side->messages. The missing-account text has
// a different number for each twin, while the last four serve both through kCashFlow, so both
// lists must keep those texts at the same positions.
constexpr int16_t kZeroPaymentQuestion = 1, kNoBankAccount = 10, kNoBankAccountReceive = 7,
                  kZeroDeposit = 9, kEraseTexts = 11, kReversalText = 16, kReversalDated = 17,
                  kReversalOf = 18;
// Each is the first of three consecutive texts that NoteOpenDocuments joins in one alert: a
// payment to a supplier takes 5, 6 and 7, a receipt from a customer 1, 2 and 3.
constexpr int16_t kCustomerNote = 2, kSupplierNote = 5, kReceiveCustomerNote = 1, kReceiveSupplierNote = 4;
constexpr int16_t kPayeeAlert = 1400, kPayerAlert = 1410;
constexpr int16_t kCustomerKind = 15, kSupplierKind = 16;
// The first words of a card's four document chains (sales or purchases by
// status).
constexpr int kCardDocumentChains = 266, kCardDocumentChainCount = 4;
constexpr int16_t kBankClass = 0;
constexpr uint16_t kCreditNatured = 0x0004;  // AccountFlags bit 2
constexpr int kCompanyNameChars = 41;
// The last digit of a button's control id. CashButton takes the id modulo 10, so the buttons of
// different pages share one action when their ids end alike; an id ending in 3 cancels.
constexpr int16_t kRecordAction = 0, kMemoriseAction = 1, kRecurringAction = 2, kCancelAction = 3;

// The row order must match SideIndex and CashWindows: Spend Money first, Receive Money second.
// CashPaint also counts on the gross total's item being directly followed by the frames.
const CashSide kSides[2] = {
    {SpendMoneyWindow, 0, 5, 20029, 1400, 117, 118, 119, 120, kSpendMemoItem, kAmountItem},
    {ReceiveMoneyWindow, 1, 6, 20027, 1400, 115, 116, 117, 118, 106, kAmountItem},
};

constexpr CashWindow CashWindowOf(const CashSide* side) {
    CashWindow w{};
    w.side = side;
    return w;
}

}  // namespace

// Outside the unnamed namespace, so other files can reach it. The state outlives the window:
// CashClose resets only the account, the card and the shown line itself, so the default for the
// printed box carries over to the next opening.
CashWindow CashWindows[2] = {CashWindowOf(&kSides[0]), CashWindowOf(&kSides[1])};

namespace {

// Every kind other than Receive Money gives row 0, so a wrong kind is not caught here but ends up
// on Spend Money's state.
int16_t SideIndex(int16_t kind) { return kind == ReceiveMoneyWindow ? 1 : 0; }
CashWindow& Cash(int16_t kind) { return CashWindows[SideIndex(kind)]; }
CashWindow& Current() { return Cash(CurrentWindowEntry()->windowKind); }
bool Receiving(const CashWindow& w) { return w.side->receiving != 0; }

WindowEntry* Entry() { return CurrentWindowEntry(); }

// The test of lines must come before BankLine, since SetItemStates can ask while no entry lines
// exist. A payment whose bank line has print off, such as a reversal, is not a cheque.
bool IsCheque(CashWindow& w) { return !Receiving(w) && w.lines != nullptr && BankLine(w).print; }
// With no account chosen no record is read and the answer is false. The result decides whether a
// cheque shows its amount in words and the company name, and which frame PaintCheque draws.
bool BankIsClassZero(CashWindow& w) {
    return w.bankAccount != 0 && ReadRecordWord(kAccountsTable, w.bankAccount, AccountAt::kClass) == kBankClass;
}
int16_t MessagesOf(CashWindow& w) { return w.side->messages; }

// Declared ahead because Flow needs the table's address, while the table itself has to follow the
// procedures it lists.
extern const EntryFlowProcs kCashFlow;

// Built afresh for each call and holding pointers into the window, so what the shared steps
// change, such as the state, the date or the shown line, changes in the CashWindow itself. The
// initialisers go by position and must keep the order of EntryFlow's members.
EntryFlow Flow(CashWindow& w) {
    return EntryFlow{&kCashFlow,   &w,         w.side->kind, w.side->messages, &w.editState,
                     &w.shownLine, w.reference, w.memo,      &w.taken,         &w.date,
                     &w.period13,  &w.savedDate, &w.savedPeriod13};
}
// Turns the untyped pointer that Flow stored back into the window. It holds only for procedures
// reached through kCashFlow.
CashWindow& Of(void* entry) { return *static_cast<CashWindow*>(entry); }

// The header fields in reading order.
const int16_t kSpendHeader[] = {kReferenceItem, kDateItem, kAmountItem, kCardItem, kAddressItem, kSpendMemoItem};
const int16_t kReceiveHeader[] = {kReferenceItem, kDateItem, kAmountItem, kCardItem, 106};

// The counts are written by hand and must follow the two arrays: a field added to one needs its
// count raised, or neither a click nor the Tab order will find it.
void HeaderFields(CashWindow& w, const int16_t** ids, int16_t* count) {
    *ids = Receiving(w) ? kReceiveHeader : kSpendHeader;
    *count = Receiving(w) ? 5 : 6;
}

bool IsHeaderField(CashWindow& w, int16_t id) {
    const int16_t* ids;
    int16_t count;
    HeaderFields(w, &ids, &count);
    for (int16_t i = 0; i < count; ++i) {
        if (ids[i] == id) return true;
    }
    return false;
}

// --- item states ------------------------------------------------------------------------

void SetItemStates(CashWindow& w, bool redraw) {
    // Two tests look alike but differ for a reversal. `s < kViewedEntry` excludes both viewed and
    // reversal entries, `s != kViewedEntry` only viewed ones; so a reversal can still have its
    // reference, date and memo edited, but not its account, amount or card.
    int16_t s = w.editState;
    bool cheque = IsCheque(w);
    bool classZero = BankIsClassZero(w);
    KitSetItem(kAccountItem, w.bankAccount, s < kViewedEntry, redraw);
    KitSetItem(kReferenceItem, 0, s != kViewedEntry, redraw);
    KitSetItem(kDateItem, 0, s != kViewedEntry, redraw);
    KitSetItem(kAmountItem, 0, s < kViewedEntry, redraw);
    KitSetItem(kCardItem, w.card, s < kViewedEntry, redraw);
    KitSetItem(w.side->memoItem, 0, s != kViewedEntry, redraw);
    KitSetItem(kAccountZoomClick, w.bankAccount, w.bankAccount != 0, redraw);
    KitSetItem(kCardZoomClick, w.card, w.card != 0, redraw);
    KitSetItem(kLookUpButton, 0, s < kViewedEntry, redraw);
    KitSetItem(kAccountZoom, w.bankAccount, w.bankAccount != 0, redraw);
    KitSetItem(kCardZoom, w.card, w.card != 0, redraw);
    KitSetItem(kBalanceItem, w.bankAccount, true, redraw);
    bool vat = HasVatAmounts(w.vat.breakdown);
    KitSetItem(w.side->vatClickItem, vat ? 1 : 0, vat, redraw);
    KitSetItem(w.side->vatArrowItem, vat ? 1 : 0, vat, redraw);
    // Receive Money must stop here: ids 115 and 116, used below for the words and the company
    // name, are its VAT arrow, and 106 is its memo rather than an address.
    if (Receiving(w)) return;
    KitSetItem(kPrintedClick, 0, cheque, redraw);
    KitSetItem(kAddressItem, 0, s < kViewedEntry && cheque, redraw);
    KitSetItem(kWordsItem, 0, cheque && classZero, redraw);
    KitSetItem(kCompanyItem, GetHeaderWord(kSettingsTable, kCompanyRecordWord), cheque && classZero, redraw);
    KitShowLabel(2, cheque, redraw);
    KitShowLabel(12, cheque, redraw);
    KitShowLabel(4, cheque && classZero, redraw);
    // Label 11 stands in for labels 2 and 12, so exactly one of the two sets shows, whichever way
    // the payment is made.
    KitShowLabel(11, !cheque, redraw);
    ShowCtl(kPrintedBox, cheque);
    SetCtlValue(kPrintedBox, w.lines != nullptr && BankLine(w).printed ? 1 : 0);
}

void UpdateEraseItem(CashWindow& w) { SetEraseText(Flow(w)); }

// The edit mode comes first because CashFieldEdit reads it to learn which field it is to fill.
void EnterField(int16_t id) {
    KitSetEditMode(id);
    EditCurrentField(true);
}

void EnterDate(CashWindow& w) {
    // A column of -1 says that no allocation cell is current. It is set wherever editing moves to
    // the header, or the window would still count as being in a cell.
    w.cellColumn = -1;
    EnterField(kDateItem);
}

// --- clearing ---------------------------------------------------------------------------

void ClearCashWindow(CashWindow& w, int16_t bankAccount, bool redraw) {
    // An account of 0 keeps the one already chosen, which is how the next new entry stays on the
    // same account. The date is left alone too, so a run of entries can share it.
    if (bankAccount != 0) w.bankAccount = bankAccount;
    w.address[0] = 0;
    w.memo[0] = 0;
    w.card = 0;
    w.accountChanged = 0;
    ClearEntryChanged();
    if (Receiving(w)) {
        // Both calls work on the same two fields, so the order matters: the other way round, the
        // number just taken would be the one given back.
        GiveBackDocumentNumber(&w.taken, w.reference);
        TakeDocumentNumber(&w.taken, w.reference);
    } else {
        char number[256];
        // A payment's number depends on the bank account, so the account has to be settled above
        // before this is asked. No number is held in taken for it, unlike a deposit's reference.
        GetNextChequeNumber(w.bankAccount, number);
        CopyStringMax(number, w.reference, LineAt::kMaxReference);
    }
    PostingLine bank{};
    bank.account = w.bankAccount;
    // The print flag makes a payment a cheque, as IsCheque reads it, and the printed flag starts
    // from the last choice kept in defaultPrinted. A deposit carries secondPrint instead.
    if (Receiving(w)) {
        bank.secondPrint = 1;
    } else {
        bank.print = 1;
        bank.printed = w.defaultPrinted;
    }
    // Makes the lines that AppendEntryLine extends and SetItemStates reads through the bank line,
    // so it must come before both.
    NewEntryLines(w, bank);
    w.cellColumn = -1;
    Entry()->editMode = kDateItem;
    Entry()->fieldBeingEdited = kDateItem;
    AppendEntryLine(w, redraw);
    SetItemStates(w, redraw);
    if (redraw) KitInvalidateItems();
}

// Fits ClearCashWindow to the callback of ReadTemplateEntry and ReadRecordedEntry, with redrawing
// on.
void ClearForRead(CashWindow& w, int16_t bankAccount) { ClearCashWindow(w, bankAccount, true); }

// The inner call takes an EntryFlow, so it reaches the shared function of the same name and does
// not call itself.
void PutBackSavedDate(CashWindow& w) { PutBackSavedDate(Flow(w)); }

// After a recording, an erase or a cancel: a new entry, or the window
// closes when Show opened it.
void StartNewEntry(CashWindow& w) {
    PutBackSavedDate(w);
    if (w.editState != kNewEntry) {
        w.editState = kNewEntry;
        ShowButtonPage(kNewEntry, true);
    }
    w.shownLine = 0;
    ClearCashWindow(w, 0, true);
    UpdatePageButtons(kNewEntry);
    UpdateEraseItem(w);
    // The close is posted rather than done here, so the handler now running can finish with its
    // window still there. Returning before EnterDate leaves no field in editing in a window about
    // to close.
    if (Entry()->windowFlags & kWindowShownByQueue) {
        PostDeferred(QueueClose, w.side->kind);
        return;
    }
    EnterDate(w);
}

// --- header fields ----------------------------------------------------------------------

void EnterAmount(CashWindow& w) {
    SetMoneyEntry(15, 2);
    // Only deposits and payments with secondPrint accept a minus sign; a cheque cannot be typed as
    // negative.
    if (Receiving(w) || BankLine(w).secondPrint) AllowNegativeChars();
    double shown = ShownBankAmount(w);
    double proposal = shown;
    // Offers the amount that would balance the entry. With 100.00 shown and 20.00 out of balance,
    // a payment is offered 120.00 and a deposit 80.00, as the difference counts the opposite way
    // on each side.
    if (w.vat.outOfBalance != 0) {
        double p = Receiving(w) ? Round2(shown - w.vat.outOfBalance) : Round2(w.vat.outOfBalance + shown);
        // A cheque is never offered a negative amount: with 50.00 shown and -80.00 out of balance
        // the proposal would be -30.00, so the field keeps 50.00.
        bool allowed = Receiving(w) || !BankLine(w).print || p >= 0;
        // A proposal of zero is taken only when there are more than two lines; with fewer the
        // amount shown stays.
        if ((w.count > 2 || p != 0) && allowed) proposal = p;
    }
    EditBuffer[0] = 0;
    if (proposal != 0) FormatNumber(proposal, 2, EditBuffer);
}

void LeaveAmount(CashWindow& w) {
    // Text that does not parse counts as zero, so emptying the field clears the amount.
    double typed = ParseAmount(EditBuffer, 2) ? Round2(ParsedAmount) : 0;
    double shown = ShownBankAmount(w);
    if (typed == shown) return;
    MarkEntryChanged();
    PostingLine& bank = BankLine(w);
    bank.debit = bank.credit = 0;
    // The amount sits on one side only and is stored as a positive number: debit for a deposit,
    // credit for a payment. A negative entry goes to the opposite side, so -25.00 typed in a
    // payment becomes a debit of 25.00 with the credit at zero.
    double& own = Receiving(w) ? bank.debit : bank.credit;
    double& other = Receiving(w) ? bank.credit : bank.debit;
    if (typed >= 0) own = typed;
    else other = Round2(-typed);
    BankAmountChanged(w, shown, typed);
    InvalDisplayItemById(kWordsItem, 0);
}

// Tests only the first word of each chain, at offsets 266, 268, 270 and 272 of the card; a nonzero
// word is enough and no chain is followed.
bool CardHasOpenDocuments(int16_t card) {
    for (int i = 0; i < kCardDocumentChainCount; ++i) {
        if (ReadRecordWord(kCardsTable, card, kCardDocumentChains + 2 * i) != 0) return true;
    }
    return false;
}

void NoteOpenDocuments(CashWindow& w, int16_t card) {
    int16_t kind = ReadRecordWord(kCardsTable, card, 0);
    // Cards of other kinds bring up no note, even when one of their chain words is set.
    if ((kind != kCustomerKind && kind != kSupplierKind) || !CardHasOpenDocuments(card)) return;
    int16_t first = Receiving(w) ? (kind == kCustomerKind ? kReceiveCustomerNote : kReceiveSupplierNote)
                                 : (kind == kCustomerKind ? kCustomerNote : kSupplierNote);
    char texts[3][256];
    for (int i = 0; i < 3; ++i) GetIndString(texts[i], MessagesOf(w), int16_t(first + i));
    ParamText(texts[0], texts[1], texts[2], "");
    NoteAlert(Receiving(w) ? kPayerAlert : kPayeeAlert);
}

void SetCard(CashWindow& w, int16_t card) {
    // Leaving the field with the same card changes nothing, which preserves an address or memo the
    // user has edited. A different card overwrites the address in Spend Money and the memo in
    // Receive Money.
    if (card == w.card) return;
    w.card = card;
    if (Receiving(w)) {
        GetCardNameFirstLast(card, w.memo);
        InvalDisplayItemById(w.side->memoItem, 0);
    } else {
        GetCardNameAndAddress(card, w.address);
        InvalDisplayItemById(kAddressItem, 0);
    }
    KitSetItem(kCardItem, card, true, true);
    KitSetItem(kCardZoomClick, card, card != 0, true);
    KitSetItem(kCardZoom, card, card != 0, true);
    BankLine(w).card = card;
    if (w.editState == kRecordedEntry) MarkEntryChanged();
    // Comes last because the alert waits for the user; by then the window and the bank line
    // already agree on the card.
    if (card != 0) NoteOpenDocuments(w, card);
}

void EditTextWithChange(CashWindow& w, bool entering, char* text, int16_t mode) {
    char old[256];
    CopyString(text, old);
    EditTextField(entering, text, mode);
    // The text is compared with the copy taken before editing, so passing through a field without
    // altering it does not mark the entry. New entries are not marked here.
    if (!entering && w.editState != kNewEntry && std::strcmp(old, text) != 0) MarkEntryChanged();
}

void EditHeaderField(CashWindow& w, int16_t id, bool entering) {
    switch (id) {
    case kReferenceItem: {
        char old[9];
        CopyString(w.reference, old);
        EditRequiredTextField(entering, w.reference);
        if (!entering && w.editState != kNewEntry && std::strcmp(old, w.reference) != 0) MarkEntryChanged();
        break;
    }
    case kDateItem: {
        bool p13 = w.period13 != 0;
        Date old = w.date;
        EditRangedPeriodDateField(entering, &w.date, &p13);
        // The comparison must come before period13 is written back below, or a change of the
        // thirteenth period alone would go unnoticed.
        bool changed = old != w.date || w.period13 != (p13 ? 1 : 0);
        if (!entering && w.editState != kNewEntry && changed) MarkEntryChanged();
        w.period13 = p13 ? 1 : 0;
        break;
    }
    case kAmountItem:
        if (entering) EnterAmount(w);
        else LeaveAmount(w);
        break;
    case kCardItem: {
        int16_t card = w.card;
        // An emptied field means no card and skips the look-up. If the look-up sets AbortFlag, the
        // old card stays because SetCard is not called.
        if (entering || EditBuffer[0] != 0) {
            LookUpCardField(entering, w.card, AllCardsList, &card);
        } else {
            card = 0;
            Entry()->rowStyle = -1;
        }
        if (!entering && !AbortFlag) SetCard(w, card);
        break;
    }
    default:
        // Id 106 is the address in Spend Money but the memo in Receive Money, so the side must be
        // tested together with the id.
        if (!Receiving(w) && id == kAddressItem) EditTextWithChange(w, entering, w.address, 0);
        else EditTextWithChange(w, entering, w.memo, 1);
        break;
    }
}

void MoveFromHeader(CashWindow& w, int16_t id) {
    int16_t key = KeyAction;
    // Other keys leave the field where it is. The range test relies on the order of the key
    // constants, with the forward moves below kKeyUp and the backward ones from it on.
    if (key < kKeyDown || key > kKeyShiftTab) return;
    bool forward = key < kKeyUp;
    const int16_t* ids;
    int16_t count;
    HeaderFields(w, &ids, &count);
    int16_t at = 0;
    while (at < count && ids[at] != id) ++at;
    // Inactive fields are passed over. In a payment that is not a cheque, Tab from the card at
    // index 3 skips the address at 4 and lands on the memo at 5.
    for (int16_t i = int16_t(at + (forward ? 1 : -1)); i >= 0 && i < count; i = int16_t(i + (forward ? 1 : -1))) {
        if (KitItemActive(ids[i])) {
            KitSetEditMode(ids[i]);
            return;
        }
    }
    // Moving forward off the last field enters the allocation lines, but only where these can be
    // edited. Moving back from the first field finds nothing and stays there.
    if (forward && w.editState != kReversalEntry && w.editState < kViewedEntry) MoveToFirstCell(w);
}

// --- handlers ---------------------------------------------------------------------------

void CashRefresh(int16_t) {
    CashWindow& w = Current();
    SetAllocationRowItems(w, true);
}

void CashScrollRows(int16_t rows) { DrawAllocationRows(Current(), rows); }

// Serves both halves of an edit: entering fills the field, leaving stores it and then moves on by
// the key pressed. When leaving sets AbortFlag, neither the move nor the button update happens, so
// the user stays in the refused field.
void CashFieldEdit(bool entering) {
    CashWindow& w = Current();
    if (w.lines == nullptr) return;
    int16_t id = Entry()->editMode;
    if (IsCellItem(id)) {
        if (entering) EnterCell(w, id);
        else LeaveCell(w, id);
        if (!entering && !AbortFlag) MoveFromCell(w, id);
    } else if (IsHeaderField(w, id)) {
        if (entering) w.cellColumn = -1;
        EditHeaderField(w, id, entering);
        if (!entering && !AbortFlag) MoveFromHeader(w, id);
    }
    if (!entering && !AbortFlag) UpdatePageButtons(w.editState);
}

bool OpenCashWindow(int16_t kind) {
    if (!OpenWindowKind(kind) || WindowOpenFlag || !KitMakeKindCurrent(kind)) return false;
    CashWindow& w = Cash(kind);
    EnsureListBuilt(PostingAccountsList);
    // The list must be built before its count and its first record are used. With no posting
    // account the opening is undone and AbortFlag set; otherwise the first account in the list
    // becomes the bank account.
    if (ListRecordCount(PostingAccountsList) == 0) {
        MessageAlertInd(w.side->messages, Receiving(w) ? kNoBankAccountReceive : kNoBankAccount);
        UndoWindowOpen(0, kind);
        AbortFlag = 1;
        return false;
    }
    w.bankAccount = ListRecord(PostingAccountsList, 0);
    w.editState = kNewEntry;
    w.shownLine = 0;
    // Only a date never set is filled in, so a reopened window continues with the date it had.
    if (w.date == 0) {
        w.date = Today;
        w.period13 = 0;
    }
    ShowButtonPage(kNewEntry, false);
    if (!Receiving(w)) SetCtlValue(kPrintedBox, w.defaultPrinted);
    return true;
}

// An open handler gets no arguments, so the kind is a template parameter and each twin has a
// handler of its own. The first clearing does not redraw, as nothing has been painted yet.
template <int16_t kKind>
void OpenKind() {
    if (!OpenCashWindow(kKind)) return;
    CashWindow& w = Cash(kKind);
    ClearCashWindow(w, 0, false);
    UpdateEraseItem(w);
    EnterDate(w);
}

void DrawAmountInWords(CashWindow& w) {
    // Only the credit is spelt out, so a zero payment, or a negative one held as a debit, shows no
    // words.
    if (!KitItemActive(kWordsItem) || BankLine(w).credit == 0) return;
    char words[256];
    AmountInWords(BankLine(w).credit, words);
    KitDrawTextBox(kWordsItem, words);
}

void PaintCheque(CashWindow& w) {
    // The frame is drawn for every payment, whether or not it is a cheque; the check that follows
    // limits only the contents.
    if (BankIsClassZero(w)) {
        KitFrame(kChequeFrame, false);
        KitFrame(kChequeRule1, true);
        KitFrame(kChequeRule2, true);
    } else {
        KitFrameDouble(kChequeFrame);
    }
    if (!IsCheque(w)) return;
    KitDrawTextBox(kAddressItem, w.address);
    DrawAmountInWords(w);
    if (KitItemActive(kCompanyItem)) {
        char company[256] = "";
        int16_t record = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
        if (record != 0) {
            // The name is copied out before the record is released, since the pointer is meant for
            // use only while the record is held. With no company record the text stays empty.
            Handle r = GetRecord(kSettingsTable, record);
            CopyStringMax(reinterpret_cast<const char*>(r) + CompanyRecordAt::kCompanyName, company, kCompanyNameChars);
            ReleaseRecord(kSettingsTable, record);
        }
        KitDrawText(kCompanyItem, company, kAlignCentre);
    }
}

void DrawBankAccount(CashWindow& w) {
    if (KitEditedField() == kAccountItem) return;
    char name[256];
    GetAccountName(w.bankAccount, name);
    RECT r = KitItemRect(kAccountItem);
    KitUseDataFont();
    DrawPopUpFieldStd(&r, name);
}

void CashPaint() {
    CashWindow& w = Current();
    if (w.lines == nullptr) return;
    ApplyVatBreakdownTotal(0, w.side->kind);
    DrawBankAccount(w);
    KitDrawText(kReferenceItem, w.reference, kAlignLeft);
    char text[256];
    FormatDate(w.date, w.period13 != 0, text);
    KitDrawText(kDateItem, text, kAlignLeft);
    double bank = ShownBankAmount(w);
    if (bank != 0) KitDrawMoney(kAmountItem, bank);
    GetCardName(w.card, text);
    KitDrawText(kCardItem, text, kAlignLeft);
    KitDrawText(w.side->memoItem, w.memo, kAlignLeft);
    if (w.card != 0) KitDrawZoomArrow(kCardZoom);
    if (w.bankAccount != 0) KitDrawZoomArrow(kAccountZoom);
    if (w.editState < kViewedEntry) KitDrawPicture(kLookUpButton, kLookUpPicture);
    KitDrawPicture(kJournalButton, kJournalPicture);
    double balance = ReadRecordMoney(kAccountsTable, w.bankAccount, AccountFieldAt(AccountField::kBalance));
    uint16_t flags = uint16_t(ReadRecordWord(kAccountsTable, w.bankAccount, AccountAt::kFlags));
    KitDrawMoney(kBalanceItem, *SignedAmount((flags & kCreditNatured) ? 1 : 0, balance));
    if (HasVatAmounts(w.vat.breakdown)) KitDrawZoomArrow(w.side->vatArrowItem);
    KitDrawMoney(w.side->vatTotalItem, w.vat.vatTotal);
    KitDrawMoney(w.side->grossTotalItem, w.vat.grossTotal);
    // Frames run from the item after the gross total: 119 to 122 in Receive Money, with 120
    // doubled, and 121 to 126 in Spend Money. There 122 to 124 are left for PaintCheque, so this
    // loop draws 121, 125 and 126.
    int16_t firstFrame = int16_t(w.side->grossTotalItem + 1), lastFrame = Receiving(w) ? int16_t(122) : int16_t(126);
    for (int16_t id = firstFrame; id <= lastFrame; ++id) {
        if (!Receiving(w) && id >= kChequeFrame && id <= kChequeRule2) continue;
        if (Receiving(w) && id == 120) KitFrameDouble(id);
        else KitFrame(id, false);
    }
    if (!Receiving(w)) PaintCheque(w);
    DrawAllocationRows(w, 16);
}

void ClickAccount(CashWindow& w) {
    if (w.editState >= kViewedEntry) return;
    RECT r = KitItemRect(kAccountItem);
    Handle names = NewAccountNameList();
    int16_t current = IndexInList(w.bankAccount, PostingAccountsList);
    int16_t chosen = TrackPopUpListStd(&r, names, current);
    DisposHandle(names);
    int16_t account = ListRecord(PostingAccountsList, chosen);
    if (chosen < 0 || account == 0 || account == w.bankAccount) return;
    w.bankAccount = account;
    BankLine(w).account = account;
    // The reconcile mark belongs to the line on the former account and must not follow it to the
    // new one.
    BankLine(w).reconcile = 0;
    if (IsCheque(w)) {
        char number[256];
        GetNextChequeNumber(account, number);
        CopyStringMax(number, w.reference, LineAt::kMaxReference);
        // A recorded cheque moved to another account takes that account's
        // next number, which recording stores on it like a new cheque's.
        if (w.editState >= kRecordedEntry) w.accountChanged = 1;
    }
    if (w.editState == kRecordedEntry) MarkEntryChanged();
    SetItemStates(w, true);
    KitInvalidateItems();
}

void ClickVatArrow(CashWindow& w) {
    if (!KitTrackZoomArrow(w.side->vatArrowItem)) return;
    // Leaving the field stores what was typed, so the breakdown opens on current figures; a
    // refused value stops here. The field is then entered again so that editing continues
    // afterwards.
    EditCurrentField(false);
    if (AbortFlag) return;
    EditCurrentField(true);
    ShowVatBreakdownOf(w.side->kind, w.editState != kViewedEntry, false);
}

void CashClick(int16_t index) {
    CashWindow& w = Current();
    if (w.lines == nullptr) return;
    int16_t id = DisplayItems(Entry())[index].id;
    switch (id) {
    case kPrintedClick:
        // The click area acts for the tick box: it sends the box's control to the toggle handler,
        // just as a click on the box would.
        if (!Receiving(w)) CallHandlerControl(kToggle, w.side->kind, GetDlgItem(Entry()->window, kPrintedBox));
        break;
    case kAccountItem: ClickAccount(w); break;
    case kAccountZoomClick:
        // The low word is the window kind to show, the high word the record to show in it. The
        // cast to unsigned keeps the sign of the number out of the long.
        if (KitTrackZoomArrow(kAccountZoom)) PostDeferred(QueueShow, MAKELONG(kSearchByAccount, uint16_t(w.bankAccount)));
        break;
    case kCardZoomClick:
        if (KitTrackZoomArrow(kCardZoom)) PostDeferred(QueueShow, MAKELONG(kCardEntry, uint16_t(w.card)));
        break;
    case kLookUpButton:
        EditCurrentField(false);
        if (AbortFlag || !KitTrackPicture(kLookUpButton, kLookUpPicture)) return;
        w.cellColumn = -1;
        // The list command is posted and runs later on the field then being edited, so the card
        // field has to be entered first.
        EnterField(kCardItem);
        Entry()->rowStyle = kCardRowStyle;
        PostDeferred(QueueMenuCommand, MAKELONG(kEditSelectFromList, kMenuEdit));
        break;
    case kJournalButton:
        if (KitTrackPicture(kJournalButton, kJournalPicture))
            PostDeferred(QueueMenuCommand, MAKELONG(kCashJournalCommandItem, kMenuChequebook));
        break;
    default:
        if (id == w.side->vatClickItem) ClickVatArrow(w);
        else if (IsCellItem(id)) ClickCell(w, id);
        else if (IsHeaderField(w, id)) {
            w.cellColumn = -1;
            KitSetEditMode(id);
        }
        break;
    }
}

void SpendToggle(HWND control) {
    CashWindow& w = Current();
    if (GetDlgCtrlID(control) != kPrintedBox || w.lines == nullptr) return;
    // The box does not change by itself: its present state is read and inverted, then set again at
    // the end.
    uint8_t state = SendMessage(control, BM_GETCHECK, 0, 0) ? 0 : 1;
    BankLine(w).printed = state;
    if (w.editState != kNewEntry) MarkEntryChanged();
    // Kept as the default only below the recorded state, so ticking an old cheque does not alter
    // how new ones start.
    if (w.editState < kRecordedEntry) w.defaultPrinted = state;
    SetCtlValue(kPrintedBox, state);
}

// Writes only the printed flag of a recorded cheque (a viewed entry).
void WritePrintedFlag(CashWindow& w) {
    // Does nothing for a deposit, without a shown line or without changes. Everything else in a
    // viewed entry is locked, so the printed flag is the only thing to store, and it is written
    // only when it differs from the record.
    if (!EntryHasChanges() || w.shownLine == 0 || Receiving(w)) return;
    Handle r = GetRecord(kJournalLinesTable, w.shownLine);
    uint16_t flags = uint16_t(GetInt16LE(r + LineAt::kFlags));
    bool printed = (flags & LineAt::kPrinted) != 0;
    if (printed != (BankLine(w).printed != 0)) {
        // Reached only when the two differ, so inverting the stored bit gives the new state and
        // leaves the other flags as they were.
        flags = uint16_t(printed ? flags & ~LineAt::kPrinted : flags | LineAt::kPrinted);
        PutInt16LE(r + LineAt::kFlags, int16_t(flags));
        RecordChanged(LineAt::kFlagsChange, w.shownLine);
        if (PrintMode == 0) PostDeferred(QueueListChanged, FindResultsList);
    }
    ReleaseRecord(kJournalLinesTable, w.shownLine);
    ClearEntryChanged();
}

bool ChecksBeforeRecording(CashWindow& w) {
    if (!AskOutOfBalance(w)) return false;
    CheckDateLimits(w.date, w.period13 != 0);
    if (AbortFlag) return false;
    // An amount on either side will do, so a negative payment passes. A zero deposit is refused; a
    // zero payment needs the user's consent, asked only for new and recalled entries, and a
    // recorded one passes unasked.
    if (Round2(BankLine(w).debit - BankLine(w).credit) != 0) return true;
    if (Receiving(w)) {
        MessageAlertInd(MessagesOf(w), kZeroDeposit);
        AbortFlag = 1;
        return false;
    }
    if (w.editState <= kRecalledEntry) {
        ParamText(w.reference, "", "", "");
        AskAlertParam(w.reference, "", "", "", MessagesOf(w), kZeroPaymentQuestion, 1);
        if (AbortFlag) return false;
        MarkEntryChanged();
    }
    return true;
}

bool CheckCashRecording(void* entry, Handle*) {
    CashWindow& w = Of(entry);
    // The VAT account is checked only once the other checks have passed, so a refusal there brings
    // no second message.
    return ChecksBeforeRecording(w) && CheckVatAccount(w);
}

bool PostCash(void* entry, Handle, bool* posted) { return PostEntry(Of(entry), posted); }

// Memorising asks only about the balance; neither the date limits nor a zero amount hold it back.
bool CheckCashMemorising(void* entry) {
    if (!AskOutOfBalance(Of(entry))) return false;
    InvalDisplayItemById(kAmountItem, 0);
    return true;
}

int16_t CopyCashToRecurring(void* entry, Handle*) { return CopyEntryToRecurring(Of(entry)); }

void CancelCash(CashWindow& w) {
    // The answer must be kept before the lines are discarded, as it decides what follows: a posted
    // close, or a new entry in the same window.
    bool closes = CancelEntry(Flow(w));
    DiscardEntryLines(w);
    if (closes) {
        Entry()->windowFlags |= kWindowShownByQueue;
        PutBackSavedDate(w);
        w.editState = kNewEntry;
        ClearEntryChanged();
        PostDeferred(QueueClose, w.side->kind);
        return;
    }
    StartNewEntry(w);
}

void CashButton(HWND control) {
    CashWindow& w = Current();
    if (w.lines == nullptr) return;
    switch (GetDlgCtrlID(control) % 10) {
    case kRecordAction: RecordEntry(Flow(w)); break;
    case kMemoriseAction: MemoriseEntry(Flow(w)); break;
    case kRecurringAction: UseRecurringEntry(w.side->kind); break;
    case kCancelAction: CancelCash(w); break;
    default: break;
    }
}

void CashClose() {
    CashWindow& w = Current();
    // If the close is refused, nothing is reset and the window keeps its entry.
    if (!CloseEntry(Flow(w))) return;
    w.bankAccount = 0;
    w.card = 0;
    w.shownLine = 0;
}

void CashSave() { SaveShownEntry(Flow(Current())); }

void CashNotify(int16_t record) {
    CashWindow& w = Current();
    if (w.lines == nullptr) return;
    int16_t id = Entry()->editMode;
    char text[256] = "";
    if (id == kCardItem) {
        GetCardName(record, text);
        CopyString(text, EditBuffer);
        SetCard(w, record);
    } else if (IsCellItem(id)) {
        PostingLine& p = EntryLines(w)[w.currentRow];
        // Cells are numbered from 1001, four to a row. Id 1007 gives 6 modulo 4, which is 2: the
        // job of the second row. Column 1 takes no record from a list and returns before the text
        // is committed.
        switch ((id - 1001) % 4) {
        case 0:
            GetAccountName(record, text);
            CopyString(text, EditBuffer);
            // Compared before SetEntryLineAccount stores the new account, after which the two
            // would look equal.
            if (w.editState != kNewEntry && record != p.account) MarkEntryChanged();
            SetEntryLineAccount(w, w.currentRow, record);
            break;
        case 2:
            GetJobNumber(record, text);
            CopyString(text, EditBuffer);
            p.job = record;
            KitSetItem(id, record, true, true);
            if (w.editState != kNewEntry) MarkEntryChanged();
            break;
        case 3: GetVatCodeChar(record, EditBuffer); break;
        default: return;
        }
    } else {
        return;
    }
    CommitFieldText();
}

// Shows an entry in a closed or an already open window. In an open one DropShownEntry may refuse
// to let go of the present entry, and the window is then left as it is.
template <int16_t kKind>
void ShowKind(int16_t value) {
    bool wasOpen = FindWindowKind(kKind) >= 0;
    if (!wasOpen) {
        if (!OpenCashWindow(kKind)) return;
    } else if (!KitMakeKindCurrent(kKind) || !DropShownEntry(Flow(Cash(kKind)))) {
        return;
    }
    CashWindow& w = Cash(kKind);
    // Has to come before KeepShownEntryDate, which uses the same saved fields for the entry about
    // to be shown.
    PutBackSavedDate(w);
    ChooseShownState(Flow(w), value);
    ShowButtonPage(w.editState, true);
    KeepShownEntryDate(Flow(w));
    if (w.editState == kRecalledEntry) ReadTemplateEntry(w, w.shownLine, ClearForRead);
    else ReadRecordedEntry(w, w.shownLine, ClearForRead);
    // If the read leaves no lines, an empty entry is made, as the steps below need a bank line.
    if (w.lines == nullptr) ClearCashWindow(w, 0, true);
    // The mark is set only when this call opened the window, so that StartNewEntry closes it after
    // use; a window the user already had open has it cleared and stays.
    if (!wasOpen) Entry()->windowFlags |= kWindowShownByQueue;
    else Entry()->windowFlags &= uint16_t(~kWindowShownByQueue);
    // Must follow the read, whose clearing callback resets the changed mark. A recalled template
    // thus counts as changed from the start.
    if (w.editState == kRecalledEntry) MarkEntryChanged();
    SetItemStates(w, true);
    SetAllocationRowItems(w, true);
    KitInvalidateItems();
    UpdatePageButtons(w.editState);
    UpdateEraseItem(w);
    if (w.editState == kViewedEntry) {
        HideEditField();
        KitSetEditMode(0);
        return;
    }
    EnterDate(w);
}

void ReverseCash(void* entry) {
    CashWindow& w = Of(entry);
    if (!Receiving(w)) {
        // A reversal is a new payment with a document number of its own;
        // a reversed deposit keeps its reference.
        TakeDocumentNumber(&w.taken, w.reference);
        w.address[0] = 0;
        PostingLine& bank = BankLine(w);
        // With print off the reversal is no longer a cheque, so its address and words disappear,
        // and secondPrint allows a negative amount.
        bank.print = 0;
        bank.printed = 0;
        bank.secondPrint = 1;
    }
    ReverseEntryLines(w);
}

void ShowCashReversal(void* entry) {
    CashWindow& w = Of(entry);
    SetItemStates(w, true);
    ShowButtonPage(kReversalEntry, true);
    SetAllocationRowItems(w, true);
    KitInvalidateItems();
    MarkEntryChanged();
    UpdatePageButtons(kNewEntry);
    UpdateEraseItem(w);
    EnterDate(w);
}

void CashErase(bool menuTextOnly) { EraseEntry(Flow(Current()), menuTextOnly); }

void CashRecap() {
    CashWindow& w = Current();
    if (w.lines != nullptr) RecapEntry(w);
}

void CashScrollToField() { ScrollEntryToField(Current()); }

// The source callback gets no kind, so each twin has its own. The result points at the live lines
// and totals, so it holds only until the entry's lines are replaced or discarded.
bool SpendVatSource(VatWindowEntry* found) {
    CashWindow& w = CashWindows[0];
    if (w.lines == nullptr) return false;
    *found = VatWindowEntry{&w.vat, w.lines, w.count, w.currentRow};
    return true;
}
bool ReceiveVatSource(VatWindowEntry* found) {
    CashWindow& w = CashWindows[1];
    if (w.lines == nullptr) return false;
    *found = VatWindowEntry{&w.vat, w.lines, w.count, w.currentRow};
    return true;
}

bool CashHoldsEntry(void* entry) { return Of(entry).lines != nullptr; }
void ShowCashState(void* entry) { UpdateEraseItem(Of(entry)); }
void DiscardCashLines(void* entry) { DiscardEntryLines(Of(entry)); }
void StartNewCash(void* entry) { StartNewEntry(Of(entry)); }
void KeepShownCash(void* entry) { WritePrintedFlag(Of(entry)); }

// Only the open and show handlers differ between the twins; the others find their window through
// Current.
void InstallKind(int16_t kind, void (*open)(), void (*show)(int16_t)) {
    HandlerTable[kRefresh][kind] = KindHandler(CashRefresh);
    HandlerTable[kScrollRows][kind] = KindHandler(CashScrollRows);
    HandlerTable[kOpen][kind] = KindHandler(open);
    HandlerTable[kPaint][kind] = KindHandler(CashPaint);
    HandlerTable[kFieldEdit][kind] = KindHandler(CashFieldEdit);
    HandlerTable[kClick][kind] = KindHandler(CashClick);
    HandlerTable[kButton][kind] = KindHandler(CashButton);
    HandlerTable[kClose][kind] = KindHandler(CashClose);
    HandlerTable[kSave][kind] = KindHandler(CashSave);
    HandlerTable[kNotify][kind] = KindHandler(CashNotify);
    HandlerTable[kShow][kind] = KindHandler(show);
    HandlerTable[kScrollToField][kind] = KindHandler(CashScrollToField);
    HandlerTable[kErase][kind] = KindHandler(CashErase);
    HandlerTable[kRecap][kind] = KindHandler(CashRecap);
}

// The members go by position, so a procedure in the wrong place with a matching signature would
// compile and run at the wrong step.
const EntryFlowProcs kCashFlow = {
    kEraseTexts,     kReversalText,       kReversalOf,         kReversalDated, CashHoldsEntry,
    ShowCashState,   DiscardCashLines,    StartNewCash,        KeepShownCash,  CheckCashRecording,
    PostCash,        CheckCashMemorising, CopyCashToRecurring, ReverseCash,    ShowCashReversal,
};

}  // namespace

void InstallCashWindows() {
    InstallKind(SpendMoneyWindow, OpenKind<SpendMoneyWindow>, ShowKind<SpendMoneyWindow>);
    InstallKind(ReceiveMoneyWindow, OpenKind<ReceiveMoneyWindow>, ShowKind<ReceiveMoneyWindow>);
    // Installed for Spend Money alone, as the printed box is handled only there.
    HandlerTable[kToggle][SpendMoneyWindow] = KindHandler(SpendToggle);
    SetVatEntrySource(SpendMoneyWindow, SpendVatSource);
    SetVatEntrySource(ReceiveMoneyWindow, ReceiveVatSource);
}
