// Tests of printing: the device entry, print jobs with and without bands
// read back from the PDF, every escape failing in turn, cancelling, the
// page counter and the printer port.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/picture.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "tests/platform/porttest.h"
#include "win16/commdlg/commdlg.h"
#include "win16/standin/faults.h"

namespace {

std::string RunText(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// The bitmap's top 50 rows are red, the rest blue; placed across the
// middle of the page it crosses the boundary of the two bands.
constexpr int kBitmapLeft = 1000, kBitmapTop = 1654, kBitmapSize = 200;

class Printing : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        ListPrinterDevices();
        InstallCommonDialogHooks();
        ClearInjectedFaults();
        AbortFlag = 0;
        // The abort procedure dispatches waiting messages; the paint that
        // this brings makes the window system's brushes, which live on.
        // Make them before counting.
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        for (HandleKind kind : kCounted) before[static_cast<int>(kind)] = CountStandInHandles(kind);
        char cwd[512];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        folder = cwd;
        WriteProfileString("windows", "device", "PDF,PDF,FILE:");
        GetProfileString("windows", "device", "", savedDevice, sizeof savedDevice);
    }
    void TearDown() override {
        SetPrinterBanding(FALSE);
        ClearInjectedFaults();
        AbortFlag = 0;
        WriteProfileString("windows", "device", savedDevice);
        PortTest::TearDown();
    }
    // Makes the PDF printer the default, writing to `name` in the test folder.
    // The port names the file relative to the test folder (the current one),
    // because the device entry must fit its 80 bytes wherever the build lies.
    std::string UsePdfFile(const char* name) {
        std::string path = folder + "/" + name;
        unlink(path.c_str());
        WriteProfileString("windows", "device", (std::string("PDF,PDF,") + name).c_str());
        return path;
    }
    HBITMAP MakeTwoColourBitmap() {
        HDC screen = GetDC(0);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, kBitmapSize, kBitmapSize);
        ReleaseDC(0, screen);
        HDC memory = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        RECT top{0, 0, kBitmapSize, 50}, rest{0, 50, kBitmapSize, kBitmapSize};
        FillRect(memory, &top, red);
        FillRect(memory, &rest, blue);
        DeleteObject(red);
        DeleteObject(blue);
        SelectObject(memory, old);
        DeleteDC(memory);
        return bitmap;
    }
    // A page: its number as text and the two-colour bitmap, which is
    // deleted before the page is printed.
    Picture RecordPage(int number) {
        RECT frame = PrinterState.pageRect;
        Picture picture = OpenPicture(&frame);
        bool created = false;
        HDC dc = GetPortDC(&created);
        char text[16];
        int length = snprintf(text, sizeof text, "Page %d", number);
        TextOut(dc, 300, 300, text, length);
        HBITMAP bitmap = MakeTwoColourBitmap();
        RECT place{kBitmapLeft, kBitmapTop, kBitmapLeft + kBitmapSize - 1, kBitmapTop + kBitmapSize - 1};
        DrawBitmap(bitmap, &place);
        if (created) ReleasePortDC(CurrentPort);
        ClosePicture();
        DeleteObject(bitmap);
        return picture;
    }
    // The calling order of the report and form modules.
    void PrintPages(int pages) {
        PrOpen();
        if (PrError() != 0) return;
        PrJobDialog(nullptr);
        PrinterDC = PrOpenDoc(nullptr);
        for (int page = 1; page <= pages && PrError() == 0 && !AbortFlag; ++page) {
            Picture picture = RecordPage(page);
            PrPicturePage(static_cast<int16_t>(page), picture);
            KillPicture(picture);
        }
        PrCloseDoc(PrinterDC);
        PrinterDC = 0;
        PrClose();
    }
    std::string folder;
    char savedDevice[128] = {};
};

// --- the device entry ----------------------------------------------------

