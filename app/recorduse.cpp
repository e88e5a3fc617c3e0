// recorduse.cpp -- holding a record for one short read or change.
#include "app/recorduse.h"

#include <cassert>

#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"

// Looks the record up in its table's directory and notes in `release` whether its bytes must be
// given back. The readers and setters below work straight on those bytes until EndRecordUse clears
// the pointer.
bool BeginRecordUse(int table, int16_t recno, RecordUse* use) {
    *use = RecordUse{table, recno, nullptr, false};
    // The range test has to come before Tables is indexed. A refusal here leaves the file
    // unmarked, unlike a failed lookup below.
    if (recno <= 0 || table < 1 || table > kTableCount || !DataFileIsOpen()) return false;
    if (!Tables[table].loaded) {
        // Loaded for reading when no window holds it; it stays until the
        // purge drops it.
        OpenTable(table);
        CloseTable(table);
    }
    bool found = false;
    int32_t i = FindRecordEntry(table, recno, &found);
    if (!found) {
        MarkFileDamaged(kReadDamageAlert);
        return false;
    }
    DirectoryEntry* entry = DirectoryOf(table) + i;
    if (entry->workingCopy != nullptr) {
        use->bytes = entry->workingCopy;
    } else {
        use->bytes = GetRecord(table, recno);
        // Set only for bytes that GetRecord gave, so EndRecordUse never releases a working copy
        // that belongs to the caller.
        use->release = use->bytes != nullptr;
    }
    return use->bytes != nullptr;
}

void EndRecordUse(RecordUse* use) {
    // After a failed begin, or on a second call, `release` is false and nothing is given back.
    if (use->release) ReleaseRecord(use->table, use->recno);
    use->release = false;
    use->bytes = nullptr;
}

int16_t RecordWord(const RecordUse& use, int offset) {
    // In a 12-byte record offset 10 passes (10 + 2 = 12) and offset 11 fails.
    assert(use.bytes != nullptr && offset + 2 <= RecordSize[use.table]);
    return GetInt16LE(use.bytes + offset);
}

int32_t RecordLong(const RecordUse& use, int offset) {
    assert(use.bytes != nullptr && offset + 4 <= RecordSize[use.table]);
    return GetInt32LE(use.bytes + offset);
}

double RecordDouble(const RecordUse& use, int offset) {
    assert(use.bytes != nullptr && offset + 8 <= RecordSize[use.table]);
    return GetDoubleLE(use.bytes + offset);
}

// For a checked-out record the value lands in the caller's working copy and stays there after
// EndRecordUse.
void SetRecordWord(RecordUse* use, int offset, int16_t value) {
    assert(use->bytes != nullptr && offset + 2 <= RecordSize[use->table]);
    PutInt16LE(use->bytes + offset, value);
}

void SetRecordLong(RecordUse* use, int offset, int32_t value) {
    assert(use->bytes != nullptr && offset + 4 <= RecordSize[use->table]);
    PutInt32LE(use->bytes + offset, value);
}
