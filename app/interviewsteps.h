// interviewsteps.h -- the steps of the interview's buttons that reach
// beyond its window: naming the new file, the confirmation of the new
// company, the note that the set-up guide comes next, and where the
// sample company lies.
#pragma once

#include <cstdint>

constexpr int16_t kInterviewTexts = 20067;
constexpr int16_t kMonthNames = 513;

// The path of the new file in DataFilePath: the one already named, or one
// the user names in the Save dialog. A file already there is only asked
// about, and InterviewReplacesFile keeps the answer. False, with
// AbortFlag set, when the user gave up (a refused replacement also
// forgets the path).
bool ChooseNewDataFilePath();
// Dialog 2140 with the dates of the new company's books; true for OK.
// A dialog that cannot be shown counts as Cancel: nothing is made unasked.
bool ConfirmNewCompany();
// Dialog 2141: the new file is ready and the set-up guide comes next.
void AnnounceSetUpGuide();
// The sample company's path ('STR#' 20067 #27); a relative name lies
// beside the program. path holds 260 bytes.
void SampleCompanyPath(char* path);
