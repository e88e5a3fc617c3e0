// vatwindow.cpp -- the VAT breakdown window (kind 90): for the transaction
// being entered in another window, one row per VAT code its lines use,
// with the code's letter, rate, VAT and taxable amount, the totals of both
// amounts below, and, where the caller allows it, VAT amounts typed over.
//
// The breakdown is the caller's (ledger/vat.h's VatWindowBreakdown); this
// window owns nothing. Before every use it asks the caller, through the
// caller's VAT entry source, whether it still holds that breakdown: a
// caller that has been closed, cleared or has moved to another document
// may have freed it, and then the window touches nothing and closes.
//
// Items: cell (column c, row r = 1..10) is item 10c + r and display item
// 10c + r - 1: column 0 the code letter, 1 the rate, 2 the VAT (the only
// cells that can be entered), 3 the taxable amount; each cell's record is
// its row's code, 0 for an empty row. 91 and 92 the two totals; 100 on
// frames, 102 round the table. Button 1 OK, 2 Recalculate.
//
//   closed -Show(caller)-> open, editing the first VAT cell (editable)
//          or showing only (locked document: no cell, Recalculate dimmed)
//   open -OK, no code in use, caller lost, Close-> closed
#include "app/celldraw.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "ledger/recordio.h"
#include "ledger/vat.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/strutil.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "trading/comments.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

