// Speed of making a new data file and of opening one. Targets: a new file
// of each business type made (built, renamed into place and opened)
// under 100 ms; a new file opened and checked under 100 ms; the program
// started with a new file named in its settings, to its first idle turn,
// under 150 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/fileopen.h"
#include "app/framework.h"
#include "bench/app/benchsetup.h"
#include "data/datafile.h"
#include "data/newfile.h"
#include "data/reset.h"
#include "platform/globals.h"
#include "platform/strutil.h"
#include "win16/screen/screen.h"
#include "win16/user/window.h"
#include "win16/win16.h"

namespace {

using benchsetup::OpenBuildResources;
using benchsetup::IdleAt;
using benchsetup::StopAtFirstIdle;
using benchsetup::UseScratchConfig;

// Each call goes through UseScratchConfig, so the file always lies in the scratch directory, and
// every benchmark here shares this one path.
std::string BooksPath() { return UseScratchConfig() + "/Harbour Stores.dat"; }

// Starts a benchmark from a reset program and data engine, so that nothing left by another
// benchmark in the same run affects it.
void Prepare() {
    UseScratchConfig();
    OpenHeadlessScreen();
    ResetAppForTest();
    ResetDataEngineForTest();
    OpenBuildResources();
    InstallDataFileLifecycle();
}

void RequestNewFile(int16_t type) {
    // Clears the whole request first, so a field not set below holds its default, not a value from
    // an earlier pass.
    NewFileRequest = NewFileSpec{};
    CopyString("Harbour Stores", NewFileRequest.companyName);
    CopyString("1 Quay Street\r\nFalmouth", NewFileRequest.companyAddress);
    NewFileRequest.yearEndMonth = 3;
    NewFileRequest.financialYear = 2025;
    NewFileRequest.conversionMonth = 4;
    NewFileRequest.businessType = type;
    NewFileRequest.replaceApproved = 1;
    // NewDataFile is called without arguments: the request and this path reach it through globals,
    // so both must be filled before the call.
    CopyString(BooksPath().c_str(), DataFilePath);
}

void Finish() {
    ResetDataEngineForTest();
    ResetAppForTest();
}

// The business type is the benchmark's argument.
void BM_NewDataFile(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        RequestNewFile(int16_t(state.range(0)));
        AbortFlag = 0;
        if (!NewDataFile()) state.SkipWithError("the new file was not made");
        // Closing is left out of the time, but must happen in each pass so that the next one
        // starts with no file open.
        state.PauseTiming();
        CloseTheDataFile();
        ResetSessionState();
        state.ResumeTiming();
    }
    Finish();
}
// Runs the benchmark ten times over, with types 1 to 10; state.range(0) hands each one to
// businessType.
BENCHMARK(BM_NewDataFile)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

void BM_OpenNewDataFile(benchmark::State& state) {
    Prepare();
    RequestNewFile(1);
    if (!NewDataFile()) state.SkipWithError("the new file was not made");
    CloseTheDataFile();
    ResetSessionState();
    for (auto _ : state) {
        // The path and both flags are set again in each pass, so the open doesn't depend on what
        // the close and session reset left in them.
        CopyString(BooksPath().c_str(), DataFilePath);
        DataFileNamed = 1;
        AbortFlag = 0;
        OpenAndCheckDataFile();
        if (!DataFileIsOpen()) state.SkipWithError("the file did not open");
        state.PauseTiming();
        CloseTheDataFile();
        ResetSessionState();
        state.ResumeTiming();
    }
    Finish();
}
BENCHMARK(BM_OpenNewDataFile)->Unit(benchmark::kMillisecond);

void BM_StartUpWithANewFileToFirstIdleTurn(benchmark::State& state) {
    Prepare();
    RequestNewFile(1);
    if (!NewDataFile()) state.SkipWithError("the new file was not made");
    // The file stays on disk after this reset; the passes below reach it only through the path in
    // the settings file.
    Finish();
    char folder[600];
    GetWindowsDirectory(folder, sizeof folder);
    // fopen creates a missing file but not a missing folder, so the folder must exist before the
    // settings are written.
    std::filesystem::create_directories(folder);
    std::string settings = std::string(folder) + "/MORVNTX.INI";
    for (auto _ : state) {
        state.PauseTiming();
        ResetAppForTest();
        ResetDataEngineForTest();
        if (FILE* f = std::fopen(settings.c_str(), "w")) {
            std::fprintf(f, "[MORVNTX]\ndatafile=%s\n", BooksPath().c_str());
            std::fclose(f);
        }
        SetHeadlessIdleHook(StopAtFirstIdle, nullptr);
        OpenBuildResources();
        char commandLine[] = "";
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        WinMain(GetProgramInstance(), 0, commandLine, 1);
        if (DataFileNamed == 0) state.SkipWithError("the file did not open");
        // The time ends at the first idle turn, not at WinMain's return, so shutting down isn't
        // counted. The value is in seconds: 0.12 is reported as 120 ms.
        state.SetIterationTime(std::chrono::duration<double>(IdleAt() - start).count());
    }
    // Removes the hook so that it can't stop the main loop of a later benchmark.
    SetHeadlessIdleHook(nullptr, nullptr);
    Finish();
}
BENCHMARK(BM_StartUpWithANewFileToFirstIdleTurn)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
