// Save and revert: the layout a save leaves, and that any failure of a
// save (full disk, I/O error, Cancel, a kill at any file operation) leaves
// the old file whole and the changes in memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <utility>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/files.h"
#include "platform/globals.h"
#include "tests/data/crafted.h"
#include "tests/data/datamessages.h"
#include "tests/data/fixture.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"

namespace {

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        CreateTestDataFile("save.dat");
    }
    void TearDown() override { ResetEngineForTest(); }

    void SaveAndReopen() {
        ASSERT_TRUE(SaveDataFile());
        EXPECT_FALSE(UnsavedChangesFlag);
        EXPECT_TRUE(FileVerifies("save.dat"));
        CloseTestDataFile();
        ASSERT_EQ(OpenTestDataFile("save.dat"), kOpenedDataFile);
        ExpectRecordsEqualModel(model);
    }
    size_t Blocks() { return ReadFileBytes("save.dat").size() / 1024; }
    RecordModel model;
};

TEST_F(SaveTest, DeletingTheLastRecordShrinksTheRecordFile) {
    for (int i = 0; i < 10; ++i) AddRecord(model, kCardsTable, 14, (uint8_t)i);
    SaveAndReopen();
    RemoveRecord(model, kCardsTable, 10);
    SaveAndReopen();
    EXPECT_EQ(LogicalFiles[kCardsTable].recordCount, 10);
}

TEST_F(SaveTest, TheRecordInTheLastSlotMovesIntoAHole) {
    for (int i = 0; i < 10; ++i) AddRecord(model, kCardsTable, 14, (uint8_t)i);
    SaveAndReopen();
    bool found;
    int32_t at = FindRecordEntry(kCardsTable, 10, &found);
    int16_t slotOfTen = DirectoryOf(kCardsTable)[at].slot;
    at = FindRecordEntry(kCardsTable, 4, &found);
    int16_t slotOfFour = DirectoryOf(kCardsTable)[at].slot;
    ASSERT_EQ(slotOfTen, 10);
    RemoveRecord(model, kCardsTable, 4);
    SaveAndReopen();
    at = FindRecordEntry(kCardsTable, 10, &found);
    ASSERT_TRUE(found) << "record 10 keeps its number";
    EXPECT_EQ(DirectoryOf(kCardsTable)[at].slot, slotOfFour);
}

TEST_F(SaveTest, SaveWithNothingChangedKeepsTheLength) {
    AddRecord(model, kCardsTable, 14, 1);
    SaveAndReopen();
    std::vector<uint8_t> before = ReadFileBytes("save.dat");
    SetTableChanged(0, 1);
    SaveAndReopen();
    std::vector<uint8_t> after = ReadFileBytes("save.dat");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(GetInt16LE(&after[kHeaderSaveState]), 0);
}

TEST_F(SaveTest, OneMoreBlockOfRecordsExtendsTheFileByOneBlock) {
    // Table 5 (190-byte records): slots 0..4 fill 950 bytes of one block;
    // the sixth record crosses into a second block.
    for (int i = 0; i < 4; ++i) AddRecord(model, kItemsTable, 7, 1);
    SaveAndReopen();
    size_t before = Blocks();
    AddRecord(model, kItemsTable, 7, 2);
    AddRecord(model, kItemsTable, 7, 3);
    SaveAndReopen();
    // One more data block; the directory (6 entries) still takes one.
    EXPECT_EQ(Blocks(), before + 1);
}

