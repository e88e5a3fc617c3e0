// datafile.cpp -- the open data file's state, the stream calls over it,
// and opening, creating, closing and deleting the file.
//
// Opening checks everything before anything is used: signature, version,
// edition, SaveState, the record counts against the file's length, the
// block map, every block header and every directory. A file that fails is
// closed again unchanged, with an alert that says so. Only when every
// check has passed is a file of version 0.3 given the version words 1.0.
//
// The open file is locked (flock) so that a second program cannot write it
// underneath us; the lock travels with the descriptor, which a save
// replaces by the descriptor of the new image.
#include "data/datafile.h"

#include <cstring>

#include "data/blockmap.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/dates.h"
#include "win16/kernel/file.h"
#include "win16/kernel/filesync.h"

const uint8_t DataFileSignature[8] = {'D', 'A', 'T', 'A', 'M', 'v', 't', 'x'};
constexpr uint32_t kCreatorMvtx = 0x4D767478;   // "Mvtx"
constexpr uint32_t kFileTypeDATA = 0x44415441;  // "DATA"
constexpr UINT kDosDiskFull = 39;

// Table 1 takes the largest of its singleton records (1020), table 11 the
// largest of its card records (320).
const int32_t RecordSize[kLogicalFileCount] = {
    1024,
    1020, 52, 52, 474, 190, 630, 78, 58, 28, 80, 320,
    214, 538, 32, 196, 84, 18, 72, 42, 72, 62, 48,
    1020,
    1020, 1020, 1020, 1020, 1020, 1020, 1020, 1020, 1020, 1020, 1020,
    1020, 1020, 1020, 1020, 1020, 1020, 1020, 1020, 1020, 1020, 1020,
};

LogicalFile LogicalFiles[kLogicalFileCount];
Handle FreeBlockList = nullptr;
uint8_t BlockBuffer[kBlockSize];
uint32_t FileOpenDate = 0;
int16_t DataFileVersion[2] = {0, 0};
int16_t DataFileEdition = 0;
char DataFilePath[260] = "";
HFILE DataFileRef = 0;

static HFILE gStreamTarget = 0;
uint8_t LastFailureWasDiskFull = 0;

// While a save tracks its writes: bit b is set for every block b that a
// stream call has written (or tried to) since.
static uint8_t* gWrittenBlocks = nullptr;
static int32_t gWrittenCapacity = 0;

void TrackWrittenBlocks(uint8_t* bits, int32_t blocks) {
    gWrittenBlocks = bits;
    gWrittenCapacity = bits == nullptr ? 0 : blocks;
}

static void NoteWritten(int32_t dosPosition, int32_t count) {
    if (gWrittenBlocks == nullptr || count <= 0) return;
    for (int32_t b = dosPosition / kBlockSize; b <= (dosPosition + count - 1) / kBlockSize; ++b) {
        if (b < gWrittenCapacity) gWrittenBlocks[b >> 3] |= (uint8_t)(1 << (b & 7));
    }
}

// Every failed call of the file manager passes here, keeping whether the
// disk was full, which a save answers with its own alert.
static int16_t FileCallFailed() {
    LastFailureWasDiskFull = LastFileErrorCode() == kDosDiskFull;
    return kStreamFileFailed;
}

void SetStreamTarget(HFILE fileRef) { gStreamTarget = fileRef; }
HFILE StreamTarget() { return gStreamTarget != 0 ? gStreamTarget : DataFileRef; }

double GetDoubleLE(const uint8_t* p) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

void PutDoubleLE(uint8_t* p, double v) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = (uint8_t)(bits >> (8 * i));
}

int16_t* BlockListOf(int file) { return (int16_t*)LogicalFiles[file].blockList; }

int32_t BytesPerBlockOf(int file) { return file == 0 ? kBlockSize : kPayloadSize; }

int32_t BlockCountOf(int file) { return LogicalFiles[file].allocated / BytesPerBlockOf(file); }

int32_t MapBlocksFor(int32_t dataBlocks) {
    // Each map block carries 510 entries, one of which is its own.
    int32_t m = 0;
    for (int32_t rest = 2 * dataBlocks; rest > 0; rest -= 1018) ++m;
    return m;
}

bool DataFileIsOpen() { return DataFileRef != 0; }

// --- stream calls ------------------------------------------------------

