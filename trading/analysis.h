// analysis.h -- the state of Analyse Sales (window kind 50) and of its
// month range picker (kind 47), and the sums the window shows.
//
// The choices persist while the program runs; opening a data file puts
// the type back to 1 and the rows back to items (ResetSalesAnalysis), so
// that no record number of one file is read as a record of another kind.
//
//   type  rows   column 3          column 4            column 5/6
//   1     items  units, chosen yr  sales, chosen yr
//   2     items  (the pie chart of the sales of the chosen year)
//   3/4   items  sales this year   sales last year     difference / change %
//   5/6   items  units this year   units last year     difference / change %
//   7/8   cards  sales this year   sales last year     difference / change %
//   9     cards  sales, chosen yr  share of income %
//
// The rows are selection list 10, by AnalysisRowOwner (app/listchoices.h):
// 0 items, 1 customers, 2 employees (salespeople). The four period words
// are the framework's AnalysisPeriods (app/modules.h), which opening a
// data file sets to today's period.
#pragma once

#include <cstdint>

extern int16_t AnalysisType;        // 1-9
extern int16_t AnalysisYear;        // 0 current financial year, 1 previous, 2 both
extern uint8_t AnalysisFromYearStart;  // 1: the range runs from period 1

enum AnalysisPeriodWord : int16_t {
    kChosenFirst = 0,   // the range chosen in the picker
    kChosenLast = 1,
    kFirstUsed = 2,     // the range summed: 1 or the chosen first, to the chosen last
    kLastUsed = 3,
};

// The picker's working copies and the window that its OK answers.
struct PickerChoiceSet {
    int16_t year;
    int16_t first;
    int16_t last;
    int16_t rowOwner;
    int16_t caller;
};
extern PickerChoiceSet PickerChoices;

// The year index of the chosen year: 1 unless the previous year is chosen.
int16_t AnalysisYearIndex();
// The figure of column 3..6 of a row of list 10 for the current type; false
// when the column shows nothing for the type or the value cannot be
// computed (a percentage against 0).
bool AnalysisFigure(int16_t record, int16_t column, double* value);
// The income of the chosen year over the range used: the period amounts of
// the head account of class 3, negated.
double AnalysisIncomeTotal();

// Type 1 and items, for a data file just opened.
void ResetSalesAnalysis();
// The sales chart made anew from list 10 when Analyse Sales shows it.
void RecomputeSalesChart();

// --- between the analysis files ------------------------------------------------------
constexpr int16_t kAnalysisMessages = 20003;
enum AnalysisMessage : int16_t {
    kNotComputableItem = 1,
    kRestSliceItem = 2,
    kRangeJoinItem = 3,
    kYearJoinItem = 4,
    kFirstButtonTextItem = 5,   // 5-13: the type buttons 1-9
    kPickerButtonItem = 14,
    kIncomeAccountItem = 15,    // ^0 the head account of income
};
constexpr int16_t kFullMonthNames = 514, kShortMonthNames = 513;
void InstallAnalyseSales();
void InstallMonthRangePicker();
// Applies the picker's copies (the Show slot of kind 50).
void ApplyPickerChoices();
