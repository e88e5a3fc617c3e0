// The tables' validity checks: each rule, broken on its own in a sound
// file, is caught and named, and mending it makes the table valid again.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/globals.h"
#include "platform/recordheap.h"
#include "tests/data/fixture.h"

namespace {

// Every test starts from the same jobs table, whose five records stand in different states, so a
// rule can be broken on the kind of record it speaks of. Whatever a test breaks it must mend
// before it ends, since TearDown checks the engine again.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngineForTest();
        CreateTestDataFile("tables.dat");
        // Jobs 1..4 saved, then 1 and 2 read (clean, cached), 3 changed
        // (dirty) and 5 new (dirty, no slot).
        for (int i = 0; i < 4; ++i) AddRecord(model, kJobsTable, 18, 1);
        // The save must come before job 5 is added: it gives jobs 1 to 4 their slots, while job 5
        // has to stay without one.
        ASSERT_TRUE(SaveForTest());
        for (int16_t r = 1; r <= 2; ++r) {
            GetRecord(kJobsTable, r);
            ReleaseRecord(kJobsTable, r);
        }
        ChangeRecord(model, kJobsTable, 3, 2);
        AddRecord(model, kJobsTable, 18, 3);
        ASSERT_TRUE(EngineIsValid());
    }
    void TearDown() override {
        // Checked before the reset, which would wipe out any damage a test had left behind.
        EXPECT_TRUE(EngineIsValid());
        ResetEngineForTest();
    }
    RecordModel model;
};

// Looks the entry up by its record number, so it cannot be relied on for a record whose number a
// test has changed; those are mended by index, record 2 being entry 1.
DirectoryEntry& Job(int16_t recno) {
    bool found;
    int32_t i = FindRecordEntry(kJobsTable, recno, &found);
    EXPECT_TRUE(found);
    return DirectoryOf(kJobsTable)[i];
}

// The two functions must be exact opposites, because all cases run one after another on the same
// table.
struct BrokenRule {
    const char* why;        // a part of the rule's text
    int16_t record;         // the record the break touches
    std::function<void()> breakIt;
    std::function<void()> mendIt;
};

// Saved values that the cases put back.
CacheRef gRef;
int16_t gShort;
Handle gCopy;

// A break has to trip its own rule and no other first, so some cases change several fields
// together to keep the remaining rules satisfied.
const BrokenRule kBrokenRules[] = {
    {"dirty record has no cache copy", 3,
     [] { gRef = Job(3).cacheRef, Job(3).cacheRef = 0; }, [] { Job(3).cacheRef = gRef; }},
    {"never saved is clean", 5, [] { Job(5).dirty = 0; }, [] { Job(5).dirty = 1; }},
    {"neither 0 nor 1", 3, [] { Job(3).dirty = 2; }, [] { Job(3).dirty = 1; }},
    {"no segment of the record heap", 1,
     [] { gRef = Job(1).cacheRef, Job(1).cacheRef = (CacheRef)MAKELONG(4, 0x7777); }, [] { Job(1).cacheRef = gRef; }},
    {"checked-out record has no cache copy", 4,
     [] { Job(4).workingCopy = gCopy = NewHandle(8); }, [] { DisposeAndClear(&Job(4).workingCopy); }},
    {"missing from the eviction set", 4,
     // Job 4 is not cached; a copy appears that no release put in the set.
     [] {
         // Clearing workingCopy by hand makes job 4 look released although ReleaseRecord never
         // ran. The handle is kept in gCopy so that mending can put it back and release the record
         // properly.
         gCopy = GetRecord(kJobsTable, 4);
         Job(4).workingCopy = nullptr;
     },
     [] { Job(4).workingCopy = gCopy, ReleaseRecord(kJobsTable, 4); }},
    {"dirty record in an unchanged table", 3,
     [] {
         // An unchanged table must also match its file's count, which is one more than the records
         // in use: 5 jobs need 6. Left at 5, the count would break a second rule.
         Tables[kJobsTable].changed = 0;
         LogicalFiles[kJobsTable].recordCount = 6;  // so that the counts agree
     },
     [] {
         Tables[kJobsTable].changed = 1;
         LogicalFiles[kJobsTable].recordCount = 5;
     }},
    {"another number of records than its file", 1,
     [] { Tables[kJobsTable].changed = 0, Job(3).dirty = 0, Job(5).dirty = 0, Job(5).slot = 5; },
     [] { Tables[kJobsTable].changed = 1, Job(3).dirty = 1, Job(5).dirty = 1, Job(5).slot = 0; }},
    {"counts are out of range", 1,
     [] { Tables[kJobsTable].usedCount = (int16_t)(Tables[kJobsTable].allocatedCount + 1); },
     [] { Tables[kJobsTable].usedCount = 5; }},
    {"next record number", 1, [] { Tables[kJobsTable].nextRecordNumber = 3; },
     [] { Tables[kJobsTable].nextRecordNumber = 6; }},
    {"do not rise", 1, [] { Job(2).recordNumber = 1; }, [] { DirectoryOf(kJobsTable)[1].recordNumber = 2; }},
    {"do not rise", 2, [] { gShort = Job(2).slot, Job(2).slot = Job(1).slot; }, [] { Job(2).slot = gShort; }},
    {"do not rise", 4, [] { gShort = Job(4).slot, Job(4).slot = 9; }, [] { Job(4).slot = gShort; }},
};

