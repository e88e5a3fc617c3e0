// vatcodeswindow.h -- Set Up VAT Codes (window kind 89) and its check of a
// new label against the other codes.
#pragma once

#include <cstdint>

// The window's messages ('STR#' 20080).
constexpr int16_t kVatCodeMessages = 20080;
enum VatCodeMessage : int16_t {
    kVatRateTooHigh = 1,
    kVatLabelTaken = 2,
    kVatLabelOfCodeInUse = 6,
    kVatRateOfCodeInUse = 7,
    kVatLabelCannotBeCleared = 8,
};

// False, after the message and with AbortFlag set, when another code 1-10
// has the same label (compared byte for byte); true for no label (0).
bool CheckVatCodeCharUnique(char label, int16_t code);
