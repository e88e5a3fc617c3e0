// recordio.h -- the ledger's small reads and writes of single fields of
// stored records, each one a check-out, a change and a release.
//
// Record numbers that come out of the data file are outside input: a
// number that names no record of its table reads as 0 and marks the file
// damaged (once), instead of reaching GetRecord, which would stop the
// program. Writes to such a number do nothing.
#pragma once

#include <cstdint>

#include "data/settings.h"  // ReadRecordWord, WriteRecordWord
#include "platform/memory.h"

// Money rounded to whole pence, half away from zero on the decimal value.
double Round2(double x);

// True when recno is a record of the table (the table must be loaded).
bool LedgerRecordExists(int table, int16_t recno);
// As above, and marks the file damaged when it is not.
bool LinkedLedgerRecord(int table, int16_t recno);

uint32_t ReadRecordLong(int table, int16_t recno, int offset);
double ReadRecordMoney(int table, int16_t recno, int offset);
// Adds amount to the double at offset, rounding the sum to pence, and
// announces the change; answers the new value.
double AddToRecordMoney(int table, int16_t recno, int offset, double amount, int16_t changeCode);

// A header word of a table, announced with its change code (record 0).
void WriteHeaderWord(int table, int offset, int16_t value, int16_t changeCode);

// The text records (tables 2 and 3, 39 characters each) a text takes.
int32_t TextPiecesOf(const char* text);

// Records a step is about to create in one table.
struct RecordNeed {
    int table;
    int32_t records;
};
// True when every table named has room for its records and the file stays
// within its size with all of them; otherwise shows the refusal that
// suggests a purge (naming the table), sets AbortFlag and answers false.
// A step that checks first never stops half-way for want of room.
bool RoomForRecords(const RecordNeed* needs, int count);

// Keeps the tables that posting reads and writes loaded and counted as in
// use for one step, so that no purge drops one half-way; every hold meets
// its release in the same function.
void HoldLedgerTables();
void ReleaseLedgerTables();
