// windowtest.h -- the fixture of the window tests above the framework:
// the list fixture's data file with the program's own MVTXRES.RES, its
// window procedure, fonts and colours, the list layer and the field layer
// installed, and the window kinds of the layer under test; alerts
// recorded and answered from a script; today 1 March 2024 in a financial
// year that ends in December.
//
// Helpers drive the windows as a person would (typing, keys, clicks on
// items and buttons, pumping the loop) and check the data file
// afterwards. A layer's fixture derives from WindowTest and names its
// reset and its installs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "app/fieldedit.h"
#include "app/fieldlayer.h"
#include "app/intl.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/periods.h"
#include "app/selectlist.h"
#include "platform/colours.h"
#include "platform/fonts.h"
#include "platform/popup.h"
#include "platform/strutil.h"
#include "tests/app/listfixture.h"
#include "tests/support/golden.h"
#include "win16/screen/screen.h"

namespace windowtest {

using namespace openkindtest;

struct SeenAlert {
    int16_t id;
    std::string text;
};
inline std::vector<SeenAlert>& SeenAlerts() {
    static std::vector<SeenAlert> alerts;
    return alerts;
}
// The answers to give, first first; the first button once they run out.
inline std::deque<int16_t>& Answers() {
    static std::deque<int16_t> answers;
    return answers;
}
inline int16_t AnswerAlert(int16_t alertId, FARPROC, AlertKind) {
    SeenAlerts().push_back({alertId, ParamTextStrings[0]});
    if (Answers().empty()) return 1;
    int16_t answer = Answers().front();
    Answers().pop_front();
    return answer;
}

inline Handle& FontNames() {
    static Handle names = nullptr;
    return names;
}

class WindowTest : public listfixture::ListFileTest {
protected:
    void SetUp() override {
        ResetLayers();
        ListFileTest::SetUp();
        UseProgramWindowProcedure();
        CloseAllResFiles();
        FsetHandle = nullptr;
        ASSERT_GE(OpenResFile(MVTX_BINARY_DIR "/MVTXRES.RES"), 0) << "build the target mvtxres";
        savedHooks_ = gPlatformHooks;
        FontNames() = NewStringList();
        gPlatformHooks.GetFontNameList = [] { return &FontNames(); };
        CreateStandardFonts(kCreateFonts);
        ColourDisplay = true;
        InitColourTable();
        ReadIntlSettings();
        InstallSelectionLists();
        InstallFieldLayer();
        InstallModules();
        SeenAlerts().clear();
        Answers().clear();
        gAlertDialogProcs.RunAlert = AnswerAlert;
        Today = listfixture::DateOf(2024, 3, 1);
        SetFiscalYear(12, 2024, 12);
    }
    void TearDown() override {
        DrainQueues();
        while (WindowCount > 0) CloseProgramWindow(WindowTable[WindowCount - 1].window);
        DisposeStandardFonts();
        ListFileTest::TearDown();
        gPlatformHooks = savedHooks_;
        DisposeAndClear(&FontNames());
        ResetFiscalYear();
        ResetLayers();
    }

    // The reset of the highest layer the test uses, and the installs of
    // the window kinds it drives beyond the list and field layers.
    virtual void ResetLayers() = 0;
    virtual void InstallModules() = 0;

    // --- driving ------------------------------------------------------------------------

