// object.cpp -- stock objects, SelectObject, DeleteObject, GetObject.
//
// Windows behaviour reproduced:
// - The stock objects exist once and are marked stock; DeleteObject
//   refuses them (FALSE) and leaves them usable.
// - SelectObject answers the object it replaced (0 on failure); for a
//   region it answers the region result of SelectClipRgn instead. A
//   bitmap goes only into a memory DC, and into one DC at a time.
// - DeleteObject refuses an object that a DC has selected, now or in a
//   state saved by SaveDC, so a restored state never holds a dead handle.
// - GetObject copies at most `size` bytes of the LOGPEN, LOGBRUSH, BITMAP
//   or LOGFONT and answers the count copied; with a null buffer it answers
//   the size needed.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/fontobj.h"
#include "win16/gdi/object.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

bool DeleteRegionObject(HRGN rgn);
bool DeletePenObject(HPEN pen);
bool DeleteBrushObject(HBRUSH brush);
bool DeleteBitmapObject(HBITMAP bitmap);
HPEN NewPenObject(const LOGPEN& log, uint8_t flags);

namespace {

// Selections of fonts, which are the text code's objects.
std::unordered_map<HFONT, int>& FontSelections() {
    static std::unordered_map<HFONT, int> selections;
    return selections;
}

HGDIOBJ MakeStock(int index) {
    switch (index) {
    case WHITE_BRUSH: return NewBrushObject(LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0}, kHandleStock);
    case LTGRAY_BRUSH: return NewBrushObject(LOGBRUSH{BS_SOLID, RGB(192, 192, 192), 0}, kHandleStock);
    case GRAY_BRUSH: return NewBrushObject(LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0}, kHandleStock);
    case DKGRAY_BRUSH: return NewBrushObject(LOGBRUSH{BS_SOLID, RGB(64, 64, 64), 0}, kHandleStock);
    case BLACK_BRUSH: return NewBrushObject(LOGBRUSH{BS_SOLID, RGB(0, 0, 0), 0}, kHandleStock);
    case NULL_BRUSH: return NewBrushObject(LOGBRUSH{BS_NULL, 0, 0}, kHandleStock);
    case WHITE_PEN: return NewPenObject(LOGPEN{PS_SOLID, POINT{0, 0}, RGB(255, 255, 255)}, kHandleStock);
    case BLACK_PEN: return NewPenObject(LOGPEN{PS_SOLID, POINT{0, 0}, RGB(0, 0, 0)}, kHandleStock);
    case NULL_PEN: return NewPenObject(LOGPEN{PS_NULL, POINT{0, 0}, RGB(0, 0, 0)}, kHandleStock);
    default: return 0;
    }
}

int CopyOut(const void* object, int objectSize, int size, void* buffer) {
    if (buffer == nullptr) {
        return objectSize;
    }
    int n = std::clamp(size, 0, objectSize);
    std::memcpy(buffer, object, static_cast<size_t>(n));
    return n;
}

HGDIOBJ SelectBitmap(DC* dc, HBITMAP bitmap) {
    Bitmap* b = BitmapFromHandle(bitmap);
    if (b == nullptr || dc->kind != DcKind::Memory) {
        return 0;
    }
    bool stock = (StandInHandleFlags(bitmap) & kHandleStock) != 0;
    if (!stock && b->selectedInto != 0 && b->selectedInto != dc->handle) {
        return 0;
    }
    HBITMAP old = dc->state.bitmap;
    dc->state.bitmap = bitmap;
    DcState only{};
    only.bitmap = bitmap;
    RetainStateObjects(only);
    only.bitmap = old;
    ReleaseStateObjects(only);
    if (!stock) {
        b->selectedInto = dc->handle;
    }
    dc->surface = b->surface;
    dc->mono = b->bitsPixel == 1;
    dc->targetWidth = b->width;
    dc->targetHeight = b->height;
    SetRegionRect(&dc->visible, RECT{0, 0, b->width, b->height});
    UpdateDcClip(dc);
    return old;
}

}  // namespace

// The stock objects themselves, held here too so that they stay
// reachable for the leak checker after the handle table is gone at exit.
void* gKeptStockObjects[16];

void KeepStockObject(HGDIOBJ object) {
    for (void*& slot : gKeptStockObjects) {
        if (slot == nullptr) {
            slot = StandInHandleObject(object, StandInHandleKind(object));
            return;
        }
    }
}

HGDIOBJ StockObject(int index) {
    static HGDIOBJ stock[NULL_PEN + 1] = {};
    if (index < 0 || index > NULL_PEN) {
        return 0;
    }
    if (stock[index] == 0) {
        stock[index] = MakeStock(index);
        KeepStockObject(stock[index]);
    }
    return stock[index];
}

