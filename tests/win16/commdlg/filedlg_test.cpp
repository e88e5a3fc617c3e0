// The Open and Save As dialogs driven as a person would on the headless
// screen: the test's steps run one at a time whenever the dialog (or a
// message box over it) waits for input; when they run out the dialog is
// cancelled as Escape would.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/win16/user/usertest.h"
#include "win16/commdlg/commdlg.h"
#include "win16/kernel/dosname.h"
#include "win16/standin/faults.h"

namespace {

using Step = std::function<void()>;

struct Script {
    std::vector<Step> steps;
    size_t next = 0;
};
Script gScript;

void RunNextStep(void*) {
    if (gScript.next < gScript.steps.size()) gScript.steps[gScript.next++]();
}

void MakeFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs("x", f);
    std::fclose(f);
}

std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> out;
    int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[256];
        SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        out.push_back(text);
    }
    return out;
}

HWND Item(int id) { return GetDlgItem(GetActiveWindow(), id); }

// The index of the folder list's item that reads `name` once its
// indentation is left off; -1 when there is none.
int FolderItem(const char* name) {
    std::vector<std::string> items = ListItems(Item(FILEDLG_FOLDER_LIST));
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].substr(items[i].find_first_not_of(' ')) == name) return (int)i;
    }
    return -1;
}

void DoubleClickItem(HWND list, int index) {
    RECT r;
    SendMessage(list, LB_GETITEMRECT, (WPARAM)index, (LPARAM)&r);
    POINT p = OnScreen(list, r.left + 5, (r.top + r.bottom) / 2);
    PushScreenClick(p.x, p.y);
    PushScreenClick(p.x, p.y);
}

void TypeAndOk(const char* text) {
    PushScreenText(text);
    PushScreenKey(VK_RETURN);
}

const char kFilter[] = "MORVANTIX Data (*.DAT)\0*.DAT\0Text Files (*.TXT)\0*.TXT\0All Files (*.*)\0*.*\0";

class FileDialogTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        start = cwd;
        root = start + "/books";
        mkdir(root.c_str(), 0755);
        mkdir((root + "/archive").c_str(), 0755);
        mkdir((root + "/.cache").c_str(), 0755);
        MakeFile(root + "/Books.dat");
        MakeFile(root + "/OLD.DAT");
        MakeFile(root + "/notes.txt");
        MakeFile(root + "/.hidden.dat");
        MakeFile(root + "/caf\xC3\xA9.dat");             // "café": Windows-1252 spells it
        MakeFile(root + "/\xE6\x97\xA5\xE6\x9C\xAC.dat");  // CJK: it cannot
        MakeFile(root + "/archive/2019.dat");
        owner = CreateTestWindow();
        PumpUntilIdle();
        gScript = Script{};
        SetHeadlessIdleHook(RunNextStep, nullptr);
        ClearMessageBoxJournal();
        std::memset(file, 0, sizeof file);
        std::memset(title, 0, sizeof title);
        ofn = OPENFILENAME{};
        ofn.lStructSize = sizeof(OPENFILENAME);
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrDefExt = "DAT";
        initialDir = root;
        ofn.lpstrInitialDir = initialDir.c_str();
    }
    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        ClearInjectedFaults();
        ASSERT_EQ(chdir(start.c_str()), 0);
        UserTest::TearDown();
    }
    BOOL Open(DWORD flags, std::vector<Step> steps) {
        gScript = Script{std::move(steps)};
        ofn.Flags = flags;
        return GetOpenFileName(&ofn);
    }
    BOOL Save(DWORD flags, std::vector<Step> steps) {
        gScript = Script{std::move(steps)};
        ofn.Flags = flags;
        return GetSaveFileName(&ofn);
    }
    std::string start, root, initialDir;
    HWND owner = 0;
    char file[256];
    char title[256];
    OPENFILENAME ofn;
};

constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr DWORD kNewFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_CREATEPROMPT;
constexpr DWORD kSaveFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;

