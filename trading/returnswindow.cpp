// returnswindow.cpp -- Settle Returns for sales (window kind 32) and for
// purchases (33): the window side of settling a credit (trading/returns.h
// keeps the settlement and records it).
//
// Opening asks Select from List for a credit; its answer chooses the
// mode: a positive record is applied to the card's other documents
// through the allocation list, a negative one refunded. Each mode has its
// layout: items below 300 and labels 1 to 13 for an application, items
// from 300 and labels from 14 for a refund. The fields and their items:
//
//   field          1 card  2 reference  3 date  4 amount  5 payee  6 memo
//   applying       211     212          213     214       -        216
//   refunding      324     321          322     323       325      326
//
// and, when applying, the applied amount of a row (cell 9 of its nine
// items from 1001) and the extra amount (219). A field without an item in
// the layout uses the empty item 199.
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
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "app/words.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/memory.h"
#include "platform/menus.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/allocation.h"
#include "trading/returns.h"
#include "trading/returnswindow.h"
#include "trading/sales.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

namespace {

constexpr int16_t kEmptyItem = 199, kRefundItems = 300, kFirstRowItem = 1001, kCells = 9;
constexpr int16_t kApplyLabels = 13;
constexpr int16_t kRowNumber = 2, kRowDate = 3, kRowTotal = 4, kRowDue = 6, kRowApplied = 8;
constexpr int16_t kWordsItem = 335, kChequeArea = 300, kChequeBox = 92, kListBar = 4105;
enum Field : int16_t { kCardField = 1, kReferenceField, kDateField, kAmountField, kPayeeField, kMemoField };
// The item of fields 1 to 6 in the apply layout and in the refund layout.
constexpr int16_t kApplyItems[7] = {0, 211, 212, 213, 214, 0, 216};
constexpr int16_t kRefundFieldItems[7] = {0, 324, 321, 322, 323, 325, 326};
constexpr int16_t kExtraItem = 219;
constexpr int16_t kApplyFrames[2] = {252, 261}, kRefundFrames[2] = {354, 361};
constexpr int16_t kHeadingItems = 231, kHeadings = 5;

int16_t LedgerOfKind(int16_t kind) { return int16_t(kind - SalesSettleReturnsWindow); }
int16_t Ledger() { return LedgerOfKind(CurrentWindowEntry()->windowKind); }
bool Refunding() { return RefundMode[Ledger()] != 0; }
bool SalesRefund() { return Refunding() && Ledger() == 0; }
ReturnEntry& Entry() { return Returns[Ledger()]; }
int16_t State() { return ReturnsState[Ledger()]; }
ListEntry& MainList() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

int16_t FieldItem(int16_t field) {
    int16_t id = Refunding() ? kRefundFieldItems[field] : kApplyItems[field];
    if (field == kPayeeField && !SalesRefund()) id = 0;
    return id != 0 && KitItemIndex(id) >= 0 ? id : kEmptyItem;
}

// Who may type where: the reference, date and memo of a new settlement or
// of a reversal; the amount, payee and the list only of a new one.
bool FieldMayBeEntered(int16_t field) {
    int16_t state = State();
    switch (field) {
    case kReferenceField:
    case kDateField:
    case kMemoField: return state == 0 || state == 4;
    case kAmountField:
    case kPayeeField: return state == 0;
    default: return false;
    }
}

int16_t RowItem(int16_t row, int16_t cell) { return int16_t(kFirstRowItem + kCells * row + cell); }
int16_t RowCount() { return AllocationRowCount(Entry().rows); }
int16_t VisibleRows() { return KitVisibleRows(kCells); }
bool IsAppliedCell(int16_t id) {
    return id >= kFirstRowItem && (id - kFirstRowItem) % kCells == kRowApplied;
}
int16_t RowOfCell(int16_t id) { return int16_t(MainList().topRow + (id - kFirstRowItem) / kCells); }

char* TextOf(Handle h) { return h == nullptr ? nullptr : reinterpret_cast<char*>(h); }

void ReplaceText(Handle* h, const char* text) {
    DisposeAndClear(h);
    *h = NewStringHandle(text);
}

double SettledAmount() {
    const PostingLine* l = ReturnLinesOf(Ledger());
    if (l == nullptr) return 0;
    return l->credit != 0 ? l->credit : l->debit;
}

void SetUnrecorded(bool on) {
    uint16_t& flags = CurrentWindowEntry()->windowFlags;
    flags = uint16_t(on ? flags | kWindowUnrecorded : flags & ~kWindowUnrecorded);
}

void MarkChanged() {
    ReturnsFlag[Ledger()] = 1;
    CurrentWindowEntry()->windowFlags |= kWindowUnrecorded;
}

// Edit > Erase discards a new settlement or a reversal, deletes a
// recorded one or reverses a locked one, and says which.
void SetEraseText() {
    constexpr int16_t kEraseTexts = 8, kReversalText = 14;
    int16_t state = State();
    int16_t item = state == 4 ? kReversalText : int16_t(kEraseTexts + (state == 0 ? 0 : state - 1) * 2 + 1 - Ledger());
    char text[256];
    GetIndString(text, kReturnMessages, item);
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

// --- the layout of the mode ---------------------------------------------------------

void SetReturnDisplayItems() {
    WindowEntry* e = CurrentWindowEntry();
    bool refund = Refunding();
    int16_t card = ReturnsCard[Ledger()];
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        if (id >= kFirstRowItem || id == kEmptyItem) continue;
        bool mine = (id >= kRefundItems) == refund;
        SetDisplayItem(i, mine ? card : int16_t(0), false, false);
    }
    for (int16_t field = kReferenceField; field <= kMemoField; ++field) {
        int16_t id = FieldItem(field);
        if (id != kEmptyItem) KitSetItem(id, card, FieldMayBeEntered(field), false);
    }
    if (!refund) KitSetItem(kExtraItem, card, State() == 0, false);
    bool cheque = SalesRefund() && (State() == 0 || (ReturnLinesOf(0) != nullptr && ReturnLinesOf(0)->print));
    KitSetItem(kChequeArea, 0, cheque, false);
    if (Ledger() == 0) {
        ShowCtl(kChequeBox, cheque);
        const PostingLine* first = ReturnLinesOf(0);
        SetCtlValue(kChequeBox, State() == 0 ? ReturnChequePrintedDefault : first != nullptr ? first->printed : 0);
    }
}

void SetRowItems() {
    int16_t top = MainList().topRow, count = RowCount();
    bool editable = State() == 0 && !Refunding();
    for (int16_t row = 0; row < KitRowCount(kCells); ++row) {
        int16_t index = int16_t(top + row);
        int16_t invoice = !Refunding() && index < count ? AllocationRowsOf(Entry().rows)[index].RowInvoice : int16_t(0);
        for (int16_t cell = 0; cell < kCells; ++cell) {
            KitSetItem(RowItem(row, cell), invoice, invoice != 0 && editable && cell == kRowApplied, false);
        }
    }
}

void SetListRows() {
    int16_t index = FindListEntry(kMainListId);
    if (index < 0) return;
    ListEntries(CurrentWindowEntry())[index].rows = Refunding() ? int16_t(0) : RowCount();
    SyncAllScrollBars();
}

void SetReturnLayout() {
    bool refund = Refunding();
    ShowCtl(kListBar, !refund);
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        int16_t id = DisplayItems(e)[i].id;
        bool frame = id == kApplyFrames[0] || id == kApplyFrames[1] || id == kRefundFrames[0] || id == kRefundFrames[1];
        if (!frame) continue;
        if ((id >= kRefundItems) == refund) AddToItemRegion(DisplayItems(e)[i].rect);
        else RemoveFromItemRegion(DisplayItems(e)[i].rect);
    }
    for (int16_t i = 0; i < e->labelCount; ++i) {
        int16_t id = Labels(e)[i].id;
        KitShowLabel(id, (id <= kApplyLabels) != refund, false);
    }
    SetReturnDisplayItems();
    SetRowItems();
    SetListRows();
    KitInvalidateItems();
}

