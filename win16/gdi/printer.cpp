// printer.cpp -- the printer drivers: which printers exist, their
// settings, and their device contexts.
//
// Drivers: "PDF" (always present) and "CUPS" (one device per queue that
// `lpstat -e` lists). A printer DC is a vector DC on a cairo PDF surface
// scaled so that one device unit is one dot at 300 dpi; the whole sheet
// is printable (printing offset 0). An information context (CreateIC)
// answers the same questions and draws nowhere.
//
// Settings live in WIN.INI in the printer's own section, named as
// Windows names driver sections, "[device,port]":
//   Paper=9          DMPAPER_ number (A4, A5, Letter, Legal, DL, C5)
//   Orientation=1    1 portrait, 2 landscape
//   Copies=1
// A DEVMODE given to CreateDC overrides them for that DC.
//
// External programs (lpstat, lp) run from an argument vector with
// posix_spawnp, never through a shell; queue names are checked before
// they reach an argument.
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo-pdf.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "win16/gdi/printjob.h"
#include "win16/kernel/profile.h"
#include "win16/standin/handles.h"

extern char** environ;

namespace {

bool gBanding = false;
std::vector<PrinterJob*> gJobs;

struct PaperSize {
    int paper;
    int widthTenthsMm;
    int heightTenthsMm;
};

// The sheets the driver offers.
const PaperSize kPapers[] = {
    {DMPAPER_A4, 2100, 2970},    {DMPAPER_A5, 1480, 2100},     {DMPAPER_LETTER, 2159, 2794},
    {DMPAPER_LEGAL, 2159, 3556}, {DMPAPER_ENV_DL, 1100, 2200}, {DMPAPER_ENV_C5, 1620, 2290},
};

constexpr int kDpi = 300;

const PaperSize* FindPaper(int paper) {
    for (const PaperSize& p : kPapers) {
        if (p.paper == paper) {
            return &p;
        }
    }
    return nullptr;
}

int DotsOfTenthsMm(int tenths) {
    return (tenths * kDpi + 127) / 254;
}

std::string SectionOf(const std::string& device, const std::string& port) {
    return device + "," + port;
}

PrinterSettings ReadSettings(const std::string& device, const std::string& port) {
    std::string section = SectionOf(device, port);
    PrinterSettings s{};
    s.paper = static_cast<int>(GetProfileInt(section.c_str(), "Paper", DMPAPER_A4));
    s.orientation = static_cast<int>(GetProfileInt(section.c_str(), "Orientation", DMORIENT_PORTRAIT));
    s.copies = static_cast<int>(GetProfileInt(section.c_str(), "Copies", 1));
    if (FindPaper(s.paper) == nullptr) {
        s.paper = DMPAPER_A4;
    }
    if (s.orientation != DMORIENT_LANDSCAPE) {
        s.orientation = DMORIENT_PORTRAIT;
    }
    if (s.copies < 1 || s.copies > 999) {
        s.copies = 1;
    }
    return s;
}

// The fields of a DEVMODE (read byte-exactly through the structure,
// which is our own in-memory one) that it says it holds.
void ApplyDevMode(const DEVMODE* mode, PrinterSettings* s) {
    if (mode == nullptr) {
        return;
    }
    if ((mode->dmFields & DM_PAPERSIZE) != 0 && FindPaper(mode->dmPaperSize) != nullptr) {
        s->paper = mode->dmPaperSize;
    }
    if ((mode->dmFields & DM_ORIENTATION) != 0 &&
        (mode->dmOrientation == DMORIENT_PORTRAIT || mode->dmOrientation == DMORIENT_LANDSCAPE)) {
        s->orientation = mode->dmOrientation;
    }
    if ((mode->dmFields & DM_COPIES) != 0 && mode->dmCopies >= 1 && mode->dmCopies <= 999) {
        s->copies = mode->dmCopies;
    }
}

DcDevice CapsOf(const PrinterSettings& s, bool banding) {
    const PaperSize* p = FindPaper(s.paper);
    int w = DotsOfTenthsMm(p->widthTenthsMm), h = DotsOfTenthsMm(p->heightTenthsMm);
    if (s.orientation == DMORIENT_LANDSCAPE) {
        std::swap(w, h);
    }
    DcDevice d{};
    d.technology = DT_RASPRINTER;
    d.width = w;
    d.height = h;
    d.logPixelsX = kDpi;
    d.logPixelsY = kDpi;
    d.bitsPixel = 24;
    d.planes = 1;
    d.numColors = 256;
    d.rasterCaps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
                   RC_STRETCHBLT | RC_STRETCHDIB | (banding ? RC_BANDING : 0);
    // Text is drawn as outlines at any size and angle of the catalogue's
    // faces, as a driver with scalable fonts reports it.
    d.textCaps = TC_OP_CHARACTER | TC_OP_STROKE | TC_CP_STROKE | TC_SA_DOUBLE | TC_SA_INTEGER | TC_SA_CONTIN |
                 TC_EA_DOUBLE | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE;
    return d;
}

bool DriverOfName(LPCSTR driver, PrinterDriver* out) {
    if (driver == nullptr) {
        return false;
    }
    if (strcasecmp(driver, "PDF") == 0) {
        *out = PrinterDriver::Pdf;
        return true;
    }
    if (strcasecmp(driver, "CUPS") == 0) {
        *out = PrinterDriver::Cups;
        return true;
    }
    return false;
}

bool CupsQueueExists(const std::string& queue) {
    if (!IsValidQueueName(queue)) {
        return false;
    }
    for (const std::string& q : ListCupsQueues()) {
        if (q == queue) {
            return true;
        }
    }
    return false;
}

cairo_status_t AppendPdf(void* closure, const unsigned char* data, unsigned int length) {
    std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void DropSurface(PrinterJob* job) {
    if (job->cairo != nullptr) {
        cairo_destroy(job->cairo);
        job->cairo = nullptr;
    }
    if (job->surface != nullptr) {
        cairo_surface_destroy(job->surface);
        job->surface = nullptr;
    }
}

}  // namespace

bool StartPdf(PrinterJob* job) {
    DiscardPdf(job);
    double wpt = job->caps.width * 72.0 / kDpi, hpt = job->caps.height * 72.0 / kDpi;
    // On failure cairo answers objects in an error state, on which drawing
    // does nothing; the DC keeps a context either way.
    job->surface = cairo_pdf_surface_create_for_stream(AppendPdf, &job->pdf, wpt, hpt);
    job->cairo = cairo_create(job->surface);
    cairo_scale(job->cairo, 72.0 / kDpi, 72.0 / kDpi);
    if (DC* dc = DcFromHandle(job->hdc)) {
        dc->cairo = job->cairo;
    }
    return cairo_status(job->cairo) == CAIRO_STATUS_SUCCESS;
}

void DiscardPdf(PrinterJob* job) {
    DropSurface(job);
    job->pdf.clear();
}

int BandCount(const PrinterJob* job) {
    (void)job;
    return 2;  // top and bottom halves: enough to exercise the band loop
}

RECT BandRect(const PrinterJob* job, int band) {
    int half = (job->caps.height + 1) / 2;
    return band == 0 ? RECT{0, 0, job->caps.width, half} : RECT{0, half, job->caps.width, job->caps.height};
}

PrinterJob* PrinterJobOf(HDC hdc) {
    for (PrinterJob* job : gJobs) {
        if (job->hdc == hdc) {
            return job;
        }
    }
    return nullptr;
}

HDC NewPrinterDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData, bool infoOnly) {
    PrinterDriver kind;
    if (!DriverOfName(driver, &kind) || device == nullptr || port == nullptr) {
        return 0;
    }
    if (kind == PrinterDriver::Cups && !CupsQueueExists(device)) {
        return 0;
    }
    PrinterJob* job = new PrinterJob{};
    job->driver = kind;
    job->device = device;
    job->port = port;
    job->settings = ReadSettings(job->device, job->port);
    ApplyDevMode(static_cast<const DEVMODE*>(initData), &job->settings);
    job->banding = gBanding;
    job->caps = CapsOf(job->settings, job->banding);
    job->state = JobState::Idle;
    if (infoOnly) {
        // Draws nowhere: a context on a one-pixel image.
        job->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        job->cairo = cairo_create(job->surface);
    } else if (!StartPdf(job)) {
        DropSurface(job);
        delete job;
        return 0;
    }
    job->hdc = NewVectorDC(job->cairo, &job->caps, job->caps.width, job->caps.height);
    if (job->hdc == 0) {
        DropSurface(job);
        delete job;
        return 0;
    }
    if (infoOnly) {
        DcFromHandle(job->hdc)->kind = DcKind::Info;
    }
    gJobs.push_back(job);
    return job->hdc;
}

