// escape.cpp -- the printer escapes: a print job from STARTDOC to ENDDOC,
// its pages and bands, the abort procedure, and where the finished PDF
// goes.
//
// Without banding a page ends with NEWFRAME. With banding NEXTBAND hands
// out the page's bands top to bottom and then an empty rectangle, which
// ends the page (no NEWFRAME). The abort procedure is called before each
// band and at each page's end; when it answers 0 the job is cancelled and
// the escape answers SP_APPABORT. A cancelled or failed job writes
// nothing; later escapes of it answer SP_ERROR until ENDDOC or ABORTDOC.
//
// A fault injected into "Escape" fails the call with the SP_ code of its
// errno: ENOSPC SP_OUTOFDISK, ENOMEM SP_OUTOFMEMORY, ECANCELED
// SP_USERABORT, EINTR SP_APPABORT, any other SP_ERROR; a failure during a
// job cancels it, as the spooler does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairo-pdf.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/gdi/printjob.h"
#include "win16/standin/faults.h"

namespace {

PrintToFileProc gPrintToFile = nullptr;

int SpCodeOfErrno(int e) {
    switch (e) {
    case ENOSPC: return SP_OUTOFDISK;
    case ENOMEM: return SP_OUTOFMEMORY;
    case ECANCELED: return SP_USERABORT;
    case EINTR: return SP_APPABORT;
    default: return SP_ERROR;
    }
}

// Nothing of a cancelled job is written; the DC draws on a fresh, unused
// PDF until the program ends or aborts the document.
void CancelJob(PrinterJob* job) {
    StartPdf(job);
    job->state = JobState::Cancelled;
}

// Asks the abort procedure whether to go on; false cancels the job.
bool AbortProcAllows(PrinterJob* job) {
    if (job->abortProc == nullptr || job->abortProc(job->hdc, 0) != FALSE) {
        return true;
    }
    CancelJob(job);
    return false;
}

// An integer argument: 16 bits when count says 2, as a Win16 caller
// passes it, else an int.
int ReadIntArgument(LPCSTR in, int count) {
    if (count == 2) {
        int16_t v;
        std::memcpy(&v, in, sizeof v);
        return v;
    }
    int v;
    std::memcpy(&v, in, sizeof v);
    return v;
}

void PutPoint(void* out, int x, int y) {
    if (out != nullptr) {
        POINT* p = static_cast<POINT*>(out);
        p->x = x;
        p->y = y;
    }
}

bool IsSupported(const PrinterJob* job, int escape) {
    switch (escape) {
    case QUERYESCSUPPORT:
    case SETABORTPROC:
    case STARTDOC:
    case NEWFRAME:
    case ENDDOC:
    case ABORTDOC:
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
    case GETSCALINGFACTOR:
    case SETCOPYCOUNT:
        return true;
    case NEXTBAND:
    case BANDINFO:
        return job->banding;
    default:
        return false;
    }
}

int StartDoc(PrinterJob* job, int count, LPCSTR name) {
    if (job->state == JobState::Printing) {
        return SP_ERROR;
    }
    job->documentName = name != nullptr && count > 0 ? std::string(name, strnlen(name, static_cast<size_t>(count)))
                                                     : std::string();
    if (!StartPdf(job)) {
        CancelJob(job);
        return SP_OUTOFMEMORY;
    }
    job->state = JobState::Printing;
    job->band = 0;
    job->pages = 0;
    return 1;
}

int EndPage(PrinterJob* job) {
    if (!AbortProcAllows(job)) {
        return SP_APPABORT;
    }
    cairo_show_page(job->cairo);
    ++job->pages;
    return 1;
}

int NextBand(PrinterJob* job, void* out) {
    RECT* band = static_cast<RECT*>(out);
    if (!AbortProcAllows(job)) {
        return SP_APPABORT;
    }
    if (job->band < BandCount(job)) {
        if (band != nullptr) {
            *band = BandRect(job, job->band);
        }
        ++job->band;
        return 1;
    }
    job->band = 0;
    if (band != nullptr) {
        *band = RECT{0, 0, 0, 0};
    }
    cairo_show_page(job->cairo);
    ++job->pages;
    return 1;
}

int EndDoc(PrinterJob* job) {
    if (job->state != JobState::Printing) {
        job->state = JobState::Idle;
        return SP_ERROR;
    }
    int result = DeliverPdf(job);
    job->state = JobState::Idle;
    return result;
}

bool NamesAFile(const std::string& port) {
    if (port.find('/') != std::string::npos || port.find('\\') != std::string::npos) {
        return true;
    }
    return port.size() > 4 && strcasecmp(port.c_str() + port.size() - 4, ".PDF") == 0;
}

int WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, int mode) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        return errno;
    }
    size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

