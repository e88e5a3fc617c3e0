// The Open and Save As dialogs with the program's filters, driven as a
// person would on the headless screen: the test's keys are typed when the
// dialog first waits for input; with none, it is cancelled as Escape would.
#include <cstdio>
#include <cstring>
#include <string>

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

}  // namespace
