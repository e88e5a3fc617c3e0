// The printer dialogs driven as a person would on the headless screen:
// the driver's set-up dialog behind DEVICEMODE, and the file name asked
// for when a job prints to FILE:. The test's steps run one at a time
// whenever a dialog (or a message box over it) waits for input; when they
// run out the dialog is cancelled as Escape would. Each test has its own
// folder for WIN.INI and the printed files; the PDFs are read back with
// pdfinfo.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/win16/user/usertest.h"
#include "win16/commdlg/commdlg.h"
#include "win16/gdi/gdi.h"
#include "win16/gdi/print.h"
#include "win16/kernel/library.h"
#include "win16/kernel/profile.h"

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

HWND Item(int id) { return GetDlgItem(GetActiveWindow(), id); }

void Click(HWND control, int x, int y) {
    POINT p = OnScreen(control, x, y);
    PushScreenClick(p.x, p.y);
}

// A radio button is clicked on its circle, a push button in its middle.
void ClickRadio(int id) {
    RECT r;
    GetClientRect(Item(id), &r);
    Click(Item(id), 6, (r.top + r.bottom) / 2);
}

void ClickButton(int id) {
    RECT r;
    GetClientRect(Item(id), &r);
    Click(Item(id), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

std::string ComboText(int id) {
    HWND combo = Item(id);
    int index = (int)SendMessage(combo, CB_GETCURSEL, 0, 0);
    char text[256] = {};
    if (index >= 0) SendMessage(combo, CB_GETLBTEXT, (WPARAM)index, (LPARAM)text);
    return text;
}

std::string WindowText(HWND hwnd) {
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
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

std::string PdfInfo(const std::string& path) {
    // The path is inside the test's own temporary folder: quoting is enough.
    std::string line = "pdfinfo '" + path + "' 2>/dev/null";
    FILE* p = popen(line.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (p != nullptr && (n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    if (p != nullptr) pclose(p);
    return out;
}

struct PageSize {
    double width = 0, height = 0;  // points
};

PageSize PdfPageSize(const std::string& path) {
    std::string info = PdfInfo(path);
    PageSize s;
    size_t at = info.find("Page size:");
    if (at != std::string::npos) std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &s.width, &s.height);
    return s;
}

// A sheet in tenths of a millimetre as the 300-dpi driver lays it out,
// in the points a PDF page measures.
double PointsOfTenthsMm(int tenths) { return ((tenths * 300 + 127) / 254) * 72.0 / 300.0; }

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> out;
    DIR* dir = opendir(folder.c_str());
    while (dir != nullptr) {
        dirent* e = readdir(dir);
        if (e == nullptr) break;
        if (e->d_name[0] != '.') out.push_back(e->d_name);
    }
    if (dir != nullptr) closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

std::string Slurp(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    char buffer[4096];
    size_t n;
    while (f != nullptr && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    if (f != nullptr) std::fclose(f);
    return out;
}

void MakeFile(const std::string& path, const char* text) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text, f);
    std::fclose(f);
}

// One page with a line of text; the ENDDOC answer.
int PrintOnePage(const std::string& port) {
    HDC dc = CreateDC("PDF", "PDF", port.c_str(), nullptr);
    if (dc == 0) return 0;
    const char name[] = "MORVANTIX Print Job";
    Escape(dc, STARTDOC, (int)std::strlen(name), name, nullptr);
    TextOut(dc, 300, 300, "Trial Balance", 13);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    int result = Escape(dc, ENDDOC, 0, nullptr, nullptr);
    DeleteDC(dc);
    return result;
}

class PrinterDialogTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        start = cwd;
        char t[] = "/tmp/mvtx-printdlg-test-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        folder = t;
        const char* config = std::getenv("XDG_CONFIG_HOME");
        oldConfig = config != nullptr ? config : "";
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        mkdir((folder + "/config").c_str(), 0755);
        mkdir((folder + "/out").c_str(), 0755);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ListPrinterDevices();
        InstallCommonDialogHooks();
        owner = CreateTestWindow();
        client = CreateTestChild(owner, WS_CHILD | WS_VISIBLE, {0, 0, 380, 260});
        PumpUntilIdle();
        gScript = Script{};
        SetHeadlessIdleHook(RunNextStep, nullptr);
        ClearMessageBoxJournal();
    }
    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        SetPrinterSetupDialogProc(nullptr);
        SetPrintToFileProc(nullptr);
        setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        ASSERT_EQ(chdir(start.c_str()), 0);
        std::string line = "rm -rf '" + folder + "'";
        (void)std::system(line.c_str());
        UserTest::TearDown();
    }
    // The driver's DEVICEMODE entry as the program calls it: through
    // LoadLibrary, with the MDI client as the owner.
    int DeviceMode(const std::string& port, std::vector<Step> steps) {
        gScript = Script{std::move(steps)};
        HINSTANCE lib = LoadLibrary("PDF.DRV");
        EXPECT_GE(lib, 32);
        auto entry = reinterpret_cast<DEVICEMODEPROC>(reinterpret_cast<void*>(GetProcAddress(lib, "DEVICEMODE")));
        EXPECT_NE(entry, nullptr);
        char device[] = "PDF";
        std::vector<char> portText(port.begin(), port.end());
        portText.push_back('\0');
        int result = entry != nullptr ? entry(client, lib, device, portText.data()) : -1;
        FreeLibrary(lib);
        return result;
    }
    int PrintToFile(std::vector<Step> steps) {
        gScript = Script{std::move(steps)};
        return PrintOnePage("FILE:");
    }
    std::string Port(const char* name) const { return folder + "/" + name; }
    std::string start, folder, oldConfig;
    HWND owner = 0, client = 0;
};

// The set-up dialog shows the sheets the driver prints on and the current
// choice; OK keeps the new one, and the next job's pages have its size.
TEST_F(PrinterDialogTest, SetupChoosesPaperAndOrientationForTheNextJob) {
    struct Case {
        int downs;          // Down keys in the paper combo, from A4
        bool landscape;
        const char* paper;  // the combo's text after the keys
        int width, height;  // the sheet, tenths of a millimetre, portrait
        const char* why;
    };
    const Case kCases[] = {
        {2, true, "Letter 8 1/2 x 11 in", 2159, 2794, "Letter turned to landscape"},
        {1, false, "A5 148 x 210 mm", 1480, 2100, "a smaller sheet, upright"},
        {5, true, "Envelope C5 162 x 229 mm", 1620, 2290, "the last sheet, landscape"},
        {0, true, "A4 210 x 297 mm", 2100, 2970, "only the orientation changes"},
    };
    int job = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A port of its own: a printer never set up, so each case starts on A4.
        std::string port = Port(("PAGE" + std::to_string(++job) + ".PDF").c_str());
        std::vector<std::string> papers;
        std::string opened, chosen, caption;
        UINT portraitAtOpen = 0;
        EXPECT_EQ(DeviceMode(port, {[&] {
                                        caption = WindowText(GetActiveWindow());
                                        HWND combo = Item(PRINTSETUP_PAPER_COMBO);
                                        for (int i = 0; i < (int)SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
                                            char text[64];
                                            SendMessage(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
                                            papers.push_back(text);
                                        }
                                        opened = ComboText(PRINTSETUP_PAPER_COMBO);
                                        portraitAtOpen = IsDlgButtonChecked(GetActiveWindow(), PRINTSETUP_PORTRAIT);
                                        for (int i = 0; i < c.downs; ++i) PushScreenKey(VK_DOWN);
                                        if (c.landscape) ClickRadio(PRINTSETUP_LANDSCAPE);
                                    },
                                    [&] {
                                        chosen = ComboText(PRINTSETUP_PAPER_COMBO);
                                        ClickButton(IDOK);
                                    }}),
                  IDOK);
        EXPECT_EQ(caption, "PDF Setup");
        EXPECT_EQ(papers, (std::vector<std::string>{"A4 210 x 297 mm", "A5 148 x 210 mm", "Letter 8 1/2 x 11 in",
                                                    "Legal 8 1/2 x 14 in", "Envelope DL 110 x 220 mm",
                                                    "Envelope C5 162 x 229 mm"}));
        EXPECT_EQ(opened, "A4 210 x 297 mm") << "a printer never set up prints on A4";
        EXPECT_EQ(portraitAtOpen, (UINT)BST_CHECKED);
        EXPECT_EQ(chosen, c.paper);
        EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";

        ASSERT_GT(PrintOnePage(port), 0);
        PageSize page = PdfPageSize(port);
        double w = PointsOfTenthsMm(c.width), h = PointsOfTenthsMm(c.height);
        EXPECT_NEAR(page.width, c.landscape ? h : w, 0.01);
        EXPECT_NEAR(page.height, c.landscape ? w : h, 0.01);
    }
}

// Cancel (the button or Escape) answers IDCANCEL and keeps the old choice
// in WIN.INI and on the page, however much was changed in the dialog; the
// dialog opened on that old choice.
TEST_F(PrinterDialogTest, CancelKeepsTheOldChoice) {
    std::string port = Port("KEEP.PDF");
    std::string section = "PDF," + port;
    WriteProfileString(section.c_str(), "Paper", "5");        // Legal
    WriteProfileString(section.c_str(), "Orientation", "2");  // landscape
    WriteProfileString(section.c_str(), "Copies", "2");
    struct Case {
        bool escape;
        const char* why;
    };
    const Case kCases[] = {{false, "the Cancel button"}, {true, "the Escape key"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string opened;
        UINT landscapeAtOpen = 0;
        char copiesAtOpen[8] = {};
        EXPECT_EQ(DeviceMode(port, {[&] {
                                        opened = ComboText(PRINTSETUP_PAPER_COMBO);
                                        landscapeAtOpen =
                                            IsDlgButtonChecked(GetActiveWindow(), PRINTSETUP_LANDSCAPE);
                                        GetDlgItemText(GetActiveWindow(), PRINTSETUP_COPIES_EDIT, copiesAtOpen,
                                                       sizeof copiesAtOpen);
                                        PushScreenKey(VK_UP);
                                        ClickRadio(PRINTSETUP_PORTRAIT);
                                        PushScreenKey(VK_TAB);
                                        PushScreenText("7");
                                    },
                                    [&] {
                                        if (c.escape) PushScreenKey(VK_ESCAPE);
                                        else ClickButton(IDCANCEL);
                                    }}),
                  IDCANCEL);
        EXPECT_EQ(opened, "Legal 8 1/2 x 14 in");
        EXPECT_EQ(landscapeAtOpen, (UINT)BST_CHECKED);
        EXPECT_STREQ(copiesAtOpen, "2");
        EXPECT_EQ(GetProfileInt(section.c_str(), "Paper", 0), (UINT)DMPAPER_LEGAL);
        EXPECT_EQ(GetProfileInt(section.c_str(), "Orientation", 0), (UINT)DMORIENT_LANDSCAPE);
        EXPECT_EQ(GetProfileInt(section.c_str(), "Copies", 0), 2u);
        ASSERT_GT(PrintOnePage(port), 0);
        PageSize page = PdfPageSize(port);
        EXPECT_NEAR(page.width, PointsOfTenthsMm(3556), 0.01) << "still Legal landscape";
        EXPECT_NEAR(page.height, PointsOfTenthsMm(2159), 0.01);
    }
}

// Copies must be a whole number from 1 to 999: anything else gets a
// message over the dialog and keeps it open; a good count is kept.
TEST_F(PrinterDialogTest, CopiesOutOfRangeAreRefused) {
    std::string port = Port("COPIES.PDF");
    std::string section = "PDF," + port;
    struct Case {
        const char* typed;
        bool refused;
        const char* why;
    };
    const Case kCases[] = {
        {"0", true, "no copies"},
        {"x2", true, "not a number"},
        {"", true, "nothing typed"},
        {"999", false, "the most the driver takes"},
        {"3", false, "an ordinary count"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearMessageBoxJournal();
        std::vector<Step> steps = {[&] {
            PushScreenKey(VK_TAB);  // to the orientation
            PushScreenKey(VK_TAB);  // to the copies, all selected
            PushScreenKey(VK_DELETE);
            PushScreenText(c.typed);
            PushScreenKey(VK_RETURN);
        }};
        if (c.refused) {
            steps.push_back([] { PushScreenKey(VK_RETURN); });  // the message's OK
            steps.push_back([] { ClickButton(IDCANCEL); });
        }
        int before = (int)GetProfileInt(section.c_str(), "Copies", 1);
        EXPECT_EQ(DeviceMode(port, steps), c.refused ? IDCANCEL : IDOK);
        const auto& boxes = GetMessageBoxJournal();
        if (c.refused) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].style & (MB_TYPEMASK | MB_ICONMASK), (UINT)(MB_OK | MB_ICONEXCLAMATION));
            EXPECT_EQ(boxes[0].caption, "PDF Setup");
            EXPECT_NE(boxes[0].text.find("1 to 999"), std::string::npos) << boxes[0].text;
            EXPECT_EQ((int)GetProfileInt(section.c_str(), "Copies", 1), before);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ((int)GetProfileInt(section.c_str(), "Copies", 0), std::atoi(c.typed));
        }
    }
}

