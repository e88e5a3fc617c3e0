// ageingwindow.cpp -- Analyse Debtors (window kind 52) and Analyse
// Creditors (53): the aged balances of the customers or suppliers, of one
// card's documents or of one document's journal lines, with the totals
// of the list above it.
//
// Display items: rows of ten from 1001 (0 the zoom arrow, 1 its click
// area, 2 the card's name, 3 the document number or the line's
// reference, 4 the date, 5 the total, 6 to 9 the buckets); 161 to 165
// the totals, 166 to 170 each bucket's share of the total; 201 to 203
// the modes' captions; 204 the card, 205 the document; 207 to 210
// frames; 221 to 226 head the amount columns (by the document date or by
// the due date), 228 and 229 the columns of the mode.
#include <algorithm>
#include <cstring>

#include "app/framework.h"
#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/handlers.h"
#include "app/lookups.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/numbertext.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "ledger/recordio.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/resource.h"
#include "platform/wintable.h"
#include "trading/ageing.h"
#include "trading/sales.h"
#include "trading/store.h"
#include "trading/trading.h"
#include "trading/windowkit.h"

namespace {

// Draws the analysis of customers or suppliers and turns clicks, typed choices and drill-downs
// into changes of its mode, card and document. That state is kept per ledger in globals, and most
// handlers work the ledger out from the kind of the current window, so their window has to be
// current. A change of the state posts a list change to have the rows rebuilt later; AgeingRefresh
// ties the list's records to the row items, and painting works the amounts out afresh from the
// store. Closing the window puts the state back to all cards.
constexpr int16_t kFirstRowItem = 1001, kColumns = 10;
enum Column : int16_t {
    kArrow = 0, kArrowArea = 1, kNameColumn = 2, kNumberColumn = 3, kDateColumn = 4, kTotalColumn = 5,
};
constexpr int16_t kTotalsRow = 161, kSharesRow = 166;
constexpr int16_t kModeCaption = 201, kCardItem = 204, kDocumentItem = 205, kFirstFrame = 207, kLastFrame = 210;
constexpr int16_t kOptionsButton = 206, kOptionsPicture = 998;
// The analysis's texts ('STR#' 20000) and the window's label list.
constexpr int16_t kAgeingTexts = 20000;
constexpr int16_t kDocumentDateHeadings = 2, kDueDateHeadings = 15, kModeHeadings = 9;
constexpr int16_t kHeadingLabels = 6, kFirstHeading = 220;

// The creditors kind follows the debtors kind directly, so the difference is the ledger, 0 or 1.
// The lists and the options windows are reached by the same step, and their constants must keep
// this order.
int16_t LedgerOfKind(int16_t kind) { return int16_t(kind - AnalyseDebtorsWindow); }
int16_t CurrentLedger() { return LedgerOfKind(CurrentWindowEntry()->windowKind); }
int16_t ListOf(int16_t ledger) { return int16_t(SalesByModeList + ledger); }
int16_t OptionsOf(int16_t ledger) { return int16_t(DebtorAgeingOptionsWindow + ledger); }
int16_t RowItem(int16_t row, int16_t column) { return int16_t(kFirstRowItem + kColumns * row + column); }
ListEntry& MainList() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

// Counts the rows the window has items for by probing the click area of each row until one is
// missing, so the rows must be numbered without a gap.
int16_t RowCount() {
    int16_t rows = 0;
    while (KitItemIndex(RowItem(rows, kArrowArea)) >= 0) ++rows;
    return rows;
}
int16_t VisibleRows() {
    int16_t rows = RowCount(), visible = MainList().visibleRows;
    return visible > 0 && visible < rows ? visible : rows;
}
int16_t RecordOfRow(int16_t row) {
    return ListRecord(ListOf(CurrentLedger()), int16_t(MainList().topRow + row));
}

void LabelText(int16_t item, char* out) {
    GetIndString(out, int16_t(1000 + CurrentWindowEntry()->windowKind), item);
}

void DrawHeadings() {
    int16_t ledger = CurrentLedger();
    char text[256];
    int16_t base = AgeingByDueDate[ledger] ? kDueDateHeadings : kDocumentDateHeadings;
    for (int16_t label = 1; label <= kHeadingLabels; ++label) {
        // Six texts follow each base: 2 to 7 for the document date and 15 to 20 for the due date,
        // drawn in items 221 to 226.
        LabelText(int16_t(base + label - 1), text);
        KitDrawLabelText(int16_t(kFirstHeading + label), text, label == kHeadingLabels ? kAlignLeft : kAlignRight);
    }
    for (int16_t label : {int16_t(8), int16_t(9)}) {
        // Labels 8 and 9 take a pair of texts per mode: 9 and 10 for mode 0, 11 and 12 for mode 1,
        // 13 and 14 for mode 2, which ends just before the due-date headings.
        LabelText(int16_t(kModeHeadings + 2 * AgeingMode[ledger] + label - 8), text);
        KitDrawLabelText(int16_t(kFirstHeading + label), text, kAlignLeft);
    }
}

// A row's or the totals' amounts: the total always, a bucket only when
// it holds something.
void DrawAmounts(int16_t firstItem, const double* values) {
    for (int16_t i = 0; i < kAgeingValues; ++i) {
        if (i == 0 || values[i] != 0) KitDrawMoney(int16_t(firstItem + i), values[i]);
    }
}

void DrawShares(const double* totals) {
    // A total of 0 has no shares and must not be divided by; it can occur with filled buckets when
    // amounts of opposite sign cancel out.
    if (totals[0] == 0) return;
    for (int16_t i = 1; i < kAgeingValues; ++i) {
        if (totals[i] == 0) continue;
        char text[256];
        FormatPercent(totals[i] / totals[0] * 100.0, 1, text);
        KitDrawText(int16_t(kSharesRow + i), text, kAlignRight);
    }
}

void DrawTotals() {
    int16_t ledger = CurrentLedger();
    double totals[kAgeingValues];
    ComputeAgeingTotals(ledger, totals);
    // ComputeAgeingTotals does not round, and the tests against 0 further on need it: a remainder
    // of the additions far below a penny would otherwise count as an amount.
    for (double& v : totals) v = Round2(v);
    if (AgeingMode[ledger] == 2) {
        // For the lines of one document the totals stand in the row of the shares, items 166 to
        // 170, and no shares are drawn.
        DrawAmounts(kSharesRow, totals);
        return;
    }
    DrawAmounts(kTotalsRow, totals);
    DrawShares(totals);
}

void DrawDate(int16_t id, Date date, bool period13) {
    char text[256];
    FormatDate(date, period13, text);
    KitDrawText(id, text, kAlignRight);
}

void PaintRow(int16_t row) {
    int16_t record = RecordOfRow(row);
    if (record == 0 || row >= VisibleRows()) return;
    int16_t ledger = CurrentLedger();
    KitDrawZoomArrow(RowItem(row, kArrow));
    char text[256];
    switch (AgeingMode[ledger]) {
    case 0:
        GetCardName(record, text);
        KitDrawText(RowItem(row, kNameColumn), text, kAlignLeft);
        break;
    case 1:
        StoredText(kInvoicesTable, record, InvoiceAt::kNumber, InvoiceAt::kNumberRoom, text);
        KitDrawText(RowItem(row, kNumberColumn), text, kAlignLeft);
        DrawDate(RowItem(row, kDateColumn), ReadRecordLong(kInvoicesTable, record, InvoiceAt::kDate),
                 (uint16_t(StoredWord(kInvoicesTable, record, InvoiceAt::kFlags)) & InvoiceAt::kPeriod13) != 0);
        break;
    default:
        StoredText(kJournalLinesTable, record, LineAt::kReference, LineAt::kReferenceRoom, text);
        KitDrawText(RowItem(row, kNumberColumn), text, kAlignLeft);
        DrawDate(RowItem(row, kDateColumn), ReadRecordLong(kJournalLinesTable, record, LineAt::kDate),
                 (uint16_t(StoredWord(kJournalLinesTable, record, LineAt::kFlags)) & LineAt::kPeriod13) != 0);
        break;
    }
    double values[kAgeingValues];
    ComputeAgeingRow(ledger, record, values);
    DrawAmounts(RowItem(row, kTotalColumn), values);
}

void AgeingRefresh(int16_t reason) {
    int16_t list = ListOf(CurrentLedger());
    // The number of records is taken over, and the scroll bars are brought into step, only for a
    // reason other than 0; with 0 just the records behind the rows are renewed.
    if (reason != 0) SetListCountFromList(kMainListId, list);
    int16_t top = MainList().topRow;
    for (int16_t row = 0; row < RowCount(); ++row) {
        int16_t record = ListRecord(list, int16_t(top + row));
        for (int16_t column = 0; column < kColumns; ++column) {
            // Every item of the row is given the record, which AgeingClick reads back; only the
            // click area of a row that has a record is switched on.
            KitSetItem(RowItem(row, column), record, record != 0 && column == kArrowArea, false);
        }
    }
    KitInvalidateItems();
    if (reason != 0) SyncAllScrollBars();
}

void AgeingScrollRows(int16_t n) {
    int16_t visible = VisibleRows();
    // A positive count paints that many rows at the top, a negative one as many at the bottom:
    // with 12 visible rows, 3 paints rows 0 to 2 and -3 paints rows 9 to 11. Counts beyond the
    // visible rows are cut to them.
    int16_t first = n >= 0 ? 0 : int16_t(std::max(0, visible + n));
    int16_t last = n >= 0 ? std::min(n, visible) : visible;
    for (int16_t row = first; row < last; ++row) PaintRow(row);
}

void AgeingPaint() {
    int16_t ledger = CurrentLedger();
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
    KitDrawPicture(kOptionsButton, kOptionsPicture);
    char text[256];
    for (int16_t mode = 0; mode < 3; ++mode) {
        // Text 1 serves both ledgers; the other modes have a pair with the creditors' text first,
        // so mode 1 takes 3 or 2 and mode 2 takes 5 or 4.
        GetIndString(text, kAgeingTexts, mode == 0 ? int16_t(1) : int16_t(2 * mode + 1 - ledger));
        KitDrawLabelText(int16_t(kModeCaption + mode), text, kAlignLeft);
        if (mode == AgeingMode[ledger]) KitInvert(int16_t(kModeCaption + mode));
    }
    if (AgeingMode[ledger] >= 1) {
        GetCardName(AgeingCard[ledger], text);
        KitDrawText(kCardItem, text, kAlignLeft);
    }
    if (AgeingMode[ledger] == 2) {
        StoredText(kInvoicesTable, AgeingDocument[ledger], InvoiceAt::kNumber, InvoiceAt::kNumberRoom, text);
        KitDrawText(kDocumentItem, text, kAlignLeft);
    }
    DrawHeadings();
    DrawTotals();
    for (int16_t row = 0; row < VisibleRows(); ++row) PaintRow(row);
}

void AgeingOpen(int16_t kind) {
    if (!OpenWindowKind(kind) || WindowOpenFlag) return;
    CurrentWindowIndex = FindWindowKind(kind);
    SetPort(CurrentWindowEntry()->window);
    // The window is made current before its items are set, and the list has to be built before
    // AgeingRefresh takes its count.
    EnsureListBuilt(ListOf(LedgerOfKind(kind)));
    KitSetItem(kOptionsButton, 0, true, false);
    int16_t ledger = LedgerOfKind(kind);
    for (int16_t mode = 0; mode < 3; ++mode) KitSetItem(int16_t(kModeCaption + mode), 0, true, false);
    KitSetItem(kCardItem, AgeingCard[ledger], true, false);
    KitSetItem(kDocumentItem, AgeingDocument[ledger], true, false);
    AgeingRefresh(1);
}

// A new analysis, or one asked for again while in front, offers its
// options; one open behind other windows only comes to the front.
void AgeingOpenWithOptions(int16_t kind) {
    AgeingOpen(kind);
    if (AbortFlag || FindWindowKind(kind) < 0) return;
    if (!WindowOpenFlag || WindowFrontFlag) PostDeferred(QueueOpen, OptionsOf(LedgerOfKind(kind)));
}
void AnalyseDebtorsOpen() { AgeingOpenWithOptions(AnalyseDebtorsWindow); }
void AnalyseCreditorsOpen() { AgeingOpenWithOptions(AnalyseCreditorsWindow); }

// Negative: the documents of card -value; positive: the lines of that
// document, whose card becomes the card shown. The window opens (or comes
// to the front) in that mode and its list is rebuilt on the next turn.
void AgeingShow(int16_t kind, int16_t value) {
    int16_t ledger = LedgerOfKind(kind);
    // The state is set before the window opens, because a new window builds its list and sets its
    // card and document items from it. A value of 0 leaves the analysis as it was.
    if (value < 0) {
        AgeingMode[ledger] = 1;
        AgeingCard[ledger] = int16_t(-value);
        AgeingDocument[ledger] = 0;
    } else if (value > 0) {
        AgeingMode[ledger] = 2;
        AgeingDocument[ledger] = value;
        AgeingCard[ledger] = StoredWord(kInvoicesTable, value, InvoiceAt::kCard);
    }
    AgeingOpen(kind);
    if (AbortFlag) return;
    PostDeferred(QueueListChanged, ListOf(ledger));
    CurrentWindowIndex = FindWindowKind(kind);
    if (CurrentWindowIndex >= 0) KitInvalidateItems();
}
void AnalyseDebtorsShow(int16_t value) { AgeingShow(AnalyseDebtorsWindow, value); }
void AnalyseCreditorsShow(int16_t value) { AgeingShow(AnalyseCreditorsWindow, value); }

void EnterAgeingField(int16_t id) {
    // The edit mode goes first, as AgeingFieldEdit tells the field by it.
    KitSetEditMode(id);
    EditCurrentField(true);
}

// The analysis of all cards (0), of one card's documents (1) or of one
// document's lines (2); the rows are rebuilt on the next turn.
void ChooseAgeingMode(int16_t mode) {
    int16_t ledger = CurrentLedger();
    if (mode < 0 || mode > 2 || mode == AgeingMode[ledger]) return;
    HideEditField();
    KitSetEditMode(0);
    AgeingMode[ledger] = mode;
    // Going to a wider mode drops the narrower choice: from a document back to its card keeps the
    // card, and back to all cards drops both.
    if (mode == 0) AgeingCard[ledger] = 0;
    if (mode <= 1) AgeingDocument[ledger] = 0;
    KitSetItem(kCardItem, AgeingCard[ledger], true, false);
    KitSetItem(kDocumentItem, AgeingDocument[ledger], true, false);
    KitInvalidateItems();
    PostDeferred(QueueListChanged, ListOf(ledger));
    if (mode >= 1) EnterAgeingField(mode == 1 ? kCardItem : kDocumentItem);
}

void AgeingToggle(HWND control) { ChooseAgeingMode(int16_t(GetDlgCtrlID(control))); }

// The card (item 204) or the document (205) typed or looked up: a
// document brings its card with it.
void TakeAgeingChoice(int16_t id, int16_t record) {
    int16_t ledger = CurrentLedger();
    if (id == kCardItem) {
        if (record == AgeingCard[ledger]) return;
        AgeingCard[ledger] = record;
    } else {
        if (record == AgeingDocument[ledger]) return;
        AgeingDocument[ledger] = record;
        if (record != 0) AgeingCard[ledger] = StoredWord(kInvoicesTable, record, InvoiceAt::kCard);
    }
    KitSetItem(kCardItem, AgeingCard[ledger], true, false);
    KitSetItem(kDocumentItem, AgeingDocument[ledger], true, false);
    KitInvalidateItems();
    PostDeferred(QueueListChanged, ListOf(ledger));
}

void AgeingFieldEdit(bool entering) {
    int16_t ledger = CurrentLedger(), id = CurrentWindowEntry()->editMode;
    int16_t result = 0;
    if (id == kCardItem) {
        LookUpCardField(entering, AgeingCard[ledger], int16_t(CustomersList + ledger), &result);
    } else if (id == kDocumentItem) {
        LookUpSalePurchaseField(entering, AgeingDocument[ledger], int16_t(SalesList + ledger), &result);
    } else {
        return;
    }
    // The choice is taken only on leaving the field, and a lookup that ends with the abort flag
    // set leaves the old one in force.
    if (!entering && !AbortFlag) TakeAgeingChoice(id, result);
}

void AgeingNotify(int16_t record) {
    int16_t id = CurrentWindowEntry()->editMode;
    if (record <= 0 || (id != kCardItem && id != kDocumentItem)) return;
    // The field is hidden while the choice changes and entered again after it, so that it starts
    // from the new record.
    HideEditField();
    TakeAgeingChoice(id, record);
    EnterAgeingField(id);
}

void AgeingClick(int16_t index) {
    const DisplayItem& clicked = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = clicked.id;
    if (id == kOptionsButton) {
        if (KitTrackPicture(kOptionsButton, kOptionsPicture)) PostDeferred(QueueOpen, OptionsOf(CurrentLedger()));
        return;
    }
    if (id >= kModeCaption && id < kModeCaption + 3) {
        ChooseAgeingMode(int16_t(id - kModeCaption));
        return;
    }
    if (id == kCardItem || id == kDocumentItem) {
        int16_t mode = id == kCardItem ? int16_t(1) : int16_t(2);
        if (mode != AgeingMode[CurrentLedger()]) ChooseAgeingMode(mode);
        else if (CurrentWindowEntry()->editMode != id) EnterAgeingField(id);
        return;
    }
    if (id < kFirstRowItem || clicked.recno <= 0) return;
    int16_t column = int16_t((id - kFirstRowItem) % kColumns);
    if (column != kArrowArea) return;
    // The arrow itself is the item just before its click area: in the second row a click on 1012
    // tracks 1011.
    if (KitTrackZoomArrow(int16_t(id - 1))) AgeingDrillDown(CurrentLedger(), clicked.recno);
}

void AgeingClose() {
    // The as-of date and the options outlast the window; the mode, card and document are cleared
    // so that the next opening starts with all cards, and its list is built anew.
    int16_t ledger = CurrentLedger();
    AgeingMode[ledger] = 0;
    AgeingCard[ledger] = 0;
    AgeingDocument[ledger] = 0;
    DisposeList(ListOf(ledger));
}

}  // namespace