    // Turns of the main loop until nothing is waiting; each clears
    // AbortFlag first, as the loop does.
    static void Pump() {
        MSG msg;
        for (int i = 0; i < 5000; ++i) {
            AbortFlag = 0;
            RunDeferredQueues();
            if (!PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) break;
            RunMainLoopTurn(&msg);
        }
        AbortFlag = 0;
        RunDeferredQueues();
        PumpUntilIdle();
    }
    // The kind opened as its menu command opens it.
    static HWND Open(int16_t kind) {
        PostDeferred(QueueOpen, kind);
        Pump();
        return Window(kind);
    }
    static HWND Show(int16_t kind, int16_t value) {
        PostDeferred(QueueShow, MAKELONG(kind, value));
        Pump();
        return Window(kind);
    }
    static HWND Window(int16_t kind) {
        int16_t i = FindWindowKind(kind);
        return i < 0 ? HWND(0) : WindowTable[i].window;
    }
    static WindowEntry* Entry(int16_t kind) {
        int16_t i = FindWindowKind(kind);
        return i < 0 ? nullptr : &WindowTable[i];
    }
    static int16_t EditedField(int16_t kind) {
        WindowEntry* e = Entry(kind);
        return e == nullptr ? int16_t(0) : e->fieldBeingEdited;
    }
    static void Type(const char* text) {
        PushScreenText(text);
        Pump();
    }
    static void Key(UINT vk) {
        PushScreenKey(vk);
        Pump();
    }
    // Selects everything in the field and types over it, then Tab.
    static void TypeField(const char* text) {
        PushScreenKey(VK_END);
        PushScreenKeyDown(VK_SHIFT);
        PushScreenKey(VK_HOME);
        PushScreenKeyUp(VK_SHIFT);
        PushScreenKey(VK_DELETE);
        PushScreenText(text);
        PushScreenKey(VK_TAB);
        Pump();
    }
    static DisplayItem* ItemOf(int16_t kind, int16_t id) {
        WindowEntry* e = Entry(kind);
        if (e == nullptr) return nullptr;
        for (int16_t i = 0; i < e->displayItemCount; ++i) {
            if (DisplayItems(e)[i].id == id) return &DisplayItems(e)[i];
        }
        return nullptr;
    }
    static bool ItemActive(int16_t kind, int16_t id) {
        DisplayItem* item = ItemOf(kind, id);
        return item != nullptr && (item->flags & kItemActive) != 0;
    }
    static void ClickItem(int16_t kind, int16_t id, bool twice = false) {
        DisplayItem* item = ItemOf(kind, id);
        ASSERT_NE(item, nullptr) << "item " << id;
        RECT r = ToRECT(item->rect);
        POINT p = OnScreen(Window(kind), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PushScreenClick(p.x, p.y);
        if (twice) PushScreenClick(p.x, p.y);
        Pump();
    }
    static void ClickButton(int16_t kind, int id) {
        RECT r;
        GetWindowRect(GetDlgItem(Window(kind), id), &r);
        PushScreenClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
    }
    // Opens the pop-up of item `id` and chooses its entry `index` with the
    // keyboard, as a person does.
    static void ChoosePopUp(int16_t kind, int16_t id, int index) {
        DisplayItem* item = ItemOf(kind, id);
        ASSERT_NE(item, nullptr);
        RECT r = ToRECT(item->rect);
        POINT p = OnScreen(Window(kind), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PushScreenClick(p.x, p.y);
        // The keys go in when the pop-up waits for them; the first Down
        // highlights its first entry.
        static int downs;
        downs = index;
        SetHeadlessIdleHook(
            [](void*) {
                SetHeadlessIdleHook(nullptr, nullptr);
                for (int i = 0; i <= downs; ++i) PushScreenKey(VK_DOWN);
                PushScreenKey(VK_RETURN);
            },
            nullptr);
        Pump();
        SetHeadlessIdleHook(nullptr, nullptr);
    }
    // The Erase command of the Edit menu for the front window.
    static void EraseCommand() {
        PostDeferred(QueueMenuCommand, MAKELONG(7, 202));
        Pump();
    }
    void ExpectPicture(int16_t kind, const char* name) {
        HWND window = Window(kind);
        ASSERT_NE(window, 0);
        Pump();
        UpdateWindow(window);
        RECT r;
        GetWindowRect(window, &r);
        ExpectScreenMatchesGolden(r, std::string(MVTX_TEST_DATA_DIR) + "/" + name);
    }

    // --- what was shown -----------------------------------------------------------------

    static std::vector<int16_t> SeenAlertIds() {
        std::vector<int16_t> ids;
        for (const SeenAlert& a : SeenAlerts()) ids.push_back(a.id);
        return ids;
    }
    static std::string Message(int16_t list, int16_t item) {
        char text[256];
        GetIndString(text, list, item);
        return text;
    }
    static bool SawMessage(int16_t list, int16_t item) {
        std::string text = Message(list, item);
        for (const SeenAlert& a : SeenAlerts()) {
            if (a.text.find(text) != std::string::npos) return true;
        }
        return false;
    }

    PlatformHooks savedHooks_{};
};

}  // namespace windowtest
