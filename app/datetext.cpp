// datetext.cpp -- the date and time formats and parsers.
//
// ParseDate, step by step:
//   trim -> a leading "*" marks period 13 (only while the year has 13
//   periods) -> up to three numbers, each ended by any one non-digit ->
//   the numbers fill day, month and year in the user's order, the rest
//   comes from the default date -> a two-digit year is completed -> the
//   day, the month and the date limits are checked -> the text becomes
//   the program's own form of the date.
#include "app/datetext.h"

#include <cstring>

#include "app/framework.h"
#include "app/intl.h"
#include "app/periods.h"
#include "platform/numbers.h"
#include "platform/strutil.h"

Date ParsedDate = 0;
uint8_t ParsedDateIsPeriod13 = 0;
int32_t ParsedTime = 0;
Date DefaultDate = 0;
DateTimeRec DefaultDateParts{};
uint8_t DefaultDateIsPeriod13 = 0;

namespace {

constexpr int kDateTextBytes = 256;
constexpr int32_t kLargestDateNumber = 9999;
constexpr int16_t kPivotYear = 36;  // two-digit years: 37-99 are 19xx, 00-35 are 20xx
constexpr int16_t kLatestYear = 2036;
constexpr int16_t kLatestMonth = 2;
constexpr int16_t kLatestDay = 5;
constexpr int16_t kEarliestYear = 1899;
constexpr int16_t kEarliestMonth = 12;
constexpr int16_t kEarliestDay = 31;
constexpr int32_t kSecondsPerHour = 3600;
constexpr int32_t kSecondsPerMinute = 60;

enum DatePart { kDay = 0, kMonth = 1, kYear = 2 };
// The parts in the order of each DateOrder.
constexpr DatePart kPartOrder[6][3] = {
    {kMonth, kDay, kYear}, {kDay, kMonth, kYear}, {kYear, kMonth, kDay},
    {kMonth, kYear, kDay}, {kDay, kYear, kMonth}, {kYear, kDay, kMonth},
};

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Decimal digits of a non-negative number, padded with "0" to `width`.
char* WriteNumber(char* out, int32_t value, int width) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n < width) digits[n++] = '0';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// y, m, d compared as one number.
int32_t DayKey(int32_t year, int32_t month, int32_t day) { return year * 10000 + month * 100 + day; }

// Reads up to three numbers of at most 9999; false on text that is no
// date (a part that does not start with a digit, a number too large,
// text after the third).
bool ReadDateNumbers(const char* p, int32_t numbers[3], int* count) {
    *count = 0;
    while (*p != 0) {
        while (*p == ' ') ++p;
        if (*p == 0) break;
        if (*count == 3 || !IsDigitChar(*p)) return false;
        int32_t value = 0;
        while (IsDigitChar(*p)) {
            value = value * 10 + (*p - '0');
            if (value > kLargestDateNumber) return false;
            ++p;
        }
        numbers[(*count)++] = value;
        if (*p != 0) ++p;  // its separator, whichever character it is
    }
    return true;
}

// The numbers into the parts: one is the day, two are day and month in the
// user's order, three are the three parts in that order.
void FillParts(const int32_t numbers[3], int count, int32_t parts[3]) {
    const DatePart* order = kPartOrder[EffectiveDateOrder()];
    if (count == 1) {
        parts[kDay] = numbers[0];
    } else if (count == 2) {
        int k = 0;
        for (int i = 0; i < 3; ++i) {
            if (order[i] != kYear) parts[order[i]] = numbers[k++];
        }
    } else if (count == 3) {
        for (int i = 0; i < 3; ++i) parts[order[i]] = numbers[i];
    }
}

int32_t CompleteYear(int32_t year, int32_t month, int32_t day) {
    if (year >= 100) return year;
    if (year > kPivotYear) return 1900 + year;
    if (year < kPivotYear) return 2000 + year;
    bool early = month == 1 || (month == kLatestMonth && day <= kLatestDay);
    return early ? 2000 + year : 1900 + year;
}

// Removes every blank in place.
void RemoveBlanks(char* text) {
    char* out = text;
    for (const char* p = text; *p != 0; ++p) {
        if (*p != ' ') *out++ = *p;
    }
    *out = 0;
}

// Removes the first occurrence of `word`; answers whether there was one.
bool RemoveWord(char* text, const char* word) {
    size_t n = std::strlen(word);
    if (n == 0) return false;
    char* at = std::strstr(text, word);
    if (at == nullptr) return false;
    std::memmove(at, at + n, std::strlen(at + n) + 1);
    return true;
}

// Digits only, one or two of them; false otherwise.
bool ReadClockNumber(const char* from, const char* to, int32_t* value) {
    if (to == from || to - from > 2) return false;
    *value = 0;
    for (const char* p = from; p < to; ++p) {
        if (!IsDigitChar(*p)) return false;
        *value = *value * 10 + (*p - '0');
    }
    return true;
}

}  // namespace

Date EarliestDate() {
    static const Date d = DateOfDay(kEarliestYear, kEarliestMonth, kEarliestDay);
    return d;
}

Date LatestDate() {
    static const Date d = DateOfDay(kLatestYear, kLatestMonth, kLatestDay);
    return d;
}

