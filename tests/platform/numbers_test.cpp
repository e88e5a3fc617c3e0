// Tests of money rounding, number text, fiscal order and arrow polygons.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>
#include <string>

#include "platform/hooks.h"
#include "platform/numbers.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::string Text(int decimals, double x) {
    char text[kMaxNumberTextChars + 1];
    memset(text, 0xB0, sizeof text);
    FormatReal(decimals, x, text);
    return text;
}

struct RoundCase {
    int decimals;
    double in;
    double out;
    const char* why;
};

// Ties and near-ties as a person reads them: the decimal value decides,
// not the binary one, and a half always goes away from zero.
const RoundCase kRoundCases[] = {
    {2, 0.125, 0.13, "an exact binary half goes up"},
    {2, -0.125, -0.13, "and down when negative"},
    {2, 2.625, 2.63, "exact half"},
    {2, 15.00 * 0.175, 2.63, "17.5 % of 15.00 is 2.625 to a person"},
    {2, 2.675, 2.68, "stored as 2.67499999..."},
    {2, -2.675, -2.68, "stored as -2.67499999..."},
    {2, 1.005, 1.01, "stored as 1.00499999..."},
    {2, 0.145, 0.15, "stored below the half"},
    {2, 1.115, 1.12, "stored below the half"},
    {2, 8.325, 8.33, "stored as 8.32499999..."},
    {2, 0.005, 0.01, "the smallest half"},
    {2, -0.005, -0.01, "the smallest negative half"},
    {2, 2.624, 2.62, "below the half goes down"},
    {2, 2.6249, 2.62, "below the half however close in the text"},
    {2, 0.0049, 0.0, "below half a penny is nothing"},
    {2, 9.995, 10.0, "the carry runs into the units"},
    {2, 999.995, 1000.0, "and through every nine"},
    {2, 0.1 + 0.2, 0.3, "0.30000000000000004 reads as 0.3"},
    {2, 1234567.125, 1234567.13, "a large exact half"},
    {2, 123456789012.345, 123456789012.35, "a half at the fifteenth digit"},
    {0, 0.5, 1.0, "whole units: half goes up"},
    {0, 2.5, 3.0, "not to the even neighbour"},
    {0, -2.5, -3.0, "away from zero"},
    {0, 1.4999, 1.0, "below the half"},
    {3, 1.0005, 1.001, "three places"},
    {4, 2.00005, 2.0001, "four places"},
};

TEST(Money, RoundsHalfAwayFromZeroOnTheDecimalValue) {
    for (const RoundCase& c : kRoundCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(*RoundReal(c.decimals, c.in), c.out) << Text(c.decimals, c.in);
    }
}

TEST(Money, RoundedValuesAreFixedPoints) {
    // Adding pence one at a time and rounding after each addition never
    // drifts: the running total always reads as whole pence.
    double total = 0.0;
    for (int i = 1; i <= 10000; ++i) {
        total = *RoundReal(2, total + 0.01);
        ASSERT_EQ(Text(2, total), Text(2, i / 100.0));
        ASSERT_EQ(*RoundReal(2, total), total);
    }
}

struct TextCase {
    int decimals;
    double in;
    const char* text;
    const char* why;
};

const TextCase kTextCases[] = {
    {2, -0.004, "0.00", "no negative zero"},
    {2, -0.0, "0.00", "nor from a negative zero"},
    {2, -0.001, "0.00", "nor from a value that rounds to zero"},
    {2, -0.005, "-0.01", "a negative half is not zero"},
    {0, 2.5, "3", "no point with 0 decimals"},
    {0, -0.4, "0", "nor a minus sign"},
    {2, 1234.5, "1234.50", "decimals padded with zeros"},
    {3, 0.0625, "0.063", "a leading zero before the point"},
    {2, 7.0, "7.00", "whole number"},
    {2, 1e30, "1000000000000000000000000000000.00", "1e30 itself is not scientific"},
    {2, 2e30, "2.000000E+30", "beyond 1e30 the text is scientific"},
    {0, -2e30, "-2.000000E+30", "also when negative, whatever the decimals"},
    {2, 1.2345675e31, "1.234568E+31", "seven significant digits, half away"},
    {2, 9.9999995e30, "1.000000E+31", "the carry moves the exponent"},
    {2, 1e300, "1.000000E+300", "a three-digit exponent"},
    {2, kInfinity, "INF", "infinity"},
};

TEST(NumberText, FormatRealEdgeCases) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Text(c.decimals, c.in), c.text);
    }
}

TEST(NumberText, LongestTextFitsInItsBuffer) {
    // 31 integer digits, a sign and 200 decimals.
    std::string text = Text(500, -9.99999999999999e29);
    EXPECT_EQ(text.size(), 1u + 30u + 1u + 200u);
    EXPECT_LE(text.size(), (size_t)kMaxNumberTextChars);
}

