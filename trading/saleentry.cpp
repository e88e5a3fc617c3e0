// saleentry.cpp -- the item-layout sale and purchase entry windows (kinds
// 26 and 27): a header (card, number, date, ship-to, references, texts,
// freight, paid today) over a scrolling list of lines, which are item
// lines (quantity, item, description, price, total, job, VAT code) or
// account lines (description, account, amount, job, VAT code).
//
//   new (0) -Show of a template-> recalled (1)
//           -Show of an invoice-> recorded (2) | locked (3) | order (5)
//   locked -Erase-> reversal (4), a new document that negates the old
//   Record, Cancel, Close and Erase end in a blank window (mode 0) or
//   close the window.
//
// Fields 1 to 22 are the window's own numbering; the item of each is
// FieldItem. A line's cells are items 1001 + 14 x row + column of the
// visible rows, whose values follow the list's top line. The window's
// totals follow every change: the line totals, freight and paid today
// move the balance due, and the VAT is worked out again from the lines.
//
// Recording is the store's (trading/salerecord.h); the VAT breakdown
// window is lent the header's breakdown and is closed before this window
// frees or replaces it. The steps both layouts take alike (recording,
// erasing, reversing, Cancel, Close, Memorise, Recall) are entrykit.cpp's,
// told by this file's EntryLayoutProcs row what the item layout does
// differently.
#include "trading/saleentry.h"

#include <cmath>
#include <cstddef>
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
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/selectlist.h"
#include "app/textutil.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/layouts.h"
#include "ledger/vat.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/comments.h"
#include "trading/entrykit.h"
#include "trading/items.h"
#include "trading/recurringsale.h"
#include "trading/sales.h"
#include "trading/store.h"
#include "trading/windowkit.h"

// Runs the sale and purchase entry windows with one set of handlers, keeping one state per ledger
// here, sales at 0 and purchases at 1. Typed fields, clicks, toggles and list choices change the
// header or a line, and changed amounts move the subtotal or balance by the difference before the
// VAT is worked out again. Handlers take their ledger from the current window, so the right window
// must be current before its items are touched. Recording, cancelling and erasing go through steps
// shared with the other entry windows, which call back here through a table of procedures.
ItemEntryState ItemEntries[2] = {};

