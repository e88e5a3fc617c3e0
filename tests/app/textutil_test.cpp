// The small text edits: positions, deletions and insertions at the ends
// of a text and past them, and the 255-character limit.
#include <cstdio>
#include <string>

#include "app/textutil.h"
#include "gtest/gtest.h"

namespace {

TEST(TextUtil, StrPos) {
    EXPECT_EQ(StrPos("", "abc"), 0) << "the empty text is found at once";
    EXPECT_EQ(StrPos("bc", "abcbc"), 1);
    EXPECT_EQ(StrPos("x", "abc"), -1);
    EXPECT_EQ(StrPos("abcd", "abc"), -1);
}

TEST(TextUtil, StrDeleteCutsAtTheEnd) {
    struct Case {
        const char* text;
        int16_t pos, n;
        const char* after;
    } cases[] = {{"abcdef", 1, 2, "adef"}, {"abcdef", 4, 10, "abcd"}, {"abc", 3, 1, "abc"},
                 {"abc", 9, 1, "abc"},     {"abc", 0, 0, "abc"},     {"abc", -1, 1, "abc"}};
    for (const auto& c : cases) {
        char text[256];
        std::snprintf(text, sizeof text, "%s", c.text);
        StrDelete(text, c.pos, c.n);
        EXPECT_STREQ(text, c.after) << c.text << " " << c.pos << " " << c.n;
    }
}

TEST(TextUtil, StrInsertKeepsToItsMaximum) {
    char text[256] = "abc";
    StrInsert("XY", text, 1);
    EXPECT_STREQ(text, "aXYbc");
    StrInsert("Z", text, 99);
    EXPECT_STREQ(text, "aXYbcZ") << "past the end: at the end";
    StrInsertMax("123", text, 0, 4);
    EXPECT_STREQ(text, "123a");
    std::string full(250, 'x');
    std::snprintf(text, sizeof text, "%s", full.c_str());
    StrInsert("0123456789", text, 0);
    EXPECT_EQ(std::string(text).size(), 255u);
    EXPECT_EQ(text[0], '0');
}

TEST(TextUtil, UpperCopy) {
    char out[256];
    UpperCopy("Bank \xe9t\xe9", out);
    EXPECT_STREQ(out, "BANK \xc9T\xc9") << "by the system's rule, accents too";
}

}  // namespace
