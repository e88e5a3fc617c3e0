// datafile.h -- the data file as 46 numbered byte streams.
//
// The file is a run of 1024-byte blocks. Block 0 is the header; every other
// block starts with a 4-byte BlockHeader {int16 owner, int16 index} and
// carries 1020 bytes of one logical file. Logical file 0 is the block map
// itself (addressed as the raw file, record n = block n); files 1 to 22
// are the record files of the tables, 23 is reserved and empty, 24 to 45
// are the directory files of tables 1 to 22. Everything is little-endian.
//
// Header block (block 0):
//   offset size  field
//     0     2    owner 0            2   2  index 0
//     4     2    version major (1)  6   2  version minor (0)
//     8     4    FileOpenDate of the run that last saved
//    12     2    first block of the block map
//    14    92    RecordCount of logical files 0..45 (file 0: map blocks)
//   106     2    SaveState (0 after a complete save)
//  1000     8    "DATA" "Mvtx"      1008 2  DataFileEdition (2)
//
// The block map lists the blocks of files 0, 1, ..., 45 in that order, one
// int16 per block, 510 to a map block; list_f holds ceil(size_f / 1020)
// entries (file 0: RecordCount[0]).
//
// This file owns the open file's in-memory state and the stream calls;
// tables.h owns what the streams mean, save.h how they are rewritten.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "platform/globals.h"
#include "platform/memory.h"

constexpr int32_t kBlockSize = 1024;
constexpr int32_t kPayloadSize = 1020;
constexpr int kLogicalFileCount = 46;
constexpr int kTableCount = 22;
constexpr int kReservedFile = 23;
constexpr int kFirstDirectoryFile = 24;  // directory of table t is t + 23
constexpr int kMapEntriesPerBlock = 510;
// Block numbers are int16 in the map: block 32767 is the last there can be.
constexpr int32_t kMaxBlocks = 32768;

// Header offsets.
constexpr int kHeaderVersionMajor = 4;
constexpr int kHeaderVersionMinor = 6;
constexpr int kHeaderOpenDate = 8;
constexpr int kHeaderFirstMapBlock = 12;
constexpr int kHeaderRecordCounts = 14;
constexpr int kHeaderSaveState = 106;
constexpr int kHeaderSignature = 1000;
constexpr int kHeaderEdition = 1008;

constexpr int16_t kDataFileVersionMajor = 1;
constexpr int16_t kDataFileVersionMinor = 0;
constexpr int16_t kDataFileEditionOfProgram = 2;
extern const uint8_t DataFileSignature[8];  // "DATA" followed by "Mvtx"

// Results of the stream calls (0 is success).
enum StreamResult : int16_t {
    kStreamOK = 0,
    kStreamFileFailed = 1,      // the file manager answered 1
    kStreamNegativePos = 2,
    kStreamBeyondEnd = 3,
    kStreamNegativeCount = 4,
    kStreamBeyondAllocated = 5,
    kStreamTooManyBlocks = 6,   // the file would pass the format's block limit
};

// Record sizes of the logical files, fixed before any file is opened.
extern const int32_t RecordSize[kLogicalFileCount];

struct LogicalFile {
    Handle   blockList;     // int16 block numbers, native order; may hold
                            // room for more than blocks() of them
    int32_t  position;      // current byte position in the stream
    int32_t  size;          // RecordCount * RecordSize
    int32_t  allocated;     // blocks * 1020 (file 0: blocks * 1024)
    int16_t  recordCount;
    // blocks() == allocated / payload; every entry names a block of the
    // file that no other list names (checked when the file is opened).
};
extern LogicalFile LogicalFiles[kLogicalFileCount];
extern Handle FreeBlockList;          // int16 block numbers free while open
                                      // (FreeBlockCount of them in use)
extern uint8_t BlockBuffer[kBlockSize];
extern uint32_t FileOpenDate;
extern int16_t DataFileVersion[2];    // major, minor as read
extern int16_t DataFileEdition;
extern char DataFilePath[260];        // set by the framework before opening
extern HFILE DataFileRef;             // file manager reference, 0 = closed
extern uint8_t LastFailureWasDiskFull;  // of the last failed stream call

