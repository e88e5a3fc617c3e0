// fileopen.cpp -- opening a data file, File > Open, Revert to Saved, a file
// dropped on the frame, and the new file's way back into the framework.
//
//   OpenAndCheckDataFile: signature? -> the engine's open (structure,
//     version, edition) -> password -> settings applied -> name shown
//     -> path remembered -> room on the disk
//   A file refused at any step is closed again, the session reset and
//   the path forgotten; the alert says why.
//
// A command that replaces the open file (Open, a drop) checks what it can
// of the new one before it closes the old; Revert checks that the file on
// disk is still the one it holds before it throws anything away.
#include "app/fileopen.h"

#include <cstring>

#include "app/filesettings.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "data/datafile.h"
#include "data/messages.h"
#include "data/newfile.h"
#include "data/records.h"
#include "data/settings.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/globals.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "win16/kernel/diskinfo.h"
#include "win16/win16.h"

uint8_t SkipDataFileSetting = 0;

namespace {

constexpr int16_t kOpeningTexts = 20045;
constexpr int16_t kVersionSeparatorText = 2;
constexpr int16_t kDiskNearlyFullText = 5;
constexpr int16_t kNotDataFileText = 13;
constexpr int16_t kLifecycleTexts = 20250;
constexpr int16_t kFileReplacedText = 1;
constexpr int16_t kFileUnreadableText = 2;
constexpr int16_t kWrongVersionAlert = 309;
constexpr int16_t kWrongEditionAlert = 322;
constexpr int16_t kRevertAlert = 307;
constexpr int16_t kRevertCancels = 1;
constexpr int16_t kAnyPassword = 1;
constexpr uint64_t kLeastFreeBytes = 20480;
constexpr int kDroppedNameChars = 256;

// The editions whose names 'STR#' 542 items 1-4 give, in that order; item
// 5 names any other, item 6 is the hint to use that edition's program.
constexpr int16_t kKnownEditions[4] = {0, 15, 2, 11};
constexpr int16_t kOtherEditionItem = 5;
constexpr int16_t kEditionHintItem = 6;

enum HeaderVerdict {
    kHeaderGood,
    kHeaderUnreadable,
    kHeaderNotDataFile,
    kHeaderWrongVersion,
    kHeaderWrongEdition,
    kHeaderUnfinishedSave,
};

struct FileHeader {
    uint8_t block[kBlockSize];
    HeaderVerdict verdict;
    int16_t major, minor, edition;
};

// Reads the header block of the file at `path` on a handle of its own
// (the open data file, which may be this very file, is not disturbed) and
// judges it as the engine's open would.
FileHeader ReadFileHeader(const char* path) {
    FileHeader h{};
    h.verdict = kHeaderUnreadable;
    HFILE file = 0;
    if (FSOpen(path, 0, &file) != FileSucceeded) return h;
    int32_t count = kBlockSize;
    int32_t length = 0;
    bool measured = FSGetEOF(file, &length) == FileSucceeded;
    bool whole = measured && length >= kBlockSize;
    bool read = whole && FSSetFPos(file, FromStart, 0) == FileSucceeded && FSRead(file, &count, h.block) == FileSucceeded;
    FSClose(file);
    if (measured && !whole) h.verdict = kHeaderNotDataFile;  // shorter than its header: no data file
    if (!read) return h;
    h.major = GetInt16LE(h.block + kHeaderVersionMajor);
    h.minor = GetInt16LE(h.block + kHeaderVersionMinor);
    h.edition = GetInt16LE(h.block + kHeaderEdition);
    bool oldVersion = h.major == 0 && h.minor == 3;
    bool version = h.major == kDataFileVersionMajor && h.minor == kDataFileVersionMinor;
    if (std::memcmp(h.block + kHeaderSignature, DataFileSignature, sizeof DataFileSignature) != 0) {
        h.verdict = kHeaderNotDataFile;
    } else if (!version && !oldVersion) {
        h.verdict = kHeaderWrongVersion;
    } else if (h.edition != kDataFileEditionOfProgram) {
        h.verdict = kHeaderWrongEdition;
    } else if (GetInt16LE(h.block + kHeaderSaveState) != 0) {
        h.verdict = kHeaderUnfinishedSave;
    } else {
        h.verdict = kHeaderGood;
    }
    return h;
}

void ShowVersionAlert(int16_t major, int16_t minor, const char* path) {
    char expected[32], found[32];
    FormatVersionText(kDataFileVersionMajor, kDataFileVersionMinor, expected);
    FormatVersionText(major, minor, found);
    ParamText(expected, found, path, "");
    CautionAlert(kWrongVersionAlert);
}

int16_t EditionItem(int16_t edition) {
    for (int16_t i = 0; i < 4; ++i) {
        if (kKnownEditions[i] == edition) return int16_t(i + 1);
    }
    return 0;
}

void ShowEditionAlert(int16_t edition, const char* path) {
    char ours[256], theirs[256], hint[256] = "";
    GetIndString(ours, kEditionNamesList, EditionItem(kDataFileEditionOfProgram));
    int16_t item = EditionItem(edition);
    if (item != 0) {
        GetIndString(theirs, kEditionNamesList, item);
        if (edition != 0) GetIndString(hint, kEditionNamesList, kEditionHintItem);
    } else {
        char number[16];
        NumToString(edition, number);
        FormatIndString(number, "", "", "", kEditionNamesList, kOtherEditionItem, theirs);
    }
    ParamText(ours, theirs, hint, path);
    CautionAlert(kWrongEditionAlert);
}

void ShowNotDataFile(const char* path) { MessageAlertParam(path, "", "", "", kOpeningTexts, kNotDataFileText); }

// Says why a file that is to replace the open one cannot: the open one
// stays.
void ShowHeaderRefusal(const FileHeader& h, const char* path) {
    switch (h.verdict) {
    case kHeaderNotDataFile: ShowNotDataFile(path); break;
    case kHeaderWrongVersion: ShowVersionAlert(h.major, h.minor, path); break;
    case kHeaderWrongEdition: ShowEditionAlert(h.edition, path); break;
    case kHeaderUnfinishedSave:
        MessageAlertParam(path, "", "", "", kDataMessagesList, kMsgUnfinishedSave);
        break;
    default: MessageAlertParam(path, "", "", "", kLifecycleTexts, kFileUnreadableText); break;
    }
}

// The engine's refusals that the open command shows itself.
void ShowOpenRefusal(DataOpenResult result, const char* path) {
    switch (result) {
    case kOpenNotDataFile: ShowNotDataFile(path); break;
    case kOpenWrongVersion: ShowVersionAlert(DataFileVersion[0], DataFileVersion[1], path); break;
    case kOpenWrongEdition: ShowEditionAlert(DataFileEdition, path); break;
    default: break;  // shown by the engine, or a file error the user saw
    }
}

enum SignatureResult {
    kSignatureFound,
    kSignatureMissing,
    kSignatureUnread,
    kSignatureLocked,  // another program holds the file: the engine's open says so
};

SignatureResult ReadSignature() {
    if (!RetryFileOperation([] { OpenDataFileHandle(); })) return kSignatureUnread;
    if (!DataFileIsOpen()) return kSignatureLocked;
    // A file shorter than its header block is no data file; reading it
    // would only look like a failing disk.
    int32_t length = 0;
    bool whole = FSGetEOF(DataFileRef, &length) == FileSucceeded && length >= kBlockSize;
    bool read = whole && RetryFileOperation([] { ReadBlock(0, BlockBuffer); });
    CloseDataFileHandle();
    if (DataFileRef != 0) {
        // The close failed: the handle is let go all the same, so that the
        // engine's open starts from a closed file.
        FSClose(DataFileRef);
        DataFileRef = 0;
    }
    if (!whole) return kSignatureMissing;
    if (!read) return kSignatureUnread;
    bool found = std::memcmp(BlockBuffer + kHeaderSignature, DataFileSignature, sizeof DataFileSignature) == 0;
    return found ? kSignatureFound : kSignatureMissing;
}

void WarnIfDiskNearlyFull(const char* path) {
    uint64_t free = FreeSpaceOfDataDrive(path);
    if (free >= kLeastFreeBytes) return;
    char bytes[32];
    NumToString((int32_t)free, bytes);
    MessageAlertParam(bytes, "", "", "", kOpeningTexts, kDiskNearlyFullText);
}

// The Open dialog until a file opens, a new name starts the interview or
// the user gives up (the program then ends: no file is open).
void OfferOpenDialog() {
    bool gaveUp = false;
    for (;;) {
        char path[256] = "";
        int isNew = OpenFileDialog(kTitleOpen, path, kFilterDataFiles, kMayCreate);
        if (AbortFlag) {
            gaveUp = true;
            break;
        }
        CopyStringMax(path, DataFilePath, (int)sizeof DataFilePath - 1);
        if (isNew) {
            PostDeferred(QueueOpen, NewFileInterviewWindow);
            SkipDataFileSetting = 0;
            InterviewMode = 1;
            return;
        }
        DataFileNamed = 1;
        OpenAndCheckDataFile();
        if (!AbortFlag && DataFileNamed != 0) break;
        DataFileNamed = 0;
        DataFilePath[0] = 0;
        QuitFlag = 0;
        AbortFlag = 0;
    }
    if (gaveUp) QuitFlag = 1;
    if (!QuitFlag) PostDeferred(QueueOpen, CommandCentreWindow);
    SkipDataFileSetting = 0;
}

// Forgets the open file's session before another file is opened.
void ForgetSession() {
    DataFileNamed = 0;
    FreeFileCaches();
    ResetSessionState();
}

// Whether the path still names the file this session holds open, and that
// file is still a data file the engine would open.
bool FileOnDiskIsThisDataFile() {
    if (!DataFileIsOpen() || !FileIsNamedBy(DataFileRef, DataFilePath)) return false;
    return ReadFileHeader(DataFilePath).verdict == kHeaderGood;
}

int16_t SavedSessionEntry() {
    if (SessionFirstEntry == 0) return 0;
    OpenTable(kJournalLinesTable);
    int16_t saved = RecordIsSaved(kJournalLinesTable, SessionFirstEntry) ? SessionFirstEntry : 0;
    CloseTable(kJournalLinesTable);
    return saved;
}

// The state kept per file and per ledger window, cleared for a revert.
void ClearKeptStates() {
    UndoAvailable = 0;
    TypedSinceClipboard = 0;
    if (Modules.ResetTypingState != nullptr) Modules.ResetTypingState();
    FreeFileCaches();
    for (int side = 0; side < 2; ++side) {
        PaymentsState[side] = 0;
        ReturnsState[side] = 0;
        ReturnsFlag[side] = 0;
    }
}

// The open of a file the data engine has just made: it is named.
void OpenNewDataFile() {
    DataFileNamed = 1;
    OpenAndCheckDataFile();
}

uint8_t* ProgramPrintRecord() { return PrintRecord; }

template <typename Entry, typename Function>
void Fill(Entry& entry, Function function) {
    if (entry == nullptr) entry = function;
}

}  // namespace

