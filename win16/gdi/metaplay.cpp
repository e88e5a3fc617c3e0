// metaplay.cpp -- playing metafiles: EnumMetaFile, PlayMetaFile and
// PlayMetaFileRecord.
//
// A record is played by making the call it records on the target DC,
// with objects looked up in the handle table: a creation record makes the
// object into the lowest free slot, META_SELECTOBJECT selects a slot's
// object, META_DELETEOBJECT deletes it and frees the slot. Playing onto a
// metafile DC therefore records the calls again.
//
// The bytes come from outside (files, SetMetaFileBits): every record is
// checked against the metafile's end before it is handed on, and every
// parameter read against the record's size; a record too short for its
// call is skipped. At the end the DC's pen, brush and font are selected
// back and every object the metafile made is deleted.
#include <algorithm>
#include <cstring>
#include <vector>

#include "win16/gdi/dc.h"
#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"

namespace {

constexpr size_t kHeaderBytes = 18;

uint16_t WordAt(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t DwordAt(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The parameters of one record, bounded by its size.
struct Params {
    const uint8_t* p;
    size_t count;   // words
    int I(size_t i) const { return i < count ? static_cast<int16_t>(WordAt(p + 2 * i)) : 0; }
    UINT U(size_t i) const { return i < count ? WordAt(p + 2 * i) : 0; }
    DWORD D(size_t i) const { return static_cast<DWORD>(U(i) | (static_cast<DWORD>(U(i + 1)) << 16)); }
    const uint8_t* At(size_t i) const { return p + 2 * i; }
    size_t BytesFrom(size_t i) const { return i <= count ? (count - i) * 2 : 0; }
};

HGDIOBJ SlotObject(const HANDLETABLE* table, UINT objectCount, UINT slot) {
    return slot < objectCount ? table->objectHandle[slot] : 0;
}

void PutInSlot(HANDLETABLE* table, UINT objectCount, HGDIOBJ object) {
    for (UINT i = 0; i < objectCount; ++i) {
        if (table->objectHandle[i] == 0) {
            table->objectHandle[i] = object;
            return;
        }
    }
    DeleteObject(object);  // a metafile that claimed too few slots
}

// A DIB inside the record from word `first` on: false when its header or
// its bits for `scanLines` rows run past the record.
bool DibInRecord(const Params& a, size_t first, long scanLines, const BITMAPINFO** info, const void** bits) {
    size_t room = a.BytesFrom(first);
    if (room < 40 && !(room >= 12 && DwordAt(a.At(first)) == 12)) {
        return false;
    }
    const BITMAPINFO* i = reinterpret_cast<const BITMAPINFO*>(a.At(first));
    size_t header, data;
    if (!MeasureDib(i, DIB_RGB_COLORS, scanLines, &header, &data) || header + data > room) {
        return false;
    }
    *info = i;
    *bits = a.At(first) + header;
    return true;
}

long DibRows(const BITMAPINFO* info) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(info);
    if (DwordAt(p) == 12) {
        return WordAt(p + 6);
    }
    int32_t h = static_cast<int32_t>(DwordAt(p + 8));
    return h < 0 ? -static_cast<long>(h) : h;
}

HBRUSH PatternBrushOfRecord(const Params& a) {
    const BITMAPINFO* info;
    const void* bits;
    if (a.count < 2 || a.BytesFrom(2) < 40 || !DibInRecord(a, 2, 0, &info, &bits)) {
        return 0;
    }
    long rows = DibRows(info);
    if (!DibInRecord(a, 2, rows, &info, &bits)) {
        return 0;
    }
    // The pattern's 8 x 8 cell, drawn through a DIB into a bitmap.
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    bool mono = a.U(0) == BS_PATTERN;
    HBITMAP bitmap = mono ? CreateBitmap(8, 8, 1, 1, nullptr) : CreateCompatibleBitmap(screen, 8, 8);
    HBRUSH brush = 0;
    if (memory != 0 && bitmap != 0) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        StretchDIBits(memory, 0, 0, 8, 8, 0, 0, 8, 8, bits, info, DIB_RGB_COLORS, SRCCOPY);
        SelectObject(memory, old);
        brush = CreatePatternBrush(bitmap);
    }
    if (bitmap != 0) {
        DeleteObject(bitmap);
    }
    if (memory != 0) {
        DeleteDC(memory);
    }
    ReleaseDC(0, screen);
    return brush;
}

HRGN RegionOfRecord(const Params& a) {
    // nextInChain, objectType, objectCount (2), regionSize, scanCount,
    // maxScan, box (4), then the scans.
    if (a.count < 11) {
        return 0;
    }
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (rgn == 0) {
        return 0;
    }
    UINT scans = a.U(5);
    size_t at = 11;
    for (UINT s = 0; s < scans && at + 3 <= a.count; ++s) {
        UINT n = a.U(at);
        int top = a.I(at + 1), bottom = a.I(at + 2);
        if (n % 2 != 0 || at + 3 + n + 1 > a.count) {
            break;
        }
        for (UINT k = 0; k + 1 < n; k += 2) {
            HRGN piece = CreateRectRgn(a.I(at + 3 + k), top, a.I(at + 4 + k), bottom);
            if (piece != 0) {
                CombineRgn(rgn, rgn, piece, RGN_OR);
                DeleteObject(piece);
            }
        }
        at += 3 + n + 1;
    }
    return rgn;
}

HFONT FontOfRecord(const Params& a) {
    if (a.count < 9) {
        return 0;
    }
    LOGFONT lf{};
    lf.lfHeight = a.I(0);
    lf.lfWidth = a.I(1);
    lf.lfEscapement = a.I(2);
    lf.lfOrientation = a.I(3);
    lf.lfWeight = a.I(4);
    const uint8_t* f = a.At(5);
    lf.lfItalic = f[0];
    lf.lfUnderline = f[1];
    lf.lfStrikeOut = f[2];
    lf.lfCharSet = f[3];
    lf.lfOutPrecision = f[4];
    lf.lfClipPrecision = f[5];
    lf.lfQuality = f[6];
    lf.lfPitchAndFamily = f[7];
    size_t room = a.BytesFrom(9);
    size_t n = std::min(room, sizeof lf.lfFaceName - 1);
    std::memcpy(lf.lfFaceName, a.At(9), n);
    lf.lfFaceName[n] = '\0';
    return CreateFontIndirect(&lf);
}

void PlayExtTextOut(HDC hdc, const Params& a) {
    if (a.count < 4) {
        return;
    }
    int y = a.I(0), x = a.I(1);
    UINT count = a.U(2), options = a.U(3);
    size_t at = 4;
    RECT rect{};
    bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    if (hasRect) {
        if (a.count < 8) {
            return;
        }
        rect = RECT{a.I(4), a.I(5), a.I(6), a.I(7)};
        at = 8;
    }
    size_t textWords = (count + 1) / 2;
    if (at + textWords > a.count) {
        return;
    }
    const char* text = reinterpret_cast<const char*>(a.At(at));
    std::vector<int> dx;
    if (at + textWords + count <= a.count && count > 0) {
        for (UINT i = 0; i < count; ++i) {
            dx.push_back(a.I(at + textWords + i));
        }
    }
    ExtTextOut(hdc, x, y, options, hasRect ? &rect : nullptr, text, count, dx.empty() ? nullptr : dx.data());
}

void PlayPoints(HDC hdc, const Params& a, bool polygon) {
    UINT n = a.U(0);
    if (a.count < 1 || 1 + 2 * static_cast<size_t>(n) > a.count) {
        return;
    }
    std::vector<POINT> points(n);
    for (UINT i = 0; i < n; ++i) {
        points[i] = POINT{a.I(1 + 2 * i), a.I(2 + 2 * i)};
    }
    polygon ? Polygon(hdc, points.data(), static_cast<int>(n)) : Polyline(hdc, points.data(), static_cast<int>(n));
}

void PlayDibBlt(HDC hdc, const Params& a, bool stretch) {
    // rop (2), [source height, source width], source y, source x,
    // height, width, y, x, DIB.
    size_t fixed = stretch ? 10 : 8;
    if (a.count < fixed) {
        return;
    }
    DWORD rop = a.D(0);
    size_t k = 2;
    int sh = 0, sw = 0;
    if (stretch) {
        sh = a.I(k++);
        sw = a.I(k++);
    }
    int sy = a.I(k++), sx = a.I(k++);
    int h = a.I(k++), w = a.I(k++), y = a.I(k++), x = a.I(k++);
    if (!stretch) {
        sh = h;
        sw = w;
    }
    if (a.count <= fixed) {
        PatBlt(hdc, x, y, w, h, rop);  // no bitmap: a pattern operation
        return;
    }
    const BITMAPINFO* info;
    const void* bits;
    if (!DibInRecord(a, fixed, 0, &info, &bits) || !DibInRecord(a, fixed, DibRows(info), &info, &bits)) {
        return;
    }
    StretchDIBits(hdc, x, y, w, h, sx, static_cast<int>(DibRows(info)) - sy - sh, sw, sh, bits, info,
                  DIB_RGB_COLORS, rop);
}

void PlayStretchDib(HDC hdc, const Params& a) {
    if (a.count < 11) {
        return;
    }
    DWORD rop = a.D(0);
    UINT use = a.U(2);
    int sh = a.I(3), sw = a.I(4), sy = a.I(5), sx = a.I(6), h = a.I(7), w = a.I(8), y = a.I(9), x = a.I(10);
    const BITMAPINFO* info;
    const void* bits;
    if (use != DIB_RGB_COLORS || !DibInRecord(a, 11, 0, &info, &bits) ||
        !DibInRecord(a, 11, DibRows(info), &info, &bits)) {
        return;
    }
    StretchDIBits(hdc, x, y, w, h, sx, sy, sw, sh, bits, info, DIB_RGB_COLORS, rop);
}

void PlaySetDibToDev(HDC hdc, const Params& a) {
    if (a.count < 10) {
        return;
    }
    UINT use = a.U(0), lines = a.U(1), start = a.U(2);
    int sy = a.I(3), sx = a.I(4), h = a.I(5), w = a.I(6), y = a.I(7), x = a.I(8);
    const BITMAPINFO* info;
    const void* bits;
    if (use != DIB_RGB_COLORS || !DibInRecord(a, 9, static_cast<long>(lines), &info, &bits)) {
        return;
    }
    SetDIBitsToDevice(hdc, x, y, w, h, sx, sy, start, lines, bits, info, DIB_RGB_COLORS);
}

// Walks the records of a metafile, calling `each` until it answers 0;
// true when every record up to the end record was handed on (the end
// record itself is not).
template <typename Each>
bool WalkRecords(const std::vector<uint8_t>& bytes, Each each) {
    size_t at = kHeaderBytes;
    while (at + 6 <= bytes.size()) {
        uint32_t words = DwordAt(bytes.data() + at);
        if (words < 3 || words > (bytes.size() - at) / 2) {
            return false;
        }
        if (WordAt(bytes.data() + at + 4) == 0) {
            return true;
        }
        if (!each(at, words)) {
            return false;  // stopped by the callback
        }
        at += static_cast<size_t>(words) * 2;
    }
    return false;
}

}  // namespace

void PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, METARECORD* record, UINT objectCount) {
    if (record == nullptr) {
        return;
    }
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(record);
    uint32_t words = DwordAt(raw);
    if (words < 3) {
        return;
    }
    Params a{raw + 6, words - 3};
    switch (WordAt(raw + 4)) {
    case META_SETBKCOLOR: SetBkColor(hdc, a.D(0)); break;
    case META_SETBKMODE: SetBkMode(hdc, a.I(0)); break;
    case META_SETMAPMODE: SetMapMode(hdc, a.I(0)); break;
    case META_SETROP2: SetROP2(hdc, a.I(0)); break;
    case META_SETPOLYFILLMODE: SetPolyFillMode(hdc, a.I(0)); break;
    case META_SETSTRETCHBLTMODE: SetStretchBltMode(hdc, a.I(0)); break;
    case META_SETTEXTCHAREXTRA: SetTextCharacterExtra(hdc, a.I(0)); break;
    case META_SETTEXTCOLOR: SetTextColor(hdc, a.D(0)); break;
    case META_SETTEXTJUSTIFICATION: SetTextJustification(hdc, a.I(1), a.I(0)); break;
    case META_SETWINDOWORG: SetWindowOrg(hdc, a.I(1), a.I(0)); break;
    case META_SETWINDOWEXT: SetWindowExt(hdc, a.I(1), a.I(0)); break;
    case META_SETVIEWPORTORG: SetViewportOrg(hdc, a.I(1), a.I(0)); break;
    case META_SETVIEWPORTEXT: SetViewportExt(hdc, a.I(1), a.I(0)); break;
    case META_OFFSETWINDOWORG: OffsetWindowOrg(hdc, a.I(1), a.I(0)); break;
    case META_OFFSETVIEWPORTORG: OffsetViewportOrg(hdc, a.I(1), a.I(0)); break;
    case META_LINETO: LineTo(hdc, a.I(1), a.I(0)); break;
    case META_MOVETO: MoveTo(hdc, a.I(1), a.I(0)); break;
    case META_EXCLUDECLIPRECT: ExcludeClipRect(hdc, a.I(3), a.I(2), a.I(1), a.I(0)); break;
    case META_INTERSECTCLIPRECT: IntersectClipRect(hdc, a.I(3), a.I(2), a.I(1), a.I(0)); break;
    case META_ARC: Arc(hdc, a.I(7), a.I(6), a.I(5), a.I(4), a.I(3), a.I(2), a.I(1), a.I(0)); break;
    case META_PIE: Pie(hdc, a.I(7), a.I(6), a.I(5), a.I(4), a.I(3), a.I(2), a.I(1), a.I(0)); break;
    case META_CHORD: Chord(hdc, a.I(7), a.I(6), a.I(5), a.I(4), a.I(3), a.I(2), a.I(1), a.I(0)); break;
    case META_ELLIPSE: Ellipse(hdc, a.I(3), a.I(2), a.I(1), a.I(0)); break;
    case META_RECTANGLE: Rectangle(hdc, a.I(3), a.I(2), a.I(1), a.I(0)); break;
    case META_ROUNDRECT: RoundRect(hdc, a.I(5), a.I(4), a.I(3), a.I(2), a.I(1), a.I(0)); break;
    case META_PATBLT: PatBlt(hdc, a.I(5), a.I(4), a.I(3), a.I(2), a.D(0)); break;
    case META_SAVEDC: SaveDC(hdc); break;
    case META_RESTOREDC: RestoreDC(hdc, a.I(0)); break;
    case META_SETPIXEL: SetPixel(hdc, a.I(3), a.I(2), a.D(0)); break;
    case META_OFFSETCLIPRGN: OffsetClipRgn(hdc, a.I(1), a.I(0)); break;
    case META_SETTEXTALIGN: SetTextAlign(hdc, a.U(0)); break;
    case META_SETMAPPERFLAGS: SetMapperFlags(hdc, a.D(0)); break;
    case META_TEXTOUT: {
        UINT n = a.U(0);
        size_t textWords = (n + 1) / 2;
        if (a.count >= 1 + textWords + 2) {
            TextOut(hdc, a.I(1 + textWords + 1), a.I(1 + textWords), reinterpret_cast<const char*>(a.At(1)),
                    static_cast<int>(n));
        }
        break;
    }
    case META_EXTTEXTOUT: PlayExtTextOut(hdc, a); break;
    case META_POLYGON: PlayPoints(hdc, a, true); break;
    case META_POLYLINE: PlayPoints(hdc, a, false); break;
    case META_DIBBITBLT: PlayDibBlt(hdc, a, false); break;
    case META_DIBSTRETCHBLT: PlayDibBlt(hdc, a, true); break;
    case META_STRETCHDIB: PlayStretchDib(hdc, a); break;
    case META_SETDIBTODEV: PlaySetDibToDev(hdc, a); break;
    case META_SELECTOBJECT: {
        HGDIOBJ object = SlotObject(table, objectCount, a.U(0));
        if (object != 0) {
            SelectObject(hdc, object);
        }
        break;
    }
    case META_SELECTCLIPREGION:
        SelectClipRgn(hdc, static_cast<HRGN>(SlotObject(table, objectCount, a.U(0))));
        break;
    case META_FILLREGION:
        FillRgn(hdc, SlotObject(table, objectCount, a.U(1)), SlotObject(table, objectCount, a.U(0)));
        break;
    case META_FRAMEREGION:
        FrameRgn(hdc, SlotObject(table, objectCount, a.U(3)), SlotObject(table, objectCount, a.U(2)), a.I(1),
                 a.I(0));
        break;
    case META_INVERTREGION: InvertRgn(hdc, SlotObject(table, objectCount, a.U(0))); break;
    case META_PAINTREGION: PaintRgn(hdc, SlotObject(table, objectCount, a.U(0))); break;
    case META_DELETEOBJECT: {
        UINT slot = a.U(0);
        if (slot < objectCount && table->objectHandle[slot] != 0) {
            DeleteObject(table->objectHandle[slot]);
            table->objectHandle[slot] = 0;
        }
        break;
    }
    case META_CREATEPENINDIRECT:
        if (a.count >= 5) {
            LOGPEN lp{a.U(0), POINT{a.I(1), a.I(2)}, a.D(3)};
            PutInSlot(table, objectCount, CreatePenIndirect(&lp));
        }
        break;
    case META_CREATEBRUSHINDIRECT:
        if (a.count >= 4 && a.U(0) != BS_PATTERN && a.U(0) != BS_DIBPATTERN) {
            LOGBRUSH lb{a.U(0), a.D(1), a.I(3)};
            PutInSlot(table, objectCount, CreateBrushIndirect(&lb));
        }
        break;
    case META_DIBCREATEPATTERNBRUSH:
        if (HBRUSH brush = PatternBrushOfRecord(a)) {
            PutInSlot(table, objectCount, brush);
        }
        break;
    case META_CREATEFONTINDIRECT:
        if (HFONT font = FontOfRecord(a)) {
            PutInSlot(table, objectCount, font);
        }
        break;
    case META_CREATEREGION:
        if (HRGN rgn = RegionOfRecord(a)) {
            PutInSlot(table, objectCount, rgn);
        }
        break;
    default:
        break;  // a record we do not play (palettes, escapes, old bitmaps)
    }
}

