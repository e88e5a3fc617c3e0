// Conformance tests of the task start: what WinMain is given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "win16/kernel/system.h"
#include "win16/kernel/task.h"

namespace {

struct SeenStart {
    HINSTANCE instance = 0xB0B0;
    HINSTANCE previous = 0xB0B0;
    std::string commandLine = "poisoned";
    int showState = -1;
    int argumentCount = -1;
    std::string firstArgument;
};

SeenStart gSeen;
SeenStart gNestedSeen;
int (*gInside)() = nullptr;  // run inside the outer WinMain

int RecordingWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showState) {
    gSeen.instance = instance;
    gSeen.previous = previous;
    gSeen.commandLine = commandLine;
    gSeen.showState = showState;
    gSeen.argumentCount = GetTaskArgumentCount();
    gSeen.firstArgument = GetTaskArgumentCount() > 1 ? GetTaskArguments()[1] : "";
    return gInside ? gInside() : 42;
}

int NestedWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
    gNestedSeen.instance = instance;
    gNestedSeen.previous = previous;
    return previous != 0 ? 0 : 7;
}

std::vector<char*> Argv(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

int RunProgram(const char* program, std::vector<std::string> words, WinMainProc winMain) {
    words.insert(words.begin(), program);
    std::vector<char*> argv = Argv(words);
    return RunTask((int)words.size(), argv.data(), winMain);
}

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        gSeen = SeenStart{};
        gNestedSeen = SeenStart{};
        gInside = nullptr;
    }
};

// Windows: the first copy of a program gets its own instance, no previous
// instance, the command line after the program's name and a show state.
TEST_F(TaskTest, FirstCopyGetsInstanceCommandLineAndNoPreviousInstance) {
    int result = RunProgram("/opt/bin/first.exe", {"books.dat", "extra"}, RecordingWinMain);
    EXPECT_EQ(result, 42) << "the task answers what WinMain returned";
    EXPECT_EQ(gSeen.instance, GetProgramInstance());
    EXPECT_NE(gSeen.instance, 0);
    EXPECT_EQ(gSeen.previous, 0);
    EXPECT_EQ(gSeen.commandLine, "books.dat extra");
    EXPECT_EQ(gSeen.showState, 1) << "SW_SHOWNORMAL";
    EXPECT_EQ(gSeen.argumentCount, 3);
    EXPECT_EQ(gSeen.firstArgument, "books.dat");
    EXPECT_EQ(GetTaskArgumentCount(), 0) << "the vector belongs to the running task only";
}

TEST_F(TaskTest, NoArgumentsGiveAnEmptyCommandLine) {
    RunProgram("plain", {}, RecordingWinMain);
    EXPECT_EQ(gSeen.commandLine, "");
    EXPECT_EQ(gSeen.argumentCount, 1);
}

// Windows: while a copy runs, the next copy of the same program gets a
// non-zero previous instance; once it has ended, a new copy is first again.
TEST_F(TaskTest, SecondCopyWhileTheFirstRunsGetsAPreviousInstance) {
    gInside = [] { return RunProgram("nested", {}, NestedWinMain); };
    EXPECT_EQ(RunProgram("nested", {}, RecordingWinMain), 0) << "the inner copy saw the outer one";
    EXPECT_EQ(gSeen.previous, 0);
    EXPECT_NE(gNestedSeen.previous, 0);

    gNestedSeen = SeenStart{};
    EXPECT_EQ(RunProgram("nested", {}, NestedWinMain), 7) << "the lock went with the first copy";
    EXPECT_EQ(gNestedSeen.previous, 0);
}

TEST_F(TaskTest, CopiesOfDifferentProgramsDoNotMeet) {
    gInside = [] { return RunProgram("/elsewhere/other", {}, NestedWinMain); };
    RunProgram("/usr/bin/one", {}, RecordingWinMain);
    EXPECT_EQ(gNestedSeen.previous, 0);
}

TEST_F(TaskTest, ProgramNameIgnoresFolderExtensionAndCase) {
    EXPECT_EQ(TaskLockPath("/a/b/MORVNTX.EXE"), TaskLockPath("morvntx"));
    EXPECT_NE(TaskLockPath("morvntx"), TaskLockPath("other"));
}

// A copy in another process is seen too, and a copy that ended (even by
// dying) no longer counts.
TEST_F(TaskTest, CopyInAnotherProcessIsSeenUntilItEnds) {
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    static int sReady, sRelease;
    sReady = ready[1];
    sRelease = release[0];
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RunProgram("shared", {}, [](HINSTANCE, HINSTANCE, LPSTR, int) {
            char c = 'r';
            if (write(sReady, &c, 1) != 1) _exit(3);
            if (read(sRelease, &c, 1) < 0) _exit(4);
            return 0;
        });
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    RunProgram("shared", {}, NestedWinMain);
    EXPECT_NE(gNestedSeen.previous, 0) << "the other process holds the program";

    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    gNestedSeen = SeenStart{};
    RunProgram("shared", {}, NestedWinMain);
    EXPECT_EQ(gNestedSeen.previous, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(TaskTest, LockLiesInTheRuntimeFolderOrAPrivateOneUnderTmp) {
    std::string runtime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", "/some/runtime", 1);
    EXPECT_EQ(TaskLockPath("morvntx"), "/some/runtime/morvntx.lock");

    unsetenv("XDG_RUNTIME_DIR");
    std::string folder = "/tmp/morvntx-" + std::to_string((unsigned long)getuid());
    EXPECT_EQ(TaskLockPath("morvntx"), folder + "/morvntx.lock");
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u) << "nobody else may place files in it";
    if (!runtime.empty()) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace
