// cursor.cpp -- cursors and icons: LoadCursor, SetCursor, GetCursor,
// ShowCursor, DestroyCursor, LoadIcon, DrawIcon, DestroyIcon.
//
// System cursors and icons (IDC_*, IDI_* with a null instance) are made
// once and live as long as USER; the program's own come from its
// resources. The screens show no cursor shape of their own, so SetCursor
// only records which cursor is current (tests and WM_SETCURSOR handlers
// read it back with GetCursor).
// The system icons are drawn by icon.cpp; the program's own are drawn
// from their pictures as Windows draws an icon, through an AND mask and a
// colour image.
#include <memory>
#include <vector>

#include "win16/kernel/progres.h"
#include "win16/kernel/resource.h"
#include "win16/standin/handles.h"
#include "win16/user/icon.h"
#include "win16/user/userint.h"

#define RT_GROUP_CURSOR_ID 12
#define RT_GROUP_ICON_ID 14

namespace {

struct Cursors {
    std::vector<std::pair<WORD, HCURSOR>> systemCursors;
    std::vector<std::pair<WORD, HICON>> systemIcons;
    HCURSOR current = 0;
    int showCount = 0;
};

Cursors& Cur() {
    static Cursors c;
    return c;
}

HANDLE MakeObject(HandleKind kind, WORD systemId, HANDLE resource, DWORD resourceSize = 0) {
    auto* o = new CursorObject{systemId, resource, 32, 32, {0, 0}, resourceSize};
    HANDLE h = NewStandInHandle(kind, o);
    if (!h) delete o;
    return h;
}

HANDLE SystemObject(std::vector<std::pair<WORD, HANDLE>>& list, HandleKind kind, WORD id) {
    for (auto& p : list) {
        if (p.first == id) return p.second;
    }
    HANDLE h = MakeObject(kind, id, 0);
    if (h) list.push_back({id, h});
    return h;
}

HANDLE LoadFromResources(HINSTANCE instance, LPCSTR name, LPCSTR type, HandleKind kind) {
    HRSRC r = FindResource(instance, name, type);
    if (!r) return 0;
    HGLOBAL g = LoadResource(instance, r);
    if (!g) return 0;
    return MakeObject(kind, 0, g, SizeofResource(instance, r));
}

// Draws the program's icon picture at (x, y): the AND mask keeps the
// target where the picture is transparent and clears it where it is
// opaque, and the colour image is then XORed in. A picture that cannot be
// read is drawn as a framed box.
BOOL DrawProgramIcon(HDC hdc, int x, int y, const CursorObject& o) {
    ProgramImage image;
    const void* bytes = o.resource ? LockResource(o.resource) : nullptr;
    bool decoded = bytes && DecodePngImage(static_cast<const uint8_t*>(bytes), o.resourceSize, &image);
    if (bytes) UnlockResource(o.resource);
    if (!decoded || image.width < 1 || image.height < 1) {
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
        Rectangle(hdc, x, y, x + o.width, y + o.height);
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
        return TRUE;
    }
    const int w = image.width, h = image.height;
    const int maskStride = (w + 15) / 16 * 2;  // monochrome rows are whole words
    const int colourStride = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> mask(size_t(maskStride) * h, 0);
    std::vector<uint8_t> colour(size_t(colourStride) * h, 0);  // rows bottom-up
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            uint32_t pixel = image.pixels[size_t(row) * w + column];
            uint32_t alpha = pixel >> 24;
            if (alpha < 128) {
                mask[size_t(row) * maskStride + column / 8] |= uint8_t(0x80 >> (column % 8));
                continue;
            }
            // The picture's colours are premultiplied by alpha.
            uint8_t* out = &colour[size_t(h - 1 - row) * colourStride + column * 3];
            out[0] = uint8_t((pixel & 0xFF) * 255 / alpha);
            out[1] = uint8_t(((pixel >> 8) & 0xFF) * 255 / alpha);
            out[2] = uint8_t(((pixel >> 16) & 0xFF) * 255 / alpha);
        }
    }
    HBITMAP maskBitmap = CreateBitmap(w, h, 1, 1, mask.data());
    HDC memory = CreateCompatibleDC(hdc);
    if (maskBitmap && memory) {
        HGDIOBJ old = SelectObject(memory, maskBitmap);
        // A monochrome source takes the target's text colour for 0 and its
        // background colour for 1: black clears, white keeps.
        COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
        COLORREF oldBack = SetBkColor(hdc, RGB(255, 255, 255));
        BitBlt(hdc, x, y, w, h, memory, 0, 0, SRCAND);
        SetBkColor(hdc, oldBack);
        SetTextColor(hdc, oldText);
        SelectObject(memory, old);
    }
    if (memory) DeleteDC(memory);
    if (maskBitmap) DeleteObject(maskBitmap);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(hdc, x, y, w, h, 0, 0, w, h, colour.data(), &info, DIB_RGB_COLORS, SRCINVERT);
    return TRUE;
}

}  // namespace

