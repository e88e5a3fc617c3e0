// ledgerseam.cpp -- the VAT code table read and counted in place.
//
// FIXME: these are the ledger's services (its VAT codes module); once it
// is merged, GetVatRate and AddVatCodeUse of the ledger replace both and
// this file goes.
#include "trading/ledgerseam.h"

#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "trading/store.h"

namespace {

// The VAT code table: ten 32-byte entries from +4, the rate at 0 and the
// usage count at 30 (change code 335).
constexpr int kFirstEntry = 4, kEntryBytes = 32, kRate = 0, kUseCount = 30;
constexpr int16_t kUseCountCode = 335;
constexpr int16_t kCodes = 10;

int EntryOffset(int16_t code) { return kFirstEntry + kEntryBytes * (code - 1); }
int16_t VatTableRecord() { return GetHeaderWord(kSettingsTable, kVatCodeTableRecordWord); }

}  // namespace

double VatCodeRate(int16_t code) {
    if (code < 1 || code > kCodes) return 0;
    return StoredDouble(kSettingsTable, VatTableRecord(), EntryOffset(code) + kRate);
}

void AddVatCodeUse(int16_t code, int16_t delta) {
    if (code < 1 || code > kCodes || delta == 0) return;
    int16_t record = VatTableRecord();
    int offset = EntryOffset(code) + kUseCount;
    StoreWord(kSettingsTable, record, offset, int16_t(StoredWord(kSettingsTable, record, offset) + delta),
              kUseCountCode);
}
