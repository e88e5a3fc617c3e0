// Speed of starting the program and of one idle turn of its main loop.
// Targets: start-up to the first idle turn without a data file under
// 150 ms; one turn with seven empty deferred queues under 50 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/framework.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "win16/screen/screen.h"
#include "win16/user/window.h"
#include "win16/win16.h"

namespace {

// A Windows directory of its own, so that a run never reads or changes
// the person's MORVNTX.INI.
void UseScratchConfig() {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[] = "/tmp/mvtx-bench-XXXXXX";
    if (mkdtemp(folder) != nullptr) {
        setenv("XDG_CONFIG_HOME", folder, 1);
        setenv("XDG_RUNTIME_DIR", folder, 1);
    }
}

// MVTXRES.RES lies in the build folder, one above bench/.
void OpenBuildResources() {
    char exe[600];
    int n = GetModuleFileName(GetProgramInstance(), exe, sizeof exe);
    std::string path(exe, n > 0 ? n : 0);
    path = path.substr(0, path.find_last_of('/'));
    path = path.substr(0, path.find_last_of('/')) + "/MVTXRES.RES";
    OpenResFile(path.c_str());
}

std::chrono::steady_clock::time_point gIdleAt;

void StopAtFirstIdle(void*) {
    if (QuitFlag) return;
    gIdleAt = std::chrono::steady_clock::now();
    QuitFlag = 1;
    PostMessage(FrameWindow, WM_NULL, 0, 0);
}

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
        state.SetIterationTime(std::chrono::duration<double>(gIdleAt - start).count());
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
