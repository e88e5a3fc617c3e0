// openkindtest.h -- the fixture of the tests of the deferred queues and of
// opening windows by kind: the headless screen with an MDI frame, program
// windows built from a .RES compiled in the test ('Fset' 1000 gives every
// kind in use the list window 3000), fake handlers that log their calls,
// fake selection lists behind Modules, and alerts recorded instead of
// shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/reset.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/reset.h"
#include "platform/wintable.h"
#include "tests/app/apptest.h"
#include "tests/app/datafiletest.h"
#include "tests/win16/user/usertest.h"
#include "tests/support/testwindows.h"
#include "tools/reslib/rescompile.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace openkindtest {

// The windows of the tests. 3000 is a list window (main list 4105 and the
// display item 213 that the debtors analysis invalidates); 3001 is modal;
// 3002's item list names a display-item resource that does not exist, so
// that a window is built halfway and fails.
constexpr int16_t kListWindow = 3000;
constexpr int16_t kModalKind = NewPasswordWindow;     // on 3001
constexpr int16_t kBrokenKind = CompanyInformationWindow;  // on 3002
constexpr int16_t kTablesKind = AccountInformationWindow;  // tables 0, 4 and 7
constexpr int16_t kNoWindowKind = 42;                 // no entry in 'Fset'

inline std::string TestResourceText() {
    std::string text = R"(
WIND 3000 "List window"
  rect (0, 0, 200, 300)
  proc 0
  visible yes
  goaway yes
  type document
  scroll none
  title "List window"
end
Wlst 3000
  Disp 3000
  Scrl 3000
end
Disp 3000
  item 213 rect (10, 10, 22, 100) field 0 flags active
end
Scrl 3000
  rect (40, 10, 190, 280)
  id 4105
  top 0
  rows 0
  row-height 13
  margin 0
  min-rows 1
  flags framed
end
WIND 3001 "Modal window"
  rect (0, 0, 120, 240)
  proc 5
  visible yes
  goaway no
  type modal
  scroll none
  title "Modal window"
end
WIND 3002 "Broken window"
  rect (0, 0, 120, 240)
  proc 0
  visible yes
  goaway yes
  type document
  scroll none
  title "Broken window"
end
raw 'Wlst' 3002 "names Disp 3002, which is missing"
  hex 00 01 0B BA
  text "Disp"
end
STR# 20071 "Framework messages"
  1 "one"
  2 "^0 net ^1"
  3 "three"
  4 "^0, "
  5 "^0 ^1"
)";
    for (int i = 6; i <= 22; ++i) text += "  " + std::to_string(i) + " \"item " + std::to_string(i) + "\"\n";
    text += "  23 \"You may not open this window.\"\n";
    text += "  24 \"a transaction\"\n  25 \"a payment\"\n  26 \"a deposit\"\nend\n";
    text += "STR# 1762 \"Terms kinds\"\n  1 \"C.O.D.\"\n  2 \"Prepaid\"\n  3 \"In a given number of days\"\n"
            "  4 \"On a day of the month\"\nend\n";
    text += "STR# 543 \"Days of the month\"\n";
    for (int d = 1; d <= 31; ++d) text += "  " + std::to_string(d) + " \"day " + std::to_string(d) + "\"\n";
    text += "end\nFset 1000\n";
    for (int16_t kind = 0; kind < kKindCount; ++kind) {
        if (!KindInUse(kind)) continue;
        std::string window = kind == kModalKind ? "3001" : kind == kBrokenKind ? "3002" : "3000";
        std::string tables = kind == kTablesKind ? "0 4 7" : "none";
        text += "  kind " + std::to_string(kind) + " window " + window + " tables " + tables + "\n";
    }
    text += "end\n";
    return text;
}

// --- what the fakes saw --------------------------------------------------------

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
inline void Note(const std::string& what) { Calls().push_back(what); }

struct ShownAlert {
    int16_t id;
    std::string text;  // ^0
};
inline std::vector<ShownAlert>& Alerts() {
    static std::vector<ShownAlert> alerts;
    return alerts;
}
// Every alert is answered with its first button, except the file-error
// alert: Retry would repeat a lasting fault for ever, so it is cancelled
// and the test fails instead of hanging.
inline int16_t RecordAlert(int16_t alertId, FARPROC, AlertKind) {
    Alerts().push_back({alertId, ParamTextStrings[0]});
    return alertId == kFileErrorAlert ? 2 : 1;
}

// Handlers of kind K that log their calls; the Open handler opens its
// window the way every module's Open handler does.
template <int16_t K>
void FakeOpen() {
    Note("Open " + std::to_string(K));
    OpenWindowKind(K);
}
template <int16_t K>
void FakeRefresh(int16_t reason) {
    Note("Refresh " + std::to_string(K) + " " + std::to_string(reason));
}
template <int16_t K>
void FakeClose() {
    Note("Close " + std::to_string(K));
}

