// Conformance tests of wsprintf: the Win16 format set, its flags and the
// 1024-byte limit of its output.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "win16/kernel/strings.h"

namespace {

// Formats into a poisoned buffer; checks that the count returned is the
// length written and that nothing past the NUL was touched.
std::string Format(const char* format, ...) {
    char buffer[1100];
    std::memset(buffer, 0xB0, sizeof buffer);
    va_list args;
    va_start(args, format);
    int n = wvsprintf(buffer, format, args);
    va_end(args);
    EXPECT_EQ(n, (int)std::strlen(buffer));
    EXPECT_EQ((BYTE)buffer[n + 1], 0xB0) << "written past the NUL";
    return std::string(buffer);
}

struct FormatCase {
    std::string got;
    const char* want;
    const char* why;
};

}  // namespace

TEST(Wsprintf, FormatItems) {
    const LPCSTR noString = nullptr;
    const FormatCase kCases[] = {
        {Format("%d|%i", -5, 7), "-5|7", "signed decimal"},
        {Format("%d", INT_MIN), "-2147483648", "the most negative int"},
        {Format("%u", 65535u), "65535", "unsigned decimal"},
        {Format("%x %X", 0xBEEF, 0xBEEF), "beef BEEF", "hexadecimal in both cases"},
        {Format("%#x %#X %#x", 255, 255, 0), "0xff 0XFF 0", "# prefixes a non-zero hex number"},
        {Format("[%5d]", 42), "[   42]", "width pads on the left"},
        {Format("[%-5d]", 42), "[42   ]", "- pads on the right"},
        {Format("[%05d]", -42), "[-0042]", "0 pads after the sign"},
        {Format("[%-05d]", 42), "[42   ]", "- wins over 0"},
        {Format("%#06x", 255), "0x00ff", "0 pads after the prefix"},
        {Format("%.3d|%.0d", 7, 0), "007|", "precision gives a number's least digits"},
        {Format("%ld", (LONG)-100000), "-100000", "%ld takes a LONG"},
        {Format("%lu", (DWORD)4000000000u), "4000000000", "%lu takes a DWORD"},
        {Format("%lx %lX", (DWORD)0xDEADBEEF, (DWORD)0xDEADBEEF), "deadbeef DEADBEEF", "32-bit hex"},
        {Format("%hd %hu %hu", 65535, 70000, -1), "-1 4464 65535", "h cuts to 16 bits"},
        {Format("%c%3c%-3c|", 'A', 'B', 'C'), "A  BC  |", "characters in a width"},
        {Format("%s|%5s|%-5s|", "abc", "ab", "ab"), "abc|   ab|ab   |", "strings in a width"},
        {Format("%.2s|%5.1s", "abcdef", "xyz"), "ab|    x", "precision cuts a string"},
        {Format("%s", noString), "(null)", "NULL prints as (null)"},
        {Format("100%% %q"), "100% q", "%% and an unknown type are copied"},
        {Format("abc%"), "abc", "a % at the end ends the output"},
        {Format("Call to %s failed.", "GlobalAlloc"), "Call to GlobalAlloc failed.", "a message of the program"},
        {Format("%s", "\xA3" "5"), "\xA3" "5", "Windows-1252 passes untouched"},
    };
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got, c.want);
    }
}

// Windows: wsprintf writes at most 1024 bytes, its NUL included.
TEST(Wsprintf, OutputIsCutAt1024Bytes) {
    std::string longText(2000, 'x');
    struct LimitCase { std::string got; const char* why; };
    const LimitCase kCases[] = {
        {Format("%s", longText.c_str()), "a long argument"},
        {Format("ab%2000d", 1), "a wide field"},
        {Format(longText.c_str()), "a long format"},
    };
    for (const LimitCase& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.got.size(), 1023u);
    }
    char buffer[1100];
    EXPECT_EQ(wsprintf(buffer, "%s!", longText.c_str()), 1023);
}
