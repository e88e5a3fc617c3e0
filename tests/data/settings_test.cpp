// The settings kept in chains of records and beside them: the font-name
// list (rewritten only when the settings' system face must replace
// "System"), report styles that run across records, the window places,
// and the business calendar's years moving with the financial year.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/newfile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/settings.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/popup.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "tests/data/fixture.h"
#include "win16/kernel/system.h"
#include "win16/screen/screen.h"

namespace {

constexpr char kBooks[] = "settings.dat";

std::string& SystemFace() {
    static std::string face;
    return face;
}
void SettingsFont(int16_t kind, char* faceName, int16_t* points) {
    if (kind == 2 && !SystemFace().empty()) CopyStringMax(SystemFace().c_str(), faceName, 31);
    *points = 10;
}

std::vector<std::string> Names(Handle list) {
    std::vector<std::string> names;
    for (int16_t i = 1; i <= CountStringList(list); ++i) {
        char name[256];
        GetStringListItem(name, list, i);
        names.push_back(name);
    }
    return names;
}

Handle ListOf(const std::vector<std::string>& names) {
    Handle list = NewStringList();
    for (const std::string& n : names) AppendStringList(n.c_str(), &list);
    return list;
}

class FileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        OpenHeadlessScreen();
        UseVirtualClock(100000, LocalDateTime{2024, 3, 1, 9, 0, 0});
        ASSERT_GE(OpenResFile(MVTX_BINARY_DIR "/MVTXRES.RES"), 0) << "build the target mvtxres";
        SystemFace().clear();
        gPlatformHooks.GetSettingsFont = SettingsFont;
        NewFileRequest.yearEndMonth = 12;
        NewFileRequest.financialYear = 1996;
        NewFileRequest.conversionMonth = 1;
        NewFileRequest.businessType = 1;
        CopyString(kBooks, DataFilePath);
        ASSERT_TRUE(NewDataFile());
        OpenAllTables();
    }
    void TearDown() override {
        gPlatformHooks.GetSettingsFont = nullptr;
        CloseAllResFiles();
        ResetEngineForTest();
    }

    void SaveAndReopen() {
        ASSERT_TRUE(SaveForTest());
        EXPECT_TRUE(FileVerifies(kBooks));
        CloseTestDataFile();
        ASSERT_EQ(OpenTestDataFile(kBooks), kOpenedDataFile);
    }
};

