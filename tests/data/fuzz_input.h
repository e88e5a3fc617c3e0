// fuzz_input.h -- one input of the data file fuzz target: open it, open
// every table, read every record, read every text chain from every piece,
// save, and open the saved file again. Shared by fuzz/datafile_fuzz.cpp
// and the seed test, so that each seed runs as an ordinary test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/globals.h"

inline void ForgetOpenDataFile() {
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    if (DataFileIsOpen()) CloseDataFile();
    ForgetLogicalFiles();
    ClearTableHeaders();
    ClearFileDamage();
    AbortFlag = 0;
    QuitFlag = 0;
}

// Answers whether the input opened.
inline bool RunDataFileInput(const uint8_t* data, size_t size, const char* name) {
    FILE* f = fopen(name, "wb");
    if (f == nullptr) return false;
    if (size > 0) fwrite(data, 1, size, f);
    fclose(f);
    ForgetOpenDataFile();
    snprintf(DataFilePath, sizeof DataFilePath, "%s", name);
    if (OpenDataFile() != kOpenedDataFile) {
        ForgetOpenDataFile();
        return false;
    }
    for (int t = 2; t <= kTableCount && !QuitFlag; ++t) OpenTable(t);
    char text[256];
    for (int t = 1; t <= kTableCount; ++t) {
        for (int32_t i = 0; i < Tables[t].usedCount; ++i) {
            int16_t recno = DirectoryOf(t)[i].recordNumber;
            GetRecord(t, recno);
            ReleaseRecordUncached(t, recno);
            if (TextTableFormOf(t) != nullptr) ReadChainText(t, recno, text);
        }
    }
    // A change, so that the save rewrites a table; refused when damaged.
    int16_t recno;
    AbortFlag = 0;
    if (NewRecord(kJobsTable, 18, &recno)) SaveDataFile();
    ForgetOpenDataFile();
    snprintf(DataFilePath, sizeof DataFilePath, "%s", name);
    bool reopened = OpenDataFile() == kOpenedDataFile;
    ForgetOpenDataFile();
    return reopened;
}
