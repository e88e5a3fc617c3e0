// Tests of the resource compiler and dumper: the round trip over the real
// sources and over one resource of every type, the bytes of the layouts
// whose details readers rely on, and the errors that the checks report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/reslib/rescompile.h"
#include "tools/reslib/resfile.h"

namespace fs = std::filesystem;

namespace {

// One resource of every type the compiler knows, and raw bytes.
const char kEveryType[] = R"(
WIND 1000 "Account Information"
  rect (0, 0, 300, 480)
  proc 0
  visible yes
  goaway yes
  type zoom
  scroll vertical horizontal
  title "Account Information"
end
WIND 1001
  rect (0, 0, 100, 100)
  refcon 0x12345678
  title "Odd reference value"
end
CNTL 1001 "OK"
  rect (250, 380, 270, 460)
  proc button
  id 1
  visible yes
  title "OK"
end
Wlst 1000
  Dbtn 1001
  Cbtn 1001
  CNTL 1001
  Disp 1000
  DisS 1000
  Mdsp 1000
  MdsS 1000
  Labl 1000
  LabS 1000
  Mlbl 1000
  MLbs 1000
  Scrl 1000
end
STR# 1000 "Labels of window 1000"
  1 "Name"
  2 "Number ½ — “quoted”"
  3 ""
  4 "\x81\r\n\t\"\\"
end
Disp 1000
  item 201 rect (20, 110, 32, 300) field 1040 flags active framed boxed underline region filebit0 spare 3
end
DisS 1000
  item 301 rect (0, 10, 12, 110) field 1041 list 4105 flags region
end
Mdsp 1000
  item 401 repeat 2 step (100, 0) rect (40, 10, 52, 110) field 1042
end
MdsS 1000
  item 1001 repeat 3 step (100, 0) rect (60, 10, 72, 110) list 9 flags framed
end
Labl 1000
  font "Geneva"
  label 1 rect (20, 10, 32, 100) size 9 style bold italic underline bit7 justify percent flags visible highlighted bit7
  label 2 rect (40, 10, 52, 100) font "Chicago"
end
LabS 1000
  font "Helv"
  label 3 rect (0, 10, 12, 100) list 4105 justify 9
end
Mlbl 1000
  label 1 repeat 2 step (0, 13) rect (100, 10, 112, 100) style plain
end
MLbs 1000
  label 2 repeat 2 step (50, 0) rect (0, 150, 12, 190) list 4105
end
Scrl 1000
  rect (60, 10, 250, 470)
  id 4105
  top 2
  rows 40
  row-height 13
  margin 20
  min-rows 3
  flags plain ruled framed follows bit7
end
Ints 1130
  values -32768 32767 0
  values 1 2
end
IntU 536
  values 0 65535
end
PInd 1000
  head -1 2
  entry 1 2 3
  entry 4 5 6
end
Fset 1000
  kind 0 window 1000 tables 0 1 4 11 22
  kind 99 window 1000 tables none
end
Rect 1000
  rect (0, 0, 10, 10)
  rect (-5, -6, 7, 8)
end
RInd 9000
  report "&Account List" subtype -1 group 1 format 3
  report "Nothing" group 0
end
Rfmt 3 "Account List"
  list 55
  tables 1 4
  margin 500
  width 80
  filter field 1040 op eq word 7
  filter field 1041 op lt real 12.5
  filter field 1042 op ne text10 "abc"
  filter field 1043 op le byte 0
  filter field 1044 op gt long -70000
  filter field 1045 hex8 01 02 03 04 05 06 07 08
  filter field 1046 hex10 00 00 00 00 00 00 00 00 ff ff
  filter field 1047 text8 "ab"
  filter field 1048 kind 9
  group field 1040 header 0 footer 1 flags newpage descending unsorted flag0 reserved 3
  band style 4 lines 1 condition 1 filter 2 level 3
    item field 1040 line 1 column 1 tab 1 align paren flags output conditional filter 1
  band style 6 lines 1
    item field 1041 line 1 column 40 tab 2 align right flags total opening early test-condition open-field 7 open-level 2 slot 14 indent -128 indent-field 9
  band style 0
end
CAct 1001 "Retail shop"
  account "Assets" class 0 level 0 flags header
  account "Bank Account" class 0 level 1 role 9 role2 0 flags flag1 flag2
  account "Cash" class 8 level 2
  account "Profit and loss" class 3 level 0 flags header
end
Cust 4000 "Cheque"
  form (500, 250, 3500, 8250) down 1 across 2 paper 3
  element field rect (100, 200, 300, 3000) ref 1 part 2 section header align decimal
  element text rect (400, 200, 600, 3000) ref 2 section vat flags inactive stored-text selected hidden print-zero unused4
  element box rect (0, 0, 3000, 8000) pen 1
  element picture rect (0, 0, 500, 500) picture 4
  element 12 rect (0, 0, 1, 1) extra -3 section 15
end
DLOG 129 "Fatal error"
  rect (100, 100, 220, 460)
  proc 1
  visible yes
  goaway yes
  refcon -1
  items 130
  title "Stop"
end
ALRT 130
  rect (100, 100, 200, 420)
  items 130
  stages 0x5555
end
DITL 130
  button rect (70, 230, 90, 300) "OK"
  static rect (10, 60, 60, 310) "^0" disabled
  edit rect (40, 60, 56, 300) "ab"
  user rect (10, 10, 42, 42)
  checkbox rect (0, 0, 10, 10) "c"
  radio rect (0, 0, 10, 10) "r"
  control rect (0, 0, 10, 10) resource 128
  icon rect (10, 10, 42, 42) resource 2
  picture rect (10, 10, 42, 42) resource -2
  item type 99 rect (0, 0, 10, 10) "odd"
end
raw 'abcd' 128 "a note"
  hex 00 01 02 ff
  text "plain"
end
raw 0x00010203 5
end
)";