void DisposePrinterJob(HDC hdc) {
    PrinterJob* job = PrinterJobOf(hdc);
    if (job == nullptr) {
        return;
    }
    // A job still open when its DC goes is cancelled: nothing is written.
    DiscardPdf(job);
    for (size_t i = 0; i < gJobs.size(); ++i) {
        if (gJobs[i] == job) {
            gJobs.erase(gJobs.begin() + static_cast<long>(i));
            break;
        }
    }
    delete job;
}

void SetPrinterBanding(BOOL on) {
    gBanding = on != FALSE;
}

// --- external programs -----------------------------------------------------

bool IsValidQueueName(const std::string& name) {
    if (name.empty() || name.size() > 127 || name[0] == '-') {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    if (argv.empty()) {
        return -1;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull >= 0) {
        posix_spawn_file_actions_adddup2(&actions, devNull, 0);
        posix_spawn_file_actions_adddup2(&actions, devNull, 2);
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (devNull >= 0) {
        close(devNull);
    }
    std::string text;
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    close(pipeFds[0]);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    if (output != nullptr) {
        *output = text;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> ListCupsQueues() {
    std::string text;
    std::vector<std::string> queues;
    if (RunProgram({"lpstat", "-e"}, &text) != 0) {
        return queues;
    }
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(at, end - at);
        if (IsValidQueueName(line)) {
            queues.push_back(line);
        }
        at = end + 1;
    }
    return queues;
}

void ListPrinterDevices() {
    RegisterPrinterDrivers();
    WriteProfileString("devices", "PDF", "PDF,FILE:");
    for (const std::string& queue : ListCupsQueues()) {
        WriteProfileString("devices", queue.c_str(), "CUPS,CUPS:");
    }
    char current[80];
    if (GetProfileString("windows", "device", "", current, sizeof current) == 0) {
        WriteProfileString("windows", "device", "PDF,PDF,FILE:");
    }
}
