// Numbers, amounts and percentages as text in UK, US and continental
// settings, and typed amounts read back: the separators, the eight
// negative forms, the currency before and after, fractions, and the texts
// that must be refused.
#include <cmath>
#include <string>

#include "app/numbertext.h"
#include "platform/numbers.h"
#include "tests/app/fieldtest.h"

namespace {

using namespace fieldtest;

// Names for the four sets of settings, so that the case tables can hold a plain constant and the
// settings are made only when a case runs.
enum Country { kUk, kUs, kContinental, kSpaceGrouped };

// Returns a fresh set by value. A test may then change single fields of IntlSettings without
// altering what the next case starts from.
IntlValues SettingsOf(Country c) {
    switch (c) {
    case kUs: return UsSettings();
    case kContinental: return ContinentalSettings();
    case kSpaceGrouped: return SpaceGroupedSettings();
    default: return UkSettings();
    }
}

// Returns a string, so that EXPECT_EQ compares the characters and not the address of a buffer.
std::string Number(double x, int16_t decimals) {
    char out[kNumberTextBytes];
    FormatNumber(x, decimals, out);
    return out;
}

std::string Money(double x) {
    char out[kNumberTextBytes];
    FormatMoney(x, out);
    return out;
}

// One call of FormatNumber. The leading zero is a column of its own because it is tested apart
// from the country's other settings.
struct NumberCase {
    Country country;
    double x;
    int16_t decimals;
    bool leadingZero;
    const char* text;
    const char* why;
};

// The 2.675 row is there because the nearest double lies just below 2.675. Rounding the binary
// value would give 2.67, while rounding the number as it reads gives 2.68.
const NumberCase kNumberCases[] = {
    {kUk, 1234567.891, 2, true, "1,234,567.89", "grouped in threes"},
    {kContinental, 1234567.891, 2, true, "1.234.567,89", "continental separators"},
    {kSpaceGrouped, 1234567.891, 2, true, "1 234 567,89", "a blank between the thousands"},
    {kUk, -0.004, 2, true, "0.00", "never a minus zero"},
    {kUk, -0.004, 2, false, ".00", "nor without the leading zero"},
    {kUk, 0.5, 2, false, ".50", "the leading zero dropped"},
    {kUk, -0.5, 2, false, "-.50", "also when negative"},
    {kUk, 0, 0, false, "", "zero without decimals and without the leading zero is empty"},
    {kUk, 999.999, 2, true, "1,000.00", "rounding carries into a new group"},
    {kUk, -1234.5, 2, true, "-1,234.50", "the minus goes in front of the groups"},
    {kUk, 123, 0, true, "123", "no decimals, no separator"},
    {kUk, 2.675, 2, true, "2.68", "half away from zero as the value reads"},
};

TEST(NumberText, FormatNumberPlacesSeparatorsAndZeros) {
    IntlScope scope;
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.why);
        // The whole set is assigned before the one field is changed, so a leading zero turned off
        // by one case does not carry over into the next.
        IntlSettings = SettingsOf(c.country);
        IntlSettings.leadingZero = c.leadingZero;
        EXPECT_EQ(Number(c.x, c.decimals), c.text);
    }
    IntlSettings = UkSettings();
    // A zero in the first byte makes the separator an empty string. The digits must then run on
    // without gaps.
    IntlSettings.thousandsSeparator[0] = 0;
    EXPECT_EQ(Number(1234567.891, 2), "1234567.89") << "an empty thousands separator groups nothing";
}

// A negative money style and the text it must give for -1234.5 in UK settings.
struct StyleCase {
    int16_t style;
    const char* negative;
};

// Every negative-money style, with the symbol before positive amounts.
const StyleCase kStyleCases[] = {
    {0, "(\xA3" "1,234.50)"}, {1, "-\xA3" "1,234.50"}, {2, "\xA3-1,234.50"}, {3, "\xA3" "1,234.50-"},
    {4, "(1,234.50\xA3)"},    {5, "-1,234.50\xA3"},    {6, "1,234.50-\xA3"}, {7, "1,234.50\xA3-"},
    {8, "(\xA3" "1,234.50)"}, {-1, "(\xA3" "1,234.50)"},
};