void EnterItem(int16_t id) {
    KitSetEditMode(id);
    EditCurrentField(true);
}
void EnterField(int16_t field) { EnterItem(FieldItem(field)); }

// --- drawing ------------------------------------------------------------------------

void DrawMoneyItem(int16_t id, double value) {
    if (KitItemIndex(id) >= 0) KitDrawMoney(id, value);
}

void PaintRow(int16_t row) {
    int16_t index = int16_t(MainList().topRow + row);
    if (Refunding() || index >= RowCount() || row >= VisibleRows()) return;
    const AllocationRow& a = AllocationRowsOf(Entry().rows)[index];
    char text[256];
    StoredText(kInvoicesTable, a.RowInvoice, InvoiceAt::kNumber, InvoiceAt::kNumberRoom, text);
    KitDrawText(RowItem(row, kRowNumber), text, kAlignLeft);
    FormatDate(ReadRecordLong(kInvoicesTable, a.RowInvoice, InvoiceAt::kDate), false, text);
    KitDrawText(RowItem(row, kRowDate), text, kAlignRight);
    double sign = Ledger() == 0 ? 1 : -1;
    KitDrawMoney(RowItem(row, kRowTotal), sign * StoredDouble(kInvoicesTable, a.RowInvoice, InvoiceAt::kSlots));
    KitDrawMoney(RowItem(row, kRowDue), sign * StoredDouble(kInvoicesTable, a.RowInvoice, InvoiceAt::kBalanceDue));
    KitDrawMoney(RowItem(row, kRowApplied), a.RowAppliedAmount);
}

