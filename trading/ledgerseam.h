// ledgerseam.h -- what the card and item windows need of the VAT codes
// until the nominal ledger's own VAT services are linked in.
#pragma once

#include <cstdint>

// The rate in per cent of VAT code 1-10; 0 for other codes.
double VatCodeRate(int16_t code);
// Adds delta to the usage count of VAT code 1-10 (nothing for others or
// a delta of 0).
void AddVatCodeUse(int16_t code, int16_t delta);
