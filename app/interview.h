// interview.h -- the new data file interview (window kind 36) and its
// preview of a business type's chart of accounts (kind 38).
//
// The interview is the window through which a user starts a new company,
// and the one that greets a user who has no data file:
//
//   page 0 welcome -Next-> page 1 business type, file name -Next->
//   page 2 company details -Next-> confirmation -> new data file
//     -> the interview closes; the Command Centre and the set-up guide
//        are queued
//   Back goes one page back, keeping every value; Cancel ends the
//   program; on page 1 Open a File leaves for File > Open and Sample
//   Company opens the sample company instead. A creation that fails
//   comes back to page 1.
//
// Nothing on disk changes before the user has confirmed the new company:
// a file of the chosen name is only asked about on page 1, and the answer
// is handed on with the values, so that the new file replaces the old
// one only once it is complete.
//
// The values the interview collects are the globals below, with the
// data engine's DataFilePath and the fiscal year's WorkingFinancialYear
// and WorkingYearEndMonth (periods.h); interviewseam.h hands them on.
#pragma once

#include <cstdint>

#include "platform/memory.h"

enum InterviewPageNumber : int16_t {
    kWelcomePage = 0,
    kBusinessTypePage = 1,
    kCompanyPage = 2,
};

constexpr int kCompanyNameMax = 40;
constexpr int kCompanyAddressMax = 255;
constexpr int kCompanyTextMax = 15;

// The page shown.
extern int16_t InterviewPage;
// The business type chosen (from 1; 0 none); its chart is 'CAct' 1000 + n.
extern int16_t InterviewBusinessType;
// The company's name, address (lines end in CR LF) and two further texts
// (its VAT registration number and telephone number).
extern char InterviewCompanyName[kCompanyNameMax + 1];
extern char InterviewCompanyAddress[kCompanyAddressMax + 1];
extern char InterviewCompanyTexts[2][kCompanyTextMax + 1];
// The month (1-12) in which the books start.
extern int16_t ConversionMonth;
// 1 when the user has agreed that the new file replaces the existing file
// at DataFilePath; 0 when no file is there or none may be replaced.
extern uint8_t InterviewReplacesFile;
// The business type whose chart the preview shows; 0 none.
extern int16_t PreviewBusinessType;
// The arrow of the business-type rows, made when first drawn and
// disposed when the interview closes.
extern Handle InterviewArrow;

// The number of business types ('STR#' 2141 holds a name and a
// description for each).
int16_t BusinessTypeCount();

// The year in which the books start: the year before the financial year
// ends when the conversion month comes after the year's last month.
int16_t ConversionYear();

// Puts the handlers of kinds 36 and 38 into the handler table, leaving
// any entry that is already filled as it is.
void InstallInterviewHandlers();
void InstallChartPreviewHandlers();