void DrawHeadings() {
    if (Refunding()) return;
    static const char* const kTitles[kHeadings] = {"Number", "Date", "Amount", "Due", "Applied"};
    for (int16_t i = 0; i < kHeadings; ++i) {
        KitDrawLabelText(int16_t(kHeadingItems + i), kTitles[i], i == 0 ? kAlignLeft : kAlignRight);
    }
}

void ReturnsPaint() {
    if (ReturnHeaderOf(Ledger()) == nullptr) return;
    const TransactionHeader* h = ReturnHeaderOf(Ledger());
    bool refund = Refunding();
    for (int16_t id : refund ? kRefundFrames : kApplyFrames) {
        if (KitItemIndex(id) >= 0) KitFrame(id, false);
    }
    char text[256];
    GetCardName(ReturnsCard[Ledger()], text);
    KitDrawText(FieldItem(kCardField), text, kAlignLeft);
    KitDrawText(FieldItem(kReferenceField), h->reference, kAlignLeft);
    FormatDate(h->date, h->period13 != 0, text);
    KitDrawText(FieldItem(kDateField), text, kAlignLeft);
    DrawMoneyItem(FieldItem(kAmountField), SettledAmount());
    if (TextOf(h->memo) != nullptr) KitDrawText(FieldItem(kMemoField), TextOf(h->memo), kAlignLeft);
    if (SalesRefund()) {
        if (TextOf(h->secondText) != nullptr) KitDrawTextBox(FieldItem(kPayeeField), TextOf(h->secondText));
        AmountInWords(SettledAmount(), text);
        KitDrawTextBox(kWordsItem, text);
    }
    if (!refund) {
        DrawMoneyItem(kExtraItem, Entry().extra);
        DrawHeadings();
        for (int16_t row = 0; row < VisibleRows(); ++row) PaintRow(row);
    }
}

void ReturnsRefresh(int16_t) {
    SetRowItems();
    KitInvalidateItems();
}

void ReturnsScrollRows(int16_t n) { KitScrollRows(kCells, n, PaintRow); }

// --- fields ---------------------------------------------------------------------------

int16_t FieldOfItem(int16_t id) {
    for (int16_t field = kCardField; field <= kMemoField; ++field) {
        if (FieldItem(field) == id && id != kEmptyItem) return field;
    }
    return 0;
}

void EditHeaderText(bool entering, Handle* h) {
    char text[256] = "";
    if (TextOf(*h) != nullptr) CopyString(TextOf(*h), text);
    char old[256];
    CopyString(text, old);
    EditTextField(entering, text, 1);
    if (entering || std::strcmp(old, text) == 0) return;
    ReplaceText(h, text);
    MarkChanged();
}

void EditField(int16_t field, bool entering) {
    TransactionHeader* h = ReturnHeaderOf(Ledger());
    switch (field) {
    case kReferenceField: {
        char text[256];
        CopyString(h->reference, text);
        EditRequiredTextField(entering, text);
        if (entering || AbortFlag) return;
        if (std::strcmp(text, h->reference) != 0) MarkChanged();
        CopyStringMax(text, h->reference, 8);
        return;
    }
    case kDateField: {
        bool p13 = h->period13 != 0;
        EditRangedPeriodDateField(entering, &h->date, &p13);
        if (entering || AbortFlag) return;
        h->period13 = p13 ? 1 : 0;
        ReturnDate = h->date;
        ReturnPeriod13 = h->period13;
        return;
    }
    case kAmountField:
        if (entering) {
            SetMoneyEntry(15, 2);
            FormatNumber(SettledAmount(), 2, EditBuffer);
            return;
        }
        SetReturnAmount(Ledger(), ParseAmount(EditBuffer, 2) ? ParsedAmount : 0);
        KitInvalidateItems();
        SetRowItems();
        return;
    case kPayeeField: EditHeaderText(entering, &h->secondText); return;
    case kMemoField: EditHeaderText(entering, &h->memo); return;
    default: return;
    }
}

