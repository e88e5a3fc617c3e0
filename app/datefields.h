// datefields.h -- date and text fields of the entry windows, and the
// checks of a date against today, the financial year and the books.
//
// Each field routine is called by a FieldEdit handler: entering prepares
// the edit control (the entry kind and EditBuffer), leaving takes the
// text back. A date field is parsed by the field editor before its
// handler runs, so leaving reads ParsedDate (datetext.h).
#pragma once

#include <cstdint>

#include "platform/dates.h"

// Entry kind 1, at most 11 characters, the date as text (marked when it
// is a period-13 date).
void BeginDateField(Date date, bool isPeriod13);
// A date that may be left empty (0): typed as text, checked as a date only
// when something was typed.
void EditOptionalDateField(bool entering, Date* date, bool* isPeriod13);
// A date; a changed one that lies after today is warned of.
void EditDateField(bool entering, Date* date, bool* isPeriod13);
// A date of the books: no period 13, within the financial year and not
// before the books' start.
void EditRangedDateField(bool entering, Date* date, bool* isPeriod13);
// The same with the period-13 flag shown and kept.
void EditRangedPeriodDateField(bool entering, Date* date, bool* isPeriod13);

// mode 1: one line of at most 255 characters; any other mode: multi-line.
// text holds 256 bytes.
void EditTextField(bool entering, char* text, int16_t mode);
// At most 8 characters, trimmed, never empty (text holds 9 bytes).
void EditRequiredTextField(bool entering, char* text);

// A message when ParsedDate lies after today in fiscal order; no refusal.
void WarnIfFutureDate();
// Refusals (a message and AbortFlag): a date before the financial year's
// start, before the books' start, and both in turn.
void CheckDateInYear(Date date, bool isPeriod13);
void CheckDateAfterLimit(Date date, bool isPeriod13);
void CheckDateLimits(Date date, bool isPeriod13);
