// fieldlayer.cpp -- hooking the field layer into the framework.
#include "app/fieldlayer.h"

#include "app/datetext.h"
#include "app/fieldedit.h"
#include "app/intl.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "app/numbertext.h"
#include "app/pages.h"
#include "app/periods.h"
#include "app/words.h"
#include "data/datafile.h"
#include "data/tables.h"
#include "platform/hooks.h"
#include "platform/memory.h"

namespace {


// Connects the field layer's functions to the tables of function pointers through which the
// framework and the platform call them. InstallFieldLayer passes each slot through Fill, which
// writes only to a null one, so whoever fills a slot first keeps it and the order of installation
// matters. Where a slot needs a function but the value is a variable or a header field, a small
// adapter reads it at the time of the call.
template <typename Entry, typename Function>
void Fill(Entry& entry, Function function) {
    if (entry == nullptr) entry = function;
}

uint32_t CurrentYearStart() { return YearStartDate; }
// Without an open data file there is no header to read, so the date is 0.
uint32_t CurrentBooksStart() { return DataFileIsOpen() ? uint32_t(GetHeaderLong(kAccountsTable, kBooksStartDateLong)) : 0; }
const char* CurrentDateSeparator() { return IntlSettings.dateSeparator; }

}  // namespace

void InstallFieldLayer() {
    Fill(Modules.FieldKeyDown, FieldKeyDown);
    Fill(Modules.EditCurrentField, EditCurrentField);
    Fill(Modules.KeepEditFieldVisible, KeepEditFieldVisible);
    Fill(Modules.ShowEditField, ShowEditField);
    Fill(Modules.HideEditField, HideEditField);
    Fill(Modules.ResetTypingState, ResetTypingState);
    Fill(Modules.CopyPictureField, CopyPictureField);
    Fill(Modules.YearStartDate, CurrentYearStart);
    Fill(Modules.BooksStartDate, CurrentBooksStart);
    Fill(Modules.ResetEraseItem, ResetEraseItem);
    Fill(Modules.ReadIntlSettings, ReadIntlSettings);
    Fill(Modules.SetDefaultDate, SetDefaultDate);
    Fill(Modules.ResetFiscalYear, ResetFiscalYear);
    Fill(Modules.FormatPercent, FormatPercent);
    Fill(gPlatformHooks.DateToPeriod, DateToPeriod);
    Fill(gPlatformHooks.GetDateOrder, EffectiveDateOrder);
    Fill(gPlatformHooks.GetDateSeparator, CurrentDateSeparator);
    RegisterWordFieldValues();
}
