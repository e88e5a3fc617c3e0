// profile.cpp -- the profile calls over INI files in the Windows directory.
//
// WIN.INI and private profiles named without a folder live in the "Windows
// directory": $XDG_CONFIG_HOME/morvantix, or ~/.config/morvantix when that
// variable is unset or not an absolute path. The folder is made on the
// first write, never by a read. A private profile named with a folder goes
// through the DOS-name mapping, and so does the bare name inside the
// Windows directory ("morvntx.ini" is found as "MORVNTX.INI").
//
// Reproduced: section and key names ignore case; values are trimmed of
// blanks and of one pair of enclosing quotes; lines starting with ";" are
// comments; the first of two equal sections or keys is the one read. A
// string read answers its length without the NUL, size - 1 when it was cut.
// A null key lists the section's keys, each ending in a NUL, the list in a
// second NUL; cut, it ends in two NULs and answers size - 2. A missing
// file, section or key answers the default. GetProfileInt reads the
// leading decimal digits (16-bit, wrapping as Win16 does): a value without
// digits is 0, an empty value the default. Writing a null key deletes the
// section, a null text deletes the key; a null section writes nothing.
//
// Where WIN.INI lacks an [intl] key, GetProfileString and GetProfileInt
// answer the UK settings of Windows 3.1 (kUkIntl below) in place of the
// caller's default.
//
// Writing keeps every other line byte for byte (comments, blank lines,
// order, the case of keys, line endings); the changed line keeps the key as
// the file spelt it. New lines take the file's line ending (CR LF for a new
// file). The new file is written beside the old, flushed, and renamed over
// it, so a crash leaves the old file or the new one, never a torn one.
// Sections, keys and texts that hold a line break, a key holding "=", and
// a section holding "]" are refused: they would write other lines than the
// one asked for.
//
// Text is Windows-1252 in the files, as the program writes it.
#include "win16/kernel/profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win16/kernel/dosname.h"
#include "win16/kernel/strings.h"
#include "win16/standin/faults.h"

