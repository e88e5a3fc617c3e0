// diskinfo.cpp -- free space by statvfs, file identity by fstat and stat.
#include "win16/kernel/diskinfo.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <string>

#include "win16/kernel/dosname.h"
#include "win16/kernel/file.h"
#include "win16/standin/faults.h"

namespace {

uint64_t gFreeBytesForTest = UINT64_MAX;

// The folder of a file that may not exist yet.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

BOOL GetDiskFreeBytes(LPCSTR dosName, uint64_t* bytes) {
    *bytes = 0;
    if (ShouldFailCall("GetDiskFreeBytes")) return FALSE;
    if (gFreeBytesForTest != UINT64_MAX) {
        *bytes = gFreeBytesForTest;
        return TRUE;
    }
    std::string path = AbsoluteLinuxPath(LinuxPathOfDosName(dosName));
    struct statvfs disk {};
    if (statvfs(path.c_str(), &disk) != 0 && statvfs(FolderOf(path).c_str(), &disk) != 0) return FALSE;
    *bytes = uint64_t(disk.f_bavail) * uint64_t(disk.f_frsize);
    return TRUE;
}

BOOL FileIsNamedBy(HFILE file, LPCSTR dosName) {
    if (ShouldFailCall("FileIsNamedBy")) return FALSE;
    int fd = FileDescriptorOf(file);
    struct stat open {}, named {};
    if (fd < 0 || fstat(fd, &open) != 0) return FALSE;
    if (stat(LinuxPathOfDosName(dosName).c_str(), &named) != 0) return FALSE;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void SetDiskFreeBytesForTest(uint64_t bytes) { gFreeBytesForTest = bytes; }
