// benchsetup.h -- what the framework's benchmarks share: a Windows
// directory of their own, the built MVTXRES.RES and the end of a run at
// its first idle turn.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/framework.h"
#include "platform/globals.h"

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

// The moment the program first waited for input; StopAtFirstIdle, as the
// headless screen's idle hook, keeps it and ends the run there.
inline std::chrono::steady_clock::time_point& IdleAt() {
    static std::chrono::steady_clock::time_point at;
    return at;
}
inline void StopAtFirstIdle(void*) {
    if (QuitFlag) return;
    IdleAt() = std::chrono::steady_clock::now();
    QuitFlag = 1;
    PostMessage(FrameWindow, WM_NULL, 0, 0);
}

}  // namespace benchsetup
