// The Open and Save As dialogs with the program's filters, driven as a
// person would on the headless screen: the test's keys are typed when the
// dialog first waits for input; with none, it is cancelled as Escape would.
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dialog.h"
#include "platform/filedialogs.h"
#include "platform/globals.h"
#include "win16/commdlg/commdlg.h"
#include "tests/win16/user/usertest.h"

namespace {

const char* gTyped = nullptr;
std::string gFirstType;  // the file-type combo's first entry, when the dialog waited

void TypeOnce(void*) {
    if (gFirstType.empty()) {
        HWND combo = GetDlgItem(GetActiveWindow(), FILEDLG_TYPE_COMBO);
        char text[256] = "";
        if (combo != 0 && SendMessage(combo, CB_GETLBTEXT, 0, (LPARAM)text) > 0) gFirstType = text;
    }
    if (gTyped != nullptr) {
        PushScreenText(gTyped);
        PushScreenKey(VK_RETURN);
        gTyped = nullptr;
    }
}

class FileDialogs : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        FILE* f = std::fopen("books.dat", "w");
        ASSERT_NE(f, nullptr);
        std::fputs("x", f);
        std::fclose(f);
        AbortFlag = 0;
        gFirstType.clear();
        SetHeadlessIdleHook(TypeOnce, nullptr);
    }
    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        gTyped = nullptr;
        AbortFlag = 0;
        UserTest::TearDown();
    }
    static bool EndsWith(const std::string& s, const char* tail) {
        size_t n = std::strlen(tail);
        return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
    }
};

TEST_F(FileDialogs, OpenFindsAnExistingFileByItsNameWithoutExtension) {
    char path[256] = "";
    gTyped = "BOOKS";
    EXPECT_EQ(OpenFileDialog(kTitleOpen, path, kFilterDataFiles, kMustExist), 0);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(EndsWith(path, "/books.dat")) << path;
}

TEST_F(FileDialogs, CancelSetsAbortFlagAndAnswersZero) {
    char path[256] = "untouched";
    EXPECT_EQ(OpenFileDialog(kTitleOpen, path, kFilterDataFiles, kMustExist), 0);
    EXPECT_TRUE(AbortFlag);
    EXPECT_STREQ(path, "untouched");
}

TEST_F(FileDialogs, SaveAsOfANewNameAnswersOneWithTheDefaultExtension) {
    char path[256] = "";
    gTyped = "ledger";
    EXPECT_EQ(SaveFileDialog(kTitleSaveAs, path, kFilterDataFiles, kMustExist), 1);
    EXPECT_FALSE(AbortFlag);
    EXPECT_TRUE(EndsWith(path, "/ledger.DAT")) << path;
}

