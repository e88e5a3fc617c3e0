// childproctest.h -- the fixture of the window procedures' tests: the
// headless screen with the program's own frame (FRAMEWNDPROC, its MDI
// client and status bar, a menu bar built in the test), program windows
// of the classes MvtxChildClass and MvtxDialogClass on CHILDWNDPROC, built
// from childproc.mvr compiled in the test, fake handlers that log their
// calls, and alerts recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/menus.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/reset.h"
#include "platform/wintable.h"
#include "tests/app/apptest.h"
#include "tests/win16/user/usertest.h"
#include "tests/support/testwindows.h"
#include "tools/reslib/rescompile.h"

namespace childproctest {

// The kinds of the tests (none of them has handlers of its own) and the
// windows 'Fset' 1000 of childproc.mvr gives them.
constexpr int16_t kListKind = 42;     // 3000: list of 20 rows, 9 shown
constexpr int16_t kModalKind = 43;    // 3001: modal
constexpr int16_t kPlainKind = 48;    // 3002: a plain list
constexpr int16_t kGrowingKind = 49;  // 3003: a list that follows the size
constexpr int16_t kDeniedKind = 84;   // 3000 again, for the access check
constexpr int16_t kSecondModalKind = 85;  // 3001 again
constexpr int16_t kPagesKind = 51;    // 3005: pages side by side

// --- what the fakes saw --------------------------------------------------------

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
inline void Note(const std::string& what) { Calls().push_back(what); }
inline std::string Joined() {
    std::string s;
    for (const std::string& c : Calls()) s += (s.empty() ? "" : ", ") + c;
    return s;
}

// What the fakes do besides logging.
struct FakeBehaviour {
    bool refuseClose = false;      // Close sets AbortFlag
    int16_t buttonOpensKind = -1;  // Button opens this kind through OpenWindowKind
    bool refuseFieldExit = false;  // EditCurrentField(false) sets AbortFlag
};
inline FakeBehaviour& Behaviour() {
    static FakeBehaviour b;
    return b;
}

inline std::string KindOfCurrent() {
    return CurrentWindowIndex >= 0 && CurrentWindowIndex < WindowCount
               ? std::to_string(WindowTable[CurrentWindowIndex].windowKind)
               : std::string("none");
}

inline void FakeRefresh(int16_t reason) { Note("Refresh " + std::to_string(reason)); }
inline void FakeScrollRows(int16_t rows) { Note("ScrollRows " + std::to_string(rows)); }
inline void FakePaint() { Note("Paint in " + KindOfCurrent()); }
inline void FakeClick(int16_t item) { Note("Click " + std::to_string(item)); }
inline void FakeToggle(HWND control) { Note("Toggle " + std::to_string(GetDlgCtrlID(control))); }
inline void FakeButton(HWND control) {
    Note("Button " + std::to_string(GetDlgCtrlID(control)) + " in " + KindOfCurrent());
    if (Behaviour().buttonOpensKind >= 0) OpenWindowKind(Behaviour().buttonOpensKind);
}
inline void FakeClose() {
    Note("Close " + KindOfCurrent());
    if (Behaviour().refuseClose) AbortFlag = 1;
}
inline void FakeSelectAll() {}
inline void FakeRecap() {}
inline void FakeEditCurrentField(bool entering) {
    Note(entering ? "Enter field" : "Leave field");
    if (!entering && Behaviour().refuseFieldExit) AbortFlag = 1;
}
inline void FakeKeepEditFieldVisible() { Note("Keep field visible"); }

inline std::vector<int16_t>& Alerts() {
    static std::vector<int16_t> alerts;
    return alerts;
}
inline int16_t RecordAlert(int16_t alertId, FARPROC, AlertKind) {
    Alerts().push_back(alertId);
    return 1;
}

inline uint16_t HookFrame() { return FrameWindow; }

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The menu bar of the tests: the seven pop-ups of the program's bar with
// as many items as the program's (item n of each is command n), and the
// form layout menu apart.
inline HMENU BuildTestMenuBar() {
    const int itemCounts[7] = {18, 10, 7, 7, 1, 5, 5};
    const char* titles[7] = {"&File", "&Edit", "C&entres", "&Inquiry", "&Reports", "&Window", "&Help"};
    HMENU bar = CreateMenu();
    for (int m = 0; m < 7; ++m) {
        HMENU popup = CreatePopupMenu();
        for (int item = 1; item <= itemCounts[m]; ++item) {
            std::string text = std::string(titles[m] + 1) + " " + std::to_string(item);
            AppendMenu(popup, MF_STRING, UINT((201 + m) * 100 + item), text.c_str());
        }
        AppendMenu(bar, MF_POPUP, UINT(uintptr_t(popup)), titles[m]);
        MenuHandles[m] = popup;
    }
    HMENU layout = CreatePopupMenu();
    AppendMenu(layout, MF_STRING, 20801, "Layout 1");
    MenuHandles[kFormLayoutMenuIndex] = layout;
    return bar;
}

// Whether item `item` (1-based) of the menu is greyed; item 0: the pop-up
// in the frame's menu bar.
inline bool Greyed(HMENU menu, int16_t item) {
    if (item == 0) {
        HMENU bar = GetMenu(FrameWindow);
        for (int i = 0; i < GetMenuItemCount(bar); ++i) {
            if (GetSubMenu(bar, i) == menu) return (GetMenuState(bar, UINT(i), MF_BYPOSITION) & MF_GRAYED) != 0;
        }
        return false;
    }
    return (GetMenuState(menu, UINT(item - 1), MF_BYPOSITION) & MF_GRAYED) != 0;
}

class ChildProcTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResourceScaling = 0;
        Calls().clear();
        Alerts().clear();
        Behaviour() = FakeBehaviour{};
        gAlertDialogProcs.RunAlert = RecordAlert;
        gPlatformHooks.FrameWindow = HookFrame;
        ColourDisplay = true;
        InitColourTable();
        MenuChangeMessage = RegisterWindowMessage("MORVANTIX for Windows Message 001");
        DrawMenuBarMessage = RegisterWindowMessage("MORVANTIX for Windows Message 002");
        RestoreCaptureMessage = RegisterWindowMessage("MORVANTIX for Windows Message 003");
        PlugHandlers();
        RegisterClasses();
        ProgramInstance = GetProgramInstance();
        HMENU bar = BuildTestMenuBar();
        FrameWindow = CreateWindow("ChildProcTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                                   0, 0, 1000, 740, 0, bar, ProgramInstance, nullptr);
        ASSERT_TRUE(FrameWindow);
        ASSERT_TRUE(MdiClientWindow);
        PumpUntilIdle();
        OpenTestResources();
    }

