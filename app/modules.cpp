// modules.cpp -- the entry points of the modules built on the framework
// (all empty until each module fills its own) and the data of theirs that
// the framework reads.
#include "app/modules.h"

ModuleEntryPoints Modules{};

int16_t PaymentsState[2] = {0, 0};
int16_t ReturnsState[2] = {0, 0};
uint8_t ReturnsFlag[2] = {0, 0};
int16_t PaymentAccount = 0;
int16_t NewItemAccount = 0;
int16_t PrintMode = 0;
int16_t ImportExportBusy = 0;
int16_t DataExchangeItem = 0;
int16_t JournalType = 0;
int16_t RecapKind = 0;
int16_t FormPartEdited = 0;
uint8_t HideInactiveFields = 0;
int16_t AnalysisMode = 0;
int16_t AnalysisPeriods[4] = {1, 1, 1, 1};
int16_t CalendarMonthCount = 1;
Handle ReportRecords[2] = {nullptr, nullptr};
Handle PrintContext = nullptr;
