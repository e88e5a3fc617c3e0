// Speed of reading values through the field dictionary, the inner loop of
// every report: a stored field, a field two links away, a money field
// formatted, and every stored field of 10,000 journal lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/fields.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "tests/data/emptyfile.h"
#include "platform/numbers.h"
#include "win16/kernel/memory.h"

namespace {

constexpr int kLines = 10000;
constexpr int kAccounts = 50;
const char* kFieldsPath = "bench-fields.dat";

void PutWord(int table, int16_t recno, int offset, int16_t value) {
    Handle r = GetRecord(table, recno);
    PutInt16LE(r + offset, value);
    RecordChanged((int16_t)(table * 260), recno);
    ReleaseRecord(table, recno);
}

void PutText(int table, int16_t recno, int offset, const char* text) {
    Handle r = GetRecord(table, recno);
    memcpy(r + offset, text, strlen(text) + 1);
    RecordChanged((int16_t)(table * 260), recno);
    ReleaseRecord(table, recno);
}

// An open file of 10,000 journal lines, each naming one of 50 accounts and
// one of 50 job allocations, each allocation naming a job; built once and
// left open for every benchmark.
void OpenFieldsFile() {
    static bool open = false;
    if (open) return;
    open = true;
    SetMemoryBudget(512u << 20);
    benchsetup::OpenNewDataFile(kFieldsPath);
    InitFieldDictionary();
    int16_t recno;
    for (int i = 1; i <= kAccounts; ++i) {
        NewRecord(kAccountsTable, 7, &recno);
        PutText(kAccountsTable, recno, 434, "Motor vehicle expenses");
        NewRecord(kJobsTable, 20, &recno);
        PutText(kJobsTable, recno, 502, "Extension at Mill Lane");
        NewRecord(kJobAllocationsTable, 12, &recno);
        PutWord(kJobAllocationsTable, recno, 10, recno);
    }
    for (int i = 1; i <= kLines; ++i) {
        NewRecord(kJournalLinesTable, 10, &recno);
        Handle r = GetRecord(kJournalLinesTable, recno);
        PutInt16LE(r + 12, (int16_t)(1 + i % kAccounts));
        PutInt16LE(r + 38, (int16_t)(1 + i % kAccounts));
        PutDoubleLE(r + 48, 1234.56 + i);
        memcpy(r + 60, "INV0042", 8);
        RecordChanged(kJournalLinesTable * 260, recno);
        ReleaseRecord(kJournalLinesTable, recno);
    }
    SaveDataFile();
}

void BM_GetFieldTextStored(benchmark::State& state) {
    OpenFieldsFile();
    char out[256];
    int16_t r = 1;
    for (auto _ : state) {
        GetFieldText(r, 1861, out);
        benchmark::DoNotOptimize(out);
        r = (int16_t)(r % kLines + 1);
    }
}
BENCHMARK(BM_GetFieldTextStored);

// Journal line -> job allocation -> job name.
void BM_GetFieldTextTwoLinksAway(benchmark::State& state) {
    OpenFieldsFile();
    char out[256];
    int16_t r = 1;
    for (auto _ : state) {
        GetFieldText(r, 3454, out);
        benchmark::DoNotOptimize(out);
        r = (int16_t)(r % kLines + 1);
    }
}
BENCHMARK(BM_GetFieldTextTwoLinksAway);

void BM_GetFieldTextMoneyFormatted(benchmark::State& state) {
    OpenFieldsFile();
    uint8_t value[256];
    char text[256];
    int16_t r = 1;
    for (auto _ : state) {
        GetFieldText(r, 1859, value);
        double amount;
        memcpy(&amount, value, 8);
        FormatReal(2, amount, text);
        benchmark::DoNotOptimize(text);
        r = (int16_t)(r % kLines + 1);
    }
}
BENCHMARK(BM_GetFieldTextMoneyFormatted);

// Every stored field that a journal line reaches, directly or by link.
void BM_ReadEveryStoredFieldOf10000Records(benchmark::State& state) {
    OpenFieldsFile();
    int16_t ids[kStoredFieldRowCount];
    int n = 0;
    for (int i = 0; i < kStoredFieldRowCount; ++i) {
        const FieldDescriptor* d = GetFieldDescriptor(kStoredFieldRows[i].fieldId);
        int from = d->link != 0 ? FieldTableOf(d->link) : FieldTableOf(kStoredFieldRows[i].fieldId);
        if (from == kJournalLinesTable) ids[n++] = kStoredFieldRows[i].fieldId;
    }
    char out[256];
    for (auto _ : state) {
        for (int16_t r = 1; r <= kLines; ++r) {
            for (int i = 0; i < n; ++i) GetFieldText(r, ids[i], out);
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["fields"] = n;
}
BENCHMARK(BM_ReadEveryStoredFieldOf10000Records)->Unit(benchmark::kMillisecond);

}  // namespace
