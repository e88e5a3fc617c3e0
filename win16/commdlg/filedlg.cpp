// filedlg.cpp -- GetOpenFileName and GetSaveFileName: the Open and Save As
// dialogs over the Linux file system.
//
// The dialog is built in memory as a DLGTEMPLATE (dlgtemplate.h) in the
// Windows 3.1 layout and run by the dialog manager with the standard
// controls:
//
//   File Name: [edit]         Directories: /home/ann        [  OK  ]
//   [file list       ]        [folder list      ]           [Cancel]
//   List Files of Type:       Drives:
//   [type combo      ]        [drive combo      ]
//
// The file list holds the regular files of the current folder whose names
// match the chosen type's patterns ("*.DAT;*.TXT"), ignoring case as DOS
// does, so "*.DAT" lists "books.dat". The folder list holds the current
// path from "/" down, then its subfolders, indented by depth; a double
// click (or OK while it has the focus) moves there. The drive combo holds
// "/" and the home folder. Names that start with "." are hidden, as hidden
// files are on DOS. Names are UTF-8 on disk and Windows-1252 here; a name
// that Windows-1252 cannot spell is not listed, because the path the
// program would get back could not reach it.
//
// OK takes the typed text: a pattern becomes the list's filter, a folder is
// entered, anything else is the chosen file, resolved in the current folder
// through the DOS-name rules (so "BOOKS" with the default extension "DAT"
// finds "books.dat"), then checked against the OFN_ flags with a message box
// (path must exist, file must exist, create prompt, overwrite prompt). The
// answer is the Linux path in Windows-1252 text.
//
// Left out: hooks, custom templates, the read-only check box (the program
// always hides it), multiple selection, custom filters, Help and Network.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win16/commdlg/commdlg.h"
#include "win16/kernel/dosname.h"
#include "win16/kernel/memory.h"
#include "win16/kernel/strings.h"
#include "win16/standin/faults.h"
#include "win16/user/dlgtemplate.h"
#include "win16/user/user.h"

namespace {

enum class DialogKind : uint8_t { Open, Save };

DWORD gLastError = 0;

struct FileType {
    std::string description;            // Windows-1252
    std::vector<std::string> patterns;  // upper case, Windows-1252
};

struct FileDialog {
    DialogKind kind = DialogKind::Open;
    LPOPENFILENAME ofn = nullptr;
    std::vector<FileType> types;
    int type = 0;                        // index into types
    std::vector<std::string> patterns;   // what the file list shows now
    std::string folder;                  // Linux path, UTF-8, absolute
    std::vector<std::string> folderPaths;  // folder list item data -> path
    std::vector<std::string> drives;       // drive combo item -> path
    std::string chosen;                  // Linux path, UTF-8, when OK ended it
};

FileDialog* gDialog = nullptr;  // the dialog running now (they are modal)

// --- texts ---------------------------------------------------------------------

const char kNoPath[] = "%s\nThis folder does not exist.\nCheck the path and try again.";
const char kNoFile[] = "%s\nThis file cannot be found.\nCheck the file name and try again.";
const char kBadName[] = "%s\nThis is not a valid file name.";
const char kCreate[] = "%s\nThis file does not exist.\n\nCreate the file?";
const char kReplace[] = "%s\nThis file already exists.\n\nReplace the existing file?";

std::string Win(const std::string& utf8) { return Win1252FromUtf8String(utf8); }
std::string Utf8(const std::string& win) { return Utf8FromWin1252String(win.c_str()); }

int Ask(HWND dialog, const char* format, const std::string& name, UINT style) {
    std::string text = format;
    size_t at = text.find("%s");
    text.replace(at, 2, name);
    char title[128];
    GetWindowText(dialog, title, sizeof title);
    return MessageBox(dialog, text.c_str(), title, style);
}

// --- names and patterns --------------------------------------------------------

std::string Upper(std::string s) {
    for (char& c : s) c = (char)CharUpper1252((BYTE)c);
    return s;
}

// DOS wildcards over upper-cased names: "*" any run, "?" one character;
// "*.*" matches every name, with or without a dot.
bool MatchPattern(const char* p, const char* n) {
    for (; *p; ++p, ++n) {
        if (*p == '*') {
            while (p[1] == '*') ++p;
            if (!p[1]) return true;
            for (const char* s = n; *s; ++s) {
                if (MatchPattern(p + 1, s)) return true;
            }
            return MatchPattern(p + 1, "");
        }
        if (!*n) return false;
        if (*p != '?' && *p != *n) return false;
    }
    return *n == 0;
}

bool MatchesAny(const std::vector<std::string>& patterns, const std::string& win1252Name) {
    std::string name = Upper(win1252Name);
    for (const std::string& p : patterns) {
        if (p == "*.*" || MatchPattern(p.c_str(), name.c_str())) return true;
    }
    return false;
}

std::vector<std::string> SplitPatterns(const std::string& spec) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= spec.size()) {
        size_t end = spec.find(';', start);
        if (end == std::string::npos) end = spec.size();
        std::string p = spec.substr(start, end - start);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (!p.empty()) out.push_back(Upper(p));
        start = end + 1;
    }
    return out;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// A name Windows-1252 spells exactly, so the path handed back reaches it.
