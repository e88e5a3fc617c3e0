// figure.cpp -- which pixels a figure's outline and inside cover.
//
// The rules reproduced:
// - A box figure (Rectangle, RoundRect, Ellipse, Pie, Chord, Arc) drawn
//   with a pen of width w has its outline inside the box for
//   PS_INSIDEFRAME, and centred on the box's edges (left, top, right - 1,
//   bottom - 1) otherwise; the inside is what the outline encloses.
// - With the null pen the inside is one pixel narrower and shorter: the
//   figure of (left, top, right - 1, bottom - 1).
// - Dotted and dashed styles draw only at width 1; wider styled pens draw
//   solid. The gaps take the background colour in OPAQUE mode and are
//   left alone in TRANSPARENT mode (the caller decides; here they are
//   listed apart).
// - Polygon and Polyline outlines are lines between the points, each line
//   without its last pixel; a Polyline leaves out its last point.
// Outline and inside never share a pixel, so a raster operation touches
// every pixel once.
// FIXME: dotted and dashed outlines of ellipses, arcs, pies, chords and
// round rectangles draw solid; the program dots only lines and frames.
#include <algorithm>
#include <cmath>

#include "win16/gdi/figure.h"

namespace {

// Style cycles in pixels: on, off, on, off ...
struct StyleCycle {
    int lengths[6];
    int count;
};

const StyleCycle* CycleOf(int style) {
    static const StyleCycle kDash{{18, 6}, 2};
    static const StyleCycle kDot{{3, 3}, 2};
    static const StyleCycle kDashDot{{9, 6, 3, 6}, 4};
    static const StyleCycle kDashDotDot{{9, 3, 3, 3, 3, 3}, 6};
    switch (style) {
    case PS_DASH: return &kDash;
    case PS_DOT: return &kDot;
    case PS_DASHDOT: return &kDashDot;
    case PS_DASHDOTDOT: return &kDashDotDot;
    default: return nullptr;
    }
}

// Lays a width-1 line's pixels down as "on" or "gap" by the style,
// carrying the position in the cycle from line to line.
struct StyledTracer {
    const StyleCycle* cycle;
    int phase = 0;        // index into lengths
    int left = 0;         // pixels left in this phase
    std::vector<POINT> pixels;

    explicit StyledTracer(const StyleCycle* c) : cycle(c) {
        left = c ? c->lengths[0] : 0;
    }

    void Line(POINT a, POINT b, FigureSpans* out) {
        pixels.clear();
        TraceLine(a, b, &pixels);
        for (const POINT& p : pixels) {
            Put(p, out);
        }
    }

