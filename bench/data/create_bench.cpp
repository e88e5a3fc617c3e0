// Speed of creating records: 30,000 new records in one table of a new,
// empty file. The table's directory grows ten entries at a time, so the
// cost of one growth must not depend on how large the directory already
// is, or creating records grows with the square of their number.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "tests/data/emptyfile.h"
#include "win16/kernel/memory.h"

namespace {

constexpr int kTable = kJournalLinesTable;
constexpr int kNewRecords = 30000;
const char* kPath = "bench-create.dat";

void OpenEmptyFile() {
    static bool written = false;
    if (!written) {
        SetMemoryBudget(512u << 20);
        if (!WriteEmptyDataFile(kPath)) abort();
        written = true;
    }
    benchsetup::OpenBenchDataFile(kPath, {kTable});
}

// The new records are never saved: the file stays empty for the next run.
using benchsetup::CloseWithoutSaving;

void BM_Create30000RecordsInOneTable(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        OpenEmptyFile();
        state.ResumeTiming();
        int16_t recno = 0;
        for (int i = 0; i < kNewRecords; ++i) {
            if (!NewRecord(kTable, 12, &recno)) abort();
        }
        state.PauseTiming();
        CloseWithoutSaving();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNewRecords);
}
BENCHMARK(BM_Create30000RecordsInOneTable)->Unit(benchmark::kMillisecond);

}  // namespace