// The set-up dialog also serves ExtDeviceMode with DM_PROMPT: the input
// mode is what it opens on, and OK hands the choice to the output.
TEST_F(PrinterDialogTest, ExtDeviceModePromptOpensOnTheInput) {
    std::string port = Port("EXT.PDF");
    HINSTANCE lib = LoadLibrary("PDF");
    ASSERT_GE(lib, 32);
    auto entry = reinterpret_cast<EXTDEVICEMODEPROC>(reinterpret_cast<void*>(GetProcAddress(lib, "ExtDeviceMode")));
    ASSERT_NE(entry, nullptr);
    DEVMODE in{}, out;
    in.dmFields = DM_PAPERSIZE;
    in.dmPaperSize = DMPAPER_ENV_DL;
    std::memset(&out, 0xB0, sizeof out);
    std::string opened;
    gScript = Script{{[&] {
        opened = ComboText(PRINTSETUP_PAPER_COMBO);
        ClickRadio(PRINTSETUP_LANDSCAPE);
        PushScreenKey(VK_RETURN);
    }}};
    char device[] = "PDF";
    std::vector<char> portText(port.begin(), port.end());
    portText.push_back('\0');
    EXPECT_EQ(entry(client, lib, &out, device, portText.data(), &in, nullptr, DM_MODIFY | DM_PROMPT | DM_COPY), IDOK);
    FreeLibrary(lib);
    EXPECT_EQ(opened, "Envelope DL 110 x 220 mm");
    EXPECT_EQ(out.dmPaperSize, DMPAPER_ENV_DL);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmCopies, 1);
    EXPECT_EQ(GetProfileInt(("PDF," + port).c_str(), "Paper", 0), 0u) << "without DM_UPDATE nothing is kept";
}

