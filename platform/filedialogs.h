// filedialogs.h -- the Open and Save As dialogs with the program's file
// filters, and the Toolbox-style reply record that callers read.
//
// A cancelled dialog sets AbortFlag, which stops the rest of the action.
// The filters are RCDATA resources of the program (pairs of description
// and pattern, ended by an empty string), each with its default extension
// in the string table under the next id.
#pragma once

#include <cstdint>

#include "win16/win16.h"

// Program resources of the filters and dialog titles.
enum FileDialogResource : uint16_t {
    kFilterDataFiles = 144,   // default extension: string 145
    kFilterTextFiles = 146,   // string 147
    kFilterQifFiles = 148,    // string 149
    kTitleOpen = 299,
    kTitleNew = 300,
    kTitleSaveAs = 301,
};

enum CreatePrompt : uint8_t { kMustExist = 0, kMayCreate = 1 };

// The reply of SFGetFile and SFPutFile. Callers set filterId and titleId;
// the dialog sets good, chosen and path.
struct SFReply {
    uint8_t good;         // 1 when the user chose a file
    uint8_t unused1;
    uint8_t unused2[4];
    int16_t chosen;       // 1 when a file was chosen
    int16_t unused3;
    char path[256];       // the chosen path, NUL-terminated
    int16_t filterId;     // the filter resource; its extension is the next id
    int16_t titleId;      // string id of the dialog's title
};

// 1 when the file chosen last by SFGetFile or SFPutFile does not exist yet.
extern uint8_t ChosenFileIsNew;

// The Open dialog: 1 when the chosen file does not exist yet, else 0 (also
// on cancel, which sets AbortFlag). pathOut holds 256 characters.
int OpenFileDialog(UINT titleStringId, char* pathOut, UINT filterResId, CreatePrompt createPrompt);
// The Save As dialog, with the overwrite prompt; results as OpenFileDialog.
int SaveFileDialog(UINT titleStringId, char* pathOut, UINT filterResId, CreatePrompt ignored);

// The Toolbox forms: the arguments before the reply are those of the
// Toolbox calls and are not used.
void SFGetFile(POINT where, LPCSTR prompt, const void* fileFilter, int16_t numTypes,
               const void* typeList, const void* dialogHook, SFReply* reply);
void SFPutFile(POINT where, LPCSTR prompt, LPCSTR originalName, const void* dialogHook,
               SFReply* reply);
