// shapes.cpp -- figures as spans of pixels.
//
// A pixel is inside a filled figure when its centre (x + 0.5, y + 0.5) is,
// so a figure on the box (left, top, right, bottom) covers at most the
// pixels left .. right - 1 and top .. bottom - 1, as on Windows. Ellipses
// are symmetric about the box's centre by construction (both ends of a
// row come from one half-width). Lines are Bresenham lines that stop one
// pixel short of their end point.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "win16/gdi/raster.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEpsilon = 1e-9;

// The pixels of row y inside the ellipse of box: x0 <= x < x1.
bool EllipseRow(const RECT& box, int y, int* x0, int* x1) {
    int width = box.right - box.left;
    int height = box.bottom - box.top;
    if (width <= 0 || height <= 0 || y < box.top || y >= box.bottom) {
        return false;
    }
    double a = width / 2.0;
    double b = height / 2.0;
    double mx = box.left + (width - 1) / 2.0;
    double my = box.top + (height - 1) / 2.0;
    double dy = (y - my) / b;
    double t = 1.0 - dy * dy;
    if (t < 0) {
        return false;
    }
    double half = a * std::sqrt(t);
    int first = static_cast<int>(std::ceil(mx - half - kEpsilon));
    int last = static_cast<int>(std::floor(mx + half + kEpsilon));
    if (first > last) {
        return false;
    }
    *x0 = std::max(first, static_cast<int>(box.left));
    *x1 = std::min(last + 1, static_cast<int>(box.right));
    return *x0 < *x1;
}

double NormalAngle(double a) {
    while (a < 0) {
        a += 2 * kPi;
    }
    while (a >= 2 * kPi) {
        a -= 2 * kPi;
    }
    return a;
}

void AppendDisc(double cx, double cy, double radius, std::vector<Span>* out) {
    int top = static_cast<int>(std::floor(cy - radius));
    int bottom = static_cast<int>(std::ceil(cy + radius));
    for (int y = top; y <= bottom; ++y) {
        double dy = y + 0.5 - cy;
        double t = radius * radius - dy * dy;
        if (t < 0) {
            continue;
        }
        double half = std::sqrt(t);
        int x0 = static_cast<int>(std::ceil(cx - half - 0.5 - kEpsilon));
        int x1 = static_cast<int>(std::floor(cx + half - 0.5 + kEpsilon));
        if (x0 <= x1) {
            out->push_back(Span{y, x0, x1 + 1});
        }
    }
}

}  // namespace

void RasterizeEllipse(const RECT& box, std::vector<Span>* out) {
    for (int y = box.top; y < box.bottom; ++y) {
        int x0, x1;
        if (EllipseRow(box, y, &x0, &x1)) {
            out->push_back(Span{y, x0, x1});
        }
    }
}

void RasterizeRoundRect(const RECT& box, int cornerWidth, int cornerHeight, std::vector<Span>* out) {
    int width = box.right - box.left;
    int height = box.bottom - box.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    int cw = std::min(std::abs(cornerWidth), width);
    int ch = std::min(std::abs(cornerHeight), height);
    if (cw <= 1 || ch <= 1) {
        AppendRectSpans(box, out);
        return;
    }
    // The four corners are quarters of one cw x ch ellipse; rows between
    // the corner ellipses' centres are whole.
    RECT topLeft{box.left, box.top, box.left + cw, box.top + ch};
    RECT topRight{box.right - cw, box.top, box.right, box.top + ch};
    RECT bottomLeft{box.left, box.bottom - ch, box.left + cw, box.bottom};
    RECT bottomRight{box.right - cw, box.bottom - ch, box.right, box.bottom};
    double topCentre = box.top + (ch - 1) / 2.0;
    double bottomCentre = box.bottom - ch + (ch - 1) / 2.0;
    for (int y = box.top; y < box.bottom; ++y) {
        int left = box.left;
        int right = box.right;
        int x0, x1;
        if (y < topCentre) {
            if (!EllipseRow(topLeft, y, &x0, &x1)) {
                continue;
            }
            left = std::max(left, x0);
            if (!EllipseRow(topRight, y, &x0, &x1)) {
                continue;
            }
            right = std::min(right, x1);
        }
        if (y > bottomCentre) {
            if (!EllipseRow(bottomLeft, y, &x0, &x1)) {
                continue;
            }
            left = std::max(left, x0);
            if (!EllipseRow(bottomRight, y, &x0, &x1)) {
                continue;
            }
            right = std::min(right, x1);
        }
        if (left < right) {
            out->push_back(Span{y, left, right});
        }
    }
}

void RasterizePolygonF(const double* xy, int count, int fillMode, std::vector<Span>* out) {
    if (count < 3) {
        return;
    }
    double minY = xy[1];
    double maxY = xy[1];
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, xy[i * 2 + 1]);
        maxY = std::max(maxY, xy[i * 2 + 1]);
    }
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    int firstRow = static_cast<int>(std::floor(minY - 0.5));
    int lastRow = static_cast<int>(std::ceil(maxY));
    for (int y = firstRow; y <= lastRow; ++y) {
        double yc = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            int j = (i + 1) % count;
            double x1 = xy[i * 2], y1 = xy[i * 2 + 1];
            double x2 = xy[j * 2], y2 = xy[j * 2 + 1];
            if (y1 == y2) {
                continue;
            }
            // Half-open in y, so a vertex shared by two edges counts once.
            bool down = y2 > y1;
            double lo = down ? y1 : y2;
            double hi = down ? y2 : y1;
            if (yc < lo || yc >= hi) {
                continue;
            }
            double x = x1 + (yc - y1) * (x2 - x1) / (y2 - y1);
            crossings.push_back(Crossing{x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].direction;
            bool inside = fillMode == WINDING ? winding != 0 : (k % 2 == 0);
            if (!inside) {
                continue;
            }
            int x0 = static_cast<int>(std::ceil(crossings[k].x - 0.5 - kEpsilon));
            int x1 = static_cast<int>(std::ceil(crossings[k + 1].x - 0.5 - kEpsilon));
            if (x0 < x1) {
                out->push_back(Span{y, x0, x1});
            }
        }
    }
}

