// The stand-in's calls for replacing a file safely: the whole-file copy
// (in the kernel, or by reading and writing where the kernel refuses, as
// across file systems), the close of a replaced file, and removal by a
// name of any length.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "win16/kernel/file.h"
#include "win16/kernel/filesync.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> BytesOf(const std::string& path) {
    std::vector<char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A file of 3 MB and a little, not a whole number of pages.
std::vector<char> SomeBytes() {
    std::vector<char> bytes(3 * 1024 * 1024 + 1234);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (char)(i * 131 + i / 4096);
    return bytes;
}

// The copy of a file beside it (the kernel copies it) and of one on
// another file system (the kernel refuses, so it is read and written):
// the same bytes, the same permission bits, the handles' positions kept.
TEST(FileSync, CopiesAWholeFileWithinAndAcrossFileSystems) {
    struct Place { const char* why; std::string folder; };
    std::vector<Place> places = {{"beside it", "."}};
    if (fs::is_directory("/dev/shm")) places.push_back({"on another file system", "/dev/shm"});
    std::vector<char> bytes = SomeBytes();
    for (const Place& p : places) {
        SCOPED_TRACE(p.why);
        std::string from = p.folder + "/filesync-" + std::to_string(getpid()) + ".from";
        WriteBytes(from, bytes);
        chmod(from.c_str(), 0640);
        WriteBytes("filesync.to", std::vector<char>(5000000, 'x'));  // longer: cut to the copy
        HFILE in = _lopen(from.c_str(), READ);
        HFILE out = _lopen("filesync.to", READ_WRITE);
        ASSERT_NE(in, HFILE_ERROR);
        ASSERT_NE(out, HFILE_ERROR);
        _llseek(in, 77, 0);
        EXPECT_TRUE(CopyFileContents(in, out));
        EXPECT_EQ(_llseek(in, 0, 1), 77);
        _lclose(in);
        _lclose(out);
        EXPECT_EQ(BytesOf("filesync.to"), bytes);
        struct stat st;
        ASSERT_EQ(stat("filesync.to", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        std::remove(from.c_str());
    }
}

// After a rename over it, the replaced file's handle goes at once; the
// name holds the new file, and the handle number is free again.
TEST(FileSync, AReplacedFileIsClosedAndItsHandleFreed) {
    WriteBytes("replaced.dat", std::vector<char>(2000000, 'o'));
    WriteBytes("replaced.dat.new", std::vector<char>(1000, 'n'));
    HFILE old = _lopen("replaced.dat", READ_WRITE);
    ASSERT_NE(old, HFILE_ERROR);
    ASSERT_TRUE(ReplaceFile("replaced.dat.new", "replaced.dat"));
    CloseReplacedFile(old);
    EXPECT_EQ(FileDescriptorOf(old), -1);
    EXPECT_EQ(BytesOf("replaced.dat"), std::vector<char>(1000, 'n'));
    HFILE again = _lopen("replaced.dat", READ);
    EXPECT_EQ(again, old) << "the lowest free handle is the one given back";
    _lclose(again);
}

// A name too long for OpenFile's 128-byte structure is removed all the
// same.
TEST(FileSync, RemovesAFileByAFullNameOfAnyLength) {
    std::string folder = std::string(150, 'f');
    fs::create_directory(folder);
    std::string path = fs::absolute(folder + "/x.dat.saving").string();
    ASSERT_GT(path.size(), 128u);
    WriteBytes(path, {'a'});
    EXPECT_TRUE(RemoveFile(path.c_str()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(RemoveFile(path.c_str())) << "a file that is not there";
}

}  // namespace
