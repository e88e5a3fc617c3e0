// Speed of the data file engine at the format's largest tables: opening a
// file of 32,000 records, getting and releasing a record, creating
// records, saving after one change and after changing all, reverting.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "tests/data/emptyfile.h"
#include "win16/kernel/memory.h"

namespace {

constexpr int kBigTable = kJournalLinesTable;  // 78-byte records
constexpr int kRecords = 32000;
const char* kPath = "bench-data.dat";

void CloseFile() {
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    if (DataFileIsOpen()) CloseDataFile();
    ClearTableHeaders();
}

void OpenFile() {
    snprintf(DataFilePath, sizeof DataFilePath, "%s", kPath);
    ClearTableHeaders();
    if (OpenDataFile() != kOpenedDataFile) abort();
    OpenTable(kBigTable);
}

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
    CloseFile();
}

void BM_OpenDataFile(benchmark::State& state) {
    BuildFile();
    for (auto _ : state) {
        OpenFile();
        state.PauseTiming();
        CloseFile();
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
    CloseFile();
}
BENCHMARK(BM_GetReleaseCached);

void BM_GetReleaseUncached(benchmark::State& state) {
    BuildFile();
    OpenFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetRecord(kBigTable, 1000));
        ReleaseRecordUncached(kBigTable, 1000);
    }
    CloseFile();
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
        CloseFile();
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
    CloseFile();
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
    CloseFile();
}
BENCHMARK(BM_Revert)->Unit(benchmark::kMillisecond);

}  // namespace
