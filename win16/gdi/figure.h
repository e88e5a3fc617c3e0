// figure.h -- the pixels of a figure's outline and inside (internal).
#pragma once

#include <vector>

#include "win16/gdi/raster.h"

// Device pixels of one figure, each list normalised and disjoint from the
// others: the inside (the brush), the outline (the pen's colour) and the
// gaps of a dotted or dashed outline (the background colour when OPAQUE).
struct FigureSpans {
    std::vector<Span> inside;
    std::vector<Span> outline;
    std::vector<Span> gaps;
};

// pen is nullptr for the null pen. A Polyline has no inside.
void ComputeFigureSpans(const DcShape& shape, const DcPen* pen, FigureSpans* out);
