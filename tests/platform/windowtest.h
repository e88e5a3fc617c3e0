// windowtest.h -- the fixture of the window manager's tests: the headless
// screen with an MDI frame and client, the program's window classes, the
// test windows of windows.mvr compiled into a .RES of the test's own, a
// recorder in place of the alert dialogs, and the saved window placements
// kept in memory in place of the data file.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/reset.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "tests/win16/user/usertest.h"
#include "tests/support/testwindows.h"
#include "tools/reslib/rescompile.h"

namespace windowtest {

inline std::vector<int16_t>& AlertsShown() {
    static std::vector<int16_t> alerts;
    return alerts;
}

inline int16_t RecordAlert(int16_t alertId, FARPROC, AlertKind) {
    AlertsShown().push_back(alertId);
    return 1;
}

// The saved placements, as the data file would keep them.
struct Placements {
    bool keep = false;
    std::map<int16_t, std::vector<int16_t>> rects;
    int stores = 0;  // SetWindowPlacement calls: the changes announced
};
inline Placements& SavedPlacements() {
    static Placements p;
    return p;
}
inline bool KeepPositions() { return SavedPlacements().keep; }
inline bool GetPlacement(int16_t kind, int16_t* rect) {
    auto it = SavedPlacements().rects.find(kind);
    if (it == SavedPlacements().rects.end()) return false;
    std::memcpy(rect, it->second.data(), 8);
    return true;
}
inline void SetPlacement(int16_t kind, const int16_t* rect) {
    SavedPlacements().rects[kind] = std::vector<int16_t>(rect, rect + 4);
    ++SavedPlacements().stores;
}

inline HWND& Client() {
    static HWND client = 0;
    return client;
}

inline LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{0, 0x7000};
        Client() = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                (HMENU)0xCAC, 0, &ccs);
        return Client() ? 0 : -1;
    }
    return DefFrameProc(hwnd, Client(), message, wParam, lParam);
}

inline LRESULT ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog().push_back({hwnd, message, wParam, lParam});
    if (message == WM_DESTROY) DisposePort(hwnd);
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}

inline LRESULT DialogStyleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageLog().push_back({hwnd, message, wParam, lParam});
    if (message == WM_DESTROY) DisposePort(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The kinds the tests open, each on one of the test windows.
constexpr int16_t kItemsWindow = 2000;
constexpr int16_t kLedgerWindow = 2001;
constexpr int16_t kDialogWindow = 2002;
constexpr int16_t kJournalWindow = 2003;
constexpr int16_t kNoLayoutWindow = 2005;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenHeadlessScreen();
        UseVirtualClock(100000, LocalDateTime{2024, 3, 1, 9, 0, 0});
        ResetPlatformForTest();
        ClearLog();
        AlertsShown().clear();
        SavedPlacements() = Placements{};
        gAlertDialogProcs.RunAlert = RecordAlert;
        gPlatformHooks.KeepWindowPositions = KeepPositions;
        gPlatformHooks.GetWindowPlacement = GetPlacement;
        gPlatformHooks.SetWindowPlacement = SetPlacement;
        RegisterClasses();
        frame_ = CreateWindow("WindowTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                              900, 700, 0, 0, 0, nullptr);
        ASSERT_TRUE(frame_);
        MdiClientWindow = Client();
        PumpUntilIdle();
        OpenTestResources();
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(resPath_, ignored);
        ResetPlatformForTest();
        Client() = 0;
        ClearLog();
    }

    void RegisterClasses() {
        testwindows::RegisterTestClasses("WindowTestFrame", FrameProc, ChildProc, DialogStyleProc);
    }

    void OpenTestResources() {
        resPath_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".RES";
        ASSERT_EQ(testwindows::OpenCompiledResources(ReadText(std::string(MVTX_TEST_DATA_DIR) + "/windows.mvr"),
                                                     resPath_.string()),
                  "");
    }

    // Opens `kind` on test window resId and pumps; the window or 0.
    HWND Open(int16_t kind, int16_t resId) {
        if (!OpenProgramWindow(kind, resId)) return 0;
        HWND w = WindowTable[FindWindowKind(kind)].window;
        PumpUntilIdle();
        return w;
    }

    void Close(HWND w) {
        CloseProgramWindow(w);
        PumpUntilIdle();
    }

    // The window's client rectangle in the MDI client's coordinates.
    RECT ClientInMdi(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        MapWindowPoints(w, MdiClientWindow, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // Paints everything waiting, so that what is invalid afterwards is
    // what the code under test invalidated.
    void PaintAll() { PumpUntilIdle(); }

    static RECT UpdateRectOf(HWND w) {
        RECT r{0, 0, 0, 0};
        GetUpdateRect(w, &r, FALSE);
        return r;
    }

    HWND frame_ = 0;
    std::filesystem::path resPath_;
};

}  // namespace windowtest
