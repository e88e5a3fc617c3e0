// cp1252.cpp -- the Windows-1252 table for 0x80-0x9F; the rest of the
// range is Latin-1 and maps to itself.
#include "tools/reslib/cp1252.h"

#include <cstdint>

namespace {

const uint16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

uint32_t ByteToCodePoint(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighTable[byte - 0x80];
    return byte;
}

// -1 when Windows-1252 has no byte for the code point.
int CodePointToByte(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == cp) return 0x80 + i;
    return -1;
}

void AppendUtf8(uint32_t cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | (cp >> 6)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xE0 | (cp >> 12)));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Reads one UTF-8 sequence at s[*i]; -1 when it is malformed.
int64_t ReadUtf8(const std::string& s, size_t* i) {
    uint8_t lead = uint8_t(s[*i]);
    int extra = 0;
    uint32_t cp = 0;
    if (lead < 0x80) { ++*i; return lead; }
    if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; }
    else return -1;
    if (*i + extra >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        uint8_t c = uint8_t(s[*i + k]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    *i += extra + 1;
    return cp;
}

}  // namespace

bool Utf8ToCp1252(const std::string& utf8, std::string* out, std::string* bad) {
    out->clear();
    size_t i = 0;
    while (i < utf8.size()) {
        size_t start = i;
        int64_t cp = ReadUtf8(utf8, &i);
        if (cp < 0) {
            if (bad) *bad = "(not UTF-8)";
            return false;
        }
        int byte = CodePointToByte(uint32_t(cp));
        if (byte < 0) {
            if (bad) *bad = utf8.substr(start, i - start);
            return false;
        }
        out->push_back(char(byte));
    }
    return true;
}

std::string Cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    for (char c : bytes) AppendUtf8(ByteToCodePoint(uint8_t(c)), &out);
    return out;
}
