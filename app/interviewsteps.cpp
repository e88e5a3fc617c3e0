// interviewsteps.cpp -- naming the new data file, the two dialogs of the
// interview's last page, and the sample company's path.
//
// Dialog 2140 (the confirmation): items 1 OK and 2 Cancel; 3-5 frames; 6
// the heading; 7 the financial year; 8 its last month with the year; 9
// the month in which the books start, with its year; 10-12 the texts
// beside 7-9 (right-aligned); 13-14 two centred lines.
// Dialog 2141 (the new file is ready): item 1 OK; 2-4 frames; 5 the
// heading; 6-9 four centred lines.
#include "app/interviewsteps.h"

#include <cstdio>
#include <cstring>

#include "app/celldraw.h"
#include "app/framework.h"
#include "app/interview.h"
#include "app/periods.h"
#include "data/datafile.h"
#include "platform/alert.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"

namespace {

constexpr int16_t kFileExistsAlert = 302;
constexpr int16_t kConfirmDialog = 2140;
constexpr int16_t kReadyDialog = 2141;

enum InterviewText : int16_t {
    kConfirmHeading = 11,
    kConfirmFirstText = 12,  // 12-16: dialog 2140 items 10-14
    kReadyHeading = 17,
    kReadyFirstLine = 18,    // 18-21: dialog 2141 items 6-9
    kSavePrompt = 26,
    kSampleCompanyPath = 27,
    kMonthAndYear = 28,
};

void IndText(int16_t list, int16_t item, char* text) { GetIndString(text, list, item); }

void UseFont(int16_t which, int16_t style) {
    const StandardFontRecord& font = StandardFonts[which];
    TextFontFaceSize(font.fontId, style, font.size);
}

void DialogItemRect(HWND dialog, int16_t item, RECT* r) {
    int16_t type = 0;
    uint32_t handle = 0;
    GetDItem(dialog, item, &type, &handle, r);
}

void DrawDialogText(HWND dialog, int16_t item, const char* text, int16_t align, int16_t style) {
    RECT r;
    DialogItemRect(dialog, item, &r);
    UseFont(kSystemFont, style);
    DrawTextBox(text, &r, align, 0);
}

void DrawDialogFrame(HWND dialog, int16_t item) {
    RECT r;
    DialogItemRect(dialog, item, &r);
    PortFrameRect(&r);
}

void MonthAndYear(int16_t month, int16_t year, char* text) {
    char name[256], number[16];
    IndText(kMonthNames, month, name);
    std::snprintf(number, sizeof number, "%d", int(year));
    FormatIndString(name, number, "", "", kInterviewTexts, kMonthAndYear, text);
}

namespace confirm {
constexpr int16_t kFirstFrame = 3, kLastFrame = 5, kHeading = 6, kYear = 7, kLastMonth = 8, kConversion = 9,
                  kFirstText = 10, kLastRightText = 12, kLastText = 14;
void DrawItem(HWND dialog, int16_t item) {
    char text[256];
    if (item >= kFirstFrame && item <= kLastFrame) return DrawDialogFrame(dialog, item);
    switch (item) {
    case kHeading:
        IndText(kInterviewTexts, kConfirmHeading, text);
        return DrawDialogText(dialog, item, text, kAlignCentre, kStyleBold);
    case kYear:
        std::snprintf(text, sizeof text, "%d", int(WorkingFinancialYear));
        return DrawDialogText(dialog, item, text, kAlignLeft, kStyleBold);
    case kLastMonth:
        MonthAndYear(WorkingYearEndMonth, WorkingFinancialYear, text);
        return DrawDialogText(dialog, item, text, kAlignLeft, kStyleBold);
    case kConversion:
        MonthAndYear(ConversionMonth, ConversionYear(), text);
        return DrawDialogText(dialog, item, text, kAlignLeft, kStyleBold);
    default: break;
    }
    if (item < kFirstText || item > kLastText) return;
    IndText(kInterviewTexts, int16_t(kConfirmFirstText + item - kFirstText), text);
    DrawDialogText(dialog, item, text, item <= kLastRightText ? kAlignRight : kAlignCentre, 0);
}
}  // namespace confirm

namespace ready {
constexpr int16_t kFirstFrame = 2, kLastFrame = 4, kHeading = 5, kFirstLine = 6, kLastLine = 9;
void DrawItem(HWND dialog, int16_t item) {
    char text[256];
    if (item >= kFirstFrame && item <= kLastFrame) return DrawDialogFrame(dialog, item);
    if (item == kHeading) {
        IndText(kInterviewTexts, kReadyHeading, text);
        return DrawDialogText(dialog, item, text, kAlignCentre, kStyleBold);
    }
    if (item < kFirstLine || item > kLastLine) return;
    IndText(kInterviewTexts, int16_t(kReadyFirstLine + item - kFirstLine), text);
    DrawDialogText(dialog, item, text, kAlignCentre, 0);
}
}  // namespace ready

// Runs dialog `id` until one of its buttons (items 1 to lastButton) is
// hit, with its user items drawn by `draw`; the item hit, or 0 when the
// dialog could not be shown.
int16_t RunDialog(int16_t id, int16_t lastButton, int16_t lastItem, DialogItemProc draw) {
    HWND dialog = ShowNewDialog(id, nullptr, 0, 1, false);
    if (dialog == 0) return 0;
    // Shown once its user items can draw themselves.
    for (int16_t item = int16_t(lastButton + 1); item <= lastItem; ++item) SetDItemProc(dialog, item, draw);
    ShowWindow(dialog, SW_SHOWNORMAL);
    int16_t hit = 0;
    while (IsWindow(dialog) && (hit < 1 || hit > lastButton)) {
        RunModalDialog(true, &hit);
        if (hit == 0) break;
    }
    if (IsWindow(dialog)) CloseDialogWindow(dialog);
    return hit;
}

}  // namespace

