// reset.cpp -- putting the data engine back as a fresh process has it.
#include "data/reset.h"

#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"

void ResetDataEngineForTest() {
    if (DataFileIsOpen()) {
        // Unchanged tables close without asking to be written.
        for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
        DiscardAllTables();
        CloseDataFile();
    }
    DiscardAllTables();
    ForgetLogicalFiles();
    DataFileRef = 0;
    ClearTableHeaders();
    ClearFileDamage();
    UnsavedChangesFlag = 0;
}