int16_t SetLogicalPos(int file, int mode, int32_t offset) {
    LogicalFile& lf = LogicalFiles[file];
    int64_t base = mode == 0 ? 0 : mode == 1 ? lf.position : lf.size;
    int64_t target = base + offset;
    if (file == 0) {
        if (target < 0) return kStreamNegativePos;
        if (FSSetFPos(StreamTarget(), FromStart, (int32_t)target) != 0) return FileCallFailed();
        lf.position = (int32_t)target;
        return kStreamOK;
    }
    if (target < 0) return kStreamNegativePos;
    if (target > lf.size) {
        lf.position = lf.size;
        return kStreamBeyondEnd;
    }
    lf.position = (int32_t)target;
    return kStreamOK;
}

// One piece of a transfer: the bytes of `file` from its position up to the
// end of the current block. Answers the DOS position and the piece length.
static void PieceAt(int file, int32_t position, int32_t wanted, int32_t* dosPosition, int32_t* pieceLength) {
    int32_t index = position / kPayloadSize;
    int32_t within = position % kPayloadSize;
    *dosPosition = BlockListOf(file)[index] * kBlockSize + 4 + within;
    *pieceLength = wanted < kPayloadSize - within ? wanted : kPayloadSize - within;
}

static int16_t TransferRaw(int32_t* count, void* buffer, bool writing) {
    LogicalFile& lf = LogicalFiles[0];
    int32_t n = *count;
    if (writing) NoteWritten(lf.position, n);
    int16_t r = writing ? FSWrite(StreamTarget(), &n, buffer) : FSRead(StreamTarget(), &n, buffer);
    if (r != 0) {
        *count = 0;
        return FileCallFailed();
    }
    lf.position += *count;
    return kStreamOK;
}

int16_t ReadLogical(int file, int32_t* count, void* buffer) {
    if (*count < 0) return kStreamNegativeCount;
    if (file == 0) return TransferRaw(count, buffer, false);
    LogicalFile& lf = LogicalFiles[file];
    int32_t wanted = *count;
    int32_t done = 0;
    int16_t result = kStreamOK;
    while (done < wanted) {
        if (lf.position >= lf.size) {
            result = kStreamBeyondEnd;
            break;
        }
        int32_t rest = wanted - done;
        if (rest > lf.size - lf.position) rest = lf.size - lf.position;
        int32_t dos, piece;
        PieceAt(file, lf.position, rest, &dos, &piece);
        int32_t got = piece;
        if (FSSetFPos(StreamTarget(), FromStart, dos) != 0 || FSRead(StreamTarget(), &got, (uint8_t*)buffer + done) != 0) {
            result = FileCallFailed();
            break;
        }
        done += piece;
        lf.position += piece;
    }
    *count = done;
    return result;
}

int16_t WriteLogical(int file, int32_t* count, const void* buffer) {
    if (*count < 0) return kStreamNegativeCount;
    if (file == 0) return TransferRaw(count, (void*)buffer, true);
    LogicalFile& lf = LogicalFiles[file];
    int32_t wanted = *count;
    int32_t done = 0;
    int16_t result = kStreamOK;
    while (done < wanted) {
        if (lf.position >= lf.allocated) {
            result = kStreamBeyondAllocated;
            break;
        }
        int32_t rest = wanted - done;
        if (rest > lf.allocated - lf.position) rest = lf.allocated - lf.position;
        int32_t dos, piece;
        PieceAt(file, lf.position, rest, &dos, &piece);
        int32_t put = piece;
        NoteWritten(dos, put);
        if (FSSetFPos(StreamTarget(), FromStart, dos) != 0 ||
            FSWrite(StreamTarget(), &put, (const uint8_t*)buffer + done) != 0) {
            result = FileCallFailed();
            break;
        }
        done += piece;
        lf.position += piece;
    }
    *count = done;
    return result;
}

int16_t WriteBlockHeader(int32_t block, int16_t owner, int16_t index) {
    int16_t kept = LastFileError;
    uint8_t bytes[kBlockSize];
    int32_t n = kBlockSize;
    int16_t result = kStreamOK;
    if (FSSetFPos(StreamTarget(), FromStart, block * kBlockSize) != 0) {
        result = FileCallFailed();
    } else if (owner < 0) {
        memset(bytes, 0, sizeof bytes);
    } else if (FSRead(StreamTarget(), &n, bytes) != 0) {
        result = FileCallFailed();
    }
    if (result == kStreamOK) {
        PutInt16LE(bytes, owner);
        PutInt16LE(bytes + 2, index);
        n = kBlockSize;
        NoteWritten(block * kBlockSize, n);
        if (FSSetFPos(StreamTarget(), FromStart, block * kBlockSize) != 0 || FSWrite(StreamTarget(), &n, bytes) != 0) {
            result = FileCallFailed();
        }
    }
    LastFileError = kept;
    return result;
}