    void Put(POINT p, FigureSpans* out) {
        bool on = true;
        if (cycle != nullptr) {
            on = (phase % 2) == 0;
            if (--left == 0) {
                phase = (phase + 1) % cycle->count;
                left = cycle->lengths[phase];
            }
        }
        (on ? out->outline : out->gaps).push_back(Span{p.y, p.x, p.x + 1});
    }
};

bool Styled(const DcPen& pen) {
    return pen.width <= 1 && CycleOf(pen.style) != nullptr;
}

RECT Inset(const RECT& r, int by) {
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// The figure's pixels on a box, without pen or wedge.
void BoxFigure(const DcShape& shape, const RECT& box, int cornerShrink, std::vector<Span>* out) {
    switch (shape.kind) {
    case DcShapeKind::Rectangle:
        AppendRectSpans(box, out);
        break;
    case DcShapeKind::RoundRect:
        RasterizeRoundRect(box, shape.corner.x - cornerShrink, shape.corner.y - cornerShrink, out);
        break;
    default:
        RasterizeEllipse(box, out);
        break;
    }
}

// Keeps the pixels the test accepts.
template <typename Test>
void FilterSpans(std::vector<Span>* spans, Test keep) {
    std::vector<Span> result;
    for (const Span& s : *spans) {
        int runStart = -1;
        for (int x = s.x0; x < s.x1; ++x) {
            bool k = keep(x, s.y);
            if (k && runStart < 0) {
                runStart = x;
            } else if (!k && runStart >= 0) {
                result.push_back(Span{s.y, runStart, x});
                runStart = -1;
            }
        }
        if (runStart >= 0) {
            result.push_back(Span{s.y, runStart, s.x1});
        }
    }
    spans->swap(result);
}

POINT PixelAt(double x, double y, const RECT& box) {
    int px = static_cast<int>(std::floor(x));
    int py = static_cast<int>(std::floor(y));
    px = std::clamp(px, static_cast<int>(box.left), static_cast<int>(box.right) - 1);
    py = std::clamp(py, static_cast<int>(box.top), static_cast<int>(box.bottom) - 1);
    return POINT{px, py};
}

// A line of the outline including both ends, in the pen's width.
void PenLine(POINT a, POINT b, const DcPen& pen, std::vector<Span>* out) {
    if (pen.width > 1) {
        RasterizeWideLine(a, b, pen.width, out);
        return;
    }
    std::vector<POINT> pixels;
    TraceLine(a, b, &pixels);
    pixels.push_back(b);
    for (const POINT& p : pixels) {
        out->push_back(Span{p.y, p.x, p.x + 1});
    }
}

// A side of the chord through p and q: +1, -1, or 0 on the line.
int SideOf(double px, double py, double qx, double qy, double x, double y) {
    double c = (qx - px) * (y - py) - (qy - py) * (x - px);
    return c > 1e-9 ? 1 : (c < -1e-9 ? -1 : 0);
}

void BoxShape(const DcShape& shape, const DcPen* pen, FigureSpans* out) {
    const RECT& box = shape.box;
    if (pen == nullptr) {
        if (shape.kind == DcShapeKind::Arc) {
            return;
        }
        RECT inside{box.left, box.top, box.right - 1, box.bottom - 1};
        BoxFigure(shape, inside, 0, &out->inside);
        if (shape.kind == DcShapeKind::Pie) {
            Wedge wedge = MakeWedge(box, shape.start, shape.end);
            FilterSpans(&out->inside, [&](int x, int y) { return WedgeHolds(wedge, x, y); });
        } else if (shape.kind == DcShapeKind::Chord) {
            double sx, sy, ex, ey;
            EllipsePointToward(box, shape.start, &sx, &sy);
            EllipsePointToward(box, shape.end, &ex, &ey);
            Wedge wedge = MakeWedge(box, shape.start, shape.end);
            double mid = wedge.startAngle + wedge.sweep / 2;
            double mx = wedge.cx + std::cos(mid) * (box.right - box.left);
            double my = wedge.cy - std::sin(mid) * (box.bottom - box.top);
            int arcSide = SideOf(sx, sy, ex, ey, mx, my);
            FilterSpans(&out->inside, [&](int x, int y) {
                int s = SideOf(sx, sy, ex, ey, x + 0.5, y + 0.5);
                return s == 0 || s == arcSide;
            });
        }
        NormalizeSpans(&out->inside);
        return;
    }

    int w = std::max(1, pen->width);
    RECT outer = box;
    if (pen->style != PS_INSIDEFRAME) {
        outer = RECT{box.left - w / 2, box.top - w / 2, box.right + (w - 1) / 2, box.bottom + (w - 1) / 2};
    }
    RECT inner = Inset(outer, w);
    std::vector<Span> outerSpans;
    BoxFigure(shape, outer, 0, &outerSpans);
    NormalizeSpans(&outerSpans);
    std::vector<Span> innerSpans;
    if (inner.left < inner.right && inner.top < inner.bottom) {
        BoxFigure(shape, inner, 2 * w, &innerSpans);
        NormalizeSpans(&innerSpans);
    }

    if (shape.kind == DcShapeKind::Rectangle && Styled(*pen)) {
        // The outline as a path, so the style runs around it.
        StyledTracer tracer(CycleOf(pen->style));
        POINT tl{outer.left, outer.top};
        POINT tr{outer.right - 1, outer.top};
        POINT br{outer.right - 1, outer.bottom - 1};
        POINT bl{outer.left, outer.bottom - 1};
        tracer.Line(tl, tr, out);
        tracer.Line(tr, br, out);
        tracer.Line(br, bl, out);
        tracer.Line(bl, tl, out);
        if (tl.x == br.x || tl.y == br.y) {
            tracer.Put(br, out);
        }
        NormalizeSpans(&out->outline);
        NormalizeSpans(&out->gaps);
        SubtractSpans(&out->gaps, out->outline);
        out->inside = innerSpans;
        return;
    }

    std::vector<Span> ring = outerSpans;
    SubtractSpans(&ring, innerSpans);
    switch (shape.kind) {
    case DcShapeKind::Rectangle:
    case DcShapeKind::RoundRect:
    case DcShapeKind::Ellipse:
        out->outline = ring;
        out->inside = innerSpans;
        return;
    default:
        break;
    }

    // Arc, Pie and Chord: the part of the ring the sweep covers, and for
    // Pie the two radii, for Chord the chord.
    Wedge wedge = MakeWedge(box, shape.start, shape.end);
    FilterSpans(&ring, [&](int x, int y) { return WedgeHolds(wedge, x, y); });
    out->outline = ring;
    RECT path = Inset(outer, w / 2);
    double sx, sy, ex, ey;
    EllipsePointToward(path, shape.start, &sx, &sy);
    EllipsePointToward(path, shape.end, &ex, &ey);
    POINT ps = PixelAt(sx, sy, outer);
    POINT pe = PixelAt(ex, ey, outer);
    if (shape.kind == DcShapeKind::Arc) {
        // The arc starts and ends on the pixels of its end points.
        PenLine(ps, ps, *pen, &out->outline);
        PenLine(pe, pe, *pen, &out->outline);
        NormalizeSpans(&out->outline);
        return;
    }
    std::vector<Span> inside = innerSpans;
    if (shape.kind == DcShapeKind::Pie) {
        // The radii start at the pixel of the box's centre point.
        POINT centre = PixelAt(wedge.cx, wedge.cy, outer);
        PenLine(centre, ps, *pen, &out->outline);
        PenLine(centre, pe, *pen, &out->outline);
        FilterSpans(&inside, [&](int x, int y) { return WedgeHolds(wedge, x, y); });
    } else {
        PenLine(ps, pe, *pen, &out->outline);
        double mid = wedge.startAngle + wedge.sweep / 2;
        double mx = wedge.cx + std::cos(mid) * (box.right - box.left);
        double my = wedge.cy - std::sin(mid) * (box.bottom - box.top);
        int arcSide = SideOf(sx, sy, ex, ey, mx, my);
        FilterSpans(&inside, [&](int x, int y) { return SideOf(sx, sy, ex, ey, x + 0.5, y + 0.5) == arcSide; });
    }
    NormalizeSpans(&out->outline);
    // Radii and chords may poke out of the figure: keep them to it.
    std::vector<Span> outside = out->outline;
    SubtractSpans(&outside, outerSpans);
    SubtractSpans(&out->outline, outside);
    NormalizeSpans(&inside);
    SubtractSpans(&inside, out->outline);
    out->inside = inside;
}

void PointShape(const DcShape& shape, const DcPen* pen, FigureSpans* out) {
    bool closed = shape.kind == DcShapeKind::Polygon;
    if (closed && shape.count >= 2) {
        RasterizePolygon(shape.points, shape.count, shape.fillMode, &out->inside);
        NormalizeSpans(&out->inside);
    }
    if (pen != nullptr && shape.count >= 2) {
        int lines = closed ? shape.count : shape.count - 1;
        if (pen->width > 1) {
            for (int i = 0; i < lines; ++i) {
                RasterizeWideLine(shape.points[i], shape.points[(i + 1) % shape.count], pen->width, &out->outline);
            }
        } else {
            StyledTracer tracer(CycleOf(pen->style));
            for (int i = 0; i < lines; ++i) {
                tracer.Line(shape.points[i], shape.points[(i + 1) % shape.count], out);
            }
        }
        NormalizeSpans(&out->outline);
        NormalizeSpans(&out->gaps);
        SubtractSpans(&out->gaps, out->outline);
        SubtractSpans(&out->inside, out->outline);
        SubtractSpans(&out->inside, out->gaps);
    }
}

}  // namespace

void ComputeFigureSpans(const DcShape& shape, const DcPen* pen, FigureSpans* out) {
    out->inside.clear();
    out->outline.clear();
    out->gaps.clear();
    if (shape.kind == DcShapeKind::Polygon || shape.kind == DcShapeKind::Polyline) {
        PointShape(shape, pen, out);
    } else {
        BoxShape(shape, pen, out);
    }
}
