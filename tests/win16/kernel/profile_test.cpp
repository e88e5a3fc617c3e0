// Conformance tests of the KERNEL profile calls over INI files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "win16/kernel/profile.h"
#include "win16/standin/faults.h"

namespace {

namespace fs = std::filesystem;

// A fresh configuration folder for each test; the Windows directory is
// its "morvantix" folder, made only when a test asks for it.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        std::string pattern = (fs::temp_directory_path() / "mvtx-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        const char* old = getenv("XDG_CONFIG_HOME");
        hadConfig_ = old != nullptr;
        if (hadConfig_) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
        windows_ = folder_ / "config" / "morvantix";
    }
    void TearDown() override {
        ClearInjectedFaults();
        if (hadConfig_) {
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(folder_);
    }
    void WriteIni(const std::string& name, const std::string& bytes) {
        fs::create_directories(windows_);
        std::ofstream(windows_ / name, std::ios::binary) << bytes;
    }
    std::string ReadIni(const std::string& name) {
        std::ifstream in(windows_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
    fs::path windows_;
    bool hadConfig_ = false;
    std::string oldConfig_;
};

const char kSettings[] =
    "; machine settings\r\n"
    "[Sales]\r\n"
    "  Port = COM2  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Empty=\r\n"
    "Number=42abc\r\n"
    "Negative=-5\r\n"
    "Big=70000\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "\r\n"
    "[Keys]\r\n"
    "Alpha=1\r\n"
    "; not a key\r\n"
    "Beta=2\r\n"
    "Gamma=3\r\n"
    "[sales]\r\n"
    "Later=hidden\r\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* defaultText;
    int size;
    const char* text;
    int result;
    const char* why;
};

const ReadCase kReads[] = {
    {"SALES", "port", "", 80, "COM2", 4, "names ignore case; values are trimmed"},
    {"Sales", "Quoted", "", 80, "  padded  ", 10, "a pair of quotes is dropped, not what they hold"},
    {"Sales", "Port", "", 3, "CO", 2, "a cut value answers size - 1"},
    {"Sales", "Port", "", 1, "", 0, "a buffer of one holds only the NUL"},
    {"Sales", "Missing", "dflt", 80, "dflt", 4, "a missing key answers the default"},
    {"Nowhere", "Port", "dflt", 80, "dflt", 4, "so does a missing section"},
    {"Sales", "Missing", "default", 4, "def", 3, "a default is cut like a value"},
    {"Sales", "Missing", nullptr, 80, "", 0, "a null default is empty"},
    {"Sales", "Empty", "x", 80, "", 0, "an empty value is still a value"},
    {"Sales", "Dup", "", 80, "first", 5, "the first of two equal keys"},
    {"Sales", "Later", "no", 80, "no", 2, "the second of two equal sections is not read"},
    {"Keys", "; not a key", "no", 80, "no", 2, "a comment is no key"},
};

TEST_F(ProfileTest, GetPrivateProfileStringAnswers) {
    WriteIni("settings.ini", kSettings);
    for (const ReadCase& c : kReads) {
        SCOPED_TRACE(c.why);
        char buffer[80];
        memset(buffer, 0xB0, sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.defaultText, buffer, c.size,
                                          "SETTINGS.INI"),
                  c.result);
        EXPECT_STREQ(buffer, c.text);
    }
}

struct IntCase {
    const char* key;
    UINT value;
    const char* why;
};

const IntCase kInts[] = {
    {"Number", 42, "the leading digits"},
    {"Port", 0, "no digits is 0"},
    {"Negative", 0, "a sign is not a digit"},
    {"Big", 70000 & 0xFFFF, "16 bits, wrapping"},
    {"Empty", 7, "an empty value answers the default"},
    {"Missing", 7, "a missing key answers the default"},
};

TEST_F(ProfileTest, GetPrivateProfileIntReadsLeadingDigits) {
    WriteIni("settings.ini", kSettings);
    for (const IntCase& c : kInts) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(GetPrivateProfileInt("sales", c.key, 7, "settings.ini"), c.value);
    }
    EXPECT_EQ(GetPrivateProfileInt("sales", "Missing", -1, "settings.ini"), 0xFFFFu);
}

TEST_F(ProfileTest, MissingFileAnswersDefaultsAndMakesNothing) {
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("MORVNTX", "Port", "COM1", buffer, 16, "MORVNTX.INI"), 4);
    EXPECT_STREQ(buffer, "COM1");
    EXPECT_EQ(GetPrivateProfileInt("MORVNTX", "DataFontSize", 8, "MORVNTX.INI"), 8u);
    EXPECT_FALSE(fs::exists(windows_)) << "reading makes no folder";
}

struct ListCase {
    const char* section;
    int size;
    std::string bytes;  // what the buffer holds up to the answer's end
    int result;
    const char* why;
};

const ListCase kLists[] = {
    {"keys", 80, std::string("Alpha\0Beta\0Gamma\0\0", 18), 17, "NUL after each key, one more at the end"},
    {"Keys", 10, std::string("Alpha\0Be\0\0", 10), 8, "cut: two NULs end it, size - 2"},
    {"Keys", 2, std::string("\0\0", 2), 0, "cut to nothing"},
    {"Nowhere", 80, std::string("\0\0", 2), 0, "a missing section lists nothing"},
};

