// Tests of the Windows-1252 string calls: the collation order that every
// sort of the program relies on, case mapping, the l-string copies and the
// UTF-8 edges. Texts are written in UTF-8 here and turned into
// Windows-1252 with W().
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win16/kernel/strings.h"

namespace {

std::string W(const char* utf8) {
    char buffer[256];
    size_t n = Win1252FromUtf8(utf8, std::strlen(utf8), buffer, sizeof buffer);
    return std::string(buffer, n);
}

std::string One(int c) { return std::string(1, (char)c); }

int Sign(int v) { return (v > 0) - (v < 0); }

// Each name sorts after the one before it; the comment says which rule
// puts it there.
const char* const kSortedNames[] = {
    "",
    " Smith",             // a space before everything printable
    "-25",                // punctuation before currency signs and digits
    "$10",
    "£10",                // currency signs are symbols, before digits
    "€10",
    "10 Downing Street",  // digits one by one, not as numbers
    "2nd Avenue",
    "9 Elms",             // digits before letters
    "a",
    "A",                  // lower case before upper case
    "á",                  // accents count after the base letter, before case
    "Á",
    "Aaron",              // a shorter base sorts first
    "ae",
    "Ae",
    "æ",                  // æ sorts as "ae", after it
    "Æ",
    "Aesop",
    "af",
    "co op",              // space < hyphen < letter
    "co-op",
    "coop",
    "Cooper",
    "Muller",
    "Müller",
    "Mullers",            // the base letters decide before the accent
    "smith",
    "Smith",
    "SMITH",
    "smithers",
    "Strasse",
    "Straße",             // ß sorts as "ss", after it
    "Strassen",
    "Zoe",
    "Zoë",
    "Zoe Ball",
};

}  // namespace

TEST(Collation, TrickyNamesSortInTheDocumentedOrder) {
    std::vector<std::string> names;
    for (const char* n : kSortedNames) names.push_back(W(n));
    for (size_t i = 0; i + 1 < names.size(); i++) {
        SCOPED_TRACE(std::string(kSortedNames[i]) + " < " + kSortedNames[i + 1]);
        EXPECT_LT(lstrcmp(names[i].c_str(), names[i + 1].c_str()), 0);
        EXPECT_GT(lstrcmp(names[i + 1].c_str(), names[i].c_str()), 0);
    }
}

struct CompareCase {
    const char* a;
    const char* b;
    int sensitive;    // sign of lstrcmp
    int insensitive;  // sign of lstrcmpi
    const char* why;
};

const CompareCase kCompareCases[] = {
    {"smith", "SMITH", -1, 0, "case is the last step; lstrcmpi skips it"},
    {"Müller", "MÜLLER", -1, 0, "accented letters have cases too"},
    {"Muller", "Müller", -1, -1, "an accent is not a case"},
    {"straße", "STRASSE", 1, 1, "ß is not an upper-case SS"},
    {"æble", "ÆBLE", -1, 0, "æ and Æ are one letter in two cases"},
    {"ÿ", "Ÿ", -1, 0, "ÿ and Ÿ are a pair, across the 0x80 block"},
    {"a", "B", -1, -1, "alphabetical, not by code"},
    {"B", "a", 1, 1, "alphabetical, not by code"},
    {"abc", "ABD", -1, -1, "the base letters decide first"},
    {"", "", 0, 0, "empty strings are equal"},
    {"", "a", -1, -1, "the empty string sorts first"},
    {"1", "a", -1, -1, "digits before letters"},
    {"£", "1", -1, -1, "symbols before digits"},
    {"µ", "M", 1, 1, "the micro sign is an accented m"},
    {"co-op", "coop", -1, -1, "a hyphen is not ignored"},
};

TEST(Collation, CaseAndAccentCases) {
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(c.why);
        std::string a = W(c.a), b = W(c.b);
        EXPECT_EQ(Sign(lstrcmp(a.c_str(), b.c_str())), c.sensitive);
        EXPECT_EQ(Sign(lstrcmp(b.c_str(), a.c_str())), -c.sensitive);
        EXPECT_EQ(Sign(lstrcmpi(a.c_str(), b.c_str())), c.insensitive);
        EXPECT_EQ(Sign(lstrcmpi(b.c_str(), a.c_str())), -c.insensitive);
    }
}

// lstrcmpi(a, b) is 0 exactly when AnsiUpper makes the two equal, and
// lstrcmp only for the same character.
TEST(Collation, LstrcmpiAgreesWithAnsiUpperForEveryPair) {
    for (int a = 1; a < 256; a++) {
        for (int b = 1; b < 256; b++) {
            std::string sa = One(a), sb = One(b);
            bool sameUpper = CharUpper1252((BYTE)a) == CharUpper1252((BYTE)b);
            if ((lstrcmpi(sa.c_str(), sb.c_str()) == 0) != sameUpper) {
                ADD_FAILURE() << "lstrcmpi disagrees with AnsiUpper for 0x" << std::hex << a << " and 0x" << b;
            }
            if ((lstrcmp(sa.c_str(), sb.c_str()) == 0) != (a == b)) {
                ADD_FAILURE() << "lstrcmp calls 0x" << std::hex << a << " and 0x" << b << " equal";
            }
        }
    }
}

