// winhelp_test.cpp -- WinHelp and the help window, driven as a person
// would: open a topic by number, search by keyword, follow a link, go
// Back, scroll; and a help file that is missing or damaged.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/win16/help/helptest.h"
#include "tests/win16/user/usertest.h"
#include "win16/help/help.h"

namespace {

// Topics enough to scroll: "Long" has a hundred paragraphs.
std::string LongTopics() {
    std::string s = kThreeTopics;
    s += "\n.topic Long\n.context 30\n.title Long\n.keywords long\n";
    for (int i = 0; i < 100; ++i) s += "Paragraph " + std::to_string(i) + " of a long topic.\n\n";
    return s;
}

class WinHelpTest : public UserTest {
protected:
    HWND frame = 0;
    void SetUp() override {
        UserTest::SetUp();
        WriteBytes("TEST.HLP", CompileText(LongTopics()));
        frame = CreateTestWindow();
        ClearMessageBoxJournal();
        PumpUntilIdle();
    }
    void TearDown() override {
        WinHelp(frame, "./TEST.HLP", HELP_QUIT, 0);
        SetHelpFileFolder("");
        UserTest::TearDown();
    }
    BOOL Help(UINT command, LPARAM data) { return WinHelp(frame, "./TEST.HLP", command, data); }
    static std::string Shown() { return GetHelpViewerState().title; }

    // Clicks the first piece of link `link` in the topic pane.
    void ClickLink(int link) {
        RECT r;
        ASSERT_TRUE(GetHelpLinkRect(link, &r, nullptr));
        POINT p = OnScreen(GetHelpViewerState().topicPane, r.left + 2, (r.top + r.bottom) / 2);
        PushScreenClick(p.x, p.y);
        PumpUntilIdle();
    }
    void ClickButton(int id) {
        HWND b = GetDlgItem(GetHelpViewerState().window, id);
        ASSERT_NE(b, 0);
        POINT p = OnScreen(b, 5, 5);
        PushScreenClick(p.x, p.y);
        PumpUntilIdle();
    }
};

constexpr int kContentsButton = 101;
constexpr int kSearchButton = 102;
constexpr int kBackButton = 103;

// F1 asks for the topic whose context number is the window's kind.
TEST_F(WinHelpTest, OpensTheTopicOfAContextNumber) {
    struct Case {
        UINT command;
        LPARAM data;
        const char* title;
        const char* why;
    } cases[] = {
        {HELP_CONTEXT, 0, "The Command Centre", "context 0 is a topic like any other"},
        {HELP_CONTEXT, 89, "VAT Returns", "another number"},
        {HELP_CONTENTS, 0, "Contents", "the topic marked .contents"},
        {HELP_HELPONHELP, 0, "VAT Returns", "the topic marked .helponhelp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_TRUE(Help(c.command, c.data));
        PumpUntilIdle();
        EXPECT_EQ(Shown(), c.title);
        EXPECT_TRUE(IsWindowVisible(GetHelpViewerState().window));
    }
    EXPECT_TRUE(GetMessageBoxJournal().empty());
    HWND first = GetHelpViewerState().window;
    Help(HELP_CONTEXT, 0);
    EXPECT_EQ(GetHelpViewerState().window, first) << "one help window, reused";
}

TEST_F(WinHelpTest, AMissingContextShowsTheContentsAndSaysSo) {
    EXPECT_FALSE(Help(HELP_CONTEXT, 55));
    ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
    EXPECT_EQ(GetMessageBoxJournal()[0].text,
              "The help file ./TEST.HLP has no topic for this window. Its Contents are shown instead.");
    EXPECT_EQ(Shown(), "Contents");
}

TEST_F(WinHelpTest, FollowsALinkAndComesBack) {
    Help(HELP_CONTENTS, 0);
    PumpUntilIdle();
    ASSERT_EQ(GetHelpLinkCount(), 2);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(GetHelpViewerState().window, kBackButton)));
    ClickLink(1);
    EXPECT_EQ(Shown(), "VAT Returns");
    ClickButton(kContentsButton);
    EXPECT_EQ(Shown(), "Contents");
    ClickLink(0);
    EXPECT_EQ(Shown(), "The Command Centre");
    EXPECT_EQ(GetHelpViewerState().backDepth, 3);

