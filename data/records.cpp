// records.cpp -- record access: check-out, change notices, creation,
// deletion, the damage check of a record and the file-error loop.
//
// A dirty record lives only in its cache copy until the next save, so a
// dirty entry without one is an internal fault that stops the program; it
// is never read again from the file, which would drop the change.
#include "data/records.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "data/datafile.h"
#include "data/messages.h"
#include "data/tables.h"
#include "platform/alert.h"

uint8_t SaveInProgress = 0;

#ifndef NDEBUG
// Asserted after every record operation: what it touched, always; the
// whole table as well while it is small, and at every 64th operation once
// it is not, so that filling a large table stays linear.
static bool OperationKeptTableValid(int table, int16_t recno) {
    static uint32_t operations = 0;
    const char* why = nullptr;
    bool whole = Tables[table].usedCount <= 1000 || ++operations % 64 == 0;
    bool valid = TableEntryIsValid(table, recno, &why) && (!whole || TableIsValid(table, &why));
    if (!valid) fprintf(stderr, "table %d, record %d: %s\n", table, recno, why);
    return valid;
}
#endif

// Copies made or stored so far: an address that CachedRecordBytes kept
// holds while the count is what it was then.
static uint64_t gCopiesStored = 1;

static void StoreCacheCopy(Handle* source, CacheRef* ref, int32_t size) {
    PutCachedRecord(0, source, ref, size);
    ++gCopiesStored;
}

const uint8_t* CachedRecordBytes(int table, int32_t index) {
    DirectoryEntry& e = DirectoryOf(table)[index];
    if (e.cacheRef == 0) return nullptr;
    if (e.readStamp != gCopiesStored) {
        const uint8_t* bytes = (const uint8_t*)LockCachedRecord(e.cacheRef);
        if (bytes == nullptr) return nullptr;
        UnlockCachedRecord(e.cacheRef);
        e.readBytes = bytes;
        e.readStamp = gCopiesStored;
    }
#ifndef NDEBUG
    // The address kept is where the heap has the copy now.
    if (const void* now = LockCachedRecord(e.cacheRef)) {
        assert(now == e.readBytes);
        UnlockCachedRecord(e.cacheRef);
    }
#endif
    return e.readBytes;
}
void (*RecordChangeWatcher)(int16_t changeCode, int16_t recno) = nullptr;

static DirectoryEntry* EntryOf(int table, int16_t recno) {
    bool found;
    int32_t i = FindRecordEntry(table, recno, &found);
    return found ? DirectoryOf(table) + i : nullptr;
}

bool RecordIsLinked(int table, int16_t recno) {
    bool found = false;
    if (recno > 0 && table >= 1 && table <= kTableCount && Tables[table].loaded && Tables[table].directory != nullptr) {
        FindRecordEntry(table, recno, &found);
    }
    if (!found) MarkFileDamaged(kReadDamageAlert);
    return found;
}

void MarkFileDamaged(int16_t alertId) {
    if (DamagedFlag) return;
    DamagedFlag = 1;
    CautionAlert(alertId);
}

void ClearFileDamage() { DamagedFlag = 0; }

void CheckRecordBytes(const uint8_t* bytes, int16_t recno, int16_t alertId) {
    if (DamagedFlag) return;
    bool bad = bytes == nullptr;
    if (!bad) {
        int16_t kind = GetInt16LE(bytes);
        int16_t own = GetInt16LE(bytes + 2);
        bad = own <= 0 || own != recno || kind < 0 || kind > kMaxRecordKind;
    }
    if (bad) MarkFileDamaged(alertId);
}

void CheckRecordHandle(Handle record, int16_t recno, int16_t alertId) {
    CheckRecordBytes(record == nullptr || HandlePurged(record) ? nullptr : (const uint8_t*)record, recno, alertId);
}

// Reads the record at `slot` into the working copy. Only Cancel followed by
// the program's end stops the loop: the caller needs the record.
static void ReadRecordFromSlot(int table, int16_t slot, Handle copy) {
    for (;;) {
        if (AbortFlag && QuitFlag) FatalError(1109);
        ReadFileRecord(table, slot, copy);
        if (CheckFileError() == 0) break;
    }
}

