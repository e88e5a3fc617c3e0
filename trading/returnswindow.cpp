// returnswindow.cpp -- Settle Returns for sales (window kind 32) and for
// purchases (33): the window side of settling a credit (trading/returns.h
// keeps the settlement and records it; the allocation list draws, edits
// and clicks its rows and header items, trading/allocationrows.cpp).
//
//   open -> Select from List -> Notify(credit): state 0, apply or refund
//        -- Record -> posted and closed; Erase, Cancel or Close discard it
//   Show(line) -> state 2 (Erase deletes) or 3 (Erase -> 4, Record posts
//                 the reversal); OK writes the cheque's printed box back
//
// Opening asks Select from List for a credit; its answer chooses the
// mode: a positive record is applied to the card's other documents
// through the allocation list, a negative one refunded. Each mode has its
// layout: items below 300 and labels 1 to 13 for an application, items
// from 300 and labels from 14 for a refund. The fields and their items:
//
//   field       1 card  2 reference  3 date  4 amount  5 payee  6 memo  9 extra
//   applying    211     212          213     214       -        216     219
//   refunding   324     321          322     323       325      326     -
//
// and, when applying, the discount (field 7) and the applied amount
// (field 8) of the current row: cells 7 and 9 of its nine items from 1001.
// A field without an item in the layout uses the empty item 199. Items
// ending in 02 and 04 are zoom arrows, 05 the journal button; a sales
// refund is a cheque face: 333 and 334 the bank account and its balance,
// 335 the amount in words, 336 the company, 300 the printed box's click
// area, 351 to 356 its frames.
#include "trading/returnswindow.h"

#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "app/windowkit.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/allocation.h"
#include "ledger/balances.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/resource.h"
#include "platform/wintable.h"
#include "trading/allocation.h"
#include "trading/paymentskit.h"
#include "trading/paymentswindow.h"
#include "trading/returns.h"
#include "trading/sales.h"
#include "trading/trading.h"

