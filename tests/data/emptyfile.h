// emptyfile.h -- a data file whose 22 tables hold only their header
// records, written the way the new-file command will write one; for the
// data engine's tests and benchmarks.
#pragma once

#include <cstdio>
#include <cstring>

#include "data/datafile.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"

// Writes the file `name` and closes it again; false when the save failed.
inline bool WriteEmptyDataFile(const char* name) {
    std::remove(name);
    std::snprintf(DataFilePath, sizeof DataFilePath, "%s", name);
    ClearTableHeaders();
    RetryFileOperation([] { CreateEmptyDataFile(); });
    if (!DataFileIsOpen()) return false;
    std::memset(BlockBuffer, 0, sizeof BlockBuffer);
    PutInt16LE(BlockBuffer + kHeaderVersionMajor, 1);
    std::memcpy(BlockBuffer + kHeaderSignature, DataFileSignature, 8);
    PutInt16LE(BlockBuffer + kHeaderEdition, 2);
    RetryFileOperation([] { WriteBlock(0, BlockBuffer); });
    for (int t = 1; t <= kTableCount; ++t) SetTableChanged(t, 1);
    bool saved = SaveDataFile();
    CloseDataFile();
    return saved;
}
