// vector.cpp -- the vector target: drawing as cairo paths on a cairo
// context (a PDF page for printer DCs).
//
// Figures become paths, brushes cairo sources (a repeating 8 x 8 image
// for patterns and hatches), pens strokes of their width with butt dashes
// for the dotted styles; bitmaps become images, scaled by cairo. Raster
// operations cannot be replayed on paper: everything draws as
// R2_COPYPEN / SRCCOPY / PATCOPY would, except BLACKNESS and WHITENESS,
// which paint black and white, and operations that leave the destination
// alone, which draw nothing. Pixels cannot be read back.
// FIXME: SRCAND and the other combining operations draw as copies; on a
// white page that is what they show.
#include <algorithm>
#include <cmath>
#include <vector>

#include "win16/gdi/object.h"
#include "win16/gdi/raster.h"

namespace {

void ApplyClip(DC* dc) {
    cairo_t* cr = dc->cairo;
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    for (const RECT& r : dc->effective.rects) {
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    cairo_clip(cr);
}

void SetPaintSource(DC* dc, const DcPaint& paint) {
    cairo_t* cr = dc->cairo;
    if (paint.solid) {
        uint32_t v = paint.pixels[0];
        cairo_set_source_rgb(cr, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
        return;
    }
    cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(cell);
    uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cell));
    int stride = cairo_image_surface_get_stride(cell) / 4;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint32_t m = paint.masks[y * 8 + x];
            data[y * stride + x] = m != 0 ? (0xFF000000u | paint.pixels[y * 8 + x]) : 0u;
        }
    }
    cairo_surface_mark_dirty(cell);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -paint.origin.x, -paint.origin.y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(cell);
}

// The figure's path in target units. Box figures run `inset` inside the
// box (half a pixel: through the centres of the edge pixels, as the
// raster target draws them; half the pen for PS_INSIDEFRAME), so a
// stroke centred on the path stays inside the box.
void AddPath(DC* dc, const DcShape& s, double inset) {
    cairo_t* cr = dc->cairo;
    double ox = dc->origin.x, oy = dc->origin.y;
    cairo_new_path(cr);
    const RECT& b = s.box;
    double x = b.left + ox + inset, y = b.top + oy + inset;
    double w = std::max(0.0, b.right - b.left - 2 * inset), h = std::max(0.0, b.bottom - b.top - 2 * inset);
    double cx = x + w / 2, cy = y + h / 2;
    auto angleOf = [&](POINT p) { return std::atan2((p.y + oy - cy) / std::max(h, 1.0), (p.x + ox - cx) / std::max(w, 1.0)); };
    switch (s.kind) {
    case DcShapeKind::Rectangle:
        cairo_rectangle(cr, x, y, w, h);
        break;
    case DcShapeKind::RoundRect: {
        double rx = std::min(s.corner.x / 2.0, w / 2), ry = std::min(s.corner.y / 2.0, h / 2);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
        double W = w / std::max(rx, 0.01), H = h / std::max(ry, 0.01);
        cairo_arc(cr, W - 1, 1, 1, -M_PI / 2, 0);
        cairo_arc(cr, W - 1, H - 1, 1, 0, M_PI / 2);
        cairo_arc(cr, 1, H - 1, 1, M_PI / 2, M_PI);
        cairo_arc(cr, 1, 1, 1, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_restore(cr);
        break;
    }
    case DcShapeKind::Ellipse:
    case DcShapeKind::Arc:
    case DcShapeKind::Pie:
    case DcShapeKind::Chord: {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, std::max(w / 2, 0.01), std::max(h / 2, 0.01));
        if (s.kind == DcShapeKind::Ellipse) {
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_close_path(cr);
        } else {
            // Counter-clockwise on the page is negative in cairo's y-down
            // angles.
            double a0 = angleOf(s.start), a1 = angleOf(s.end);
            if (s.kind == DcShapeKind::Pie) {
                cairo_move_to(cr, 0, 0);
            }
            cairo_arc_negative(cr, 0, 0, 1, a0, a1);
            if (s.kind != DcShapeKind::Arc) {
                cairo_close_path(cr);
            }
        }
        cairo_restore(cr);
        break;
    }
    case DcShapeKind::Polygon:
    case DcShapeKind::Polyline:
        for (int i = 0; i < s.count; ++i) {
            double px = s.points[i].x + ox + 0.5, py = s.points[i].y + oy + 0.5;
            i == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
        }
        if (s.kind == DcShapeKind::Polygon) {
            cairo_close_path(cr);
        }
        break;
    }
}

