// journals.cpp -- the Journals window (kind 56).
//
// Selection list 34 (the list layer builds it from JournalType and
// JournalsRange) holds, per transaction, -(its first line) as a heading
// marker, the numbers of its lines in the range, then 0 as a separator.
// Each visible row is eleven fixed items from 1001 (1001 + 11 x row +
// column), whose records Refresh sets from the list entry of the row:
//
//   column  heading row (-f)          line row (e)       separator (0)
//   0       f, when f has a source    -                  -
//   1       f, active when it has one -                  -
//   2       f, when all journals      -                  -
//   3, 4    f (date, memo)            -                  -
//   5, 6    -                         e (reference, account)
//   7, 8    -                         e (debit / credit)
//   9       -                         e's job
//   10      -                         -                  1 (dotted line)
//
// Items: 201 the journal pop-up ('STR#' 3001), 202 and 203 the dates,
// 204 to 206 frames; label 4 is highlighted while all journals show.
// Posting and deleting post notice 34 for lines of the journal shown in
// the range (ledger/notices.cpp reads Watched.journalsRange).
#include "ledger/journals.h"

#include <algorithm>

#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/windowkit.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wintable.h"

// Lists the transactions of one journal, or of all, between two dates, and opens a transaction
// when its heading is clicked. Opening the window, choosing a journal or changing a date updates
// JournalType or JournalsWindowRange, then posts a notice for the list. Refreshing binds list
// entries to the fixed cells of the visible rows. Painting and clicks then work from the records
// held by those cells, so a row must be bound before it is drawn. JournalsShown remembers the
// journal last put on show, because another caller may overwrite JournalType before reopening the
// window.
int16_t JournalsShown = -1;
// The master copy of the range, edited by the two date fields; PublishRange derives the other two
// from it.
JournalRange JournalsWindowRange = {};

