// numbering.h -- document numbers and cheque numbers.
//
// Each journal code (document type 0 sales, 1 purchases, 2 cash) keeps
// its last document number in the company record (+140 + 4 x type, change
// code 278 + type). A number is the type's prefix ('STR#' 522 item type + 1)
// and six digits; after 999,999 the numbers start again at 1. A bank
// account keeps its last cheque number (+20, change code 1117); after
// 9,999,999 the next cheque is 1. Texts hold 256 bytes.
#pragma once

#include <cstdint>

constexpr int16_t kDocumentTypes = 6;  // the counters the company record has room for

// Takes the next number of `type` (stored and announced) as its text.
void NextDocumentNumber(int16_t type, char* text);
// Gives a number back when the user abandons a new document: when the text
// still holds the type's last number, the counter steps back one.
void ReturnDocumentNumber(int16_t type, const char* text);
// The account's next cheque number as text, nothing stored; empty for
// account 0.
void GetNextChequeNumber(int16_t account, char* text);
// Keeps a cheque number the user typed as the account's last one, when
// it is digits only and not above 9,999,999.
void SetLastChequeNumber(int16_t account, const char* text);
