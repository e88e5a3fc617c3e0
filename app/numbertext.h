// numbertext.h -- numbers, amounts, percentages and lengths as text in the
// user's international settings (intl.h), and typed amounts read back.
//
// Every output is a NUL-terminated text of at most 255 characters in a
// buffer of 256 bytes. Rounding is FormatReal's (platform/numbers.h): the
// decimal rounding of money, half away from zero.
//
// ParseAmount answers 1 (accepted) or 0 (refused) and raises no alert: a
// refused text is left as typed, and the field editor beeps and keeps the
// user in the field. What it accepts:
//   blanks only             0, the text left as typed
//   digits, with the decimal separator, grouping and the currency symbol
//                           anywhere (all dropped)
//   a sign: "-", "(" or ")" at the start or the end, around or beside the
//                           symbol ("-12", "12-", "(12)", "-£12", "12-£")
//   a fraction              "1 1/2", "3/4" (also with a blank as the
//                           thousands separator)
// and what it refuses: a text without a digit ("abc", "£", "-"), a sign
// between digits ("100-50"), two decimal separators, two "/" or two
// blanks, a decimal separator in a fraction, a blank with no "/" after it,
// a "/" at either end.
#pragma once

#include <cstdint>

constexpr int kNumberTextBytes = 256;

// The value of the last accepted ParseAmount, rounded as its text.
extern double ParsedAmount;

// Fixed-point text with the separators; never a minus zero. Without the
// leading-zero setting a value between -1 and 1 loses its "0" (.50).
void FormatNumber(double x, int16_t decimals, char* out);
// FormatNumber with the currency decimals, then ApplyCurrencyStyle.
void FormatMoney(double x, char* out);
// Adds the currency symbol (GetCurrencySymbol) and the negative form of the
// style to a number text in place.
void ApplyCurrencyStyle(char* text);
// FormatNumber, then at most maxDecimals trailing "0" and a trailing
// decimal separator removed (12.50 -> 12.5, 12.00 -> 12).
void FormatNumberTrimmed(double x, int16_t maxDecimals, char* out);
// The magnitude trimmed, the per-cent sign, then the sign of the style:
// a leading "-", or the bracket form for styles 0 and 4.
void FormatPercent(double x, int16_t maxDecimals, char* out);
// Unit prices: FormatNumber with maxDecimals, trailing "0" removed down to
// the currency decimals, then ApplyCurrencyStyle.
void FormatMoneyTrimmed(double x, int16_t maxDecimals, char* out);
// Thousandths of an inch as inches, or centimetres when metric.
void FormatLength(int32_t thousandths, int16_t decimals, char* out);
// The inverse: inches or centimetres to thousandths of an inch, rounded
// half away from zero, kept within the 32-bit range.
int32_t ParseLength(double x);
// A text made only of digits, shorter than 8, padded on the left with "0"
// to 8 characters; other texts (and the empty one) are left alone.
void PadDocumentNumber(char* text);
// A pointer to one static value holding -x when negate, else x; copy it
// before the next call.
double* SignedAmount(int16_t negate, double x);

// Reads text (256 bytes) with `decimals` places; on success ParsedAmount
// holds the value and the text its plain form ("." as the point, a
// leading "-", no grouping, no symbol), unless the text was blank.
int16_t ParseAmount(char* text, int16_t decimals);
