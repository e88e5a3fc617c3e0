// The data file's life as a person lives it, the program running on the
// headless screen: open at start, change, save, revert, quit with the
// prompt's three answers, open another through File > Open or by dropping
// it on the frame, the command line, a file in a deep folder; and what
// must never happen: a file only looked at asking to be saved, a close
// that loses changes after a cancelled save, a revert to a file that is no
// longer there, a dropped file that cannot be opened closing the open one.
#include "tests/app/startuptest.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/fileopen.h"
#include "data/newfile.h"
#include "data/reset.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/strutil.h"
#include "win16/kernel/diskinfo.h"
#include "win16/kernel/task.h"
#include "win16/shell/shell.h"

namespace {

using namespace startuptest;

// Menu commands of the File menu.
constexpr WPARAM kOpenCommand = 20102;
constexpr WPARAM kSaveCommand = 20105;
constexpr WPARAM kRevertCommand = 20106;
constexpr WPARAM kExitCommand = 20118;

// Every alert with its ^0, answered from a queue (1 when it is empty).
struct ShownAlert {
    int16_t id;
    std::string text;
};
std::vector<ShownAlert>& Shown() {
    static std::vector<ShownAlert> shown;
    return shown;
}
std::deque<int16_t>& Answers() {
    static std::deque<int16_t> answers;
    return answers;
}
int16_t AnswerAlert(int16_t id, FARPROC, AlertKind) {
    Shown().push_back({id, ParamTextStrings[0]});
    if (Answers().empty()) return 1;
    int16_t answer = Answers().front();
    Answers().pop_front();
    return answer;
}
std::vector<int16_t> ShownIds() {
    std::vector<int16_t> ids;
    for (const ShownAlert& a : Shown()) ids.push_back(a.id);
    return ids;
}

// The steps of a story, one each time the program waits for input. A
// program still running when they are done is ended, and says so.
std::deque<std::function<void()>>& Steps() {
    static std::deque<std::function<void()>> steps;
    return steps;
}
bool& Stuck() {
    static bool stuck = false;
    return stuck;
}
void RunNextStep(void*) {
    if (Steps().empty()) {
        Stuck() = true;
        QuitFlag = 1;
        PostMessage(FrameWindow, WM_NULL, 0, 0);
        return;
    }
    std::function<void()> step = Steps().front();
    Steps().pop_front();
    step();
}

void Command(WPARAM command) { PostMessage(FrameWindow, WM_COMMAND, command, 0); }

// The centre's kind has no window yet; the story only needs to know it
// was asked for, and with which file.
std::vector<std::string>& CentresOpened() {
    static std::vector<std::string> opened;
    return opened;
}
std::vector<int16_t>& InterviewModes() {
    static std::vector<int16_t> modes;
    return modes;
}

class FileStoryTest : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        Prepare();
    }
    void TearDown() override {
        SetDiskFreeBytesForTest(UINT64_MAX);
        Steps().clear();
        ResetDataEngineForTest();
        StartUpTest::TearDown();
    }

    void Prepare() {
        Shown().clear();
        Answers().clear();
        Steps().clear();
        Stuck() = false;
        CentresOpened().clear();
        InterviewModes().clear();
        gAlertDialogProcs.RunAlert = AnswerAlert;
        SetHeadlessIdleHook(RunNextStep, nullptr);
        HandlerTable[kOpen][CommandCentreWindow] = KindHandler([] { CentresOpened().push_back(DataFilePath); });
        HandlerTable[kOpen][NewFileInterviewWindow] = KindHandler([] { InterviewModes().push_back(InterviewMode); });
    }

    // A new data file of a company of that name, closed again.
    void MakeBooks(const std::string& path, const char* company) {
        OpenProgramResources();
        ResetDataEngineForTest();
        NewFileRequest = NewFileSpec{};
        CopyString(company, NewFileRequest.companyName);
        NewFileRequest.yearEndMonth = 3;
        NewFileRequest.financialYear = 2024;
        NewFileRequest.conversionMonth = 4;
        NewFileRequest.businessType = 2;
        NewFileRequest.replaceApproved = 1;
        CopyStringMax(path.c_str(), DataFilePath, 259);
        ASSERT_TRUE(NewDataFile());
        ResetDataEngineForTest();
        CloseAllResFiles();
        DataFilePath[0] = 0;
    }

    void NameInSettings(const std::string& path) { WriteFileText(SettingsFilePath(), "[MORVNTX]\ndatafile=" + path + "\n"); }

    // Runs the program with the story's steps, and the command line.
    void Run(std::vector<std::string> arguments = {}) {
        OpenProgramResources();
        std::vector<std::string> words = {"morvntx"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        RunTask(int(words.size()), argv.data(), WinMain);
        EXPECT_FALSE(Stuck()) << "the program did not end when the story did";
    }

    void AddStep(std::function<void()> step) { Steps().push_back(std::move(step)); }

    // A change to the open file: one more customer card.
    static void AddCard() {
        OpenTable(kCardsTable);
        int16_t card = 0;
        NewRecord(kCardsTable, 15, &card);
        CloseTable(kCardsTable);
    }

    // The cards and the company name of the file as saved on disk.
    static int16_t CardsOnDisk(const std::string& path) {
        ResetDataEngineForTest();
        CopyStringMax(path.c_str(), DataFilePath, 259);
        if (OpenDataFile() != kOpenedDataFile) return -1;
        OpenTable(kCardsTable);
        int16_t cards = Tables[kCardsTable].usedCount;
        CloseTable(kCardsTable);
        ResetDataEngineForTest();
        return cards;
    }

    static std::string OpenCompanyName() {
        int16_t company = GetHeaderWord(kSettingsTable, kCompanyRecordWord);
        if (!DataFileIsOpen() || company == 0) return "";
        Handle r = GetRecord(kSettingsTable, company);
        std::string name = (const char*)r + 14;
        ReleaseRecord(kSettingsTable, company);
        return name;
    }

    static std::string Full(const std::string& name) { return std::filesystem::absolute(name).string(); }
};