TEST(NumberText, ParseRealReadsLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case kCases[] = {
        {"12.5", 12.5},     {"  -3", -3.0},   {"\t+4.25x", 4.25}, {"2.000000E+30", 2e30},
        {"1e400", kInfinity}, {"", 0.0},      {"abc", 0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(*ParseReal(c.text), c.value);
    }
}

TEST(NumberText, RoundingResultIsShared) {
    double* first = RoundReal(2, 1.234);
    double* second = RoundReal(2, 5.678);
    EXPECT_EQ(first, second);
    EXPECT_EQ(*first, 5.68);
    EXPECT_EQ(ParseReal("9"), first);
}

// --- fiscal order ----------------------------------------------------------

Date DateOf(int year, int month, int day) {
    DateTimeRec rec = {};
    rec.year = (int16_t)year;
    rec.month = (int16_t)month;
    rec.day = (int16_t)day;
    Date date;
    Date2Secs(&rec, &date);
    return date;
}

// A financial year 1995 ending in March, worked out as the framework does.
int16_t FakeDateToPeriod(uint32_t date, bool isPeriod13, int16_t* yearIndex, int16_t* period) {
    const int kYearEndMonth = 3, kFinancialYear = 1995;
    DateTimeRec rec;
    Secs2Date(date, &rec);
    int year = rec.year;
    int p;
    if (isPeriod13) {
        p = 13;
        if (rec.month > kYearEndMonth) ++year;
    } else {
        p = rec.month - kYearEndMonth + 12;
        if (p > 12) {
            p = rec.month - kYearEndMonth;
            ++year;
        }
    }
    *yearIndex = (int16_t)(year - kFinancialYear + 1);
    *period = (int16_t)p;
    return (int16_t)p;
}

class FiscalOrder : public ::testing::Test {
protected:
    void SetUp() override { gPlatformHooks.DateToPeriod = FakeDateToPeriod; }
    void TearDown() override { gPlatformHooks.DateToPeriod = nullptr; }
};

TEST_F(FiscalOrder, ComparesYearThenPeriodThenDate) {
    struct Case {
        Date a;
        bool a13;
        Date b;
        bool b13;
        int order;  // -1 a before b, 0 neither, 1 a after b
        const char* why;
    };
    const Case kCases[] = {
        {DateOf(1995, 2, 1), false, DateOf(1995, 4, 1), false, -1, "last year's February first"},
        {DateOf(1995, 3, 31), false, DateOf(1995, 3, 31), false, 0, "equal is neither"},
        {DateOf(1995, 3, 31), true, DateOf(1995, 3, 31), true, 0, "equal with flags is neither"},
        {DateOf(1995, 3, 1), true, DateOf(1995, 3, 31), false, 1, "period 13 after the year's last day"},
        {DateOf(1994, 4, 1), true, DateOf(1995, 3, 31), false, 1, "period 13 after every date of its year"},
        {DateOf(1995, 3, 31), true, DateOf(1995, 4, 1), false, -1, "but before the next year"},
        {DateOf(1995, 6, 2), false, DateOf(1995, 6, 1), false, 1, "same period: the dates decide"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FiscalDateBefore(c.a, c.a13, c.b, c.b13), c.order < 0);
        EXPECT_EQ(FiscalDateAfter(c.a, c.a13, c.b, c.b13), c.order > 0);
        EXPECT_EQ(FiscalDateBefore(c.b, c.b13, c.a, c.a13), c.order > 0);
    }
}

TEST(FiscalOrderWithoutDataFile, UsesTheCalendarYear) {
    ASSERT_EQ(gPlatformHooks.DateToPeriod, nullptr);
    EXPECT_TRUE(FiscalDateAfter(DateOf(1995, 1, 1), true, DateOf(1995, 12, 31), false));
    EXPECT_TRUE(FiscalDateBefore(DateOf(1995, 12, 31), true, DateOf(1996, 1, 1), false));
    EXPECT_FALSE(FiscalDateBefore(DateOf(1995, 5, 5), false, DateOf(1995, 5, 5), false));
}

// --- arrow polygons --------------------------------------------------------

std::vector<POINT> PointsOf(Handle arrow) {
    int16_t count;
    memcpy(&count, arrow, 2);
    std::vector<POINT> points;
    for (int i = 0; i < count; ++i) {
        int16_t x, y;
        memcpy(&x, arrow + 2 + 4 * i, 2);
        memcpy(&y, arrow + 4 + 4 * i, 2);
        points.push_back({x, y});
    }
    return points;
}

TEST(ArrowPolygon, PointsForEachDirection) {
    struct Case {
        RECT rect;
        ArrowDirection direction;
        std::vector<std::pair<int, int>> points;
        const char* why;
    };
    const Case kCases[] = {
        {{0, 0, 11, 11}, ArrowLeft, {{0, 5}, {5, 0}, {5, 3}, {10, 3}, {10, 7}, {5, 7}, {5, 10}},
         "left: tip at (0, 5)"},
        {{0, 0, 11, 11}, ArrowUp, {{5, 0}, {10, 5}, {7, 5}, {7, 10}, {3, 10}, {3, 5}, {0, 5}},
         "up"},
        {{0, 0, 11, 11}, ArrowDown, {{5, 10}, {0, 5}, {3, 5}, {3, 0}, {7, 0}, {7, 5}, {10, 5}},
         "down"},
        {{0, 0, 11, 11}, ArrowRight, {{11, 5}, {6, 10}, {6, 7}, {1, 7}, {1, 3}, {6, 3}, {6, 0}},
         "right: the tip moves onto the right edge"},
        {{0, 0, 10, 11}, ArrowUp, {{5, 0}, {9, 4}, {7, 4}, {7, 10}, {3, 10}, {3, 4}, {1, 4}},
         "an even width loses its left column"},
        {{20, 40, 29, 49}, ArrowRight, {{29, 44}, {25, 48}, {25, 46}, {21, 46}, {21, 42}, {25, 42}, {25, 40}},
         "9 x 9 away from the origin"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Handle arrow = MakeArrowPolygon(&c.rect, c.direction);
        ASSERT_EQ(GetHandleSize(arrow), 2 + 4 * kArrowPointCount);
        std::vector<POINT> got = PointsOf(arrow);
        ASSERT_EQ(got.size(), (size_t)kArrowPointCount);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.points[i].first) << "point " << i;
            EXPECT_EQ(got[i].y, c.points[i].second) << "point " << i;
        }
        DisposHandle(arrow);
    }
}

}  // namespace
