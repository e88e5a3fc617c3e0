// lookups.h -- look-up fields: the user types the start of a record's name
// or number and the program finds the record, or opens Select from List.
//
// Each is called by a FieldEdit handler with the field's current record.
// Entering makes a text field of the kind's length (letters only for VAT
// codes), sets the window's Select from List row style and puts the
// record's text into EditBuffer. Leaving turns the typed text back into a
// record in *result:
//   empty, left with the mouse (or a job that is not required, or any
//   VAT code)                        -> 0, the field is cleared
//   the current record's own text     -> the current record
//   the start of exactly one name     -> that record
//   anything else (also empty, left by Enter, Tab or Shift+Tab)
//                                     -> Select from List is queued with
//     the text as its filter and AbortFlag set: the user stays in the
//     field, and the choice comes back through CommitFieldText.
// An account of another class than the one asked for is taken after a
// message saying so.
#pragma once

#include <cstdint>

constexpr int16_t kAnyAccountClass = -1;

// The records of selection list `list` whose display name begins with
// `text` (ignoring case): how many, and the first of them in *record.
int16_t FindTypedRecord(int16_t list, const char* text, int16_t* record);

void LookUpAccountFromList(bool entering, int16_t account, int16_t requiredClass, int16_t* result,
                           const char* message, int16_t list, int16_t rowStyle);
void LookUpPostingAccountField(bool entering, int16_t account, int16_t* result);
void LookUpReportAccountField(bool entering, int16_t account, int16_t requiredClass, int16_t* result,
                              const char* message);
void LookUpAccountField(bool entering, int16_t account, int16_t requiredClass, int16_t* result,
                        const char* message);
void LookUpCardFromList(bool entering, int16_t card, int16_t list, int16_t* result, bool forReport);
void LookUpReportCardField(bool entering, int16_t card, int16_t list, int16_t* result);
void LookUpCardField(bool entering, int16_t card, int16_t list, int16_t* result);
void LookUpSalePurchaseField(bool entering, int16_t record, int16_t list, int16_t* result);
void LookUpListTextFromList(bool entering, int16_t entry, int16_t list, int16_t* result);
void LookUpCommentField(bool entering, int16_t entry, int16_t* result);
void LookUpDeliveryMethodField(bool entering, int16_t entry, int16_t* result);
void LookUpJobFromList(bool required, bool entering, int16_t job, int16_t* result, bool forReport);
void LookUpReportJobField(bool required, bool entering, int16_t job, int16_t* result);
void LookUpJobField(bool required, bool entering, int16_t job, int16_t* result);
void LookUpItemFromList(bool entering, int16_t item, int16_t list, int16_t* result, bool forReport);
void LookUpItemField(bool entering, int16_t item, int16_t list, int16_t* result);
void LookUpReportItemField(bool entering, int16_t item, int16_t list, int16_t* result);
void LookUpVatCodeField(bool entering, int16_t code, int16_t* result);

// The label letter of VAT code 1-10 of the company's VAT codes; empty for
// a code that is not defined.
void VatCodeLetter(int16_t code, char* text);
