// Speed of reading a large table in order through the record cache: with
// room for every record, and under a cache of about 2 MB, where every
// read past the first few thousand evicts the oldest clean copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "tests/data/emptyfile.h"
#include "win16/kernel/memory.h"

namespace {

constexpr int kTable = kCardsTable;  // 320-byte records: 30,000 fill about 9.7 MB of cache
constexpr int kRecords = 30000;
constexpr DWORD kRoom = 512u << 20;
const char* kCachePath = "bench-cache.dat";

using benchsetup::CloseWithoutSaving;

void OpenCacheFile() { benchsetup::OpenBenchDataFile(kCachePath, {kTable}); }

// The file, built once; it is left closed, so every record is read from it.
void BuildCacheFile() {
    static bool built = false;
    if (built) return;
    built = true;
    SetMemoryBudget(kRoom);
    if (!WriteEmptyDataFile(kCachePath)) abort();
    OpenCacheFile();
    int16_t recno;
    for (int i = 0; i < kRecords; ++i) NewRecord(kTable, 15, &recno);
    if (!SaveDataFile()) abort();
    CloseWithoutSaving();
}

// Arg: the cache's room in KB, 0 for room for everything. The budget
// leaves the cache that much beside what the open file already holds,
// plus the 128,000 bytes below which the record heap takes no segment.
void BM_ReadTableInOrder(benchmark::State& state) {
    BuildCacheFile();
    for (auto _ : state) {
        state.PauseTiming();
        SetMemoryBudget(kRoom);
        OpenCacheFile();
        if (state.range(0) != 0) {
            SetMemoryBudget(GetMemoryInUse() + (DWORD)state.range(0) * 1024 + kRecordHeapFreeForNewSegment);
        }
        state.ResumeTiming();
        for (int16_t r = 1; r <= kRecords; ++r) {
            benchmark::DoNotOptimize(GetRecord(kTable, r));
            ReleaseRecord(kTable, r);
        }
        state.PauseTiming();
        CloseWithoutSaving();
        SetMemoryBudget(kRoom);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadTableInOrder)->Arg(0)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
