// dialogtest.h -- a fixture for dialogs and alerts on the headless screen:
// the platform's alerts and string lists and the test dialogs compiled
// with the resource compiler and opened, and a script of steps that run
// one by one whenever the queue is idle while a dialog is up.
//
//   Script({[] { PushScreenKey(VK_ESCAPE); }});
//   EXPECT_EQ(AskAlertText("Delete?", 0), 2);
//
// A dialog still up when its script has run out is a failure; the fixture
// then destroys it so that its modal loop ends.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/reset.h"
#include "platform/resource.h"
#include "tests/win16/user/usertest.h"

extern char** environ;

namespace dialogtest {

namespace fs = std::filesystem;

struct ScriptState {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int idleWithoutSteps = 0;
};

inline ScriptState& State() {
    static ScriptState state;
    return state;
}

inline HWND FrontDialog() {
    HWND active = GetActiveWindow();
    return FindDialogRecord(active) != nullptr ? active : 0;
}

inline void RunScriptStep(void*) {
    ScriptState& s = State();
    HWND dialog = FrontDialog();
    if (dialog == 0) return;
    if (s.next < s.steps.size()) {
        s.steps[s.next++]();
        return;
    }
    if (++s.idleWithoutSteps > 50) {
        ADD_FAILURE() << "a dialog is still up after its script ran out";
        DestroyWindow(dialog);
        s.idleWithoutSteps = 0;
    }
}

// Compiles resource sources into `out` with the resource compiler.
inline bool CompileResources(const fs::path& out, const std::vector<std::string>& sources) {
    std::string compiler = std::string(MVTX_BINARY_DIR) + "/tools/rescomp/rescomp";
    std::string target = out.string();
    std::vector<std::string> args = {compiler, "-o", target};
    for (const std::string& s : sources) args.push_back(s);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, compiler.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Clicks the centre of item `item` of the front dialog.
inline void ClickItem(int item) {
    HWND control = GetDlgItem(FrontDialog(), item);
    RECT r;
    GetWindowRect(control, &r);
    PushScreenClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline std::string ItemText(int item) {
    char text[1100] = "";
    GetWindowText(GetDlgItem(FrontDialog(), item), text, sizeof text);
    return text;
}

}  // namespace dialogtest

class DialogTest : public UserTest {
protected:
    void SetUp() override {
        ResetPlatformForTest();
        UserTest::SetUp();
        dialogtest::State() = dialogtest::ScriptState{};
        SetHeadlessIdleHook(dialogtest::RunScriptStep, nullptr);
        std::string pattern = (dialogtest::fs::temp_directory_path() / "mvtx-dialog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        std::string root = MVTX_SOURCE_DIR;
        ASSERT_TRUE(dialogtest::CompileResources(folder_ / "TEST.RES",
                                                 {root + "/resources/mvtxres/alerts.mvr",
                                                  root + "/resources/mvtxres/strings-platform.mvr",
                                                  root + "/tests/platform/dialogs-test.mvr"}));
        ASSERT_GE(OpenResFile((folder_ / "TEST.RES").c_str()), 0);
        owner_ = CreateTestWindow();
        PumpUntilIdle();
    }
    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        EXPECT_EQ(DialogList, nullptr) << "every dialog closed";
        EXPECT_EQ(ModalCaptureCount, 0);
        ResetPlatformForTest();
        dialogtest::fs::remove_all(folder_);
        UserTest::TearDown();
    }
    // The steps to run, one per idle turn, while a dialog is up.
    void Script(std::vector<std::function<void()>> steps) {
        dialogtest::State() = dialogtest::ScriptState{};
        dialogtest::State().steps = std::move(steps);
    }

    dialogtest::fs::path folder_;
    HWND owner_ = 0;
};