namespace {

constexpr int16_t kEmptyItem = 199, kRefundItems = 300, kChequeArea = 300, kWordsItem = 335,
                  kCompanyItem = 336;
constexpr int16_t kChequeBox = 92, kListBar = 4105;
constexpr int16_t kApplyLabels = 13;
// Label 17 names a refund's reference: item 17 of the label list for a
// new one, 18 for a recorded cheque, 2 for a settlement not printed.
constexpr int16_t kReferenceCaption = 17, kChequeCaption = 18, kPlainCaption = 2;
constexpr int16_t kEraseTexts = 8, kReversalEraseText = 14;  // 'STR#' 20005
constexpr int16_t kReversalWorking = 15;
constexpr int16_t kReturnsListBase = 28;

// The items of fields 1 to 9 in each layout (0: the layout has none).
constexpr int16_t kApplyFieldItems[10] = {0, 211, 212, 213, 214, 0, 216, 0, 0, 219};
constexpr int16_t kRefundFieldItems[10] = {0, 324, 321, 322, 323, 325, 326, 0, 0, 0};
constexpr int16_t kApplyFrames[2] = {252, 261}, kRefundFrames[2] = {354, 361};
// The header items each layout draws, by their ids.
constexpr int16_t kApplyHeader[2] = {203, 261}, kChequeHeader[2] = {301, 356}, kDepositHeader[2] = {303, 361};
// The bank account of a sales refund: its zoom arrow, name and balance.
constexpr int16_t kBankItems[3] = {301, 333, 334};

int16_t LedgerOfKind(int16_t kind) { return int16_t(kind - SalesSettleReturnsWindow); }
WindowEntry* Window() { return CurrentWindowEntry(); }
int16_t Ledger() { return LedgerOfKind(Window()->windowKind); }
ReturnEntry& Entry() { return Returns[Ledger()]; }
int16_t State() { return ReturnsState[Ledger()]; }
bool Refunding() { return RefundMode[Ledger()] != 0; }
bool SalesRefund() { return Refunding() && Ledger() == 0; }
const PostingLine* FirstLine() { return ReturnLinesOf(Ledger()); }
bool ToBePrinted() { return FirstLine() != nullptr && FirstLine()->print != 0; }
// A sales refund shows its cheque while it is new or is a cheque.
bool ShowsCheque() { return SalesRefund() && (State() == 0 || ToBePrinted()); }

double SettledAmount() {
    const PostingLine* l = FirstLine();
    if (l == nullptr) return 0;
    return l->credit != 0 ? l->credit : l->debit;
}

// The window's unrecorded-changes flag follows the settlement's.
void SyncChanged() {
    uint16_t& flags = Window()->windowFlags;
    flags = uint16_t(ReturnsFlag[Ledger()] ? flags | kWindowUnrecorded : flags & ~kWindowUnrecorded);
}

int16_t ReturnFieldItemId(int16_t field) {
    if (field == kAllocDiscountField || field == kAllocAppliedField) {
        if (Refunding()) return kEmptyItem;
        return AllocationRowFieldItem(field, Entry().currentRow, Entry().rows, kEmptyItem);
    }
    if (field < kAllocCardField || field > kAllocExtraField) return kEmptyItem;
    int16_t id = Refunding() ? kRefundFieldItems[field] : kApplyFieldItems[field];
    if (field == kAllocPayeeField && !SalesRefund()) id = 0;
    return id != 0 && KitItemIndex(id) >= 0 ? id : kEmptyItem;
}

int16_t FieldOfItem(int16_t id) {
    if (id >= kAllocationFirstCell) {
        int16_t cell = int16_t((id - kAllocationFirstCell) % kAllocationCells + 1);
        return cell == 9 ? kAllocAppliedField : cell == 7 ? kAllocDiscountField : kAllocNoField;
    }
    for (int16_t field = kAllocCardField; field <= kAllocExtraField; ++field) {
        if (field != kAllocDiscountField && field != kAllocAppliedField && ReturnFieldItemId(field) == id &&
            id != kEmptyItem) {
            return field;
        }
    }
    return kAllocNoField;
}

// Who may type where: the reference, date and memo of a new settlement or
// of a reversal; the amount, payee and extra amount only of a new one.
bool FieldMayBeEntered(int16_t field) {
    int16_t state = State();
    switch (field) {
    case kAllocReferenceField:
    case kAllocDateField:
    case kAllocMemoField: return state == 0 || state == 4;
    case kAllocAmountField:
    case kAllocPayeeField:
    case kAllocExtraField: return state == 0;
    default: return false;
    }
}

void EnterField(int16_t field) {
    KitSetEditMode(field == kAllocNoField ? int16_t(0) : ReturnFieldItemId(field));
    EditCurrentField(true);
}

// Edit > Erase names what it does: discard a new settlement or a
// reversal, delete a recorded one, reverse a locked one.
void SetEraseText() {
    int16_t state = State();
    int16_t item = state == 4 ? kReversalEraseText
                              : int16_t(kEraseTexts + (state == 0 ? 0 : state - 1) * 2 + 1 - Ledger());
    char text[256];
    GetIndString(text, kReturnMessages, item);
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

// --- the layout of the mode ---------------------------------------------------------

// The refund's reference caption: the label showing item 17 or 18, or
// else the last one showing item 2 (the apply layout's comes first).
int16_t ReferenceCaptionIndex() {
    WindowEntry* e = Window();
    for (int16_t i = 0; i < e->labelCount; ++i) {
        if (Labels(e)[i].id == kReferenceCaption || Labels(e)[i].id == kChequeCaption) return i;
    }
    for (int16_t i = int16_t(e->labelCount - 1); i >= 0; --i) {
        if (Labels(e)[i].id == kPlainCaption) return i;
    }
    return -1;
}

void SetReferenceCaption(int16_t text) {
    int16_t index = ReferenceCaptionIndex();
    if (index < 0 || Labels(Window())[index].id == text) return;
    Labels(Window())[index].id = text;
    InvalLabel(index);
}

// A sales settlement shown again or reversed names its reference a cheque
// number only while its first line is to be printed.
void SetRecordedCaption() {
    if (Ledger() == 0 && Refunding()) SetReferenceCaption(ToBePrinted() ? kChequeCaption : kPlainCaption);
}

void SetReturnDisplayItems() {
    WindowEntry* e = Window();
    bool refund = Refunding();
    int16_t card = ReturnsCard[Ledger()];
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        if (id >= kAllocationFirstCell || id == kEmptyItem) continue;
        bool mine = (id >= kRefundItems) == refund;
        int16_t end = int16_t(id % 100);
        bool showsCard = end == 3 || end == 11 || end == 24;
        bool clickable = end == 2 || end == 4 || end == 5;
        SetDisplayItem(i, mine && showsCard ? card : int16_t(0), mine && clickable, false);
    }
    for (int16_t field = kAllocReferenceField; field <= kAllocExtraField; ++field) {
        int16_t id = ReturnFieldItemId(field);
        if (id != kEmptyItem && id < kAllocationFirstCell) KitSetItem(id, 0, FieldMayBeEntered(field), false);
    }
    if (Ledger() != 0) return;
    bool cheque = ShowsCheque();
    int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
    KitSetItem(kCompanyItem, SalesRefund() && (State() == 0 || ToBePrinted()) ? company : int16_t(0), false, false);
    KitSetItem(kChequeArea, 0, cheque, false);
    KitSetItem(kWordsItem, 0, false, false);
    ShowCtl(kChequeBox, cheque);
    const PostingLine* first = FirstLine();
    SetCtlValue(kChequeBox, State() == 0 ? ReturnChequePrintedDefault : first != nullptr ? first->printed : 0);
}

void SetRowItems(bool redraw) {
    SetAllocationRowItems(redraw, Refunding() ? nullptr : Entry().rows, State() != 0);
}

bool IsFrame(int16_t id) {
    return id == kApplyFrames[0] || id == kApplyFrames[1] || id == kRefundFrames[0] || id == kRefundFrames[1];
}
bool OfRefundLayout(int16_t id) { return id >= kRefundItems && id < kAllocationFirstCell; }

// The white ground of the mode: its frames and the fields that show
// something (as KitSetItem keeps them). The other layout's goes first, as
// the two layouts share places, and what it took from the mode's is
// given back.
void SetItemRegion(bool refund) {
    WindowEntry* e = Window();
    for (int16_t pass = 0; pass < 2; ++pass) {
        for (int16_t i = 0; i < e->displayItemCount; ++i) {
            const DisplayItem& item = DisplayItems(e)[i];
            bool frame = IsFrame(item.id);
            if (item.id == kEmptyItem || (!frame && (item.flags & kItemInRegion) == 0)) continue;
            bool mine = OfRefundLayout(item.id) == refund;
            if (pass == 0 && !(mine && (item.flags & kItemActive) != 0)) RemoveFromItemRegion(item.rect);
            if (pass == 1 && mine && (frame || (item.flags & kItemActive) != 0)) AddToItemRegion(item.rect);
        }
    }
}

// The list is drawn, framed and ruled only when the credit is applied.
void ShowList(bool shown) {
    constexpr uint8_t kListLines = kListFramed | kListRuled;
    int16_t index = FindListEntry(kMainListId);
    if (index < 0) return;
    ListEntry& list = ListEntries(Window())[index];
    uint8_t flags = uint8_t(shown ? list.flags | kListLines : list.flags & ~kListLines);
    if (flags != list.flags) {
        // The frame and rules lie just outside the rows' items.
        RECT r = ToRECT(list.rect);
        InflateRect(&r, 2, 2);
        InvalidateRect(Window()->window, &r, TRUE);
    }
    list.flags = flags;
    if (!shown) list.topRow = 0;
    ShowCtl(kListBar, shown);
}

void SetReturnLayout() {
    bool refund = Refunding();
    WindowEntry* e = Window();
    ShowList(!refund);
    SetReferenceCaption(kReferenceCaption);
    for (int16_t i = 0; i < e->labelCount; ++i) {
        int16_t id = Labels(e)[i].id;
        KitShowLabel(id, (id <= kApplyLabels) != refund, true);
    }
    SetRowItems(false);
    SetReturnDisplayItems();
    SetItemRegion(refund);
    SyncAllScrollBars();
    KitInvalidateItems();
}

// --- drawing and refreshing -----------------------------------------------------------

void ReturnsPaint() {
    ReturnEntry& r = Entry();
    if (r.header == nullptr) return;
    const int16_t* ids = !Refunding() ? kApplyHeader : SalesRefund() ? kChequeHeader : kDepositHeader;
    if (SalesRefund()) {
        int16_t bank = State() != 0 ? FirstLine()->account : LinkedAccount(AllocationAccountsOf(0).bank);
        for (int16_t id : kBankItems) {
            int16_t index = KitItemIndex(id);
            if (index >= 0) SetDisplayItem(index, bank, (DisplayItems(Window())[index].flags & kItemActive) != 0, false);
        }
    }
    // The amount is drawn as it was typed: what the credit gives, whichever
    // side of the first line holds it.
    DrawAllocationHeader(ids[0], ids[1], Ledger(), ReturnsCard[Ledger()], r.extra, r.header, r.lines, false);
    if (!Refunding()) DrawAllocationRows(KitVisibleRows(kAllocationCells), Ledger(), r.rows);
}

void ReturnsRefresh(int16_t reason) {
    int16_t before = Window()->editMode;
    SetRowItems(reason != 0);
    int16_t field = FieldOfItem(before);
    if (before == 0 || field == kAllocNoField) return;
    int16_t now = ReturnFieldItemId(field);
    if (now != before) MoveEditToField(now, before == kEmptyItem);
}

void ReturnsScrollRows(int16_t count) {
    if (!Refunding()) DrawAllocationRows(count, Ledger(), Entry().rows);
}

void ReturnsScrollToField() {
    if (Refunding()) return;
    ScrollToAllocationRow(Entry().currentRow);
    ReturnsRefresh(0);
}

// --- fields ---------------------------------------------------------------------------

// A sales refund runs 2, 3, 4, 1, 5, 6 and back to 2; everything else
// follows the allocation list's order through its rows.
int16_t NextReturnField(int16_t field) {
    bool back = KeyAction >= kKeyUp;
    bool reversal = State() == 4;
    if (SalesRefund() && !reversal) {
        static const int16_t kOrder[] = {kAllocReferenceField, kAllocDateField, kAllocAmountField,
                                         kAllocCardField,      kAllocPayeeField, kAllocMemoField};
        constexpr int16_t n = int16_t(sizeof kOrder / sizeof kOrder[0]);
        int16_t at = 0;
        while (at < n && kOrder[at] != field) ++at;
        if (at == n) return kAllocReferenceField;
        return kOrder[(at + (back ? n - 1 : 1)) % n];
    }
    return NextAllocationField(field, reversal, kAllocMemoField, Entry().rows, &Entry().currentRow);
}

void MoveOn(int16_t field) {
    if (KeyAction < kKeyDown || KeyAction > kKeyShiftTab) return;
    int16_t tries = int16_t(2 * AllocationRowCount(Entry().rows) + 2 * kAllocExtraField);
    for (int16_t f = field; tries-- > 0;) {
        f = NextReturnField(f);
        int16_t item = ReturnFieldItemId(f);
        if (item != kEmptyItem && KitItemActive(item)) {
            KitSetEditMode(item);
            return;
        }
    }
    KitSetEditMode(0);
}

void ReturnsFieldEdit(bool entering) {
    int16_t ledger = Ledger();
    ReturnEntry& r = Entry();
    if (r.header == nullptr) return;
    int16_t field = FieldOfItem(Window()->editMode);
    if (field == kAllocNoField) return;
    double amount = SettledAmount();
    AllocationEdit e{ledger, &ReturnDate, &ReturnPeriod13, &r.unapplied, &r.extra, r.header, r.lines, r.rows,
                     r.currentRow, r.creditAmount, RefundMode[ledger], &ReturnsFlag[ledger]};
    EditAllocationField(entering, field, e);
    if (entering || AbortFlag) return;
    SyncChanged();
    if (field == kAllocAmountField && amount != SettledAmount()) {
        if (ToBePrinted()) InvalDisplayItemById(kWordsItem, 0);
        KitInvalidateItems();
    }
    if (field >= kAllocDiscountField) InvalDisplayItemById(kApplyFieldItems[kAllocExtraField], 0);
    MoveOn(field);
}

// --- choosing the credit ---------------------------------------------------------------

void ReturnsOpen(int16_t kind) {
    if (!OpenWindowKind(kind) || WindowOpenFlag || !KitMakeKindCurrent(kind)) return;
    int16_t ledger = LedgerOfKind(kind);
    ReturnsState[ledger] = 0;
    // The card's documents, built (still empty) so that a change of them
    // rebuilds the allocation rows once a credit is chosen.
    EnsureListBuilt(int16_t(kReturnsListBase + ledger));
    ShowButtonPage(0, false);
    SelectRowStyle = ledger;
    SelectFilterText[0] = 0;
    PostDeferred(QueueShow, MAKELONG(SelectFromListWindow, kind));
}
void SalesReturnsOpen() { ReturnsOpen(SalesSettleReturnsWindow); }
void PurchaseReturnsOpen() { ReturnsOpen(PurchaseSettleReturnsWindow); }

void ReturnsNotify(int16_t value) {
    int16_t ledger = Ledger();
    ChooseReturnCredit(ledger, value);
    if (value == 0 || ReturnHeaderOf(ledger) == nullptr) return;
    SyncChanged();
    SetReturnLayout();
    ShowButtonPage(0, true);
    SetEraseText();
    EnterField(kAllocDateField);
}

// --- recording, erasing, closing -----------------------------------------------------

void ResetWindow() {
    HideEditField();
    KitSetEditMode(0);
    ReleaseReturn(Ledger());
    SyncChanged();
}

void Record() {
    EditCurrentField(false);
    if (AbortFlag) return;
    RecordReturn(Ledger());
    if (AbortFlag) {
        EditCurrentField(true);
        return;
    }
    KitSetEditMode(0);
    SyncChanged();
}

void ReturnsButton(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control)), state = State();
    bool recordButton = id % 10 == 0;
    if (recordButton && (state == 0 || state == 4)) {
        Record();
        return;
    }
    ReturnEntry& r = Entry();
    // OK on a recorded cheque keeps what its printed box says.
    if (recordButton && Ledger() == 0 && ReturnsFlag[0] && r.firstLine != 0 && FirstLine() != nullptr) {
        WriteChequePrintedFlag(r.firstLine, FirstLine()->printed != 0);
    }
    ReturnsFlag[Ledger()] = 0;
    ResetWindow();
    PostDeferred(QueueClose, Window()->windowKind);
}

