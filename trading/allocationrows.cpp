// allocationrows.cpp -- the allocation list as its windows show and edit
// it: the cells of the visible rows, the header items the payments and
// returns windows share, the editing of fields 2 to 9 and the clicks.
//
// The list keeps no state: each call gets the window's rows, header and
// amounts (trading/allocation.h holds the sums and the posting).
#include <algorithm>
#include <cstring>

#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "app/numbertext.h"
#include "app/windowkit.h"
#include "app/words.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/allocation.h"
#include "trading/paymentswindow.h"
#include "trading/sales.h"
#include "trading/store.h"

namespace {

constexpr int16_t kColumnRules = 1220;
constexpr int16_t kSaleStatusNames = 532;  // 533 for purchases
constexpr int16_t kJournalPicture = 1130;
constexpr uint16_t kCreditNatured = 0x0004;  // AccountFlags bit 2
constexpr int kCompanyNameChars = 41;
enum Cell : int16_t {
    kNumberCell = 1, kArrowCell = 2, kArrowArea = 3, kStatusCell = 4, kDateCell = 5, kDueCell = 6,
    kDiscountCell = 7, kOwedCell = 8, kAppliedCell = 9,
};

// Visible rows count from 0 and cells from 1, so cell 8 of row 2 is kAllocationFirstCell + 2 *
// kAllocationCells + 7. AllocationRowOfItem and ClickAllocationItem undo this sum, so the three
// have to change together.
int16_t CellItem(int16_t visibleRow, int16_t cell) {
    return int16_t(kAllocationFirstCell + kAllocationCells * visibleRow + cell - 1);
}
int16_t VisibleRows() { return KitVisibleRows(kAllocationCells); }

double BalanceDue(int16_t invoice) { return ReadRecordMoney(kInvoicesTable, invoice, InvoiceAt::kBalanceDue); }
// An amount of the ledger made positive (purchases keep theirs negative).
double Positive(int16_t ledger, double x) { return *SignedAmount(ledger, x); }
// A discount as the user reads and types it: a sale's is kept negative.
double ShownDiscount(int16_t ledger, double x) { return *SignedAmount(ledger == 0 ? 1 : 0, x); }

// A Handle is cast straight to a pointer, with no second dereference, so a null handle comes out
// as a null pointer that callers must test.
const TransactionHeader* HeaderOf(Handle h) { return reinterpret_cast<const TransactionHeader*>(h); }
PostingLine* FirstLineOf(Handle lines) { return reinterpret_cast<PostingLine*>(lines); }
const char* TextOf(Handle h) { return h == nullptr ? "" : reinterpret_cast<const char*>(h); }

// The amount of the first line: its credit, or its debit when it has no
// credit. Journal lines keep both sides positive, so the amount typed in
// field 4 comes back as it was typed, whichever the ledger.
double FirstLineAmount(int16_t, Handle lines) {
    const PostingLine* l = FirstLineOf(lines);
    // Without lines the amount counts as 0, which the header then leaves blank.
    if (l == nullptr) return 0;
    return l->credit != 0 ? l->credit : l->debit;
}

// Finds the record that was stored in the display item when the window set it up: an invoice, an
// account or the company record, depending on the item. An id the window doesn't have gives 0, the
// same answer as an item without a record, so callers test for 0 only.
int16_t ItemRecord(int16_t id) {
    int16_t index = KitItemIndex(id);
    return index < 0 ? int16_t(0) : DisplayItems(CurrentWindowEntry())[index].recno;
}

void DrawCellText(int16_t id, const char* text, int16_t align) { KitDrawText(id, text, align); }

void DrawRow(int16_t visibleRow, int16_t ledger, Handle rows) {
    int16_t index = int16_t(KitTopRow() + visibleRow);
    // The row on the screen is turned into a list row by adding the scroll position. Rows past the
    // end of the list draw nothing.
    if (index < 0 || index >= AllocationRowCount(rows)) return;
    const AllocationRow& row = AllocationRowsOf(rows)[index];
    int16_t invoice = row.RowInvoice;
    char text[256];
    StoredText(kInvoicesTable, invoice, InvoiceAt::kNumber, InvoiceAt::kNumberRoom, text);
    DrawCellText(CellItem(visibleRow, kNumberCell), text, kAlignLeft);
    KitDrawZoomArrow(CellItem(visibleRow, kArrowCell));
    // One flags word gives both the status and the mark for period 13, which the date's text needs
    // further down.
    uint16_t flags = uint16_t(StoredWord(kInvoicesTable, invoice, InvoiceAt::kFlags));
    // The status bits count from 0 but string list items count from 1. The ledger, 0 or 1, picks
    // list 532 or 533.
    GetIndString(text, int16_t(kSaleStatusNames + ledger), int16_t((flags & InvoiceAt::kStatusMask) + 1));
    DrawCellText(CellItem(visibleRow, kStatusCell), text, kAlignLeft);
    FormatDate(ReadRecordLong(kInvoicesTable, invoice, InvoiceAt::kDate), (flags & InvoiceAt::kPeriod13) != 0, text);
    DrawCellText(CellItem(visibleRow, kDateCell), text, kAlignRight);
    double due = BalanceDue(invoice);
    // SetAllocationRowItems gives these two cells record 0 in a read-only window, and that is what
    // keeps the balance due and the amount owed blank there.
    if (ItemRecord(CellItem(visibleRow, kDueCell)) != 0) {
        KitDrawMoney(CellItem(visibleRow, kDueCell), Positive(ledger, due));
        // The discount has the opposite sign to the balance, so adding it reduces the debt. A sale
        // with 110 due and a discount of -10 shows 100; a purchase with -110 and 10 also shows
        // 100.
        KitDrawMoney(CellItem(visibleRow, kOwedCell), Positive(ledger, Round2(due + row.RowDiscount)));
    }
    // Zero discounts and zero applied amounts are left blank rather than drawn as 0.
    if (row.RowDiscount != 0) KitDrawMoney(CellItem(visibleRow, kDiscountCell), ShownDiscount(ledger, row.RowDiscount));
    if (row.RowAppliedAmount != 0) KitDrawMoney(CellItem(visibleRow, kAppliedCell), row.RowAppliedAmount);
}

void DrawMemoText(int16_t id, Handle text, bool wrap) {
    if (wrap) KitDrawTextBox(id, TextOf(text));
    else KitDrawText(id, TextOf(text), kAlignLeft);
}

void DrawAccountName(int16_t id) {
    int16_t account = ItemRecord(id);
    char name[256];
    GetAccountName(account, name);
    // An item that can't be clicked shows the bare name; an active one gets the look of a pop-up
    // field, so that the user sees the account can be chosen.
    if (!KitItemActive(id)) {
        KitDrawText(id, name, kAlignLeft);
        return;
    }
    RECT r = KitItemRect(id);
    KitUseDataFont();
    DrawPopUpFieldStd(&r, name);
}

void DrawAccountBalance(int16_t id) {
    int16_t account = ItemRecord(id);
    if (account == 0) return;
    double balance = ReadRecordMoney(kAccountsTable, account, AccountFieldAt(AccountField::kBalance));
    uint16_t flags = uint16_t(ReadRecordWord(kAccountsTable, account, AccountAt::kFlags));
    // Accounts with the credit bit have their balance passed through SignedAmount with 1, the same
    // treatment as a purchase's amounts.
    KitDrawMoney(id, *SignedAmount((flags & kCreditNatured) ? 1 : 0, balance));
}

void DrawCompanyName(int16_t id) {
    int16_t record = ItemRecord(id);
    if (record == 0) return;
    char company[256] = "";
    Handle r = GetRecord(kSettingsTable, record);
    // The name is copied out while the record is held, because the pointer into it is not used
    // after ReleaseRecord.
    CopyStringMax(reinterpret_cast<const char*>(r) + CompanyRecordAt::kCompanyName, company, kCompanyNameChars);
    ReleaseRecord(kSettingsTable, record);
    KitDrawText(id, company, kAlignCentre);
}

// The amount the edit proposes for field 4: what would balance the
// allocation when some of it is not applied yet.
double ProposedAmount(const AllocationEdit& e) {
    // With 500 entered and 120 of it unapplied, the proposal is 380, which leaves nothing
    // unapplied once accepted. An overallocation of 50 (unapplied -50) proposes 550. A result of 0
    // or less is not proposed, and the entered amount stays.
    double value = FirstLineAmount(e.ledger, e.lines);
    if (e.sideFlag == 0 && *e.unapplied != 0 && value - *e.unapplied > 0) value = Round2(value - *e.unapplied);
    // The limit comes last so that it also caps a raised proposal. An amountLimit of 0 means there
    // is no limit.
    if (e.amountLimit != 0 && value > e.amountLimit) value = e.amountLimit;
    return value;
}

void LoadMoney(double value) {
    // Zero leaves the buffer empty, so the field opens blank instead of showing 0.00.
    EditBuffer[0] = 0;
    if (value != 0) FormatNumber(value, 2, EditBuffer);
}
// Text that does not parse counts as 0. ParsedAmount is read only after ParseAmount has succeeded,
// and the rounding to cents lets the callers compare amounts with == and !=.
double TypedMoney() { return ParseAmount(EditBuffer, 2) ? Round2(ParsedAmount) : 0; }

void RedrawRowCell(int16_t row, int16_t cell) {
    // Takes a row of the list, not of the screen. A row scrolled out of view needs no redraw, as
    // DrawRow reads its figures afresh when it appears.
    int16_t visible = int16_t(row - KitTopRow());
    if (visible >= 0 && visible < VisibleRows()) InvalDisplayItemById(CellItem(visible, cell), 0);
}

// Takes over the amount typed in field 4. The caller has already checked that the lines exist, so
// the first line is written without a test for null.
void LeaveAmount(const AllocationEdit& e) {
    double typed = TypedMoney();
    // Too large an amount is reported and then cut to the limit, not refused, so the steps below
    // work with the corrected figure.
    if (e.amountLimit != 0 && typed > e.amountLimit) {
        char word[256];
        GetIndString(word, kAllocationMessages, e.ledger == 0 ? kAllocWordReceived : kAllocWordPaid);
        MessageAlertParam(word, "", "", "", kAllocationMessages, kAllocOverAmountLimit);
        typed = e.amountLimit;
    }
    double old = FirstLineAmount(e.ledger, e.lines);
    // The comparison is with the stored amount, not with the proposal. Accepting a proposal of 380
    // over a stored 500 is therefore a change and is recorded as one.
    if (typed == old) return;
    *e.changed = 1;
    // The unapplied amount moves by the difference: 120 - 500 + 380 = 0. This must use the old
    // amount before the line is overwritten below. With another sideFlag, the unapplied amount
    // plays no part.
    if (e.sideFlag == 0) {
        *e.unapplied = Round2(*e.unapplied - old + typed);
        if (AllocatesAutomatically() && *e.unapplied != 0) AllocateAutomatically(e.ledger, e.unapplied, e.extra, e.rows);
    }
    PostingLine* l = FirstLineOf(e.lines);
    // Both sides are cleared first so that only one holds an amount, which FirstLineAmount relies
    // on when it prefers the credit. The debit is used when sideFlag equals the ledger.
    l->debit = l->credit = 0;
    if (e.sideFlag == e.ledger) l->debit = typed;
    else l->credit = typed;
}

void EditText(bool entering, Handle* text, int16_t mode, uint8_t* changed) {
    char buffer[256];
    CopyStringMax(TextOf(*text), buffer, 255);
    char old[256];
    // A copy taken before the edit shows whether the text really changed; without a difference the
    // handle and the changed flag stay as they were.
    CopyString(buffer, old);
    EditTextField(entering, buffer, mode);
    if (entering || std::strcmp(old, buffer) == 0) return;
    // The old handle is freed before a new one is made. An emptied text stays a null handle, which
    // TextOf reads as "".
    DisposeAndClear(text);
    if (buffer[0] != 0) *text = NewStringHandle(buffer);
    *changed = 1;
}

void EditDate(bool entering, const AllocationEdit& e) {
    TransactionHeader* h = reinterpret_cast<TransactionHeader*>(e.header);
    bool p13 = *e.period13 != 0;
    Date old = *e.date;
    EditRangedPeriodDateField(entering, e.date, &p13);
    // After an abort the header keeps its date and the discounts are not touched.
    if (entering || AbortFlag) return;
    *e.period13 = p13 ? 1 : 0;
    // The date is held twice, in the window's variable and in the header to be posted, and both
    // must agree. Copying comes before the test below, so a change of period 13 alone is stored
    // too.
    h->date = *e.date;
    h->period13 = *e.period13;
    if (old == *e.date) return;
    for (int16_t i = 0; i < AllocationRowCount(e.rows); ++i) {
        AllocationRow& r = AllocationRowsOf(e.rows)[i];
        // A new date brings each row the discount that DiscountAvailable now gives, replacing one
        // typed by hand. The owed cell is redrawn along with the discount because it is derived
        // from it.
        double discount = DiscountAvailable(r.RowInvoice);
        if (discount == r.RowDiscount) continue;
        r.RowDiscount = discount;
        RedrawRowCell(i, kDiscountCell);
        RedrawRowCell(i, kOwedCell);
    }
}

}  // namespace

