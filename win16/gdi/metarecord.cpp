// metarecord.cpp -- recording metafiles: the metafile DC and its
// records.
//
// A metafile DC is an information context (it answers like the display
// and draws nothing) with a recorder beside it: GDI's calls tell the
// recorder what they were asked (metarec.h) and then go on to keep the
// DC's own state, so a program may measure text and read back its modes
// on a metafile DC as on any other.
//
//   CreateMetaFile -> recording (records appended, handle table filled)
//   CloseMetaFile  -> end record, header, the bytes to the file (disk)
//                     -> HMETAFILE (the bytes kept in memory either way)
//
// Objects: selecting a pen, brush or font that the table does not hold
// records its creation into the lowest free slot first (stock objects
// too, as Windows does); DeleteObject of an object that a table holds
// records META_DELETEOBJECT and frees the slot. Regions are recorded as
// META_CREATEREGION where a call uses them. Blts and DIB calls carry their
// bitmap inline as a DIB, so a metafile never refers to a bitmap handle.
//
// Where the bytes go and what a metafile handle holds is metafile.cpp's.
//
// Left out: palettes, META_ESCAPE, META_DRAWTEXT (DrawText records the
// ExtTextOut calls it makes), FloodFill.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win16/gdi/dc.h"
#include "win16/gdi/fontobj.h"
#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/object.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

constexpr size_t kHeaderBytes = 18;

struct MetaRecorder {
    HDC hdc;
    std::vector<uint8_t> records;   // every record so far, no header
    std::vector<HGDIOBJ> slots;     // handle table; 0 is a free slot
    size_t maxSlots;
    uint32_t maxRecordWords;
    std::string path;               // "" for memory
    bool temporary;
};

std::vector<MetaRecorder*> gRecorders;

MetaRecorder* RecorderOf(HDC hdc) {
    if (hdc == 0 || gRecorders.empty()) {
        return nullptr;
    }
    for (MetaRecorder* r : gRecorders) {
        if (r->hdc == hdc) {
            return r;
        }
    }
    return nullptr;
}

const DcDevice* MetaDevice() {
    static DcDevice device = [] {
        DcDevice d = *ScreenDevice();
        d.technology = DT_METAFILE;
        return d;
    }();
    return &device;
}

// --- bytes ---------------------------------------------------------------

void PutWord(std::vector<uint8_t>* out, long value) {
    uint16_t v = static_cast<uint16_t>(value);
    out->push_back(static_cast<uint8_t>(v & 0xFF));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void PutDword(std::vector<uint8_t>* out, uint32_t value) {
    PutWord(out, static_cast<long>(value & 0xFFFF));
    PutWord(out, static_cast<long>(value >> 16));
}

void PutBytes(std::vector<uint8_t>* out, const void* data, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + count);
}

// Appends one record: size, function, then the parameter words already
// laid out in `params` (an even count of bytes).
void AppendRecord(MetaRecorder* r, WORD function, const std::vector<uint8_t>& params) {
    std::vector<uint8_t> bytes = params;
    if (bytes.size() % 2 != 0) {
        bytes.push_back(0);
    }
    uint32_t words = static_cast<uint32_t>(3 + bytes.size() / 2);
    PutDword(&r->records, words);
    PutWord(&r->records, function);
    PutBytes(&r->records, bytes.data(), bytes.size());
    r->maxRecordWords = std::max(r->maxRecordWords, words);
}

void AppendWords(MetaRecorder* r, WORD function, std::initializer_list<long> params) {
    std::vector<uint8_t> bytes;
    for (long p : params) {
        PutWord(&bytes, p);
    }
    AppendRecord(r, function, bytes);
}

std::vector<uint8_t> HeaderBytes(WORD type, size_t recordBytes, size_t slots, uint32_t maxRecord) {
    std::vector<uint8_t> h;
    PutWord(&h, type);
    PutWord(&h, 9);
    PutWord(&h, 0x0300);
    PutDword(&h, static_cast<uint32_t>((kHeaderBytes + recordBytes) / 2));
    PutWord(&h, static_cast<long>(slots));
    PutDword(&h, maxRecord);
    PutWord(&h, 0);
    return h;
}

// --- objects ---------------------------------------------------------------

