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
    DirectoryEntry* dir = DirectoryOf(table);
    if (dir == nullptr) return;
    for (int32_t i = 0; i < Tables[table].usedCount; ++i) {
        DisposeAndClear(&dir[i].workingCopy);
        if (dir[i].cacheRef != 0) FreeCachedRecord(&dir[i].cacheRef);
        dir[i].cacheRef = 0;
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

// Reads entries of table t's directory file into `dir` (at most `n`), in
// directory records of 255 entries. False when a read was cancelled.
static bool ReadDirectoryEntries(int table, DirectoryEntry* dir, int32_t n) {
    int file = table + 23;
    for (int32_t r = 0, at = 0; at < n; ++r) {
        if (!RetryFileOperation([&] { ReadFileRecord(file, r, BlockBuffer); })) return false;
        for (int32_t i = 0; i < 255 && at < n; ++i, ++at) {
            dir[at].recordNumber = GetInt16LE(BlockBuffer + 4 * i);
            dir[at].slot = GetInt16LE(BlockBuffer + 4 * i + 2);
        }
    }
    return true;
}

// Numbers strictly rising within 1..32,760; slots 1..n each exactly once.
static bool DirectoryIsSound(const DirectoryEntry* dir, int32_t n) {
    Handle taken = nullptr;
    NewClearedHandleHuge(&taken, n / 8 + 1, kAllowHuge);
    uint8_t* bits = (uint8_t*)taken;
    bool ok = true;
    int16_t before = 0;
    for (int32_t i = 0; ok && i < n; ++i) {
        int16_t number = dir[i].recordNumber;
        int16_t slot = dir[i].slot;
        if (number <= before || number > kMaxRecordsPerTable || slot < 1 || slot > n ||
            (bits[slot >> 3] & (1 << (slot & 7)))) {
            ok = false;
        } else {
            bits[slot >> 3] |= (uint8_t)(1 << (slot & 7));
            before = number;
        }
    }
    DisposHandle(taken);
    return ok;  // n distinct slots in 1..n: none is left without a record
}

bool CheckAllDirectories(DamageReason* reason) {
    for (int t = 1; t <= kTableCount; ++t) {
        int32_t n = LogicalFiles[t].recordCount - 1;
        if (n == 0) continue;
        Handle entries = NewHandleHuge(n * (int32_t)sizeof(DirectoryEntry), kAllowHuge);
        bool read = ReadDirectoryEntries(t, (DirectoryEntry*)entries, n);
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
    if (!ReadDirectoryEntries(table, DirectoryOf(table), n)) {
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
// a record joins it whenever it becomes evictable (ReleaseRecord of a clean
// record is the only way: records are read, created and changed checked
// out or dirty), and the walk drops each member that it finds is not. So a
// member is dropped at most once per joining, and one eviction costs O(1)
// amortised; the record numbers, unlike directory positions, stay put when
// records are created or deleted.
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

void InstallDataFileHooks() {
    gPlatformHooks.ForEachEvictableRecord = ForEachEvictableRecord;
    gPlatformHooks.CloseDataFileHandle = CloseDataFileHandle;
}