namespace {

constexpr int16_t kKind = VatBreakdownWindow;
constexpr int16_t kRows = 10, kColumns = 4;
enum Column : int16_t { kCodeColumn = 0, kRateColumn = 1, kVatColumn = 2, kTaxableColumn = 3 };
constexpr int16_t kFirstVatCell = 21, kLastVatCell = 30;
constexpr int16_t kVatTotalItem = 91, kTaxableTotalItem = 92, kFirstFrame = 100, kTableFrame = 102;
constexpr int16_t kOkButton = 1, kRecalculateButton = 2;
constexpr int16_t kRuleStep = 17;
constexpr int16_t kMessages = 20081;
enum Message : int16_t { kNoCodeInUse = 1, kNothingTaxable = 2 };

// What differs by the window that asks for the breakdown: whether its
// transaction is a purchase when the VAT is worked out again, and the
// items of it that show the VAT and the totals.
struct CallerKind {
    int16_t kind;
    int16_t purchase;
    int16_t vatItems[2];  // 0 = none
};
const CallerKind kCallers[] = {
    {SpendMoneyWindow, 1, {119, 120}},          {ReceiveMoneyWindow, 0, {117, 118}},
    {SalesItemEntryWindow, 0, {231, 0}},        {PurchaseItemEntryWindow, 1, {231, 0}},
    {SalesAccountEntryWindow, 0, {300, 0}},     {PurchaseAccountEntryWindow, 1, {300, 0}},
};

const CallerKind* CallerOf(int16_t kind) {
    for (const CallerKind& c : kCallers) {
        if (c.kind == kind) return &c;
    }
    return nullptr;
}

int16_t CellIndex(int16_t column, int16_t row) { return int16_t(10 * column + row - 1); }

VatBreakdownRow* Rows(Handle breakdown) { return reinterpret_cast<VatBreakdownRow*>(breakdown); }

// The breakdown on show, only while the caller is open and still lends
// this very breakdown. Otherwise the window lets go of it and closes.
Handle HeldBreakdown() {
    Handle breakdown = VatWindowBreakdown;
    if (breakdown != nullptr && CallerOf(VatWindowCaller) != nullptr && FindWindowKind(VatWindowCaller) >= 0 &&
        WindowVatBreakdown(VatWindowCaller) == breakdown &&
        GetHandleSize(breakdown) >= int32_t(kVatRowCount * sizeof(VatBreakdownRow))) {
        return breakdown;
    }
    VatWindowBreakdown = nullptr;
    if (FindWindowKind(kKind) >= 0) PostDeferred(QueueClose, kKind);
    return nullptr;
}

double Shown(double amount) { return *SignedAmount(VatWindowPurchase, amount); }

bool MakeCurrent() { return KitMakeKindCurrent(kKind); }

// The caller gets the changed-mark and its VAT items are redrawn; nothing
// when it is not open.
void MarkCallerChanged() {
    const CallerKind* caller = CallerOf(VatWindowCaller);
    int16_t index = FindWindowKind(VatWindowCaller);
    if (caller == nullptr || index < 0) return;
    WindowTable[index].windowFlags |= kWindowUnrecorded;
    for (int16_t id : caller->vatItems) {
        if (id != 0) InvalItemInWindow(caller->kind, id, 0);
    }
}

// Binds row r to the r-th code in use, in code order; the VAT cell of a
// row with a code takes clicks and typing only while editable. No code in
// use at all: the window says so and closes.
void FillVatBreakdownRows(bool redraw) {
    Handle breakdown = HeldBreakdown();
    if (breakdown == nullptr) return;
    VatBreakdownRow* rows = Rows(breakdown);
    int16_t code = 1;
    for (int16_t row = 1; row <= kRows; ++row) {
        while (code <= kMaxVatCode && rows[code].lineCount < 1) ++code;
        int16_t shown = code <= kMaxVatCode ? code : int16_t(0);
        if (shown != 0) ++code;
        for (int16_t column = 0; column < kColumns; ++column) {
            bool enterable = column == kVatColumn && shown != 0 && VatWindowEditable;
            SetDisplayItem(CellIndex(column, row), shown, enterable, redraw);
        }
    }
    if (HasVatAmounts(breakdown)) return;
    MessageAlertInd(kMessages, kNoCodeInUse);
    AbortFlag = 1;
    PostDeferred(QueueClose, kKind);
}

int16_t FirstEnterableCell() {
    return VatWindowEditable && DisplayItems(CurrentWindowEntry())[CellIndex(kVatColumn, 1)].recno != 0
               ? kFirstVatCell
               : int16_t(0);
}

void VatBreakdownWindowOpen() {
    if (HeldBreakdown() == nullptr) return;
    if (!OpenWindowKind(kKind) || AbortFlag || !MakeCurrent()) return;
    // Shown again for another request: the rows follow the breakdown
    // that the globals name now.
    if (WindowOpenFlag) HideEditField();
    FillVatBreakdownRows(true);
    if (AbortFlag) return;
    SetDisabledStyle(GetControlHwnd(kRecalculateButton), VatWindowEditable == 0);
    KitRedrawControls();
    KitSetEditMode(FirstEnterableCell());
    EditCurrentField(true);
}

void VatBreakdownWindowShow(int16_t caller) {
    VatWindowCaller = caller;
    VatBreakdownWindowOpen();
}

void DrawCell(const DisplayItem& item, const VatBreakdownRow& row, int16_t column) {
    char text[kNumberTextBytes];
    RECT r = ToRECT(item.rect);
    int16_t align = kAlignRight;
    switch (column) {
    case kCodeColumn:
        GetVatCodeChar(item.recno, text);
        align = kAlignCentre;
        break;
    case kRateColumn: FormatPercent(row.rate, 3, text); break;
    case kVatColumn: FormatMoney(Shown(row.vat), text); break;
    default: FormatMoney(Shown(row.net), text); break;
    }
    DrawTextInCell(text, align, &r);
}

void DrawTotal(int16_t id, double total) {
    char text[kNumberTextBytes];
    FormatMoney(Shown(total), text);
    KitDrawText(id, text, kAlignRight);
}

void VatBreakdownWindowPaint() {
    WindowEntry* e = CurrentWindowEntry();
    RECT table = KitItemRect(kTableFrame);
    InflateRect(&table, -1, -1);
    int16_t step = kRuleStep;
    ScaleY(&step);
    DrawRuledLines(&table, step);
    COLORREF fore = 0, back = 0;
    GetColorPair(&fore, &back);
    Handle breakdown = HeldBreakdown();
    KitUseDataFont();
    double vat = 0, taxable = 0;
    for (int16_t code = 1; breakdown != nullptr && code <= kMaxVatCode; ++code) {
        vat = Round2(vat + Rows(breakdown)[code].vat);
        taxable = Round2(taxable + Rows(breakdown)[code].net);
    }
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        const DisplayItem& item = DisplayItems(e)[i];
        if (item.id >= kFirstFrame) {
            if (item.id == kFirstFrame) {
                COLORREF black = RGB(0, 0, 0);
                RGBForeColor(&black);
            }
            RECT r = ToRECT(item.rect);
            PortFrameRect(&r);
        } else if (item.id == kVatTotalItem || item.id == kTaxableTotalItem) {
            if (breakdown != nullptr) DrawTotal(item.id, item.id == kVatTotalItem ? vat : taxable);
        } else if (i < kRows * kColumns && breakdown != nullptr && item.recno >= 1 && item.recno <= kMaxVatCode &&
                   KitEditedField() != item.id) {
            DrawCell(item, Rows(breakdown)[item.recno], int16_t(i / kRows));
        }
    }
    SetColorPair(&fore, &back);
}

