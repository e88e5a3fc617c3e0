// Conformance tests of the KERNEL file calls and of the DOS-name mapping.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "win16/kernel/file.h"
#include "win16/standin/faults.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder that is the current folder for the test:
//   Books/acme.dat, Books/Report.txt, Books/REPORT.TXT, lower.ini,
//   Café.txt (UTF-8 on disk), locked/ (a folder).
class FileCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        std::string pattern = (fs::temp_directory_path() / "mvtx-file-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(folder_);
        fs::create_directory("Books");
        fs::create_directory("locked");
        WriteBytes("Books/acme.dat", "acme");
        WriteBytes("Books/Report.txt", "mixed");
        WriteBytes("Books/REPORT.TXT", "upper");
        WriteBytes("lower.ini", "ini");
        WriteBytes("Caf\xC3\xA9.txt", "cafe");
    }
    void TearDown() override {
        ClearInjectedFaults();
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static OFSTRUCT PoisonedOfstruct() {
        OFSTRUCT of;
        memset(&of, 0xB0, sizeof of);
        return of;
    }

    fs::path folder_;
    fs::path previous_;
};

struct DosNameCase {
    const char* dosName;
    const char* linuxPath;
    const char* why;
};

const DosNameCase kDosNames[] = {
    {"LOWER.INI", "lower.ini", "a bare name is matched in the current folder, ignoring case"},
    {"books\\ACME.DAT", "Books/acme.dat", "backslashes separate parts; each part is matched"},
    {"C:books\\acme.dat", "Books/acme.dat", "a drive letter is dropped"},
    {"books\\\\acme.dat", "Books/acme.dat", "a doubled separator is one"},
    {"Books/REPORT.TXT", "Books/REPORT.TXT", "an exact match wins over another case"},
    {"Books/Report.txt", "Books/Report.txt", "so each of two case twins has its own name"},
    {"BOOKS/report.TXT", "Books/REPORT.TXT", "any other spelling takes the first in byte order"},
    {"books\\New.Dat", "Books/New.Dat", "a name being created keeps its spelling in its folder"},
    {"NOWHERE\\SUB\\X.DAT", "NOWHERE/SUB/X.DAT", "below a missing folder the name stays as given"},
    {"CAF\xC9.TXT", "Caf\xC3\xA9.txt", "a Windows-1252 name finds its UTF-8 entry, ignoring case"},
    {".\\Books\\..\\LOWER.INI", "./Books/../lower.ini", "dot parts are kept and stepped through"},
    {"C:", ".", "a drive alone is the current folder"},
};

TEST_F(FileCallTest, MapsDosNamesOntoTheFolder) {
    for (const DosNameCase& c : kDosNames) {
        SCOPED_TRACE(c.why);
        char out[256];
        memset(out, 0xB0, sizeof out);
        ASSERT_TRUE(MapDosPath(c.dosName, out, sizeof out));
        EXPECT_STREQ(out, c.linuxPath);
    }
    char out[8] = "x";
    EXPECT_FALSE(MapDosPath("", out, sizeof out)) << "an empty name maps to nothing";
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(MapDosPath("BOOKS\\ACME.DAT", out, sizeof out)) << "too long for the buffer";
}

// The program upper-cases a data file path given on the command line; the
// Linux path must still find the file.
TEST_F(FileCallTest, UpperCasedAbsolutePathFindsTheFile) {
    std::string upper = (folder_ / "Books" / "acme.dat").string();
    for (char& c : upper) c = (char)toupper((unsigned char)c);
    char out[512];
    ASSERT_TRUE(MapDosPath(("C:" + upper).c_str(), out, sizeof out));
    EXPECT_EQ(fs::path(out), folder_ / "Books" / "acme.dat");
}

