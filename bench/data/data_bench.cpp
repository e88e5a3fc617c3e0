// Speed of the data file engine at the format's largest tables: opening a
// file of 32,000 records, getting and releasing a record, creating
// records, saving after one change and after changing all, reverting; and
// saving one change in a file of the format's largest size (32 MB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "tests/data/emptyfile.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"

namespace {

constexpr int kBigTable = kJournalLinesTable;  // 78-byte records
constexpr int kRecords = 32000;
const char* kPath = "bench-data.dat";

using benchsetup::CloseWithoutSaving;

void OpenFile() { benchsetup::OpenBenchDataFile(kPath, {kBigTable}); }

// A file whose table 7 holds 32,000 records, built once.
void BuildFile() {
    static bool built = false;
    if (built) return;
    built = true;
    SetMemoryBudget(512u << 20);
    if (!WriteEmptyDataFile(kPath)) abort();
    OpenFile();
    int16_t recno;
    for (int i = 0; i < kRecords; ++i) NewRecord(kBigTable, 12, &recno);
    SaveDataFile();
    CloseWithoutSaving();
}

void BM_OpenDataFile(benchmark::State& state) {
    BuildFile();
    for (auto _ : state) {
        OpenFile();
        state.PauseTiming();
        CloseWithoutSaving();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMillisecond);

void BM_GetReleaseCached(benchmark::State& state) {
    BuildFile();
    OpenFile();
    GetRecord(kBigTable, 1000);  // first use reads it into the cache
    ReleaseRecord(kBigTable, 1000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetRecord(kBigTable, 1000));
        ReleaseRecord(kBigTable, 1000);
    }
    CloseWithoutSaving();
}
BENCHMARK(BM_GetReleaseCached);

void BM_GetReleaseUncached(benchmark::State& state) {
    BuildFile();
    OpenFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetRecord(kBigTable, 1000));
        ReleaseRecordUncached(kBigTable, 1000);
    }
    CloseWithoutSaving();
}
BENCHMARK(BM_GetReleaseUncached);

void BM_Create10000Records(benchmark::State& state) {
    BuildFile();
    for (auto _ : state) {
        state.PauseTiming();
        OpenFile();
        OpenTable(kJobAllocationsTable);
        state.ResumeTiming();
        int16_t recno;
        for (int i = 0; i < 10000; ++i) NewRecord(kJobAllocationsTable, 11, &recno);
        state.PauseTiming();
        CloseWithoutSaving();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Create10000Records)->Unit(benchmark::kMillisecond);

void ChangeRecords(int count) {
    for (int i = 1; i <= count; ++i) {
        Handle r = GetRecord(kBigTable, (int16_t)i);
        r[10] ^= 1;
        RecordChanged(kBigTable * 260 + 3, (int16_t)i);
        ReleaseRecord(kBigTable, (int16_t)i);
    }
}

void BM_SaveAfterChanging(benchmark::State& state) {
    BuildFile();
    OpenFile();
    for (auto _ : state) {
        state.PauseTiming();
        ChangeRecords((int)state.range(0));
        state.ResumeTiming();
        SaveDataFile();
    }
    CloseWithoutSaving();
}
BENCHMARK(BM_SaveAfterChanging)->Arg(1)->Arg(kRecords)->Unit(benchmark::kMillisecond);

void BM_Revert(benchmark::State& state) {
    BuildFile();
    OpenFile();
    for (auto _ : state) {
        state.PauseTiming();
        ChangeRecords(1);
        state.ResumeTiming();
        RevertDataFile();
        OpenTable(kBigTable);
    }
    CloseWithoutSaving();
}
BENCHMARK(BM_Revert)->Unit(benchmark::kMillisecond);

// A file as large as the format allows (32,768 blocks, 32 MB): tables of
// item history, items and card history filled until no record fits.
const char* kLargestPath = "bench-largest.dat";
const int kLargestTables[] = {kItemHistoryTable, kItemsTable, kCardHistoryTable};

void OpenLargestFile() {
    benchsetup::OpenBenchDataFile(kLargestPath, {kItemHistoryTable, kItemsTable, kCardHistoryTable});
}

void BuildLargestFile() {
    static bool built = false;
    if (built) return;
    built = true;
    SetMemoryBudget(512u << 20);
    if (!WriteEmptyDataFile(kLargestPath)) abort();
    OpenLargestFile();
    int16_t recno;
    for (int t : kLargestTables) {
        while (Tables[t].usedCount < kMaxRecordsPerTable && ProjectedFileBlocks(t, 1) <= kMaxBlocks) {
            NewRecord(t, 9, &recno);
        }
    }
    if (!SaveDataFile()) abort();
    CloseWithoutSaving();
}

// The time from the entry of a stand-in call to the entry of the next
// one, summed for the two calls that the disk decides: the copy of the old
// file (CopyFileContents) and the fsync of the new one (FlushFileToDisk).
struct CallClock {
    std::chrono::steady_clock::time_point start;
    double* into = nullptr;
    double copySeconds = 0;
    double flushSeconds = 0;
};
CallClock gClock;

void TimeTheDiskCalls(const char* function, long) {
    auto now = std::chrono::steady_clock::now();
    if (gClock.into != nullptr) *gClock.into += std::chrono::duration<double>(now - gClock.start).count();
    gClock.into = strcmp(function, "FlushFileToDisk") == 0    ? &gClock.flushSeconds
                  : strcmp(function, "CopyFileContents") == 0 ? &gClock.copySeconds
                                                              : nullptr;
    gClock.start = now;
}

// One record changed, then the save: the copy of the old file, the
// record, the directory, the map and header, the check of the new copy,
// the flush and the rename. "copy_ms" and "fsync_ms" are the shares of the
// copy and of the flush in each save.
void BM_SaveOneChangeLargestFile(benchmark::State& state) {
    BuildLargestFile();
    OpenLargestFile();
    gClock = CallClock{};
    SetCallObserver(TimeTheDiskCalls);
    for (auto _ : state) {
        state.PauseTiming();
        Handle r = GetRecord(kCardHistoryTable, 1);
        r[10] ^= 1;
        RecordChanged(kCardHistoryTable * 260 + 3, 1);
        ReleaseRecord(kCardHistoryTable, 1);
        state.ResumeTiming();
        if (!SaveDataFile()) abort();
    }
    SetCallObserver(nullptr);
    double perSave = 1000 / (double)state.iterations();
    state.counters["copy_ms"] = benchmark::Counter(gClock.copySeconds * perSave);
    state.counters["fsync_ms"] = benchmark::Counter(gClock.flushSeconds * perSave);
    CloseWithoutSaving();
}
BENCHMARK(BM_SaveOneChangeLargestFile)->Unit(benchmark::kMillisecond);

}  // namespace
