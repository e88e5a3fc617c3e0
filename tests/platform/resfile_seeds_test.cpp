// Runs the resource file fuzz target's step over every seed of its corpus:
// sound files and the damaged ones that once mattered, each named for its
// fault (fuzz/seeds/resfile/README.md gives their recipes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/resfile_harness.h"
#include "win16/kernel/memory.h"

namespace fs = std::filesystem;

TEST(ResourceFileSeeds, EverySeedLoadsWithoutHarm) {
    fs::path folder = fs::path(MVTX_SOURCE_DIR) / "fuzz/seeds/resfile";
    int seeds = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".res") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DWORD before = GetMemoryInUse();
        LoadEveryResource(bytes.data(), bytes.size());
        EXPECT_EQ(ResourceChain, nullptr);
        EXPECT_EQ(GetMemoryInUse(), before) << "everything loaded was disposed";
        ++seeds;
    }
    EXPECT_GT(seeds, 0) << "the corpus is missing";
}