namespace {

constexpr int16_t kFirstKind = SalesItemEntryWindow;
constexpr int16_t kMessages = 20016;  // the window's own messages
// Texts that differ by ledger come in pairs, purchase first and sale next. From 13 on, just the
// purchase number is named and the sale text is reached by adding one, so 13 serves a new purchase
// and 14 a new sale. Renumbering must keep each pair adjacent.
enum Message : int16_t {
    kMemoPurchase = 2,
    kMemoSale = 3,
    kReversingNow = 4,
    kWordPurchaseLower = 7,
    kWordSaleLower = 8,
    kLayoutLocked = 9,
    kLayoutReversal = 10,
    kLayoutQuestion = 11,
    kEraseNothing = 12,
    kEraseNewPurchase = 13,
    kDeletePurchase = 15,
    kReversePurchase = 17,
    kDeletePurchaseOrder = 19,
    kReversalMemoPurchase = 21,
    kNumberWildcard = 24,
    kEraseRecalled = 25,
    kLinesFull = 26,
};
constexpr int16_t kColumnRules = 1200;  // + line layout

// A zoom arrow takes two items, one drawn and one that takes the click: 203 with 204, 205 with
// 206, and 223 with 228. The twelve header fields fill 211 to 222, so a thirteenth would run into
// the VAT arrow at 223.
enum Item : int16_t {
    kPrintedItem = 200,
    kCardArrow = 203,
    kCardArrowClick = 204,
    kSalespersonArrow = 205,
    kSalespersonArrowClick = 206,
    kShipToButton = 207,
    kSalespersonButton = 208,
    kJournalButton = 209,
    kFirstHeaderItem = 211,   // field f is item 210 + f
    kVatArrow = 223,
    kVatTotalItem = 224,
    kTotalItem = 225,
    kBalanceItem = 226,
    kTermsItem = 227,
    kVatArrowClick = 228,
    kSubtotalItem = 231,
    kVatTableItem = 232,
    kFirstFrame = 251,
    kLastFrame = 255,
    kFirstCell = 1001,
};
// The cells of a row are numbered without gaps, so this must equal the number of columns below or
// cells of neighbouring rows would share items.
constexpr int16_t kColumns = 14;
enum Column : int16_t {
    kQuantityColumn = 0,
    kItemColumn = 1,
    kArrowColumn = 2,
    kArrowClickColumn = 3,
    kDescriptionColumn = 4,
    kPriceColumn = 5,
    kTotalColumn = 6,
    kAccountTextColumn = 7,
    kAccountColumn = 8,
    kAmountColumn = 9,
    kJobColumn = 10,
    kVatColumn = 11,
    kPurchaseItemColumn = 12,
    kVatTableColumn = 13,
};
// The fields, by the window's own numbers.
constexpr int16_t kNumberField = 1;
constexpr int16_t kCardField = 2;
constexpr int16_t kShipToField = 3;
constexpr int16_t kDateField = 4;
constexpr int16_t kReferenceField = 5;
constexpr int16_t kDeliveryField = 6;
constexpr int16_t kCommentField = 7;
constexpr int16_t kMemoField = 8;
constexpr int16_t kSalespersonField = 9;
constexpr int16_t kFreightField = 10;
constexpr int16_t kFreightVatField = 11;
constexpr int16_t kPaidTodayField = 12;
// Line fields run in column order but leave out the two arrow columns, which ColumnOfField and
// FieldOfColumn allow for. Inserting a field here means changing both of them as well.
constexpr int16_t kQuantityField = 13;
constexpr int16_t kItemField = 14;
constexpr int16_t kDescriptionField = 15;
constexpr int16_t kPriceField = 16;
constexpr int16_t kTotalField = 17;
constexpr int16_t kAccountTextField = 18;
constexpr int16_t kAccountField = 19;
constexpr int16_t kAmountField = 20;
constexpr int16_t kJobField = 21;
constexpr int16_t kVatField = 22;
constexpr int16_t kFirstLineField = kQuantityField, kLastLineField = kVatField;
// The radio of a layout is 90 plus the layout, 0 for accounts and 1 for items. The code relies on
// the two numbers being adjacent.
constexpr int16_t kAccountLayoutRadio = 90, kItemLayoutRadio = 91, kPrintedBox = 92;
// The last digit of a button's control id. Buttons on different pages can thus share a role, since
// ItemEntryButton looks at the remainder after division by 10.
enum ButtonRole : int16_t { kRecordButton = 0, kOrderButton = 1, kCancelButton = 2, kMemoriseButton = 3, kRecallButton = 4 };
constexpr int16_t kLookUpPicture = 1700;
// The ledger is added: 12 for sales orders and 13 for purchase orders. ItemEntryNotify knows a
// chosen order from any other choice by this style.
constexpr int16_t kOrdersRowStyle = 12;
constexpr int16_t kFirstLinkedIncome = 10;
constexpr int16_t kCompanyRecordText = kTextTable;

// --- the window's ledger and state -------------------------------------------------------------

int16_t Kind(int16_t ledger) { return int16_t(kFirstKind + ledger); }
// A current window of any kind but purchase item entry gives 0, so this is meaningful just while
// one of the two windows is current.
int16_t CurrentLedger() { return CurrentWindowEntry()->windowKind == PurchaseItemEntryWindow ? 1 : 0; }
ItemEntryState& State(int16_t ledger) { return ItemEntries[ledger]; }
// Points into the handle's block, so it must be fetched again once the header is freed or
// replaced.
SaleHeader* Header(int16_t ledger) { return SaleHeaderOf(State(ledger).entry.header); }
// The pointer goes stale when a line is appended, since the block is then resized. Fetch it again
// after AddBlankLine.
SaleLine* Lines(int16_t ledger) { return SaleLinesOf(State(ledger).entry.lines); }
int16_t LineCount(int16_t ledger) { return SaleLineCount(State(ledger).entry.lines); }
int16_t Mode(int16_t ledger) { return State(ledger).entry.mode; }
bool ItemLines(int16_t ledger) { return State(ledger).entry.lineLayout != 0; }
// A fixed document keeps its lines and most of its header as they are. A reversal still lets its
// number, date and memo be changed, as UpdateHeaderItems shows.
bool Fixed(int16_t ledger) { return Mode(ledger) == kEntryLocked || Mode(ledger) == kEntryReversal; }
// Purchases keep their amounts negative and show them positive.
double Shown(int16_t ledger, double x) { return ledger == kPurchasesLedger ? -x : x; }
// The inverse of Shown, used on the way in: 25 typed on a purchase is kept as -25, and Shown turns
// it back into 25.
double Kept(int16_t ledger, double x) { return ledger == kPurchasesLedger ? -x : x; }
int16_t WordItem(int16_t ledger, int16_t sale, int16_t purchase) {
    return ledger == kPurchasesLedger ? purchase : sale;
}

// Money to pence and quantities to 3 decimals, half away from zero.
double Round(double x, int decimals) { return RoundTo(x, decimals); }

bool MakeKindCurrent(int16_t ledger) { return KitMakeKindCurrent(Kind(ledger)); }


// A new document counts as unrecorded work by its mode alone, so text changes need no mark there.
// Other modes need it, as RecordDocument may otherwise find nothing to do.
void MarkChangedUnlessNew(int16_t ledger) {
    if (Mode(ledger) != kEntryNew) MarkEntryChanged();
}

ListEntry& MainList() { return EntryMainList(); }
int16_t TopLine() { return MainList().topRow; }
int16_t VisibleRows() { return EntryVisibleRows(kColumns); }
int16_t CellItem(int16_t row, int16_t column) { return int16_t(kFirstCell + kColumns * row + column); }

// Steps over the arrow columns 2 and 3: field 14 gives column 1, while field 15 gives 15 - 13 + 2
// = 4.
int16_t ColumnOfField(int16_t field) { return int16_t(field - kFirstLineField + (field > kItemField ? 2 : 0)); }
// Gives 0 for the arrow columns and for columns 12 and 13, which hold no field. Otherwise it
// undoes ColumnOfField: column 4 gives field 15.
int16_t FieldOfColumn(int16_t column) {
    if (column <= kItemColumn) return int16_t(kFirstLineField + column);
    if (column < kDescriptionColumn || column > kVatColumn) return 0;
    return int16_t(kFirstLineField + column - 2);
}
bool IsLineField(int16_t field) { return field >= kFirstLineField && field <= kLastLineField; }

// The item of field f of the current line.
int16_t FieldItem(int16_t ledger, int16_t field) {
    // Header fields sit at 210 + f, so field 12 is item 222.
    if (!IsLineField(field)) return int16_t(kFirstHeaderItem - 1 + int(field));
    return CellItem(int16_t(State(ledger).currentLine - TopLine()), ColumnOfField(field));
}
// The field the edit mode names, 0 none; a cell's line in *line.
int16_t FieldOfItem(int16_t id, int16_t* line) {
    *line = -1;
    if (id >= kFirstHeaderItem && id < kFirstHeaderItem + int(kPaidTodayField)) return int16_t(id - kFirstHeaderItem + 1);
    if (id < kFirstCell) return 0;
    // Item 1033 is 32 past the first cell, hence row 2 and column 4, the description. The line is
    // set even when the column holds no field, which the arrow clicks depend on.
    int16_t row = int16_t((id - kFirstCell) / kColumns), column = int16_t((id - kFirstCell) % kColumns);
    *line = int16_t(TopLine() + row);
    return FieldOfColumn(column);
}
int16_t CurrentField() {
    int16_t line;
    return FieldOfItem(CurrentWindowEntry()->editMode, &line);
}

bool LineHasAccount(const SaleLine& l) { return l.Account != 0; }

// --- the VAT ----------------------------------------------------------------------------------

bool ItemVatSource(int16_t ledger, VatWindowEntry* found) {
    // Offers this ledger's entry, its VAT figures and its current line under the window kind. The
    // two functions below fix the ledger, because the VAT side calls a source without naming one.
    ItemEntryState& s = State(ledger);
    return AnswerVatEntry(&s.entry, &s.vat, Kind(ledger), s.currentLine, found);
}
bool SalesVatSource(VatWindowEntry* found) { return ItemVatSource(kSalesLedger, found); }
bool PurchasesVatSource(VatWindowEntry* found) { return ItemVatSource(kPurchasesLedger, found); }

void RedrawTotals(int16_t ledger) {
    // Invalidating works on the current window, so the totals are left alone when this kind cannot
    // be made current.
    if (!MakeKindCurrent(ledger)) return;
    for (int16_t id : {kSubtotalItem, kVatTotalItem, kTotalItem, kBalanceItem, kVatArrow}) InvalDisplayItemById(id, 0);
}

void UpdateLineCells(bool redraw);

// Brings the VAT figures, the header and the arrows into step after a change of amount, code or
// line. Call it once the line and header hold their new values. Without a document there is
// nothing to work out and it returns.
void RefreshSaleVat(int16_t ledger, bool redraw) {
    ItemEntryState& s = State(ledger);
    if (s.entry.header == nullptr) return;
    // The order matters: the figures are worked out into the VAT entry first, then copied to the
    // header, and the arrows below look at the header's breakdown.
    RecalculateWindowVat(ledger, Kind(ledger), 0);
    VatEntryToHeader(s.vat, s.entry.header);
    UpdateLineCells(false);
    KitSetItem(kVatArrow, 1, HasVatAmounts(Header(ledger)->Breakdown), redraw);
    KitSetItem(kVatArrowClick, 1, HasVatAmounts(Header(ledger)->Breakdown), false);
    if (redraw) {
        InvalDisplayItemById(int16_t(kFirstHeaderItem - 1 + int(kFreightVatField)), 0);
        RedrawTotals(ledger);
    }
}

// --- the line cells ---------------------------------------------------------------------------

// Whether column c of line l is enterable in the ledger's mode.
bool CellEnabled(int16_t ledger, SaleLine& l, int16_t column) {
    // The zoom arrow is tested before the fixed modes, so the item of a locked or reversing
    // document can still be opened.
    if (column == kArrowClickColumn) return ItemLines(ledger) && l.Item != 0;
    if (Fixed(ledger)) return false;
    if (ItemLines(ledger)) {
        switch (column) {
        case kQuantityColumn: case kItemColumn: return true;
        case kDescriptionColumn: case kPriceColumn: case kTotalColumn: case kJobColumn: case kVatColumn:
            // Until an item is chosen, just the quantity and item cells open. The rest of the line
            // hangs on the item.
            return l.Item != 0;
        default: return false;
        }
    }
    switch (column) {
    case kAccountTextColumn: case kAccountColumn: return true;
    case kAmountColumn: case kVatColumn: return LineHasAccount(l);
    // An account of class 2 or below takes no job. SetLineAccount clears the job by the same test,
    // so the two must agree.
    case kJobColumn: return EntryAccountClass(l.Account) > 2;
    default: return false;
    }
}

// Sets which cells can be entered from the lines as they stand. Call it after a change of item,
// account, layout, line count or top line, or cells keep the state of their earlier contents.
void UpdateLineCells(bool redraw) {
    int16_t ledger = CurrentLedger();
    SetEntryCells(ledger, State(ledger).entry, kColumns, CellEnabled);
    WindowEntry* e = CurrentWindowEntry();
    int16_t line;
    // When a line field is named for editing but is not the one being edited, the edit is moved
    // there, so it follows the cells after a scroll.
    if (e->editMode != 0 && IsLineField(FieldOfItem(e->editMode, &line)) && e->fieldBeingEdited != e->editMode) {
        MoveEditToField(e->editMode, false);
    }
    if (redraw) InvalidateEntryWindow();
}

void SetListRows(int16_t ledger) { SetListCount(kMainListId, LineCount(ledger)); }

// Appends a zeroed line; false, with a message, when the document holds
// as many lines as it can.
bool AddBlankLine(int16_t ledger, bool redraw) {
    // Refused before anything is appended, so the document is unchanged. AbortFlag tells callers
    // further up that the step failed.
    if (LineCount(ledger) >= kMaxEntryLines) {
        char count[16];
        NumToString(kMaxEntryLines, count);
        char word[256];
        GetIndString(word, kMessages, WordItem(ledger, kWordSaleLower, kWordPurchaseLower));
        MessageAlertParam(word, count, "", "", kMessages, kLinesFull);
        AbortFlag = 1;
        return false;
    }
    AppendSaleLine(&State(ledger).entry.lines);
    // The list must know the new count before the cells are set up.
    SetListRows(ledger);
    UpdateLineCells(redraw);
    return true;
}

void InvalidateLine(int16_t ledger, int16_t line) {
    int16_t row = int16_t(line - TopLine());
    // A line out of view has no cells. Without this test its row would give the item numbers of
    // something else.
    if (row < 0 || row >= VisibleRows()) return;
    (void)ledger;
    for (int16_t column = 0; column < kColumns; ++column) InvalDisplayItemById(CellItem(row, column), 0);
}

// --- line arithmetic --------------------------------------------------------------------------

void SetLineTotal(int16_t ledger, double total, int16_t line, bool redraw) {
    SaleLine& l = Lines(ledger)[line];
    if (total == l.Total) return;
    MarkEntryChanged();
    // With no quantity the price is left alone, which also avoids dividing by zero.
    if (ItemLines(ledger) && l.Quantity != 0) {
        // The quantity takes the sign of the total, so the price stays positive. For a quantity of
        // 4, a total of -10 turns the quantity to -4 and the price comes to 2.5.
        if (total != 0 && (total < 0) != (l.Quantity < 0)) l.Quantity = Round(-l.Quantity, 3);
        double price = Round(total / l.Quantity, 3);
        if (price != l.UnitPrice) l.UnitPrice = price;
    }
    SaleHeader* h = Header(ledger);
    // Moves the sums by the difference and so must run before l.Total is overwritten. A line going
    // from 10 to 12 in a subtotal of 50 gives 50 + 12 - 10 = 52. Rounding to pence stops binary
    // remainders from building up.
    h->Subtotal = Round(h->Subtotal + total - l.Total, 2);
    h->BalanceDue = Round(h->BalanceDue + total - l.Total, 2);
    l.Total = total;
    if (redraw) InvalidateLine(ledger, line);
    // Comes last, because the VAT is worked out from the new total.
    RefreshSaleVat(ledger, redraw);
}

// Works on the current line and stores the quantity before the total, since SetLineTotal reads it.
// At a price of 2.5, changing 2 to 4 takes the total from 5 to 10.
void SetLineQuantity(int16_t ledger, double value, bool redraw) {
    int16_t line = State(ledger).currentLine;
    SaleLine& l = Lines(ledger)[line];
    if (value == l.Quantity) return;
    l.Quantity = value;
    double total = Round(value * l.UnitPrice, 2);
    // The total can stay the same, for instance at a price of zero. The line then just needs
    // redrawing.
    if (total != l.Total) SetLineTotal(ledger, total, line, redraw);
    else if (redraw) InvalidateLine(ledger, line);
}

// The price has the same sign in both ledgers. On a purchase the kept quantity is negative, so -3
// at 2 gives a total of -6.
void SetLinePrice(int16_t ledger, double value, bool redraw) {
    int16_t line = State(ledger).currentLine;
    SaleLine& l = Lines(ledger)[line];
    if (value == l.UnitPrice) return;
    l.UnitPrice = value;
    double total = Round(l.Quantity * value, 2);
    if (total != l.Total) SetLineTotal(ledger, total, line, redraw);
    else if (redraw) InvalidateLine(ledger, line);
}

// Frees the old text before taking the new one. An empty text is kept as a null handle, which
// LineFieldsZero needs in order to see the line as blank.
void ReplaceLineText(SaleLine& l, const char* text) {
    DisposeAndClear(&l.Text);
    if (text[0] != 0) l.Text = NewStringHandle(text);
}

// Choosing an item fills in its name, price and VAT code over whatever the line held, but keeps
// the quantity. Choosing none empties the line except for its account. The item already on the
// line changes nothing, so edits made to its price or text survive.
void SetLineItem(int16_t ledger, int16_t item, bool redraw) {
    int16_t line = State(ledger).currentLine;
    SaleLine& l = Lines(ledger)[line];
    if (item == l.Item) return;
    // Remembered because a new code needs the VAT worked out again even when the total stays the
    // same.
    int16_t oldCode = l.VatCode;
    l.Item = item;
    double total = 0;
    if (item != 0) {
        char name[256];
        GetItemName(item, name);
        ReplaceLineText(l, name);
        // Sales take the item's selling price and sales code, purchases its last cost and purchase
        // code. The cost is rounded to the three decimals that the price cell accepts.
        if (ledger == kSalesLedger) {
            l.UnitPrice = StoredDouble(kItemsTable, item, ItemAt::kPrice);
            l.VatCode = StoredWord(kItemsTable, item, ItemAt::kSalesVatCode);
        } else {
            l.UnitPrice = Round(StoredDouble(kItemsTable, item, ItemAt::kLastCost), 3);
            l.VatCode = StoredWord(kItemsTable, item, ItemAt::kPurchaseVatCode);
        }
        total = Round(l.Quantity * l.UnitPrice, 2);
        l.ItemNumberText[0] = 0;
    } else {
        // The quantity must be zero before the total is cleared below, so that SetLineTotal leaves
        // the price alone.
        l.Quantity = l.UnitPrice = 0;
        l.Job = 0;
        l.VatCode = 0;
        ReplaceLineText(l, "");
    }
    if (total != l.Total) SetLineTotal(ledger, total, line, redraw);
    else if (l.VatCode != oldCode) RefreshSaleVat(ledger, redraw);
    UpdateLineCells(false);
    if (redraw) InvalidateLine(ledger, line);
}

// Keeps the total when one account is exchanged for another, and clears it when the account is
// removed. The cells follow, since the amount and VAT cells open just for a line with an account.
void SetLineAccount(int16_t ledger, int16_t account, bool redraw) {
    int16_t line = State(ledger).currentLine;
    SaleLine& l = Lines(ledger)[line];
    if (account == l.Account) return;
    int16_t oldCode = l.VatCode;
    l.Account = account;
    if (account != 0 && EntryAccountClass(account) <= 2) l.Job = 0;
    if (account == 0) {
        // The total is cleared while the line still has its VAT code. The test on the code below
        // then has the VAT worked out again once the code is gone.
        SetLineTotal(ledger, 0, line, redraw);
        l.Job = 0;
        l.VatCode = 0;
    } else if (l.VatCode == 0) {
        // A line that gains an account starts with code 1. A code already on the line is kept.
        l.VatCode = 1;
    }
    if (l.VatCode != oldCode) RefreshSaleVat(ledger, redraw);
    UpdateLineCells(false);
    if (redraw) InvalidateLine(ledger, line);
}

// --- the header -------------------------------------------------------------------------------

void EnableHeaderItem(int16_t ledger, int16_t field, bool enabled, bool redraw) {
    KitSetItem(FieldItem(ledger, field), 1, enabled, redraw);
}

// Decides what the header allows from the mode, the ledger and whether a card is chosen. It
// accepts a missing header, which leaves a new window with just the card open. Call it after a
// change of mode, card or salesperson.
void UpdateHeaderItems(int16_t ledger, bool redraw) {
    SaleHeader* h = Header(ledger);
    int16_t mode = Mode(ledger);
    bool card = h != nullptr && h->Card != 0;
    bool locked = mode == kEntryLocked, fixed = Fixed(ledger), sale = ledger == kSalesLedger;
    // A new document opens its other fields once it has a card. Documents in the other modes open
    // them without one.
    bool shown = card || mode != kEntryNew;
    // The card can be changed just while the document is new or recalled from a template.
    EnableHeaderItem(ledger, kCardField, mode == kEntryNew || mode == kEntryRecalled, redraw);
    for (int16_t field : {kNumberField, kDateField, kMemoField}) EnableHeaderItem(ledger, field, shown && !locked, redraw);
    for (int16_t field : {kShipToField, kReferenceField, kFreightField, kDeliveryField, kCommentField, kFreightVatField}) {
        EnableHeaderItem(ledger, field, shown && !fixed, redraw);
    }
    EnableHeaderItem(ledger, kSalespersonField, sale && shown && !fixed, redraw);
    KitSetItem(kSalespersonButton, 1, sale && shown && !fixed, redraw);
    KitSetItem(kShipToButton, 1, card && !locked, redraw);
    // Paid today belongs to a document not yet recorded. Afterwards the same cell shows the
    // payments applied, as PaintHeader does.
    bool paidToday = shown && (mode == kEntryNew || mode == kEntryRecalled);
    EnableHeaderItem(ledger, kPaidTodayField, paidToday, redraw);
    KitSetItem(kCardArrow, h != nullptr ? h->Card : 0, card, redraw);
    KitSetItem(kCardArrowClick, h != nullptr ? h->Card : 0, card, false);
    bool salesperson = sale && h != nullptr && h->Salesperson != 0;
    KitSetItem(kSalespersonArrow, salesperson ? h->Salesperson : 0, salesperson, redraw);
    KitSetItem(kSalespersonArrowClick, salesperson ? h->Salesperson : 0, salesperson, false);
    bool vat = h != nullptr && HasVatAmounts(h->Breakdown);
    KitSetItem(kVatArrow, 1, vat, redraw);
    KitSetItem(kVatArrowClick, 1, vat, false);
    KitSetItem(kTermsItem, h != nullptr ? h->Card : 0, card, redraw);
    if (redraw) InvalidateEntryWindow();
}

// Shows the headings that fit the layout, the ledger and the mode. The comparisons rely on the
// order of the modes: new and recalled come before the recorded ones.
void UpdateLayoutLabels(int16_t ledger, bool redraw) {
    bool items = ItemLines(ledger);
    for (int16_t label = 10; label <= 14; ++label) KitShowLabel(label, items, redraw);
    for (int16_t label = 15; label <= 17; ++label) KitShowLabel(label, !items, redraw);
    KitShowLabel(23, ledger == kSalesLedger, redraw);
    KitShowLabel(27, Mode(ledger) <= kEntryRecalled, redraw);
    KitShowLabel(28, Mode(ledger) > kEntryRecalled, redraw);
    KitShowLabel(25, Mode(ledger) <= kEntryRecalled, redraw);
    KitShowLabel(30, Mode(ledger) > kEntryRecalled, redraw);
}

// Sets the layout for the window and stores it as the ledger's choice for the next opening.
// Showing a document also passes through here, so the stored choice follows the document's layout.
// The lines themselves are untouched.
void SetLineLayout(int16_t ledger, int16_t layout, bool redraw) {
    SetCtlValue(kAccountLayoutRadio, layout == 0 ? 1 : 0);
    SetCtlValue(kItemLayoutRadio, layout == 0 ? 0 : 1);
    ItemEntryState& s = State(ledger);
    s.entry.lineLayout = layout;
    int offset = InvoicesHeader::kLineLayouts + 2 * ledger;
    // Written and announced just when it differs, so showing documents of the same layout causes
    // no needless write.
    if (GetHeaderWord(kInvoicesTable, offset) != layout) {
        SetHeaderWordAnnounced(kInvoicesTable, offset, layout, int16_t(InvoicesHeader::kLineLayoutChange + ledger));
    }
    UpdateLineCells(redraw);
    UpdateLayoutLabels(ledger, redraw);
}

// Switches an open document to the other layout by throwing its lines away and starting with one
// blank line. It does not ask first: ToggleLayout does that. Without a document just the window's
// layout changes.
void ChangeLineLayout(int16_t ledger, int16_t layout, bool redraw) {
    SetLineLayout(ledger, layout, redraw);
    ItemEntryState& s = State(ledger);
    if (s.entry.header == nullptr) return;
    SaleHeader* h = Header(ledger);
    h->ItemLayout = uint8_t(layout);
    h->Subtotal = 0;
    h->VatTotal = 0;
    // The lines go; what stays owed is what the header itself carries.
    h->BalanceDue = Round(h->PaidToday + h->Freight, 2);
    // The texts must be freed while the line block still holds their handles.
    for (int16_t i = 0; i < LineCount(ledger); ++i) DisposeAndClear(&Lines(ledger)[i].Text);
    DisposeAndClear(&s.entry.lines);
    // The current line and top row go back to 0 before a line is added, as the old positions may
    // lie past the single line left.
    s.currentLine = 0;
    MainList().topRow = 0;
    AddBlankLine(ledger, redraw);
    RefreshSaleVat(ledger, redraw);
    if (redraw) InvalidateEntryWindow();
}

// The card's name and its delivery address (else its address).
void CardShipToText(int16_t card, char* text) {
    char address[256];
    GetCardNameFirstLast(card, text);
    GetCardShipAddress(card, address);
    // The delivery address wins, and the ordinary address stands in when it is empty. The line
    // break is added just when both name and address have text.
    if (address[0] == 0) GetCardAddress(card, address);
    if (text[0] != 0 && address[0] != 0) ConcatString(text, "\r\n", text);
    ConcatString(text, address, text);
}

// The company's own name and address, where a supplier delivers.
void CompanyShipToText(char* text) {
    int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
    char address[256] = "";
    // The name field runs up to where the address begins, so the difference of the two offsets is
    // its length.
    StoredText(kSettingsTable, company, CompanyRecordAt::kCompanyName, CompanyRecordAt::kCompanyAddress - CompanyRecordAt::kCompanyName, text);
    ReadChainText(kCompanyRecordText, StoredWord(kSettingsTable, company, CompanyRecordAt::kCompanyAddress), address);
    if (text[0] != 0 && address[0] != 0) ConcatString(text, "\r\n", text);
    ConcatString(text, address, text);
}


// Takes ownership by freeing the old handle first. An empty value leaves null, so an emptied text
// uses no memory.
void ReplaceText(Handle* text, const char* value) {
    DisposeAndClear(text);
    if (value[0] != 0) *text = NewStringHandle(value);
}

// Makes the header that the first choice of a card needs. It takes an invoice number at once, so a
// document given up later must hand it back through GiveNumberBack. Date, period, layout and
// printed mark come from the window's defaults.
void StartNewDocument(int16_t ledger) {
    ItemEntryState& s = State(ledger);
    s.entry.header = NewSaleHeader();
    SaleHeader* h = Header(ledger);
    NextInvoiceNumber(ledger, h->Number);
    h->Breakdown = LoadVatBreakdown(0);
    h->SaleDate = s.entry.defaultDate;
    h->IsPeriod13 = s.entry.defaultPeriod13;
    h->IsPurchase = uint8_t(ledger);
    h->ItemLayout = uint8_t(s.entry.lineLayout);
    h->EntryWindowKind = Kind(ledger);
    h->Printed = s.printedDefault;
    h->FreightVatCode = 1;
    s.entry.mode = kEntryNew;
    s.entry.document = 0;
}

// Gives the document a card, starting the document if there is none. A changed card brings a new
// memo and perhaps a new ship-to text, replacing what was typed there. The same card again just
// refreshes the window.
void SetSaleCard(int16_t ledger, int16_t card, bool redraw, bool offerOrders) {
    ItemEntryState& s = State(ledger);
    if (s.entry.header == nullptr) StartNewDocument(ledger);
    SaleHeader* h = Header(ledger);
    // Must be read before the card is stored, as both the purchase address and the offer of orders
    // depend on it being the first card.
    bool hadCard = h->Card != 0;
    if (card != h->Card) {
        PostDeferred(QueueListChanged, int16_t(CardFirstChainSalesList + ledger));
        char name[256], text[512];
        GetCardName(card, name);
        Handle memo = NewMemoText(kMessages, WordItem(ledger, kMemoSale, kMemoPurchase), name);
        DisposeAndClear(&h->MemoText);
        h->MemoText = memo;
        // A sale is delivered to the customer, so its address follows each change of card. A
        // purchase comes to the company, so its address is set with the first card and then left
        // alone.
        if (ledger == kSalesLedger) {
            CardShipToText(card, text);
            ReplaceText(&h->ShipToText, text);
        } else if (!hadCard) {
            CompanyShipToText(text);
            ReplaceText(&h->ShipToText, text);
        }
        h->Card = card;
        // Orders are offered just for the first card, and just when the card's list of invoices
        // not posted has a first entry. Choosing one comes back through ItemEntryNotify, which
        // replaces this document with the order.
        if (offerOrders && !hadCard && card != 0 &&
            StoredWord(kCardsTable, card, CardInvoicesAt::kHeads + 2 * kInvoiceNotPosted) != 0) {
            SelectFilterText[0] = 0;
            Modules.OpenSelectFromList(int16_t(CardFirstChainSalesList + ledger), int16_t(kOrdersRowStyle + ledger), "");
        }
    }
    UpdateHeaderItems(ledger, redraw);
    RefreshSaleVat(ledger, redraw);
    MarkChangedUnlessNew(ledger);
    // Gives a new document its first line to type in. A document that already has lines keeps
    // them.
    if (LineCount(ledger) == 0) AddBlankLine(ledger, redraw);
    if (redraw) InvalidateEntryWindow();
}

void SetSalesperson(int16_t ledger, int16_t card, bool redraw) {
    SaleHeader* h = Header(ledger);
    if (h == nullptr) return;
    h->Salesperson = card;
    UpdateHeaderItems(ledger, redraw);
    MarkChangedUnlessNew(ledger);
}

// --- field order ------------------------------------------------------------------------------

bool FieldEnterable(int16_t ledger, int16_t field) {
    int16_t index = KitItemIndex(FieldItem(ledger, field));
    if (index < 0) return false;
    if (IsLineField(field) && (State(ledger).currentLine - TopLine() < 0 || State(ledger).currentLine - TopLine() >= VisibleRows())) {
        return false;
    }
    return (DisplayItems(CurrentWindowEntry())[index].flags & kItemActive) != 0 &&
           (!IsLineField(field) || State(ledger).currentLine < LineCount(ledger));
}

// The cells are set up again just when the list really moved, because they then stand for other
// lines.
void ScrollToLine(int16_t ledger) {
    if (ScrollEntryToLine(State(ledger).currentLine, kColumns)) UpdateLineCells(true);
}

// One step from `field` in the direction; the line may change.
int16_t StepField(int16_t ledger, int16_t field, bool forward) {
    ItemEntryState& s = State(ledger);
    int16_t count = LineCount(ledger);
    // A reversal runs straight through fields 1 to 22 and stays on its current line. It gains no
    // lines, and its line cells are closed.
    if (s.entry.mode == kEntryReversal) {
        if (forward) return field >= kLastLineField ? kNumberField : int16_t(field + 1);
        return field <= kNumberField ? kLastLineField : int16_t(field - 1);
    }
    if (IsLineField(field)) {
        if (forward && field == kLastLineField) {
            // Tabbing out of a blank last line ends the lines, so no second blank line is added
            // below it.
            if (s.currentLine == count - 1 && LineIsBlank(s.entry.lines, s.currentLine)) return kCommentField;
            // Staying on the same field leaves the user where they were when no further line fits.
            if (s.currentLine == count - 1 && !AddBlankLine(ledger, true)) return field;
            ++s.currentLine;
            ScrollToLine(ledger);
            return kFirstLineField;
        }
        if (!forward && field == kFirstLineField) {
            if (s.currentLine == 0) return kDeliveryField;
            --s.currentLine;
            ScrollToLine(ledger);
            return kLastLineField;
        }
        return int16_t(field + (forward ? 1 : -1));
    }
    if (forward && field == kDeliveryField) {
        if (count == 0) return kCommentField;
        // Enters the lines at the top visible one, so the list does not jump back to its start.
        s.currentLine = TopLine();
        return kFirstLineField;
    }
    if (!forward && field == kCommentField) {
        if (count == 0) return kDeliveryField;
        s.currentLine = int16_t(std::min<int>(TopLine() + VisibleRows(), count) - 1);
        return kLastLineField;
    }
    if (forward) return field >= kPaidTodayField ? kNumberField : int16_t(field + 1);
    return field <= kNumberField ? kPaidTodayField : int16_t(field - 1);
}

// Picks the next field after one has been left with a key. It does nothing after a failed check or
// when no key asked for a move, so a click keeps the field it chose.
void NextEntryField(int16_t ledger) {
    if (AbortFlag || KeyAction < kKeyDown) return;
    bool forward = KeyAction < kKeyUp;
    int16_t field = CurrentField();
    // The down key leaves the lines for the comment in one step, however many lines remain.
    if (IsLineField(field) && KeyAction == kKeyDown && Mode(ledger) != kEntryReversal) {
        field = kCommentField;
    } else {
        // Enter counts as leaving the last cell, so the step below goes to the next line rather
        // than the next cell.
        if (IsLineField(field) && KeyAction == kKeyEnter) field = kLastLineField;
        int16_t start = field;
        // Steps over closed fields, such as the cells of the other layout. The limit of 46 steps
        // and the test for the starting field end the search when nothing can be entered.
        for (int n = 0; n < 2 * kLastLineField + 2; ++n) {
            field = StepField(ledger, field, forward);
            if (FieldEnterable(ledger, field)) break;
            if (field == start) break;
        }
        // With no field to go to, the edit mode becomes 0 and editing stops.
        if (!FieldEnterable(ledger, field)) field = 0;
    }
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = field == 0 ? int16_t(0) : FieldItem(ledger, field);
    e->fieldBeingEdited = e->editMode;
}

// --- entering and leaving fields --------------------------------------------------------------

void FormatQuantity(double x, char* text) { FormatNumberTrimmed(x, 3, text); }

// Zero is offered as an empty field, so the user can type without deleting a 0. Amounts of two
// decimals keep both, while prices lose trailing zeros.
void EnterMoney(double value, int16_t maxLength, int16_t decimals, bool negative) {
    SetMoneyEntry(maxLength, decimals);
    if (negative) AllowNegativeChars();
    if (value == 0) EditBuffer[0] = 0;
    else if (decimals == 2) FormatNumber(value, 2, EditBuffer);
    else FormatNumberTrimmed(value, decimals, EditBuffer);
}

// The amount typed, rounded; 0 for an empty or unreadable text.
double TypedAmount(int16_t decimals) {
    char text[256];
    CopyString(EditBuffer, text);
    return ParseAmount(text, decimals) ? Round(ParsedAmount, decimals) : 0;
}

// Loads a header field into the edit buffer. The header can be missing just for the card, because
// ItemEntryFieldEdit turns the other fields away without one.
void EnterHeaderField(int16_t ledger, int16_t field) {
    SaleHeader* h = Header(ledger);
    WindowEntry* e = CurrentWindowEntry();
    int16_t result = 0;
    switch (field) {
    case kNumberField:
        EditRequiredTextField(true, h->Number);
        // The limit matches the 8 characters that LeaveNumber copies into the header, as the 20
        // below matches the reference.
        e->maximumLength = 8;
        break;
    case kCardField:
        LookUpCardField(true, h != nullptr ? h->Card : 0, int16_t(CustomersList + ledger), &result);
        break;
    case kShipToField: {
        SetMultiLineEntry();
        ReadEntryText(h->ShipToText, EditBuffer);
        break;
    }
    case kDateField: {
        Date date = h->SaleDate;
        bool p13 = h->IsPeriod13 != 0;
        EditRangedDateField(true, &date, &p13);
        break;
    }
    case kReferenceField:
        SetTextEntry();
        e->maximumLength = 20;
        CopyString(h->CustomerReference, EditBuffer);
        break;
    case kDeliveryField: LookUpDeliveryMethodField(true, h->DeliveryMethod, &result); break;
    case kCommentField: LookUpCommentField(true, h->Comment, &result); break;
    case kMemoField:
        SetTextEntry();
        e->maximumLength = 255;
        ReadEntryText(h->MemoText, EditBuffer);
        break;
    case kSalespersonField: LookUpCardField(true, h->Salesperson, EmployeesList, &result); break;
    case kFreightField: EnterMoney(Shown(ledger, h->Freight), 15, 2, true); break;
    case kFreightVatField: LookUpVatCodeField(true, h->FreightVatCode, &result); break;
    // PaidToday has the sign opposite to the document's amounts. 30 paid on a sale is kept as -30,
    // and -Shown gives back 30. On a purchase it is kept as 30 and shown as 30 too.
    case kPaidTodayField: EnterMoney(-Shown(ledger, h->PaidToday), 15, 2, false); break;
    default: break;
    }
}

// Loads a cell of the current line into the edit buffer. The line must exist, which
// ItemEntryFieldEdit has checked. Quantity and total go through Shown, but the price does not, as
// it has the same sign in both ledgers.
void EnterLineField(int16_t ledger, int16_t field) {
    SaleLine& l = Lines(ledger)[State(ledger).currentLine];
    WindowEntry* e = CurrentWindowEntry();
    int16_t result = 0;
    switch (field) {
    case kQuantityField:
        SetQuantityEntry(10, 3);
        AllowMinusChar();
        if (l.Quantity == 0) EditBuffer[0] = 0;
        else FormatQuantity(Shown(ledger, l.Quantity), EditBuffer);
        break;
    case kItemField:
        // Sales and purchases both choose among the items.
        LookUpItemField(true, l.Item, ItemsList, &result);
        // Without an item, the number text kept on the line is shown instead, as PaintLine does.
        if (l.Item == 0) CopyString(l.ItemNumberText, EditBuffer);
        break;
    case kDescriptionField: case kAccountTextField:
        SetTextEntry();
        e->maximumLength = 255;
        ReadEntryText(l.Text, EditBuffer);
        break;
    case kPriceField: EnterMoney(l.UnitPrice, 11, 3, false); break;
    case kTotalField: case kAmountField: EnterMoney(Shown(ledger, l.Total), 15, 2, true); break;
    case kAccountField: {
        char message[256] = "";
        // A line without an account starts the lookup at a linked account. The buffer is then
        // emptied, so the suggestion is not taken for the line's own account.
        int16_t start = l.Account != 0 ? l.Account : LinkedAccount(kFirstLinkedIncome);
        LookUpAccountField(true, start, kAnyAccountClass, &result, message);
        if (l.Account == 0 && start != 0) EditBuffer[0] = 0;
        break;
    }
    case kJobField: LookUpJobField(false, true, l.Job, &result); break;
    case kVatField: LookUpVatCodeField(true, l.VatCode, &result); break;
    default: break;
    }
}

// Just warns: the number has already been stored and stays as typed.
void WarnIfWildcardNumber(int16_t ledger, const char* number) {
    if (std::strchr(number, NameSearchWildcards[0][0]) == nullptr && std::strchr(number, NameSearchWildcards[1][0]) == nullptr &&
        std::strchr(number, '*') == nullptr && std::strchr(number, '?') == nullptr) {
        return;
    }
    char word[256];
    GetIndString(word, kMessages, WordItem(ledger, kWordSaleLower, kWordPurchaseLower));
    MessageAlertParam(word, "", "", "", kMessages, kNumberWildcard);
}

void LeaveNumber(int16_t ledger) {
    SaleHeader* h = Header(ledger);
    char text[256];
    CopyString(EditBuffer, text);
    // Checks a copy, so the header keeps its old number when the field is refused.
    EditRequiredTextField(false, text);
    if (AbortFlag) return;
    // Padded before comparing, so a number typed without its padding counts as unchanged.
    PadDocumentNumber(text);
    if (std::strcmp(text, h->Number) == 0) return;
    CopyStringMax(text, h->Number, 8);
    // The invoice counter follows a number typed by hand.
    SetInvoiceCounterFromNumber(ledger, h->Number);
    MarkChangedUnlessNew(ledger);
    WarnIfWildcardNumber(ledger, h->Number);
}

// Compares before replacing, so passing through a field does not mark the document as changed. The
// memo is trimmed and the ship-to text is kept as typed.
void LeaveText(int16_t ledger, Handle* text, bool trim) {
    char typed[256], old[256];
    CopyString(EditBuffer, typed);
    if (trim) TrimSpaces(typed);
    ReadEntryText(*text, old);
    if (std::strcmp(typed, old) == 0) return;
    ReplaceText(text, typed);
    MarkChangedUnlessNew(ledger);
}

// Takes the edit buffer into the header. Each case stops when the field was refused or nothing
// changed, so the change mark and the VAT work are kept for real changes.
void LeaveHeaderField(int16_t ledger, int16_t field) {
    SaleHeader* h = Header(ledger);
    int16_t result = 0;
    switch (field) {
    case kNumberField: LeaveNumber(ledger); break;
    case kCardField:
        LookUpCardField(false, h != nullptr ? h->Card : 0, int16_t(CustomersList + ledger), &result);
        // An empty result does not remove the card: once chosen, it can just be exchanged for
        // another.
        if (!AbortFlag && result != 0 && (h == nullptr || result != h->Card)) SetSaleCard(ledger, result, true, true);
        break;
    case kShipToField: LeaveText(ledger, &h->ShipToText, false); break;
    case kMemoField: LeaveText(ledger, &h->MemoText, true); break;
    case kReferenceField: {
        char typed[256];
        CopyString(EditBuffer, typed);
        TrimSpaces(typed);
        if (std::strcmp(typed, h->CustomerReference) == 0) break;
        CopyStringMax(typed, h->CustomerReference, 20);
        MarkChangedUnlessNew(ledger);
        break;
    }
    case kDateField: {
        Date date = h->SaleDate;
        bool p13 = h->IsPeriod13 != 0;
        EditRangedDateField(false, &date, &p13);
        if (AbortFlag || (date == h->SaleDate && p13 == (h->IsPeriod13 != 0))) break;
        h->SaleDate = date;
        h->IsPeriod13 = p13 ? 1 : 0;
        // The date becomes the default for the next document. When a recorded document or an order
        // is cleared away, ClearEntryWindow puts the earlier default back.
        State(ledger).entry.defaultDate = date;
        State(ledger).entry.defaultPeriod13 = h->IsPeriod13;
        MarkChangedUnlessNew(ledger);
        break;
    }
    case kDeliveryField: case kCommentField: {
        int16_t* entry = field == kDeliveryField ? &h->DeliveryMethod : &h->Comment;
        if (field == kDeliveryField) LookUpDeliveryMethodField(false, *entry, &result);
        else LookUpCommentField(false, *entry, &result);
        if (AbortFlag || result == *entry) break;
        *entry = result;
        MarkChangedUnlessNew(ledger);
        break;
    }
    case kSalespersonField:
        LookUpCardField(false, h->Salesperson, EmployeesList, &result);
        if (!AbortFlag && result != h->Salesperson) SetSalesperson(ledger, result, true);
        break;
    case kFreightField: {
        double freight = Kept(ledger, TypedAmount(2));
        if (freight == h->Freight) break;
        // Must run before the new freight is stored, as it needs the old one. With 105 due,
        // raising freight from 5 to 8 gives 105 + 8 - 5 = 108.
        h->BalanceDue = Round(h->BalanceDue + freight - h->Freight, 2);
        h->Freight = freight;
        MarkEntryChanged();
        RefreshSaleVat(ledger, true);
        break;
    }
    case kFreightVatField:
        LookUpVatCodeField(false, h->FreightVatCode, &result);
        if (AbortFlag || result == h->FreightVatCode) break;
        h->FreightVatCode = result;
        MarkEntryChanged();
        RefreshSaleVat(ledger, true);
        break;
    case kPaidTodayField: {
        // On a sale of 100, typing 30 keeps -30 and leaves 70 due. On a purchase kept as -100 it
        // keeps 30 and leaves -70, shown as 70. Paid today does not enter the VAT, so just the
        // balance is redrawn.
        double paid = -Kept(ledger, TypedAmount(2));
        if (paid == h->PaidToday) break;
        h->BalanceDue = Round(h->BalanceDue + paid - h->PaidToday, 2);
        h->PaidToday = paid;
        MarkEntryChanged();
        InvalDisplayItemById(kBalanceItem, 0);
        break;
    }
    default: break;
    }
}

// Takes the edit buffer into the current line. The amounts compare before they set, so the
// rounding of totals and prices is not run again when a cell is merely passed through.
void LeaveLineField(int16_t ledger, int16_t field) {
    int16_t line = State(ledger).currentLine;
    // The line may be gone by the time its cell is left.
    if (line >= LineCount(ledger)) return;
    SaleLine* l = &Lines(ledger)[line];
    int16_t result = 0;
    switch (field) {
    case kQuantityField: {
        double quantity = Kept(ledger, TypedAmount(3));
        if (quantity != l->Quantity) SetLineQuantity(ledger, quantity, true);
        break;
    }
    case kPriceField: {
        double price = TypedAmount(3);
        if (price != l->UnitPrice) SetLinePrice(ledger, price, true);
        break;
    }
    case kTotalField: case kAmountField: {
        double total = Kept(ledger, TypedAmount(2));
        if (total != l->Total) SetLineTotal(ledger, total, line, true);
        break;
    }
    case kItemField: {
        char typed[256];
        CopyString(EditBuffer, typed);
        LookUpItemField(false, l->Item, ItemsList, &result);
        if (AbortFlag) break;
        if (result != l->Item) {
            SetLineItem(ledger, result, true);
            MarkEntryChanged();
        }
        break;
    }
    case kAccountField: {
        char message[256] = "";
        LookUpAccountField(false, l->Account, kAnyAccountClass, &result, message);
        if (AbortFlag || result == l->Account) break;
        SetLineAccount(ledger, result, true);
        MarkEntryChanged();
        break;
    }
    case kJobField:
        LookUpJobField(false, false, l->Job, &result);
        if (AbortFlag || result == l->Job) break;
        l->Job = result;
        MarkEntryChanged();
        break;
    case kVatField:
        LookUpVatCodeField(false, l->VatCode, &result);
        if (AbortFlag || result == l->VatCode) break;
        l->VatCode = result;
        MarkEntryChanged();
        RefreshSaleVat(ledger, true);
        break;
    case kDescriptionField: case kAccountTextField: {
        char typed[256], old[256];
        CopyString(EditBuffer, typed);
        ReadEntryText(l->Text, old);
        if (std::strcmp(typed, old) == 0) break;
        ReplaceLineText(*l, typed);
        MarkEntryChanged();
        break;
    }
    default: break;
    }
    // Reached after a refused field too, so the cells and the drawn line match what is really
    // stored.
    UpdateLineCells(false);
    InvalidateLine(ledger, line);
}

// Handles both entering and leaving a field, with the item in the edit mode telling which. Leaving
// stores the value first and then moves on, so a refused value keeps the user in the field.
void ItemEntryFieldEdit(bool entering) {
    int16_t ledger = CurrentLedger();
    WindowEntry* e = CurrentWindowEntry();
    int16_t line;
    int16_t field = FieldOfItem(e->editMode, &line);
    if (field == 0) return;
    if (IsLineField(field)) {
        if (line < 0 || line >= LineCount(ledger)) return;
        // The item number says which line is being edited, and from here on the line procedures
        // rely on currentLine.
        State(ledger).currentLine = line;
    }
    // Before a document exists just the card can be edited, and choosing one creates the document.
    if (State(ledger).entry.header == nullptr && field != kCardField) return;
    if (entering) {
        e->rowStyle = -1;
        if (IsLineField(field)) EnterLineField(ledger, field);
        else EnterHeaderField(ledger, field);
        return;
    }
    if (IsLineField(field)) LeaveLineField(ledger, field);
    else LeaveHeaderField(ledger, field);
    if (!AbortFlag) NextEntryField(ledger);
}

// --- clearing, opening and showing ------------------------------------------------------------

void SetEraseText(int16_t ledger) {
    ItemEntryState& s = State(ledger);
    int16_t item = WordItem(ledger, kEraseNewPurchase + 1, kEraseNewPurchase);
    switch (s.entry.mode) {
    case kEntryRecalled: item = kEraseRecalled; break;
    case kEntryRecorded:
        item = IsRecordChangeable(kInvoicesTable, s.entry.document) ? WordItem(ledger, kDeletePurchase + 1, kDeletePurchase)
                                                                   : int16_t(kEraseNothing);
        break;
    case kEntryLocked: {
        // A locked document can be reversed when it has lines. In the item layout its first line
        // must name an item as well.
        bool lines = LineCount(ledger) > 0 && (!ItemLines(ledger) || Lines(ledger)[0].Item != 0);
        item = lines ? WordItem(ledger, kReversePurchase + 1, kReversePurchase) : int16_t(kEraseNothing);
        break;
    }
    case kEntryOrder: item = WordItem(ledger, kDeletePurchaseOrder + 1, kDeletePurchaseOrder); break;
    default: break;
    }
    char text[256];
    GetIndString(text, kMessages, item);
    SetItem(MenuHandles[kEditMenuIndex], kEditErase, text);
}

// Puts the window back to an empty new document and frees the one it held. Unsaved changes are
// lost without a question, and a number already taken is not given back, so callers deal with both
// first.
void ClearEntryWindow(int16_t ledger) {
    ItemEntryState& s = State(ledger);
    // The VAT window must close first, because it works on the breakdown freed just below.
    CloseVatWindowOf(Kind(ledger), &s.vatWindowAsked);
    if (!MakeKindCurrent(ledger)) return;
    DisposeSaleBuffer(&s.entry.header, &s.entry.lines);
    // Must be tested before the mode is reset. A recorded document or an order has put its own
    // date into the default, and this restores the one saved when it was shown.
    if (s.entry.mode > kEntryRecalled) {
        s.entry.defaultDate = s.savedDate;
        s.entry.defaultPeriod13 = s.savedPeriod13;
    }
    s.currentLine = 0;
    s.entry.mode = kEntryNew;
    s.entry.document = 0;
    SetEraseText(ledger);
    for (int16_t field = kNumberField; field <= kPaidTodayField; ++field) EnableHeaderItem(ledger, field, false, false);
    // Overrides the loop above: the card stays open as the way to start a document.
    EnableHeaderItem(ledger, kCardField, true, false);
    for (int16_t id : {kCardArrow, kCardArrowClick, kSalespersonArrow, kSalespersonArrowClick, kShipToButton,
                       kSalespersonButton, kVatArrow, kVatArrowClick, kTermsItem}) {
        KitSetItem(id, 0, false, false);
    }
    ShowButtonPage(0, true);
    SetCtlValue(kPrintedBox, s.printedDefault);
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = FieldItem(ledger, kCardField);
    MainList().topRow = 0;
    SetListRows(ledger);
    UpdateLineCells(false);
    // Comes after the controls are reset, so the empty window does not count as changed.
    ClearEntryChanged();
    UpdateLayoutLabels(ledger, true);
    InvalidateEntryWindow();
}

void ReverseItemFields(int16_t ledger);
void ShowItemReversal(int16_t ledger);
SaleEntry* ItemEntry(int16_t ledger) { return &State(ledger).entry; }
uint8_t* ItemVatWindowAsked(int16_t ledger) { return &State(ledger).vatWindowAsked; }

// The item layout numbers its documents with the invoice counter.
const EntryLayoutProcs kLayout = {
    .firstKind = kFirstKind,
    .messages = kMessages,
    .reversingNow = kReversingNow,
    .reversalMemo = {int16_t(kReversalMemoPurchase + 1), kReversalMemoPurchase},
    .erasingClosesShownWindow = 0,
    .quietCloseGivesNumberBack = 1,
    .Entry = ItemEntry,
    .VatWindowAsked = ItemVatWindowAsked,
    .NextNumber = NextInvoiceNumber,
    .ReturnNumber = ReturnInvoiceNumber,
    .ClearWindow = ClearEntryWindow,
    .SetEraseText = SetEraseText,
    .ReverseOwnFields = ReverseItemFields,
    .ShowReversal = ShowItemReversal,
};

// Prepares a window that has just been opened. The stored layout is taken as 0 or 1, whatever
// other value is there. It avoids SetLineLayout, which could write the choice back and would set
// up cells before a document exists.
void SetUpOpenedWindow(int16_t ledger) {
    ItemEntryState& s = State(ledger);
    int16_t layout = GetHeaderWord(kInvoicesTable, InvoicesHeader::kLineLayouts + 2 * ledger) != 0 ? 1 : 0;
    s.entry.lineLayout = layout;
    SetCtlValue(int16_t(kAccountLayoutRadio + layout), 1);
    SetCtlValue(int16_t(kAccountLayoutRadio + 1 - layout), 0);
    SetCtlValue(kPrintedBox, s.printedDefault);
    UpdateLayoutLabels(ledger, false);
    ShowButtonPage(0, false);
    KitSetItem(kVatTableItem, GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord), true, false);
    KitSetItem(kJournalButton, 1, true, false);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitSetItem(id, 1, true, false);
    SetEraseText(ledger);
}

