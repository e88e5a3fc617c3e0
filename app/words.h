// words.h -- an amount in words, and the words of its single digits, for
// cheques.
//
// The amount is rounded once to whole pence, and pounds and pence both
// come from that one rounding, so the words always agree with the
// figures (0.999 is "One Pounds and 00p", never "100p"). The pounds are
// written in UK form: "One Hundred and Twenty-One", "One Thousand and
// One"; from 100,000 they stay in figures. The texts are 'STR#' 523
// (one to nineteen), 'STR#' 524 (the tens) and 'STR#' 20071. Texts hold
// 256 bytes.
#pragma once

#include <cstdint>

// The magnitude of `amount` in words.
void AmountInWords(double amount, char* text);
// Position 0: the pence as a number; position k from 1: the word of the
// digit of the pounds worth 10^(k-1) ("zero" for 0); empty for a negative
// position.
void GetAmountDigitWord(int16_t position, double amount, char* text);
// The same for the amount of journal line `line`; empty for line 0.
void GetEntryDigitWord(int16_t position, int16_t line, char* text);

// Gives the field dictionary the value functions of a journal line's
// amount in words (6140) and of its digit words (6175 to 6182).
void RegisterWordFieldValues();
