// lifecycle_test.cpp -- closing the data file with the prompt to save: Yes
// runs every window's Save before the file is written, No leaves the file
// as last saved, Cancel closes nothing, a refusing window stops the close;
// the prompt's text; the offer of a session report; the file's name in
// the status bar. A real data file on disk, program windows of real kinds
// with fake handlers.
#include "tests/app/frametest.h"
#include "tests/data/emptyfile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/modules.h"

namespace {

using namespace frametest;

constexpr char kBooks[] = "BOOKS.DAT";

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

std::vector<uint8_t> FileBytes(const char* name) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back((uint8_t)c);
    std::fclose(f);
    return bytes;
}

// The bytes of the data file as last saved, to tell whether a save ran.
std::vector<uint8_t>& SavedBytes() {
    static std::vector<uint8_t> bytes;
    return bytes;
}

template <int16_t Kind>
void SaveOf() {
    bool written = FileBytes(DataFilePath) != SavedBytes();
    Events().push_back("save " + std::to_string(Kind) + (written ? " after the file was written" : ""));
}
template <int16_t Kind>
void RefusingSaveOf() {
    SaveOf<Kind>();
    AbortFlag = 1;
}
template <int16_t Kind>
void CloseOf() {
    Events().push_back("close " + std::to_string(Kind) + (ClosingUnsavedFlag ? "" : " asking"));
}
template <int16_t Kind>
void RefusingCloseOf() {
    CloseOf<Kind>();
    AbortFlag = 1;
}

class LifecycleTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Events().clear();
        ClearMessageBoxJournal();
        Fake(kSave, SpendMoneyWindow, SaveOf<SpendMoneyWindow>);
        Fake(kSave, SalesItemEntryWindow, SaveOf<SalesItemEntryWindow>);
        Fake(kClose, CommandCentreWindow, CloseOf<CommandCentreWindow>);
        Fake(kClose, SpendMoneyWindow, CloseOf<SpendMoneyWindow>);
        Fake(kClose, SalesItemEntryWindow, CloseOf<SalesItemEntryWindow>);
    }
    void TearDown() override {
        ShutDataFile();
        std::remove(kBooks);
        FrameTest::TearDown();
    }

    // The books on disk, open, with one new card not yet saved.
    void OpenChangedBooks(const char* name = kBooks) {
        ASSERT_TRUE(WriteEmptyDataFile(name));
        std::snprintf(DataFilePath, sizeof DataFilePath, "%s", name);
        ClearTableHeaders();
        ASSERT_EQ(OpenDataFile(), kOpenedDataFile);
        SavedBytes() = FileBytes(name);
        OpenTable(kCardsTable);
        int16_t card = 0;
        ASSERT_TRUE(NewRecord(kCardsTable, 1, &card));
        CloseTable(kCardsTable);
        ASSERT_TRUE(UnsavedChangesFlag);
    }

    void ShutDataFile() {
        AbortFlag = 0;
        if (!DataFileIsOpen()) return;
        for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
        DiscardAllTables();
        CloseDataFile();
    }

    // The Command Centre, Spend Money and Sales in that order.
    void OpenWindows() {
        ASSERT_NE(OpenKind(CommandCentreWindow), 0);
        ASSERT_NE(OpenKind(SpendMoneyWindow), 0);
        ASSERT_NE(OpenKind(SalesItemEntryWindow), 0);
        Events().clear();
    }

    int16_t CardsOnDisk() {
        ShutDataFile();
        std::snprintf(DataFilePath, sizeof DataFilePath, "%s", kBooks);
        ClearTableHeaders();
        if (OpenDataFile() != kOpenedDataFile) return -1;
        OpenTable(kCardsTable);
        int16_t cards = Tables[kCardsTable].usedCount;
        CloseTable(kCardsTable);
        ShutDataFile();
        return cards;
    }

    HWND ActiveChild() { return (HWND)LOWORD(SendMessage(TestClient(), WM_MDIGETACTIVE, 0, 0)); }
};

