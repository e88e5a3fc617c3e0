// strutil.h -- the NUL-terminated string routines that the whole program
// uses: bounded copy and concatenation, length-prefixed to NUL-terminated,
// trimming, comparison and small tests; and the double-click time.
//
// Strings are Windows-1252 text of at most 255 characters (256 bytes with
// the NUL) unless a routine takes its own maximum. The routines cannot
// fail: a text that does not fit is cut at the maximum, and every result
// is NUL-terminated. Comparison follows the one collation of the stand-in
// (lstrcmp and lstrcmpi), so that equal here means equal in every list.
#pragma once

#include <cstdint>

constexpr int kMaxStringChars = 255;

enum StringCase {
    CaseInsensitive = 0,
    CaseSensitive = 1,
};

// Copies src into dst, at most max characters, always followed by a NUL
// (dst holds max + 1 bytes). src and dst may overlap.
void CopyStringMax(const char* src, char* dst, int max);
void CopyString(const char* src, char* dst);  // max 255

// dst = first followed by second, cut at max characters, NUL-terminated.
// dst may be first or second (or both).
void ConcatStringMax(const char* first, const char* second, char* dst, int max);
void ConcatString(const char* first, const char* second, char* dst);  // max 255

// A length-prefixed string (length byte 0-255, then the characters) made
// NUL-terminated in place; the buffer already holds length + 1 bytes.
char* PToCStr(char* string);

// Removes each "&" in place; a doubled "&&" leaves one "&".
void StripAmpersands(char* string);

// Removes leading and trailing space characters (only " ") in place.
void TrimSpaces(char* string);

bool EqualString(const char* a, const char* b, StringCase rule);
int CompareStrings(const char* a, const char* b);  // lstrcmp: <0, 0, >0

// Index of the first ch in string, -1 when absent.
int FindChar(const char* string, char ch);

// True when every character is a digit 0-9; true for the empty string.
bool IsAllDigits(const char* string);

// The system's double-click time in milliseconds.
uint32_t GetDblTime();