int FindSlot(const MetaRecorder* r, HGDIOBJ object) {
    for (size_t i = 0; i < r->slots.size(); ++i) {
        if (r->slots[i] == object) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TakeSlot(MetaRecorder* r, HGDIOBJ object) {
    for (size_t i = 0; i < r->slots.size(); ++i) {
        if (r->slots[i] == 0) {
            r->slots[i] = object;
            return static_cast<int>(i);
        }
    }
    r->slots.push_back(object);
    r->maxSlots = std::max(r->maxSlots, r->slots.size());
    return static_cast<int>(r->slots.size() - 1);
}

void PutColour(std::vector<uint8_t>* out, COLORREF c) {
    PutDword(out, c & 0x00FFFFFFu);
}

// A DIB of `width` x `height` target pixels read row by row through
// `pixelAt` (top row first): 1 bit a pixel for a monochrome source, else
// 24. Rows go bottom-up, as DIBs keep them. A monochrome DIB's colours are
// `black` for 0 bits and `white` for 1 bits.
template <typename PixelAt>
void PutDib(std::vector<uint8_t>* out, int width, int height, bool mono, PixelAt pixelAt,
            COLORREF black = RGB(0, 0, 0), COLORREF white = RGB(255, 255, 255)) {
    int bits = mono ? 1 : 24;
    int rowBytes = ((width * bits + 31) / 32) * 4;
    PutDword(out, 40);
    PutDword(out, static_cast<uint32_t>(width));
    PutDword(out, static_cast<uint32_t>(height));
    PutWord(out, 1);
    PutWord(out, bits);
    PutDword(out, BI_RGB);
    PutDword(out, static_cast<uint32_t>(rowBytes * height));
    PutDword(out, 0);
    PutDword(out, 0);
    PutDword(out, 0);
    PutDword(out, 0);
    if (mono) {
        // RGBQUAD: blue, green, red, 0.
        for (COLORREF c : {black, white}) {
            PutDword(out, static_cast<uint32_t>(GetBValue(c) | (GetGValue(c) << 8) | (GetRValue(c) << 16)));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
        for (int x = 0; x < width; ++x) {
            uint32_t v = pixelAt(x, y) & 0x00FFFFFFu;
            if (mono) {
                if (v != 0) {
                    row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            } else {
                row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(v & 0xFF);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>((v >> 16) & 0xFF);
            }
        }
        PutBytes(out, row.data(), row.size());
    }
}

// The creation record of a pen, brush or font; false for other objects.
bool CreationRecord(HGDIOBJ object, WORD* function, std::vector<uint8_t>* params) {
    switch (StandInHandleKind(object)) {
    case HandleKind::Pen: {
        const Pen* pen = PenFromHandle(object);
        if (pen == nullptr) {
            return false;
        }
        *function = META_CREATEPENINDIRECT;
        PutWord(params, static_cast<long>(pen->log.lopnStyle));
        PutWord(params, pen->log.lopnWidth.x);
        PutWord(params, pen->log.lopnWidth.y);
        PutColour(params, pen->log.lopnColor);
        return true;
    }
    case HandleKind::Brush: {
        const Brush* brush = BrushFromHandle(object);
        if (brush == nullptr) {
            return false;
        }
        if (brush->log.lbStyle == BS_PATTERN || brush->log.lbStyle == BS_DIBPATTERN) {
            *function = META_DIBCREATEPATTERNBRUSH;
            // A monochrome pattern takes the DC's text and background
            // colours where it is drawn (BS_PATTERN); a colour one keeps
            // its own (BS_DIBPATTERN).
            PutWord(params, brush->monoPattern ? BS_PATTERN : BS_DIBPATTERN);
            PutWord(params, DIB_RGB_COLORS);
            PutDib(params, 8, 8, brush->monoPattern, [&](int x, int y) { return brush->pattern[y * 8 + x]; });
            return true;
        }
        *function = META_CREATEBRUSHINDIRECT;
        PutWord(params, static_cast<long>(brush->log.lbStyle));
        PutColour(params, brush->log.lbColor);
        PutWord(params, brush->log.lbHatch);
        return true;
    }
    case HandleKind::Font: {
        LOGFONT lf{};
        if (GetFontObjectInfo(object, sizeof lf, &lf) == 0) {
            return false;
        }
        *function = META_CREATEFONTINDIRECT;
        PutWord(params, lf.lfHeight);
        PutWord(params, lf.lfWidth);
        PutWord(params, lf.lfEscapement);
        PutWord(params, lf.lfOrientation);
        PutWord(params, lf.lfWeight);
        uint8_t flags[8] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                            lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
        PutBytes(params, flags, sizeof flags);
        char face[32] = {};
        std::memcpy(face, lf.lfFaceName, std::min(sizeof face - 1, std::strlen(lf.lfFaceName)));
        PutBytes(params, face, sizeof face);
        return true;
    }
    default:
        return false;
    }
}

// The table slot of a pen, brush or font, recording its creation when the
// table does not hold it yet; -1 when it cannot be recorded.
int SlotOfObject(MetaRecorder* r, HGDIOBJ object) {
    int slot = FindSlot(r, object);
    if (slot >= 0) {
        return slot;
    }
    WORD function = 0;
    std::vector<uint8_t> params;
    if (!CreationRecord(object, &function, &params)) {
        return -1;
    }
    AppendRecord(r, function, params);
    return TakeSlot(r, object);
}

// A region as META_CREATEREGION writes it: a Windows region object whose
// scans are the region's rectangles, one rectangle a scan.
//   nextInChain 2, objectType 2 (6), objectCount 4, regionSize 2,
//   scanCount 2, maxScan 2, bounding box 8, then per scan:
//   count 2 (2), top 2, bottom 2, left 2, right 2, count 2 (2).
void PutRegion(std::vector<uint8_t>* out, const Region& region) {
    size_t n = region.rects.size();
    PutWord(out, 0);
    PutWord(out, 6);
    PutDword(out, 0);
    PutWord(out, static_cast<long>(22 + 12 * n));
    PutWord(out, static_cast<long>(n));
    PutWord(out, n == 0 ? 0 : 2);
    PutWord(out, region.box.left);
    PutWord(out, region.box.top);
    PutWord(out, region.box.right);
    PutWord(out, region.box.bottom);
    for (const RECT& rc : region.rects) {
        PutWord(out, 2);
        PutWord(out, rc.top);
        PutWord(out, rc.bottom);
        PutWord(out, rc.left);
        PutWord(out, rc.right);
        PutWord(out, 2);
    }
}

// Records a region's creation into a slot kept only for this call's
// records; the caller records its use, then ReleaseRegionSlot deletes it.
int RecordRegionSlot(MetaRecorder* r, const Region& region) {
    std::vector<uint8_t> params;
    PutRegion(&params, region);
    AppendRecord(r, META_CREATEREGION, params);
    return TakeSlot(r, 0xFFFF);  // a placeholder no real handle matches
}

void ReleaseRegionSlot(MetaRecorder* r, int slot) {
    AppendWords(r, META_DELETEOBJECT, {slot});
    r->slots[static_cast<size_t>(slot)] = 0;
}

}  // namespace

// --- what GDI's calls tell us ----------------------------------------------

bool IsMetaFileDC(HDC hdc) {
    return RecorderOf(hdc) != nullptr;
}

void RecordMetaWords(HDC hdc, WORD function, std::initializer_list<long> params) {
    if (MetaRecorder* r = RecorderOf(hdc)) {
        AppendWords(r, function, params);
    }
}

void RecordMetaPoints(HDC hdc, WORD function, const POINT* points, int count) {
    MetaRecorder* r = RecorderOf(hdc);
    if (r == nullptr || points == nullptr || count < 0) {
        return;
    }
    std::vector<uint8_t> params;
    PutWord(&params, count);
    for (int i = 0; i < count; ++i) {
        PutWord(&params, points[i].x);
        PutWord(&params, points[i].y);
    }
    AppendRecord(r, function, params);
}

void RecordMetaSelectObject(HDC hdc, HGDIOBJ object) {
    MetaRecorder* r = RecorderOf(hdc);
    if (r == nullptr || object == 0) {
        return;
    }
    if (StandInHandleKind(object) == HandleKind::Region) {
        return;  // SelectObject hands a region to SelectClipRgn, which records it
    }
    int slot = SlotOfObject(r, object);
    if (slot >= 0) {
        AppendWords(r, META_SELECTOBJECT, {slot});
    }
}

void RecordMetaDeleteObject(HGDIOBJ object) {
    if (gRecorders.empty() || (StandInHandleFlags(object) & kHandleStock) != 0) {
        return;  // a stock object is never deleted
    }
    for (MetaRecorder* r : gRecorders) {
        int slot = FindSlot(r, object);
        if (slot < 0) {
            continue;
        }
        // An object still selected cannot be deleted; its slot stays.
        DC* dc = DcFromHandle(r->hdc);
        if (dc != nullptr && (dc->state.pen == object || dc->state.brush == object || dc->state.font == object)) {
            continue;
        }
        AppendWords(r, META_DELETEOBJECT, {slot});
        r->slots[static_cast<size_t>(slot)] = 0;
    }
}

void RecordMetaTextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    MetaRecorder* r = RecorderOf(hdc);
    if (r == nullptr || text == nullptr || count < 0) {
        return;
    }
    std::vector<uint8_t> params;
    PutWord(&params, count);
    PutBytes(&params, text, static_cast<size_t>(count));
    if (count % 2 != 0) {
        params.push_back(0);
    }
    PutWord(&params, y);
    PutWord(&params, x);
    AppendRecord(r, META_TEXTOUT, params);
}

void RecordMetaExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                          const int* dx) {
    MetaRecorder* r = RecorderOf(hdc);
    if (r == nullptr || (text == nullptr && count != 0)) {
        return;
    }
    bool hasRect = rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    std::vector<uint8_t> params;
    PutWord(&params, y);
    PutWord(&params, x);
    PutWord(&params, static_cast<long>(count));
    PutWord(&params, static_cast<long>(hasRect ? options : options & ~(ETO_OPAQUE | ETO_CLIPPED)));
    if (hasRect) {
        PutWord(&params, rect->left);
        PutWord(&params, rect->top);
        PutWord(&params, rect->right);
        PutWord(&params, rect->bottom);
    }
    PutBytes(&params, text, count);
    if (count % 2 != 0) {
        params.push_back(0);
    }
    if (dx != nullptr) {
        for (UINT i = 0; i < count; ++i) {
            PutWord(&params, dx[i]);
        }
    }
    AppendRecord(r, META_EXTTEXTOUT, params);
}

void RecordMetaRegion(HDC hdc, WORD function, HRGN rgn, HBRUSH brush, int width, int height) {
    MetaRecorder* r = RecorderOf(hdc);
    if (r == nullptr) {
        return;
    }
    const Region* region = rgn != 0 ? RegionFromHandle(rgn) : nullptr;
    if (region == nullptr) {
        if (function == META_SELECTCLIPREGION && rgn == 0) {
            AppendWords(r, function, {0xFFFF});  // no region: the clip goes
        }
        return;
    }
    int brushSlot = -1;
    if (function == META_FILLREGION || function == META_FRAMEREGION) {
        brushSlot = SlotOfObject(r, brush);
        if (brushSlot < 0) {
            return;
        }
    }
    int slot = RecordRegionSlot(r, *region);
    switch (function) {
    case META_FILLREGION: AppendWords(r, function, {brushSlot, slot}); break;
    case META_FRAMEREGION: AppendWords(r, function, {height, width, brushSlot, slot}); break;
    default: AppendWords(r, function, {slot}); break;
    }
    ReleaseRegionSlot(r, slot);
}

void RecordMetaFillRect(HDC hdc, const RECT* rect, HBRUSH brush, bool frame) {
    MetaRecorder* r = RecorderOf(hdc);
    DC* dc = DcFromHandle(hdc);
    if (r == nullptr || dc == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) {
        return;
    }
    int slot = SlotOfObject(r, brush);
    int selected = SlotOfObject(r, dc->state.brush);
    if (slot < 0 || selected < 0) {
        return;
    }
    AppendWords(r, META_SELECTOBJECT, {slot});
    long w = rect->right - rect->left, h = rect->bottom - rect->top;
    long patLow = PATCOPY & 0xFFFF, patHigh = PATCOPY >> 16;
    if (!frame) {
        AppendWords(r, META_PATBLT, {patLow, patHigh, h, w, rect->top, rect->left});
    } else {
        AppendWords(r, META_PATBLT, {patLow, patHigh, 1, w, rect->top, rect->left});
        AppendWords(r, META_PATBLT, {patLow, patHigh, 1, w, rect->bottom - 1, rect->left});
        AppendWords(r, META_PATBLT, {patLow, patHigh, h, 1, rect->top, rect->left});
        AppendWords(r, META_PATBLT, {patLow, patHigh, h, 1, rect->top, rect->right - 1});
    }
    AppendWords(r, META_SELECTOBJECT, {selected});
}

void RecordMetaBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                   int widthSource, int heightSource, DWORD rop) {
    MetaRecorder* r = RecorderOf(dest);
    if (r == nullptr) {
        return;
    }
    bool stretch = widthSource >= 0;
    if (!stretch) {
        widthSource = width;
        heightSource = height;
    }
    uint8_t rop3 = static_cast<uint8_t>((rop >> 16) & 0xFF);
    bool usesSource = ((rop3 >> 2) & 0x33) != (rop3 & 0x33);
    long ropLow = static_cast<long>(rop & 0xFFFF), ropHigh = static_cast<long>(rop >> 16);
    DC* src = source != 0 ? DcFromHandle(source) : nullptr;
    DcSource pixels{};
    if (!usesSource || src == nullptr || !src->procs->ReadPixels(src, &pixels)) {
        // Without a source the operation is a pattern one.
        AppendWords(r, META_PATBLT, {ropLow, ropHigh, height, width, y, x});
        return;
    }
    int w = std::abs(widthSource), h = std::abs(heightSource);
    if (w == 0 || h == 0) {
        return;
    }
    POINT at = DcLogicalToDevice(src, POINT{std::min(xSource, xSource + widthSource + (widthSource < 0 ? 1 : 0)),
                                            std::min(ySource, ySource + heightSource + (heightSource < 0 ? 1 : 0))});
    at.x += src->origin.x;
    at.y += src->origin.y;
    std::vector<uint8_t> params;
    PutWord(&params, ropLow);
    PutWord(&params, ropHigh);
    if (stretch) {
        PutWord(&params, h);
        PutWord(&params, w);
    }
    PutWord(&params, 0);  // source y and x within the inline DIB
    PutWord(&params, 0);
    if (!stretch) {
        PutWord(&params, h);
        PutWord(&params, w);
    } else {
        PutWord(&params, height);
        PutWord(&params, width);
    }
    PutWord(&params, y);
    PutWord(&params, x);
    // A monochrome source meets the destination's text colour for its 0
    // bits and background colour for its 1 bits, as a blt to colour does.
    DC* meta = DcFromHandle(dest);
    PutDib(
        &params, w, h, pixels.mono,
        [&](int px, int py) -> uint32_t {
            int sx = at.x + px, sy = at.y + py;
            if (sx < 0 || sy < 0 || sx >= pixels.width || sy >= pixels.height) {
                return 0;
            }
            return pixels.pixels[static_cast<ptrdiff_t>(sy) * pixels.stride + sx];
        },
        meta->state.textColour, meta->state.bkColour);
    AppendRecord(r, stretch ? META_DIBSTRETCHBLT : META_DIBBITBLT, params);
}

