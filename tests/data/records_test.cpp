// Tables and record access: numbering, check-out rules, the limits, the
// damage check and the retry loop.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/recordheap.h"
#include "tests/data/fixture.h"
#include "win16/kernel/memory.h"
#include "win16/standin/faults.h"

namespace {

// Runs the record engine against a fresh data file for each test, beside a RecordModel that holds
// the bytes expected under each table and record number. Tests make their changes through
// AddRecord, ChangeRecord and RemoveRecord, which are given the model too, and then mostly compare
// the two with ExpectRecordsEqualModel. Tests that need the engine to read from disk save first,
// since a save frees the cached copies, or close and reopen the file. The tables, the memory
// budget, the alert log and the flags are global, so tests reset or restore what they alter.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        CreateTestDataFile("records.dat");
    }
    void TearDown() override {
        // The check comes before the reset, which would replace the state it is meant to examine.
        EXPECT_TRUE(EngineIsValid());
        ResetEngineForTest();
    }
    RecordModel model;
};

TEST_F(RecordsTest, NewRecordTakesTheLowestFreeNumber) {
    for (int i = 0; i < 10; ++i) AddRecord(model, kJobsTable, 18, 1);
    // Records 1 to 10 exist here, so removing 7 leaves it as the lowest gap and the next record
    // takes it instead of 11.
    RemoveRecord(model, kJobsTable, 7);
    EXPECT_EQ(AddRecord(model, kJobsTable, 18, 2), 7) << "a deleted number is reused";
    RemoveRecord(model, kJobsTable, 4);
    // Both 4 and 10 are free now and the lower one wins. Once 4 is filled, 1 to 9 are present and
    // the next number is 10.
    RemoveRecord(model, kJobsTable, 10);
    EXPECT_EQ(Tables[kJobsTable].nextRecordNumber, 4);
    EXPECT_EQ(AddRecord(model, kJobsTable, 18, 3), 4);
    EXPECT_EQ(Tables[kJobsTable].nextRecordNumber, 10) << "1..9 present";
    ExpectRecordsEqualModel(model);
}

TEST_F(RecordsTest, NextNumberAfterAGapSurvivesASave) {
    for (int i = 0; i < 5; ++i) AddRecord(model, kJobsTable, 18, 1);
    RemoveRecord(model, kJobsTable, 4);
    ASSERT_TRUE(SaveForTest());
    // Closing and reopening makes the next number come from what the file holds, not from what
    // memory remembered. Filling gap 4 must then skip the existing 5 and give 6.
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile("records.dat"), kOpenedDataFile);
    EXPECT_EQ(Tables[kJobsTable].nextRecordNumber, 4) << "records 1, 2, 3 and 5";
    EXPECT_EQ(AddRecord(model, kJobsTable, 18, 2), 4);
    EXPECT_EQ(Tables[kJobsTable].nextRecordNumber, 6);
    ExpectRecordsEqualModel(model);
}

TEST_F(RecordsTest, NewRecordIsZeroApartFromItsHeader) {
    int16_t recno = 0;
    ASSERT_TRUE(NewRecord(kCardsTable, 14, &recno));
    Handle r = GetRecord(kCardsTable, recno);
    EXPECT_EQ(GetInt16LE(r), 14);
    EXPECT_EQ(GetInt16LE(r + 2), recno);
    // The header is two 16-bit words, the kind at byte 0 and the record's own number at byte 2, so
    // the zero bytes start at 4.
    for (int i = 4; i < RecordSize[kCardsTable]; ++i) ASSERT_EQ(r[i], 0) << "byte " << i;
    ReleaseRecord(kCardsTable, recno);
    EXPECT_TRUE(UnsavedChangesFlag);
}

TEST_F(RecordsTest, AChangeWithoutNoticeIsNotKept) {
    int16_t recno = AddRecord(model, kJobsTable, 18, 5);
    ASSERT_TRUE(SaveForTest());
    Handle r = GetRecord(kJobsTable, recno);
    // Byte 10 lies in the fill that AddRecord wrote as 5. The edit touches the working copy alone,
    // and a release without RecordChanged drops it, so the next read must give 5 again.
    r[10] = 0x77;  // no RecordChanged
    ReleaseRecord(kJobsTable, recno);
    ExpectRecordsEqualModel(model);
}

