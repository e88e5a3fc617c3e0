// Format and opening: the layout of a fresh file, and every refusal of a
// file that fails a check, which must leave the file exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "tests/data/fixture.h"
#include "win16/kernel/file.h"
#include "win16/kernel/filesync.h"

namespace {

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineForTest(); }
    void TearDown() override { ResetEngineForTest(); }
};

TEST_F(DataFileTest, FreshFileIsHeaderMapAndOneBlockPerTable) {
    CreateTestDataFile("fresh.dat");
    std::vector<uint8_t> bytes = ReadFileBytes("fresh.dat");
    ASSERT_EQ(bytes.size(), 24u * 1024);
    EXPECT_EQ(GetInt16LE(&bytes[kHeaderRecordCounts]), 1);  // one map block
    for (int t = 1; t <= kTableCount; ++t) {
        EXPECT_EQ(GetInt16LE(&bytes[kHeaderRecordCounts + 2 * t]), 1) << "table " << t;
        EXPECT_EQ(GetInt16LE(&bytes[kHeaderRecordCounts + 2 * (t + 23)]), 0) << "directory " << t;
        EXPECT_EQ(Tables[t].usedCount, 0);
        EXPECT_EQ(Tables[t].nextRecordNumber, 1);
    }
    EXPECT_EQ(GetInt16LE(&bytes[kHeaderSaveState]), 0);
    EXPECT_TRUE(FileVerifies("fresh.dat"));
}

// A 474-byte record in slot 2 of table 4 covers stream bytes 948..1421: 72
// bytes at the end of the list's first block, 402 at the start of the next.
TEST_F(DataFileTest, RecordStraddlesTwoBlocks) {
    CreateTestDataFile("straddle.dat");
    RecordModel model;
    AddRecord(model, kAccountsTable, 8, 0x11);
    int16_t second = AddRecord(model, kAccountsTable, 8, 0x22);
    ASSERT_TRUE(SaveDataFile());
    std::vector<uint8_t> bytes = ReadFileBytes("straddle.dat");
    int16_t* list = BlockListOf(kAccountsTable);
    ASSERT_EQ(BlockCountOf(kAccountsTable), 2);
    const uint8_t* firstBlock = &bytes[list[0] * 1024];
    const uint8_t* secondBlock = &bytes[list[1] * 1024];
    EXPECT_EQ(GetInt16LE(firstBlock + 952 + 2), second);  // own number, after the kind
    EXPECT_EQ(firstBlock[1023], 0x22);
    EXPECT_EQ(secondBlock[4], 0x22);
    EXPECT_EQ(secondBlock[405], 0x22);
    EXPECT_EQ(secondBlock[406], 0);  // behind the record
    EXPECT_TRUE(FileVerifies("straddle.dat"));
}

struct RefusalCase {
    const char* why;
    std::function<void(std::vector<uint8_t>&)> damage;
    DataOpenResult expected;
};

void Put16(std::vector<uint8_t>& b, size_t at, int16_t v) { PutInt16LE(&b[at], v); }

// The map block of the fixture file: the block named by header +12.
size_t MapAt(const std::vector<uint8_t>& b) { return (size_t)GetInt16LE(&b[kHeaderFirstMapBlock]) * 1024; }