int16_t AllocationRowOfItem(int16_t id) {
    if (id < kAllocationFirstCell) return -1;
    // The division drops the cell within the row, so all cells of a row give the same answer; the
    // scroll position then makes it a row of the list. Header items give -1.
    return int16_t(KitTopRow() + (id - kAllocationFirstCell) / kAllocationCells);
}

// Called with entering true to fill EditBuffer and with false to take the result back. Where
// sideFlag is 0, the edits keep one balance: the amount equals the applied amounts plus the extra
// plus what is unapplied, so a change to one part is always offset in *e.unapplied.
void EditAllocationField(bool entering, int16_t field, const AllocationEdit& e) {
    TransactionHeader* h = reinterpret_cast<TransactionHeader*>(e.header);
    if (h == nullptr || e.lines == nullptr) return;
    int16_t count = AllocationRowCount(e.rows);
    // The row is null when nothing valid is selected, and the two row fields then do nothing.
    AllocationRow* row = e.currentRow >= 0 && e.currentRow < count ? &AllocationRowsOf(e.rows)[e.currentRow] : nullptr;
    switch (field) {
    case kAllocReferenceField: EditRequiredTextField(entering, h->reference); break;
    case kAllocDateField: EditDate(entering, e); break;
    case kAllocAmountField:
        if (entering) {
            SetMoneyEntry(15, 2);
            LoadMoney(ProposedAmount(e));
        } else {
            LeaveAmount(e);
        }
        break;
    case kAllocPayeeField: EditText(entering, &h->secondText, 0, e.changed); break;
    case kAllocMemoField: EditText(entering, &h->memo, 1, e.changed); break;
    case kAllocDiscountField:
        if (row == nullptr) break;
        if (entering) {
            SetMoneyEntry(15, 2);
            // A discount can be typed with a minus sign, unlike the applied and extra amounts,
            // which are raised to 0 on leaving.
            AllowNegativeChars();
            LoadMoney(ShownDiscount(e.ledger, row->RowDiscount));
        } else {
            // The same sign change serves both ways: 10 typed for a sale is stored as -10 and
            // shown as 10 again.
            double discount = Round2(ShownDiscount(e.ledger, TypedMoney()));
            if (discount == row->RowDiscount) break;
            row->RowDiscount = discount;
            *e.changed = 1;
            RedrawRowCell(e.currentRow, kOwedCell);
        }
        break;
    case kAllocAppliedField:
        if (row == nullptr) break;
        if (entering) {
            SetMoneyEntry(15, 2);
            double owed = Positive(e.ledger, Round2(BalanceDue(row->RowInvoice) + row->RowDiscount));
            // Proposes all that is still available to this row, but no more than it owes. With 30
            // unapplied, 50 already applied and 70 owed, 80 is available and 70 is proposed. An
            // overallocation can't push the proposal below 0.
            double value = Round2(*e.unapplied + row->RowAppliedAmount);
            LoadMoney(std::max(0.0, std::min(value, owed)));
        } else {
            double typed = std::max(0.0, TypedMoney());
            // Continuing that example, accepting 70 leaves 30 + 50 - 70 = 10 unapplied.
            if (typed == row->RowAppliedAmount) break;
            *e.changed = 1;
            *e.unapplied = Round2(*e.unapplied + row->RowAppliedAmount - typed);
            row->RowAppliedAmount = typed;
        }
        break;
    case kAllocExtraField:
        if (entering) {
            SetMoneyEntry(15, 2);
            // The extra takes up the whole remainder: 5 already there and 20 unapplied propose 25,
            // and accepting that brings the unapplied amount to 0.
            LoadMoney(std::max(0.0, Round2(*e.extra + *e.unapplied)));
        } else {
            double typed = std::max(0.0, TypedMoney());
            if (typed == *e.extra) break;
            *e.changed = 1;
            *e.unapplied = Round2(*e.unapplied + *e.extra - typed);
            *e.extra = typed;
        }
        break;
    default: break;
    }
}