// Appends a block to a list of `count` entries. The list's Handle may hold
// room for more than its entries (a save reserves what it will need, so
// that it never has to ask for memory midway); it grows only when full.
static void PushBlock(Handle* list, int32_t* count, int16_t block) {
    if (GetHandleSize(*list) < (*count + 1) * 2) SetHandleSizeHuge(list, (*count + 1) * 2, kAllowHuge);
    ((int16_t*)*list)[*count] = block;
    ++*count;
}

static int32_t gFreeBlockCount = 0;  // entries of FreeBlockList in use

int32_t FreeBlockCount() { return gFreeBlockCount; }

static int16_t PopFreeBlock() { return ((int16_t*)FreeBlockList)[--gFreeBlockCount]; }

void GiveFreeBlock(int16_t block) { PushBlock(&FreeBlockList, &gFreeBlockCount, block); }

void EmptyFreeBlockList() {
    DisposeAndClear(&FreeBlockList);
    gFreeBlockCount = 0;
}

static bool ReserveRoom(Handle* list, int32_t entries) {
    return GetHandleSize(*list) >= entries * 2 || TrySetHandleSizeHuge(list, entries * 2, kAllowHuge);
}

bool ReserveBlockListRoom(int file, int32_t blocks) { return ReserveRoom(&LogicalFiles[file].blockList, blocks); }

bool ReserveFreeBlockRoom(int32_t blocks) { return ReserveRoom(&FreeBlockList, blocks); }

// The file grows by one free block at its end.
static int16_t ExtendByOneBlock() {
    int32_t length = 0;
    if (FSGetEOF(StreamTarget(), &length) != 0) return FileCallFailed();
    int32_t block = length / kBlockSize;
    if (block >= kMaxBlocks) return kStreamTooManyBlocks;
    if (FSSetEOF(StreamTarget(), length + kBlockSize) != 0) return FileCallFailed();
    int16_t r = WriteBlockHeader(block, -1, 0);
    if (r != kStreamOK) return r;
    GiveFreeBlock((int16_t)block);
    return kStreamOK;
}

static int16_t SetRawEOF(int32_t size) {
    if (FSSetEOF(StreamTarget(), size) != 0) return FileCallFailed();
    EmptyFreeBlockList();
    LogicalFile& lf = LogicalFiles[0];
    if (lf.position > size) lf.position = size;
    return kStreamOK;
}

int16_t SetLogicalEOF(int file, int32_t size) {
    LastFailureWasDiskFull = 0;
    FileOperationCode = FileOpSetLogicalEnd;
    if (file == 0) {
        int16_t r = SetRawEOF(size);
        LastFileError = r;
        return r;
    }
    LogicalFile& lf = LogicalFiles[file];
    int32_t blocks = BlockCountOf(file);
    int16_t r = kStreamOK;
    while (lf.allocated < size) {
        if (FreeBlockCount() == 0 && (r = ExtendByOneBlock()) != kStreamOK) break;
        int16_t block = PopFreeBlock();
        PushBlock(&lf.blockList, &blocks, block);
        lf.allocated += kPayloadSize;
        if ((r = WriteBlockHeader(block, (int16_t)file, (int16_t)(blocks - 1))) != kStreamOK) break;
    }
    if (r == kStreamOK) {
        lf.size = size;
        if (lf.position > size) lf.position = size;
        while (lf.allocated - lf.size >= kPayloadSize) {
            int16_t block = BlockListOf(file)[blocks - 1];
            --blocks;
            lf.allocated -= kPayloadSize;
            GiveFreeBlock(block);
            if ((r = WriteBlockHeader(block, -1, 0)) != kStreamOK) break;
        }
    }
    LastFileError = r;
    return r;
}

// --- record operations ------------------------------------------------

void ReadFileRecord(int file, int32_t n, void* buffer) {
    LastFailureWasDiskFull = 0;
    FileOperationCode = FileOpRead;
    int32_t start = n * RecordSize[file];
    int16_t r = SetLogicalPos(file, 0, start);
    if (r == kStreamOK) {
        int32_t count = RecordSize[file];
        r = ReadLogical(file, &count, buffer);
        int16_t back = SetLogicalPos(file, 0, start);
        if (r == kStreamOK) r = back;
    }
    LastFileError = r;
}

void WriteFileRecord(int file, const void* buffer) {
    LastFailureWasDiskFull = 0;
    FileOperationCode = FileOpWrite;
    int32_t start = LogicalFiles[file].position;
    int32_t count = RecordSize[file];
    int16_t r = WriteLogical(file, &count, buffer);
    if (r != kStreamOK) SetLogicalPos(file, 0, start);
    LastFileError = r;
}

