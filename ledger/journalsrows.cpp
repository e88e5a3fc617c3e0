// journalsrows.cpp -- the range, the line cells and the zoom arrows of the
// windows that list posted journal lines.
#include "ledger/journalsrows.h"

#include <algorithm>
#include <cstring>

#include "app/celldraw.h"
#include "app/datefields.h"
#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/modules.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "app/recorduse.h"
#include "data/tables.h"
#include "ledger/layouts.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

namespace {

constexpr int16_t kJournalNames = 522;
constexpr int16_t kFirstSaleKind = 26, kLastSaleKind = 29;
constexpr int kArrowSide = 9;
constexpr int16_t kRightMargin = 3;
const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t kGrey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

// The arrow's square, centred in the item, at most 9 pixels a side.
RECT ArrowBox(const RECT& r) {
    int side = std::min<int>(kArrowSide, std::min<int>(r.right - r.left, r.bottom - r.top));
    int left = r.left + (r.right - r.left - side) / 2, top = r.top + (r.bottom - r.top - side) / 2;
    return RECT{left, top, left + side, top + side};
}

Handle ArrowAtOrigin(const RECT& box) {
    RECT origin{0, 0, box.right - box.left, box.bottom - box.top};
    return MakeArrowPolygon(&origin, ArrowRight);
}

bool Drawable(int16_t id) { return RowItemIndex(id) >= 0 && ShownEditField() != id; }

void UseDataFont() {
    const StandardFontRecord& font = StandardFonts[kDataFont];
    TextFontFaceSize(font.fontId, 0, font.size);
}

bool LineChangeable(int16_t line) {
    int16_t first = Modules.FirstLineOfTransaction != nullptr ? Modules.FirstLineOfTransaction(line) : line;
    return IsRecordChangeable(kJournalLinesTable, first);
}

void DrawArrow(int16_t id, const uint8_t* pattern) {
    if (RowItemIndex(id) < 0) return;
    RECT box = ArrowBox(RowItemRect(id));
    Handle arrow = ArrowAtOrigin(box);
    DrawArrowButton(arrow, &box, pattern);
    DisposHandle(arrow);
}

bool TrackArrow(int16_t id, const uint8_t* pattern) {
    if (RowItemIndex(id) < 0) return false;
    RECT box = ArrowBox(RowItemRect(id));
    Handle arrow = ArrowAtOrigin(box);
    bool inside = TrackArrowButton(arrow, &box, pattern);
    DisposHandle(arrow);
    return inside;
}

}  // namespace

// --- the range ------------------------------------------------------------------------

void ComputeRangePeriods(JournalRange* range) {
    DateToPeriod(range->from, range->fromIsPeriod13 != 0, &range->fromYearIndex, &range->fromPeriod);
    DateToPeriod(range->to, range->toIsPeriod13 != 0, &range->toYearIndex, &range->toPeriod);
}

void SetRangeToThisMonth(JournalRange* range) {
    DateTimeRec today{};
    Secs2Date(Today, &today);
    range->from = DateOfDay(today.year, today.month, 1);
    range->to = Today;
    range->fromIsPeriod13 = 0;
    range->toIsPeriod13 = 0;
    ComputeRangePeriods(range);
}

ListDateRange ListRangeOf(const JournalRange& range) {
    return ListDateRange{{range.from, range.fromIsPeriod13}, {range.to, range.toIsPeriod13}};
}

WatchedRange WatchedRangeOf(const JournalRange& range) {
    return WatchedRange{range.from, range.fromIsPeriod13, range.to, range.toIsPeriod13};
}

bool EditRangeField(bool entering, JournalRange* range, RangeEnd end) {
    Date* date = end == kRangeFrom ? &range->from : &range->to;
    uint8_t* flag = end == kRangeFrom ? &range->fromIsPeriod13 : &range->toIsPeriod13;
    Date typed = *date;
    bool period13 = *flag != 0;
    EditDateField(entering, &typed, &period13);
    if (entering || AbortFlag || (typed == *date && period13 == (*flag != 0))) return false;
    *date = typed;
    *flag = period13 ? 1 : 0;
    ComputeRangePeriods(range);
    return true;
}

// --- items ------------------------------------------------------------------------------

int16_t RowItemIndex(int16_t id) { return FindFieldItem(id); }

RECT RowItemRect(int16_t id) {
    int16_t i = RowItemIndex(id);
    return i < 0 ? RECT{0, 0, 0, 0} : FieldItemRect(i);
}

void SetRowItem(int16_t id, int16_t recno, bool active) {
    int16_t i = RowItemIndex(id);
    if (i >= 0) SetDisplayItem(i, recno, active, false);
}

int16_t ActiveItemRecord(int16_t id) {
    int16_t i = RowItemIndex(id);
    if (i < 0) return 0;
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[i];
    return (item.flags & kItemActive) != 0 ? item.recno : int16_t(0);
}

int16_t ShownEditField() {
    WindowEntry* e = CurrentWindowEntry();
    return e->editControl != 0 && IsWindowVisible(e->editControl) ? e->fieldBeingEdited : int16_t(0);
}

void SetFieldToEdit(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = id;
    e->fieldBeingEdited = id;
}

void ShowRowLabel(int16_t id, bool highlighted, bool redraw) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->labelCount; ++i) {
        if (Labels(e)[i].id == id) SetLabelState(i, true, highlighted, redraw);
    }
}

