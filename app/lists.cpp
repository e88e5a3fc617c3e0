// lists.cpp -- the four list tables, the array primitives and the list
// operations, and BuildList.
//
// Growth: a full array grows by half its size (at least kListGrowthStep
// entries, never beyond kMaxListEntries), so a list of thousands is built
// in linear time; a built list is compacted to its count. The capacity is
// then taken from the size the storage really has, so an array never
// believes in room it lacks. A full array at the limit does not grow: the
// entry is dropped and ListOverflow set, and so it is when the storage did
// not grow. Every path that adds entries (insert, append, append of a
// whole array) keeps the list within kMaxListEntries the same way.
//
// BuildList, for one kind:
//   ListOverflow cleared, ListInUse kept, NewList
//   -> the record filter and the report sort keys kept and emptied
//   -> the kind's builder fills the list
//   -> CompactList; sorted by the builder's keys, if any (in use meanwhile)
//   -> the filter and keys put back; overflow alert; refresh marks of the
//      windows that show the kind cleared; ListInUse put back.
// A build inside another build (a builder that needs a second list) puts
// back the outer build's filter, sort keys and ListOverflow too.
#include "app/lists.h"

#include <cassert>
#include <cstring>

#include "app/framework.h"
#include "app/listsort.h"
#include "app/recordfilter.h"
#include "platform/alert.h"

Handle ListStorage[kListKinds] = {};
int16_t ListCount[kListKinds] = {};
int16_t ListCapacity[kListKinds] = {};
uint8_t ListInUse[kListKinds] = {};
uint8_t ListOverflow = 0;

namespace {

constexpr int16_t kListMessages = 20079;
constexpr int16_t kListFullMessage = 2;

bool ValidKind(int16_t kind) { return kind >= 0 && kind < kListKinds; }

int16_t* Entries(Handle storage) { return reinterpret_cast<int16_t*>(storage); }

// The entries the storage really holds.
int16_t RoomOf(Handle storage) {
    int32_t room = GetHandleSize(storage) / 2;
    return int16_t(room > kMaxListEntries ? kMaxListEntries : room);
}

// Makes room for one more entry; false (ListOverflow set) when there is
// none to be had.
bool RoomForOne(Handle* storage, int16_t count, int16_t* capacity) {
    if (count < *capacity) return true;
    if (*capacity >= kMaxListEntries || count >= kMaxListEntries) {
        ListOverflow = 1;
        return false;
    }
    // A list of thousands grows by half its size, so that building it
    // copies each entry a few times only; the list is compacted to its
    // count when it is built.
    int32_t step = *capacity / 2 > kListGrowthStep ? *capacity / 2 : kListGrowthStep;
    int32_t wanted = *capacity + step > kMaxListEntries ? kMaxListEntries : *capacity + step;
    SetHandleSize(storage, wanted * 2);
    *capacity = RoomOf(*storage);
    if (count < *capacity) return true;
    ListOverflow = 1;
    return false;
}

// Runs `grow` with the list (and, when given, a second list) marked in
// use, and puts the marks back.
template <typename Grow>
void WhileInUse(int16_t kind, int16_t other, Grow grow) {
    uint8_t kept = ListInUse[kind];
    uint8_t otherKept = other >= 0 ? ListInUse[other] : 0;
    ListInUse[kind] = 1;
    if (other >= 0) ListInUse[other] = 1;
    grow();
    if (other >= 0) ListInUse[other] = otherKept;
    ListInUse[kind] = kept;
}

ListBuilder gBuilders[kListKinds] = {};
// Builds under way: a builder may build another list on the way.
int16_t gBuildDepth = 0;

}  // namespace

// --- array primitives ----------------------------------------------------------------

void AppendToArray(Handle* storage, int16_t* count, int16_t* capacity, int16_t value) {
    InsertInArray(storage, count, capacity, value, *count);
}

void InsertInArray(Handle* storage, int16_t* count, int16_t* capacity, int16_t value, int16_t index) {
    assert(*count >= 0 && *count <= *capacity);
    if (!RoomForOne(storage, *count, capacity)) return;
    if (index < 0) index = 0;
    if (index > *count) index = *count;
    int16_t* e = Entries(*storage);
    BlockMove(e + index, e + index + 1, int32_t(*count - index) * 2);
    e[index] = value;
    ++*count;
}

void RemoveAtIndex(Handle storage, int16_t* count, int16_t index) {
    if (storage == nullptr || index < 0 || index >= *count) return;
    int16_t* e = Entries(storage);
    BlockMove(e + index + 1, e + index, int32_t(*count - index - 1) * 2);
    --*count;
}

void RemoveValue(Handle storage, int16_t* count, int16_t value) {
    RemoveAtIndex(storage, count, FindInArray(storage, *count, value));
}

int16_t FindInArray(Handle storage, int16_t count, int16_t value) {
    if (storage == nullptr) return -1;
    const int16_t* e = Entries(storage);
    for (int16_t i = int16_t(count - 1); i >= 0; --i) {
        if (e[i] == value) return i;
    }
    return -1;
}

bool IsInArray(Handle storage, int16_t count, int16_t value) { return FindInArray(storage, count, value) >= 0; }

