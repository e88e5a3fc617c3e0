// tables.cpp -- loading, counting, finding and dropping tables.
//
// A table loads on its first OpenTable and stays loaded after its last
// user leaves, until a purge or a discard drops it. Loading reads the
// directory file and the header record; the records themselves are read
// on their first GetRecord (records.cpp).
#include "data/tables.h"

#include <cstring>

#include "data/datafile.h"
#include "data/records.h"
#include "platform/alert.h"
#include "platform/globals.h"
#include "platform/hooks.h"

TableState Tables[23];
uint8_t UnsavedChangesFlag = 0;
uint8_t DamagedFlag = 0;

static void ForgetEvictableRecords(int table);

static uint8_t gHeaders[23][kPayloadSize];
static uint8_t gHeaderRead[23];  // the header buffer holds what the file said

DirectoryEntry* DirectoryOf(int table) { return (DirectoryEntry*)Tables[table].directory; }

uint8_t* TableHeaderRecord(int table) { return gHeaders[table]; }
int16_t GetHeaderWord(int table, int offset) { return GetInt16LE(gHeaders[table] + offset); }
void SetHeaderWord(int table, int offset, int16_t value) { PutInt16LE(gHeaders[table] + offset, value); }
int32_t GetHeaderLong(int table, int offset) { return GetInt32LE(gHeaders[table] + offset); }
void SetHeaderLong(int table, int offset, int32_t value) { PutInt32LE(gHeaders[table] + offset, value); }
void ClearTableHeaders() {
    memset(gHeaders, 0, sizeof gHeaders);
    memset(gHeaderRead, 0, sizeof gHeaderRead);
}

void SetTableChanged(int table, uint8_t flag) {
    Tables[table].changed = flag;
    uint8_t any = 0;
    for (const TableState& t : Tables) any |= t.changed;
    UnsavedChangesFlag = any;
}

void FreeTableCopies(int table) {
    // Freeing a copy may shrink the record heap's table, which may
    // allocate: the directory is found again for every entry.
    for (int32_t i = 0; DirectoryOf(table) != nullptr && i < Tables[table].usedCount; ++i) {
        DirectoryEntry& e = DirectoryOf(table)[i];
        DisposeAndClear(&e.workingCopy);
        CacheRef ref = e.cacheRef;
        e.cacheRef = 0;
        if (ref != 0) FreeCachedRecord(&ref);
    }
}

void FreeTableDirectory(int table) {
    TableState& t = Tables[table];
    ForgetEvictableRecords(table);
    DisposeAndClear(&t.directory);
    t.usedCount = 0;
    t.allocatedCount = 0;
    t.nextRecordNumber = 0;
}

void GrowTableDirectory(int table, int32_t entries) {
    TableState& t = Tables[table];
    if (entries > kMaxDirectoryEntries) entries = kMaxDirectoryEntries;
    int32_t old = t.directory == nullptr ? 0 : t.allocatedCount;
    if (t.directory == nullptr) {
        t.directory = NewHandleHuge(entries * (int32_t)sizeof(DirectoryEntry), kAllowHuge);
    } else {
        SetHandleSizeHuge(&t.directory, entries * (int32_t)sizeof(DirectoryEntry), kAllowHuge);
    }
    if (t.directory == nullptr) FatalError(1105);
    if (entries > old) memset(DirectoryOf(table) + old, 0, (entries - old) * sizeof(DirectoryEntry));
    t.allocatedCount = (int16_t)entries;
}

int32_t FindRecordEntry(int table, int16_t recno, bool* found) {
    *found = false;
    const TableState& t = Tables[table];
    const DirectoryEntry* dir = DirectoryOf(table);
    if (dir == nullptr) return 0;
    int32_t h = (recno < t.usedCount ? recno : t.usedCount) - 1;
    if (h < 0) return 0;
    // Numbers rise by at least one per entry, so recno cannot lie further
    // back than the gap between the entry at h and recno.
    int32_t l = h - (dir[h].recordNumber - recno);
    if (l < 0) l = 0;
    if (l > h) l = h;
    while (l <= h) {
        int32_t middle = (l + h) / 2;
        int16_t n = dir[middle].recordNumber;
        if (n == recno) {
            *found = true;
            return middle;
        }
        if (n < recno) {
            l = middle + 1;
        } else {
            h = middle - 1;
        }
    }
    return l;
}

