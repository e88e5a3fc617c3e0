// Printer DCs and escapes: jobs written as PDF files and read back with
// poppler's tools (pdfinfo, pdftotext, pdftoppm), the abort procedure,
// banding, the spooler's failures, print to file and CUPS queues (through
// stand-in lpstat and lp programs on PATH).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "win16/gdi/gdi.h"
#include "win16/kernel/library.h"
#include "win16/kernel/profile.h"
#include "win16/standin/faults.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Output of a poppler tool run on a file we made (the path is our own
// temporary folder, so quoting it is enough).
std::string Tool(const std::string& command, const std::string& path) {
    std::string line = command + " '" + path + "' - 2>/dev/null";
    FILE* p = popen(line.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (p != nullptr && (n = fread(buffer, 1, sizeof buffer, p)) > 0) {
        out.append(buffer, n);
    }
    if (p != nullptr) {
        pclose(p);
    }
    return out;
}

std::string PdfInfo(const std::string& path) {
    std::string line = "pdfinfo '" + path + "' 2>/dev/null";
    FILE* p = popen(line.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (p != nullptr && (n = fread(buffer, 1, sizeof buffer, p)) > 0) {
        out.append(buffer, n);
    }
    if (p != nullptr) {
        pclose(p);
    }
    return out;
}

struct TempFolder {
    std::string path;
    TempFolder() {
        char t[] = "/tmp/mvtx-print-test-XXXXXX";
        path = mkdtemp(t);
    }
    ~TempFolder() {
        std::string line = "rm -rf '" + path + "'";
        (void)std::system(line.c_str());
    }
    std::string File(const char* name) const { return path + "/" + name; }
};

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct AbortLog {
    int calls = 0;
    int cancelAt = 0;  // the call that answers 0; 0 never
};
AbortLog gAbort;

BOOL CALLBACK CountingAbortProc(HDC, int) {
    ++gAbort.calls;
    return gAbort.cancelAt == 0 || gAbort.calls < gAbort.cancelAt;
}

int StartJob(HDC dc, const char* name) {
    Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(&CountingAbortProc), nullptr);
    return Escape(dc, STARTDOC, static_cast<int>(std::strlen(name)), name, nullptr);
}

// Each test keeps its own WIN.INI (in its own folder), so tests that run
// side by side never see each other's settings.
struct PrinterFixture : ::testing::Test {
    TempFolder folder;
    std::string oldConfig;
    void SetUp() override {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        oldConfig = config != nullptr ? config : "";
        setenv("XDG_CONFIG_HOME", folder.path.c_str(), 1);
        gAbort = AbortLog{};
        SetPrinterBanding(FALSE);
        ClearInjectedFaults();
    }
    void TearDown() override {
        setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        SetPrinterBanding(FALSE);
        SetPrintToFileProc(nullptr);
        ClearInjectedFaults();
    }
};

// Windows: a job is STARTDOC, pages ended by NEWFRAME, ENDDOC; the abort
// procedure is asked at each page's end.
TEST_F(PrinterFixture, TwoPageJobIsATwoPagePdfWithRealText) {
    std::string out = folder.File("JOB.PDF");
    HDC dc = CreateDC("PDF", "PDF", out.c_str(), nullptr);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480) << "A4 at 300 dpi";
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING, 0);
    ASSERT_GT(StartJob(dc, "MORVANTIX Print Job"), 0);
    TextOut(dc, 300, 300, "Sales Ledger page one", 21);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    Rectangle(dc, 300, 300, 900, 600);
    TextOut(dc, 300, 700, "Purchase Ledger page two", 24);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    EXPECT_EQ(gAbort.calls, 2);

    std::string info = PdfInfo(out);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("595.2 x 841.92 pts (A4)"), std::string::npos) << info;
    std::string text = Tool("pdftotext -layout", out);
    size_t one = text.find("Sales Ledger page one"), two = text.find("Purchase Ledger page two");
    EXPECT_NE(one, std::string::npos) << text;
    ASSERT_NE(two, std::string::npos) << text;
    EXPECT_LT(one, two);
    EXPECT_NE(text.find('\f'), std::string::npos) << "a page break between them";
}