void DrawItemText(int16_t id, const char* text, int16_t align) {
    if (!Drawable(id)) return;
    RECT r = RowItemRect(id);
    // Right-aligned texts keep clear of the cell that follows, whose text
    // starts at its left edge.
    int16_t margin = kRightMargin;
    ScaleX(&margin);
    if (align == kAlignRight) r.right -= margin;
    UseDataFont();
    DrawTextInCell(text, align, &r);
}

void DrawItemMoney(int16_t id, double value) {
    char text[kNumberTextBytes];
    FormatMoney(value, text);
    DrawItemText(id, text, kAlignDecimal);
}

void FrameItem(int16_t id) {
    if (RowItemIndex(id) < 0) return;
    RECT r = RowItemRect(id);
    PortFrameRect(&r);
}

int16_t VisibleListRows(int16_t rows) {
    WindowEntry* e = CurrentWindowEntry();
    int16_t i = FindListEntry(kMainListId);
    if (i < 0) return rows;
    int16_t visible = ListEntries(e)[i].visibleRows;
    return visible > 0 && visible < rows ? visible : rows;
}

int16_t ListTopRow() {
    int16_t i = FindListEntry(kMainListId);
    return i < 0 ? int16_t(0) : ListEntries(CurrentWindowEntry())[i].topRow;
}

void InvalidateMainList(int16_t reason) {
    WindowEntry* e = CurrentWindowEntry();
    int16_t i = FindListEntry(kMainListId);
    if (i >= 0) {
        const ItemRect& frame = ListEntries(e)[i].rect;
        RECT r{frame.left, frame.top, frame.right, frame.bottom};
        InvalidateRect(e->window, &r, FALSE);
    }
    if (reason != 0) SyncAllScrollBars();
}

void PaintScrolledRows(int16_t n, int16_t visible, void (*paintRow)(int16_t row)) {
    int16_t first = n >= 0 ? 0 : int16_t(std::max(0, visible + n));
    int16_t last = n >= 0 ? std::min(n, visible) : visible;
    for (int16_t row = first; row < last; ++row) paintRow(row);
}

void RedrawControls() {
    WindowEntry* e = CurrentWindowEntry();
    for (HWND child = GetWindow(e->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != e->editControl) InvalidateRect(child, nullptr, TRUE);
    }
}

bool MakeKindCurrent(int16_t kind) {
    int16_t i = FindWindowKind(kind);
    if (i < 0) return false;
    CurrentWindowIndex = i;
    SetPort(WindowTable[i].window);
    return true;
}

// --- journal lines ------------------------------------------------------------------------

bool ReadLineCells(int16_t line, LineCells* cells) {
    *cells = LineCells{};
    RecordUse use;
    if (!BeginRecordUse(kJournalLinesTable, line, &use)) return false;
    cells->account = RecordWord(use, LineAt::kAccount);
    cells->journalCode = RecordWord(use, LineAt::kJournalCode);
    cells->source = RecordWord(use, LineAt::kSource);
    cells->flags = uint16_t(RecordWord(use, LineAt::kFlags));
    cells->amount = RecordDouble(use, LineAt::kAmount);
    cells->date = Date(RecordLong(use, LineAt::kDate));
    std::memcpy(cells->reference, use.bytes + LineAt::kReference, LineAt::kMaxReference);
    cells->reference[LineAt::kMaxReference] = 0;
    int16_t allocation = RecordWord(use, LineAt::kJobAllocation);
    EndRecordUse(&use);
    if (allocation != 0 && BeginRecordUse(kJobAllocationsTable, allocation, &use)) {
        cells->job = RecordWord(use, AllocationAt::kJob);
        EndRecordUse(&use);
    }
    return true;
}

bool LineIsCredit(const LineCells& cells) { return (cells.flags & LineAt::kCredit) != 0; }

void DrawLineAmount(int16_t id, const LineCells& cells, double amount, int16_t zeroList, int16_t zeroItem) {
    if (amount == 0 && (cells.flags & LineAt::kPrint) != 0) {
        char text[256];
        GetIndString(text, zeroList, zeroItem);
        DrawItemText(id, text, kAlignRight);
        return;
    }
    DrawItemMoney(id, amount);
}

void DrawLineDate(int16_t id, const LineCells& cells) {
    char text[256];
    FormatDate(cells.date, (cells.flags & LineAt::kPeriod13) != 0, text);
    DrawItemText(id, text, kAlignRight);
}

void DrawLineJournal(int16_t id, const LineCells& cells) {
    char text[256];
    GetIndString(text, kJournalNames, int16_t(cells.journalCode + 1));
    DrawItemText(id, text, kAlignRight);
}

void DrawLineZoomArrow(int16_t id, int16_t line) { DrawArrow(id, LineChangeable(line) ? kSolid : kGrey); }

bool TrackLineZoomArrow(int16_t id, int16_t line) { return TrackArrow(id, LineChangeable(line) ? kSolid : kGrey); }

void DrawRecordArrow(int16_t id, bool changeable) { DrawArrow(id, changeable ? kSolid : kGrey); }

bool TrackRecordArrow(int16_t id, bool changeable) { return TrackArrow(id, changeable ? kSolid : kGrey); }

void ShowLineTransaction(int16_t line) {
    int16_t first = Modules.FirstLineOfTransaction != nullptr ? Modules.FirstLineOfTransaction(line) : line;
    LineCells cells;
    if (!ReadLineCells(first, &cells) || cells.source == 0) return;
    int16_t record = first;
    if (cells.source >= kFirstSaleKind && cells.source <= kLastSaleKind) record = FindEntrySalePurchase(first);
    PostDeferred(QueueShow, MAKELONG(cells.source, record));
}
