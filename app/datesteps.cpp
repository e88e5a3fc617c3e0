// datesteps.cpp -- date steps and the business calendar.
//
// The calendar keeps one record per year for three years (table 10; the
// header holds their numbers in year order): +8 the year, +34 one bit per
// day of the year, bit 0 = 1 January, set for a closed day.
#include "app/datesteps.h"

#include "app/datetext.h"
#include "app/recorduse.h"
#include "data/tables.h"

namespace {

constexpr int16_t kLastStepYear = 2035;   // months and years stop in December 2035
constexpr int16_t kFirstStepYear = 1899;
constexpr int kCalendarYearsAt = 4;       // header: 3 record numbers
constexpr int kCalendarYears = 3;
constexpr int kCalendarYearAt = 8;
constexpr int kClosedDaysAt = 34;
constexpr int kClosedDayBytes = 46;
constexpr int kMonthsPerYear = 12;

// The calendar record of `year`, 0 when none of the three holds it.
int16_t CalendarRecordOf(int16_t year) {
    for (int i = 0; i < kCalendarYears; ++i) {
        int16_t recno = GetHeaderWord(kCalendarTable, kCalendarYearsAt + 2 * i);
        RecordUse use;
        if (!BeginRecordUse(kCalendarTable, recno, &use)) continue;
        bool match = RecordWord(use, kCalendarYearAt) == year;
        EndRecordUse(&use);
        if (match) return recno;
    }
    return 0;
}

bool DayIsClosed(int16_t recno, int16_t dayOfYear) {
    if (dayOfYear < 0 || dayOfYear >= kClosedDayBytes * 8) return false;
    RecordUse use;
    if (!BeginRecordUse(kCalendarTable, recno, &use)) return false;
    bool closed = (use.bytes[kClosedDaysAt + dayOfYear / 8] >> (dayOfYear % 8)) & 1;
    EndRecordUse(&use);
    return closed;
}

}  // namespace

int32_t DaysBetween(Date a, Date b) { return int32_t((a > b ? a - b : b - a) / kSecondsPerDay); }

int16_t DayOfYear(int16_t month, int16_t day, int16_t year) {
    int16_t days = int16_t(day - 1);
    for (int16_t m = 1; m < month && m <= kMonthsPerYear; ++m) days = int16_t(days + DaysInMonth(m, year));
    return days;
}

Date AddMonths(Date date, bool toMonthEnd, int16_t day, int32_t months) {
    DateTimeRec rec;
    Secs2Date(date, &rec);
    int32_t index = rec.year * kMonthsPerYear + (rec.month - 1) + months;
    int32_t year = index / kMonthsPerYear;
    int16_t month = int16_t(index % kMonthsPerYear + 1);
    if (index < 0 || year > kLastStepYear || year < kFirstStepYear) return date;
    int16_t length = DaysInMonth(month, int16_t(year));
    int16_t target = toMonthEnd || day > length ? length : day < 1 ? int16_t(1) : day;
    if (year == kFirstStepYear && !(month == 12 && target == 31)) return date;  // before the first date
    return DateOfDay(int16_t(year), month, target);
}

Date NextRecurrenceDate(const RecurrenceRule& rule) {
    switch (rule.frequency) {
    case kWeekly:
    case kFortnightly: {
        uint32_t step = (rule.frequency == kWeekly ? 7u : 14u) * kSecondsPerDay;
        if (rule.count >= 0) return rule.date > LatestDate() || LatestDate() - rule.date < step ? rule.date : rule.date + step;
        return rule.date < step ? rule.date : rule.date - step;
    }
    case kMonthly: return AddMonths(rule.date, rule.toMonthEnd != 0, rule.day, rule.count);
    case kQuarterly: return AddMonths(rule.date, rule.toMonthEnd != 0, rule.day, 3 * int32_t(rule.count));
    case kHalfYearly: return AddMonths(rule.date, rule.toMonthEnd != 0, rule.day, 6 * int32_t(rule.count));
    case kYearly: {
        DateTimeRec rec;
        Secs2Date(rule.date, &rec);
        return AddMonths(rule.date, false, rec.day, kMonthsPerYear * int32_t(rule.count));
    }
    default: return rule.date;
    }
}

Date BackToBusinessDay(Date date) {
    DateTimeRec rec;
    Secs2Date(date, &rec);
    int16_t year = rec.year;
    int16_t recno = CalendarRecordOf(year);
    if (recno == 0) return date;
    int16_t day = DayOfYear(rec.month, rec.day, year);
    // At most every day of the three years is closed.
    for (int steps = 0; steps < kCalendarYears * 366 && DayIsClosed(recno, day); ++steps) {
        if (date < kSecondsPerDay) break;
        date -= kSecondsPerDay;
        if (--day < 0) {
            --year;
            recno = CalendarRecordOf(year);
            if (recno == 0) break;  // the day before the calendar's first year
            day = DayOfYear(12, 31, year);
        }
    }
    return date;
}
