// The fuzz target's seed corpus as an ordinary test: every seed opens or
// is refused, without a crash, a hang or a sanitizer report.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "tests/data/fixture.h"
#include "tests/data/fuzz_input.h"

namespace {

TEST(DataFileSeeds, EverySeedRunsThroughTheOpenPath) {
    ResetEngineForTest();
    std::string folder = std::string(MVTX_SOURCE_DIR) + "/fuzz/seeds/datafile";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    int seeds = 0, opened = 0;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() < 4 || name.substr(name.size() - 4) != ".dat") continue;
        SCOPED_TRACE(name);
        std::vector<uint8_t> bytes = ReadFileBytes(folder + "/" + name);
        ++seeds;
        bool ok = RunDataFileInput(bytes.data(), bytes.size(), "seed.dat");
        opened += ok;
        // A seed named "sound-*" must open; the others name their fault.
        if (name.rfind("sound-", 0) == 0) {
            EXPECT_TRUE(ok);
        }
    }
    closedir(dir);
    EXPECT_GT(seeds, 0);
    EXPECT_GT(opened, 0);
    ResetEngineForTest();
}

}  // namespace
