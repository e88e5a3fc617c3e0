// filedialogs.cpp -- the Open and Save As dialogs over the common dialogs.
//
// Around the dialog, SFGetFile and SFPutFile take the mouse capture away
// from the program's modal window (the dialog needs the mouse) and give it
// back afterwards, with the focus; the emulated capture (CaptureWindow)
// is left clear.
#include "platform/filedialogs.h"

#include <cstring>

#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "win16/commdlg/commdlg.h"

uint8_t ChosenFileIsNew = 0;

namespace {

constexpr int kPathChars = 256;
constexpr char kDefaultFilter[] = "MORVANTIX Data (*.DAT)\0*.DAT\0";

enum DialogKind : uint8_t { kOpenDialog, kSaveDialog };

// The filter resource locked for the dialog; null when it cannot be had,
// and the built-in data-file filter stands in.
struct LoadedFilter {
    HGLOBAL resource = 0;
    LPCSTR pairs = kDefaultFilter;
};

LoadedFilter LoadFilter(UINT filterResId) {
    LoadedFilter f;
    HINSTANCE instance = GetProgramInstance();
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(filterResId), RT_RCDATA);
    f.resource = found ? LoadResource(instance, found) : 0;
    void* bytes = f.resource ? LockResource(f.resource) : nullptr;
    if (bytes != nullptr) {
        f.pairs = static_cast<LPCSTR>(bytes);
    } else if (f.resource != 0) {
        FreeResource(f.resource);
        f.resource = 0;
    }
    return f;
}

void ReleaseFilter(const LoadedFilter& f) {
    if (f.resource != 0) {
        UnlockResource(f.resource);
        FreeResource(f.resource);
    }
}

int RunFileDialog(DialogKind kind, UINT titleStringId, char* pathOut, UINT filterResId,
                  CreatePrompt createPrompt) {
    LoadedFilter filter = LoadFilter(filterResId);
    HINSTANCE instance = GetProgramInstance();
    char file[kPathChars] = "";
    char fileTitle[kPathChars] = "";
    char title[kPathChars] = "";
    char extension[4] = "";
    LoadString(instance, titleStringId, title, sizeof title);
    LoadString(instance, filterResId + 1, extension, sizeof extension);

    OPENFILENAME ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = gPlatformHooks.FrameWindow ? gPlatformHooks.FrameWindow() : 0;
    ofn.lpstrFilter = filter.pairs;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = sizeof fileTitle;
    ofn.lpstrTitle = title[0] ? title : nullptr;
    ofn.lpstrDefExt = extension[0] ? extension : nullptr;
    if (kind == kSaveDialog) {
        ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    } else if (createPrompt == kMayCreate) {
        ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_CREATEPROMPT;
    } else {
        ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    }

    BOOL chosen = kind == kSaveDialog ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    int isNew = 0;
    if (chosen) {
        lstrcpyn(pathOut, file, kPathChars);
        isNew = FileExists(pathOut) ? 0 : 1;
    } else {
        AbortFlag = 1;
    }
    ReleaseFilter(filter);
    return isNew;
}

// Runs one dialog for a reply, with the capture and focus handed over.
void RunReplyDialog(DialogKind kind, SFReply* reply) {
    reply->good = 0;
    HWND active = GetActiveWindow();
    HWND capture = GetCapture();
    ReleaseCapture();
    CaptureWindow = 0;
    if (active != 0) SendMessage(active, WM_KILLFOCUS, 0, 0);

    int isNew = kind == kSaveDialog
                    ? SaveFileDialog(reply->titleId, reply->path, reply->filterId, kMustExist)
                    : OpenFileDialog(reply->titleId, reply->path, reply->filterId, kMustExist);
    ChosenFileIsNew = (uint8_t)isNew;
    if (!AbortFlag) {
        reply->good = 1;
        reply->chosen = 1;
    }

    if (active != 0 && IsWindow(active)) SetFocus(active);
    // The modal window gets the real capture back; which of its children
    // the emulated capture tracks is for its next button-down to say. Were
    // it the modal window itself, that press would be forwarded to it again
    // and again.
    CaptureWindow = 0;
    if (ModalCaptureCount != 0 && capture != 0 && IsWindow(capture)) SetCapture(capture);
}

}  // namespace

int OpenFileDialog(UINT titleStringId, char* pathOut, UINT filterResId, CreatePrompt createPrompt) {
    return RunFileDialog(kOpenDialog, titleStringId, pathOut, filterResId, createPrompt);
}

int SaveFileDialog(UINT titleStringId, char* pathOut, UINT filterResId, CreatePrompt) {
    return RunFileDialog(kSaveDialog, titleStringId, pathOut, filterResId, kMustExist);
}

void SFGetFile(POINT, LPCSTR, const void*, int16_t, const void*, const void*, SFReply* reply) {
    RunReplyDialog(kOpenDialog, reply);
}

void SFPutFile(POINT, LPCSTR, LPCSTR, const void*, SFReply* reply) {
    RunReplyDialog(kSaveDialog, reply);
}