struct EntryCase {
    const char* entry;
    int16_t error;
    const char *device, *driver, *port;
    const char* why;
};
const EntryCase kEntryCases[] = {
    {"PDF,PDF,FILE:", 0, "PDF", "PDF", "FILE:", "three parts"},
    {"My Printer,  PDF, \tLPT1:", 0, "My Printer", "PDF", "\tLPT1:", "blanks after the commas are skipped, tabs are not"},
    {"Laser,CUPS,CUPS:,x,y", 0, "Laser", "CUPS", "CUPS:,x,y", "the port keeps its own commas"},
    {",,,", 0, "", "", ",", "the old default: empty names"},
    {"NoCommas", 2, "NoCommas", "", "", "no driver part"},
    {"Name,Driver", 3, "Name", "Driver", "", "no port part"},
    {"", 1, "", "", "", "no default printer"},
};

TEST_F(Printing, SplitsTheDeviceEntry) {
    for (const EntryCase& c : kEntryCases) {
        SCOPED_TRACE(c.why);
        WriteProfileString("windows", "device", c.entry);
        memset(&PrinterState, 0xB0, sizeof PrinterState);
        PrOpen();
        EXPECT_EQ(PrError(), c.error);
        EXPECT_STREQ(PrinterState.deviceName, c.device);
        EXPECT_STREQ(PrinterState.driverName, c.driver);
        EXPECT_STREQ(PrinterState.portName, c.port);
        EXPECT_EQ(PrinterState.abortProc, nullptr);
    }
}

