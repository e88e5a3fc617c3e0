// filesettings.h -- an opened data file's settings made the program's own,
// the dates of its financial year, the save that a shortage of memory
// forces, and the one-time upgrade of a file of an earlier release.
//
//   open or revert -> ApplyDataFileSettings:
//     the system colours into the colour table -> the file's font list ->
//     preferences, year, pattern -> the printer -> UpdateFinancialYearDates
//     -> the standard fonts again -> UpgradeDataFileOnce
//
// Applying the settings of a file that needs no upgrade changes nothing
// in it: a file only looked at closes without a question. The upgrade,
// and a font list that must take the settings' system face, mark it
// changed; nothing of either reaches the disk until the user saves.
#pragma once

#include "platform/dates.h"

// The last day of the financial year: YearStartDate one year on, less a
// day.
extern Date YearEndDate;

void ApplyDataFileSettings();
// The year-end date, the calendar's months and the sales analysis's
// period, from the financial year; also after Start a New Year.
void UpdateFinancialYearDates();
// Saves when there are unsaved changes and memory is short (no 64 KB
// reserve, or no block of 32 KB to be had).
void SaveIfMemoryLow();
// Brings a file of an earlier release up to date, once (upgrade.cpp).
void UpgradeDataFileOnce();
// Called after the printer dialogs are accepted; nothing to do.
void PrinterSettingsAccepted();
