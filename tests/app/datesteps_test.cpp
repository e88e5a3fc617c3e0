// Date steps of recurring schedules: months cut to their length, the ends
// of the date range (a step never moves a date backwards, so a schedule
// at the end of the range stops), and the business calendar's closed days.
#include <string>

#include "app/datesteps.h"
#include "tests/app/fieldtest.h"

namespace {

using namespace fieldtest;

// AddMonths takes the wanted day apart from the date, so a date cut short in February can return
// to the 31st later. Here 31 January 2024 plus one month gives 29 February, the last day that
// month has. With toMonthEnd the day is ignored: 30 April goes to 31 May. A target month outside
// the range returns the date unchanged rather than the nearest limit, so 15 June 2035 plus 12
// months stays where it is.
TEST(DateSteps, AddMonthsCutsTheDayToTheMonth) {
    struct Case {
        Date from;
        bool toMonthEnd;
        int16_t day;
        int32_t months;
        Date to;
        const char* why;
    } cases[] = {
        {DateOf(2024, 1, 31), false, 31, 1, DateOf(2024, 2, 29), "31 January to a leap February"},
        {DateOf(2023, 1, 31), false, 31, 1, DateOf(2023, 2, 28), "and to an ordinary one"},
        {DateOf(2024, 4, 30), true, 30, 1, DateOf(2024, 5, 31), "to the month's end"},
        {DateOf(2024, 11, 15), false, 15, 3, DateOf(2025, 2, 15), "across the year"},
        {DateOf(2024, 2, 15), false, 15, -3, DateOf(2023, 11, 15), "backwards across the year"},
        {DateOf(2024, 2, 15), false, 15, 24, DateOf(2026, 2, 15), "two years"},
        {DateOf(2035, 11, 15), false, 15, 1, DateOf(2035, 12, 15), "December 2035 is the last month"},
        {DateOf(2035, 12, 15), false, 15, 1, DateOf(2035, 12, 15), "past it the date stays"},
        {DateOf(2035, 6, 15), false, 15, 12, DateOf(2035, 6, 15), "a year past it too"},
        {DateOf(1900, 1, 31), false, 31, -1, DateOf(1899, 12, 31), "back to the first date"},
        {DateOf(1900, 1, 15), false, 15, -1, DateOf(1900, 1, 15), "but not before it"},
        {DateOf(1901, 1, 15), false, 15, -1200, DateOf(1901, 1, 15), "nor a century before it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(AddMonths(c.from, c.toMonthEnd, c.day, c.months), c.to);
    }
}

// Only the sign of the rule's last number counts: -3 goes back one week, and 0 goes forward like
// 1. The two kinds of step end at different places. Weeks and fortnights may run up to 5 February
// 2036 itself, while months and years stop with December 2035. A yearly rule takes its day from
// the date, as its day field is 0 here, and 29 February 2024 becomes 28 February 2025.
TEST(DateSteps, NextRecurrenceDateByFrequency) {
    struct Case {
        RecurrenceRule rule;
        Date next;
        const char* why;
    } cases[] = {
        {{DateOf(2024, 3, 1), kWeekly, 0, 0, 1}, DateOf(2024, 3, 8), "a week on"},
        {{DateOf(2024, 3, 1), kWeekly, 0, 0, -3}, DateOf(2024, 2, 23), "one week back, not three"},
        {{DateOf(2024, 3, 1), kFortnightly, 0, 0, 0}, DateOf(2024, 3, 15), "a fortnight on"},
        {{DateOf(2024, 1, 31), kMonthly, 0, 31, 1}, DateOf(2024, 2, 29), "a month, cut"},
        {{DateOf(2024, 1, 15), kMonthly, 1, 15, 1}, DateOf(2024, 2, 29), "a month, to its end"},
        {{DateOf(2024, 1, 15), kQuarterly, 0, 15, 1}, DateOf(2024, 4, 15), "a quarter"},
        {{DateOf(2024, 1, 15), kHalfYearly, 0, 15, -1}, DateOf(2023, 7, 15), "half a year back"},
        {{DateOf(2024, 2, 29), kYearly, 0, 0, 1}, DateOf(2025, 2, 28), "a year from 29 February"},
        {{DateOf(2024, 3, 1), 7, 0, 0, 1}, DateOf(2024, 3, 1), "no such frequency"},
        {{DateOf(2036, 2, 1), kWeekly, 0, 0, 1}, DateOf(2036, 2, 1), "a week past 5 February 2036"},
        {{DateOf(2036, 1, 29), kWeekly, 0, 0, 1}, DateOf(2036, 2, 5), "a week to the last date"},
        {{DateOf(2036, 1, 25), kFortnightly, 0, 0, 1}, DateOf(2036, 1, 25), "a fortnight past it"},
        {{DateOf(1900, 1, 3), kWeekly, 0, 0, -1}, DateOf(1900, 1, 3), "a week before the first date"},
        {{DateOf(2035, 12, 31), kMonthly, 0, 31, 1}, DateOf(2035, 12, 31), "a month past December 2035"},
        {{DateOf(2035, 12, 31), kYearly, 0, 0, 1}, DateOf(2035, 12, 31), "a year past it"},
        {{DateOf(2036, 1, 15), kYearly, 0, 0, 1}, DateOf(2036, 1, 15), "never back into 2035"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(NextRecurrenceDate(c.rule), c.next);
    }
}

// A schedule stepped on and on reaches the end of the range and stays:
// every step goes forward or nowhere, and the loop of the ledger ends.
TEST(DateSteps, ASchedulesStepsNeverGoBackAndStopAtTheEnd) {
    // The frequencies are walked as consecutive integers, so their order and numbering matter
    // here. A number that means no frequency would stop at its first step and pass unnoticed.
    for (int16_t frequency = kWeekly; frequency <= kYearly; ++frequency) {
        RecurrenceRule rule{DateOf(2030, 1, 31), frequency, 0, 31, 1};
        int steps = 0;
        for (;;) {
            Date next = NextRecurrenceDate(rule);
            // A step past the range that wrapped round to an early date would fail here. The fatal
            // form of the check leaves the test at once instead of looping on.
            ASSERT_GE(next, rule.date) << "frequency " << frequency;
            // An unchanged date is the only sign that the schedule has ended, so a caller that
            // loops must compare the dates.
            if (next == rule.date) break;
            rule.date = next;
            // The weekly schedule is the longest: 31 January 2030 to 5 February 2036 is 2196 days,
            // or 313 whole weeks, so 400 leaves room without hiding an endless loop.
            ASSERT_LT(++steps, 400) << "frequency " << frequency << " never stopped";
        }
        EXPECT_LE(rule.date, LatestDate());
    }
}

// DaysBetween gives the distance whichever date comes first. DayOfYear takes month, day, year and
// counts from 0: 1 March 2024 has 31 + 29 days before it and so gives 60.
TEST(DateSteps, DaysBetweenAndDayOfYear) {
    EXPECT_EQ(DaysBetween(DateOf(2024, 3, 1), DateOf(2024, 2, 1)), 29);
    EXPECT_EQ(DaysBetween(DateOf(2024, 2, 1), DateOf(2024, 3, 1)), 29);
    EXPECT_EQ(DayOfYear(1, 1, 2024), 0);
    EXPECT_EQ(DayOfYear(12, 31, 2024), 365);
    EXPECT_EQ(DayOfYear(12, 31, 2023), 364);
    EXPECT_EQ(DayOfYear(3, 1, 2024), 60);
}

// Calendar records for 2023, 2024 and 2025, each with one bit per day that is set when the
// business is closed. The table's header words 4, 6 and 8 hold their record numbers in order of
// year.
class BusinessDayTest : public FieldDataFileTest {
protected:
    void SetUp() override {
        FieldDataFileTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            int16_t year = int16_t(2023 + i);
            years_[i] = MakeRecord(kCalendarTable, 13, [year](Handle r) { PutInt16LE(r + 8, year); });
            SetHeaderWord(kCalendarTable, 4 + 2 * i, years_[i]);
        }
    }
    // Marks one day as closed and leaves the other days as they are. The date must lie in 2023 to
    // 2025, because its year picks the record. For 14 June 2025 the day number is 164, so bit 4 of
    // byte 34 + 20 = 54 is set.
    void Close(Date date) {
        DateTimeRec rec;
        Secs2Date(date, &rec);
        int16_t recno = years_[rec.year - 2023];
        int16_t day = DayOfYear(rec.month, rec.day, rec.year);
        Handle r = GetRecord(kCalendarTable, recno);
        r[34 + day / 8] |= uint8_t(1 << (day % 8));
        ReleaseRecord(kCalendarTable, recno);
    }
    int16_t years_[3] = {0, 0, 0};
};

// Stepping back from 1 January 2024 has to change records, from the first bit of 2024 to bit 364
// of 2023. The closed days add up through the test, each group far enough from the others not to
// disturb them. A day with no calendar record counts as open, which ends the walk at 31 December
// 2022.
TEST_F(BusinessDayTest, ClosedDaysAreSteppedBackOverIntoTheYearBefore) {
    Close(DateOf(2024, 1, 1));
    Close(DateOf(2023, 12, 31));
    EXPECT_EQ(BackToBusinessDay(DateOf(2024, 1, 1)), DateOf(2023, 12, 30));
    EXPECT_EQ(BackToBusinessDay(DateOf(2024, 1, 2)), DateOf(2024, 1, 2)) << "an open day stays";
    Close(DateOf(2025, 6, 14));
    Close(DateOf(2025, 6, 15));
    EXPECT_EQ(BackToBusinessDay(DateOf(2025, 6, 15)), DateOf(2025, 6, 13));
    Close(DateOf(2023, 1, 1));
    EXPECT_EQ(BackToBusinessDay(DateOf(2023, 1, 1)), DateOf(2022, 12, 31)) << "the day before the first year";
    EXPECT_EQ(BackToBusinessDay(DateOf(2026, 1, 1)), DateOf(2026, 1, 1)) << "outside the three years";
}

}  // namespace
