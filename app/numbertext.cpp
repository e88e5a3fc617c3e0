// numbertext.cpp -- the number, money, percentage and length formats, and
// the amount parser.
//
// The formats start from FormatReal's plain text ("-1234.50"), which
// already carries the rounding, and only dress it: the sign taken off,
// the leading zero, the separators, then the currency style. Nothing here
// rounds a second time.
//
// The parser cleans the typed text in this order, so that each rule sees
// only what it is about:
//   thousands separator dropped -> currency symbol dropped -> everything
//   but digits, blanks, "/", the decimal separator and signs dropped ->
//   signs taken from the two ends (one in the middle refuses) -> the
//   fraction and separator rules -> the value, written back with the
//   decimals asked for and read back, so that the value is its text's.
#include "app/numbertext.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/intl.h"
#include "platform/alert.h"
#include "platform/numbers.h"
#include "platform/strutil.h"

double ParsedAmount = 0;

namespace {

constexpr int kMaxChars = kNumberTextBytes - 1;
constexpr double kInchesPerCentimetre = 0.3937007874015748;
constexpr double kCentimetresPerInch = 2.54;
constexpr int kDocumentNumberDigits = 8;

// A bounded text being built; every append is cut at 255 characters.
struct TextBuilder {
    char text[kNumberTextBytes];
    int length = 0;
    TextBuilder() { text[0] = 0; }
    void Add(char c) {
        if (length < kMaxChars) text[length++] = c;
        text[length] = 0;
    }
    void Add(const char* s) {
        while (*s != 0 && length < kMaxChars) text[length++] = *s++;
        text[length] = 0;
    }
};

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Half of the last place: smaller values show as zero.
double ZeroThreshold(int16_t decimals) { return 0.5 * std::pow(10.0, -double(decimals)); }

// The three parts of a signed number text: the body joined with `sign`
// and `symbol` by the order of one negative style.
void JoinParts(const char* a, const char* b, const char* c, char* out) {
    TextBuilder t;
    t.Add(a);
    t.Add(b);
    t.Add(c);
    std::memcpy(out, t.text, size_t(t.length) + 1);
}

void BracketForm(const char* inner, char* out) { SubstituteParamText(IntlSettings.bracketForm, inner, "", "", "", out); }

// Trailing "0" characters removed, at most `most` of them, from a text
// whose last characters are its decimals; answers how many went.
int RemoveTrailingZeros(char* text, int most) {
    int n = int(std::strlen(text));
    int removed = 0;
    while (removed < most && n > 0 && text[n - 1] == '0') {
        text[--n] = 0;
        ++removed;
    }
    return removed;
}

void RemoveTrailingSeparator(char* text) {
    size_t n = std::strlen(text);
    char separator = IntlSettings.decimalSeparator[0];
    if (n > 0 && separator != 0 && text[n - 1] == separator) text[n - 1] = 0;
}

// --- the parser's steps ---------------------------------------------------------

bool IsSignChar(char c) { return (c == '-' || c == '(' || c == ')') && c != IntlSettings.decimalSeparator[0]; }

void RemoveChar(char* text, char c) {
    char* out = text;
    for (const char* p = text; *p != 0; ++p) {
        if (*p != c) *out++ = *p;
    }
    *out = 0;
}

void RemoveEvery(char* text, const char* sub) {
    size_t n = std::strlen(sub);
    if (n == 0) return;
    char* at = nullptr;
    while ((at = std::strstr(text, sub)) != nullptr) std::memmove(at, at + n, std::strlen(at + n) + 1);
}

// Keeps digits, blanks, "/", the decimal separator and the sign characters.
void KeepNumberChars(char* text) {
    char separator = IntlSettings.decimalSeparator[0];
    char* out = text;
    for (const char* p = text; *p != 0; ++p) {
        char c = *p;
        if (IsDigitChar(c) || c == ' ' || c == '/' || c == separator || IsSignChar(c)) *out++ = c;
    }
    *out = 0;
}

// Takes the signs (and blanks) off both ends; false when a sign is left
// between the digits.
bool TakeSigns(char* text, bool* negative) {
    char* start = text;
    while (*start == ' ' || IsSignChar(*start)) {
        if (IsSignChar(*start)) *negative = true;
        ++start;
    }
    size_t n = std::strlen(start);
    while (n > 0 && (start[n - 1] == ' ' || IsSignChar(start[n - 1]))) {
        if (IsSignChar(start[n - 1])) *negative = true;
        start[--n] = 0;
    }
    std::memmove(text, start, n + 1);
    for (const char* p = text; *p != 0; ++p) {
        if (IsSignChar(*p)) return false;
    }
    return true;
}

struct NumberShape {
    int slashes = 0;
    int blanks = 0;
    int separators = 0;
    int lastBlank = -1;
    int lastSlash = -1;
};

// The decimal separator counts only as itself when it is "/" or a blank.
NumberShape ShapeOf(const char* text) {
    NumberShape s;
    char separator = IntlSettings.decimalSeparator[0];
    for (int i = 0; text[i] != 0; ++i) {
        char c = text[i];
        if (c == separator) {
            ++s.separators;
        } else if (c == '/') {
            ++s.slashes;
            s.lastSlash = i;
        } else if (c == ' ') {
            ++s.blanks;
            s.lastBlank = i;
        }
    }
    return s;
}

bool ShapeIsReadable(const char* text, const NumberShape& s) {
    size_t n = std::strlen(text);
    if (s.slashes > 1 || s.blanks > 1 || s.separators > 1) return false;
    if (s.separators > 0 && (s.slashes > 0 || s.blanks > 0)) return false;
    if (n == 1 && s.separators == 1) return false;
    if (s.blanks > 0 && (s.slashes == 0 || s.lastSlash < s.lastBlank)) return false;
    if (s.slashes > 0 && (s.lastSlash == 0 || s.lastSlash == int(n) - 1)) return false;
    return true;
}

double ReadDecimal(const char* text) {
    char copy[kNumberTextBytes];
    CopyStringMax(text, copy, kMaxChars);
    char separator = IntlSettings.decimalSeparator[0];
    for (char* p = copy; *p != 0; ++p) {
        if (*p == separator) *p = '.';
    }
    return std::strtod(copy, nullptr);
}

// whole blank numerator "/" denominator, or numerator "/" denominator.
double ReadFraction(const char* text, const NumberShape& s) {
    double whole = 0;
    const char* numerator = text;
    if (s.blanks > 0) {
        whole = std::strtod(text, nullptr);
        numerator = text + s.lastBlank + 1;
    }
    double top = std::strtod(numerator, nullptr);
    double bottom = std::strtod(text + s.lastSlash + 1, nullptr);
    return bottom == 0 ? whole : whole + top / bottom;
}

bool HasDigit(const char* text) {
    for (const char* p = text; *p != 0; ++p) {
        if (IsDigitChar(*p)) return true;
    }
    return false;
}

}  // namespace

