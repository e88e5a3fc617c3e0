// Tests of the bounded string routines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/strutil.h"

namespace {

TEST(Strings, CopyCutsAtItsMaximum) {
    struct Case {
        const char* src;
        int max;
        const char* out;
    };
    const Case kCases[] = {
        {"abcde", 3, "abc"}, {"abc", 3, "abc"}, {"ab", 3, "ab"}, {"abc", 0, ""}, {"", 5, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.src);
        char dst[8];
        memset(dst, 0xB0, sizeof dst);
        CopyStringMax(c.src, dst, c.max);
        EXPECT_STREQ(dst, c.out);
    }
    std::string longText(300, 'x');
    char dst[300];
    CopyString(longText.c_str(), dst);
    EXPECT_EQ(strlen(dst), 255u);
}

TEST(Strings, ConcatMayWriteOverEitherSource) {
    char first[16] = "abc";
    char second[16] = "defg";
    char dst[16];
    ConcatString(first, second, dst);
    EXPECT_STREQ(dst, "abcdefg");

    ConcatString(first, second, second);
    EXPECT_STREQ(second, "abcdefg") << "dst the same as second";

    strcpy(second, "xy");
    ConcatString(first, second, first);
    EXPECT_STREQ(first, "abcxy") << "dst the same as first";

    ConcatString(first, first, first);
    EXPECT_STREQ(first, "abcxyabcxy") << "all three the same";

    strcpy(first, "abc");
    strcpy(second, "defg");
    ConcatStringMax(first, second, dst, 5);
    EXPECT_STREQ(dst, "abcde");
    ConcatStringMax("abcdef", "gh", dst, 4);
    EXPECT_STREQ(dst, "abcd") << "first alone fills it";
}

TEST(Strings, ConcatCutsAt255) {
    std::string a(200, 'a'), b(200, 'b');
    char dst[256];
    ConcatString(a.c_str(), b.c_str(), dst);
    EXPECT_EQ(std::string(dst), a + std::string(55, 'b'));
}

TEST(Strings, LengthPrefixedToNulTerminated) {
    char text[256];
    text[0] = (char)200;
    memset(text + 1, 'q', 200);
    memset(text + 201, 0xB0, sizeof text - 201);
    EXPECT_EQ(PToCStr(text), text);
    EXPECT_EQ(std::string(text), std::string(200, 'q'));

    char empty[4] = {0, 'x', 'y', 'z'};
    PToCStr(empty);
    EXPECT_STREQ(empty, "");
}

TEST(Strings, StripAmpersands) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"&File", "File"}, {"Save && Close", "Save & Close"}, {"&&&x", "&x"},
        {"a&", "a"},       {"plain", "plain"},                {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        char text[32];
        strcpy(text, c.in);
        StripAmpersands(text);
        EXPECT_STREQ(text, c.out);
    }
}

TEST(Strings, TrimSpacesOnlyTrimsSpaces) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case kCases[] = {
        {"  ab c  ", "ab c"}, {"   ", ""}, {"\tab ", "\tab"}, {"x", "x"}, {"", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        char text[32];
        strcpy(text, c.in);
        TrimSpaces(text);
        EXPECT_STREQ(text, c.out);
    }
}

TEST(Strings, ComparisonAndTests) {
    EXPECT_TRUE(EqualString("Smith", "SMITH", CaseInsensitive));
    EXPECT_FALSE(EqualString("Smith", "SMITH", CaseSensitive));
    EXPECT_TRUE(EqualString("Smith", "Smith", CaseSensitive));
    EXPECT_LT(CompareStrings("apple", "banana"), 0);
    EXPECT_GT(CompareStrings("banana", "apple"), 0);
    EXPECT_EQ(CompareStrings("same", "same"), 0);

    EXPECT_EQ(FindChar("hello", 'l'), 2);
    EXPECT_EQ(FindChar("hello", 'z'), -1);
    EXPECT_EQ(FindChar("hello", '\0'), -1);

    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123456789"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_FALSE(IsAllDigits(" 1"));
}

}  // namespace