void VectorPaintShape(DC* dc, const DcShape& shape, const DcPen* pen, const DcPaint* fill) {
    if (dc->state.rop2 == R2_NOP) {
        return;
    }
    cairo_t* cr = dc->cairo;
    cairo_save(cr);
    ApplyClip(dc);
    double inset = 0.5;
    if (pen != nullptr && pen->style == PS_INSIDEFRAME) {
        inset = pen->width / 2.0;
    }
    AddPath(dc, shape, inset);
    if (fill != nullptr && shape.kind != DcShapeKind::Arc && shape.kind != DcShapeKind::Polyline) {
        cairo_set_fill_rule(cr, shape.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        SetPaintSource(dc, *fill);
        cairo_fill_preserve(cr);
    }
    if (pen != nullptr) {
        DcPaint ink;
        MakeSolidPaint(dc, pen->colour, &ink);
        SetPaintSource(dc, ink);
        cairo_set_line_width(cr, std::max(1, pen->width));
        double dot[] = {3, 3}, dash[] = {18, 6};
        if (pen->width <= 1 && pen->style == PS_DOT) {
            cairo_set_dash(cr, dot, 2, 0);
        } else if (pen->width <= 1 && pen->style >= PS_DASH && pen->style <= PS_DASHDOTDOT) {
            cairo_set_dash(cr, dash, 2, 0);
        }
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

// What an operation that cannot combine draws: the paint, black, white,
// or nothing.
enum class PaperOp { Paint, Black, White, Nothing, Source };

PaperOp PaperOpOf(uint8_t rop3) {
    if (rop3 == 0x00) return PaperOp::Black;
    if (rop3 == 0xFF) return PaperOp::White;
    if (rop3 == 0xAA) return PaperOp::Nothing;
    if (RopUsesSource(rop3)) return PaperOp::Source;
    return PaperOp::Paint;
}

void VectorFillRegion(DC* dc, const Region& region, const DcPaint& paint, uint8_t rop3) {
    PaperOp op = PaperOpOf(rop3);
    if (op == PaperOp::Nothing) {
        return;
    }
    cairo_t* cr = dc->cairo;
    cairo_save(cr);
    ApplyClip(dc);
    cairo_new_path(cr);
    for (const RECT& r : region.rects) {
        cairo_rectangle(cr, r.left + dc->origin.x, r.top + dc->origin.y, r.right - r.left, r.bottom - r.top);
    }
    if (op == PaperOp::Black || op == PaperOp::White) {
        double v = op == PaperOp::White ? 1 : 0;
        cairo_set_source_rgb(cr, v, v, v);
    } else {
        SetPaintSource(dc, paint);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

BOOL VectorBlt(DC* dc, const DcBlt& b) {
    if (b.source == nullptr || !RopUsesSource(b.rop3)) {
        Region r;
        SetRegionRect(&r, RECT{std::min(b.x, b.x + b.width), std::min(b.y, b.y + b.height),
                               std::max(b.x, b.x + b.width), std::max(b.y, b.y + b.height)});
        DcPaint none;
        MakeSolidPaint(dc, RGB(0, 0, 0), &none);
        VectorFillRegion(dc, r, b.pattern ? *b.pattern : none, b.rop3);
        return TRUE;
    }
    const DcSource& s = *b.source;
    int sx0 = std::max(0, std::min(b.xSource, b.xSource + b.widthSource));
    int sy0 = std::max(0, std::min(b.ySource, b.ySource + b.heightSource));
    int sx1 = std::min(s.width, std::max(b.xSource, b.xSource + b.widthSource));
    int sy1 = std::min(s.height, std::max(b.ySource, b.ySource + b.heightSource));
    if (sx0 >= sx1 || sy0 >= sy1 || b.width == 0 || b.height == 0) {
        return TRUE;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sx1 - sx0, sy1 - sy0);
    cairo_surface_flush(image);
    uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
    int stride = cairo_image_surface_get_stride(image) / 4;
    uint32_t text = PixelOfRgb(dc->state.textColour), back = PixelOfRgb(dc->state.bkColour);
    for (int y = sy0; y < sy1; ++y) {
        for (int x = sx0; x < sx1; ++x) {
            uint32_t v = s.pixels[static_cast<ptrdiff_t>(y) * s.stride + x] & 0x00FFFFFFu;
            data[(y - sy0) * stride + (x - sx0)] = s.mono ? (v == 0 ? text : back) : v;
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_t* cr = dc->cairo;
    cairo_save(cr);
    ApplyClip(dc);
    double scaleX = static_cast<double>(b.width) / b.widthSource;
    double scaleY = static_cast<double>(b.height) / b.heightSource;
    cairo_translate(cr, b.x + dc->origin.x, b.y + dc->origin.y);
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, image, sx0 - b.xSource, sy0 - b.ySource);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, sx0 - b.xSource, sy0 - b.ySource, sx1 - sx0, sy1 - sy0);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
    return TRUE;
}

COLORREF VectorGetPixel(DC*, int, int) {
    return CLR_INVALID;
}

COLORREF VectorSetPixel(DC* dc, int x, int y, COLORREF colour) {
    Region r;
    SetRegionRect(&r, RECT{x, y, x + 1, y + 1});
    DcPaint paint;
    MakeSolidPaint(dc, colour, &paint);
    VectorFillRegion(dc, r, paint, 0xF0);
    return colour & 0x00FFFFFFu;
}

void VectorFillCoverage(DC* dc, const uint8_t* coverage, int stride, const RECT& rect, COLORREF colour) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (coverage == nullptr || w <= 0 || h <= 0) {
        return;
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    int maskStride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y) {
        std::copy(coverage + static_cast<ptrdiff_t>(y) * stride, coverage + static_cast<ptrdiff_t>(y) * stride + w,
                  data + static_cast<ptrdiff_t>(y) * maskStride);
    }
    cairo_surface_mark_dirty(mask);
    cairo_t* cr = dc->cairo;
    cairo_save(cr);
    ApplyClip(dc);
    DcPaint paint;
    MakeSolidPaint(dc, colour, &paint);
    SetPaintSource(dc, paint);
    cairo_mask_surface(cr, mask, rect.left + dc->origin.x, rect.top + dc->origin.y);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

cairo_t* VectorContext(DC* dc) {
    ApplyClip(dc);
    return dc->cairo;
}

bool VectorReadPixels(DC*, DcSource*) {
    return false;
}

}  // namespace

const DcTargetProcs kVectorTargetProcs = {
    VectorPaintShape,   VectorFillRegion, VectorBlt,        VectorGetPixel,
    VectorSetPixel,     VectorFillCoverage, VectorContext, VectorReadPixels,
};
