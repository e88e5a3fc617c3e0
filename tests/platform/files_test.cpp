// Tests of the file routines, their failures and a full disk.
#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "win16/kernel/file.h"
#include "win16/standin/faults.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder that is also the current folder, with
// a Windows directory of its own beside it.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        std::string pattern = (fs::temp_directory_path() / "mvtx-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "work");
        oldFolder_ = fs::current_path();
        fs::current_path(root_ / "work");
        const char* old = getenv("XDG_CONFIG_HOME");
        hadConfig_ = old != nullptr;
        if (hadConfig_) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    void TearDown() override {
        for (HFILE f : open_) _lclose(f);
        ClearInjectedFaults();
        fs::current_path(oldFolder_);
        if (hadConfig_) {
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(root_);
    }

    void WriteBytes(const fs::path& path, size_t size, char fill = 'x') {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(size, fill);
    }
    HFILE Open(const char* name) {
        HFILE file = HFILE_ERROR;
        EXPECT_EQ(FSOpen(name, 0, &file), FileSucceeded) << name;
        if (file != HFILE_ERROR) open_.push_back(file);
        return file;
    }
    int32_t LengthOf(HFILE file) {
        int32_t length = -1;
        EXPECT_EQ(FSGetEOF(file, &length), FileSucceeded);
        return length;
    }
    // An absolute path of exactly `length` bytes inside the test's folder:
    // folders of 200 characters, then a file name that makes up the rest.
    std::string PathOfLength(size_t length) {
        std::string path = (root_ / "work").string();
        while (length - path.size() > 211) path += "/" + std::string(200, 'f');
        return path + "/" + std::string(length - path.size() - 1, 'n');
    }
    int32_t PositionOf(HFILE file) {
        int32_t position = -1;
        EXPECT_EQ(FSGetFPos(file, &position), FileSucceeded);
        return position;
    }

    fs::path root_;
    fs::path oldFolder_;
    bool hadConfig_ = false;
    std::string oldConfig_;
    std::vector<HFILE> open_;
};

TEST_F(Files, WriteSeekAndReadBack) {
    ASSERT_EQ(FSCreate("BOOKS.DAT", 0, 0, 0), FileSucceeded);
    HFILE file = Open("BOOKS.DAT");
    int32_t count = 6;
    ASSERT_EQ(FSWrite(file, &count, "ledger"), FileSucceeded);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(FSSetFPos(file, FromStart, 2), FileSucceeded);
    char buffer[8] = {};
    count = 4;
    EXPECT_EQ(FSRead(file, &count, buffer), FileSucceeded);
    EXPECT_EQ(std::string(buffer, 4), "dger");
    EXPECT_EQ(LengthOf(file), 6);
}

TEST_F(Files, ShortReadIsAFailure) {
    WriteBytes("SHORT.DAT", 10);
    HFILE file = Open("SHORT.DAT");
    char buffer[16];
    int32_t count = 16;
    EXPECT_EQ(FSRead(file, &count, buffer), FileFailed);
    count = 70000;
    EXPECT_EQ(FSRead(file, &count, buffer), FileFailed) << "more than one call can move";
}

TEST_F(Files, SeekingBeyondTheEndIsAllowed) {
    WriteBytes("SEEK.DAT", 10);
    HFILE file = Open("SEEK.DAT");
    EXPECT_EQ(FSSetFPos(file, FromStart, 5000), FileSucceeded);
    EXPECT_EQ(PositionOf(file), 5000);
    EXPECT_EQ(FSSetFPos(file, FromEnd, 0), FileFailed) << "the position is 10, not the offset";
    EXPECT_EQ(LengthOf(file), 10) << "seeking writes nothing";
}

TEST_F(Files, WritingNothingNeverCutsTheFile) {
    WriteBytes("KEEP.DAT", 10);
    HFILE file = Open("KEEP.DAT");
    ASSERT_EQ(FSSetFPos(file, FromStart, 4), FileSucceeded);
    int32_t count = 0;
    EXPECT_EQ(FSWrite(file, &count, ""), FileSucceeded);
    EXPECT_EQ(LengthOf(file), 10);
}

