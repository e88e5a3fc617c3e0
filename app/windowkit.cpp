// windowkit.cpp -- display items of the windows built on the framework.
#include "app/windowkit.h"

#include <algorithm>

#include "app/celldraw.h"
#include "app/fieldedit.h"
#include "app/numbertext.h"
#include "platform/colours.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/numbers.h"
#include "platform/port.h"
#include "platform/wintable.h"
#include "app/framework.h"
#include "app/periods.h"
#include "platform/globals.h"

namespace {

constexpr int kLabelColour = 2;
const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

bool Drawable(int16_t id) { return KitItemIndex(id) >= 0 && KitEditedField() != id; }

constexpr int kArrowSide = 9;

// The arrow's square, centred in the item, at most 9 pixels a side.
RECT ArrowBox(const RECT& r) {
    int side = std::min<int>(kArrowSide, std::min<int>(r.right - r.left, r.bottom - r.top));
    int left = r.left + (r.right - r.left - side) / 2, top = r.top + (r.bottom - r.top - side) / 2;
    return RECT{left, top, left + side, top + side};
}

// The polygon at the origin: the drawing places it at its square.
Handle ZoomArrow(const RECT& box) {
    RECT origin{0, 0, box.right - box.left, box.bottom - box.top};
    return MakeArrowPolygon(&origin, ArrowRight);
}

}  // namespace

int16_t KitItemIndex(int16_t id) { return FindFieldItem(id); }

bool KitItemActive(int16_t id) {
    int16_t i = KitItemIndex(id);
    return i >= 0 && (DisplayItems(CurrentWindowEntry())[i].flags & kItemActive) != 0;
}

RECT KitItemRect(int16_t id) {
    int16_t i = KitItemIndex(id);
    return i < 0 ? RECT{0, 0, 0, 0} : FieldItemRect(i);
}

void KitSetItem(int16_t id, int16_t recno, bool active, bool redraw) {
    int16_t i = KitItemIndex(id);
    if (i < 0) return;
    DisplayItem& item = DisplayItems(CurrentWindowEntry())[i];
    SetDisplayItem(i, recno, active, redraw);
    // An item of the item region is white only while it shows something,
    // so that the items of one layout leave no blanks in the other.
    if ((item.flags & kItemInRegion) == 0) return;
    ItemRect r = item.rect;
    if (active) AddToItemRegion(r);
    else RemoveFromItemRegion(r);
}

void KitShowLabel(int16_t id, bool visible, bool redraw) {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->labelCount; ++i) {
        if (Labels(e)[i].id == id) SetLabelState(i, visible, false, redraw);
    }
}

int16_t KitEditedField() {
    WindowEntry* e = CurrentWindowEntry();
    return e->editControl != 0 && IsWindowVisible(e->editControl) ? e->fieldBeingEdited : int16_t(0);
}

void KitSetEditMode(int16_t id) {
    WindowEntry* e = CurrentWindowEntry();
    e->editMode = id;
    e->fieldBeingEdited = id;
}

void KitUseDataFont() {
    const StandardFontRecord& font = StandardFonts[kDataFont];
    TextFontFaceSize(font.fontId, 0, font.size);
}

void KitUseLabelFont() {
    const StandardFontRecord& font = StandardFonts[kLabelFont];
    TextFontFaceSize(font.fontId, 0, font.size);
}

void KitDrawText(int16_t id, const char* text, int16_t align) {
    if (!Drawable(id)) return;
    RECT r = KitItemRect(id);
    KitUseDataFont();
    DrawTextInCell(text, align, &r);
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
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    COLORREF kept = 0;
    if (labelColour && ColourDisplay) {
        GetForeColor(&kept);
        RGBForeColor(&ColourTable[kLabelColour]);
    }
    PortFrameRect(&r);
    if (labelColour && ColourDisplay) RGBForeColor(&kept);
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

void KitDrawZoomArrow(int16_t id) {
    if (KitItemIndex(id) < 0) return;
    RECT r = ArrowBox(KitItemRect(id));
    Handle arrow = ZoomArrow(r);
    DrawArrowButton(arrow, &r, kSolid);
    DisposHandle(arrow);
}

bool KitTrackZoomArrow(int16_t id) {
    RECT r = ArrowBox(KitItemRect(id));
    Handle arrow = ZoomArrow(r);
    bool inside = TrackArrowButton(arrow, &r, kSolid);
    DisposHandle(arrow);
    return inside;
}

void KitDrawPicture(int16_t id, int16_t pict) {
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    DrawPictButtonPlain(pict, kButtonNormal, &r);
    if (!KitItemActive(id)) DimRect(&r);
}

bool KitTrackPicture(int16_t id, int16_t pict) {
    RECT r = KitItemRect(id);
    return TrackPictButtonPlain(pict, &r);
}

int16_t FirstPeriodNotYetClosed() {
    constexpr int16_t kThisYear = 1, kAllClosed = 13, kNoneClosed = 1;
    int16_t yearIndex = 0, period = 0;
    DateToPeriod(Today, false, &yearIndex, &period);
    if (yearIndex > kThisYear) return kAllClosed;
    if (yearIndex < kThisYear) return kNoneClosed;
    return period;
}

int16_t MonthOfPeriod(int16_t period) { return int16_t((WorkingYearEndMonth + period - 1) % 12 + 1); }

void KitInvalidateItems() {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->displayItemCount; ++i) InvalDisplayItem(i, 2);
}

void KitRedrawControls() {
    WindowEntry* e = CurrentWindowEntry();
    for (HWND child = GetWindow(e->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != e->editControl) InvalidateRect(child, nullptr, TRUE);
    }
}

bool KitMakeKindCurrent(int16_t kind) {
    int16_t index = FindWindowKind(kind);
    if (index < 0) return false;
    CurrentWindowIndex = index;
    SetPort(WindowTable[index].window);
    return true;
}

void KitLeaveAndEnterField() {
    EditCurrentField(false);
    if (!AbortFlag) EditCurrentField(true);
}

void KitDrawRuledFrame(int16_t id, int16_t step, int16_t x1, int16_t x2) {
    if (KitItemIndex(id) < 0) return;
    RECT r = KitItemRect(id);
    PortFrameRect(&r);
    ScaleY(&step);
    DrawRuledLines(&r, step);
    for (int16_t x : {x1, x2}) {
        ScaleX(&x);
        PortMoveTo(int16_t(r.left + x), int16_t(r.top));
        PortLineTo(int16_t(r.left + x), int16_t(r.bottom - 1));
    }
}

void KitDrawLabelText(int16_t id, const char* text, int16_t align) {
    if (KitItemIndex(id) < 0) return;
    COLORREF kept = 0;
    if (ColourDisplay) {
        GetForeColor(&kept);
        RGBForeColor(&ColourTable[kLabelColour]);
    }
    KitUseLabelFont();
    RECT r = KitItemRect(id);
    DrawTextInCell(text, align, &r);
    if (ColourDisplay) RGBForeColor(&kept);
}