// Windows: _lwrite of 0 bytes sets the end of the file at the current
// position, cutting or extending it; reads stop short at the end.
TEST_F(FileCallTest, ReadWriteSeekAndZeroByteWrite) {
    HFILE f = _lcreat("DATA.BIN", 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "HELLO WORLD", 11), 11u);
    EXPECT_EQ(_llseek(f, 0, 1), 11) << "origin 1 answers the position";
    EXPECT_EQ(_llseek(f, 5, 0), 5);
    EXPECT_EQ(_lwrite(f, "", 0), 0u);
    EXPECT_EQ(ReadBytes("DATA.BIN"), "HELLO") << "cut at the position";
    EXPECT_EQ(_llseek(f, 0, 2), 5) << "origin 2 is the end";
    EXPECT_EQ(_llseek(f, 8, 0), 8) << "beyond the end is allowed";
    EXPECT_EQ(_lwrite(f, "", 0), 0u);
    EXPECT_EQ(ReadBytes("DATA.BIN"), std::string("HELLO\0\0\0", 8)) << "extended with zeros";

    char buffer[16];
    memset(buffer, 0xB0, sizeof buffer);
    EXPECT_EQ(_llseek(f, 3, 0), 3);
    EXPECT_EQ(_lread(f, buffer, 16), 5u) << "a read short at the end is not an error";
    EXPECT_EQ(std::string(buffer, 5), std::string("LO\0\0\0", 5));
    EXPECT_EQ(_lread(f, buffer, 16), 0u);
    EXPECT_EQ(LastFileErrorCode(), 0u);
    EXPECT_EQ(_llseek(f, -2, 2), 6);
    EXPECT_EQ(_llseek(f, -1, 0), HFILE_ERROR) << "before the start";
    EXPECT_EQ(LastFileErrorCode(), 25u);
    EXPECT_EQ(_llseek(f, 0, 3), HFILE_ERROR) << "no origin 3";
    EXPECT_EQ(_llseek(f, 0, 1), 6) << "a refused seek leaves the position";
    EXPECT_EQ(_lclose(f), 0);
}

// DOS: a write that the disk cannot hold answers the bytes it wrote; the
// stand-in keeps the reason, and a write that gets nothing through fails.
// The file-size limit of a child process stands in for the full disk.
TEST_F(FileCallTest, ShortWriteAnswersItsCountAndKeepsTheReason) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {10, 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        HFILE f = _lcreat("short.dat", 0);
        bool ok = _lwrite(f, "0123456789ABCDEFGHIJ", 20) == 10 && LastFileErrorCode() == 39 &&
                  LastFileErrno() == EFBIG;
        ok = ok && _lwrite(f, "K", 1) == (UINT)HFILE_ERROR && LastFileErrorCode() == 39;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes("short.dat"), "0123456789");
}

// The injected short write does the same on any disk: half the bytes
// reach the file, the call answers their count and keeps the reason.
TEST_F(FileCallTest, InjectedShortWriteWritesHalfAndKeepsTheReason) {
    HFILE f = _lcreat("half.dat", 0);
    ASSERT_NE(f, HFILE_ERROR);
    ShortenNextCalls("_lwrite", 1, 0, ENOSPC);
    EXPECT_EQ(_lwrite(f, "01234567", 8), 4u);
    EXPECT_EQ(LastFileErrorCode(), 39u) << "disk full";
    EXPECT_EQ(_lwrite(f, "89", 2), 2u) << "the next write is whole again";
    _lclose(f);
    EXPECT_EQ(ReadBytes("half.dat"), "012389");
}

struct OpenFailureCase {
    const char* name;
    UINT style;
    UINT dosError;
    const char* why;
};

const OpenFailureCase kOpenFailures[] = {
    {"missing.dat", OF_READ, 2, "a missing file is file not found"},
    {"NOFOLDER\\X.DAT", OF_READ, 3, "a missing folder is path not found"},
    {"NOFOLDER\\X.DAT", OF_CREATE | OF_WRITE, 3, "creating in a missing folder"},
    {"missing.dat", OF_EXIST, 2, "OF_EXIST of a missing file"},
    {"missing.dat", OF_DELETE, 2, "deleting a missing file"},
    {"LOCKED", OF_READ, 5, "a folder is not a file"},
    {"LOCKED", OF_EXIST, 5, "nor does it exist as one"},
    {"", OF_READ, 2, "an empty name"},
    {"lower.ini", OF_WRITE | OF_READWRITE, 12, "access code 3 is invalid"},
};