// Styles 0 to 7 each have their own form. The rows for 8 and -1 show that a style outside that
// range falls back to the brackets of style 0.
TEST(NumberText, FormatMoneyGivesEveryNegativeStyle) {
    IntlScope scope;
    IntlSettings = UkSettings();
    for (const StyleCase& c : kStyleCases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        IntlSettings.negativeMoneyStyle = c.style;
        EXPECT_EQ(Money(-1234.5), c.negative);
        // Repeated under each style, since the negative style must not affect the text of a
        // positive amount.
        EXPECT_EQ(Money(1234.5), "\xA3" "1,234.50") << "positive amounts follow the currency position";
    }
}

TEST(NumberText, FormatMoneyPutsTheSymbolWhereTheSettingsSay) {
    IntlScope scope;
    IntlSettings = UsSettings();
    EXPECT_EQ(Money(5), "$5.00");
    EXPECT_EQ(Money(-5), "($5.00)");
    IntlSettings = ContinentalSettings();
    EXPECT_EQ(Money(5), "5,00\x80") << "after the amount, with no blank";
    EXPECT_EQ(Money(-5), "-5,00\x80") << "style 5: minus, digits, symbol";
    // With no currency decimals 1234.5 rounds away from zero to 1235. The dot in the result is the
    // thousands separator, not a decimal one.
    IntlSettings.currencyDigits = 0;
    EXPECT_EQ(Money(1234.5), "1.235\x80") << "no currency decimals";
    IntlSettings = UkSettings();
    NoCurrencySymbol = 1;
    EXPECT_EQ(Money(-5), "-5.00") << "the preference for amounts without symbol";
}

TEST(NumberText, PercentagesAndTrimmedNumbers) {
    IntlScope scope;
    IntlSettings = UkSettings();
    char out[kNumberTextBytes];
    // Styles 0 and 4 put a negative percentage in brackets, 1 and 5 put a minus in front. Zeros at
    // the end of the decimals go, so -12.50 shows as -12.5%. Rounding comes before the sign is
    // chosen: -0.001 becomes 0 and loses its minus.
    struct Case {
        int16_t style;
        double x;
        int16_t decimals;
        const char* text;
    } cases[] = {
        {1, -12.5, 2, "-12.5%"}, {4, -12.5, 2, "(12.5%)"}, {0, -12.5, 2, "(12.5%)"},
        {5, -3, 2, "-3%"},       {1, 12, 2, "12%"},        {1, -0.001, 2, "0%"},
        {1, 17.125, 3, "17.125%"},
    };
    for (const Case& c : cases) {
        IntlSettings.negativeMoneyStyle = c.style;
        FormatPercent(c.x, c.decimals, out);
        EXPECT_STREQ(out, c.text) << "style " << c.style << " of " << c.x;
    }
    // Trimming takes zeros off the decimals, and the separator too when none are left: 12.50 gives
    // 12.5 and 12.00 gives 12. It must stop there, or 1,200 without decimals would shrink to 1,2.
    FormatNumberTrimmed(12.5, 2, out);
    EXPECT_STREQ(out, "12.5");
    FormatNumberTrimmed(12, 2, out);
    EXPECT_STREQ(out, "12");
    FormatNumberTrimmed(1200, 0, out);
    EXPECT_STREQ(out, "1,200") << "no decimals, so no zero of the whole part goes";
}

TEST(NumberText, UnitPricesKeepTheCurrencyDecimals) {
    IntlScope scope;
    IntlSettings = UkSettings();
    char out[kNumberTextBytes];
    // The 4 is the most decimals shown, and the currency's own 2 are the fewest. So 12.5000 is cut
    // back to 12.50, 12.3450 to 12.345, and 12.3456 stays whole.
    FormatMoneyTrimmed(12.5, 4, out);
    EXPECT_STREQ(out, "\xA3" "12.50");
    FormatMoneyTrimmed(12.3456, 4, out);
    EXPECT_STREQ(out, "\xA3" "12.3456");
    FormatMoneyTrimmed(12.345, 4, out);
    EXPECT_STREQ(out, "\xA3" "12.345");
    // With a minimum of 0 all three decimals of 12.000 may go, and the separator has to go with
    // them.
    IntlSettings.currencyDigits = 0;
    FormatMoneyTrimmed(12, 3, out);
    EXPECT_STREQ(out, "\xA3" "12") << "no bare separator";
}