// Printing to FILE: asks for the name with the Save As dialog titled
// "Print To File", listing PDF files only; the typed name gets the PDF
// extension and the job is written there, and the current folder stays.
TEST_F(PrinterDialogTest, PrintToFileAsksForTheName) {
    MakeFile(folder + "/old.pdf", "x");
    MakeFile(folder + "/notes.txt", "x");
    struct Case {
        const char* typed;
        const char* written;  // UTF-8, relative to the folder
        const char* why;
    };
    const Case kCases[] = {
        {"report", "report.PDF", "the default extension is added"},
        {"out\\ledger.pdf", "out/ledger.pdf", "a name in a subfolder, with its own extension"},
        {"caf\xE9", "caf\xC3\xA9.PDF", "a Windows-1252 name is written as its UTF-8 file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string caption, type;
        std::vector<std::string> files;
        EXPECT_GT(PrintToFile({[&] {
                      caption = WindowText(GetActiveWindow());
                      type = ComboText(FILEDLG_TYPE_COMBO);
                      files = ListItems(Item(FILEDLG_FILE_LIST));
                      PushScreenText(c.typed);
                      PushScreenKey(VK_RETURN);
                  }}),
                  0);
        EXPECT_EQ(caption, "Print To File");
        EXPECT_EQ(type, "PDF Files (*.PDF)");
        EXPECT_EQ(files, (std::vector<std::string>{"old.pdf"}));
        std::string path = folder + "/" + c.written;
        EXPECT_NE(PdfInfo(path).find("Pages:           1"), std::string::npos) << path;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        EXPECT_EQ(std::string(cwd), folder) << "printing does not move the current folder";
        EXPECT_TRUE(IsWindowEnabled(owner));
        unlink(path.c_str());
    }
}

// Cancelling the question cancels the job: ENDDOC answers SP_USERABORT
// and no file is written or replaced.
TEST_F(PrinterDialogTest, CancelledPrintToFileWritesNothing) {
    MakeFile(folder + "/old.pdf", "keep");
    std::vector<std::string> before = FolderNames(folder);
    struct Case {
        std::vector<Step> steps;
        const char* why;
    };
    const Case kCases[] = {
        {{[] { PushScreenKey(VK_ESCAPE); }}, "Escape"},
        {{[] { ClickButton(IDCANCEL); }}, "the Cancel button"},
        {{[] {
              PushScreenText("old");
              PushScreenKey(VK_RETURN);
          },
          [] { PushScreenChar('n'); }, [] { PushScreenKey(VK_ESCAPE); }},
         "No to replacing an existing file, then Escape"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PrintToFile(c.steps), SP_USERABORT);
        EXPECT_EQ(FolderNames(folder), before);
        EXPECT_EQ(Slurp(folder + "/old.pdf"), "keep");
        EXPECT_TRUE(FolderNames(folder + "/out").empty());
    }
}

}  // namespace