TEST_F(RecordsTest, ReleaseOfAnUnknownNumberDoesNothing) {
    AddRecord(model, kJobsTable, 18, 5);
    // A number that is not in the table is ignored by both kinds of release. A record that exists
    // but is not checked out is different: releasing that is fatal error 1141.
    ReleaseRecord(kJobsTable, 99);
    ReleaseRecordUncached(kJobsTable, 99);
    ExpectRecordsEqualModel(model);
}

TEST_F(RecordsTest, UncachedReleaseOfACleanRecordReadsTheFileNextTime) {
    int16_t recno = AddRecord(model, kJobsTable, 18, 5);
    ASSERT_TRUE(SaveForTest());
    GetRecord(kJobsTable, recno);
    ReleaseRecordUncached(kJobsTable, recno);
    // The table has one record, so its entry is at index 0. A cacheRef of 0 means no cached copy,
    // which leaves the file as the source for the comparison below.
    EXPECT_EQ(DirectoryOf(kJobsTable)[0].cacheRef, 0u);
    ExpectRecordsEqualModel(model);
}

// Under a cache of one segment, each read evicts the first clean copy that
// no GetRecord holds, in table order and then record order; a record read
// again takes its place in that order once more.
TEST_F(RecordsTest, EvictionTakesTheFirstCleanCopyInTableOrder) {
    for (int i = 0; i < 2; ++i) AddRecord(model, kItemsTable, 8, 1);
    for (int i = 0; i < 400; ++i) AddRecord(model, kCardsTable, 15, 2);
    ASSERT_TRUE(SaveForTest());  // every copy is freed
    ASSERT_EQ(RecordHeapSegments, 0);
    DWORD budget = GetMemoryBudget();
    // Measured while the cache has no segment. Once one is taken, the room left is one byte less
    // than kRecordHeapFreeForNewSegment, so the cache cannot grow a second and has to evict.
    SetMemoryBudget(GetMemoryInUse() + kRecordHeapSegmentBytes + kRecordHeapFreeForNewSegment - 1);
    // Checking out and releasing at once leaves a clean copy that nobody holds, which is what
    // eviction may take.
    auto read = [](int table, int16_t recno) {
        GetRecord(table, recno);
        ReleaseRecord(table, recno);
    };
    // Looks in the directory instead of calling GetRecord, because a read would cache the record
    // again and disturb the order being measured.
    auto cached = [](int table, int16_t recno) {
        bool found;
        int32_t i = FindRecordEntry(table, recno, &found);
        return found && DirectoryOf(table)[i].cacheRef != 0;
    };
    read(kItemsTable, 1);
    read(kItemsTable, 2);
    for (int16_t r = 1; r <= 10; ++r) read(kCardsTable, r);
    ChangeRecord(model, kCardsTable, 3, 9);  // dirty: never evicted
    GetRecord(kCardsTable, 5);               // checked out: never evicted
    // The expected order of eviction. Cards 3 and 5 are left out, one being dirty and the other
    // checked out, so card 4 is followed by card 6.
    std::vector<std::pair<int, int16_t>> order = {{kItemsTable, 1}, {kItemsTable, 2}, {kCardsTable, 1},
                                                  {kCardsTable, 2}, {kCardsTable, 4}};
    for (int16_t r = 6; r <= 300; ++r) order.push_back({kCardsTable, r});
    for (int16_t r = 11; r <= 300; ++r) read(kCardsTable, r);
    // Counts how many records at the front of the order are gone. The number depends on how many
    // fit in a segment, so it is measured here and not written as a constant.
    size_t evicted = 0;
    while (evicted < order.size() && !cached(order[evicted].first, order[evicted].second)) ++evicted;
    // The first five places are items 1 and 2 and cards 1, 2 and 4. More than five evicted means
    // card 6 went too, so eviction has passed over both card 3 and card 5.
    ASSERT_GT(evicted, 5u) << "the cache is smaller than the records read";
    // Everything behind the evicted front must still be cached; one missing record here means that
    // a later copy went before an earlier one.
    for (size_t k = evicted; k < order.size(); ++k) {
        ASSERT_TRUE(cached(order[k].first, order[k].second)) << "evicted out of order: card " << order[k].second;
    }
    EXPECT_TRUE(cached(kCardsTable, 3));
    EXPECT_TRUE(cached(kCardsTable, 5));
    EXPECT_EQ(RecordHeapSegments, 1);

    read(kCardsTable, 1);  // evicts the next in order and is cached again
    EXPECT_FALSE(cached(order[evicted].first, order[evicted].second));
    EXPECT_TRUE(cached(kCardsTable, 1));
    read(kCardsTable, 301);  // card 1 is first in order again
    EXPECT_FALSE(cached(kCardsTable, 1));
    // Card 1 was given up in place of this record, which would have been next had card 1 not been
    // read again.
    EXPECT_TRUE(cached(order[evicted + 1].first, order[evicted + 1].second));

    // Card 5 has been held since before the long read, and a second GetRecord of a held record is
    // fatal error 1144, so it goes back before the records are compared.
    ReleaseRecord(kCardsTable, 5);
    ExpectRecordsEqualModel(model);
    SetMemoryBudget(budget);
}

