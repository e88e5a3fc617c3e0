// raster.cpp -- the raster target: figures, fills, blts and text coverage
// applied to pixels in memory.
//
// Every painter clips each row to the DC's effective region (target
// units, banded), applies its operation to the pixels of the pieces, and
// tells the DC's damage hook about the bounding box of what it touched.
// Pixel values are 0x00RRGGBB; on a monochrome target every value written
// is 0 or 0x00FFFFFF (colours are mapped before the operation), so the
// bitwise raster operations keep it so.
#include <algorithm>
#include <cstring>

#include "win16/gdi/figure.h"
#include "win16/gdi/object.h"
#include "win16/gdi/raster.h"

namespace {

// The bounding box of the pixels a painter touched, in target units.
struct Touched {
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    void Add(int y, int x0, int x1) {
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    }
};

void Finish(DC* dc, const Touched& t) {
    if (t.left >= t.right) {
        return;
    }
    RECT r{t.left, t.top, t.right, t.bottom};
    cairo_surface_mark_dirty_rectangle(dc->surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (dc->damage != nullptr) {
        dc->damage(r);
    }
}

// Calls f(x0, x1) for each piece of target row ty, x0 <= x < x1, that the
// DC may draw on.
template <typename F>
void ForClipped(const DC* dc, int ty, int tx0, int tx1, F f) {
    const std::vector<RECT>& r = dc->effective.rects;
    auto it = std::upper_bound(r.begin(), r.end(), ty, [](int y, const RECT& rc) { return y < rc.bottom; });
    for (; it != r.end() && it->top <= ty; ++it) {
        if (it->left >= tx1) {
            break;
        }
        int a = std::max(tx0, static_cast<int>(it->left));
        int b = std::min(tx1, static_cast<int>(it->right));
        if (a < b) {
            f(a, b);
        }
    }
}

void PaintOneSpan(DC* dc, const RasterView& view, int y, int x0, int x1, const DcPaint& paint, RopRowProc row,
                  Touched* touched) {
    int ty = y + dc->origin.y;
    ForClipped(dc, ty, x0 + dc->origin.x, x1 + dc->origin.x, [&](int a, int b) {
        int py = (ty - paint.origin.y) & 7;
        int phase = (a - paint.origin.x) & 7;
        row(view.pixels + static_cast<ptrdiff_t>(ty) * view.stride + a, nullptr, &paint.pixels[py * 8],
            &paint.masks[py * 8], phase, b - a);
        touched->Add(ty, a, b);
    });
}

bool SolidUnmasked(const DcPaint& paint) {
    if (!paint.solid) {
        return false;
    }
    for (uint32_t m : paint.masks) {
        if (m != 0xFFFFFFFFu) {
            return false;
        }
    }
    return true;
}

void RasterPaintShape(DC* dc, const DcShape& shape, const DcPen* pen, const DcPaint* fill) {
    FigureSpans spans;
    ComputeFigureSpans(shape, pen, &spans);
    uint8_t rop3 = Rop3OfRop2(dc->state.rop2);
    if (fill != nullptr) {
        PaintSpans(dc, spans.inside, *fill, rop3);
    }
    if (pen != nullptr) {
        DcPaint ink;
        MakeSolidPaint(dc, pen->colour, &ink);
        PaintSpans(dc, spans.outline, ink, rop3);
        if (dc->state.bkMode == OPAQUE && !spans.gaps.empty()) {
            DcPaint gap;
            MakeSolidPaint(dc, dc->state.bkColour, &gap);
            PaintSpans(dc, spans.gaps, gap, rop3);
        }
    }
}

void RasterFillRegion(DC* dc, const Region& region, const DcPaint& paint, uint8_t rop3) {
    RasterView view;
    if (!GetRasterView(dc, &view)) {
        return;
    }
    RopRowProc row = RopRow(rop3);
    Touched touched;
    bool plainFill = rop3 == 0xF0 && SolidUnmasked(paint);
    for (const RECT& r : region.rects) {
        for (int y = r.top; y < r.bottom; ++y) {
            if (plainFill) {
                int ty = y + dc->origin.y;
                ForClipped(dc, ty, r.left + dc->origin.x, r.right + dc->origin.x, [&](int a, int b) {
                    std::fill_n(view.pixels + static_cast<ptrdiff_t>(ty) * view.stride + a, b - a, paint.pixels[0]);
                    touched.Add(ty, a, b);
                });
            } else {
                PaintOneSpan(dc, view, y, r.left, r.right, paint, row, &touched);
            }
        }
    }
    Finish(dc, touched);
}

// --- blts ---------------------------------------------------------------

// The first pixel of a run that starts at `start` and has `extent`
// pixels: a negative extent runs leftwards (or upwards) from start itself,
// as in the mirroring idiom StretchBlt(dc, x + w - 1, y, -w, ...).
int FirstOf(int start, int extent) {
    return extent < 0 ? start + extent + 1 : start;
}

// Where destination pixel i of n falls in a source run of m pixels: the
// first and one-past-last source index it covers. Enlarging repeats source
// pixels; shrinking gives each destination pixel a block of them.
void SourceRange(int i, int n, int m, int* first, int* end) {
    long long a = static_cast<long long>(i) * m / n;
    long long b = static_cast<long long>(i + 1) * m / n;
    if (b <= a) {
        b = a + 1;
    }
    *first = static_cast<int>(a);
    *end = static_cast<int>(b);
}

struct BltContext {
    DC* dc;
    const DcBlt* blt;
    const DcSource* source;
    uint32_t textPixel;     // mono source 0 bits on a colour target
    uint32_t bkPixel;       // mono source 1 bits
    uint32_t sourceBk;      // colour source pixels of this value turn white
    bool toMono;            // colour source onto a monochrome target
    bool fromMono;          // mono source onto a colour target
    int mode;               // stretch mode
};

uint32_t ConvertSourcePixel(const BltContext& c, uint32_t v) {
    v &= 0x00FFFFFFu;
    if (c.fromMono) {
        return v == 0 ? c.textPixel : c.bkPixel;
    }
    if (c.toMono) {
        if (c.source->byBrightness) {
            return MonoPixelOfRgb(RgbOfPixel(v));
        }
        return v == c.sourceBk ? 0x00FFFFFFu : 0u;
    }
    return v;
}

// The source value for destination pixel (i, j) of the blt, combining a
// shrunk block by the stretch mode.
uint32_t SourceValue(const BltContext& c, int i, int j) {
    const DcBlt& b = *c.blt;
    int n = std::abs(b.width), m = std::abs(b.widthSource);
    int nh = std::abs(b.height), mh = std::abs(b.heightSource);
    bool mirrorX = (b.width < 0) != (b.widthSource < 0);
    bool mirrorY = (b.height < 0) != (b.heightSource < 0);
    int x0, x1, y0, y1;
    SourceRange(i, n, m, &x0, &x1);
    SourceRange(j, nh, mh, &y0, &y1);
    if (c.mode == COLORONCOLOR || c.mode > COLORONCOLOR) {
        // One pixel: the one the destination pixel's centre falls on.
        x0 = static_cast<int>((static_cast<long long>(2 * i + 1) * m) / (2LL * n));
        x1 = x0 + 1;
        y0 = static_cast<int>((static_cast<long long>(2 * j + 1) * mh) / (2LL * nh));
        y1 = y0 + 1;
    }
    int sxBase = FirstOf(b.xSource, b.widthSource);
    int syBase = FirstOf(b.ySource, b.heightSource);
    uint32_t acc = c.mode == WHITEONBLACK ? 0u : 0x00FFFFFFu;
    bool any = false;
    for (int sy = y0; sy < y1; ++sy) {
        int yy = syBase + (mirrorY ? mh - 1 - sy : sy);
        for (int sx = x0; sx < x1; ++sx) {
            int xx = sxBase + (mirrorX ? m - 1 - sx : sx);
            uint32_t v = ConvertSourcePixel(c, c.source->pixels[static_cast<ptrdiff_t>(yy) * c.source->stride + xx]);
            if (!any) {
                acc = v;
                any = true;
            } else if (c.mode == WHITEONBLACK) {
                acc |= v;
            } else {
                acc &= v;
            }
        }
    }
    return acc;
}

// Destination pixels (i along the blt) whose source lies inside the
// source bitmap: a contiguous run, since the mapping is monotonic.
bool SourceInside(const DcBlt& b, const DcSource& s, bool horizontal, int i) {
    int n = horizontal ? std::abs(b.width) : std::abs(b.height);
    int m = horizontal ? std::abs(b.widthSource) : std::abs(b.heightSource);
    bool mirror = horizontal ? (b.width < 0) != (b.widthSource < 0) : (b.height < 0) != (b.heightSource < 0);
    int base = horizontal ? FirstOf(b.xSource, b.widthSource) : FirstOf(b.ySource, b.heightSource);
    int limit = horizontal ? s.width : s.height;
    int first, end;
    SourceRange(i, n, m, &first, &end);
    int lo = base + (mirror ? m - end : first);
    int hi = base + (mirror ? m - 1 - first : end - 1);
    return lo >= 0 && hi < limit;
}

BOOL RasterBlt(DC* dc, const DcBlt& b) {
    RasterView view;
    if (!GetRasterView(dc, &view)) {
        return FALSE;
    }
    int n = std::abs(b.width), nh = std::abs(b.height);
    if (n == 0 || nh == 0) {
        return TRUE;
    }
    int left = FirstOf(b.x, b.width);
    int top = FirstOf(b.y, b.height);
    DcPaint none;
    const DcPaint* pattern = b.pattern;
    if (pattern == nullptr) {
        MakeSolidPaint(dc, RGB(0, 0, 0), &none);
        pattern = &none;
    }
    RopRowProc row = RopRow(b.rop3);
    Touched touched;
    const DcSource* s = RopUsesSource(b.rop3) ? b.source : nullptr;
    if (s == nullptr) {
        for (int j = 0; j < nh; ++j) {
            PaintOneSpan(dc, view, top + j, left, left + n, *pattern, row, &touched);
        }
        Finish(dc, touched);
        return TRUE;
    }
    if (b.widthSource == 0 || b.heightSource == 0) {
        return TRUE;
    }
    BltContext c{dc, &b, s, 0, 0, 0, false, false, dc->state.stretchBltMode};
    c.fromMono = s->mono && !dc->mono;
    c.toMono = !s->mono && dc->mono;
    c.textPixel = PixelOfRgb(dc->state.textColour);
    c.bkPixel = PixelOfRgb(dc->state.bkColour);
    c.sourceBk = PixelOfRgb(s->bkColour);
    int iFirst = 0;
    while (iFirst < n && !SourceInside(b, *s, true, iFirst)) {
        ++iFirst;
    }
    int iEnd = n;
    while (iEnd > iFirst && !SourceInside(b, *s, true, iEnd - 1)) {
        --iEnd;
    }
    bool oneToOne = n == std::abs(b.widthSource) && nh == std::abs(b.heightSource) && b.width > 0 &&
                    b.widthSource > 0 && b.height > 0 && b.heightSource > 0;
    std::vector<uint32_t> sourceRow(static_cast<size_t>(n));
    for (int j = 0; j < nh; ++j) {
        if (!SourceInside(b, *s, false, j) || iFirst >= iEnd) {
            continue;
        }
        int ty = top + j + dc->origin.y;
        int sy = b.ySource + j;
        bool rowBuilt = false;
        ForClipped(dc, ty, left + iFirst + dc->origin.x, left + iEnd + dc->origin.x, [&](int a, int e) {
            int i0 = a - dc->origin.x - left;
            const uint32_t* src;
            if (oneToOne && !c.fromMono && !c.toMono) {
                src = s->pixels + static_cast<ptrdiff_t>(sy) * s->stride + b.xSource + i0;
            } else {
                if (!rowBuilt) {
                    for (int i = iFirst; i < iEnd; ++i) {
                        sourceRow[i] = oneToOne ? ConvertSourcePixel(c, s->pixels[static_cast<ptrdiff_t>(sy) * s->stride +
                                                                                  b.xSource + i])
                                                : SourceValue(c, i, j);
                    }
                    rowBuilt = true;
                }
                src = sourceRow.data() + i0;
            }
            int py = (ty - pattern->origin.y) & 7;
            int phase = (a - pattern->origin.x) & 7;
            row(view.pixels + static_cast<ptrdiff_t>(ty) * view.stride + a, src, &pattern->pixels[py * 8],
                &pattern->masks[py * 8], phase, e - a);
            touched.Add(ty, a, e);
        });
    }
    Finish(dc, touched);
    return TRUE;
}

// --- single pixels and coverage -----------------------------------------

bool TargetPointVisible(const DC* dc, int tx, int ty) {
    return RegionContainsPoint(dc->effective, tx, ty);
}

COLORREF RasterGetPixel(DC* dc, int x, int y) {
    RasterView view;
    int tx = x + dc->origin.x, ty = y + dc->origin.y;
    if (!GetRasterView(dc, &view) || !TargetPointVisible(dc, tx, ty)) {
        return CLR_INVALID;
    }
    return RgbOfPixel(view.pixels[static_cast<ptrdiff_t>(ty) * view.stride + tx] & 0x00FFFFFFu);
}

COLORREF RasterSetPixel(DC* dc, int x, int y, COLORREF colour) {
    RasterView view;
    int tx = x + dc->origin.x, ty = y + dc->origin.y;
    if (!GetRasterView(dc, &view) || !TargetPointVisible(dc, tx, ty)) {
        return CLR_INVALID;
    }
    uint32_t v = DcPixelOfColour(dc, colour);
    view.pixels[static_cast<ptrdiff_t>(ty) * view.stride + tx] = v;
    Touched t;
    t.Add(ty, tx, tx + 1);
    Finish(dc, t);
    return RgbOfPixel(v);
}

inline uint32_t Blend(uint32_t d, uint32_t c, unsigned a) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned dv = (d >> shift) & 0xFF;
        unsigned cv = (c >> shift) & 0xFF;
        unsigned v = (dv * (255 - a) + cv * a + 127) / 255;
        out |= v << shift;
    }
    return out;
}

