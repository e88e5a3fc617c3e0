// windowkit.cpp -- display items of the entry windows.
#include "app/windowkit.h"

#include <algorithm>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/lists.h"
#include "app/numbertext.h"
#include "app/periods.h"
#include "platform/colours.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/wintable.h"

namespace {

// Works on the current window's display items by id, drawing, framing, tracking and invalidating
// them, and on the rows of its main list. KitItemIndex turns an id into an index, and a negative
// index means the window lacks the item. The items, labels, lists and edit state are read from
// CurrentWindowEntry at each call, so the right window must be current first, as
// KitMakeKindCurrent arranges. Data text is held back from the field being edited, while frames,
// arrows and label texts are drawn regardless.
constexpr int kLabelColour = 2;
const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t kGrey[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr int16_t kCellRightMargin = 3;

// KitEditedField answers 0 while the edit control is hidden, so a field left in that state is
// drawn again like the rest.
bool Drawable(int16_t id) { return KitItemIndex(id) >= 0 && KitEditedField() != id; }

constexpr int kArrowSide = 9;

// The arrow's square, centred in the item, at most 9 pixels a side.
RECT ArrowBox(const RECT& r) {
    // An item 20 wide and 6 high gets a side of 6, placed 7 pixels from its left edge and 0 from
    // its top.
    int side = std::min<int>(kArrowSide, std::min<int>(r.right - r.left, r.bottom - r.top));
    int left = r.left + (r.right - r.left - side) / 2, top = r.top + (r.bottom - r.top - side) / 2;
    return RECT{left, top, left + side, top + side};
}

// The polygon at the origin: the drawing places it at its square.
Handle ArrowPolygon(const RECT& box, ArrowDirection direction) {
    RECT origin{0, 0, box.right - box.left, box.bottom - box.top};
    return MakeArrowPolygon(&origin, direction);
}

void DrawArrowIn(const RECT& box, ArrowDirection direction, const uint8_t* pattern) {
    // The polygon serves this one drawing and is disposed before the return, so no handle outlasts
    // the call.
    Handle arrow = ArrowPolygon(box, direction);
    DrawArrowButton(arrow, &box, pattern);
    DisposHandle(arrow);
}

bool TrackArrowIn(const RECT& box, ArrowDirection direction, const uint8_t* pattern) {
    Handle arrow = ArrowPolygon(box, direction);
    // The answer is kept in a local because the polygon must live until tracking ends and still be
    // disposed before the return.
    bool inside = TrackArrowButton(arrow, &box, pattern);
    DisposHandle(arrow);
    return inside;
}

const uint8_t* ShadePattern(KitArrowShade shade) { return shade == kArrowGrey ? kGrey : kSolid; }

void SetLabelById(int16_t id, bool visible, bool highlighted, bool redraw) {
    WindowEntry* e = CurrentWindowEntry();
    // The loop goes on after a match, so labels sharing an id change together.
    for (int16_t i = 0; i < e->labelCount; ++i) {
        if (Labels(e)[i].id == id) SetLabelState(i, visible, highlighted, redraw);
    }
}

// The label colour for what is drawn next, on a colour display; answers
// the colour to put back.
COLORREF UseLabelColour() {
    COLORREF kept = 0;
    // On a display without colour the 0 answered is only a filler: PutBackColour makes the same
    // test and ignores it.
    if (!ColourDisplay) return kept;
    GetForeColor(&kept);
    RGBForeColor(&ColourTable[kLabelColour]);
    return kept;
}

void PutBackColour(COLORREF kept) {
    if (ColourDisplay) RGBForeColor(&kept);
}

void DrawTextInItem(RECT r, const char* text, int16_t align) {
    KitUseDataFont();
    DrawTextInCell(text, align, &r);
}

}  // namespace

int16_t KitItemIndex(int16_t id) { return FindFieldItem(id); }

bool KitItemActive(int16_t id) {
    int16_t i = KitItemIndex(id);
    // The index is tested first, so that -1 never reaches the item array.
    return i >= 0 && (DisplayItems(CurrentWindowEntry())[i].flags & kItemActive) != 0;
}

RECT KitItemRect(int16_t id) {
    int16_t i = KitItemIndex(id);
    return i < 0 ? RECT{0, 0, 0, 0} : FieldItemRect(i);
}

int16_t KitActiveRecord(int16_t id) {
    int16_t i = KitItemIndex(id);
    if (i < 0) return 0;
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[i];
    // A 0 can mean a missing item, an inactive one or an active one holding record 0; use
    // KitItemActive where the difference matters.
    return (item.flags & kItemActive) != 0 ? item.recno : int16_t(0);
}

void KitSetItem(int16_t id, int16_t recno, bool active, bool redraw, KitRegion region) {
    int16_t i = KitItemIndex(id);
    if (i < 0) return;
    DisplayItem& item = DisplayItems(CurrentWindowEntry())[i];
    // The item itself is set in every case; the region argument governs only what follows.
    SetDisplayItem(i, recno, active, redraw);
    // An item of the item region is white only while it shows something,
    // so that the items of one layout leave no blanks in the other.
    if (region == kRegionStays || (item.flags & kItemInRegion) == 0) return;
    ItemRect r = item.rect;
    if (active) AddToItemRegion(r);
    else RemoveFromItemRegion(r);
}

void KitInvalItem(int16_t id) {
    int16_t i = KitItemIndex(id);
    if (i >= 0) InvalDisplayItem(i, 0);
}

void KitShowLabel(int16_t id, bool visible, bool redraw) { SetLabelById(id, visible, false, redraw); }

void KitHighlightLabel(int16_t id, bool highlighted, bool redraw) { SetLabelById(id, true, highlighted, redraw); }

int16_t KitEditedField() {
    WindowEntry* e = CurrentWindowEntry();
    // fieldBeingEdited may still hold an id while the control is hidden or absent, so the
    // control's visibility decides.
    return e->editControl != 0 && IsWindowVisible(e->editControl) ? e->fieldBeingEdited : int16_t(0);
}

void KitSetEditMode(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    // Both are set together, so KitEditedField answers this id as soon as the edit control is
    // visible.
    e->editMode = id;
    e->fieldBeingEdited = id;
}

void KitUseFont(int16_t which, int16_t style) {
    // The index is used as it stands, so it must be one of the standard fonts. Face and size come
    // from the table, the style from the caller.
    const StandardFontRecord& font = StandardFonts[which];
    TextFontFaceSize(font.fontId, style, font.size);
}

void KitUseDataFont() { KitUseFont(kDataFont, 0); }

void KitUseLabelFont() { KitUseFont(kLabelFont, 0); }

void KitDrawText(int16_t id, const char* text, int16_t align) {
    if (Drawable(id)) DrawTextInItem(KitItemRect(id), text, align);
}

void KitDrawCellText(int16_t id, const char* text, int16_t align) {
    if (!Drawable(id)) return;
    RECT r = KitItemRect(id);
    int16_t margin = kCellRightMargin;
    // ScaleX changes its argument in place, hence the local copy of the constant.
    ScaleX(&margin);
    // Left-aligned and other text keeps the full cell. With an unscaled margin, a right edge at
    // 100 moves to 97.
    if (align == kAlignRight) r.right -= margin;
    DrawTextInItem(r, text, align);
}

void KitDrawTextBox(int16_t id, const char* text) {
    if (!Drawable(id)) return;
    RECT r = KitItemRect(id);
    KitUseDataFont();
    DrawTextBox(text, &r, kAlignLeft, 0);
}

void KitDrawMoney(int16_t id, double value) {
    char text[kNumberTextBytes];
    FormatMoney(value, text);
    KitDrawText(id, text, kAlignDecimal);
}

void KitFrame(int16_t id, bool labelColour) {
    // Only the item's presence is tested, not Drawable, so a field keeps its frame while it is
    // being edited.
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    if (!labelColour) {
        PortFrameRect(&r);
        return;
    }
    COLORREF kept = UseLabelColour();
    PortFrameRect(&r);
    PutBackColour(kept);
}

void KitFrameDouble(int16_t id) {
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    FrameRectDouble(&r);
}

void KitInvert(int16_t id) {
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    EraseOrInvertRect(&r, kInvertHighlight);
}

void KitDrawZoomArrow(int16_t id, KitArrowShade shade) {
    // Drawing and tracking work out the same square and pattern, so pass the same shade to both or
    // the arrow changes look when pressed.
    if (KitItemIndex(id) >= 0) DrawArrowIn(ArrowBox(KitItemRect(id)), ArrowRight, ShadePattern(shade));
}

bool KitTrackZoomArrow(int16_t id, KitArrowShade shade) {
    return KitItemIndex(id) >= 0 && TrackArrowIn(ArrowBox(KitItemRect(id)), ArrowRight, ShadePattern(shade));
}

void KitDrawArrow(int16_t id, ArrowDirection direction) {
    if (KitItemIndex(id) >= 0) DrawArrowIn(KitItemRect(id), direction, kSolid);
}

bool KitTrackArrow(int16_t id, ArrowDirection direction) {
    return KitItemIndex(id) >= 0 && TrackArrowIn(KitItemRect(id), direction, kSolid);
}

void KitDrawPicture(int16_t id, int16_t pict) {
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    DrawPictButtonPlain(pict, kButtonNormal, &r);
    // Dimming comes last because it works over the finished picture; drawn afterwards, the picture
    // would cover it.
    if (!KitItemActive(id)) DimRect(&r);
}

bool KitTrackPicture(int16_t id, int16_t pict) {
    RECT r = KitItemRect(id);
    return TrackPictButtonPlain(pict, &r);
}

int16_t FirstPeriodNotYetClosed() {
    constexpr int16_t kThisYear = 1, kAllClosed = 13, kNoneClosed = 1;
    int16_t yearIndex = 0, period = 0;
    // DateToPeriod fills both the year index and the period. Index 2 answers 13, index 0 answers
    // 1, and index 1 answers today's own period.
    DateToPeriod(Today, false, &yearIndex, &period);
    if (yearIndex > kThisYear) return kAllClosed;
    if (yearIndex < kThisYear) return kNoneClosed;
    return period;
}

// With a year ending in month 3, period 1 gives 3 % 12 + 1 = 4 and period 10 gives 12 % 12 + 1 =
// 1, so the months wrap into the next calendar year.
int16_t MonthOfPeriod(int16_t period) { return int16_t((WorkingYearEndMonth + period - 1) % 12 + 1); }

void KitInvalidateItems() {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) InvalDisplayItem(i, 2);
}

