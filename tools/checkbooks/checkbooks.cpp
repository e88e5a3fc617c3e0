// checkbooks -- checks the books of a data file.
//
//   checkbooks FILE.DAT
//
// Opens the file (and never saves it), runs the
// ledger's checker over it and prints each problem on a line of its own,
// naming the record it concerns, then a summary. Exits 0 when the books
// are sound, 1 when there is a problem, 2 when the file cannot be opened
// or on a usage error.
//
// Only the file is known here: amounts that entered the books without a
// journal line other than opening balances and budgets (historical
// figures moved between periods, the totals left by a purge) show as
// differences between an account's periods and its lines.
#include <cstdio>
#include <cstring>

#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/checkbooks.h"
#include "platform/alert.h"
#include "platform/globals.h"

namespace {

// Alerts have no screen here: their texts go to the error stream and each
// is answered with its second button, Cancel where there is one, so that a
// file error that lasts ends the check instead of being retried for ever.
int16_t PrintAlert(int16_t alertId, FARPROC, AlertKind) {
    fprintf(stderr, "checkbooks: alert %d: %s %s\n", alertId, ParamTextStrings[0], ParamTextStrings[1]);
    return 2;
}

void PrintProblem(void* context, const char* problem) {
    printf("%s: %s\n", (const char*)context, problem);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: checkbooks FILE.DAT\n");
        return 2;
    }
    gAlertDialogProcs.RunAlert = PrintAlert;
    snprintf(DataFilePath, sizeof DataFilePath, "%s", argv[1]);
    ClearTableHeaders();
    if (OpenDataFile() != kOpenedDataFile || DamagedFlag) {
        fprintf(stderr, "checkbooks: %s cannot be opened as a data file\n", argv[1]);
        return 2;
    }
    for (int t = 1; t <= kTableCount; ++t) OpenTable(t);
    int32_t problems = CheckBooks(nullptr, PrintProblem, argv[1]);
    if (DamagedFlag) ++problems;
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    CloseDataFile();
    if (problems == 0) {
        printf("%s: the books are sound\n", argv[1]);
        return 0;
    }
    printf("%s: %d problem%s\n", argv[1], problems, problems == 1 ? "" : "s");
    return 1;
}