bool Spellable(const std::string& utf8, std::string* win) {
    *win = Win(utf8);
    return Utf8(*win) == utf8;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Characters DOS and Windows refuse in a name, and control characters.
bool ValidLeaf(const std::string& win1252) {
    if (win1252.empty() || win1252 == "." || win1252 == "..") return false;
    for (char c : win1252) {
        if ((BYTE)c < 0x20 || std::strchr("\"*?<>|:", c)) return false;
    }
    return true;
}

std::vector<FileType> ParseFilter(LPCSTR filter) {
    std::vector<FileType> types;
    if (!filter) return types;
    // Bounded by the caller's "" terminator; a filter is a few pairs.
    for (const char* p = filter; *p;) {
        FileType t;
        t.description = p;
        p += std::strlen(p) + 1;
        t.patterns = SplitPatterns(p);
        p += std::strlen(p) + (*p ? 1 : 0);
        if (t.patterns.empty()) t.patterns.push_back("*.*");
        types.push_back(t);
    }
    return types;
}

std::string CurrentFolder() {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return "/";
    return buffer;
}

// --- the template --------------------------------------------------------------

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr WORD kStaticId = 0xFFFF;

DialogTemplate FileDialogTemplate(const char* caption) {
    DialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 36, 24, 264, 134, "", "",
                     caption, 8, "MS Sans Serif", {}};
    t.items = {
        {6, 6, 76, 9, kStaticId, kChild | SS_LEFT, "STATIC", "File &Name:"},
        {6, 16, 90, 12, FILEDLG_NAME_EDIT, kChild | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, "EDIT", ""},
        {6, 32, 90, 68, FILEDLG_FILE_LIST,
         kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS, "LISTBOX", ""},
        {110, 6, 92, 9, kStaticId, kChild | SS_LEFT, "STATIC", "&Directories:"},
        {110, 18, 92, 9, FILEDLG_FOLDER_TEXT, kChild | SS_LEFTNOWORDWRAP | SS_NOPREFIX, "STATIC", ""},
        {110, 32, 92, 68, FILEDLG_FOLDER_LIST,
         kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS, "LISTBOX", ""},
        {6, 104, 90, 9, kStaticId, kChild | SS_LEFT, "STATIC", "List Files of &Type:"},
        {6, 114, 90, 60, FILEDLG_TYPE_COMBO, kChild | WS_BORDER | WS_TABSTOP | CBS_DROPDOWNLIST, "COMBOBOX", ""},
        {110, 104, 92, 9, kStaticId, kChild | SS_LEFT, "STATIC", "Dri&ves:"},
        {110, 114, 92, 60, FILEDLG_DRIVE_COMBO, kChild | WS_BORDER | WS_TABSTOP | CBS_DROPDOWNLIST, "COMBOBOX", ""},
        {208, 6, 50, 14, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, "BUTTON", "OK"},
        {208, 24, 50, 14, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, "BUTTON", "Cancel"},
    };
    return t;
}

// --- filling the lists ---------------------------------------------------------

struct Entry {
    std::string win;   // the name as shown
    bool folder;
};

