// The new data file interview driven as a person drives it, in the running
// program with no data file: clicking Next, Back and Cancel on every page,
// choosing each business type, naming the file in the Save dialog, typing
// the company's details, choosing months from the pop-ups, answering the
// confirmation, and ending at the Command Centre with the values handed to
// the new-file step. Pictures of every page, of the two dialogs and of the
// chart preview are kept beside the test.
//
// The business types and their charts are the test's own (compiled here
// and searched before the program's MVTXRES.RES).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/fileopen.h"
#include "app/interview.h"
#include "app/interviewseam.h"
#include "app/periods.h"
#include "data/datafile.h"
#include "platform/alert.h"
#include "tests/app/scripttest.h"
#include "tests/support/testwindows.h"
#include "win16/help/help.h"

namespace {

using namespace scripttest;

constexpr int16_t kInterview = NewFileInterviewWindow;
constexpr int16_t kPreview = BusinessTypeAccountsWindow;
constexpr int kNext = 0, kCancel = 1, kOpenFile = 2, kSample = 3, kBack = 4;
constexpr int16_t kFirstRow = 1101, kFirstArrow = 1001;
constexpr int16_t kYearField = 13, kLastMonthPopUp = 21, kConversionPopUp = 22;

// Three business types with their charts, each with its two roots; the
// builder's has 40 accounts below them. More types (with small charts of
// their own) are added where a test needs a list longer than the window,
// and after them a type without a chart where a test asks for one.
std::string BusinessTypes(bool withTypeWithoutChart, int moreTypes = 0) {
    std::string text = R"(
STR# 2141 "Business types"
  1 "Retail Shop"
  2 "A shop selling goods to the public, with stock, VAT on its sales and takings banked daily."
  3 "Builder"
  4 "A building or trades firm working to quotes, with materials, subcontractors and vans."
  5 "Consultant"
  6 "A business that sells its time and advice: fees, expenses and few stock items."
)";
    for (int i = 0; i < moreTypes; ++i) {
        int type = 4 + i;
        text += "  " + std::to_string(2 * type - 1) + " \"Trade " + std::to_string(type) + "\"\n";
        text += "  " + std::to_string(2 * type) + " \"Another kind of business.\"\n";
    }
    if (withTypeWithoutChart) {
        int type = 4 + moreTypes;
        text += "  " + std::to_string(2 * type - 1) + " \"Not Yet Charted\"\n";
        text += "  " + std::to_string(2 * type) + " \"A type whose accounts are missing.\"\n";
    }
    text += "end\n";
    for (int i = 0; i < moreTypes; ++i) {
        text += "CAct " + std::to_string(1004 + i) +
                "\n  account \"Balance Sheet\" class 0 level 0\n  account \"Bank\" class 0 level 1\n"
                "  account \"Profit and Loss\" class 3 level 0\n  account \"Sales\" class 3 level 1\nend\n";
    }
    text += R"(
CAct 1001 "Retail shop"
  account "Balance Sheet" class 0 level 0 flags header
  account "Assets" class 0 level 1 flags header
  account "Bank Account" class 0 level 2 role 9
  account "Stock" class 0 level 2
  account "Liabilities" class 1 level 1 flags header
  account "VAT Output Tax" class 1 level 2 role 6
  account "Profit and Loss" class 3 level 0 flags header
  account "Income" class 3 level 1 flags header
  account "Sales" class 3 level 2 role 10
  account "Expenses" class 5 level 1 flags header
  account "Rent and Rates" class 5 level 2
end
CAct 1002 "Builder"
  account "Balance Sheet" class 0 level 0 flags header
  account "Assets" class 0 level 1 flags header
  account "Current Assets" class 0 level 2 flags header
  account "Bank Current Account" class 0 level 3 role 9
  account "Bank Deposit Account" class 0 level 3
  account "Petty Cash" class 0 level 3
  account "Debtors Control" class 0 level 3 role 7
  account "Materials in Stock" class 0 level 3
  account "Fixed Assets" class 0 level 2 flags header
  account "Vans" class 0 level 3
  account "Plant and Machinery" class 0 level 3
  account "Tools and Equipment" class 0 level 3
  account "Liabilities" class 1 level 1 flags header
  account "Current Liabilities" class 1 level 2 flags header
  account "Creditors Control" class 1 level 3 role 8
  account "VAT Output Tax" class 1 level 3 role 6
  account "VAT Input Tax" class 1 level 3 role 5
  account "PAYE and NI Owed" class 1 level 3
  account "Long Term Liabilities" class 1 level 2 flags header
  account "Van Loan" class 1 level 3
  account "Capital" class 2 level 1 flags header
  account "Owner's Capital" class 2 level 2 role 4
  account "Owner's Drawings" class 2 level 2
  account "Retained Earnings" class 2 level 2 role 0 role2 1
  account "Profit and Loss" class 3 level 0 flags header
  account "Income" class 3 level 1 flags header
  account "Contract Work" class 3 level 2
  account "Jobbing Work" class 3 level 2
  account "Cost of Sales" class 4 level 1 flags header
  account "Materials" class 4 level 2
  account "Subcontractors" class 4 level 2
  account "Plant Hire" class 4 level 2
  account "Expenses" class 5 level 1 flags header
  account "Wages and Salaries" class 5 level 2
  account "Van Running Costs" class 5 level 2 flags header
  account "Fuel" class 5 level 3
  account "Van Insurance" class 5 level 3
  account "Van Repairs" class 5 level 3
  account "Insurance" class 5 level 2
  account "Telephone" class 5 level 2
  account "Accountancy Fees" class 5 level 2
  account "Bank Charges" class 5 level 2
end
CAct 1003 "Consultant"
  account "Balance Sheet" class 0 level 0 flags header
  account "Bank Account" class 0 level 1 role 9
  account "Profit and Loss" class 3 level 0 flags header
  account "Fees" class 3 level 1
  account "Travel" class 5 level 1
end
)";
    return text;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Seen {
    int16_t page = -1;
    int16_t editing = 0;
    int16_t year = 0;
    int16_t rows = -1;
    bool interviewOpen = false;
    bool previewOpen = false;
    bool centreOpen = false;
    std::string path;
};

class InterviewTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        OpenBusinessTypes(false);
    }
    void TearDown() override {
        ScriptTest::TearDown();
        std::remove("TYPES.RES");
    }

    // The test's business types first, then the program's resources.
    void OpenBusinessTypes(bool withTypeWithoutChart, int moreTypes = 0) {
        CloseAllResFiles();
        ASSERT_EQ(testwindows::OpenCompiledResources(BusinessTypes(withTypeWithoutChart, moreTypes), "TYPES.RES"), "");
        OpenProgramResources();
    }

    static HWND Interview() { return WindowOfKind(kInterview); }
    static void Click(int control) { ClickControlOf(Interview(), control); }
    static WindowEntry* InterviewEntry() { return &WindowTable[FindWindowKind(kInterview)]; }
    static Seen Look() {
        Seen s;
        s.page = InterviewPage;
        s.interviewOpen = FindWindowKind(kInterview) >= 0;
        s.previewOpen = FindWindowKind(kPreview) >= 0;
        s.centreOpen = FindWindowKind(CommandCentreWindow) >= 0;
        if (s.interviewOpen) s.editing = InterviewEntry()->fieldBeingEdited;
        s.year = WorkingFinancialYear;
        s.path = DataFilePath;
        return s;
    }
    // The pop-up menu of months is open: the month `month` is chosen.
    static void ChooseMonth(int month) {
        for (int i = 0; i < month; ++i) Press(VK_DOWN);
        Press(VK_RETURN);
    }
    static void TypeCompanyDetails() {
        Type("Hollybush Garden Centre Ltd");
        Press(VK_TAB);
        Type("12 Station Road");
        Press(VK_RETURN);
        Type("Little Snoring");
        Press(VK_RETURN);
        Type("Norfolk NR21 0AA");
        Press(VK_TAB);
        Type("25");
        Press(VK_TAB);
        Type("GB 123 4567 89");
        Press(VK_TAB);
        Type("01328 878 000");
        Press(VK_TAB);
    }
};