void OpenItemEntryWindow(int16_t kind) {
    // A window that was already open is left as it is, with the document being typed in it.
    if (!OpenWindowKind(kind) || WindowOpenFlag) return;
    int16_t ledger = int16_t(kind - kFirstKind);
    if (!MakeKindCurrent(ledger)) return;
    ItemEntryState& s = State(ledger);
    // The first opening starts from today. Later ones keep the date last used.
    if (s.entry.defaultDate == 0) s.entry.defaultDate = Today;
    SetUpOpenedWindow(ledger);
    ClearEntryWindow(ledger);
    EditCurrentField(true);
}
void SalesItemEntryOpen() { OpenItemEntryWindow(SalesItemEntryWindow); }
void PurchaseItemEntryOpen() { OpenItemEntryWindow(PurchaseItemEntryWindow); }

void GiveNumberBack(int16_t ledger) { GiveEntryNumberBack(kLayout, ledger); }

// A negative value names a template, so -7 reads recurring sale 7. A positive one names a stored
// invoice. The header stays null when nothing could be read, and the caller must test for that.
void LoadDocumentIntoWindow(int16_t ledger, int16_t value) {
    ItemEntryState& s = State(ledger);
    if (value < 0) {
        ReadRecurringSale(int16_t(-value), &s.entry.header, &s.entry.lines);
        if (s.entry.header == nullptr) return;
        SaleHeader* h = Header(ledger);
        // A template gives the contents, while the number, date and period must be those of a new
        // document.
        NextInvoiceNumber(ledger, h->Number);
        h->SaleDate = s.entry.defaultDate;
        h->IsPeriod13 = s.entry.defaultPeriod13;
        h->EntryWindowKind = Kind(ledger);
    } else {
        ReadInvoice(value, &s.entry.header, &s.entry.lines);
    }
    if (s.entry.lines != nullptr && LineCount(ledger) > kMaxEntryLines) {
        // A document from elsewhere keeps every line it has; only new
        // lines are refused past the window's capacity.
    }
}