// A sort only works when the comparison is a consistent order: sorted,
// every earlier string must compare below every later one.
TEST(Collation, IsATotalOrder) {
    std::vector<std::string> all;
    for (int c = 1; c < 256; c++) all.push_back(One(c));
    for (const char* n : kSortedNames) all.push_back(W(n));
    for (const CompareCase& c : kCompareCases) {
        all.push_back(W(c.a));
        all.push_back(W(c.b));
    }
    for (auto* cmp : {&lstrcmp, &lstrcmpi}) {
        std::vector<std::string> v = all;
        std::sort(v.begin(), v.end(), [&](const std::string& x, const std::string& y) {
            return cmp(x.c_str(), y.c_str()) < 0;
        });
        for (size_t i = 0; i < v.size(); i++) {
            for (size_t j = i + 1; j < v.size(); j++) {
                if (cmp(v[i].c_str(), v[j].c_str()) > 0) {
                    ADD_FAILURE() << "out of order after sorting: " << i << " and " << j;
                }
            }
        }
    }
}

TEST(Collation, ClassesSortInTheirBands) {
    const std::string controls = "\x01\x09\x1F\x7F\x81";
    const std::string punctuation = W(" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~£€§©«»¼½¾×÷");
    const std::string digits = W("0123456789¹²³");
    const std::string letters = W("aZzÀÿŸßæþµªº");
    const std::string bands[] = {controls, punctuation, digits, letters};
    for (int lo = 0; lo < 4; lo++) {
        for (int hi = lo + 1; hi < 4; hi++) {
            for (char x : bands[lo]) {
                for (char y : bands[hi]) {
                    std::string sx = One((BYTE)x), sy = One((BYTE)y);
                    EXPECT_LT(lstrcmp(sx.c_str(), sy.c_str()), 0) << "band " << lo << " before band " << hi;
                }
            }
        }
    }
}

TEST(Collation, NullComparesAsEmpty) {
    EXPECT_EQ(lstrcmp(nullptr, ""), 0);
    EXPECT_LT(lstrcmpi(nullptr, "a"), 0);
    EXPECT_GT(lstrcmp("a", nullptr), 0);
}

// Windows: AnsiUpper converts a string in place and returns it; given a
// character in the low word of the pointer it returns the mapped
// character the same way.
TEST(AnsiCase, StringAndCharacterForms) {
    std::string s = W("café crème ß ÿ œ š ž µ");
    char buffer[64];
    std::strcpy(buffer, s.c_str());
    EXPECT_EQ(AnsiUpper(buffer), buffer);
    EXPECT_EQ(std::string(buffer), W("CAFÉ CRÈME ß Ÿ Œ Š Ž µ"));
    EXPECT_EQ(AnsiLower(buffer), buffer);
    EXPECT_EQ(std::string(buffer), s);

    struct CharCase { int in, upper, lower; const char* why; };
    const CharCase kChars[] = {
        {'a', 'A', 'a', "ASCII"},
        {0xE9, 0xC9, 0xE9, "é"},
        {0xC9, 0xC9, 0xE9, "É"},
        {0xFF, 0x9F, 0xFF, "ÿ pairs with Ÿ at 0x9F"},
        {0xDF, 0xDF, 0xDF, "ß has no capital"},
        {0xF7, 0xF7, 0xF7, "÷ is not a letter, though it sits among them"},
        {'1', '1', '1', "digits have no case"},
    };
    for (const CharCase& c : kChars) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ((uintptr_t)AnsiUpper((LPSTR)(uintptr_t)c.in), (uintptr_t)c.upper);
        EXPECT_EQ((uintptr_t)AnsiLower((LPSTR)(uintptr_t)c.in), (uintptr_t)c.lower);
    }
}

TEST(AnsiCase, BuffConvertsTheWholeLengthIncludingNuls) {
    char buffer[8] = {'a', 0, 'b', 'c', (char)0xE0, 'x', 'y', 'z'};
    EXPECT_EQ(AnsiUpperBuff(buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 8), std::string("A\0BC\xC0xyz", 8));
    EXPECT_EQ(AnsiLowerBuff(buffer, 0), 0) << "0 converts nothing";
    EXPECT_EQ(buffer[0], 'A');
}

TEST(AnsiCase, IsCharTests) {
    struct KindCase { int c; BOOL alpha, alnum, upper, lower; const char* why; };
    const KindCase kKinds[] = {
        {'a', TRUE, TRUE, FALSE, TRUE, "ASCII lower"},
        {0xC9, TRUE, TRUE, TRUE, FALSE, "É"},
        {0xDF, TRUE, TRUE, FALSE, TRUE, "ß is a lower-case letter"},
        {0xAA, TRUE, TRUE, FALSE, FALSE, "ª is a letter without case"},
        {'7', FALSE, TRUE, FALSE, FALSE, "digit"},
        {0xA3, FALSE, FALSE, FALSE, FALSE, "£"},
        {0xD7, FALSE, FALSE, FALSE, FALSE, "×"},
        {' ', FALSE, FALSE, FALSE, FALSE, "space"},
    };
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.why);
        char c = (char)k.c;
        EXPECT_EQ(IsCharAlpha(c), k.alpha);
        EXPECT_EQ(IsCharAlphaNumeric(c), k.alnum);
        EXPECT_EQ(IsCharUpper(c), k.upper);
        EXPECT_EQ(IsCharLower(c), k.lower);
    }
}

