// Fiscal periods for financial years ending in every month, the
// period-13 range, the period of a journal line and the days until a day
// of the month.
#include <string>

#include "app/periods.h"
#include "platform/numbers.h"
#include "tests/app/fieldtest.h"

namespace {

using namespace fieldtest;

// The fiscal order of the platform follows the financial year.
class PeriodsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook is global and outlives the test, so its old value is kept before the
        // replacement and put back in TearDown.
        saved_ = gPlatformHooks.DateToPeriod;
        gPlatformHooks.DateToPeriod = DateToPeriod;
    }
    void TearDown() override { gPlatformHooks.DateToPeriod = saved_; }

    // Returns the period first and the year index second. Index 1 is the working financial year, 0
    // the year before it and 2 the year after. Both outputs start at -1, which no expected pair
    // holds, and the returned period must agree with the one written through the pointer.
    static std::pair<int16_t, int16_t> PeriodOf(Date date, bool isPeriod13 = false) {
        int16_t yearIndex = -1, period = -1;
        int16_t answered = DateToPeriod(date, isPeriod13, &yearIndex, &period);
        EXPECT_EQ(answered, period);
        return {period, yearIndex};
    }

    IntlScope scope_;
    int16_t (*saved_)(uint32_t, bool, int16_t*, int16_t*) = nullptr;
};

// The year ending in March 1994 starts on 1 April 1993, so 15 May 1993 lies in its second period
// and 31 March 1993, one day before the start, in period 12 of the year before. The last day of
// the year gives period 13 only when the flag is passed.
TEST_F(PeriodsTest, TheExamplesOfAYearEndingInMarch) {
    SetFiscalYear(3, 1994, 12);
    EXPECT_EQ(YearStartDate, DateOf(1993, 4, 1));
    EXPECT_EQ(PeriodOf(DateOf(1993, 5, 15)), std::make_pair(int16_t(2), int16_t(1)));
    EXPECT_EQ(PeriodOf(DateOf(1994, 2, 20)), std::make_pair(int16_t(11), int16_t(1)));
    EXPECT_EQ(PeriodOf(DateOf(1994, 4, 20)), std::make_pair(int16_t(1), int16_t(2)));
    EXPECT_EQ(PeriodOf(DateOf(1993, 3, 31)), std::make_pair(int16_t(12), int16_t(0)));
    EXPECT_EQ(PeriodOf(DateOf(1994, 3, 31), true), std::make_pair(int16_t(13), int16_t(1)));
}

// Every period of a year that ends in each month runs from its first day to
// its last, and the year's first and last days border the years around it.
TEST_F(PeriodsTest, EveryPeriodOfYearsEndingInEveryMonth) {
    for (int16_t lastMonth = 1; lastMonth <= 12; ++lastMonth) {
        SCOPED_TRACE("year ending in month " + std::to_string(lastMonth));
        SetFiscalYear(lastMonth, 2024, 12);
        Date first = 0, last = 0;
        // Starts true so that the check below proves PeriodToDate clears it for an ordinary
        // period.
        bool flag = true;
        PeriodToDate(1, true, &first, &flag);
        EXPECT_FALSE(flag);
        EXPECT_EQ(first, YearStartDate);
        for (int16_t p = 1; p <= 12; ++p) {
            PeriodToDate(p, true, &first, &flag);
            PeriodToDate(p, false, &last, &flag);
            int16_t month = PeriodToMonth(p);
            // With a year ending in March, period 1 gives (3 + 1 - 1) % 12 + 1 = 4, April, and
            // period 10 gives 12 % 12 + 1 = 1, January.
            EXPECT_EQ(month, (lastMonth + p - 1) % 12 + 1);
            DateTimeRec rec;
            Secs2Date(first, &rec);
            EXPECT_EQ(rec.month, month);
            EXPECT_EQ(rec.day, 1);
            EXPECT_EQ(PeriodOf(first), std::make_pair(p, int16_t(1))) << "first day of period " << p;
            EXPECT_EQ(PeriodOf(last), std::make_pair(p, int16_t(1))) << "last day of period " << p;
            if (p == 12) {
                // 2024 is a leap year, so a year ending in February must close on the 29th.
                EXPECT_EQ(last, DateOf(2024, lastMonth, DaysInMonth(lastMonth, 2024)));
            }
        }
        EXPECT_EQ(PeriodOf(YearStartDate - kSecondsPerDay), std::make_pair(int16_t(12), int16_t(0)));
        // After the loop, last still holds the end of period 12, so one day later is the first day
        // of the next year.
        EXPECT_EQ(PeriodOf(last + kSecondsPerDay), std::make_pair(int16_t(1), int16_t(2)));
    }
}