TEST_F(Printing, AnEntryThatFillsTheBufferIsRefused) {
    struct Case { size_t length; int16_t error; const char* why; };
    const Case kCases[] = {
        {79, 0, "79 characters and the NUL fit"},
        {80, 4, "80 characters fill the buffer"},
        {200, 4, "far too long: never cut into a wrong printer"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string entry = "PDF,PDF," + std::string(c.length - 8, 'P');
        WriteProfileString("windows", "device", entry.c_str());
        PrOpen();
        EXPECT_EQ(PrError(), c.error);
    }
}

TEST_F(Printing, EmptyNamesGiveNoDC) {
    WriteProfileString("windows", "device", ",,,");
    PrOpen();
    EXPECT_EQ(PrError(), 0);
    EXPECT_EQ(PrOpenDoc(nullptr), 0);
    EXPECT_EQ(PrError(), kPrNoDC);
    EXPECT_EQ(OpenPrinterPort(), 0);
    EXPECT_EQ(PrError(), kPrNoDC);
}

// --- the printer port ------------------------------------------------------

TEST_F(Printing, ThePrinterPortMeasuresWithoutAJob) {
    UsePdfFile("port.pdf");
    HDC port = OpenPrinterPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(PrError(), 0);
    EXPECT_NE(FindPort(port), nullptr);
    EXPECT_EQ(PrinterState.verticalResolution, 300);
    EXPECT_EQ(PrinterState.horizontalResolution, 300);
    EXPECT_EQ(PrinterState.pageRect.right, GetDeviceCaps(port, HORZRES));
    EXPECT_EQ(PrinterState.paperRect.bottom, GetDeviceCaps(port, VERTRES)) << "no printing offset";
    MeasuringPort = port;
    MeasuringPort = ClosePrinterPort(port);
    EXPECT_EQ(MeasuringPort, 0);
    EXPECT_EQ(FindPort(port), nullptr);
    // The fixture checks that no font, pen or DC is left behind.
}

// --- print jobs --------------------------------------------------------------

struct PdfPage {
    std::string text;
    int images;
};

std::vector<PdfPage> ReadPdf(const std::string& path) {
    std::vector<PdfPage> pages;
    std::string info = RunText("pdfinfo '" + path + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    if (at == std::string::npos) return pages;
    int count = atoi(info.c_str() + at + 6);
    for (int page = 1; page <= count; ++page) {
        std::string n = std::to_string(page);
        PdfPage p;
        p.text = RunText("pdftotext -f " + n + " -l " + n + " '" + path + "' - 2>/dev/null");
        std::string list = RunText("pdfimages -f " + n + " -l " + n + " -list '" + path + "' 2>/dev/null");
        p.images = 0;
        for (size_t line = 0; (line = list.find('\n', line)) != std::string::npos; ++line) ++p.images;
        p.images = p.images > 2 ? p.images - 2 : 0;  // two header lines
        pages.push_back(p);
    }
    return pages;
}

// The colour (r, g, b as 0/1 by > 127) at a page point, rendered at 30 dpi.
std::string ColourAt(const std::string& pdf, int page, int x300, int y300) {
    std::string base = pdf + ".page";
    std::string n = std::to_string(page);
    RunText("pdftoppm -r 30 -f " + n + " -l " + n + " -singlefile '" + pdf + "' '" + base + "'");
    FILE* f = fopen((base + ".ppm").c_str(), "rb");
    if (f == nullptr) return "none";
    int width = 0, height = 0, max = 0;
    if (fscanf(f, "P6 %d %d %d", &width, &height, &max) != 3) { fclose(f); return "bad"; }
    fgetc(f);
    int x = x300 / 10, y = y300 / 10;
    fseek(f, (static_cast<long>(y) * width + x) * 3, SEEK_CUR);
    int r = fgetc(f), g = fgetc(f), b = fgetc(f);
    fclose(f);
    unlink((base + ".ppm").c_str());
    std::string c;
    c += r > 127 ? 'r' : '-';
    c += g > 127 ? 'g' : '-';
    c += b > 127 ? 'b' : '-';
    return c;
}

TEST_F(Printing, BandedAndWholePagesPrintTheSame) {
    const std::string fontNames(reinterpret_cast<const char*>(TestFontNames()), GetHandleSize(TestFontNames()));
    for (BOOL banding : {FALSE, TRUE}) {
        SCOPED_TRACE(banding ? "banding" : "whole pages");
        SetPrinterBanding(banding);
        std::string pdf = UsePdfFile(banding ? "banded.pdf" : "whole.pdf");
        SetPort(window);
        PrintPages(2);
        EXPECT_EQ(PrError(), 0);
        EXPECT_EQ(CurrentPort, window) << "the window's port is current again after the job";
        EXPECT_EQ(PrinterState.banding, banding ? 1 : 0);
        std::vector<PdfPage> pages = ReadPdf(pdf);
        ASSERT_EQ(pages.size(), 2u);
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE(page + 1);
            EXPECT_NE(pages[page].text.find("Page " + std::to_string(page + 1)), std::string::npos);
            EXPECT_GE(pages[page].images, 1) << "the bitmap was deleted before printing and still shows";
            // Above the band boundary, just below the red rows, and in the
            // lower band: a source row counted from the wrong end shows red.
            EXPECT_EQ(ColourAt(pdf, page + 1, kBitmapLeft + 100, kBitmapTop + 20), "r--");
            EXPECT_EQ(ColourAt(pdf, page + 1, kBitmapLeft + 100, kBitmapTop + 70), "--b");
            EXPECT_EQ(ColourAt(pdf, page + 1, kBitmapLeft + 100, kBitmapTop + 160), "--b");
            EXPECT_EQ(ColourAt(pdf, page + 1, kBitmapLeft + 100, kBitmapTop + 230), "rgb") << "nothing below";
        }
        EXPECT_EQ(PrinterState.documentStarted, 0);
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(TestFontNames()), GetHandleSize(TestFontNames())), fontNames)
        << "printing leaves the data file's font names alone";
}

long gEscapeCalls = 0;
void CountEscapes(const char* function, long) {
    if (strcmp(function, "Escape") == 0) ++gEscapeCalls;
}

