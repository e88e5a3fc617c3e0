// datesteps.h -- the date arithmetic of recurring schedules, due dates and
// the business calendar, in whole days.
//
// A step never moves a date backwards or past the program's last date: a
// step that would leave the dates a Date can hold in the program
// (31 December 1899 to 5 February 2036; months and years step no later
// than December 2035) leaves the date as it was, so a recurring schedule
// at the end of the range stops instead of wrapping round.
#pragma once

#include <cstdint>

#include "platform/dates.h"

// The leading fields of a recurring schedule.
struct RecurrenceRule {
    Date date;          // the current due date
    int16_t frequency;  // 1 weekly, 2 fortnightly, 3 monthly, 4 quarterly, 5 half-yearly, 6 yearly
    uint8_t toMonthEnd; // the day is the month's last
    int16_t day;        // day of the month for frequencies 3 to 5
    int16_t count;      // steps; the sign gives the direction
};

enum RecurrenceFrequency : int16_t {
    kWeekly = 1,
    kFortnightly = 2,
    kMonthly = 3,
    kQuarterly = 4,
    kHalfYearly = 5,
    kYearly = 6,
};

int32_t DaysBetween(Date a, Date b);
// Days from 1 January of that year (0 for 1 January).
int16_t DayOfYear(int16_t month, int16_t day, int16_t year);
// The month moved by `months`; the day is the month's last with
// toMonthEnd, else `day` cut to the month's length; midnight.
Date AddMonths(Date date, bool toMonthEnd, int16_t day, int32_t months);
// The next date of the rule: one week or fortnight in the direction of
// the count, or the months (3 x, 6 x) or years of the count; any other
// frequency leaves the date.
Date NextRecurrenceDate(const RecurrenceRule& rule);
// The date moved back to the nearest day that the business calendar does
// not mark closed; a date outside the calendar's three years is left.
Date BackToBusinessDay(Date date);
