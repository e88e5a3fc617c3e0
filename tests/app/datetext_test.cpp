// Dates and times as text and back: the six date orders, leading zeros,
// two- and four-digit years around the pivot of 1936, the date limits,
// period-13 dates, and the time of day on 12- and 24-hour clocks.
#include <string>

#include "app/datetext.h"
#include "tests/app/fieldtest.h"

namespace {

using namespace fieldtest;

// Formats under whatever IntlSettings and FourDigitYearOption hold at the moment, so a test must
// set these first. With mark set, the date is offered as a period-13 date.
std::string Shown(Date date, bool mark = false) {
    char out[256];
    FormatDate(date, mark, out);
    return out;
}

// One leadingZeros flag serves both the day and the month setting.
struct FormatCase {
    int16_t order;
    bool leadingZeros;
    Date date;
    const char* text;
    const char* why;
};

// A two-digit year is written only where ParseDate would read it back as the same year. 6 February
// 1936 can be "6/2/36", but "5/2/36" is read as 2036, so 5 February 1936 and everything before it
// gets four digits. An unknown order falls back to that of order 0.
TEST(DateText, FormatDateInEveryOrder) {
    IntlScope scope;
    IntlSettings = UkSettings();
    const FormatCase cases[] = {
        {1, true, DateOf(1995, 3, 7), "07/03/95", "UK: day, month, year with leading zeros"},
        {0, false, DateOf(1995, 3, 7), "3/7/95", "US: month, day, year without them"},
        {2, true, DateOf(1995, 3, 7), "95/03/07", "year, month, day"},
        {3, false, DateOf(1995, 3, 7), "3/95/7", "month, year, day"},
        {4, false, DateOf(1995, 3, 7), "7/95/3", "day, year, month"},
        {5, false, DateOf(1995, 3, 7), "95/7/3", "year, day, month"},
        {9, false, DateOf(1995, 3, 7), "3/7/95", "an unknown order is month, day, year"},
        {1, false, DateOf(1999, 1, 1), "1/1/99", "no leading zeros"},
        {1, false, DateOf(1930, 1, 1), "1/1/1930", "on or before the pivot the year is written in full"},
        {1, false, DateOf(1936, 2, 5), "5/2/1936", "the pivot itself"},
        {1, false, DateOf(1936, 2, 6), "6/2/36", "after it, two digits"},
        {1, false, DateOf(2005, 3, 7), "7/3/05", "this century too"},
        {1, false, DateOf(1899, 12, 31), "31/12/1899", "the first date"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.why);
        IntlSettings.dateOrder = c.order;
        IntlSettings.dayLeadingZero = c.leadingZeros;
        IntlSettings.monthLeadingZero = c.leadingZeros;
        EXPECT_EQ(Shown(c.date), c.text);
    }
    // The whole settings record is replaced, so the order and zeros left by the last case do not
    // carry over.
    IntlSettings = ContinentalSettings();
    EXPECT_EQ(Shown(DateOf(1995, 3, 7)), "07.03.95") << "the date separator";
}

// The asterisk needs two things at once: the caller's mark and a fiscal year of 13 periods. The
// same date is shown with each of them missing in turn.
TEST(DateText, FourDigitYearsAndThePeriod13Mark) {
    IntlScope scope;
    IntlSettings = UkSettings();
    IntlSettings.dayLeadingZero = 0;
    IntlSettings.monthLeadingZero = 0;
    FourDigitYearOption = 1;
    EXPECT_EQ(Shown(DateOf(2005, 3, 7)), "7/3/2005") << "the system's date text";
    EXPECT_EQ(Shown(DateOf(1930, 1, 1)), "1/1/1930");
    // Must be off again before the mark is tested, since the texts expected below have two-digit
    // years.
    FourDigitYearOption = 0;
    SetFiscalYear(12, 1994, 13);
    EXPECT_EQ(Shown(DateOf(1994, 12, 31), true), "*31/12/94");
    EXPECT_EQ(Shown(DateOf(1994, 12, 31), false), "31/12/94");
    SetFiscalYear(12, 1994, 12);
    EXPECT_EQ(Shown(DateOf(1994, 12, 31), true), "31/12/94") << "no mark while the year has 12 periods";
}

// The text is the accepted date in UK order, whatever order it was typed in. Refused cases have
// date 0 and no text.
struct ParseCase {
    int16_t order;
    const char* typed;
    bool accepted;
    Date date;
    const char* text;
    const char* why;
};

// With fewer than three numbers the year is dropped from the order and the rest keep their
// sequence: "3/7" is 7 March in year-month-day but 3 July in year-day-month. A two-digit year is
// placed to fall inside the date range, so 36 splits at 5 February: up to that day it means 2036,
// after it 1936.
TEST(DateText, ParseDateFillsWhatWasNotTyped) {
    IntlScope scope;
    IntlSettings = UkSettings();
    const ParseCase cases[] = {
        {1, "5", true, DateOf(1994, 3, 5), "05/03/94", "the day alone: month and year of the default"},
        {1, "5/4", true, DateOf(1994, 4, 5), "05/04/94", "day and month"},
        {1, "5/4/95", true, DateOf(1995, 4, 5), "05/04/95", "all three"},
        {1, "5.4.95", true, DateOf(1995, 4, 5), "05/04/95", "any separator"},
        {1, "5-4-1995", true, DateOf(1995, 4, 5), "05/04/95", "a four-digit year"},
        {1, " 5 4 95 ", true, DateOf(1995, 4, 5), "05/04/95", "blanks around the numbers"},
        {1, "1/1/36", true, DateOf(2036, 1, 1), "01/01/36", "36 in January is 2036"},
        {1, "5/2/36", true, DateOf(2036, 2, 5), "05/02/36", "and up to 5 February"},
        {1, "6/2/36", true, DateOf(1936, 2, 6), "06/02/36", "after that it is 1936"},
        {1, "1/1/37", true, DateOf(1937, 1, 1), "01/01/37", "above 36 is the 1900s"},
        {1, "1/1/35", true, DateOf(2035, 1, 1), "01/01/35", "below 36 the 2000s"},
        {1, "31/12/1899", true, DateOf(1899, 12, 31), "31/12/1899", "the first date"},
        {1, "", true, DateOf(1994, 3, 12), "12/03/94", "an empty text is the default date"},
        {1, "31/2/94", false, 0, "", "no 31 February"},
        {1, "29/2/96", true, DateOf(1996, 2, 29), "29/02/96", "a leap year"},
        {1, "0/3/94", false, 0, "", "no day 0"},
        {1, "5/13/94", false, 0, "", "no month 13"},
        {1, "1/3/2036", false, 0, "", "after the last date"},
        {1, "6/2/2036", false, 0, "", "the day after it"},
        {1, "1/1/1899", false, 0, "", "before the first date"},
        {1, "5//4", false, 0, "", "two separators in a row"},
        {1, "a", false, 0, "", "no number"},
        {1, "5/a", false, 0, "", "a part that is no number"},
        {1, "1/2/3/4", false, 0, "", "text after the third number"},
        {1, "10000", false, 0, "", "a number above 9999"},
        {0, "3/7", true, DateOf(1994, 3, 7), "07/03/94", "US: month then day"},
        {0, "12/31/99", true, DateOf(1999, 12, 31), "31/12/99", "US: all three"},
        {2, "95/3/7", true, DateOf(1995, 3, 7), "07/03/95", "year first"},
        {2, "3/7", true, DateOf(1994, 3, 7), "07/03/94", "year first, two numbers: month, day"},
        {5, "3/7", true, DateOf(1994, 7, 3), "03/07/94", "year, day, month: day, month"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.why);
        IntlSettings.dateOrder = c.order;
        // Supplies the missing parts: "5" becomes 5 March 1994, "5/4" becomes 5 April 1994, and an
        // empty text gives 12 March itself.
        SetDefaultDate(DateOf(1994, 3, 12), false);
        char text[256];
        CopyString(c.typed, text);
        // Shown in UK order afterwards, whatever order it was typed in.
        int16_t accepted = ParseDate(text);
        EXPECT_EQ(accepted, c.accepted ? 1 : 0) << c.typed;
        // Checked for refused texts too: ParsedDate must then be 0 and not the date of the case
        // before. As 0 is also the value of the first date, 31 December 1899, only the return
        // value tells a refusal from that date.
        EXPECT_EQ(ParsedDate, c.date);
        IntlSettings.dateOrder = 1;
        if (c.accepted) EXPECT_EQ(Shown(ParsedDate), c.text);
        else EXPECT_STREQ(text, c.typed) << "a refused text stays as typed";
    }
}

// The period-13 mark can come from the typed asterisk or from the default date. A full date uses
// its own asterisk, while a day alone takes the default's mark, even against what was typed. With
// 12 periods the default loses its mark and a typed asterisk makes the whole text refused.
TEST(DateText, PeriodThirteenDatesNeedAThirteenPeriodYear) {
    IntlScope scope;
    IntlSettings = UkSettings();
    IntlSettings.dayLeadingZero = 0;
    IntlSettings.monthLeadingZero = 0;
    char text[256];

    SetFiscalYear(12, 1994, 13);
    SetDefaultDate(DateOf(1994, 12, 1), false);
    CopyString("*31/12/94", text);
    ASSERT_EQ(ParseDate(text), 1);
    EXPECT_EQ(ParsedDate, DateOf(1994, 12, 31));
    EXPECT_EQ(ParsedDateIsPeriod13, 1);
    EXPECT_STREQ(text, "31/12/94") << "the text carries no mark";

    CopyString("*5", text);
    ASSERT_EQ(ParseDate(text), 1);
    EXPECT_EQ(ParsedDateIsPeriod13, 0) << "a day alone takes the default's mark";
    // The other way round: no asterisk is typed, but the marked default passes its mark on.
    SetDefaultDate(DateOf(1994, 12, 1), true);
    CopyString("5", text);
    ASSERT_EQ(ParseDate(text), 1);
    EXPECT_EQ(ParsedDateIsPeriod13, 1);

    // The fiscal year has to change before the default is set, because SetDefaultDate checks the
    // number of periods when it is called.
    SetFiscalYear(12, 1994, 12);
    SetDefaultDate(DateOf(1994, 12, 1), true);
    EXPECT_EQ(DefaultDateIsPeriod13, 0) << "only while the year has 13 periods";
    CopyString("*31/12/94", text);
    EXPECT_EQ(ParseDate(text), 0);
}

// Times are seconds since midnight: 9:30 is 9 * 3600 + 30 * 60 = 34200, and 9:30PM adds 12 hours
// to make 77400. Twelve is the special hour, 12:15AM being 900 and 12:15PM 44100. On the 12-hour
// clock a time without AM or PM is taken as typed, and an empty text is midnight.
TEST(DateText, ParseTimeOnBothClocks) {
    IntlScope scope;
    IntlSettings = UkSettings();
    struct Case {
        bool twentyFour;
        const char* typed;
        bool accepted;
        int32_t seconds;
    } cases[] = {
        {true, "9:30", true, 34200},   {true, "23:59", true, 86340},  {true, "9", true, 32400},
        {true, "", true, 0},           {true, " 9 : 30 ", true, 34200}, {true, "24:00", false, 0},
        {true, "9:60", false, 0},      {true, "9:3x", false, 0},      {true, "9:", false, 0},
        {false, "9:30PM", true, 77400}, {false, "12:15AM", true, 900}, {false, "12:15PM", true, 44100},
        {false, "9:30", true, 34200},  {false, "9AMPM", false, 0},
    };
    for (const Case& c : cases) {
        IntlSettings.twentyFourHour = c.twentyFour;
        char text[256];
        CopyString(c.typed, text);
        // No time of day is -1, so an accepted midnight, which is 0, proves that ParseTime stored
        // a result.
        ParsedTime = -1;
        EXPECT_EQ(ParseTime(text), c.accepted ? 1 : 0) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(ParsedTime, c.seconds) << c.typed;
        }
    }
}

// 1900 is no leap year and 2000 is one, by the century rule; both lie inside the date range. Month
// 13 answers 0 days, so no day number can be valid in it.
TEST(DateText, DaysInMonthFollowsTheGregorianCalendar) {
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    EXPECT_EQ(DaysInMonth(2, 2023), 28);
    EXPECT_EQ(DaysInMonth(4, 2023), 30);
    EXPECT_EQ(DaysInMonth(12, 2023), 31);
    EXPECT_EQ(DaysInMonth(13, 2023), 0);
    EXPECT_EQ(EarliestDate(), 0u);
    EXPECT_EQ(LatestDate(), DateOf(2036, 2, 5));
}

}  // namespace