// 509 data blocks need one map block, 510 two.
TEST_F(SaveTest, MapGrowsAcrossItsBoundary) {
    int16_t recno;
    // The data blocks D of the next save, from its 1 + M + D blocks.
    auto d = [] {
        int32_t n = ProjectedFileBlocks(kItemHistoryTable, 0);
        for (int32_t m = 1;; ++m) {
            if (MapBlocksFor(n - 1 - m) == m) return n - 1 - m;
        }
    };
    while (d() < 509) {
        ASSERT_TRUE(NewRecord(kItemHistoryTable, 9, &recno));
        model[{kItemHistoryTable, recno}] = std::vector<uint8_t>(630, 0);
        model[{kItemHistoryTable, recno}][0] = 9;
        PutInt16LE(&model[{kItemHistoryTable, recno}][2], recno);
    }
    if (d() == 509) {
        SaveAndReopen();
        EXPECT_EQ(LogicalFiles[0].recordCount, 1);
    }
    while (d() < 510) {
        ASSERT_TRUE(NewRecord(kItemHistoryTable, 9, &recno));
        model[{kItemHistoryTable, recno}] = std::vector<uint8_t>(630, 0);
        model[{kItemHistoryTable, recno}][0] = 9;
        PutInt16LE(&model[{kItemHistoryTable, recno}][2], recno);
    }
    SaveAndReopen();
    EXPECT_EQ(LogicalFiles[0].recordCount, d() >= 510 ? 2 : 1);
}

TEST_F(SaveTest, AfterManyDeletionsTheFileIsCompactAgain) {
    for (int i = 0; i < 300; ++i) AddRecord(model, kCardsTable, 14, (uint8_t)i);
    for (int i = 0; i < 40; ++i) AddRecord(model, kJobsTable, 18, (uint8_t)i);
    SaveAndReopen();
    for (int i = 1; i <= 300; i += 2) RemoveRecord(model, kCardsTable, (int16_t)i);
    SaveAndReopen();
    int32_t data = 0;
    for (int f = 1; f < kLogicalFileCount; ++f) data += BlockCountOf(f);
    EXPECT_EQ(Blocks(), (size_t)(1 + MapBlocksFor(data) + data));
}

TEST_F(SaveTest, RevertThrowsEveryChangeAway) {
    int16_t a = AddRecord(model, kCardsTable, 14, 1);
    AddRecord(model, kCardsTable, 14, 2);
    SaveAndReopen();
    RecordModel saved = model;
    ChangeRecord(model, kCardsTable, a, 9);
    RemoveRecord(model, kCardsTable, 2);
    AddRecord(model, kJobsTable, 18, 3);
    ASSERT_TRUE(RevertDataFile());
    OpenAllTables();
    EXPECT_FALSE(UnsavedChangesFlag);
    ExpectRecordsEqualModel(saved);
    EXPECT_EQ(Tables[kCardsTable].nextRecordNumber, 3);
}

TEST_F(SaveTest, HeaderWordsAreSavedWithTheirTable) {
    SetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 5, 77);
    SetHeaderLong(kAccountsTable, kBooksStartDateLong, 123456);
    RecordChanged(1055 + 5, 0);
    SaveAndReopen();
    EXPECT_EQ(GetHeaderWord(kAccountsTable, kLinkedAccountTableWords + 2 * 5), 77);
    EXPECT_EQ(GetHeaderLong(kAccountsTable, kConversionDateLong), 123456);
}

// Random work over several tables with saves and reverts between, checked
// against the model after every reopen.
TEST_F(SaveTest, RandomWorkMatchesTheModel) {
    std::mt19937 random(20240611);
    const int tables[] = {kAccountsTable, kItemsTable, kCardsTable, kJobsTable, kItemQuantityTable};
    RecordModel saved;
    for (int round = 0; round < 30; ++round) {
        int steps = 1 + (int)(random() % 80);
        for (int s = 0; s < steps; ++s) {
            int t = tables[random() % 5];
            int used = Tables[t].usedCount;
            unsigned what = random() % 10;
            if (used == 0 || what < 5) {
                AddRecord(model, t, 7, (uint8_t)random());
            } else {
                int16_t recno = DirectoryOf(t)[random() % used].recordNumber;
                if (what < 8) ChangeRecord(model, t, recno, (uint8_t)random());
                else RemoveRecord(model, t, recno);
            }
        }
        if (random() % 4 == 0) {
            ASSERT_TRUE(RevertDataFile());
            OpenAllTables();
            model = saved;
            ExpectRecordsEqualModel(model);
        } else {
            SaveAndReopen();
            saved = model;
        }
    }
}

// --- files the save must never lose --------------------------------------