// Brings a stored document (positive value) or a template (negative) into the window, opening it
// if need be. An open window must first give up what it holds, and one with changes refuses. Zero
// does nothing.
void ShowDocumentInWindow(int16_t kind, int16_t value) {
    if (value == 0) return;
    int16_t ledger = kind == PurchaseItemEntryWindow ? 1 : 0;
    if (!OpenWindowKind(kind)) return;
    // Read at once, before further calls can change the flag.
    bool wasOpen = WindowOpenFlag != 0;
    if (!MakeKindCurrent(ledger)) return;
    ItemEntryState& s = State(ledger);
    if (wasOpen) {
        EditCurrentField(false);
        if (AbortFlag) return;
        if (EntryHasChanges()) {
            RefuseWhileChanged();
            return;
        }
        // A new document has taken a number, which must go back before the window is cleared.
        if (s.entry.mode == kEntryNew) GiveNumberBack(ledger);
        ClearEntryWindow(ledger);
    } else {
        if (s.entry.defaultDate == 0) s.entry.defaultDate = Today;
        SetUpOpenedWindow(ledger);
    }
    // Saved before the document's own date replaces the default below, so that ClearEntryWindow
    // can restore it.
    s.savedDate = s.entry.defaultDate;
    s.savedPeriod13 = s.entry.defaultPeriod13;
    if (value > 0) {
        s.entry.document = value;
        // The status decides first: an invoice not posted is an order, whether or not its record
        // can be changed. The rest are recorded or locked, depending on whether the record may
        // still change.
        int16_t status = InvoiceStatusOf(value);
        if (status == kInvoiceNotPosted) s.entry.mode = kEntryOrder;
        else s.entry.mode = IsRecordChangeable(kInvoicesTable, value) ? kEntryRecorded : kEntryLocked;
    } else {
        s.entry.mode = kEntryRecalled;
        s.entry.document = int16_t(-value);
    }
    LoadDocumentIntoWindow(ledger, value);
    // Nothing was read. The mode is reset before clearing, so ClearEntryWindow treats the window
    // as new.
    if (s.entry.header == nullptr) {
        s.entry.mode = kEntryNew;
        s.entry.document = 0;
        ClearEntryWindow(ledger);
        return;
    }
    SaleHeader* h = Header(ledger);
    if (value > 0) {
        s.entry.defaultDate = h->SaleDate;
        s.entry.defaultPeriod13 = h->IsPeriod13;
        if (s.entry.mode == kEntryRecorded) {
            WarnIfReconciled(1, StoredWord(kInvoicesTable, value, InvoiceAt::kFirstJournalLine));
        }
    }
    ShowButtonPage(s.entry.mode, true);
    SetEraseText(ledger);
    // The layout comes from the document, and must be set before the cells are worked out.
    SetLineLayout(ledger, h->ItemLayout, false);
    SetCtlValue(kPrintedBox, h->Printed);
    s.currentLine = 0;
    MainList().topRow = 0;
    // Adds a blank line to type in, which a locked document must not get. It uses AppendSaleLine
    // directly, so a document already at the limit opens without a message.
    if (s.entry.mode == kEntryRecorded || s.entry.mode == kEntryReversal || s.entry.mode == kEntryOrder) {
        AppendSaleLine(&s.entry.lines);
    }
    SetListRows(ledger);
    UpdateHeaderItems(ledger, false);
    RefreshSaleVat(ledger, false);
    UpdateLineCells(false);
    UpdateLayoutLabels(ledger, false);
    WindowEntry* e = CurrentWindowEntry();
    if (!wasOpen) e->windowFlags |= kWindowShownByQueue;
    // A recalled template exists nowhere as a document, so it counts as changed from the start.
    // Another document is then refused rather than replacing it silently.
    if (s.entry.mode == kEntryRecalled) MarkEntryChanged();
    else ClearEntryChanged();
    InvalidateEntryWindow();
    // A locked document has no field to edit, so the edit mode is cleared rather than set to the
    // number.
    if (s.entry.mode == kEntryLocked) {
        HideEditField();
        e->editMode = 0;
        return;
    }
    e->editMode = FieldItem(ledger, s.entry.mode == kEntryRecalled ? kCardField : kNumberField);
    EditCurrentField(true);
}
void SalesItemEntryShow(int16_t value) { ShowDocumentInWindow(SalesItemEntryWindow, value); }
void PurchaseItemEntryShow(int16_t value) { ShowDocumentInWindow(PurchaseItemEntryWindow, value); }

