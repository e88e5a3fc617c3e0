// periods.h -- the financial year and its fiscal periods.
//
// Periods 1 to 12 are the months of the financial year, period 1 being
// the month after WorkingYearEndMonth; period 13 holds the year-end
// adjustments and is dated in the last month. A period-13 date is an
// ordinary date with the period-13 flag beside it (in records: a flag bit
// of its own), so the stored forms of dates never change.
//
//   year index: 0 the financial year before, 1 the current one, 2 the next
//   e.g. year end March (3), WorkingFinancialYear 1994:
//     15 May 1993 -> period 2 of year 1;  20 Feb 1994 -> period 11 of
//     year 1;  20 Apr 1994 -> period 1 of year 2
//
// The data-file lifecycle sets the year from the file's settings
// (SetFiscalYear); until then the year ends in December with 12 periods.
#pragma once

#include <cstdint>

#include "platform/dates.h"

extern int16_t WorkingYearEndMonth;   // the last month of the financial year, 1-12
extern int16_t WorkingFinancialYear;  // the calendar year in which it ends
extern int16_t PeriodsInYear;         // 12, or 13 with a year-end period
// The first day of the financial year (from the three above).
extern Date YearStartDate;

// Sets the year and its first day. A last month outside 1-12 (a damaged
// file) counts as 12, a number of periods other than 13 as 12.
void SetFiscalYear(int16_t yearEndMonth, int16_t financialYear, int16_t periods);
// The year ends in December and has 12 periods; the year itself is kept.
void ResetFiscalYear();

// The calendar month of a period (above 12 counts as 12).
int16_t PeriodToMonth(int16_t period);
// The first or last day of a period. Period 13's first day is
// YearStartDate; every period above 12 gives the period-13 flag.
void PeriodToDate(int16_t period, bool firstDay, Date* date, bool* isPeriod13);
// The period (1-13) of a date and its year index; also returned.
int16_t DateToPeriod(Date date, bool isPeriod13, int16_t* yearIndex, int16_t* period);
// Stores the period and year index of journal line `line` from its date
// and period-13 flag, and announces both fields.
void SetEntryPeriod(int16_t line);
// The next date on `day` of the month from `date` (this month when the
// day is still ahead or is date's own day, else next month; a day beyond
// the month's length is its last day), and the whole days until it.
Date DaysUntilDayOfMonth(Date date, int16_t day, int32_t* days);