void PrepareReversal() {
    WorkingDialog shown = ShowWorkingDialog(kReturnMessages, kReversalWorking);
    EraseReturn(Ledger());
    if (!AbortFlag) {
        ShowButtonPage(4, true);
        SetEraseText();
        SyncChanged();
        SetReturnDisplayItems();
        SetRecordedCaption();
        SetRowItems(true);
        KitInvalidateItems();
    }
    HideWorkingDialog(shown);
    if (!AbortFlag) EnterField(kAllocDateField);
}

void ReturnsErase(bool menuTextOnly) {
    if (menuTextOnly) {
        SetEraseText();
        return;
    }
    if (Entry().header == nullptr) return;
    if (State() == 3) {
        HideEditField();
        PrepareReversal();
        return;
    }
    HideEditField();
    EraseReturn(Ledger());
    if (!AbortFlag) KitSetEditMode(0);
    SyncChanged();
}

// Closing asks before unrecorded changes are lost (a new refund counts as
// changed from the start); Cancel keeps the window open.
void ReturnsClose() {
    if (ClosingUnsavedFlag) {
        HideEditField();
        ReturnsFlag[Ledger()] = 0;
    } else {
        EditCurrentField(false);
    }
    if (AbortFlag) return;
    int16_t state = State();
    if (ReturnsFlag[Ledger()] && !AskRecordChanges(state == 2 || state == 3)) {
        EditCurrentField(true);
        return;
    }
    ResetWindow();
}