void FormatVersionText(int16_t major, int16_t minor, char* text) {
    NumToString(major, text);
    if (minor == 0) return;
    char separator[256], number[16];
    GetIndString(separator, kOpeningTexts, kVersionSeparatorText);
    NumToString(minor, number);
    ConcatStringMax(text, separator, text, 31);
    ConcatStringMax(text, number, text, 31);
}

uint64_t FreeSpaceOfDataDrive(const char* path) {
    uint64_t bytes = 0;
    if (path == nullptr || path[0] == 0 || !GetDiskFreeBytes(path, &bytes)) return 0;
    return bytes;
}

bool CheckDataFileSignature() { return ReadSignature() == kSignatureFound; }

void OpenAndCheckDataFile() {
    char path[sizeof DataFilePath];
    CopyStringMax(DataFilePath, path, (int)sizeof path - 1);
    DataOpenResult result = kOpenedDataFile;
    SignatureResult signature = ReadSignature();
    if (signature != kSignatureFound && signature != kSignatureLocked) {
        if (signature == kSignatureMissing) ShowNotDataFile(path);
        AbortFlag = 1;
    } else {
        ClearTableHeaders();
        result = OpenDataFile();
        if (result != kOpenedDataFile || AbortFlag || QuitFlag) AbortFlag = 1;
    }
    if (!AbortFlag && CompanyRecordNumber() != 0) {
        if (Modules.CheckPassword != nullptr) Modules.CheckPassword(kAnyPassword);
        if (!AbortFlag) {
            ApplyDataFileSettings();
            ShowDataFileName(path);
        }
    }
    if (AbortFlag) CloseTheDataFile();
    QuitFlag = 0;
    if (AbortFlag || DataFileNamed == 0) {
        AbortFlag = 1;
        DataFileNamed = 0;
        ResetSessionState();
    }
    if (result != kOpenedDataFile) ShowOpenRefusal(result, path);
    if (DataFileNamed == 0 || !DataFileIsOpen()) return;
    if (!SkipDataFileSetting) WriteDataFileSetting();
    WarnIfDiskNearlyFull(path);
}

