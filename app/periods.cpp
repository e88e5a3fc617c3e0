// periods.cpp -- converting between dates and fiscal periods.
#include "app/periods.h"

#include "app/datetext.h"
#include "app/recorduse.h"
#include "data/records.h"
#include "data/tables.h"

// Converts between calendar dates and the numbered periods of a financial year that can end in any
// month. The conversions work from these globals, which SetFiscalYear sets together; YearStartDate
// is derived from the year and its last month, so changing those directly would leave it stale.
// SetEntryPeriod runs a stored journal line through DateToPeriod and writes the result back, while
// DaysUntilDayOfMonth uses none of this state.
int16_t WorkingYearEndMonth = 12;
int16_t WorkingFinancialYear = 0;
int16_t PeriodsInYear = 12;
Date YearStartDate = 0;

namespace {

constexpr int16_t kMonths = 12;
constexpr int16_t kYearEndPeriod = 13;

// Journal line (table 7) fields.
constexpr int kLinePeriodAt = 42;
constexpr int kLineYearIndexAt = 44;
constexpr int kLineDateAt = 56;
constexpr int kLineFlagsAt = 70;
constexpr uint16_t kLinePeriod13Bit = 1u << 10;
constexpr int16_t kLinePeriodCode = 1856;
constexpr int16_t kLineYearIndexCode = 1857;

}  // namespace

void SetFiscalYear(int16_t yearEndMonth, int16_t financialYear, int16_t periods) {
    WorkingYearEndMonth = yearEndMonth >= 1 && yearEndMonth <= kMonths ? yearEndMonth : kMonths;
    WorkingFinancialYear = financialYear;
    PeriodsInYear = periods == kYearEndPeriod ? kYearEndPeriod : kMonths;
    // December needs its own case because the month after it would be 13. With year end 3 and year
    // 1994 the start is 1 April 1993.
    YearStartDate = WorkingYearEndMonth == kMonths
                        ? DateOfDay(WorkingFinancialYear, 1, 1)
                        : DateOfDay(int16_t(WorkingFinancialYear - 1), int16_t(WorkingYearEndMonth + 1), 1);
}

void ResetFiscalYear() { SetFiscalYear(kMonths, WorkingFinancialYear, kMonths); }

int16_t PeriodToMonth(int16_t period) {
    if (period > kMonths) period = kMonths;
    int16_t month = int16_t(WorkingYearEndMonth + period);
    return month > kMonths ? int16_t(month - kMonths) : month;
}

void PeriodToDate(int16_t period, bool firstDay, Date* date, bool* isPeriod13) {
    *isPeriod13 = period > kMonths;
    // Only the first day is special: the last day of period 13 goes on below as period 12, giving
    // the year's last day.
    if (period > kMonths && firstDay) {
        *date = YearStartDate;
        return;
    }
    int16_t month = PeriodToMonth(period);
    int16_t year = WorkingFinancialYear;
    // Months after the year end fall in the calendar year before: with year end 3 and year 1994,
    // period 2 is May 1993.
    if (month > WorkingYearEndMonth) --year;
    *date = DateOfDay(year, month, firstDay ? 1 : DaysInMonth(month, year));
}

int16_t DateToPeriod(Date date, bool isPeriod13, int16_t* yearIndex, int16_t* period) {
    DateTimeRec rec;
    Secs2Date(date, &rec);
    int16_t year = rec.year;
    int16_t p;
    if (isPeriod13) {
        p = kYearEndPeriod;
        if (rec.month > WorkingYearEndMonth) ++year;
    } else {
        // With year end 3, February gives 2 - 3 + 12 = 11 and stays; May gives 14, so it becomes
        // period 2 of the financial year ending next calendar year.
        p = int16_t(rec.month - WorkingYearEndMonth + kMonths);
        if (p > kMonths) {
            p = int16_t(rec.month - WorkingYearEndMonth);
            ++year;
        }
    }
    *yearIndex = int16_t(year - WorkingFinancialYear + 1);
    *period = p;
    return p;
}

void SetEntryPeriod(int16_t line) {
    RecordUse use;
    if (!BeginRecordUse(kJournalLinesTable, line, &use)) return;
    Date date = Date(RecordLong(use, kLineDateAt));
    bool isPeriod13 = (uint16_t(RecordWord(use, kLineFlagsAt)) & kLinePeriod13Bit) != 0;
    int16_t yearIndex = 0, period = 0;
    DateToPeriod(date, isPeriod13, &yearIndex, &period);
    SetRecordWord(&use, kLineYearIndexAt, yearIndex);
    // Each field is stored before its change is announced.
    RecordChanged(kLineYearIndexCode, line);
    SetRecordWord(&use, kLinePeriodAt, period);
    RecordChanged(kLinePeriodCode, line);
    EndRecordUse(&use);
}

Date DaysUntilDayOfMonth(Date date, int16_t day, int32_t* days) {
    DateTimeRec rec;
    Secs2Date(date, &rec);
    int16_t year = rec.year;
    int16_t month = rec.month;
    if (day < rec.day) {
        if (++month > kMonths) {
            month = 1;
            ++year;
        }
    }
    int16_t length = DaysInMonth(month, year);
    // Day 31 asked from 10 April gives 30 April. A day below 1 has already moved to the next month
    // and becomes its first.
    Date next = DateOfDay(year, month, day > length ? length : day < 1 ? 1 : day);
    if (next == 0 || next < date) next = date;  // beyond the last date a Date holds
    *days = int32_t((next - date) / kSecondsPerDay);
    return next;
}
