// Tests of parameter texts, the alert family and the fatal error path, with
// the platform's string lists compiled from their resource source.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "tests/platform/platformstrings.h"
#include "tests/platform/dialogtest.h"

namespace {

namespace fs = std::filesystem;

struct ShownAlert {
    int16_t alertId;
    AlertKind kind;
    std::string text;
};
std::vector<ShownAlert> gShown;
int16_t gAnswer = 1;

int16_t AnswerAlert(int16_t alertId, FARPROC, AlertKind kind) {
    gShown.push_back({alertId, kind, ParamTextStrings[0]});
    return gAnswer;
}

// Compiles the platform's string lists with the resource compiler.
class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        gShown.clear();
        gAnswer = 1;
        AbortFlag = 0;
        gAlertDialogProcs = AlertDialogProcs{};
        gAlertDialogProcs.RunAlert = AnswerAlert;
        gPlatformHooks = PlatformHooks{};
        std::string pattern = (fs::temp_directory_path() / "mvtx-alert-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        ASSERT_TRUE(CompilePlatformStrings(folder_ / "STRINGS.RES"));
        ASSERT_GE(OpenResFile((folder_ / "STRINGS.RES").c_str()), 0);
    }
    void TearDown() override {
        gAlertDialogProcs = kDialogManagerAlertProcs;
        gPlatformHooks = PlatformHooks{};
        CloseAllResFiles();
        fs::remove_all(folder_);
        AbortFlag = 0;
    }

    fs::path folder_;
};

}  // namespace