// A file whose map holds one block more than it needs opens (nothing of it
// is lost), and a save that adds records rewrites it with a map of the
// size it needs, which opens again.
TEST_F(SaveTest, ASpareMapBlockIsGivenBackBySaving) {
    for (int i = 0; i < 3; ++i) AddRecord(model, kCardsTable, 14, (uint8_t)i);
    ASSERT_TRUE(SaveDataFile());
    CloseTestDataFile();
    ReplaceFileBytes("save.dat", WithSpareMapBlock(ReadFileBytes("save.dat")));
    ASSERT_EQ(OpenTestDataFile("save.dat"), kOpenedDataFile);
    ExpectRecordsEqualModel(model);
    struct Growth { const char* why; int table; int records; };
    const Growth kGrowths[] = {
        {"a record file and its directory each take a block more", kItemsTable, 5},
        {"the same number of blocks as before", kJobsTable, 1},
        {"many blocks more", kItemHistoryTable, 40},
    };
    for (const Growth& g : kGrowths) {
        SCOPED_TRACE(g.why);
        for (int i = 0; i < g.records; ++i) AddRecord(model, g.table, 7, (uint8_t)i);
        SaveAndReopen();
    }
}

// The written copy is opened again and checked before it replaces the
// file. Faults of the save's own bookkeeping, made just before the check:
// the copy is never renamed over the data file, and the user is told with
// the changes kept.
struct SpoiledCopy {
    const char* why;
    void (*spoil)();
};

int16_t gSpoiledBlock;  // the jobs table's first block, which the save writes

const SpoiledCopy kSpoiledCopies[] = {
    {"a block written with the wrong owner",
     [] {
         FILE* copy = fopen("save.dat.saving", "r+b");
         if (copy == nullptr) return;
         fseek(copy, gSpoiledBlock * 1024L, SEEK_SET);
         fputc(0x55, copy);
         fclose(copy);
     }},
    {"a block list that no longer matches the map written",
     [] { std::swap(BlockListOf(kJobsTable)[0], BlockListOf(kCardsTable)[0]); }},
    {"a record count that no longer matches the header written",
     [] { ++LogicalFiles[kReservedFile].recordCount; }},
};

TEST_F(SaveTest, ASpoiledCopyNeverReplacesTheFile) {
    for (int i = 0; i < 3; ++i) AddRecord(model, kCardsTable, 14, (uint8_t)i);
    SaveAndReopen();
    static const SpoiledCopy* current;
    for (const SpoiledCopy& c : kSpoiledCopies) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> old = ReadFileBytes("save.dat");
        gSpoiledBlock = BlockListOf(kJobsTable)[0];
        AddRecord(model, kJobsTable, 18, 7);
        current = &c;
        gAlerts = AlertLog{};
        SetCallObserver([](const char* function, long) {
            if (strcmp(function, "FlushFileToDisk") == 0) current->spoil();
        });
        EXPECT_FALSE(SaveDataFile());
        SetCallObserver(nullptr);
        EXPECT_EQ(ReadFileBytes("save.dat"), old) << "the old file is whole";
        EXPECT_TRUE(ReadFileBytes("save.dat.saving").empty()) << "the spoiled copy is gone";
        EXPECT_EQ(gAlerts.Count(130), 1);
        EXPECT_TRUE(UnsavedChangesFlag);
        EXPECT_FALSE(QuitFlag);
        AbortFlag = 0;
        SaveAndReopen();
    }
}

// --- a save short of memory -----------------------------------------------