// The record's working copy, with the table counted as used by the caller.
static Handle FetchRecord(int table, int16_t recno) {
    DirectoryEntry* e = EntryOf(table, recno);
    if (e == nullptr) FatalError(1106);
    if (e->workingCopy != nullptr) FatalError(1144);
    int32_t size = RecordSize[table];
    // The working copy first: its allocation may run the purge, which may
    // drop this very record's clean cache copy.
    Handle copy = NewHandle(size);
    if (copy == nullptr) FatalError(11081);
    if (HandlePurged(copy)) FatalError(11082);
    e = EntryOf(table, recno);
    if (e == nullptr) FatalError(1106);
    if (e->cacheRef != 0) {
        CacheRef ref = e->cacheRef;
        GetCachedRecord(&copy, &ref, size);  // into the copy made: nothing allocated
        e->workingCopy = copy;
        CheckRecordHandle(copy, recno, kReadDamageAlert);
        assert(OperationKeptTableValid(table, recno));
        return copy;
    }
    if (e->dirty || e->slot == 0) {
        DisposHandle(copy);
        FatalError(1107);
    }
    int16_t slot = e->slot;
    e->workingCopy = copy;
    ReadRecordFromSlot(table, slot, copy);
    CacheRef ref = 0;
    StoreCacheCopy(&copy, &ref, size);
    e = EntryOf(table, recno);
    if (e == nullptr) FatalError(1106);
    e->cacheRef = ref;
    e->workingCopy = copy;
    CheckRecordHandle(copy, recno, kReadDamageAlert);
    assert(OperationKeptTableValid(table, recno));
    return copy;
}

// The table counts as used while the record is fetched, so that a purge
// run by one of the fetch's allocations keeps its directory.
Handle GetRecord(int table, int16_t recno) {
    assert(table >= 1 && table <= kTableCount);
    ++Tables[table].users;
    Handle copy = FetchRecord(table, recno);
    --Tables[table].users;
    return copy;
}

void ReleaseRecord(int table, int16_t recno) {
    DirectoryEntry* e = EntryOf(table, recno);
    if (e == nullptr) return;
    if (e->workingCopy == nullptr) FatalError(1141);
    if (HandlePurged(e->workingCopy)) FatalError(1142);
    if (e->cacheRef == 0) FatalError(1143);
    if (e->dirty) {
        CacheRef ref = e->cacheRef;
        Handle copy = e->workingCopy;
        StoreCacheCopy(&copy, &ref, RecordSize[table]);
        e = EntryOf(table, recno);
        if (e == nullptr) FatalError(1106);
        e->cacheRef = ref;
        e->workingCopy = copy;
    }
    DisposeAndClear(&e->workingCopy);
    if (!e->dirty) NoteRecordEvictable(table, recno);
    assert(OperationKeptTableValid(table, recno));
}

// Clears the entry's cache reference and then frees the copy: freeing may
// shrink the record heap's table, which may allocate.
static void FreeEntryCopy(DirectoryEntry* e) {
    CacheRef ref = e->cacheRef;
    e->cacheRef = 0;
    if (ref != 0) FreeCachedRecord(&ref);
}

void ReleaseRecordUncached(int table, int16_t recno) {
    DirectoryEntry* e = EntryOf(table, recno);
    if (e == nullptr) return;
    if (e->dirty) {
        ReleaseRecord(table, recno);
        return;
    }
    if (e->workingCopy == nullptr) FatalError(1141);
    DisposeAndClear(&e->workingCopy);
    FreeEntryCopy(e);
    assert(OperationKeptTableValid(table, recno));
}

void MarkRecordChanged(int table, int16_t recno) {
    assert(table >= 0 && table <= kTableCount);
    DirectoryEntry* e = EntryOf(table, recno);
    if (e != nullptr) e->dirty = 1;
    SetTableChanged(table, 1);
    assert(table == 0 || OperationKeptTableValid(table, recno));
}

void RecordChanged(int16_t changeCode, int16_t recno) {
    MarkRecordChanged(changeCode / kFieldsPerTable, recno);
    if (RecordChangeWatcher != nullptr) RecordChangeWatcher(changeCode, recno);
}

int32_t ProjectedFileBlocks(int table, int32_t extra) {
    int32_t d = 0;
    for (int f = 1; f < kLogicalFileCount; ++f) {
        if (f == kReservedFile) continue;
        int u = f <= kTableCount ? f : f - 23;
        if (!Tables[u].changed && u != table) {
            d += BlockCountOf(f);
            continue;
        }
        int32_t used = Tables[u].loaded ? Tables[u].usedCount : LogicalFiles[u].recordCount - 1;
        if (used < 0) used = 0;
        if (u == table) used += extra;
        int32_t bytes = f <= kTableCount ? (used + 1) * RecordSize[f] : used * 4;
        d += BlocksFor(bytes, kPayloadSize);
    }
    return 1 + MapBlocksFor(d) + d;
}

static void TableName(int table, char* name) { FormatIndString("", "", "", "", kTableNamesList, table, name); }

bool RoomForRecords(int table, int32_t extra) {
    char name[256];
    if (Tables[table].usedCount + extra > kMaxRecordsPerTable) {
        TableName(table, name);
        MessageAlertParam(name, "", "", "", kDataMessagesList, kMsgTableFull);
        AbortFlag = 1;
        return false;
    }
    if (extra > 0 && ProjectedFileBlocks(table, extra) > kMaxBlocks) {
        MessageAlertParam(DataFilePath, "", "", "", kDataMessagesList, kMsgFileFull);
        AbortFlag = 1;
        return false;
    }
    return true;
}