TEST(ParamTextSubstitution, ReplacesEachPlaceholderOnce) {
    const std::string k250(250, 'a');
    struct Case { std::string text, s0, s1, expected; const char* why; };
    const Case kCases[] = {
        {"^0 ^1", "^1", "two", "^1 two", "inserted text is not scanned again"},
        {"^3^2^1^0", "0", "1", "10", "empty texts vanish with their placeholder"},
        {"^4 and ^a and ^", "x", "y", "^4 and ^a and ^", "other carets stay"},
        {k250 + "^0", "12345678901234567890", "", k250 + "12345", "cut at 255 characters"},
        {"Total ^0^0", "9", "", "Total 99", "a placeholder may repeat"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        char dst[kParamTextChars + 1];
        SubstituteParamText(c.text.c_str(), c.s0.c_str(), c.s1.c_str(), "", "", dst);
        EXPECT_EQ(std::string(dst), c.expected);
    }
}

TEST(ParamTextSubstitution, ParamTextCutsEachTextAt255) {
    const std::string k300(300, 'z');
    ParamText(k300.c_str(), "b", nullptr, "d");
    EXPECT_EQ(std::string(ParamTextStrings[0]), std::string(255, 'z'));
    EXPECT_STREQ(ParamTextStrings[1], "b");
    EXPECT_STREQ(ParamTextStrings[2], "") << "no text is an empty one";
    ParamText(ParamTextStrings[1], ParamTextStrings[0], "", "");
    EXPECT_STREQ(ParamTextStrings[0], "b") << "the slots may be passed back in";
    EXPECT_EQ(std::string(ParamTextStrings[1]), std::string(255, 'z'));
}

TEST_F(AlertTest, FormatIndStringReadsTheList) {
    char dst[kParamTextChars + 1];
    FormatIndString("1106", "", "", "", kGeneralMessageList, 2, dst);
    EXPECT_STREQ(dst, "Fatal Error:  1106. MORVANTIX must close. Your data file keeps the state of its last save.");
    FormatIndString("x", "", "", "", kGeneralMessageList, 99, dst);
    EXPECT_STREQ(dst, "") << "a missing item is an empty text";
}

TEST_F(AlertTest, AlertsPickTheirIdAndIcon) {
    struct Case { std::function<int16_t()> call; int16_t alertId; AlertKind kind; const char* text; };
    const Case kCases[] = {
        {[] { return Alert(200); }, 200, kPlainAlert, nullptr},
        {[] { return NoteAlert(201); }, 201, kNoteAlert, nullptr},
        {[] { return CautionAlert(202); }, 202, kCautionAlert, nullptr},
        {[] { return QuestionAlert(203); }, 203, kQuestionAlert, nullptr},
        {[] { return MessageAlertText("Saved."); }, 130, kPlainAlert, "Saved."},
        {[] { return AskAlertText("Delete?", 3); }, 134, kPlainAlert, "Delete?"},
        {[] { return MessageAlertParam("7", "", "", "", kGeneralMessageList, 2); }, 130, kPlainAlert,
         "Fatal Error:  7. MORVANTIX must close. Your data file keeps the state of its last save."},
        {[] { ReportText("Nothing to print."); return (int16_t)1; }, 130, kPlainAlert, "Nothing to print."},
        {[] { NoteText("Done."); return (int16_t)1; }, 130, kPlainAlert, "Done."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.alertId);
        gShown.clear();
        EXPECT_EQ(c.call(), 1);
        ASSERT_EQ(gShown.size(), 1u);
        EXPECT_EQ(gShown[0].alertId, c.alertId);
        EXPECT_EQ(gShown[0].kind, c.kind);
        if (c.text != nullptr) {
            EXPECT_EQ(gShown[0].text, c.text);
        }
    }
}

TEST_F(AlertTest, AskAnsweredWithItemTwoSetsAbortFlag) {
    gAnswer = 1;
    EXPECT_EQ(AskAlertText("Replace it?", 0), 1);
    EXPECT_EQ(AbortFlag, 0);
    gAnswer = 2;
    EXPECT_EQ(AskAlertInd(kGeneralMessageList, 1, 0), 2);
    EXPECT_EQ(AbortFlag, 1);
    gAnswer = 1;
    AskAlertParam("x", "", "", "", kGeneralMessageList, 1, 1);
    EXPECT_EQ(AbortFlag, 1) << "an accepting answer leaves the flag as it was";
}

// A missing message alert answers 0; a missing ask alert counts as
// declined, so that nothing the user never agreed to is done.
TEST_F(AlertTest, MissingAlertAnswersZeroAndAskDeclines) {
    gAlertDialogProcs.RunAlert = nullptr;
    EXPECT_EQ(MessageAlertText("text"), 0);
    EXPECT_EQ(AbortFlag, 0);
    EXPECT_EQ(AskAlertText("text", 0), 2);
    EXPECT_EQ(AbortFlag, 1);
}

// The fatal error shows its text in dialog 129, then closes the data
// file's handle, and the process ends with exit code 1.
bool ShowFatalDialog() {
    std::fprintf(stderr, "dialog 129 (flag %d): %s\n", FatalErrorFlag, ParamTextStrings[0]);
    return true;
}
void CloseFakeDataFile() { std::fprintf(stderr, "data file closed\n"); }

TEST_F(AlertTest, FatalErrorShowsItsCodeAndEnds) {
    gAlertDialogProcs.RunFatalErrorDialog = ShowFatalDialog;
    gPlatformHooks.CloseDataFileHandle = CloseFakeDataFile;
    EXPECT_EXIT(FatalError(1106), ::testing::ExitedWithCode(1),
                "dialog 129 \\(flag 1\\): Fatal Error:  1106\\. MORVANTIX must close(.|\n)*"
                "data file closed");
}

TEST_F(AlertTest, FatalErrorTextWithoutADialogStillTellsWhy) {
    EXPECT_EXIT(FatalErrorText("The accounts table cannot be opened."), ::testing::ExitedWithCode(1),
                "The accounts table cannot be opened\\.");
    CloseAllResFiles();
    EXPECT_EXIT(FatalError(1145), ::testing::ExitedWithCode(1), "Fatal Error:  1145");
}

// --- real alerts on the headless screen ------------------------------------

using dialogtest::ClickItem;
using dialogtest::ItemText;

// The static text of an alert shows ParamText's texts in place of ^0 to
// ^3; a caret before any other character goes with that character.
TEST_F(DialogTest, AlertShowsParameterTexts) {
    const std::string k255(255, 'w');
    struct Case { const char* s0; const char* s1; std::string s2; const char* s3; std::string shown; const char* why; };
    const Case kCases[] = {
        {"Invoice 12", "5", "June", "!", "Invoice 12 of 5 to June! done", "all four texts"},
        {"", "", "", "", " of  to  done", "empty texts leave nothing"},
        {"^1", "x", "", "", "^1 of x to  done", "an inserted caret stays"},
        {"a", "b", k255, "c", "a of b to " + k255 + "c done", "a long text is shown whole"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ParamText(c.s0, c.s1, c.s2.c_str(), c.s3);
        static std::string seen;
        seen.clear();
        Script({[] { seen = ItemText(2); }, [] { PushScreenKey(VK_RETURN); }});
        EXPECT_EQ(Alert(1000), 1);
        EXPECT_EQ(seen, c.shown);
    }
}

// The message alert shows a string-list item with its parameters; a
// missing item is an empty text, and the alert still answers OK.
TEST_F(DialogTest, MessageAlertShowsTheListItem) {
    static std::string seen;
    Script({[] { seen = ItemText(2); }, [] { ClickItem(1); }});
    EXPECT_EQ(MessageAlertParam("1106", "", "", "", kGeneralMessageList, 2), 1);
    EXPECT_EQ(seen, "Fatal Error:  1106. MORVANTIX must close. Your data file keeps the state of its last save.");
    Script({[] { seen = ItemText(2); }, [] { PushScreenKey(VK_RETURN); }});
    EXPECT_EQ(MessageAlertInd(kGeneralMessageList, 9), 1);
    EXPECT_EQ(seen, "");
}

// Item 1 of an ask alert agrees and leaves AbortFlag alone; item 2, by
// click or by Escape, declines and sets it.
TEST_F(DialogTest, AskAlertAnswers) {
    struct Case { uint8_t variant; std::function<void()> answer; int16_t item; uint8_t abort; const char* why; };
    const Case kCases[] = {
        {0, [] { ClickItem(1); }, 1, 0, "OK clicked"},
        {0, [] { PushScreenKey(VK_RETURN); }, 1, 0, "Return presses OK"},
        {0, [] { ClickItem(2); }, 2, 1, "Cancel clicked"},
        {1, [] { PushScreenKey(VK_ESCAPE); }, 2, 1, "Escape answers No"},
        {1, [] { ClickItem(1); }, 1, 0, "Yes clicked"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        AbortFlag = 0;
        static std::string buttons;
        buttons.clear();
        Script({[] { buttons = ItemText(1) + "/" + ItemText(2) + ": " + ItemText(3); }, c.answer});
        EXPECT_EQ(AskAlertText("Remove the card?", c.variant), c.item);
        EXPECT_EQ(AbortFlag, c.abort);
        EXPECT_EQ(buttons, c.variant == 0 ? "OK/Cancel: Remove the card?" : "Yes/No: Remove the card?");
    }
}

// An ask alert whose resource is missing shows nothing and declines.
TEST_F(DialogTest, MissingAskAlertDeclines) {
    EXPECT_EQ(AskAlertText("Purge the journal?", 7), 2);
    EXPECT_EQ(AbortFlag, 1);
    EXPECT_EQ(Alert(999), 0) << "a missing alert answers 0";
}

// The alert kinds carry their icons: note information, caution
// exclamation, question question; a plain alert has none.
TEST_F(DialogTest, AlertIconsFollowTheirKind) {
    struct Case { int16_t (*call)(int16_t); const char* icon; };
    const Case kCases[] = {
        {NoteAlert, "#32516"}, {CautionAlert, "#32515"}, {QuestionAlert, "#32514"}, {Alert, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.icon ? c.icon : "none");
        static HWND icon;
        static char name[16];
        icon = 0;
        name[0] = 0;
        Script({[] {
                    icon = GetDlgItem(dialogtest::FrontDialog(), kIconItem);
                    if (icon) GetWindowText(icon, name, sizeof name);
                },
                [] { PushScreenKey(VK_RETURN); }});
        EXPECT_EQ(c.call(130), 1);
        if (c.icon == nullptr) {
            EXPECT_EQ(icon, 0);
        } else {
            EXPECT_NE(icon, 0);
            EXPECT_STREQ(name, c.icon);
        }
    }
}

// The fatal error dialog shows its text, waits for OK, and the program
// ends with exit code 1.
TEST_F(DialogTest, FatalErrorDialogWaitsForOk) {
    Script({[] {
                bool shown = ItemText(2).find("1106") != std::string::npos &&
                             !IsWindowEnabled(GetDlgItem(dialogtest::FrontDialog(), 2));
                std::fprintf(stderr, "shown %d\n", shown ? 1 : 0);
            },
            [] { PushScreenKey(VK_ESCAPE); },
            [] { ClickItem(1); }});
    EXPECT_EXIT(
        {
            FatalError(1106);
        },
        ::testing::ExitedWithCode(1), "Fatal Error:  1106(.|\n)*shown 1");
}
