// Opening and checking a data file: what each refusal says (not a data
// file, another version, another edition), the warning of a nearly full
// disk counted in 64 bits, a file that opens clean whatever the screen's
// colours, and the one-time upgrade of a file of an earlier release, which
// stays in memory until the user saves.
#include "tests/app/frametest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/datetext.h"
#include "app/fileopen.h"
#include "app/filesettings.h"
#include "app/modules.h"
#include "app/periods.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "data/fieldtypes.h"
#include "data/newfile.h"
#include "data/reset.h"
#include "data/settings.h"
#include "platform/colours.h"
#include "platform/strutil.h"
#include "win16/kernel/diskinfo.h"

namespace {

using namespace frametest;

constexpr char kBooks[] = "books.dat";

std::vector<uint8_t> ReadFileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Through a new file renamed over the name, so no open handle shares it.
void ReplaceFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    {
        std::ofstream out(name + ".fresh", std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    std::filesystem::rename(name + ".fresh", name);
}
int OpenTestDataFile(const char* name) {
    CopyString(name, DataFilePath);
    ClearTableHeaders();
    int result = OpenDataFile();
    for (int t = 2; result == kOpenedDataFile && t <= kTableCount; ++t) OpenTable(t);
    return result;
}

struct Shown {
    int16_t id;
    std::string text[4];
};
std::vector<Shown>& ShownAlerts() {
    static std::vector<Shown> shown;
    return shown;
}
int16_t RecordWithTexts(int16_t id, FARPROC, AlertKind) {
    ShownAlerts().push_back({id, {ParamTextStrings[0], ParamTextStrings[1], ParamTextStrings[2], ParamTextStrings[3]}});
    return 1;
}

struct HistoryCall {
    int16_t card, yearIndex, period;
    double amount;
};
std::string SettingsPath() {
    char folder[600];
    GetWindowsDirectory(folder, sizeof folder);
    return std::string(folder) + "/MORVNTX.INI";
}

std::vector<HistoryCall>& HistoryCalls() {
    static std::vector<HistoryCall> calls;
    return calls;
}

class FileOpenTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ResetDataEngineForTest();
        ASSERT_GE(OpenResFile(MVTX_BINARY_DIR "/MVTXRES.RES"), 0) << "build the target mvtxres";
        ShownAlerts().clear();
        HistoryCalls().clear();
        gAlertDialogProcs.RunAlert = RecordWithTexts;
        InstallDataFileLifecycle();
        NewFileRequest = NewFileSpec{};
        CopyString("Harbour Stores", NewFileRequest.companyName);
        NewFileRequest.yearEndMonth = 3;
        NewFileRequest.financialYear = 2024;
        NewFileRequest.conversionMonth = 4;
        NewFileRequest.businessType = 1;
        // The books of an earlier test in this process are not asked about.
        std::remove(kBooks);
        CopyString(kBooks, DataFilePath);
        ASSERT_TRUE(NewDataFile());
        CloseTheDataFile();
        ResetSessionState();
        ShownAlerts().clear();
        book = ReadFileBytes(kBooks);
    }
    void TearDown() override {
        SetDiskFreeBytesForTest(UINT64_MAX);
        ResetDataEngineForTest();
        FrameTest::TearDown();
    }

    // Opens kBooks as start-up does, with its bytes as given.
    void OpenBooks(const std::vector<uint8_t>& bytes) {
        ReplaceFileBytes(kBooks, bytes);
        CopyString(kBooks, DataFilePath);
        DataFileNamed = 1;
        AbortFlag = 0;
        ShownAlerts().clear();
        OpenAndCheckDataFile();
    }

    std::vector<uint8_t> WithHeaderWord(int at, int16_t value) {
        std::vector<uint8_t> bytes = book;
        PutInt16LE(bytes.data() + at, value);
        return bytes;
    }

    // The file's company record, changed by `change` and saved.
    template <typename Change>
    void ChangeCompany(Change change) {
        ResetDataEngineForTest();
        ASSERT_EQ(OpenTestDataFile(kBooks), kOpenedDataFile);
        int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
        Handle r = GetRecord(kSettingsTable, company);
        change(r);
        RecordChanged(260, company);
        ReleaseRecord(kSettingsTable, company);
        ASSERT_TRUE(SaveDataFile());
        ResetDataEngineForTest();
        book = ReadFileBytes(kBooks);
    }

    std::vector<uint8_t> book;
};

