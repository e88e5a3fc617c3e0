// porttest.h -- the fixture of the drawing tests: the headless screen, one
// visible test window at the screen's top-left, an in-memory font-name
// list standing in for the data file's, and a check that every port, font,
// pen, brush, bitmap, region and DC made during a test is gone after it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/fonts.h"
#include "platform/hooks.h"
#include "platform/memory.h"
#include "platform/port.h"
#include "platform/reset.h"
#include "win16/screen/screen.h"
#include "win16/standin/handles.h"
#include "win16/user/window.h"
#include "win16/win16.h"

// The data file's font-name list while a test "has a data file open".
inline Handle& TestFontNames() {
    static Handle names = nullptr;
    return names;
}
inline uint8_t** TestFontNameList() {
    return TestFontNames() != nullptr ? &TestFontNames() : nullptr;
}
// A list {count, names...} built from the names given.
inline Handle MakeNameList(std::initializer_list<const char*> names) {
    int32_t size = 2;
    for (const char* n : names) size += static_cast<int32_t>(std::strlen(n)) + 1;
    Handle list = NewHandle(size);
    int16_t count = static_cast<int16_t>(names.size());
    std::memcpy(list, &count, 2);
    int32_t at = 2;
    for (const char* n : names) {
        std::strcpy(reinterpret_cast<char*>(list + at), n);
        at += static_cast<int32_t>(std::strlen(n)) + 1;
    }
    return list;
}

inline LRESULT PortTestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PortTest : public ::testing::Test {
protected:
    void SetUp() override {
        OpenHeadlessScreen();
        ResetPlatformForTest();
        WNDCLASS wc{};
        wc.lpfnWndProc = PortTestWindowProc;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "PortTestWindow";
        RegisterClass(&wc);
        window = CreateWindow("PortTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, 0, 0, 0, nullptr);
        UpdateWindow(window);
        gPlatformHooks.GetFontNameList = TestFontNameList;
        TestFontNames() = MakeNameList({"Helv", "System"});
        // Stock objects and the memory DC's first bitmap are made on first
        // use and live on; make them before counting.
        for (int stock = WHITE_BRUSH; stock <= SYSTEM_FIXED_FONT; ++stock) GetStockObject(stock);
        DeleteDC(CreateCompatibleDC(0));
        for (HandleKind kind : kCounted) before[static_cast<int>(kind)] = CountStandInHandles(kind);
    }
    // The ports and the standard fonts go first, as the program lets them
    // go; then nothing that the test made may be left.
    void TearDown() override {
        while (PortListHead != nullptr) DisposePort(PortListHead->key);
        DisposeStandardFonts();
        for (HandleKind kind : kCounted) {
            SCOPED_TRACE(static_cast<int>(kind));
            EXPECT_EQ(CountStandInHandles(kind), before[static_cast<int>(kind)]) << "GDI objects leaked";
        }
        EXPECT_EQ(GdiObjectCount, 0) << "references left in the object table";
        DisposeAndClear(&TestFontNames());
        ResetPlatformForTest();
    }
    // The colour at (x, y) of the test window's client area.
    COLORREF Pixel(int x, int y) {
        HDC dc = GetDC(window);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c & 0xFFFFFF;
    }
    void ClearWindow() {
        HDC dc = GetDC(window);
        RECT r{0, 0, 200, 150};
        FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
        ReleaseDC(window, dc);
    }

    static constexpr HandleKind kCounted[] = {HandleKind::Font, HandleKind::Pen, HandleKind::Brush,
                                              HandleKind::Bitmap, HandleKind::Region, HandleKind::DC,
                                              HandleKind::MetaFile};
    int before[32] = {};
    HWND window = 0;
};

constexpr COLORREF kBlackPixel = 0x000000;
constexpr COLORREF kWhitePixel = 0xFFFFFF;
