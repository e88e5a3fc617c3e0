// filesync.cpp -- fsync, folder flush, rename over, closing a replaced
// file, removal by full name, whole-file copy and flock for the HFILEs of
// file.cpp.
//
// The copy takes its room with fallocate, then uses copy_file_range (the
// kernel may share the blocks) and falls back to reading and writing when
// the file system refuses it.
#include "win16/kernel/filesync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "win16/kernel/dosname.h"
#include "win16/kernel/file.h"
#include "win16/standin/faults.h"

namespace {

int gSyncErrno = 0;

BOOL Succeeded() {
    gSyncErrno = 0;
    return TRUE;
}

BOOL FailedWith(int err) {
    gSyncErrno = err;
    return FALSE;
}

bool Injected(const char* name) {
    if (!ShouldFailCall(name)) return false;
    gSyncErrno = InjectedErrno(name);
    return true;
}

bool CopyByReading(int in, int out, off_t length) {
    char buffer[65536];
    off_t at = 0;
    while (at < length) {
        ssize_t n = pread(in, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = pwrite(out, buffer + done, (size_t)(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            done += w;
        }
        at += n;
    }
    return true;
}

}  // namespace

BOOL FlushFileToDisk(HFILE file) {
    if (Injected("FlushFileToDisk")) return FALSE;
    int fd = FileDescriptorOf(file);
    if (fd < 0) return FailedWith(EBADF);
    return fsync(fd) == 0 ? Succeeded() : FailedWith(errno);
}

BOOL FlushFolderOf(LPCSTR dosName) {
    if (Injected("FlushFolderOf")) return FALSE;
    std::string path = AbsoluteLinuxPath(LinuxPathOfDosName(dosName));
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FailedWith(errno);
    int r = fsync(fd);
    int err = errno;
    close(fd);
    return r == 0 ? Succeeded() : FailedWith(err);
}

BOOL ReplaceFile(LPCSTR from, LPCSTR to) {
    if (Injected("ReplaceFile")) return FALSE;
    std::string source = LinuxPathOfDosName(from);
    std::string target = LinuxPathOfDosName(to);
    if (source.empty() || target.empty()) return FailedWith(ENOENT);
    return rename(source.c_str(), target.c_str()) == 0 ? Succeeded() : FailedWith(errno);
}

void CloseReplacedFile(HFILE file) { _lclose(file); }

BOOL RemoveFile(LPCSTR dosName) {
    if (Injected("RemoveFile")) return FALSE;
    std::string path = LinuxPathOfDosName(dosName);
    if (path.empty()) return FailedWith(ENOENT);
    return unlink(path.c_str()) == 0 ? Succeeded() : FailedWith(errno);
}

BOOL CopyFileContents(HFILE from, HFILE to) {
    if (Injected("CopyFileContents")) return FALSE;
    int in = FileDescriptorOf(from);
    int out = FileDescriptorOf(to);
    if (in < 0 || out < 0) return FailedWith(EBADF);
    struct stat st;
    if (fstat(in, &st) != 0 || ftruncate(out, 0) != 0) return FailedWith(errno);
    // The copy's room is taken in one step first: a full disk shows before
    // anything is copied, and the file system need not find room for each
    // page as it is written. A file system without the call copies anyway.
    if (st.st_size > 0 && fallocate(out, 0, 0, st.st_size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        return FailedWith(errno);
    }
    off_t inAt = 0, outAt = 0;
    while (inAt < st.st_size) {
        ssize_t n = copy_file_range(in, &inAt, out, &outAt, (size_t)(st.st_size - inAt), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            if (!CopyByReading(in, out, st.st_size)) return FailedWith(errno);
            break;
        }
        if (n < 0) return FailedWith(errno);
        if (n == 0) return FailedWith(EIO);  // the file shrank underneath us
    }
    if (fchmod(out, st.st_mode & 07777) != 0) return FailedWith(errno);
    return Succeeded();
}

LockResult LockFileForWriting(HFILE file) {
    if (Injected("LockFileForWriting")) return kLockFailed;
    int fd = FileDescriptorOf(file);
    if (fd < 0) {
        gSyncErrno = EBADF;
        return kLockFailed;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        gSyncErrno = errno;
        return errno == EWOULDBLOCK ? kLockHeldElsewhere : kLockFailed;
    }
    gSyncErrno = 0;
    return kLockTaken;
}

int SyncErrno() { return gSyncErrno; }