TEST(NumberText, LengthsInInchesOrCentimetres) {
    IntlScope scope;
    IntlSettings = UkSettings();
    char out[kNumberTextBytes];
    // Lengths are kept in thousandths of an inch: 1000 is one inch, or 2.54 centimetres.
    // ParseLength takes the number already read from the text and turns it back into that unit.
    FormatLength(1000, 2, out);
    EXPECT_STREQ(out, "2.54") << "metric: centimetres";
    EXPECT_EQ(ParseLength(2.54), 1000);
    EXPECT_EQ(ParseLength(-2.54), -1000) << "half away from zero on both sides";
    IntlSettings.metric = 0;
    FormatLength(1500, 1, out);
    EXPECT_STREQ(out, "1.5");
    // 0.0005 inch is half a unit and rounds up to 1. 1e12 inches would be 1e15 units, far beyond
    // 32 bits, so the result stops at the limit on either side.
    EXPECT_EQ(ParseLength(0.0005), 1);
    EXPECT_EQ(ParseLength(1e12), INT32_MAX) << "kept within 32 bits";
    EXPECT_EQ(ParseLength(-1e12), INT32_MIN);
}

// Texts made only of digits are filled to eight places, so 123 gets five zeros. Longer numbers are
// not cut, and an empty text stays empty instead of becoming eight zeros.
TEST(NumberText, PadDocumentNumberPadsOnlyDigits) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"123", "00000123"}, {"12345678", "12345678"}, {"123456789", "123456789"},
                 {"A123", "A123"},    {"", ""},                 {"12 3", "12 3"}};
    for (const Case& c : cases) {
        char text[kNumberTextBytes];
        // The padding is done in place, so the literal is first copied into a buffer with room to
        // grow.
        CopyString(c.in, text);
        PadDocumentNumber(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

// One typed text. For a refused case value and text are not looked at, because the test then
// checks that the typed text is unchanged.
struct ParseCase {
    Country country;
    const char* typed;
    int16_t decimals;
    bool accepted;
    double value;
    const char* text;  // after an accepted parse
    const char* why;
};

// Signs, brackets and blanks are accepted or refused by where they stand. 12- and (12) both mean
// -12, but 100-50 and 1(2) are refused. One blank may part a whole number from a fraction, so 1
// 1/2 is 1 + 0.5 = 1.5, while 1 2 without a slash is refused.
const ParseCase kParseCases[] = {
    {kUk, "\xA3" "1,234.50", 2, true, 1234.5, "1234.50", "symbol and grouping dropped"},
    {kUk, "(12)", 2, true, -12, "-12.00", "brackets"},
    {kUk, "12-", 2, true, -12, "-12.00", "a trailing minus"},
    {kUk, "-\xA3" "12", 2, true, -12, "-12.00", "minus before the symbol"},
    {kUk, "\xA3-12", 2, true, -12, "-12.00", "minus after the symbol"},
    {kUk, "12-\xA3", 2, true, -12, "-12.00", "minus between digits and symbol"},
    {kUk, "  12.5  ", 2, true, 12.5, "12.50", "blanks at both ends"},
    {kUk, "1 1/2", 2, true, 1.5, "1.50", "a whole number and a fraction"},
    {kUk, "3/4", 2, true, 0.75, "0.75", "a fraction alone"},
    {kUk, "-1 1/2", 2, true, -1.5, "-1.50", "a negative fraction"},
    {kUk, "1/0", 2, true, 0, "0.00", "a zero denominator leaves the whole part"},
    {kUk, "12.345", 2, true, 12.35, "12.35", "rounded to the decimals asked for"},
    {kUk, "2.675", 2, true, 2.68, "2.68", "as its text rounds"},
    {kUk, "7", 0, true, 7, "7", "no decimals"},
    {kUk, "", 2, true, 0, "", "an empty text is 0, left as typed"},
    {kUk, "   ", 2, true, 0, "   ", "so is a blank one"},
    {kUk, "abc", 2, false, 0, "", "letters only are no number"},
    {kUk, "\xA3", 2, false, 0, "", "nor is the symbol alone"},
    {kUk, "-", 2, false, 0, "", "nor a sign alone"},
    {kUk, "100-50", 2, false, 0, "", "a sign between the digits"},
    {kUk, "1(2)", 2, false, 0, "", "a bracket between the digits"},
    {kUk, "1 2", 2, false, 0, "", "a blank without a fraction"},
    {kUk, "1/2/3", 2, false, 0, "", "two slashes"},
    {kUk, "1.5 1/2", 2, false, 0, "", "decimals in a fraction"},
    {kUk, "12.3.4", 2, false, 0, "", "two decimal separators"},
    {kUk, ".", 2, false, 0, "", "only the separator"},
    {kUk, "/2", 2, false, 0, "", "a slash first"},
    {kUk, "2/", 2, false, 0, "", "a slash last"},
    {kUk, "1 2 3/4", 2, false, 0, "", "two blanks"},
    {kUs, "($1,234.50)", 2, true, -1234.5, "-1234.50", "US brackets"},
    {kContinental, "1.234,50", 2, true, 1234.5, "1234.50", "continental grouping and decimals"},
    {kContinental, "-1.234,5\x80", 2, true, -1234.5, "-1234.50", "the euro after the amount"},
    {kContinental, "1,5 1/2", 2, false, 0, "", "a continental decimal in a fraction"},
    {kSpaceGrouped, "1 234,50", 2, true, 1234.5, "1234.50", "blanks between the thousands"},
    {kSpaceGrouped, "1 1/2", 2, true, 1.5, "1.50", "a fraction where the blank groups thousands"},
    {kSpaceGrouped, "1 000 1/2", 2, false, 0, "", "grouping in a fraction stays refused"},
};

TEST(NumberText, ParseAmountAcceptsWhatAPersonTypesAndRefusesTheRest) {
    IntlScope scope;
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.why);
        IntlSettings = SettingsOf(c.country);
        char text[kNumberTextBytes];
        CopyString(c.typed, text);
        // 99 is the value of no case. An accepted empty text must therefore really store 0, and an
        // amount left by the previous case cannot pass for a result.
        ParsedAmount = 99;
        // ParseAmount rewrites its text when it accepts it, as 1,234.50 becomes 1234.50, so it is
        // given a copy in a full-sized buffer.
        EXPECT_EQ(ParseAmount(text, c.decimals), c.accepted ? 1 : 0) << c.typed;
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(ParsedAmount, c.value);
            EXPECT_STREQ(text, c.text);
        } else {
            EXPECT_STREQ(text, c.typed) << "a refused text stays as typed";
        }
    }
}