void MarkEntryChanged() { CurrentWindowEntry()->windowFlags |= kWindowUnrecorded; }
// The complement is computed as an int; the cast brings it back to 16 bits with only this flag
// cleared.
void ClearEntryChanged() { CurrentWindowEntry()->windowFlags &= uint16_t(~kWindowUnrecorded); }
bool EntryHasChanges() { return (CurrentWindowEntry()->windowFlags & kWindowUnrecorded) != 0; }

void KitRedrawControls() {
    WindowEntry* e = CurrentWindowEntry();
    for (HWND child = GetWindow(e->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        // The edit control is passed over, so the field being typed in is not erased and
        // repainted.
        if (child != e->editControl) InvalidateRect(child, nullptr, TRUE);
    }
}

bool KitMakeKindCurrent(int16_t kind) {
    int16_t index = FindWindowKind(kind);
    // Leaves before anything is changed, so a failed call keeps the previous window and port.
    if (index < 0) return false;
    CurrentWindowIndex = index;
    // The port moves with the index, so that items looked up and pixels drawn belong to the same
    // window.
    SetPort(WindowTable[index].window);
    return true;
}

void KitLeaveAndEnterField() {
    EditCurrentField(false);
    // AbortFlag is read straight after leaving the field: once it is set, the field must not be
    // entered anew.
    if (!AbortFlag) EditCurrentField(true);
}

void KitDrawRuledFrame(int16_t id, int16_t step, int16_t x1, int16_t x2) {
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    PortFrameRect(&r);
    ScaleY(&step);
    DrawRuledLines(&r, step);
    // Each x is a copy, so scaling it in place leaves the parameters alone.
    for (int16_t x : {x1, x2}) {
        ScaleX(&x);
        PortMoveTo(int16_t(r.left + x), int16_t(r.top));
        // A rectangle's bottom lies one past its last pixel row, so the rule ends on the row
        // above, inside the frame.
        PortLineTo(int16_t(r.left + x), int16_t(r.bottom - 1));
    }
}

void KitDrawLabelText(int16_t id, const char* text, int16_t align, int16_t style) {
    if (KitItemIndex(id) < 0) return;
    COLORREF kept = UseLabelColour();
    KitUseFont(kLabelFont, style);
    RECT r = KitItemRect(id);
    DrawTextInCell(text, align, &r);
    PutBackColour(kept);
}

// --- the rows of the main list ---------------------------------------------------------

namespace {

constexpr int16_t kFirstRowItem = 1001;

}  // namespace

// Rows and columns count from 0: with 3 columns, row 2, column 1 is 1001 + 6 + 1 = 1008. A window
// must use the same column count in every call.
int16_t KitRowItem(int16_t columns, int16_t row, int16_t column) { return int16_t(kFirstRowItem + columns * row + column); }

// Only for a window that has this list, since the index found is used unchecked by the caller's
// promise. The reference is to the entry of the window current at the call.
ListEntry& KitMainList() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

int16_t KitTopRow() { return KitMainList().topRow; }

int16_t KitRowCount(int16_t columns) {
    // Probes the first column of each row until an id is missing: with 4 columns 1001, 1005, 1009
    // and so on. Row ids must therefore run without a gap, or later rows go uncounted.
    int16_t rows = 0;
    while (KitItemIndex(KitRowItem(columns, rows, 0)) >= 0) ++rows;
    return rows;
}

int16_t KitVisibleRows(int16_t columns) { return KitVisibleListRows(KitRowCount(columns)); }

int16_t KitVisibleListRows(int16_t rows) {
    int16_t visible = KitMainList().visibleRows;
    // Of 20 rows, a list showing 12 gives 12 and one showing 25 gives 20. A count of 0 or less
    // also gives all 20.
    return visible > 0 && visible < rows ? visible : rows;
}

void KitInvalidateMainList(int16_t reason) {
    RECT r = ToRECT(KitMainList().rect);
    InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
    // With reason 0 the list is only repainted and the scroll bars stay as they are.
    if (reason != 0) SyncAllScrollBars();
}

void KitInvalidateRecordRow(int16_t columns, int16_t list, int16_t record) {
    if (record <= 0) return;
    // Index 7 under top row 5 is row 2. A record scrolled off above gives a negative row, one
    // below gives a row past the visible ones, and both are skipped.
    int16_t row = int16_t(IndexInList(record, list) - KitTopRow());
    if (row < 0 || row >= KitVisibleRows(columns)) return;
    RECT r = KitItemRect(KitRowItem(columns, row, 0));
    InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
}

void KitScrollRows(int16_t columns, int16_t n, void (*paintRow)(int16_t row)) {
    KitPaintScrolledRows(n, KitVisibleRows(columns), paintRow);
}

void KitPaintScrolledRows(int16_t n, int16_t visible, void (*paintRow)(int16_t row)) {
    // With 10 visible rows, n = -3 paints rows 7 to 9 and n = 3 paints rows 0 to 2. A larger n
    // either way is clamped to the 10 rows, and 0 paints none.
    int16_t first = n >= 0 ? 0 : int16_t(std::max(0, visible + n));
    int16_t last = n >= 0 ? std::min(n, visible) : visible;
    for (int16_t row = first; row < last; ++row) paintRow(row);
}
