// filesettings.cpp -- the settings of an opened data file made the
// program's, and the dates of its financial year.
//
// What the company record's fields mean, and their working copies, are
// the data engine's (data/settings.h); the fiscal periods are periods.h's.
#include "app/filesettings.h"

#include "app/framework.h"
#include "app/handlers.h"
#include "app/intl.h"
#include "app/modules.h"
#include "app/periods.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/save.h"
#include "data/settings.h"
#include "data/tables.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/memory.h"
#include "platform/port.h"
#include "platform/print.h"
#include "win16/win16.h"

Date YearEndDate = 0;

namespace {

constexpr int16_t kCalendarMonthsMost = 36;
constexpr int16_t kMonths = 12;
constexpr int16_t kYearEndPeriod = 13;
constexpr DWORD kLowMemoryBlock = 32768;

// The file's font list takes the place of the program's; every port's font
// ids follow their names into it.
void TakeFileFontList() {
    Handle old = ProgramFontList;
    ProgramFontList = ReadFontNameList();
    if (old != nullptr) {
        RemapPortFonts(old);
        DisposHandle(old);
    }
}

void TakeCompanySettings() {
    int16_t yearEndMonth = kMonths, financialYear = WorkingFinancialYear, periods = kMonths;
    if (!ReadCompanySettings(&yearEndMonth, &financialYear, &periods)) return;
    NoCurrencySymbol = TestBit(PreferenceBits, kPreferenceNoCurrencySymbol) ? 1 : 0;
    SetFiscalYear(yearEndMonth, financialYear, periods);
    GetIndPattern(WindowPattern, 0, WindowPatternIndex);
}

void ValidatePrinterRecord() {
    int16_t settings = GetHeaderWord(kSettingsTable, kReportSettingsRecordWord);
    bool found = false;
    if (PrintRecord == nullptr || settings <= 0) return;
    FindRecordEntry(kSettingsTable, settings, &found);
    if (!found) return;
    Handle record = GetRecord(kSettingsTable, settings);
    PutInt16LE(PrintRecord, GetInt16LE(record + ReportSettingsAt::kPrinterWord));
    ReleaseRecord(kSettingsTable, settings);
    PrOpen();
    if (PrinterState.errorCode == kPrNoError) PrValidate(PrintRecord);
    PrClose();
}

// Today's period for the sales analysis: 1 before the financial year, the
// last one after it, 12 for the year-end period.
int16_t PeriodOfToday() {
    int16_t yearIndex = 1, period = 1;
    DateToPeriod(Today, false, &yearIndex, &period);
    if (yearIndex < 1) return 1;
    if (yearIndex > 1) return PeriodsInYear;
    return period >= kYearEndPeriod ? kMonths : period;
}

}  // namespace

void ApplyDataFileSettings() {
    // The screen's colours go to the colour table only: the file keeps the
    // colours of its last change, and an open marks nothing changed.
    InitColourTable();
    TakeFileFontList();
    TakeCompanySettings();
    ValidatePrinterRecord();
    UpdateFinancialYearDates();
    CreateStandardFonts(kRecreateFonts);
    UpgradeDataFileOnce();
}

void UpdateFinancialYearDates() {
    DateTimeRec start{};
    Secs2Date(YearStartDate, &start);
    ++start.year;
    Date nextStart = 0;
    Date2Secs(&start, &nextStart);
    YearEndDate = nextStart >= kSecondsPerDay ? nextStart - kSecondsPerDay : 0;
    PostDeferred(QueueClose, BusinessCalendarWindow);
    DateTimeRec today{};
    Secs2Date(Today, &today);
    int32_t months = (int32_t(today.year) - WorkingFinancialYear + 1) * kMonths + today.month;
    if (months < 1) months = 1;
    if (months > kCalendarMonthsMost) months = kCalendarMonthsMost;
    CalendarMonthCount = (int16_t)months;
    int16_t period = PeriodOfToday();
    for (int16_t& word : AnalysisPeriods) word = period;
}

void SaveIfMemoryLow() {
    if (!UnsavedChangesFlag) return;
    if (MemoryReserve != nullptr && GlobalCompact(kLowMemoryBlock) >= kLowMemoryBlock) return;
    SaveDataFile();
    EnsureMemoryReserve();
}

void PrinterSettingsAccepted() {}