void InstallAgeingWindows() {
    // One set of handlers serves both kinds, since they find the ledger from the current window.
    // Open and Show may run while another window is current, so each kind has its own small
    // handler that passes the kind on.
    for (int16_t kind : {int16_t(AnalyseDebtorsWindow), int16_t(AnalyseCreditorsWindow)}) {
        HandlerTable[kRefresh][kind] = KindHandler(AgeingRefresh);
        HandlerTable[kScrollRows][kind] = KindHandler(AgeingScrollRows);
        HandlerTable[kPaint][kind] = KindHandler(AgeingPaint);
        HandlerTable[kClick][kind] = KindHandler(AgeingClick);
        HandlerTable[kClose][kind] = KindHandler(AgeingClose);
        HandlerTable[kToggle][kind] = KindHandler(AgeingToggle);
        HandlerTable[kFieldEdit][kind] = KindHandler(AgeingFieldEdit);
        HandlerTable[kNotify][kind] = KindHandler(AgeingNotify);
    }
    HandlerTable[kOpen][AnalyseDebtorsWindow] = KindHandler(AnalyseDebtorsOpen);
    HandlerTable[kOpen][AnalyseCreditorsWindow] = KindHandler(AnalyseCreditorsOpen);
    HandlerTable[kShow][AnalyseDebtorsWindow] = KindHandler(AnalyseDebtorsShow);
    HandlerTable[kShow][AnalyseCreditorsWindow] = KindHandler(AnalyseCreditorsShow);
}
