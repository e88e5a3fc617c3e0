// ageingoptions.h -- the options windows of the ageing analysis (kinds 54
// and 55), which edit copies of a ledger's ageing options.
#pragma once

#include <cstdint>

#include "platform/dates.h"

struct AgeingOptionCopies {
    Date asOf;
    uint8_t includeClosed;
    uint8_t byDueDate;
};
// One set for both kinds, taken from the ledger when the window opens.
extern AgeingOptionCopies AgeingOptionEdits;

void InstallAgeingOptions();