void UpdateNextRecordNumber(int table) {
    TableState& t = Tables[table];
    const DirectoryEntry* dir = DirectoryOf(table);
    int32_t n = t.usedCount;
    if (n == 0) {
        t.nextRecordNumber = 1;
        return;
    }
    if (dir[n - 1].recordNumber == n) {
        t.nextRecordNumber = (int16_t)(n + 1);
        return;
    }
    int32_t hint = t.nextRecordNumber;
    if (!(hint >= 1 && hint <= n + 1 && dir[hint - 1].recordNumber == hint)) hint = 1;
    while (hint <= n && dir[hint - 1].recordNumber == hint) ++hint;
    t.nextRecordNumber = (int16_t)hint;
}

int16_t RecordIsSaved(int table, int16_t recno) {
    bool found;
    int32_t i = FindRecordEntry(table, recno, &found);
    return found && DirectoryOf(table)[i].slot != 0 ? 1 : 0;
}

// Reads entries of table t's directory file into *entries (at most `n`),
// in directory records of 255 entries. False when a read was cancelled.
// A failed read shows an alert, which allocates: the entries are found
// again after each read.
static bool ReadDirectoryEntries(int table, const Handle* entries, int32_t n) {
    int file = table + 23;
    for (int32_t r = 0, at = 0; at < n; ++r) {
        if (!RetryFileOperation([&] { ReadFileRecord(file, r, BlockBuffer); })) return false;
        DirectoryEntry* dir = (DirectoryEntry*)*entries;
        for (int32_t i = 0; i < 255 && at < n; ++i, ++at) {
            dir[at].recordNumber = GetInt16LE(BlockBuffer + 4 * i);
            dir[at].slot = GetInt16LE(BlockBuffer + 4 * i + 2);
        }
    }
    return true;
}

// Scratch bit sets of the checks, kept here so that checking allocates
// nothing (an allocation could purge what is being checked).
static uint64_t gSlotsSeen[(kMaxDirectoryEntries + 1) / 64];
static uint64_t gHeapSegments[65536 / 64];

static bool TestAndSetBit(uint64_t* bits, uint32_t n) {
    bool was = (bits[n >> 6] >> (n & 63) & 1) != 0;
    bits[n >> 6] |= 1ull << (n & 63);
    return was;
}

static bool BitIsSet(const uint64_t* bits, uint32_t n) { return (bits[n >> 6] >> (n & 63) & 1) != 0; }

// Numbers strictly rising within 1..32,760; slots within lowest..highest,
// none but 0 twice.
static bool NumberingIsSound(const DirectoryEntry* dir, int32_t n, int32_t lowest, int32_t highest) {
    memset(gSlotsSeen, 0, sizeof gSlotsSeen);
    int16_t before = 0;
    for (int32_t i = 0; i < n; ++i) {
        int16_t number = dir[i].recordNumber;
        int16_t slot = dir[i].slot;
        if (number <= before || number > kMaxRecordsPerTable || slot < lowest || slot > highest) return false;
        if (slot != 0 && TestAndSetBit(gSlotsSeen, (uint32_t)slot)) return false;
        before = number;
    }
    return true;
}

// As a directory file must be: slots 1..n each exactly once (n distinct
// slots in 1..n leave none without a record).
static bool DirectoryIsSound(const DirectoryEntry* dir, int32_t n) { return NumberingIsSound(dir, n, 1, n); }

bool CheckAllDirectories(DamageReason* reason) {
    for (int t = 1; t <= kTableCount; ++t) {
        int32_t n = LogicalFiles[t].recordCount - 1;
        if (n == 0) continue;
        Handle entries = NewHandleHuge(n * (int32_t)sizeof(DirectoryEntry), kAllowHuge);
        bool read = ReadDirectoryEntries(t, &entries, n);
        bool sound = read && DirectoryIsSound((const DirectoryEntry*)entries, n);
        DisposHandle(entries);
        if (!read) {
            *reason = kDamageFileError;
            return false;
        }
        if (!sound) {
            *reason = kDamageDirectory;
            return false;
        }
    }
    return true;
}