TEST_F(Files, SetEofCutsAndExtendsAndKeepsThePosition) {
    WriteBytes("EOF.DAT", 100);
    HFILE file = Open("EOF.DAT");
    ASSERT_EQ(FSSetFPos(file, FromStart, 30), FileSucceeded);
    EXPECT_EQ(FSSetEOF(file, 50), FileSucceeded);
    EXPECT_EQ(LengthOf(file), 50);
    EXPECT_EQ(FSSetEOF(file, 4096), FileSucceeded);
    EXPECT_EQ(LengthOf(file), 4096);
    EXPECT_EQ(PositionOf(file), 30);
}

TEST_F(Files, CreateEmptiesAnExistingFile) {
    WriteBytes("OLD.DAT", 500);
    EXPECT_EQ(FSCreate("OLD.DAT", 0, 0, 0), FileSucceeded);
    EXPECT_EQ(fs::file_size("OLD.DAT"), 0u);
}

TEST_F(Files, DeleteRemovesTheNamedFileOnly) {
    WriteBytes("GONE.DAT", 5);
    EXPECT_EQ(FSDelete("GONE.DAT", 0), FileSucceeded);
    EXPECT_FALSE(fs::exists("GONE.DAT"));
    EXPECT_EQ(FSDelete("GONE.DAT", 0), FileFailed);
}

// A data file is the file the user named: a name that is not in the
// current folder is not looked for anywhere else, not even in the Windows
// directory or beside the program.
TEST_F(Files, OpenNeverSearchesForAFile) {
    WriteBytes(root_ / "config" / "morvantix" / "ELSEWHERE.DAT", 10);
    HFILE file = HFILE_ERROR;
    EXPECT_EQ(FSOpen("ELSEWHERE.DAT", 0, &file), FileFailed);
    EXPECT_EQ(FSDelete("ELSEWHERE.DAT", 0), FileFailed);
    EXPECT_TRUE(fs::exists(root_ / "config" / "morvantix" / "ELSEWHERE.DAT"));

    WriteBytes(root_ / "work" / "Company" / "Books.dat", 3);
    file = Open("company\\BOOKS.DAT");  // a DOS name, matched ignoring case
    EXPECT_EQ(LengthOf(file), 3);
    // The handle keeps naming that file when the current folder changes.
    fs::current_path(root_);
    EXPECT_EQ(LengthOf(file), 3);
}

