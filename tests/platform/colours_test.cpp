// colours_test.cpp -- the table of screen colours: fixed entries, and the
// system colours as they are when the table is filled.
#include "platform/colours.h"

#include <gtest/gtest.h>

#include "tests/win16/user/usertest.h"
#include "win16/win16.h"

namespace {

class ColourTableTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        for (int i = 0; i < 3; ++i) saved_[i] = GetSysColor(kIndexes[i]);
    }
    void TearDown() override {
        SetSysColors(3, kIndexes, saved_);
        InitColourTable();
        UserTest::TearDown();
    }
    static constexpr int kIndexes[3] = {COLOR_ACTIVECAPTION, COLOR_WINDOWTEXT, COLOR_ACTIVEBORDER};
    COLORREF saved_[3]{};
};

struct Scheme {
    COLORREF caption, text, border;
    const char* why;
};
const Scheme kSchemes[] = {
    {RGB(0, 0, 128), RGB(0, 0, 0), RGB(192, 192, 192), "a colour display's scheme"},
    {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), "a monochrome display's black and white"},
    {RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90), "each system colour lands in its own entries"},
};

TEST_F(ColourTableTest, SystemEntriesFollowTheColoursOfTheMoment) {
    for (const Scheme& s : kSchemes) {
        SCOPED_TRACE(s.why);
        const COLORREF colours[3] = {s.caption, s.text, s.border};
        SetSysColors(3, kIndexes, colours);
        for (COLORREF& c : ColourTable) c = 0xB0B0B0;
        InitColourTable();
        for (int e : {1, 4, 5, 6}) EXPECT_EQ(ColourTable[e], s.caption) << "entry " << e;
        for (int e : {2, 3}) EXPECT_EQ(ColourTable[e], s.text) << "entry " << e;
        EXPECT_EQ(ColourTable[7], s.border);
        for (int e : {0, 8, 9, 23}) EXPECT_EQ(ColourTable[e], RGB(255, 255, 255)) << "entry " << e;
    }
}

struct FixedEntry {
    int entry;
    COLORREF colour;
};
const FixedEntry kFixed[] = {
    {10, RGB(255, 255, 46)}, {13, RGB(8, 30, 255)},   {22, RGB(143, 255, 8)},
    {24, RGB(88, 19, 255)},  {36, RGB(242, 253, 255)}, {37, RGB(178, 41, 255)},
};

TEST_F(ColourTableTest, FixedEntriesKeepTheirColours) {
    for (COLORREF& c : ColourTable) c = 0xB0B0B0;
    InitColourTable();
    for (const FixedEntry& f : kFixed) EXPECT_EQ(ColourTable[f.entry], f.colour) << "entry " << f.entry;
    for (int e = 0; e < kColourTableSize; ++e) EXPECT_NE(ColourTable[e], 0xB0B0B0u) << "entry " << e << " filled";
}

}  // namespace
