// lookbackkit.cpp -- display items of the windows that look back over the
// books.
#include "ledger/lookbackkit.h"

#include <algorithm>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "platform/colours.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/port.h"

namespace {

// Finds display items of the current window by id, then sets, draws or tracks them; setting or
// drawing an id the window lacks does nothing. Label drawing borrows the label colour and puts the
// former one back, and an arrow's polygon lives for a single call. The row helpers count rows by
// probing item ids, limit them to what the main list shows, and pick the rows a scroll has
// exposed.
constexpr int16_t kLabelColour = 2;
const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The arrow's polygon at the origin: the drawing places it in its item.
Handle ArrowOf(const RECT& r, ArrowDirection direction) {
    // An item from (40,10) to (56,22) gives a polygon box of (0,0) to (16,12).
    RECT origin{0, 0, r.right - r.left, r.bottom - r.top};
    return MakeArrowPolygon(&origin, direction);
}

// The label colour for what is drawn next, on a colour display; answers
// the colour to put back.
COLORREF UseLabelColour() {
    COLORREF kept = 0;
    // Without colour the 0 returned is no real colour; PutBackColour tests the same flag, so it is
    // never set.
    if (!ColourDisplay) return kept;
    GetForeColor(&kept);
    RGBForeColor(&ColourTable[kLabelColour]);
    return kept;
}
void PutBackColour(COLORREF kept) {
    if (ColourDisplay) RGBForeColor(&kept);
}

}  // namespace

RECT LookBackItemRect(int16_t id) {
    // A missing item and an empty one give the same rectangle, so callers that must tell them
    // apart look up the id first.
    int16_t i = FindFieldItem(id);
    return i < 0 ? RECT{0, 0, 0, 0} : FieldItemRect(i);
}

void LookBackSetItem(int16_t id, int16_t recno, bool active, bool redraw) {
    int16_t i = FindFieldItem(id);
    if (i >= 0) SetDisplayItem(i, recno, active, redraw);
}

void LookBackInvalItem(int16_t id) {
    int16_t i = FindFieldItem(id);
    if (i >= 0) InvalDisplayItem(i, 0);
}

int16_t LookBackEditedItem() {
    WindowEntry* e = CurrentWindowEntry();
    // The entry can still name a field while its edit control is absent or hidden, so the name
    // counts only when the control is visible.
    return e->editControl != 0 && IsWindowVisible(e->editControl) ? e->fieldBeingEdited : int16_t(0);
}

// Only records the id in both fields; no edit control is created, moved or shown here.
void LookBackSetEditMode(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = id;
    e->fieldBeingEdited = id;
}

void LookBackUseFont(int16_t which, int16_t style) {
    const StandardFontRecord& font = StandardFonts[which];
    TextFontFaceSize(font.fontId, style, font.size);
}

void LookBackFrame(int16_t id, bool labelColour) {
    if (FindFieldItem(id) < 0) return;
    RECT r = LookBackItemRect(id);
    if (!labelColour) {
        PortFrameRect(&r);
        return;
    }
    COLORREF kept = UseLabelColour();
    PortFrameRect(&r);
    PutBackColour(kept);
}

// The colour is put back but the label font is not, so later drawing must choose its own font.
void LookBackDrawLabelText(int16_t id, const char* text, int16_t align, int16_t style) {
    if (FindFieldItem(id) < 0) return;
    COLORREF kept = UseLabelColour();
    LookBackUseFont(kLabelFont, style);
    RECT r = LookBackItemRect(id);
    DrawTextInCell(text, align, &r);
    PutBackColour(kept);
}

void LookBackDrawArrow(int16_t id, ArrowDirection direction) {
    if (FindFieldItem(id) < 0) return;
    RECT r = LookBackItemRect(id);
    Handle arrow = ArrowOf(r, direction);
    DrawArrowButton(arrow, &r, kSolid);
    DisposHandle(arrow);
}

bool LookBackTrackArrow(int16_t id, ArrowDirection direction) {
    RECT r = LookBackItemRect(id);
    Handle arrow = ArrowOf(r, direction);
    // The answer is held so that the polygon is freed whichever way the tracking ends.
    bool inside = TrackArrowButton(arrow, &r, kSolid);
    DisposHandle(arrow);
    return inside;
}

void LookBackRedrawControls() {
    WindowEntry* e = CurrentWindowEntry();
    for (HWND child = GetWindow(e->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        // The edit control is left out, so a field being typed in is not erased and repainted.
        if (child != e->editControl) InvalidateRect(child, nullptr, TRUE);
    }
}

// The lookup's result is used as an index unchecked, so the window must have a main list.
ListEntry& LookBackMainList() { return ListEntries(CurrentWindowEntry())[FindListEntry(kMainListId)]; }

// From item 1001 with 6 columns it probes 1001, 1007, 1013 and stops at the first gap. Columns
// must be above 0, or the same id would be found endlessly.
int16_t LookBackRowCount(int16_t firstRowItem, int16_t columns) {
    int16_t rows = 0;
    while (FindFieldItem(int16_t(firstRowItem + columns * rows)) >= 0) ++rows;
    return rows;
}

int16_t LookBackVisibleRows(int16_t firstRowItem, int16_t columns) {
    int16_t rows = LookBackRowCount(firstRowItem, columns), visible = LookBackMainList().visibleRows;
    // With 15 rows of items, a list showing 12 gives 12; one reporting 0 or 20 gives 15.
    return visible > 0 && visible < rows ? visible : rows;
}

void LookBackPaintScrolledRows(int16_t n, int16_t visibleRows, void (*paintRow)(int16_t row)) {
    // With 10 visible rows, n = 3 paints rows 0 to 2 and n = -3 paints 7 to 9. A larger n of
    // either sign paints all ten, and 0 paints none.
    int16_t first = n >= 0 ? 0 : int16_t(std::max(0, visibleRows + n));
    int16_t last = n >= 0 ? std::min(n, visibleRows) : visibleRows;
    for (int16_t row = first; row < last; ++row) paintRow(row);
}
