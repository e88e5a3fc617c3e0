// interviewseam.cpp -- handing the interview's values to the data engine's
// new-file step, which writes the file under a temporary name, renames it
// over the path only when complete, and opens it. The request is kept as
// it was handed over, for the tests.
#include "app/interviewseam.h"

#include <cstring>

#include "app/periods.h"
#include "data/datafile.h"
#include "data/newfile.h"
#include "platform/globals.h"
#include "platform/strutil.h"

int16_t NewDataFileRequests = 0;
NewDataFileRequest LastNewDataFileRequest = {};

namespace {

void RecordRequest() {
    NewDataFileRequest& r = LastNewDataFileRequest;
    CopyStringMax(DataFilePath, r.path, sizeof r.path - 1);
    CopyStringMax(InterviewCompanyName, r.companyName, kCompanyNameMax);
    CopyStringMax(InterviewCompanyAddress, r.companyAddress, kCompanyAddressMax);
    for (int i = 0; i < 2; ++i) CopyStringMax(InterviewCompanyTexts[i], r.companyTexts[i], kCompanyTextMax);
    r.yearEndMonth = WorkingYearEndMonth;
    r.financialYear = WorkingFinancialYear;
    r.conversionMonth = ConversionMonth;
    r.businessType = InterviewBusinessType;
    r.replaceExisting = InterviewReplacesFile;
    ++NewDataFileRequests;
}

void FillNewFileSpec(const NewDataFileRequest& r) {
    NewFileSpec& spec = NewFileRequest;
    spec = NewFileSpec{};
    CopyStringMax(r.companyName, spec.companyName, int(sizeof spec.companyName) - 1);
    CopyStringMax(r.companyAddress, spec.companyAddress, int(sizeof spec.companyAddress) - 1);
    for (int i = 0; i < 2; ++i) CopyStringMax(r.companyTexts[i], spec.extraTexts[i], int(sizeof spec.extraTexts[i]) - 1);
    spec.yearEndMonth = r.yearEndMonth;
    spec.financialYear = r.financialYear;
    spec.conversionMonth = r.conversionMonth;
    spec.businessType = r.businessType;
    spec.replaceApproved = r.replaceExisting;
}

}  // namespace

bool MakeNewDataFile() {
    RecordRequest();
    if (DataFilePath[0] == 0 || AbortFlag) {
        AbortFlag = 1;
        DataFilePath[0] = 0;
        QuitFlag = 0;
        return false;
    }
    FillNewFileSpec(LastNewDataFileRequest);
    return NewDataFile();
}
