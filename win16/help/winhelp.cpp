// winhelp.cpp -- WinHelp: finding the help file, reading it, and telling
// the help window what to show.
//
// Every command but HELP_QUIT reads the file afresh, so a help file that
// was rebuilt is seen at once; a file that cannot be read is reported and
// leaves the help window as it was. The name the caller gives is used as
// given when it has a folder part; a bare name is looked for beside the
// executable only (never in the current folder or along a path), because
// the help file is installed with the program.
#include <cstdio>

#include "win16/help/viewer.h"
#include "win16/kernel/strings.h"
#include "win16/kernel/system.h"
#include "win16/standin/faults.h"
#include "win16/user/user.h"

namespace {

constexpr char kCaption[] = "Help";

std::string& FolderOverride() {
    static std::string folder;
    return folder;
}

bool HasFolderPart(const char* name) {
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') return true;
    }
    return false;
}

std::string ExecutableFolder() {
    char path[1024];
    int n = GetModuleFileName(GetProgramInstance(), path, sizeof path);
    std::string s(path, n > 0 ? (size_t)n : 0);
    size_t slash = s.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : s.substr(0, slash);
}

std::string HelpFilePath(const char* name) {
    if (HasFolderPart(name)) return name;
    std::string folder = FolderOverride().empty() ? ExecutableFolder() : FolderOverride();
    return folder + "/" + name;
}

void Report(HWND owner, const char* format, const char* name) {
    char text[512];
    std::snprintf(text, sizeof text, format, name);
    MessageBox(owner, text, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

// The file's fault in words; the person's work is never at stake.
const char* FaultText(HelpFileErr err) {
    switch (err) {
    case HelpFileErr::NotFound:
        return "Cannot find the help file %s. It belongs in the program's folder. Help is not available.";
    case HelpFileErr::ReadFailed: return "The help file %s cannot be read. Help is not available.";
    default: return "The help file %s is damaged and cannot be shown. Help is not available.";
    }
}

bool ReadNamedFile(HWND owner, const char* name, std::string* path, HelpFile* file) {
    *path = HelpFilePath(name);
    HelpFileErr err = LoadHelpFile(path->c_str(), file);
    if (err == HelpFileErr::None) return true;
    Report(owner, FaultText(err), name);
    return false;
}

HWND DialogOwner(HWND window) {
    HWND viewer = GetHelpViewerWindow();
    return viewer ? viewer : window;
}

BOOL ShowContext(HWND window, const char* name, const HelpFile& file, const std::string& path, DWORD context) {
    int topic = FindHelpTopicByContext(file, context);
    if (topic >= 0) {
        ShowHelpTopic(file, path, topic);
        return TRUE;
    }
    Report(window, "The help file %s has no topic for this window. Its Contents are shown instead.", name);
    ShowHelpTopic(file, path, HelpContentsTopic(file));
    return FALSE;
}

BOOL ShowHelpOnHelp(HWND window, const char* name, const HelpFile& file, const std::string& path) {
    if (file.helpOnHelpTopic == kHelpNoTopic) {
        Report(window, "The help file %s has no page on using Help.", name);
        return FALSE;
    }
    ShowHelpTopic(file, path, file.helpOnHelpTopic);
    return TRUE;
}

// One topic with that keyword shows it; several show the first.
BOOL ShowKey(HWND window, const char* name, const HelpFile& file, const std::string& path, const char* key) {
    std::vector<int> topics = FindHelpTopicsByKeyword(file, key);
    if (topics.empty()) {
        Report(window, "The help file %s has no topic for that keyword.", name);
        return FALSE;
    }
    ShowHelpTopic(file, path, topics.front());
    return TRUE;
}

// One topic with exactly that keyword shows it; several are listed in the
// Search dialog; otherwise the dialog opens with the key typed in.
BOOL ShowPartialKey(HWND window, const HelpFile& file, const std::string& path, const char* key) {
    std::vector<int> topics = FindHelpTopicsByKeyword(file, key);
    if (topics.size() == 1) {
        ShowHelpTopic(file, path, topics.front());
        return TRUE;
    }
    HelpSearchStart start = topics.empty() ? HelpSearchStart::KeywordOnly : HelpSearchStart::TopicsListed;
    int topic = RunHelpSearch(DialogOwner(window), file, key, start);
    if (topic >= 0) ShowHelpTopic(file, path, topic);
    return TRUE;
}

}  // namespace

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, LPARAM data) {
    if (command == HELP_QUIT) {
        CloseHelpViewer();
        return TRUE;
    }
    if (ShouldFailCall("WinHelp")) return FALSE;
    if (command != HELP_CONTEXT && command != HELP_CONTENTS && command != HELP_HELPONHELP &&
        command != HELP_KEY && command != HELP_PARTIALKEY) {
        return FALSE;
    }
    if (!helpFile || !*helpFile) return FALSE;
    std::string path;
    HelpFile file;
    if (!ReadNamedFile(window, helpFile, &path, &file)) return FALSE;
    const char* key = data ? (const char*)data : "";
    switch (command) {
    case HELP_CONTEXT: return ShowContext(window, helpFile, file, path, (DWORD)data);
    case HELP_CONTENTS: ShowHelpTopic(file, path, HelpContentsTopic(file)); return TRUE;
    case HELP_HELPONHELP: return ShowHelpOnHelp(window, helpFile, file, path);
    case HELP_KEY: return ShowKey(window, helpFile, file, path, key);
    case HELP_PARTIALKEY: return ShowPartialKey(window, file, path, key);
    }
    return FALSE;
}

void SetHelpFileFolder(const char* folder) { FolderOverride() = folder ? folder : ""; }