    ClickButton(kBackButton);
    EXPECT_EQ(Shown(), "Contents");
    ClickButton(kBackButton);
    EXPECT_EQ(Shown(), "VAT Returns");
    ClickButton(kBackButton);
    EXPECT_EQ(Shown(), "Contents");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(GetHelpViewerState().window, kBackButton)));
}

// A press that starts on a link and ends elsewhere follows nothing.
TEST_F(WinHelpTest, AClickDraggedOffALinkFollowsNothing) {
    Help(HELP_CONTENTS, 0);
    PumpUntilIdle();
    RECT r;
    ASSERT_TRUE(GetHelpLinkRect(0, &r, nullptr));
    HWND pane = GetHelpViewerState().topicPane;
    POINT on = OnScreen(pane, r.left + 2, r.top + 2);
    POINT off = OnScreen(pane, r.left + 2, r.bottom + 40);
    PushScreenMouseMove(on.x, on.y);
    PushScreenButtonDown(on.x, on.y);
    PushScreenMouseMove(off.x, off.y);
    PushScreenButtonUp(off.x, off.y);
    PumpUntilIdle();
    EXPECT_EQ(Shown(), "Contents");
}

// Back returns to the scroll position the topic was left at.
TEST_F(WinHelpTest, ScrollsWithKeysAndBackKeepsThePlace) {
    Help(HELP_CONTEXT, 30);
    PumpUntilIdle();
    HelpViewerState s = GetHelpViewerState();
    RECT pane;
    GetClientRect(s.topicPane, &pane);
    ASSERT_GT(s.textHeight, pane.bottom) << "the long topic must scroll";
    PushScreenKey(VK_NEXT);
    PushScreenKey(VK_DOWN);
    PumpUntilIdle();
    int scrolled = GetHelpViewerState().scrollTop;
    EXPECT_EQ(scrolled, (pane.bottom - 16) + 16) << "a page keeps one line of the last, then a line";
    EXPECT_EQ(GetScrollPos(s.topicPane, SB_VERT), scrolled);
    PushScreenKey(VK_END);
    PumpUntilIdle();
    EXPECT_EQ(GetHelpViewerState().scrollTop, s.textHeight - pane.bottom) << "no further than the end";
    PushScreenKey(VK_HOME);
    PushScreenKey(VK_NEXT);
    PushScreenKey(VK_DOWN);
    PumpUntilIdle();

    ClickButton(kContentsButton);
    EXPECT_EQ(GetHelpViewerState().scrollTop, 0);
    ClickButton(kBackButton);
    EXPECT_EQ(Shown(), "Long");
    EXPECT_EQ(GetHelpViewerState().scrollTop, scrolled);
}

TEST_F(WinHelpTest, HelpKeyShowsTheTopicOfAKeyword) {
    EXPECT_TRUE(Help(HELP_KEY, (LPARAM) "RETURNS"));
    EXPECT_EQ(Shown(), "VAT Returns");
    EXPECT_TRUE(Help(HELP_KEY, (LPARAM) "vat")) << "two topics: the first";
    EXPECT_EQ(Shown(), "The Command Centre");
    EXPECT_FALSE(Help(HELP_KEY, (LPARAM) "payroll"));
    ASSERT_EQ(GetMessageBoxJournal().size(), 1u);
    EXPECT_EQ(GetMessageBoxJournal()[0].text, "The help file ./TEST.HLP has no topic for that keyword.");
}

// The Search dialog as a person uses it: type the start of a word, Enter
// lists its topics, Enter again goes to the first.
TEST_F(WinHelpTest, SearchFindsATopicByKeyword) {
    PushScreenText("retu");
    PushScreenKey(VK_RETURN);
    PushScreenKey(VK_RETURN);
    EXPECT_TRUE(Help(HELP_PARTIALKEY, (LPARAM) ""));
    PumpUntilIdle();
    EXPECT_EQ(Shown(), "VAT Returns");
}

TEST_F(WinHelpTest, PartialKeyOfSeveralTopicsListsThem) {
    PushScreenKey(VK_DOWN);     // the second topic of "vat"
    PushScreenKey(VK_RETURN);   // Go To
    EXPECT_TRUE(Help(HELP_PARTIALKEY, (LPARAM) "vat"));
    EXPECT_EQ(Shown(), "VAT Returns");
    EXPECT_TRUE(Help(HELP_PARTIALKEY, (LPARAM) "centres")) << "one topic: no dialog";
    EXPECT_EQ(Shown(), "The Command Centre");
}