// File > Save: a recorded settlement that may still change is asked
// about its changes and closed.
void ReturnsSave() {
    if (State() != 2) return;
    KitLeaveAndEnterField();
    if (AbortFlag) return;
    if (ReturnsFlag[Ledger()] && !AskRecordChanges(true)) return;
    ReturnsFlag[Ledger()] = 0;
    SyncChanged();
    PostDeferred(QueueClose, Window()->windowKind);
}

// A journal line of a recorded settlement: the window shows it, to be
// changed in its printed box only (state 2) or reversed (state 3).
void ReturnsShow(int16_t kind, int16_t line) {
    if (!OpenWindowKind(kind) || !KitMakeKindCurrent(kind)) return;
    if (WindowOpenFlag) {
        EditCurrentField(false);
        if (AbortFlag) return;
        int16_t state = State();
        if (ReturnsFlag[LedgerOfKind(kind)] && !AskRecordChanges(state == 2 || state == 3)) {
            EditCurrentField(true);
            return;
        }
        ResetWindow();
    }
    int16_t ledger = LedgerOfKind(kind);
    LoadRecordedReturn(ledger, line);
    if (ReturnHeaderOf(ledger) == nullptr) return;
    ShowButtonPage(State(), false);
    KitSetEditMode(0);
    SyncChanged();
    SetReturnLayout();
    SetRecordedCaption();
    SetEraseText();
}
void SalesReturnsShow(int16_t line) { ReturnsShow(SalesSettleReturnsWindow, line); }
void PurchaseReturnsShow(int16_t line) { ReturnsShow(PurchaseSettleReturnsWindow, line); }