void SetAllocationRowItems(bool redraw, Handle rows, bool readOnly) {
    int16_t count = AllocationRowCount(rows);
    SetListCount(kMainListId, count);
    int16_t top = KitTopRow();
    // Goes through all the rows the window has, not just the filled ones, so that rows past the
    // end of the list lose their old record and can't be clicked.
    for (int16_t v = 0; v < KitRowCount(kAllocationCells); ++v) {
        int16_t index = int16_t(top + v);
        int16_t invoice = index < count ? AllocationRowsOf(rows)[index].RowInvoice : int16_t(0);
        for (int16_t cell = kNumberCell; cell <= kAppliedCell; ++cell) {
            int16_t recno = invoice;
            // DrawRow and ItemRecord read this 0 as a sign to leave the cell blank.
            if (readOnly && (cell == kDueCell || cell == kOwedCell)) recno = 0;
            // The arrow's area stays active in a read-only window, so the invoice can still be
            // opened from there; only the two amounts are locked.
            bool enterable = invoice != 0 &&
                             (cell == kArrowArea || (!readOnly && (cell == kDiscountCell || cell == kAppliedCell)));
            KitSetItem(CellItem(v, cell), recno, enterable, redraw);
        }
    }
}

void DrawAllocationRows(int16_t count, int16_t ledger, Handle rows) {
    DrawColumnLines(kColumnRules);
    int16_t visible = VisibleRows();
    // A negative count draws that many rows from the bottom: with 10 visible, -3 draws rows 7 to
    // 9, while 3 draws rows 0 to 2. Both are held within the visible rows.
    int16_t first = count >= 0 ? 0 : int16_t(std::max(0, visible + count));
    int16_t last = count >= 0 ? std::min(count, visible) : visible;
    for (int16_t v = first; v < last; ++v) DrawRow(v, ledger, rows);
}

