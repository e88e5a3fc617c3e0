// platformstrings.h -- the platform's own string lists as a .RES file, for
// tests that open them with OpenResFile as the program opens MVTXRES.RES.
#pragma once

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/reslib/rescompile.h"

// Compiles resources/mvtxres/strings-platform.mvr into `out`; false (with
// the compiler's messages on stderr) when it cannot.
inline bool CompilePlatformStrings(const std::filesystem::path& out) {
    std::ifstream in(std::string(MVTX_SOURCE_DIR) + "/resources/mvtxres/strings-platform.mvr");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string errors;
    std::vector<uint8_t> bytes = CompileResText(text, &errors);
    if (text.empty() || bytes.empty()) {
        std::fprintf(stderr, "%s", errors.c_str());
        return false;
    }
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    return file.good();
}
