// printjob.h -- a printer DC's driver state, shared by printer.cpp (the
// drivers, their settings and DCs) and escape.cpp (the job). Internal.
//
// A job's life:
//   made (CreateDC) -STARTDOC-> printing -NEWFRAME / last NEXTBAND-> next
//   page ... -ENDDOC-> written (PDF file or lp) -> made again
//   printing -ABORTDOC, abort procedure 0, failure-> cancelled: nothing
//   is written; DeleteDC during a job cancels it.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "win16/gdi/dc.h"
#include "win16/gdi/print.h"

enum class PrinterDriver : uint8_t { Pdf, Cups };

enum class JobState : uint8_t { Idle, Printing, Cancelled };

struct PrinterSettings {
    int paper;         // DMPAPER_
    int orientation;   // DMORIENT_
    int copies;
};

struct PrinterJob {
    PrinterDriver driver;
    std::string device;          // the device (for CUPS: the queue) name
    std::string port;
    PrinterSettings settings;
    DcDevice caps;               // what GetDeviceCaps answers
    bool banding;
    HDC hdc;
    cairo_surface_t* surface;    // the PDF being written, or nullptr (IC)
    cairo_t* cairo;
    std::vector<uint8_t> pdf;    // the surface's bytes so far
    JobState state;
    std::string documentName;
    ABORTPROC abortProc;
    int band;                    // the next band of the page, banding only
    int pages;                   // pages finished in this job
};

// The job of a printer DC (or IC), or nullptr.
PrinterJob* PrinterJobOf(HDC hdc);
// A fresh, empty PDF for the job's page size, replacing any other.
bool StartPdf(PrinterJob* job);
// Drops the PDF (a cancelled or unstarted job).
void DiscardPdf(PrinterJob* job);
// Finishes the PDF and sends it where the job goes: answers > 0, or an
// SP_ code.
int DeliverPdf(PrinterJob* job);
// Band rectangles of a page, top to bottom (device units).
int BandCount(const PrinterJob* job);
RECT BandRect(const PrinterJob* job, int band);

// For dc.cpp: CreateDC and CreateIC of any driver but "DISPLAY" (0 for a
// driver or device that does not exist), and DeleteDC of every DC (does
// nothing for DCs that are not a printer's).
HDC NewPrinterDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData, bool infoOnly);
void DisposePrinterJob(HDC hdc);

// CUPS queues as `lpstat -e` lists them, valid names only; empty when
// lpstat is missing or fails.
std::vector<std::string> ListCupsQueues();
// A queue name we pass to lp: letters, digits, "_", "-", ".", at most
// 127 characters, not starting with "-".
bool IsValidQueueName(const std::string& name);
// Runs program (found on PATH) with argv, no shell; its standard output
// into *output when not null. Answers its exit status, -1 when it could
// not run.
int RunProgram(const std::vector<std::string>& argv, std::string* output);
// Makes "PDF" and "CUPS" libraries that LoadLibrary finds
// (printersetup.cpp).
void RegisterPrinterDrivers();