TEST_F(ProfileTest, NullKeyListsTheKeys) {
    WriteIni("settings.ini", kSettings);
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.why);
        char buffer[80];
        memset(buffer, 0xB0, sizeof buffer);
        EXPECT_EQ(GetPrivateProfileString(c.section, nullptr, "dflt", buffer, c.size, "settings.ini"),
                  c.result);
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes);
    }
}

const char kBefore[] =
    "; Morvantix\r\n"
    "[MORVNTX]\r\n"
    "datafile=C:\\OLD.DAT\r\n"
    "  Port = COM2 \r\n"
    "\r\n"
    "; fonts\r\n"
    "[Fonts]\r\n"
    "Data=Helv\r\n"
    "\r\n";

struct WriteCase {
    const char* section;
    const char* key;
    const char* text;
    const char* after;
    const char* why;
};

const WriteCase kWrites[] = {
    {"morvntx", "dataFile", "C:\\NEW.DAT",
     "; Morvantix\r\n[MORVNTX]\r\ndatafile=C:\\NEW.DAT\r\n  Port = COM2 \r\n\r\n"
     "; fonts\r\n[Fonts]\r\nData=Helv\r\n\r\n",
     "one line changes; the key keeps the file's spelling"},
    {"MORVNTX", "Modem", "ATZ",
     "; Morvantix\r\n[MORVNTX]\r\ndatafile=C:\\OLD.DAT\r\n  Port = COM2 \r\nModem=ATZ\r\n\r\n"
     "; fonts\r\n[Fonts]\r\nData=Helv\r\n\r\n",
     "a new key follows the section's last line, before its blank lines"},
    {"Colours", "Back", "1",
     "; Morvantix\r\n[MORVNTX]\r\ndatafile=C:\\OLD.DAT\r\n  Port = COM2 \r\n\r\n"
     "; fonts\r\n[Fonts]\r\nData=Helv\r\n\r\n[Colours]\r\nBack=1\r\n",
     "a new section goes at the end"},
    {"MORVNTX", "port", nullptr,
     "; Morvantix\r\n[MORVNTX]\r\ndatafile=C:\\OLD.DAT\r\n\r\n"
     "; fonts\r\n[Fonts]\r\nData=Helv\r\n\r\n",
     "a null text deletes the key"},
    {"morvntx", nullptr, nullptr,
     "; Morvantix\r\n\r\n; fonts\r\n[Fonts]\r\nData=Helv\r\n\r\n",
     "a null key deletes the section, keeping the blank line after it"},
    {"MORVNTX", "Missing", nullptr, kBefore, "deleting a missing key changes nothing"},
    {"Nowhere", nullptr, nullptr, kBefore, "deleting a missing section changes nothing"},
    {"MORVNTX", "Port", "COM2", kBefore, "writing the value the file holds changes nothing"},
};

TEST_F(ProfileTest, WritingKeepsEveryOtherLine) {
    for (const WriteCase& c : kWrites) {
        SCOPED_TRACE(c.why);
        WriteIni("MORVNTX.INI", kBefore);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.text, "morvntx.ini"));
        EXPECT_EQ(ReadIni("MORVNTX.INI"), c.after);
    }
    EXPECT_EQ(fs::directory_iterator(windows_)->path().filename(), "MORVNTX.INI")
        << "no temporary file is left behind";
}

struct NewLineCase {
    const char* before;
    const char* after;
    const char* why;
};

const NewLineCase kNewLines[] = {
    {"[A]\nx=1\n", "[A]\nx=1\ny=2\n", "a file of LF lines gets LF lines"},
    {"[A]\r\nx=1", "[A]\r\nx=1\r\ny=2\r\n", "a last line without an ending gets one"},
    {"", "[A]\r\ny=2\r\n", "an empty file gets CR LF lines"},
    {"[B]\nz=0", "[B]\nz=0\n\n[A]\ny=2\n", "a new section after a blank line"},
};

TEST_F(ProfileTest, NewLinesTakeTheFilesLineEnding) {
    for (const NewLineCase& c : kNewLines) {
        SCOPED_TRACE(c.why);
        WriteIni("x.ini", c.before);
        EXPECT_TRUE(WritePrivateProfileString("A", "y", "2", "X.INI"));
        EXPECT_EQ(ReadIni("x.ini"), c.after);
    }
}

TEST_F(ProfileTest, FirstWriteMakesTheWindowsDirectory) {
    EXPECT_TRUE(WritePrivateProfileString("MORVNTX", "Port", "COM1", "MORVNTX.INI"));
    EXPECT_EQ(ReadIni("MORVNTX.INI"), "[MORVNTX]\r\nPort=COM1\r\n");
    EXPECT_TRUE(WriteProfileString("windows", "device", "PDF,PDF,FILE:"));
    EXPECT_EQ(ReadIni("WIN.INI"), "[windows]\r\ndevice=PDF,PDF,FILE:\r\n");
    char buffer[80];
    EXPECT_EQ(GetProfileString("Windows", "Device", ",,,", buffer, 80), 13);
    EXPECT_STREQ(buffer, "PDF,PDF,FILE:");
    EXPECT_EQ(GetWindowsDirectory(buffer, 80), strlen(windows_.c_str()));
    EXPECT_STREQ(buffer, windows_.c_str());
    EXPECT_EQ(GetWindowsDirectory(buffer, 4), strlen(windows_.c_str()) + 1) << "the size needed";
}