// Every escape of a two-page job fails in turn: the error is the spooler's
// code, no PDF is written, a started document is aborted at the close, and
// the next job prints normally.
TEST_F(Printing, EveryFailingEscapeAbortsTheJob) {
    SetCallObserver(CountEscapes);
    for (BOOL banding : {FALSE, TRUE}) {
        SetPrinterBanding(banding);
        std::string pdf = UsePdfFile("fault.pdf");
        gEscapeCalls = 0;
        PrintPages(2);
        ASSERT_EQ(PrError(), 0);
        long total = gEscapeCalls;
        unlink(pdf.c_str());
        for (long k = 0; k < total; ++k) {
            SCOPED_TRACE(std::string(banding ? "banding" : "whole") + ", escape " + std::to_string(k));
            ClearInjectedFaults();
            FailNextCallsWithErrno("Escape", 1, static_cast<int>(k), ENOSPC);
            PrOpen();
            PrinterDC = PrOpenDoc(nullptr);
            for (int page = 1; page <= 2 && PrError() == 0 && !AbortFlag; ++page) {
                Picture picture = RecordPage(page);
                PrPicturePage(static_cast<int16_t>(page), picture);
                KillPicture(picture);
            }
            bool started = PrinterState.documentStarted != 0;
            long before = gEscapeCalls;
            PrCloseDoc(PrinterDC);
            PrinterDC = 0;
            EXPECT_LT(PrError(), 0);
            if (PrError() != SP_ERROR) {
                EXPECT_EQ(PrError(), SP_OUTOFDISK);
            }
            EXPECT_FALSE(FileExists(pdf)) << "a failed job writes nothing";
            EXPECT_EQ(PrinterState.documentStarted, 0);
            if (started) {
                EXPECT_GE(gEscapeCalls - before, 1) << "ABORTDOC sent";
            } else {
                EXPECT_EQ(gEscapeCalls - before, 0) << "nothing to abort";
            }
            EXPECT_EQ(PrinterState.abortProc, nullptr);
        }
        ClearInjectedFaults();
        PrintPages(2);
        EXPECT_EQ(PrError(), 0);
        EXPECT_EQ(ReadPdf(pdf).size(), 2u) << "the printer is usable again";
    }
    SetCallObserver(nullptr);
}

