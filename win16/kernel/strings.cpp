// strings.cpp -- the l-string calls, Ansi case mapping, IsChar tests and
// the UTF-8 conversions, all over Windows-1252.
//
// Case and character kinds come from the table in collate.cpp, the same
// one that orders lstrcmp, so AnsiUpper and lstrcmpi agree on every
// character. ß, µ, ƒ, ª and º have no other case in Windows-1252 and stay
// as they are; ÿ and Ÿ, š and Š, œ and Œ, ž and Ž are pairs.
//
// Reproduced from Windows: AnsiUpper and AnsiLower given a pointer whose
// high bits are 0 treat it as one character and answer the mapped
// character the same way (callers pass (LPSTR)(uintptr_t)(BYTE)c, never a
// sign-extended char); AnsiNext stops at the terminating NUL and AnsiPrev
// at the start; lstrlen of NULL is 0.
// Left out: AnsiUpperBuff and AnsiLowerBuff with length 0 convert nothing,
// where Windows would take it as 64 KB.
//
// The UTF-8 conversions are the stand-in's edge to Linux (drawing, the
// clipboard, file names): a code Windows-1252 leaves unassigned, a code
// point it lacks and every malformed UTF-8 sequence become "?". Both stop
// at `length` bytes or at a NUL, always terminate the output when dstSize
// is at least 1, never cut a character in two, and answer the count of
// bytes written before the NUL.
#include <cstring>

#include "win16/kernel/collate.h"
#include "win16/kernel/strings.h"

namespace {

bool IsCharacterNotPointer(LPCSTR s) { return ((uintptr_t)s >> 16) == 0; }

}  // namespace

BYTE CharUpper1252(BYTE c) {
    const CharInfo1252& info = GetCharInfo1252(c);
    return info.letterCase == LetterCase::Lower && info.otherCase != 0 ? info.otherCase : c;
}

BYTE CharLower1252(BYTE c) {
    const CharInfo1252& info = GetCharInfo1252(c);
    return info.letterCase == LetterCase::Upper && info.otherCase != 0 ? info.otherCase : c;
}

LPSTR lstrcpy(LPSTR dst, LPCSTR src) {
    if (dst == nullptr || src == nullptr) return nullptr;
    return std::strcpy(dst, src);
}

LPSTR lstrcat(LPSTR dst, LPCSTR src) {
    if (dst == nullptr || src == nullptr) return nullptr;
    return std::strcat(dst, src);
}

int lstrlen(LPCSTR s) { return s ? (int)std::strlen(s) : 0; }

// Copies at most size - 1 characters and always ends dst with a NUL.
LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int size) {
    if (dst == nullptr || src == nullptr) return nullptr;
    if (size <= 0) return dst;
    int n = 0;
    while (n < size - 1 && src[n] != 0) {
        dst[n] = src[n];
        n++;
    }
    dst[n] = 0;
    return dst;
}

LPSTR AnsiUpper(LPSTR s) {
    if (IsCharacterNotPointer(s)) return (LPSTR)(uintptr_t)CharUpper1252((BYTE)(uintptr_t)s);
    for (char* p = s; *p; p++) *p = (char)CharUpper1252((BYTE)*p);
    return s;
}

LPSTR AnsiLower(LPSTR s) {
    if (IsCharacterNotPointer(s)) return (LPSTR)(uintptr_t)CharLower1252((BYTE)(uintptr_t)s);
    for (char* p = s; *p; p++) *p = (char)CharLower1252((BYTE)*p);
    return s;
}

// The whole buffer is converted, NULs included, as Windows does.
UINT AnsiUpperBuff(LPSTR s, UINT length) {
    if (s == nullptr) return 0;
    for (UINT i = 0; i < length; i++) s[i] = (char)CharUpper1252((BYTE)s[i]);
    return length;
}

UINT AnsiLowerBuff(LPSTR s, UINT length) {
    if (s == nullptr) return 0;
    for (UINT i = 0; i < length; i++) s[i] = (char)CharLower1252((BYTE)s[i]);
    return length;
}

