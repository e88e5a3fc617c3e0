// print.h -- printing: the default printer, print jobs page by page, and
// the printer port used to measure and lay out without a job.
//
//   PrOpen -> PrOpenDoc (PrinterDC) -> { record a page, PrPicturePage,
//   KillPicture } ... -> PrCloseDoc -> PrError -> PrClose
//
// The printer is the one that WIN.INI's [windows] device= names, re-read
// by every PrOpen. Each step reads PrError first and is skipped while an
// error is set; the error stays until the next PrOpen. A document once
// started is always finished: ended when every step succeeded, aborted
// otherwise, so no job is ever left open at the spooler.
//
// Pages are pictures; a banding driver gets each page band by band, and
// the bitmaps of a picture are drawn cut to each band.
#pragma once

#include <cstdint>

#include "platform/picture.h"
#include "win16/win16.h"

enum PrinterError : int16_t {
    kPrNoError = 0,
    kPrNoDevice = 1,     // no device= entry, or an empty one
    kPrNoDriver = 2,     // the entry has no comma
    kPrNoPort = 3,       // the entry has only one comma
    kPrEntryTooLong = 4, // the entry does not fit its 80-byte buffer
    kPrNoDC = 5,         // no printer DC could be made
    kPrCancelled = 128,  // the user cancelled
    // Negative: a failed printer escape (SP_ERROR, SP_APPABORT, ...).
};

enum { kPrinterNameBytes = 80 };

struct PrinterStateRecord {
    char deviceName[kPrinterNameBytes];
    char driverName[kPrinterNameBytes];
    char portName[kPrinterNameBytes];
    int16_t errorCode;          // PrinterError
    int16_t verticalResolution;  // LOGPIXELSY
    int16_t horizontalResolution; // LOGPIXELSX
    RECT paperRect;             // the whole sheet, relative to the printable area
    RECT pageRect;              // 0, 0, HORZRES, VERTRES
    ABORTPROC abortProc;        // during a job, else null
    uint8_t banding;            // the driver bands (RC_BANDING)
    uint8_t bandInfo;           // the driver supports BANDINFO
    uint8_t documentStarted;    // STARTDOC succeeded and the job is not finished
};
extern PrinterStateRecord PrinterState;
// Set while the driver's set-up dialog is open; windows ignore the mouse.
extern uint8_t PrinterSetupActive;

// The print record handle of the Printing-Manager-style calls; none reads it.
typedef uint8_t* PrintRecordHandle;

void PrOpen();
void PrClose();
void PrintDefault(PrintRecordHandle printRecord);
bool PrValidate(PrintRecordHandle printRecord);
bool PrJobDialog(PrintRecordHandle printRecord);
int16_t PrError();
// Records `code` only when it is negative (a failed escape's result).
void PrSetError(int16_t code);
// The driver's own page set-up dialog; true on OK, and true without a
// dialog when the printer is not fully named. False when the driver has
// no set-up entry.
bool PrStlDialog(PrintRecordHandle printRecord);

// PrOpen, then the resolutions and rectangles from a temporary DC (all 0
// without one), then PrClose.
void LoadPrinterPageInfo();
HDC CreatePrinterDC();
// A printer DC with its own port (font and pen selected), for measuring;
// 0 with error 5 (or the PrOpen error) when none. ClosePrinterPort frees
// both and answers 0, for the caller to store in MeasuringPort.
HDC OpenPrinterPort();
HDC ClosePrinterPort(HDC hdc);

HDC PrOpenDoc(PrintRecordHandle printRecord);
void PrOpenPage(HDC hdc);
void PrPicturePage(int16_t pageNumber, Picture picture);
void PrCloseDoc(HDC hdc);

BOOL CALLBACK PrintAbortProc(HDC hdc, int code);  // the exported ABORTPROC
int CALLBACK PrintMetaFilter(HDC hdc, HANDLETABLE* table, METARECORD* record, int objectCount,
                             LPARAM bandRect);  // the exported METAFILTER

// Colour-table entries and bytes of a DIB header (core or info).
int16_t DibColourCount(const uint8_t* dibHeader);
int16_t DibColourTableBytes(const uint8_t* dibHeader);