void ReadBlock(int32_t block, uint8_t* buffer) {
    LastFailureWasDiskFull = 0;
    FileOperationCode = FileOpRead;
    int32_t count = kBlockSize;
    int16_t r = SetLogicalPos(0, 0, block * kBlockSize);
    if (r == kStreamOK) r = ReadLogical(0, &count, buffer);
    LastFileError = r;
}

void WriteBlock(int32_t block, const uint8_t* buffer) {
    LastFailureWasDiskFull = 0;
    FileOperationCode = FileOpWrite;
    int32_t count = kBlockSize;
    int16_t r = SetLogicalPos(0, 0, block * kBlockSize);
    if (r == kStreamOK) r = WriteLogical(0, &count, buffer);
    LastFileError = r;
}

// --- the file as a whole ---------------------------------------------

void ForgetLogicalFiles() {
    for (LogicalFile& lf : LogicalFiles) {
        DisposeAndClear(&lf.blockList);
        lf = LogicalFile{};
    }
    EmptyFreeBlockList();
}

// The lock is taken at once, so that a second program is refused before
// it reads anything; a lock that is held elsewhere closes the file again.
static bool OpenAndLock(LockResult* lock) {
    *lock = kLockTaken;
    HFILE ref = 0;
    if (FSOpen(DataFilePath, 0, &ref) != 0) {
        LastFileError = kStreamFileFailed;
        return false;
    }
    *lock = LockFileForWriting(ref);
    if (*lock != kLockTaken) {
        FSClose(ref);
        LastFileError = *lock == kLockHeldElsewhere ? 0 : kStreamFileFailed;
        return false;
    }
    DataFileRef = ref;
    LastFileError = 0;
    return true;
}

void OpenDataFileHandle() {
    FileOperationCode = FileOpOpen;
    LockResult lock;
    if (!OpenAndLock(&lock)) DataFileRef = 0;
}

void CloseDataFileHandle() {
    FileOperationCode = FileOpClose;
    if (DataFileRef == 0) {
        LastFileError = 0;
        return;
    }
    LastFileError = FSClose(DataFileRef) != 0 ? kStreamFileFailed : 0;
    if (LastFileError == 0) DataFileRef = 0;
}

void CreateEmptyDataFile() {
    InstallDataFileHooks();
    FileOperationCode = FileOpCreate;
    if (DataFileRef == 0) {
        if (FSCreate(DataFilePath, 0, kCreatorMvtx, kFileTypeDATA) != 0) {
            LastFileError = kStreamFileFailed;
            return;
        }
        LockResult lock;
        if (!OpenAndLock(&lock)) {
            if (lock == kLockHeldElsewhere) LastFileError = kStreamFileFailed;
            FileOperationCode = FileOpCreate;
            return;
        }
    }
    FileOperationCode = FileOpCreate;
    SetLogicalEOF(0, 0);
    FileOperationCode = FileOpCreate;
}

void CloseDataFile() {
    DiscardTable(kSettingsTable);
    // A step that failed before (AbortFlag set) does not keep the file open:
    // the close is tried all the same, and the earlier failure still stands.
    uint8_t failedBefore = AbortFlag;
    AbortFlag = 0;
    RetryFileOperation([] { CloseDataFileHandle(); });
    AbortFlag |= failedBefore;
    if (DataFileRef == 0) ForgetLogicalFiles();
    ClearFileDamage();
}

void DeleteDataFile() {
    if (DataFileRef != 0) CloseDataFileHandle();
    FileOperationCode = FileOpDelete;
    LastFileError = FSDelete(DataFilePath, 0) != 0 ? kStreamFileFailed : 0;
    if (LastFileError == 0) ForgetLogicalFiles();
}

// --- opening ------------------------------------------------------------

DataOpenResult ClassifyHeader(const uint8_t* header) {
    if (memcmp(header + kHeaderSignature, DataFileSignature, 8) != 0) return kOpenNotDataFile;
    int16_t major = GetInt16LE(header + kHeaderVersionMajor);
    int16_t minor = GetInt16LE(header + kHeaderVersionMinor);
    bool old = major == 0 && minor == 3;
    if (!old && (major != kDataFileVersionMajor || minor != kDataFileVersionMinor)) return kOpenWrongVersion;
    if (GetInt16LE(header + kHeaderEdition) != kDataFileEditionOfProgram) return kOpenWrongEdition;
    if (GetInt16LE(header + kHeaderSaveState) != 0) return kOpenUnfinishedSave;
    return kOpenedDataFile;
}

