// homewindows.cpp -- the way into the framework of the windows a session
// starts from.
#include "app/homewindows.h"

#include "app/interview.h"
#include "platform/colours.h"
#include "platform/draw.h"
#include "platform/guarded.h"
#include "platform/port.h"
#include "platform/resource.h"

namespace {

// Loads the bitmap only to measure it, and deletes it before returning. A missing bitmap, a failed
// GetObject or an empty size gives false, and the caller may use size only after true.
bool BitmapSize(int16_t pictId, SIZE* size) {
    char name[24];
    wsprintf(name, "PICT%d", int(pictId));
    HBITMAP bitmap = LoadBitmap(GetProgramInstance(), name);
    if (bitmap == 0) return false;
    BITMAP header{};
    bool known = GetObject(bitmap, sizeof header, &header) != 0;
    DeleteObject(bitmap);
    size->cx = header.bmWidth;
    size->cy = header.bmHeight;
    return known && size->cx > 0 && size->cy > 0;
}

}  // namespace

void InstallHomeWindows() {
    InstallCommandCentreHandlers();
    InstallInterviewHandlers();
    InstallChartPreviewHandlers();
}

RECT BitmapRectIn(const RECT& item, int16_t pictId) {
    SIZE size{};
    if (!BitmapSize(pictId, &size)) return item;
    int left = item.left + (item.right - item.left - size.cx) / 2;
    int top = item.top + (item.bottom - item.top - size.cy) / 2;
    // Right and bottom are inclusive, hence the - 1: an item from 0 to 100 with a bitmap 40 wide
    // gives left 30 and right 69.
    return RECT{left, top, left + size.cx - 1, top + size.cy - 1};
}

ListEntry* CurrentMainList() {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->listCount; ++i) {
        if (ListEntries(e)[i].id == kMainListId) return &ListEntries(e)[i];
    }
    return nullptr;
}

void FillRectColour(const RECT& r, COLORREF colour) {
    bool created = false;
    HDC dc = GetPortDC(&created);
    HBRUSH brush = CheckedCreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // The DC is released only when GetPortDC reports that it created one.
    if (created) ReleasePortDC(CurrentPort);
}

void HighlightRow(const RECT& r) {
    if (!ColourDisplay) {
        EraseOrInvertRect(&r, kInvertHighlight);
        return;
    }
    PortRecord* port = LookupPort(CurrentPort);
    // Kept as a copy and set back below, so that later fills in this port do not take the
    // highlight colour.
    COLORREF kept = port->fillColor;
    SetFillColor(&ColourTable[6]);
    EraseOrInvertRect(&r, kColourHighlight);
    SetFillColor(&kept);
}

// With 10 visible rows, n = 3 paints 3 rows from row 0 and n = -3 paints 3 from row 7; n = -12 is
// clamped to all 10 from row 0.
void PaintExposedRows(int16_t n, int16_t visible, void (*paint)(int16_t first, int16_t count)) {
    if (n >= 0) paint(0, n < visible ? n : visible);
    else paint(int16_t(visible + n < 0 ? 0 : visible + n), int16_t(-n < visible ? -n : visible));
}
