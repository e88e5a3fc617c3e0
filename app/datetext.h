// datetext.h -- dates (and times) as text in the user's international
// settings, and typed dates read back.
//
// A date is shown as its three parts in the user's date order, joined by
// the date separator: years after 5 February 1936 with two digits, years
// up to it with four (so 1/1/30 never reads as 2030), a period-13 date
// with the mark of 'STR#' 20074 #2 in front when the current year has 13
// periods.
//
// ParseDate reads one, two or three numbers and fills what was not typed
// from the default date (SetDefaultDate); a two-digit year lies in the
// span 6 February 1936 to 5 February 2036. It answers 1 (accepted) or 0
// (refused), raises no alert, and on success rewrites the text in the
// program's own form. The program's dates run from 31 December 1899 to
// 5 February 2036.
#pragma once

#include <cstdint>

#include "platform/dates.h"

// The results of the parsers, valid right after an accepted parse.
extern Date ParsedDate;  // 0 after a refused ParseDate
extern uint8_t ParsedDateIsPeriod13;
extern int32_t ParsedTime;  // seconds after midnight
// What the date parser fills in: the default date, its parts, and whether
// it is a period-13 date (only while the year has 13 periods).
extern Date DefaultDate;
extern DateTimeRec DefaultDateParts;
extern uint8_t DefaultDateIsPeriod13;

// The program's date limits and the two-digit-year pivot.
Date EarliestDate();  // 31 December 1899
Date LatestDate();    // 5 February 2036
Date TwoDigitYearCutoff();  // 5 February 1936

// 28 to 31 by the Gregorian calendar; 0 for a month outside 1-12.
int16_t DaysInMonth(int16_t month, int16_t year);
// The Date of a calendar day; 0 when it cannot be represented.
Date DateOfDay(int16_t year, int16_t month, int16_t day);
// True when date lies neither before from nor after to in fiscal order.
bool DateInRange(Date date, bool isPeriod13, Date from, bool fromIsPeriod13, Date to, bool toIsPeriod13);

// out holds 256 bytes.
void FormatDate(Date date, bool markPeriod13, char* out);
void SetDefaultDate(Date date, bool isPeriod13);
// text holds 256 bytes.
int16_t ParseDate(char* text);
// A time of day: hours and minutes around the time separator, on a
// 12-hour clock with the morning or afternoon text; blanks ignored, an
// empty text is 0. ParsedTime holds the seconds after midnight; the text
// is left as typed.
int16_t ParseTime(char* text);