void AppendArray(const int16_t* source, int16_t n, Handle* storage, int16_t* count, int16_t* capacity) {
    if (n <= 0 || source == nullptr) return;
    int32_t wanted = int32_t(*count) + n;
    if (wanted > kMaxListEntries) {
        ListOverflow = 1;
        wanted = kMaxListEntries;
    }
    if (wanted > *capacity) {
        SetHandleSize(storage, wanted * 2);
        *capacity = RoomOf(*storage);
    }
    if (wanted > *capacity) {
        ListOverflow = 1;
        wanted = *capacity;
    }
    int16_t added = int16_t(wanted - *count);
    if (added <= 0) return;
    BlockMove(source, Entries(*storage) + *count, int32_t(added) * 2);
    *count = int16_t(wanted);
}

void FreeListStorage(Handle* storage, int16_t* count, int16_t* capacity) {
    DisposeAndClear(storage);
    *count = 0;
    *capacity = 0;
}

int16_t ArrayEntry(Handle storage, int16_t count, int16_t index) {
    if (storage == nullptr || index < 0 || index >= count) return 0;
    return Entries(storage)[index];
}

// --- lists by kind --------------------------------------------------------------------

bool ListIsBuilt(int16_t kind) { return ValidKind(kind) && ListStorage[kind] != nullptr; }

void NewList(int16_t kind) {
    assert(ValidKind(kind));
    FreeListStorage(&ListStorage[kind], &ListCount[kind], &ListCapacity[kind]);
    ListInUse[kind] = 1;
    ListStorage[kind] = NewHandle(kNewListCapacity * 2);
    ListCapacity[kind] = RoomOf(ListStorage[kind]);
}

void CompactList(int16_t kind) {
    assert(ValidKind(kind));
    if (ListStorage[kind] != nullptr) {
        SetHandleSize(&ListStorage[kind], int32_t(ListCount[kind]) * 2);
        ListCapacity[kind] = RoomOf(ListStorage[kind]);
    }
    ListInUse[kind] = 0;
}

void DisposeList(int16_t kind) {
    if (!ValidKind(kind)) return;
    FreeListStorage(&ListStorage[kind], &ListCount[kind], &ListCapacity[kind]);
    ListInUse[kind] = 0;
}

void DisposeAllLists() {
    for (int16_t kind = 0; kind < kListKinds; ++kind) DisposeList(kind);
}

void AppendToList(int16_t kind, int16_t record) {
    if (!ValidKind(kind)) return;
    WhileInUse(kind, -1, [&] {
        AppendToArray(&ListStorage[kind], &ListCount[kind], &ListCapacity[kind], record);
    });
}

void InsertInList(int16_t kind, int16_t record, int16_t index) {
    if (!ValidKind(kind)) return;
    WhileInUse(kind, -1, [&] {
        InsertInArray(&ListStorage[kind], &ListCount[kind], &ListCapacity[kind], record, index);
    });
}

void RemoveFromList(int16_t kind, int16_t record) {
    if (!ValidKind(kind)) return;
    RemoveValue(ListStorage[kind], &ListCount[kind], record);
}

void AppendList(int16_t sourceKind, int16_t targetKind) {
    if (!ValidKind(sourceKind) || !ValidKind(targetKind) || sourceKind == targetKind) return;
    if (ListStorage[sourceKind] == nullptr) return;
    WhileInUse(targetKind, sourceKind, [&] {
        AppendArray(Entries(ListStorage[sourceKind]), ListCount[sourceKind], &ListStorage[targetKind],
                    &ListCount[targetKind], &ListCapacity[targetKind]);
    });
}

int16_t IndexInList(int16_t record, int16_t kind) {
    if (!ValidKind(kind)) return -1;
    return FindInArray(ListStorage[kind], ListCount[kind], record);
}

bool IsInList(int16_t record, int16_t kind) { return IndexInList(record, kind) >= 0; }

int16_t ListRecordCount(int16_t kind) { return ValidKind(kind) && ListStorage[kind] != nullptr ? ListCount[kind] : 0; }

int16_t ListRecord(int16_t kind, int16_t index) {
    if (!ValidKind(kind)) return 0;
    return ArrayEntry(ListStorage[kind], ListCount[kind], index);
}

// --- building ---------------------------------------------------------------------------

void SetListBuilder(int16_t kind, ListBuilder builder) {
    if (ValidKind(kind)) gBuilders[kind] = builder;
}

ListBuilder GetListBuilder(int16_t kind) { return ValidKind(kind) ? gBuilders[kind] : nullptr; }

uint8_t BuildList(int16_t kind) {
    assert(ValidKind(kind));
    uint8_t outerOverflow = ListOverflow;
    ++gBuildDepth;
    ListOverflow = 0;
    uint8_t found = ListInUse[kind];
    NewList(kind);

    RecordFilter keptFilter = SaveRecordFilter();
    ReportSortKeyTable keptKeys = TakeReportSortKeys();
    ListBuilder builder = gBuilders[kind];
    if (builder != nullptr) builder(kind);

    CompactList(kind);
    if (ReportSortKeyCount > 0) {
        ListInUse[kind] = 1;
        SortListByFields(&ListStorage[kind], ListCount[kind], kNoProgress);
        ListInUse[kind] = 0;
    }
    PutBackReportSortKeys(keptKeys);
    RestoreRecordFilter(keptFilter);

    if (ListOverflow) MessageAlertInd(kListMessages, kListFullMessage);
    // The build inside another one leaves the outer list's flag as it was.
    if (--gBuildDepth > 0) ListOverflow = outerOverflow;
    ClearWindowsForDataType(kind);
    ListInUse[kind] = found;
    return found;
}

int16_t EnsureListBuilt(int16_t kind) {
    if (!ValidKind(kind)) return 0;
    if (ListStorage[kind] == nullptr) BuildList(kind);
    return ListCount[kind];
}
