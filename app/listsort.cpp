// listsort.cpp -- sorting a list by the report sort keys.
//
// Every key value is read once per entry, before any comparison: numbers
// into a table per key, texts into a pool of their own, so the merge sort
// reads no record at all. The numbers that the entry's record itself
// stores are read from one copy of the record. A run that is already in
// order is not merged. The sort works on an
// array of positions into those tables and writes the list back only when
// it was not cancelled.
//
//   for each key from the first that is not grouping only:
//     cut the positions into runs equal on every earlier key
//     sort each run on the key: bottom-up merge (runs of 1, 2, 4, ...),
//     stable, descending when the key says so
#include "app/listsort.h"

#include <cstring>
#include <vector>

#include "app/framework.h"
#include "app/recordfilter.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "platform/globals.h"
#include "platform/resource.h"

Handle ReportSortKeys = nullptr;
int16_t ReportSortKeyCount = 0;

namespace {

constexpr int16_t kListMessages = 20079;
constexpr int16_t kSortingMessage = 1;

struct SortKey {
    int16_t fieldId;
    int16_t type;
    uint8_t flags;
    int16_t offset;  // of a field stored in the record
    uint8_t bit;
};

// The values of one key, one per entry: numbers as doubles (every number
// type of the dictionary converts without loss and keeps its order),
// texts in a pool.
struct KeyValues {
    std::vector<double> numbers;
    std::vector<uint32_t> textAt;  // offset of each entry's text in the pool
    std::vector<char> pool;
    bool text = false;
};

SortKey KeyAt(int16_t i) {
    const uint8_t* entry = ReportSortKeys + i * kSortKeyBytes;
    SortKey key{};
    std::memcpy(&key.fieldId, entry, 2);
    key.flags = entry[6];
    const FieldDescriptor* d = GetFieldDescriptor(key.fieldId);
    key.type = d != nullptr ? d->type : int16_t(kFieldString);
    key.offset = d != nullptr ? int16_t(d->place) : int16_t(0);
    key.bit = d != nullptr ? d->decimals : uint8_t(0);
    return key;
}

// A number stored in the record itself is read from a copy of the
// record; everything else (computed and linked fields, texts) as the
// dictionary gives it.
bool ReadsFromRecord(const SortKey& key) {
    const FieldDescriptor* d = GetFieldDescriptor(key.fieldId);
    int table = FieldTableOf(key.fieldId);
    return d != nullptr && d->function == nullptr && d->link == 0 && table >= 1 && table <= kTableCount &&
           key.type < kFieldUnused;
}

double Sortable(int16_t type, const uint8_t* value) {
    if (type <= kFieldYesNo) return value[0];
    if (type == kFieldInt16) {
        int16_t v;
        std::memcpy(&v, value, 2);
        return v;
    }
    if (type == kFieldLong) {
        int32_t v;
        std::memcpy(&v, value, 4);
        return v;
    }
    if (type <= kFieldLong2) {
        uint32_t v;
        std::memcpy(&v, value, 4);
        return v;
    }
    double v;
    std::memcpy(&v, value, 8);
    return v;
}

// The record copy of one entry, made once for all the keys that read it.
struct EntryRecord {
    int16_t table = 0;
    bool read = false;
    uint8_t bytes[kMaxRecordBytes];
};

void ReadKeyValue(const SortKey& key, bool fromRecord, int16_t record, EntryRecord* copy, uint8_t* value) {
    if (!fromRecord) {
        GetFieldText(record, key.fieldId, value);
        return;
    }
    int16_t table = int16_t(FieldTableOf(key.fieldId));
    if (copy->table != table) {
        copy->table = table;
        copy->read = CopyRecordBytes(table, record, copy->bytes);
    }
    if (!copy->read) return;
    ReadStoredField(copy->bytes, table, key.offset, key.bit, key.type, value);
}

void ReadAllKeyValues(const std::vector<SortKey>& keys, const int16_t* records, int16_t count,
                      std::vector<KeyValues>* values) {
    std::vector<bool> fromRecord;
    for (size_t k = 0; k < keys.size(); ++k) {
        KeyValues& v = (*values)[k];
        v.text = keys[k].type >= kFieldUnused;
        if (!v.text) v.numbers.assign(size_t(count), 0.0);
        else v.textAt.assign(size_t(count), 0);
        fromRecord.push_back(ReadsFromRecord(keys[k]));
    }
    for (int16_t i = 0; i < count; ++i) {
        EntryRecord copy;
        for (size_t k = 0; k < keys.size(); ++k) {
            KeyValues& v = (*values)[k];
            uint8_t value[kMaxFieldText + 1] = {};
            ReadKeyValue(keys[k], fromRecord[k], records[i], &copy, value);
            if (!v.text) {
                v.numbers[size_t(i)] = Sortable(keys[k].type, value);
                continue;
            }
            value[kMaxFieldText] = 0;
            v.textAt[size_t(i)] = uint32_t(v.pool.size());
            size_t n = std::strlen(reinterpret_cast<char*>(value));
            v.pool.insert(v.pool.end(), value, value + n + 1);
        }
    }
}

// 0 less, 2 equal, 4 greater, as CompareFieldValues answers.
int16_t Compare(const SortKey& key, const KeyValues& values, int32_t a, int32_t b) {
    if (!values.text) {
        double x = values.numbers[size_t(a)], y = values.numbers[size_t(b)];
        return x < y ? 0 : x > y ? 4 : 2;
    }
    return CompareFieldValues(key.type, &values.pool[values.textAt[size_t(a)]], &values.pool[values.textAt[size_t(b)]]);
}

// True when b must come before a (a stable merge takes a on ties).
bool ComesFirst(const SortKey& key, const KeyValues& values, int32_t b, int32_t a) {
    int16_t c = Compare(key, values, b, a);
    return (key.flags & kSortDescending) ? c == 4 : c == 0;
}

// A stable bottom-up merge sort of a run by `before` (b before a).
template <typename Before>
void MergeSort(int32_t* run, int32_t n, std::vector<int32_t>& spare, Before before) {
    bool sorted = true;
    for (int32_t i = 1; i < n && sorted; ++i) sorted = !before(run[i], run[i - 1]);
    if (sorted) return;
    spare.resize(size_t(n));
    int32_t* from = run;
    int32_t* to = spare.data();
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t left = 0; left < n; left += 2 * width) {
            int32_t mid = std::min(left + width, n), right = std::min(left + 2 * width, n);
            int32_t i = left, j = mid, k = left;
            while (i < mid && j < right) to[k++] = before(from[j], from[i]) ? from[j++] : from[i++];
            while (i < mid) to[k++] = from[i++];
            while (j < right) to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    if (from != run) std::memcpy(run, from, size_t(n) * sizeof(int32_t));
}

// Sorts a run on one key; a run already in order is left as it is.
void MergeSortRun(const SortKey& key, const KeyValues& values, int32_t* run, int32_t n, std::vector<int32_t>& spare) {
    if (values.text) {
        MergeSort(run, n, spare, [&](int32_t b, int32_t a) { return ComesFirst(key, values, b, a); });
        return;
    }
    const double* v = values.numbers.data();
    if (key.flags & kSortDescending) MergeSort(run, n, spare, [v](int32_t b, int32_t a) { return v[b] > v[a]; });
    else MergeSort(run, n, spare, [v](int32_t b, int32_t a) { return v[b] < v[a]; });
}

bool EqualOnEarlierKeys(const std::vector<SortKey>& keys, const std::vector<KeyValues>& values, size_t upTo,
                        int32_t a, int32_t b) {
    for (size_t k = 0; k < upTo; ++k) {
        if (Compare(keys[k], values[k], a, b) != 2) return false;
    }
    return true;
}

}  // namespace