void EditAppliedCell(int16_t id, bool entering) {
    int16_t row = RowOfCell(id);
    if (row >= RowCount()) return;
    if (entering) {
        SetMoneyEntry(15, 2);
        FormatNumber(AllocationRowsOf(Entry().rows)[row].RowAppliedAmount, 2, EditBuffer);
        return;
    }
    SetReturnRowApplied(Ledger(), row, ParseAmount(EditBuffer, 2) ? ParsedAmount : 0);
    KitInvalidateItems();
}

void EditExtra(bool entering) {
    if (entering) {
        SetMoneyEntry(15, 2);
        FormatNumber(Entry().extra, 2, EditBuffer);
        return;
    }
    double typed = ParseAmount(EditBuffer, 2) ? Round2(ParsedAmount) : 0;
    if (typed == Entry().extra) return;
    Entry().unapplied = Round2(Entry().unapplied + Entry().extra - typed);
    Entry().extra = typed;
    MarkChanged();
    KitInvalidateItems();
}

// The items that Tab visits in turn: a sales refund goes 2, 3, 4, 1, 5,
// 6; an application runs through its header into the applied amounts of
// the list and on to the extra amount; a reversal visits 2, 3 and 6 only.
int16_t TabOrder(int16_t* ids) {
    int16_t n = 0;
    static const int16_t kRefundOrder[] = {kReferenceField, kDateField, kAmountField, kPayeeField, kMemoField};
    static const int16_t kApplyOrder[] = {kReferenceField, kDateField, kAmountField, kMemoField};
    if (Refunding()) {
        for (int16_t f : kRefundOrder) {
            if (FieldMayBeEntered(f) && FieldItem(f) != kEmptyItem) ids[n++] = FieldItem(f);
        }
        return n;
    }
    for (int16_t f : kApplyOrder) {
        if (FieldMayBeEntered(f) && FieldItem(f) != kEmptyItem) ids[n++] = FieldItem(f);
    }
    if (State() != 0) return n;
    for (int16_t row = 0; row < VisibleRows() && MainList().topRow + row < RowCount(); ++row) {
        ids[n++] = RowItem(row, kRowApplied);
    }
    ids[n++] = kExtraItem;
    return n;
}

void MoveFrom(int16_t id) {
    int16_t key = KeyAction;
    if (key < kKeyDown || key > kKeyShiftTab) return;
    bool back = key == kKeyUp || key == kKeyShiftTab;
    int16_t ids[8 + 64];
    int16_t n = TabOrder(ids);
    if (n == 0) return;
    int16_t at = 0;
    while (at < n && ids[at] != id) ++at;
    at = at == n ? int16_t(0) : int16_t((at + (back ? n - 1 : 1)) % n);
    KitSetEditMode(ids[at]);
}

void ReturnsFieldEdit(bool entering) {
    if (ReturnHeaderOf(Ledger()) == nullptr) return;
    int16_t id = CurrentWindowEntry()->editMode;
    if (IsAppliedCell(id)) EditAppliedCell(id, entering);
    else if (id == kExtraItem) EditExtra(entering);
    else EditField(FieldOfItem(id), entering);
    if (!entering && !AbortFlag) MoveFrom(id);
}

// --- choosing the credit ---------------------------------------------------------------

void ReturnsOpen(int16_t kind) {
    if (!OpenWindowKind(kind) || WindowOpenFlag || !KitMakeKindCurrent(kind)) return;
    int16_t ledger = LedgerOfKind(kind);
    ReturnsState[ledger] = 0;
    // The card's documents, built (still empty) so that a change of them
    // rebuilds the allocation rows once a credit is chosen.
    EnsureListBuilt(int16_t(CustomerSalesList + ledger));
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
    if (Refunding()) MainList().topRow = 0;
    SetUnrecorded(ReturnsFlag[ledger] != 0);
    SetReturnLayout();
    ShowButtonPage(0, true);
    SetEraseText();
    EnterField(kDateField);
}