void FormatNumber(double x, int16_t decimals, char* out) {
    if (std::fabs(x) < ZeroThreshold(decimals)) x = 0.0;
    char plain[kNumberTextBytes];
    FormatReal(decimals, x, plain);
    const char* digits = plain;
    bool negative = *digits == '-';
    if (negative) ++digits;
    if (!IntlSettings.leadingZero && x > -1 && x < 1 && digits[0] == '0') ++digits;
    const char* point = std::strchr(digits, '.');
    int integerDigits = point != nullptr ? int(point - digits) : int(std::strlen(digits));
    TextBuilder t;
    if (negative) t.Add('-');
    const char* thousands = IntlSettings.thousandsSeparator;
    for (int i = 0; i < integerDigits; ++i) {
        t.Add(digits[i]);
        int left = integerDigits - 1 - i;
        if (left > 0 && left % 3 == 0) t.Add(thousands);
    }
    if (point != nullptr) {
        t.Add(IntlSettings.decimalSeparator);
        t.Add(point + 1);
    }
    std::memcpy(out, t.text, size_t(t.length) + 1);
}

void FormatMoney(double x, char* out) {
    FormatNumber(x, GetCurrencyDigits(), out);
    ApplyCurrencyStyle(out);
}

void ApplyCurrencyStyle(char* text) {
    const char* symbol = GetCurrencySymbol();
    char body[kNumberTextBytes];
    bool negative = text[0] == '-';
    CopyStringMax(negative ? text + 1 : text, body, kMaxChars);
    if (!negative) {
        if (IntlSettings.currencyFirst) JoinParts(symbol, body, "", text);
        else JoinParts(body, symbol, "", text);
        return;
    }
    char inner[kNumberTextBytes];
    switch (EffectiveNegativeStyle()) {
    case 1: JoinParts("-", symbol, body, text); break;
    case 2: JoinParts(symbol, "-", body, text); break;
    case 3: JoinParts(symbol, body, "-", text); break;
    case 4:
        JoinParts(body, symbol, "", inner);
        BracketForm(inner, text);
        break;
    case 5: JoinParts("-", body, symbol, text); break;
    case 6: JoinParts(body, "-", symbol, text); break;
    case 7: JoinParts(body, symbol, "-", text); break;
    default:
        JoinParts(symbol, body, "", inner);
        BracketForm(inner, text);
        break;
    }
}