namespace {

constexpr int16_t kKind = JournalsWindow;
constexpr int16_t kJournalPopUp = 201, kFromDate = 202, kToDate = 203, kFirstFrame = 204, kLastFrame = 206;
constexpr int16_t kAllJournalsLabel = 4;
constexpr int16_t kFirstRowItem = 1001, kColumns = 11;
enum Column : int16_t {
    kArrowColumn = 0, kHeadingColumn = 1, kJournalColumn = 2, kDateColumn = 3, kMemoColumn = 4,
    kReferenceColumn = 5, kAccountColumn = 6, kDebitColumn = 7, kCreditColumn = 8, kJobColumn = 9,
    kSeparatorColumn = 10,
};
constexpr int16_t kJournalChoices = 3001;
constexpr int16_t kJournalsMessages = 20022, kAwaitsPrintingItem = 1;
constexpr int16_t kAllJournals = 3;
constexpr int16_t kJournalsNotice = JournalsList;
// Unscaled distance from the top of the cell; DrawSeparator scales it before use.
constexpr int16_t kSeparatorOffset = 5;

int16_t RowItem(int16_t row, int16_t column) { return KitRowItem(kColumns, row, column); }
int16_t RowCount() { return KitRowCount(kColumns); }

// The list and the watched range follow the window's range.
void PublishRange() {
    JournalsRange = ListRangeOf(JournalsWindowRange);
    Watched.journalsRange = WatchedRangeOf(JournalsWindowRange);
}

// Call this only after JournalType and the published range hold their new values, since the notice
// carries neither.
void PostJournalsNotice() { PostDeferred(QueueListChanged, kJournalsNotice); }

// --- rows -------------------------------------------------------------------------------

void BindHeadingRow(int16_t row, int16_t first) {
    LineCells cells;
    ReadLineCells(first, &cells);
    bool zooms = cells.source != 0;
    // Without a source the arrow cell loses its record as well as its active state, so neither
    // painting nor a click finds a transaction there.
    KitSetItem(RowItem(row, kArrowColumn), zooms ? first : int16_t(0), zooms, false, kRegionStays);
    KitSetItem(RowItem(row, kHeadingColumn), first, zooms, false, kRegionStays);
    bool all = JournalType >= kAllJournals;
    // The journal's name is needed only when headings from several journals can be mixed.
    KitSetItem(RowItem(row, kJournalColumn), all ? first : int16_t(0), all, false, kRegionStays);
    KitSetItem(RowItem(row, kDateColumn), first, true, false, kRegionStays);
    KitSetItem(RowItem(row, kMemoColumn), first, true, false, kRegionStays);
}

void BindLineRow(int16_t row, int16_t line) {
    LineCells cells;
    ReadLineCells(line, &cells);
    bool credit = LineIsCredit(cells);
    KitSetItem(RowItem(row, kReferenceColumn), line, true, false, kRegionStays);
    KitSetItem(RowItem(row, kAccountColumn), line, true, false, kRegionStays);
    KitSetItem(RowItem(row, kDebitColumn), credit ? int16_t(0) : line, !credit, false, kRegionStays);
    KitSetItem(RowItem(row, kCreditColumn), credit ? line : int16_t(0), credit, false, kRegionStays);
    // This cell's record is the job, not the line as in the row's other cells.
    KitSetItem(RowItem(row, kJobColumn), cells.job, cells.job != 0, false, kRegionStays);
}

void JournalsRefresh(int16_t reason) {
    int16_t top = KitTopRow(), count = ListRecordCount(JournalsList);
    for (int16_t row = 0; row < RowCount(); ++row) {
        // All eleven cells are cleared first because the binders set only their own columns. A row
        // that changes from heading to line on scrolling would otherwise keep its old date and
        // memo.
        for (int16_t column = 0; column < kColumns; ++column)
            KitSetItem(RowItem(row, column), 0, false, false, kRegionStays);
        int16_t index = int16_t(top + row);
        // Rows past the end of the list still pass through the loop, so that their old cells are
        // cleared.
        if (index >= count) continue;
        int16_t entry = ListRecord(JournalsList, index);
        // With top 10, row 2 reads index 12; an entry of -340 there binds the heading of the
        // transaction whose first line is 340.
        if (entry < 0) BindHeadingRow(row, int16_t(-entry));
        else if (entry > 0) BindLineRow(row, entry);
        else KitSetItem(RowItem(row, kSeparatorColumn), 1, true, false, kRegionStays);
    }
    KitInvalidateMainList(reason);
}

void DrawSeparator(int16_t id) {
    RECT r = KitItemRect(id);
    int16_t y = kSeparatorOffset;
    ScaleY(&y);
    static const uint8_t kDots[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    PenPat(kDots);
    PortMoveTo(int16_t(r.left), int16_t(r.top + y));
    PortLineTo(int16_t(r.right - 1), int16_t(r.top + y));
    // Restores the pen, so that later lines are not drawn with the dotted pattern.
    PenNormal();
}

void PaintHeading(int16_t row) {
    // The date cell is active in every heading row and in no other, so it tells whether this row
    // is a heading.
    int16_t first = KitActiveRecord(RowItem(row, kDateColumn));
    if (first == 0) return;
    LineCells cells;
    ReadLineCells(first, &cells);
    if (KitActiveRecord(RowItem(row, kArrowColumn)) != 0) DrawLineZoomArrow(RowItem(row, kArrowColumn), first);
    if (KitActiveRecord(RowItem(row, kJournalColumn)) != 0) DrawLineJournal(RowItem(row, kJournalColumn), cells);
    DrawLineDate(RowItem(row, kDateColumn), cells);
    char text[256];
    GetEntryMemoLine(first, text);
    KitDrawText(RowItem(row, kMemoColumn), text, kAlignLeft);
}

void PaintLine(int16_t row) {
    // The reference cell plays the same part for line rows, being active whether the line is a
    // debit or a credit.
    int16_t line = KitActiveRecord(RowItem(row, kReferenceColumn));
    if (line == 0) return;
    LineCells cells;
    ReadLineCells(line, &cells);
    KitDrawText(RowItem(row, kReferenceColumn), cells.reference, kAlignLeft);
    char text[256];
    GetAccountName(cells.account, text);
    KitDrawText(RowItem(row, kAccountColumn), text, kAlignLeft);
    int16_t amountColumn = LineIsCredit(cells) ? kCreditColumn : kDebitColumn;
    DrawLineAmount(RowItem(row, amountColumn), cells, cells.amount, kJournalsMessages, kAwaitsPrintingItem);
    if (cells.job != 0) {
        GetJobNumber(cells.job, text);
        KitDrawText(RowItem(row, kJobColumn), text, kAlignLeft);
    }
}

// A row holds at most one of the three kinds. The parts that find no record draw nothing, and an
// unbound row stays blank.
void PaintRow(int16_t row) {
    PaintHeading(row);
    PaintLine(row);
    if (KitActiveRecord(RowItem(row, kSeparatorColumn)) != 0) DrawSeparator(RowItem(row, kSeparatorColumn));
}

void JournalsScrollRows(int16_t n) { KitScrollRows(kColumns, n, PaintRow); }

void JournalsPaint() {
    // A negative JournalType matches no choice in the pop-up, so nothing is drawn for it.
    if (KitEditedField() != kJournalPopUp && JournalType >= 0) DrawPopUpItem(kJournalPopUp, kJournalChoices, JournalType);
    char text[256];
    FormatDate(JournalsWindowRange.from, JournalsWindowRange.fromIsPeriod13 != 0, text);
    KitDrawText(kFromDate, text, kAlignLeft);
    FormatDate(JournalsWindowRange.to, JournalsWindowRange.toIsPeriod13 != 0, text);
    KitDrawText(kToDate, text, kAlignLeft);
    for (int16_t id = kFirstFrame; id <= kLastFrame; ++id) KitFrame(id, false);
    for (int16_t row = 0; row < KitVisibleRows(kColumns); ++row) PaintRow(row);
}

// --- opening ------------------------------------------------------------------------------

void SetAllJournalsLabel(bool redraw) { KitHighlightLabel(kAllJournalsLabel, JournalType >= kAllJournals, redraw); }

void OpenJournals() {
    // The command or window that opens the journals names its journal in
    // JournalType before it opens the kind.
    int16_t requested = JournalType > kAllJournals ? kAllJournals : JournalType < 0 ? int16_t(0) : JournalType;
    if (!OpenWindowKind(kKind) || !KitMakeKindCurrent(kKind)) return;
    bool wasOpen = WindowOpenFlag != 0;
    // The same journal asked for again keeps the range and list as they are. JournalType is still
    // reset because the caller may have set it out of range: 5 is limited to 3, and 3 must be put
    // back.
    if (wasOpen && requested == JournalsShown) {
        JournalType = JournalsShown;
        return;
    }
    // The date field is put away before the range it shows is replaced. Switching journals through
    // this path also returns the dates to this month.
    HideEditField();
    SetRangeToThisMonth(&JournalsWindowRange);
    PublishRange();
    // The list must exist before its count is taken. It is built with -1, which names no journal,
    // and the requested journal is set before the notice goes out.
    if (!ListIsBuilt(JournalsList)) {
        JournalType = -1;
        BuildList(JournalsList);
    }
    for (int16_t id = kJournalPopUp; id <= kToDate; ++id) KitSetItem(id, 0, true, false, kRegionStays);
    SetListCountFromList(kMainListId, JournalsList);
    JournalType = requested;
    JournalsShown = requested;
    PostJournalsNotice();
    // The edit mode must be set before the field is entered at the end, because JournalsFieldEdit
    // uses it to tell which date is meant.
    KitSetEditMode(kFromDate);
    SetAllJournalsLabel(wasOpen);
    if (wasOpen) {
        InvalDisplayItemById(kJournalPopUp, 1);
        InvalDisplayItemById(kToDate, 1);
    }
    InvalDisplayItemById(kFromDate, 1);
    EditCurrentField(true);
}

// --- fields and clicks ------------------------------------------------------------------------

void JournalsFieldEdit(bool entering) {
    int16_t id = CurrentWindowEntry()->editMode;
    if (id != kFromDate && id != kToDate) return;
    RangeEnd end = id == kFromDate ? kRangeFrom : kRangeTo;
    // The new range is published before the notice is posted, so whoever handles the notice finds
    // the new dates.
    if (EditRangeField(entering, &JournalsWindowRange, end)) {
        PublishRange();
        PostJournalsNotice();
    }
    // Moving on happens only when a field is left by a key; a refused date sets AbortFlag and
    // keeps the cursor where it is.
    if (entering || AbortFlag || KeyAction < kKeyDown) return;
    bool forward = KeyAction != kKeyUp && KeyAction != kKeyShiftTab;
    // Going forward from the second date ends editing instead of returning to the first.
    if (id == kToDate && forward) {
        KitSetEditMode(0);
        return;
    }
    NextField(kFromDate, kToDate);
}

void ClickHeading(int16_t id, int16_t first) {
    // The arrow is tracked even when the click fell on the heading cell beside it: in row 2,
    // heading 1024 gives arrow 1023.
    int16_t arrow = int16_t(id - kHeadingColumn + kArrowColumn);
    if (first != 0 && TrackLineZoomArrow(arrow, first)) ShowLineTransaction(first);
}

void ChooseJournal(int16_t index) {
    // The pop-up works on a local copy, so a cancelled choice leaves JournalType alone. A made
    // choice updates both variables, since OpenJournals compares a request with JournalsShown.
    int16_t chosen = JournalType;
    if (!ClickPopUpItemStd(index, kJournalChoices, &chosen)) return;
    JournalType = chosen;
    JournalsShown = chosen;
    SetAllJournalsLabel(true);
    PostJournalsNotice();
}

void JournalsClick(int16_t index) {
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    int16_t id = item.id;
    if (id >= kFirstRowItem) {
        int16_t column = int16_t((id - kFirstRowItem) % kColumns);
        // Either cell is turned into the heading's id: 1023 is column 0 and gives 1024. A record
        // of 0 makes ClickHeading ignore the click.
        if (column == kArrowColumn || column == kHeadingColumn) ClickHeading(int16_t(id - column + kHeadingColumn), item.recno);
        return;
    }
    if (id == kJournalPopUp) ChooseJournal(index);
    else if (id == kFromDate || id == kToDate) KitSetEditMode(id);
}

}  // namespace

// The handlers take different arguments (a reason, a row count, a flag, an item index), so each
// must stay in the slot that supplies its own.
void InstallJournalsWindow() {
    HandlerTable[kRefresh][kKind] = KindHandler(JournalsRefresh);
    HandlerTable[kScrollRows][kKind] = KindHandler(JournalsScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(OpenJournals);
    HandlerTable[kPaint][kKind] = KindHandler(JournalsPaint);
    HandlerTable[kFieldEdit][kKind] = KindHandler(JournalsFieldEdit);
    HandlerTable[kClick][kKind] = KindHandler(JournalsClick);
}
