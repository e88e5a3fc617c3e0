// alert.cpp -- ParamText, string-list messages in alerts, fatal errors.
//
// The alerts themselves (built from 'ALRT' and 'DITL' resources, run
// modally) belong to the dialog manager, reached through gAlertDialogProcs
// so that tests can answer alerts without a screen. This file decides
// which alert shows which text, what an answer means (item 2 of an ask
// alert sets AbortFlag, and so does an ask alert that cannot be shown:
// what the user never agreed to is never done) and how a fatal error ends
// the program.
#include "platform/alert.h"

#include <cstdio>
#include <cstring>

#include "platform/dates.h"
#include "platform/globals.h"
#include "platform/guarded.h"
#include "platform/hooks.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wintable.h"
#include "win16/win16.h"

char ParamTextStrings[4][kParamTextChars + 1];
uint8_t FatalErrorFlag = 0;
namespace {

constexpr int16_t kFatalErrorDialog = 129;
constexpr int16_t kFatalErrorCloseItem = 1;
constexpr int16_t kFatalErrorDisabledItem = 2;

int16_t RunAlertWithIcon(int16_t alertId, FARPROC filter, AlertKind kind) {
    // The icons follow the alert kinds: a note informs, a caution warns.
    DialogIconKind icon = kind == kNoteAlert      ? kInformationIcon
                          : kind == kCautionAlert ? kExclamationIcon
                          : kind == kQuestionAlert ? kQuestionIcon
                                                   : kNoIcon;
    return RunAlert(alertId, reinterpret_cast<ModalFilter>(reinterpret_cast<void*>(filter)), icon);
}

bool ShowFatalErrorDialog() {
    HWND dialog = ShowNewDialog(kFatalErrorDialog, nullptr, 0, 1, true);
    if (dialog == 0) return false;
    if (HWND item = GetDlgItem(dialog, kFatalErrorDisabledItem)) EnableWindow(item, FALSE);
    if (DialogRecord* record = FindDialogRecord(dialog); record != nullptr && record->itemCount >= 2) {
        record->items[kFatalErrorDisabledItem - 1].enabled = 0;
    }
    int16_t item = 0;
    while (item != kFatalErrorCloseItem && IsWindow(dialog)) RunModalDialog(false, &item);
    CloseDialogWindow(dialog);
    return true;
}

}  // namespace

const AlertDialogProcs kDialogManagerAlertProcs = {RunAlertWithIcon, ShowFatalErrorDialog};
AlertDialogProcs gAlertDialogProcs = kDialogManagerAlertProcs;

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
    if (gAlertDialogProcs.RunAlert == nullptr) {
        return 0;
    }
    HCURSOR cursor = GetCursor();
    SavedWindow saved = SaveCurrentWindow();
    SetCursorCached(LoadCursor(0, IDC_ARROW));
    int16_t item = gAlertDialogProcs.RunAlert(alertId, nullptr, kind);
    RestoreCurrentWindow(saved);
    SetCursorCached(cursor);
    return item;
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
    // An alert that could not be shown was never agreed to.
    if (item == 0) {
        item = kDeclineItem;
    }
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
    SavedWindow saved = SaveCurrentWindow();
    int16_t itemHit = DialogItemHit;
    ReportText(text);
    RestoreCurrentWindow(saved);
    DialogItemHit = itemHit;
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