void ReturnsRecap() { RecapReturn(Ledger()); }

// The cheque-printed box of a sales refund: stored in the bank line and,
// for a new refund, given to the next one; a recorded one becomes changed.
void ToggleChequePrinted() {
    PostingLine* first = ReturnLinesOf(0);
    if (first == nullptr) return;
    uint8_t value = first->printed ? 0 : 1;
    first->printed = value;
    if (State() == 0) ReturnChequePrintedDefault = value;
    else ReturnsFlag[0] = 1;
    SyncChanged();
    SetCtlValue(kChequeBox, value);
}

void ReturnsToggle(HWND control) {
    if (GetDlgCtrlID(control) == kChequeBox) ToggleChequePrinted();
}

void ReturnsClick(int16_t index) {
    ReturnEntry& r = Entry();
    if (r.header == nullptr) return;
    int16_t id = DisplayItems(Window())[index].id;
    if (id == kChequeArea) {
        if (ShowsCheque()) ToggleChequePrinted();
        return;
    }
    int16_t journal = Refunding() ? int16_t(kCashJournal) : Ledger();
    int16_t row = r.currentRow;
    int16_t field = ClickAllocationItem(Ledger(), index, &row, journal);
    if (field == kAllocNoField) return;
    bool rowField = field == kAllocDiscountField || field == kAllocAppliedField;
    int16_t item = rowField ? id : ReturnFieldItemId(field);
    if (!KitItemActive(item) || item == Window()->editMode) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    if (rowField) r.currentRow = row;
    KitSetEditMode(item);
    EditCurrentField(true);
}

}  // namespace