// --- buttons ----------------------------------------------------------------------------------

void StorePrintedMark(int16_t ledger) {
    ItemEntryState& s = State(ledger);
    uint16_t flags = uint16_t(StoredWord(kInvoicesTable, s.entry.document, InvoiceAt::kFlags));
    bool printed = Header(ledger)->Printed != 0;
    if (printed == ((flags & InvoiceAt::kPrinted) != 0)) return;
    flags = printed ? uint16_t(flags | InvoiceAt::kPrinted) : uint16_t(flags & ~InvoiceAt::kPrinted);
    StoreWord(kInvoicesTable, s.entry.document, InvoiceAt::kFlags, int16_t(flags), InvoiceAt::kPrintedChange);
    if (PrintMode == 1) PostDeferred(QueueListChanged, FindResultsList);
}

// Record or Record as order; true when the document was put away.
bool RecordDocument(int16_t ledger, bool asOrder) {
    ItemEntryState& s = State(ledger);
    int16_t mode = s.entry.mode;
    if (s.entry.header == nullptr) return true;
    // New, recalled and reversing documents and orders are pending even without changes. An order
    // can thus be turned into a sale without being edited.
    bool pending = EntryHasChanges() || mode == kEntryNew || mode == kEntryRecalled || mode == kEntryReversal || mode == kEntryOrder;
    if (!pending) return true;
    if (mode == kEntryLocked) {
        StorePrintedMark(ledger);
        ClearEntryChanged();
        return true;
    }
    SaleHeader* h = Header(ledger);
    // An order with nothing paid today skips the date limits. With a payment it is checked like a
    // sale.
    if (!(asOrder && h->PaidToday == 0)) {
        CheckDateLimits(h->SaleDate, h->IsPeriod13 != 0);
        if (AbortFlag) return false;
    }
    // Set before validation, so the checks see the document as it would be recorded.
    h->NotPosted = asOrder ? 1 : 0;
    if (mode == kEntryOrder) h->HasJournalLines = StoredWord(kInvoicesTable, s.entry.document, InvoiceAt::kFirstJournalLine) != 0;
    if (!ValidateEntry(s.entry, mode == kEntryOrder)) {
        // Puts back the state the document had in the window: 1 for an order, 0 for the rest.
        // Otherwise a failed attempt would leave it marked as the other sort.
        Header(ledger)->NotPosted = mode == kEntryOrder ? 1 : 0;
        return false;
    }
    return RecordValidatedEntry(kLayout, ledger);
}

