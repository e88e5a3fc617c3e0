// rop.cpp -- the 256 ternary raster operations as row procedures.
//
// A raster operation is a boolean function of pattern, source and
// destination, applied to every bit of a pixel: bit (p * 4 + s * 2 + d)
// of its code says the result for those input bits. Each of the 256 codes
// gets its own row procedure, instantiated from one template, so that the
// function folds to a few bitwise operations and a common code such as
// SRCCOPY or PATCOPY costs no more than a copy. The sixteen binary
// operations (ROP2) are the ternary ones that ignore the source.
#include <array>
#include <cstring>
#include <utility>

#include "win16/gdi/raster.h"

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

template <uint8_t R>
inline uint32_t Rop3(uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    if (R & 0x01) r |= ~p & ~s & ~d;
    if (R & 0x02) r |= ~p & ~s & d;
    if (R & 0x04) r |= ~p & s & ~d;
    if (R & 0x08) r |= ~p & s & d;
    if (R & 0x10) r |= p & ~s & ~d;
    if (R & 0x20) r |= p & ~s & d;
    if (R & 0x40) r |= p & s & ~d;
    if (R & 0x80) r |= p & s & d;
    return r & kRgbMask;
}

constexpr bool UsesSource(uint8_t r) {
    return (((r >> 2) ^ r) & 0x33) != 0;
}

template <uint8_t R>
void RowOf(uint32_t* dest, const uint32_t* source, const uint32_t* patternRow, const uint32_t* maskRow, int phase,
           int count) {
    for (int i = 0; i < count; ++i) {
        int k = (phase + i) & 7;
        uint32_t s = 0;
        if constexpr (UsesSource(R)) {
            s = source[i];
        }
        uint32_t d = dest[i];
        uint32_t m = maskRow[k];
        dest[i] = (Rop3<R>(patternRow[k], s, d) & m) | (d & ~m);
    }
}

template <size_t... I>
constexpr std::array<RopRowProc, 256> MakeTable(std::index_sequence<I...>) {
    return {{&RowOf<static_cast<uint8_t>(I)>...}};
}

constexpr std::array<RopRowProc, 256> kRows = MakeTable(std::make_index_sequence<256>{});

// Rows whose pattern is one colour with no mask go faster still.
void CopySourceRow(uint32_t* dest, const uint32_t* source, const uint32_t*, const uint32_t* maskRow, int phase,
                   int count) {
    bool allMasked = true;
    for (int k = 0; k < 8; ++k) {
        allMasked = allMasked && maskRow[k] == 0xFFFFFFFFu;
    }
    if (!allMasked) {
        RowOf<0xCC>(dest, source, nullptr, maskRow, phase, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        dest[i] = source[i] & kRgbMask;
    }
}

}  // namespace

RopRowProc RopRow(uint8_t rop3) {
    return rop3 == 0xCC ? &CopySourceRow : kRows[rop3];
}

uint8_t Rop3OfRop2(int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) {
        rop2 = R2_COPYPEN;
    }
    int table = rop2 - 1;  // bit (pen * 2 + dest)
    uint8_t r = 0;
    for (int p = 0; p < 2; ++p) {
        for (int s = 0; s < 2; ++s) {
            for (int d = 0; d < 2; ++d) {
                if ((table >> (p * 2 + d)) & 1) {
                    r |= static_cast<uint8_t>(1 << (p * 4 + s * 2 + d));
                }
            }
        }
    }
    return r;
}

bool RopUsesSource(uint8_t rop3) {
    return UsesSource(rop3);
}

bool RopUsesPattern(uint8_t rop3) {
    return ((rop3 >> 4) ^ rop3) & 0x0F;
}

uint32_t ApplyRop3(uint8_t rop3, uint32_t pattern, uint32_t source, uint32_t dest) {
    uint32_t row[8];
    uint32_t masks[8];
    for (int k = 0; k < 8; ++k) {
        row[k] = pattern;
        masks[k] = 0xFFFFFFFFu;
    }
    uint32_t d = dest;
    kRows[rop3](&d, &source, row, masks, 0, 1);
    return d;
}

uint32_t MonoPixelOfRgb(COLORREF c) {
    int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
    return sum > 382 ? kRgbMask : 0u;
}