// Windows: when the abort procedure answers 0 the escape answers
// SP_APPABORT and the job is gone; nothing is written.
TEST_F(PrinterFixture, AbortProcedureCancelsOnPageTwo) {
    std::string out = folder.File("CANCEL.PDF");
    HDC dc = CreateDC("PDF", "PDF", out.c_str(), nullptr);
    gAbort.cancelAt = 2;
    ASSERT_GT(StartJob(dc, "Cancelled"), 0);
    TextOut(dc, 10, 10, "one", 3);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    TextOut(dc, 10, 10, "two", 3);
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR) << "the job is over";
    TextOut(dc, 10, 10, "drawing goes nowhere and does not crash", 39);
    EXPECT_GT(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    EXPECT_FALSE(Exists(out));
}

// A page as the program prints one: a picture played into each band
// (clipped to it) with banding, once with NEWFRAME without.
void PrintPicturePage(HDC dc, HMETAFILE picture) {
    if (GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING) {
        RECT band;
        int bands = 0;
        for (;;) {
            ASSERT_GT(Escape(dc, NEXTBAND, 0, nullptr, &band), 0);
            if (band.right <= band.left || band.bottom <= band.top) {
                break;
            }
            ++bands;
            SaveDC(dc);
            IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
            PlayMetaFile(dc, picture);
            RestoreDC(dc, -1);
        }
        EXPECT_GE(bands, 2);
    } else {
        PlayMetaFile(dc, picture);
        ASSERT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    }
}

HMETAFILE RecordInvoicePicture() {
    HDC meta = CreateMetaFile(nullptr);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    SelectObject(meta, grey);
    Rectangle(meta, 200, 200, 2200, 3200);  // across both bands
    SelectObject(meta, GetStockObject(WHITE_BRUSH));
    DeleteObject(grey);
    // A DIB inside the picture: 2 x 2, red on top.
    BITMAPINFOHEADER h{40, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    BYTE bits[16] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0};
    StretchDIBits(meta, 400, 400, 200, 200, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS,
                  SRCCOPY);
    SetBkMode(meta, TRANSPARENT);
    TextOut(meta, 400, 800, "Invoice 1042", 12);
    TextOut(meta, 400, 2800, "Total due", 9);
    return CloseMetaFile(meta);
}

std::string PrintPictureJob(const std::string& out, HMETAFILE picture, BOOL banding) {
    SetPrinterBanding(banding);
    HDC dc = CreateDC("PDF", "PDF", out.c_str(), nullptr);
    EXPECT_EQ((GetDeviceCaps(dc, RASTERCAPS) & RC_BANDING) != 0, banding != FALSE);
    int asked = BANDINFO;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr) > 0,
              banding != FALSE);
    StartJob(dc, "Invoice");
    PrintPicturePage(dc, picture);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    SetPrinterBanding(FALSE);
    std::string image = out + "-page";
    // Without antialiasing, so that hairlines land on whole pixels.
    std::string line = "pdftoppm -r 30 -aa no -aaVector no -singlefile '" + out + "' '" + image + "' 2>/dev/null";
    EXPECT_EQ(std::system(line.c_str()), 0);
    return Slurp(image + ".ppm");
}

// The same page with and without banding, pixel for pixel, and the
// picture's text and bitmap on it.
TEST_F(PrinterFixture, BandingOnAndOffGiveTheSamePage) {
    HMETAFILE picture = RecordInvoicePicture();
    std::string plain = PrintPictureJob(folder.File("PLAIN.PDF"), picture, FALSE);
    std::string banded = PrintPictureJob(folder.File("BANDED.PDF"), picture, TRUE);
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(plain == banded) << "the banded page differs";
    EXPECT_EQ(gAbort.calls, 1 + 3) << "one page end, then before each of two bands and the empty one";
    for (const char* file : {"PLAIN.PDF", "BANDED.PDF"}) {
        SCOPED_TRACE(file);
        std::string text = Tool("pdftotext", folder.File(file));
        EXPECT_NE(text.find("Invoice 1042"), std::string::npos) << text;
        EXPECT_NE(text.find("Total due"), std::string::npos) << text;
        EXPECT_NE(PdfInfo(folder.File(file)).find("Pages:           1"), std::string::npos);
    }
    // The DIB, at (400..600, 400..600) of 2480 x 3508 dots, is red in the
    // 30-dpi image (a P6 PPM), around (50, 50).
    size_t header = 0;
    for (int newlines = 0; header < plain.size() && newlines < 3; ++header) {
        newlines += plain[header] == '\n';
    }
    int width = (2480 * 30 + 150) / 300;
    size_t at = header + (static_cast<size_t>(50) * width + 50) * 3;
    ASSERT_LT(at + 2, plain.size());
    EXPECT_EQ(static_cast<unsigned char>(plain[at]), 255);
    EXPECT_EQ(static_cast<unsigned char>(plain[at + 1]), 0);
    DeleteMetaFile(picture);
}