bool MeasureDib(const BITMAPINFO* info, UINT colourUse, long scanLines, size_t* headerBytes, size_t* bitBytes) {
    if (info == nullptr || colourUse != DIB_RGB_COLORS || scanLines < 0) {
        return false;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(info);
    uint32_t size = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    long width;
    int bitCount;
    uint32_t used = 0;
    size_t entry;
    if (size == 12) {
        width = p[4] | (p[5] << 8);
        bitCount = p[10] | (p[11] << 8);
        entry = 3;
    } else if (size >= 40 && size <= 1024) {
        width = static_cast<int32_t>(p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<uint32_t>(p[7]) << 24));
        bitCount = p[14] | (p[15] << 8);
        used = p[32] | (p[33] << 8) | (p[34] << 16) | (static_cast<uint32_t>(p[35]) << 24);
        entry = 4;
    } else {
        return false;
    }
    if (width <= 0 || width > 32767 || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)) {
        return false;
    }
    size_t full = bitCount <= 8 ? static_cast<size_t>(1) << bitCount : 0;
    size_t colours = (used != 0 && used < full) ? used : full;
    *headerBytes = size + colours * entry;
    *bitBytes = static_cast<size_t>((width * bitCount + 31) / 32) * 4 * static_cast<size_t>(scanLines);
    return true;
}

