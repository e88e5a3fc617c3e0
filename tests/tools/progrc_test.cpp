// Tests of progrc, the compiler of the program's resource script: the
// Win16 binary forms it writes, byte by byte, and its error messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/progrc/progrc.h"

namespace {

// Builds expected bytes: b(byte), w(little-endian word), l(long), s(text
// with its NUL), t(text without one).
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& b(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    Bytes& w(uint16_t x) { return b((uint8_t)x).b((uint8_t)(x >> 8)); }
    Bytes& l(uint32_t x) { return w((uint16_t)x).w((uint16_t)(x >> 16)); }
    Bytes& t(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& s(const std::string& text) { return t(text).b(0); }
};

// A PNG header is all the compiler looks at.
const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                   'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};

struct Compiled {
    bool ok;
    CompileResult result;
    std::vector<std::string> filesRead;
};

Compiled Compile(const std::vector<ScriptFile>& files, const std::map<std::string, std::vector<uint8_t>>& disk = {}) {
    Compiled c;
    ReadFileProc read = [&](const std::string& path, std::vector<uint8_t>* bytes) {
        c.filesRead.push_back(path);
        auto it = disk.find(path);
        if (it == disk.end()) return false;
        *bytes = it->second;
        return true;
    };
    c.ok = CompileScripts(files, read, &c.result);
    return c;
}

Compiled CompileOne(const std::string& text) { return Compile({{"x.rc", text}}); }

const CompiledResource* FindCompiled(const CompileResult& r, uint16_t type, uint16_t id, const std::string& name = "") {
    for (const CompiledResource& c : r.resources) {
        if (c.type == type && c.id == id && c.name == name) return &c;
    }
    return nullptr;
}

std::string AllErrors(const CompileResult& r) {
    std::string all;
    for (const std::string& e : r.errors) all += e + "\n";
    return all;
}

}  // namespace

TEST(ProgrcStrings, BlocksOfSixteenLengthPrefixedStrings) {
    Compiled c = Compile({{"a.rc", "STRINGTABLE\nBEGIN\n  1, \"Hi\"\n  17 \"£1\"\nEND\n"},
                          {"b.rc", "STRINGTABLE BEGIN 31, \"x\\ty\" END"}});
    ASSERT_TRUE(c.ok) << AllErrors(c.result);
    const CompiledResource* first = FindCompiled(c.result, 6, 1);
    const CompiledResource* second = FindCompiled(c.result, 6, 2);
    ASSERT_TRUE(first && second);
    Bytes want1;
    want1.b(0).b(2).t("Hi");
    for (int i = 2; i < 16; i++) want1.b(0);
    EXPECT_EQ(first->bytes, want1.v) << "ids 0-15: string 1 second";
    Bytes want2;
    want2.b(0).b(2).t("\xA3" "1");
    for (int i = 2; i < 15; i++) want2.b(0);
    want2.b(3).t("x\ty");
    EXPECT_EQ(second->bytes, want2.v) << "ids 16-31 from both files, in Windows-1252";
    EXPECT_EQ(first->where, "a.rc:3");
}

TEST(ProgrcStrings, ADuplicateIdNamesBothPlaces) {
    Compiled c = Compile({{"memory.rc", "STRINGTABLE BEGIN\n262, \"Fatal Error\"\nEND"},
                          {"startup.rc", "STRINGTABLE BEGIN\n\n262, \"Error\"\nEND"}});
    EXPECT_FALSE(c.ok);
    ASSERT_EQ(c.result.errors.size(), 1u);
    EXPECT_EQ(c.result.errors[0], "startup.rc:3: error: duplicate string 262; first defined at memory.rc:2");
}

TEST(ProgrcMenu, WritesTheWin16Template) {
    Compiled c = CompileOne(
        "#define IDM_OPEN 101\n"
        "MENU MvtxMenu BEGIN\n"
        "  POPUP \"&File\" BEGIN\n"
        "    MENUITEM \"&Open...\\tCtrl+O\", IDM_OPEN\n"
        "    MENUITEM SEPARATOR\n"
        "    POPUP \"&Recent\" BEGIN MENUITEM \"A\", 110, CHECKED END\n"
        "    MENUITEM \"E&xit\", 102, GRAYED\n"
        "  END\n"
        "  MENUITEM \"&Help\", 103, HELP MENUBARBREAK\n"
        "END\n");
    ASSERT_TRUE(c.ok) << AllErrors(c.result);
    const CompiledResource* menu = FindCompiled(c.result, 4, 0, "MvtxMenu");
    ASSERT_NE(menu, nullptr);
    Bytes want;
    want.w(0).w(0);                                  // header: version, offset
    want.w(0x0010).s("&File");                       // MF_POPUP
    want.w(0x0000).w(101).s("&Open...\tCtrl+O");
    want.w(0x0000).w(0).s("");                       // the separator
    want.w(0x0010).s("&Recent");
    want.w(0x0088).w(110).s("A");                    // MF_CHECKED | MF_END
    want.w(0x0081).w(102).s("E&xit");                // MF_GRAYED | MF_END
    want.w(0x40A0).w(103).s("&Help");                // MF_HELP | MF_MENUBARBREAK | MF_END
    EXPECT_EQ(menu->bytes, want.v);
}

TEST(ProgrcAccelerators, FiveBytesAnEntryWithTheLastMarked) {
    Compiled c = CompileOne(
        "ACCELERATORS MvtxAccelerators\nBEGIN\n"
        "  \"O\", 101, VIRTKEY, CONTROL\n"
        "  VK_F1, 102, VIRTKEY, SHIFT\n"
        "  \"^C\", 103\n"
        "  \"a\", 104, ALT, NOINVERT\n"
        "END\n");
    ASSERT_TRUE(c.ok) << AllErrors(c.result);
    const CompiledResource* table = FindCompiled(c.result, 9, 0, "MvtxAccelerators");
    ASSERT_NE(table, nullptr);
    Bytes want;
    want.b(0x09).w('O').w(101);   // FVIRTKEY | FCONTROL
    want.b(0x05).w(0x70).w(102);  // FVIRTKEY | FSHIFT, VK_F1
    want.b(0x00).w(0x03).w(103);  // control character 3
    want.b(0x92).w('a').w(104);   // FALT | FNOINVERT | last
    EXPECT_EQ(table->bytes, want.v);
}

TEST(ProgrcDialog, WritesTheDialogAndItemTemplates) {
    Compiled c = CompileOne(
        "DIALOG Password 1, 2, 100, 50\n"
        "STYLE DS_MODALFRAME | WS_POPUP\n"
        "CAPTION \"Password\"\n"
        "FONT 8, \"Helv\"\n"
        "BEGIN\n"
        "  LTEXT \"&Name:\", 10, 4, 6, 30, 8\n"
        "  EDITTEXT 11, 40, 4, 50, 12, ES_PASSWORD | NOT WS_TABSTOP\n"
        "  CONTROL \"x\", -1, \"MvtxField\", WS_TABSTOP, 1, 2, 3, 4\n"
        "  DEFPUSHBUTTON \"OK\", IDOK, 10, 30, 40, 14\n"
        "  ICON MvtxIcon, 12, 70, 30\n"
        "END\n"
        "DIALOG 5 0, 0, 20, 10 MENU 7 CLASS \"MvtxDialogClass\" BEGIN COMBOBOX 1, 0, 0, 20, 40 END\n");
    ASSERT_TRUE(c.ok) << AllErrors(c.result);
    const CompiledResource* dialog = FindCompiled(c.result, 5, 0, "Password");
    ASSERT_NE(dialog, nullptr);
    Bytes want;
    want.l(0x80C000C0).b(5);              // WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT; 5 controls
    want.w(1).w(2).w(100).w(50);
    want.b(0).b(0).s("Password");         // no menu, the standard class, the caption
    want.w(8).s("Helv");
    want.w(4).w(6).w(30).w(8).w(10).l(0x50020000).b(0x82).s("&Name:").b(0);  // STATIC, SS_LEFT | WS_GROUP
    want.w(40).w(4).w(50).w(12).w(11).l(0x50800020).b(0x81).s("").b(0);      // EDIT, WS_BORDER | ES_PASSWORD
    want.w(1).w(2).w(3).w(4).w(0xFFFF).l(0x50010000).s("MvtxField").s("x").b(0);
    want.w(10).w(30).w(40).w(14).w(1).l(0x50010001).b(0x80).s("OK").b(0);    // BUTTON, BS_DEFPUSHBUTTON
    want.w(70).w(30).w(0).w(0).w(12).l(0x50000003).b(0x82).s("MvtxIcon").b(0);  // SS_ICON
    EXPECT_EQ(dialog->bytes, want.v);

    const CompiledResource* plain = FindCompiled(c.result, 5, 5);
    ASSERT_NE(plain, nullptr);
    Bytes want5;
    want5.l(0x80880000).b(1).w(0).w(0).w(20).w(10);  // WS_POPUP | WS_BORDER | WS_SYSMENU without STYLE
    want5.b(0xFF).w(7).s("MvtxDialogClass").s("");   // a menu by number, a class by name
    want5.w(0).w(0).w(20).w(40).w(1).l(0x50010001).b(0x85).s("").b(0);  // COMBOBOX, CBS_SIMPLE | WS_TABSTOP
    EXPECT_EQ(plain->bytes, want5.v);
}

TEST(ProgrcRcData, StringsWordsAndLongs) {
    Compiled c = CompileOne("RCDATA 144\nBEGIN\n  \"ab\\0\", 1, 0x12345678L, -1\n  \"*.DAT\\0\\0\"\nEND\n");
    ASSERT_TRUE(c.ok) << AllErrors(c.result);
    const CompiledResource* data = FindCompiled(c.result, 10, 144);
    ASSERT_NE(data, nullptr);
    Bytes want;
    want.t("ab").b(0).w(1).l(0x12345678).w(0xFFFF).t("*.DAT").b(0).b(0);
    EXPECT_EQ(data->bytes, want.v);
}

TEST(ProgrcImages, ReadBesideTheScriptAndMustBePng) {
    Compiled c = Compile({{"res/pictures.rc",
                           "BITMAP PICT1001 \"pict1001.png\"\n"
                           "BITMAP PICT1001A \"colour/pict1001a.png\"\n"
                           "ICON 1 \"notes.txt\"\n"
                           "CURSOR Hand \"missing.png\"\n"}},
                         {{"res/pict1001.png", kPng}, {"res/colour/pict1001a.png", kPng}, {"res/notes.txt", {'h', 'i'}}});
    EXPECT_FALSE(c.ok);
    ASSERT_NE(FindCompiled(c.result, 2, 0, "PICT1001"), nullptr);
    EXPECT_EQ(FindCompiled(c.result, 2, 0, "PICT1001A")->bytes, kPng);
    EXPECT_EQ(c.result.errors, (std::vector<std::string>{
                                   "res/pictures.rc:3: error: res/notes.txt is not a PNG file",
                                   "res/pictures.rc:4: error: cannot read res/missing.png",
                               }));
    EXPECT_EQ(c.result.inputs.size(), 4u);
}

TEST(ProgrcNames, ConstantsAreSharedAndNamesCanBeNumbers) {
    Compiled c = Compile({{"ids.rc", "#define IDM_BASE 100\n#define IDM_OPEN (IDM_BASE + 1)\n#define ABOUT_BOX 12\n"},
                          {"menu.rc", "MENU ABOUT_BOX BEGIN MENUITEM \"&Open\", IDM_OPEN END\n"
                                      "MENU \"#13\" BEGIN MENUITEM \"x\", IDM_BASE | 3 END\n"
                                      "MENU \"Menu Name\" BEGIN MENUITEM \"y\", 1 END\n"}});
    ASSERT_TRUE(c.ok) << AllErrors(c.result);
    const CompiledResource* byConstant = FindCompiled(c.result, 4, 12);
    ASSERT_NE(byConstant, nullptr) << "a name that is a constant is a number";
    EXPECT_EQ(byConstant->bytes, Bytes().w(0).w(0).w(0x80).w(101).s("&Open").v);
    ASSERT_NE(FindCompiled(c.result, 4, 13), nullptr) << "\"#13\" is the number 13";
    EXPECT_EQ(FindCompiled(c.result, 4, 13)->bytes[6], 103);
    EXPECT_NE(FindCompiled(c.result, 4, 0, "Menu Name"), nullptr);
}

struct ErrorCase {
    std::string script;
    std::string error;  // the first error, exactly
};

TEST(ProgrcErrors, NameTheFileAndLine) {
    const ErrorCase kCases[] = {
        {"FOO", "x.rc:1: error: expected a resource statement (STRINGTABLE, MENU, ACCELERATORS, DIALOG, ICON, "
                "CURSOR, BITMAP, RCDATA), found \"FOO\""},
        {"STRINGTABLE BEGIN\n1, \"open\nEND", "x.rc:2: error: string not closed on its line"},
        {"STRINGTABLE BEGIN\n\n1, \"日本\"\nEND", "x.rc:3: error: \"日\" has no Windows-1252 code"},
        {"STRINGTABLE BEGIN\n1, \"\"\nEND", "x.rc:2: error: string 1 is empty; LoadString would find it missing"},
        {"STRINGTABLE BEGIN\n1, \"" + std::string(256, 'x') + "\"\nEND",
         "x.rc:2: error: string 1 is longer than 255 characters"},
        {"STRINGTABLE BEGIN\n70000, \"x\"\nEND", "x.rc:2: error: 70000 is out of range for a string id (0 to 65535)"},
        {"STRINGTABLE BEGIN\nIDS_NONE, \"x\"\nEND", "x.rc:2: error: unknown name \"IDS_NONE\""},
        {"STRINGTABLE BEGIN\n1, \"x\"\n", "x.rc:3: error: expected a number, found the end of the file"},
        {"MENU m BEGIN MENUITEM \"a\", 1 END\n\nMENU M BEGIN MENUITEM \"b\", 2 END",
         "x.rc:3: error: duplicate MENU M; first defined at x.rc:1"},
        {"MENU m BEGIN\nPOPUP \"&File\" BEGIN\nEND\nEND", "x.rc:2: error: a menu or pop-up needs at least one item"},
        {"MENU m BEGIN MENUITEM \"a\", 1, BOLD END", "x.rc:1: error: expected a menu option (CHECKED, GRAYED, "
                                                    "INACTIVE, MENUBREAK, MENUBARBREAK, HELP)"},
        {"ACCELERATORS a BEGIN\n\"o\", 1, VIRTKEY\nEND",
         "x.rc:2: error: a quoted VIRTKEY key is a capital letter or a digit (\"O\", not \"o\")"},
        {"ACCELERATORS a BEGIN\n\"O\", 1, CONTROL\nEND", "x.rc:2: error: SHIFT and CONTROL need VIRTKEY"},
        {"ACCELERATORS a BEGIN\n\"^1\", 1\nEND", "x.rc:2: error: \"^\" must be followed by a letter"},
        {"ACCELERATORS a BEGIN\n\"OK\", 1\nEND",
         "x.rc:2: error: an accelerator key is one character, or \"^\" and a letter"},
        {"ACCELERATORS a\nBEGIN\nEND", "x.rc:2: error: an accelerator table needs at least one entry"},
        {"DIALOG d 0, 0, 70000, 10 BEGIN END", "x.rc:1: error: 70000 is out of range for a dialog coordinate "
                                               "(-32768 to 32767)"},
        {"DIALOG d 0, 0, 10, 10\nBEGIN\nLABEL \"x\", 1, 0, 0, 1, 1\nEND",
         "x.rc:3: error: expected a control (LTEXT, EDITTEXT, PUSHBUTTON, CONTROL, ...) or END"},
        {"MENU 0 BEGIN MENUITEM \"a\", 1 END", "x.rc:1: error: resource number 0 is out of range (1 to 65535)"},
        {"RCDATA 1 BEGIN 70000 END", "x.rc:1: error: value 70000 does not fit in 2 bytes (add L for 4)"},
        {"#define A B\n#define B A\nRCDATA 1 BEGIN A END", "x.rc:2: error: A is defined in terms of itself"},
        {"#define IDOK 1\n", "x.rc:1: error: IDOK is a built-in name; it needs no #define"},
        {"#include \"ids.h\"\n", "x.rc:1: error: only #define is known here"},
        {"/* not closed\nSTRINGTABLE", "x.rc:1: error: comment not closed with */"},
        {"STRINGTABLE BEGIN 1, \"a\\q\" END", "x.rc:1: error: unknown escape \\q"},
        {"BITMAP PICT1 pict.png", "x.rc:1: error: unexpected character '.'"},
    };
    for (const ErrorCase& c : kCases) {
        SCOPED_TRACE(c.script);
        Compiled r = CompileOne(c.script);
        EXPECT_FALSE(r.ok);
        ASSERT_FALSE(r.result.errors.empty());
        EXPECT_EQ(r.result.errors[0], c.error);
    }
}

TEST(ProgrcErrors, OneRunReportsTheErrorsOfEveryFile) {
    Compiled c = Compile({{"a.rc", "#define ID 1\nSTRINGTABLE BEGIN ID, \"x\" END\nMENU"},
                          {"b.rc", "#define ID 2\nSTRINGTABLE BEGIN 5, \"\" END"}});
    EXPECT_EQ(c.result.errors, (std::vector<std::string>{
                                   "b.rc:1: error: ID defined again with another value; first defined at a.rc:1",
                                   "a.rc:3: error: expected a resource name or number, found the end of the file",
                                   "b.rc:2: error: string 5 is empty; LoadString would find it missing",
                               }));
}

// The command writes the source and its dependencies, or, on an error,
// nothing at all, and says why.
TEST(ProgrcCommand, WritesOutputAndDepfileOrFails) {
    namespace fs = std::filesystem;
    fs::path dir = fs::current_path() / "progrc-command";
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    std::string script = write("good.rc", "STRINGTABLE BEGIN 1, \"One\" END\nBITMAP PICT1 \"p.png\"\n");
    write("p.png", std::string(kPng.begin(), kPng.end()));
    std::string out = (dir / "out.cpp").string(), dep = (dir / "out.d").string();
    std::string errors;
    ASSERT_EQ(RunProgrc({"--symbol", "kTestTable", "--register", "--depfile", dep, "-o", out, script}, &errors), 0)
        << errors;
    std::ifstream source(out);
    std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("const ProgramResourceTable kTestTable = {kResources, 2};"), std::string::npos);
    EXPECT_NE(text.find("RegisterProgramResources(&kTestTable)"), std::string::npos);
    std::ifstream depfile(dep);
    std::string deps((std::istreambuf_iterator<char>(depfile)), std::istreambuf_iterator<char>());
    EXPECT_NE(deps.find(script), std::string::npos);
    EXPECT_NE(deps.find((dir / "p.png").string()), std::string::npos);

