// piechart.cpp -- the slices, their angles and their drawing.
#include "trading/piechart.h"

#include <cmath>
#include <cstring>

#include "platform/colours.h"
#include "platform/draw.h"
#include "platform/numbers.h"
#include "platform/port.h"

// Collects the values of a pie chart, turns them into angles and draws the slices. AddPieValue
// takes the values one by one and keeps the slots sorted and the total up to date;
// ComputePieAngles then merges small slices and fills the angles that DrawPie reads. Merging
// shortens the count but leaves old values in the slots past it, so the adding has to be finished
// before the angles are computed.
Handle PieAngles = nullptr;
Handle PieValues = nullptr;
Handle PieIds = nullptr;
int16_t PieCount = 0;

namespace {

constexpr int16_t kTotalSlot = 14;
constexpr int16_t kLastNamedSlot = 12;
constexpr double kSmallestShare = 0.009;  // below it a slice cannot be told apart
constexpr int16_t kFullTurn = -360;
constexpr double kRadiansPerDegree = 0.017453292222222222;
// Pattern numbers of PatternTable for the slices: the program offers no
// set-up of chart patterns, so every file draws its chart alike.
const int16_t kSlicePatterns[kPieSlices] = {1, 4, 6, 8, 3, 11, 7, 26, 2, 23, 12, 25, 27, 5};
// Colour pair k of the chart is entries 10 + 2k (fore) and 11 + 2k (back).
constexpr int kFirstChartColour = 10;

void SetValue(Handle values, int16_t slot, double x) { std::memcpy(values + 8 * slot, &x, sizeof x); }
void SetWord(Handle words, int16_t slot, int16_t w) { std::memcpy(words + 2 * slot, &w, sizeof w); }

// Slot 13 merged into slot 12, which becomes the rest.
void FoldLastIntoRest(Handle values, Handle ids) {
    // Slot 13 is zero until a 14th value has been given, so up to then slot 12 keeps its own value
    // and id.
    double last = PieValueAt(values, kPieSlices - 1);
    if (last == 0) return;
    SetValue(values, kLastNamedSlot, PieValueAt(values, kLastNamedSlot) + last);
    SetWord(ids, kLastNamedSlot, kPieRestId);
}

// Moves the slots from slot to 12 one place on. Slot 13 would be overwritten by that, so its
// amount is first added to slot 12, which then moves to 13 as the rest. With 10 in slot 12 and 7
// in slot 13, an insert at slot 5 leaves 17 in slot 13. The total in slot 14 lies past the moved
// range.
void InsertAt(int16_t slot, double x, int16_t id, Handle values, Handle ids, int16_t* count) {
    FoldLastIntoRest(values, ids);
    std::memmove(values + 8 * (slot + 1), values + 8 * slot, size_t(8 * (kPieSlices - 1 - slot)));
    std::memmove(ids + 2 * (slot + 1), ids + 2 * slot, size_t(2 * (kPieSlices - 1 - slot)));
    SetValue(values, slot, x);
    SetWord(ids, slot, id);
    if (*count < kPieSlices) ++*count;
}

double RoundedShare(Handle values, int16_t slot, double total) { return *RoundReal(3, PieValueAt(values, slot) / total); }

// From the first slice below the smallest share on, every slice goes into
// it; a rest that is still too small goes into the slice before it.
void MergeSmallSlices(Handle ids, Handle values, int16_t* count, double total) {
    for (int16_t k = 0; k < *count; ++k) {
        if (RoundedShare(values, k, total) >= kSmallestShare) continue;
        double rest = 0;
        for (int16_t j = k; j < *count; ++j) rest += PieValueAt(values, j);
        SetValue(values, k, rest);
        SetWord(ids, k, kPieRestId);
        *count = int16_t(k + 1);
        // Shares of 0.6, 0.392, 0.005 and 0.003 give slot 2 a rest of 0.008, still too small, so
        // slot 1 becomes a rest of 0.4 and two slices remain. Slot 0 has no slice before it: 200
        // equal values, at 0.005 each, end as one slice there.
        if (k > 0 && RoundedShare(values, k, total) < kSmallestShare) {
            SetValue(values, int16_t(k - 1), PieValueAt(values, int16_t(k - 1)) + rest);
            SetWord(ids, int16_t(k - 1), kPieRestId);
            *count = k;
        }
        return;
    }
}

POINT RadialPoint(POINT centre, int radius, int degrees) {
    // Taking off 90 puts zero degrees at the top. As y grows downwards, negative angles run
    // counter-clockwise: -90 becomes -180, the point left of the centre.
    double radians = (degrees - 90) * kRadiansPerDegree;
    return POINT{centre.x + int(std::cos(radians) * radius), centre.y + int(std::sin(radians) * radius)};
}

void GetPieSlicePattern(int16_t slice, uint8_t pattern[8]) {
    GetIndPattern(pattern, 0, kSlicePatterns[slice >= 0 && slice < kPieSlices ? slice : 0]);
}

void GetPieSliceColours(int16_t slice, COLORREF* fore, COLORREF* back) {
    if (slice < 0 || slice >= kPieSlices) slice = 0;
    *fore = ColourTable[kFirstChartColour + 2 * slice];
    *back = ColourTable[kFirstChartColour + 2 * slice + 1];
}

// Selects slice k's brush and colours, runs draw, and puts the port back.
template <typename Draw>
void WithSliceBrush(int16_t slice, Draw draw) {
    uint8_t pattern[8];
    GetPieSlicePattern(slice, pattern);
    COLORREF fore = 0, back = 0, keptFore = 0, keptBack = 0;
    GetPieSliceColours(slice, &fore, &back);
    GetColorPair(&keptFore, &keptBack);
    SetColorPair(&fore, &back);
    HBITMAP bitmap = 0;
    HBRUSH brush = MakePatternBrush(pattern, &bitmap);
    bool created = false;
    HDC dc = GetPortDC(&created);
    HGDIOBJ kept = SelectObject(dc, brush);
    draw(dc);
    // The brush must be out of the DC before it is deleted.
    SelectObject(dc, kept);
    if (created) ReleasePortDC(CurrentPort);
    DeleteObject(brush);
    DeleteObject(bitmap);
    SetColorPair(&keptFore, &keptBack);
}

}  // namespace