TEST_F(FileCallTest, OpenFileFailuresKeepTheDosError) {
    for (const OpenFailureCase& c : kOpenFailures) {
        SCOPED_TRACE(c.why);
        OFSTRUCT of = PoisonedOfstruct();
        EXPECT_EQ(OpenFile(c.name, &of, c.style), HFILE_ERROR);
        EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
        EXPECT_EQ(of.nErrCode, c.dosError);
        EXPECT_EQ(LastFileErrorCode(), c.dosError);
        EXPECT_NE(LastFileErrno(), 0);
    }
    EXPECT_FALSE(fs::exists("NOFOLDER"));
}

TEST_F(FileCallTest, OpenFileStyles) {
    std::string full = (folder_ / "Books" / "acme.dat").string();

    OFSTRUCT of = PoisonedOfstruct();
    EXPECT_EQ(OpenFile("books\\new.dat", &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, (folder_ / "Books" / "new.dat").c_str())
        << "OF_PARSE gives the full path and touches nothing";
    EXPECT_EQ(of.nErrCode, 0u);
    EXPECT_FALSE(fs::exists("Books/new.dat"));

    of = PoisonedOfstruct();
    HFILE f = OpenFile("BOOKS\\ACME.DAT", &of, OF_EXIST);
    EXPECT_NE(f, HFILE_ERROR);
    EXPECT_EQ(FileDescriptorOf(f), -1) << "OF_EXIST closes the file again";
    EXPECT_STREQ(of.szPathName, full.c_str()) << "the path as the disk spells it";
    EXPECT_NE(of.fFixedDisk, 0);

    f = OpenFile("BOOKS\\ACME.DAT", &of, OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "x", 1), (UINT)HFILE_ERROR) << "read-only handle";
    EXPECT_EQ(LastFileErrorCode(), 5u);
    EXPECT_EQ(_lclose(f), 0);

    f = OpenFile("BOOKS\\ACME.DAT", &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(ReadBytes(full), "") << "OF_CREATE empties an existing file";
    char c;
    EXPECT_EQ(_lread(f, &c, 1), (UINT)HFILE_ERROR) << "write-only handle";
    EXPECT_EQ(_lclose(f), 0);

    f = OpenFile("Fresh.dat", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR) << "OF_CREATE with OF_READ";
    EXPECT_EQ(_lwrite(f, "ab", 2), 2u) << "creating gives a read-write handle";
    EXPECT_EQ(_lclose(f), 0);

    EXPECT_EQ(OpenFile("FRESH.DAT", &of, OF_DELETE), 1);
    EXPECT_FALSE(fs::exists("Fresh.dat"));
}

TEST_F(FileCallTest, PathTooLongForTheStructureIsRefused) {
    std::string name(OFS_MAXPATHNAME, 'n');
    OFSTRUCT of = PoisonedOfstruct();
    EXPECT_EQ(OpenFile(name.c_str(), &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 3u);
    EXPECT_FALSE(fs::exists(name));
}

TEST_F(FileCallTest, HandlesAreOurOwnNumbers) {
    HFILE a = _lopen("lower.ini", READ);
    HFILE b = _lopen("Books\\acme.dat", READ_WRITE);
    ASSERT_NE(a, HFILE_ERROR);
    ASSERT_NE(b, HFILE_ERROR);
    EXPECT_GE(a, 5) << "above DOS's standard handles";
    EXPECT_LT(a, 300);
    int fd = FileDescriptorOf(a);
    ASSERT_GE(fd, 0);
    char byte;
    EXPECT_EQ(pread(fd, &byte, 1, 0), 1) << "the descriptor is the open file";
    EXPECT_EQ(byte, 'i');
    EXPECT_EQ(_lclose(a), 0);
    EXPECT_EQ(FileDescriptorOf(a), -1);

    struct BadHandleCall {
        const char* call;
        LONG result;
    };
    char buffer[4];
    const BadHandleCall calls[] = {
        {"_lread", (LONG)_lread(a, buffer, 4)},
        {"_lwrite", (LONG)_lwrite(a, buffer, 4)},
        {"_llseek", _llseek(a, 0, 0)},
        {"_lclose", _lclose(a)},
    };
    for (const BadHandleCall& c : calls) {
        SCOPED_TRACE(c.call);
        EXPECT_TRUE(c.result == HFILE_ERROR || c.result == (LONG)(UINT)HFILE_ERROR);
    }
    EXPECT_EQ(LastFileErrorCode(), 6u) << "invalid handle";
    EXPECT_EQ(_lclose(b), 0);
    EXPECT_EQ(LastFileErrorCode(), 0u) << "a success clears the reason";
}

TEST_F(FileCallTest, TooManyOpenFiles) {
    std::vector<HFILE> open;
    HFILE f;
    while ((f = _lopen("lower.ini", READ)) != HFILE_ERROR && open.size() < 1000) {
        open.push_back(f);
    }
    EXPECT_EQ(f, HFILE_ERROR);
    EXPECT_EQ(LastFileErrorCode(), 4u);
    EXPECT_GE(open.size(), 20u);
    for (HFILE h : open) EXPECT_EQ(_lclose(h), 0);
    EXPECT_NE(f = _lopen("lower.ini", READ), HFILE_ERROR) << "numbers come back";
    _lclose(f);
}

TEST_F(FileCallTest, ReadOnlyAttributeAndPermissions) {
    HFILE f = _lcreat("ro.dat", 1);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "kept", 4), 4u) << "the creating handle may still write";
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(fs::status("ro.dat").permissions() & fs::perms::owner_write, fs::perms::none);
    if (geteuid() == 0) {
        GTEST_SKIP() << "root is never refused";
    }
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("RO.DAT", &of, OF_READWRITE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 5u);
    EXPECT_EQ(_lcreat("RO.DAT", 0), HFILE_ERROR) << "a read-only file is not emptied";
    EXPECT_EQ(ReadBytes("ro.dat"), "kept");
}

