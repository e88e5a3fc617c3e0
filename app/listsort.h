// listsort.h -- the report sort keys and the multi-key sort of a list.
//
// ReportSortKeys, a Handle of 8-byte entries written and read explicitly:
//   offset  size  field
//   0       2     field id (int16, native order), read through the dictionary
//   2       2     first word (kept for the report set-up)
//   4       2     second word (kept for the report set-up)
//   6       1     flags: bit 3 descending, bit 4 grouping only (the list is
//                 already grouped by this key and is not sorted on it)
//   7       1     spare
// The report set-up owns the keys; BuildList keeps them aside while a
// builder runs, so a builder may define keys of its own for its list.
#pragma once

#include <cstdint>

#include "platform/memory.h"

constexpr int kSortKeyBytes = 8;
constexpr int16_t kMaxSortKeys = 8;
constexpr uint8_t kSortDescending = 0x08;
constexpr uint8_t kSortGroupingOnly = 0x10;

extern Handle ReportSortKeys;
extern int16_t ReportSortKeyCount;

struct ReportSortKeyTable {
    Handle keys;
    int16_t count;
};
// The keys in force, which become empty.
ReportSortKeyTable TakeReportSortKeys();
// Disposes the keys in force and puts `kept` back.
void PutBackReportSortKeys(const ReportSortKeyTable& kept);
// Appends one key to the keys in force.
void AddReportSortKey(int16_t fieldId, uint8_t flags);

enum SortProgress : uint8_t { kNoProgress = 0, kShowProgress = 1 };

// Sorts the `count` record numbers of *storage by the keys in force
// (values through GetFieldText), stable, starting at the first key that
// is not grouping only; each later key orders the runs that are equal on
// every key before it. With kShowProgress the progress window shows the
// sort and its Cancel sets AbortFlag, which leaves the order as it was.
void SortListByFields(Handle* storage, int16_t count, SortProgress progress);