// Paper and orientation come from the printer's WIN.INI section; the
// sheet is all printable.
TEST_F(PrinterFixture, PaperAndOrientationFromTheDriverSection) {
    struct Case { const char* paper; const char* orientation; int width, height; const char* why; };
    const Case kCases[] = {
        {"9", "1", 2480, 3508, "A4 portrait"},
        {"9", "2", 3508, 2480, "A4 landscape"},
        {"1", "1", 2550, 3300, "Letter"},
        {"5", "1", 2550, 4200, "Legal"},
        {"11", "1", 1748, 2480, "A5"},
        {"27", "2", 2598, 1299, "DL envelope landscape"},
        {"28", "1", 1913, 2705, "C5 envelope"},
        {"77", "1", 2480, 3508, "an unknown paper is A4"},
    };
    std::string port = folder.File("SIZE.PDF");
    std::string section = "PDF," + port;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        WriteProfileString(section.c_str(), "Paper", c.paper);
        WriteProfileString(section.c_str(), "Orientation", c.orientation);
        HDC dc = CreateIC("PDF", "PDF", port.c_str(), nullptr);
        ASSERT_NE(dc, 0);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
        POINT size{-1, -1}, offset{-1, -1};
        EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
        EXPECT_GT(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 0);
        EXPECT_EQ(size.x, c.width);
        EXPECT_EQ(size.y, c.height);
        EXPECT_EQ(offset.x, 0);
        EXPECT_EQ(offset.y, 0);
        EXPECT_LT(Escape(dc, STARTDOC, 3, "Job", nullptr), 0) << "an information context prints nothing";
        DeleteDC(dc);
    }
    WriteProfileString(section.c_str(), "Paper", "9");
    WriteProfileString(section.c_str(), "Orientation", "1");
    DEVMODE mode{};
    mode.dmFields = DM_ORIENTATION;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    HDC dc = CreateDC("PDF", "PDF", port.c_str(), &mode);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508) << "a DEVMODE given to CreateDC holds for that DC";
    DeleteDC(dc);
}

// The spooler's failures, reached by injecting a fault with an errno.
TEST_F(PrinterFixture, SpoolerFailuresAreNegativeAndCancelTheJob) {
    struct Case { int error; int code; const char* why; };
    const Case kCases[] = {
        {EIO, SP_ERROR, "general error"},         {EINTR, SP_APPABORT, "cancelled by the program"},
        {ECANCELED, SP_USERABORT, "cancelled by the user"}, {ENOSPC, SP_OUTOFDISK, "out of disk"},
        {ENOMEM, SP_OUTOFMEMORY, "out of memory"},
    };
    std::string out = folder.File("FAIL.PDF");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HDC dc = CreateDC("PDF", "PDF", out.c_str(), nullptr);
        ASSERT_GT(StartJob(dc, "Job"), 0);
        FailNextCallsWithErrno("Escape", 1, 0, c.error);
        EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), c.code);
        EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR) << "the job was cancelled";
        DeleteDC(dc);
        EXPECT_FALSE(Exists(out));
        ClearInjectedFaults();
    }
    // A job left open when its DC goes writes nothing.
    HDC dc = CreateDC("PDF", "PDF", out.c_str(), nullptr);
    StartJob(dc, "Job");
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    DeleteDC(dc);
    EXPECT_FALSE(Exists(out));
    // A folder that does not exist cannot take the file.
    dc = CreateDC("PDF", "PDF", folder.File("missing/OUT.PDF").c_str(), nullptr);
    StartJob(dc, "Job");
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
    DeleteDC(dc);
}

std::string gChosenPath;
BOOL ChooseFile(LPCSTR, char* path, int size) {
    if (gChosenPath.empty()) {
        return FALSE;
    }
    snprintf(path, static_cast<size_t>(size), "%s", gChosenPath.c_str());
    return TRUE;
}