std::vector<Entry> ReadFolder(const std::string& folder) {
    std::vector<Entry> out;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::string win;
        if (!Spellable(e->d_name, &win)) continue;
        std::string path = folder == "/" ? "/" + std::string(e->d_name) : folder + "/" + e->d_name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        out.push_back({win, S_ISDIR(st.st_mode)});
    }
    closedir(dir);
    std::sort(out.begin(), out.end(),
              [](const Entry& a, const Entry& b) { return lstrcmpi(a.win.c_str(), b.win.c_str()) < 0; });
    return out;
}

void FillFiles(FileDialog* d, HWND dialog) {
    HWND list = GetDlgItem(dialog, FILEDLG_FILE_LIST);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const Entry& e : ReadFolder(d->folder)) {
        if (!e.folder && MatchesAny(d->patterns, e.win)) SendMessage(list, LB_ADDSTRING, 0, (LPARAM)e.win.c_str());
    }
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

int AddFolderItem(FileDialog* d, HWND list, int depth, const std::string& name, const std::string& path) {
    std::string text(depth * 2, ' ');
    text += name;
    int index = (int)SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text.c_str());
    d->folderPaths.push_back(path);
    SendMessage(list, LB_SETITEMDATA, (WPARAM)index, (LPARAM)(d->folderPaths.size() - 1));
    return index;
}

void FillFolders(FileDialog* d, HWND dialog) {
    HWND list = GetDlgItem(dialog, FILEDLG_FOLDER_LIST);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    d->folderPaths.clear();
    // The path from "/" down to the current folder, one level per item.
    int current = AddFolderItem(d, list, 0, "/", "/");
    int depth = 0;
    std::string path;
    size_t start = 1;
    while (start < d->folder.size()) {
        size_t end = d->folder.find('/', start);
        if (end == std::string::npos) end = d->folder.size();
        std::string part = d->folder.substr(start, end - start);
        path += "/" + part;
        current = AddFolderItem(d, list, ++depth, Win(part), path);
        start = end + 1;
    }
    for (const Entry& e : ReadFolder(d->folder)) {
        if (!e.folder) continue;
        std::string sub = (d->folder == "/" ? "" : d->folder) + "/" + Utf8(e.win);
        AddFolderItem(d, list, depth + 1, e.win, sub);
    }
    SendMessage(list, LB_SETCURSEL, (WPARAM)current, 0);
    // The parent, the current folder and its subfolders in view.
    SendMessage(list, LB_SETTOPINDEX, (WPARAM)(current > 0 ? current - 1 : 0), 0);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    SetDlgItemText(dialog, FILEDLG_FOLDER_TEXT, Win(d->folder).c_str());
}

void FillDrives(FileDialog* d, HWND dialog) {
    HWND combo = GetDlgItem(dialog, FILEDLG_DRIVE_COMBO);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    d->drives.clear();
    d->drives.push_back("/");
    const char* home = std::getenv("HOME");
    std::string win;
    if (home && home[0] == '/' && std::strcmp(home, "/") != 0 && IsFolder(home) && Spellable(home, &win)) {
        d->drives.push_back(AbsoluteLinuxPath(home));
    }
    int chosen = 0;
    for (size_t i = 0; i < d->drives.size(); ++i) {
        SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)Win(d->drives[i]).c_str());
        const std::string& p = d->drives[i];
        if (i > 0 && (d->folder == p || d->folder.rfind(p + "/", 0) == 0)) chosen = (int)i;
    }
    SendMessage(combo, CB_SETCURSEL, (WPARAM)chosen, 0);
}

// The folder's canonical path, so ".." typed or listed never piles up.
std::string CanonicalFolder(const std::string& folder) {
    char* real = realpath(folder.c_str(), nullptr);
    std::string out = real ? real : AbsoluteLinuxPath(folder);
    std::free(real);
    return out;
}

void MoveToFolder(FileDialog* d, HWND dialog, const std::string& folder) {
    // FIXME: a folder whose own path Windows-1252 cannot spell is shown
    // and handed back with "?" in its name.
    d->folder = CanonicalFolder(folder);
    FillFolders(d, dialog);
    FillFiles(d, dialog);
    FillDrives(d, dialog);
}

