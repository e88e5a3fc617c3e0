// textutil.cpp -- positions, deletions, insertions and upper case.
#include "app/textutil.h"

#include <cstring>

#include "platform/strutil.h"
#include "win16/win16.h"

int16_t StrPos(const char* sub, const char* text) {
    if (sub[0] == 0) return 0;
    const char* at = std::strstr(text, sub);
    return at != nullptr ? int16_t(at - text) : int16_t(-1);
}

void StrDelete(char* text, int16_t pos, int16_t n) {
    int16_t length = int16_t(std::strlen(text));
    if (pos < 0 || pos >= length || n <= 0) return;
    if (n > length - pos) n = int16_t(length - pos);
    // memmove because the ranges overlap; the extra byte carries the terminator along. Deleting 3
    // at 2 from "abcdef" moves "f" and its NUL, giving "abf".
    std::memmove(text + pos, text + pos + n, size_t(length - pos - n) + 1);
}

void StrInsertMax(const char* insert, char* text, int16_t pos, int16_t max) {
    if (max > kMaxStringChars) max = kMaxStringChars;
    if (max < 0) max = 0;
    // Built apart from text, since the tail after the insertion point is still to be read, and
    // insert may itself point into text.
    char result[kMaxStringChars + 1];
    size_t length = std::strlen(text);
    size_t at = pos < 0 ? 0 : size_t(pos) > length ? length : size_t(pos);
    size_t n = 0;
    // Stops copying once max characters are held, so the tail is lost first: "XY" into "abcd" at 2
    // with max 5 gives "abXYc".
    auto put = [&](const char* from, size_t count) {
        for (size_t i = 0; i < count && n < size_t(max); ++i) result[n++] = from[i];
    };
    put(text, at);
    put(insert, std::strlen(insert));
    put(text + at, length - at);
    result[n] = 0;
    std::memcpy(text, result, n + 1);
}

void StrInsert(const char* insert, char* text, int16_t pos) { StrInsertMax(insert, text, pos, kMaxStringChars); }

void UpperCopy(const char* source, char* target) {
    // AnsiUpper converts in place, so the copy must come first.
    CopyString(source, target);
    AnsiUpper(target);
}
