// ledgerseam.cpp -- the VAT code table read and counted in place.
//
// FIXME: the ledger's GetVatRate replaces VatCodeRate, and this file goes.
// The usage counts are the data engine's AddVatCodeUse.
#include "trading/ledgerseam.h"

#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "trading/store.h"

namespace {

// The VAT code table: ten 32-byte entries from +4, the rate at 0.
constexpr int kFirstEntry = 4, kEntryBytes = 32, kRate = 0;
constexpr int16_t kCodes = 10;

int EntryOffset(int16_t code) { return kFirstEntry + kEntryBytes * (code - 1); }
int16_t VatTableRecord() { return GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord); }

}  // namespace

double VatCodeRate(int16_t code) {
    if (code < 1 || code > kCodes) return 0;
    return StoredDouble(kSettingsTable, VatTableRecord(), EntryOffset(code) + kRate);
}