// A file that the user named is reached by its full path wherever it
// lies, up to the system's own limit: OpenFile's 128-byte structure is no
// limit of the file routines.
TEST_F(Files, LongPathsAreCreatedOpenedAndDeleted) {
    struct Case {
        size_t length;  // of the absolute path
        FileResultFlag result;
        const char* why;
    };
    const Case kCases[] = {
        {127, FileSucceeded, "fits OpenFile's structure"},
        {128, FileSucceeded, "one byte too long for it"},
        {255, FileSucceeded, "the longest path a file dialog hands back"},
        {1500, FileSucceeded, "many folders deep"},
        {PATH_MAX - 1, FileSucceeded, "the system's own limit"},
        {PATH_MAX, FileFailed, "beyond the system's limit"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string path = PathOfLength(c.length);
        ASSERT_EQ(path.size(), c.length);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_EQ(FSCreate(path.c_str(), 0, 0, 0), c.result);
        HFILE file = HFILE_ERROR;
        EXPECT_EQ(FSOpen(path.c_str(), 0, &file), c.result);
        if (c.result == FileSucceeded) {
            int32_t count = 5;
            EXPECT_EQ(FSWrite(file, &count, "books"), FileSucceeded);
            EXPECT_EQ(LengthOf(file), 5);
            EXPECT_EQ(FSClose(file), FileSucceeded);
            EXPECT_TRUE(FileExists(path.c_str()));
        }
        EXPECT_EQ(FSDelete(path.c_str(), 0), c.result);
        EXPECT_FALSE(FileExists(path.c_str()));
    }
}

TEST_F(Files, AllocateExtendsWithZerosAndKeepsThePosition) {
    WriteBytes("GROW.DAT", 3072, 'q');
    HFILE file = Open("GROW.DAT");
    ASSERT_EQ(FSSetFPos(file, FromStart, 100), FileSucceeded);
    int32_t count = 0;
    EXPECT_EQ(FSAllocate(file, &count), FileSucceeded);
    EXPECT_EQ(LengthOf(file), 3072) << "0 bytes leaves the file as it was";

    count = 2048;
    EXPECT_EQ(FSAllocate(file, &count), FileSucceeded);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(LengthOf(file), 5120);
    EXPECT_EQ(PositionOf(file), 100);
    std::ifstream in("GROW.DAT", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string(3072, 'q') + std::string(2048, '\0'));
}

// A full disk answers 5, so that the save can say the disk is full; the
// file keeps its old length and the caller's count.
TEST_F(Files, AllocateOnAFullDiskAnswersFive) {
    struct Case {
        int errnoValue;
        int skip;
        FileResultFlag result;
        const char* why;
    };
    const Case kCases[] = {
        {ENOSPC, 0, FileDiskFull, "no room at all"},
        {ENOSPC, 2, FileDiskFull, "the disk fills part way"},
        {EDQUOT, 0, FileDiskFull, "the user's quota is full"},
        {EIO, 0, FileFailed, "another failure may be retried"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        WriteBytes("FULL.DAT", 3072);
        HFILE file = Open("FULL.DAT");
        FailNextCallsWithErrno("_lwrite", 1, c.skip, c.errnoValue);
        int32_t count = 5 * 32768;
        EXPECT_EQ(FSAllocate(file, &count), c.result);
        EXPECT_EQ(count, 5 * 32768);
        ClearInjectedFaults();
        EXPECT_EQ(LengthOf(file), 3072);
        FSClose(file);
        open_.pop_back();
    }
}

TEST_F(Files, AllocateOnARealFullDevice) {
    if (access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    HFILE file = Open("/dev/full");
    int32_t count = 1024;
    EXPECT_EQ(FSAllocate(file, &count), FileDiskFull);
}

// Every failure of the call beneath a routine is its answer 1.
TEST_F(Files, FailuresOfTheKernelCallsAnswerOne) {
    WriteBytes("FAULT.DAT", 64);
    HFILE file = Open("FAULT.DAT");
    char buffer[8] = {};
    struct Case {
        const char* call;
        int skip;
        FileResultFlag (*run)(HFILE file, char* buffer);
    };
    const Case kCases[] = {
        {"_lopen", 0, [](HFILE, char*) { HFILE f; return FSOpen("FAULT.DAT", 0, &f); }},
        {"_lcreat", 0, [](HFILE, char*) { return FSCreate("NEW.DAT", 0, 0, 0); }},
        {"DeleteNamedFile", 0, [](HFILE, char*) { return FSDelete("FAULT.DAT", 0); }},
        {"_lread", 0, [](HFILE f, char* b) { int32_t n = 8; return FSRead(f, &n, b); }},
        {"_lwrite", 0, [](HFILE f, char* b) { int32_t n = 8; return FSWrite(f, &n, b); }},
        {"_lwrite", 0, [](HFILE f, char*) { return FSSetEOF(f, 10); }},
        {"_llseek", 0, [](HFILE f, char*) { return FSSetFPos(f, FromStart, 4); }},
        {"_llseek", 0, [](HFILE f, char*) { int32_t p; return FSGetFPos(f, &p); }},
        {"_llseek", 1, [](HFILE f, char*) { int32_t n; return FSGetEOF(f, &n); }},
        {"_llseek", 0, [](HFILE f, char*) { int32_t n = 10; return FSAllocate(f, &n); }},
        {"_lclose", 0, [](HFILE f, char*) { return FSClose(f); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.call);
        FailNextCalls(c.call, 1, c.skip);
        EXPECT_EQ(c.run(file, buffer), FileFailed);
        ClearInjectedFaults();
    }
    EXPECT_TRUE(fs::exists("FAULT.DAT"));
    EXPECT_FALSE(fs::exists("NEW.DAT"));
    EXPECT_EQ(LengthOf(file), 64) << "nothing was cut or extended";
}

TEST_F(Files, FlushVolDoesNothing) { EXPECT_EQ(FSFlushVol(nullptr, 0, 0), FileSucceeded); }

}  // namespace