void ItemEntryButton(HWND control) {
    int16_t ledger = CurrentLedger();
    ItemEntryState& s = State(ledger);
    // Control 21, for example, has role 1, Record as order.
    int16_t role = int16_t(GetDlgCtrlID(control) % 10);
    switch (role) {
    case kRecordButton: case kOrderButton:
        // The field being edited must be stored first, or its last change would be missing from
        // the record. If it is refused, nothing is recorded.
        EditCurrentField(false);
        if (AbortFlag) break;
        if (!RecordDocument(ledger, role == kOrderButton)) break;
        // When this returns false the code leaves at once and does not touch the window or its
        // fields again.
        if (!PutEntryAway(kLayout, ledger)) return;
        break;
    case kCancelButton:
        if (!CancelEntry(kLayout, ledger)) return;
        break;
    case kMemoriseButton: MemoriseFromButton(ledger, &s.entry); break;
    case kRecallButton: RecallFromButton(Kind(ledger)); break;
    default: break;
    }
    if (!MakeKindCurrent(ledger)) return;
    // A refused step has been dealt with by now. The flag is cleared so that it does not stop the
    // field from being opened again.
    AbortFlag = 0;
    EditCurrentField(true);
}

// --- closing, saving, erasing, recap ----------------------------------------------------------

void ItemEntryClose() { CloseEntry(kLayout); }

void ItemEntrySave() {
    int16_t ledger = CurrentLedger();
    // Saving this way applies just to a recorded document that can still be changed.
    if (Mode(ledger) != kEntryRecorded) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    if (EntryHasChanges()) {
        AskRecordChanges(true);
        if (AbortFlag) {
            EditCurrentField(true);
            return;
        }
    }
    // Cleared before the queued close, so that closing does not find the changes again. The close
    // is posted, which lets this handler finish first.
    ClearEntryChanged();
    PostDeferred(QueueClose, Kind(ledger));
}

// A reversal also turns round the freight and the quantities, and takes
// the printed mark of a new document.
void ReverseItemFields(int16_t ledger) {
    SaleHeader* h = Header(ledger);
    h->Freight = Round(-h->Freight, 2);
    h->Printed = State(ledger).printedDefault;
    for (int16_t i = 0; i < LineCount(ledger); ++i) {
        SaleLine& l = Lines(ledger)[i];
        // A quantity of 4 becomes -4 and a price is left as it is, so quantity times price agrees
        // with a total whose sign is turned round.
        l.Quantity = Round(-l.Quantity, 3);
        l.SecondQuantity = 0;
    }
}

void ShowItemReversal(int16_t ledger) {
    UpdateHeaderItems(ledger, true);
    UpdateLineCells(true);
    SetCtlValue(kPrintedBox, Header(ledger)->Printed);
    // The reversal opens on its number, one of the three header fields it still lets the user
    // change.
    CurrentWindowEntry()->editMode = FieldItem(ledger, kNumberField);
}

void ItemEntryErase(bool menuTextOnly) { EraseEntry(kLayout, menuTextOnly); }