    std::string bad = write("bad.rc", "STRINGTABLE BEGIN\n1, \"One\"\n1, \"Two\"\nEND\n");
    errors.clear();
    EXPECT_EQ(RunProgrc({"-o", out, bad}, &errors), 1);
    EXPECT_EQ(errors, bad + ":3: error: duplicate string 1; first defined at " + bad + ":2\n");
    EXPECT_FALSE(fs::exists(out)) << "a stale output is removed";
    errors.clear();
    EXPECT_EQ(RunProgrc({"-o", out, (dir / "none.rc").string()}, &errors), 1);
    EXPECT_NE(errors.find("none.rc: error: cannot read the file"), std::string::npos);
    fs::remove_all(dir);
}

// The tools make the folder of what they write, as the build names files
// in folders that nothing else creates (a build folder's "generated").
TEST(ProgrcCommand, MakesTheFoldersOfItsOutputAndDepfile) {
    namespace fs = std::filesystem;
    fs::path dir = fs::current_path() / "progrc-folders";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string script = (dir / "one.rc").string();
    std::ofstream(script, std::ios::binary) << "STRINGTABLE BEGIN 1, \"One\" END\n";
    std::ofstream(dir / "file", std::ios::binary) << "x";
    struct Case {
        const char* output;
        const char* depfile;
        int answer;
        const char* why;
    };
    const Case kCases[] = {
        {"out.cpp", "out.cpp.d", 0, "the folder exists"},
        {"generated/out.cpp", "generated/out.cpp.d", 0, "one folder to make"},
        {"a/b/generated/out.cpp", "deps/out.d", 0, "several, and another for the depfile"},
        {"file/out.cpp", "out2.d", 1, "a file stands where the folder would be"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string out = (dir / c.output).string(), dep = (dir / c.depfile).string();
        std::string errors;
        EXPECT_EQ(RunProgrc({"--depfile", dep, "-o", out, script}, &errors), c.answer) << errors;
        EXPECT_EQ(fs::exists(out), c.answer == 0);
        EXPECT_EQ(fs::exists(dep), c.answer == 0);
        EXPECT_FALSE(fs::exists(out + ".tmp")) << "no temporary is left behind";
        if (c.answer != 0) {
            EXPECT_NE(errors.find("cannot write the file"), std::string::npos) << errors;
        }
    }
    fs::remove_all(dir);
}
