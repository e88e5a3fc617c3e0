// collate.cpp -- the Windows-1252 table, lstrcmp and lstrcmpi.
//
// Every sorted chain, look-up and sort of the program compares texts with
// lstrcmp or lstrcmpi, so this file fixes one order over Windows-1252 and
// keeps it. kCollationTable below lists the characters in that order; its
// rows also give each character's Unicode code point, its kind and its
// other case, which strings.cpp uses for AnsiUpper, AnsiLower, IsChar* and
// the UTF-8 conversions.
//
// Each character sorts as one or two elements. A letter or digit sorts as
// its base ("a" for a, A, á and À; "ae" for æ and Æ, "oe" for œ and Œ,
// "ss" for ß, "th" for þ and Þ), each element keeping the character's
// accent and case; any other character is one element of its own.
// Strings are compared element by element in three passes; a pass only
// counts when the ones before it found the strings equal:
//
//   1. base    control characters (0x01-0x1F, 0x7F and the unassigned
//              0x81 0x8D 0x8F 0x90 0x9D, by code) < spaces < punctuation and
//              symbols (in the order of the table) < digits 0-9 < letters
//              a-z. A string that ends first sorts first.
//   2. accent  none < acute < grave < circumflex < diaeresis < tilde <
//              ring < cedilla < stroke < caron < eth < hook < micro <
//              ordinal (ª º) < ligature (æ œ ß) < thorn < superscript.
//   3. case    lower case (and caseless) before upper case.
//
// lstrcmp then breaks a last tie by the bytes, so it answers 0 only for
// equal strings. lstrcmpi skips pass 3 and breaks the tie by the bytes in
// upper case, so lstrcmpi(a, b) is 0 exactly when AnsiUpper makes a and b
// equal.
//
// So "a" < "A" < "á" < "Á" < "ab", "Smith" < "smithers", "ss" < "ß" < "st",
// "Ae" < "æ" < "af", "co op" < "co-op" < "coop", "£5" < "10" < "9a" < "a".
// Hyphens and apostrophes are ordinary punctuation here, not ignored as
// some sorts do, so that equal keys stay equal.
//
// Results are -1, 0 or 1. A NULL pointer compares as the empty string.
#include <cassert>
#include <cstring>
#include <initializer_list>

#include "win16/kernel/collate.h"
#include "win16/kernel/strings.h"