// Printing to FILE: asks for the file's name; cancelling that cancels the
// job.
TEST_F(PrinterFixture, PrintToFileAsksForTheName) {
    auto print = [](const char* port) {
        HDC dc = CreateDC("PDF", "PDF", port, nullptr);
        StartJob(dc, "Job");
        TextOut(dc, 100, 100, "to a file", 9);
        Escape(dc, NEWFRAME, 0, nullptr, nullptr);
        int result = Escape(dc, ENDDOC, 0, nullptr, nullptr);
        DeleteDC(dc);
        return result;
    };
    EXPECT_EQ(print("FILE:"), SP_ERROR) << "no one to ask";
    SetPrintToFileProc(ChooseFile);
    gChosenPath.clear();
    EXPECT_EQ(print("FILE:"), SP_USERABORT);
    gChosenPath = folder.File("CHOSEN.PDF");
    EXPECT_GT(print("FILE:"), 0);
    EXPECT_NE(Tool("pdftotext", gChosenPath).find("to a file"), std::string::npos);
}

// CUPS: queues as lpstat lists them (names that could be options or
// carry other characters are left out); a job goes to lp with an
// argument vector.
TEST_F(PrinterFixture, CupsQueuesGetTheJobThroughLp) {
    std::string bin = folder.File("bin");
    mkdir(bin.c_str(), 0700);
    std::string log = folder.File("lp.log");
    std::ofstream(bin + "/lpstat") << "#!/bin/sh\nprintf 'office\\nbad;name\\n-x\\nback_room\\n'\n";
    std::ofstream(bin + "/lp") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log
                               << "'\neval last=\\${$#}\ncp \"$last\" '" << folder.File("sent.pdf") << "'\n";
    chmod((bin + "/lpstat").c_str(), 0700);
    chmod((bin + "/lp").c_str(), 0700);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    EXPECT_EQ(CreateDC("CUPS", "bad;name", "CUPS:", nullptr), 0);
    EXPECT_EQ(CreateDC("CUPS", "nowhere", "CUPS:", nullptr), 0) << "not a queue lpstat lists";
    HDC dc = CreateDC("CUPS", "office", "CUPS:", nullptr);
    ASSERT_NE(dc, 0);
    int copies = 2, set = 0;
    EXPECT_GT(Escape(dc, SETCOPYCOUNT, sizeof copies, reinterpret_cast<LPCSTR>(&copies), &set), 0);
    EXPECT_EQ(set, 2);
    StartJob(dc, "Month end; rm -rf ~");
    TextOut(dc, 100, 100, "to the queue", 12);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    setenv("PATH", oldPath.c_str(), 1);

    std::string args = Slurp(log);
    EXPECT_EQ(args.substr(0, args.find("--\n")), "-d\noffice\n-n\n2\n-t\nMonth end; rm -rf ~\n")
        << "the title is one argument, never shell text";
    EXPECT_NE(Tool("pdftotext", folder.File("sent.pdf")).find("to the queue"), std::string::npos);
    EXPECT_EQ(args.find(folder.path), std::string::npos) << "the job's PDF is in its own temporary folder";
}

TEST_F(PrinterFixture, UnknownDriversAndDevicesHaveNoDC) {
    EXPECT_EQ(CreateDC("HPPCL", "LaserJet", "LPT1:", nullptr), 0);
    EXPECT_EQ(CreateDC("", "", "", nullptr), 0);
    EXPECT_EQ(Escape(0, STARTDOC, 3, "Job", nullptr), SP_ERROR);
    HDC dc = CreateIC("PDF", "PDF", "FILE:", nullptr);
    int16_t shortAsked = BANDINFO;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&shortAsked), nullptr), 0)
        << "a 16-bit argument is read as 16 bits; no banding, no BANDINFO";
    shortAsked = GETPHYSPAGESIZE;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&shortAsked), nullptr), 1);
    DeleteDC(dc);
    HDC screen = GetDC(0);
    int asked = NEWFRAME;
    EXPECT_EQ(Escape(screen, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr), 0);
    ReleaseDC(0, screen);
}

