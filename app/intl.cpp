// intl.cpp -- reading the international settings from WIN.INI, checking
// them, and the alignment templates of amounts.
//
// The seventeen values are read in a fixed order, each under the key that
// its item of 'STR#' 20074 names, into buffers of the sizes the settings
// allow (so a long WIN.INI value is cut, never copied past its room).
#include "app/intl.h"

#include <cstdlib>
#include <cstring>

#include "platform/resource.h"
#include "platform/strutil.h"
#include "win16/win16.h"

// Reads the international settings into a local IntlValues, repairs the values that could make a
// number or date unreadable, builds the money tails and then copies the whole set into the shared
// IntlSettings. The getters at the end read that copy, so until ReadIntlSettings has run they
// answer zeros and empty texts. Separators are checked in a fixed order, because the thousands
// separator is judged against a decimal separator that is already settled. NoCurrencySymbol is
// looked at when a getter is called, not when the settings are read.
IntlValues IntlSettings{};
uint8_t NoCurrencySymbol = 0;

namespace {

constexpr int16_t kPercentItem = 1;
constexpr int16_t kPeriod13MarkItem = 2;
constexpr int16_t kBracketFormItem = 3;
constexpr int16_t kSectionItem = 5;
constexpr int16_t kDecimalKeyItem = 7;
constexpr int16_t kThousandsKeyItem = 9;
constexpr int16_t kCurrencyDigitsKeyItem = 15;
constexpr int16_t kDateSeparatorKeyItem = 18;
constexpr int16_t kLargestCurrencyDigits = 4;
constexpr int16_t kLargestNegativeStyle = 7;
constexpr int16_t kLargestDateOrder = 5;

struct ProfileKey {
    char section[256];
    char key[256];
};

// The section name is the same for each setting; the item number passed in picks just the key.
ProfileKey KeyOfItem(int16_t keyItem) {
    ProfileKey k;
    GetIndString(k.section, kIntlStrings, kSectionItem);
    GetIndString(k.key, kIntlStrings, keyItem);
    return k;
}

// A text value into a buffer of `size` bytes (size - 1 characters).
void ReadText(int16_t keyItem, int16_t defaultItem, char* out, int size) {
    ProfileKey k = KeyOfItem(keyItem);
    char fallback[256];
    GetIndString(fallback, kIntlStrings, defaultItem);
    GetProfileString(k.section, k.key, fallback, out, size);
}

int16_t ReadNumber(int16_t keyItem, int defaultValue) {
    ProfileKey k = KeyOfItem(keyItem);
    return int16_t(GetProfileInt(k.section, k.key, defaultValue));
}

uint8_t ReadByte(int16_t keyItem, int defaultValue) { return uint8_t(ReadNumber(keyItem, defaultValue)); }

// The UK value of the key of `keyItem`, cut to `size` bytes.
void UkDefault(int16_t keyItem, char* out, int size) { GetIntlDefault(KeyOfItem(keyItem).key, out, size); }

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsSignChar(char c) { return c == '-' || c == '(' || c == ')'; }

// One character that no number is made of: a separator that a number can
// be read back with.
bool UsableNumberSeparator(const char* s) { return s[0] != 0 && !IsDigitChar(s[0]) && !IsSignChar(s[0]); }

// Compares with the thousands separator as it was read, before that one is checked. With "," for
// both, the decimal separator goes back to the UK ".", and the "," for thousands then passes its
// own check.
void CheckDecimalSeparator(IntlValues* v) {
    if (UsableNumberSeparator(v->decimalSeparator) && v->decimalSeparator[0] != v->thousandsSeparator[0]) return;
    UkDefault(kDecimalKeyItem, v->decimalSeparator, sizeof v->decimalSeparator);
}

// Checked after the decimal separator, which it must then differ from.
void CheckThousandsSeparator(IntlValues* v) {
    auto usable = [v](const char* s) {
        // Empty is accepted here, unlike for the decimal separator, since it means no grouping.
        return s[0] == 0 || (UsableNumberSeparator(s) && s[0] != v->decimalSeparator[0]);
    };
    if (usable(v->thousandsSeparator)) return;
    UkDefault(kThousandsKeyItem, v->thousandsSeparator, sizeof v->thousandsSeparator);
    // The UK default can itself clash: with "," as a valid decimal separator and "-" for
    // thousands, the default "," equals the decimal separator, so grouping is dropped.
    if (!usable(v->thousandsSeparator)) v->thousandsSeparator[0] = 0;
}

void CheckCurrencyDigits(IntlValues* v) {
    if (v->currencyDigits >= 0 && v->currencyDigits <= kLargestCurrencyDigits) return;
    char text[8];
    UkDefault(kCurrencyDigitsKeyItem, text, sizeof text);
    int digits = std::atoi(text);
    // The default arrives as text, so it is clamped too; atoi gives 0 for text that holds no
    // number.
    v->currencyDigits = int16_t(digits < 0 ? 0 : digits > kLargestCurrencyDigits ? kLargestCurrencyDigits : digits);
}

void CheckDateSeparator(IntlValues* v) {
    if (v->dateSeparator[0] != 0 && !IsDigitChar(v->dateSeparator[0])) return;
    UkDefault(kDateSeparatorKeyItem, v->dateSeparator, sizeof v->dateSeparator);
}

// Joins three parts in two steps, the second adding to the tail it reads from. The longest result
// here is "99", three symbol characters and a sign or bracket, six in all, well within
// kMoneyTailChars.
void SetTail(char* tail, const char* a, const char* b, const char* c) {
    ConcatStringMax(a, b, tail, kMoneyTailChars);
    ConcatStringMax(tail, c, tail, kMoneyTailChars);
}

// Corrects the style at use and leaves the stored value as it was read.
int16_t EffectiveStyleOf(const IntlValues& v) {
    int16_t style = v.negativeMoneyStyle;
    return style >= 0 && style <= kLargestNegativeStyle ? style : 0;
}

}  // namespace

