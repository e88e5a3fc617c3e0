// reset.cpp -- putting the data engine back as a fresh process has it.
#include "data/reset.h"

#include "data/datafile.h"
#include "data/newfile.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "platform/reset.h"

namespace {

// The engine's plain globals outside the open file's state.
const GlobalStartState kDataGlobals[] = {
    // newfile.cpp
    KeepStartState(NewFileRequest),
    KeepStartState(gNewFileServices),
    // settings.cpp
    KeepStartState(PreferenceBits),
    KeepStartState(CompanyFlags),
    KeepStartState(FileIntlValues),
    KeepStartState(PurgedUpToDate),
    KeepStartState(YearEndDateKept),
    KeepStartState(WindowPatternIndex),
    KeepStartState(ClosedWeekdays),
};

}  // namespace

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
    DisposeProgramFontList();
    RestoreStartStates(kDataGlobals);
}
