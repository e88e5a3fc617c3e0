// The settings file MORVNTX.INI: the seven machine settings written back
// at start-up, the data file's name, and the command line.
#include "tests/app/startuptest.h"

namespace {

using namespace startuptest;

// Each test puts text in the settings file, runs the program's reading code and compares globals
// or the rewritten file. LoadSettings alone fills SettingsFonts, and ReadSettings alone sets
// DataFilePath and DataFileNamed, so a test may call just one of them.
class SettingsTest : public StartUpTest {
protected:
    std::string Settings() { return ReadFileText(SettingsFilePath()); }
    void WriteSettings(const std::string& text) { WriteFileText(SettingsFilePath(), text); }
    // Builds the argc and argv that a C main receives: {"books"} becomes "morvntx", "books" and a
    // closing null, with a count of 2 that leaves the null out.
    void ReadWithArguments(std::vector<std::string> words) {
        words.insert(words.begin(), "morvntx");
        std::vector<char*> argv;
        // The pointers are taken only after the insert, which may move the strings and leave
        // earlier pointers dangling.
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ReadSettings((int)words.size(), argv.data());
    }
};

TEST_F(SettingsTest, FirstStartWritesTheSevenDefaultsAndNoDataFile) {
    LoadSettings();
    ReadWithArguments({});
    std::string text = Settings();
    for (const char* line : {"[MORVNTX]", "Port=COM1", "DataFontName=Helv", "DataFontSize=8", "LabelFontName=Helv",
                             "LabelFontSize=8", "SystemFontName=System", "SystemFontSize=12"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    }
    // The first letters are left off so that the search would find both "datafile" and "dataFile".
    EXPECT_EQ(text.find("atafile"), std::string::npos) << "no data file key before one is opened";
    EXPECT_EQ(DataFilePath[0], 0);
    EXPECT_EQ(DataFileNamed, 0);
    EXPECT_STREQ(SettingsFonts[2].faceName, "System");
    EXPECT_EQ(SettingsFonts[2].points, 12);

    std::strcpy(DataFilePath, "C:\\BOOKS\\ACME.DAT");
    WriteDataFileSetting();
    EXPECT_NE(Settings().find("dataFile=C:\\BOOKS\\ACME.DAT"), std::string::npos);
    // Emptied so that the path checked below can only have come from the file.
    DataFilePath[0] = 0;
    ReadWithArguments({});
    EXPECT_STREQ(DataFilePath, "C:\\BOOKS\\ACME.DAT") << "read back under either spelling of the key";
    EXPECT_EQ(DataFileNamed, 1);
}

TEST_F(SettingsTest, OverLongValueIsCutTo255Characters) {
    std::string longName(300, 'F');
    WriteSettings("[MORVNTX]\nDataFontName=" + longName + "\ndatafile=" + std::string(400, 'D') + "\n");
    LoadSettings();
    ReadWithArguments({});
    EXPECT_EQ(std::strlen(SettingsFonts[0].faceName), 255u);
    // The newline right after the 255th F makes this fail if the 300-character value was left in
    // the file.
    EXPECT_NE(Settings().find("DataFontName=" + std::string(255, 'F') + "\n"), std::string::npos)
        << "written back as read";
    EXPECT_EQ(std::strlen(DataFilePath), 255u);
}

TEST_F(SettingsTest, OtherSectionsAndOwnValuesAreKept) {
    WriteSettings("; the person's note\n[Other]\nkey=value\n\n[MORVNTX]\nPort=COM2\nLabelFontName=Arial\n");
    LoadSettings();
    std::string text = Settings();
    // One search across three lines, so the note, the section and its key must stay together and
    // in order.
    EXPECT_NE(text.find("; the person's note\n[Other]\nkey=value\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Port=COM2"), std::string::npos);
    // A default added beside the person's own COM2 would pass the check above but fail here.
    EXPECT_EQ(text.find("Port=COM1"), std::string::npos);
    EXPECT_STREQ(SettingsFonts[1].faceName, "Arial");
}

struct SizeCase {
    const char* why;
    const char* value;
    int16_t points;
};

// The first row uses 10 because it differs from the default 8, which shows that the value is
// really read.
const SizeCase kSizeCases[] = {
    {"a size is read as a number", "10", 10},
    {"not a number: the default", "big", 8},
    {"0 would make no text: the default", "0", 8},
    {"negative: the default", "-6", 8},
    {"absurdly large: the default", "900", 8},
};

TEST_F(SettingsTest, FontSizesThatMakeNoReadableFontFallBackToTheDefault) {
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.why);
        WriteSettings(std::string("[MORVNTX]\nDataFontSize=") + c.value + "\n");
        LoadSettings();
        EXPECT_EQ(SettingsFonts[0].points, c.points);
    }
}

struct CommandLineCase {
    const char* why;
    // For "" the key is still written, with nothing after the equals sign.
    const char* settingsFile;  // "datafile" of the settings; "" none
    std::vector<std::string> arguments;
    const char* path;
    int16_t named;
};

// Must stay above the table, which copies it: these objects are initialised in the order they are
// defined.
const std::string kTooLong(300, 'n');

const CommandLineCase kCommandLineCases[] = {
    {"a name without any dot gets .DAT, its case kept", "OLD.DAT", {"books"}, "books.DAT", 1},
    {"a name with an extension is used as it stands", "OLD.DAT", {"Books.mvx"}, "Books.mvx", 1},
    {"a dot in a folder counts: used unchanged", "OLD.DAT", {"my.folder/books"}, "my.folder/books", 1},
    {"an empty first argument changes nothing", "OLD.DAT", {""}, "OLD.DAT", 1},
    {"no argument: the settings' name", "OLD.DAT", {}, "OLD.DAT", 1},
    {"an argument while the settings name nothing is opened too", "", {"books"}, "books.DAT", 1},
    {"a name too long for the path is not cut into another name", "OLD.DAT", {kTooLong}, "OLD.DAT", 1},
    {"too long, and the settings name nothing: nothing named", "", {kTooLong}, "", 0},
};

TEST_F(SettingsTest, CommandLineReplacesTheSettingsDataFile) {
    for (const CommandLineCase& c : kCommandLineCases) {
        SCOPED_TRACE(c.why);
        WriteSettings(std::string("[MORVNTX]\ndatafile=") + c.settingsFile + "\n");
        // The row before leaves its path and a 1 here, which would spoil the last row's expected
        // "" and 0.
        DataFilePath[0] = 0;
        DataFileNamed = 0;
        ReadWithArguments(c.arguments);
        EXPECT_STREQ(DataFilePath, c.path);
        EXPECT_EQ(DataFileNamed, c.named);
    }
}

}  // namespace
