// entrykit.cpp -- the steps that both layouts of the sale and purchase
// entry window take alike, each told what differs by its layout's row.
//
//   Erase: locked (3) -> its reversal (4), a new document of the negated
//          amounts under a new number, the window marked changed
//          recorded (2) or order (5) -> deleted when the store allows it
//          new (0), recalled (1), reversal (4) -> dropped, number given back
//   Record -> validated -> RecordSaleEntry -> blanked (and closed when the
//   window was opened for this document)
//
// A new document's number is drawn when it starts and given back when it
// is abandoned (Cancel, Close, Erase), so that a document never recorded
// uses none up; a recorded document keeps its own.
#include "trading/entrykit.h"

#include <algorithm>
#include <cstddef>

#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/pages.h"
#include "data/tables.h"
#include "ledger/allocation.h"
#include "ledger/layouts.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/chequedialog.h"
#include "trading/recurringsale.h"
#include "trading/sales.h"
#include "trading/store.h"
#include "trading/windowkit.h"

namespace {

// Each step fetches the ledger's SaleEntry through the layout's row, branches on its mode and
// calls back into the row for what the layouts do differently. Order matters throughout: the
// current field is left or hidden first, the VAT window is closed before the breakdown it borrowed
// is changed or freed, and a number goes back before ClearWindow frees the header holding it.
// Windows are opened and closed through PostDeferred, so a step finishes on the window it started
// with.
constexpr int16_t kFirstCell = 1001;
constexpr int16_t kSalesJournalCommand = 21111, kPurchasesJournalCommand = 21207;

int16_t KindOf(const EntryLayoutProcs& layout, int16_t ledger) { return int16_t(layout.firstKind + ledger); }
// A current window of any kind but firstKind + 1 counts as sales: with firstKind 26, kind 27 gives
// purchases.
int16_t CurrentLedgerOf(const EntryLayoutProcs& layout) {
    return CurrentWindowEntry()->windowKind == layout.firstKind + 1 ? kPurchasesLedger : kSalesLedger;
}
bool ShownForDocument() { return (CurrentWindowEntry()->windowFlags & kWindowShownByQueue) != 0; }
void CloseIfShownForDocument(int16_t kind) {
    if (ShownForDocument()) PostDeferred(QueueClose, kind);
}

void MemoriseEntry(int16_t ledger, SaleEntry* entry, bool changed) {
    // An untouched new document has nothing to memorise; any other mode qualifies even without
    // changes. The schedule opens only once its buffer is prepared.
    if ((changed || entry->mode != kEntryNew) && PrepareRecurringBuffer(ledger, entry)) {
        PostDeferred(QueueOpen, RecurringScheduleWindow);
    }
}

void RecallTemplates(int16_t kind, bool changed) {
    if (changed) {
        RefuseWhileChanged();
        return;
    }
    // The low word names the window to show, the high word the entry window that asked for the
    // list.
    PostDeferred(QueueShow, MAKELONG(RecurringListWindow, kind));
}

// The locked document in the window becomes its own reversal: a new
// document, under a new number, that negates what the old one carried.
void ReverseEntry(const EntryLayoutProcs& layout, int16_t ledger) {
    WorkingDialog status = ShowWorkingDialog(layout.messages, layout.reversingNow);
    CloseVatWindowOf(KindOf(layout, ledger), layout.VatWindowAsked(ledger));
    SaleEntry& entry = *layout.Entry(ledger);
    SaleHeader* h = SaleHeaderOf(entry.header);
    char old[9];
    // Kept before NextNumber overwrites the field, because the new memo names the document being
    // reversed.
    CopyString(h->Number, old);
    entry.mode = kEntryReversal;
    // From here the buffer no longer refers to the locked document, which stays as it was
    // recorded.
    entry.document = 0;
    layout.NextNumber(ledger, h->Number);
    DisposeAndClear(&h->MemoText);
    h->MemoText = NewMemoText(layout.messages, layout.reversalMemo[ledger], old);
    // Payments belong to the old document, so the reversal starts with none and its balance is
    // worked out from the amounts alone.
    h->PaidToday = h->PaymentsApplied = 0;
    h->HasJournalLines = 0;
    h->VatTotal = RoundTo(-h->VatTotal, 2);
    h->Subtotal = RoundTo(-h->Subtotal, 2);
    NegateBreakdownRows(h->Breakdown);
    for (int16_t i = 0; i < SaleLineCount(entry.lines); ++i) {
        SaleLine& l = SaleLinesOf(entry.lines)[i];
        l.Total = RoundTo(-l.Total, 2);
        // Parts the line from the stored line it was read from, as document 0 does for the whole
        // entry.
        l.StoredLine = 0;
    }
    // Freight enters the balance below but is not negated in this function, so a layout that keeps
    // it must turn it round in this call. Run any later, the balance would still add the old
    // freight.
    if (layout.ReverseOwnFields != nullptr) layout.ReverseOwnFields(ledger);
    // The reversal owes the negation of what the document carried, not
    // its negation twice: a sale of 117.50 is reversed by -117.50.
    h->BalanceDue = RoundTo(h->VatTotal + h->Freight + h->Subtotal, 2);
    // The reversal exists only in the window so far; marked as changed, it makes closing ask
    // before it is lost.
    MarkEntryChanged();
    layout.ShowReversal(ledger);
    HideWorkingDialog(status);
}

// A recorded document (mode 2, or an order) deleted, a new one dropped;
// false when the store refuses the deletion (it said why) or the window
// is gone.
bool DropEntry(const EntryLayoutProcs& layout, int16_t ledger) {
    SaleEntry& entry = *layout.Entry(ledger);
    int16_t kind = KindOf(layout, ledger);
    bool recorded = entry.mode == kEntryRecorded || entry.mode == kEntryOrder;
    // Asked before anything is touched, so a refusal leaves the window and its document as they
    // were.
    if (recorded && !CanDeleteInvoice(entry.document)) return false;
    if (!KitMakeKindCurrent(kind)) return false;
    HideEditField();
    if (recorded) {
        CloseVatWindowOf(kind, layout.VatWindowAsked(ledger));
        // DeleteInvoice takes the index by address; the copy keeps the entry's own field out of
        // its reach.
        int16_t invoice = entry.document;
        // Unposting comes first, while the invoice record is still there.
        UnpostInvoice(invoice);
        DeleteInvoice(&invoice);
    }
    // A recorded invoice keeps its number to the end; an order's and a
    // new document's go back to the counter.
    if (entry.mode != kEntryRecorded) layout.ReturnNumber(ledger, SaleHeaderOf(entry.header)->Number);
    layout.ClearWindow(ledger);
    if (layout.erasingClosesShownWindow) CloseIfShownForDocument(kind);
    return true;
}

}  // namespace