void FormatShownVat(const VatBreakdownRow& row, char* text) { FormatMoney(Shown(row.vat), text); }

void VatBreakdownWindowFieldEdit(bool entering) {
    WindowEntry* e = CurrentWindowEntry();
    int16_t id = e->editMode;
    if (id < kFirstVatCell || id > kLastVatCell) return;
    Handle breakdown = HeldBreakdown();
    int16_t code = DisplayItems(e)[KitItemIndex(id)].recno;
    if (breakdown == nullptr || code < 1 || code > kMaxVatCode) {
        if (!entering) e->editMode = 0;
        return;
    }
    VatBreakdownRow& row = Rows(breakdown)[code];
    if (entering) {
        SetMoneyEntry(15, 2);
        AllowNegativeChars();
        FormatShownVat(row, EditBuffer);
        return;
    }
    char text[kEditBufferBytes];
    CopyString(EditBuffer, text);
    // A blank cell reads as 0; a text that is no amount stays open.
    if (!ParseAmount(text, 2)) {
        AbortFlag = 1;
        return;
    }
    double typed = ParsedAmount;
    if (row.net == 0 && typed != 0) {
        MessageAlertInd(kMessages, kNothingTaxable);
        AbortFlag = 1;
        FormatShownVat(row, EditBuffer);
        return;
    }
    double amount = *RoundReal(2, *SignedAmount(VatWindowPurchase, typed));
    if (amount != row.vat) {
        row.vat = amount;
        row.overridden = 1;
        InvalDisplayItemById(kVatTotalItem, 0);
        MarkCallerChanged();
    }
    NextField(kFirstVatCell, kLastVatCell);
}

void VatBreakdownWindowClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id >= kFirstVatCell && id <= kLastVatCell) KitSetEditMode(id);
    else MessageBeep(0);
}

void RecalculateVatBreakdown() {
    HideEditField();
    Handle breakdown = HeldBreakdown();
    if (breakdown == nullptr) return;
    VatBreakdownRow* rows = Rows(breakdown);
    for (int16_t code = 1; code <= kMaxVatCode; ++code) rows[code].rate = *GetVatRate(code);
    int16_t caller = VatWindowCaller;
    RecalculateWindowVat(CallerOf(caller)->purchase, caller, 1);
    // The caller's work may have made the window current elsewhere.
    if (!MakeCurrent()) return;
    MarkCallerChanged();
    FillVatBreakdownRows(true);
    if (AbortFlag) return;
    KitInvalidateItems();
    WindowEntry* e = CurrentWindowEntry();
    if (e->editMode != 0 && DisplayItems(e)[KitItemIndex(e->editMode)].recno == 0) KitSetEditMode(FirstEnterableCell());
    EditCurrentField(true);
}

void VatBreakdownWindowButton(HWND control) {
    switch (GetDlgCtrlID(control)) {
    case kOkButton:
        EditCurrentField(false);
        if (AbortFlag) return;
        PostDeferred(QueueClose, kKind);
        CurrentWindowEntry()->editMode = 0;
        break;
    case kRecalculateButton:
        // Dimmed for a locked document, whose breakdown stays as recorded.
        if (VatWindowEditable) RecalculateVatBreakdown();
        else MessageBeep(0);
        break;
    default: break;
    }
}

void VatBreakdownWindowClose() {
    HideEditField();
    VatWindowBreakdown = nullptr;
    VatWindowCaller = 0;
    VatWindowEditable = 0;
    VatWindowPurchase = 0;
}

}  // namespace

void InstallBreakdownAndListEditors() {
    InstallListEntryEditors();

    HandlerTable[kOpen][kKind] = KindHandler(VatBreakdownWindowOpen);
    HandlerTable[kPaint][kKind] = KindHandler(VatBreakdownWindowPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(VatBreakdownWindowFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(VatBreakdownWindowClick);
    HandlerTable[kButton][kKind] = KindHandler(VatBreakdownWindowButton);
    HandlerTable[kClose][kKind] = KindHandler(VatBreakdownWindowClose);
    HandlerTable[kShow][kKind] = KindHandler(VatBreakdownWindowShow);
}