// What the program shows it can read back: every amount in every
// country's form parses to the amount rounded to pence.
TEST(NumberText, EveryFormattedAmountParsesBack) {
    IntlScope scope;
    const double amounts[] = {0, 0.01, -0.01, 0.5, 12.345, -12.5, 999.995, 1234567.89, -9876543.21, 100000};
    for (Country country : {kUk, kUs, kContinental, kSpaceGrouped}) {
        IntlSettings = SettingsOf(country);
        // Four countries, eight styles and ten amounts make 320 round trips. A form that Money can
        // write but ParseAmount refuses fails here, so the two have to be changed together.
        for (int16_t style = 0; style <= 7; ++style) {
            IntlSettings.negativeMoneyStyle = style;
            BuildMoneyTemplates(&IntlSettings);
            for (double x : amounts) {
                std::string shown = Money(x);
                char text[kNumberTextBytes];
                CopyString(shown.c_str(), text);
                ASSERT_EQ(ParseAmount(text, 2), 1) << shown;
                // The text carries two decimals, so what comes back is the rounded amount and not
                // x: 12.345 is shown as 12.35 and reads back as 12.35.
                EXPECT_DOUBLE_EQ(ParsedAmount, *RoundReal(2, x)) << shown << " in style " << style;
            }
        }
    }
}

}  // namespace