// Open, change, save, change, revert (refused, then done), change, quit
// without saving: each prompt as the user sees it, and the file on disk
// as last saved.
TEST_F(FileStoryTest, SaveRevertAndQuitWithoutSaving) {
    std::string books = Full("Harbour Books.dat");
    MakeBooks(books, "Harbour Stores");
    NameInSettings(books);
    AddStep([&] {
        EXPECT_EQ(DataFileNamed, 1);
        EXPECT_EQ(CentresOpened(), std::vector<std::string>{books});
        EXPECT_FALSE(UnsavedChangesFlag) << "a file only opened is not changed";
        EXPECT_EQ(OpenCompanyName(), "Harbour Stores");
        AddCard();
        Command(kSaveCommand);
    });
    AddStep([&] {
        EXPECT_FALSE(UnsavedChangesFlag) << "saved";
        AddCard();
        Answers() = {1};  // Cancel in the revert alert
        Command(kRevertCommand);
    });
    AddStep([&] {
        EXPECT_TRUE(UnsavedChangesFlag) << "Cancel keeps the changes";
        EXPECT_EQ(Tables[kCardsTable].usedCount, 2);
        Answers() = {2};  // Revert
        Command(kRevertCommand);
    });
    AddStep([&] {
        EXPECT_FALSE(UnsavedChangesFlag);
        EXPECT_TRUE(DataFileIsOpen());
        OpenTable(kCardsTable);
        EXPECT_EQ(Tables[kCardsTable].usedCount, 1) << "back to the file as saved";
        CloseTable(kCardsTable);
        AddCard();
        ClearMessageBoxJournal();
        PushScreenChar('n');
        Command(kExitCommand);
    });
    Run();
    EXPECT_EQ(ShownIds(), (std::vector<int16_t>{307, 307}));
    EXPECT_EQ(Shown()[0].text, books) << "the revert alert names the file";
    ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
    EXPECT_EQ(GetMessageBoxJournal()[0].text, "Would you like to save the changes made to\r\n'" + books + "'?");
    EXPECT_EQ(CardsOnDisk(books), 1);
}

