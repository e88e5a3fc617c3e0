// task.cpp -- the task start: instance, previous instance, command line.
//
// A second copy is found by a lock, not by a list of running tasks: the
// first process of a program holds an exclusive flock on its lock file
// until its WinMain returns, and a process that cannot take that lock at
// once is a second copy. The kernel drops the lock of a process that dies,
// so a crashed copy never keeps the next one out.
//
// The fallback folder under /tmp is made private (mode 0700) and used only
// when it is a real folder of this user, so that nobody else can plant the
// lock file or a link in its place; the lock file is opened without
// following links.
#include "win16/kernel/task.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "win16/kernel/system.h"
#include "win16/standin/handles.h"

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif

namespace {

int gArgc = 0;
char** gArgv = nullptr;
char* gEmptyArgv[1] = {nullptr};

// The program's name: argv[0] without folder and extension, lower case.
std::string ProgramName(const char* program) {
    std::string name = program && *program ? program : "program";
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    for (char& c : name) c = (char)((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    return name.empty() ? "program" : name;
}

// A folder for the lock: $XDG_RUNTIME_DIR, else /tmp/morvntx-<uid> made
// private. Empty when neither can be used safely.
std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return runtime;
    std::string folder = "/tmp/morvntx-" + std::to_string((unsigned long)getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    struct stat st{};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return "";
    if ((st.st_mode & 0077) != 0) return "";
    return folder;
}

// Opens and locks the lock file. *lockFd: the open file (-1 when no lock
// file could be made). True when another copy holds the lock.
bool TakeTaskLock(const char* program, int* lockFd) {
    *lockFd = -1;
    std::string path = TaskLockPath(program);
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        return held;
    }
    *lockFd = fd;
    return false;
}

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) break;
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

}  // namespace

std::string TaskLockPath(const char* program) {
    std::string folder = LockFolder();
    if (folder.empty()) return "";
    return folder + "/" + ProgramName(program) + ".lock";
}

int RunTask(int argc, char** argv, WinMainProc winMain) {
    if (!winMain) return 0;
    int lockFd = -1;
    bool another = TakeTaskLock(argc > 0 && argv ? argv[0] : nullptr, &lockFd);
    HINSTANCE instance = GetProgramInstance();
    // Any non-zero number serves: the program only tests it.
    HINSTANCE previous = another ? HINSTANCE(instance + 1 != 0 ? instance + 1 : 1) : HINSTANCE(0);

    int savedArgc = gArgc;
    char** savedArgv = gArgv;
    gArgc = argc;
    gArgv = argv;
    std::string commandLine = JoinArguments(argc, argv);  // WinMain may write into it
    int result = winMain(instance, previous, commandLine.data(), SW_SHOWNORMAL);
    gArgc = savedArgc;
    gArgv = savedArgv;
    if (lockFd >= 0) close(lockFd);  // drops the lock
    return result;
}

int GetTaskArgumentCount() { return gArgv ? gArgc : 0; }

char** GetTaskArguments() { return gArgv ? gArgv : gEmptyArgv; }
