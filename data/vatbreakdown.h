// vatbreakdown.h -- the VAT breakdown records of table 19: per owner
// transaction (a journal line of table 7 or a sale or purchase of table
// 15) one record per VAT code used, holding the code's rate, the net
// amount and the VAT.
//
//   owner first/last --> [code 2] <-> [code 5] <-> [code 8]   link +8
//   table-19 header first/last --> every record, in creation order   +4
//
// The owner chain stays in ascending code order with no code twice; the
// ends are kept in the owner (journal line +74/+76, invoice +148/+150)
// and in the table-19 header words 4 and 6. Each code's usage count in
// the VatCodeTable record counts the records of that code.
//
// What the amounts mean, and the breakdown in memory, belong to the VAT
// calculation of the ledger; this file only keeps the records in step.
#pragma once

#include <cstdint>

constexpr int kVatRowCount = 11;   // row 0: lines without a code, never stored
constexpr int16_t kMaxVatCode = 10;

// One row of a breakdown in memory, for the code of its index.
struct VatBreakdownRow {
    double  rate;          // per cent, when the breakdown was made
    double  net;           // stored as the first amount
    double  vat;           // stored as the second amount
    int16_t storedRecord;  // its table-19 record, 0 = none yet
    int16_t lineCount;     // the row is in use when this is not 0
    uint8_t overridden;    // stored as bit 0 of the flags
};

// The owner's record of `code`, created in code order when missing (its
// code's usage count goes up by one). Refused with AbortFlag and 0 when
// the owner table is not 7 or 15, the owner is 0 or not in its table, or
// the code is outside 1..10.
int16_t FindOrAddVatRecord(int16_t ownerTable, int16_t owner, double rate, int16_t code);
// Makes the owner's records match rows[1..10]: a row in use gets its
// record (created when needed; its number is kept in the row) and only the
// values that differ are written and announced; a row not in use loses its
// stored record. Nothing when owner is 0 or rows is null.
void StoreVatBreakdown(int16_t ownerTable, int16_t owner, VatBreakdownRow* rows);
// Takes one record out of both chains, counts one use of its code less and
// deletes it. Nothing when record is 0 or is not one of the owner's.
void RemoveVatRecord(int16_t ownerTable, int16_t owner, int16_t record);
// Removes every record of the owner (nothing for owner 0 or a table other
// than 7 and 15).
void DeleteVatRecords(int16_t ownerTable, int16_t owner);

// The ends of an owner's chain (0 when the owner is not in its table).
int16_t FirstVatRecordOf(int16_t ownerTable, int16_t owner);
int16_t LastVatRecordOf(int16_t ownerTable, int16_t owner);
// Adds delta to the usage count of a code 1..10 (kept within 0..32767)
// and announces it; nothing for delta 0, another code or no VatCodeTable.
void AddVatCodeUse(int16_t code, int16_t delta);
// A code's usage count in the VatCodeTable record (0 without one).
int16_t VatCodeUseCount(int16_t code);