struct InjectedFailureCase {
    const char* call;
    int errnoValue;
    UINT dosError;
};

const InjectedFailureCase kInjected[] = {
    {"_lwrite", ENOSPC, 39},
    {"_lread", EIO, 31},
    {"_llseek", EIO, 31},
    {"_lclose", EIO, 31},
    {"OpenFile", EACCES, 5},
    {"_lopen", EMFILE, 4},
    {"_lcreat", EROFS, 19},
};

// An injected failure fails the Windows way, does nothing else, and keeps
// the reason as a real one would.
TEST_F(FileCallTest, InjectedFailuresDoNothingAndKeepTheReason) {
    for (const InjectedFailureCase& c : kInjected) {
        SCOPED_TRACE(c.call);
        HFILE f = _lopen("lower.ini", READ_WRITE);
        ASSERT_NE(f, HFILE_ERROR);
        ASSERT_EQ(_llseek(f, 1, 0), 1);
        FailNextCallsWithErrno(c.call, 1, 0, c.errnoValue);
        char buffer[8] = {};
        OFSTRUCT of = PoisonedOfstruct();
        LONG result = 0;
        std::string call = c.call;
        if (call == "_lwrite") result = (LONG)(int16_t)_lwrite(f, "XY", 2);
        if (call == "_lread") result = (LONG)(int16_t)_lread(f, buffer, 2);
        if (call == "_llseek") result = _llseek(f, 0, 0);
        if (call == "_lclose") result = _lclose(f);
        if (call == "OpenFile") result = OpenFile("made.dat", &of, OF_CREATE | OF_WRITE);
        if (call == "_lopen") result = _lopen("lower.ini", READ);
        if (call == "_lcreat") result = _lcreat("made.dat", 0);
        EXPECT_EQ(result, HFILE_ERROR);
        EXPECT_EQ(LastFileErrorCode(), c.dosError);
        EXPECT_EQ(LastFileErrno(), c.errnoValue);
        if (call == "OpenFile") {
            EXPECT_EQ(of.nErrCode, c.dosError);
        }
        EXPECT_FALSE(fs::exists("made.dat"));
        EXPECT_EQ(ReadBytes("lower.ini"), "ini");
        EXPECT_NE(FileDescriptorOf(f), -1) << "the handle is still open";
        EXPECT_EQ(_llseek(f, 0, 1), 1) << "the position has not moved";
        EXPECT_EQ(_lclose(f), 0);
        ClearInjectedFaults();
    }
}

}  // namespace
