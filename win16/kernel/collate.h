// collate.h -- the Windows-1252 character table, inside KERNEL only.
//
// collate.cpp owns the one table that says, for every Windows-1252 code,
// what character it is (its Unicode code point), what kind of character
// (letter, digit, space, punctuation, control), its other case and where
// it sorts. strings.cpp reads the same table for case mapping, the IsChar
// tests and the UTF-8 conversions, so none of them can disagree with
// lstrcmp and lstrcmpi.
#pragma once

#include <cstdint>

#include "win16/types.h"

enum class CharKind : uint8_t { Control, Space, Punctuation, Digit, Letter };

enum class LetterCase : uint8_t { None, Lower, Upper };

struct CharInfo1252 {
    uint16_t unicode;     // its code point; 0 for the five unassigned codes
    CharKind kind;
    LetterCase letterCase;
    BYTE otherCase;       // the same letter in the other case; 0 when none
};

// The row of code c (every code has one; 0 is a control character).
const CharInfo1252& GetCharInfo1252(BYTE c);
