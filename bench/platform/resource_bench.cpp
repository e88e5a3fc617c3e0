// Resource manager: a cached GetResource, a load from the file with its
// conversion, and GetIndString from a cached list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/resource.h"
#include "tools/reslib/rescompile.h"

namespace {

// A window-sized item list, a string list of 40 items, opened from a file.
void OpenBenchFile() {
    std::string source = "STR# 1\n";
    for (int i = 1; i <= 40; ++i) source += "  " + std::to_string(i) + " \"Message text number " + std::to_string(i) + "\"\n";
    source += "end\nDisp 2\n";
    for (int i = 1; i <= 60; ++i)
        source += "  item " + std::to_string(i) + " rect (" + std::to_string(i) + ", 10, " + std::to_string(i + 12) +
                  ", 200) field 1040 flags framed region\n";
    source += "end\n";
    std::string errors;
    std::vector<uint8_t> image = CompileResText(source, &errors);
    FILE* f = std::fopen("resource_bench.RES", "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    OpenResFile("resource_bench.RES");
}

void BM_GetResourceCached(benchmark::State& state) {
    OpenBenchFile();
    GetResource("Disp", 2);
    for (auto _ : state) benchmark::DoNotOptimize(GetResource("Disp", 2));
    CloseAllResFiles();
}
BENCHMARK(BM_GetResourceCached);

void BM_GetResourceUncached(benchmark::State& state) {
    OpenBenchFile();
    for (auto _ : state) {
        Handle h = GetResource("Disp", 2);
        benchmark::DoNotOptimize(h);
        ReleaseResource(h);
    }
    CloseAllResFiles();
}
BENCHMARK(BM_GetResourceUncached);

void BM_GetIndString(benchmark::State& state) {
    OpenBenchFile();
    char text[256];
    for (auto _ : state) {
        GetIndString(text, 1, 40);
        benchmark::DoNotOptimize(text);
    }
    CloseAllResFiles();
}
BENCHMARK(BM_GetIndString);

}  // namespace