TEST_F(FileDialogs, FiltersComeFromTheProgramsResources) {
    struct Case { UINT filter; const char* firstType; const char* why; };
    const Case kCases[] = {
        {kFilterTextFiles, "Text Files (*.TXT)", "the text-file filter"},
        {kFilterQifFiles, "Quicken \xAE Files (*.QIF)", "Windows-1252 text of the resource"},
        {998, "MORVANTIX Data (*.DAT)", "a filter id without its RCDATA: the data-file filter"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char path[256] = "";
        gFirstType.clear();
        gTyped = "books.dat";
        EXPECT_EQ(OpenFileDialog(kTitleOpen, path, c.filter, kMustExist), 0);
        EXPECT_EQ(gFirstType, c.firstType);
        EXPECT_TRUE(EndsWith(path, "/books.dat")) << path;
    }
}

TEST_F(FileDialogs, ReplyRecordsTheChoiceAndWhetherTheFileIsNew) {
    SFReply reply = {};
    reply.good = 7;
    reply.filterId = kFilterDataFiles;
    reply.titleId = kTitleNew;
    gTyped = "fresh";
    SFPutFile(POINT{0, 0}, "", "", nullptr, &reply);
    EXPECT_EQ(reply.good, 1);
    EXPECT_EQ(reply.chosen, 1);
    EXPECT_EQ(ChosenFileIsNew, 1);
    EXPECT_TRUE(EndsWith(reply.path, "/fresh.DAT")) << reply.path;

    SFReply cancelled = {};
    cancelled.good = 7;
    cancelled.filterId = kFilterDataFiles;
    cancelled.titleId = kTitleOpen;
    SFGetFile(POINT{0, 0}, "", nullptr, 0, nullptr, nullptr, &cancelled);
    EXPECT_EQ(cancelled.good, 0) << "a cancelled dialog leaves the reply empty";
    EXPECT_TRUE(AbortFlag);
}

// A file deep in folders is found by its full path: whether it exists is
// asked by name, never through OpenFile's 128-byte structure.
TEST_F(FileDialogs, AFileWhosePathIsLongerThanOpenFileTakesIsFoundByItsPath) {
    std::string folder = std::string(150, 'f');
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    FILE* f = std::fopen((folder + "/deep.dat").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    struct Case {
        const char* leaf;
        bool save;
        int isNew;
        const char* why;
    };
    const Case kCases[] = {
        {"deep.dat", false, 0, "an existing file is opened, not made"},
        {"fresh.dat", true, 1, "a name that does not exist yet is new"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string full = std::string(cwd) + "/" + folder + "/" + c.leaf;
        ASSERT_GE(full.size(), 128u);
        ASSERT_LT(full.size(), 256u);
        char path[256] = "";
        gTyped = full.c_str();
        int isNew = c.save ? SaveFileDialog(kTitleSaveAs, path, kFilterDataFiles, kMustExist)
                           : OpenFileDialog(kTitleOpen, path, kFilterDataFiles, kMustExist);
        EXPECT_EQ(isNew, c.isNew);
        EXPECT_FALSE(AbortFlag);
        EXPECT_EQ(std::string(path), full);
    }
}

// A modal program window forwards a button-down over one of its children
// to that child, and first lets go of the child it tracked before
// (CaptureWindow), as the framework's emulated capture does. Each press
// counts how deeply it was forwarded.
int gForwardDepth = 0;
int gDeepestForward = 0;

LRESULT ForwardLikeAModalWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONUP) return DefWindowProc(window, message, wParam, lParam);
    gDeepestForward = std::max(gDeepestForward, ++gForwardDepth);
    POINT p{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
    HWND child = ChildWindowFromPoint(window, p);
    if (gForwardDepth < 8 && child != 0 && child != window) {
        if (CaptureWindow != 0 && CaptureWindow != child) SendMessage(CaptureWindow, WM_LBUTTONUP, 0, lParam);
        if (message == WM_LBUTTONDOWN) CaptureWindow = child;
    }
    --gForwardDepth;
    return 0;
}

TEST_F(FileDialogs, TheModalWindowGetsTheCaptureBackWithNoChildTracked) {
    HWND modal = CreateTestWindow();
    HWND child = CreateTestChild(modal);
    int16_t oldCount = ModalCaptureCount;
    ModalCaptureCount = 1;
    SetCapture(modal);
    CaptureWindow = child;

    SFReply reply = {};
    reply.filterId = kFilterDataFiles;
    reply.titleId = kTitleOpen;
    gTyped = "books.dat";
    SFGetFile(POINT{0, 0}, "", nullptr, 0, nullptr, nullptr, &reply);
    EXPECT_EQ(reply.good, 1);
    EXPECT_EQ(GetCapture(), modal) << "the modal window holds the capture again";
    EXPECT_EQ(CaptureWindow, (HWND)0);

    gForwardDepth = gDeepestForward = 0;
    TestWindowHandler() = ForwardLikeAModalWindow;
    SendMessage(modal, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(20, 20));
    TestWindowHandler() = nullptr;
    EXPECT_EQ(gDeepestForward, 1) << "the press over the child is not forwarded to the window itself";
    EXPECT_EQ(CaptureWindow, child);

    CaptureWindow = 0;
    ReleaseCapture();
    ModalCaptureCount = oldCount;
}

}  // namespace
