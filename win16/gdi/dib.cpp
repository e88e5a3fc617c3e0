// dib.cpp -- device-independent bitmaps onto a DC: SetDIBitsToDevice and
// StretchDIBits.
//
// The header is read byte by byte, little-endian, at its Windows offsets:
//   BITMAPCOREHEADER (12 bytes)      BITMAPINFOHEADER (40 bytes or more)
//   0  4 bcSize = 12                 0  4 biSize
//   4  2 bcWidth                     4  4 biWidth
//   6  2 bcHeight                    8  4 biHeight (positive: bottom-up)
//   8  2 bcPlanes = 1                12 2 biPlanes = 1
//   10 2 bcBitCount                  14 2 biBitCount
//                                    16 4 biCompression = BI_RGB
//                                    32 4 biClrUsed (0: all 2^bits)
// followed by the colour table: RGBTRIPLE (3 bytes) entries after a core
// header, RGBQUAD (4 bytes) after an info header; then, for the calls
// here, the bits in rows padded to 32 bits, the bottom row first.
// 1, 4, 8 and 24 bits a pixel; only DIB_RGB_COLORS colour tables.
//
// Windows behaviour reproduced: source y counts from the bottom row of
// the DIB; SetDIBitsToDevice draws one pixel per device pixel and takes
// only the scan lines startScan .. startScan + scanLines - 1 from `bits`
// (a band of a larger DIB), leaving the destination rows of other lines
// alone; both answer the count of scan lines given. Headers the calls
// cannot read (other sizes, compression, top-down DIBs, bad bit counts)
// make them answer 0 and draw nothing.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/gdi/object.h"
#include "win16/gdi/raster.h"

BOOL BltFromPixels(DC* dest, const DcBlt& request, const DcSource& source);