Date TwoDigitYearCutoff() {
    static const Date d = DateOfDay(1936, kLatestMonth, kLatestDay);
    return d;
}

int16_t DaysInMonth(int16_t month, int16_t year) {
    static constexpr int16_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? int16_t(29) : kLengths[month - 1];
}

Date DateOfDay(int16_t year, int16_t month, int16_t day) {
    DateTimeRec rec{year, month, day, 0, 0, 0, 0};
    Date date = 0;
    Date2Secs(&rec, &date);
    return date;
}

bool DateInRange(Date date, bool isPeriod13, Date from, bool fromIsPeriod13, Date to, bool toIsPeriod13) {
    return !FiscalDateBefore(date, isPeriod13, from, fromIsPeriod13) &&
           !FiscalDateAfter(date, isPeriod13, to, toIsPeriod13);
}

void FormatDate(Date date, bool markPeriod13, char* out) {
    char text[kDateTextBytes];
    bool twoDigitYear = date > TwoDigitYearCutoff();
    if (twoDigitYear && FourDigitYearOption) {
        IUDateString(date, 0, text);
    } else {
        DateTimeRec rec;
        Secs2Date(date, &rec);
        int32_t values[3] = {rec.day, rec.month, twoDigitYear ? rec.year % 100 : rec.year};
        int widths[3] = {IntlSettings.dayLeadingZero ? 2 : 1, IntlSettings.monthLeadingZero ? 2 : 1,
                         twoDigitYear ? 2 : 4};
        const DatePart* order = kPartOrder[EffectiveDateOrder()];
        char separator = IntlSettings.dateSeparator[0];
        char* p = text;
        for (int i = 0; i < 3; ++i) {
            if (i > 0 && separator != 0) *p++ = separator;
            p = WriteNumber(p, values[order[i]], widths[order[i]]);
        }
        *p = 0;
    }
    if (markPeriod13 && PeriodsInYear == 13) {
        ConcatString(IntlSettings.period13Mark, text, out);
    } else {
        CopyString(text, out);
    }
}

void SetDefaultDate(Date date, bool isPeriod13) {
    DefaultDate = date;
    Secs2Date(date, &DefaultDateParts);
    DefaultDateIsPeriod13 = isPeriod13 && PeriodsInYear == 13 ? 1 : 0;
}

int16_t ParseDate(char* text) {
    ParsedDate = 0;
    char work[kDateTextBytes];
    CopyStringMax(text, work, kDateTextBytes - 1);
    TrimSpaces(work);
    bool mark = false;
    const char* p = work;
    if (*p == '*' && PeriodsInYear == 13) {
        mark = true;
        ++p;
    }
    int32_t numbers[3] = {0, 0, 0};
    int count = 0;
    if (!ReadDateNumbers(p, numbers, &count)) return 0;
    int32_t parts[3] = {DefaultDateParts.day, DefaultDateParts.month, DefaultDateParts.year};
    FillParts(numbers, count, parts);
    if (count == 1) mark = DefaultDateIsPeriod13 != 0;
    int32_t day = parts[kDay];
    int32_t month = parts[kMonth];
    int32_t year = CompleteYear(parts[kYear], month, day);
    if (month < 1 || month > 12) return 0;
    if (day < 1 || day > DaysInMonth(int16_t(month), int16_t(year))) return 0;
    int32_t key = DayKey(year, month, day);
    if (key < DayKey(kEarliestYear, kEarliestMonth, kEarliestDay) || key > DayKey(kLatestYear, kLatestMonth, kLatestDay)) {
        return 0;
    }
    ParsedDate = DateOfDay(int16_t(year), int16_t(month), int16_t(day));
    ParsedDateIsPeriod13 = mark ? 1 : 0;
    FormatDate(ParsedDate, false, text);
    return 1;
}

int16_t ParseTime(char* text) {
    char work[kDateTextBytes];
    CopyStringMax(text, work, kDateTextBytes - 1);
    RemoveBlanks(work);
    if (work[0] == 0) {
        ParsedTime = 0;
        return 1;
    }
    bool afternoon = false;
    if (!IntlSettings.twentyFourHour) {
        const char* morning = IntlSettings.morningText;
        const char* evening = IntlSettings.afternoonText;
        if (morning[0] != 0 && evening[0] != 0 && std::strstr(work, morning) && std::strstr(work, evening)) return 0;
        afternoon = RemoveWord(work, evening);
        if (!afternoon) RemoveWord(work, morning);
    }
    char separator = IntlSettings.timeSeparator[0];
    const char* end = work + std::strlen(work);
    const char* split = separator != 0 ? std::strchr(work, separator) : nullptr;
    int32_t hours = 0, minutes = 0;
    if (!ReadClockNumber(work, split != nullptr ? split : end, &hours)) return 0;
    if (split != nullptr && !ReadClockNumber(split + 1, end, &minutes)) return 0;
    if (!IntlSettings.twentyFourHour) {
        if (hours == 12) hours = 0;
        if (afternoon) hours += 12;
    }
    if (hours > 23 || minutes > 59) return 0;
    ParsedTime = hours * kSecondsPerHour + minutes * kSecondsPerMinute;
    return 1;
}
