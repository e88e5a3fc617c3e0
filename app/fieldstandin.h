// fieldstandin.h -- FIXME: stand-ins for the field layer (field editing
// and keyboard navigation, the number, money and date texts, cell text
// drawing and double clicks) until it exists; the lists and Select from
// List call only these names, so switching to the real layer is deleting
// this file and its .cpp and including the real headers.
//
// Each does the least the lists need: UK formats (£, ",", ".", dd/mm/yy),
// right alignment for amounts, a text field in the in-place edit control
// with Tab, Shift+Tab, Enter, Up, Down and Esc handled as the real field
// keys handle them.
#pragma once

#include <cstdint>

#include "win16/win16.h"

// --- texts of numbers and dates ---------------------------------------------------
void FormatMoney(double x, char* out);
void FormatMoneyTrimmed(double x, int16_t maxDecimals, char* out);
void FormatPercent(double x, int16_t maxDecimals, char* out);
void FormatDate(uint32_t date, bool markPeriod13, char* out);
// A purely numeric text padded on the left with "0" to 8 characters.
void PadDocumentNumber(char* text);

// --- cells -----------------------------------------------------------------------------
// The text centred vertically in rect, in the current port: align 0
// left (one pixel in), 1 centred, 2 right, 3 decimal, 4 per cent.
void DrawTextInCell(const char* text, int16_t align, const RECT* rect);
// True when the last press came later than the one before, within the
// double-click time, and both lie inside rect (client coordinates).
bool IsDoubleClick(const RECT* rect);

// --- field editing -------------------------------------------------------------------
// The text put into the field being entered, and the field's text when it
// is left.
extern char EditBuffer[256];
// The current field takes text: characters 32 to 255.
void SetTextEntry();
// Fills the framework's field-editing entries (Modules) with the stand-ins.
void InstallFieldEditingStandIn();