// A walk of a large table fills the record cache, and other memory (the
// windows) takes what is left: the save frees clean cached records for
// what it needs, and goes through.
TEST(SaveMemory, ASaveUnderAFullCacheFreesCleanRecords) {
    ResetEngineForTest();
    DWORD budget = GetMemoryBudget();
    CreateTestDataFile("memory.dat");
    RecordModel model;
    for (int i = 0; i < 12000; ++i) {
        int16_t recno;
        ASSERT_TRUE(NewRecord(kItemQuantityTable, 21, &recno));
        model[{kItemQuantityTable, recno}] = std::vector<uint8_t>(RecordSize[kItemQuantityTable], 0);
        model[{kItemQuantityTable, recno}][0] = 21;
        PutInt16LE(&model[{kItemQuantityTable, recno}][2], recno);
    }
    ASSERT_TRUE(SaveDataFile());
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile("memory.dat"), kOpenedDataFile);
    SetMemoryBudget(GetMemoryInUse() + 400000);
    for (int32_t i = 0; i < Tables[kItemQuantityTable].usedCount; ++i) {
        int16_t recno = DirectoryOf(kItemQuantityTable)[i].recordNumber;
        GetRecord(kItemQuantityTable, recno);
        ReleaseRecord(kItemQuantityTable, recno);
    }
    Handle windows = NewHandleHuge((int32_t)GetFreeSpace(0) - 20000, kAllowHuge);
    ChangeRecord(model, kItemQuantityTable, 5, 0x77);
    EXPECT_TRUE(SaveDataFile());
    EXPECT_TRUE(gAlerts.shown.empty());
    DisposHandle(windows);
    SetMemoryBudget(budget);
    EXPECT_TRUE(FileVerifies("memory.dat"));
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile("memory.dat"), kOpenedDataFile);
    ExpectRecordsEqualModel(model);
    ResetEngineForTest();
}

// Too little memory even with every clean record freed (every record here
// is changed): the save is refused with the memory message before it has
// changed anything, and goes through once there is room.
TEST(SaveMemory, ASaveWithoutRoomIsRefusedAndTheChangesKept) {
    ResetEngineForTest();
    ASSERT_TRUE(OpenDataMessages());
    DWORD budget = GetMemoryBudget();
    CreateTestDataFile("refused.dat");
    RecordModel model;
    for (int i = 0; i < 3000; ++i) AddRecord(model, kItemQuantityTable, 21, (uint8_t)i);
    std::vector<uint8_t> old = ReadFileBytes("refused.dat");
    SetMemoryBudget(GetMemoryInUse() + 30000);
    Handle windows = NewHandleHuge((int32_t)GetFreeSpace(0) - 8000, kAllowHuge);
    EXPECT_FALSE(SaveDataFile());
    ASSERT_EQ(gAlerts.texts.size(), 1u);
    EXPECT_NE(gAlerts.texts[0].find("not enough memory for the save"), std::string::npos) << gAlerts.texts[0];
    EXPECT_EQ(ReadFileBytes("refused.dat"), old);
    EXPECT_TRUE(UnsavedChangesFlag);
    EXPECT_FALSE(QuitFlag);
    DisposHandle(windows);
    SetMemoryBudget(budget);
    AbortFlag = 0;
    ASSERT_TRUE(SaveDataFile());
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile("refused.dat"), kOpenedDataFile);
    ExpectRecordsEqualModel(model);
    CloseDataMessages();
    ResetEngineForTest();
}

// --- where the new copy is made -------------------------------------------

class SaveWhereTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        ASSERT_TRUE(OpenDataMessages());
    }
    void TearDown() override {
        ResetEngineForTest();
        CloseDataMessages();
    }
    // The last alert's text.
    std::string LastAlert() const { return gAlerts.texts.empty() ? "" : gAlerts.texts.back(); }
    RecordModel model;
};

// A folder inside the test's own whose data file "x.dat" has an absolute
// path of exactly `length` characters.
std::string PathOfLength(size_t length) {
    char here[4096];
    EXPECT_NE(getcwd(here, sizeof here), nullptr);
    size_t fixed = strlen(here) + strlen("/") + strlen("/x.dat");
    EXPECT_LT(fixed, length) << "the test's folder is too deep";
    std::string folder = std::string(length - fixed, 'd');
    mkdir(folder.c_str(), 0755);
    std::string path = std::string(here) + "/" + folder + "/x.dat";
    EXPECT_EQ(path.size(), length);
    return path;
}