void OpenDataFileDialog() {
    CloseDataFileWithPrompt();
    QuitFlag = 0;
    if (AbortFlag) return;  // the user kept the open file
    ForgetSession();
    OfferOpenDialog();
}

void RevertToSaved() {
    if (!DataFileIsOpen() || !UnsavedChangesFlag) return;
    ParamText(DataFilePath, "", "", "");
    int16_t item = QuestionAlert(kRevertAlert);
    if (item == 0 || item == kRevertCancels) {
        AbortFlag = 1;
        return;
    }
    // The saved file must still be there to go back to; otherwise the
    // session, with its changes, is all there is.
    if (!FileOnDiskIsThisDataFile()) {
        MessageAlertParam(DataFilePath, "", "", "", kLifecycleTexts, kFileReplacedText);
        AbortFlag = 1;
        return;
    }
    CloseEveryWindowUnsaved();
    if (AbortFlag) return;
    int16_t sessionEntry = SavedSessionEntry();
    char path[sizeof DataFilePath];
    CopyStringMax(DataFilePath, path, (int)sizeof path - 1);
    ClearKeptStates();
    CloseTheDataFile();
    ResetSessionState();
    CopyStringMax(path, DataFilePath, (int)sizeof DataFilePath - 1);
    ClearTableHeaders();
    // The same user goes on: no signature or password check.
    if (OpenDataFile() != kOpenedDataFile) AbortFlag = 1;
    EnsureMemoryReserve();
    if (!AbortFlag) ApplyDataFileSettings();
    if (AbortFlag) {
        QuitFlag = 1;
        return;
    }
    SessionFirstEntry = sessionEntry;
    if (FindWindowKind(CommandCentreWindow) < 0) {
        AbortFlag = 0;
        CallHandler(kOpen, CommandCentreWindow);
    }
}