// The purge may run inside any allocation and free clean cached copies.
// One that it frees while GetRecord makes the working copy is read from the
// file instead.
DWORD gRoomAfterPurge;

bool PurgeCleanCopies(uint32_t) {
    // Raising the budget first gives the allocation that called the hook room to succeed
    // afterwards.
    SetMemoryBudget(gRoomAfterPurge);
    for (int t = 1; t <= kTableCount; ++t) {
        // The loaded test comes first in the condition, so the count and directory of a table that
        // is not loaded are not touched.
        for (int32_t i = 0; Tables[t].loaded && i < Tables[t].usedCount; ++i) {
            DirectoryEntry& e = DirectoryOf(t)[i];
            // A dirty copy holds a change the file lacks, a zero cacheRef has nothing to free, and
            // a working copy means the record is already checked out.
            if (e.dirty || e.cacheRef == 0 || e.workingCopy != nullptr) continue;
            CacheRef ref = e.cacheRef;
            // The entry is cleared before the copy is freed, through a local reference, so the
            // directory does not point at freed memory.
            e.cacheRef = 0;
            FreeCachedRecord(&ref);
        }
    }
    return true;
}

TEST_F(RecordsTest, ACopyThatThePurgeFreesUnderGetRecordIsReadFromTheFile) {
    int16_t recno = AddRecord(model, kJobsTable, 18, 5);
    ASSERT_TRUE(SaveForTest());
    GetRecord(kJobsTable, recno);
    ReleaseRecord(kJobsTable, recno);  // cached and clean
    gRoomAfterPurge = GetMemoryBudget();
    bool (*purge)(uint32_t) = gPlatformHooks.PurgeMemory;
    gPlatformHooks.PurgeMemory = PurgeCleanCopies;
    // With the budget equal to the memory in use there is no free byte, so the next allocation has
    // to go through the hook.
    SetMemoryBudget(GetMemoryInUse());  // the working copy needs the purge
    Handle r = GetRecord(kJobsTable, recno);
    gPlatformHooks.PurgeMemory = purge;
    SetMemoryBudget(gRoomAfterPurge);
    // The cached copy was freed during the call, so this 5 is the fill as saved in the file.
    EXPECT_EQ(r[10], 5);
    ReleaseRecord(kJobsTable, recno);
    ExpectRecordsEqualModel(model);
}

using RecordsDeathTest = RecordsTest;

TEST_F(RecordsDeathTest, FatalErrorsOfMisuse) {
    int16_t recno = AddRecord(model, kJobsTable, 18, 5);
    // EXPECT_EXIT runs its statement in a child process, so the check-out made there does not
    // reach the parent. That is why recno still counts as not checked out for the 1141 case below.
    EXPECT_EXIT(
        {
            GetRecord(kJobsTable, recno);
            GetRecord(kJobsTable, recno);
        },
        ::testing::ExitedWithCode(1), "1144");
    EXPECT_EXIT(GetRecord(kJobsTable, 42), ::testing::ExitedWithCode(1), "1106");
    EXPECT_EXIT(DeleteRecord(kJobsTable, 42), ::testing::ExitedWithCode(1), "1112");
    EXPECT_EXIT(ReleaseRecord(kJobsTable, recno), ::testing::ExitedWithCode(1), "1141");
    EXPECT_EXIT(
        {
            CloseTable(kJobsTable);
            CloseTable(kJobsTable);
        },
        ::testing::ExitedWithCode(1), "1110");
}