std::string PatternText(const std::vector<std::string>& patterns) {
    std::string text;
    for (const std::string& p : patterns) {
        if (!text.empty()) text += ";";
        std::string lower = p;
        for (char& c : lower) c = (char)CharLower1252((BYTE)c);
        text += lower;
    }
    return text;
}

// --- choosing --------------------------------------------------------------------

std::string EditText(HWND dialog) {
    char buffer[1024];
    GetDlgItemText(dialog, FILEDLG_NAME_EDIT, buffer, sizeof buffer);
    std::string s = buffer;
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void ShowPattern(FileDialog* d, HWND dialog) {
    SetDlgItemText(dialog, FILEDLG_NAME_EDIT, PatternText(d->patterns).c_str());
    SendDlgItemMessage(dialog, FILEDLG_NAME_EDIT, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
}

// A typed pattern: the folder part (if any) is entered, the rest filters.
void TakePattern(FileDialog* d, HWND dialog, const std::string& typed) {
    size_t sep = typed.find_last_of("\\/");
    if (sep != std::string::npos) {
        std::string folderPart = typed.substr(0, sep + 1);
        std::string path = LinuxPathOfDosNameIn(d->folder, folderPart.c_str());
        if (!IsFolder(path)) {
            Ask(dialog, kNoPath, folderPart, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        d->folder = CanonicalFolder(path);
        FillFolders(d, dialog);
        FillDrives(d, dialog);
    }
    d->patterns = SplitPatterns(sep == std::string::npos ? typed : typed.substr(sep + 1));
    FillFiles(d, dialog);
    ShowPattern(d, dialog);
}

bool HasExtension(const std::string& leaf) { return leaf.find('.') != std::string::npos; }

// The checks of the OFN_ flags, each with its message; true to accept.
bool AcceptFile(FileDialog* d, HWND dialog, const std::string& path, const std::string& shown) {
    DWORD flags = d->ofn->Flags;
    bool exists = IsFile(path);
    if (d->kind == DialogKind::Open) {
        if (!exists && (flags & OFN_CREATEPROMPT)) {
            return Ask(dialog, kCreate, shown, MB_YESNO | MB_ICONQUESTION) == IDYES;
        }
        if (!exists && (flags & OFN_FILEMUSTEXIST)) {
            Ask(dialog, kNoFile, shown, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        return true;
    }
    if (exists && (flags & OFN_OVERWRITEPROMPT)) {
        return Ask(dialog, kReplace, shown, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }
    return true;
}

void ChooseTyped(FileDialog* d, HWND dialog) {
    std::string typed = EditText(dialog);
    if (typed.empty()) return;
    if (HasWildcard(typed)) return TakePattern(d, dialog, typed);
    std::string path = LinuxPathOfDosNameIn(d->folder, typed.c_str());
    if (IsFolder(path)) {
        MoveToFolder(d, dialog, path);
        ShowPattern(d, dialog);
        return;
    }
    std::string folder = CanonicalFolder(ParentOf(path));
    std::string leafWin = Win(LeafOf(path));
    // OFN_FILEMUSTEXIST implies OFN_PATHMUSTEXIST, as on Windows.
    bool pathMustExist = (d->ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0;
    if (pathMustExist && !IsFolder(folder)) {
        Ask(dialog, kNoPath, typed, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!ValidLeaf(leafWin)) {
        Ask(dialog, kBadName, typed, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    LPCSTR ext = d->ofn->lpstrDefExt;
    if (ext && *ext && !HasExtension(leafWin)) {
        std::string withExt = leafWin + "." + std::string(ext).substr(0, 3);
        path = LinuxPathOfDosNameIn(folder, withExt.c_str());
    } else {
        path = LinuxPathOfDosNameIn(folder, leafWin.c_str());
    }
    path = AbsoluteLinuxPath(path);
    if (IsFolder(path)) {
        MoveToFolder(d, dialog, path);
        ShowPattern(d, dialog);
        return;
    }
    if (!AcceptFile(d, dialog, path, Win(path))) return;
    d->chosen = path;
    EndDialog(dialog, IDOK);
}

void EnterSelectedFolder(FileDialog* d, HWND dialog) {
    HWND list = GetDlgItem(dialog, FILEDLG_FOLDER_LIST);
    int index = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index < 0) return;
    size_t item = (size_t)SendMessage(list, LB_GETITEMDATA, (WPARAM)index, 0);
    if (item >= d->folderPaths.size()) return;
    std::string target = d->folderPaths[item];
    MoveToFolder(d, dialog, target);
    SetFocus(GetDlgItem(dialog, FILEDLG_FOLDER_LIST));
}

void FileSelected(HWND dialog) {
    HWND list = GetDlgItem(dialog, FILEDLG_FILE_LIST);
    int index = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    if (index < 0) return;
    char name[512];
    if (SendMessage(list, LB_GETTEXTLEN, (WPARAM)index, 0) >= (LRESULT)sizeof name) return;
    SendMessage(list, LB_GETTEXT, (WPARAM)index, (LPARAM)name);
    SetDlgItemText(dialog, FILEDLG_NAME_EDIT, name);
}

void TypeChosen(FileDialog* d, HWND dialog) {
    int index = (int)SendDlgItemMessage(dialog, FILEDLG_TYPE_COMBO, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= (int)d->types.size()) return;
    d->type = index;
    std::string typed = EditText(dialog);
    d->patterns = d->types[(size_t)index].patterns;
    FillFiles(d, dialog);
    // A name the person typed stays; a pattern gives way to the new one.
    if (typed.empty() || HasWildcard(typed)) ShowPattern(d, dialog);
}

void DriveChosen(FileDialog* d, HWND dialog) {
    int index = (int)SendDlgItemMessage(dialog, FILEDLG_DRIVE_COMBO, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= (int)d->drives.size()) return;
    MoveToFolder(d, dialog, d->drives[(size_t)index]);
}

void OkPressed(FileDialog* d, HWND dialog) {
    // OK while the folder list has the focus enters the selected folder.
    if (GetFocus() == GetDlgItem(dialog, FILEDLG_FOLDER_LIST)) return EnterSelectedFolder(d, dialog);
    ChooseTyped(d, dialog);
}

BOOL Command(FileDialog* d, HWND dialog, WPARAM id, WORD code) {
    switch (id) {
    case IDOK: OkPressed(d, dialog); return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    case FILEDLG_FILE_LIST:
        if (code == LBN_SELCHANGE) FileSelected(dialog);
        if (code == LBN_DBLCLK) {
            FileSelected(dialog);
            ChooseTyped(d, dialog);
        }
        return TRUE;
    case FILEDLG_FOLDER_LIST:
        if (code == LBN_DBLCLK) EnterSelectedFolder(d, dialog);
        return TRUE;
    case FILEDLG_TYPE_COMBO:
        if (code == CBN_SELCHANGE) TypeChosen(d, dialog);
        return TRUE;
    case FILEDLG_DRIVE_COMBO:
        if (code == CBN_SELCHANGE) DriveChosen(d, dialog);
        return TRUE;
    }
    return FALSE;
}

BOOL InitDialog(FileDialog* d, HWND dialog) {
    HWND combo = GetDlgItem(dialog, FILEDLG_TYPE_COMBO);
    for (const FileType& t : d->types) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)t.description.c_str());
    SendMessage(combo, CB_SETCURSEL, (WPARAM)d->type, 0);
    MoveToFolder(d, dialog, d->folder);
    const char* initial = d->ofn->lpstrFile;
    if (initial && *initial && !DosNameHasFolder(initial)) {
        SetDlgItemText(dialog, FILEDLG_NAME_EDIT, initial);
    } else if (initial && *initial) {
        SetDlgItemText(dialog, FILEDLG_NAME_EDIT, Win(LeafOf(LinuxPathOfDosName(initial))).c_str());
    } else {
        ShowPattern(d, dialog);
    }
    return TRUE;  // the focus goes to the first tab stop: the name
}

BOOL FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialog* d = gDialog;
    if (!d) return FALSE;
    switch (message) {
    case WM_INITDIALOG: return InitDialog(d, dialog);
    case WM_COMMAND: return Command(d, dialog, wParam, HIWORD(lParam));
    }
    return FALSE;
}

// --- the call --------------------------------------------------------------------

std::string StartFolder(LPOPENFILENAME ofn) {
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
        std::string p = LinuxPathOfDosName(ofn->lpstrInitialDir);
        if (IsFolder(p)) return AbsoluteLinuxPath(p);
    }
    if (ofn->lpstrFile && *ofn->lpstrFile && DosNameHasFolder(ofn->lpstrFile)) {
        std::string p = ParentOf(LinuxPathOfDosName(ofn->lpstrFile));
        if (IsFolder(p)) return AbsoluteLinuxPath(p);
    }
    return AbsoluteLinuxPath(CurrentFolder());
}

DWORD CheckRequest(LPOPENFILENAME ofn) {
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) return CDERR_STRUCTSIZE;
    if (ofn->Flags & OFN_ENABLEHOOK) return CDERR_NOHOOK;
    if (ofn->Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) return CDERR_NOTEMPLATE;
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) return CDERR_INITIALIZATION;
    return 0;
}

// Writes the chosen path into the caller's buffers; the error when they
// are too small (the size needed then goes in the first word of lpstrFile,
// as Windows does).
DWORD HandBack(FileDialog* d) {
    LPOPENFILENAME ofn = d->ofn;
    std::string full = Win(d->chosen);
    if (full.size() + 1 > ofn->nMaxFile) {
        if (ofn->nMaxFile >= 2) {
            WORD need = (WORD)std::min<size_t>(full.size() + 1, 0xFFFF);
            ofn->lpstrFile[0] = (char)(need & 0xFF);
            ofn->lpstrFile[1] = (char)(need >> 8);
        }
        return FNERR_BUFFERTOOSMALL;
    }
    std::memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
    size_t leaf = full.find_last_of('/') + 1;
    size_t dot = full.find('.', leaf);
    ofn->nFileOffset = (UINT)leaf;
    ofn->nFileExtension = (UINT)(dot == std::string::npos ? full.size() : dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        lstrcpyn(ofn->lpstrFileTitle, full.c_str() + leaf, (int)std::min<DWORD>(ofn->nMaxFileTitle, 0x7FFF));
    }
    ofn->nFilterIndex = (DWORD)d->type + 1;
    LPCSTR ext = ofn->lpstrDefExt;
    bool different = ext && *ext && (dot == std::string::npos || lstrcmpi(full.c_str() + dot + 1, ext) != 0);
    if (different) ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    else ofn->Flags &= ~OFN_EXTENSIONDIFFERENT;
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) {
        // Windows leaves the current folder where the person went.
        (void)chdir(ParentOf(d->chosen).c_str());
    }
    return 0;
}

BOOL RunFileDialog(LPOPENFILENAME ofn, DialogKind kind, const char* callName) {
    gLastError = 0;
    if (ShouldFailCall(callName)) {
        gLastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    if ((gLastError = CheckRequest(ofn)) != 0) return FALSE;
    if (gDialog) {
        gLastError = CDERR_DIALOGFAILURE;  // one file dialog at a time
        return FALSE;
    }
    FileDialog d;
    d.kind = kind;
    d.ofn = ofn;
    d.types = ParseFilter(ofn->lpstrFilter);
    if (d.types.empty()) d.types.push_back({"", {"*.*"}});
    if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= d.types.size()) d.type = (int)ofn->nFilterIndex - 1;
    d.patterns = d.types[(size_t)d.type].patterns;
    d.folder = StartFolder(ofn);

    const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : (kind == DialogKind::Open ? "Open" : "Save As");
    HGLOBAL block = NewDialogTemplateBlock(FileDialogTemplate(title));
    if (!block) {
        gLastError = CDERR_MEMALLOCFAILURE;
        return FALSE;
    }

    gDialog = &d;
    int answer = DialogBoxIndirectParam(ofn->hInstance, block, ofn->hwndOwner, FileDialogProc, 0);
    gDialog = nullptr;
    GlobalFree(block);

    if (answer == -1) {
        gLastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    if (answer != IDOK) return FALSE;  // Cancel: no error
    gLastError = HandBack(&d);
    return gLastError == 0;
}

}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, DialogKind::Open, "GetOpenFileName"); }

BOOL GetSaveFileName(LPOPENFILENAME ofn) { return RunFileDialog(ofn, DialogKind::Save, "GetSaveFileName"); }

DWORD CommDlgExtendedError() { return gLastError; }