// The answers of the quit prompt: Yes saves and ends, Cancel keeps the
// program and the changes, and a file with nothing to save asks nothing.
TEST_F(FileStoryTest, QuitPromptAnswers) {
    struct Case {
        std::vector<char> keys;  // the answer to each prompt, in turn
        size_t prompts;
        int16_t cardsOnDisk;
        const char* why;
    };
    const Case kCases[] = {
        {{'y'}, 1, 1, "Yes saves, then the program ends"},
        {{'\x1b', 'n'}, 2, 0, "Cancel keeps the program running; No then ends it unsaved"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string books = Full("books.dat");
        MakeBooks(books, "Quay Cafe");
        NameInSettings(books);
        ClearMessageBoxJournal();
        AddStep([] { AddCard(); });
        for (char key : c.keys) {
            AddStep([key] {
                if (key == '\x1b') {
                    PushScreenKey(VK_ESCAPE);
                } else {
                    PushScreenChar((BYTE)key);
                }
                Command(kExitCommand);
            });
        }
        Run();
        EXPECT_EQ(GetMessageBoxJournal().size(), c.prompts);
        EXPECT_EQ(CardsOnDisk(books), c.cardsOnDisk);
        StartAgain();
        Prepare();
    }
    std::string books = Full("books.dat");
    MakeBooks(books, "Quay Cafe");
    NameInSettings(books);
    ClearMessageBoxJournal();
    AddStep([] { Command(kExitCommand); });
    Run();
    EXPECT_TRUE(GetMessageBoxJournal().empty()) << "nothing changed: nothing asked";
}

// Cancel in the file-error alert of the save that the quit prompt's Yes
// starts: the program stays, the file open and still changed, and the next
// quit asks again and saves.
TEST_F(FileStoryTest, ACancelledSaveKeepsTheChangesAndTheProgram) {
    std::string books = Full("books.dat");
    MakeBooks(books, "Harbour Stores");
    NameInSettings(books);
    AddStep([] {
        AddCard();
        FailNextCallsWithErrno("_lwrite", 1000, 0, EIO);
        Answers() = {2, 1};  // Cancel in the file-error alert; OK to the message
        ClearMessageBoxJournal();
        PushScreenChar('y');
        Command(kExitCommand);
    });
    AddStep([] {
        EXPECT_EQ(QuitFlag, 0);
        EXPECT_TRUE(DataFileIsOpen());
        EXPECT_TRUE(UnsavedChangesFlag) << "the changes are still here";
        EXPECT_TRUE(IsWindow(FrameWindow));
        ClearInjectedFaults();
        PushScreenChar('y');
        Command(kExitCommand);
    });
    Run();
    EXPECT_EQ(GetMessageBoxJournal().size(), 2u) << "the second quit asks again";
    std::vector<int16_t> ids = ShownIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids[0], 303) << "the file-error alert";
    EXPECT_EQ(CardsOnDisk(books), 1);
}

