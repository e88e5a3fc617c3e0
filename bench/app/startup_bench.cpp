// Speed of starting the program and of one idle turn of its main loop.
// Targets: start-up to the first idle turn without a data file under
// 150 ms; one turn with seven empty deferred queues under 50 us.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/framework.h"
#include "bench/app/benchsetup.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "win16/screen/screen.h"
#include "win16/user/window.h"
#include "win16/win16.h"

namespace {

using benchsetup::OpenBuildResources;
using benchsetup::IdleAt;
using benchsetup::StopAtFirstIdle;
using benchsetup::UseScratchConfig;

void BM_StartUpToFirstIdleTurn(benchmark::State& state) {
    UseScratchConfig();
    OpenHeadlessScreen();
    for (auto _ : state) {
        ResetAppForTest();
        SetHeadlessIdleHook(StopAtFirstIdle, nullptr);
        OpenBuildResources();
        char commandLine[] = "";
        auto start = std::chrono::steady_clock::now();
        WinMain(GetProgramInstance(), 0, commandLine, 1);
        state.SetIterationTime(std::chrono::duration<double>(IdleAt() - start).count());
    }
    SetHeadlessIdleHook(nullptr, nullptr);
    ResetAppForTest();
}
BENCHMARK(BM_StartUpToFirstIdleTurn)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleTurnWithEmptyQueues(benchmark::State& state) {
    OpenHeadlessScreen();
    ResetAppForTest();
    HWND window = CreateWindow("STATIC", "", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
    MSG msg{};
    for (auto _ : state) {
        PostMessage(window, WM_NULL, 0, 0);
        RunMainLoopTurn(&msg);
    }
    ResetAppForTest();
}
BENCHMARK(BM_IdleTurnWithEmptyQueues)->Unit(benchmark::kMicrosecond);

}  // namespace