TEST_F(ProfileTest, PrivateProfileWithAPathGoesThroughDosNames) {
    fs::create_directories(folder_ / "Sub");
    std::ofstream(folder_ / "Sub" / "my.Ini", std::ios::binary) << "[s]\nk=v\n";
    std::string dosName = (folder_ / "SUB" / "MY.INI").string();
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 8, dosName.c_str()), 1);
    EXPECT_STREQ(buffer, "v");
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "w", dosName.c_str()));
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buffer, 8, dosName.c_str()), 1);
    EXPECT_STREQ(buffer, "w");
    EXPECT_FALSE(fs::exists(folder_ / "SUB")) << "the existing file was written";
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "w", "C:\\NOWHERE\\X.INI"))
        << "folders named by the program are not made";
}

struct RefusedWriteCase {
    const char* section;
    const char* key;
    const char* text;
    const char* why;
};

const RefusedWriteCase kRefused[] = {
    {"MORVNTX", "datafile", "C:\\A.DAT\r\n[Evil]\r\nx=1", "a text holding a line break"},
    {"MORVNTX", "data\nfile", "x", "a key holding a line break"},
    {"MORVNTX", "a=b", "x", "a key holding ="},
    {"MOR]VNTX", "k", "x", "a section holding ]"},
    {"MORVNTX", "; k", "x", "a key that reads as a comment"},
};

TEST_F(ProfileTest, WritesThatWouldMakeOtherLinesAreRefused) {
    for (const RefusedWriteCase& c : kRefused) {
        SCOPED_TRACE(c.why);
        WriteIni("MORVNTX.INI", kBefore);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.text, "MORVNTX.INI"));
        EXPECT_EQ(ReadIni("MORVNTX.INI"), kBefore);
    }
    FailNextCalls("WritePrivateProfileString", 1);
    EXPECT_FALSE(WritePrivateProfileString("MORVNTX", "Port", "COM4", "MORVNTX.INI"));
    EXPECT_EQ(ReadIni("MORVNTX.INI"), kBefore) << "an injected failure writes nothing";
    FailNextCalls("WriteProfileString", 1);
    EXPECT_FALSE(WriteProfileString("windows", "device", "x"));
    EXPECT_FALSE(fs::exists(windows_ / "WIN.INI"));
}

struct IntlCase {
    const char* section;
    const char* key;
    const char* text;
    const char* why;
};

// WIN.INI below sets only sCurrency and sThousand (to empty).
const IntlCase kIntl[] = {
    {"intl", "sCurrency", "\x80", "WIN.INI's own value wins"},
    {"intl", "sThousand", "", "an empty value in WIN.INI is kept"},
    {"INTL", "sDecimal", ".", "a missing key answers the UK setting"},
    {"intl", "sdate", "/", "keys ignore case"},
    {"intl", "sShortDate", "dd/MM/yyyy", "day, month, year"},
    {"intl", "s1159", "AM", "the morning text"},
    {"intl", "sNotAKey", "caller", "a key Windows does not have answers the caller's default"},
    {"windows", "sDecimal", "caller", "other sections have no UK settings"},
};

TEST_F(ProfileTest, IntlAnswersUkSettingsWhereWinIniLacksThem) {
    char buffer[16];
    EXPECT_EQ(GetProfileString("intl", "sCurrency", "$", buffer, 4), 1) << "no WIN.INI at all";
    EXPECT_STREQ(buffer, "\xA3");
    EXPECT_EQ(GetProfileInt("intl", "iCountry", 1), 44u);

    WriteIni("WIN.INI", "[intl]\r\nsCurrency=\x80\r\nsThousand=\r\n");
    for (const IntlCase& c : kIntl) {
        SCOPED_TRACE(c.why);
        memset(buffer, 0xB0, sizeof buffer);
        GetProfileString(c.section, c.key, "caller", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text);
    }
    const IntCase ints[] = {
        {"iDate", 1, "day-month-year"},   {"iCurrency", 0, "the symbol first"},
        {"iNegCurr", 1, "minus, symbol, digits"}, {"iCurrDigits", 2, "pence"},
        {"iMeasure", 0, "metric"},        {"iLZero", 1, "0.5, not .5"},
        {"iTime", 1, "a 24-hour clock"},  {"iDayLzero", 1, "two-digit days"},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(GetProfileInt("intl", c.key, 99), c.value);
    }
    EXPECT_EQ(GetPrivateProfileInt("intl", "iCountry", 1, "OTHER.INI"), 1u)
        << "private profiles have no UK settings";
}

}  // namespace