// Paths just short of OpenFile's 128 bytes open, so they must save too,
// though the new copy's name beside them is longer; and a copy left by a
// save that was killed there goes at the next open.
TEST_F(SaveWhereTest, AFileWhosePathNearlyFillsOpenFileSaves) {
    for (size_t length : {120u, 121u, 124u, 127u}) {
        SCOPED_TRACE("a path of " + std::to_string(length) + " characters");
        ResetEngineForTest();
        model.clear();
        std::string path = PathOfLength(length);
        CreateTestDataFile(path);
        AddRecord(model, kCardsTable, 14, 1);
        gAlerts.answers = {2};  // Cancel, should a file error come
        ASSERT_TRUE(SaveDataFile());
        EXPECT_TRUE(gAlerts.shown.empty());
        CloseTestDataFile();

        WriteFileBytes(path + ".saving", std::vector<uint8_t>(3000, 0x5A));
        ASSERT_EQ(OpenTestDataFile(path), kOpenedDataFile);
        ExpectRecordsEqualModel(model);
        EXPECT_FALSE(FileExists((path + ".saving").c_str())) << "the killed save's copy is gone";
        CloseTestDataFile();
    }
}

// A folder that refuses the new copy: the user is told so plainly, once,
// and keeps the changes; the file is untouched; once the folder allows it,
// the save goes through.
TEST_F(SaveWhereTest, AFolderThatRefusesTheCopyIsNamedAndTheChangesKept) {
    struct Refusal { const char* why; int err; };
    const Refusal kRefusals[] = {
        {"no permission", EACCES}, {"a read-only file system", EROFS}, {"a name too long there", ENAMETOOLONG}};
    CreateTestDataFile("refuse.dat");
    AddRecord(model, kCardsTable, 14, 1);
    ASSERT_TRUE(SaveDataFile());
    std::vector<uint8_t> old = ReadFileBytes("refuse.dat");
    AddRecord(model, kCardsTable, 14, 2);
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(r.why);
        gAlerts = AlertLog{};
        FailNextCallsWithErrno("_lcreat", 1, 0, r.err);
        AbortFlag = 0;
        EXPECT_FALSE(SaveDataFile());
        ASSERT_EQ(gAlerts.shown.size(), 1u) << "one alert, no Retry loop";
        EXPECT_NE(LastAlert().find("folder does not allow a new file"), std::string::npos) << LastAlert();
        EXPECT_NE(LastAlert().find("your changes are still here"), std::string::npos);
        EXPECT_EQ(ReadFileBytes("refuse.dat"), old);
        EXPECT_TRUE(UnsavedChangesFlag);
        EXPECT_FALSE(QuitFlag);
    }
    ClearInjectedFaults();
    AbortFlag = 0;
    ASSERT_TRUE(SaveDataFile());
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile("refuse.dat"), kOpenedDataFile);
    ExpectRecordsEqualModel(model);
}

// --- failures of a save ---------------------------------------------------

// A fixture for the failure tests: a saved file with records in several
// tables, then changes of every kind in memory.
struct Scenario {
    const char* name;
    std::function<void(RecordModel&)> saved;    // the old file's content
    std::function<void(RecordModel&)> changes;  // what the save must write
};

// Names the scenario in test listings instead of dumping its bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// Takes every record of a table into the model as it is now.
void ModelTable(RecordModel& m, int table) {
    for (int32_t i = 0; i < Tables[table].usedCount; ++i) {
        int16_t recno = DirectoryOf(table)[i].recordNumber;
        Handle r = GetRecord(table, recno);
        m[{table, recno}] = std::vector<uint8_t>(r, r + RecordSize[table]);
        ReleaseRecord(table, recno);
    }
}

void Cards(RecordModel& m, int n, uint8_t fill) {
    for (int i = 0; i < n; ++i) AddRecord(m, kCardsTable, 14, fill);
}

const Scenario kScenarios[] = {
    {"minimal file", [](RecordModel&) {}, [](RecordModel& m) { AddRecord(m, kJobsTable, 18, 1); }},
    {"table crossing a block", [](RecordModel& m) { Cards(m, 2, 1); }, [](RecordModel& m) { Cards(m, 2, 2); }},
    {"nothing changed", [](RecordModel& m) { Cards(m, 3, 1); }, [](RecordModel&) { SetTableChanged(0, 1); }},
    {"shrinking save with relocation",
     [](RecordModel& m) { Cards(m, 12, 1); },
     [](RecordModel& m) {
         for (int i = 1; i <= 9; i += 2) RemoveRecord(m, kCardsTable, (int16_t)i);
     }},
    {"mixed save",
     [](RecordModel& m) {
         Cards(m, 8, 1);
         for (int i = 0; i < 5; ++i) AddRecord(m, kItemsTable, 7, 2);
     },
     [](RecordModel& m) {
         RemoveRecord(m, kCardsTable, 2);
         RemoveRecord(m, kCardsTable, 3);
         ChangeRecord(m, kCardsTable, 8, 9);
         for (int i = 0; i < 6; ++i) AddRecord(m, kItemsTable, 7, 3);
         WriteChainText2(kCardsTable, 1, 0, "a text of more than one piece, to make a chain of three");
         ModelTable(m, kTextTable);
     }},
};

