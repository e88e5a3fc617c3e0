// colours.cpp -- filling the table of screen colours.
#include "platform/colours.h"

#include "platform/port.h"
#include "win16/win16.h"

COLORREF ColourTable[kColourTableSize];
bool ColourDisplay = false;

namespace {

// Entries that are a system colour: its index, or -1 for a fixed colour.
struct ColourEntry {
    int systemColour;
    COLORREF fixed;
};

const ColourEntry kColourEntries[kColourTableSize] = {
    {-1, RGB(255, 255, 255)},           // 0
    {COLOR_ACTIVECAPTION, 0},           // 1
    {COLOR_WINDOWTEXT, 0},              // 2: label fore colour
    {COLOR_WINDOWTEXT, 0},              // 3: window fore colour
    {COLOR_ACTIVECAPTION, 0},           // 4
    {COLOR_ACTIVECAPTION, 0},           // 5: label fill colour
    {COLOR_ACTIVECAPTION, 0},           // 6: window fill colour
    {COLOR_ACTIVEBORDER, 0},            // 7
    {-1, RGB(255, 255, 255)},           // 8
    {-1, RGB(255, 255, 255)},           // 9
    {-1, RGB(255, 255, 46)},            // 10
    {-1, RGB(255, 156, 37)},            // 11
    {-1, RGB(255, 96, 37)},             // 12
    {-1, RGB(8, 30, 255)},              // 13
    {-1, RGB(255, 255, 137)},           // 14
    {-1, RGB(255, 18, 117)},            // 15
    {-1, RGB(255, 13, 19)},             // 16
    {-1, RGB(241, 13, 255)},            // 17
    {-1, RGB(172, 128, 255)},           // 18
    {-1, RGB(82, 137, 255)},            // 19
    {-1, RGB(36, 226, 255)},            // 20
    {-1, RGB(16, 255, 233)},            // 21
    {-1, RGB(143, 255, 8)},             // 22
    {-1, RGB(255, 255, 255)},           // 23
    {-1, RGB(88, 19, 255)},             // 24
    {-1, RGB(26, 85, 255)},             // 25
    {-1, RGB(16, 170, 255)},            // 26
    {-1, RGB(22, 255, 246)},            // 27
    {-1, RGB(23, 21, 255)},             // 28
    {-1, RGB(23, 255, 123)},            // 29
    {-1, RGB(20, 255, 23)},             // 30
    {-1, RGB(139, 255, 28)},            // 31
    {-1, RGB(255, 237, 27)},            // 32
    {-1, RGB(255, 38, 33)},             // 33
    {-1, RGB(255, 35, 11)},             // 34
    {-1, RGB(255, 18, 83)},             // 35
    {-1, RGB(242, 253, 255)},           // 36
    {-1, RGB(178, 41, 255)},            // 37
};

}  // namespace

void InitColourTable() {
    for (int i = 0; i < kColourTableSize; ++i) {
        const ColourEntry& e = kColourEntries[i];
        ColourTable[i] = e.systemColour < 0 ? e.fixed : GetSysColor(e.systemColour);
    }
}

void GetColorPair(COLORREF* fore, COLORREF* back) {
    if (!ColourDisplay) return;
    GetForeColor(fore);
    GetBackColor(back);
}

void SetColorPair(const COLORREF* fore, const COLORREF* back) {
    if (!ColourDisplay) return;
    RGBForeColor(fore);
    RGBBackColor(back);
}
