// Tests of the resource manager: loading, caching and releasing, string
// lists, the conversion of each type to native form, scaling, and damaged
// files. Each test compiles its own small .RES from text with the resource
// compiler's library.
#include "platform/resource.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/reslib/rescompile.h"
#include "win16/kernel/file.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/system.h"
#include "win16/standin/faults.h"

namespace fs = std::filesystem;

namespace {

// One resource of every converted type, with values whose native form the
// tests below know.
const char kSource[] = R"(
WIND 128 "dialog-style"
  rect (13, 6, 26, 12)
  proc 5
  title "Dialog"
end
WIND 129
  rect (0, 0, 100, 200)
  type zoom
  scroll vertical
  title "Document"
end
CNTL 130
  rect (13, 6, 26, 12)
  proc checkbox
  id 0x2005
  value 1
  max 7
  min -3
  visible yes
  title "Box"
end
STR# 200
  1 "First"
  2 ""
  3 "Last"
end
Labl 300
  font "Helv"
  label 1 rect (13, 6, 26, 12) size 10 style bold justify right flags visible highlighted font "Tms Rmn"
end
PInd 400
  head 7 8
  entry 1 2 3
  entry 4 5 6
end
Cust 4000
  form (13, 6, 26, 12) down 2 across 3 paper 1
  element text rect (13, 6, 26, 12) ref 5 section detail flags stored-text
end
Disp 500
  item 7 rect (13, 6, 26, 12) field 1040 flags active framed region spare 2
end
Scrl 600
  rect (13, 6, 26, 12)
  id 4105
  rows 10
  row-height 13
  margin 26
  min-rows 1
  flags framed follows
end
Mdsp 700
  item 1001 repeat 3 step (6, 13) rect (13, 6, 26, 12) field 1 flags boxed
end
CAct 800
  account "Bank" class 1 level 0 flags header flag2
  account "Income" class 3 level 0 flags header
end
Fset 1000
  kind 2 window 129 tables 0 1 22
end
RInd 9000
  report "Sales" subtype 3 group 2 format 5
end
Rfmt 5
  list 60
  tables 4
  margin 250
  width 80
  filter field 1040 op ge long 70000
  group field 1040 header 0 flags newpage
  band style 6 lines 1
    item field 1 line 1 column 2 tab 3 align right flags total rule-bottom open-field 9 indent -2 indent-field 11
end
Ints 900
  values -1 2 3
end
Rect 901
  rect (13, 6, 26, 12)
end
)";