std::vector<uint8_t> MustCompile(const std::vector<SourceText>& sources) {
    std::vector<uint8_t> image;
    std::vector<std::string> errors;
    bool ok = CompileSources(sources, &image, &errors);
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_TRUE(ok) << all;
    return image;
}

std::string MustDump(const std::vector<uint8_t>& image) {
    std::string text, error;
    EXPECT_TRUE(DumpResImage(image, &text, &error)) << error;
    return text;
}

std::vector<SourceText> RealSources() {
    std::vector<SourceText> sources;
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(fs::path(MVTX_SOURCE_DIR) / "resources/mvtxres"))
        if (e.path().extension() == ".mvr") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        sources.push_back({p.filename().string(), text.str()});
    }
    return sources;
}

// The data of one resource of an image.
std::vector<uint8_t> DataOf(const std::vector<uint8_t>& image, const std::string& type, int16_t id) {
    std::vector<ResEntry> entries;
    std::string error;
    EXPECT_TRUE(ReadResFile(image.data(), image.size(), &entries, &error)) << error;
    for (const ResEntry& e : entries)
        if (e.type == type && e.id == id) return e.data;
    ADD_FAILURE() << type << " " << id << " is not in the image";
    return {};
}

std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(uint8_t(std::stoi(byte, nullptr, 16)));
    return out;
}

