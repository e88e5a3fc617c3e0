// Benchmarks of the record heap: storing new copies, and the check-out and
// check-in of a cached record (copy out, change, copy back in place).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/memory.h"
#include "platform/recordheap.h"

namespace {

constexpr int32_t kRecordSize = 120;

// Caches `count` new copies and frees them again.
void BM_PutNewCopies(benchmark::State& state) {
    const int count = (int)state.range(0);
    Handle source = NewHandle(kRecordSize);
    FillBytes(source, kRecordSize, 0x5A);
    std::vector<CacheRef> refs((size_t)count);
    for (auto _ : state) {
        for (CacheRef& ref : refs) PutCachedRecord(0, &source, &ref, kRecordSize);
        for (CacheRef& ref : refs) FreeCachedRecord(&ref);
    }
    state.SetItemsProcessed(state.iterations() * count);
    DisposeRecordHeap();
    DisposHandle(source);
}
BENCHMARK(BM_PutNewCopies)->Arg(1000)->Arg(20000);

// With `count` records cached, checks one out and back in, walking the
// records in a scattered order.
void BM_CheckOutCheckIn(benchmark::State& state) {
    const int count = (int)state.range(0);
    Handle source = NewHandle(kRecordSize);
    std::vector<CacheRef> refs((size_t)count);
    for (CacheRef& ref : refs) PutCachedRecord(0, &source, &ref, kRecordSize);
    Handle working = nullptr;
    size_t next = 0;
    for (auto _ : state) {
        CacheRef* ref = &refs[next];
        GetCachedRecord(&working, ref, kRecordSize);
        working[0] ^= 1;
        PutCachedRecord(0, &working, ref, kRecordSize);
        next = (next + 7919) % refs.size();
    }
    state.SetItemsProcessed(state.iterations());
    DisposeRecordHeap();
    DisposHandle(working);
    DisposHandle(source);
}
BENCHMARK(BM_CheckOutCheckIn)->Arg(1000)->Arg(20000);

}  // namespace