const RefusalCase kRefusals[] = {
    {"no signature", [](auto& b) { b[1000] = 'X'; }, kOpenNotDataFile},
    {"shorter than its header block", [](auto& b) { b.resize(69); }, kOpenNotDataFile},
    {"empty", [](auto& b) { b.clear(); }, kOpenNotDataFile},
    {"version 2.0", [](auto& b) { Put16(b, 4, 2); }, kOpenWrongVersion},
    {"version 1.1", [](auto& b) { Put16(b, 6, 1); }, kOpenWrongVersion},
    {"edition 0", [](auto& b) { Put16(b, 1008, 0); }, kOpenWrongEdition},
    {"unfinished save", [](auto& b) { Put16(b, 106, 2); }, kOpenUnfinishedSave},
    {"negative count", [](auto& b) { Put16(b, 14 + 2 * 5, -3); }, kOpenDamaged},
    {"table without header record", [](auto& b) { Put16(b, 14 + 2 * 5, 0); }, kOpenDamaged},
    {"count larger than the file", [](auto& b) { Put16(b, 14 + 2 * 6, 40); }, kOpenDamaged},
    {"file longer than its counts", [](auto& b) { b.resize(b.size() + 1024); }, kOpenDamaged},
    {"file not whole blocks", [](auto& b) { b.resize(b.size() - 10); }, kOpenDamaged},
    {"map block outside the file", [](auto& b) { Put16(b, 12, 400); }, kOpenDamaged},
    {"map names the header", [](auto& b) { Put16(b, MapAt(b) + 4 + 2 * 3, 0); }, kOpenDamaged},
    {"map names a block twice", [](auto& b) { Put16(b, MapAt(b) + 4 + 2 * 3, GetInt16LE(&b[MapAt(b) + 4 + 2 * 4])); }, kOpenDamaged},
    {"map entry beyond the file", [](auto& b) { Put16(b, MapAt(b) + 4 + 2 * 3, 30000); }, kOpenDamaged},
    {"block with the wrong owner", [](auto& b) { Put16(b, (size_t)GetInt16LE(&b[MapAt(b) + 4 + 2 * 2]) * 1024, 9); }, kOpenDamaged},
    {"block with the wrong index", [](auto& b) { Put16(b, (size_t)GetInt16LE(&b[MapAt(b) + 4 + 2 * 2]) * 1024 + 2, 1); }, kOpenDamaged},
};

// The fixture: table 17 with records 1, 2 and 3 saved, so that its
// directory has entries to spoil.
std::vector<uint8_t> FileWithThreeRecords(const char* name) {
    CreateTestDataFile(name);
    RecordModel model;
    for (int i = 0; i < 3; ++i) AddRecord(model, kItemQuantityTable, 21, (uint8_t)(i + 1));
    EXPECT_TRUE(SaveDataFile());
    CloseTestDataFile();
    return ReadFileBytes(name);
}

TEST_F(DataFileTest, RefusesEveryDamagedFileAndLeavesItUnchanged) {
    std::vector<uint8_t> good = FileWithThreeRecords("refuse.dat");
    for (const RefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.why);
        ResetEngineForTest();
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        WriteFileBytes("refuse.dat", bad);
        EXPECT_EQ(OpenTestDataFile("refuse.dat"), c.expected);
        EXPECT_FALSE(DataFileIsOpen());
        EXPECT_EQ(ReadFileBytes("refuse.dat"), bad);
        bool alertedHere = c.expected == kOpenUnfinishedSave || c.expected == kOpenDamaged;
        EXPECT_EQ(gAlerts.shown.size(), alertedHere ? 1u : 0u);
    }
}

TEST_F(DataFileTest, RefusesADamagedDirectory) {
    std::vector<uint8_t> good = FileWithThreeRecords("dir.dat");
    ASSERT_EQ(OpenTestDataFile("dir.dat"), kOpenedDataFile);
    int32_t dirBlock = BlockListOf(kItemQuantityTable + 23)[0];
    CloseTestDataFile();
    struct DirCase { const char* why; int entry; int16_t number; int16_t slot; };
    const DirCase cases[] = {
        {"numbers not rising (1, 3, 3)", 1, 3, 2},
        {"number zero", 0, 0, 1},
        {"slot named twice", 1, 2, 1},
        {"slot beyond the records", 2, 3, 4},
        {"number beyond 32,760", 2, 32761, 3},
    };
    for (const DirCase& c : cases) {
        SCOPED_TRACE(c.why);
        ResetEngineForTest();
        std::vector<uint8_t> bad = good;
        if (c.entry == 0 && c.number == 0) {
            Put16(bad, dirBlock * 1024 + 4, 0);
        } else {
            Put16(bad, dirBlock * 1024 + 4 + 4 * c.entry, c.number);
            Put16(bad, dirBlock * 1024 + 4 + 4 * c.entry + 2, c.slot);
        }
        WriteFileBytes("dir.dat", bad);
        EXPECT_EQ(OpenTestDataFile("dir.dat"), kOpenDamaged);
        EXPECT_EQ(ReadFileBytes("dir.dat"), bad);
        EXPECT_EQ(gAlerts.Count(130), 1);
    }
}

