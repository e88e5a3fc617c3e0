// Tests of calendar dates, today, date text and number text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/dates.h"
#include "platform/hooks.h"
#include "win16/kernel/system.h"

namespace {

constexpr Date kLastProgramDate = 49709u * kSecondsPerDay;  // 5 February 2036

DateTimeRec Rec(int year, int month, int day) {
    DateTimeRec rec = {};
    rec.year = (int16_t)year;
    rec.month = (int16_t)month;
    rec.day = (int16_t)day;
    return rec;
}

Date DateOf(int year, int month, int day) {
    DateTimeRec rec = Rec(year, month, day);
    Date date = 0xB0B0B0B0;
    Date2Secs(&rec, &date);
    return date;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Every day of the range, against a calendar walked one day at a time.
TEST(Dates, EveryDayOfTheRangeRoundTrips) {
    int year = 1899, month = 12, day = 31, weekDay = 1;  // a Sunday
    for (Date date = 0;; date += kSecondsPerDay) {
        DateTimeRec rec;
        memset(&rec, 0xB0, sizeof rec);
        Secs2Date(date, &rec);
        ASSERT_EQ(rec.year, year) << date;
        ASSERT_EQ(rec.month, month) << date;
        ASSERT_EQ(rec.day, day) << date;
        ASSERT_EQ(rec.dayOfWeek, weekDay) << date;
        ASSERT_EQ(rec.hour | rec.minute | rec.second, 0);
        Date back = 0xB0B0B0B0;
        Date2Secs(&rec, &back);
        ASSERT_EQ(back, date) << year << "-" << month << "-" << day;
        if (date == kLastProgramDate) {
            EXPECT_EQ(year * 10000 + month * 100 + day, 20360205);
            break;
        }
        weekDay = weekDay % 7 + 1;
        if (++day > DaysIn(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
}

TEST(Dates, EdgeDates) {
    struct Case {
        int year, month, day;
        Date date;
        const char* why;
    };
    const Case kCases[] = {
        {1899, 12, 31, 0, "the first day is 0"},
        {1900, 1, 1, 86400, "the next day"},
        {1900, 3, 1, 60u * 86400, "1900 has no 29 February"},
        {2000, 2, 29, 36584u * 86400, "2000 has one"},
        {2036, 2, 5, kLastProgramDate, "the program's last day"},
        {2036, 2, 6, 4294944000u, "the last day a Date holds"},
        {2036, 2, 7, 0, "beyond 32 bits cannot be represented"},
        {1899, 12, 30, 0, "before the first day cannot be represented"},
        {1995, 13, 1, DateOf(1996, 1, 1), "month 13 is January of the next year"},
        {2000, 3, 0, DateOf(2000, 2, 29), "day 0 is the day before the first"},
        {1996, 0, 15, DateOf(1995, 12, 15), "month 0 is December of the year before"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DateOf(c.year, c.month, c.day), c.date);
    }
}

TEST(Dates, TimeOfDayIsDropped) {
    DateTimeRec rec;
    Secs2Date(86400 + 13 * 3600 + 59 * 60 + 7, &rec);
    EXPECT_EQ(rec.year * 10000 + rec.month * 100 + rec.day, 19000101);
    EXPECT_EQ(rec.hour, 0);
    EXPECT_EQ(rec.minute, 0);
    EXPECT_EQ(rec.second, 0);
    Secs2Date(0xFFFFFFFFu, &rec);
    EXPECT_EQ(rec.year * 10000 + rec.month * 100 + rec.day, 20360206);
}

// The same dates whatever the machine's time zone and season.
TEST(Dates, NoTimeZoneEntersADate) {
    const char* old = getenv("TZ");
    std::string saved = old != nullptr ? old : "";
    const char* kZones[] = {"UTC", "Europe/London", "America/New_York", "Australia/Sydney"};
    for (const char* zone : kZones) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(DateOf(2000, 7, 1), 36707u * 86400);   // summer in London
        EXPECT_EQ(DateOf(2000, 12, 1), 36860u * 86400);  // winter in London
        DateTimeRec rec;
        Secs2Date(36707u * 86400, &rec);
        EXPECT_EQ(rec.month * 100 + rec.day, 701);
    }
    if (old != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(Dates, TodayComesFromTheClock) {
    // Late on the night the UK's clocks go forward: still that day.
    UseVirtualClock(1000, LocalDateTime{2024, 3, 31, 23, 59, 59});
    Date today = 0;
    GetDateTime(&today);
    EXPECT_EQ(today, DateOf(2024, 3, 31));
    UseVirtualClock(1000, LocalDateTime{1995, 3, 7, 0, 0, 0});
    GetDateTime(&today);
    EXPECT_EQ(today, DateOf(1995, 3, 7));
    UseRealClock();
}

// --- date text -------------------------------------------------------------

int16_t gOrder = 1;
const char* gSeparator = "/";
int16_t FakeOrder() { return gOrder; }
const char* FakeSeparator() { return gSeparator; }

class DateText : public ::testing::Test {
protected:
    void SetUp() override {
        gPlatformHooks.GetDateOrder = FakeOrder;
        gPlatformHooks.GetDateSeparator = FakeSeparator;
    }
    void TearDown() override {
        gPlatformHooks.GetDateOrder = nullptr;
        gPlatformHooks.GetDateSeparator = nullptr;
        gOrder = 1;
        gSeparator = "/";
    }
    std::string Text(Date date) {
        char text[32];
        memset(text, 0xB0, sizeof text);
        IUDateString(date, 0, text);
        return text;
    }
};

TEST_F(DateText, SixOrders) {
    struct Case {
        int16_t order;
        const char* separator;
        const char* text1995;
        const char* text2005;
    };
    const Case kCases[] = {
        {0, "/", "3/7/95", "3/7/2005"}, {1, "/", "7/3/95", "7/3/2005"},
        {2, ".", "95.3.7", "2005.3.7"}, {3, "-", "3-95-7", "3-2005-7"},
        {4, "/", "7/95/3", "7/2005/3"}, {5, "/", "95/7/3", "2005/7/3"},
        {9, "/", "3/7/95", "3/7/2005"},  // any other order is month, day, year
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.order);
        gOrder = c.order;
        gSeparator = c.separator;
        EXPECT_EQ(Text(DateOf(1995, 3, 7)), c.text1995);
        EXPECT_EQ(Text(DateOf(2005, 3, 7)), c.text2005);
    }
}

TEST_F(DateText, YearsBefore2000LoseTwoDigits) {
    EXPECT_EQ(Text(DateOf(1905, 11, 30)), "30/11/05");
    EXPECT_EQ(Text(DateOf(1999, 12, 31)), "31/12/99");
    EXPECT_EQ(Text(DateOf(2000, 1, 1)), "1/1/2000");
}

TEST(DateTextWithoutSettings, IsTheUkForm) {
    char text[32];
    IUDateString(DateOf(1995, 3, 7), 0, text);
    EXPECT_STREQ(text, "7/3/95");
}

TEST(TimeText, DatesHaveNoTimeOfDay) {
    char text[32];
    IUTimeString(DateOf(1995, 3, 7) + 3600, TimeWithoutSeconds, text);
    EXPECT_STREQ(text, "0:0");
    IUTimeString(DateOf(1995, 3, 7), TimeWithSeconds, text);
    EXPECT_STREQ(text, "0:0:0");
}

// --- whole numbers ---------------------------------------------------------

TEST(WholeNumbers, TextAndBack) {
    struct Case {
        int32_t number;
        const char* text;
    };
    const Case kCases[] = {
        {0, "0"}, {7, "7"}, {-305, "-305"}, {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"}, {1000000, "1000000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        char text[12];
        memset(text, 0xB0, sizeof text);
        NumToString(c.number, text);
        EXPECT_STREQ(text, c.text);
        int32_t back = 0x0B0B0B0B;
        StringToNum(c.text, &back);
        EXPECT_EQ(back, c.number);
    }
}

TEST(WholeNumbers, StringToNumWrapsInsteadOfOverflowing) {
    int32_t n = 0;
    StringToNum("4294967296", &n);  // 2^32
    EXPECT_EQ(n, 0);
    StringToNum("2147483648", &n);
    EXPECT_EQ(n, -2147483647 - 1);
    StringToNum("99999999999999999999", &n);
    EXPECT_EQ(n, 1661992959) << "the low 32 bits";
    StringToNum("-", &n);
    EXPECT_EQ(n, 0);
    StringToNum("", &n);
    EXPECT_EQ(n, 0);
}

}  // namespace