HCURSOR SystemCursor(LPCSTR id) {
    return SystemObject(Cur().systemCursors, HandleKind::Cursor, (WORD)(uintptr_t)id);
}

CursorObject* CursorFromHandle(HANDLE h) {
    if (auto* c = static_cast<CursorObject*>(StandInHandleObject(h, HandleKind::Cursor))) return c;
    return static_cast<CursorObject*>(StandInHandleObject(h, HandleKind::Icon));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    EnsureUserStarted();
    if (!name) return 0;
    if (!instance) {
        if (!IS_INTRESOURCE(name)) return 0;
        WORD id = (WORD)(uintptr_t)name;
        if (id < 32512 || id > 32645) return 0;
        return SystemCursor(name);
    }
    HCURSOR h = LoadFromResources(instance, name, MAKEINTRESOURCE(RT_GROUP_CURSOR_ID), HandleKind::Cursor);
    if (!h) h = LoadFromResources(instance, name, RT_CURSOR, HandleKind::Cursor);
    return h;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    EnsureUserStarted();
    if (!name) return 0;
    if (!instance) {
        if (!IS_INTRESOURCE(name)) return 0;
        WORD id = (WORD)(uintptr_t)name;
        if (id < 32512 || id > 32516) return 0;
        return SystemObject(Cur().systemIcons, HandleKind::Icon, id);
    }
    HICON h = LoadFromResources(instance, name, MAKEINTRESOURCE(RT_GROUP_ICON_ID), HandleKind::Icon);
    if (!h) h = LoadFromResources(instance, name, RT_ICON, HandleKind::Icon);
    return h;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = Cur().current;
    Cur().current = cursor;
    return old;
}

HCURSOR GetCursor() { return Cur().current; }

int ShowCursor(BOOL show) {
    Cur().showCount += show ? 1 : -1;
    return Cur().showCount;
}

static BOOL DestroyObjectOf(HANDLE h, HandleKind kind) {
    auto* o = static_cast<CursorObject*>(StandInHandleObject(h, kind));
    if (!o || o->systemId) return FALSE;
    if (o->resource) FreeResource(o->resource);
    delete o;
    FreeStandInHandle(h, kind);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyObjectOf(cursor, HandleKind::Cursor); }

BOOL DestroyIcon(HICON icon) { return DestroyObjectOf(icon, HandleKind::Icon); }

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
    CursorObject* o = CursorFromHandle(icon);
    if (!o) return FALSE;
    if (o->systemId) return DrawSystemIcon(hdc, x, y, o->systemId);
    return DrawProgramIcon(hdc, x, y, *o);
}

void ResetCursorForTest() {
    for (auto* list : {&Cur().systemCursors, &Cur().systemIcons}) {
        for (auto& p : *list) {
            HandleKind kind = StandInHandleKind(p.second);
            delete static_cast<CursorObject*>(StandInHandleObject(p.second, kind));
            FreeStandInHandle(p.second, kind);
        }
        list->clear();
    }
    Cur().current = 0;
    Cur().showCount = 0;
}
