// ledgerseam.h -- what the card and item windows need of the VAT codes
// until the nominal ledger's own VAT services are linked in.
#pragma once

#include <cstdint>

#include "data/vatbreakdown.h"  // AddVatCodeUse: the usage counts of the codes

// The rate in per cent of VAT code 1-10; 0 for other codes.
double VatCodeRate(int16_t code);
