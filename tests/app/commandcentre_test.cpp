// The Command Centre in the running program, as a person uses it with the
// mouse: a data file whose company is "Hollybush Garden Centre Ltd" opens
// at the Command Centre; the selector icons switch between the seven
// centres, each with its picture, its buttons, its Reports menu and its
// Purge text; a button runs its centre's menu command only when released
// over it; the To Do List opens by itself once, when the window is made.
// A picture of each centre, and of one on a black-and-white screen, is
// kept beside the test.
#include <cstring>
#include <set>

#include "app/homewindows.h"
#include "data/records.h"
#include "data/save.h"
#include "data/tables.h"
#include "platform/colours.h"
#include "platform/menus.h"
#include "tests/app/scripttest.h"
#include "tests/data/emptyfile.h"

namespace {

using namespace scripttest;

constexpr int16_t kCentre = CommandCentreWindow;
constexpr int kCompanyNameAt = 14;
constexpr int kPreferenceByte2 = 6;

// A data file with a company record of that name; its preferences open
// the To Do List at start when asked.
bool WriteCompanyFile(const char* file, const char* company, bool toDoAtStart) {
    if (!WriteEmptyDataFile(file)) return false;
    std::snprintf(DataFilePath, sizeof DataFilePath, "%s", file);
    if (OpenDataFile() != kOpenedDataFile) return false;
    int16_t record = 0;
    bool made = NewRecord(kSettingsTable, 2, &record);
    if (made) {
        Handle r = GetRecord(kSettingsTable, record);
        std::memcpy(r + kCompanyNameAt, company, std::strlen(company) + 1);
        if (toDoAtStart) r[kPreferenceByte2] |= 0x02;
        RecordChanged(260, record);
        ReleaseRecord(kSettingsTable, record);
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, record);
        RecordChanged(261, 0);
    }
    bool saved = made && SaveDataFile();
    DiscardAllTables();
    CloseDataFile();
    DataFilePath[0] = 0;
    return saved;
}

// The buttons of each centre, by item of the centre's menu.
const std::vector<int> kButtons[8] = {
    {},
    {2, 3, 5, 6, 7, 8},
    {2, 3, 4, 5, 7, 9},
    {2, 3, 4, 6, 7, 9, 10, 11, 12},
    {2, 3, 4, 6, 7, 8},
    {2, 3, 4, 6, 7},
    {2, 3, 5, 6, 8, 9},
    {2, 3, 4, 5},
};
// The Purge item's text in each centre ('STR#' 20043).
const char* const kPurgeTexts[8] = {"",
                                    "Pur&ge ",
                                    "Pur&ge Cleared Transactions",
                                    "Pur&ge Closed Sales",
                                    "Pur&ge Closed Purchases",
                                    "Pur&ge ",
                                    "Pur&ge ",
                                    "Pur&ge "};

struct CentreState {
    int16_t centre = 0;
    std::set<int> shownButtons;  // items of the centre's menu
    std::set<int> markedIcons;   // centres
    bool reportsOfCentre = false;
    std::string purge;
    int16_t windows = 0;
};

CentreState LookAtCentre() {
    CentreState s;
    s.centre = CurrentCentre;
    s.windows = WindowCount;
    int16_t index = FindWindowKind(kCentre);
    if (index < 0) return s;
    WindowEntry* e = &WindowTable[index];
    for (int16_t i = 0; i < e->displayItemCount; ++i) {
        const DisplayItem& item = DisplayItems(e)[i];
        if (item.id >= 1000 && (item.flags & kItemActive)) {
            if (item.id / 100 % 10 == CurrentCentre) s.shownButtons.insert(item.id % 100);
            else s.shownButtons.insert(-item.id);  // a button of another centre: wrong
        }
        if (item.id >= 11 && item.id <= 17 && (item.flags & kItemBoxed)) s.markedIcons.insert(item.id - 10);
    }
    s.reportsOfCentre = MenuHandles[kReportsMenuIndex] == ReportPopups[CurrentCentre - 1];
    char text[256];
    GetItem(MenuHandles[kFileMenuIndex], 12, text);
    s.purge = text;
    return s;
}