// --- the window's unrecorded changes -----------------------------------------------------------


// --- the life of a document --------------------------------------------------------------------

void GiveEntryNumberBack(const EntryLayoutProcs& layout, int16_t ledger) {
    const SaleEntry& entry = *layout.Entry(ledger);
    if (entry.header == nullptr) return;
    // An order is left out here, unlike in DropEntry: closing its window leaves the order in the
    // store, still using its number.
    if (entry.mode == kEntryNew || entry.mode == kEntryRecalled || entry.mode == kEntryReversal) {
        layout.ReturnNumber(ledger, SaleHeaderOf(entry.header)->Number);
    }
}

bool ValidateEntry(const SaleEntry& entry, bool warnEarlyDate) {
    // Only mode 2 names an old invoice; every other mode, an order included, passes 0.
    int16_t oldInvoice = entry.mode == kEntryRecorded ? entry.document : int16_t(0);
    return ValidateInvoice(warnEarlyDate, oldInvoice, entry.header, entry.lines, RunPaidTodayChequeDialog);
}

bool RecordValidatedEntry(const EntryLayoutProcs& layout, int16_t ledger) {
    CloseVatWindowOf(KindOf(layout, ledger), layout.VatWindowAsked(ledger));
    int16_t invoice = RecordSaleEntry(ledger, layout.Entry(ledger));
    // An invoice index alone is not success: AbortFlag raised on the way also answers false.
    return invoice != 0 && !AbortFlag;
}

// No number is given back here, since the document just recorded now owns it.
bool PutEntryAway(const EntryLayoutProcs& layout, int16_t ledger) {
    int16_t kind = KindOf(layout, ledger);
    if (!KitMakeKindCurrent(kind)) return false;
    layout.ClearWindow(ledger);
    CloseIfShownForDocument(kind);
    return true;
}

bool CancelEntry(const EntryLayoutProcs& layout, int16_t ledger) {
    HideEditField();
    CurrentWindowEntry()->editMode = 0;
    // Cleared before the close is queued, so that CloseEntry finds no changes to ask about.
    ClearEntryChanged();
    if (layout.Entry(ledger)->mode == kEntryRecalled && !ShownForDocument()) {
        GiveEntryNumberBack(layout, ledger);
        layout.ClearWindow(ledger);
        return true;
    }
    PostDeferred(QueueClose, KindOf(layout, ledger));
    return false;
}