// A dirty record whose cache copy is gone is never read again from the
// file, which would silently drop the change.
TEST_F(RecordsDeathTest, DirtyRecordWithoutCacheCopyIsFatal) {
    int16_t recno = AddRecord(model, kJobsTable, 18, 5);
    ASSERT_TRUE(SaveForTest());
    ChangeRecord(model, kJobsTable, recno, 6);
    // The change above left the entry dirty after the save. Freeing its copy in the child leaves
    // GetRecord nothing to use but the older file content, and it must stop with 1107.
    EXPECT_EXIT(
        {
            FreeCachedRecord(&DirectoryOf(kJobsTable)[0].cacheRef);
            GetRecord(kJobsTable, recno);
        },
        ::testing::ExitedWithCode(1), "1107");
}

// existing is the number of records before one more is added, and warns tells whether that
// addition shows alert 130.
struct NearFullCase {
    int existing;
    bool warns;
    const char* why;
};

TEST_F(RecordsTest, TableNearlyFullWarnsEveryTenAndFullIsRefused) {
    // The counts must rise, because the loop below fills the table and does not remove records.
    // Room left is 32760 less existing: 32460 gives 300. The record added in that case brings the
    // count to 32461, so the second case starts without filling.
    const NearFullCase cases[] = {
        {32460, true, "300 left"},
        {32461, false, "299 left"},
        {32750, true, "10 left"},
    };
    // Fill table 17 (18-byte records) to each count in turn.
    for (const NearFullCase& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t recno;
        while (Tables[kItemQuantityTable].usedCount < c.existing) {
            ASSERT_TRUE(NewRecord(kItemQuantityTable, 21, &recno));
        }
        // Filling up to the count can raise warnings of its own, so the log is emptied just before
        // the addition that is measured.
        gAlerts = AlertLog{};
        ASSERT_TRUE(NewRecord(kItemQuantityTable, 21, &recno));
        EXPECT_EQ(gAlerts.Count(130), c.warns ? 1 : 0);
    }
    int16_t recno;
    while (Tables[kItemQuantityTable].usedCount < 32760) ASSERT_TRUE(NewRecord(kItemQuantityTable, 21, &recno));
    gAlerts = AlertLog{};
    // Cleared so that the flag found set below comes from the refusal itself, which also sets
    // recno to 0 and leaves the count alone.
    AbortFlag = 0;
    EXPECT_FALSE(NewRecord(kItemQuantityTable, 21, &recno)) << "refused, not fatal";
    EXPECT_EQ(recno, 0);
    EXPECT_TRUE(AbortFlag);
    EXPECT_EQ(gAlerts.Count(130), 1);
    EXPECT_EQ(Tables[kItemQuantityTable].usedCount, 32760);
    AbortFlag = 0;
    EXPECT_TRUE(SaveForTest()) << "the full table still saves";
    EXPECT_TRUE(FileVerifies("records.dat"));
}

// 32 MB: table 6 (630-byte records) can pass the format's 32,768 blocks
// long before it has 32,760 records; the record that would pass is refused.
TEST_F(RecordsTest, FileSizeLimitRefusesTheRecordThatWouldPassIt) {
    // A budget of 256 MB keeps memory from running out before the file size limit is reached.
    SetMemoryBudget(256u << 20);
    int16_t recno;
    // Table 6 (630-byte records) full holds 20 MB; table 13 (538) the rest.
    while (Tables[kItemHistoryTable].usedCount < kMaxRecordsPerTable) {
        ASSERT_TRUE(NewRecord(kItemHistoryTable, 9, &recno));
    }
    // Asks for the size with one more record and stops when that would pass the limit, so the next
    // NewRecord is the first that has to be refused.
    while (ProjectedFileBlocks(kJobsTable, 1) <= kMaxBlocks) {
        ASSERT_TRUE(NewRecord(kJobsTable, 18, &recno));
    }
    int16_t before = Tables[kJobsTable].usedCount;
    gAlerts = AlertLog{};
    EXPECT_FALSE(NewRecord(kJobsTable, 18, &recno));
    EXPECT_EQ(Tables[kJobsTable].usedCount, before);
    EXPECT_EQ(gAlerts.Count(130), 1);
    AbortFlag = 0;
    EXPECT_TRUE(SaveForTest());
    EXPECT_LE(ReadFileBytes("records.dat").size(), (size_t)kMaxBlocks * 1024);
    EXPECT_TRUE(FileVerifies("records.dat"));
}