namespace {

// --- the UK [intl] settings -----------------------------------------------
struct IntlDefault {
    const char* key;
    const char* value;
};

// Windows 3.1 set up for the United Kingdom: day-month-year with "/", a
// 24-hour clock with leading zeros (the morning and afternoon texts kept
// for programs that show a 12-hour clock), "£" first, "-£1" when negative,
// "," for thousands and "." for decimals, metric measures. iDayLzero,
// iMonLzero and iCentury say what sShortDate says, for programs that read
// the date format in that form.
const IntlDefault kUkIntl[] = {
    {"sLanguage", "eng"},
    {"sCountry", "United Kingdom"},
    {"iCountry", "44"},
    {"sList", ","},
    {"iMeasure", "0"},
    {"iTime", "1"},
    {"iTLZero", "1"},
    {"sTime", ":"},
    {"s1159", "AM"},
    {"s2359", "PM"},
    {"iDate", "1"},
    {"sDate", "/"},
    {"sShortDate", "dd/MM/yyyy"},
    {"sLongDate", "dd MMMM yyyy"},
    {"iDayLzero", "1"},
    {"iMonLzero", "1"},
    {"iCentury", "1"},
    {"sCurrency", "\xA3"},
    {"iCurrency", "0"},
    {"iCurrDigits", "2"},
    {"iNegCurr", "1"},
    {"sThousand", ","},
    {"sDecimal", "."},
    {"iDigits", "2"},
    {"iLZero", "1"},
};

// --- names ------------------------------------------------------------------
bool EqualIgnoringCase(const std::string& a, const char* b) {
    size_t n = strlen(b);
    if (a.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (CharUpper1252((BYTE)a[i]) != CharUpper1252((BYTE)b[i])) {
            return false;
        }
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool HoldsAny(LPCSTR text, const char* characters) {
    return text != nullptr && strpbrk(text, characters) != nullptr;
}

// --- the file in memory -------------------------------------------------------
struct IniLine {
    std::string text;    // without its line ending
    std::string ending;  // "\r\n", "\n", or "" for a last line without one
};

struct IniFile {
    std::vector<IniLine> lines;
};

// The section named on a "[name]" line.
bool SectionOfLine(const IniLine& line, std::string* name) {
    std::string text = Trim(line.text);
    if (text.empty() || text[0] != '[') {
        return false;
    }
    size_t close = text.find(']');
    *name = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// The key and value of a "key=value" line; comments and other lines have
// none.
bool KeyOfLine(const IniLine& line, std::string* key, std::string* value) {
    std::string text = Trim(line.text);
    if (text.empty() || text[0] == ';' || text[0] == '[') {
        return false;
    }
    size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    *key = Trim(text.substr(0, equals));
    if (key->empty()) {
        return false;
    }
    if (value != nullptr) {
        std::string v = Trim(text.substr(equals + 1));
        if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) {
            v = v.substr(1, v.size() - 2);
        }
        *value = v;
    }
    return true;
}

// Where a section's lines run: header is its "[name]" line, end the first
// line after it that is not its own.
struct SectionSpan {
    int header;  // -1 when the section is missing
    int end;
};

SectionSpan FindSection(const IniFile& ini, LPCSTR section) {
    int count = (int)ini.lines.size();
    std::string name;
    for (int i = 0; i < count; ++i) {
        if (SectionOfLine(ini.lines[i], &name) && EqualIgnoringCase(name, section)) {
            int end = i + 1;
            while (end < count && !SectionOfLine(ini.lines[end], &name)) ++end;
            return {i, end};
        }
    }
    return {-1, -1};
}

int FindKey(const IniFile& ini, SectionSpan span, LPCSTR key, std::string* value) {
    std::string name;
    for (int i = span.header + 1; i < span.end; ++i) {
        if (KeyOfLine(ini.lines[i], &name, value) && EqualIgnoringCase(name, key)) {
            return i;
        }
    }
    return -1;
}

enum class IniRead { Read, Missing, Unreadable };

IniRead ReadIniFile(const std::string& path, IniFile* ini) {
    ini->lines.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? IniRead::Missing : IniRead::Unreadable;
    }
    std::string bytes;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return IniRead::Unreadable;
        }
        bytes.append(chunk, (size_t)n);
    }
    close(fd);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t newline = bytes.find('\n', start);
        IniLine line;
        if (newline == std::string::npos) {
            line.text = bytes.substr(start);
            start = bytes.size();
        } else {
            line.text = bytes.substr(start, newline - start);
            line.ending = "\n";
            start = newline + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.ending = "\r" + line.ending;
        }
        ini->lines.push_back(line);
    }
    return IniRead::Read;
}

std::string NewlineOf(const IniFile& ini) {
    for (const IniLine& line : ini.lines) {
        if (!line.ending.empty()) return line.ending;
    }
    return "\r\n";
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (size_t)n;
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Replaces the file at path with bytes: a temporary file in the same
// folder, flushed, then renamed over the old one. A link is followed, so
// the file it names is the one replaced.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    std::string target = path;
    char resolved[PATH_MAX];
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) {
        target = resolved;
    }
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string temp = target + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool WriteIniFile(const std::string& path, const IniFile& ini) {
    std::string bytes;
    for (const IniLine& line : ini.lines) {
        bytes += line.text;
        bytes += line.ending;
    }
    return ReplaceFile(path, bytes);
}

// --- where the files are ------------------------------------------------------
std::string WindowsFolder() {
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        return std::string(config) + "/morvantix";
    }
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        struct passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : "/";
    }
    return std::string(home) + "/.config/morvantix";
}