    void TearDown() override {
        Behaviour() = FakeBehaviour{};
        std::error_code ignored;
        std::filesystem::remove(resPath_, ignored);
        AppTest::TearDown();
    }

    // Nodes a test left behind are freed without running them.
    static void DrainQueues() { DisposeDeferredQueues(); }

    static void PlugHandlers() {
        for (int16_t kind : {kListKind, kModalKind, kPlainKind, kGrowingKind, kDeniedKind, kSecondModalKind, kPagesKind}) {
            HandlerTable[kRefresh][kind] = FakeRefresh;
            HandlerTable[kScrollRows][kind] = FakeScrollRows;
            HandlerTable[kPaint][kind] = FakePaint;
            HandlerTable[kClick][kind] = FakeClick;
            HandlerTable[kToggle][kind] = FakeToggle;
            HandlerTable[kButton][kind] = FakeButton;
            HandlerTable[kClose][kind] = FakeClose;
        }
    }

    void RegisterClasses() {
        RegisterStatusBarClasses(GetProgramInstance());
        testwindows::RegisterTestClasses("ChildProcTestFrame", FRAMEWNDPROC, CHILDWNDPROC, CHILDWNDPROC);
    }

    void OpenTestResources() {
        resPath_ = std::filesystem::path(std::string("childproc-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".RES");
        ASSERT_EQ(testwindows::OpenCompiledResources(ReadText(std::string(MVTX_TEST_DATA_DIR) + "/childproc.mvr"),
                                                     resPath_.string()),
                  "");
    }

    // Opens kind (through OpenWindowKind), pumps and clears the log; its
    // window or 0.
    HWND OpenKind(int16_t kind) {
        if (!OpenWindowKind(kind)) return 0;
        int16_t i = FindWindowKind(kind);
        if (i < 0) return 0;
        // The bar of the main list learns its rows, as a module's Open
        // handler tells it.
        WindowEntry* e = &WindowTable[i];
        for (int16_t l = 0; l < e->listCount; ++l) {
            if (ListEntries(e)[l].id != kMainListId) continue;
            CurrentWindowIndex = i;
            SetPort(e->window);
            SetListCount(kMainListId, ListEntries(e)[l].rows);
        }
        PumpUntilIdle();
        Calls().clear();
        return WindowTable[i].window;
    }

    static WindowEntry& EntryOf(HWND w) { return WindowTable[FindWindowEntry(w)]; }
    static ListEntry& MainList(HWND w) {
        WindowEntry& e = EntryOf(w);
        CurrentWindowIndex = FindWindowEntry(w);
        return ListEntries(&e)[FindListEntry(kMainListId)];
    }
    static size_t Beeps() { return GetBeepJournal().size(); }

    std::filesystem::path resPath_;
};

}  // namespace childproctest