// The checks that come before a new record: the table's and the format's
// limits refuse it; nearing the table's limit warns every ten records.
static bool RoomForNewRecord(int table) {
    if (!RoomForRecords(table, 1)) return false;
    int32_t left = kMaxRecordsPerTable - Tables[table].usedCount;
    if (left <= 300 && left % 10 == 0) {
        char name[256];
        TableName(table, name);
        MessageAlertParam(name, "", "", "", kTableMessagesList, 4);
    }
    return true;
}

bool NewRecord(int table, int16_t kind, int16_t* recno) {
    *recno = 0;
    if (!RoomForNewRecord(table)) return false;
    TableState& t = Tables[table];
    if (t.directory == nullptr) FatalError(1120);
    if (t.usedCount >= t.allocatedCount) GrowTableDirectory(table, t.allocatedCount + 10);
    if (t.directory == nullptr) FatalError(1121);
    int16_t number = t.nextRecordNumber;
    // Every number below `number` is present, so its place is number - 1.
    DirectoryEntry* dir = DirectoryOf(table);
    int32_t at = number - 1;
    memmove(dir + at + 1, dir + at, (t.usedCount - at) * sizeof(DirectoryEntry));
    dir[at] = DirectoryEntry{number, 0, nullptr, 1, 0, nullptr, 0};
    ++t.usedCount;
    UpdateNextRecordNumber(table);
    // Changed before anything is allocated, so that no purge drops the
    // table while its new record has no copy yet.
    SetTableChanged(table, 1);

    Handle fresh = nullptr;
    NewClearedHandle(&fresh, RecordSize[table]);
    if (fresh == nullptr) FatalError(1111);
    PutInt16LE((uint8_t*)fresh, kind);
    PutInt16LE((uint8_t*)fresh + 2, number);
    CacheRef ref = 0;
    StoreCacheCopy(&fresh, &ref, RecordSize[table]);
    DisposHandle(fresh);
    DirectoryEntry* e = EntryOf(table, number);
    if (e == nullptr) FatalError(1121);
    if (ref == 0) FatalError(1154);
    e->cacheRef = ref;
    *recno = number;
    RecordChanged((int16_t)(table * kFieldsPerTable), number);
    assert(OperationKeptTableValid(table, number));
    return true;
}

void DeleteRecord(int table, int16_t recno) {
    bool found;
    int32_t at = FindRecordEntry(table, recno, &found);
    if (!found) FatalError(1112);
    // Changed before anything is freed, so that no purge drops the table
    // under the deletion.
    SetTableChanged(table, 1);
    DirectoryEntry* e = DirectoryOf(table) + at;
    Handle copy = e->workingCopy;
    FreeEntryCopy(e);
    at = FindRecordEntry(table, recno, &found);
    if (!found) FatalError(1112);
    TableState& t = Tables[table];
    DirectoryEntry* dir = DirectoryOf(table);
    memmove(dir + at, dir + at + 1, (t.usedCount - at - 1) * sizeof(DirectoryEntry));
    --t.usedCount;
    memset(dir + t.usedCount, 0, sizeof(DirectoryEntry));
    if (recno < t.nextRecordNumber) t.nextRecordNumber = recno;
    RecordChanged((int16_t)(table * kFieldsPerTable), recno);
    if (copy != nullptr) DisposHandle(copy);
    assert(OperationKeptTableValid(table, recno));
}

int16_t ShowFileErrorAlert(int16_t operation, int16_t error) {
    if (error == 0) return 0;
    char number[16], what[256], cause[256];
    snprintf(number, sizeof number, "%d", error);
    FormatIndString("", "", "", "", kFileOperationsList, operation, what);
    cause[0] = 0;
    if (2 - error >= 1) FormatIndString("", "", "", "", kFileErrorTextsList, 2 - error, cause);
    ParamText("", number, what, cause);
    return NoteAlert(kFileErrorAlert);
}

int16_t CheckFileError() {
    if (LastFileError == 0) return 0;
    // A full disk stops a save at once with its own alert: retrying cannot
    // help until the user has made room.
    if (SaveInProgress && LastFailureWasDiskFull) {
        AbortFlag = 1;
        return LastFileError;
    }
    int16_t hit = ShowFileErrorAlert(FileOperationCode, LastFileError);
    // An alert that could not be shown answers 0; taking it as Retry would
    // loop for ever on a lasting fault, so it counts as Cancel.
    if (hit != 1) {
        AbortFlag = 1;
        if (!SaveInProgress) {
            QuitFlag = 1;
            UnsavedChangesFlag = 0;
        }
    }
    return LastFileError;
}