TEST_F(WinHelpTest, SearchCancelledChangesNothing) {
    Help(HELP_CONTEXT, 0);
    PumpUntilIdle();
    PushScreenText("vat");
    PushScreenKey(VK_ESCAPE);
    ClickButton(kSearchButton);
    EXPECT_EQ(Shown(), "The Command Centre");
    EXPECT_EQ(GetHelpViewerState().backDepth, 0);
}

TEST_F(WinHelpTest, QuitClosesTheHelpWindow) {
    Help(HELP_CONTENTS, 0);
    HWND w = GetHelpViewerState().window;
    EXPECT_TRUE(Help(HELP_QUIT, 0));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(GetHelpViewerState().window, 0);
    EXPECT_TRUE(Help(HELP_QUIT, 0)) << "quitting twice is harmless";
}

// A damaged or missing help file is told to the person; nothing opens and
// nothing crashes.
TEST_F(WinHelpTest, RefusesADamagedFile) {
    std::vector<uint8_t> bytes = CompileText(kThreeTopics);
    bytes.resize(bytes.size() - 3);
    WriteBytes("CUT.HLP", bytes);
    EXPECT_FALSE(WinHelp(frame, "./CUT.HLP", HELP_CONTEXT, 0));
    EXPECT_FALSE(WinHelp(frame, "./NONE.HLP", HELP_CONTENTS, 0));
    ASSERT_EQ(GetMessageBoxJournal().size(), 2u);
    EXPECT_EQ(GetMessageBoxJournal()[0].text,
              "The help file ./CUT.HLP is damaged and cannot be shown. Help is not available.");
    EXPECT_EQ(GetMessageBoxJournal()[1].text,
              "Cannot find the help file ./NONE.HLP. It belongs in the program's folder. Help is not available.");
    EXPECT_EQ(GetMessageBoxJournal()[0].caption, "Help");
    EXPECT_EQ(GetHelpViewerState().window, 0);
}

// A bare name is looked for in the program's folder only, never in the
// current one.
TEST_F(WinHelpTest, ABareNameIsFoundBesideTheProgramOnly) {
    WriteBytes("MORVNTX.HLP", CompileText(kThreeTopics));
    mkdir("program", 0700);
    SetHelpFileFolder("program");
    EXPECT_FALSE(WinHelp(frame, "MORVNTX.HLP", HELP_CONTEXT, 0)) << "the copy in the current folder is not used";
    WriteBytes("program/MORVNTX.HLP", CompileText(kThreeTopics, "Program Help"));
    EXPECT_TRUE(WinHelp(frame, "MORVNTX.HLP", HELP_CONTEXT, 0));
    EXPECT_EQ(Shown(), "The Command Centre");
    char caption[64];
    GetWindowText(GetHelpViewerState().window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Program Help");
}

}  // namespace

namespace {

// A look at the help window, for a person to check by eye; the test only
// makes sure the picture is written.
// The topic pane's scroll bar shows only while the topic does not fit,
// and its lines stay where they were when the bar comes or goes.
TEST_F(WinHelpTest, TheScrollBarShowsOnlyForATopicThatDoesNotFit) {
    auto barShown = [] { return (GetWindowLong(GetHelpViewerState().topicPane, GWL_STYLE) & WS_VSCROLL) != 0; };
    Help(HELP_CONTEXT, 30);
    PumpUntilIdle();
    EXPECT_TRUE(barShown()) << "the long topic";
    int longHeight = GetHelpViewerState().textHeight;
    Help(HELP_CONTENTS, 0);
    PumpUntilIdle();
    EXPECT_FALSE(barShown()) << "the contents fit";
    Help(HELP_CONTEXT, 30);
    PumpUntilIdle();
    EXPECT_TRUE(barShown());
    EXPECT_EQ(GetHelpViewerState().textHeight, longHeight) << "the same lines as before";
}

TEST_F(WinHelpTest, PhotographsTheHelpWindow) {
    std::vector<HelpSource> sources = ShippedSources();
    HelpFile file;
    std::vector<std::string> errors;
    ASSERT_TRUE(CompileHelpSources(sources, "MORVANTIX Help", &file, &errors));
    WriteBytes("SHIPPED.HLP", WriteHelpFileBytes(file));
    ASSERT_TRUE(WinHelp(frame, "./SHIPPED.HLP", HELP_CONTEXT, 0));
    PumpUntilIdle();
    EXPECT_TRUE(WriteScreenPng("help-window.png"));
}

}  // namespace
