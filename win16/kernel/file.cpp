// file.cpp -- OpenFile and the _l calls over Linux descriptors.
//
// An HFILE is a small number of our own (5 and up, as DOS hands them out
// after its five standard handles), mapped to a Linux descriptor in a
// fixed table; FileDescriptorOf lets the data file's save and lock steps
// reach the descriptor. Names go through the DOS-name mapping of
// dosname.cpp.
//
// Reproduced: the OFSTRUCT (cBytes, fFixedDisk, nErrCode as a DOS error,
// szPathName as the full path); OF_CREATE empties an existing file and
// gives a read-write handle even with OF_READ, as DOS's create does;
// OF_EXIST opens and closes and answers the number it used; OF_PARSE only
// fills the structure and answers 0; OF_DELETE answers 1. A write of 0
// bytes sets the file's end at the current position (cut or extended), as
// on DOS. A read short of the count at the end of the file is a success.
// A directory cannot be opened as a file (access denied, as on DOS).
//
// Left out: OF_PROMPT and OF_CANCEL (there is no disk to insert), OF_VERIFY
// and OF_REOPEN; the OF_SHARE_* modes are accepted and not enforced (the
// data file takes its own lock through the descriptor).
//
// Every failure keeps its reason: LastFileErrorCode answers the DOS error
// number and LastFileErrno the errno behind it; a call that succeeds sets
// both to 0. A failure injected by a test reports the plan's errno
// (InjectedErrno), mapped like a real one: ENOSPC is disk full (39).
#include "win16/kernel/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "win16/kernel/dosname.h"
#include "win16/standin/faults.h"

namespace {

constexpr HFILE kFirstFile = 5;  // DOS keeps 0-4 for its standard handles
constexpr int kMaxFiles = 255;   // the most a Windows 3.1 task may open

// gOpenFiles[h - kFirstFile] is the descriptor of HFILE h plus one, so that
// 0 marks a free number.
int gOpenFiles[kMaxFiles];

struct FileError {
    UINT dosCode;
    int errnoValue;
};
FileError gLastError = {0, 0};

struct ErrnoDosCode {
    int errnoValue;
    UINT dosCode;
};

// DOS error numbers of the errno values a file call can meet. A read or
// write on a handle opened for the other direction fails with EBADF, which
// DOS calls access denied; an HFILE that is not open is refused before any
// descriptor is touched (invalid handle, 6).
const ErrnoDosCode kDosCodes[] = {
    {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},  {EMFILE, 4},
    {ENFILE, 4},  {EACCES, 5},  {EPERM, 5},        {EISDIR, 5}, {EBADF, 5},
    {ENOMEM, 8},  {EINVAL, 12}, {EROFS, 19},       {EIO, 31},   {EBUSY, 32},
    {ETXTBSY, 32}, {ENOSPC, 39}, {EDQUOT, 39},     {EFBIG, 39}, {EEXIST, 80},
};
constexpr UINT kGeneralFailure = 31;
constexpr UINT kPathNotFound = 3;
constexpr UINT kInvalidHandle = 6;
constexpr UINT kSeekError = 25;

UINT DosCodeOf(int errnoValue) {
    for (const ErrnoDosCode& row : kDosCodes) {
        if (row.errnoValue == errnoValue) {
            return row.dosCode;
        }
    }
    return kGeneralFailure;
}

void KeepSuccess() { gLastError = {0, 0}; }

HFILE KeepFailure(UINT dosCode, int errnoValue) {
    gLastError = {dosCode, errnoValue};
    return HFILE_ERROR;
}

HFILE KeepErrno(int errnoValue) { return KeepFailure(DosCodeOf(errnoValue), errnoValue); }

int DescriptorOf(HFILE file) {
    if (file < kFirstFile || file >= kFirstFile + kMaxFiles) {
        return -1;
    }
    return gOpenFiles[file - kFirstFile] - 1;
}

// The lowest free number for fd; closes fd when the table is full.
HFILE ClaimFile(int fd) {
    for (int i = 0; i < kMaxFiles; ++i) {
        if (gOpenFiles[i] == 0) {
            gOpenFiles[i] = fd + 1;
            return kFirstFile + i;
        }
    }
    close(fd);
    return KeepErrno(EMFILE);
}

void ReleaseFile(HFILE file) { gOpenFiles[file - kFirstFile] = 0; }

// A name that is not found: "file not found" when its folder exists,
// "path not found" when the folder itself is missing.
HFILE KeepNotFound(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return KeepFailure(kPathNotFound, ENOENT);
    }
    return KeepErrno(ENOENT);
}