// The interview from the welcome page to a new data file, once for each
// business type, choosing the type by a click on its row: the values the
// new-file step receives, the file made, and the Command Centre after it.
TEST_F(InterviewTest, EveryPageToANewDataFileForEachBusinessType) {
    for (int16_t type = 1; type <= 3; ++type) {
        SCOPED_TRACE("business type " + std::to_string(type));
        bool pictures = type == 1;
        std::string file = "BOOKS" + std::to_string(type) + ".DAT";
        Seen welcome, typePage, company, end;
        int16_t conversionYear = 0;
        Steps({
            [&] {
                welcome = Look();
                if (pictures) ExpectWindowPicture(Interview(), "interview-welcome.png");
                Click(kNext);
            },
            [&] {
                typePage = Look();
                ClickItemOf(kInterview, int16_t(kFirstRow + type - 1));
            },
            [&] {
                if (pictures) ExpectWindowPicture(Interview(), "interview-business-type.png");
                Click(kNext);
            },
            // The Save dialog asks for the new file's name.
            [&] {
                Type(file.c_str());
                Press(VK_RETURN);
            },
            [&] {
                company = Look();
                TypeCompanyDetails();
                ClickItemOf(kInterview, kLastMonthPopUp);
            },
            [&] { ChooseMonth(3); },
            [&] { ClickItemOf(kInterview, kConversionPopUp); },
            [&] { ChooseMonth(5); },
            [&] {
                if (pictures) ExpectWindowPicture(Interview(), "interview-company.png");
                conversionYear = ConversionYear();
                Click(kNext);
            },
            // The confirmation, then the note that the set-up guide follows.
            [&] {
                if (pictures) ExpectWindowPicture(GetActiveWindow(), "interview-confirm.png");
                Press(VK_RETURN);
            },
            [&] {
                if (pictures) ExpectWindowPicture(GetActiveWindow(), "interview-ready.png");
                Press(VK_RETURN);
            },
            [&] {
                end = Look();
                EndProgram();
            },
        });
        NewDataFileRequests = 0;
        EXPECT_EQ(RunScript(), 0);
        EXPECT_EQ(welcome.page, kWelcomePage);
        EXPECT_EQ(typePage.page, kBusinessTypePage);
        EXPECT_EQ(company.page, kCompanyPage);
        EXPECT_EQ(company.editing, 11) << "the company page starts in the name field";
        EXPECT_EQ(conversionYear, 2024) << "May comes after March: the books start in the year before";
        ASSERT_EQ(NewDataFileRequests, 1);
        const NewDataFileRequest& r = LastNewDataFileRequest;
        std::string full = std::filesystem::current_path().string() + "/" + file;
        EXPECT_EQ(std::string(r.path), full);
        EXPECT_STREQ(r.companyName, "Hollybush Garden Centre Ltd");
        EXPECT_STREQ(r.companyAddress, "12 Station Road\r\nLittle Snoring\r\nNorfolk NR21 0AA");
        EXPECT_STREQ(r.companyTexts[0], "GB 123 4567 89");
        EXPECT_STREQ(r.companyTexts[1], "01328 878 000");
        EXPECT_EQ(r.yearEndMonth, 3);
        EXPECT_EQ(r.financialYear, 2025) << "25 is taken in today's century";
        EXPECT_EQ(r.conversionMonth, 5);
        EXPECT_EQ(r.businessType, type);
        EXPECT_EQ(r.replaceExisting, 0);
        EXPECT_FALSE(end.interviewOpen);
        EXPECT_TRUE(end.centreOpen) << "the Command Centre follows the new file";
        EXPECT_EQ(end.path, full) << "the new file is the open one";
        EXPECT_EQ(ReadBytes(file).substr(1000, 8), "DATAMvtx") << "a data file lies at the path";
        StartAgain();
        OpenBusinessTypes(false);
    }
}

