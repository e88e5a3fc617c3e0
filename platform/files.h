// files.h -- the file manager: Toolbox-style routines over the KERNEL file
// calls, each answering 0 for success and 1 for failure.
//
// The routines never show anything. Callers keep the answer in
// LastFileError and the operation in FileOperationCode, and the data file
// engine turns a nonzero answer into its Retry/Cancel alert.
//
// A path is opened exactly as given, relative to the current folder: no
// routine looks for a file along a search path, so a data file is always
// the file the user named or chose. Opening, creating and deleting take a
// path of any length the system allows (PATH_MAX). FSAllocate answers
// FileDiskFull (5) when the disk has no room, so that a save can say so
// instead of offering a pointless retry.
//
// The Open and Save As dialogs are filedialogs.h's.
#pragma once

#include <cstdint>

#include "win16/types.h"

enum FileResultFlag : int16_t {
    FileSucceeded = 0,
    FileFailed = 1,
    FileDiskFull = 5,  // only from FSAllocate
};

// The answer of the last file operation (0 = success) and the operation it
// was, written by the callers of the routines below.
extern int16_t LastFileError;
extern int16_t FileOperationCode;

// Operation codes of FileOperationCode (2 and 5 are the framework's own).
enum FileOperation : int16_t {
    FileOpRead = 1,
    FileOpWrite = 4,
    FileOpClose = 6,
    FileOpCreate = 7,
    FileOpDelete = 9,
    FileOpOpen = 11,
    FileOpExtend = 14,
    FileOpSetLogicalEnd = 15,
};

enum FileOrigin : int16_t {
    FromStart = 0,
    FromMark = 1,  // the current position
    FromEnd = 2,
};

constexpr int32_t kMaxFileTransfer = 65535;  // bytes per FSRead or FSWrite

// Opens path for reading and writing; *file is the handle.
FileResultFlag FSOpen(const char* path, int16_t ignored, HFILE* file);
// Creates the file, or empties an existing one, and closes it again.
FileResultFlag FSCreate(const char* path, int16_t volume, uint32_t creator, uint32_t fileType);
FileResultFlag FSClose(HFILE file);
FileResultFlag FSDelete(const char* path, int16_t ignored);
// True when the file can be opened for reading. LastFileError is left
// alone.
bool FileExists(const char* path);

// Read or write *count bytes (0 to 65,535) at the current position; fewer
// bytes than asked is a failure. *count is not changed. Writing 0 bytes
// writes nothing (it never moves the end of the file).
FileResultFlag FSRead(HFILE file, int32_t* count, void* buffer);
FileResultFlag FSWrite(HFILE file, int32_t* count, const void* buffer);

// Seeks; a failure unless the new position equals offset, so callers seek
// from the start. A position beyond the end is allowed.
FileResultFlag FSSetFPos(HFILE file, FileOrigin origin, int32_t offset);
FileResultFlag FSGetFPos(HFILE file, int32_t* position);
// The file's length; the position is left where it was.
FileResultFlag FSGetEOF(HFILE file, int32_t* length);
// Cuts or extends the file to length; the position is left where it was.
FileResultFlag FSSetEOF(HFILE file, int32_t length);

// Extends the file by *count zero bytes beyond its present length, really
// allocated on the disk, and sets *count to 0. On failure the file keeps
// its old length: FileDiskFull when the disk (or the user's quota) is
// full, FileFailed otherwise. The position is left where it was.
FileResultFlag FSAllocate(HFILE file, int32_t* count);

// Nothing to flush: the file calls write through. Always 0.
FileResultFlag FSFlushVol(const char* volumeName, int16_t volume, int16_t ignored);