void RasterFillCoverage(DC* dc, const uint8_t* coverage, int stride, const RECT& rect, COLORREF colour) {
    RasterView view;
    if (!GetRasterView(dc, &view) || coverage == nullptr) {
        return;
    }
    uint32_t c = DcPixelOfColour(dc, colour);
    Touched touched;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* cov = coverage + static_cast<ptrdiff_t>(y - rect.top) * stride;
        int ty = y + dc->origin.y;
        ForClipped(dc, ty, rect.left + dc->origin.x, rect.right + dc->origin.x, [&](int a, int e) {
            uint32_t* d = view.pixels + static_cast<ptrdiff_t>(ty) * view.stride;
            for (int tx = a; tx < e; ++tx) {
                unsigned alpha = cov[tx - dc->origin.x - rect.left];
                if (alpha == 0) {
                    continue;
                }
                if (dc->mono) {
                    if (alpha >= 128) {
                        d[tx] = c;
                    }
                } else {
                    d[tx] = alpha == 255 ? c : Blend(d[tx] & 0x00FFFFFFu, c, alpha);
                }
            }
            touched.Add(ty, a, e);
        });
    }
    Finish(dc, touched);
}

cairo_t* RasterVectorContext(DC*) {
    return nullptr;
}

bool RasterReadPixels(DC* dc, DcSource* source) {
    RasterView view;
    if (!GetRasterView(dc, &view)) {
        return false;
    }
    source->pixels = view.pixels;
    source->stride = view.stride;
    source->width = view.width;
    source->height = view.height;
    source->mono = dc->mono;
    source->bkColour = dc->state.bkColour;
    source->byBrightness = false;
    // A source's pixels are read in target units; callers add the origin.
    return true;
}

}  // namespace

