// alert.h -- alerts with parameter texts, string-list messages, and the
// fatal error path.
//
// Every message of the program is an item of a string list ('STR#' of
// MVTXRES.RES) shown in an alert whose static texts carry ^0 to ^3; the
// four texts come from ParamText. An "ask" alert whose answer is item 2
// (the one that declines) sets AbortFlag, so that the caller's later
// steps stop.
//
// A fatal error is a condition that ordinary use never reaches: its code
// or text is shown in dialog 129, the data file's handle is closed without
// saving (the file keeps its state of the last save), and the program ends
// with exit code 1. The text also goes to the standard error stream, so a
// person sees why the program stopped even when no dialog can be shown.
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "win16/types.h"

constexpr int kParamTextChars = 255;
// 1: "^0" as a message; 2: the fatal error text; 3: a list that can grow
// no further with its window.
constexpr int16_t kGeneralMessageList = 20077;

// ^0 to ^3 of the alerts and dialogs built from resources; each holds up
// to 255 characters and its NUL.
extern char ParamTextStrings[4][kParamTextChars + 1];

// Set while a fatal error is being shown; the purge then shows no "Out of
// memory." box of its own.
extern uint8_t FatalErrorFlag;

enum AlertKind : int16_t {
    kPlainAlert = 0,     // no icon
    kNoteAlert = 1,      // information icon
    kCautionAlert = 2,   // exclamation icon
    kQuestionAlert = 3,  // question icon
};

// The dialog manager's part of the alerts (kDialogManagerAlertProcs from
// the start; tests put fakes in). While an entry is empty the alert or
// dialog counts as missing.
struct AlertDialogProcs {
    // Builds alert `alertId` from its resources with the icon of `kind`,
    // runs it modally with `filter` (null: none) and closes it; answers the
    // item that ended it, or 0 when the alert resource is missing.
    // (filter: a ModalFilter, kept as FARPROC for the fakes of the tests.)
    int16_t (*RunAlert)(int16_t alertId, FARPROC filter, AlertKind kind);
    // Shows dialog 129 (item 1 the default button, item 2 disabled, its
    // static text ^0) and runs it until item 1 is hit; false when the
    // dialog cannot be made.
    bool (*RunFatalErrorDialog)();
};
extern AlertDialogProcs gAlertDialogProcs;
extern const AlertDialogProcs kDialogManagerAlertProcs;

// Item `index` of 'STR#' strListId into dst (256 bytes) with every ^0 to
// ^3 replaced by s0 to s3; inserted text is not scanned again; cut at 255
// characters. A missing item gives an empty text.
void FormatIndString(const char* s0, const char* s1, const char* s2, const char* s3,
                     int16_t strListId, int16_t index, char* dst);
// The substitution of FormatIndString on a text at hand.
void SubstituteParamText(const char* text, const char* s0, const char* s1, const char* s2,
                         const char* s3, char* dst);

void ParamText(const char* s0, const char* s1, const char* s2, const char* s3);

// Each answers the item that ended the alert, 0 when it is missing. The
// cursor, the current port and CurrentWindowIndex are kept around it.
int16_t ShowAlert(AlertKind kind, int16_t alertId);
int16_t Alert(int16_t alertId);
int16_t NoteAlert(int16_t alertId);
int16_t CautionAlert(int16_t alertId);
int16_t QuestionAlert(int16_t alertId);

// Alert 130 showing `text`.
int16_t MessageAlertText(const char* text);
// Alert 131 + variant showing `text`; item 2 sets AbortFlag. A missing
// alert counts as declined: it answers 2 and sets AbortFlag too.
int16_t AskAlertText(const char* text, uint8_t variant);
int16_t MessageAlertParam(const char* s0, const char* s1, const char* s2, const char* s3,
                          int16_t strListId, int16_t index);
int16_t AskAlertParam(const char* s0, const char* s1, const char* s2, const char* s3,
                      int16_t strListId, int16_t index, uint8_t variant);
int16_t MessageAlertInd(int16_t strListId, int16_t index);
int16_t AskAlertInd(int16_t strListId, int16_t index, uint8_t variant);
// `text` as the general message ('STR#' 20077 item 1).
void ReportText(const char* text);
// ReportText from inside other work, which it leaves as it found it.
void NoteText(const char* text);

// Shows 'STR#' 20077 item 2 with ^0 the decimal code, then as
// FatalErrorText. Never returns.
[[noreturn]] void FatalError(int16_t code);
// Shows `text` in the fatal error dialog, closes the data file's handle
// without saving and ends the program with exit code 1.
[[noreturn]] void FatalErrorText(const char* text);
