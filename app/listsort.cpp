// listsort.cpp -- sorting a list by the report sort keys.
//
// Every key value is read once per entry, before any comparison: numbers
// into a table of 8 bytes per key and entry, texts into a pool of their
// own, so the merge sort reads no record at all. The sort works on an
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
};

struct KeyValues {
    std::vector<uint8_t> numbers;  // 8 bytes per entry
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
    return key;
}

void ReadKeyValues(const SortKey& key, const int16_t* records, int16_t count, KeyValues* values) {
    values->text = key.type >= kFieldUnused;
    if (!values->text) values->numbers.assign(size_t(count) * 8, 0);
    else values->textAt.assign(size_t(count), 0);
    for (int16_t i = 0; i < count; ++i) {
        uint8_t value[kMaxFieldText + 1] = {};
        GetFieldText(records[i], key.fieldId, value);
        if (!values->text) {
            std::memcpy(&values->numbers[size_t(i) * 8], value, 8);
            continue;
        }
        value[kMaxFieldText] = 0;
        values->textAt[size_t(i)] = uint32_t(values->pool.size());
        size_t n = std::strlen(reinterpret_cast<char*>(value));
        values->pool.insert(values->pool.end(), value, value + n + 1);
    }
}

const void* ValueOf(const KeyValues& values, int32_t position) {
    if (values.text) return &values.pool[values.textAt[size_t(position)]];
    return &values.numbers[size_t(position) * 8];
}

int16_t Compare(const SortKey& key, const KeyValues& values, int32_t a, int32_t b) {
    return CompareFieldValues(key.type, ValueOf(values, a), ValueOf(values, b));
}

// True when b must come before a (a stable merge takes a on ties).
bool ComesFirst(const SortKey& key, const KeyValues& values, int32_t b, int32_t a) {
    int16_t c = Compare(key, values, b, a);
    return (key.flags & kSortDescending) ? c == 4 : c == 0;
}

void MergeSortRun(const SortKey& key, const KeyValues& values, int32_t* run, int32_t n, std::vector<int32_t>& spare) {
    spare.resize(size_t(n));
    int32_t* from = run;
    int32_t* to = spare.data();
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t left = 0; left < n; left += 2 * width) {
            int32_t mid = std::min(left + width, n), right = std::min(left + 2 * width, n);
            int32_t i = left, j = mid, k = left;
            while (i < mid && j < right) to[k++] = ComesFirst(key, values, from[j], from[i]) ? from[j++] : from[i++];
            while (i < mid) to[k++] = from[i++];
            while (j < right) to[k++] = from[j++];
        }
        std::swap(from, to);
    }
    if (from != run) std::memcpy(run, from, size_t(n) * sizeof(int32_t));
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
    for (size_t k = 0; k < keys.size(); ++k) ReadKeyValues(keys[k], records.data(), count, &values[k]);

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
