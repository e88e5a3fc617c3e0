// datamessages.cpp -- the engine's string lists for the tests.
#include "tests/data/datamessages.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "platform/resource.h"

extern char** environ;

bool OpenDataMessages() {
    std::string compiler = std::string(MVTX_BINARY_DIR) + "/tools/rescomp/rescomp";
    std::string source = std::string(MVTX_SOURCE_DIR) + "/resources/mvtxres/strings-data.mvr";
    std::string out = "DATAMSG.RES";
    char* argv[] = {compiler.data(), (char*)"-o", out.data(), source.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, compiler.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    return OpenResFile(out.c_str()) >= 0;
}

void CloseDataMessages() { CloseAllResFiles(); }