int32_t At(Handle h, int offset, int width) {
    if (width == 1) return h[offset];
    if (width == 2) {
        int16_t v;
        std::memcpy(&v, h + offset, 2);
        return v;
    }
    int32_t v;
    std::memcpy(&v, h + offset, 4);
    return v;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ResourceFile : public ::testing::Test {
protected:
    void TearDown() override {
        CloseAllResFiles();
        ClearInjectedFaults();
        ResourceScaling = 1;
        ResourceScale = {8.0, 6.0, 16.0, 13.0};
    }

    std::vector<uint8_t> Compile(const std::string& source) {
        std::string errors;
        std::vector<uint8_t> image = CompileResText(source, &errors);
        EXPECT_EQ(errors, "");
        return image;
    }

    // Writes the image as a file of the test's own and opens it.
    int16_t OpenImage(const std::vector<uint8_t>& image) {
        path_ = fs::current_path() /
                (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".RES");
        WriteBytes(path_, image);
        return OpenResFile(path_.c_str());
    }

    void OpenSource(const std::string& source = kSource) {
        ASSERT_GE(OpenImage(Compile(source)), 0);
    }

    fs::path path_;
};

TEST_F(ResourceFile, SameResourceTwiceReadsOnceAndSharesTheHandle) {
    OpenSource();
    FailNextCalls("_lread", 0);  // count only
    Handle first = GetResource("STR#", 200);
    ASSERT_NE(first, nullptr);
    int reads = CountCalls("_lread");
    EXPECT_EQ(GetResource("STR#", 200), first);
    EXPECT_EQ(CountCalls("_lread"), reads) << "the second call must come from the cache";
}

TEST_F(ResourceFile, ReleaseForgetsTheResourceAndTheNextCallReadsItAgain) {
    OpenSource();
    Handle first = GetResource("STR#", 200);
    ASSERT_NE(first, nullptr);
    first[3] = 'X';  // a change that only the cached copy holds
    ReleaseResource(first);
    FailNextCalls("_lread", 0);
    Handle again = GetResource("STR#", 200);
    ASSERT_NE(again, nullptr);
    EXPECT_GT(CountCalls("_lread"), 0);
    char text[256];
    GetIndString(text, 200, 1);
    EXPECT_STREQ(text, "First");
}

TEST_F(ResourceFile, ReleasingAHandleNoMapHoldsChangesNothing) {
    OpenSource();
    Handle cached = GetResource("STR#", 200);
    Handle stranger = NewHandle(8);
    ReleaseResource(stranger);
    ReleaseResource(nullptr);
    EXPECT_EQ(GetResource("STR#", 200), cached);
    DisposHandle(stranger);
}

TEST_F(ResourceFile, MissesAnswerNull) {
    OpenSource();
    EXPECT_EQ(GetResource("STR#", 201), nullptr) << "a type present, no such id";
    EXPECT_EQ(GetResource("WIND", 200), nullptr) << "an id present under another type";
    EXPECT_EQ(GetResource("PICT", 128), nullptr) << "a type the file lacks";
}

TEST_F(ResourceFile, GetIndStringItems) {
    OpenSource();
    struct Case { int16_t list, index; const char* text; const char* why; };
    const Case kCases[] = {
        {200, 1, "First", "the first item"},
        {200, 3, "Last", "index = count gives the last item"},
        {200, 2, "", "an empty item"},
        {200, 0, "", "index 0"},
        {200, 4, "", "index = count + 1"},
        {200, -1, "", "a negative index"},
        {201, 1, "", "a missing list"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char text[256];
        std::memset(text, 0xB0, sizeof text);
        GetIndString(text, c.list, c.index);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(ResourceFile, AStringListOf255CharactersFillsTheBuffer) {
    std::string longText(255, 'w');
    OpenSource("STR# 1\n  1 \"" + longText + "\"\nend\n");
    char text[256];
    GetIndString(text, 1, 1);
    EXPECT_EQ(std::string(text), longText);
}

// Native fields after conversion, with scaling on at 8/6 and 16/13.
struct FieldCase {
    const char* type;
    int16_t id;
    int offset;
    int width;
    int32_t value;
    const char* why;
};

const FieldCase kFields[] = {
    {"WIND", 128, 0, 2, 8, "rect left 6 scaled by 8/6"},
    {"WIND", 128, 2, 2, 16, "rect top 13 scaled by 16/13"},
    {"WIND", 128, 4, 2, 16, "rect right 12 scaled"},
    {"WIND", 128, 6, 2, 32, "rect bottom 26 scaled"},
    {"WIND", 128, 8, 2, 1, "procID 5 becomes 1"},
    {"WIND", 128, 14, 4, 1, "procID 5 gives refCon 1"},
    {"WIND", 128, 18, 1, 'D', "the title moves over its length byte"},
    {"WIND", 128, 24, 1, 0, "and is NUL-terminated"},
    {"WIND", 129, 14, 4, 0x00010008, "window type 8 with its vertical scroll bar"},
    {"CNTL", 130, 8, 2, 1, "value"},
    {"CNTL", 130, 10, 1, 1, "visible"},
    {"CNTL", 130, 12, 2, 7, "max"},
    {"CNTL", 130, 14, 2, -3, "min"},
    {"CNTL", 130, 16, 2, 1, "procID"},
    {"CNTL", 130, 18, 4, 0x2005, "refCon, the control id"},
    {"CNTL", 130, 22, 1, 'B', "title NUL-terminated in place"},
    {"STR#", 200, 0, 2, 3, "count"},
    {"STR#", 200, 2, 1, 5, "strings stay length-prefixed"},
    {"Labl", 300, 5, 2, 1, "count at the odd offset behind a 4-letter font name"},
    {"Labl", 300, 7, 2, 8, "item rect left scaled"},
    {"Labl", 300, 13, 2, 32, "item rect bottom scaled"},
    {"Labl", 300, 15, 2, 1, "label id"},
    {"Labl", 300, 17, 2, 10, "font size"},
    {"Labl", 300, 19, 1, 1, "style unchanged: bold"},
    {"Labl", 300, 20, 1, 2, "justification unchanged"},
    {"Labl", 300, 21, 1, 3, "flags bit-reversed back: visible, highlighted"},
    {"Labl", 300, 22, 1, 7, "font name stays length-prefixed"},
    {"PInd", 400, 0, 2, 2, "count"},
    {"PInd", 400, 2, 2, 7, "first triple"},
    {"PInd", 400, 16, 2, 6, "the ninth word is converted too"},
    {"Cust", 4000, 0, 2, 6, "form rect left, never scaled"},
    {"Cust", 4000, 6, 2, 26, "form rect bottom, never scaled"},
    {"Cust", 4000, 8, 2, 2, "forms down"},
    {"Cust", 4000, 14, 2, 1, "element count"},
    {"Cust", 4000, 16, 2, 6, "element rect left, never scaled"},
    {"Cust", 4000, 24, 2, 5, "element word +8"},
    {"Cust", 4000, 28, 2, 0x1081, "stored 11 01: text, stored text, section 1"},
    {"Disp", 500, 2, 2, 8, "rect left scaled"},
    {"Disp", 500, 10, 2, 1040, "change code"},
    {"Disp", 500, 12, 2, 7, "id"},
    {"Disp", 500, 14, 1, 0x63, "display flags: active, framed, field 2, region"},
    {"Scrl", 600, 8, 2, 4105, "list id"},
    {"Scrl", 600, 12, 2, 10, "rows"},
    {"Scrl", 600, 14, 2, 16, "row height scaled vertically"},
    {"Scrl", 600, 16, 2, 32, "margin scaled vertically"},
    {"Scrl", 600, 18, 2, 1, "minimum rows"},
    {"Scrl", 600, 20, 1, 0x0C, "flags: framed, follows"},
    {"Mdsp", 700, 2, 2, 3, "repeat"},
    {"Mdsp", 700, 4, 2, 8, "horizontal step scaled"},
    {"Mdsp", 700, 6, 2, 16, "vertical step scaled"},
    {"Mdsp", 700, 20, 1, 0x04, "display flags: boxed"},
    {"CAct", 800, 2, 1, 'B', "name unchanged"},
    {"CAct", 800, 34, 2, 1, "class"},
    {"CAct", 800, 38, 2, 29, "no role"},
    {"CAct", 800, 42, 2, 5, "flag word: header and bit 2"},
    {"Fset", 1000, 10, 2, 129, "kind 2's window"},
    {"Fset", 1000, 12, 1, 0x03, "tables 0 and 1"},
    {"Fset", 1000, 14, 1, 0x40, "table 22"},
    {"RInd", 9000, 2, 1, 'S', "name unchanged"},
    {"RInd", 9000, 48, 2, 3, "subtype"},
    {"RInd", 9000, 50, 2, 2, "group"},
    {"RInd", 9000, 52, 2, 5, "format"},
    {"Rfmt", 5, 0, 2, 60, "list kind"},
    {"Rfmt", 5, 2, 1, 0x10, "tables: 4"},
    {"Rfmt", 5, 5, 2, 250, "margin"},
    {"Rfmt", 5, 9, 2, 1, "filter count"},
    {"Rfmt", 5, 19, 4, 70000, "a long filter value"},
    {"Rfmt", 5, 25, 1, 0x04, "group flags: new page"},
    {"Rfmt", 5, 29, 2, -1, "no footer band"},
    {"Rfmt", 5, 36, 1, 1, "band item count"},
    {"Rfmt", 5, 43, 2, 3, "item tab column"},
    {"Rfmt", 5, 46, 1, 0x02, "item flags low byte: total"},
    {"Rfmt", 5, 47, 1, 0x04, "item flags high byte: rule at the bottom (bit 10)"},
    {"Rfmt", 5, 48, 2, 9, "opening-value field"},
    {"Rfmt", 5, 53, 1, 0xFE, "indent -2 unchanged"},
    {"Rfmt", 5, 54, 2, 11, "indent field"},
    {"Ints", 900, 0, 2, 3, "count"},
    {"Ints", 900, 2, 2, -1, "a negative value"},
    {"Ints", 900, 6, 2, 3, "the last value"},
    {"Rect", 901, 2, 2, 8, "rect left scaled"},
    {"Rect", 901, 4, 2, 16, "rect top scaled"},
};

TEST_F(ResourceFile, ConversionGivesNativeFields) {
    OpenSource();
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id) + ": " + c.why);
        Handle h = GetResource(c.type, c.id);
        ASSERT_NE(h, nullptr);
        ASSERT_LE(c.offset + c.width, GetHandleSize(h));
        EXPECT_EQ(At(h, c.offset, c.width), c.value);
    }
}

TEST_F(ResourceFile, WithScalingOffRectanglesOnlyChangeOrder) {
    OpenSource();
    ResourceScaling = 0;
    Handle r = GetResource("Rect", 901);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(At(r, 2, 2), 6);
    EXPECT_EQ(At(r, 4, 2), 13);
    EXPECT_EQ(At(r, 6, 2), 12);
    EXPECT_EQ(At(r, 8, 2), 26);
}

TEST_F(ResourceFile, CustLeavesTheScalingSwitchAsItFoundIt) {
    for (uint8_t scaling : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(scaling ? "scaling on" : "scaling off");
        OpenSource();
        ResourceScaling = scaling;
        ASSERT_NE(GetResource("Cust", 4000), nullptr);
        EXPECT_EQ(ResourceScaling, scaling);
        CloseAllResFiles();
    }
}

TEST_F(ResourceFile, SetResourceScaleChangesLaterConversions) {
    OpenSource();
    SetResourceScale(7, 6, 15, 13);
    Handle r = GetResource("Rect", 901);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(At(r, 2, 2), 7);    // 6 * 7 / 6
    EXPECT_EQ(At(r, 4, 2), 15);   // 13 * 15 / 13
    SetResourceScale(1, 0, 1, -2);  // refused: the ratios stay
    EXPECT_EQ(ResourceScale.horizontalNumerator, 7);
    EXPECT_EQ(ResourceScale.verticalNumerator, 15);
}

TEST(ResourceScaling, TruncatesTowardZero) {
    struct Case { int16_t in, out; const char* why; };
    const Case kCases[] = {
        {7, 9, "7 * 8 / 6 = 9.33"},
        {-7, -9, "negative values truncate toward zero too"},
        {0, 0, "zero"},
        {30000, -25536, "40000 wraps to 16 bits"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int16_t x = c.in;
        ScaleX(&x);
        EXPECT_EQ(x, c.out);
    }
}

TEST(ResourceBytes, Helpers) {
    const uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(GetBigEndian(bytes, 1), 0x12u);
    EXPECT_EQ(GetBigEndian(bytes, 3), 0x123456u);
    EXPECT_EQ(GetBigEndian(bytes, 4), 0x12345678u);
    uint8_t swap[] = {1, 2, 3, 4, 5};
    int32_t offset = 1;
    SwapResBytes(swap, 4, &offset);
    EXPECT_EQ(offset, 5);
    EXPECT_EQ(std::vector<uint8_t>(swap, swap + 5), (std::vector<uint8_t>{1, 5, 4, 3, 2}));
    EXPECT_EQ(ReverseBits(0x01), 0x80);
    EXPECT_EQ(ReverseBits(0xC4), 0x23);
}

TEST_F(ResourceFile, OpenAppResourcesSetsTheCheckBoxHeight) {
    CheckBoxMinHeight = 99;
    FailNextCalls("LoadBitmap", 1);
    OpenAppResources();
    EXPECT_EQ(CheckBoxMinHeight, 99) << "a bitmap that cannot be loaded leaves the value";
    CloseAllResFiles();
    OpenAppResources();
    EXPECT_EQ(CheckBoxMinHeight, 13) << "a third of the 39-pixel-high check-box bitmap";
}

// MVTXRES.RES is taken from the program's folder or the installed share
// folder beside it, never from the current folder or a search path.
TEST_F(ResourceFile, OpenAppResourcesLooksOnlyInTheProgramsFolders) {
    char exe[512];
    int n = GetModuleFileName(GetProgramInstance(), exe, sizeof exe);
    ASSERT_GT(n, 0);
    fs::path programFolder = fs::path(std::string(exe, size_t(n))).parent_path();
    ASSERT_FALSE(fs::exists(programFolder / "MVTXRES.RES")) << "the test expects no file beside it";
    fs::path share = programFolder / ".." / "share" / "morvantix";
    ASSERT_FALSE(fs::exists(share / "MVTXRES.RES"));

    WriteBytes(fs::current_path() / "MVTXRES.RES", Compile("STR# 1\n  1 \"current folder\"\nend\n"));
    OpenAppResources();
    EXPECT_EQ(ResourceChain, nullptr) << "the current folder is not searched";
    fs::remove(fs::current_path() / "MVTXRES.RES");

    fs::create_directories(share);
    WriteBytes(share / "MVTXRES.RES", Compile("STR# 1\n  1 \"share folder\"\nend\n"));
    OpenAppResources();
    char text[256];
    GetIndString(text, 1, 1);
    EXPECT_STREQ(text, "share folder");
    CloseAllResFiles();
    fs::remove(share / "MVTXRES.RES");
    fs::remove(share);
    fs::remove(share.parent_path());
}

TEST_F(ResourceFile, TheFileIsOpenedReadOnly) {
    int16_t file = OpenImage(Compile(kSource));
    ASSERT_GE(file, 0);
    int fd = FileDescriptorOf(file);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
}

int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

TEST_F(ResourceFile, ASecondOpenOfTheSameFileClosesItsHandle) {
    int16_t first = OpenImage(Compile(kSource));
    ASSERT_GE(first, 0);
    int before = OpenDescriptors();
    EXPECT_EQ(OpenResFile(path_.c_str()), first);
    EXPECT_EQ(OpenDescriptors(), before);
    ASSERT_NE(ResourceChain, nullptr);
    EXPECT_EQ(ResourceChain->next, nullptr) << "the file is in the chain once";
}

TEST_F(ResourceFile, AFailedReadYieldsNullAndCachesNothing) {
    OpenSource();
    FailNextCalls("_lread", 1);
    EXPECT_EQ(GetResource("STR#", 200), nullptr);
    EXPECT_TRUE(ResError());
    Handle h = GetResource("STR#", 200);
    EXPECT_NE(h, nullptr) << "nothing was cached: the next call reads again";
    EXPECT_FALSE(ResError());
}

TEST_F(ResourceFile, CloseAllResFilesDisposesEveryCachedResource) {
    DWORD before = GetMemoryInUse();
    OpenSource();
    for (const FieldCase& c : kFields) GetResource(c.type, c.id);
    CloseAllResFiles();
    EXPECT_EQ(ResourceChain, nullptr);
    EXPECT_EQ(GetMemoryInUse(), before);
    EXPECT_EQ(GetResource("STR#", 200), nullptr);
}

TEST_F(ResourceFile, AMissingFileLeavesTheChainEmpty) {
    EXPECT_EQ(OpenResFile("no-such-file.RES"), -1);
    EXPECT_EQ(ResourceChain, nullptr);
    EXPECT_EQ(GetResource("STR#", 200), nullptr);
    char text[256] = "poison";
    GetIndString(text, 200, 1);
    EXPECT_STREQ(text, "");
}

// Resources whose counts, lengths or offsets overrun their own length:
// each is treated as missing, and the sound one beside it still loads.
TEST_F(ResourceFile, AResourceThatFailsItsChecksIsMissing) {
    struct Case { const char* type; const char* bytes; const char* why; };
    const Case kCases[] = {
        {"STR#", "00 03 01 41", "three strings announced, one present"},
        {"STR#", "00 01 05 41 42", "a string longer than the rest"},
        {"STR#", "ff fe", "a negative count"},
        {"WIND", "00 01 00 02", "shorter than its fixed fields"},
        {"WIND", "00 00 00 00 00 10 00 10 00 00 01 00 01 00 00 00 00 00 09 41", "title runs past the end"},
        {"CNTL", "00 00 00 00 00 10 00 10 00 00 01 00 00 00 00 00 00 00 00 00 00 00", "no title byte"},
        {"Wlst", "00 02 00 01 43 4e 54 4c", "two items announced, one present"},
        {"Disp", "00 01 00 00 00 00 00 10 00 10 00 00 00 01", "an item one byte short"},
        {"Labl", "04 48 65 6c 76 00 01 00 00", "the item runs past the end"},
        {"Labl", "09 48 65 6c 76", "the default font name runs past the end"},
        {"Scrl", "00 00 00 00 00 10 00 10 00 00 00 00", "shorter than 22 bytes"},
        {"Ints", "00 04 00 01 00 02", "four values announced, two present"},
        {"PInd", "00 02 00 00 00 00 00 01 00 02 00 03", "two triples announced, one present"},
        {"Fset", "00 01 00 00 00", "fewer than 100 entries"},
        {"RInd", "00 01 41 42", "an entry cut short"},
        {"CAct", "00 01 41 42", "an account cut short"},
        {"Rect", "00 02 00 00 00 00 00 10 00 10", "two rectangles announced, one present"},
        {"Cust", "00 00 00 00 00 10 00 10 00 01 00 01 00 00 00 02", "two elements announced, none present"},
        {"Rfmt", "00 37 00 00 00 00 00 00 50 00 00 00 00 00 01 06 00 00 00 01 05", "a band with 5 items, none present"},
        {"Rfmt", "00 37 00 00 00 00 00 00 50 00 01 00 00 00 00 04 10 02 04 00 00", "a 10-byte filter value cut short"},
        {"DITL", "00 00 00 00 00 00 00 00 00 00 00 10 00 10 04 05 4f", "an item text runs past the end"},
        {"DLOG", "00 00 00 00 00 10 00 10 00 00", "a dialog cut short"},
        {"ALRT", "00 00 00 00 00 10 00 10 00 81", "an alert without its stages"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + ": " + c.why);
        std::string source = std::string("raw '") + c.type + "' 1\n  hex " + c.bytes + "\nend\n" +
                             "STR# 2\n  1 \"sound\"\nend\n";
        OpenSource(source);
        EXPECT_EQ(GetResource(c.type, 1), nullptr);
        EXPECT_EQ(GetResource(c.type, 1), nullptr) << "and nothing was cached";
        char text[256];
        GetIndString(text, 2, 1);
        EXPECT_STREQ(text, "sound");
        CloseAllResFiles();
    }
}

TEST_F(ResourceFile, FixedNamesMustHoldTheirNul) {
    std::string name46(46 * 3, ' ');
    for (int i = 0; i < 46; ++i) name46.replace(i * 3, 2, "41");
    OpenSource("raw 'RInd' 1\n  hex 00 01 " + name46 + " 00 00 00 01 00 00\nend\n");
    EXPECT_EQ(GetResource("RInd", 1), nullptr) << "a report name that fills all 46 bytes";
}

// Damaged maps: the file is refused whole and the chain stays empty; the
// dumper refuses the same file, for the same reason, which it gives.
TEST_F(ResourceFile, ADamagedMapLeavesTheChainEmpty) {
    std::vector<uint8_t> sound = Compile("STR# 1\n  1 \"a\"\nend\nWIND 2\n  rect (0, 0, 10, 10)\nend\n");
    ASSERT_FALSE(sound.empty());
    auto be32 = [](std::vector<uint8_t>* v, size_t at, uint32_t x) {
        for (int k = 0; k < 4; ++k) (*v)[at + k] = uint8_t(x >> (24 - 8 * k));
    };
    auto get32 = [](const std::vector<uint8_t>& v, size_t at) {
        return (uint32_t(v[at]) << 24) | (uint32_t(v[at + 1]) << 16) | (uint32_t(v[at + 2]) << 8) | v[at + 3];
    };
    size_t map = get32(sound, 4);
    size_t typeList = map + 28;
    struct Case {
        const char* why;
        void (*damage)(std::vector<uint8_t>*, size_t map, size_t typeList);
        const char* reason;  // what the dumper says
    };
    const Case kCases[] = {
        {"truncated inside the header", [](std::vector<uint8_t>* v, size_t, size_t) { v->resize(10); },
         "shorter than its 16-byte header"},
        {"truncated inside the map", [](std::vector<uint8_t>* v, size_t map, size_t) { v->resize(map + 20); },
         "a map beyond the end of the file"},
        {"empty file", [](std::vector<uint8_t>* v, size_t, size_t) { v->clear(); }, "shorter than its 16-byte header"},
        {"map offset beyond the file", [](std::vector<uint8_t>* v, size_t, size_t) { (*v)[4] = 0x7F; },
         "a map beyond the end of the file"},
        {"map length beyond the file", [](std::vector<uint8_t>* v, size_t, size_t) { (*v)[12] = 0x01; },
         "a map beyond the end of the file"},
        {"data length beyond the file", [](std::vector<uint8_t>* v, size_t, size_t) { (*v)[8] = 0x40; },
         "a data area beyond the end of the file"},
        {"huge type count", [](std::vector<uint8_t>* v, size_t, size_t t) { (*v)[t] = 0x7F; (*v)[t + 1] = 0xFF; },
         "the type list runs past"},
        {"negative type count", [](std::vector<uint8_t>* v, size_t, size_t t) { (*v)[t] = 0x80; },
         "the type list runs past"},
        {"huge reference count", [](std::vector<uint8_t>* v, size_t, size_t t) { (*v)[t + 6] = 0x7F; },
         "a reference list runs past"},
        {"reference list beyond the map", [](std::vector<uint8_t>* v, size_t, size_t t) { (*v)[t + 8] = 0x7F; },
         "a reference list runs past"},
        {"type list offset beyond the map", [](std::vector<uint8_t>* v, size_t map, size_t) { (*v)[map + 24] = 0x7F; },
         "starts outside the map"},
        {"type list over the map header", [](std::vector<uint8_t>* v, size_t map, size_t) { (*v)[map + 25] = 0x02; },
         "over its header"},
        {"reference lists overlapping",
         [](std::vector<uint8_t>* v, size_t, size_t t) {
             (*v)[t + 16] = (*v)[t + 8];
             (*v)[t + 17] = (*v)[t + 9];
         },
         "two lists of the map overlap"},
        {"resource data beyond the data area",
         [](std::vector<uint8_t>* v, size_t, size_t t) {
             size_t ref = t + ((size_t((*v)[t + 8]) << 8) | (*v)[t + 9]);
             (*v)[ref + 5] = 0x7F;
         },
         "data offset lies outside the data area"},
    };
    (void)be32;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> image = sound;
        c.damage(&image, map, typeList);
        EXPECT_EQ(OpenImage(image), -1);
        EXPECT_EQ(ResourceChain, nullptr);
        EXPECT_EQ(GetResource("STR#", 1), nullptr);
        std::string text, error;
        EXPECT_FALSE(DumpResImage(image, &text, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(ResourceFile, ALengthWordBeyondTheDataAreaIsMissing) {
    std::vector<uint8_t> image = Compile("STR# 1\n  1 \"a\"\nend\n");
    size_t data = 256;
    image[data] = 0x7F;  // the first resource claims 2 GB
    ASSERT_GE(OpenImage(image), 0);
    EXPECT_EQ(GetResource("STR#", 1), nullptr);
}

TEST_F(ResourceFile, FindResourceRefNamesTheCacheSlot) {
    OpenSource();
    ResourceMap* map = nullptr;
    int32_t slot = -1;
    ASSERT_TRUE(FindResourceRef(&map, &slot, "STR#", 200));
    EXPECT_EQ(map, ResourceChain);
    ASSERT_GT(slot, 28);
    ASSERT_LE(slot + 4, GetHandleSize(map->bytes));
    uint32_t number;
    std::memcpy(&number, map->bytes + slot, 4);
    EXPECT_LT(int32_t(number), map->slotCount);
    Handle h = GetResource("STR#", 200);
    EXPECT_EQ(reinterpret_cast<Handle*>(map->slots)[number], h);
    EXPECT_FALSE(FindResourceRef(&map, &slot, "STR#", 999));
}

}  // namespace
