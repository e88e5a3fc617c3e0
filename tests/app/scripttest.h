// scripttest.h -- the program run as a person meets it: a script of steps,
// each run when the program next waits for input (in the main loop, a
// menu, a dialog or a message box), so that the steps follow the program
// as a person at the keyboard and mouse would.
//
//   TEST_F(ScriptTest, Something) {
//       Steps({[&] { ClickControlOf(window, 1); },    // pushes input
//              [&] { ... looks, then pushes more ... }});
//       EXPECT_EQ(RunScript(), 0);
//   }
//
// A program that still runs long after the last step is stopped, and the
// test fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/app/startuptest.h"
#include "tests/support/golden.h"
#include "win16/screen/vkeys.h"

namespace scripttest {

using startuptest::AlertAnswer;
using startuptest::AlertsShown;

struct Script {
    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int idleAfterEnd = 0;
    bool stuck = false;
};

inline Script& TheScript() {
    static Script script;
    return script;
}

inline void RunNextStep(void*) {
    Script& s = TheScript();
    if (s.next < s.steps.size()) {
        std::function<void()> step = s.steps[s.next++];
        step();
        return;
    }
    if (++s.idleAfterEnd == 200) {
        s.stuck = true;
        QuitFlag = 1;
        PostMessage(FrameWindow, WM_NULL, 0, 0);
    }
}

// The window rectangle of `window` on the screen.
inline RECT ScreenRectOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

inline void ClickAt(const RECT& screen) { PushScreenClick((screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2); }

// A click in the middle of control `id` of `window`.
inline void ClickControlOf(HWND window, int id) { ClickAt(ScreenRectOf(GetDlgItem(window, id))); }

// A click in the middle of display item `id` of the open window of `kind`.
inline void ClickItemOf(int16_t kind, int16_t id) {
    int16_t index = FindWindowKind(kind);
    if (index < 0) return;
    WindowEntry* e = &WindowTable[index];
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        if (DisplayItems(e)[i].id != id) continue;
        RECT r = ToRECT(DisplayItems(e)[i].rect);
        MapWindowPoints(e->window, 0, reinterpret_cast<POINT*>(&r), 2);
        ClickAt(r);
        return;
    }
}

// The opening of a data file as start-up calls it, for the runs that start
// with one: the file is opened and named.
inline void OpenNamedDataFile() {
    if (OpenDataFile() == kOpenedDataFile) DataFileNamed = 1;
    else AbortFlag = 1;
}

inline HWND WindowOfKind(int16_t kind) {
    int16_t index = FindWindowKind(kind);
    return index < 0 ? HWND(0) : WindowTable[index].window;
}

inline void Type(const char* text) { PushScreenText(text); }
inline void Press(UINT key) { PushScreenKey(key); }

class ScriptTest : public startuptest::StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        TheScript() = Script{};
        SetHeadlessIdleHook(RunNextStep, nullptr);
    }

    void Steps(std::vector<std::function<void()>> steps) {
        TheScript() = Script{};
        TheScript().steps = std::move(steps);
        SetHeadlessIdleHook(RunNextStep, nullptr);
    }

    // Runs the program with the script; the program's exit code. The test
    // fails when the script did not run to its end or the program did not
    // end after it.
    int RunScript() {
        int result = RunProgram();
        EXPECT_FALSE(TheScript().stuck) << "the program did not end after the script (step " << TheScript().next << ")";
        EXPECT_EQ(TheScript().next, TheScript().steps.size()) << "the program ended before the script did";
        return result;
    }

    // The picture of `window` as the screen shows it, against the golden
    // picture `name` beside the test.
    static void ExpectWindowPicture(HWND window, const std::string& name) {
        UpdateWindow(window);
        ExpectScreenMatchesGolden(ScreenRectOf(window), std::string(MVTX_TEST_DATA_DIR "/") + name);
    }

    static void EndProgram() {
        QuitFlag = 1;
        PostMessage(FrameWindow, WM_NULL, 0, 0);
    }
};

}  // namespace scripttest
