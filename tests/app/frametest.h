// frametest.h -- the fixture of the status bar, help, progress and
// lifecycle tests: the headless screen with a frame of the test's own
// that does what the program's frame does for them (an MDI client, the
// status bar with pane 0 showing string 1 kept, the menu help line, the
// menu changes), a small menu bar shaped like the program's, program
// windows (class MvtxChildClass, CHILDWNDPROC) built from test windows
// compiled into a .RES of the test's own together with the shipped
// progress.mvr, and a recorder in place of the alert dialogs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/framework.h"
#include "app/handlers.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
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

namespace frametest {

// The menu bar's ids, as the program's menu has them.
constexpr int kNewCommand = 20101;
constexpr int kOpenCommand = 20102;
constexpr int kExitCommand = 20118;
constexpr int kImportQif = 21701;
constexpr int kImportAccounts = 21702;
constexpr int kExportAccounts = 21801;

// Test windows: a document window for the ordinary kinds and a window to
// host a progress display.
constexpr int16_t kDocumentWindow = 2400;
constexpr int16_t kProgressHostWindow = 2401;
inline const char* kTestWindows = R"(
WIND 2400 "Document"
  rect (0, 0, 200, 300)
  proc 0
  visible yes
  goaway yes
  type document
  scroll none
  title "Document"
end
WIND 2401 "Progress host"
  rect (0, 0, 130, 403)
  proc 0
  visible yes
  goaway yes
  type document
  scroll none
  title "Printing"
end
)";

// Every WM_MENUSELECT the frame handled, with what pane 0 showed after it.
struct Selection {
    WPARAM which;
    UINT flags;
    std::string pane;
};
inline std::vector<Selection>& Selections() {
    static std::vector<Selection> log;
    return log;
}

// The frame's window procedure as the frame saw it during its WM_DESTROY.
inline LPARAM& ProcDuringDestroy() {
    static LPARAM proc = 0;
    return proc;
}

inline HWND& TestClient() {
    static HWND client = 0;
    return client;
}

inline std::string WindowText(HWND w) {
    char text[300] = "";
    GetWindowText(w, text, sizeof text);
    return text;
}

// The bar's children: 0 the black line, 1 pane 0, 2 pane 1.
inline HWND BarChild(HWND bar, int n) {
    HWND c = GetWindow(bar, GW_CHILD);
    for (int i = 0; i < n && c != 0; ++i) c = GetWindow(c, GW_HWNDNEXT);
    return c;
}

inline std::string PaneText(int pane) { return WindowText(BarChild(StatusBarWindow, 1 + pane)); }

inline LRESULT TestFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{GetSubMenu(GetMenu(hwnd), 5), 20605};
        TestClient() = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                    0, 0, hwnd, 0, 0, &ccs);
        if (TestClient() == 0) return -1;
        HWND bar = CreateStatusBar(hwnd, TestClient());
        char text[64] = "";
        LoadString(GetProgramInstance(), 1, text, sizeof text);
        SetStatusPaneText(bar, 0, text, true);
        ShowWindow(TestClient(), SW_SHOW);
        return 0;
    }
    if (message == WM_MENUSELECT) {
        ShowMenuHelp(hwnd, wParam, lParam);
        Selections().push_back({wParam, LOWORD(lParam), PaneText(0)});
        return 0;
    }
    if (message == WM_DESTROY) ProcDuringDestroy() = GetWindowLong(hwnd, GWL_WNDPROC);
    if (message == MenuChangeMessage) {
        ApplyMenuChange(wParam, lParam);
        return 0;
    }
    return DefFrameProc(hwnd, TestClient(), message, wParam, lParam);
}

