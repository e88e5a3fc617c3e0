// benchsetup.h -- what the framework's benchmarks share: a Windows
// directory of their own and the built MVTXRES.RES.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/resource.h"
#include "win16/win16.h"

namespace benchsetup {

// A Windows directory of its own, so that a run never reads or changes
// the person's MORVNTX.INI; the benchmark's files are made in it too.
inline const std::string& UseScratchConfig() {
    static std::string folder;
    if (!folder.empty()) return folder;
    char name[] = "/tmp/mvtx-bench-XXXXXX";
    if (mkdtemp(name) != nullptr) {
        folder = name;
        setenv("XDG_CONFIG_HOME", name, 1);
        setenv("XDG_RUNTIME_DIR", name, 1);
    }
    return folder;
}

// MVTXRES.RES lies in the build folder, one above bench/.
inline void OpenBuildResources() {
    char exe[600];
    int n = GetModuleFileName(GetProgramInstance(), exe, sizeof exe);
    std::string path(exe, n > 0 ? n : 0);
    path = path.substr(0, path.find_last_of('/'));
    path = path.substr(0, path.find_last_of('/')) + "/MVTXRES.RES";
    OpenResFile(path.c_str());
}

}  // namespace benchsetup
