// dlgdir.cpp -- DlgDirList and DlgDirSelect: a dialog's list of files,
// folders and drives, and the choice read back from it.
//
// DlgDirList, as Windows does it: a folder in the path pattern changes
// the current folder first (the process's own, as the DOS current
// directory was), and the pattern's buffer keeps only the file part (where
// that fits in the pattern's own length: Win16 gives no buffer size); a
// pattern without wildcards that names a folder lists that folder's "*.*". The list box is emptied
// and filled through LB_DIR; the static shows the current folder. A folder
// that cannot be entered changes nothing and answers 0.
//
// DlgDirSelect reads the selected entry back ready to join to a path:
// "[name]" gives "name\", "[-c-]" gives "c:", a file its name. It answers
// TRUE for a folder or a drive, FALSE for a file or no selection (the
// buffer then unchanged). Win16 gives no buffer size: it is taken to hold
// OFS_MAXPATHNAME bytes, and a longer name is cut there.
//
// What LB_DIR lists, and in which order, is listbox.cpp's.
#include <unistd.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "win16/kernel/dosname.h"
#include "win16/kernel/file.h"
#include "win16/user/menuint.h"

namespace {

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool IsFolder(const std::string& linuxPath) {
    struct stat st{};
    return !linuxPath.empty() && stat(linuxPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits spec into the folder to enter ("" for the current one) and the
// file pattern.
void SplitSpec(const std::string& spec, std::string* folder, std::string* pattern) {
    if (!HasWildcard(spec) && IsFolder(LinuxPathOfDosName(spec.c_str()))) {
        *folder = spec;
        *pattern = "*.*";
        return;
    }
    size_t cut = spec.find_last_of("\\/:");
    *folder = cut == std::string::npos ? std::string() : spec.substr(0, cut + 1);
    *pattern = cut == std::string::npos ? spec : spec.substr(cut + 1);
    if (pattern->empty()) *pattern = "*.*";
}

std::string CurrentFolderText() {
    std::string cwd(4096, '\0');
    if (!getcwd(cwd.data(), cwd.size())) return std::string();
    cwd.resize(std::strlen(cwd.c_str()));
    return Win1252FromUtf8String(cwd);
}

}  // namespace

int DlgDirList(HWND dialog, LPSTR pathSpec, int listBoxId, int staticId, UINT attributes) {
    if (!IsWindow(dialog)) return 0;
    std::string spec = (pathSpec && *pathSpec) ? pathSpec : "*.*";
    std::string folder, pattern;
    SplitSpec(spec, &folder, &pattern);
    if (!folder.empty()) {
        // A drive alone ("C:") maps to no path: the current folder stays.
        std::string path = LinuxPathOfDosName(folder.c_str());
        if (!path.empty() && chdir(path.c_str()) != 0) return 0;
    }
    // The buffer's size is not given: the file part goes back only where
    // it fits in the path's own length. A bare folder name shorter than
    // "*.*" (such as "..") is left as it was.
    if (pathSpec && pattern.size() <= spec.size() && *pathSpec) {
        std::memcpy(pathSpec, pattern.c_str(), pattern.size() + 1);
    }
    if (listBoxId) {
        HWND list = GetDlgItem(dialog, listBoxId);
        if (!list) return 0;
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        SendMessage(list, LB_DIR, (WPARAM)(attributes & ~DDL_POSTMSGS), (LPARAM)pattern.c_str());
        InvalidateRect(list, nullptr, TRUE);
    }
    if (staticId) SetDlgItemText(dialog, staticId, CurrentFolderText().c_str());
    return 1;
}

BOOL DlgDirSelect(HWND dialog, LPSTR buffer, int listBoxId) {
    HWND list = GetDlgItem(dialog, listBoxId);
    if (!list) return FALSE;
    LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) return FALSE;
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, (WPARAM)sel, 0);
    if (length == LB_ERR || length < 0) return FALSE;
    std::string text((size_t)length + 1, '\0');
    SendMessage(list, LB_GETTEXT, (WPARAM)sel, (LPARAM)text.data());
    text.resize(std::strlen(text.c_str()));
    BOOL isFolder = FALSE;
    if (text.size() == 5 && text[0] == '[' && text[1] == '-' && text[3] == '-' && text[4] == ']') {
        text = std::string(1, text[2]) + ":";
        isFolder = TRUE;
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2) + "\\";
        isFolder = TRUE;
    }
    if (buffer) {
        size_t n = text.size() < OFS_MAXPATHNAME - 1 ? text.size() : OFS_MAXPATHNAME - 1;
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    return isFolder;
}