void CheckIntlValues(IntlValues* v) {
    CheckDecimalSeparator(v);
    CheckThousandsSeparator(v);
    CheckCurrencyDigits(v);
    CheckDateSeparator(v);
}

// Copies the symbol's text into the tails, so it has to run again after a change of currencySymbol
// or negativeMoneyStyle.
void BuildMoneyTemplates(IntlValues* v) {
    const char* symbol = v->currencySymbol;
    switch (EffectiveStyleOf(*v)) {
    case 1:
    case 2:
        SetTail(v->tailWithSymbol, "99", "", "");
        SetTail(v->tailWithoutSymbol, "99", "", "");
        SetTail(v->closingTail, "", "", "");
        break;
    case 3:
        SetTail(v->tailWithSymbol, "99-", "", "");
        SetTail(v->tailWithoutSymbol, "99-", "", "");
        SetTail(v->closingTail, "", "", "");
        break;
    // With the symbol "F" this gives "99F)", "99)" and ")": the bracket closes after the symbol,
    // so the room kept at the right includes both.
    case 4:
        SetTail(v->tailWithSymbol, "99", symbol, ")");
        SetTail(v->tailWithoutSymbol, "99)", "", "");
        SetTail(v->closingTail, ")", "", "");
        break;
    case 5:
        SetTail(v->tailWithSymbol, "99", symbol, "");
        SetTail(v->tailWithoutSymbol, "99", "", "");
        SetTail(v->closingTail, "", "", "");
        break;
    case 6:
    case 7:
        SetTail(v->tailWithSymbol, "99", symbol, "-");
        SetTail(v->tailWithoutSymbol, "99-", "", "");
        SetTail(v->closingTail, "", "", "");
        break;
    // Style 0 and the outside values mapped to it: no symbol follows the digits, so both tails are
    // "99)".
    default:
        SetTail(v->tailWithSymbol, "99)", "", "");
        SetTail(v->tailWithoutSymbol, "99)", "", "");
        SetTail(v->closingTail, ")", "", "");
        break;
    }
}

// Key items and defaults in the order of the settings; items 8, 10, 12,
// 19, 24, 26 and 28 hold the string defaults.
void ReadIntlSettings() {
    IntlValues v{};
    // The WIN.INI value is inverted: 0 means metric there, and a missing key reads as 1, not
    // metric.
    v.metric = ReadNumber(6, 1) == 0 ? 1 : 0;
    ReadText(7, 8, v.decimalSeparator, sizeof v.decimalSeparator);
    ReadText(9, 10, v.thousandsSeparator, sizeof v.thousandsSeparator);
    ReadText(11, 12, v.currencySymbol, sizeof v.currencySymbol);
    // The low bit tells the side: 0 and 2 put the symbol before the amount, 1 and 3 after it.
    v.currencyFirst = (ReadNumber(13, 0) & 1) == 0 ? 1 : 0;
    v.leadingZero = ReadByte(14, 0);
    v.currencyDigits = ReadNumber(15, 2);
    v.negativeMoneyStyle = ReadNumber(16, 0);
    v.dateOrder = ReadNumber(17, 0);
    ReadText(18, 19, v.dateSeparator, sizeof v.dateSeparator);
    v.dayLeadingZero = ReadByte(20, 0);
    v.monthLeadingZero = ReadByte(21, 0);
    v.timeLeadingZero = ReadNumber(22, 0);
    ReadText(23, 24, v.timeSeparator, sizeof v.timeSeparator);
    ReadText(25, 26, v.morningText, sizeof v.morningText);
    ReadText(27, 28, v.afternoonText, sizeof v.afternoonText);
    v.twentyFourHour = ReadByte(29, 0);
    GetIndString(v.percentSign, kIntlStrings, kPercentItem);
    GetIndString(v.period13Mark, kIntlStrings, kPeriod13MarkItem);
    GetIndString(v.bracketForm, kIntlStrings, kBracketFormItem);
    // Needs both separators read already, as they are compared with each other.
    CheckIntlValues(&v);
    BuildMoneyTemplates(&v);
    IntlSettings = v;
}

uint8_t IsMetric() { return IntlSettings.metric; }
const char* GetDecimalSeparator() { return IntlSettings.decimalSeparator; }
const char* GetCurrencySymbol() { return NoCurrencySymbol ? "" : IntlSettings.currencySymbol; }
// Both tails are kept built, so switching NoCurrencySymbol needs no new call of
// BuildMoneyTemplates.
const char* GetMoneyTail() { return NoCurrencySymbol ? IntlSettings.tailWithoutSymbol : IntlSettings.tailWithSymbol; }
int16_t GetCurrencyDigits() { return IntlSettings.currencyDigits; }
int16_t EffectiveNegativeStyle() { return EffectiveStyleOf(IntlSettings); }
int16_t EffectiveDateOrder() {
    int16_t order = IntlSettings.dateOrder;
    return order >= 0 && order <= kLargestDateOrder ? order : 0;
}