HFILE OpenPath(const std::string& path, int flags, mode_t mode) {
    int fd;
    do {
        fd = open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int err = errno;
        return err == ENOENT ? KeepNotFound(path) : KeepErrno(err);
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        return KeepErrno(EISDIR);
    }
    HFILE file = ClaimFile(fd);
    if (file != HFILE_ERROR) {
        KeepSuccess();
    }
    return file;
}

// Linux open flags of the access bits of OF_* and _lopen's modes; -1 for
// the combination 3, which DOS refuses as an invalid access code.
int AccessFlags(UINT style) {
    switch (style & 3) {
    case OF_READ: return O_RDONLY;
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    }
    return -1;
}

// Unlinks path; 1, or HFILE_ERROR with the reason kept.
HFILE DeletePath(const std::string& path) {
    if (unlink(path.c_str()) != 0) {
        int err = errno;
        return err == ENOENT ? KeepNotFound(path) : KeepErrno(err);
    }
    KeepSuccess();
    return 1;
}

// OpenFile after the name has been mapped and the structure filled.
HFILE OpenMappedFile(const std::string& path, UINT style) {
    if (style & OF_PARSE) {
        KeepSuccess();
        return 0;
    }
    if (style & OF_DELETE) {
        return DeletePath(path);
    }
    int flags = AccessFlags(style);
    if (flags < 0) {
        return KeepErrno(EINVAL);
    }
    if (style & OF_CREATE) {
        flags = (flags == O_RDONLY ? O_RDWR : flags) | O_CREAT | O_TRUNC;
    }
    HFILE file = OpenPath(path, flags, 0666);
    if (file != HFILE_ERROR && (style & OF_EXIST)) {
        close(DescriptorOf(file));
        ReleaseFile(file);
    }
    return file;
}

// Fills szPathName with the full path of name, then opens it.
HFILE MapAndOpenFile(LPCSTR name, LPOFSTRUCT info, UINT style) {
    std::string path = LinuxPathOfDosName(name);
    if (path.empty()) {
        return KeepErrno(ENOENT);
    }
    std::string full = Win1252FromUtf8String(AbsoluteLinuxPath(path));
    if (full.size() + 1 > OFS_MAXPATHNAME) {
        // OpenFile cannot describe a longer path, so it refuses it.
        return KeepErrno(ENAMETOOLONG);
    }
    if (info != nullptr) {
        memcpy(info->szPathName, full.c_str(), full.size() + 1);
    }
    return OpenMappedFile(path, style);
}

}  // namespace

HFILE OpenFile(LPCSTR name, LPOFSTRUCT info, UINT style) {
    if (info != nullptr) {
        info->cBytes = (BYTE)sizeof(OFSTRUCT);
        info->fFixedDisk = 1;
        info->nErrCode = 0;
    }
    HFILE file;
    if (ShouldFailCall("OpenFile")) {
        file = KeepErrno(InjectedErrno("OpenFile"));
    } else {
        file = MapAndOpenFile(name, info, style);
    }
    if (info != nullptr && file == HFILE_ERROR) {
        info->nErrCode = gLastError.dosCode;
    }
    return file;
}

HFILE _lopen(LPCSTR name, int mode) {
    if (ShouldFailCall("_lopen")) {
        return KeepErrno(InjectedErrno("_lopen"));
    }
    std::string path = LinuxPathOfDosName(name);
    if (path.empty()) {
        return KeepErrno(ENOENT);
    }
    int flags = AccessFlags((UINT)mode);
    if (flags < 0) {
        return KeepErrno(EINVAL);
    }
    return OpenPath(path, flags, 0);
}

HFILE _lcreat(LPCSTR name, int attribute) {
    if (ShouldFailCall("_lcreat")) {
        return KeepErrno(InjectedErrno("_lcreat"));
    }
    std::string path = LinuxPathOfDosName(name);
    if (path.empty()) {
        return KeepErrno(ENOENT);
    }
    // Attribute bit 0 makes the new file read-only; the handle itself is
    // always read-write. Hidden and system have no meaning here.
    mode_t mode = (attribute & 1) ? 0444 : 0666;
    return OpenPath(path, O_RDWR | O_CREAT | O_TRUNC, mode);
}