// Makes the Windows directory (and any folder above it) when missing;
// private to the user, as configuration folders are.
bool MakeWindowsFolder() {
    std::string folder = WindowsFolder();
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

std::string ProfilePath(LPCSTR fileName) {
    if (fileName == nullptr || fileName[0] == '\0') {
        return "";
    }
    if (DosNameHasFolder(fileName)) {
        return LinuxPathOfDosName(fileName);
    }
    return LinuxPathOfDosNameIn(WindowsFolder(), fileName);
}

const char kWinIni[] = "WIN.INI";

// --- answers ------------------------------------------------------------------
int CopyText(const std::string& text, LPSTR buffer, int size) {
    int length = (int)text.size();
    if (length > size - 1) {
        length = size - 1;
    }
    memcpy(buffer, text.data(), (size_t)length);
    buffer[length] = '\0';
    return length;
}

// The keys as NUL-ended strings and a final NUL; cut to the buffer, the
// last string is cut and two NULs end the list.
int CopyKeyList(const std::vector<std::string>& keys, LPSTR buffer, int size) {
    std::string list;
    for (const std::string& key : keys) {
        list += key;
        list += '\0';
    }
    if ((int)list.size() + 1 <= size) {
        memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        if (list.empty() && size >= 2) buffer[1] = '\0';
        return (int)list.size();
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    memcpy(buffer, list.data(), (size_t)(size - 2));
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::vector<std::string> KeysOf(const IniFile& ini, SectionSpan span) {
    std::vector<std::string> keys;
    std::string key;
    for (int i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        if (KeyOfLine(ini.lines[i], &key, nullptr)) keys.push_back(key);
    }
    return keys;
}

// The value of section/key in the file at path (a null key is not asked
// here); false when the file, the section or the key is missing.
bool FindValue(const std::string& path, LPCSTR section, LPCSTR key, std::string* value) {
    IniFile ini;
    if (path.empty() || section == nullptr || ReadIniFile(path, &ini) != IniRead::Read) {
        return false;
    }
    SectionSpan span = FindSection(ini, section);
    return span.header >= 0 && FindKey(ini, span, key, value) >= 0;
}

bool FindIntlDefault(LPCSTR section, LPCSTR key, std::string* value) {
    if (section == nullptr || key == nullptr || !EqualIgnoringCase("intl", section)) {
        return false;
    }
    for (const IntlDefault& row : kUkIntl) {
        if (EqualIgnoringCase(row.key, key)) {
            *value = row.value;
            return true;
        }
    }
    return false;
}

int ReadString(const std::string& path, LPCSTR section, LPCSTR key, LPCSTR defaultText,
               LPSTR buffer, int size, bool winIni) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    if (section == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    if (key == nullptr) {
        IniFile ini;
        SectionSpan span = {-1, -1};
        if (!path.empty() && ReadIniFile(path, &ini) == IniRead::Read) {
            span = FindSection(ini, section);
        }
        return CopyKeyList(KeysOf(ini, span), buffer, size);
    }
    std::string value;
    if (FindValue(path, section, key, &value) || (winIni && FindIntlDefault(section, key, &value))) {
        return CopyText(value, buffer, size);
    }
    return CopyText(defaultText != nullptr ? defaultText : "", buffer, size);
}

UINT ParseProfileInt(const std::string& value, int defaultValue) {
    if (value.empty()) {
        return (UINT)defaultValue;
    }
    UINT result = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        result = (UINT)(result * 10 + (UINT)(c - '0'));
    }
    return result;
}

UINT ReadInt(const std::string& path, LPCSTR section, LPCSTR key, int defaultValue, bool winIni) {
    std::string value;
    if (key != nullptr && (FindValue(path, section, key, &value) ||
                           (winIni && FindIntlDefault(section, key, &value)))) {
        return ParseProfileInt(value, defaultValue);
    }
    return (UINT)defaultValue;
}

// --- writing --------------------------------------------------------------------
void EndLastLine(IniFile* ini) {
    if (!ini->lines.empty() && ini->lines.back().ending.empty()) {
        ini->lines.back().ending = NewlineOf(*ini);
    }
}

// The section's last key line; its header when it has no keys. Blank lines
// and comments after it are taken to belong to what follows.
int LastKeyLine(const IniFile& ini, SectionSpan span) {
    std::string key;
    int last = span.header;
    for (int i = span.header + 1; i < span.end; ++i) {
        if (KeyOfLine(ini.lines[i], &key, nullptr)) last = i;
    }
    return last;
}

// Sets key=text: the key's line is rewritten in place, a new key goes after
// the section's last key, a new section at the end after a blank line.
// false when nothing needs writing.
bool SetKey(IniFile* ini, LPCSTR section, LPCSTR key, LPCSTR text) {
    std::string newline = NewlineOf(*ini);
    SectionSpan span = FindSection(*ini, section);
    if (span.header < 0) {
        EndLastLine(ini);
        if (!ini->lines.empty() && !Trim(ini->lines.back().text).empty()) {
            ini->lines.push_back({"", newline});
        }
        ini->lines.push_back({std::string("[") + section + "]", newline});
        ini->lines.push_back({std::string(key) + "=" + text, newline});
        return true;
    }
    std::string value;
    int at = FindKey(*ini, span, key, &value);
    if (at >= 0) {
        if (value == text) {
            return false;  // the line already says so, however it is spaced
        }
        std::string spelt;
        KeyOfLine(ini->lines[at], &spelt, nullptr);
        ini->lines[at].text = spelt + "=" + text;
        return true;
    }
    int after = LastKeyLine(*ini, span);
    if (ini->lines[after].ending.empty()) {
        ini->lines[after].ending = newline;
    }
    ini->lines.insert(ini->lines.begin() + after + 1, {std::string(key) + "=" + text, newline});
    return true;
}

bool DeleteKey(IniFile* ini, LPCSTR section, LPCSTR key) {
    SectionSpan span = FindSection(*ini, section);
    if (span.header < 0) {
        return false;
    }
    bool changed = false;
    int at;
    while ((at = FindKey(*ini, span, key, nullptr)) >= 0) {
        ini->lines.erase(ini->lines.begin() + at);
        --span.end;
        changed = true;
    }
    return changed;
}

// Drops the section's header through its last key; the blank lines and
// comments after that stay, as they set off or describe the next section.
bool DeleteSection(IniFile* ini, LPCSTR section) {
    SectionSpan span = FindSection(*ini, section);
    if (span.header < 0) {
        return false;
    }
    int last = LastKeyLine(*ini, span);
    ini->lines.erase(ini->lines.begin() + span.header, ini->lines.begin() + last + 1);
    return true;
}

BOOL WriteString(const char* callName, LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
    if (ShouldFailCall(callName)) {
        return FALSE;
    }
    if (section == nullptr) {
        // Nothing is cached, so the flush that Windows does here is done.
        return key == nullptr && text == nullptr;
    }
    if (HoldsAny(section, "\r\n]") || HoldsAny(key, "\r\n=") || HoldsAny(text, "\r\n") ||
        (key != nullptr && (Trim(key).empty() || key[0] == ';' || key[0] == '['))) {
        return FALSE;
    }
    if (!DosNameHasFolder(fileName) && !MakeWindowsFolder()) {
        return FALSE;
    }
    std::string path = ProfilePath(fileName);
    if (path.empty()) {
        return FALSE;
    }
    IniFile ini;
    if (ReadIniFile(path, &ini) == IniRead::Unreadable) {
        return FALSE;  // a file we cannot read is never replaced
    }
    bool changed;
    if (key == nullptr) {
        changed = DeleteSection(&ini, section);
    } else if (text == nullptr) {
        changed = DeleteKey(&ini, section, key);
    } else {
        changed = SetKey(&ini, section, key, text);
    }
    return !changed || WriteIniFile(path, ini);
}

}  // namespace

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
    return ReadString(ProfilePath(kWinIni), section, key, defaultText, buffer, size, true);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return ReadInt(ProfilePath(kWinIni), section, key, defaultValue, true);
}

int GetIntlDefault(LPCSTR key, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    std::string value;
    return CopyText(FindIntlDefault("intl", key, &value) ? value : std::string(), buffer, size);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR text) {
    return WriteString("WriteProfileString", section, key, text, kWinIni);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                            int size, LPCSTR fileName) {
    return ReadString(ProfilePath(fileName), section, key, defaultText, buffer, size, false);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
    return ReadInt(ProfilePath(fileName), section, key, defaultValue, false);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
    return WriteString("WritePrivateProfileString", section, key, text, fileName);
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    MakeWindowsFolder();
    std::string folder = Win1252FromUtf8String(WindowsFolder());
    if (buffer == nullptr || folder.size() + 1 > size) {
        return (UINT)(folder.size() + 1);  // the size the buffer needs
    }
    memcpy(buffer, folder.c_str(), folder.size() + 1);
    return (UINT)folder.size();
}
