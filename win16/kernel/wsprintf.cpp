// wsprintf.cpp -- the Win16 formatter.
//
// A format item is %[-][#][0][width][.precision][l|h]type:
//
//   d i     signed decimal          u       unsigned decimal
//   x X     hexadecimal, lower/upper case digits
//   c       one character           s       a NUL-terminated string
//   %%      a "%"
//
//   -          left-justify in the width (wins over 0)
//   #          0x or 0X before a hexadecimal number that is not zero
//   0          pad numbers with zeros after the sign or prefix
//   width      minimum characters; padding with spaces on the left
//   .precision strings: at most that many characters; numbers: at least
//              that many digits (the 0 flag then counts for nothing)
//   l          the argument is a LONG or DWORD (32 bits)
//   h          the argument is cut to 16 bits (%hd signed, %hu %hx unsigned)
//
// Argument widths in this build: %d %i %u %x %c take an int (the program's
// ints and WORDs, promoted), printed at its full width; %ld %lu %lx take a
// LONG or DWORD, which are 32-bit here, so a pointer-wide LPARAM is cast
// to DWORD or LONG by the caller. %s takes an LPCSTR; NULL prints as
// "(null)" where Windows 3.x would fault.
//
// Reproduced from Windows: the output is cut at 1024 bytes with its NUL
// (at most 1023 characters), an unknown type character is copied as it
// stands, a "%" that ends the format ends the output, and the result is
// the count of characters written without the NUL. There is no "*" width
// and no floating point, as in Windows.
#include <cstring>

#include "win16/kernel/strings.h"

namespace {

constexpr int kOutputLimit = 1024;  // bytes, the NUL included

struct Output {
    char* dst;
    int used;  // characters written so far; dst[used] is the next one
};

void PutChar(Output* out, char c) {
    if (out->used < kOutputLimit - 1) out->dst[out->used++] = c;
}

void PutRepeated(Output* out, char c, int count) {
    for (int i = 0; i < count; i++) PutChar(out, c);
}

struct FormatItem {
    bool left = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    char size = 0;       // 'l', 'h' or 0
    char type = 0;
};

// Reads the item after a '%'; answers the character after it.
LPCSTR ParseItem(LPCSTR f, FormatItem* item) {
    for (;; f++) {
        if (*f == '-') item->left = true;
        else if (*f == '#') item->alternate = true;
        else if (*f == '0') item->zero = true;
        else break;
    }
    for (; *f >= '0' && *f <= '9'; f++) {
        if (item->width < kOutputLimit) item->width = item->width * 10 + (*f - '0');
    }
    if (*f == '.') {
        item->precision = 0;
        for (f++; *f >= '0' && *f <= '9'; f++) {
            if (item->precision < kOutputLimit) item->precision = item->precision * 10 + (*f - '0');
        }
    }
    if (*f == 'l' || *f == 'h') item->size = *f++;
    item->type = *f;
    return *f ? f + 1 : f;
}

// Puts body (prefix such as "-" or "0x", then digits) into the width.
void PutField(Output* out, const FormatItem& item, const char* prefix, const char* digits, int digitCount) {
    int prefixLength = (int)std::strlen(prefix);
    int zeros = item.precision > digitCount ? item.precision - digitCount : 0;
    int length = prefixLength + zeros + digitCount;
    int pad = item.width > length ? item.width - length : 0;
    if (item.zero && !item.left && item.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    if (!item.left) PutRepeated(out, ' ', pad);
    for (int i = 0; i < prefixLength; i++) PutChar(out, prefix[i]);
    PutRepeated(out, '0', zeros);
    for (int i = 0; i < digitCount; i++) PutChar(out, digits[i]);
    if (item.left) PutRepeated(out, ' ', pad);
}

void PutNumber(Output* out, const FormatItem& item, va_list* args) {
    bool isSigned = item.type == 'd' || item.type == 'i';
    int raw = va_arg(*args, int);  // LONG and DWORD are int-sized here
    uint32_t magnitude;
    bool negative = false;
    if (item.size == 'h') {
        if (isSigned) raw = (int16_t)raw;
        else raw = (uint16_t)raw;
    }
    if (isSigned && raw < 0) {
        negative = true;
        magnitude = 0u - (uint32_t)raw;
    } else {
        magnitude = (uint32_t)raw;
    }
    const bool hex = item.type == 'x' || item.type == 'X';
    const char* alphabet = item.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[16];
    int count = 0;
    char reversed[16];
    do {
        reversed[count++] = alphabet[magnitude % (hex ? 16 : 10)];
        magnitude /= hex ? 16 : 10;
    } while (magnitude != 0);
    for (int i = 0; i < count; i++) digits[i] = reversed[count - 1 - i];
    // A precision of 0 prints nothing for the value 0, as C does.
    if (item.precision == 0 && count == 1 && digits[0] == '0') count = 0;
    const char* prefix = "";
    if (negative) prefix = "-";
    else if (hex && item.alternate && raw != 0) prefix = item.type == 'X' ? "0X" : "0x";
    PutField(out, item, prefix, digits, count);
}

void PutString(Output* out, const FormatItem& item, LPCSTR s) {
    if (s == nullptr) s = "(null)";
    int length = 0;
    while (s[length] != 0 && (item.precision < 0 || length < item.precision)) length++;
    FormatItem plain = item;
    plain.precision = -1;
    plain.zero = false;
    PutField(out, plain, "", s, length);
}

}  // namespace

int wvsprintf(LPSTR dst, LPCSTR format, va_list args) {
    if (dst == nullptr) return 0;
    Output out{dst, 0};
    va_list ap;
    va_copy(ap, args);
    for (LPCSTR f = format ? format : ""; *f;) {
        if (*f != '%') {
            PutChar(&out, *f++);
            continue;
        }
        FormatItem item;
        f = ParseItem(f + 1, &item);
        switch (item.type) {
        case 0: break;
        case 'd': case 'i': case 'u': case 'x': case 'X': PutNumber(&out, item, &ap); break;
        case 's': PutString(&out, item, va_arg(ap, LPCSTR)); break;
        case 'c': {
            char c = (char)va_arg(ap, int);
            FormatItem plain = item;
            plain.precision = -1;
            plain.zero = false;
            PutField(&out, plain, "", &c, 1);
            break;
        }
        default: PutChar(&out, item.type); break;
        }
    }
    va_end(ap);
    dst[out.used] = 0;
    return out.used;
}

int wsprintf(LPSTR dst, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintf(dst, format, args);
    va_end(args);
    return n;
}
