// dates.h -- the program's dates: a count of seconds from the start of
// 31 December 1899, its calendar breakdown, today, the date as text in the
// user's order, and whole numbers to and from decimal text.
//
// A `Date` is computed on the calendar alone: days since 31 December 1899
// times 86,400, plus the time of day, which is always 0 for the dates the
// program keeps. No time zone and no daylight saving enter it, so a date
// means the same day on every machine and in every season, and
// Secs2Date(Date2Secs(day)) is that day for every day of the range.
//
//   Date 0          = 31 December 1899 (a Sunday)
//   Date 86,400     = 1 January 1900
//   Date 4,294,944,000 = 6 February 2036, the last day a 32-bit Date holds
//
// The program itself goes no later than 5 February 2036; that limit is set
// at start-up, not here. "Today" comes from the stand-in's clock, which
// tests set. The user's date order and separator belong to the
// international settings, read through the platform hooks.
#pragma once

#include <cstdint>

typedef uint32_t Date;

constexpr uint32_t kSecondsPerDay = 86400;

struct DateTimeRec {
    int16_t year;       // four digits
    int16_t month;      // 1-12
    int16_t day;        // 1-31
    int16_t hour;       // always 0 from Secs2Date
    int16_t minute;     // always 0 from Secs2Date
    int16_t second;     // always 0 from Secs2Date
    int16_t dayOfWeek;  // 1-7, 1 = Sunday
};

// The calendar date of `date`; the time of day is dropped.
void Secs2Date(Date date, DateTimeRec* rec);

// The Date of the midnight that starts rec's day (hour, minute, second and
// day of week are not read). A month outside 1-12 or a day outside the
// month carries into the next or back into the previous ones, as the C
// library's mktime does, so "day 0 of March" is the last day of February.
// 0 when the day lies before 31 December 1899 or after 6 February 2036.
void Date2Secs(const DateTimeRec* rec, Date* date);

// Today (its midnight).
void GetDateTime(Date* date);

// The date as text in the user's date order, the parts joined by the date
// separator, without leading zeros; years before 2000 lose their first two
// digits (7/3/95), later ones keep four (7/3/2005). `form` is ignored.
// dst holds at least 32 bytes.
void IUDateString(Date date, int16_t form, char* dst);

enum TimeForm {
    TimeWithoutSeconds = 0,
    TimeWithSeconds = 1,
};

// Hour and minute of the date's breakdown as "h:m", with ":s" when asked.
// Dates carry no time of day, so this is always "0:0" or "0:0:0".
// dst holds at least 32 bytes.
void IUTimeString(Date date, TimeForm form, char* dst);

// Decimal text of a signed 32-bit number ("-" and the digits of its
// magnitude when negative). dst holds at least 12 bytes.
void NumToString(int32_t number, char* dst);

// The signed 32-bit value of decimal text: an optional "-", then digits.
// No character is tested: the caller passes only digits after the sign,
// and any other character counts as its code minus 48. The value wraps
// modulo 2^32 instead of overflowing, so "-2147483648" gives the least
// number and a longer text gives its low 32 bits.
void StringToNum(const char* text, int32_t* number);