void InstallSettleReturnsWindows() {
    for (int16_t kind : {int16_t(SalesSettleReturnsWindow), int16_t(PurchaseSettleReturnsWindow)}) {
        HandlerTable[kRefresh][kind] = KindHandler(ReturnsRefresh);
        HandlerTable[kScrollRows][kind] = KindHandler(ReturnsScrollRows);
        HandlerTable[kPaint][kind] = KindHandler(ReturnsPaint);
        HandlerTable[kFieldEdit][kind] = KindHandler(ReturnsFieldEdit);
        HandlerTable[kClick][kind] = KindHandler(ReturnsClick);
        HandlerTable[kButton][kind] = KindHandler(ReturnsButton);
        HandlerTable[kClose][kind] = KindHandler(ReturnsClose);
        HandlerTable[kSave][kind] = KindHandler(ReturnsSave);
        HandlerTable[kNotify][kind] = KindHandler(ReturnsNotify);
        HandlerTable[kScrollToField][kind] = KindHandler(ReturnsScrollToField);
        HandlerTable[kErase][kind] = KindHandler(ReturnsErase);
        HandlerTable[kRecap][kind] = KindHandler(ReturnsRecap);
    }
    HandlerTable[kToggle][SalesSettleReturnsWindow] = KindHandler(ReturnsToggle);
    HandlerTable[kOpen][SalesSettleReturnsWindow] = KindHandler(SalesReturnsOpen);
    HandlerTable[kOpen][PurchaseSettleReturnsWindow] = KindHandler(PurchaseReturnsOpen);
    HandlerTable[kShow][SalesSettleReturnsWindow] = KindHandler(SalesReturnsShow);
    HandlerTable[kShow][PurchaseSettleReturnsWindow] = KindHandler(PurchaseReturnsShow);
}
