// outputfile.h -- how the build tools (rescomp, progrc, helpc) write what
// they make: whole or not at all, into a folder that they make when it is
// missing (the build names files in folders that nothing else creates).
//
// The bytes go to "<path>.tmp" beside the target, which is renamed over
// it only when complete, so a reader never sees half a file and a failed
// run leaves no temporary behind. Header-only: the tools share no library.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

// Writes size bytes at data as the file path; false when the folder
// cannot be made or the file cannot be written whole.
inline bool WriteOutputFile(const std::string& path, const void* data, size_t size) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code failed;
    if (!folder.empty()) std::filesystem::create_directories(folder, failed);
    if (failed) return false;
    std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}