struct CancelCase {
    const char* why;
    int pagesBefore;  // Next pressed this many times first
    UINT key;         // 0: the Cancel button is clicked
};
const CancelCase kCancelCases[] = {
    {"Cancel on the welcome page", 0, 0},
    {"Cancel on the business-type page", 1, 0},
    {"Cancel on the company page", 2, 0},
    {"Escape on the company page presses Cancel", 2, VK_ESCAPE},
};

// Cancel on any page ends the program: no file is asked for beyond the
// name, none is made, and no data file is open.
TEST_F(InterviewTest, CancelOnEveryPageEndsTheProgramWithoutAFile) {
    for (const CancelCase& c : kCancelCases) {
        SCOPED_TRACE(c.why);
        std::vector<std::function<void()>> steps;
        if (c.pagesBefore >= 1) steps.push_back([] { Click(kNext); });
        if (c.pagesBefore >= 2) {
            // Leaving the business-type page names the file first.
            steps.push_back([] { Click(kNext); });
            steps.push_back([] {
                Type("CANCELLED.DAT");
                Press(VK_RETURN);
            });
        }
        steps.push_back([&] {
            if (c.key != 0) Press(c.key);
            else Click(kCancel);
        });
        Steps(steps);
        NewDataFileRequests = 0;
        EXPECT_EQ(RunScript(), 0);
        EXPECT_EQ(NewDataFileRequests, 0);
        EXPECT_FALSE(std::filesystem::exists("CANCELLED.DAT"));
        EXPECT_EQ(DataFileRef, 0) << "no data file is open";
        EXPECT_EQ(WindowCount, 0);
        StartAgain();
        OpenBusinessTypes(false);
    }
}