// Reads the directory, and the header record unless `keepHeader` and it
// has been read before.
static bool LoadDirectoryAndHeader(int table, bool keepHeader) {
    TableState& t = Tables[table];
    int32_t n = LogicalFiles[table].recordCount - 1;
    if (n < 0) n = 0;
    GrowTableDirectory(table, n + 10);
    if (!ReadDirectoryEntries(table, &t.directory, n)) {
        FreeTableDirectory(table);
        return false;
    }
    t.usedCount = (int16_t)n;
    t.nextRecordNumber = 1;
    UpdateNextRecordNumber(table);
    if (!RetryFileOperation([&] { ReadFileRecord(table, 0, BlockBuffer); })) {
        FreeTableDirectory(table);
        return false;
    }
    if (!keepHeader || !gHeaderRead[table]) memcpy(gHeaders[table], BlockBuffer, RecordSize[table]);
    gHeaderRead[table] = 1;
    if (!DamagedFlag && !DirectoryIsSound(DirectoryOf(table), n)) MarkFileDamaged(kReadDamageAlert);
    return true;
}

bool LoadTableData(int table) {
    FreeTableCopies(table);
    FreeTableDirectory(table);
    SetTableChanged(table, 0);
    return LoadDirectoryAndHeader(table, false);
}

bool LoadTableForSave(int table) {
    if (Tables[table].loaded || LogicalFiles[table].recordCount < 1) return true;
    if (!LoadDirectoryAndHeader(table, true)) return false;
    Tables[table].loaded = 1;
    return true;
}

int16_t OpenTable(int table) {
    TableState& t = Tables[table];
    if (!t.loaded) {
        if (!LoadTableData(table)) {
            char name[256];
            FormatIndString("", "", "", "", kTableNamesList, table, name);
            char text[256];
            FormatIndString(name, "", "", "", kTableMessagesList, 2, text);
            FatalErrorText(text);
        }
        t.loaded = 1;
    }
    ++t.users;
    return 1;
}

void CloseTable(int table) {
    if (--Tables[table].users < 0) FatalError(1110);
}

void DiscardTable(int table) {
    TableState& t = Tables[table];
    if (t.loaded) {
        t.loaded = 0;
        t.users = 0;
        FreeTableCopies(table);
        FreeTableDirectory(table);
    }
    SetTableChanged(table, 0);
}

void DiscardAllTables() {
    for (int t = 1; t <= kTableCount; ++t) DiscardTable(t);
}

// --- the records that may be evicted -------------------------------------
//
// The record heap evicts the first clean cached copy that no GetRecord
// holds, walking the loaded tables 1 to 22 and each directory in order.
// Record numbers rise with the directory, so that order is the order of
// (table, record number), and the set below keeps it without walking:
// one bit per record number of each table, a word of summary bits per
// table (which words are not empty) and one bit per table.
//
// The set holds every record that may be evicted (a clean entry with a
// cache copy and no working copy), and perhaps records that no longer may:
// a record joins it whenever it becomes evictable, and the walk drops each
// member that it finds is not. ReleaseRecord of a clean record is the only
// way in: records are read and changed checked out, and created dirty; a
// save clears dirty bytes only of records whose copies it then frees, or
// puts them back when it fails. So a member is dropped at most once per
// joining, and one eviction costs O(1) amortised; record numbers, unlike
// directory positions, stay put when records are created or deleted.
constexpr int kEvictableWords = (kMaxDirectoryEntries + 1) / 64;  // 512
static uint64_t gEvictable[kTableCount + 1][kEvictableWords];
static uint64_t gEvictableSummary[kTableCount + 1][kEvictableWords / 64];
static uint32_t gEvictableTables;  // bit t: table t has a member

void NoteRecordEvictable(int table, int16_t recno) {
    if (recno <= 0) return;
    int word = recno >> 6;
    gEvictable[table][word] |= 1ull << (recno & 63);
    gEvictableSummary[table][word >> 6] |= 1ull << (word & 63);
    gEvictableTables |= 1u << table;
}

bool RecordMayBeEvicted(int table, int16_t recno) {
    return recno > 0 && (gEvictable[table][recno >> 6] >> (recno & 63) & 1) != 0;
}

static void DropEvictable(int table, int16_t recno) {
    int word = recno >> 6;
    if ((gEvictable[table][word] &= ~(1ull << (recno & 63))) != 0) return;
    if ((gEvictableSummary[table][word >> 6] &= ~(1ull << (word & 63))) != 0) return;
    for (uint64_t summary : gEvictableSummary[table]) {
        if (summary != 0) return;
    }
    gEvictableTables &= ~(1u << table);
}

static void ForgetEvictableRecords(int table) {
    memset(gEvictable[table], 0, sizeof gEvictable[table]);
    memset(gEvictableSummary[table], 0, sizeof gEvictableSummary[table]);
    gEvictableTables &= ~(1u << table);
}

// The first member in (table, record number) order; false when empty.
static bool FirstEvictable(int* table, int16_t* recno) {
    if (gEvictableTables == 0) return false;
    int t = __builtin_ctz(gEvictableTables);
    for (int s = 0; s < kEvictableWords / 64; ++s) {
        uint64_t summary = gEvictableSummary[t][s];
        if (summary == 0) continue;
        int word = s * 64 + __builtin_ctzll(summary);
        *table = t;
        *recno = (int16_t)(word * 64 + __builtin_ctzll(gEvictable[t][word]));
        return true;
    }
    return false;  // a table bit without a summary bit: the set keeps both
}

// Calls `visit` with the cache reference of each evictable record in the
// walk's order until it answers true. `visit` frees the copy and may
// allocate, which may purge and move a directory: the entry is found again
// for each member.
static bool ForEachEvictableRecord(bool (*visit)(uint32_t* cacheRef, void* context), void* context) {
    int t;
    int16_t recno;
    while (FirstEvictable(&t, &recno)) {
        DropEvictable(t, recno);
        if (!Tables[t].loaded || Tables[t].directory == nullptr) continue;
        bool found;
        int32_t i = FindRecordEntry(t, recno, &found);
        if (!found) continue;
        DirectoryEntry& e = DirectoryOf(t)[i];
        if (e.dirty || e.cacheRef == 0 || e.workingCopy != nullptr) continue;
        if (visit(&e.cacheRef, context)) return true;
    }
    return false;
}

// --- invariants ------------------------------------------------------------

// The record heap's table, as recordheap.h draws it: 8 bytes a segment,
// its global handle at +0 and its use count at +2.
static uint16_t HeapSegmentAt(int i, int field) {
    uint16_t v;
    memcpy(&v, RecordHeap + 8 * i + field, 2);
    return v;
}

static void NoteHeapSegments() {
    memset(gHeapSegments, 0, sizeof gHeapSegments);
    for (int i = 0; i < RecordHeapSegments; ++i) TestAndSetBit(gHeapSegments, HeapSegmentAt(i, 0));
}

static bool Broken(const char** why, const char* rule) {
    if (why != nullptr) *why = rule;
    return false;
}

static bool UnloadedTableIsValid(const TableState& t, const char** why) {
    if (t.users != 0) return Broken(why, "an unloaded table has users");
    if (t.directory != nullptr || t.usedCount != 0 || t.allocatedCount != 0) {
        return Broken(why, "an unloaded table keeps a directory");
    }
    return true;
}

static bool EntryIsValid(int table, const DirectoryEntry& e, const char** why) {
    if (e.dirty > 1) return Broken(why, "a dirty byte is neither 0 nor 1");
    if (e.dirty && e.cacheRef == 0) return Broken(why, "a dirty record has no cache copy");
    if (e.slot == 0 && !e.dirty) return Broken(why, "a record never saved is clean");
    if (e.workingCopy != nullptr && e.cacheRef == 0) return Broken(why, "a checked-out record has no cache copy");
    if (e.dirty && !Tables[table].changed) return Broken(why, "a dirty record in an unchanged table");
    if (e.cacheRef != 0 && !BitIsSet(gHeapSegments, HIWORD(e.cacheRef))) {
        return Broken(why, "a cache copy lies in no segment of the record heap");
    }
    if (!e.dirty && e.cacheRef != 0 && e.workingCopy == nullptr && !RecordMayBeEvicted(table, e.recordNumber)) {
        return Broken(why, "a clean cached record is missing from the eviction set");
    }
    return true;
}

// With numbers rising, 1..n - 1 are all present exactly when entry n - 2
// holds n - 1.
static bool NextNumberIsLowestFree(const TableState& t, const DirectoryEntry* dir) {
    int32_t next = t.nextRecordNumber;
    if (next < 1 || next > t.usedCount + 1) return false;
    if (next > 1 && dir[next - 2].recordNumber != next - 1) return false;
    return next - 1 == t.usedCount || dir[next - 1].recordNumber != next;
}

