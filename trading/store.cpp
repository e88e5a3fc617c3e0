// store.cpp -- reading and changing single fields of records, announced.
#include "trading/store.h"

#include <cstring>

#include "app/lists.h"
#include "app/recorduse.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/deferred.h"
#include "platform/strutil.h"

// Moves single values between callers and the bytes of table records, and keeps number-ordered
// chains in step with their lists. Reads copy the value out between BeginRecordUse and
// EndRecordUse, so nothing returned points into a record. Record writes first ask TableHoldsRecord
// and do nothing for a missing record, then announce the change before releasing. The chain
// functions change the links first, then the header's ends, then the list, and post the list
// change last.
int16_t StoredWord(int table, int16_t recno, int offset) {
    RecordUse use;
    if (!BeginRecordUse(table, recno, &use)) return 0;
    int16_t value = RecordWord(use, offset);
    EndRecordUse(&use);
    return value;
}

double StoredDouble(int table, int16_t recno, int offset) {
    RecordUse use;
    if (!BeginRecordUse(table, recno, &use)) return 0;
    double value = RecordDouble(use, offset);
    EndRecordUse(&use);
    return value;
}

// The output is emptied before the lookup, so a missing record gives an empty string. Copying
// stops at the first zero byte or after room - 1 characters, so a field that fills its room still
// ends up terminated.
void StoredText(int table, int16_t recno, int offset, int room, char* out) {
    out[0] = 0;
    RecordUse use;
    if (!BeginRecordUse(table, recno, &use)) return;
    int n = 0;
    const char* at = reinterpret_cast<const char*>(use.bytes + offset);
    while (n < room - 1 && n < kMaxStringChars && at[n] != 0) {
        out[n] = at[n];
        ++n;
    }
    out[n] = 0;
    EndRecordUse(&use);
}

void StoredBytes(int table, int16_t recno, int offset, int n, uint8_t* out) {
    std::memset(out, 0, size_t(n));
    RecordUse use;
    if (!BeginRecordUse(table, recno, &use)) return;
    std::memcpy(out, use.bytes + offset, size_t(n));
    EndRecordUse(&use);
}

void StoreWord(int table, int16_t recno, int offset, int16_t value, int16_t changeCode) {
    if (!TableHoldsRecord(table, recno)) return;
    Handle r = GetRecord(table, recno);
    PutInt16LE(r + offset, value);
    RecordChanged(changeCode, recno);
    ReleaseRecord(table, recno);
}

void StoreDouble(int table, int16_t recno, int offset, double value, int16_t changeCode) {
    if (!TableHoldsRecord(table, recno)) return;
    Handle r = GetRecord(table, recno);
    PutDoubleLE(r + offset, value);
    RecordChanged(changeCode, recno);
    ReleaseRecord(table, recno);
}

void StoreText(int table, int16_t recno, int offset, int room, const char* text, int16_t changeCode) {
    if (!TableHoldsRecord(table, recno)) return;
    Handle r = GetRecord(table, recno);
    std::memset(r + offset, 0, size_t(room));
    size_t n = std::strlen(text);
    // Clearing the whole room first and copying at most room - 1 bytes keeps a final zero: with
    // room 6, "kilogram" is stored as "kilog" and a zero.
    if (n > size_t(room - 1)) n = size_t(room - 1);
    std::memcpy(r + offset, text, n);
    RecordChanged(changeCode, recno);
    ReleaseRecord(table, recno);
}

bool TableHoldsRecord(int table, int16_t recno) {
    // The range test must come before Tables[table] is indexed.
    if (recno <= 0 || table < 1 || table > kTableCount || !DataFileIsOpen()) return false;
    if (!Tables[table].loaded) {
        OpenTable(table);
        CloseTable(table);
    }
    bool found = false;
    FindRecordEntry(table, recno, &found);
    return found;
}

double HeaderDouble(int table, int offset) { return GetDoubleLE(TableHeaderRecord(table) + offset); }

void SetHeaderDouble(int table, int offset, double value, int16_t changeCode) {
    PutDoubleLE(TableHeaderRecord(table) + offset, value);
    // Record number 0 denotes the header here; ordinary records are numbered from 1.
    RecordChanged(changeCode, 0);
}

void SetHeaderWordAnnounced(int table, int offset, int16_t value, int16_t changeCode) {
    SetHeaderWord(table, offset, value);
    RecordChanged(changeCode, 0);
}

void LinkInNumberOrder(const NumberOrderChain& chain, int16_t position, int16_t record) {
    EnsureListBuilt(chain.list);
    // Both neighbours are read before the insertion shifts the list. With 4, 9 listed, putting 7
    // at position 1 finds 4 and 9, so neither header end changes; at position 0 it finds 0 and 4,
    // and 7 becomes the first.
    int16_t previous = position > 0 ? ListRecord(chain.list, int16_t(position - 1)) : int16_t(0);
    int16_t next = ListRecord(chain.list, position);
    LinkIntoChain(chain.table, previous, record, next, chain.nextLink, chain.nextCode);
    if (previous == 0) SetHeaderWordAnnounced(chain.table, chain.headerFirst, record, chain.firstCode);
    if (next == 0) SetHeaderWordAnnounced(chain.table, chain.headerLast, record, chain.lastCode);
    InsertInList(chain.list, record, position);
    PostDeferred(QueueListChanged, chain.list);
}

void UnlinkFromNumberOrder(const NumberOrderChain& chain, int16_t record) {
    int16_t previous = 0, next = 0;
    UnlinkFromChain(chain.table, record, chain.nextLink, chain.nextCode, &previous, &next);
    // Having no previous record isn't enough: the header must also name this record, or unlinking
    // one that isn't the first would overwrite the chain's start. Removing 4 from 4, 7, 9 makes 7
    // the first; removing a sole record sets both ends to 0.
    if (previous == 0 && GetHeaderWord(chain.table, chain.headerFirst) == record) {
        SetHeaderWordAnnounced(chain.table, chain.headerFirst, next, chain.firstCode);
    }
    if (next == 0 && GetHeaderWord(chain.table, chain.headerLast) == record) {
        SetHeaderWordAnnounced(chain.table, chain.headerLast, previous, chain.lastCode);
    }
    RemoveFromList(chain.list, record);
    PostDeferred(QueueListChanged, chain.list);
}