namespace {

// Appends a DIB as given (header, colour table, `scanLines` rows of bits).
bool PutGivenDib(std::vector<uint8_t>* out, const BITMAPINFO* info, UINT colourUse, long scanLines,
                 const void* bits) {
    size_t header, data;
    if (bits == nullptr || !MeasureDib(info, colourUse, scanLines, &header, &data)) {
        return false;
    }
    PutBytes(out, info, header);
    PutBytes(out, bits, data);
    return true;
}

long DibHeight(const BITMAPINFO* info) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(info);
    if (p[0] == 12) {
        return p[6] | (p[7] << 8);
    }
    return std::labs(static_cast<int32_t>(p[8] | (p[9] << 8) | (p[10] << 16) | (static_cast<uint32_t>(p[11]) << 24)));
}

}  // namespace

void RecordMetaSetDIBitsToDevice(HDC hdc, int xDest, int yDest, int width, int height, int xSource, int ySource,
                                 UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
                                 UINT colourUse) {
    MetaRecorder* r = RecorderOf(hdc);
    if (r == nullptr || info == nullptr) {
        return;
    }
    std::vector<uint8_t> params;
    for (long v : {static_cast<long>(colourUse), static_cast<long>(scanLines), static_cast<long>(startScan),
                   static_cast<long>(ySource), static_cast<long>(xSource), static_cast<long>(height),
                   static_cast<long>(width), static_cast<long>(yDest), static_cast<long>(xDest)}) {
        PutWord(&params, v);
    }
    if (PutGivenDib(&params, info, colourUse, static_cast<long>(scanLines), bits)) {
        AppendRecord(r, META_SETDIBTODEV, params);
    }
}