// Windows: LoadLibrary answers a number below 32 for a library it cannot
// load; here only the built-in drivers load, and never from a file.
TEST_F(PrinterFixture, OnlyBuiltInDriversLoad) {
    ListPrinterDevices();
    char text[80];
    GetProfileString("devices", "PDF", "", text, sizeof text);
    EXPECT_STREQ(text, "PDF,FILE:");
    GetProfileString("windows", "device", "", text, sizeof text);
    EXPECT_STRNE(text, "") << "a default printer exists";
    struct Case { const char* name; bool loads; const char* why; };
    const Case kCases[] = {
        {"PDF.DRV", true, "the driver file name"},  {"pdf", true, "any case, without .DRV"},
        {"CUPS.DRV", true, "the CUPS driver"},       {"HPPCL.DRV", false, "not built in"},
        {"C:\\WINDOWS\\PDF.DRV", false, "a path is a file"}, {"./PDF.DRV", false, "so is this"},
        {"", false, "no name"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HINSTANCE lib = LoadLibrary(c.name);
        EXPECT_EQ(lib >= 32, c.loads);
        if (lib >= 32) {
            EXPECT_NE(GetProcAddress(lib, "DEVICEMODE"), nullptr);
            EXPECT_EQ(GetProcAddress(lib, "ExtDeviceMode"), GetProcAddress(lib, MAKEINTRESOURCE(90)));
            EXPECT_EQ(GetProcAddress(lib, "WEP"), nullptr);
            FreeLibrary(lib);
            EXPECT_EQ(GetLibraryUsage(lib), 0);
        }
    }
}

DEVMODE gDialogChoice;
bool gDialogAnswersOk;
BOOL StandInSetupDialog(HWND, LPCSTR, DEVMODE* mode) {
    if (gDialogAnswersOk) {
        mode->dmPaperSize = gDialogChoice.dmPaperSize;
        mode->dmOrientation = gDialogChoice.dmOrientation;
    }
    return gDialogAnswersOk;
}

// The set-up entries keep the choice in the printer's WIN.INI section,
// and the next DC prints on it.
TEST_F(PrinterFixture, SetupChangesPaperAndOrientation) {
    ListPrinterDevices();
    std::string port = folder.File("SETUP.PDF");
    char device[] = "PDF";
    std::vector<char> portText(port.begin(), port.end());
    portText.push_back('\0');
    HINSTANCE lib = LoadLibrary("PDF.DRV");
    ASSERT_GE(lib, 32);
    auto deviceMode = reinterpret_cast<DEVICEMODEPROC>(reinterpret_cast<void (*)()>(GetProcAddress(lib, "DEVICEMODE")));
    auto extDeviceMode = reinterpret_cast<EXTDEVICEMODEPROC>(reinterpret_cast<void (*)()>(GetProcAddress(lib, "ExtDeviceMode")));
    auto pageSize = [&] {
        HDC dc = CreateIC("PDF", "PDF", port.c_str(), nullptr);
        POINT p{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
        DeleteDC(dc);
        return p;
    };

    EXPECT_EQ(deviceMode(0, lib, device, portText.data()), 2) << "no dialog to show: IDCANCEL";
    SetPrinterSetupDialogProc(StandInSetupDialog);
    gDialogChoice.dmPaperSize = DMPAPER_LETTER;
    gDialogChoice.dmOrientation = DMORIENT_LANDSCAPE;
    gDialogAnswersOk = false;
    EXPECT_EQ(deviceMode(0, lib, device, portText.data()), 2);
    EXPECT_EQ(pageSize().x, 2480) << "cancel changes nothing";
    gDialogAnswersOk = true;
    EXPECT_EQ(deviceMode(0, lib, device, portText.data()), 1);
    EXPECT_EQ(pageSize().x, 3300) << "Letter landscape";
    EXPECT_EQ(pageSize().y, 2550);

    EXPECT_EQ(extDeviceMode(0, lib, nullptr, device, portText.data(), nullptr, nullptr, 0), (int)sizeof(DEVMODE));
    DEVMODE in{}, out;
    std::memset(&out, 0xB0, sizeof out);
    in.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    in.dmPaperSize = DMPAPER_A5;
    in.dmOrientation = DMORIENT_PORTRAIT;
    EXPECT_EQ(extDeviceMode(0, lib, &out, device, portText.data(), &in, nullptr, DM_MODIFY | DM_COPY | DM_UPDATE), 1);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A5);
    EXPECT_EQ(out.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(out.dmCopies, 1);
    EXPECT_EQ(out.dmSize, sizeof(DEVMODE));
    EXPECT_EQ(pageSize().y, 2480) << "A5 portrait";
    FreeLibrary(lib);
    SetPrinterSetupDialogProc(nullptr);
}

}  // namespace