void FormatNumberTrimmed(double x, int16_t maxDecimals, char* out) {
    FormatNumber(x, maxDecimals, out);
    RemoveTrailingZeros(out, maxDecimals);
    RemoveTrailingSeparator(out);
}

void FormatPercent(double x, int16_t maxDecimals, char* out) {
    bool negative = x <= -ZeroThreshold(maxDecimals);
    char number[kNumberTextBytes];
    FormatNumberTrimmed(std::fabs(x), maxDecimals, number);
    ConcatStringMax(number, IntlSettings.percentSign, number, kMaxChars);
    if (!negative) {
        CopyString(number, out);
    } else if (EffectiveNegativeStyle() % 4 != 0) {
        JoinParts("-", number, "", out);
    } else {
        BracketForm(number, out);
    }
}

void FormatMoneyTrimmed(double x, int16_t maxDecimals, char* out) {
    FormatNumber(x, maxDecimals, out);
    int extra = maxDecimals - GetCurrencyDigits();
    // With no currency decimals every decimal may go, and the separator
    // with them: a price never ends in a bare separator.
    if (extra > 0 && RemoveTrailingZeros(out, extra) == maxDecimals) RemoveTrailingSeparator(out);
    ApplyCurrencyStyle(out);
}

void FormatLength(int32_t thousandths, int16_t decimals, char* out) {
    double inches = thousandths * 0.001;
    FormatNumber(IsMetric() ? inches * kCentimetresPerInch : inches, decimals, out);
}

int32_t ParseLength(double x) {
    double units = x * 1000.0;
    if (IsMetric()) units *= kInchesPerCentimetre;
    double rounded = units < 0 ? -std::floor(-units + 0.5) : std::floor(units + 0.5);
    if (!(rounded > double(INT32_MIN))) return INT32_MIN;  // also NaN
    if (rounded >= double(INT32_MAX)) return INT32_MAX;
    return int32_t(rounded);
}

void PadDocumentNumber(char* text) {
    size_t n = std::strlen(text);
    if (n == 0 || n >= size_t(kDocumentNumberDigits) || !IsAllDigits(text)) return;
    size_t pad = kDocumentNumberDigits - n;
    std::memmove(text + pad, text, n + 1);
    std::memset(text, '0', pad);
}

double* SignedAmount(int16_t negate, double x) {
    static double value;
    value = negate != 0 ? -x : x;
    return &value;
}

int16_t ParseAmount(char* text, int16_t decimals) {
    ParsedAmount = 0;
    char work[kNumberTextBytes];
    CopyStringMax(text, work, kMaxChars);
    TrimSpaces(work);
    if (work[0] == 0) return 1;  // blank: 0, the text as typed
    if (!HasDigit(work)) return 0;

    // A blank thousands separator stays in a fraction, where it parts the
    // whole number from the fraction ("1 1/2").
    char thousands = IntlSettings.thousandsSeparator[0];
    bool fraction = std::strchr(work, '/') != nullptr && IntlSettings.decimalSeparator[0] != '/';
    if (thousands != 0 && !(thousands == ' ' && fraction)) RemoveChar(work, thousands);
    char symbol[sizeof IntlSettings.currencySymbol];
    CopyString(IntlSettings.currencySymbol, symbol);
    TrimSpaces(symbol);
    RemoveEvery(work, symbol);
    KeepNumberChars(work);
    bool negative = false;
    if (!TakeSigns(work, &negative)) return 0;
    TrimSpaces(work);
    if (!HasDigit(work)) return 0;

    NumberShape shape = ShapeOf(work);
    if (!ShapeIsReadable(work, shape)) return 0;
    double value = shape.slashes > 0 ? ReadFraction(work, shape) : ReadDecimal(work);
    if (!std::isfinite(value)) return 0;
    FormatReal(decimals, negative ? -value : value, text);
    ParsedAmount = *ParseReal(text);
    return 1;
}
