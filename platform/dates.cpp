// dates.cpp -- calendar arithmetic on whole days, and number text.
//
// Days are converted with the proleptic Gregorian day count (the same
// count in both directions), so the round trip holds by construction and
// no library time call, time zone or daylight-saving rule is involved.
#include "platform/dates.h"

#include <cstring>

#include "platform/hooks.h"
#include "win16/kernel/system.h"

namespace {

// 31 December 1899 counted from 1 March of year 0, the origin of the day
// count below.
constexpr int64_t kEpochDay = 693900;  // DaysFromCivil(1899, 12, 31)

// The last day whose midnight a 32-bit Date holds (6 February 2036).
constexpr int64_t kLastDay = 0xFFFFFFFFu / kSecondsPerDay;

// Days from 1 March of year 0 to the given day; the year starts in March
// so that the leap day comes last and months have a fixed pattern.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;                             // 0-399
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

void CivilFromDays(int64_t days, int64_t* year, int* month, int* day) {
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;                                       // 0-146096
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t monthIndex = (5 * dayOfYear + 2) / 153;                               // 0 = March
    *day = (int)(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    *month = (int)(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

int16_t UserDateOrder() {
    int16_t order = gPlatformHooks.GetDateOrder != nullptr ? gPlatformHooks.GetDateOrder() : 1;
    return (order >= 0 && order <= 5) ? order : 0;  // any other value: month, day, year
}

const char* UserDateSeparator() {
    const char* separator =
        gPlatformHooks.GetDateSeparator != nullptr ? gPlatformHooks.GetDateSeparator() : "/";
    return separator != nullptr ? separator : "";
}

}  // namespace

void Secs2Date(Date date, DateTimeRec* rec) {
    int64_t year;
    int month, day;
    int64_t days = date / kSecondsPerDay;
    CivilFromDays(kEpochDay + days, &year, &month, &day);
    rec->year = (int16_t)year;
    rec->month = (int16_t)month;
    rec->day = (int16_t)day;
    rec->hour = 0;
    rec->minute = 0;
    rec->second = 0;
    rec->dayOfWeek = (int16_t)(days % 7 + 1);  // day 0 was a Sunday
}

void Date2Secs(const DateTimeRec* rec, Date* date) {
    // Months outside 1-12 carry into the year first, then the day count
    // absorbs any day number, as mktime normalises a calendar time.
    int64_t monthIndex = (int64_t)rec->year * 12 + (rec->month - 1);
    int64_t year = (monthIndex >= 0 ? monthIndex : monthIndex - 11) / 12;
    int month = (int)(monthIndex - year * 12) + 1;
    int64_t days = DaysFromCivil(year, month, 1) + (rec->day - 1) - kEpochDay;
    *date = (days < 0 || days > kLastDay) ? 0 : (Date)(days * kSecondsPerDay);
}

void GetDateTime(Date* date) {
    LocalDateTime now;
    GetLocalDateTime(&now);
    DateTimeRec rec = {};
    rec.year = (int16_t)now.year;
    rec.month = (int16_t)now.month;
    rec.day = (int16_t)now.day;
    Date2Secs(&rec, date);
}

void IUDateString(Date date, int16_t form, char* dst) {
    DateTimeRec rec;
    Secs2Date(date, &rec);
    char day[12], month[12], year[12];
    NumToString(rec.day, day);
    NumToString(rec.month, month);
    NumToString(rec.year, year);
    const char* yearText = rec.year < 2000 ? year + 2 : year;  // 1995 -> "95"

    static const int kOrders[6][3] = {
        {1, 0, 2}, {0, 1, 2}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1},
    };  // 0 = day, 1 = month, 2 = year, per DateOrder
    const char* parts[3] = {day, month, yearText};
    const int* order = kOrders[UserDateOrder()];
    const char* separator = UserDateSeparator();

    // Each part has at most 11 characters; the separator is cut so that
    // the whole stays inside 32 bytes.
    char sep[5];
    strncpy(sep, separator, 4);
    sep[4] = '\0';
    dst[0] = '\0';
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            strcat(dst, sep);
        }
        strcat(dst, parts[order[i]]);
    }
}

void IUTimeString(Date date, TimeForm form, char* dst) {
    DateTimeRec rec;
    Secs2Date(date, &rec);
    char field[12];
    NumToString(rec.hour, dst);
    strcat(dst, ":");
    NumToString(rec.minute, field);
    strcat(dst, field);
    if (form == TimeWithSeconds) {
        strcat(dst, ":");
        NumToString(rec.second, field);
        strcat(dst, field);
    }
}

void NumToString(int32_t number, char* dst) {
    // The magnitude in unsigned arithmetic, so that -2,147,483,648 has one.
    uint32_t magnitude = number < 0 ? 0u - (uint32_t)number : (uint32_t)number;
    char digits[12];
    int count = 0;
    do {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char* out = dst;
    if (number < 0) {
        *out++ = '-';
    }
    while (count > 0) {
        *out++ = digits[--count];
    }
    *out = '\0';
}

void StringToNum(const char* text, int32_t* number) {
    const char* p = text;
    bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    uint32_t value = 0;
    for (; *p != '\0'; ++p) {
        value = value * 10u + (uint32_t)((int)(uint8_t)*p - 48);
    }
    *number = (int32_t)(negative ? 0u - value : value);
}