std::vector<int16_t>& Opened() {
    static std::vector<int16_t> kinds;
    return kinds;
}
template <int16_t K>
void NoteOpen() {
    Opened().push_back(K);
}

class CommandCentreTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        Opened().clear();
        StartWith(false);
    }

    void StartWith(bool toDoAtStart) {
        ASSERT_TRUE(WriteCompanyFile("HOLLY.DAT", "Hollybush Garden Centre Ltd", toDoAtStart));
        startuptest::WriteFileText(startuptest::SettingsFilePath(), "[MORVNTX]\ndatafile=HOLLY.DAT\n");
        Modules.OpenAndCheckDataFile = OpenNamedDataFile;
        OpenProgramResources();
    }

    static HWND Centre() { return WindowOfKind(kCentre); }
    static void ClickIcon(int16_t centre) { ClickItemOf(kCentre, int16_t(10 + centre)); }
    // The button's middle on the screen.
    static POINT ButtonPoint(int16_t id) {
        WindowEntry* e = &WindowTable[FindWindowKind(kCentre)];
        for (int16_t i = 0; i < e->displayItemCount; ++i) {
            if (DisplayItems(e)[i].id != id) continue;
            RECT r = ToRECT(DisplayItems(e)[i].rect);
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ClientToScreen(e->window, &p);
            return p;
        }
        return POINT{0, 0};
    }
};

// Every centre in turn, from the one a file opens at (Administration):
// its own buttons and no others, the mark on its icon alone, its Reports
// menu and its Purge text, and a picture; no other window opens on the
// way. A click on the current centre's icon changes nothing.
TEST_F(CommandCentreTest, EachCentreShowsItsPictureButtonsAndMenus) {
    CentreState start, afterOwnIcon;
    CentreState seen[8];
    std::vector<std::function<void()>> steps = {
        [&] {
            start = LookAtCentre();
            ClickIcon(6);
        },
        [&] {
            afterOwnIcon = LookAtCentre();
            ClickIcon(1);
        },
    };
    for (int16_t c = 1; c <= 7; ++c) {
        steps.push_back([&, c] {
            seen[c] = LookAtCentre();
            ExpectWindowPicture(Centre(), "centre-" + std::to_string(c) + ".png");
            if (c < 7) ClickIcon(int16_t(c + 1));
            else EndProgram();
        });
    }
    Steps(steps);
    EXPECT_EQ(RunScript(), 0);
    EXPECT_EQ(start.centre, 6);
    EXPECT_EQ(start.markedIcons, std::set<int>{6});
    EXPECT_EQ(afterOwnIcon.centre, 6);
    EXPECT_EQ(afterOwnIcon.markedIcons, std::set<int>{6});
    for (int16_t c = 1; c <= 7; ++c) {
        SCOPED_TRACE("centre " + std::to_string(c));
        EXPECT_EQ(seen[c].centre, c);
        EXPECT_EQ(seen[c].shownButtons, std::set<int>(kButtons[c].begin(), kButtons[c].end()));
        EXPECT_EQ(seen[c].markedIcons, std::set<int>{c});
        EXPECT_TRUE(seen[c].reportsOfCentre) << "the Reports menu is the centre's";
        EXPECT_EQ(seen[c].purge, kPurgeTexts[c]);
        EXPECT_EQ(seen[c].windows, 1) << "switching opens no other window";
    }
}

struct ButtonCase {
    const char* why;
    int16_t centre;
    int16_t button;  // its item id
    bool releasedInside;
    int16_t opens;  // the kind whose Open runs; -1 none
};
const ButtonCase kButtonCases[] = {
    {"Accounts opens the Accounts list", 1, 1102, true, AccountsListWindow},
    {"Spend Money", 2, 1202, true, SpendMoneyWindow},
    {"Analyse Sales, the sales centre's ninth item", 3, 1309, true, AnalyseSalesWindow},
    {"Record Purchases", 4, 1402, true, PurchaseAccountEntryWindow},
    {"Card File Entry", 5, 1502, true, CardFileEntryWindow},
    {"Linked Accounts", 6, 1609, true, LinkedAccountsWindow},
    {"released outside the button: nothing runs", 2, 1203, false, -1},
};