bool MemoriseFromButton(int16_t ledger, SaleEntry* entry) {
    EditCurrentField(false);
    if (AbortFlag) return false;
    // The changes are read only after the field has been left, so that they count what was typed
    // last.
    MemoriseEntry(ledger, entry, EntryHasChanges());
    return true;
}

bool RecallFromButton(int16_t kind) {
    EditCurrentField(false);
    if (AbortFlag) return false;
    RecallTemplates(kind, EntryHasChanges());
    return true;
}

void EraseEntry(const EntryLayoutProcs& layout, bool menuTextOnly) {
    int16_t ledger = CurrentLedgerOf(layout);
    SaleEntry& entry = *layout.Entry(ledger);
    // Comes before the test for a document, so the menu text is set for an empty window too.
    if (menuTextOnly) {
        layout.SetEraseText(ledger);
        return;
    }
    if (entry.header == nullptr) return;
    if (entry.mode == kEntryLocked) {
        HideEditField();
        ReverseEntry(layout, ledger);
    } else if (!DropEntry(layout, ledger)) {
        return;
    }
    layout.SetEraseText(ledger);
    // The entry is read again here: its mode is now 4 after a reversal, or 0 after a document was
    // dropped.
    ShowButtonPage(entry.mode, true);
    EditCurrentField(true);
}

void CloseEntry(const EntryLayoutProcs& layout) {
    int16_t ledger = CurrentLedgerOf(layout);
    const SaleEntry& entry = *layout.Entry(ledger);
    // In a quiet close the field is only hidden, not left through EditCurrentField, and no
    // question can hold the close up.
    bool quiet = ShuttingDownFlag || ClosingUnsavedFlag;
    if (quiet) {
        HideEditField();
    } else {
        EditCurrentField(false);
        if (AbortFlag) return;
        if (EntryHasChanges()) {
            AskRecordChanges(entry.mode == kEntryRecorded || entry.mode == kEntryOrder);
            // Cancelled: the field is entered again and nothing has been given back or freed yet.
            if (AbortFlag) {
                EditCurrentField(true);
                return;
            }
        }
    }
    if (!quiet || layout.quietCloseGivesNumberBack) GiveEntryNumberBack(layout, ledger);
    layout.ClearWindow(ledger);
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = 0;
    // Otherwise the next opening of this window would be taken for one made for a single document.
    e->windowFlags &= uint16_t(~kWindowShownByQueue);
    ResetEraseItem();
}

// --- shared drawing and buffer steps -----------------------------------------------------------

double RoundTo(double x, int decimals) { return *RoundReal(decimals, x); }

int16_t EntryAccountClass(int16_t account) {
    // Account 0 is answered without reading the table.
    return account == 0 ? int16_t(-1) : StoredWord(kAccountsTable, account, AccountAt::kClass);
}

void SetEntryCells(int16_t ledger, const SaleEntry& entry, int16_t columns,
                   bool (*enabled)(int16_t ledger, SaleLine& line, int16_t column)) {
    int16_t top = EntryMainList().topRow, count = SaleLineCount(entry.lines);
    int16_t rows = EntryCellRows(columns), visible = EntryVisibleRows(columns);
    for (int16_t row = 0; row < rows; ++row) {
        int16_t line = int16_t(top + row);
        bool held = row < visible && line < count;
        for (int16_t column = 0; column < columns; ++column) {
            // The callback runs only for a held cell, because a row past the lines has no SaleLine
            // to hand it.
            bool enterable = held && enabled(ledger, SaleLinesOf(entry.lines)[line], column);
            // With 5 columns, row 2, column 3 is item 1014; with the list's top at 4 it takes
            // number 7, for line index 6.
            KitSetItem(int16_t(kFirstCell + columns * row + column), held ? int16_t(line + 1) : int16_t(0), enterable, false);
        }
    }
}

bool ScrollEntryToLine(int16_t line, int16_t columns) {
    ListEntry& list = EntryMainList();
    int16_t top = list.topRow, visible = EntryVisibleRows(columns);
    if (line < top) list.topRow = line;
    else if (line >= top + visible) list.topRow = int16_t(line - visible + 1);
    if (list.topRow == top) return false;
    SyncAllScrollBars();
    return true;
}

void ClickEntryJournalButton(int16_t id, int16_t ledger) {
    if (!KitTrackPicture(id, kEntryJournalPicture)) return;
    int16_t command = ledger == kPurchasesLedger ? kPurchasesJournalCommand : kSalesJournalCommand;
    // The command is split into its last two digits and the rest: 21111 travels as 11 and 211,
    // 21207 as 7 and 212.
    PostDeferred(QueueMenuCommand, MAKELONG(command % 100, command / 100));
}

