// routertest.h -- the fixture of the menu router's tests: the headless
// screen with an MDI frame that carries the program's own menu and applies
// the deferred menu changes, the framework's texts from MVTXRES.RES behind
// the test windows and report index of router.mvr, fake Open handlers
// that record the kinds they were called for, and a recorder in place of
// the alert dialogs.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/menus.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "tests/app/apptest.h"
#include "tests/win16/user/usertest.h"
#include "tests/support/testwindows.h"
#include "tools/reslib/rescompile.h"

namespace routertest {

constexpr int16_t kDocumentWindow = 3000;
constexpr int16_t kModalWindow = 3001;

// An alert as the user would have seen it: its id and its ^0.
struct ShownAlert {
    int16_t id;
    std::string text;
};
inline std::vector<ShownAlert>& AlertsShown() {
    static std::vector<ShownAlert> alerts;
    return alerts;
}
inline int16_t RecordAlert(int16_t alertId, FARPROC, AlertKind) {
    AlertsShown().push_back({alertId, ParamTextStrings[0]});
    return 2;
}

// The kinds whose Open handler ran, in order.
inline std::vector<int16_t>& OpenedKinds() {
    static std::vector<int16_t> kinds;
    return kinds;
}
template <int16_t Kind>
void FakeOpen() {
    OpenedKinds().push_back(Kind);
}
template <size_t... K>
constexpr auto MakeFakeOpens(std::index_sequence<K...>) {
    return std::array<void (*)(), sizeof...(K)>{&FakeOpen<int16_t(K)>...};
}
inline const auto kFakeOpens = MakeFakeOpens(std::make_index_sequence<kKindCount>());

// The commands that reached the frame as WM_COMMAND (the accelerators').
inline std::vector<WPARAM>& FrameCommands() {
    static std::vector<WPARAM> commands;
    return commands;
}

inline HWND& Client() {
    static HWND client = 0;
    return client;
}
inline uint16_t TestFrame() { return uint16_t(FrameWindow); }

// The frame's part: the MDI client on the Window menu, and every deferred
// menu change applied.
inline LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{GetSubMenu(GetMenu(hwnd), 5), 20605};
        Client() = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                (HMENU)0xCAC, 0, &ccs);
        return Client() ? 0 : -1;
    }
    if (message == WM_COMMAND) FrameCommands().push_back(wParam);
    if (message == MenuChangeMessage && message != 0) {
        ApplyMenuChange(wParam, lParam);
        return 0;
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

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string MenuText(HMENU menu, int position) {
    char text[256] = "";
    GetMenuString(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

inline std::string IndString(int16_t list, int16_t item) {
    char text[256] = "";
    GetIndString(text, list, item);
    return text;
}

class RouterTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SetMessageQueue(100);
        AlertsShown().clear();
        OpenedKinds().clear();
        FrameCommands().clear();
        gAlertDialogProcs.RunAlert = RecordAlert;
        MenuChangeMessage = RegisterWindowMessage("MORVANTIX for Windows Message 001");
        gPlatformHooks.FrameWindow = TestFrame;
        RegisterClasses();
        FrameWindow = CreateWindow("RouterTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                                   0, 900, 700, 0, LoadMenu(0, "MvtxMenu"), 0, nullptr);
        ASSERT_TRUE(FrameWindow);
        MdiClientWindow = Client();
        OpenResources();
        BuildMenus();
        PumpUntilIdle();
        ASSERT_EQ(QuitFlag, 0);
    }

    void TearDown() override {
        std::error_code ignored;
        for (const char* file : {"router-test.RES", "MVTXRES.RES"}) std::filesystem::remove(file, ignored);
        AppTest::TearDown();
        Client() = 0;
    }

    // The command state that each case of a table starts from, as the
    // program starts with it.
    static void ResetState() {
        AbortFlag = 0;
        QuitFlag = 0;
        std::memset(DeniedCommands, 0, sizeof DeniedCommands);
        CurrentCentre = 6;
        PrintMode = 0;
        JournalType = 0;
        RecapKind = 0;
        ImportExportBusy = 0;
        DataExchangeItem = 0;
        FormPartEdited = 0;
        HideInactiveFields = 0;
        SessionFirstEntry = 0;
        KeyAction = 0;
        UndoAvailable = 0;
        TypedSinceClipboard = 0;
    }

    void RegisterClasses() {
        testwindows::RegisterTestClasses("RouterTestFrame", FrameProc, ChildProc, DialogStyleProc);
    }

    // The test's own windows and report index first, so that its 'RInd'
    // 9000 is found before the program's; the program's texts behind them.
    // Both are copied into the test's folder and opened by a relative name.
    void OpenResources() {
        ASSERT_EQ(testwindows::OpenCompiledResources(ReadText(std::string(MVTX_TEST_DATA_DIR) + "/router.mvr"),
                                                     "router-test.RES"),
                  "");
        std::error_code error;
        std::filesystem::copy_file(std::string(MVTX_BINARY_DIR) + "/MVTXRES.RES", "MVTXRES.RES",
                                   std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << "MVTXRES.RES is built by the target mvtxres";
        ASSERT_GE(OpenResFile("MVTXRES.RES"), 0);
    }

    // A program window kind that holds no tables: opened here on the
    // test's own window, without the tables a kind's open would take, it
    // closes without giving any back.
    static constexpr int16_t kPlainKind = PurgeSpareWindow;

    // Fake Open handlers for every kind.
    static void FakeEveryOpen() {
        for (int k = 0; k < kKindCount; ++k) HandlerTable[kOpen][k] = KindHandler(kFakeOpens[size_t(k)]);
    }

    // A program window of `kind` on test window resId, in front.
    HWND OpenWindow(int16_t kind, int16_t resId = kDocumentWindow) {
        if (!OpenProgramWindow(kind, resId)) return 0;
        HWND w = WindowTable[FindWindowKind(kind)].window;
        PumpUntilIdle();
        return w;
    }

    static WindowEntry* EntryOf(int16_t kind) {
        int16_t i = FindWindowKind(kind);
        return i >= 0 ? &WindowTable[i] : nullptr;
    }

    // The command id's (item, menu) through the router.
    static void Route(int32_t command) { RouteMenuCommand(int16_t(command % 100), int16_t(command / 100)); }

    static int32_t QueuedValue(DeferredQueue queue) {
        DeferredNode* node = DeferredQueueAnchor[queue];
        return node ? node->value : -1;
    }

};

}  // namespace routertest
