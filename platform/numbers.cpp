// numbers.cpp -- decimal rounding by digit arithmetic, number text, fiscal
// order and arrow polygons.
//
// A double becomes DecimalDigits through the shortest text that reads back
// as the same double (the digits a person would see); everything after
// that is arithmetic on decimal digits:
//
//   double -ShortestDigits-> digits -RoundToSignificant(15)->
//          -RoundToPlaces(decimals) or RoundToSignificant(7)-> text
//
// Each rounding step looks at the first digit dropped: 5 or more carries
// one into the digit kept (away from zero, the sign being separate).
#include "platform/fonts.h"
#include "platform/numbers.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/hooks.h"

namespace {

// The shared rounding result of ParseReal and RoundReal.
double gRoundingResult = 0.0;

constexpr int kFaithfulDigits = 15;    // a double carries 15 digits faithfully
constexpr int kScientificDigits = 7;   // d.dddddd beyond 1e30
constexpr double kScientificLimit = 1e30;
constexpr int kMaxDecimals = 200;      // keeps every text inside 255 characters

// A decimal number: digits[0] (nonzero) stands at the place 10^exponent,
// digits[1] at 10^(exponent - 1), and so on. count 0 is zero. Trailing
// zero digits are dropped, so count is the number of significant digits.
struct DecimalDigits {
    bool negative;
    int count;
    int exponent;
    char digits[24];
};

void DropTrailingZeros(DecimalDigits* d) {
    while (d->count > 0 && d->digits[d->count - 1] == '0') {
        --d->count;
    }
}

// Keeps `keep` digits (at least 1) and adds one at the last kept place
// when the first dropped digit is 5 or more.
void KeepDigits(DecimalDigits* d, int keep) {
    assert(keep >= 1);
    if (d->count <= keep) {
        return;
    }
    bool carry = d->digits[keep] >= '5';
    d->count = keep;
    for (int i = keep - 1; carry && i >= 0; --i) {
        if (d->digits[i] == '9') {
            d->digits[i] = '0';
        } else {
            ++d->digits[i];
            carry = false;
        }
    }
    if (carry) {  // 99..9 became 100..0
        d->digits[0] = '1';
        d->count = 1;
        ++d->exponent;
    }
    DropTrailingZeros(d);
}

void RoundToSignificant(DecimalDigits* d, int significant) { KeepDigits(d, significant); }

// Rounds to the place 10^-decimals.
void RoundToPlaces(DecimalDigits* d, int decimals) {
    if (d->count == 0) {
        return;
    }
    int keep = d->exponent + decimals + 1;  // digits at places >= 10^-decimals
    if (keep >= 1) {
        KeepDigits(d, keep);
        return;
    }
    // Every digit lies below the last place kept: the value is under one
    // unit of that place. It rounds to one unit when its first digit stands
    // just below the place and is 5 or more, else to zero.
    if (keep == 0 && d->digits[0] >= '5') {
        d->digits[0] = '1';
        d->count = 1;
        d->exponent = -decimals;
    } else {
        d->count = 0;
    }
}

// The shortest digits that read back as x (x finite).
DecimalDigits ShortestDigits(double x) {
    DecimalDigits d = {};
    d.negative = std::signbit(x);
    if (x == 0.0) {
        return d;
    }
    char text[40];
    std::to_chars_result r =
        std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific);
    *r.ptr = '\0';
    // text is d[.ddd]e[+-]xx
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits[d.count++] = *p;
        }
    }
    d.exponent = atoi(p + 1);
    DropTrailingZeros(&d);
    return d;
}

char* WriteFixed(const DecimalDigits& d, int decimals, char* out) {
    if (d.negative && d.count > 0) {
        *out++ = '-';
    }
    auto digitAt = [&d](int place) {
        int index = d.exponent - place;
        return (index >= 0 && index < d.count) ? d.digits[index] : '0';
    };
    int top = d.count > 0 && d.exponent > 0 ? d.exponent : 0;
    for (int place = top; place >= 0; --place) {
        *out++ = digitAt(place);
    }
    if (decimals > 0) {
        *out++ = '.';
        for (int place = -1; place >= -decimals; --place) {
            *out++ = digitAt(place);
        }
    }
    *out = '\0';
    return out;
}

char* WriteScientific(const DecimalDigits& d, char* out) {
    if (d.negative && d.count > 0) {
        *out++ = '-';
    }
    for (int i = 0; i < kScientificDigits; ++i) {
        *out++ = i < d.count ? d.digits[i] : '0';
        if (i == 0) {
            *out++ = '.';
        }
    }
    int exponent = d.count > 0 ? d.exponent : 0;
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) {
        *out++ = '0';
    }
    out = std::to_chars(out, out + 8, magnitude).ptr;
    *out = '\0';
    return out;
}

// The fiscal year index and period of a date, through the framework when
// a data file is open, else by the calendar year.
struct FiscalKey {
    int16_t yearIndex;
    int16_t period;
    Date date;
};

FiscalKey FiscalKeyOf(Date date, bool isPeriod13) {
    FiscalKey key = {0, 0, date};
    if (gPlatformHooks.DateToPeriod != nullptr) {
        gPlatformHooks.DateToPeriod(date, isPeriod13, &key.yearIndex, &key.period);
        return key;
    }
    DateTimeRec rec;
    Secs2Date(date, &rec);
    key.yearIndex = rec.year;
    key.period = isPeriod13 ? 13 : rec.month;
    return key;
}

