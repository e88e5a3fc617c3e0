// records.h -- checking records out and in, creating and deleting them,
// and the loop that retries a failed file operation.
//
// A record is in one of these states:
//   not cached (only in the file) -GetRecord-> checked out
//   cached clean / cached dirty   -GetRecord-> checked out
//   checked out -ReleaseRecord-> cached (dirty when RecordChanged said so)
//   cached clean -purge-> not cached       cached dirty: never purged
//   any -DeleteRecord-> gone
// Nothing reaches the file before a save (save.h).
#pragma once

#include <cstdint>

#include "platform/memory.h"

constexpr int16_t kFieldsPerTable = 260;  // ChangeCode = table * 260 + field
constexpr int16_t kMaxRecordKind = 30;

Handle GetRecord(int table, int16_t recno);
// The bytes of the cache copy of entry `index` of the table's directory,
// read in place with nothing copied or allocated; null when it has none.
// Copies are made only here (records.cpp), and making one may compact its
// segment and move the others (freeing one moves none), so the address
// holds until the next copy is made: read it, then let it go before
// anything that might check out, create or change a record.
const uint8_t* CachedRecordBytes(int table, int32_t index);
void ReleaseRecord(int table, int16_t recno);
void ReleaseRecordUncached(int table, int16_t recno);
void RecordChanged(int16_t changeCode, int16_t recno);
void MarkRecordChanged(int table, int16_t recno);
// Makes a zeroed record {kind, own number} with the lowest free number.
// Refused (AbortFlag set, *recno = 0, false) with a message when the table
// is full or the file would pass the format's size; nothing is changed.
bool NewRecord(int table, int16_t kind, int16_t* recno);
// Whether `extra` more records (fewer when negative) fit the table and the
// file. When not, shows the table-full or file-full message that NewRecord
// would, sets AbortFlag and answers false; a caller that makes several
// records asks first, so that a refusal changes nothing.
bool RoomForRecords(int table, int32_t extra);
void DeleteRecord(int table, int16_t recno);
void CheckRecordHandle(Handle record, int16_t recno, int16_t alertId);
// The same check of a record's bytes wherever they lie (null: no copy).
void CheckRecordBytes(const uint8_t* bytes, int16_t recno, int16_t alertId);

int16_t CheckFileError();
int16_t ShowFileErrorAlert(int16_t operation, int16_t error);

// Damage: the first failed check shows its alert and sets DamagedFlag;
// later ones stay silent. Closing the file clears the flag.
void MarkFileDamaged(int16_t alertId);
// True when recno is a record of the loaded table; otherwise the file is
// marked damaged (a link read from the file named a record that is not
// there) and the caller does without it.
bool RecordIsLinked(int table, int16_t recno);
void ClearFileDamage();

// Set while a save runs: Cancel in the file-error alert then stops the save
// only, keeping the unsaved changes and the program running.
extern uint8_t SaveInProgress;

// Told of every RecordChanged while a program window may show the record
// (the window layer's watch tables fill it); null: no window is watching.
extern void (*RecordChangeWatcher)(int16_t changeCode, int16_t recno);

// Blocks the file will need at the next save when `table` holds `extra`
// more records than now: 1 + map blocks + data blocks.
int32_t ProjectedFileBlocks(int table, int32_t extra);