ReportSortKeyTable TakeReportSortKeys() {
    ReportSortKeyTable kept{ReportSortKeys, ReportSortKeyCount};
    ReportSortKeys = nullptr;
    ReportSortKeyCount = 0;
    return kept;
}

void PutBackReportSortKeys(const ReportSortKeyTable& kept) {
    DisposeAndClear(&ReportSortKeys);
    ReportSortKeys = kept.keys;
    ReportSortKeyCount = kept.count;
}

void AddReportSortKey(int16_t fieldId, uint8_t flags) {
    SetHandleSize(&ReportSortKeys, int32_t(ReportSortKeyCount + 1) * kSortKeyBytes);
    uint8_t* entry = ReportSortKeys + ReportSortKeyCount * kSortKeyBytes;
    std::memset(entry, 0, kSortKeyBytes);
    std::memcpy(entry, &fieldId, 2);
    entry[6] = flags;
    ++ReportSortKeyCount;
}

void SortListByFields(Handle* storage, int16_t count, SortProgress progress) {
    int16_t keyCount = std::min(ReportSortKeyCount, kMaxSortKeys);
    if (ReportSortKeys == nullptr || keyCount <= 0 || *storage == nullptr || count <= 1) return;
    std::vector<SortKey> keys;
    size_t first = size_t(keyCount);
    for (int16_t i = 0; i < keyCount; ++i) {
        keys.push_back(KeyAt(i));
        if (first == size_t(keyCount) && !(keys.back().flags & kSortGroupingOnly)) first = size_t(i);
    }
    if (first == keys.size()) return;

    bool show = progress == kShowProgress && ProgressWindow != 0;
    if (show) {
        char text[256];
        GetIndString(text, kListMessages, kSortingMessage);
        SetProgressText(ProgressWindow, text);
    }
    // The records are copied first: reading the keys may allocate.
    std::vector<int16_t> records(reinterpret_cast<int16_t*>(*storage), reinterpret_cast<int16_t*>(*storage) + count);
    std::vector<KeyValues> values(keys.size());
    ReadAllKeyValues(keys, records.data(), count, &values);

    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) order[size_t(i)] = i;
    std::vector<int32_t> spare;
    uint32_t total = uint32_t(keys.size() - first), done = 0;
    for (size_t k = first; k < keys.size(); ++k) {
        if (show) UpdateProgress(ProgressWindow, done++, total);
        if (AbortFlag) return;
        if (keys[k].flags & kSortGroupingOnly) continue;
        for (int32_t start = 0; start < count;) {
            int32_t end = start + 1;
            while (end < count && EqualOnEarlierKeys(keys, values, k, order[size_t(start)], order[size_t(end)])) ++end;
            if (end - start > 1) MergeSortRun(keys[k], values[k], &order[size_t(start)], end - start, spare);
            start = end;
        }
    }
    if (show) UpdateProgress(ProgressWindow, total, total);
    if (AbortFlag) return;
    int16_t* out = reinterpret_cast<int16_t*>(*storage);
    for (int32_t i = 0; i < count; ++i) out[i] = records[size_t(order[size_t(i)])];
}
