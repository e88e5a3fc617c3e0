// module.cpp -- the program's own file name.
//
// Windows answers the path of the module's .EXE; here it is the running
// executable as the kernel reports it, so that files installed beside the
// program (MVTXRES.RES, the help file) are found by their folder and never
// by a search path.
#include <unistd.h>

#include <climits>
#include <cstring>

#include "win16/kernel/strings.h"
#include "win16/kernel/system.h"

int GetModuleFileName(HINSTANCE, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    path[n] = '\0';
    Win1252FromUtf8(path, (size_t)n, buffer, (size_t)size);
    return (int)strlen(buffer);
}
