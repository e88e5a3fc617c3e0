// Benchmarks of the record heap: storing new copies, storing copies into
// segments that freed copies of other sizes have left full of holes, and
// the check-out and check-in of a cached record (copy out, change, copy
// back in place). Storing a copy should cost the same whether the heap
// holds a thousand copies or twenty thousand.
#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

#include "platform/memory.h"
#include "platform/recordheap.h"

namespace {

constexpr int32_t kRecordSize = 120;

enum FreeTiming : uint8_t { kFreesTimed, kFreesUntimed };

// Caches `count` new copies and frees them again; the freeing is timed
// too or not.
void PutAndFreeNewCopies(benchmark::State& state, FreeTiming timing) {
    const int count = (int)state.range(0);
    Handle source = NewHandle(kRecordSize);
    FillBytes(source, kRecordSize, 0x5A);
    std::vector<CacheRef> refs((size_t)count);
    for (auto _ : state) {
        for (CacheRef& ref : refs) PutCachedRecord(0, &source, &ref, kRecordSize);
        if (timing == kFreesUntimed) state.PauseTiming();
        for (CacheRef& ref : refs) FreeCachedRecord(&ref);
        if (timing == kFreesUntimed) state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    DisposeRecordHeap();
    DisposHandle(source);
}

void BM_PutNewCopies(benchmark::State& state) { PutAndFreeNewCopies(state, kFreesTimed); }
BENCHMARK(BM_PutNewCopies)->Arg(1000)->Arg(20000);

// Only the storing is timed.
void BM_StoreNewCopies(benchmark::State& state) { PutAndFreeNewCopies(state, kFreesUntimed); }
BENCHMARK(BM_StoreNewCopies)->Arg(1000)->Arg(20000);

// Record sizes of the data file's tables, as a walk over several tables
// mixes them in the cache.
const int32_t kMixedSizes[] = {52, 474, 190, 78, 58, 28, 80, 320, 214, 32, 196, 84, 18, 72, 42, 62, 48};

// With `count` copies of mixed sizes cached, frees one copy and stores one
// of another size in its place, in a scattered order: the segments fill
// with holes too small for the next copy, so storing must find a gap
// among many blocks, or compact the segment.
void BM_StoreIntoFragmentedHeap(benchmark::State& state) {
    const int count = (int)state.range(0);
    const size_t kinds = std::size(kMixedSizes);
    Handle source = NewHandle(1024);
    FillBytes(source, 1024, 0x5A);
    std::vector<CacheRef> refs((size_t)count);
    for (size_t i = 0; i < refs.size(); ++i) PutCachedRecord(0, &source, &refs[i], kMixedSizes[i % kinds]);
    size_t next = 0;
    size_t turn = 0;
    for (auto _ : state) {
        FreeCachedRecord(&refs[next]);
        PutCachedRecord(0, &source, &refs[next], kMixedSizes[(next + ++turn) % kinds]);
        next = (next + 7919) % refs.size();
    }
    state.SetItemsProcessed(state.iterations());
    DisposeRecordHeap();
    DisposHandle(source);
}
BENCHMARK(BM_StoreIntoFragmentedHeap)->Arg(1000)->Arg(20000);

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