class SaveFailureTest : public ::testing::TestWithParam<Scenario> {
protected:
    void SetUp() override {
        ResetEngineForTest();
        CreateTestDataFile("fail.dat");
        GetParam().saved(model);
        ASSERT_TRUE(SaveDataFile());
        oldBytes = ReadFileBytes("fail.dat");
        GetParam().changes(model);
        for (int t = 1; t <= kTableCount; ++t) changedBefore[t] = Tables[t].changed;
    }
    void TearDown() override { ResetEngineForTest(); }

    // The changes are all still there, and a save now writes them.
    void ExpectChangesKeptAndSaveable() {
        EXPECT_EQ(ReadFileBytes("fail.dat"), oldBytes) << "the old file is whole";
        EXPECT_TRUE(UnsavedChangesFlag);
        EXPECT_FALSE(QuitFlag);
        for (int t = 1; t <= kTableCount; ++t) EXPECT_EQ(Tables[t].changed, changedBefore[t]) << "table " << t;
        ClearInjectedFaults();
        AbortFlag = 0;
        gAlerts.answers.clear();
        ASSERT_TRUE(SaveDataFile()) << "the user can save again";
        EXPECT_TRUE(FileVerifies("fail.dat"));
        CloseTestDataFile();
        ASSERT_EQ(OpenTestDataFile("fail.dat"), kOpenedDataFile);
        ExpectRecordsEqualModel(model);
    }

    RecordModel model;
    std::vector<uint8_t> oldBytes;
    uint8_t changedBefore[23] = {};
};

// Calls of `function` in one save, counted in a child; `alsoFailing`, when
// named, fails at every call meanwhile.
int CountOf(const char* function, const char* alsoFailing = nullptr) {
    pid_t child;
    int fds[2];
    if (pipe(fds) != 0) return -1;
    child = fork();
    if (child == 0) {
        ClearInjectedFaults();
        FailNextCalls(function, 0);
        if (alsoFailing != nullptr) FailNextCalls(alsoFailing, 1 << 30);
        SaveDataFile();
        int n = CountCalls(function);
        ssize_t w = write(fds[1], &n, sizeof n);
        _exit(w == sizeof n ? 0 : 1);
    }
    int n = -1;
    ssize_t r = read(fds[0], &n, sizeof n);
    close(fds[0]);
    close(fds[1]);
    int status;
    waitpid(child, &status, 0);
    return r == sizeof n ? n : -1;
}

// Disk full at every write of a save: the disk-full alert, nothing else
// changed, and a later save succeeds.
TEST_P(SaveFailureTest, DiskFullAtEveryWrite) {
    int writes = CountOf("_lwrite");
    ASSERT_GT(writes, 0);
    ReplaceFileBytes("fail.dat", oldBytes);  // the counting save replaced it
    int sawDiskFull = 0;
    for (int k = 0; k < writes; ++k) {
        SCOPED_TRACE("write " + std::to_string(k + 1) + " of " + std::to_string(writes));
        pid_t child = fork();
        if (child == 0) {
            int diskFullAlerts = 0;
            ClearInjectedFaults();
            FailNextCallsWithErrno("_lwrite", 1000, k, ENOSPC);
            gAlerts = AlertLog{};
            gAlerts.answers = {2};  // Cancel, should the file-error alert come
            bool saved = SaveDataFile();
            // A write of data says the disk is full; cutting the image to
            // its length (a write of 0 bytes) cannot need room, so a failure
            // there is an ordinary file error.
            bool alerted = (gAlerts.Count(306) == 1) != (gAlerts.Count(303) == 1);
            bool ok = !saved && AbortFlag && alerted && ReadFileBytes("fail.dat") == oldBytes &&
                      UnsavedChangesFlag && !QuitFlag;
            diskFullAlerts += gAlerts.Count(306);
            ClearInjectedFaults();
            AbortFlag = 0;
            ok = ok && SaveDataFile() && FileVerifies("fail.dat");
            _exit(ok ? (diskFullAlerts ? 0 : 5) : 3);
        }
        int status;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 3);
        sawDiskFull += WEXITSTATUS(status) == 0;
        ReplaceFileBytes("fail.dat", oldBytes);
    }
    EXPECT_GE(sawDiskFull, writes - 1) << "every write of data says the disk is full";
    ExpectChangesKeptAndSaveable();
}