UINT _lread(HFILE file, void* buffer, UINT bytes) {
    if (ShouldFailCall("_lread")) {
        return (UINT)KeepErrno(InjectedErrno("_lread"));
    }
    int fd = DescriptorOf(file);
    if (fd < 0) {
        return (UINT)KeepFailure(kInvalidHandle, EBADF);
    }
    size_t done = 0;
    while (done < bytes) {
        ssize_t n = read(fd, (char*)buffer + done, bytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return (UINT)KeepErrno(errno);
        }
        if (n == 0) {
            break;  // the end of the file
        }
        done += (size_t)n;
    }
    KeepSuccess();
    return (UINT)done;
}

UINT _lwrite(HFILE file, const void* buffer, UINT bytes) {
    if (ShouldFailCall("_lwrite")) {
        // A short write puts the first half of the bytes on disk, then
        // answers that count with the reason kept, as a filling disk does.
        int fd = DescriptorOf(file);
        UINT part = bytes / 2;
        if (InjectedShortCall("_lwrite") && fd >= 0 && part > 0 && buffer != nullptr &&
            write(fd, buffer, part) == (ssize_t)part) {
            KeepErrno(InjectedErrno("_lwrite"));
            return part;
        }
        return (UINT)KeepErrno(InjectedErrno("_lwrite"));
    }
    int fd = DescriptorOf(file);
    if (fd < 0) {
        return (UINT)KeepFailure(kInvalidHandle, EBADF);
    }
    if (bytes == 0) {
        off_t here = lseek(fd, 0, SEEK_CUR);
        if (here < 0 || ftruncate(fd, here) != 0) {
            return (UINT)KeepErrno(errno);
        }
        KeepSuccess();
        return 0;
    }
    size_t done = 0;
    while (done < bytes) {
        ssize_t n = write(fd, (const char*)buffer + done, bytes - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int err = errno;
            if (done == 0) {
                return (UINT)KeepErrno(err);
            }
            // A short write answers what was written, as DOS does when
            // the disk fills; the reason stays for the caller's message.
            KeepErrno(err);
            return (UINT)done;
        }
        done += (size_t)n;
    }
    KeepSuccess();
    return (UINT)done;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    if (ShouldFailCall("_llseek")) {
        return KeepErrno(InjectedErrno("_llseek"));
    }
    int fd = DescriptorOf(file);
    if (fd < 0) {
        return KeepFailure(kInvalidHandle, EBADF);
    }
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2) {
        return KeepFailure(1, EINVAL);  // invalid function
    }
    off_t before = lseek(fd, 0, SEEK_CUR);
    off_t position = lseek(fd, offset, kWhence[origin]);
    if (position < 0) {
        int err = errno;
        return KeepFailure(err == EINVAL ? kSeekError : DosCodeOf(err), err);
    }
    if (position > INT32_MAX) {
        // The answer would not fit in a LONG: stay where we were.
        lseek(fd, before, SEEK_SET);
        return KeepFailure(kSeekError, EOVERFLOW);
    }
    KeepSuccess();
    return (LONG)position;
}

HFILE _lclose(HFILE file) {
    if (ShouldFailCall("_lclose")) {
        return KeepErrno(InjectedErrno("_lclose"));
    }
    int fd = DescriptorOf(file);
    if (fd < 0) {
        return KeepFailure(kInvalidHandle, EBADF);
    }
    ReleaseFile(file);
    // The descriptor is gone whatever close answers; an error (data that
    // did not reach the disk) is still reported.
    if (close(fd) != 0 && errno != EINTR) {
        return KeepErrno(errno);
    }
    KeepSuccess();
    return 0;
}

UINT LastFileErrorCode() { return gLastError.dosCode; }

int LastFileErrno() { return gLastError.errnoValue; }

int FileDescriptorOf(HFILE file) { return DescriptorOf(file); }

BOOL DeleteNamedFile(LPCSTR name) {
    if (ShouldFailCall("DeleteNamedFile")) {
        KeepErrno(InjectedErrno("DeleteNamedFile"));
        return FALSE;
    }
    std::string path = LinuxPathOfDosName(name);
    if (path.empty()) {
        KeepErrno(ENOENT);
        return FALSE;
    }
    return DeletePath(path) != HFILE_ERROR;
}