void DrawAllocationHeader(int16_t firstId, int16_t lastId, int16_t ledger, int16_t card, double extra,
                          Handle header, Handle lines, bool signFlag) {
    const TransactionHeader* h = HeaderOf(header);
    if (h == nullptr) return;
    char text[256];
    // Only the last two digits of an id decide what is drawn, so windows with different hundreds
    // share this code. Ids the window lacks are skipped.
    for (int16_t id = firstId; id <= lastId; ++id) {
        int16_t index = KitItemIndex(id);
        if (index < 0) continue;
        int16_t recno = DisplayItems(CurrentWindowEntry())[index].recno;
        switch (id % 100) {
        case 1: KitDrawZoomArrow(id); break;
        case 3:
            if (recno != 0) KitDrawZoomArrow(id);
            break;
        case 5: KitDrawPicture(id, kJournalPicture); break;
        case 11:
        case 24:
            GetCardName(card, text);
            KitDrawText(id, text, kAlignLeft);
            break;
        case 12:
        case 21: KitDrawText(id, h->reference, kAlignLeft); break;
        case 13:
        case 22:
            FormatDate(h->date, h->period13 != 0, text);
            KitDrawText(id, text, kAlignLeft);
            break;
        case 14:
        case 23: {
            // signFlag turns the sign for display only; the line itself keeps its amount.
            double amount = Round2(FirstLineAmount(ledger, lines) * (signFlag ? -1 : 1));
            if (amount != 0) KitDrawMoney(id, amount);
            break;
        }
        case 16:
        case 26: DrawMemoText(id, h->memo, false); break;
        case 19:
            // Without a card there is nobody for the extra amount to belong to, so it stays blank.
            if (card != 0) KitDrawMoney(id, extra);
            break;
        case 25: DrawMemoText(id, h->secondText, true); break;
        case 33: DrawAccountName(id); break;
        case 34: DrawAccountBalance(id); break;
        case 35: {
            const PostingLine* l = FirstLineOf(lines);
            // The amount is written in words only for a first line that is marked to print and has
            // a credit.
            if (l == nullptr || !l->print || l->credit == 0) break;
            AmountInWords(l->credit, text);
            KitDrawTextBox(id, text);
            break;
        }
        case 36: DrawCompanyName(id); break;
        case 51: case 52: case 53: case 54: KitFrame(id, true); break;
        case 55: case 56: KitFrame(id, false); break;
        case 61: KitFrameDouble(id); break;
        default: break;
        }
    }
}