LPSTR AnsiNext(LPCSTR s) {
    if (s == nullptr) return nullptr;
    return (LPSTR)(*s ? s + 1 : s);
}

LPSTR AnsiPrev(LPCSTR start, LPCSTR s) {
    if (s == nullptr || s <= start) return (LPSTR)start;
    return (LPSTR)(s - 1);
}

BOOL IsCharAlpha(char c) { return GetCharInfo1252((BYTE)c).kind == CharKind::Letter; }

BOOL IsCharAlphaNumeric(char c) {
    CharKind kind = GetCharInfo1252((BYTE)c).kind;
    return kind == CharKind::Letter || kind == CharKind::Digit;
}

BOOL IsCharUpper(char c) { return GetCharInfo1252((BYTE)c).letterCase == LetterCase::Upper; }

BOOL IsCharLower(char c) { return GetCharInfo1252((BYTE)c).letterCase == LetterCase::Lower; }

// --- UTF-8 ---------------------------------------------------------------

namespace {

// Appends the UTF-8 form of code point u; false (nothing written) when it
// would not fit before the NUL.
bool PutUtf8(uint32_t u, char* dst, size_t dstSize, size_t* used) {
    char bytes[3];
    size_t n;
    if (u < 0x80) {
        bytes[0] = (char)u;
        n = 1;
    } else if (u < 0x800) {
        bytes[0] = (char)(0xC0 | (u >> 6));
        bytes[1] = (char)(0x80 | (u & 0x3F));
        n = 2;
    } else {
        bytes[0] = (char)(0xE0 | (u >> 12));
        bytes[1] = (char)(0x80 | ((u >> 6) & 0x3F));
        bytes[2] = (char)(0x80 | (u & 0x3F));
        n = 3;
    }
    if (*used + n >= dstSize) return false;
    std::memcpy(dst + *used, bytes, n);
    *used += n;
    return true;
}

// Decodes one well-formed UTF-8 sequence at s (at most `left` bytes);
// answers its length, or 0 when the bytes there are not one.
size_t DecodeUtf8(const BYTE* s, size_t left, uint32_t* u) {
    BYTE lead = s[0];
    size_t n;
    uint32_t min;
    if (lead < 0x80) {
        *u = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, min = 0x80, *u = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, min = 0x800, *u = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, min = 0x10000, *u = lead & 0x07;
    } else {
        return 0;
    }
    if (n > left) return 0;
    for (size_t i = 1; i < n; i++) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        *u = (*u << 6) | (s[i] & 0x3F);
    }
    if (*u < min || *u > 0x10FFFF || (*u >= 0xD800 && *u <= 0xDFFF)) return 0;
    return n;
}

// The Windows-1252 code of code point u; '?' when it has none.
BYTE Win1252FromCodePoint(uint32_t u) {
    if (u == 0) return 0;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return (BYTE)u;
    for (int c = 0x80; c < 0xA0; c++) {
        if (GetCharInfo1252((BYTE)c).unicode == u) return (BYTE)c;
    }
    return '?';
}

}  // namespace

size_t Utf8FromWin1252(const char* src, size_t length, char* dst, size_t dstSize) {
    if (dst == nullptr || dstSize == 0) return 0;
    size_t used = 0;
    for (size_t i = 0; src != nullptr && i < length && src[i] != 0; i++) {
        uint16_t u = GetCharInfo1252((BYTE)src[i]).unicode;
        if (!PutUtf8(u != 0 ? u : '?', dst, dstSize, &used)) break;
    }
    dst[used] = 0;
    return used;
}

size_t Win1252FromUtf8(const char* src, size_t length, char* dst, size_t dstSize) {
    if (dst == nullptr || dstSize == 0) return 0;
    size_t used = 0;
    const BYTE* s = (const BYTE*)src;
    for (size_t i = 0; s != nullptr && i < length && s[i] != 0 && used + 1 < dstSize;) {
        uint32_t u = 0;
        size_t n = DecodeUtf8(s + i, length - i, &u);
        dst[used++] = (char)(n == 0 ? '?' : Win1252FromCodePoint(u));
        i += n == 0 ? 1 : n;
    }
    dst[used] = 0;
    return used;
}