// The second name of the list is the system face: a list that still says
// "System" while the settings name another face is rewritten once; one
// that needs nothing is read without a change, so an opened file stays
// clean.
TEST_F(FileSettingsTest, FontListTakesTheSystemFaceOnce) {
    struct Case {
        std::string face;
        bool rewritten;
        const char* why;
    };
    const Case kCases[] = {
        {"", false, "the settings' face is \"System\" itself"},
        {"SYSTEM", false, "the same face in other letters"},
        {"Arial", true, "another face replaces \"System\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Handle original = ListOf({"Helv", "System", "Helv"});
        WriteFontNameList(original);
        DisposHandle(original);
        SaveAndReopen();
        SystemFace() = c.face;
        Handle list = ReadFontNameList();
        EXPECT_EQ(Names(list)[1], c.rewritten ? c.face : "System");
        EXPECT_EQ(UnsavedChangesFlag != 0, c.rewritten);
        DisposHandle(list);
        SaveAndReopen();
        list = ReadFontNameList();
        EXPECT_FALSE(UnsavedChangesFlag) << "read again, nothing more to change";
        DisposHandle(list);
    }
}

// A list longer than one record runs on across records, names cut
// anywhere, and reads back whole from a saved file.
TEST_F(FileSettingsTest, LongFontListRunsAcrossRecords) {
    std::vector<std::string> names = {"Helv", "System", "Helv"};
    for (int i = 0; i < 12; ++i) names.push_back("A Font With A Long Name " + std::to_string(i));
    Handle list = ListOf(names);
    WriteFontNameList(list);
    DisposHandle(list);
    SaveAndReopen();
    list = ReadFontNameList();
    EXPECT_EQ(Names(list), names);
    DisposHandle(list);
}

// Styles run on from record to record: style 17 starts at byte 988 of the
// first payload, 24 bytes there and 34 in the next.
TEST_F(FileSettingsTest, ReportStylesAcrossRecords) {
    constexpr int kStyles = 40;
    Handle styles = NewHandle(kStyles * kReportStyleBytes);
    for (int i = 0; i < kStyles * kReportStyleBytes; ++i) styles[i] = uint8_t(i * 7 + i / kReportStyleBytes);
    WriteReportStyles(styles);
    SaveAndReopen();
    for (int16_t k : {1, 16, 17, 18, 34, 35, 39}) {
        SCOPED_TRACE("style " + std::to_string(k));
        uint8_t style[kReportStyleBytes];
        std::memset(style, 0xB0, sizeof style);
        GetReportStyle(k, style);
        EXPECT_EQ(0, std::memcmp(style, styles + k * kReportStyleBytes, kReportStyleBytes));
    }
    Handle read = ReadReportStyles();
    ASSERT_EQ(GetHandleSize(read), kStyles * kReportStyleBytes);
    EXPECT_EQ(0, std::memcmp(read, styles, (size_t)GetHandleSize(read)));
    DisposHandle(read);
    DisposHandle(styles);
    uint8_t zero[kReportStyleBytes];
    GetReportStyle(0, zero);
    EXPECT_EQ(GetInt16LE(zero), 0);
    EXPECT_EQ(GetInt16LE(zero + 4 + 2), GetInt16LE(zero + 4 + 6 * 8 + 2)) << "style 0: one font in every entry";
}

// A window's place is kept per kind; kinds outside 0-99 have none.
TEST_F(FileSettingsTest, WindowPlaces) {
    const int16_t rect[4] = {10, 20, 310, 220};
    SetWindowPlacement(16, rect);
    EXPECT_TRUE(UnsavedChangesFlag);
    SaveAndReopen();
    int16_t back[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(GetWindowPlacement(16, back));
    EXPECT_EQ(std::vector<int16_t>(back, back + 4), std::vector<int16_t>(rect, rect + 4));
    EXPECT_FALSE(GetWindowPlacement(17, back)) << "a kind without a window keeps no place";
    EXPECT_FALSE(GetWindowPlacement(100, back));
    EXPECT_FALSE(GetWindowPlacement(-1, back));
}

std::vector<int16_t> CalendarYears() {
    std::vector<int16_t> years;
    int16_t previous = 0;
    for (int i = 0; i < 3; ++i) {
        int16_t recno = GetHeaderWord(kCalendarTable, 4 + 2 * i);
        Handle r = GetRecord(kCalendarTable, recno);
        years.push_back(GetInt16LE(r + CalendarYearAt::kYear));
        EXPECT_EQ(GetInt16LE(r + CalendarYearAt::kPrevious), previous);
        EXPECT_EQ(GetInt16LE(r + CalendarYearAt::kNext), i < 2 ? GetHeaderWord(kCalendarTable, 6 + 2 * i) : 0);
        ReleaseRecord(kCalendarTable, recno);
        previous = recno;
    }
    return years;
}

// The three years follow the financial year one step at a time, either
// way; the years that drop out go with their notes.
TEST_F(FileSettingsTest, CalendarYearsMoveWithTheYear) {
    struct Case {
        int16_t from, to;
        std::vector<int16_t> years;
        const char* why;
    };
    const Case kCases[] = {
        {1996, 1998, {1997, 1998, 1999}, "two years on"},
        {1998, 1997, {1996, 1997, 1998}, "a year back"},
        {1997, 1997, {1996, 1997, 1998}, "no move"},
    };
    EXPECT_EQ(CalendarYears(), (std::vector<int16_t>{1995, 1996, 1997}));
    int16_t texts = Tables[kTextTable].usedCount;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ShiftCalendarYears(c.from, c.to);
        EXPECT_EQ(CalendarYears(), c.years);
        EXPECT_EQ(Tables[kCalendarTable].usedCount, 3);
        EXPECT_EQ(Tables[kTextTable].usedCount, texts) << "every note that went has come again";
        SaveAndReopen();
    }
}

}  // namespace