// The selection lists behind Modules: which are built, which in use, and
// their record counts.
struct FakeLists {
    std::set<int16_t> built;
    std::set<int16_t> inUse;
    std::vector<int16_t> records[80];
};
inline FakeLists& Lists() {
    static FakeLists lists;
    return lists;
}
inline bool FakeListIsBuilt(int16_t list) { return Lists().built.count(list) != 0; }
inline uint8_t FakeListInUse(int16_t list) { return Lists().inUse.count(list) != 0 ? 1 : 0; }
// As the real one: the list is made, then the windows that show it are no
// longer waiting for it.
inline void FakeBuildList(int16_t list) {
    Note("BuildList " + std::to_string(list));
    Lists().built.insert(list);
    ClearWindowsForDataType(list);
}
inline void FakeDisposeList(int16_t list) {
    Note("DisposeList " + std::to_string(list));
    Lists().built.erase(list);
}
inline int16_t FakeListCount(int16_t list) {
    return list >= 0 && list < 80 ? int16_t(Lists().records[list].size()) : 0;
}
inline int16_t FakeListRecord(int16_t list, int16_t index) { return Lists().records[list][size_t(index)]; }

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
    if (message == WM_DESTROY) DisposePort(hwnd);
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}
inline LRESULT DialogStyleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) DisposePort(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class AppWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Calls().clear();
        Alerts().clear();
        Lists() = FakeLists{};
        gAlertDialogProcs.RunAlert = RecordAlert;
        gPlatformHooks.SelectionListCount = FakeListCount;
        gPlatformHooks.MarkWindowsForDataType = MarkWindowsForDataType;  // as start-up installs it
        Modules.ListIsBuilt = FakeListIsBuilt;
        Modules.ListInUse = FakeListInUse;
        Modules.BuildList = FakeBuildList;
        Modules.DisposeList = FakeDisposeList;
        Modules.ListRecordCount = FakeListCount;
        Modules.ListRecord = FakeListRecord;
        RegisterClasses();
        frame_ = CreateWindow("OpenKindTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                              0, 1000, 740, 0, 0, 0, nullptr);
        ASSERT_TRUE(frame_);
        MdiClientWindow = Client();
        PumpUntilIdle();
        OpenTestResources();
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(resPath_, ignored);
        AppTest::TearDown();
        Client() = 0;
    }

    // Nodes a test left behind are freed without running them.
    static void DrainQueues() { DisposeDeferredQueues(); }

    void RegisterClasses() {
        testwindows::RegisterTestClasses("OpenKindTestFrame", FrameProc, ChildProc, DialogStyleProc);
    }

    void OpenTestResources() {
        resPath_ = std::filesystem::path("OPENKIND.RES");
        ASSERT_EQ(testwindows::OpenCompiledResources(TestResourceText(), resPath_.string()), "");
    }

    // Opens kind (through OpenWindowKind) and pumps; its window or 0.
    HWND OpenKind(int16_t kind) {
        if (!OpenWindowKind(kind)) return 0;
        PumpUntilIdle();
        int16_t i = FindWindowKind(kind);
        return i < 0 ? 0 : WindowTable[i].window;
    }

    static uint16_t FlagsOf(int16_t kind) {
        int16_t i = FindWindowKind(kind);
        return i < 0 ? 0 : WindowTable[i].windowFlags;
    }
    static bool AwaitsRefresh(int16_t kind) { return (FlagsOf(kind) & kWindowAwaitsRefresh) != 0; }

    static void Deny(int16_t kind) { DeniedKinds[kind / 8] |= uint8_t(1u << (kind % 8)); }

    HWND frame_ = 0;
    std::filesystem::path resPath_;
};

// The fixture with a data file open: a file of empty tables written in the
// test's folder, opened, every table loaded.
class AppDataFileTest : public AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        ResetEngine();
        datafiletest::OpenEmptyDataFile("OPENKIND.DAT", 2);
    }

    void TearDown() override {
        ResetEngine();
        std::remove("OPENKIND.DAT");
        AppWindowTest::TearDown();
    }

    static void ResetEngine() {
        ClearInjectedFaults();
        ResetDataEngineForTest();
    }

    // A new record of `table` whose bytes `fill` writes, announced as
    // changed.
    template <typename Fill>
    static int16_t MakeRecord(int table, int16_t kind, Fill fill) {
        return datafiletest::MakeRecord(table, kind, fill);
    }
    static void PutText(uint8_t* at, const char* text) { std::memcpy(at, text, std::strlen(text) + 1); }
};

}  // namespace openkindtest
