// alert.cpp -- ParamText, string-list messages in alerts, fatal errors.
//
// The alerts themselves (built from 'ALRT' and 'DITL' resources, run
// modally) belong to the dialog manager, which fills gAlertDialogProcs.
// This file decides which alert shows which text, what an answer means
// (item 2 of an ask alert sets AbortFlag) and how a fatal error ends the
// program.
#include "platform/alert.h"

#include <cstdio>
#include <cstring>

#include "platform/dates.h"
#include "platform/globals.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "win16/win16.h"

char ParamTextStrings[4][kParamTextChars + 1];
uint8_t FatalErrorFlag = 0;
AlertDialogProcs gAlertDialogProcs = {};

namespace {

constexpr int16_t kMessageAlert = 130;
constexpr int16_t kAskAlert = 131;  // plus the caller's variant
constexpr int16_t kDeclineItem = 2;
constexpr int16_t kFatalErrorItem = 2;
constexpr int16_t kGeneralMessageItem = 1;

void CopyCut(const char* text, char* dst) {
    size_t n = text == nullptr ? 0 : strnlen(text, kParamTextChars);
    if (n > 0) {
        std::memmove(dst, text, n);
    }
    dst[n] = '\0';
}

void WriteToStandardError(const char* text) {
    char utf8[4 * (kParamTextChars + 1)];
    Utf8FromWin1252(text, std::strlen(text), utf8, sizeof utf8);
    std::fprintf(stderr, "%s\n", utf8);
    std::fflush(stderr);
}

}  // namespace

void SubstituteParamText(const char* text, const char* s0, const char* s1, const char* s2,
                         const char* s3, char* dst) {
    const char* params[4] = {s0, s1, s2, s3};
    char out[kParamTextChars + 1];
    int n = 0;
    for (const char* p = text; *p != '\0' && n < kParamTextChars;) {
        if (p[0] == '^' && p[1] >= '0' && p[1] <= '3') {
            // The inserted text is copied, never scanned: a ^1 inside it stays.
            for (const char* s = params[p[1] - '0']; s != nullptr && *s != '\0' && n < kParamTextChars;) {
                out[n++] = *s++;
            }
            p += 2;
        } else {
            out[n++] = *p++;
        }
    }
    out[n] = '\0';
    std::memcpy(dst, out, (size_t)n + 1);
}

void FormatIndString(const char* s0, const char* s1, const char* s2, const char* s3,
                     int16_t strListId, int16_t index, char* dst) {
    char item[kParamTextChars + 1] = "";
    GetIndString(item, strListId, index);
    SubstituteParamText(item, s0, s1, s2, s3, dst);
}

void ParamText(const char* s0, const char* s1, const char* s2, const char* s3) {
    const char* texts[4] = {s0, s1, s2, s3};
    char copies[4][kParamTextChars + 1];
    for (int i = 0; i < 4; ++i) {
        CopyCut(texts[i], copies[i]);  // a text may be one of the slots
    }
    std::memcpy(ParamTextStrings, copies, sizeof copies);
}

// --- alerts ----------------------------------------------------------------
int16_t ShowAlert(AlertKind kind, int16_t alertId) {
    // FIXME: set the arrow cursor and keep the current drawing port,
    // CurrentWindowIndex and the cursor around the alert once the cursor,
    // the ports and the window table exist.
    // FIXME: until the dialog manager fills RunAlert every alert counts as
    // missing and answers 0, so callers take neither answer.
    if (gAlertDialogProcs.RunAlert == nullptr) {
        return 0;
    }
    return gAlertDialogProcs.RunAlert(alertId, nullptr, kind);
}

int16_t Alert(int16_t alertId) { return ShowAlert(kPlainAlert, alertId); }

int16_t NoteAlert(int16_t alertId) { return ShowAlert(kNoteAlert, alertId); }

int16_t CautionAlert(int16_t alertId) { return ShowAlert(kCautionAlert, alertId); }

int16_t QuestionAlert(int16_t alertId) { return ShowAlert(kQuestionAlert, alertId); }

int16_t MessageAlertText(const char* text) {
    ParamText(text, "", "", "");
    return Alert(kMessageAlert);
}

int16_t AskAlertText(const char* text, uint8_t variant) {
    ParamText(text, "", "", "");
    int16_t item = Alert((int16_t)(kAskAlert + variant));
    if (item == kDeclineItem) {
        AbortFlag = 1;
    }
    return item;
}

int16_t MessageAlertParam(const char* s0, const char* s1, const char* s2, const char* s3,
                          int16_t strListId, int16_t index) {
    char text[kParamTextChars + 1];
    FormatIndString(s0, s1, s2, s3, strListId, index, text);
    return MessageAlertText(text);
}

int16_t AskAlertParam(const char* s0, const char* s1, const char* s2, const char* s3,
                      int16_t strListId, int16_t index, uint8_t variant) {
    char text[kParamTextChars + 1];
    FormatIndString(s0, s1, s2, s3, strListId, index, text);
    return AskAlertText(text, variant);
}

int16_t MessageAlertInd(int16_t strListId, int16_t index) {
    return MessageAlertParam("", "", "", "", strListId, index);
}

int16_t AskAlertInd(int16_t strListId, int16_t index, uint8_t variant) {
    return AskAlertParam("", "", "", "", strListId, index, variant);
}

void ReportText(const char* text) {
    MessageAlertParam(text, "", "", "", kGeneralMessageList, kGeneralMessageItem);
}

void NoteText(const char* text) {
    // FIXME: keep the current drawing port, CurrentWindowIndex and
    // DialogItemHit around the alert once the ports, the window table and
    // the dialog manager exist.
    ReportText(text);
}

// --- fatal errors ----------------------------------------------------------
void FatalError(int16_t code) {
    char digits[12];
    NumToString(code, digits);
    char text[kParamTextChars + 1];
    FormatIndString(digits, "", "", "", kGeneralMessageList, kFatalErrorItem, text);
    // Without the resource file (a fault before it is open) the code still
    // tells what happened.
    if (text[0] == '\0') {
        SubstituteParamText("Fatal Error:  ^0", digits, "", "", "", text);
    }
    FatalErrorText(text);
}

void FatalErrorText(const char* text) {
    char shown[kParamTextChars + 1];
    CopyCut(text, shown);
    FatalErrorFlag = 1;
    ParamText(shown, "", "", "");
    WriteToStandardError(shown);
    if (gAlertDialogProcs.RunFatalErrorDialog != nullptr) {
        gAlertDialogProcs.RunFatalErrorDialog();
    }
    // Nothing is saved: the data file keeps its state of the last save.
    if (gPlatformHooks.CloseDataFileHandle != nullptr) {
        gPlatformHooks.CloseDataFileHandle();
    }
    ExitWithError();
}
