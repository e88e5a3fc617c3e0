// settings.cpp -- the machine settings in MORVNTX.INI, section [MORVNTX].
//
//   key             default   kept in
//   datafile        ""        DataFilePath (read only; written on open),
//                             unless the command line names a file
//   Port            "COM1"    nothing (the dialler reads it again)
//   DataFontName    "Helv"    SettingsFonts[0]
//   DataFontSize    "8"
//   LabelFontName   "Helv"    SettingsFonts[1]
//   LabelFontSize   "8"
//   SystemFontName  "System"  SettingsFonts[2]
//   SystemFontSize  "12"
//
// Every setting but the data file is read and written straight back, so
// the first start makes the file with the defaults for the person to edit.
// Values are read into 255-character buffers; a longer value is cut. The
// profile calls keep every other section and line of the file.
//
// Everything else about a company lives in its data file.
#include <cstring>

#include "app/framework.h"
#include "data/datafile.h"
#include "win16/win16.h"

SettingsFont SettingsFonts[3] = {{"Helv", 8}, {"Helv", 8}, {"System", 12}};

namespace {

const char kSettingsFile[] = "MORVNTX.INI";
const char kSettingsSection[] = "MORVNTX";

// A point size that cannot make a readable font (0, negative, absurd or
// not a number) falls back to the default, so a mistyped settings file
// never leaves the windows without text.
constexpr int kLeastPoints = 4;
constexpr int kMostPoints = 72;

struct FontSetting {
    const char* nameKey;
    const char* nameDefault;
    const char* sizeKey;
    const char* sizeDefault;
    int16_t points;
};

const FontSetting kFontSettings[3] = {
    {"DataFontName", "Helv", "DataFontSize", "8", 8},
    {"LabelFontName", "Helv", "LabelFontSize", "8", 8},
    {"SystemFontName", "System", "SystemFontSize", "12", 12},
};

void LoadFontSetting(const FontSetting& setting, SettingsFont* font) {
    ReadWriteSetting(setting.nameKey, font->faceName, setting.nameDefault);
    char size[kSettingMax + 1];
    ReadWriteSetting(setting.sizeKey, size, setting.sizeDefault);
    int points = (int)GetPrivateProfileInt(kSettingsSection, setting.sizeKey, setting.points, kSettingsFile);
    if (points < kLeastPoints || points > kMostPoints) points = setting.points;
    font->points = (int16_t)points;
}

// Whether the name holds a "." anywhere (a folder's counts too).
bool HasDot(const char* name) { return std::strchr(name, '.') != nullptr; }

}  // namespace

void ReadWriteSetting(const char* key, char* buffer, const char* fallback) {
    GetPrivateProfileString(kSettingsSection, key, fallback, buffer, kSettingMax + 1, kSettingsFile);
    WritePrivateProfileString(kSettingsSection, key, buffer, kSettingsFile);
}

void LoadSettings() {
    char port[kSettingMax + 1];
    ReadWriteSetting("Port", port, "COM1");
    for (int i = 0; i < 3; ++i) LoadFontSetting(kFontSettings[i], &SettingsFonts[i]);
}

void ReadSettings(int argc, char** argv) {
    char path[kSettingMax + 1];
    GetPrivateProfileString(kSettingsSection, "datafile", "", path, sizeof path, kSettingsFile);
    if (path[0] != 0) {
        std::memcpy(DataFilePath, path, std::strlen(path) + 1);
        DataFileNamed = 1;
    }
    // A name on the command line is the file to open, whether or not the
    // settings name one. Its letters are kept as given: on this file
    // system they tell files apart.
    if (argc < 2 || argv == nullptr || argv[1] == nullptr || argv[1][0] == 0) return;
    // A name too long for the path is not cut (that would name another
    // file): the settings' name stays.
    size_t length = std::strlen(argv[1]);
    size_t extension = HasDot(argv[1]) ? 0 : 4;  // ".DAT"
    if (length + extension >= sizeof DataFilePath) return;
    std::memcpy(DataFilePath, argv[1], length + 1);
    if (extension != 0) std::strcat(DataFilePath, ".DAT");
    DataFileNamed = 1;
}

void WriteDataFileSetting() {
    WritePrivateProfileString(kSettingsSection, "dataFile", DataFilePath, kSettingsFile);
}