void ItemEntryRecap() {
    int16_t ledger = CurrentLedger();
    ItemEntryState& s = State(ledger);
    if (s.entry.header == nullptr || s.entry.mode == kEntryLocked) return;
    SaleHeader* h = Header(ledger);
    uint8_t notPosted = h->NotPosted;
    // Cleared just for building the posting, so that an order is worked out as a posted document
    // would be. The saved value is put back at once.
    h->NotPosted = 0;
    BuildInvoicePosting(s.entry.header, s.entry.lines, false, 0);
    Header(ledger)->NotPosted = notPosted;
}

// Brings the current line into view, then matches the scroll bars and cells to the new top row.
void ItemEntryScrollToField() {
    int16_t ledger = CurrentLedger();
    ScrollToLine(ledger);
    SyncAllScrollBars();
    UpdateLineCells(true);
}

// --- clicks, toggles and choices --------------------------------------------------------------

void QueueSelectFromList() { PostDeferred(QueueMenuCommand, MAKELONG(kEditSelectFromList, kMenuEdit)); }

// The field is stored first, so the breakdown reflects it. The window can be edited unless the
// document is locked. The asked flag is passed to CloseVatWindowOf when this window is cleared.
void ShowVatBreakdown(int16_t ledger) {
    EditCurrentField(false);
    if (AbortFlag) return;
    State(ledger).vatWindowAsked = 1;
    ShowVatBreakdownOf(Kind(ledger), State(ledger).entry.mode != kEntryLocked, ledger == kPurchasesLedger);
    EditCurrentField(true);
}

// The clicked button stands for a field: editing moves there, and the queued list command then
// finds that field current, so the choice is stored in it.
void ClickPictureButton(int16_t ledger, int16_t id, int16_t field) {
    if (!KitTrackPicture(id, kLookUpPicture)) return;
    EditCurrentField(false);
    if (AbortFlag) return;
    CurrentWindowEntry()->editMode = FieldItem(ledger, field);
    QueueSelectFromList();
    EditCurrentField(true);
}

void ItemEntryClick(int16_t index) {
    int16_t ledger = CurrentLedger();
    const DisplayItem& clicked = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = clicked.id;
    SaleHeader* h = Header(ledger);
    if (id >= kFirstCell) {
        int16_t line;
        int16_t column = int16_t((id - kFirstCell) % kColumns);
        FieldOfItem(id, &line);
        if (column == kArrowClickColumn) {
            // The click cell lies just right of the arrow it serves, so id - 1 is the arrow to
            // track. In row 2 these are items 1032 and 1031.
            if (line < LineCount(ledger) && KitTrackZoomArrow(int16_t(id - 1))) {
                PostDeferred(QueueShow, MAKELONG(ItemInformationWindow, Lines(ledger)[line].Item));
            }
            return;
        }
        // Clicks on columns without a field, or on rows below the last line, are ignored.
        if (FieldOfColumn(column) == 0 || line >= LineCount(ledger)) return;
        State(ledger).currentLine = line;
        KitSetEditMode(id);
        return;
    }
    switch (id) {
    case kCardArrowClick:
        if (h != nullptr && KitTrackZoomArrow(kCardArrow)) PostDeferred(QueueShow, MAKELONG(CardFileEntryWindow, h->Card));
        break;
    case kSalespersonArrowClick:
        if (h != nullptr && KitTrackZoomArrow(kSalespersonArrow)) PostDeferred(QueueShow, MAKELONG(CardFileEntryWindow, h->Salesperson));
        break;
    case kShipToButton: ClickPictureButton(ledger, id, kShipToField); break;
    case kSalespersonButton: ClickPictureButton(ledger, id, kSalespersonField); break;
    case kJournalButton: ClickEntryJournalButton(id, ledger); break;
    case kVatArrowClick:
        if (KitTrackZoomArrow(kVatArrow)) ShowVatBreakdown(ledger);
        break;
    default:
        if (id >= kFirstHeaderItem && id < kFirstHeaderItem + int(kPaidTodayField)) KitSetEditMode(id);
        else MessageBeep(0);
        break;
    }
}

void ToggleLayout(int16_t ledger, int16_t layout) {
    ItemEntryState& s = State(ledger);
    // The radios are first set back to the layout in force, so a refusal or a cancelled question
    // leaves them right. ChangeLineLayout sets them again if the change goes ahead.
    SetCtlValue(int16_t(kAccountLayoutRadio + s.entry.lineLayout), 1);
    SetCtlValue(int16_t(kAccountLayoutRadio + 1 - s.entry.lineLayout), 0);
    if (layout == s.entry.lineLayout) return;
    if (Fixed(ledger)) {
        char word[256];
        GetIndString(word, kMessages, WordItem(ledger, kWordSaleLower, kWordPurchaseLower));
        MessageAlertParam(word, "", "", "", kMessages, s.entry.mode == kEntryLocked ? kLayoutLocked : kLayoutReversal);
        return;
    }
    bool editingLine = IsLineField(CurrentField());
    // The cell being edited belongs to a line about to be thrown away, so its edit field goes
    // first and what was typed there is not stored.
    if (editingLine) HideEditField();
    // Asks just when something would be lost. Blank lines are thrown away without a question.
    if (HasNonBlankLine(s.entry.lines)) {
        AskAlertInd(kMessages, kLayoutQuestion, 1);
        if (AbortFlag) {
            // The user's no ends here: the flag is cleared so later steps are not stopped, and
            // editing resumes on the same cell.
            AbortFlag = 0;
            if (editingLine) EditCurrentField(true);
            return;
        }
    }
    ChangeLineLayout(ledger, layout, true);
    if (s.entry.header != nullptr) MarkChangedUnlessNew(ledger);
    if (editingLine) {
        WindowEntry* e = CurrentWindowEntry();
        e->editMode = LineCount(ledger) > 0 ? FieldItem(ledger, kFirstLineField) : FieldItem(ledger, kCommentField);
        s.currentLine = 0;
        // Editing goes to the first cell of the new layout, the quantity or the account line's
        // text, because the old cell may now be closed.
        if (LineCount(ledger) > 0) e->editMode = CellItem(0, ColumnOfField(layout ? kQuantityField : kAccountTextField));
        EditCurrentField(true);
    }
}

void ItemEntryToggle(HWND control) {
    int16_t ledger = CurrentLedger();
    ItemEntryState& s = State(ledger);
    switch (GetDlgCtrlID(control)) {
    case kAccountLayoutRadio: ToggleLayout(ledger, 0); break;
    case kItemLayoutRadio: ToggleLayout(ledger, 1); break;
    case kPrintedBox: {
        // The result of clearing the box decides its new state: nonzero gives 0 and zero gives 1.
        uint8_t printed = SetCtlValue(kPrintedBox, 0) ? 0 : 1;
        SetCtlValue(kPrintedBox, printed);
        if (s.entry.header != nullptr) {
            Header(ledger)->Printed = printed;
            MarkEntryChanged();
        }
        // The choice becomes the default for later documents just when made on one not yet
        // recorded. Marking an old document leaves the default alone.
        if (s.entry.mode == kEntryNew || s.entry.mode == kEntryRecalled) s.printedDefault = printed;
        break;
    }
    default: break;
    }
}

// Receives what was chosen from a list. An order replaces the whole document, and any other choice
// goes into the field being edited, with its text put in the edit buffer to match.
void ItemEntryNotify(int16_t record) {
    int16_t ledger = CurrentLedger();
    ItemEntryState& s = State(ledger);
    if (SelectRowStyle == kOrdersRowStyle + ledger) {
        if (record > 0) {
            // The changes are dropped on purpose, or ShowDocumentInWindow would refuse the order.
            // The number taken when the card was chosen goes back before the window is cleared.
            ClearEntryChanged();
            GiveNumberBack(ledger);
            ClearEntryWindow(ledger);
            ShowDocumentInWindow(Kind(ledger), record);
        }
        return;
    }
    int16_t field = CurrentField();
    char text[256] = "";
    switch (field) {
    // Setting the item also fills in name, price and VAT code, as typing it does. The number
    // fetched next is what the cell itself shows.
    case kItemField: SetLineItem(ledger, record, true); GetItemNumber(record, text); MarkEntryChanged(); break;
    case kAccountField: SetLineAccount(ledger, record, true); GetAccountName(record, text); MarkEntryChanged(); break;
    case kJobField: Lines(ledger)[s.currentLine].Job = record; GetJobNumber(record, text); MarkEntryChanged(); break;
    case kDeliveryField: Header(ledger)->DeliveryMethod = record; GetListEntryText(record, text); MarkChangedUnlessNew(ledger); break;
    case kCommentField: Header(ledger)->Comment = record; GetListEntryText(record, text); MarkChangedUnlessNew(ledger); break;
    case kShipToField: {
        CardShipToText(record, text);
        ReplaceText(&Header(ledger)->ShipToText, text);
        MarkChangedUnlessNew(ledger);
        break;
    }
    case kVatField: Lines(ledger)[s.currentLine].VatCode = record; VatCodeLetter(record, text); MarkEntryChanged(); RefreshSaleVat(ledger, true); break;
    case kFreightVatField: Header(ledger)->FreightVatCode = record; VatCodeLetter(record, text); MarkEntryChanged(); RefreshSaleVat(ledger, true); break;
    case kCardField: SetSaleCard(ledger, record, true, true); GetCardName(record, text); break;
    case kSalespersonField: SetSalesperson(ledger, record, true); GetCardName(record, text); break;
    default: return;
    }
    // The buffer must hold the chosen text before it is committed, or the field would keep what
    // was typed earlier.
    CopyString(text, EditBuffer);
    CommitFieldText();
}

// --- drawing ----------------------------------------------------------------------------------

void DrawSigned(int16_t id, double value, int16_t decimals) {
    // Zero is left blank, so unused cells stay empty.
    if (value == 0) return;
    char text[256];
    if (decimals == 2) FormatMoney(value, text);
    else FormatNumberTrimmed(value, decimals, text);
    KitDrawText(id, text, kAlignDecimal);
}

// Draws the cells of one visible row, and nothing for rows below the last line. The layout decides
// the left-hand cells, while job and VAT code are drawn the same way for both.
void PaintLine(int16_t ledger, int16_t row) {
    int16_t line = int16_t(TopLine() + row);
    if (line >= LineCount(ledger) || row >= VisibleRows()) return;
    const SaleLine& l = Lines(ledger)[line];
    char text[256];
    if (ItemLines(ledger)) {
        if (l.Quantity != 0) {
            FormatQuantity(Shown(ledger, l.Quantity), text);
            KitDrawText(CellItem(row, kQuantityColumn), text, kAlignRight);
        }
        if (l.Item != 0) GetItemNumber(l.Item, text);
        else CopyString(l.ItemNumberText, text);
        KitDrawText(CellItem(row, kItemColumn), text, kAlignLeft);
        if (l.Item != 0) KitDrawZoomArrow(CellItem(row, kArrowColumn));
        ReadEntryText(l.Text, text);
        KitDrawText(CellItem(row, kDescriptionColumn), text, kAlignLeft);
        // Drawn without Shown, unlike the total beside it, since the price is not negated on
        // purchases.
        DrawSigned(CellItem(row, kPriceColumn), l.UnitPrice, 3);
        DrawSigned(CellItem(row, kTotalColumn), Shown(ledger, l.Total), 2);
    } else {
        ReadEntryText(l.Text, text);
        KitDrawText(CellItem(row, kAccountTextColumn), text, kAlignLeft);
        if (l.Account != 0) {
            GetAccountName(l.Account, text);
            KitDrawText(CellItem(row, kAccountColumn), text, kAlignLeft);
        }
        DrawSigned(CellItem(row, kAmountColumn), Shown(ledger, l.Total), 2);
    }
    if (l.Job != 0) {
        GetJobNumber(l.Job, text);
        KitDrawText(CellItem(row, kJobColumn), text, kAlignLeft);
    }
    if (l.VatCode != 0) {
        VatCodeLetter(l.VatCode, text);
        KitDrawText(CellItem(row, kVatColumn), text, kAlignCentre);
    }
}