void SampleCompanyPath(char* path) {
    char name[256];
    IndText(kInterviewTexts, kSampleCompanyPath, name);
    bool absolute = name[0] == '/' || name[0] == '\\' || (name[0] != 0 && name[1] == ':');
    char program[sizeof DataFilePath] = "";
    int n = absolute ? 0 : GetModuleFileName(GetProgramInstance(), program, sizeof program);
    const char* slash = n > 0 ? std::strrchr(program, '/') : nullptr;
    if (slash == nullptr) {
        CopyStringMax(name, path, int(sizeof DataFilePath) - 1);
        return;
    }
    program[slash - program + 1] = 0;
    ConcatStringMax(program, name, path, int(sizeof DataFilePath) - 1);
}

// The path of the new file: the one already named, or one the user names
// in the Save dialog. A file already there is only asked about: whether
// the new file may replace it once it is complete.
bool ChooseNewDataFilePath() {
    InterviewReplacesFile = 0;
    if (DataFilePath[0] == 0) {
        SFReply reply{};
        reply.filterId = kFilterDataFiles;
        reply.titleId = kTitleNew;
        char prompt[256];
        IndText(kInterviewTexts, kSavePrompt, prompt);
        SFPutFile(POINT{0, 0}, prompt, "", nullptr, &reply);
        if (AbortFlag || !reply.good) {
            AbortFlag = 1;
            return false;
        }
        CopyStringMax(reply.path, DataFilePath, int(sizeof DataFilePath) - 1);
        // The Save dialog has asked already whether to replace the file.
        InterviewReplacesFile = ChosenFileIsNew ? 0 : 1;
        return true;
    }
    if (!FileExists(DataFilePath)) return true;
    ParamText(DataFilePath, "", "", "");
    if (NoteAlert(kFileExistsAlert) == 1) {
        DataFilePath[0] = 0;
        DataFileNamed = 0;
        AbortFlag = 1;
        return false;
    }
    InterviewReplacesFile = 1;
    return true;
}


// Item 1 creates the company; anything else (Cancel, a dialog that could
// not be shown) makes nothing.
bool ConfirmNewCompany() { return RunDialog(kConfirmDialog, 2, confirm::kLastText, confirm::DrawItem) == 1; }

void AnnounceSetUpGuide() { RunDialog(kReadyDialog, 1, ready::kLastLine, ready::DrawItem); }

