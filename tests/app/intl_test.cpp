// The international settings read from WIN.INI under the names of
// 'STR#' 20074: the UK defaults the kernel answers, other countries'
// values, and the checks that keep a bad value from making numbers
// unreadable.
#include <string>
#include <vector>

#include "app/intl.h"
#include "tests/app/fieldtest.h"

namespace {

using namespace fieldtest;

// Drives the reading of international settings end to end: a test writes keys into the "intl"
// section of the profile, calls ReadIntlSettings, then checks the shared IntlSettings and the
// functions that derive text or effective values from it. The order matters, since a key written
// after the read is not seen until the next one. The fixture empties the section around every
// test, so a key that a test leaves out shows its UK default. The first test instead compares the
// program's string list directly with the kernel's default values.
class IntlTest : public ProgramResourcesTest {
protected:
    void SetUp() override {
        ProgramResourcesTest::SetUp();
        ClearIntl();
    }
    // Undoes SetUp in reverse, so the section is emptied while the base fixture is still in place.
    void TearDown() override {
        ClearIntl();
        ProgramResourcesTest::TearDown();
    }
    // A null key makes WriteProfileString delete the whole section, not just one entry.
    static void ClearIntl() { WriteProfileString("intl", nullptr, nullptr); }
    // An empty value is stored as an empty entry, which differs from an absent key. A failed
    // ASSERT_TRUE returns from Set only; the calling test goes on.
    static void Set(const char* key, const char* value) { ASSERT_TRUE(WriteProfileString("intl", key, value)); }
};

std::string Item(int16_t index) {
    char text[256];
    GetIndString(text, kIntlStrings, index);
    return text;
}

// One source for the defaults: every key that the string list names is a
// key the kernel answers, and every string default of the list is the
// kernel's own value for its key.
TEST_F(IntlTest, TheStringListNamesTheKernelsKeysWithItsDefaults) {
    EXPECT_EQ(Item(5), "intl");
    // The numbers skipped between 6 and 29 are the default values, which the pairs below check.
    const int16_t keyItems[] = {6, 7, 9, 11, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 25, 27, 29};
    for (int16_t item : keyItems) {
        char value[64];
        EXPECT_GT(GetIntlDefault(Item(item).c_str(), value, sizeof value), 0) << "item " << item << " " << Item(item);
    }
    // Each pair is a key and the item right after it, which holds its default: item 7 names a key
    // and item 8 is its value.
    const int16_t defaultItems[][2] = {{7, 8}, {9, 10}, {11, 12}, {18, 19}, {23, 24}, {25, 26}, {27, 28}};
    for (const auto& pair : defaultItems) {
        char value[64];
        GetIntlDefault(Item(pair[0]).c_str(), value, sizeof value);
        EXPECT_EQ(Item(pair[1]), value) << "the default of " << Item(pair[0]);
    }
    EXPECT_EQ(Item(2), "*") << "the date parser reads the period-13 mark as *";
}

TEST_F(IntlTest, AnEmptyWinIniGivesTheUkSettings) {
    ReadIntlSettings();
    const IntlValues& v = IntlSettings;
    EXPECT_EQ(v.metric, 1);
    EXPECT_STREQ(v.decimalSeparator, ".");
    EXPECT_STREQ(v.thousandsSeparator, ",");
    EXPECT_STREQ(v.currencySymbol, "\xA3");
    EXPECT_EQ(v.currencyFirst, 1);
    EXPECT_EQ(v.leadingZero, 1);
    EXPECT_EQ(v.currencyDigits, 2);
    EXPECT_EQ(v.negativeMoneyStyle, 1);
    EXPECT_EQ(v.dateOrder, 1);
    EXPECT_STREQ(v.dateSeparator, "/");
    EXPECT_EQ(v.dayLeadingZero, 1);
    EXPECT_EQ(v.monthLeadingZero, 1);
    EXPECT_STREQ(v.timeSeparator, ":");
    EXPECT_STREQ(v.morningText, "AM");
    EXPECT_STREQ(v.afternoonText, "PM");
    EXPECT_EQ(v.twentyFourHour, 1);
    EXPECT_STREQ(v.percentSign, "%");
    EXPECT_STREQ(v.bracketForm, "(^0)");
    EXPECT_STREQ(GetMoneyTail(), "99");
}

TEST_F(IntlTest, AnotherCountrysSettingsAreRead) {
    Set("iMeasure", "1");
    Set("sDecimal", ",");
    Set("sThousand", ".");
    Set("sCurrency", "EURO");
    Set("iCurrency", "3");
    Set("iLzero", "0");
    Set("iCurrDigits", "3");
    Set("iNegCurr", "4");
    Set("iDate", "2");
    Set("sDate", "-");
    Set("iDayLzero", "0");
    Set("iMonLzero", "0");
    Set("iTime", "0");
    ReadIntlSettings();
    const IntlValues& v = IntlSettings;
    EXPECT_EQ(v.metric, 0);
    EXPECT_STREQ(v.decimalSeparator, ",");
    EXPECT_STREQ(v.thousandsSeparator, ".");
    EXPECT_STREQ(v.currencySymbol, "EUR") << "cut to its room of 3 characters";
    EXPECT_EQ(v.currencyFirst, 0) << "format 3: the symbol after";
    EXPECT_EQ(v.leadingZero, 0);
    EXPECT_EQ(v.currencyDigits, 3);
    EXPECT_EQ(v.negativeMoneyStyle, 4);
    EXPECT_EQ(v.dateOrder, 2);
    EXPECT_STREQ(v.dateSeparator, "-");
    EXPECT_EQ(v.dayLeadingZero, 0);
    EXPECT_EQ(v.twentyFourHour, 0);
    // Style 4 puts both the symbol and the closing bracket behind the digits. The tail keeps two
    // 9s although iCurrDigits is 3.
    EXPECT_STREQ(v.tailWithSymbol, "99EUR)") << "style 4";
    EXPECT_STREQ(v.tailWithoutSymbol, "99)");
    EXPECT_STREQ(v.closingTail, ")");
}

TEST_F(IntlTest, MeasurementAndCurrencyPosition) {
    // iMeasure 0 alone means metric, so 1 and 2 both give 0. Even iCurrency formats put the symbol
    // first, odd ones put it after.
    struct Case {
        const char* measure;
        uint8_t metric;
        const char* currency;
        uint8_t first;
    } cases[] = {{"0", 1, "0", 1}, {"1", 0, "1", 0}, {"2", 0, "2", 1}, {"2", 0, "3", 0}};
    for (const Case& c : cases) {
        // Both keys are overwritten on each pass, so the section needs no clearing between cases.
        Set("iMeasure", c.measure);
        Set("iCurrency", c.currency);
        ReadIntlSettings();
        EXPECT_EQ(IntlSettings.metric, c.metric) << "iMeasure " << c.measure;
        EXPECT_EQ(IntlSettings.currencyFirst, c.first) << "iCurrency " << c.currency;
    }
}

// The keys to write into an empty section, then the four settings expected after reading them.
struct BadValueCase {
    std::vector<std::pair<const char*, const char*>> values;
    const char* decimal;
    const char* thousands;
    int16_t digits;
    const char* dateSeparator;
    const char* why;
};

TEST_F(IntlTest, ValuesThatWouldBreakNumbersFallBackToTheUkOnes) {
    // Rejected and accepted values stand side by side to pin the limits: 4 currency decimals stay,
    // 7 become 2. The blank separator is written in quotes because profile reading trims bare
    // blanks and strips the quotes.
    const BadValueCase cases[] = {
        {{{"sDecimal", ""}}, ".", ",", 2, "/", "an empty decimal separator"},
        {{{"sDecimal", "5"}}, ".", ",", 2, "/", "a digit as decimal separator"},
        {{{"sDecimal", "-"}}, ".", ",", 2, "/", "a sign as decimal separator"},
        {{{"sDecimal", ","}, {"sThousand", ","}}, ".", ",", 2, "/", "the decimal separator equal to the thousands"},
        {{{"sDecimal", "."}, {"sThousand", "."}}, ".", ",", 2, "/", "the thousands separator equal to the decimal"},
        {{{"sThousand", "7"}}, ".", ",", 2, "/", "a digit as thousands separator"},
        {{{"sThousand", ""}}, ".", "", 2, "/", "no grouping is a choice, kept"},
        {{{"sThousand", "\" \""}}, ".", " ", 2, "/", "a blank groups, kept"},
        {{{"iCurrDigits", "7"}}, ".", ",", 2, "/", "more than 4 currency decimals"},
        {{{"iCurrDigits", "4"}}, ".", ",", 4, "/", "4 is kept"},
        {{{"iCurrDigits", "0"}}, ".", ",", 0, "/", "0 is kept"},
        {{{"sDate", ""}}, ".", ",", 2, "/", "an empty date separator"},
        {{{"sDate", "1"}}, ".", ",", 2, "/", "a digit as date separator"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.why);
        // SetUp runs once for the whole table. Without this, the blank thousands separator would
        // carry over into the iCurrDigits rows, which expect a comma.
        ClearIntl();
        for (const auto& kv : c.values) Set(kv.first, kv.second);
        ReadIntlSettings();
        EXPECT_STREQ(IntlSettings.decimalSeparator, c.decimal);
        EXPECT_STREQ(IntlSettings.thousandsSeparator, c.thousands);
        EXPECT_EQ(IntlSettings.currencyDigits, c.digits);
        EXPECT_STREQ(IntlSettings.dateSeparator, c.dateSeparator);
    }
}

TEST_F(IntlTest, StylesAndOrdersOutsideTheirRangesBehaveAsZero) {
    Set("iNegCurr", "12");
    Set("iDate", "9");
    ReadIntlSettings();
    EXPECT_EQ(EffectiveNegativeStyle(), 0);
    EXPECT_EQ(EffectiveDateOrder(), 0);
    // Style 0 brackets the amount with the symbol in front, so even the tail for amounts with a
    // symbol holds only digits and the bracket.
    EXPECT_STREQ(IntlSettings.tailWithSymbol, "99)");
}

TEST_F(IntlTest, NoCurrencySymbolHidesTheSymbolAndItsTail) {
    // Style 5 puts the symbol behind the digits, so hiding it visibly changes the tail.
    Set("iNegCurr", "5");
    ReadIntlSettings();
    EXPECT_STREQ(GetCurrencySymbol(), "\xA3");
    EXPECT_STREQ(GetMoneyTail(), "99\xA3");
    // The settings are not read again: both getters consult this flag when called.
    NoCurrencySymbol = 1;
    EXPECT_STREQ(GetCurrencySymbol(), "");
    EXPECT_STREQ(GetMoneyTail(), "99");
}

}  // namespace