namespace {

struct DibLayout {
    int width;
    int height;
    int bitCount;
    int colourCount;
    const uint8_t* colours;   // the table
    int colourEntryBytes;     // 3 or 4
    int rowBytes;
};

uint32_t ReadU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool ReadDibLayout(const BITMAPINFO* info, UINT colourUse, DibLayout* out) {
    if (info == nullptr || colourUse != DIB_RGB_COLORS) {
        return false;
    }
    const uint8_t* p = reinterpret_cast<const uint8_t*>(info);
    uint32_t size = ReadU32(p);
    uint32_t used = 0;
    int planes;
    if (size == 12) {
        out->width = ReadU16(p + 4);
        out->height = ReadU16(p + 6);
        planes = ReadU16(p + 8);
        out->bitCount = ReadU16(p + 10);
        out->colourEntryBytes = 3;
    } else if (size >= 40 && size <= 1024) {
        out->width = static_cast<int32_t>(ReadU32(p + 4));
        out->height = static_cast<int32_t>(ReadU32(p + 8));
        planes = ReadU16(p + 12);
        out->bitCount = ReadU16(p + 14);
        if (ReadU32(p + 16) != BI_RGB) {
            return false;
        }
        used = ReadU32(p + 32);
        out->colourEntryBytes = 4;
    } else {
        return false;
    }
    int b = out->bitCount;
    if (planes != 1 || (b != 1 && b != 4 && b != 8 && b != 24) || out->width <= 0 || out->height <= 0 ||
        out->width > 32767 || out->height > 32767) {
        return false;
    }
    int full = b <= 8 ? 1 << b : 0;
    out->colourCount = (used != 0 && static_cast<int>(used) < full) ? static_cast<int>(used) : full;
    out->colours = p + size;
    out->rowBytes = ((out->width * b + 31) / 32) * 4;
    return true;
}

uint32_t TableColour(const DibLayout& d, int index) {
    if (index >= d.colourCount) {
        return 0;
    }
    const uint8_t* e = d.colours + static_cast<ptrdiff_t>(index) * d.colourEntryBytes;
    return e[0] | (e[1] << 8) | (static_cast<uint32_t>(e[2]) << 16);  // blue, green, red
}

// Decodes one DIB row into 0x00RRGGBB pixels.
void DecodeRow(const DibLayout& d, const uint8_t* row, uint32_t* out) {
    for (int x = 0; x < d.width; ++x) {
        switch (d.bitCount) {
        case 1: out[x] = TableColour(d, (row[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: out[x] = TableColour(d, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F); break;
        case 8: out[x] = TableColour(d, row[x]); break;
        default:
            out[x] = row[x * 3] | (row[x * 3 + 1] << 8) | (static_cast<uint32_t>(row[x * 3 + 2]) << 16);
            break;
        }
    }
}

// The DIB rows first .. first + count - 1 (counted from the bottom), held
// top row first: buffer row k is DIB row (first + count - 1 - k).
void DecodeRows(const DibLayout& d, const uint8_t* bits, int first, int count, std::vector<uint32_t>* pixels) {
    pixels->assign(static_cast<size_t>(d.width) * count, 0);
    for (int k = 0; k < count; ++k) {
        int dibRow = first + count - 1 - k;
        const uint8_t* row = bits + static_cast<ptrdiff_t>(dibRow - first) * d.rowBytes;
        DecodeRow(d, row, pixels->data() + static_cast<size_t>(k) * d.width);
    }
}

DcSource SourceOf(const std::vector<uint32_t>& pixels, int width, int height) {
    DcSource s{};
    s.pixels = pixels.data();
    s.stride = width;
    s.width = width;
    s.height = height;
    s.mono = false;
    s.bkColour = 0;
    s.byBrightness = true;
    return s;
}

}  // namespace

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, int width, int height, int xSource, int ySource,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT colourUse) {
    RecordMetaSetDIBitsToDevice(hdc, xDest, yDest, width, height, xSource, ySource, startScan, scanLines, bits, info, colourUse);
    DC* dc = DcFromHandle(hdc);
    DibLayout d;
    if (dc == nullptr || bits == nullptr || !ReadDibLayout(info, colourUse, &d) || width < 0 || height < 0) {
        return 0;
    }
    int first = static_cast<int>(startScan);
    int count = std::min(static_cast<int>(scanLines), d.height - first);
    if (first >= d.height || count <= 0) {
        return 0;
    }
    std::vector<uint32_t> pixels;
    DecodeRows(d, static_cast<const uint8_t*>(bits), first, count, &pixels);
    DcSource source = SourceOf(pixels, d.width, count);
    POINT at = DcLogicalToDevice(dc, POINT{xDest, yDest});
    DcBlt b{};
    b.x = at.x;
    b.y = at.y;
    b.width = width;
    b.height = height;
    // Destination row j shows DIB row ySource + height - 1 - j, which is
    // buffer row (first + count - 1) - that.
    b.xSource = xSource;
    b.ySource = first + count - ySource - height;
    b.widthSource = width;
    b.heightSource = height;
    b.rop3 = 0xCC;
    BltFromPixels(dc, b, source);
    return count;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int widthDest, int heightDest, int xSource, int ySource,
                  int widthSource, int heightSource, const void* bits, const BITMAPINFO* info, UINT colourUse,
                  DWORD rop) {
    RecordMetaStretchDIBits(hdc, xDest, yDest, widthDest, heightDest, xSource, ySource, widthSource, heightSource, bits, info, colourUse, rop);
    DC* dc = DcFromHandle(hdc);
    DibLayout d;
    if (dc == nullptr || bits == nullptr || !ReadDibLayout(info, colourUse, &d)) {
        return 0;
    }
    std::vector<uint32_t> pixels;
    DecodeRows(d, static_cast<const uint8_t*>(bits), 0, d.height, &pixels);
    DcSource source = SourceOf(pixels, d.width, d.height);
    POINT a = DcLogicalToDevice(dc, POINT{xDest, yDest});
    POINT e = DcLogicalToDevice(dc, POINT{xDest + widthDest, yDest + heightDest});
    DcBlt b{};
    b.x = a.x;
    b.y = a.y;
    b.width = e.x - a.x;
    b.height = e.y - a.y;
    b.xSource = xSource;
    b.widthSource = widthSource;
    int topFromBottom = std::max(ySource, ySource + heightSource);
    int topRow = d.height - topFromBottom;
    b.ySource = heightSource < 0 ? topRow - heightSource - 1 : topRow;
    b.heightSource = heightSource;
    b.rop3 = static_cast<uint8_t>((rop >> 16) & 0xFF);
    BltFromPixels(dc, b, source);
    return std::abs(heightSource);
}