// kind goes to byte 0 of the record on disk, and ownNumberDelta is added to the number at byte 2;
// a delta of 0 leaves the number correct.
struct DamageCase {
    int16_t kind;
    int16_t ownNumberDelta;
    const char* why;
};

TEST_F(RecordsTest, DamagedRecordAlertsOnceAndBlocksEverySave) {
    const DamageCase cases[] = {
        {31, 0, "kind 31"},
        {-1, 0, "negative kind"},
        {18, 1, "own number differs from the directory"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.why);
        ResetEngineForTest();
        CreateTestDataFile("damage.dat");
        // Each case starts a new file, so it needs an empty model of its own.
        RecordModel m;
        int16_t recno = AddRecord(m, kJobsTable, 18, 3);
        ASSERT_TRUE(SaveForTest());
        CloseTestDataFile();
        // Spoil the record on disk: slot 1 of table 13 in its only block.
        ASSERT_EQ(OpenTestDataFile("damage.dat"), kOpenedDataFile);
        int32_t block = BlockListOf(kJobsTable)[0];
        CloseTestDataFile();
        std::vector<uint8_t> bytes = ReadFileBytes("damage.dat");
        // Skips the 4 bytes at the start of the block and then slot 0, to reach slot 1. With
        // 538-byte records and block 3 that is 3072 + 4 + 538 = 3614.
        size_t at = block * 1024 + 4 + RecordSize[kJobsTable];
        PutInt16LE(&bytes[at], c.kind);
        PutInt16LE(&bytes[at + 2], (int16_t)(recno + c.ownNumberDelta));
        WriteFileBytes("damage.dat", bytes);

        ASSERT_EQ(OpenTestDataFile("damage.dat"), kOpenedDataFile);
        gAlerts = AlertLog{};
        GetRecord(kJobsTable, recno);
        ReleaseRecord(kJobsTable, recno);
        GetRecord(kJobsTable, recno);
        ReleaseRecord(kJobsTable, recno);
        EXPECT_EQ(gAlerts.Count(326), 1) << "the read succeeds and alerts once";
        EXPECT_TRUE(DamagedFlag);
        // Gives the save a real change to write, so the refusals below cannot be put down to
        // having nothing to do.
        AddRecord(m, kJobsTable, 18, 4);
        for (int i = 0; i < 2; ++i) {
            // Cleared each time round, so every refusal has to set the flag again.
            AbortFlag = 0;
            EXPECT_FALSE(SaveForTest());
            EXPECT_TRUE(AbortFlag);
        }
        EXPECT_EQ(gAlerts.Count(325), 2) << "refused with its alert every time";
        // The refused saves must leave the file as it was, damage included.
        EXPECT_EQ(ReadFileBytes("damage.dat"), bytes);
        CloseTestDataFile();
    }
}

// A read that fails is offered again; Retry reads it, Cancel outside a
// save ends the program as the retry loop says.
TEST_F(RecordsTest, FailedReadIsRetriedOnRetry) {
    int16_t recno = AddRecord(model, kJobsTable, 18, 5);
    ASSERT_TRUE(SaveForTest());
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile("records.dat"), kOpenedDataFile);
    // Set after the reopening, so the failure meets the reading of a record and not the opening of
    // the file. Answer 1 is Retry.
    FailNextCalls("_lread", 1);
    gAlerts.answers = {1};
    ExpectRecordsEqualModel(model);
    EXPECT_EQ(gAlerts.Count(303), 1);
    (void)recno;
}

TEST_F(RecordsDeathTest, CancelledReadOfARecordEndsTheProgram) {
    int16_t recno = AddRecord(model, kJobsTable, 18, 5);
    ASSERT_TRUE(SaveForTest());
    CloseTestDataFile();
    ASSERT_EQ(OpenTestDataFile("records.dat"), kOpenedDataFile);
    // The faults and the answer 2, Cancel, are set inside the child, so they do not remain for the
    // checks in TearDown.
    EXPECT_EXIT(
        {
            FailNextCalls("_lread", 100);
            gAlerts.answers = {2};
            GetRecord(kJobsTable, recno);
        },
        ::testing::ExitedWithCode(1), "1109");
}

}  // namespace