TEST(LStrings, CopyCatAndLength) {
    char buffer[16];
    std::memset(buffer, 0xB0, sizeof buffer);
    EXPECT_EQ(lstrcpy(buffer, "abc"), buffer);
    EXPECT_EQ(lstrcat(buffer, "de"), buffer);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(lstrlen(buffer), 5);
    EXPECT_EQ(lstrlen(nullptr), 0);
}

TEST(LStrings, CopynCutsAndAlwaysTerminates) {
    struct CopyCase { int size; const char* want; const char* why; };
    const CopyCase kCopies[] = {
        {4, "abc", "size - 1 characters and the NUL"},
        {7, "abcdef", "exactly enough"},
        {20, "abcdef", "more than enough"},
        {1, "", "room only for the NUL"},
    };
    for (const CopyCase& c : kCopies) {
        SCOPED_TRACE(c.why);
        char buffer[32];
        std::memset(buffer, 0xB0, sizeof buffer);
        EXPECT_EQ(lstrcpyn(buffer, "abcdef", c.size), buffer);
        EXPECT_STREQ(buffer, c.want);
        EXPECT_EQ((BYTE)buffer[std::strlen(c.want) + 1], 0xB0) << "nothing past the NUL";
    }
    char untouched[4] = {'x', 'y', 'z', 0};
    lstrcpyn(untouched, "abc", 0);
    EXPECT_STREQ(untouched, "xyz") << "size 0 writes nothing";
}

TEST(LStrings, AnsiNextAndPrevStopAtTheEnds) {
    const char s[] = "ab";
    EXPECT_EQ(AnsiNext(s), s + 1);
    EXPECT_EQ(AnsiNext(s + 2), s + 2) << "stays on the NUL";
    EXPECT_EQ(AnsiPrev(s, s + 2), s + 1);
    EXPECT_EQ(AnsiPrev(s, s), s) << "stays at the start";
}

TEST(Utf8, EveryAssignedCodeRoundTrips) {
    for (int c = 1; c < 256; c++) {
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) continue;
        char in[2] = {(char)c, 0};
        char utf8[8], back[8];
        size_t n = Utf8FromWin1252(in, 1, utf8, sizeof utf8);
        ASSERT_GE(n, 1u);
        EXPECT_EQ(Win1252FromUtf8(utf8, n, back, sizeof back), 1u);
        EXPECT_EQ((BYTE)back[0], c) << "code 0x" << std::hex << c;
    }
}

struct Utf8Case {
    std::string win1252;
    std::string utf8;
    const char* why;
};

TEST(Utf8, KnownCharactersBothWays) {
    const Utf8Case kCases[] = {
        {"\xA3" "5", "\xC2\xA3" "5", "£ is U+00A3"},
        {"\x80", "\xE2\x82\xAC", "€ at 0x80 is U+20AC"},
        {"\x9F", "\xC5\xB8", "Ÿ at 0x9F is U+0178"},
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D", "curly quotes"},
    };
    for (const Utf8Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char buffer[32];
        Utf8FromWin1252(c.win1252.data(), c.win1252.size(), buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), c.utf8);
        Win1252FromUtf8(c.utf8.data(), c.utf8.size(), buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), c.win1252);
    }
}

TEST(Utf8, WhatWindows1252LacksBecomesAQuestionMark) {
    const Utf8Case kCases[] = {
        {"a?b", "a\xE6\x97\xA5" "b", "a code point outside Windows-1252"},
        {"?", "\xF0\x9F\x98\x80", "a four-byte character is one ?"},
        {"?x", "\xC3x", "a sequence cut short"},
        {"??", "\xC0\xAF", "an overlong form"},
        {"???", "\xED\xA0\x80", "a surrogate"},
        {"?", "\x80", "a stray continuation byte"},
    };
    for (const Utf8Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char buffer[32];
        Win1252FromUtf8(c.utf8.data(), c.utf8.size(), buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer), c.win1252);
    }
    char buffer[8];
    Utf8FromWin1252("\x81", 1, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "?") << "0x81 is unassigned";
}

TEST(Utf8, OutputIsCutAtAWholeCharacter) {
    char buffer[8];
    std::memset(buffer, 0xB0, sizeof buffer);
    EXPECT_EQ(Utf8FromWin1252("\xA3\xA3", 2, buffer, 4), 2u) << "the second £ needs two more bytes";
    EXPECT_STREQ(buffer, "\xC2\xA3");
    EXPECT_EQ((BYTE)buffer[4], 0xB0);
    EXPECT_EQ(Win1252FromUtf8("abc", 3, buffer, 1), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Utf8FromWin1252("ab\0cd", 5, buffer, sizeof buffer), 2u) << "stops at a NUL";
}
