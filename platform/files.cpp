// files.cpp -- the file routines over the _l calls.
//
// Files are opened, created and deleted by name (_lopen, _lcreat and the
// stand-in's DeleteNamedFile), never through OpenFile: its structure holds
// 128 bytes of path, and a file that the user names may lie deeper than
// that. Every routine is one KERNEL call or a short fixed sequence of
// them, and answers 1 as soon as one fails; a routine that moves the file position
// for its own purpose (FSGetEOF, FSSetEOF, FSAllocate) puts it back.
#include "platform/files.h"

#include <cerrno>
#include <cstring>

#include "win16/kernel/file.h"

int16_t LastFileError = 0;
int16_t FileOperationCode = 0;

namespace {

constexpr int32_t kZeroChunk = 32768;

FileResultFlag Result(bool ok) { return ok ? FileSucceeded : FileFailed; }

// True when a transfer of `done` bytes out of `wanted` went through whole.
// _lread and _lwrite answer HFILE_ERROR (as a UINT, 65,535) on failure,
// which is also a possible count: the kept error code tells them apart.
bool TransferComplete(UINT done, int32_t wanted) {
    if (done == (UINT)HFILE_ERROR && LastFileErrorCode() != 0) {
        return false;
    }
    return (int32_t)done == wanted;
}

bool DiskIsFull() {
    int err = LastFileErrno();
    return err == ENOSPC || err == EDQUOT || LastFileErrorCode() == 39;
}

// Appends count zero bytes at the end (the caller has sought there).
FileResultFlag AppendZeros(HFILE file, int32_t count) {
    static const char kZeros[kZeroChunk] = {};
    while (count > 0) {
        UINT chunk = (UINT)(count < kZeroChunk ? count : kZeroChunk);
        UINT done = _lwrite(file, kZeros, chunk);
        if (done == (UINT)HFILE_ERROR && LastFileErrorCode() != 0) {
            return DiskIsFull() ? FileDiskFull : FileFailed;
        }
        if (done < chunk) {
            // A short write: the kept reason says whether the disk filled.
            return DiskIsFull() ? FileDiskFull : FileFailed;
        }
        count -= (int32_t)done;
    }
    return FileSucceeded;
}

// Sets the end of the file at length with a write of 0 bytes there.
bool CutAt(HFILE file, int32_t length) {
    return _llseek(file, length, FromStart) == length && _lwrite(file, "", 0) == 0;
}

}  // namespace

FileResultFlag FSOpen(const char* path, int16_t ignored, HFILE* file) {
    HFILE opened = _lopen(path, READ_WRITE);
    if (opened == HFILE_ERROR) {
        return FileFailed;
    }
    *file = opened;
    return FileSucceeded;
}

FileResultFlag FSCreate(const char* path, int16_t volume, uint32_t creator, uint32_t fileType) {
    HFILE created = _lcreat(path, 0);
    if (created == HFILE_ERROR) {
        return FileFailed;
    }
    return Result(_lclose(created) == 0);
}

FileResultFlag FSClose(HFILE file) { return Result(_lclose(file) == 0); }

FileResultFlag FSDelete(const char* path, int16_t ignored) { return Result(DeleteNamedFile(path) != FALSE); }

bool FileExists(const char* path) {
    HFILE probe = _lopen(path, READ);
    if (probe == HFILE_ERROR) return false;
    _lclose(probe);
    return true;
}

FileResultFlag FSRead(HFILE file, int32_t* count, void* buffer) {
    if (*count < 0 || *count > kMaxFileTransfer) {
        return FileFailed;
    }
    if (*count == 0) {
        return FileSucceeded;
    }
    return Result(TransferComplete(_lread(file, buffer, (UINT)*count), *count));
}

FileResultFlag FSWrite(HFILE file, int32_t* count, const void* buffer) {
    if (*count < 0 || *count > kMaxFileTransfer) {
        return FileFailed;
    }
    // A write of 0 bytes would set the end of the file here and cut it.
    if (*count == 0) {
        return FileSucceeded;
    }
    return Result(TransferComplete(_lwrite(file, buffer, (UINT)*count), *count));
}

FileResultFlag FSSetFPos(HFILE file, FileOrigin origin, int32_t offset) {
    return Result(_llseek(file, offset, origin) == offset);
}

FileResultFlag FSGetFPos(HFILE file, int32_t* position) {
    LONG here = _llseek(file, 0, FromMark);
    if (here < 0) {
        return FileFailed;
    }
    *position = here;
    return FileSucceeded;
}

FileResultFlag FSGetEOF(HFILE file, int32_t* length) {
    LONG here = _llseek(file, 0, FromMark);
    if (here < 0) {
        return FileFailed;
    }
    LONG end = _llseek(file, 0, FromEnd);
    if (_llseek(file, here, FromStart) != here || end < 0) {
        return FileFailed;
    }
    *length = end;
    return FileSucceeded;
}

FileResultFlag FSSetEOF(HFILE file, int32_t length) {
    if (length < 0) {
        return FileFailed;
    }
    LONG here = _llseek(file, 0, FromMark);
    if (here < 0) {
        return FileFailed;
    }
    bool cut = CutAt(file, length);
    return Result(_llseek(file, here, FromStart) == here && cut);
}

FileResultFlag FSAllocate(HFILE file, int32_t* count) {
    int32_t length;
    if (*count < 0 || FSGetEOF(file, &length) != FileSucceeded) {
        return FileFailed;
    }
    if (*count > INT32_MAX - length) {
        return FileFailed;  // beyond what a 32-bit position can reach
    }
    LONG here = _llseek(file, 0, FromMark);
    if (here < 0 || _llseek(file, length, FromStart) != length) {
        return FileFailed;
    }
    FileResultFlag result = AppendZeros(file, *count);
    if (result != FileSucceeded) {
        // Give back what part of the extension was written. The answer
        // stays the reason the extension failed.
        CutAt(file, length);
    }
    if (_llseek(file, here, FromStart) != here && result == FileSucceeded) {
        result = FileFailed;
    }
    if (result == FileSucceeded) {
        *count = 0;
    }
    return result;
}

FileResultFlag FSFlushVol(const char* volumeName, int16_t volume, int16_t ignored) {
    return FileSucceeded;
}
