// The data file fuzz target's seed corpus as an ordinary test: every seed
// opens or is refused, its script runs, and every save it makes opens
// again and holds what was saved; no crash, hang or sanitizer report.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "tests/data/fuzz_input.h"
#include "tests/data/fixture.h"

namespace {

TEST(DataFileSeeds, EverySeedRunsItsScriptAndEverySaveOpensAgain) {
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
        DataFileInputResult result = RunDataFileInput(bytes.data(), bytes.size());
        opened += result.opened;
        EXPECT_EQ(result.problem, "");
        // A seed named "sound-*" must open; the others name their fault.
        if (name.rfind("sound-", 0) == 0) {
            EXPECT_TRUE(result.opened);
        }
    }
    closedir(dir);
    EXPECT_GT(seeds, 0);
    EXPECT_GT(opened, 0);
    ResetEngineForTest();
}

}  // namespace