// Back goes one page back and keeps every value: the name typed on the
// company page, the business type and the file's name are still there
// when the user comes forward again.
TEST_F(InterviewTest, BackKeepsWhatWasChosenAndTyped) {
    Seen afterBack, backAtWelcome, forwardAgain;
    Steps({
        [] { Click(kNext); },
        [] { ClickItemOf(kInterview, int16_t(kFirstRow + 1)); },
        [] { Click(kNext); },
        [] {
            Type("KEPT.DAT");
            Press(VK_RETURN);
        },
        [] {
            Type("Fenland Joinery");
            Press(VK_TAB);
            Click(kBack);
        },
        [&] {
            afterBack = Look();
            Click(kBack);
        },
        [&] {
            backAtWelcome = Look();
            Click(kNext);
        },
        [] { Click(kNext); },
        [&] {
            forwardAgain = Look();
            Click(kNext);
        },
        [] { Press(VK_RETURN); },  // the confirmation
        [] { Press(VK_RETURN); },  // the set-up guide's note
        [] { EndProgram(); },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_EQ(afterBack.page, kBusinessTypePage);
    EXPECT_EQ(afterBack.editing, 0) << "no field is edited off the company page";
    EXPECT_EQ(backAtWelcome.page, kWelcomePage);
    EXPECT_EQ(forwardAgain.page, kCompanyPage) << "the named file is not asked for again";
    ASSERT_EQ(NewDataFileRequests, 1);
    EXPECT_STREQ(LastNewDataFileRequest.companyName, "Fenland Joinery");
    EXPECT_EQ(LastNewDataFileRequest.businessType, 2);
    EXPECT_NE(std::string(LastNewDataFileRequest.path).find("KEPT.DAT"), std::string::npos);
}

// The preview shows the accounts below the two roots, one row each; a
// type without a chart closes it again; any button closes it.
TEST_F(InterviewTest, ThePreviewShowsTheAccountsBelowTheTwoRoots) {
    // The program's own charts cover its business types, so the type
    // without a chart comes after seven more of the test's: the eleventh.
    OpenBusinessTypes(true, 7);
    Seen builder, missing;
    int16_t chosen = 0;
    Steps({
        [] { Click(kNext); },
        [] { ClickItemOf(kInterview, int16_t(kFirstArrow + 1)); },
        [&] {
            builder = Look();
            chosen = InterviewBusinessType;
            int16_t index = FindWindowKind(kPreview);
            if (index >= 0) {
                builder.rows = ListEntries(&WindowTable[index])[FindListEntry(kMainListId)].rows;
                ExpectWindowPicture(WindowTable[index].window, "interview-preview.png");
                ClickControlOf(WindowTable[index].window, 1);
            }
        },
        [] {
            RECT bar = ScreenRectOf(GetDlgItem(Interview(), kMainListId));
            PushScreenClick((bar.left + bar.right) / 2, bar.bottom - 4);
            PushScreenClick((bar.left + bar.right) / 2, bar.bottom - 4);
        },
        // Eleven types, nine rows: the last row shows the eleventh.
        [] { ClickItemOf(kInterview, int16_t(kFirstArrow + 8)); },
        [&] {
            missing = Look();
            Click(kCancel);
        },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_TRUE(builder.previewOpen);
    EXPECT_EQ(builder.rows, 40) << "42 entries, 2 of them the roots";
    EXPECT_EQ(chosen, 2) << "the arrow's row is chosen too";
    EXPECT_FALSE(missing.previewOpen) << "a type without a chart shows nothing";
    EXPECT_EQ(missing.page, kBusinessTypePage);
}

// A list longer than the window scrolls: after two clicks on the scroll
// bar's down arrow the first row shows the third type, and a click on it
// chooses that type.
TEST_F(InterviewTest, ALongListOfBusinessTypesScrolls) {
    OpenBusinessTypes(false, 6);
    int16_t rows = 0, top = -1, chosen = 0;
    Steps({
        [] { Click(kNext); },
        [] {
            RECT bar = ScreenRectOf(GetDlgItem(Interview(), kMainListId));
            PushScreenClick((bar.left + bar.right) / 2, bar.bottom - 4);
            PushScreenClick((bar.left + bar.right) / 2, bar.bottom - 4);
        },
        [&] {
            ListEntry& list = ListEntries(InterviewEntry())[FindListEntry(kMainListId)];
            rows = list.rows;
            top = list.topRow;
            ClickItemOf(kInterview, kFirstRow);
        },
        [&] {
            chosen = InterviewBusinessType;
            Click(kCancel);
        },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(chosen, 3);
}

struct YearCase {
    const char* typed;
    int16_t year;  // 0: refused
    const char* why;
};
const YearCase kYearCases[] = {
    {"95", 1995, "a short year is taken in today's century (1996)"},
    {"1899", 0, "before 1900"},
    {"2036", 0, "after 2035"},
    {"", 0, "an empty year"},
    {"2035", 2035, "the last year there can be"},
    {"1900", 1900, "the first"},
};

// The year field, typed into as a person types, with today in 1996: each
// accepted year moves on to the next field; a refused one shows its
// message and keeps the user in the field with the year unchanged.
TEST_F(InterviewTest, TheYearFieldTakesYearsFrom1900To2035) {
    UseVirtualClock(100000, LocalDateTime{1996, 6, 1, 9, 0, 0});
    std::vector<Seen> seen(std::size(kYearCases));
    std::vector<size_t> alerts(std::size(kYearCases));
    std::vector<std::function<void()>> steps = {
        [] { Click(kNext); },
        [] { Click(kNext); },
        [] {
            Type("YEARS.DAT");
            Press(VK_RETURN);
        },
        [] { ClickItemOf(kInterview, kYearField); },
    };
    for (size_t i = 0; i < std::size(kYearCases); ++i) {
        steps.push_back([i] {
            for (int k = 0; k < 6; ++k) Press(VK_BACK);
            Type(kYearCases[i].typed);
            Press(VK_TAB);
        });
        steps.push_back([&, i] {
            seen[i] = Look();
            alerts[i] = AlertsShown().size();
            if (seen[i].editing != kYearField) ClickItemOf(kInterview, kYearField);
        });
    }
    steps.push_back([] { Click(kCancel); });
    Steps(steps);
    EXPECT_EQ(RunScript(), 0);
    int16_t year = 1996;
    size_t before = 0;
    for (size_t i = 0; i < std::size(kYearCases); ++i) {
        const YearCase& c = kYearCases[i];
        SCOPED_TRACE(c.why);
        if (c.year != 0) year = c.year;
        EXPECT_EQ(seen[i].year, year);
        EXPECT_EQ(seen[i].editing, c.year != 0 ? 14 : kYearField);
        EXPECT_EQ(alerts[i] - before, c.year != 0 ? 0u : 1u);
        before = alerts[i];
    }
}

// A refused year shows its message in an alert in front of everything,
// though the field's window repaints behind it; after OK the user is back
// in the field.
TEST_F(InterviewTest, ARefusedYearShowsItsMessageInFront) {
    gAlertDialogProcs = kDialogManagerAlertProcs;
    bool alertInFront = false;
    char text[256] = "";
    Seen after;
    Steps({
        [] { Click(kNext); },
        [] { Click(kNext); },
        [] {
            Type("FRONT.DAT");
            Press(VK_RETURN);
        },
        [] { ClickItemOf(kInterview, kYearField); },
        [] {
            Type("1899");
            Press(VK_TAB);
        },
        [&] {
            HWND alert = GetActiveWindow();
            alertInFront = FindDialogRecord(alert) != nullptr;
            GetDlgItemText(alert, 2, text, sizeof text);
            // An alert the keyboard cannot reach is ended all the same, so
            // that the test fails instead of waiting for ever.
            if (alertInFront) Press(VK_RETURN);
            else DialogItemHit = 1;
        },
        [&] {
            after = Look();
            Click(kCancel);
        },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_TRUE(alertInFront) << "the alert is the active window";
    EXPECT_NE(std::string(text).find("1900 to 2035"), std::string::npos) << text;
    EXPECT_EQ(after.editing, kYearField);
}

// An existing file is only asked about: when the user then cancels the
// confirmation it is left byte for byte as it was; when they confirm, the
// new file takes its place.
TEST_F(InterviewTest, AnExistingFileIsKeptUntilTheNewCompanyIsConfirmed) {
    struct Case {
        const char* why;
        UINT confirmation;
        bool replaced;
    } cases[] = {
        {"cancelled at the confirmation: the old file stays", VK_ESCAPE, false},
        {"confirmed: the new file replaces the old one", VK_RETURN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string old = "the old books, which must survive";
        startuptest::WriteFileText("OLD.DAT", old);
        Seen back;
        std::vector<std::function<void()>> steps = {
            [] { Click(kNext); },
            [] { Click(kNext); },
            [] {
                Type("OLD.DAT");
                Press(VK_RETURN);
            },
            // The Save dialog asks whether to replace the file: Yes, its
            // default answer.
            [] { Press(VK_RETURN); },
            [&] {
                back = Look();
                Click(kNext);
            },
            [&] { Press(c.confirmation); },
        };
        if (c.replaced) {
            steps.push_back([] { Press(VK_RETURN); });  // the set-up guide's note
            steps.push_back([] { EndProgram(); });
        } else {
            steps.push_back([] { Click(kCancel); });
        }
        Steps(steps);
        NewDataFileRequests = 0;
        EXPECT_EQ(RunScript(), 0);
        EXPECT_EQ(back.page, kCompanyPage);
        std::string now = ReadBytes("OLD.DAT");
        if (c.replaced) {
            EXPECT_EQ(NewDataFileRequests, 1);
            EXPECT_EQ(LastNewDataFileRequest.replaceExisting, 1);
            EXPECT_EQ(now.substr(1000, 8), "DATAMvtx");
        } else {
            EXPECT_EQ(NewDataFileRequests, 0);
            EXPECT_EQ(now, old);
        }
        EXPECT_FALSE(std::filesystem::exists("OLD.DAT.new")) << "no half-made file is left";
        StartAgain();
        OpenBusinessTypes(false);
    }
}

// A name chosen before the interview (the Open dialog's new name) whose
// file has appeared since is asked about with alert 302; Cancel keeps the
// file and forgets the name, so that Next asks for another.
TEST_F(InterviewTest, ANamedFileThatExistsIsAskedAboutAndKept) {
    std::string old = "not a data file, but somebody's";
    std::string full = std::filesystem::current_path().string() + "/NAMED.DAT";
    Seen refused;
    bool saveDialogAsked = false;
    Steps({
        [&] {
            startuptest::WriteFileText("NAMED.DAT", old);
            std::snprintf(DataFilePath, sizeof DataFilePath, "%s", full.c_str());
            Click(kNext);
        },
        [] { Click(kNext); },
        [&] {
            refused = Look();
            Click(kNext);
        },
        [&] {
            saveDialogAsked = GetActiveWindow() != Interview();
            Press(VK_ESCAPE);  // the Save dialog
        },
        [] { Click(kCancel); },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_EQ(AlertsShown(), std::vector<int16_t>{302});
    EXPECT_EQ(std::string(ParamTextStrings[0]), full) << "the alert names the file";
    EXPECT_EQ(refused.page, kBusinessTypePage) << "the page stays";
    EXPECT_EQ(refused.path, "") << "the refused name is forgotten";
    EXPECT_TRUE(saveDialogAsked) << "the next Next asks for a name";
    EXPECT_EQ(ReadBytes("NAMED.DAT"), old);
    EXPECT_EQ(NewDataFileRequests, 0);
}

// The sample company, when it cannot be found: its note, the offer to
// locate it declined, and then the interview asks where the new file goes
// instead of using the sample's name; the settings keep no sample path.
TEST_F(InterviewTest, AMissingSampleCompanyLeavesNoPathBehind) {
    Seen afterSample;
    bool saveDialogAsked = false;
    Steps({
        [] { Click(kNext); },
        [] {
            AlertAnswer() = 2;  // do not locate it
            Click(kSample);
        },
        [&] {
            afterSample = Look();
            AlertAnswer() = 1;
            Click(kNext);
        },
        [&] {
            saveDialogAsked = GetActiveWindow() != Interview();
            Press(VK_ESCAPE);  // the Save dialog
        },
        [] { Click(kCancel); },
    });
    EXPECT_EQ(RunScript(), 0);
    std::vector<int16_t> expected = {327, 2142};
    EXPECT_EQ(AlertsShown(), expected);
    EXPECT_EQ(afterSample.path, "");
    EXPECT_EQ(afterSample.page, kBusinessTypePage);
    EXPECT_TRUE(saveDialogAsked);
    EXPECT_EQ(SkipDataFileSetting, 0);
    EXPECT_EQ(startuptest::ReadFileText(startuptest::SettingsFilePath()).find("SAMPLE"), std::string::npos);
}

// F1 in the interview and in the preview shows each window's own help
// topic: the menus the interview greys leave Help at hand.
TEST_F(InterviewTest, F1ShowsTheHelpOfEachWindow) {
    SetHelpFileFolder(MVTX_BINARY_DIR);
    std::string interviewTopic, previewTopic;
    Steps({
        [] { Press(VK_F1); },
        [&] {
            interviewTopic = GetHelpViewerState().title;
            SetActiveWindow(FrameWindow);
            Click(kNext);
        },
        [] { ClickItemOf(kInterview, kFirstArrow); },
        [] { Press(VK_F1); },
        [&] {
            previewTopic = GetHelpViewerState().title;
            SetActiveWindow(FrameWindow);
            Click(kCancel);
        },
    });
    EXPECT_EQ(RunScript(), 0);
    EXPECT_EQ(interviewTopic, "Starting a New Company");
    EXPECT_EQ(previewTopic, "Accounts of a Business Type");
    WinHelp(0, "MORVNTX.HLP", HELP_QUIT, 0);
    SetHelpFileFolder("");
}

}  // namespace
