// startuptest.h -- the fixture of the start-up, main-loop and settings
// tests: the headless screen with the virtual clock, a fresh MORVNTX.INI,
// the stand-in's faults and memory budget put back, the program's own
// MVTXRES.RES opened from the build folder (the test executable does not
// lie beside it), alerts recorded instead of shown, and everything the
// program made torn down again.
//
//   TEST_F(StartUpTest, Something) {
//       WhenIdle([] { QuitFlag = 1; });      // how the run ends
//       EXPECT_EQ(RunProgram(), 0);
//   }
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/records.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/recordheap.h"
#include "platform/resource.h"
#include "platform/reset.h"
#include "platform/wintable.h"
#include "tests/app/apptest.h"
#include "win16/screen/screen.h"
#include "win16/standin/faults.h"
#include "win16/user/window.h"
#include "win16/win16.h"

namespace startuptest {

inline std::vector<int16_t>& AlertsShown() {
    static std::vector<int16_t> alerts;
    return alerts;
}
// The answer the recorded alerts give (item 1 unless a test changes it).
inline int16_t& AlertAnswer() {
    static int16_t answer = 1;
    return answer;
}
inline int16_t RecordAlert(int16_t alertId, FARPROC, AlertKind) {
    AlertsShown().push_back(alertId);
    return AlertAnswer();
}

// What the idle hook runs once when the program waits for input.
inline std::function<void()>& IdleAction() {
    static std::function<void()> action;
    return action;
}
inline void RunIdleAction(void*) {
    if (!IdleAction()) return;
    std::function<void()> action = IdleAction();
    IdleAction() = nullptr;
    action();
}

inline std::string SettingsFilePath() {
    char folder[600];
    GetWindowsDirectory(folder, sizeof folder);
    return std::string(folder) + "/MORVNTX.INI";
}

inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline bool Queued(DeferredQueue queue, int32_t value) {
    for (DeferredNode* n = DeferredQueueAnchor[queue]; n != nullptr; n = n->next) {
        if (n->value == value) return true;
    }
    return false;
}

class StartUpTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        budget_ = GetMemoryBudget();
        PrepareRun();
    }

    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        IdleAction() = nullptr;
        EndRun();
        AppTest::TearDown();
        ClearScreenEvents();
    }

    // For a test that runs the program more than once: everything back as
    // SetUp left it.
    void StartAgain() {
        EndRun();
        ResetAppForTest();
        PrepareRun();
    }

    // What a run of the program starts from besides the reset state: no
    // settings file, no faults, alerts recorded and answered with item 1,
    // the idle hook, no data file named.
    void PrepareRun() {
        ClearScreenEvents();
        ClearMessageBoxJournal();
        ClearInjectedFaults();
        gAlertDialogProcs.RunAlert = RecordAlert;
        AlertsShown().clear();
        AlertAnswer() = 1;
        IdleAction() = nullptr;
        SetHeadlessIdleHook(RunIdleAction, nullptr);
        std::error_code ignored;
        std::filesystem::remove(SettingsFilePath(), ignored);
        DataFilePath[0] = 0;
        // Not a mode the program sets: a test sees whether start-up chose one.
        InterviewMode = -1;
    }

    // The stand-in's faults and budget and the data engine's state that
    // the program's start-up installs, as they were before the run.
    void EndRun() {
        ClearInjectedFaults();
        SetMemoryBudget(budget_);
        RecordChangeWatcher = nullptr;
        DataFilePath[0] = 0;
    }

    // The program's resources, as the program finds them beside itself.
    void OpenProgramResources() {
        ASSERT_GE(OpenResFile(MVTX_BINARY_DIR "/MVTXRES.RES"), 0) << "build the target mvtxres";
    }

    // Runs the program in this process, as the task start runs it.
    int RunProgram(HINSTANCE previous = 0) {
        char commandLine[] = "";
        return WinMain(GetProgramInstance(), previous, commandLine, 1);
    }

    // The next time the program waits for input, `action` runs.
    void WhenIdle(std::function<void()> action) { IdleAction() = std::move(action); }

    // Ends the run the next time the program waits: QuitFlag, and a message
    // so that the turn waiting for one ends.
    void QuitWhenIdle() {
        WhenIdle([] {
            QuitFlag = 1;
            PostMessage(FrameWindow, WM_NULL, 0, 0);
        });
    }

    DWORD budget_ = 0;
};

}  // namespace startuptest
