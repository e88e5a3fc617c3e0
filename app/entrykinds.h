// entrykinds.h -- how the field being edited is typed: its entry kind,
// maximum length, decimals and the characters it allows, and the check of
// its text by its kind when the user leaves it.
//
// A window's FieldEdit handler calls one setter (and any additions) when
// it enters a field; the field editor has emptied the allowed characters
// before, so a field whose handler calls none accepts no typed character.
// The main loop drops every typed character outside the set (after one
// try in upper case); the edit control enforces the length.
//
//   kind 0 text, 1 date, 2 time, 3 number (amounts, percentages and
//   quantities alike), 4 multi-line text, 6 a field of the form layout
//   editor; other kinds above 4 are picture fields.
//
// Every setter works on the current window and changes nothing else.
#pragma once

#include <cstdint>

enum EntryKind : int16_t {
    kTextEntry = 0,
    kDateEntry = 1,
    kTimeEntry = 2,
    kNumberEntry = 3,
    kMultiLineEntry = 4,
    kLayoutFieldEntry = 6,
};

constexpr int16_t kMaxFieldLength = 255;
constexpr int16_t kDateFieldLength = 11;

// True for kinds above 4 other than 6.
bool IsPictureEntry(int16_t entryKind);

void ClearAllowedChars();
void SetTextEntry();                                    // codes 32-255, kind 0
void SetMultiLineEntry();                               // also CR and LF, kind 4, 255
void SetNumberEntry(int16_t maxLength, int16_t decimals);  // digits (+ separator)
void SetPercentEntry(int16_t maxLength, int16_t decimals);
void SetMoneyEntry(int16_t maxLength, int16_t decimals);
void SetQuantityEntry(int16_t maxLength, int16_t decimals);
void SetLetterEntry();                                  // A-Z, kind 0, 10
void SetDigitChars();                                   // digits only
void SetTimeEntry();                                    // digits and the time separator, kind 2
// Text entry as a date field: kind 1, 11 characters.
void SetDateEntry();

void AllowNegativeChars();      // "-", "(", ")"
void AllowMinusChar();          // "-"
void AllowFractionChars();      // "/", blank
void AllowThousandsSeparator();

// Reads the current window's edit control (at most 255 characters),
// parses it by the entry kind (1 date from the window's default date, 2
// time, 3 number with the window's decimals; other kinds as typed) and
// puts the text back, rewritten or not. 1 accepted, 0 refused. Without a
// current window it is FatalError 1104.
int16_t ValidateCurrentField();