namespace {

enum class Accent : uint8_t {
    None, Acute, Grave, Circumflex, Diaeresis, Tilde, Ring, Cedilla, Stroke,
    Caron, Eth, Hook, Micro, Ordinal, Ligature, Thorn, Superscript,
};

struct CollationRow {
    BYTE code;
    uint16_t unicode;
    CharKind kind;
    const char* base;  // letters and digits: what it sorts as; else nullptr
    Accent accent;
    LetterCase letterCase;
    BYTE otherCase;
};

constexpr CharKind kSp = CharKind::Space;
constexpr CharKind kPu = CharKind::Punctuation;
constexpr CharKind kDi = CharKind::Digit;
constexpr CharKind kLe = CharKind::Letter;
constexpr LetterCase kNo = LetterCase::None;
constexpr LetterCase kLo = LetterCase::Lower;
constexpr LetterCase kUp = LetterCase::Upper;
using A = Accent;

// Every printable Windows-1252 character, in collation order. Codes not
// listed are the control characters and the unassigned codes, which sort
// before all of these by code.
const CollationRow kCollationTable[] = {
    {0x20, 0x0020, kSp, nullptr, A::None, kNo, 0},  // space
    {0xA0, 0x00A0, kSp, nullptr, A::None, kNo, 0},  // no-break space
    {0x5F, 0x005F, kPu, nullptr, A::None, kNo, 0},  // _
    {0x2D, 0x002D, kPu, nullptr, A::None, kNo, 0},  // -
    {0xAD, 0x00AD, kPu, nullptr, A::None, kNo, 0},  // soft hyphen
    {0x96, 0x2013, kPu, nullptr, A::None, kNo, 0},  // –
    {0x97, 0x2014, kPu, nullptr, A::None, kNo, 0},  // —
    {0x2C, 0x002C, kPu, nullptr, A::None, kNo, 0},  // ,
    {0x3B, 0x003B, kPu, nullptr, A::None, kNo, 0},  // ;
    {0x3A, 0x003A, kPu, nullptr, A::None, kNo, 0},  // :
    {0x21, 0x0021, kPu, nullptr, A::None, kNo, 0},  // !
    {0xA1, 0x00A1, kPu, nullptr, A::None, kNo, 0},  // ¡
    {0x3F, 0x003F, kPu, nullptr, A::None, kNo, 0},  // ?
    {0xBF, 0x00BF, kPu, nullptr, A::None, kNo, 0},  // ¿
    {0x2E, 0x002E, kPu, nullptr, A::None, kNo, 0},  // .
    {0x85, 0x2026, kPu, nullptr, A::None, kNo, 0},  // …
    {0xB7, 0x00B7, kPu, nullptr, A::None, kNo, 0},  // ·
    {0x27, 0x0027, kPu, nullptr, A::None, kNo, 0},  // '
    {0x91, 0x2018, kPu, nullptr, A::None, kNo, 0},  // ‘
    {0x92, 0x2019, kPu, nullptr, A::None, kNo, 0},  // ’
    {0x82, 0x201A, kPu, nullptr, A::None, kNo, 0},  // ‚
    {0x22, 0x0022, kPu, nullptr, A::None, kNo, 0},  // "
    {0x93, 0x201C, kPu, nullptr, A::None, kNo, 0},  // “
    {0x94, 0x201D, kPu, nullptr, A::None, kNo, 0},  // ”
    {0x84, 0x201E, kPu, nullptr, A::None, kNo, 0},  // „
    {0xAB, 0x00AB, kPu, nullptr, A::None, kNo, 0},  // «
    {0xBB, 0x00BB, kPu, nullptr, A::None, kNo, 0},  // »
    {0x8B, 0x2039, kPu, nullptr, A::None, kNo, 0},  // ‹
    {0x9B, 0x203A, kPu, nullptr, A::None, kNo, 0},  // ›
    {0x28, 0x0028, kPu, nullptr, A::None, kNo, 0},  // (
    {0x29, 0x0029, kPu, nullptr, A::None, kNo, 0},  // )
    {0x5B, 0x005B, kPu, nullptr, A::None, kNo, 0},  // [
    {0x5D, 0x005D, kPu, nullptr, A::None, kNo, 0},  // ]
    {0x7B, 0x007B, kPu, nullptr, A::None, kNo, 0},  // {
    {0x7D, 0x007D, kPu, nullptr, A::None, kNo, 0},  // }
    {0x40, 0x0040, kPu, nullptr, A::None, kNo, 0},  // @
    {0x2A, 0x002A, kPu, nullptr, A::None, kNo, 0},  // *
    {0x2F, 0x002F, kPu, nullptr, A::None, kNo, 0},  // /
    {0x5C, 0x005C, kPu, nullptr, A::None, kNo, 0},  // backslash
    {0x26, 0x0026, kPu, nullptr, A::None, kNo, 0},  // &
    {0x23, 0x0023, kPu, nullptr, A::None, kNo, 0},  // #
    {0x25, 0x0025, kPu, nullptr, A::None, kNo, 0},  // %
    {0x89, 0x2030, kPu, nullptr, A::None, kNo, 0},  // ‰
    {0x86, 0x2020, kPu, nullptr, A::None, kNo, 0},  // †
    {0x87, 0x2021, kPu, nullptr, A::None, kNo, 0},  // ‡
    {0x95, 0x2022, kPu, nullptr, A::None, kNo, 0},  // •
    {0x60, 0x0060, kPu, nullptr, A::None, kNo, 0},  // `
    {0xB4, 0x00B4, kPu, nullptr, A::None, kNo, 0},  // ´
    {0x5E, 0x005E, kPu, nullptr, A::None, kNo, 0},  // ^
    {0x88, 0x02C6, kPu, nullptr, A::None, kNo, 0},  // ˆ
    {0xA8, 0x00A8, kPu, nullptr, A::None, kNo, 0},  // ¨
    {0x98, 0x02DC, kPu, nullptr, A::None, kNo, 0},  // ˜
    {0xAF, 0x00AF, kPu, nullptr, A::None, kNo, 0},  // ¯
    {0xB8, 0x00B8, kPu, nullptr, A::None, kNo, 0},  // ¸
    {0xB0, 0x00B0, kPu, nullptr, A::None, kNo, 0},  // °
    {0xA9, 0x00A9, kPu, nullptr, A::None, kNo, 0},  // ©
    {0xAE, 0x00AE, kPu, nullptr, A::None, kNo, 0},  // ®
    {0x99, 0x2122, kPu, nullptr, A::None, kNo, 0},  // ™
    {0xB6, 0x00B6, kPu, nullptr, A::None, kNo, 0},  // ¶
    {0xA7, 0x00A7, kPu, nullptr, A::None, kNo, 0},  // §
    {0x2B, 0x002B, kPu, nullptr, A::None, kNo, 0},  // +
    {0xB1, 0x00B1, kPu, nullptr, A::None, kNo, 0},  // ±
    {0x3C, 0x003C, kPu, nullptr, A::None, kNo, 0},  // <
    {0x3D, 0x003D, kPu, nullptr, A::None, kNo, 0},  // =
    {0x3E, 0x003E, kPu, nullptr, A::None, kNo, 0},  // >
    {0xAC, 0x00AC, kPu, nullptr, A::None, kNo, 0},  // ¬
    {0x7C, 0x007C, kPu, nullptr, A::None, kNo, 0},  // |
    {0xA6, 0x00A6, kPu, nullptr, A::None, kNo, 0},  // ¦
    {0x7E, 0x007E, kPu, nullptr, A::None, kNo, 0},  // ~
    {0xD7, 0x00D7, kPu, nullptr, A::None, kNo, 0},  // ×
    {0xF7, 0x00F7, kPu, nullptr, A::None, kNo, 0},  // ÷
    {0xA4, 0x00A4, kPu, nullptr, A::None, kNo, 0},  // ¤
    {0xA2, 0x00A2, kPu, nullptr, A::None, kNo, 0},  // ¢
    {0x24, 0x0024, kPu, nullptr, A::None, kNo, 0},  // $
    {0xA3, 0x00A3, kPu, nullptr, A::None, kNo, 0},  // £
    {0xA5, 0x00A5, kPu, nullptr, A::None, kNo, 0},  // ¥
    {0x80, 0x20AC, kPu, nullptr, A::None, kNo, 0},  // €
    {0xBC, 0x00BC, kPu, nullptr, A::None, kNo, 0},  // ¼
    {0xBD, 0x00BD, kPu, nullptr, A::None, kNo, 0},  // ½
    {0xBE, 0x00BE, kPu, nullptr, A::None, kNo, 0},  // ¾

    {0x30, 0x0030, kDi, "0", A::None, kNo, 0},
    {0x31, 0x0031, kDi, "1", A::None, kNo, 0},
    {0xB9, 0x00B9, kDi, "1", A::Superscript, kNo, 0},  // ¹
    {0x32, 0x0032, kDi, "2", A::None, kNo, 0},
    {0xB2, 0x00B2, kDi, "2", A::Superscript, kNo, 0},  // ²
    {0x33, 0x0033, kDi, "3", A::None, kNo, 0},
    {0xB3, 0x00B3, kDi, "3", A::Superscript, kNo, 0},  // ³
    {0x34, 0x0034, kDi, "4", A::None, kNo, 0},
    {0x35, 0x0035, kDi, "5", A::None, kNo, 0},
    {0x36, 0x0036, kDi, "6", A::None, kNo, 0},
    {0x37, 0x0037, kDi, "7", A::None, kNo, 0},
    {0x38, 0x0038, kDi, "8", A::None, kNo, 0},
    {0x39, 0x0039, kDi, "9", A::None, kNo, 0},

    {0x61, 0x0061, kLe, "a", A::None, kLo, 0x41},        // a
    {0x41, 0x0041, kLe, "a", A::None, kUp, 0x61},        // A
    {0xE1, 0x00E1, kLe, "a", A::Acute, kLo, 0xC1},       // á
    {0xC1, 0x00C1, kLe, "a", A::Acute, kUp, 0xE1},       // Á
    {0xE0, 0x00E0, kLe, "a", A::Grave, kLo, 0xC0},       // à
    {0xC0, 0x00C0, kLe, "a", A::Grave, kUp, 0xE0},       // À
    {0xE2, 0x00E2, kLe, "a", A::Circumflex, kLo, 0xC2},  // â
    {0xC2, 0x00C2, kLe, "a", A::Circumflex, kUp, 0xE2},  // Â
    {0xE4, 0x00E4, kLe, "a", A::Diaeresis, kLo, 0xC4},   // ä
    {0xC4, 0x00C4, kLe, "a", A::Diaeresis, kUp, 0xE4},   // Ä
    {0xE3, 0x00E3, kLe, "a", A::Tilde, kLo, 0xC3},       // ã
    {0xC3, 0x00C3, kLe, "a", A::Tilde, kUp, 0xE3},       // Ã
    {0xE5, 0x00E5, kLe, "a", A::Ring, kLo, 0xC5},        // å
    {0xC5, 0x00C5, kLe, "a", A::Ring, kUp, 0xE5},        // Å
    {0xAA, 0x00AA, kLe, "a", A::Ordinal, kNo, 0},        // ª
    {0xE6, 0x00E6, kLe, "ae", A::Ligature, kLo, 0xC6},   // æ
    {0xC6, 0x00C6, kLe, "ae", A::Ligature, kUp, 0xE6},   // Æ
    {0x62, 0x0062, kLe, "b", A::None, kLo, 0x42},
    {0x42, 0x0042, kLe, "b", A::None, kUp, 0x62},
    {0x63, 0x0063, kLe, "c", A::None, kLo, 0x43},
    {0x43, 0x0043, kLe, "c", A::None, kUp, 0x63},
    {0xE7, 0x00E7, kLe, "c", A::Cedilla, kLo, 0xC7},     // ç
    {0xC7, 0x00C7, kLe, "c", A::Cedilla, kUp, 0xE7},     // Ç
    {0x64, 0x0064, kLe, "d", A::None, kLo, 0x44},
    {0x44, 0x0044, kLe, "d", A::None, kUp, 0x64},
    {0xF0, 0x00F0, kLe, "d", A::Eth, kLo, 0xD0},         // ð
    {0xD0, 0x00D0, kLe, "d", A::Eth, kUp, 0xF0},         // Ð
    {0x65, 0x0065, kLe, "e", A::None, kLo, 0x45},
    {0x45, 0x0045, kLe, "e", A::None, kUp, 0x65},
    {0xE9, 0x00E9, kLe, "e", A::Acute, kLo, 0xC9},       // é
    {0xC9, 0x00C9, kLe, "e", A::Acute, kUp, 0xE9},       // É
    {0xE8, 0x00E8, kLe, "e", A::Grave, kLo, 0xC8},       // è
    {0xC8, 0x00C8, kLe, "e", A::Grave, kUp, 0xE8},       // È
    {0xEA, 0x00EA, kLe, "e", A::Circumflex, kLo, 0xCA},  // ê
    {0xCA, 0x00CA, kLe, "e", A::Circumflex, kUp, 0xEA},  // Ê
    {0xEB, 0x00EB, kLe, "e", A::Diaeresis, kLo, 0xCB},   // ë
    {0xCB, 0x00CB, kLe, "e", A::Diaeresis, kUp, 0xEB},   // Ë
    {0x66, 0x0066, kLe, "f", A::None, kLo, 0x46},
    {0x46, 0x0046, kLe, "f", A::None, kUp, 0x66},
    {0x83, 0x0192, kLe, "f", A::Hook, kLo, 0},           // ƒ
    {0x67, 0x0067, kLe, "g", A::None, kLo, 0x47},
    {0x47, 0x0047, kLe, "g", A::None, kUp, 0x67},
    {0x68, 0x0068, kLe, "h", A::None, kLo, 0x48},
    {0x48, 0x0048, kLe, "h", A::None, kUp, 0x68},
    {0x69, 0x0069, kLe, "i", A::None, kLo, 0x49},
    {0x49, 0x0049, kLe, "i", A::None, kUp, 0x69},
    {0xED, 0x00ED, kLe, "i", A::Acute, kLo, 0xCD},       // í
    {0xCD, 0x00CD, kLe, "i", A::Acute, kUp, 0xED},       // Í
    {0xEC, 0x00EC, kLe, "i", A::Grave, kLo, 0xCC},       // ì
    {0xCC, 0x00CC, kLe, "i", A::Grave, kUp, 0xEC},       // Ì
    {0xEE, 0x00EE, kLe, "i", A::Circumflex, kLo, 0xCE},  // î
    {0xCE, 0x00CE, kLe, "i", A::Circumflex, kUp, 0xEE},  // Î
    {0xEF, 0x00EF, kLe, "i", A::Diaeresis, kLo, 0xCF},   // ï
    {0xCF, 0x00CF, kLe, "i", A::Diaeresis, kUp, 0xEF},   // Ï
    {0x6A, 0x006A, kLe, "j", A::None, kLo, 0x4A},
    {0x4A, 0x004A, kLe, "j", A::None, kUp, 0x6A},
    {0x6B, 0x006B, kLe, "k", A::None, kLo, 0x4B},
    {0x4B, 0x004B, kLe, "k", A::None, kUp, 0x6B},
    {0x6C, 0x006C, kLe, "l", A::None, kLo, 0x4C},
    {0x4C, 0x004C, kLe, "l", A::None, kUp, 0x6C},
    {0x6D, 0x006D, kLe, "m", A::None, kLo, 0x4D},
    {0x4D, 0x004D, kLe, "m", A::None, kUp, 0x6D},
    {0xB5, 0x00B5, kLe, "m", A::Micro, kLo, 0},          // µ
    {0x6E, 0x006E, kLe, "n", A::None, kLo, 0x4E},
    {0x4E, 0x004E, kLe, "n", A::None, kUp, 0x6E},
    {0xF1, 0x00F1, kLe, "n", A::Tilde, kLo, 0xD1},       // ñ
    {0xD1, 0x00D1, kLe, "n", A::Tilde, kUp, 0xF1},       // Ñ
    {0x6F, 0x006F, kLe, "o", A::None, kLo, 0x4F},
    {0x4F, 0x004F, kLe, "o", A::None, kUp, 0x6F},
    {0xF3, 0x00F3, kLe, "o", A::Acute, kLo, 0xD3},       // ó
    {0xD3, 0x00D3, kLe, "o", A::Acute, kUp, 0xF3},       // Ó
    {0xF2, 0x00F2, kLe, "o", A::Grave, kLo, 0xD2},       // ò
    {0xD2, 0x00D2, kLe, "o", A::Grave, kUp, 0xF2},       // Ò
    {0xF4, 0x00F4, kLe, "o", A::Circumflex, kLo, 0xD4},  // ô
    {0xD4, 0x00D4, kLe, "o", A::Circumflex, kUp, 0xF4},  // Ô
    {0xF6, 0x00F6, kLe, "o", A::Diaeresis, kLo, 0xD6},   // ö
    {0xD6, 0x00D6, kLe, "o", A::Diaeresis, kUp, 0xF6},   // Ö
    {0xF5, 0x00F5, kLe, "o", A::Tilde, kLo, 0xD5},       // õ
    {0xD5, 0x00D5, kLe, "o", A::Tilde, kUp, 0xF5},       // Õ
    {0xF8, 0x00F8, kLe, "o", A::Stroke, kLo, 0xD8},      // ø
    {0xD8, 0x00D8, kLe, "o", A::Stroke, kUp, 0xF8},      // Ø
    {0xBA, 0x00BA, kLe, "o", A::Ordinal, kNo, 0},        // º
    {0x9C, 0x0153, kLe, "oe", A::Ligature, kLo, 0x8C},   // œ
    {0x8C, 0x0152, kLe, "oe", A::Ligature, kUp, 0x9C},   // Œ
    {0x70, 0x0070, kLe, "p", A::None, kLo, 0x50},
    {0x50, 0x0050, kLe, "p", A::None, kUp, 0x70},
    {0x71, 0x0071, kLe, "q", A::None, kLo, 0x51},
    {0x51, 0x0051, kLe, "q", A::None, kUp, 0x71},
    {0x72, 0x0072, kLe, "r", A::None, kLo, 0x52},
    {0x52, 0x0052, kLe, "r", A::None, kUp, 0x72},
    {0x73, 0x0073, kLe, "s", A::None, kLo, 0x53},
    {0x53, 0x0053, kLe, "s", A::None, kUp, 0x73},
    {0x9A, 0x0161, kLe, "s", A::Caron, kLo, 0x8A},       // š
    {0x8A, 0x0160, kLe, "s", A::Caron, kUp, 0x9A},       // Š
    {0xDF, 0x00DF, kLe, "ss", A::Ligature, kLo, 0},      // ß
    {0x74, 0x0074, kLe, "t", A::None, kLo, 0x54},
    {0x54, 0x0054, kLe, "t", A::None, kUp, 0x74},
    {0xFE, 0x00FE, kLe, "th", A::Thorn, kLo, 0xDE},      // þ
    {0xDE, 0x00DE, kLe, "th", A::Thorn, kUp, 0xFE},      // Þ
    {0x75, 0x0075, kLe, "u", A::None, kLo, 0x55},
    {0x55, 0x0055, kLe, "u", A::None, kUp, 0x75},
    {0xFA, 0x00FA, kLe, "u", A::Acute, kLo, 0xDA},       // ú
    {0xDA, 0x00DA, kLe, "u", A::Acute, kUp, 0xFA},       // Ú
    {0xF9, 0x00F9, kLe, "u", A::Grave, kLo, 0xD9},       // ù
    {0xD9, 0x00D9, kLe, "u", A::Grave, kUp, 0xF9},       // Ù
    {0xFB, 0x00FB, kLe, "u", A::Circumflex, kLo, 0xDB},  // û
    {0xDB, 0x00DB, kLe, "u", A::Circumflex, kUp, 0xFB},  // Û
    {0xFC, 0x00FC, kLe, "u", A::Diaeresis, kLo, 0xDC},   // ü
    {0xDC, 0x00DC, kLe, "u", A::Diaeresis, kUp, 0xFC},   // Ü
    {0x76, 0x0076, kLe, "v", A::None, kLo, 0x56},
    {0x56, 0x0056, kLe, "v", A::None, kUp, 0x76},
    {0x77, 0x0077, kLe, "w", A::None, kLo, 0x57},
    {0x57, 0x0057, kLe, "w", A::None, kUp, 0x77},
    {0x78, 0x0078, kLe, "x", A::None, kLo, 0x58},
    {0x58, 0x0058, kLe, "x", A::None, kUp, 0x78},
    {0x79, 0x0079, kLe, "y", A::None, kLo, 0x59},
    {0x59, 0x0059, kLe, "y", A::None, kUp, 0x79},
    {0xFD, 0x00FD, kLe, "y", A::Acute, kLo, 0xDD},       // ý
    {0xDD, 0x00DD, kLe, "y", A::Acute, kUp, 0xFD},       // Ý
    {0xFF, 0x00FF, kLe, "y", A::Diaeresis, kLo, 0x9F},   // ÿ
    {0x9F, 0x0178, kLe, "y", A::Diaeresis, kUp, 0xFF},   // Ÿ
    {0x7A, 0x007A, kLe, "z", A::None, kLo, 0x5A},
    {0x5A, 0x005A, kLe, "z", A::None, kUp, 0x7A},
    {0x9E, 0x017E, kLe, "z", A::Caron, kLo, 0x8E},       // ž
    {0x8E, 0x017D, kLe, "z", A::Caron, kUp, 0x9E},       // Ž
};

constexpr int kUnassignedCount = 5;  // 0x81 0x8D 0x8F 0x90 0x9D
constexpr int kControlCount = 33;    // 0x00-0x1F and 0x7F
static_assert(sizeof kCollationTable / sizeof kCollationTable[0] ==
                  256 - kUnassignedCount - kControlCount,
              "every printable Windows-1252 code has one row");

constexpr int kMaxElements = 2;  // "ae", "oe", "ss", "th"

// How one code sorts: its elements' base weights, its accent and its case.
struct SortKey {
    uint8_t count;                    // 1 or 2
    uint8_t base[kMaxElements];       // never 0: 0 marks a string's end
    uint8_t accent;
    uint8_t letterCase;               // 0 lower or caseless, 1 upper
};

struct Tables {
    CharInfo1252 info[256];
    SortKey key[256];
};

uint8_t BaseWeightOfLetterOrDigit(char c, uint8_t firstDigit, uint8_t firstLetter) {
    if (c >= '0' && c <= '9') return (uint8_t)(firstDigit + (c - '0'));
    assert(c >= 'a' && c <= 'z');
    return (uint8_t)(firstLetter + (c - 'a'));
}

Tables BuildTables() {
    Tables t{};
    bool seen[256] = {};
    uint8_t weight = 1;
    // Control characters and unassigned codes first, by code.
    for (int c = 0; c < 256; c++) {
        t.info[c] = {(uint16_t)c, CharKind::Control, LetterCase::None, 0};
        t.key[c] = {1, {0, 0}, 0, 0};
    }
    for (const CollationRow& row : kCollationTable) seen[row.code] = true;
    for (int c = 1; c < 256; c++) {
        if (!seen[c]) t.key[c].base[0] = weight++;
    }
    for (BYTE c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) t.info[c].unicode = 0;
    // Then the table's spaces and punctuation in their order, then digits
    // and letters by their bases.
    for (const CollationRow& row : kCollationTable) {
        if (row.base == nullptr) t.key[row.code].base[0] = weight++;
    }
    const uint8_t firstDigit = weight;
    const uint8_t firstLetter = (uint8_t)(firstDigit + 10);
    assert(firstLetter + 26 < 256);
    for (const CollationRow& row : kCollationTable) {
        t.info[row.code] = {row.unicode, row.kind, row.letterCase, row.otherCase};
        if (row.base == nullptr) continue;
        SortKey& k = t.key[row.code];
        k.count = (uint8_t)std::strlen(row.base);
        assert(k.count >= 1 && k.count <= kMaxElements);
        for (int i = 0; i < k.count; i++) {
            k.base[i] = BaseWeightOfLetterOrDigit(row.base[i], firstDigit, firstLetter);
        }
        k.accent = (uint8_t)row.accent;
        k.letterCase = row.letterCase == LetterCase::Upper ? 1 : 0;
    }
    return t;
}

const Tables& GetTables() {
    static const Tables tables = BuildTables();
    return tables;
}

enum class Pass { Base, Accent, Case };

// Walks a string element by element.
struct ElementCursor {
    const BYTE* next;  // the character after the current one
    const SortKey* key;
    int part;          // the current element within key
};

// The next element's weight for `pass`; false at the end of the string.
bool NextWeight(ElementCursor* c, const Tables& t, Pass pass, uint8_t* weight) {
    if (c->key == nullptr || ++c->part >= c->key->count) {
        if (*c->next == 0) return false;
        c->key = &t.key[*c->next++];
        c->part = 0;
    }
    switch (pass) {
    case Pass::Base: *weight = c->key->base[c->part]; break;
    case Pass::Accent: *weight = c->key->accent; break;
    case Pass::Case: *weight = c->key->letterCase; break;
    }
    return true;
}

// One pass over both strings; a string that ends first sorts first (only
// the base pass can see that: after it both have as many elements).
int ComparePass(const BYTE* a, const BYTE* b, Pass pass) {
    const Tables& t = GetTables();
    ElementCursor ca{a, nullptr, 0}, cb{b, nullptr, 0};
    for (;;) {
        uint8_t wa = 0, wb = 0;
        bool moreA = NextWeight(&ca, t, pass, &wa);
        bool moreB = NextWeight(&cb, t, pass, &wb);
        if (!moreA || !moreB) return moreA == moreB ? 0 : (moreA ? 1 : -1);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
}

int CompareBytes(const BYTE* a, const BYTE* b, bool upper) {
    for (;; a++, b++) {
        BYTE ca = upper ? CharUpper1252(*a) : *a;
        BYTE cb = upper ? CharUpper1252(*b) : *b;
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

enum class CaseRule { Sensitive, Insensitive };

int CompareStrings(LPCSTR a, LPCSTR b, CaseRule rule) {
    const BYTE* sa = (const BYTE*)(a ? a : "");
    const BYTE* sb = (const BYTE*)(b ? b : "");
    int r = ComparePass(sa, sb, Pass::Base);
    if (r == 0) r = ComparePass(sa, sb, Pass::Accent);
    if (rule == CaseRule::Insensitive) return r != 0 ? r : CompareBytes(sa, sb, true);
    if (r == 0) r = ComparePass(sa, sb, Pass::Case);
    return r != 0 ? r : CompareBytes(sa, sb, false);
}

}  // namespace

const CharInfo1252& GetCharInfo1252(BYTE c) { return GetTables().info[c]; }

int lstrcmp(LPCSTR a, LPCSTR b) { return CompareStrings(a, b, CaseRule::Sensitive); }

int lstrcmpi(LPCSTR a, LPCSTR b) { return CompareStrings(a, b, CaseRule::Insensitive); }
