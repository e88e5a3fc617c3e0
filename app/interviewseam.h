// interviewseam.h -- where the new data file interview hands its values to
// the data engine's new-file step (NewDataFile).
#pragma once

#include <cstdint>

#include "app/interview.h"

// What the interview handed over, as the new-file step received it.
struct NewDataFileRequest {
    char path[260];
    char companyName[kCompanyNameMax + 1];
    char companyAddress[kCompanyAddressMax + 1];
    char companyTexts[2][kCompanyTextMax + 1];
    int16_t yearEndMonth;     // the last month of the financial year, 1-12
    int16_t financialYear;    // the year in which the financial year ends
    int16_t conversionMonth;  // the month in which the books start, 1-12
    int16_t businessType;     // 'CAct' 1000 + businessType
    uint8_t replaceExisting;  // the user agreed to replace a file at path
};

// The requests made so far and the last of them, for the tests.
extern int16_t NewDataFileRequests;
extern NewDataFileRequest LastNewDataFileRequest;

// Makes the data file of the interview's values at DataFilePath and opens
// it. A file already at the path is replaced only once the new file is
// complete, when InterviewReplacesFile says so or the user agrees when
// asked; until then the old one stays as it was. False with AbortFlag set (and DataFilePath and
// QuitFlag cleared) when nothing was made.
bool MakeNewDataFile();