// A write that stops half-way (the disk filled during it) at every write
// of a save: the old file stays exactly as it was, the changes stay in
// memory, and a save after the disk has room goes through.
TEST_P(SaveFailureTest, ShortWriteAtEveryWriteKeepsTheOldFile) {
    int writes = CountOf("_lwrite");
    ASSERT_GT(writes, 0);
    ReplaceFileBytes("fail.dat", oldBytes);  // the counting save replaced it
    for (int k = 0; k < writes; ++k) {
        SCOPED_TRACE("write " + std::to_string(k + 1) + " of " + std::to_string(writes));
        pid_t child = fork();
        if (child == 0) {
            ClearInjectedFaults();
            ShortenNextCalls("_lwrite", 1000, k, ENOSPC);
            gAlerts = AlertLog{};
            gAlerts.answers = {2};  // Cancel, should the file-error alert come
            bool saved = SaveDataFile();
            bool ok = !saved && AbortFlag && ReadFileBytes("fail.dat") == oldBytes &&
                      UnsavedChangesFlag && !QuitFlag;
            ClearInjectedFaults();
            AbortFlag = 0;
            ok = ok && SaveDataFile() && FileVerifies("fail.dat");
            _exit(ok ? 0 : 3);
        }
        int status;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ReplaceFileBytes("fail.dat", oldBytes);
    }
    ExpectChangesKeptAndSaveable();
}

// An I/O error, answered with Cancel: the old file, the changes and the
// program stay; answered with Retry: the save goes through.
TEST_P(SaveFailureTest, IoErrorCancelKeepsEverythingAndRetrySaves) {
    int writes = CountOf("_lwrite");
    ASSERT_GT(writes, 0);
    ReplaceFileBytes("fail.dat", oldBytes);  // the counting save replaced it
    for (int k = 0; k < writes; k += (writes > 40 ? 7 : 1)) {
        SCOPED_TRACE("write " + std::to_string(k + 1));
        ClearInjectedFaults();
        FailNextCallsWithErrno("_lwrite", 1, k, EIO);
        gAlerts = AlertLog{};
        gAlerts.answers = {2};
        AbortFlag = 0;
        EXPECT_FALSE(SaveDataFile());
        EXPECT_EQ(gAlerts.Count(303), 1);
        EXPECT_EQ(gAlerts.Count(130), 1) << "says the file was not saved";
        EXPECT_EQ(ReadFileBytes("fail.dat"), oldBytes);
        EXPECT_TRUE(UnsavedChangesFlag);
        EXPECT_FALSE(QuitFlag);
    }
    ClearInjectedFaults();
    FailNextCallsWithErrno("_lwrite", 1, writes / 2, EIO);
    gAlerts = AlertLog{};
    gAlerts.answers = {1};
    AbortFlag = 0;
    EXPECT_TRUE(SaveDataFile());
    EXPECT_EQ(gAlerts.Count(303), 1);
    EXPECT_TRUE(FileVerifies("fail.dat"));
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile("fail.dat"), kOpenedDataFile);
    ExpectRecordsEqualModel(model);
}