int SendToQueue(PrinterJob* job) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mvtx-print-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (mkdtemp(folder.data()) == nullptr) {
        return SP_OUTOFDISK;
    }
    std::string path = std::string(folder.data()) + "/job.pdf";
    int error = WriteFileBytes(path, job->pdf, 0600);
    int result = error != 0 ? SpCodeOfErrno(error) : 1;
    if (result > 0) {
        std::vector<std::string> argv = {"lp", "-d", job->device, "-n", std::to_string(job->settings.copies)};
        if (!job->documentName.empty()) {
            argv.push_back("-t");
            argv.push_back(job->documentName);
        }
        argv.push_back("--");
        argv.push_back(path);
        result = RunProgram(argv, nullptr) == 0 ? 1 : SP_ERROR;
    }
    unlink(path.c_str());
    rmdir(folder.data());
    return result;
}

}  // namespace

int DeliverPdf(PrinterJob* job) {
    cairo_surface_finish(job->surface);
    if (cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS) {
        DiscardPdf(job);
        return SP_OUTOFMEMORY;
    }
    int result;
    if (job->driver == PrinterDriver::Cups) {
        result = SendToQueue(job);
    } else if (NamesAFile(job->port)) {
        int error = WriteFileBytes(job->port, job->pdf, 0666);
        result = error != 0 ? SpCodeOfErrno(error) : 1;
    } else {
        char path[1024] = {};
        if (gPrintToFile == nullptr || !gPrintToFile(job->documentName.c_str(), path, sizeof path) ||
            path[0] == '\0') {
            result = gPrintToFile == nullptr ? SP_ERROR : SP_USERABORT;
        } else {
            int error = WriteFileBytes(path, job->pdf, 0666);
            result = error != 0 ? SpCodeOfErrno(error) : 1;
        }
    }
    // The DC stays usable for the next job.
    StartPdf(job);
    return result;
}

void SetPrintToFileProc(PrintToFileProc proc) {
    gPrintToFile = proc;
}

int Escape(HDC hdc, int escape, int count, LPCSTR inData, void* outData) {
    PrinterJob* job = PrinterJobOf(hdc);
    if (job == nullptr) {
        return escape == QUERYESCSUPPORT ? 0 : SP_ERROR;
    }
    if (ShouldFailCall("Escape")) {
        if (job->state == JobState::Printing) {
            CancelJob(job);
        }
        return SpCodeOfErrno(InjectedErrno("Escape"));
    }
    bool info = job->cairo == nullptr || job->surface == nullptr ||
                cairo_surface_get_type(job->surface) != CAIRO_SURFACE_TYPE_PDF;
    switch (escape) {
    case QUERYESCSUPPORT:
        if (inData == nullptr) {
            return 0;
        }
        return IsSupported(job, ReadIntArgument(inData, count)) ? 1 : 0;
    case GETPHYSPAGESIZE: PutPoint(outData, job->caps.width, job->caps.height); return 1;
    case GETPRINTINGOFFSET: PutPoint(outData, 0, 0); return 1;
    case GETSCALINGFACTOR: PutPoint(outData, 0, 0); return 1;
    case SETCOPYCOUNT:
        if (inData != nullptr) {
            int copies = ReadIntArgument(inData, count);
            job->settings.copies = copies < 1 ? 1 : copies > 999 ? 999 : copies;
        }
        if (outData != nullptr) {
            *static_cast<int*>(outData) = job->settings.copies;
        }
        return 1;
    case SETABORTPROC:
        job->abortProc = reinterpret_cast<ABORTPROC>(const_cast<char*>(inData));
        return 1;
    default:
        break;
    }
    if (info) {
        return SP_ERROR;  // an information context prints nothing
    }
    switch (escape) {
    case STARTDOC: return StartDoc(job, count, inData);
    case ABORTDOC:
        if (job->state == JobState::Idle) {
            return SP_ERROR;
        }
        CancelJob(job);
        job->state = JobState::Idle;
        return 1;
    case ENDDOC: return EndDoc(job);
    default:
        break;
    }
    if (job->state != JobState::Printing) {
        return SP_ERROR;
    }
    switch (escape) {
    case NEWFRAME: return EndPage(job);
    case NEXTBAND: return job->banding ? NextBand(job, outData) : 0;
    case BANDINFO:
        if (!job->banding) {
            return 0;
        }
        if (outData != nullptr) {
            BANDINFOSTRUCT* b = static_cast<BANDINFOSTRUCT*>(outData);
            b->fGraphicsFlag = TRUE;
            b->fTextFlag = TRUE;
            b->rcGraphicsRect = RECT{0, 0, job->caps.width, job->caps.height};
        }
        return 1;
    default:
        return 0;
    }
}