// A window whose message sets AbortFlag, as the progress window's Cancel.
LRESULT CancelWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 7) {
        AbortFlag = 1;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(Printing, CancellingDuringABandedPageAbortsWithError128) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CancelWindowProc;
    wc.lpszClassName = "PrintCancelWindow";
    RegisterClass(&wc);
    HWND cancel = CreateWindow("PrintCancelWindow", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    SetPrinterBanding(TRUE);
    std::string pdf = UsePdfFile("cancel.pdf");
    PrOpen();
    PrinterDC = PrOpenDoc(nullptr);
    ASSERT_NE(PrinterDC, 0);
    PostMessage(cancel, WM_USER + 7, 0, 0);
    Picture picture = RecordPage(1);
    PrPicturePage(1, picture);
    KillPicture(picture);
    EXPECT_EQ(AbortFlag, 1);
    EXPECT_EQ(PrError(), kPrCancelled) << "the cancel, not the escape's answer to it";
    PrCloseDoc(PrinterDC);
    PrinterDC = 0;
    EXPECT_FALSE(FileExists(pdf));
    DestroyWindow(cancel);
}

// --- the page counter --------------------------------------------------------

HWND gProgress = 0;
uint16_t TestProgressWindow() { return gProgress; }

bool AreaIsWhite(HWND window, const RECT& r) {
    HDC dc = GetDC(window);
    bool white = true;
    for (int y = r.top; y < r.bottom && white; ++y)
        for (int x = r.left; x < r.right && white; ++x) white = (GetPixel(dc, x, y) & 0xFFFFFF) == 0xFFFFFF;
    ReleaseDC(window, dc);
    return white;
}

TEST_F(Printing, ThePageCounterDrawsOnlyInTheProgressWindow) {
    UsePdfFile("counter.pdf");
    RECT counter{36, 48, 361, 66};
    ScaleRect(&counter);
    RECT onScreen{counter.left, counter.top, std::min<LONG>(counter.right, 200), std::min<LONG>(counter.bottom, 150)};
    struct Case { bool hook; bool destroyed; const char* why; };
    const Case kCases[] = {
        {false, false, "no progress hook at all"},
        {true, true, "the progress window is already gone"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ClearWindow();
        gPlatformHooks.ProgressWindow = c.hook ? TestProgressWindow : nullptr;
        gProgress = 0;
        if (c.destroyed) {
            gProgress = CreateWindow("PortTestWindow", "", WS_POPUP, 300, 300, 10, 10, 0, 0, 0, nullptr);
            DestroyWindow(gProgress);
        }
        PrintPages(1);
        EXPECT_EQ(PrError(), 0);
        EXPECT_TRUE(AreaIsWhite(window, onScreen)) << "nothing drawn on the desktop";
    }
    // With a progress window (the test window stands in) the counter shows.
    gProgress = window;
    gPlatformHooks.ProgressWindow = TestProgressWindow;
    ClearWindow();
    PrintPages(1);
    EXPECT_FALSE(AreaIsWhite(window, onScreen)) << "\"Printing Page 1\" drawn";
    gPlatformHooks.ProgressWindow = nullptr;
}

// --- page set-up ---------------------------------------------------------------

BOOL gSetupAnswer = FALSE;
uint8_t gSetupActiveInside = 0;
std::string gSetupDevice;
BOOL FakeSetupDialog(HWND, LPCSTR device, DEVMODE*) {
    gSetupActiveInside = PrinterSetupActive;
    gSetupDevice = device;
    return gSetupAnswer;
}

TEST_F(Printing, PageSetUpIsTheDriversDialog) {
    SetPrinterSetupDialogProc(FakeSetupDialog);
    struct Case { const char* entry; BOOL answer; bool result; bool shown; const char* why; };
    const Case kCases[] = {
        {"PDF,PDF,FILE:", TRUE, true, true, "OK"},
        {"PDF,PDF,FILE:", FALSE, false, true, "Cancel"},
        {",,,", FALSE, true, false, "no printer named: no dialog, counts as OK"},
        {"Gone,NOSUCH,LPT1:", TRUE, false, false, "a driver that cannot be loaded: nothing accepted"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        WriteProfileString("windows", "device", c.entry);
        PrOpen();
        gSetupAnswer = c.answer;
        gSetupDevice = "(not shown)";
        gSetupActiveInside = 0;
        EXPECT_EQ(PrStlDialog(nullptr), c.result);
        EXPECT_EQ(gSetupDevice != "(not shown)", c.shown);
        if (c.shown) {
            EXPECT_EQ(gSetupDevice, "PDF");
            EXPECT_EQ(gSetupActiveInside, 1) << "windows ignore the mouse meanwhile";
        }
        EXPECT_EQ(PrinterSetupActive, 0);
    }
    SetPrinterSetupDialogProc(nullptr);
    InstallCommonDialogHooks();
}

// --- DIB headers ---------------------------------------------------------------

TEST(DibHeaders, ColourTables) {
    struct Case { uint32_t size; int bits; uint32_t used; int16_t count, bytes; const char* why; };
    const Case kCases[] = {
        {12, 1, 0, 2, 6, "core header: triples"},
        {12, 8, 0, 256, 768, "core 8-bit"},
        {12, 24, 0, 0, 0, "core 24-bit: no table"},
        {40, 4, 0, 16, 64, "info header: quads"},
        {40, 8, 20, 20, 80, "biClrUsed wins"},
        {40, 24, 0, 0, 0, "24-bit: no table"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        uint8_t header[40] = {};
        header[0] = static_cast<uint8_t>(c.size);
        if (c.size == 12) {
            header[10] = static_cast<uint8_t>(c.bits);
        } else {
            header[14] = static_cast<uint8_t>(c.bits);
            header[32] = static_cast<uint8_t>(c.used);
        }
        EXPECT_EQ(DibColourCount(header), c.count);
        EXPECT_EQ(DibColourTableBytes(header), c.bytes);
    }
}

}  // namespace