// A kill after any call of the stand-in during the save: the file is the
// old image or the new one, byte for byte, and it verifies and opens.
TEST_P(SaveFailureTest, KillAtEveryOperationLeavesOldOrNew) {
    long calls = CountSaveCalls();
    ASSERT_GT(calls, 0);
    // The new image, from a save that runs to its end.
    pid_t child = fork();
    if (child == 0) _exit(SaveDataFile() ? 0 : 3);
    int status;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::vector<uint8_t> newBytes = ReadFileBytes("fail.dat");
    ASSERT_TRUE(FileVerifies("fail.dat"));
    int sawOld = 0, sawNew = 0;
    for (long k = 1; k <= calls; ++k) {
        SCOPED_TRACE("killed after call " + std::to_string(k) + " of " + std::to_string(calls));
        ReplaceFileBytes("fail.dat", oldBytes);
        child = fork();
        if (child == 0) {
            static long killAt;
            killAt = k;
            ClearInjectedFaults();
            SetCallObserver([](const char*, long n) {
                if (n > killAt) _exit(9);
            });
            SaveDataFile();
            _exit(0);
        }
        waitpid(child, &status, 0);
        std::vector<uint8_t> now = ReadFileBytes("fail.dat");
        bool isOld = now == oldBytes, isNew = now == newBytes;
        EXPECT_TRUE(isOld || isNew);
        sawOld += isOld;
        sawNew += isNew;
        EXPECT_TRUE(FileVerifies("fail.dat"));
        // It opens: in a child, as a second program would (once for each of
        // the two images, the bytes being equal otherwise).
        if ((isOld && sawOld > 1) || (isNew && sawNew > 1)) continue;
        child = fork();
        if (child == 0) {
            DataFileRef = 0;
            for (TableState& t : Tables) t = TableState{};
            ForgetLogicalFiles();
            ClearTableHeaders();
            _exit(OpenDataFile() == kOpenedDataFile ? 0 : 4);
        }
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    ReplaceFileBytes("fail.dat", oldBytes);
    ExpectChangesKeptAndSaveable();
}

// No memory at any allocation of a save (a block refused, also while no
// block may grow in place): the save frees clean cached records and tries
// again, and goes through, or it is refused with the memory message before
// it has changed anything; it never ends the program, and the file is the
// old image or the new.
TEST_P(SaveFailureTest, NoMemoryAtEveryAllocationNeverEndsTheProgram) {
    ASSERT_TRUE(OpenDataMessages());
    struct Shortage { const char* alsoFailing; const char* why; };
    const Shortage kShortages[] = {
        {nullptr, "a block refused"},
        {"GlobalReAlloc", "a block refused while none may grow in place"},
    };
    for (const Shortage& shortage : kShortages) {
        int calls = CountOf("GlobalAlloc", shortage.alsoFailing);
        ReplaceFileBytes("fail.dat", oldBytes);  // the counting save replaced it
        ASSERT_GE(calls, 0);
        for (int k = 0; k <= calls; ++k) {
            SCOPED_TRACE(std::string(shortage.why) + " at GlobalAlloc " + std::to_string(k + 1) + " of " +
                         std::to_string(calls));
            pid_t child = fork();
            if (child == 0) {
                ClearInjectedFaults();
                FailNextCalls("GlobalAlloc", 1, k);
                if (shortage.alsoFailing != nullptr) FailNextCalls(shortage.alsoFailing, 1 << 30);
                gAlerts = AlertLog{};
                bool saved = SaveDataFile();
                ClearInjectedFaults();
                if (saved) _exit(FileVerifies("fail.dat") ? 0 : 3);
                bool told = gAlerts.shown.size() == 1 &&
                            gAlerts.texts[0].find("not enough memory for the save") != std::string::npos;
                bool kept = ReadFileBytes("fail.dat") == oldBytes && UnsavedChangesFlag && !QuitFlag;
                AbortFlag = 0;
                _exit(told && kept && SaveDataFile() && FileVerifies("fail.dat") ? 6 : 4);
            }
            int status;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            int code = WEXITSTATUS(status);
            EXPECT_TRUE(code == 0 || code == 6) << "exit code " << code;
            ReplaceFileBytes("fail.dat", oldBytes);
        }
    }
    CloseDataMessages();
    ExpectChangesKeptAndSaveable();
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SaveFailureTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) name += isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

}  // namespace