// Returns the number of the field to edit, or 0 when the click was dealt with here or hit nothing
// editable. *currentRow changes only when a discount or applied cell is returned.
int16_t ClickAllocationItem(int16_t ledger, int16_t index, int16_t* currentRow, int16_t journalType) {
    const DisplayItem& clicked = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = clicked.id;
    if (id >= kAllocationFirstCell) {
        int16_t cell = int16_t((id - kAllocationFirstCell) % kAllocationCells + 1);
        int16_t row = AllocationRowOfItem(id);
        if (clicked.recno == 0) return 0;
        if (cell == kArrowArea) {
            // The clickable area lies one id above the arrow that is drawn, so the arrow to track
            // is id - 1. The same holds for the header's arrows.
            if (KitTrackZoomArrow(int16_t(id - 1))) {
                int16_t kind = ledger == 0 ? SearchByInvoiceWindow : SearchByPurchaseWindow;
                // The low word carries the window kind and the high word the record to show.
                PostDeferred(QueueShow, MAKELONG(kind, uint16_t(clicked.recno)));
            }
            return 0;
        }
        if ((clicked.flags & kItemActive) == 0) return 0;
        *currentRow = row;
        return cell == kAppliedCell ? kAllocAppliedField : kAllocDiscountField;
    }
    switch (id % 100) {
    case 2:
    case 4: {
        int16_t arrow = int16_t(id - 1);
        if (!KitTrackZoomArrow(arrow)) return 0;
        // The record is kept in the arrow's item, not in the area that was clicked.
        int16_t record = ItemRecord(arrow);
        if (record == 0) return 0;
        PostDeferred(QueueShow, MAKELONG(id % 100 == 2 ? SearchByAccountWindow : CardFileEntryWindow, uint16_t(record)));
        return 0;
    }
    case 5:
        if (KitTrackPicture(id, kJournalPicture)) {
            // Set before posting, since the journals window opens later from the queue.
            JournalType = journalType;
            PostDeferred(QueueOpen, JournalsWindow);
        }
        return 0;
    default: break;
    }
    int16_t mod = int16_t(id % 100);
    if (mod >= 11 && mod <= 19) return int16_t(mod - 10);
    // The second layout has its fields in another order: 21 to 23 are reference, date and amount
    // (2 to 4), and 24 is the card (1). DrawAllocationHeader pairs the same ids, so both must
    // agree.
    static const int16_t kOthers[] = {2, 3, 4, 1, 5, 6};  // ids ending in 21 to 26
    if (mod >= 21 && mod <= 26) return kOthers[mod - 21];
    return 0;
}