TEST(ResComp, CompileDumpCompileGivesTheSameBytes) {
    struct Case { std::vector<SourceText> sources; const char* why; };
    const Case kCases[] = {
        {{{"every-type.mvr", kEveryType}}, "one resource of every type"},
        {RealSources(), "the sources of MVTXRES.RES"},
        {{{"empty.mvr", ""}}, "a file without resources"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> first = MustCompile(c.sources);
        ASSERT_FALSE(first.empty());
        std::string dump = MustDump(first);
        std::vector<uint8_t> second = MustCompile({{"dump.mvr", dump}});
        EXPECT_EQ(first, second);
        EXPECT_EQ(MustDump(second), dump) << "a dump of the dump reads the same";
    }
}

TEST(ResComp, DumpPrintsTheStructuredFormWhereItCan) {
    std::string dump = MustDump(MustCompile({{"every-type.mvr", kEveryType}}));
    for (const char* type : {"WIND", "CNTL", "STR#", "Wlst", "Disp", "DisS", "Mdsp", "MdsS", "Labl",
                             "LabS", "Mlbl", "MLbs", "Scrl", "Ints", "IntU", "PInd", "Fset", "Rect",
                             "RInd", "Rfmt", "CAct", "Cust", "DLOG", "ALRT", "DITL"}) {
        SCOPED_TRACE(type);
        EXPECT_NE(dump.find(std::string("\n") + type + " "), std::string::npos);
    }
    EXPECT_EQ(dump.find("raw 'STR#'"), std::string::npos);
    EXPECT_NE(dump.find("2 \"Number ½ — “quoted”\""), std::string::npos) << "UTF-8 comes back as written";
}

TEST(ResComp, ResourcesThatDoNotFollowTheirLayoutAreDumpedRaw) {
    const char source[] =
        "raw 'STR#' 1\n  hex 00 01 01 41 ff\nend\n"   // a byte after the last string
        "raw 'WIND' 2\n  hex 00 00\nend\n";           // far too short
    std::vector<uint8_t> image = MustCompile({{"odd.mvr", source}});
    std::string dump = MustDump(image);
    EXPECT_NE(dump.find("raw 'STR#' 1"), std::string::npos);
    EXPECT_NE(dump.find("raw 'WIND' 2"), std::string::npos);
    EXPECT_EQ(MustCompile({{"dump.mvr", dump}}), image);
}

// Bytes that readers rely on: the file keeps big-endian numbers, texts in
// Windows-1252, bit-reversed flags, and the layouts as drawn.
TEST(ResComp, LayoutBytes) {
    struct Case { const char* source; const char* type; int16_t id; const char* bytes; const char* why; };
    const Case kCases[] = {
        {"STR# 1\n 1 \"£é\"\n 2 \"\"\nend", "STR#", 1, "00 02 02 a3 e9 00", "count, then length-prefixed Windows-1252"},
        {"WIND 1\n rect (1, 2, 3, 4)\n proc 5\n visible yes\n type dialog\n scroll horizontal\n title \"T\"\nend",
         "WIND", 1, "00 01 00 02 00 03 00 04 00 05 01 00 00 00 00 02 00 01 01 54", "rect top first; refCon type | bars << 16"},
        {"CNTL 1\n rect (1, 2, 3, 4)\n value 1\n max 2\n min 3\n proc radio\n id 7\n visible yes\nend",
         "CNTL", 1, "00 01 00 02 00 03 00 04 00 01 01 00 00 02 00 03 00 02 00 00 00 07 00", "max before min"},
        {"Disp 1\n item 5 rect (1, 2, 3, 4) field 6 flags active region spare 1\nend", "Disp", 1,
         "00 01 00 01 00 02 00 03 00 04 00 06 00 05 86", "active is file bit 7, region bit 1, spare in bits 2-3"},
        {"Labl 1\n font \"Helv\"\n label 2 rect (0, 0, 0, 0) size 9 style bold justify centre flags visible\nend",
         "Labl", 1, "04 48 65 6c 76 00 01 00 00 00 00 00 00 00 00 00 02 00 09 01 01 80 00",
         "even-length default font: the count sits at offset 5"},
        {"Scrl 1\n rect (0, 0, 0, 0)\n id 4105\n row-height 13\n min-rows 1\n flags plain follows\nend", "Scrl", 1,
         "00 00 00 00 00 00 00 00 10 09 00 00 00 00 00 0d 00 00 00 01 90 00", "22 bytes, flags reversed"},
        {"PInd 1\n head 0 0\n entry 1 2 3\n entry 4 5 6\nend", "PInd", 1,
         "00 02 00 00 00 00 00 01 00 02 00 03 00 04 00 05 00 06", "count 2: nine words"},
        {"CAct 1\n account \"A\" class 2 level 0 flags header flag2\n account \"B\" class 3 level 0\nend", "CAct", 1,
         "00 02 41 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "00 02 00 00 00 1d 00 1d a0 00 "
         "42 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "00 03 00 00 00 1d 00 1d 00 00", "a 32-byte name, roles none (29), flags in bits 7 and 5"},
        {"Cust 1\n form (0, 0, 0, 0)\n element text rect (0, 0, 0, 0) section detail flags stored-text\nend", "Cust", 1,
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 11 01 00 00",
         "element flags packed from the top: 11 01"},
        {"DITL 1\n button rect (1, 2, 3, 4) \"OK\"\n static rect (0, 0, 0, 0) \"ab\" disabled\n icon rect (0, 0, 0, 0) resource 9\nend",
         "DITL", 1,
         "00 02 00 00 00 00 00 01 00 02 00 03 00 04 04 02 4f 4b 00 00 00 00 00 00 00 00 00 00 00 00 88 02 61 62 "
         "00 00 00 00 00 00 00 00 00 00 00 00 20 02 00 09",
         "count - 1; items padded to even offsets; an icon's data is its id"},
        {"Rfmt 1\n list 55\n width 80\n group field 1 flags newpage\n band style 6\n  item field 2 flags total rule-bottom\nend",
         "Rfmt", 1,
         "00 37 00 00 00 00 00 00 50 00 00 00 01 00 01 00 01 20 00 ff ff ff ff 06 00 00 00 00 01 "
         "00 02 00 00 00 00 00 00 00 40 20 00 00 00 00 00 00 00 00",
         "header 15 bytes; group flag 2 and item flags 1 and 10 bit-reversed"},
        {"Fset 1\n kind 1 window 3 tables 0 9 22\nend\nWIND 3\n rect (0, 0, 1, 1)\nend", "Fset", 1,
         "00 00 00 00 00 00 03 80 40 02", "table t is bit 0x80 >> t % 8 of byte t / 8 (first 10 bytes)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> data = DataOf(MustCompile({{"t.mvr", c.source}}), c.type, c.id);
        std::vector<uint8_t> expected = Hex(c.bytes);
        if (std::string(c.type) == "Fset") data.resize(expected.size());
        EXPECT_EQ(data, expected);
    }
}

TEST(ResComp, FileHeaderAndMap) {
    std::vector<uint8_t> image = MustCompile({{"t.mvr", "STR# 7 \"name\"\n 1 \"a\"\nend\n"}});
    auto be32 = [&](size_t at) {
        return (uint32_t(image[at]) << 24) | (uint32_t(image[at + 1]) << 16) | (uint32_t(image[at + 2]) << 8) | image[at + 3];
    };
    EXPECT_EQ(be32(0), 256u) << "data area at 256";
    EXPECT_EQ(be32(8), 4u + 4u) << "one resource: its length word and 4 bytes";
    uint32_t map = be32(4);
    EXPECT_EQ(map, 256u + be32(8));
    EXPECT_EQ(map + be32(12), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 16, image.begin() + map)) << "the map begins with a copy of the header";
    EXPECT_EQ(image[map + 24] * 256 + image[map + 25], 28) << "type list right behind the map header";
}

TEST(ResComp, DamagedImagesAreRefusedByTheDumper) {
    std::vector<uint8_t> sound = MustCompile({{"t.mvr", kEveryType}});
    for (size_t cut : {size_t(0), size_t(10), size_t(300), sound.size() - 1}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> image(sound.begin(), sound.begin() + cut);
        std::string text, error;
        EXPECT_FALSE(DumpResImage(image, &text, &error));
        EXPECT_FALSE(error.empty());
    }
}

// Each error names its file and line, and nothing is produced.
TEST(ResComp, ErrorsNameFileAndLine) {
    struct Case { std::vector<SourceText> sources; const char* message; const char* why; };
    const Case kCases[] = {
        {{{"a.mvr", "STR# 1\n  1 \"a\"\n  3 \"b\"\nend\n"}}, "a.mvr:3: STR# 1: item 3 stands where item 2 belongs", "numbering"},
        {{{"a.mvr", "STR# 1\n  1 \"a\"\nend\n"}, {"b.mvr", "\nSTR# 1\n  1 \"b\"\nend\n"}},
         "b.mvr:2: STR# 1 is defined twice; the first is at a.mvr:1", "ids unique per type across files"},
        {{{"a.mvr", "STR# 1\n  1 \"" + std::string(256, 'x') + "\"\nend\n"}}, "a.mvr:2: text holds 256 characters; at most 255 fit", "text length"},
        {{{"a.mvr", "STR# 1\n  max-length 2\n  1 \"SJ\"\n  2 \"ABC\"\nend\n"}}, "a.mvr:4: STR# 1: item 2 holds 3 characters; this list allows at most 2", "prefix length"},
        {{{"a.mvr", "STR# 1\n  1 \"✓\"\nend\n"}}, "a.mvr:2: the character ✓ has no Windows-1252 code", "encoding"},
        {{{"a.mvr", "STR# 1\n  1 \"a\"\n"}}, "a.mvr:1: the resource STR# 1 has no 'end'", "unclosed resource"},
        {{{"a.mvr", "PICT 1\nend\n"}}, "a.mvr:1: 'PICT' is not a resource type the compiler knows", "unknown type"},
        {{{"a.mvr", "WIND 1\n  rect (0, 0, 10)\nend\n"}}, "a.mvr:2: a rectangle is four numbers", "short rectangle"},
        {{{"a.mvr", "WIND 1\n  colour red\nend\n"}}, "a.mvr:2: a WIND has no line 'colour'", "unknown line"},
        {{{"a.mvr", "WIND 1\n  proc 40000\nend\n"}}, "a.mvr:2: the value 40000 is outside -32768 .. 32767", "range"},
        {{{"a.mvr", "Wlst 1\n  CNTL 5\nend\n"}}, "a.mvr:2: Wlst 1: the item CNTL 5 does not exist", "item list names a missing resource"},
        {{{"a.mvr", "Wlst 1\n  Dbtn 5\nend\n"}}, "a.mvr:2: Wlst 1: the item CNTL 5 does not exist", "a default button names a CNTL"},
        {{{"a.mvr", "WIND 1\n  rect (0, 0, 100, 200)\nend\nWlst 1\n  Disp 1\nend\nDisp 1\n  item 3 rect (90, 10, 110, 50)\nend\n"}},
         "a.mvr:8: Disp 1: item 3 at (90, 10, 110, 50) lies outside window 1 (200 wide, 100 high)", "item outside its window"},
        {{{"a.mvr", "WIND 1\n  rect (0, 0, 100, 200)\nend\nWlst 1\n  Mdsp 1\nend\nMdsp 1\n  item 3 repeat 3 step (80, 0) rect (0, 0, 10, 50)\nend\n"}},
         "a.mvr:8: Mdsp 1: item 5 at (0, 160, 10, 210) lies outside window 1", "a repetition outside its window"},
        {{{"a.mvr", "Scrl 1\n  rect (0, 0, 10, 10)\n  id 4105\n  row-height 13\n  min-rows 0\nend\n"}}, "a.mvr:5: Scrl 1: min-rows must be at least 1", "minimum rows"},
        {{{"a.mvr", "Scrl 1\n  rect (0, 0, 10, 10)\n  id 4100\n  row-height 13\n  min-rows 1\nend\n"}}, "a.mvr:3: Scrl 1: a list id is 4096 + n", "list direction"},
        {{{"a.mvr", "Wlst 1\n  Labl 1\nend\nLabl 1\n  label 2 rect (0, 0, 1, 1)\nend\nSTR# 1\n  1 \"a\"\nend\n"}},
         "a.mvr:2: Wlst 1: label 2 has no text: STR# 1 holds 1 items", "label without text"},
        {{{"a.mvr", "Wlst 1\n  DisS 1\nend\nDisS 1\n  item 2 rect (0, 0, 1, 1) list 4113\nend\n"}},
         "a.mvr:5: DisS 1: list 4113 is not a list of window 1", "scrolling item in a list the window lacks"},
        {{{"a.mvr", "DLOG 1\n  rect (0, 0, 50, 50)\n  items 2\nend\n"}}, "a.mvr:3: DLOG 1: the item list DITL 2 does not exist", "dialog without items"},
        {{{"a.mvr", "ALRT 1\n  rect (0, 0, 50, 50)\n  items 2\nend\nDITL 2\n  button rect (40, 0, 60, 20) \"OK\"\nend\n"}},
         "a.mvr:6: DITL 2: item 1 at (40, 0, 60, 20) lies outside ALRT 1 (50 wide, 50 high)", "dialog item outside its dialog"},
        {{{"a.mvr", "DLOG 1\n  rect (0, 0, 50, 50)\n  items 2\nend\nDITL 2\n  button rect (0, 0, 20, 20) \"OK\" disabled\nend\n"}},
         "a.mvr:3: DLOG 1: the item list DITL 2 has no enabled button, so nothing could close the dialog",
         "a dialog whose only button is disabled"},
        {{{"a.mvr", "ALRT 1\n  rect (0, 0, 50, 50)\n  items 2\nend\nDITL 2\n  static rect (0, 0, 20, 20) \"Wait\"\n"
                    "  checkbox rect (20, 0, 40, 20) \"Again\"\nend\n"}},
         "a.mvr:3: ALRT 1: the item list DITL 2 has no enabled button, so nothing could close the alert",
         "an alert without a button"},
        {{{"a.mvr", "Fset 1\n  kind 3 window 7 tables 1\nend\n"}}, "a.mvr:2: Fset 1: the window WIND 7 does not exist", "table set names a window"},
        {{{"a.mvr", "RInd 9000\n  report \"R\" group 1 format 3\nend\n"}}, "a.mvr:2: RInd 9000: the format Rfmt 3 does not exist", "report index names a format"},
        {{{"a.mvr", "RInd 9000\n  report \"" + std::string(46, 'r') + "\"\nend\n"}}, "a.mvr:2: the value holds 46 characters; at most 45 fit", "report name"},
        {{{"a.mvr", "Rfmt 1\n  list 1\n  width 1\n  band style 1 condition 1 filter 0\nend\n"}},
         "a.mvr:4: Rfmt 1: the band's condition filter 0 does not exist", "report filter index"},
        {{{"a.mvr", "Rfmt 1\n  list 1\n  width 1\n  group field 1 header 2\nend\n"}},
         "a.mvr:4: Rfmt 1: header band 2 does not exist", "report band index"},
        {{{"a.mvr", "Rfmt 1\n  list 1\n  width 1\n  filter field 1 op eq\nend\n"}},
         "a.mvr:4: Rfmt 1: a filter needs a value", "filter without value"},
        {{{"a.mvr", "CAct 1\n  account \"A\" level 0\n  account \"B\" level 2\nend\n"}},
         "a.mvr:3: CAct 1: an account at level 2 must follow its parent", "chart order"},
        {{{"a.mvr", "CAct 1\n  account \"A\" level 0\n  account \"B\" level 1\nend\n"}},
         "a.mvr:1: CAct 1: a chart of accounts has exactly 2 accounts at level 0 (the roots of its tree); this one has 1",
         "a chart with one root"},
        {{{"a.mvr", "CAct 1\n  account \"A\" level 0\n  account \"B\" level 0\n  account \"C\" level 0\nend\n"}},
         "a.mvr:1: CAct 1: a chart of accounts has exactly 2 accounts at level 0 (the roots of its tree); this one has 3",
         "a chart with three roots"},
        {{{"a.mvr", "CAct 1\nend\n"}},
         "a.mvr:1: CAct 1: a chart of accounts has exactly 2 accounts at level 0 (the roots of its tree); this one has 0",
         "an empty chart"},
        {{{"a.mvr", "STR# 1\n  1 \"OK\"\nend\nCNTL 2\n  title \"Ok\"\nend\ncheck same-text STR# 1 1 = CNTL 2\n"}},
         "a.mvr:7: check same-text: STR# 1 1 is \"OK\" but CNTL 2 is \"Ok\"", "equal texts the program compares"},
        {{{"a.mvr", "check same-text STR# 1 1 = CNTL 2\n"}}, "a.mvr:1: check same-text: STR# 1 does not exist", "a check that names nothing"},
        {{{"a.mvr", "STR# 70000\nend\n"}}, "a.mvr:1: the id 70000 is outside -32768 .. 32767", "id range"},
        {{{"a.mvr", "Cust 1\n  element box rect (0, 0, 1, 1) pen 1 extra 2\nend\n"}}, "a.mvr:2: Cust 1: write one of pen, picture and extra", "one extra word"},
        {{{"a.mvr", "DITL 1\n  icon rect (0, 0, 1, 1) \"x\" resource 3\nend\n"}}, "a.mvr:2: DITL 1: an item holds a text or a resource, not both", "icon data"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> image;
        std::vector<std::string> errors;
        EXPECT_FALSE(CompileSources(c.sources, &image, &errors));
        EXPECT_TRUE(image.empty());
        std::string all;
        for (const std::string& e : errors) all += e + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
}

// Items inside their windows, equal texts, and an alert that a button
// written as a typed item can close.
TEST(ResComp, ItemsInsideTheirWindowAndSameTextsPass) {
    const char source[] =
        "WIND 1\n  rect (20, 30, 120, 230)\nend\n"
        "Wlst 1\n  Disp 1\n  Dbtn 2\nend\n"
        "Disp 1\n  item 3 rect (0, 0, 100, 200)\nend\n"
        "CNTL 2\n  rect (80, 150, 100, 200)\n  title \"Cancel\"\nend\n"
        "WIND 3\n  rect (0, 0, 10, 10)\n  scroll vertical\nend\n"
        "Wlst 3\n  Disp 4\nend\n"
        "Disp 4\n  item 1 rect (500, 500, 600, 600)\nend\n"
        "STR# 5\n  1 \"Cancel\"\nend\n"
        "check same-text STR# 5 1 = CNTL 2\n"
        "ALRT 6\n  rect (0, 0, 50, 50)\n  items 6\nend\n"
        "DITL 6\n  button rect (0, 0, 20, 20) \"OK\" disabled\n  item rect (20, 0, 40, 20) \"Go\" type 4\nend\n";
    MustCompile({{"ok.mvr", source}});
}

}  // namespace