// The header's own checks; the header is in BlockBuffer. Keeps the
// version words and the edition, which the open command's alerts name.
static DataOpenResult CheckHeaderFields() {
    DataFileVersion[0] = GetInt16LE(BlockBuffer + kHeaderVersionMajor);
    DataFileVersion[1] = GetInt16LE(BlockBuffer + kHeaderVersionMinor);
    DataFileEdition = GetInt16LE(BlockBuffer + kHeaderEdition);
    return ClassifyHeader(BlockBuffer);
}

static void ShowOpenRefusal(DataOpenResult result, DamageReason reason) {
    switch (result) {
    case kOpenInUse:
        MessageAlertParam(DataFilePath, "", "", "", kDataMessagesList, kMsgFileInUse);
        break;
    case kOpenUnfinishedSave:
        MessageAlertParam(DataFilePath, "", "", "", kDataMessagesList, kMsgUnfinishedSave);
        break;
    case kOpenDamaged:
        ShowDamagedFileAlert(reason);
        break;
    default:
        break;  // the open command shows its own alerts for these
    }
}

// Rewrites the version words of a file of version 0.3 as 1.0.
static void UpgradeVersionWords() {
    RetryFileOperation([] { ReadBlock(0, BlockBuffer); });
    PutInt16LE(BlockBuffer + kHeaderVersionMajor, kDataFileVersionMajor);
    PutInt16LE(BlockBuffer + kHeaderVersionMinor, kDataFileVersionMinor);
    RetryFileOperation([] { WriteBlock(0, BlockBuffer); });
    RetryFileOperation([] { ReadBlock(0, BlockBuffer); });
    DataFileVersion[0] = kDataFileVersionMajor;
    DataFileVersion[1] = kDataFileVersionMinor;
}

// A new image left beside the file by a save that was killed before its
// rename: the file itself holds the last save whole, and nobody else can be
// saving it, as the lock is ours.
static void RemoveStaleImage() {
    char image[sizeof DataFilePath + 8];
    TempImagePath(image, sizeof image);
    if (FileExists(image)) RemoveFile(image);
}

static DataOpenResult FailOpen(DataOpenResult result, DamageReason reason) {
    ForgetLogicalFiles();
    if (DataFileRef != 0) {
        FSClose(DataFileRef);
        DataFileRef = 0;
    }
    ShowOpenRefusal(result, reason);
    return result;
}

DataOpenResult OpenDataFile() {
    InstallDataFileHooks();
    LockResult lock = kLockTaken;
    FileOperationCode = FileOpOpen;
    bool opened = false;
    RetryFileOperation([&] {
        FileOperationCode = FileOpOpen;
        opened = OpenAndLock(&lock);
    });
    if (lock == kLockHeldElsewhere) return FailOpen(kOpenInUse, kDamageNone);
    if (!opened) return FailOpen(kOpenFileError, kDamageNone);
    ForgetLogicalFiles();
    // A file shorter than its header block has no signature; reading the
    // header of it would fail as a file error, which Retry never mends.
    int32_t length = 0;
    if (!RetryFileOperation([&] {
            FileOperationCode = FileOpRead;
            LastFileError = FSGetEOF(DataFileRef, &length) != 0 ? kStreamFileFailed : 0;
        })) {
        return FailOpen(kOpenFileError, kDamageNone);
    }
    if (length < kBlockSize) return FailOpen(kOpenNotDataFile, kDamageNone);
    if (!RetryFileOperation([] { ReadBlock(0, BlockBuffer); })) return FailOpen(kOpenFileError, kDamageNone);

    DataOpenResult result = CheckHeaderFields();
    if (result != kOpenedDataFile) return FailOpen(result, kDamageNone);
    bool upgrade = DataFileVersion[0] == 0;

    DamageReason reason = kDamageNone;
    if (!LoadBlockMap(&reason)) {
        return FailOpen(reason == kDamageFileError ? kOpenFileError : kOpenDamaged, reason);
    }
    if (!CheckAllDirectories(&reason)) {
        return FailOpen(reason == kDamageFileError ? kOpenFileError : kOpenDamaged, reason);
    }
    GetDateTime(&FileOpenDate);
    if (upgrade) UpgradeVersionWords();
    if (AbortFlag) return FailOpen(kOpenFileError, kDamageNone);
    RemoveStaleImage();
    OpenTable(kSettingsTable);
    return kOpenedDataFile;
}
