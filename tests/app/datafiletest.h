// datafiletest.h -- a data file of empty tables for the app's fixtures:
// written in the test's folder under the fixture's own name, opened and
// its tables loaded; and new records written into it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "tests/data/emptyfile.h"

namespace datafiletest {

// Writes the file `name`, opens it and loads every table from `firstTable`
// on; a failure to write or open is fatal to the test.
inline void OpenEmptyDataFile(const char* name, int firstTable) {
    ASSERT_TRUE(WriteEmptyDataFile(name));
    std::snprintf(DataFilePath, sizeof DataFilePath, "%s", name);
    ClearTableHeaders();
    ASSERT_EQ(OpenDataFile(), kOpenedDataFile);
    for (int t = firstTable; t <= kTableCount; ++t) OpenTable(t);
}

// A new record of `table` whose bytes `fill` writes, announced as changed.
template <typename Fill>
int16_t MakeRecord(int table, int16_t kind, Fill fill) {
    int16_t recno = 0;
    EXPECT_TRUE(NewRecord(table, kind, &recno));
    Handle r = GetRecord(table, recno);
    fill(r);
    RecordChanged(int16_t(table * 260), recno);
    ReleaseRecord(table, recno);
    return recno;
}

}  // namespace datafiletest
