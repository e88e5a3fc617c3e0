// strutil.cpp -- bounded string routines over plain byte arrays.
#include "platform/strutil.h"

#include <cassert>
#include <cstring>

#include "win16/kernel/strings.h"
#include "win16/user/user.h"

namespace {

size_t BoundedLength(const char* s, int max) {
    return max <= 0 ? 0 : strnlen(s, (size_t)max);
}

}  // namespace

void CopyStringMax(const char* src, char* dst, int max) {
    assert(src != nullptr && dst != nullptr);
    size_t n = BoundedLength(src, max);
    memmove(dst, src, n);
    dst[n] = '\0';
}

void CopyString(const char* src, char* dst) { CopyStringMax(src, dst, kMaxStringChars); }

void ConcatStringMax(const char* first, const char* second, char* dst, int max) {
    assert(first != nullptr && second != nullptr && dst != nullptr);
    size_t firstLength = BoundedLength(first, max);
    size_t secondLength = BoundedLength(second, max - (int)firstLength);
    // Second goes to its place first: when dst is second, its characters
    // are moved before the first text can overwrite them; when dst is
    // first, the move lands behind the part of first that is kept.
    memmove(dst + firstLength, second, secondLength);
    memmove(dst, first, firstLength);
    dst[firstLength + secondLength] = '\0';
}

void ConcatString(const char* first, const char* second, char* dst) {
    ConcatStringMax(first, second, dst, kMaxStringChars);
}

char* PToCStr(char* string) {
    size_t length = (uint8_t)string[0];
    memmove(string, string + 1, length);
    string[length] = '\0';
    return string;
}

void StripAmpersands(char* string) {
    char* out = string;
    for (const char* in = string; *in != '\0'; ++in) {
        if (*in == '&') {
            if (in[1] != '&') {
                continue;
            }
            ++in;  // "&&" keeps one "&"
        }
        *out++ = *in;
    }
    *out = '\0';
}

void TrimSpaces(char* string) {
    size_t length = strlen(string);
    size_t start = 0;
    while (start < length && string[start] == ' ') {
        ++start;
    }
    while (length > start && string[length - 1] == ' ') {
        --length;
    }
    memmove(string, string + start, length - start);
    string[length - start] = '\0';
}

bool EqualString(const char* a, const char* b, StringCase rule) {
    return (rule == CaseSensitive ? lstrcmp(a, b) : lstrcmpi(a, b)) == 0;
}

int CompareStrings(const char* a, const char* b) { return lstrcmp(a, b); }

int FindChar(const char* string, char ch) {
    const char* found = strchr(string, ch);
    // strchr finds the terminating NUL when asked for it; that is no
    // character of the string.
    return (found == nullptr || ch == '\0') ? -1 : (int)(found - string);
}

bool IsAllDigits(const char* string) {
    for (const char* p = string; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return false;
        }
    }
    return true;
}

uint32_t GetDblTime() { return GetDoubleClickTime(); }