void RetainStateObjects(const DcState& s) {
    if (Pen* p = PenFromHandle(s.pen)) {
        ++p->selections;
    }
    if (Brush* b = BrushFromHandle(s.brush)) {
        ++b->selections;
    }
    if (s.font != 0) {
        ++FontSelections()[s.font];
    }
    if (Bitmap* b = BitmapFromHandle(s.bitmap)) {
        ++b->selections;
    }
}

void ReleaseStateObjects(const DcState& s) {
    if (Pen* p = PenFromHandle(s.pen)) {
        --p->selections;
    }
    if (Brush* b = BrushFromHandle(s.brush)) {
        --b->selections;
    }
    if (s.font != 0) {
        auto it = FontSelections().find(s.font);
        if (it != FontSelections().end() && --it->second <= 0) {
            FontSelections().erase(it);
        }
    }
    if (Bitmap* b = BitmapFromHandle(s.bitmap)) {
        if (--b->selections <= 0) {
            b->selections = 0;
            b->selectedInto = 0;
        }
    }
}

HGDIOBJ GetStockObject(int index) {
    if (ShouldFailCall("GetStockObject")) {
        return 0;
    }
    if (index >= OEM_FIXED_FONT && index <= SYSTEM_FIXED_FONT && index != 15) {
        return StockFontObject(index);
    }
    return StockObject(index);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    RecordMetaSelectObject(hdc, object);
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr || object == 0) {
        return 0;
    }
    DcState only{};
    switch (StandInHandleKind(object)) {
    case HandleKind::Pen: {
        HPEN old = dc->state.pen;
        only.pen = object;
        RetainStateObjects(only);
        only.pen = old;
        ReleaseStateObjects(only);
        dc->state.pen = object;
        return old;
    }
    case HandleKind::Brush: {
        HBRUSH old = dc->state.brush;
        only.brush = object;
        RetainStateObjects(only);
        only.brush = old;
        ReleaseStateObjects(only);
        dc->state.brush = object;
        return old;
    }
    case HandleKind::Font: {
        if (!IsFontObject(object)) {
            return 0;
        }
        HFONT old = dc->state.font;
        only.font = object;
        RetainStateObjects(only);
        only.font = old;
        ReleaseStateObjects(only);
        dc->state.font = object;
        return old;
    }
    case HandleKind::Bitmap:
        return SelectBitmap(dc, object);
    case HandleKind::Region:
        return static_cast<HGDIOBJ>(SelectClipRgn(hdc, object));
    default:
        return 0;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    RecordMetaDeleteObject(object);
    if (object == 0 || (StandInHandleFlags(object) & kHandleStock) != 0) {
        return FALSE;
    }
    switch (StandInHandleKind(object)) {
    case HandleKind::Pen: {
        Pen* p = PenFromHandle(object);
        return p->selections == 0 && DeletePenObject(object) ? TRUE : FALSE;
    }
    case HandleKind::Brush: {
        Brush* b = BrushFromHandle(object);
        return b->selections == 0 && DeleteBrushObject(object) ? TRUE : FALSE;
    }
    case HandleKind::Bitmap: {
        Bitmap* b = BitmapFromHandle(object);
        return b->selections == 0 && DeleteBitmapObject(object) ? TRUE : FALSE;
    }
    case HandleKind::Region:
        return DeleteRegionObject(object) ? TRUE : FALSE;
    case HandleKind::Font:
        if (FontSelections().count(object) != 0) {
            return FALSE;
        }
        return DeleteFontObject(object) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    switch (StandInHandleKind(object)) {
    case HandleKind::Pen:
        return CopyOut(&PenFromHandle(object)->log, sizeof(LOGPEN), size, buffer);
    case HandleKind::Brush:
        return CopyOut(&BrushFromHandle(object)->log, sizeof(LOGBRUSH), size, buffer);
    case HandleKind::Bitmap: {
        const Bitmap* b = BitmapFromHandle(object);
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmWidthBytes = ((b->width * b->bitsPixel + 15) / 16) * 2;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<BYTE>(b->bitsPixel);
        bm.bmBits = nullptr;
        return CopyOut(&bm, sizeof(BITMAP), size, buffer);
    }
    case HandleKind::Font:
        return GetFontObjectInfo(object, size, buffer);
    default:
        return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ object) {
    // Brushes take the DC's brush origin whenever they are drawn, so there
    // is nothing to forget.
    return StandInHandleKind(object) == HandleKind::Brush ? TRUE : FALSE;
}