// The file list holds the files that match the type's pattern ignoring
// case, hidden and unspellable names left out; the folder list holds the
// path down from "/" and then the subfolders; the edit shows the pattern.
TEST_F(FileDialogTest, ListsMatchingFilesAndFolders) {
    std::vector<std::string> files, folders;
    char edit[64] = {};
    Open(kOpenFlags, {[&] {
             files = ListItems(Item(FILEDLG_FILE_LIST));
             folders = ListItems(Item(FILEDLG_FOLDER_LIST));
             GetWindowText(Item(FILEDLG_NAME_EDIT), edit, sizeof edit);
         }});
    EXPECT_EQ(files, (std::vector<std::string>{"Books.dat", "caf\xE9.dat", "OLD.DAT"}));
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), "/");
    EXPECT_EQ(folders.back().substr(folders.back().find_first_not_of(' ')), "archive");
    EXPECT_LT(folders[folders.size() - 2].find_first_not_of(' '), folders.back().find_first_not_of(' '))
        << "subfolders are indented below the current folder";
    EXPECT_STREQ(edit, "*.dat");
}

// Windows: OK takes the typed name in the current folder, adds the default
// extension when it has none, and hands back the full path, the title,
// the offsets of name and extension and the type used.
TEST_F(FileDialogTest, TypedNameIsFoundIgnoringCase) {
    struct Case {
        const char* typed;
        const char* leaf;
        const char* why;
    };
    const Case kCases[] = {
        {"BOOKS", "Books.dat", "the default extension is added; the entry's own case comes back"},
        {"old.dat", "OLD.DAT", "a name with its extension is matched ignoring case"},
        {"caf\xE9", "caf\xE9.dat", "a Windows-1252 name reaches its UTF-8 file"},
        {"archive\\2019", "2019.dat", "a DOS-style relative path"},
        {"..\\books\\old", "OLD.DAT", "a path that climbs with .. comes back without it"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::memset(file, 0xB0, sizeof file);
        file[0] = 0;
        ASSERT_TRUE(Open(kOpenFlags, {[&] { TypeAndOk(c.typed); }}));
        std::string expected = Win1252FromUtf8String(
            std::string(c.leaf) == "2019.dat" ? root + "/archive" : root) + "/" + c.leaf;
        EXPECT_EQ(std::string(file), expected);
        EXPECT_STREQ(title, c.leaf);
        EXPECT_EQ(std::string(file + ofn.nFileOffset), c.leaf);
        EXPECT_STREQ(file + ofn.nFileExtension, std::string(c.leaf).substr(std::string(c.leaf).find('.') + 1).c_str());
        EXPECT_EQ(ofn.nFilterIndex, 1u);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_TRUE(GetMessageBoxJournal().empty());
        ASSERT_EQ(chdir(start.c_str()), 0);
    }
}

// A double click on a folder enters it; the lists follow; the current
// folder moves there with the choice unless OFN_NOCHANGEDIR.
TEST_F(FileDialogTest, DoubleClickOnFolderEntersIt) {
    for (DWORD extra : {0ul, (unsigned long)OFN_NOCHANGEDIR}) {
        SCOPED_TRACE(extra ? "OFN_NOCHANGEDIR" : "changes the folder");
        std::vector<std::string> files;
        char folderText[256] = {};
        ASSERT_TRUE(Open(kOpenFlags | extra,
                         {[] { DoubleClickItem(Item(FILEDLG_FOLDER_LIST), FolderItem("archive")); },
                          [&] {
                              files = ListItems(Item(FILEDLG_FILE_LIST));
                              GetWindowText(Item(FILEDLG_FOLDER_TEXT), folderText, sizeof folderText);
                              DoubleClickItem(Item(FILEDLG_FILE_LIST), 0);
                          }}));
        EXPECT_EQ(files, (std::vector<std::string>{"2019.dat"}));
        EXPECT_EQ(std::string(folderText), root + "/archive");
        EXPECT_EQ(std::string(file), root + "/archive/2019.dat");
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(std::string(cwd), extra ? start : root + "/archive");
        ASSERT_EQ(chdir(start.c_str()), 0);
    }
}

// Going up: the path items above the current folder lead back to it;
// Shift+Tab walks back from the folder list to the name.
TEST_F(FileDialogTest, FolderListLeadsBackUp) {
    initialDir = root + "/archive";
    ofn.lpstrInitialDir = initialDir.c_str();
    ASSERT_TRUE(Open(kOpenFlags, {[] { DoubleClickItem(Item(FILEDLG_FOLDER_LIST), FolderItem("books")); },
                                  [] {
                                      for (int i = 0; i < 2; ++i) {
                                          PushScreenKeyDown(VK_SHIFT);
                                          PushScreenKey(VK_TAB);
                                          PushScreenKeyUp(VK_SHIFT);
                                      }
                                      TypeAndOk("books");
                                  }}));
    EXPECT_EQ(std::string(file), root + "/Books.dat");
}

// Changing the type lists the new pattern's files, shows the pattern in
// the edit, and answers the type's index.
TEST_F(FileDialogTest, ChangingFileTypeRelists) {
    std::vector<std::string> files;
    char edit[64] = {};
    ASSERT_TRUE(Open(kOpenFlags, {[] {
                                      for (int i = 0; i < 3; ++i) PushScreenKey(VK_TAB);
                                      PushScreenKey(VK_DOWN);
                                  },
                                  [&] {
                                      files = ListItems(Item(FILEDLG_FILE_LIST));
                                      GetWindowText(Item(FILEDLG_NAME_EDIT), edit, sizeof edit);
                                      DoubleClickItem(Item(FILEDLG_FILE_LIST), 0);
                                  }}));
    EXPECT_EQ(files, (std::vector<std::string>{"notes.txt"}));
    EXPECT_STREQ(edit, "*.txt");
    EXPECT_EQ(std::string(file), root + "/notes.txt");
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_NE(ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u) << "txt is not the default DAT";
}

// The drive list holds "/" and the home folder; choosing one moves there.
TEST_F(FileDialogTest, DrivesAreRootAndHome) {
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", (root + "/archive").c_str(), 1);
    std::vector<std::string> drives;
    char atHome[256] = {}, atRoot[256] = {};
    Open(kOpenFlags, {[] {
                          for (int i = 0; i < 4; ++i) PushScreenKey(VK_TAB);
                          PushScreenKey(VK_DOWN);
                      },
                      [&] {
                          GetWindowText(Item(FILEDLG_FOLDER_TEXT), atHome, sizeof atHome);
                          PushScreenKey(VK_UP);
                      },
                      [&] {
                          GetWindowText(Item(FILEDLG_FOLDER_TEXT), atRoot, sizeof atRoot);
                          HWND combo = Item(FILEDLG_DRIVE_COMBO);
                          for (int i = 0; i < (int)SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
                              char text[256];
                              SendMessage(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
                              drives.push_back(text);
                          }
                      }});
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_EQ(drives, (std::vector<std::string>{"/", root + "/archive"}));
    EXPECT_STREQ(atRoot, "/");
    EXPECT_EQ(std::string(atHome), root + "/archive");
}

// A typed pattern filters the list instead of choosing a file.
TEST_F(FileDialogTest, TypedPatternFilters) {
    std::vector<std::string> files;
    EXPECT_FALSE(Open(kOpenFlags, {[] { TypeAndOk("*.TXT"); },
                                   [&] { files = ListItems(Item(FILEDLG_FILE_LIST)); }}));
    EXPECT_EQ(files, (std::vector<std::string>{"notes.txt"}));
}

// Windows: Cancel (or Escape) answers FALSE with no extended error and
// leaves the caller's buffer as it was.
TEST_F(FileDialogTest, CancelLeavesEverything) {
    std::strcpy(file, "keep.dat");
    EXPECT_FALSE(Open(kOpenFlags, {[] { PushScreenKey(VK_ESCAPE); }}));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(file, "keep.dat");
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// The OFN_ checks: each asks or refuses with a message box over the
// dialog; a refusal keeps the dialog open (the last step cancels it).
TEST_F(FileDialogTest, PromptsFollowTheFlags) {
    struct Case {
        bool save;
        DWORD flags;
        const char* typed;
        BYTE answer;        // typed in the message box: 'y', 'n', or '\r'
        BOOL result;
        UINT boxStyle;      // 0: no box
        const char* leaf;   // the chosen file's name when result is TRUE
        const char* why;
    };
    const Case kCases[] = {
        {true, kSaveFlags, "books", 'y', TRUE, MB_YESNO | MB_ICONEXCLAMATION, "Books.dat", "replace: Yes"},
        {true, kSaveFlags, "books", 'n', FALSE, MB_YESNO | MB_ICONEXCLAMATION, nullptr, "replace: No stays"},
        {true, kSaveFlags, "newco", 0, TRUE, 0, "newco.DAT", "a new name saves without asking"},
        {false, kNewFlags, "newco", 'y', TRUE, MB_YESNO | MB_ICONQUESTION, "newco.DAT", "create: Yes"},
        {false, kNewFlags, "newco", 'n', FALSE, MB_YESNO | MB_ICONQUESTION, nullptr, "create: No stays"},
        {false, kNewFlags, "books", 0, TRUE, 0, "Books.dat", "an existing file needs no create prompt"},
        {false, kOpenFlags, "newco", '\r', FALSE, MB_OK | MB_ICONEXCLAMATION, nullptr, "must exist"},
        {false, kOpenFlags, "nowhere\\books", '\r', FALSE, MB_OK | MB_ICONEXCLAMATION, nullptr,
         "the path must exist"},
        {true, OFN_HIDEREADONLY, "nowhere\\newco", 0, TRUE, 0, "nowhere/newco.DAT",
         "without OFN_PATHMUSTEXIST a missing folder is handed back"},
        {true, kSaveFlags, "bad|name", '\r', FALSE, MB_OK | MB_ICONEXCLAMATION, nullptr, "not a valid name"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearMessageBoxJournal();
        file[0] = 0;
        std::vector<Step> steps = {[&] { TypeAndOk(c.typed); }};
        if (c.answer) steps.push_back([&] { PushScreenChar(c.answer); });
        steps.push_back([] { PushScreenKey(VK_ESCAPE); });
        BOOL result = c.save ? Save(c.flags, steps) : Open(c.flags, steps);
        EXPECT_EQ(result, c.result);
        const auto& boxes = GetMessageBoxJournal();
        if (c.boxStyle) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].style & (MB_TYPEMASK | MB_ICONMASK), c.boxStyle);
            EXPECT_EQ(boxes[0].caption, c.save ? "Save As" : "Open");
            std::string typed = c.typed;
            std::string word = typed.substr(0, typed.find_first_of("\\|"));
            EXPECT_NE(boxes[0].text.find(word), std::string::npos) << "the box names the file";
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        if (c.result) {
            EXPECT_EQ(std::string(file), root + "/" + c.leaf);
        }
        ASSERT_EQ(chdir(start.c_str()), 0);
    }
}

// Windows: requests the dialog cannot serve answer FALSE at once with the
// reason in CommDlgExtendedError; a buffer too small for the path gets the
// size it needs in its first word.
TEST_F(FileDialogTest, RefusalsNameTheirReason) {
    OPENFILENAME bad = ofn;
    bad.lStructSize = 72;
    EXPECT_FALSE(GetOpenFileName(&bad));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);

    FailNextCalls("GetSaveFileName", 1, 0);
    EXPECT_FALSE(Save(kSaveFlags, {}));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_DIALOGFAILURE);

    char small[8];
    ofn.lpstrFile = small;
    ofn.nMaxFile = sizeof small;
    small[0] = 0;
    EXPECT_FALSE(Open(kOpenFlags, {[] { TypeAndOk("books"); }}));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
    size_t need = root.size() + std::strlen("/Books.dat") + 1;
    EXPECT_EQ((BYTE)small[0] | ((BYTE)small[1] << 8), (int)need);
}

}  // namespace