// File (with the Import Data and Export Data pop-ups), Edit, Command
// Centres, Inquiry, Reports, Window, Help.
inline HMENU MakeMenuBar() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU import = CreatePopupMenu();
    AppendMenu(import, MF_STRING, kImportQif, "&QIF...");
    AppendMenu(import, MF_STRING, kImportAccounts, "&Accounts...");
    HMENU exportMenu = CreatePopupMenu();
    AppendMenu(exportMenu, MF_STRING, kExportAccounts, "&Accounts...");
    AppendMenu(file, MF_STRING, kNewCommand, "&New...");
    AppendMenu(file, MF_STRING, kOpenCommand, "&Open...");
    AppendMenu(file, MF_POPUP, (UINT)import, "&Import Data");
    AppendMenu(file, MF_POPUP, (UINT)exportMenu, "&Export Data");
    AppendMenu(file, MF_STRING, kExitCommand, "E&xit");
    AppendMenu(bar, MF_POPUP, (UINT)file, "&File");
    struct Popup {
        const char* title;
        int command;
        const char* item;
    } popups[] = {{"&Edit", 20201, "&Undo"},   {"&Command Centres", 20901, "&Lists"},
                  {"&Inquiry", 20401, "&Recap"}, {"&Reports", 20501, "&Index to Reports"},
                  {"&Window", 20601, "&Tile"},   {"&Help", 20701, "&Contents"}};
    for (const Popup& p : popups) {
        HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, p.command, p.item);
        AppendMenu(bar, MF_POPUP, (UINT)menu, p.title);
    }
    return bar;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every alert shown, answered with the answers queued (1 when none left).
struct AlertRecord {
    std::vector<int16_t> shown;
    std::vector<int16_t> answers;
};
inline AlertRecord& Alerts() {
    static AlertRecord record;
    return record;
}
inline int16_t RecordAlert(int16_t alertId, FARPROC, AlertKind) {
    Alerts().shown.push_back(alertId);
    if (Alerts().answers.empty()) return 1;
    int16_t answer = Alerts().answers.front();
    Alerts().answers.erase(Alerts().answers.begin());
    return answer;
}

inline std::vector<int32_t> QueuedValues(DeferredQueue queue) {
    std::vector<int32_t> values;
    for (DeferredNode* n = DeferredQueueAnchor[queue]; n != nullptr; n = n->next) values.push_back(n->value);
    return values;
}

class FrameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ClearScreenEvents();
        ClearLog();
        Selections().clear();
        Alerts() = AlertRecord{};
        gAlertDialogProcs.RunAlert = RecordAlert;
        ResourceScaling = 0;
        MakeDrawingBrushes();
        HINSTANCE instance = GetProgramInstance();
        ASSERT_TRUE(RegisterStatusBarClasses(instance));
        RegisterTestClasses();
        WNDCLASS wc{};
        wc.lpfnWndProc = TestFrameProc;
        wc.hInstance = instance;
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = "StatusBarTestFrame";
        ASSERT_TRUE(RegisterClass(&wc));
        wc.lpfnWndProc = CHILDWNDPROC;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = kChildClassName;
        wc.cbWndExtra = 8;
        ASSERT_TRUE(RegisterClass(&wc));
        frame = CreateWindow("StatusBarTestFrame", "MORVANTIX", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                             0, 800, 600, 0, MakeMenuBar(), instance, nullptr);
        ASSERT_NE(frame, 0);
        FrameWindow = frame;
        MdiClientWindow = TestClient();
        StatusBarWindow = FindStatusBarOf(frame);
        ASSERT_NE(StatusBarWindow, 0);
        PumpUntilIdle();
        OpenTestResources();
        Selections().clear();
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove(resPath, ignored);
        AppTest::TearDown();
        TestClient() = 0;
        ClearScreenEvents();
        ClearLog();
    }

    static HWND FindStatusBarOf(HWND f) {
        for (HWND c = GetWindow(f, GW_CHILD); c != 0; c = GetWindow(c, GW_HWNDNEXT)) {
            char name[32] = "";
            GetClassName(c, name, sizeof name);
            if (lstrcmpi(name, "MFrameStatusBar") == 0) return c;
        }
        return 0;
    }

    void OpenTestResources() {
        std::string text = std::string(kTestWindows) + ReadText(MVTX_SOURCE_DIR "/resources/mvtxres/progress.mvr");
        resPath = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".RES";
        ASSERT_EQ(testwindows::OpenCompiledResources(text, resPath.string()), "");
    }

    // A program window of `kind` on test window resId, or 0.
    HWND OpenKind(int16_t kind, int16_t resId = kDocumentWindow) {
        if (!OpenProgramWindow(kind, resId)) return 0;
        HWND w = WindowTable[FindWindowKind(kind)].window;
        PumpUntilIdle();
        return w;
    }

    // Puts a handler into the table; the reset after the test takes it
    // out again.
    template <typename Function>
    void Fake(HandlerSlot slot, int16_t kind, Function f) {
        HandlerTable[slot][kind] = KindHandler(f);
    }

    HWND frame = 0;
    std::filesystem::path resPath;
};

}  // namespace frametest