// Each refusal names what is wrong with the file; the file is closed, the
// path forgotten and nothing remembered in the settings.
TEST_F(FileOpenTest, RefusalsSayWhy) {
    struct Case {
        std::vector<uint8_t> bytes;
        int16_t alert;
        std::vector<std::string> texts;  // ^0 .. (only those given)
        const char* why;
    };
    std::string path = kBooks;
    std::vector<uint8_t> notData = book;
    std::memcpy(notData.data() + kHeaderSignature, "DATAMvtY", 8);
    const Case kCases[] = {
        {notData, 130, {"'" + path + "' is not a MORVANTIX data file."}, "another program's file"},
        {std::vector<uint8_t>(300, 'x'), 130, {"'" + path + "' is not a MORVANTIX data file."}, "a file shorter than a block"},
        {WithHeaderWord(kHeaderVersionMinor, 1), 309, {"1", "1.1", path}, "version 1.1: this program reads 1"},
        {WithHeaderWord(kHeaderVersionMajor, 2), 309, {"1", "2", path}, "version 2.0"},
        {WithHeaderWord(kHeaderEdition, 15), 322,
         {"the UK edition", "the accountant's edition", "Please open it with the program of that edition.", path},
         "a named edition: the hint"},
        {WithHeaderWord(kHeaderEdition, 0), 322, {"the UK edition", "an early edition", "", path}, "edition 0: no hint"},
        {WithHeaderWord(kHeaderEdition, 7), 322, {"the UK edition", "edition 7", "", path}, "an edition without a name"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::remove(SettingsPath().c_str());
        OpenBooks(c.bytes);
        EXPECT_TRUE(AbortFlag);
        EXPECT_EQ(DataFileNamed, 0);
        EXPECT_FALSE(DataFileIsOpen());
        EXPECT_STREQ(DataFilePath, "");
        EXPECT_EQ(QuitFlag, 0);
        ASSERT_EQ(ShownAlerts().size(), 1u);
        EXPECT_EQ(ShownAlerts()[0].id, c.alert);
        for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(ShownAlerts()[0].text[i], c.texts[i]) << "^" << i;
        EXPECT_EQ(ReadText(SettingsPath()).find("ataFile"), std::string::npos);
    }
}

// A file that another program holds is refused with the engine's own
// message, not taken for a damaged one.
TEST_F(FileOpenTest, AFileInUseElsewhere) {
    ReplaceFileBytes(kBooks, book);
    int fd = open(kBooks, O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    CopyString(kBooks, DataFilePath);
    DataFileNamed = 1;
    OpenAndCheckDataFile();
    close(fd);
    EXPECT_FALSE(DataFileIsOpen());
    EXPECT_EQ(DataFileNamed, 0);
    ASSERT_EQ(ShownAlerts().size(), 1u);
    EXPECT_NE(ShownAlerts()[0].text[0].find("is in use by another copy"), std::string::npos) << ShownAlerts()[0].text[0];
    OpenBooks(book);
    EXPECT_TRUE(DataFileIsOpen()) << "once let go, it opens";
}

// The warning of a nearly full disk: below 20,480 bytes free, counted in
// 64 bits so that a disk with 4 GB or more free never wraps into a false
// warning. The file stays open either way.
TEST_F(FileOpenTest, NearlyFullDisk) {
    struct Case {
        uint64_t free;
        bool warned;
        const char* why;
    };
    const Case kCases[] = {
        {20479, true, "one byte short"},
        {20480, false, "just enough"},
        {0, true, "nothing free"},
        {(4ull << 30) + 100, false, "4 GB and 100 bytes: no wrap to 100"},
        {(16ull << 40), false, "16 TB"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetDiskFreeBytesForTest(c.free);
        OpenBooks(book);
        EXPECT_TRUE(DataFileIsOpen()) << "the file stays open";
        ASSERT_EQ(ShownAlerts().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(ShownAlerts()[0].text[0].find("only " + std::to_string(c.free) + " bytes free"), std::string::npos)
                << ShownAlerts()[0].text[0];
        }
        CloseTheDataFile();
        ResetSessionState();
    }
}

// A good file opens named, shown in the status bar, remembered in the
// settings (unless the interview asked not to), and clean: the screen's
// colours go to the colour table, not into the file, even when they
// differ from the colours the file keeps.
TEST_F(FileOpenTest, AnOpenedFileIsClean) {
    ChangeCompany([](uint8_t* r) { std::memset(r + CompanyRecordAt::kColourTable, 0x5A, 152); });
    struct Case {
        uint8_t skip;
        bool remembered;
        const char* why;
    };
    const Case kCases[] = {{0, true, "remembered"}, {1, false, "the interview asked not to remember it"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::remove(SettingsPath().c_str());
        SkipDataFileSetting = c.skip;
        OpenBooks(book);
        ASSERT_TRUE(DataFileIsOpen());
        EXPECT_EQ(DataFileNamed, 1);
        EXPECT_FALSE(AbortFlag);
        EXPECT_FALSE(UnsavedChangesFlag) << "opening marks nothing changed";
        EXPECT_TRUE(ShownAlerts().empty());
        EXPECT_EQ(PaneText(1), kBooks);
        EXPECT_NE(ColourTable[0], 0x5A5A5A5Au) << "the colour table keeps the screen's colours";
        EXPECT_EQ(ReadText(SettingsPath()).find(std::string("dataFile=") + kBooks) != std::string::npos, c.remembered);
        EXPECT_EQ(WorkingYearEndMonth, 3);
        EXPECT_EQ(WorkingFinancialYear, 2024);
        CloseTheDataFile();
        ResetSessionState();
        EXPECT_EQ(ReadFileBytes(kBooks), book) << "nothing was written";
    }
    SkipDataFileSetting = 0;
}

// A file first opened by this release gets its mark (and so needs saving);
// one that has it opens clean, as above.
TEST_F(FileOpenTest, TheFirstOpenByThisReleaseMarksTheFile) {
    ChangeCompany([](uint8_t* r) {
        PutInt16LE(r + CompanyRecordAt::kFlags, (int16_t)(GetInt16LE(r + CompanyRecordAt::kFlags) & ~kFlagOpenedByThisRelease));
    });
    OpenBooks(book);
    ASSERT_TRUE(DataFileIsOpen());
    EXPECT_TRUE(UnsavedChangesFlag);
    EXPECT_TRUE(CompanyFlags & kFlagOpenedByThisRelease);
    EXPECT_EQ(ReadFileBytes(kBooks), book) << "the mark waits for the user's save";
}

void RecordHistory(int16_t card, int16_t yearIndex, int16_t period, double amount) {
    HistoryCalls().push_back({card, yearIndex, period, amount});
}

// A file of an earlier release: the linked marks put right, a history for
// the customer without one and its sale added to it, the file marked
// upgraded, all in memory: the disk keeps the old file until the user
// saves, and a file not saved is upgraded again when next opened. Without
// the card module the histories wait and the file stays not upgraded.
TEST_F(FileOpenTest, TheOneTimeUpgradeStaysInMemoryUntilSaved) {
    ResetDataEngineForTest();
    ASSERT_EQ(OpenTestDataFile(kBooks), kOpenedDataFile);
    int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
    Handle r = GetRecord(kSettingsTable, company);
    PutInt16LE(r + CompanyRecordAt::kFlags, (int16_t)(GetInt16LE(r + CompanyRecordAt::kFlags) & ~(kFlagUpgradeDone | kFlagOpenedByThisRelease)));
    RecordChanged(260, company);
    ReleaseRecord(kSettingsTable, company);
    // A header wrongly marked linked, and a linked account not marked.
    int16_t root = GetHeaderWord(kAccountsTable, kAccountTreeRootWord);
    int16_t bank = GetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 9);
    for (int16_t account : {root, bank}) {
        Handle a = GetRecord(kAccountsTable, account);
        PutInt16LE(a + AccountAt::kFlags, (int16_t)(GetInt16LE(a + AccountAt::kFlags) ^ kAccountIsLinked));
        RecordChanged(1040, account);
        ReleaseRecord(kAccountsTable, account);
    }
    // A customer without history, and a sale of it with status 1.
    int16_t card = 0, sale = 0;
    ASSERT_TRUE(NewRecord(kCardsTable, 15, &card));
    SetHeaderWord(kCardsTable, 6, card);
    SetHeaderWord(kCardsTable, 16, card);
    RecordChanged(2860, 0);
    ASSERT_TRUE(NewRecord(kInvoicesTable, 22, &sale));
    Handle s = GetRecord(kInvoicesTable, sale);
    PutInt16LE(s + 28, card);
    PutInt16LE(s + 34, 1);
    PutInt16LE(s + 36, 3);
    PutDoubleLE(s + 52, 120.5);
    PutInt16LE(s + 144, 1);
    RecordChanged(3900, sale);
    ReleaseRecord(kInvoicesTable, sale);
    SetHeaderWord(kInvoicesTable, 24, sale);
    SetHeaderWord(kInvoicesTable, 44, sale);
    RecordChanged(3900, 0);
    ASSERT_TRUE(SaveDataFile());
    ResetDataEngineForTest();
    book = ReadFileBytes(kBooks);

    struct Case {
        bool cardModule;
        bool upgraded;
        size_t histories;
        const char* why;
    };
    const Case kCases[] = {
        {true, true, 1, "the whole upgrade"},
        {true, true, 1, "not saved: upgraded again, from the start"},
        {false, false, 0, "without the card module the histories wait"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Modules.AddCardHistory = c.cardModule ? RecordHistory : nullptr;
        HistoryCalls().clear();
        OpenBooks(book);
        ASSERT_TRUE(DataFileIsOpen());
        EXPECT_TRUE(UnsavedChangesFlag);
        EXPECT_EQ((CompanyFlags & kFlagUpgradeDone) != 0, c.upgraded);
        EXPECT_TRUE(CompanyFlags & kFlagOpenedByThisRelease);
        if (c.upgraded) {
            EXPECT_FALSE(CompanyFlags & kFlagUpgradeCleared);
        }
        OpenTable(kAccountsTable);
        for (int16_t account : {root, bank}) {
            Handle a = GetRecord(kAccountsTable, account);
            EXPECT_EQ((GetInt16LE(a + AccountAt::kFlags) & kAccountIsLinked) != 0, account == bank);
            ReleaseRecord(kAccountsTable, account);
        }
        CloseTable(kAccountsTable);
        OpenTable(kCardsTable);
        Handle k = GetRecord(kCardsTable, card);
        int16_t history = GetInt16LE(k + 172);
        ReleaseRecord(kCardsTable, card);
        CloseTable(kCardsTable);
        EXPECT_EQ(history != 0, c.histories == 1);
        ASSERT_EQ(HistoryCalls().size(), c.histories);
        if (c.histories == 1) {
            EXPECT_EQ(HistoryCalls()[0].card, card);
            EXPECT_EQ(HistoryCalls()[0].yearIndex, 1);
            EXPECT_EQ(HistoryCalls()[0].period, 3);
            EXPECT_DOUBLE_EQ(HistoryCalls()[0].amount, 120.5);
        }
        CloseTheDataFile();
        ResetSessionState();
        EXPECT_EQ(ReadFileBytes(kBooks), book) << "nothing reaches the disk before a save";
    }
    Modules.AddCardHistory = RecordHistory;
    OpenBooks(book);
    ASSERT_TRUE(SaveDataFile());
    CloseTheDataFile();
    ResetSessionState();
    HistoryCalls().clear();
    OpenBooks(ReadFileBytes(kBooks));
    EXPECT_FALSE(UnsavedChangesFlag) << "once saved, the file is upgraded for good";
    EXPECT_TRUE(HistoryCalls().empty());
}

}  // namespace

namespace {

// The dates of the financial year, and what follows from today: the
// calendar's months and the sales analysis's period; an open calendar
// window is closed.
TEST_F(FileOpenTest, FinancialYearDates) {
    struct Case {
        int16_t lastMonth, year;
        Date start, end;
        int16_t months, period;
        const char* why;
    };
    // Today is 1 March 2024.
    const Case kCases[] = {
        {3, 1996, DateOfDay(1995, 4, 1), DateOfDay(1996, 3, 31), 36, 12, "a year long past: the last period"},
        {12, 2024, DateOfDay(2024, 1, 1), DateOfDay(2024, 12, 31), 15, 3, "this calendar year: March is period 3"},
        {3, 2024, DateOfDay(2023, 4, 1), DateOfDay(2024, 3, 31), 15, 12, "the year's last month"},
        {6, 2025, DateOfDay(2024, 7, 1), DateOfDay(2025, 6, 30), 3, 1, "a year not begun: period 1"},
    };
    Today = DateOfDay(2024, 3, 1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetFiscalYear(c.lastMonth, c.year, 12);
        DisposeDeferredQueues();
        UpdateFinancialYearDates();
        EXPECT_EQ(YearStartDate, c.start);
        EXPECT_EQ(YearEndDate, c.end);
        EXPECT_EQ(CalendarMonthCount, c.months);
        for (int16_t p : AnalysisPeriods) {
            EXPECT_EQ(p, c.period);
        }
        EXPECT_EQ(QueuedValues(QueueClose), std::vector<int32_t>{BusinessCalendarWindow});
    }
    DisposeDeferredQueues();
}

// A shortage of memory saves the changes; with room, or nothing changed,
// nothing is saved.
TEST_F(FileOpenTest, SaveIfMemoryLow) {
    struct Case {
        bool change;
        bool reserve;
        bool saved;
        const char* why;
    };
    const Case kCases[] = {
        {true, false, true, "changes and no reserve: saved"},
        {true, true, false, "changes and room enough"},
        {false, false, false, "nothing to save"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        OpenBooks(book);
        ASSERT_TRUE(DataFileIsOpen());
        if (c.change) {
            int16_t card = 0;
            OpenTable(kCardsTable);
            ASSERT_TRUE(NewRecord(kCardsTable, 15, &card));
            CloseTable(kCardsTable);
        }
        if (!c.reserve) DisposeAndClear(&MemoryReserve);
        if (c.reserve && MemoryReserve == nullptr) MemoryReserve = NewHandleHuge(0x10000, kAllowHuge);
        std::vector<uint8_t> before = ReadFileBytes(kBooks);
        SaveIfMemoryLow();
        EXPECT_EQ(ReadFileBytes(kBooks) != before, c.saved);
        EXPECT_EQ(UnsavedChangesFlag != 0, c.change && !c.saved);
        CloseTheDataFile();
        ResetSessionState();
        DisposeAndClear(&MemoryReserve);
    }
}

}  // namespace