TEST_F(TablesTest, EachBrokenRuleIsCaughtAndNamed) {
    for (const BrokenRule& c : kBrokenRules) {
        SCOPED_TRACE(c.why);
        c.breakIt();
        const char* why = "";
        EXPECT_FALSE(TableIsValid(kJobsTable, &why));
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << why;
        // Emptied so that the text found next must come from the record's check and not be left
        // over from the table's.
        why = "";
        EXPECT_FALSE(TableEntryIsValid(kJobsTable, c.record, &why)) << "the record's own check sees it too";
        EXPECT_NE(std::string(why).find(c.why), std::string::npos) << why;
        EXPECT_FALSE(TablesAreValid());
        c.mendIt();
        // Shows that the mending was complete, so the next case starts from a sound table.
        EXPECT_TRUE(EngineIsValid());
    }
}

// A damaged file's directory may hold what it likes: its numbers are not
// held against the table, but what the engine itself keeps still is.
TEST_F(TablesTest, ADamagedFileIsCheckedForTheEnginesOwnRulesOnly) {
    DamagedFlag = 1;
    Job(2).recordNumber = 1;
    EXPECT_TRUE(TableIsValid(kJobsTable));
    // Job 5 has never been saved, so marking it clean breaks a rule that holds even while
    // DamagedFlag is set.
    Job(5).dirty = 0;
    EXPECT_FALSE(TableIsValid(kJobsTable));
    Job(5).dirty = 1;
    DirectoryOf(kJobsTable)[1].recordNumber = 2;
    DamagedFlag = 0;
}

TEST_F(TablesTest, WhatTheTablesShareIsChecked) {
    const char* why = "";
    // Jobs 3 and 5 are still dirty, so a cleared flag contradicts the tables unless QuitFlag is
    // set.
    UnsavedChangesFlag = 0;
    EXPECT_FALSE(TablesAreValid(&why));
    EXPECT_NE(std::string(why).find("UnsavedChangesFlag"), std::string::npos) << why;
    QuitFlag = 1;
    EXPECT_TRUE(TablesAreValid()) << "a cancelled file error clears it on the way out";
    QuitFlag = 0;
    // Put back first, so that the next failure can only come from the stray copy.
    UnsavedChangesFlag = 1;

    Handle bytes = NewHandle(RecordSize[kJobsTable]);
    memset(bytes, 0, RecordSize[kJobsTable]);
    // Starting from a zero reference, the heap makes a new copy that no directory entry points to.
    CacheRef stray = 0;
    PutCachedRecord(0, &bytes, &stray, RecordSize[kJobsTable]);
    EXPECT_FALSE(TablesAreValid(&why));
    EXPECT_NE(std::string(why).find("other copies"), std::string::npos) << why;
    FreeCachedRecord(&stray);
    DisposHandle(bytes);
}

TEST_F(TablesTest, AnUnloadedTableKeepsNothing) {
    DiscardTable(kJobsTable);
    EXPECT_TRUE(TableIsValid(kJobsTable));
    // A table that is not loaded may not count any users.
    Tables[kJobsTable].users = 1;
    EXPECT_FALSE(TableIsValid(kJobsTable));
    Tables[kJobsTable].users = 0;
    EXPECT_FALSE(TableIsValid(0)) << "no such table";
    EXPECT_FALSE(TableIsValid(23));
}

}  // namespace