void ReadEntryText(Handle text, char* out) {
    if (text == nullptr) out[0] = 0;
    else CopyStringMax(reinterpret_cast<const char*>(text), out, 255);
}

void InvalidateEntryWindow() {
    KitInvalidateItems();
    KitRedrawControls();
}

// A reference into the window's own list entry, so setting topRow through it scrolls the real
// list.
ListEntry& EntryMainList() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

// Counts rows by probing the first cell of each: with 5 columns, items 1001, 1006, 1011 and so on
// until one is missing. Rows must therefore be numbered without a gap, and columns must be above 0
// for the probe to advance.
int16_t EntryCellRows(int16_t columns) {
    int16_t rows = 0;
    while (KitItemIndex(int16_t(kFirstCell + columns * rows)) >= 0) ++rows;
    return rows;
}

int16_t EntryVisibleRows(int16_t columns) {
    int16_t rows = EntryCellRows(columns), visible = EntryMainList().visibleRows;
    // The list's own count is used only when it lies between 1 and rows - 1; otherwise all the
    // rows that have cells count as visible.
    return visible > 0 && visible < rows ? visible : rows;
}

bool AnswerVatEntry(SaleEntry* entry, SaleVatEntry* vat, int16_t kind, int16_t currentLine, VatWindowEntry* found) {
    if (entry->header == nullptr) return false;
    HeaderToVatEntry(entry->header, kind, vat);
    found->entry = vat;
    // The lines, like the breakdown, are lent and not copied, so the answer holds only while the
    // entry keeps these handles.
    found->lines = entry->lines;
    found->count = SaleLineCount(entry->lines);
    found->currentLine = currentLine;
    return true;
}

void NegateBreakdownRows(Handle breakdown) {
    VatBreakdownRow* rows = reinterpret_cast<VatBreakdownRow*>(breakdown);
    for (int16_t code = 0; rows != nullptr && code < kVatRowCount; ++code) {
        // A row that counts no lines is left as it is, its stored record included.
        if (rows[code].lineCount == 0) continue;
        rows[code].net = RoundTo(-rows[code].net, 2);
        rows[code].vat = RoundTo(-rows[code].vat, 2);
        rows[code].storedRecord = 0;
    }
}

void PaintEntryRows(int16_t n, int16_t visible, int16_t ledger, void (*paint)(int16_t ledger, int16_t row)) {
    // With 10 visible rows, n = 3 paints rows 0 to 2 and n = -3 rows 7 to 9. A larger n is held to
    // the visible rows, and 0 paints none.
    int16_t first = n >= 0 ? 0 : int16_t(std::max(0, visible + n));
    int16_t last = n >= 0 ? std::min(n, visible) : visible;
    for (int16_t row = first; row < last; ++row) paint(ledger, row);
}

void CloseVatWindowOf(int16_t kind, uint8_t* asked) {
    if (!*asked) return;
    *asked = 0;
    CloseVatBreakdownOf(WindowVatBreakdown(kind));
}

void HeaderToVatEntry(Handle header, int16_t kind, SaleVatEntry* vat) {
    const SaleHeader* h = SaleHeaderOf(header);
    vat->breakdown = h->Breakdown;
    vat->total = h->BalanceDue;
    vat->vatTotal = h->VatTotal;
    // Relies on the item layout's kinds 26 and 27 lying below the account layout's 28 and 29. The
    // account layout reports no freight.
    bool itemLayout = kind <= PurchaseItemEntryWindow;
    vat->headerAmount = itemLayout ? h->Freight : 0;
    vat->headerVatCode = itemLayout ? h->FreightVatCode : int16_t(0);
    vat->lineSize = int32_t(sizeof(SaleLine));
    // Size and offsets let the VAT code find the total and VAT code in each line without knowing
    // SaleLine.
    vat->totalAt = int32_t(offsetof(SaleLine, Total));
    vat->vatCodeAt = int32_t(offsetof(SaleLine, VatCode));
}

void VatEntryToHeader(const SaleVatEntry& vat, Handle header) {
    SaleHeader* h = SaleHeaderOf(header);
    // Totals are taken back only while the VAT entry still mirrors this header's breakdown; after
    // the breakdown was replaced they would belong to another document. Freight and its code are
    // not copied back.
    if (vat.breakdown != h->Breakdown) return;
    h->BalanceDue = vat.total;
    h->VatTotal = vat.vatTotal;
}

Handle NewMemoText(int16_t list, int16_t item, const char* name) {
    char text[512];
    GetIndString(text, list, item);
    ConcatString(text, name, text);
    // The buffer has room for text and name joined; the memo is then cut to 255 characters. The
    // caller owns the handle returned.
    text[255] = 0;
    return NewStringHandle(text);
}
