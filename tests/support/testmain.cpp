// testmain.cpp -- the main of every test executable.
//
// CTest runs each test of an executable as a process of its own, many at
// once, all in the executable's working folder. So that two tests never
// meet in the files they make (data files, INI files, PNGs, locks), each
// process first moves into a new folder of its own there, with its own
// Windows directory (XDG_CONFIG_HOME, which holds WIN.INI) and runtime
// folder inside it; the folder is removed again when every test in it
// passed, and kept for a look when one failed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    char name[] = "run.XXXXXX";
    std::string folder;
    if (mkdtemp(name) != nullptr && chdir(name) == 0) {
        folder = std::filesystem::current_path().string();
        std::error_code ignored;
        std::filesystem::create_directory(folder + "/run", ignored);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    } else {
        std::perror("test main: cannot make a folder of its own");
    }
    int result = RUN_ALL_TESTS();
    if (result == 0 && !folder.empty() && chdir("..") == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return result;
}