// Revert goes back only to the file this session holds: a file put in its
// place, or gone, is refused with the session kept whole.
TEST_F(FileStoryTest, RevertRefusesAFileThatIsNoLongerThisOne) {
    struct Case {
        std::function<void(const std::string&)> meddle;
        const char* why;
    };
    const Case kCases[] = {
        {[](const std::string& path) {
             std::filesystem::copy_file(path, path + ".copy");
             std::filesystem::rename(path + ".copy", path);
         },
         "another file, however alike, put in its place"},
        {[](const std::string& path) { std::filesystem::remove(path); }, "the file deleted"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string books = Full("books.dat");
        MakeBooks(books, "Harbour Stores");
        NameInSettings(books);
        AddStep([&] {
            AddCard();
            c.meddle(books);
            Answers() = {2};  // Revert
            Command(kRevertCommand);
        });
        AddStep([&] {
            EXPECT_TRUE(DataFileIsOpen());
            EXPECT_TRUE(UnsavedChangesFlag);
            EXPECT_EQ(Tables[kCardsTable].usedCount, 1) << "the change is still here";
            PushScreenChar('n');
            Command(kExitCommand);
        });
        Run();
        ASSERT_EQ(ShownIds(), (std::vector<int16_t>{307, 130}));
        EXPECT_NE(Shown()[1].text.find("is no longer the data file that is open"), std::string::npos);
        StartAgain();
        Prepare();
    }
}

// A file dropped on the frame: one that cannot be opened is refused and
// the open file stays open and changed, with nothing asked; a data file
// takes the open one's place after the prompt, its name used as dropped.
TEST_F(FileStoryTest, DroppedFiles) {
    std::string books = Full("books.dat");
    std::string other = Full("Other Books.DAT");
    MakeBooks(books, "Harbour Stores");
    MakeBooks(other, "Quay Cafe");
    WriteFileText("notes.txt", std::string(2000, 'x'));
    WriteFileText("short.dat", "tiny");
    NameInSettings(books);
    struct Drop {
        std::string path;
        std::string message;
    };
    static const std::vector<Drop> kRefused = {
        {Full("notes.txt"), "is not a MORVANTIX data file"},
        {Full("short.dat"), "is not a MORVANTIX data file"},
        {Full("missing.dat"), "cannot be read"},
    };
    AddStep([] { AddCard(); });
    for (const Drop& d : kRefused) {
        AddStep([d] {
            Shown().clear();
            ClearMessageBoxJournal();
            RECT frame;
            GetWindowRect(FrameWindow, &frame);
            EXPECT_TRUE(DropFilesAt({d.path}, frame.left + 200, frame.top + 200));
        });
        AddStep([d, books] {
            SCOPED_TRACE(d.path);
            ASSERT_EQ(ShownIds(), std::vector<int16_t>{130});
            EXPECT_NE(Shown()[0].text.find(d.message), std::string::npos) << Shown()[0].text;
            EXPECT_STREQ(DataFilePath, books.c_str()) << "the open file stays open";
            EXPECT_TRUE(UnsavedChangesFlag) << "with its changes";
            EXPECT_TRUE(GetMessageBoxJournal().empty()) << "nothing was asked";
        });
    }
    AddStep([other] {
        PushScreenChar('n');
        RECT frame;
        GetWindowRect(FrameWindow, &frame);
        EXPECT_TRUE(DropFilesAt({other}, frame.left + 200, frame.top + 200));
    });
    AddStep([other] {
        EXPECT_STREQ(DataFilePath, other.c_str()) << "the dropped name, as it stands";
        EXPECT_EQ(OpenCompanyName(), "Quay Cafe");
        EXPECT_FALSE(UnsavedChangesFlag);
        EXPECT_EQ(CentresOpened().back(), other);
        Command(kExitCommand);
    });
    Run();
    EXPECT_EQ(GetMessageBoxJournal().size(), 1u) << "the prompt before the drop";
    EXPECT_EQ(CardsOnDisk(books), 0);
}

// File > Open: an existing file replaces the open one; a file that is no
// data file is refused and the dialog comes again; a new name starts the
// interview for it.
TEST_F(FileStoryTest, FileOpen) {
    std::string books = Full("books.dat");
    std::string other = Full("other.dat");
    MakeBooks(books, "Harbour Stores");
    MakeBooks(other, "Quay Cafe");
    WriteFileText("notes.dat", std::string(2000, 'x'));
    NameInSettings(books);
    AddStep([] {
        PushScreenText("notes.dat");
        PushScreenKey(VK_RETURN);
        PushScreenText("other.dat");
        PushScreenKey(VK_RETURN);
        Command(kOpenCommand);
    });
    AddStep([other] {
        EXPECT_EQ(ShownIds(), std::vector<int16_t>{130}) << "notes.dat is no data file";
        EXPECT_STREQ(DataFilePath, other.c_str());
        EXPECT_EQ(OpenCompanyName(), "Quay Cafe");
        EXPECT_EQ(CentresOpened().back(), other);
        PushScreenText("fresh");
        PushScreenKey(VK_RETURN);
        PushScreenChar('y');  // yes, make the file
        Command(kOpenCommand);
    });
    AddStep([] {
        EXPECT_FALSE(DataFileIsOpen());
        EXPECT_EQ(InterviewModes(), std::vector<int16_t>{1});
        EXPECT_EQ(std::string(DataFilePath), Full("fresh.DAT")) << "the interview makes the file it names";
        QuitFlag = 1;
        PostMessage(FrameWindow, WM_NULL, 0, 0);
    });
    Run();
}

// The command line names the file to open even when the settings name
// none, with its letters as given; a file in a folder so deep that its
// path passes 128 characters opens, saves and reverts like any other.
TEST_F(FileStoryTest, CommandLineAndADeepFolder) {
    std::string folder = std::filesystem::current_path().string();
    for (int i = 0; folder.size() < 170; ++i) folder += "/Accounts Folder " + std::to_string(i);
    std::filesystem::create_directories(folder);
    std::string deep = folder + "/Mixed Case Books.dat";
    ASSERT_GT(deep.size(), 128u);
    // Files whose names differ only in case: the stand-in's names would
    // find the first for the second, so the second is moved into place.
    MakeBooks(folder + "/shallow.dat", "Shallow Waters");
    std::filesystem::rename(folder + "/shallow.dat", folder + "/MIXED CASE BOOKS.DAT");
    MakeBooks(deep, "Deep Waters");
    AddStep([deep] {
        EXPECT_STREQ(DataFilePath, deep.c_str());
        EXPECT_EQ(OpenCompanyName(), "Deep Waters") << "the name in its own letters, not another file";
        AddCard();
        Command(kSaveCommand);
    });
    AddStep([] {
        AddCard();
        Answers() = {2};
        Command(kRevertCommand);
    });
    AddStep([] {
        EXPECT_FALSE(UnsavedChangesFlag);
        Command(kExitCommand);
    });
    Run({deep});
    EXPECT_EQ(CardsOnDisk(deep), 1);
    EXPECT_NE(ReadFileText(SettingsFilePath()).find("dataFile=" + deep), std::string::npos);
}

}  // namespace
