// tables.h -- the 22 tables: their directories, users, changed flags and
// header records.
//
// On disk table t is its record file (logical file t; slot 0 the header
// record, slots 1..n the records) and its directory file (t + 23) of
// 4-byte entries {int16 record number, int16 slot} in ascending record
// number, 255 to a 1020-byte directory record.
//
// In memory a loaded table has a directory of DirectoryEntry sorted by
// ascending record number, each naming the record's slot and its copies.
#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/recordheap.h"

enum TableNumber : int16_t {
    kSettingsTable = 1, kTextTable = 2, kJournalTextTable = 3, kAccountsTable = 4,
    kItemsTable = 5, kItemHistoryTable = 6, kJournalLinesTable = 7, kRecurringJournalTable = 8,
    kJobAllocationsTable = 9, kCalendarTable = 10, kCardsTable = 11, kCardHistoryTable = 12,
    kJobsTable = 13, kSpareTable = 14, kInvoicesTable = 15, kInvoiceLinesTable = 16,
    kItemQuantityTable = 17, kAddressTextTable = 18, kVatBreakdownTable = 19,
    kListEntriesTable = 20, kRecurringInvoicesTable = 21, kRecurringInvoiceLinesTable = 22,
};

constexpr int16_t kMaxRecordsPerTable = 32760;
constexpr int16_t kMaxDirectoryEntries = 32767;

struct DirectoryEntry {
    int16_t  recordNumber;  // 1 .. 32,760
    int16_t  slot;          // slot in the record file; 0 = not yet saved
    Handle   workingCopy;   // while checked out, else null
    uint8_t  dirty;         // the cached copy differs from the file
    CacheRef cacheRef;      // copy in the record heap, 0 = none
    // Where the cache copy lay when it was last read in place, and the
    // count of copies made then (CachedRecordBytes, records.h).
    const uint8_t* readBytes;
    uint64_t readStamp;
    // A dirty entry always has a cache copy: the purge and the record heap
    // drop only clean copies that nobody has checked out.
};

struct TableState {
    uint8_t  loaded;
    int16_t  users;
    uint8_t  changed;
    Handle   directory;        // DirectoryEntry[allocatedCount]
    int16_t  usedCount;
    int16_t  allocatedCount;
    int16_t  nextRecordNumber; // lowest number not in the directory
    // Entries 0 .. usedCount-1 are in use, in strictly ascending record
    // number, so entry i holds a number of at least i + 1.
    //
    // An allocation may purge and move a directory; re-find the entry.
    // A directory moves when it grows (NewRecord), and the purge may drop
    // the directory of an idle table; any allocation, of any size and for
    // any purpose, may run the purge. So a DirectoryEntry* or an index
    // kept across an allocation is stale: after one, find the entry again
    // by its record number (FindRecordEntry) and check that it is there.
};

extern TableState Tables[23];          // index 0: changed flag only
extern uint8_t UnsavedChangesFlag;     // OR of the 23 changed flags
extern uint8_t DamagedFlag;            // a check failed; saving is refused

DirectoryEntry* DirectoryOf(int table);

int16_t OpenTable(int table);
void CloseTable(int table);
void DiscardTable(int table);
void DiscardAllTables();
bool LoadTableData(int table);
// A changed table that the purge dropped gets its directory back before a
// save writes it, so that its records are carried over; its header record
// keeps the words changed since (true when loaded or nothing to load).
bool LoadTableForSave(int table);
void FreeTableCopies(int table);
void FreeTableDirectory(int table);
void GrowTableDirectory(int table, int32_t entries);
// The index of recno, or where it would be inserted when absent.
int32_t FindRecordEntry(int table, int16_t recno, bool* found);
void UpdateNextRecordNumber(int table);
void SetTableChanged(int table, uint8_t flag);
int16_t RecordIsSaved(int table, int16_t recno);

// Checks the directory file of every table when a file is opened:
// ascending numbers in 1..32,760 and every slot 1..n exactly once.
#include "data/messages.h"
bool CheckAllDirectories(DamageReason* reason);

// The records that the record heap may evict, kept in its walk's order
// (tables.cpp). Every clean entry with a cache copy and no working copy is
// in the set; ReleaseRecord adds a record when it leaves it so, and the
// walk drops those that no longer are.
void NoteRecordEvictable(int table, int16_t recno);
bool RecordMayBeEvicted(int table, int16_t recno);

// --- invariants ------------------------------------------------------------
// What holds of a table between the engine's operations. Debug builds
// assert them after every record operation (records.cpp); the tests check
// TablesAreValid after saves and at the end of each test.
//   not loaded: no users, no directory, no counts;
//   loaded: a directory of exactly allocatedCount entries, usedCount <=
//     allocatedCount <= 32,767, usedCount <= 32,760, users >= 0; the next
//     record number is the lowest one not in use; an unchanged table holds
//     as many records as its record file;
//   each entry: dirty is 0 or 1; dirty implies a cache copy, which lies in
//     a segment of the record heap; a record never saved (slot 0) is
//     dirty; a working copy implies a cache copy; a clean cached record
//     that is not checked out is in the eviction set; any dirty entry
//     marks its table changed;
//   unless the file is marked damaged (then its directory may say
//     anything): record numbers rise strictly within 1..32,760, and slots
//     lie within the record file, each used at most once.
// `why`, when given, names the first rule broken.
bool TableIsValid(int table, const char** why = nullptr);
// The same rules for what one record operation can break, without walking
// the directory: the table's counts and next record number, and the entry
// of `recno` (when present) with its place between its neighbours.
bool TableEntryIsValid(int table, int16_t recno, const char** why = nullptr);
// Every table, and what they share: the record heap holds exactly the
// copies that the directories name, UnsavedChangesFlag is the OR of the
// changed flags (unless the user cancelled a file error, which clears it on
// the way out), and the data file has no free block between saves.
bool TablesAreValid(const char** why = nullptr);

// Gives the platform layer the engine's calls that it makes up into it
// (eviction of clean cached records, closing the file on a fatal error).
void InstallDataFileHooks();

// --- header records ---------------------------------------------------
// The header record (slot 0) of each table, read when the table loads and
// written back whole when it is saved. Offsets are within the record.
uint8_t* TableHeaderRecord(int table);
int16_t GetHeaderWord(int table, int offset);
void SetHeaderWord(int table, int offset, int16_t value);
int32_t GetHeaderLong(int table, int offset);
void SetHeaderLong(int table, int offset, int32_t value);
// Sets every header record to zero, before a file is opened or created.
void ClearTableHeaders();

// Header fields named by the other layers.
constexpr int kCompanyRecordWord = 4;            // table 1
constexpr int kWindowPlacementRecordWord = 6;
constexpr int kReportSettingsRecordWord = 8;
constexpr int kVatCodeTableRecordWord = 10;
constexpr int kBooksStartDateLong = 4;           // table 4 (also ConversionDate)
constexpr int kConversionDateLong = kBooksStartDateLong;
constexpr int kAccountTreeRootWord = 8;
constexpr int kAccountTreeSecondRootWord = 10;
constexpr int kAccountClassHeadsWords = 12;      // 9 words
constexpr int kFirstAccountByNameWord = 34;
constexpr int kLastAccountByNameWord = 36;
constexpr int kLinkedAccountTableWords = 38;     // 29 words
constexpr int kLinkedRolesAssignedLong = 96;