void DropDataFile(HDROP drop) {
    char name[kDroppedNameChars + 1] = "";
    UINT length = DragQueryFile(drop, 0, name, sizeof name);
    DragFinish(drop);
    if (length == 0) return;
    // A file that cannot be opened leaves the open one as it is.
    FileHeader header = ReadFileHeader(name);
    if (header.verdict != kHeaderGood) {
        ShowHeaderRefusal(header, name);
        return;
    }
    OfferSessionReport(kBeforeOpen);
    if (!AbortFlag) CloseDataFileWithPrompt();
    QuitFlag = 0;
    if (AbortFlag) return;
    ForgetSession();
    // The name is used as it stands: its case names the file, and no
    // extension is added.
    CopyStringMax(name, DataFilePath, (int)sizeof DataFilePath - 1);
    DataFileNamed = 1;
    OpenAndCheckDataFile();
    if (AbortFlag || DataFileNamed == 0) {
        // The file looked right but would not open; the old one is closed
        // already, so the user may open another.
        AbortFlag = 0;
        OfferOpenDialog();
        return;
    }
    if (!QuitFlag) PostDeferred(QueueOpen, CommandCentreWindow);
}

void InstallDataFileLifecycle() {
    Fill(Modules.OpenAndCheckDataFile, OpenAndCheckDataFile);
    Fill(Modules.OpenDataFileDialog, OpenDataFileDialog);
    Fill(Modules.RevertToSaved, RevertToSaved);
    Fill(Modules.DropDataFile, DropDataFile);
    Fill(gNewFileServices.OpenAndCheckDataFile, OpenNewDataFile);
    Fill(gNewFileServices.GetKindTables, GetKindTables);
    Fill(gNewFileServices.ProgramPrintRecord, ProgramPrintRecord);
    InstallDataSettingsHooks();
}
