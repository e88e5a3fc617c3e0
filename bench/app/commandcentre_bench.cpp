// Speed of opening the Command Centre of an open data file, from the
// queued open to the program waiting for input again with the window
// drawn. Target: under 100 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/wintable.h"
#include "tests/data/emptyfile.h"
#include "win16/screen/screen.h"
#include "win16/user/window.h"
#include "win16/win16.h"

namespace {

using benchsetup::OpenBuildResources;
using benchsetup::UseScratchConfig;

std::chrono::steady_clock::time_point gQueuedAt;
std::chrono::steady_clock::time_point gIdleAt;
int gIdles = 0;

void OpenNamedDataFile() {
    if (OpenDataFile() == kOpenedDataFile) DataFileNamed = 1;
    else AbortFlag = 1;
}

// First idle: the Command Centre that start-up opened is closed and opened
// again from the queue; the next idle ends the run.
void MeasureReopen(void*) {
    if (QuitFlag) return;
    if (gIdles++ == 0) {
        int16_t index = FindWindowKind(CommandCentreWindow);
        if (index >= 0) CloseAppWindow(WindowTable[index].window);
        gQueuedAt = std::chrono::steady_clock::now();
        PostDeferred(QueueOpen, CommandCentreWindow);
        PostMessage(FrameWindow, WM_NULL, 0, 0);
        return;
    }
    gIdleAt = std::chrono::steady_clock::now();
    QuitFlag = 1;
    PostMessage(FrameWindow, WM_NULL, 0, 0);
}

void BM_OpenCommandCentreToIdle(benchmark::State& state) {
    UseScratchConfig();
    OpenHeadlessScreen();
    std::string file = std::string(getenv("XDG_CONFIG_HOME") != nullptr ? getenv("XDG_CONFIG_HOME") : "/tmp") +
                       "/CENTRE.DAT";
    for (auto _ : state) {
        ResetAppForTest();
        if (!WriteEmptyDataFile(file.c_str())) {
            state.SkipWithError("cannot write the data file");
            break;
        }
        char setting[700];
        std::snprintf(setting, sizeof setting, "%s", file.c_str());
        WritePrivateProfileString("MORVNTX", "datafile", setting, "MORVNTX.INI");
        Modules.OpenAndCheckDataFile = OpenNamedDataFile;
        gIdles = 0;
        SetHeadlessIdleHook(MeasureReopen, nullptr);
        OpenBuildResources();
        char commandLine[] = "";
        WinMain(GetProgramInstance(), 0, commandLine, 1);
        state.SetIterationTime(std::chrono::duration<double>(gIdleAt - gQueuedAt).count());
    }
    SetHeadlessIdleHook(nullptr, nullptr);
    ResetAppForTest();
}
BENCHMARK(BM_OpenCommandCentreToIdle)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
