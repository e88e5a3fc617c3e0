// intl.h -- the user's international settings: how numbers, amounts,
// dates and times are written and read.
//
// ReadIntlSettings fills IntlSettings from WIN.INI, under the section and
// key names of 'STR#' 20074 (items 5 to 29; its string defaults there
// too), and builds the three alignment templates. The kernel answers the
// UK settings for every [intl] key that WIN.INI lacks, so those are the
// defaults in practice; GetIntlDefault is their one source when a value
// that WIN.INI does hold cannot be used.
//
// Every value is checked once it is read, so that no setting can make a
// number unreadable or a text pass its buffer:
//   currency decimals    0-4, else the UK default
//   decimal separator    one character that is no digit, no sign and not
//                        the thousands separator, else the UK default
//   thousands separator  empty, or no digit, no sign and not the decimal
//                        separator; else the UK default, else none
//   date separator       one character that is no digit, else the UK default
// Negative-money styles outside 0-7 behave as 0 and date orders outside
// 0-5 as 0 where they are used.
//
// The formatters and parsers (numbertext.h, datetext.h), the entry kinds
// and the cell drawing read these values and nothing else; the platform's
// date text reads the date order and separator through its hooks.
#pragma once

#include <cstdint>

constexpr int16_t kIntlStrings = 20074;  // 1 per-cent sign, 2 period-13 mark, 3 bracket form
constexpr int kMoneyTailChars = 15;

struct IntlValues {
    uint8_t metric;              // set when the measurement setting is 0
    char decimalSeparator[2];
    char thousandsSeparator[2];  // may be empty: no grouping
    char currencySymbol[4];
    uint8_t currencyFirst;       // CurrencyPosition: set = symbol before the amount
    uint8_t leadingZero;         // keep the 0 before the separator of values in (-1, 1)
    int16_t currencyDigits;      // 0-4
    int16_t negativeMoneyStyle;  // 0-7; others behave as 0
    int16_t dateOrder;           // 0-5; others behave as 0
    char dateSeparator[2];
    uint8_t dayLeadingZero;
    uint8_t monthLeadingZero;
    int16_t timeLeadingZero;     // read in its turn; no format depends on it
    char timeSeparator[2];
    char morningText[5];
    char afternoonText[5];
    uint8_t twentyFourHour;
    // Built from the style after every read: the widest text that can
    // follow the decimal separator of an amount, with and without the
    // symbol, and the room kept right of a per-cent sign.
    char tailWithSymbol[kMoneyTailChars + 1];
    char tailWithoutSymbol[kMoneyTailChars + 1];
    char closingTail[kMoneyTailChars + 1];
    // Items 1 to 3 of 'STR#' 20074, read with the rest.
    char percentSign[256];
    char period13Mark[256];
    char bracketForm[256];  // "(^0)"
};

extern IntlValues IntlSettings;
// A copy of the company preference for amounts without currency symbol;
// set by the data-file lifecycle and Customise.
extern uint8_t NoCurrencySymbol;

void ReadIntlSettings();
// The checks of the header comment, on values at hand (ReadIntlSettings
// applies them; tests that set values directly call it too), and the
// templates built from the style.
void CheckIntlValues(IntlValues* values);
void BuildMoneyTemplates(IntlValues* values);

uint8_t IsMetric();
const char* GetDecimalSeparator();
// The symbol, or the empty text while NoCurrencySymbol is set.
const char* GetCurrencySymbol();
// The tail with symbol, or without it while NoCurrencySymbol is set.
const char* GetMoneyTail();
int16_t GetCurrencyDigits();
// The style and order as the formats use them (outside values as 0).
int16_t EffectiveNegativeStyle();
int16_t EffectiveDateOrder();
