// dosname.cpp -- mapping DOS names onto the Linux file system.
//
// The program writes names as DOS does: "C:\BOOKS\ACME.DAT", "MORVNTX.INI",
// or a Linux path that it upper-cased ("/HOME/ANN/BOOKS/ACME.DAT"). Each
// part of such a name is looked up in its folder so that the name finds
// the file whatever case the disk holds it in:
//
//   "C:\Books\acme.dat" -> drop "C:" -> "/" "Books" "acme.dat"
//   -> "/" + entry of / matching "Books" -> + entry matching "acme.dat"
//
// An exact match always wins, so two entries that differ only in case are
// each reachable by their own spelling; any other spelling takes the first
// of them in byte order, so the choice never depends on the order of the
// folder. Entries whose UTF-8 names have no Windows-1252 form can only be
// matched exactly (the program cannot spell them otherwise).
//
// There is no search path: a bare name is in the current folder. Opening,
// creating and the meaning of the result are file.cpp's.
#include "win16/kernel/dosname.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "win16/kernel/file.h"
#include "win16/kernel/strings.h"

std::string Utf8FromWin1252String(const char* text) {
    size_t length = strlen(text);
    // One Windows-1252 character becomes at most three UTF-8 bytes.
    std::vector<char> out(length * 3 + 1, '\0');
    Utf8FromWin1252(text, length, out.data(), out.size());
    out.back() = '\0';
    return std::string(out.data());
}

std::string Win1252FromUtf8String(const std::string& text) {
    std::vector<char> out(text.size() + 1, '\0');
    Win1252FromUtf8(text.data(), text.size(), out.data(), out.size());
    out.back() = '\0';
    return std::string(out.data());
}

static bool IsSeparator(char c) { return c == '\\' || c == '/'; }

static bool HasDrive(LPCSTR name) {
    unsigned char first = (unsigned char)name[0];
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    return letter && name[1] == ':';
}

// The parts of a DOS name after its drive, still in Windows-1252.
static std::vector<std::string> SplitDosName(LPCSTR name, bool* absolute) {
    if (HasDrive(name)) {
        name += 2;
    }
    *absolute = IsSeparator(name[0]);
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = name;; ++p) {
        if (*p == '\0' || IsSeparator(*p)) {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
            if (*p == '\0') {
                break;
            }
        } else {
            part += *p;
        }
    }
    return parts;
}

static std::string JoinPath(const std::string& folder, const std::string& part) {
    if (folder.empty()) {
        return part;
    }
    if (folder.back() == '/') {
        return folder + part;
    }
    return folder + "/" + part;
}

static bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (CharUpper1252((BYTE)a[i]) != CharUpper1252((BYTE)b[i])) {
            return false;
        }
    }
    return true;
}

// The entry of `folder` that `part` (Windows-1252) names: the exact name
// when it exists, else the first entry in byte order that equals it
// ignoring case; "" when none does.
static std::string MatchPart(const std::string& folder, const std::string& part) {
    std::string exact = Utf8FromWin1252String(part.c_str());
    struct stat st;
    if (lstat(JoinPath(folder, exact).c_str(), &st) == 0) {
        return exact;
    }
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return "";
    }
    std::string best;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string asWin1252 = Win1252FromUtf8String(name);
        if (Utf8FromWin1252String(asWin1252.c_str()) != name) {
            continue;  // not spellable in Windows-1252
        }
        if (EqualIgnoringCase(asWin1252, part) && (best.empty() || name < best)) {
            best = name;
        }
    }
    closedir(dir);
    return best;
}

static std::string MapParts(std::string path, const std::vector<std::string>& parts) {
    bool folderExists = true;
    for (const std::string& part : parts) {
        if (part == "." || part == "..") {
            path = JoinPath(path, part);
            continue;
        }
        std::string match = folderExists ? MatchPart(path, part) : "";
        if (match.empty()) {
            // Kept as given; nothing below a missing entry can exist.
            folderExists = false;
            match = Utf8FromWin1252String(part.c_str());
        }
        path = JoinPath(path, match);
    }
    return path.empty() ? "." : path;
}

std::string LinuxPathOfDosNameIn(const std::string& folder, LPCSTR dosName) {
    if (dosName == nullptr || dosName[0] == '\0') {
        return "";
    }
    bool absolute = false;
    std::vector<std::string> parts = SplitDosName(dosName, &absolute);
    return MapParts(absolute ? "/" : folder, parts);
}

std::string LinuxPathOfDosName(LPCSTR dosName) { return LinuxPathOfDosNameIn("", dosName); }

bool DosNameHasFolder(LPCSTR dosName) {
    if (dosName == nullptr) {
        return false;
    }
    if (HasDrive(dosName)) {
        return true;
    }
    for (const char* p = dosName; *p != '\0'; ++p) {
        if (IsSeparator(*p)) {
            return true;
        }
    }
    return false;
}

std::string AbsoluteLinuxPath(const std::string& path) {
    std::string whole = path;
    if (whole.empty() || whole[0] != '/') {
        std::vector<char> cwd(4096);
        while (getcwd(cwd.data(), cwd.size()) == nullptr) {
            if (errno != ERANGE) {
                return path;  // no current folder to stand on
            }
            cwd.resize(cwd.size() * 2);
        }
        whole = std::string(cwd.data()) + "/" + whole;
    }
    std::string out;
    size_t i = 0;
    while (i < whole.size()) {
        size_t end = whole.find('/', i);
        if (end == std::string::npos) {
            end = whole.size();
        }
        std::string part = whole.substr(i, end - i);
        if (!part.empty() && part != ".") {
            out += "/" + part;
        }
        i = end + 1;
    }
    return out.empty() ? "/" : out;
}

bool MapDosPath(LPCSTR dosName, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) {
        return false;
    }
    out[0] = '\0';
    std::string path = LinuxPathOfDosName(dosName);
    if (path.empty() || path.size() + 1 > outSize) {
        return false;
    }
    memcpy(out, path.c_str(), path.size() + 1);
    return true;
}