bool GetRasterView(DC* dc, RasterView* view) {
    if (dc->surface == nullptr || cairo_surface_status(dc->surface) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    cairo_surface_flush(dc->surface);
    unsigned char* data = cairo_image_surface_get_data(dc->surface);
    if (data == nullptr) {
        return false;
    }
    view->pixels = reinterpret_cast<uint32_t*>(data);
    view->stride = cairo_image_surface_get_stride(dc->surface) / 4;
    view->width = cairo_image_surface_get_width(dc->surface);
    view->height = cairo_image_surface_get_height(dc->surface);
    return true;
}

void PaintSpans(DC* dc, const std::vector<Span>& spans, const DcPaint& paint, uint8_t rop3) {
    RasterView view;
    if (spans.empty() || !GetRasterView(dc, &view)) {
        return;
    }
    RopRowProc row = RopRow(rop3);
    Touched touched;
    for (const Span& s : spans) {
        PaintOneSpan(dc, view, s.y, s.x0, s.x1, paint, row, &touched);
    }
    Finish(dc, touched);
}

const DcTargetProcs kRasterTargetProcs = {
    RasterPaintShape, RasterFillRegion,   RasterBlt,           RasterGetPixel,
    RasterSetPixel,   RasterFillCoverage, RasterVectorContext, RasterReadPixels,
};