// A press on a button, released over it, runs its centre's command; a
// press released elsewhere runs nothing.
TEST_F(CommandCentreTest, AButtonRunsItsCommandWhenReleasedOverIt) {
    HandlerTable[kOpen][AccountsListWindow] = KindHandler(NoteOpen<AccountsListWindow>);
    HandlerTable[kOpen][SpendMoneyWindow] = KindHandler(NoteOpen<SpendMoneyWindow>);
    HandlerTable[kOpen][ReceiveMoneyWindow] = KindHandler(NoteOpen<ReceiveMoneyWindow>);
    HandlerTable[kOpen][AnalyseSalesWindow] = KindHandler(NoteOpen<AnalyseSalesWindow>);
    HandlerTable[kOpen][PurchaseAccountEntryWindow] = KindHandler(NoteOpen<PurchaseAccountEntryWindow>);
    HandlerTable[kOpen][CardFileEntryWindow] = KindHandler(NoteOpen<CardFileEntryWindow>);
    HandlerTable[kOpen][LinkedAccountsWindow] = KindHandler(NoteOpen<LinkedAccountsWindow>);
    std::vector<std::vector<int16_t>> opened(std::size(kButtonCases));
    std::vector<std::function<void()>> steps;
    for (size_t i = 0; i < std::size(kButtonCases); ++i) {
        const ButtonCase& c = kButtonCases[i];
        steps.push_back([&c] {
            Opened().clear();
            ClickIcon(c.centre);
        });
        steps.push_back([&c] {
            POINT p = ButtonPoint(c.button);
            if (c.releasedInside) {
                PushScreenClick(p.x, p.y);
                return;
            }
            PushScreenButtonDown(p.x, p.y);
            PushScreenMouseMove(p.x, p.y + 200);
            PushScreenButtonUp(p.x, p.y + 200);
        });
        steps.push_back([&, i] { opened[i] = Opened(); });
    }
    steps.push_back([] { EndProgram(); });
    Steps(steps);
    EXPECT_EQ(RunScript(), 0);
    for (size_t i = 0; i < std::size(kButtonCases); ++i) {
        const ButtonCase& c = kButtonCases[i];
        SCOPED_TRACE(c.why);
        std::vector<int16_t> expected;
        if (c.opens >= 0) expected.push_back(c.opens);
        EXPECT_EQ(opened[i], expected);
    }
}

// The To Do List opens by itself when the company asks for it, once: when
// the window is made, not when a centre is switched.
TEST_F(CommandCentreTest, TheToDoListOpensByItselfOnlyWhenTheWindowIsMade) {
    StartAgain();
    Opened().clear();
    StartWith(true);
    HandlerTable[kOpen][ToDoListWindow] = KindHandler(NoteOpen<ToDoListWindow>);
    std::vector<int16_t> atStart, afterSwitch;
    Steps({
        [&] {
            atStart = Opened();
            ClickIcon(2);
        },
        [&] {
            afterSwitch = Opened();
            EndProgram();
        },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_EQ(atStart, std::vector<int16_t>{ToDoListWindow});
    EXPECT_EQ(afterSwitch, std::vector<int16_t>{ToDoListWindow});
}

// On a black-and-white screen the black-and-white bitmaps are drawn, and a
// press inverts the button while it is held; released over it, it runs
// the command.
TEST_F(CommandCentreTest, OnABlackAndWhiteScreen) {
    HandlerTable[kOpen][BusinessCalendarWindow] = KindHandler(NoteOpen<BusinessCalendarWindow>);
    Steps({
        [] {
            ColourDisplay = false;
            InvalidateRect(Centre(), nullptr, TRUE);
        },
        [] {
            ExpectWindowPicture(Centre(), "centre-monochrome.png");
            POINT p = ButtonPoint(1602);
            PushScreenClick(p.x, p.y);
        },
        [] { EndProgram(); },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_EQ(Opened(), std::vector<int16_t>{BusinessCalendarWindow});
}

}  // namespace
