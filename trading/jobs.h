// jobs.h -- jobs (table 13): the projects or cost centres that posting
// allocates amounts to, kept in one chain in the order of their numbers,
// and the operations that create, renumber and delete them.
//
// The chain runs through each job's own links (+4 next, +6 previous) from
// the first and last job of the header record; selection list 11 mirrors
// it and is kept in step as jobs join and leave it. A job's figures are
// two blocks of 30 Money slots that only posting and the opening amounts
// of Job Information change (ledger/balances.h, PostToJobField):
//
//   slot 0 opening, 1 years before last, 2-14 last year's periods 1-13,
//   15-27 this year's, 28 later years, 29 the block's total
//
// Income accumulates credits, so it is negative in the record and shown
// negated; profit is -(income total + expense total).
#pragma once

#include <cstdint>

#include "ledger/layouts.h"

// The job record (538 bytes, record kind 20), beyond the posting fields
// that the ledger names.
namespace JobAt {
constexpr int kNumberNext = 4, kNumberPrevious = 6, kDescription = 10, kSaleUses = 498, kRecurringSaleUses = 500,
              kName = 502, kNumber = 532;
constexpr int kNameRoom = 30, kNumberRoom = 6, kNameChars = 25, kNumberChars = 5;
constexpr int16_t kOpeningSlot = 0;
}
namespace JobCode {
constexpr int16_t kFirst = 3381, kLast = 3382, kNumberNext = 3383, kNumber = 3385, kDescription = 3386, kName = 3452;
}
namespace JobsHeader {
constexpr int kFirst = 4, kLast = 6;
}

constexpr int16_t kJobMessages = 20061;
enum JobMessage : int16_t {
    kJobOnOpenEntryItem = 1,   // ^0 the window's title
    kJobEmptyNumberItem = 2,
    kJobNumberTakenItem = 3,
    kJobNewNameItem = 4,
    kJobTitleItem = 5,         // ^0 the number, ^1 the name
    kJobEraseTextItem = 6,
    kJobInRecurringJournalItem = 7,
    kJobInSalesItem = 8,
    kJobHasAllocationsItem = 9,
    kJobWildcardItem = 10,
    kJobInRecurringSalesItem = 11,
};

// The place of `number` in list 11: the first entry whose number is not
// before it (lstrcmp); *exact when that entry's number is the same text,
// byte for byte.
int16_t JobNumberPosition(const char* number, bool* exact);
// A new job numbered `number` at `position` of list 11, named item 4; 0
// when the table is full.
int16_t CreateJob(int16_t position, const char* number);
// Gives the job the number and moves it to `position` of list 11 (as
// JobNumberPosition found it for the new number).
void RenumberJob(int16_t job, const char* number, int16_t position);

// The refusals of a deletion (each with its message and AbortFlag), then
// the question when allocations name the job: true to go on.
bool CanDeleteJob(int16_t job);
// Takes every allocation out of the job's figures and deletes it (the
// journal lines keep their amounts and accounts), then the job itself.
void DeleteJob(int16_t job);

// The number is the framework's GetJobNumber (app/framework.h).
void GetJobName(int16_t job, char* out);
// The shown figures: income negated, expenses as stored, the profit.
double JobIncomeTotal(int16_t job);
double JobExpenseTotal(int16_t job);
double JobProfit(int16_t job);
// Slot 0 of the income (negated) or the expense block.
enum JobBlock : int16_t { kIncomeBlock = 0, kExpenseBlock = 1 };
double JobOpeningAmount(int16_t job, JobBlock block);
// Sets the opening amount as the user typed it (income positive): the
// change goes through PostToJobField, so the block's total follows.
void SetJobOpeningAmount(int16_t job, JobBlock block, double shown);

// Job Information (kind 13): the job shown (0 none) and the number that a
// new job takes; the jobs list (kind 12): the job selected (-1 none).
extern int16_t CurrentJob;
extern char JobNumberDraft[6];
extern int16_t SelectedJob;

// --- between the jobs files ------------------------------------------------------
void InstallJobInformation();
void InstallJobsList();