void DrawColumnRules(int16_t ledger) { DrawColumnLines(int16_t(kColumnRules + State(ledger).entry.lineLayout)); }

void PaintHeader(int16_t ledger) {
    SaleHeader* h = Header(ledger);
    char text[512];
    // Fields that need their own alignment or box draw themselves and continue. Those that break
    // out share the left-aligned drawing at the end of the loop.
    for (int16_t field = kNumberField; field <= kPaidTodayField; ++field) {
        int16_t id = FieldItem(ledger, field);
        text[0] = 0;
        switch (field) {
        case kNumberField: CopyString(h->Number, text); break;
        case kCardField: GetCardName(h->Card, text); break;
        case kShipToField: ReadEntryText(h->ShipToText, text); KitDrawTextBox(id, text); continue;
        case kDateField: FormatDate(h->SaleDate, h->IsPeriod13 != 0, text); break;
        case kReferenceField: CopyString(h->CustomerReference, text); break;
        case kDeliveryField: GetListEntryText(h->DeliveryMethod, text); break;
        case kCommentField: GetListEntryText(h->Comment, text); break;
        case kMemoField: ReadEntryText(h->MemoText, text); break;
        case kSalespersonField: GetCardName(h->Salesperson, text); break;
        case kFreightField: if (h->Freight != 0) KitDrawMoney(id, Shown(ledger, h->Freight)); continue;
        case kFreightVatField: VatCodeLetter(h->FreightVatCode, text); KitDrawText(id, text, kAlignCentre); continue;
        case kPaidTodayField: {
            // A stored document shows the payments applied to it so far, and one still being
            // entered shows what is typed as paid today. Both have the sign opposite to the
            // document, hence the minus.
            bool recorded = Mode(ledger) >= kEntryRecorded && State(ledger).entry.document != 0;
            double paid = recorded ? h->PaymentsApplied : h->PaidToday;
            if (paid != 0) KitDrawMoney(id, -Shown(ledger, paid));
            continue;
        }
        default: break;
        }
        KitDrawText(id, text, kAlignLeft);
    }
    KitDrawMoney(kSubtotalItem, Shown(ledger, h->Subtotal));
    KitDrawMoney(kVatTotalItem, Shown(ledger, h->VatTotal));
    // Worked out here, as the header keeps no such total: 100 + 20 VAT + 5 freight shows 125.
    KitDrawMoney(kTotalItem, Shown(ledger, Round(h->Subtotal + h->VatTotal + h->Freight, 2)));
    KitDrawMoney(kBalanceItem, Shown(ledger, h->BalanceDue));
    GetCardTermsText(h->Card, text);
    KitDrawText(kTermsItem, text, kAlignLeft);
    if (KitItemActive(kCardArrow)) KitDrawZoomArrow(kCardArrow);
    if (KitItemActive(kSalespersonArrow)) KitDrawZoomArrow(kSalespersonArrow);
    if (KitItemActive(kVatArrow)) KitDrawZoomArrow(kVatArrow);
    if (KitItemActive(kShipToButton)) KitDrawPicture(kShipToButton, kLookUpPicture);
    if (KitItemActive(kSalespersonButton)) KitDrawPicture(kSalespersonButton, kLookUpPicture);
}

void ItemEntryPaint() {
    int16_t ledger = CurrentLedger();
    ItemEntryState& s = State(ledger);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, id == kFirstFrame);
    KitDrawPicture(kJournalButton, kEntryJournalPicture);
    // The frames and the journal button appear in an empty window too. The rest needs a document.
    if (s.entry.header == nullptr) return;
    // The VAT total may have been changed in the breakdown window, so it is brought into the
    // header before anything is drawn from it.
    ApplyVatBreakdownTotal(ledger, Kind(ledger));
    VatEntryToHeader(s.vat, s.entry.header);
    SaleHeader* h = Header(ledger);
    if (s.entry.mode >= kEntryRecorded && s.entry.document != 0) {
        double applied = 0;
        // Payments can be recorded elsewhere while this window is open, so they are added up again
        // from the stored invoice. The slots are doubles, 8 bytes apart.
        for (int16_t slot : {kPaymentsSlot, kDepositsSlot, kReturnsSlot, kDiscountsSlot}) {
            applied += StoredDouble(kInvoicesTable, s.entry.document, InvoiceAt::kSlots + 8 * slot);
        }
        h->PaymentsApplied = Round(applied, 2);
        // Payments have the opposite sign: 100 + 20 + 5 with -50 applied leaves 75.
        h->BalanceDue = Round(h->Subtotal + h->VatTotal + h->Freight + h->PaymentsApplied, 2);
    }
    PaintHeader(ledger);
    DrawColumnRules(ledger);
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintLine(ledger, row);
}

void ItemEntryScrollRows(int16_t n) { PaintEntryRows(n, VisibleRows(), CurrentLedger(), PaintLine); }

void ItemEntryRefresh(int16_t) { UpdateLineCells(true); }

// Whether a line of the document being entered names `record` in `field`
// (0 never matches: it is a line naming none).
bool LinesName(const SaleEntry& entry, int16_t SaleLine::*field, int16_t record) {
    if (entry.header == nullptr || record == 0) return false;
    const SaleLine* l = SaleLinesOf(entry.lines);
    for (int16_t i = 0; i < SaleLineCount(entry.lines); ++i) {
        if (l[i].*field == record) return true;
    }
    return false;
}

// The entry of window kind 26 to 29; nullptr for any other kind.
const SaleEntry* EntryOfKind(int16_t kind) {
    switch (kind) {
    case SalesItemEntryWindow: return &ItemEntries[kSalesLedger].entry;
    case PurchaseItemEntryWindow: return &ItemEntries[kPurchasesLedger].entry;
    case SalesAccountEntryWindow: return &AccountEntries[kSalesLedger].entry;
    case PurchaseAccountEntryWindow: return &AccountEntries[kPurchasesLedger].entry;
    default: return nullptr;
    }
}

}  // namespace

// Layout 0 searches the item entry windows and any other value the account entry ones, in both
// ledgers. Unlike the two tests below, it does not ask whether a window is open.
bool SaleEntryNamesAccount(int16_t layout, int16_t account) {
    for (int16_t ledger = 0; ledger < 2; ++ledger) {
        const SaleEntry& entry = layout == 0 ? ItemEntries[ledger].entry : AccountEntries[ledger].entry;
        if (LinesName(entry, &SaleLine::Account, account)) return true;
    }
    return false;
}

bool SaleEntryNamesItem(int16_t kind, int16_t item) {
    const SaleEntry* entry = EntryOfKind(kind);
    // The window must be open and its document must name the item. A kind outside the four entry
    // windows gives false.
    return entry != nullptr && FindWindowKind(kind) >= 0 && LinesName(*entry, &SaleLine::Item, item);
}

bool SaleEntryNamesJob(int16_t kind, int16_t job) {
    const SaleEntry* entry = EntryOfKind(kind);
    return entry != nullptr && FindWindowKind(kind) >= 0 && LinesName(*entry, &SaleLine::Job, job);
}

// Frees what the four entries hold without going through the windows. The texts and the breakdown
// go before the header that holds their handles, and each line's text before the line block.
void ReleaseSaleEntriesForTest() {
    auto release = [](SaleEntry& entry) {
        for (int16_t i = 0; i < SaleLineCount(entry.lines); ++i) DisposeAndClear(&SaleLinesOf(entry.lines)[i].Text);
        DisposeAndClear(&entry.lines);
        if (entry.header == nullptr) return;
        SaleHeader* h = SaleHeaderOf(entry.header);
        for (Handle* text : {&h->ShipToText, &h->MemoText, &h->PaymentMemoText, &h->PaymentPayeeText, &h->Breakdown}) {
            DisposeAndClear(text);
        }
        DisposeAndClear(&entry.header);
    };
    for (int16_t ledger = 0; ledger < 2; ++ledger) {
        release(ItemEntries[ledger].entry);
        release(AccountEntries[ledger].entry);
    }
}

void InstallAccountEntry();

namespace {

// The comment and delivery method that an open window's document names
// keep their entries from being deleted under it.
bool HeldBy(Handle header, HeldListEntries* held) {
    if (header == nullptr) return false;
    held->comment = SaleHeaderOf(header)->Comment;
    held->deliveryMethod = SaleHeaderOf(header)->DeliveryMethod;
    return true;
}
bool SalesEntryHolds(HeldListEntries* held) { return HeldBy(ItemEntries[kSalesLedger].entry.header, held); }
bool PurchaseEntryHolds(HeldListEntries* held) { return HeldBy(ItemEntries[kPurchasesLedger].entry.header, held); }
bool TemplateBeingMemorisedHolds(HeldListEntries* held) { return HeldBy(RecurringSaleHeader, held); }

}  // namespace

// Enters the handlers for both kinds. Most are shared and find their ledger from the current
// window. Open and Show need one function per kind, because they run before that window need be
// current.
void InstallSaleEntryWindows() {
    for (int16_t kind : {SalesItemEntryWindow, PurchaseItemEntryWindow}) {
        HandlerTable[kRefresh][kind] = KindHandler(ItemEntryRefresh);
        HandlerTable[kScrollRows][kind] = KindHandler(ItemEntryScrollRows);
        HandlerTable[kPaint][kind] = KindHandler(ItemEntryPaint);
        HandlerTable[kFieldEdit][kind] = KindHandler(ItemEntryFieldEdit);
        HandlerTable[kClick][kind] = KindHandler(ItemEntryClick);
        HandlerTable[kToggle][kind] = KindHandler(ItemEntryToggle);
        HandlerTable[kButton][kind] = KindHandler(ItemEntryButton);
        HandlerTable[kClose][kind] = KindHandler(ItemEntryClose);
        HandlerTable[kSave][kind] = KindHandler(ItemEntrySave);
        HandlerTable[kNotify][kind] = KindHandler(ItemEntryNotify);
        HandlerTable[kErase][kind] = KindHandler(ItemEntryErase);
        HandlerTable[kRecap][kind] = KindHandler(ItemEntryRecap);
        HandlerTable[kScrollToField][kind] = KindHandler(ItemEntryScrollToField);
    }
    HandlerTable[kOpen][SalesItemEntryWindow] = KindHandler(SalesItemEntryOpen);
    HandlerTable[kOpen][PurchaseItemEntryWindow] = KindHandler(PurchaseItemEntryOpen);
    HandlerTable[kShow][SalesItemEntryWindow] = KindHandler(SalesItemEntryShow);
    HandlerTable[kShow][PurchaseItemEntryWindow] = KindHandler(PurchaseItemEntryShow);
    SetVatEntrySource(SalesItemEntryWindow, SalesVatSource);
    SetVatEntrySource(PurchaseItemEntryWindow, PurchasesVatSource);
    // The account entry windows are installed from here, so callers need just this one call.
    InstallAccountEntry();
    Modules.SaleEntryNamesAccount = SaleEntryNamesAccount;
    SetListEntryHolder(SalesItemEntryWindow, SalesEntryHolds);
    SetListEntryHolder(PurchaseItemEntryWindow, PurchaseEntryHolds);
    // A template being memorised has no entry window of its own, so its header is held under the
    // schedule window's kind.
    SetListEntryHolder(RecurringScheduleWindow, TemplateBeingMemorisedHolds);
}