void RecordMetaStretchDIBits(HDC hdc, int xDest, int yDest, int widthDest, int heightDest, int xSource,
                             int ySource, int widthSource, int heightSource, const void* bits,
                             const BITMAPINFO* info, UINT colourUse, DWORD rop) {
    MetaRecorder* r = RecorderOf(hdc);
    if (r == nullptr || info == nullptr) {
        return;
    }
    std::vector<uint8_t> params;
    PutDword(&params, rop);
    for (long v : {static_cast<long>(colourUse), static_cast<long>(heightSource), static_cast<long>(widthSource),
                   static_cast<long>(ySource), static_cast<long>(xSource), static_cast<long>(heightDest),
                   static_cast<long>(widthDest), static_cast<long>(yDest), static_cast<long>(xDest)}) {
        PutWord(&params, v);
    }
    if (PutGivenDib(&params, info, colourUse, DibHeight(info), bits)) {
        AppendRecord(r, META_STRETCHDIB, params);
    }
}

// --- the Windows calls ------------------------------------------------------

HDC CreateMetaFile(LPCSTR fileName) {
    if (ShouldFailCall("CreateMetaFile")) {
        return 0;
    }
    std::string path;
    bool temporary = false;
    if (fileName != nullptr) {
        path = MetaFilePath(fileName, &temporary);
        // The file is made now, so a name that cannot be written fails
        // here rather than when the picture is closed.
        if (path.empty() || !WriteMetaFileBytes(path, {})) {
            return 0;
        }
    }
    HDC hdc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    dc->device = MetaDevice();
    gRecorders.push_back(new MetaRecorder{hdc, {}, {}, 0, 3, path, temporary});
    return hdc;
}

HMETAFILE CloseMetaFile(HDC hdc) {
    MetaRecorder* r = RecorderOf(hdc);
    if (r == nullptr) {
        return 0;
    }
    gRecorders.erase(std::find(gRecorders.begin(), gRecorders.end(), r));
    DeleteDC(hdc);
    AppendWords(r, 0, {});
    bool disk = !r->path.empty();
    std::vector<uint8_t> bytes = HeaderBytes(disk ? 2 : 1, r->records.size(), r->maxSlots, r->maxRecordWords);
    bytes.insert(bytes.end(), r->records.begin(), r->records.end());
    HMETAFILE result = 0;
    if (!ShouldFailCall("CloseMetaFile") && (!disk || WriteMetaFileBytes(r->path, bytes))) {
        result = NewMetaFileHandle(std::move(bytes), r->path, r->temporary);
    }
    if (result == 0 && disk) {
        unlink(r->path.c_str());
    }
    delete r;
    return result;
}