BOOL EnumMetaFile(HDC hdc, HMETAFILE metafile, MFENUMPROC callback, LPARAM data) {
    const std::vector<uint8_t>* stored = MetaFileBytes(metafile);
    if (stored == nullptr || callback == nullptr || stored->size() < kHeaderBytes) {
        return FALSE;
    }
    // The callback sees a copy, so it cannot change the metafile itself.
    std::vector<uint8_t> bytes = *stored;
    UINT objectCount = WordAt(bytes.data() + 10);
    std::vector<HGDIOBJ> slots(std::max<UINT>(objectCount, 1), 0);
    HANDLETABLE* table = reinterpret_cast<HANDLETABLE*>(slots.data());
    HGDIOBJ pen = 0, brush = 0, font = 0;
    if (DC* dc = DcFromHandle(hdc)) {
        pen = dc->state.pen;
        brush = dc->state.brush;
        font = dc->state.font;
    }
    bool whole = WalkRecords(bytes, [&](size_t at, uint32_t) {
        return callback(hdc, table, reinterpret_cast<METARECORD*>(bytes.data() + at),
                        static_cast<int>(objectCount), data) != 0;
    });
    if (pen != 0) {
        SelectObject(hdc, pen);
        SelectObject(hdc, brush);
        SelectObject(hdc, font);
    }
    for (HGDIOBJ object : slots) {
        if (object != 0) {
            DeleteObject(object);
        }
    }
    return whole ? TRUE : FALSE;
}

namespace {

int CALLBACK PlayEach(HDC hdc, HANDLETABLE* table, METARECORD* record, int objectCount, LPARAM) {
    PlayMetaFileRecord(hdc, table, record, static_cast<UINT>(objectCount));
    return 1;
}

}  // namespace

BOOL PlayMetaFile(HDC hdc, HMETAFILE metafile) {
    if (DcFromHandle(hdc) == nullptr) {
        return FALSE;
    }
    return EnumMetaFile(hdc, metafile, PlayEach, 0);
}