TEST_F(DataFileTest, OldVersionIsUpgradedInPlaceOnlyWhenSound) {
    std::vector<uint8_t> good = FileWithThreeRecords("old.dat");
    std::vector<uint8_t> old = good;
    Put16(old, 4, 0);
    Put16(old, 6, 3);
    WriteFileBytes("old.dat", old);
    ASSERT_EQ(OpenTestDataFile("old.dat"), kOpenedDataFile);
    EXPECT_EQ(DataFileVersion[0], 1);
    EXPECT_EQ(DataFileVersion[1], 0);
    EXPECT_EQ(ReadFileBytes("old.dat"), good);
    CloseTestDataFile();

    // Damaged as well: refused, and its version words stay 0.3.
    ResetEngineForTest();
    old.resize(old.size() + 1024);
    WriteFileBytes("old.dat", old);
    EXPECT_EQ(OpenTestDataFile("old.dat"), kOpenDamaged);
    EXPECT_EQ(ReadFileBytes("old.dat"), old);
}

TEST_F(DataFileTest, SecondHolderIsRefusedAsInUse) {
    FileWithThreeRecords("lock.dat");
    ASSERT_EQ(OpenTestDataFile("lock.dat"), kOpenedDataFile);
    // Another holder: a second descriptor of its own, as a second program
    // would have.
    OFSTRUCT info;
    HFILE other = OpenFile("lock.dat", &info, OF_READWRITE);
    ASSERT_NE(other, HFILE_ERROR);
    EXPECT_EQ(LockFileForWriting(other), kLockHeldElsewhere);
    _lclose(other);

    HFILE mine = DataFileRef;
    DataFileRef = 0;  // as seen by a second copy of the engine
    ForgetLogicalFiles();
    EXPECT_EQ(OpenDataFile(), kOpenInUse);
    EXPECT_EQ(gAlerts.Count(130), 1);
    DataFileRef = mine;
}

// A step that failed before the close (AbortFlag set) must not keep the
// file open and locked behind a session that believes it closed.
TEST_F(DataFileTest, CloseEndsTheFileEvenAfterAFailedStep) {
    FileWithThreeRecords("closing.dat");
    ASSERT_EQ(OpenTestDataFile("closing.dat"), kOpenedDataFile);
    AbortFlag = 1;
    CloseDataFile();
    EXPECT_FALSE(DataFileIsOpen());
    EXPECT_EQ(AbortFlag, 1) << "the earlier failure still stands";
    OFSTRUCT info;
    HFILE other = OpenFile("closing.dat", &info, OF_READWRITE);
    ASSERT_NE(other, HFILE_ERROR);
    EXPECT_NE(LockFileForWriting(other), kLockHeldElsewhere) << "the lock went with the file";
    _lclose(other);
}

TEST_F(DataFileTest, ShrinkingByAWholeBlockFreesIt) {
    CreateTestDataFile("shrink.dat");
    RecordModel model;
    ASSERT_TRUE(SaveDataFile());
    SetStreamTarget(0);
    // Grow table 2 by hand to three blocks, then shrink by 1019 and 1020.
    ASSERT_EQ(SetLogicalEOF(kTextTable, 3 * 1020), 0);
    EXPECT_EQ(BlockCountOf(kTextTable), 3);
    ASSERT_EQ(SetLogicalEOF(kTextTable, 3 * 1020 - 1019), 0);
    EXPECT_EQ(BlockCountOf(kTextTable), 3);
    ASSERT_EQ(SetLogicalEOF(kTextTable, 2 * 1020 - 1019 - 1), 0);
    EXPECT_EQ(BlockCountOf(kTextTable), 1);
    // Forget what was done by hand: the file on disk was changed outside a
    // save, which only this test does.
    CloseTestDataFile();
}

TEST(MapSizes, MapBlocksCarryTheirOwnEntries) {
    EXPECT_EQ(MapBlocksFor(22), 1);
    EXPECT_EQ(MapBlocksFor(509), 1);
    EXPECT_EQ(MapBlocksFor(510), 2);
    EXPECT_EQ(MapBlocksFor(1018), 2);
    EXPECT_EQ(MapBlocksFor(1019), 3);
}

}  // namespace