// The table's counts, without its entries.
static bool TableCountsAreValid(int table, const char** why) {
    const TableState& t = Tables[table];
    if (t.directory == nullptr) return Broken(why, "a loaded table has no directory");
    if (t.users < 0) return Broken(why, "a table has fewer than no users");
    if (t.usedCount < 0 || t.usedCount > t.allocatedCount || t.allocatedCount > kMaxDirectoryEntries ||
        t.usedCount > kMaxRecordsPerTable) {
        return Broken(why, "the directory's counts are out of range");
    }
    if (GetHandleSize(t.directory) != t.allocatedCount * (int32_t)sizeof(DirectoryEntry)) {
        return Broken(why, "the directory's block does not hold its allocated count");
    }
    int32_t filed = LogicalFiles[table].recordCount - 1;
    if (!t.changed && t.usedCount != (filed > 0 ? filed : 0)) {
        return Broken(why, "an unchanged table holds another number of records than its file");
    }
    // What the file said (the numbers) may be anything in a damaged file.
    if (!DamagedFlag && !NextNumberIsLowestFree(t, DirectoryOf(table))) {
        return Broken(why, "the next record number is not the lowest free one");
    }
    return true;
}

static bool LoadedTableIsValid(int table, const char** why) {
    if (!TableCountsAreValid(table, why)) return false;
    const TableState& t = Tables[table];
    const DirectoryEntry* dir = DirectoryOf(table);
    for (int32_t i = 0; i < t.usedCount; ++i) {
        if (!EntryIsValid(table, dir[i], why)) return false;
    }
    if (!DamagedFlag && !NumberingIsSound(dir, t.usedCount, 0, LogicalFiles[table].recordCount - 1)) {
        return Broken(why, "record numbers do not rise within 1..32,760, or slots lie outside the record file or twice");
    }
    return true;
}

// Starts a check of one table: its flags, and the record heap's segments
// noted for EntryIsValid. True when the table is loaded and its directory
// is to be checked; otherwise *valid is the answer.
static bool BeginTableCheck(int table, bool* valid, const char** why) {
    *valid = false;
    if (table < 1 || table > kTableCount) return Broken(why, "no such table");
    const TableState& t = Tables[table];
    if (t.loaded > 1 || t.changed > 1) return Broken(why, "a table's flags are neither 0 nor 1");
    if (!t.loaded) {
        *valid = UnloadedTableIsValid(t, why);
        return false;
    }
    NoteHeapSegments();
    return true;
}

bool TableIsValid(int table, const char** why) {
    bool valid;
    return BeginTableCheck(table, &valid, why) ? LoadedTableIsValid(table, why) : valid;
}

bool TableEntryIsValid(int table, int16_t recno, const char** why) {
    bool valid;
    if (!BeginTableCheck(table, &valid, why)) return valid;
    if (!TableCountsAreValid(table, why)) return false;
    bool found;
    int32_t i = FindRecordEntry(table, recno, &found);
    const DirectoryEntry* dir = DirectoryOf(table);
    if (found && !EntryIsValid(table, dir[i], why)) return false;
    // The entries about its place (where it is, or was before a deletion)
    // rise, and their slots fit the record file.
    int32_t used = Tables[table].usedCount;
    int32_t from = i > 0 ? i - 1 : 0;
    int32_t to = i + 1 < used ? i + 1 : used - 1;
    if (DamagedFlag || to < from) return true;
    if (!NumberingIsSound(dir + from, to - from + 1, 0, LogicalFiles[table].recordCount - 1)) {
        return Broken(why, "record numbers do not rise about the record, or a slot there does not fit");
    }
    return true;
}

bool TablesAreValid(const char** why) {
    uint8_t anyChanged = Tables[0].changed;
    int32_t copies = 0;
    for (int t = 1; t <= kTableCount; ++t) {
        if (!TableIsValid(t, why)) return false;
        anyChanged |= Tables[t].changed;
        for (int32_t i = 0; i < Tables[t].usedCount; ++i) copies += DirectoryOf(t)[i].cacheRef != 0;
    }
    if (UnsavedChangesFlag != anyChanged && !QuitFlag) {
        return Broken(why, "UnsavedChangesFlag is not the OR of the changed flags");
    }
    int32_t counted = 0;
    for (int i = 0; i < RecordHeapSegments; ++i) counted += HeapSegmentAt(i, 2);
    if (counted != copies) return Broken(why, "the record heap holds other copies than the directories name");
    return true;
}

void InstallDataFileHooks() {
    gPlatformHooks.ForEachEvictableRecord = ForEachEvictableRecord;
    gPlatformHooks.CloseDataFileHandle = CloseDataFileHandle;
}