void RasterizePolygon(const POINT* points, int count, int fillMode, std::vector<Span>* out) {
    std::vector<double> xy(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        xy[i * 2] = points[i].x;
        xy[i * 2 + 1] = points[i].y;
    }
    RasterizePolygonF(xy.data(), count, fillMode, out);
}

Wedge MakeWedge(const RECT& box, POINT start, POINT end) {
    Wedge w;
    w.cx = (box.left + box.right) / 2.0;
    w.cy = (box.top + box.bottom) / 2.0;
    double a0 = std::atan2(-(start.y - w.cy), start.x - w.cx);
    double a1 = std::atan2(-(end.y - w.cy), end.x - w.cx);
    w.startAngle = NormalAngle(a0);
    double sweep = NormalAngle(a1 - a0);
    w.sweep = sweep < kEpsilon ? 2 * kPi : sweep;
    return w;
}

bool WedgeHolds(const Wedge& wedge, int x, int y) {
    double a = std::atan2(-(y + 0.5 - wedge.cy), x + 0.5 - wedge.cx);
    return NormalAngle(a - wedge.startAngle) <= wedge.sweep + kEpsilon;
}

void EllipsePointToward(const RECT& box, POINT through, double* x, double* y) {
    double cx = (box.left + box.right) / 2.0;
    double cy = (box.top + box.bottom) / 2.0;
    double a = std::max(0.5, (box.right - box.left) / 2.0);
    double b = std::max(0.5, (box.bottom - box.top) / 2.0);
    double dx = through.x - cx;
    double dy = through.y - cy;
    if (dx == 0 && dy == 0) {
        dx = 1;
    }
    double t = 1.0 / std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
    *x = cx + dx * t;
    *y = cy + dy * t;
}

void TraceLine(POINT a, POINT b, std::vector<POINT>* out) {
    int dx = std::abs(b.x - a.x);
    int dy = std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1;
    int sy = a.y < b.y ? 1 : -1;
    int x = a.x;
    int y = a.y;
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i < dx; ++i) {
            out->push_back(POINT{x, y});
            x += sx;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i < dy; ++i) {
            out->push_back(POINT{x, y});
            y += sy;
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

void RasterizeWideLine(POINT a, POINT b, int width, std::vector<Span>* out) {
    double ax = a.x + 0.5, ay = a.y + 0.5;
    double bx = b.x + 0.5, by = b.y + 0.5;
    double half = width / 2.0;
    AppendDisc(ax, ay, half, out);
    AppendDisc(bx, by, half, out);
    double len = std::hypot(bx - ax, by - ay);
    if (len < kEpsilon) {
        return;
    }
    double nx = -(by - ay) / len * half;
    double ny = (bx - ax) / len * half;
    double xy[8] = {ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny};
    RasterizePolygonF(xy, 4, ALTERNATE, out);
}

// --- span sets ----------------------------------------------------------

void NormalizeSpans(std::vector<Span>* spans) {
    std::vector<Span>& s = *spans;
    std::sort(s.begin(), s.end(), [](const Span& p, const Span& q) {
        return p.y != q.y ? p.y < q.y : p.x0 < q.x0;
    });
    size_t out = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].x0 >= s[i].x1) {
            continue;
        }
        if (out > 0 && s[out - 1].y == s[i].y && s[i].x0 <= s[out - 1].x1) {
            s[out - 1].x1 = std::max(s[out - 1].x1, s[i].x1);
        } else {
            s[out++] = s[i];
        }
    }
    s.resize(out);
}

void SubtractSpans(std::vector<Span>* a, const std::vector<Span>& b) {
    std::vector<Span> result;
    size_t j = 0;
    for (const Span& span : *a) {
        while (j < b.size() && (b[j].y < span.y || (b[j].y == span.y && b[j].x1 <= span.x0))) {
            ++j;
        }
        int x = span.x0;
        size_t k = j;
        while (k < b.size() && b[k].y == span.y && b[k].x0 < span.x1) {
            if (b[k].x0 > x) {
                result.push_back(Span{span.y, x, b[k].x0});
            }
            x = std::max(x, b[k].x1);
            ++k;
        }
        if (x < span.x1) {
            result.push_back(Span{span.y, x, span.x1});
        }
    }
    a->swap(result);
}

void SpansOfRegion(const Region& region, std::vector<Span>* out) {
    for (const RECT& r : region.rects) {
        AppendRectSpans(r, out);
    }
    NormalizeSpans(out);
}

void AppendRectSpans(const RECT& rect, std::vector<Span>* out) {
    if (rect.left >= rect.right) {
        return;
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
        out->push_back(Span{y, static_cast<int>(rect.left), static_cast<int>(rect.right)});
    }
}