double PieValueAt(Handle values, int16_t slot) {
    double x = 0;
    std::memcpy(&x, values + 8 * slot, sizeof x);
    return x;
}

int16_t PieWordAt(Handle words, int16_t slot) {
    int16_t w = 0;
    std::memcpy(&w, words + 2 * slot, sizeof w);
    return w;
}

void NewPieData(Handle* angles, Handle* values, Handle* ids, int16_t* count) {
    *count = 0;
    NewClearedHandle(angles, 2 * kPieSlices);
    NewClearedHandle(values, 8 * (kPieSlices + 1));
    NewClearedHandle(ids, 2 * kPieSlices);
}

void DisposePieData(Handle* angles, Handle* values, Handle* ids) {
    DisposeAndClear(angles);
    DisposeAndClear(values);
    DisposeAndClear(ids);
}

void AddPieValue(double value, int16_t id, Handle values, Handle ids, int16_t* count) {
    // Written as a negation so that NaN is refused too.
    if (!(value > 0)) return;
    SetValue(values, kTotalSlot, PieValueAt(values, kTotalSlot) + value);
    for (int16_t slot = 0; slot < kPieSlices; ++slot) {
        if (slot == *count) {
            SetValue(values, slot, value);
            SetWord(ids, slot, id);
            ++*count;
            return;
        }
        // Slot 13 is not compared, because it may hold a sum, which says nothing about the size of
        // a single value.
        if (slot <= kLastNamedSlot && PieValueAt(values, slot) < value) {
            InsertAt(slot, value, id, values, ids, count);
            return;
        }
    }
    SetValue(values, kPieSlices - 1, PieValueAt(values, kPieSlices - 1) + value);
    SetWord(ids, kPieSlices - 1, kPieRestId);
}

void ComputePieAngles(Handle angles, Handle ids, Handle values, int16_t* count) {
    double total = PieValueAt(values, kTotalSlot);
    // With the count at zero neither the merge nor the loop below runs, so nothing is divided by a
    // zero total.
    if (!(total > 0)) *count = 0;
    MergeSmallSlices(ids, values, count, total);
    int16_t sum = 0;
    for (int16_t k = int16_t(*count - 1); k >= 1; --k) {
        // Values 4, 2 and 1 give -51 for slot 2 and -102 for slot 1, both cut towards zero; slot 0
        // then takes -207, so the rounding loss lands there.
        int16_t angle = int16_t(std::trunc(PieValueAt(values, k) / total * kFullTurn));
        SetWord(angles, k, angle);
        sum = int16_t(sum + angle);
    }
    for (int16_t k = *count; k < kPieSlices; ++k) SetWord(angles, k, 0);
    if (*count > 0) SetWord(angles, 0, int16_t(kFullTurn - sum));
}

void DrawPieSwatch(int16_t slice, const RECT* rect) {
    WithSliceBrush(slice, [&](HDC dc) { Rectangle(dc, rect->left, rect->top, rect->right, rect->bottom); });
}

void DrawPie(const RECT* rect, int16_t count, Handle angles) {
    RECT r = *rect;
    InflateRect(&r, -1, -1);
    if (count <= 0 || angles == nullptr) return;
    // A single slice spans the full turn, where both radials would fall together.
    if (count == 1) {
        WithSliceBrush(0, [&](HDC dc) { Ellipse(dc, r.left, r.top, r.right, r.bottom); });
        return;
    }
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    int radius = (r.bottom - r.top) / 2;
    int current = 0;
    for (int16_t k = int16_t(count - 1); k >= 0; --k) {
        int next = current + PieWordAt(angles, k);
        POINT from = RadialPoint(centre, radius, current), to = RadialPoint(centre, radius, next);
        // Pie runs counter-clockwise from its first radial to its second, which matches the
        // negative angles. The next slice starts at the same computed point where this one ends,
        // so no gap opens between them.
        WithSliceBrush(k, [&](HDC dc) { Pie(dc, r.left, r.top, r.right, r.bottom, from.x, from.y, to.x, to.y); });
        current = next;
    }
}