// The range from period 13's first day to its last holds every line of
// period 13 and none of periods 1 to 12, whichever month the year ends.
TEST_F(PeriodsTest, ThePeriod13RangeHoldsOnlyPeriod13Lines) {
    for (int16_t lastMonth = 1; lastMonth <= 12; ++lastMonth) {
        SCOPED_TRACE("year ending in month " + std::to_string(lastMonth));
        SetFiscalYear(lastMonth, 2024, 13);
        Date from = 0, to = 0;
        bool fromFlag = false, toFlag = false;
        PeriodToDate(13, true, &from, &fromFlag);
        PeriodToDate(13, false, &to, &toFlag);
        EXPECT_EQ(from, YearStartDate) << "period 13 starts with the year, flagged";
        EXPECT_TRUE(fromFlag);
        EXPECT_TRUE(toFlag);
        Date yearEnd = 0;
        bool flag = false;
        PeriodToDate(12, false, &yearEnd, &flag);
        int inRange = 0, days = 0;
        // The last day is included. The loop covers 365 days for the year ending in January 2024
        // and 366 for the others, which contain 29 February 2024.
        for (Date d = YearStartDate; d <= yearEnd; d += kSecondsPerDay, ++days) {
            // The same calendar day is tried both ways: without the flag it must fall outside the
            // range, although its date lies between the two ends.
            EXPECT_FALSE(DateInRange(d, false, from, true, to, true));
            if (DateInRange(d, true, from, true, to, true)) ++inRange;
        }
        EXPECT_EQ(inRange, days) << "every flagged date of the year";
        EXPECT_FALSE(DateInRange(YearStartDate - kSecondsPerDay, true, from, true, to, true)) << "the year before";
        EXPECT_FALSE(DateInRange(yearEnd + kSecondsPerDay, true, from, true, to, true)) << "the year after";
    }
}

TEST_F(PeriodsTest, ADamagedYearEndCountsAsDecember) {
    // Month 0 is outside 1 to 12 and becomes 12, and 7 periods become 12, so the year starts on 1
    // January 2024.
    SetFiscalYear(0, 2024, 7);
    EXPECT_EQ(WorkingYearEndMonth, 12);
    EXPECT_EQ(PeriodsInYear, 12);
    EXPECT_EQ(YearStartDate, DateOf(2024, 1, 1));
    // Valid values other than the defaults are set first, so that the reset has something to
    // change.
    SetFiscalYear(6, 2024, 13);
    ResetFiscalYear();
    EXPECT_EQ(WorkingYearEndMonth, 12);
    EXPECT_EQ(PeriodsInYear, 12);
    EXPECT_EQ(WorkingFinancialYear, 2024) << "the year itself is kept";
}

TEST_F(PeriodsTest, DaysUntilADayOfTheMonth) {
    // A day already reached counts as 0. A day that has passed moves to the next month: from 20
    // January to 15 February is 11 + 15 = 26 days. Day 31 is cut to 29 in February 2024, and 20
    // December runs on into January of the next year.
    struct Case {
        Date from;
        int16_t day;
        Date next;
        int32_t days;
    } cases[] = {
        {DateOf(2024, 1, 10), 15, DateOf(2024, 1, 15), 5},
        {DateOf(2024, 1, 15), 15, DateOf(2024, 1, 15), 0},
        {DateOf(2024, 1, 20), 15, DateOf(2024, 2, 15), 26},
        {DateOf(2024, 2, 10), 31, DateOf(2024, 2, 29), 19},
        {DateOf(2023, 12, 20), 5, DateOf(2024, 1, 5), 16},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the case expecting 0 cannot pass on an output left unwritten.
        int32_t days = -1;
        EXPECT_EQ(DaysUntilDayOfMonth(c.from, c.day, &days), c.next);
        EXPECT_EQ(days, c.days);
    }
}

// SetEntryPeriod takes a record number and leaves its result in the record, so these tests need an
// open data file.
class EntryPeriodTest : public FieldDataFileTest {};

TEST_F(EntryPeriodTest, SetEntryPeriodStoresThePeriodAndYearOfALine) {
    SetFiscalYear(3, 1994, 13);
    struct Case {
        Date date;
        bool period13;
        int16_t period;
        int16_t yearIndex;
    } cases[] = {
        {DateOf(1993, 5, 15), false, 2, 1},
        {DateOf(1994, 3, 31), true, 13, 1},
        {DateOf(1994, 4, 20), false, 1, 2},
    };
    for (const Case& c : cases) {
        int16_t line = MakeRecord(kJournalLinesTable, 10, [&](Handle r) {
            // The line's date is a 32-bit little-endian value at byte 56, and bit 10 of the 16-bit
            // word at byte 70 marks a period 13 line.
            PutInt32LE(r + 56, int32_t(c.date));
            PutInt16LE(r + 70, int16_t(c.period13 ? 1 << 10 : 0));
        });
        SetEntryPeriod(line);
        // Read only after the call, since the bytes are a copy. The period is at byte 42 and the
        // year index at byte 44.
        std::vector<uint8_t> bytes = RecordBytes(kJournalLinesTable, line);
        EXPECT_EQ(GetInt16LE(&bytes[42]), c.period);
        EXPECT_EQ(GetInt16LE(&bytes[44]), c.yearIndex);
    }
    SetEntryPeriod(0);  // no line: nothing happens
    EXPECT_EQ(AbortFlag, 0);
}

}  // namespace