// Little-endian fields of stored bytes.
inline int16_t GetInt16LE(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }
inline int32_t GetInt32LE(const uint8_t* p) {
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}
inline void PutInt16LE(uint8_t* p, int16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)((uint16_t)v >> 8);
}
inline void PutInt32LE(uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)((uint32_t)v >> (8 * i));
}
double GetDoubleLE(const uint8_t* p);
void PutDoubleLE(uint8_t* p, double v);

// Entries of a block list, and their number.
int16_t* BlockListOf(int file);
int32_t BlockCountOf(int file);
int32_t BytesPerBlockOf(int file);  // 1024 for file 0, else 1020
// Appends a block number to FreeBlockList (taken from its end).
void GiveFreeBlock(int16_t block);
int32_t FreeBlockCount();
void EmptyFreeBlockList();
// Makes a block list (or FreeBlockList) able to hold `blocks` entries
// without asking for memory again; false, nothing changed, when the memory
// cannot be had.
bool ReserveBlockListRoom(int file, int32_t blocks);
bool ReserveFreeBlockRoom(int32_t blocks);
// Blocks a stream of `bytes` needs.
inline int32_t BlocksFor(int32_t bytes, int32_t perBlock) { return (bytes + perBlock - 1) / perBlock; }
// Map blocks that carry a map for `dataBlocks` blocks besides themselves.
int32_t MapBlocksFor(int32_t dataBlocks);

// --- stream calls (results are StreamResult) --------------------------
int16_t SetLogicalPos(int file, int mode, int32_t offset);
int16_t ReadLogical(int file, int32_t* count, void* buffer);
int16_t WriteLogical(int file, int32_t* count, const void* buffer);
int16_t SetLogicalEOF(int file, int32_t size);   // also keeps LastFileError
int16_t WriteBlockHeader(int32_t block, int16_t owner, int16_t index);

// --- record operations (set FileOperationCode and LastFileError) ------
void ReadFileRecord(int file, int32_t n, void* buffer);
void WriteFileRecord(int file, const void* buffer);
void ReadBlock(int32_t block, uint8_t* buffer);         // record n of file 0
void WriteBlock(int32_t block, const uint8_t* buffer);

// The retry loop: unless AbortFlag is set, run `operation`, and again while
// CheckFileError asks for another try and AbortFlag stays clear. True when
// the last try succeeded.
int16_t CheckFileError();  // records.cpp
template <typename Operation>
bool RetryFileOperation(Operation operation) {
    if (AbortFlag) return false;
    do {
        operation();
    } while (CheckFileError() != 0 && !AbortFlag);
    return LastFileError == 0;
}

// --- the file as a whole ---------------------------------------------
// Why a data file was not opened. The caller shows the alert for the three
// that belong to the open command (signature, version, edition); the others
// have been shown already.
enum DataOpenResult {
    kOpenedDataFile = 0,
    kOpenFileError,      // the user cancelled a file error
    kOpenInUse,          // another program holds the file
    kOpenNotDataFile,    // no signature
    kOpenWrongVersion,
    kOpenWrongEdition,
    kOpenUnfinishedSave, // SaveState is not 0
    kOpenDamaged,        // the structure failed a check
};
DataOpenResult OpenDataFile();
// The header's own checks (signature, version 1.0 or 0.3, edition,
// SaveState), in the order the open makes them.
DataOpenResult ClassifyHeader(const uint8_t* header);
void CloseDataFile();
void CreateEmptyDataFile();      // operation 7; locks the new file
void OpenDataFileHandle();       // operation 11; locks the file
void CloseDataFileHandle();      // operation 6
void DeleteDataFile();           // operation 9
bool DataFileIsOpen();
// Empties every block list, position, size and count and FreeBlockList.
void ForgetLogicalFiles();

// The HFILE that the stream calls read and write: the data file, or during
// a save the new image that replaces it.
void SetStreamTarget(HFILE fileRef);
HFILE StreamTarget();
// Marks in `bits` (room for `blocks` bits) every block that the stream
// calls write from now on, until called with null.
void TrackWrittenBlocks(uint8_t* bits, int32_t blocks);

