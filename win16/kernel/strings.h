// strings.h -- KERNEL and USER string calls over Windows-1252.
//
// One table of Windows-1252 characters drives case mapping and collation,
// so lstrcmpi, AnsiUpper and every sort in the program agree. The order
// (lstrcmp): letters are compared by their base letter first, ignoring case
// and accents; then accents; then lower case before upper case. Digits come
// before letters, and punctuation and spaces before digits.
// lstrcmpi is the same order without the case step.
#pragma once

#include <cstdarg>

#include "win16/types.h"

int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
int lstrlen(LPCSTR s);
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int size);

// A pointer to a string changes the string in place and returns it; a
// character passed as a pointer whose high word is 0 returns the mapped
// character in the low byte, as Windows does.
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
UINT AnsiUpperBuff(LPSTR s, UINT length);
UINT AnsiLowerBuff(LPSTR s, UINT length);
LPSTR AnsiNext(LPCSTR s);
LPSTR AnsiPrev(LPCSTR start, LPCSTR s);
BOOL IsCharAlpha(char c);
BOOL IsCharAlphaNumeric(char c);
BOOL IsCharUpper(char c);
BOOL IsCharLower(char c);

// The Win16 format set: %d %u %x %X %s %c %ld %lu %lx %lX %hd %hu, the
// flags "-", "0", "#", widths and precisions; the result is cut at 1024
// bytes as Windows does. Returns the count of characters written.
int wsprintf(LPSTR dst, LPCSTR format, ...);
int wvsprintf(LPSTR dst, LPCSTR format, va_list args);

// --- helpers for the rest of the stand-in -------------------------------
// Upper and lower case of one Windows-1252 character.
BYTE CharUpper1252(BYTE c);
BYTE CharLower1252(BYTE c);
// Conversions at the stand-in's edges (drawing, clipboard, file names).
// Characters that Windows-1252 lacks become "?".
size_t Utf8FromWin1252(const char* src, size_t length, char* dst, size_t dstSize);
size_t Win1252FromUtf8(const char* src, size_t length, char* dst, size_t dstSize);