// --- recording, erasing, closing -----------------------------------------------------

void ResetWindow() {
    HideEditField();
    KitSetEditMode(0);
    ReleaseReturn(Ledger());
    SetUnrecorded(false);
}

void ReturnsButton(HWND control) {
    int16_t id = int16_t(GetDlgCtrlID(control)), ledger = Ledger(), state = State();
    if (id % 10 == 0 && (state == 0 || state == 4)) {
        EditCurrentField(false);
        if (AbortFlag) return;
        RecordReturn(ledger);
        if (AbortFlag) {
            EditCurrentField(true);
            return;
        }
        KitSetEditMode(0);
        SetUnrecorded(false);
        return;
    }
    ResetWindow();
    PostDeferred(QueueClose, CurrentWindowEntry()->windowKind);
}

void ReturnsErase(bool menuTextOnly) {
    if (menuTextOnly) {
        SetEraseText();
        return;
    }
    int16_t ledger = Ledger(), before = State();
    HideEditField();
    EraseReturn(ledger);
    if (AbortFlag || State() != 4 || before != 3) {
        if (!AbortFlag) KitSetEditMode(0);
        return;
    }
    ShowButtonPage(4, true);
    SetEraseText();
    MarkChanged();
    SetReturnDisplayItems();
    SetRowItems();
    KitInvalidateItems();
    EnterField(kDateField);
}

void ReturnsClose() {
    if (ClosingUnsavedFlag) {
        HideEditField();
        ReturnsFlag[Ledger()] = 0;
    } else {
        EditCurrentField(false);
    }
    if (AbortFlag) return;
    ResetWindow();
}

// A journal line of a recorded settlement: the window shows it, to be
// changed in its memo only (state 2) or reversed (state 3).
void ReturnsShow(int16_t kind, int16_t line) {
    if (!OpenWindowKind(kind) || !KitMakeKindCurrent(kind)) return;
    if (WindowOpenFlag) {
        EditCurrentField(false);
        if (AbortFlag) return;
        ResetWindow();
    }
    int16_t ledger = LedgerOfKind(kind);
    LoadRecordedReturn(ledger, line);
    if (ReturnHeaderOf(ledger) == nullptr) return;
    ShowButtonPage(State(), false);
    KitSetEditMode(0);
    SetUnrecorded(false);
    SetReturnLayout();
    SetEraseText();
}
void SalesReturnsShow(int16_t line) { ReturnsShow(SalesSettleReturnsWindow, line); }
void PurchaseReturnsShow(int16_t line) { ReturnsShow(PurchaseSettleReturnsWindow, line); }

// The cheque-printed box of a sales refund: stored in the bank line and,
// for a new refund, given to the next one.
void ToggleChequePrinted() {
    PostingLine* first = ReturnLinesOf(0);
    if (first == nullptr) return;
    uint8_t value = first->printed ? 0 : 1;
    first->printed = value;
    if (State() == 0) ReturnChequePrintedDefault = value;
    else MarkChanged();
    SetCtlValue(kChequeBox, value);
}

void ReturnsToggle(HWND control) {
    if (GetDlgCtrlID(control) == kChequeBox) ToggleChequePrinted();
}

void ReturnsClick(int16_t index) {
    const DisplayItem& clicked = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = clicked.id;
    if (id == kChequeArea) {
        if (SalesRefund()) ToggleChequePrinted();
        return;
    }
    // A field that may be typed in takes the typing.
    bool field = IsAppliedCell(id) || id == kExtraItem || FieldOfItem(id) != 0;
    if (!field || !KitItemActive(id) || id == CurrentWindowEntry()->editMode) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    EnterItem(id);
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
        HandlerTable[kNotify][kind] = KindHandler(ReturnsNotify);
        HandlerTable[kErase][kind] = KindHandler(ReturnsErase);
    }
    HandlerTable[kToggle][SalesSettleReturnsWindow] = KindHandler(ReturnsToggle);
    HandlerTable[kOpen][SalesSettleReturnsWindow] = KindHandler(SalesReturnsOpen);
    HandlerTable[kOpen][PurchaseSettleReturnsWindow] = KindHandler(PurchaseReturnsOpen);
    HandlerTable[kShow][SalesSettleReturnsWindow] = KindHandler(SalesReturnsShow);
    HandlerTable[kShow][PurchaseSettleReturnsWindow] = KindHandler(PurchaseReturnsShow);
}