// The three answers of the prompt, with unsaved changes and three windows.
TEST_F(LifecycleTest, ThePromptDecidesWhatIsSaved) {
    struct Case {
        void (*answer)();
        std::vector<std::string> events;
        int16_t cardsOnDisk;
        int16_t windowsLeft;
        uint8_t quit;
        const char* why;
    } cases[] = {
        {[] { PushScreenChar('y'); },
         {"save 22", "save 26", "close 26", "close 22", "close 0"},
         1, 0, 1,
         "Yes: every window's Save in table order, then the file, then every window closes"},
        {[] { PushScreenChar('n'); },
         {"close 26", "close 22", "close 0"},
         0, 0, 1,
         "No: no Save, no question from the windows, the file stays as last saved"},
        {[] { PushScreenKey(VK_ESCAPE); }, {}, 0, 3, 0, "Cancel: nothing closes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        OpenChangedBooks();
        OpenWindows();
        ClearMessageBoxJournal();
        AbortFlag = 0;
        c.answer();
        CloseDataFileWithPrompt();
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(WindowCount, c.windowsLeft);
        EXPECT_EQ(QuitFlag, c.quit);
        EXPECT_EQ(AbortFlag, c.quit ? 0 : 1);
        EXPECT_EQ(DataFileIsOpen(), c.quit == 0) << "the file closes exactly when the program may quit";
        if (c.quit == 0) {
            EXPECT_TRUE(UnsavedChangesFlag) << "the changes are still in memory";
        }
        ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
        EXPECT_EQ(CardsOnDisk(), c.cardsOnDisk);
        while (WindowCount > 0) CloseProgramWindow(WindowTable[WindowCount - 1].window);
        PumpUntilIdle();
        AbortFlag = QuitFlag = 0;
    }
}

// The prompt names the file; the path is shown as it stands, whatever
// characters it holds.
TEST_F(LifecycleTest, PromptShowsThePathAsItStands) {
    const char* names[] = {kBooks, "BOOKS%s%d%n%x.DAT"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        OpenChangedBooks(name);
        ClearMessageBoxJournal();
        PushScreenKey(VK_ESCAPE);
        CloseDataFileWithPrompt();
        ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
        const MessageBoxRecord& box = GetMessageBoxJournal()[0];
        EXPECT_EQ(box.text, std::string("Would you like to save the changes made to\r\n'") + name + "'?");
        EXPECT_EQ(box.caption, "MORVANTIX");
        EXPECT_EQ(box.style, (UINT)(MB_ICONQUESTION | MB_YESNOCANCEL));
        EXPECT_FALSE(GetBeepJournal().empty());
        if (!GetBeepJournal().empty()) {
            EXPECT_EQ(GetBeepJournal().back(), (UINT)MB_ICONQUESTION);
        }
        ShutDataFile();
        std::remove(name);
        AbortFlag = 0;
    }
}

// A window whose Save refuses stops the close: nothing more is saved or
// closed, and that window comes to the front.
TEST_F(LifecycleTest, RefusingSaveStopsTheCloseAndComesToTheFront) {
    Fake(kSave, SpendMoneyWindow, RefusingSaveOf<SpendMoneyWindow>);
    OpenChangedBooks();
    OpenWindows();
    HWND spend = WindowTable[FindWindowKind(SpendMoneyWindow)].window;
    ASSERT_NE(ActiveChild(), spend);
    PushScreenChar('y');
    CloseDataFileWithPrompt();
    EXPECT_EQ(Events(), std::vector<std::string>{"save 22"});
    EXPECT_EQ(WindowCount, 3);
    EXPECT_EQ(ActiveChild(), spend);
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_TRUE(DataFileIsOpen());
    EXPECT_TRUE(UnsavedChangesFlag);
    EXPECT_EQ(FileBytes(kBooks), SavedBytes());
}

// A window whose Close refuses keeps itself and every window before it
// open, and the file with them.
TEST_F(LifecycleTest, RefusingCloseKeepsTheFileOpen) {
    Fake(kClose, SpendMoneyWindow, RefusingCloseOf<SpendMoneyWindow>);
    OpenChangedBooks();
    OpenWindows();
    PushScreenChar('n');
    CloseDataFileWithPrompt();
    EXPECT_EQ(Events(), (std::vector<std::string>{"close 26", "close 22"}));
    EXPECT_EQ(WindowCount, 2);
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_TRUE(DataFileIsOpen());
    EXPECT_TRUE(UnsavedChangesFlag);
}

// With nothing to save, or no data file at all, nothing is asked: every
// window closes and the program may end.
TEST_F(LifecycleTest, NothingToSaveAsksNothing) {
    struct Case {
        bool fileOpen;
        const char* why;
    } cases[] = {
        {true, "an open file without changes"},
        {false, "no data file open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.fileOpen) {
            OpenChangedBooks();
            ASSERT_TRUE(SaveDataFile());
            SavedBytes() = FileBytes(kBooks);
        }
        OpenWindows();
        ClearMessageBoxJournal();
        CloseDataFileWithPrompt();
        EXPECT_TRUE(GetMessageBoxJournal().empty());
        EXPECT_EQ(Events(), (std::vector<std::string>{"close 26", "close 22", "close 0"}));
        EXPECT_EQ(WindowCount, 0);
        EXPECT_EQ(QuitFlag, 1);
        EXPECT_FALSE(DataFileIsOpen());
        if (c.fileOpen) {
            EXPECT_EQ(FileBytes(kBooks), SavedBytes());
        }
        QuitFlag = 0;
    }
}

// What the list and queue calls of the session report offer received.
std::vector<std::string>& ListCalls() {
    static std::vector<std::string> calls;
    return calls;
}
void RecordNewList(int16_t list) { ListCalls().push_back("new " + std::to_string(list)); }
void RecordAppend(int16_t list, int16_t record) {
    ListCalls().push_back("append " + std::to_string(list) + " " + std::to_string(record));
}

// The session report is offered only when the session recorded an entry
// and nothing has failed; its first button stops the command and queues
// the report options on the first report.
TEST_F(LifecycleTest, SessionReportOffer) {
    Modules.NewList = RecordNewList;
    Modules.AppendToList = RecordAppend;
    struct Case {
        int16_t what;
        int16_t firstEntry;
        uint8_t abortBefore;
        int16_t answer;
        std::vector<int16_t> alerts;
        uint8_t abortAfter;
        std::vector<int32_t> queuedOpens;
        std::vector<std::string> listCalls;
        const char* why;
    } cases[] = {
        {3, 0, 0, 1, {}, 0, {}, {}, "nothing recorded this session"},
        {3, 12, 1, 1, {}, 1, {}, {}, "a step already failed"},
        {3, 12, 0, 1, {903}, 1, {64}, {"new 51", "append 51 0"}, "exit: the report first"},
        {4, 12, 0, 2, {904}, 0, {}, {}, "open: go on without a report"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SessionFirstEntry = c.firstEntry;
        AbortFlag = c.abortBefore;
        Alerts() = AlertRecord{{}, {c.answer}};
        ListCalls().clear();
        OfferSessionReport(c.what);
        EXPECT_EQ(Alerts().shown, c.alerts);
        EXPECT_EQ(AbortFlag, c.abortAfter);
        EXPECT_EQ(QueuedValues(QueueOpen), c.queuedOpens);
        EXPECT_EQ(ListCalls(), c.listCalls);
        DisposeDeferredQueues();
    }
    SessionFirstEntry = 0;
    AbortFlag = 0;
    Modules.NewList = nullptr;
    Modules.AppendToList = nullptr;
}

// Pane 1 shows the file's name without its drive and folders, and keeps
// it when a menu help line has come and gone.
TEST_F(LifecycleTest, DataFileNameInTheStatusBar) {
    struct Case {
        const char* path;
        const char* shown;
    } cases[] = {
        {"C:\\ACCOUNTS\\SHOP.DAT", "SHOP.DAT"},
        {"A:SHOP.DAT", "SHOP.DAT"},
        {"/home/ann/books/Shop 2024.dat", "Shop 2024.dat"},
        {"SHOP.DAT", "SHOP.DAT"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ShowDataFileName(c.path);
        EXPECT_EQ(PaneText(1), c.shown);
        SetStatusPaneText(StatusBarWindow, 1, "something else", false);
        SetStatusPaneText(StatusBarWindow, 1, nullptr, false);
        EXPECT_EQ(PaneText(1), c.shown);
    }
}

}  // namespace