int CompareFiscal(const FiscalKey& a, const FiscalKey& b) {
    if (a.yearIndex != b.yearIndex) {
        return a.yearIndex < b.yearIndex ? -1 : 1;
    }
    if (a.period != b.period) {
        return a.period < b.period ? -1 : 1;
    }
    if (a.date != b.date) {
        return a.date < b.date ? -1 : 1;
    }
    return 0;
}

void PutInt16(uint8_t* at, int value) {
    int16_t v = (int16_t)value;
    memcpy(at, &v, sizeof v);
}

}  // namespace

void FormatReal(int decimals, double x, char* dst) {
    decimals = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
    if (std::isnan(x)) {
        strcpy(dst, "nan");
        return;
    }
    if (std::isinf(x)) {
        strcpy(dst, x < 0 ? "-INF" : "INF");
        return;
    }
    DecimalDigits d = ShortestDigits(x);
    RoundToSignificant(&d, kFaithfulDigits);
    if (x > kScientificLimit || x < -kScientificLimit) {
        RoundToSignificant(&d, kScientificDigits);
        WriteScientific(d, dst);
        return;
    }
    RoundToPlaces(&d, decimals);
    WriteFixed(d, decimals, dst);
}

double* ParseReal(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    if (*p == '+') {
        ++p;
    }
    double value = 0.0;
    std::from_chars_result r = std::from_chars(p, p + strlen(p), value);
    if (r.ec == std::errc::result_out_of_range) {
        value = strtod(p, nullptr);  // infinity or zero with the text's sign
    } else if (r.ec != std::errc()) {
        value = 0.0;
    }
    gRoundingResult = value;
    return &gRoundingResult;
}

double* RoundReal(int decimals, double x) {
    char text[kMaxNumberTextChars + 1];
    FormatReal(decimals, x, text);
    return ParseReal(text);
}

bool FiscalDateBefore(Date date1, bool isPeriod13a, Date date2, bool isPeriod13b) {
    return CompareFiscal(FiscalKeyOf(date1, isPeriod13a), FiscalKeyOf(date2, isPeriod13b)) < 0;
}

bool FiscalDateAfter(Date date1, bool isPeriod13a, Date date2, bool isPeriod13b) {
    return CompareFiscal(FiscalKeyOf(date1, isPeriod13a), FiscalKeyOf(date2, isPeriod13b)) > 0;
}

Handle MakeArrowPolygon(const RECT* rect, ArrowDirection direction) {
    bool vertical = direction == ArrowUp || direction == ArrowDown;
    int x0 = rect->left;
    int y0 = rect->top;
    int across = vertical ? rect->right - rect->left : rect->bottom - rect->top;
    int along = vertical ? rect->bottom - rect->top : rect->right - rect->left;
    // An odd width puts the tip on a pixel: the near edge moves in by one.
    if (across % 2 == 0) {
        --across;
        if (vertical) {
            ++x0;
        } else {
            ++y0;
        }
    }
    int L = across - 1;
    int H = along - 1;
    // The narrowest shaft of L's parity that is still about a third of L.
    int w = L;
    while (w - 2 >= (L - (w - 2)) / 2) {
        w -= 2;
    }
    int c = (L - w) / 2;
    int half = L / 2;

    POINT p[kArrowPointCount];
    switch (direction) {
    case ArrowUp:
        p[0] = {x0 + half, y0};
        p[1] = {x0 + L, y0 + half};
        p[2] = {x0 + c + w, y0 + half};
        p[3] = {x0 + c + w, y0 + H};
        p[4] = {x0 + c, y0 + H};
        p[5] = {x0 + c, y0 + half};
        p[6] = {x0, y0 + half};
        break;
    case ArrowDown:
        p[0] = {x0 + half, y0 + H};
        p[1] = {x0, y0 + H - half};
        p[2] = {x0 + c, y0 + H - half};
        p[3] = {x0 + c, y0};
        p[4] = {x0 + c + w, y0};
        p[5] = {x0 + c + w, y0 + H - half};
        p[6] = {x0 + L, y0 + H - half};
        break;
    case ArrowLeft:
        p[0] = {x0, y0 + half};
        p[1] = {x0 + half, y0};
        p[2] = {x0 + half, y0 + c};
        p[3] = {x0 + H, y0 + c};
        p[4] = {x0 + H, y0 + c + w};
        p[5] = {x0 + half, y0 + c + w};
        p[6] = {x0 + half, y0 + L};
        break;
    case ArrowRight: {
        p[0] = {x0 + H, y0 + half};
        p[1] = {x0 + H - half, y0 + L};
        p[2] = {x0 + H - half, y0 + c + w};
        p[3] = {x0, y0 + c + w};
        p[4] = {x0, y0 + c};
        p[5] = {x0 + H - half, y0 + c};
        p[6] = {x0 + H - half, y0};
        // The tip goes to the right edge, at the middle of the given height.
        int dx = rect->right - p[0].x;
        int dy = (rect->top + rect->bottom) / 2 - p[0].y;
        for (POINT& point : p) {
            point.x += dx;
            point.y += dy;
        }
        break;
    }
    }

    Handle arrow = NewHandle(2 + 4 * kArrowPointCount);
    uint8_t* bytes = (uint8_t*)arrow;
    PutInt16(bytes, kArrowPointCount);
    for (int i = 0; i < kArrowPointCount; ++i) {
        PutInt16(bytes + 2 + 4 * i, p[i].x);
        PutInt16(bytes + 4 + 4 * i, p[i].y);
    }
    return arrow;
}

void NoOpWindowHook(HWND window) {}

int16_t GetFontNumberMapped(const char* fontName) {
    // GetFontNumber itself reads "Geneva" and "Chicago" as the configured
    // label and system fonts, so the mapping and the look-up are one call.
    return GetFontNumber(fontName);
}
