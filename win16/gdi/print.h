// print.h -- printer device contexts and the printer escapes.
//
// A printer is named as WIN.INI's [windows] device= entry names it,
// "Name,DRIVER,PORT"; CreateDC(driver, device, port, NULL) makes its DC.
// Drivers:
//   "PDF"   always present: each job becomes a PDF file. A port that names
//           a file path (it holds "/" or "\", or ends in ".PDF") is that
//           file; any other port ("FILE:", "LPT1:") asks for the file name
//           through the print-to-file hook, as printing to FILE: does.
//   "CUPS"  one device per CUPS queue (the device name is the queue's):
//           the job is rendered to a PDF and handed to `lp -d QUEUE`.
// Pages are 300 dpi, the whole sheet printable (offset 0); paper,
// orientation and copies come from the printer's WIN.INI section
// "[device,port]" (printer.cpp), which the set-up entries write.
//
// Escape answers as the Windows 3.1 spooler does: > 0 on success, 0 for an
// escape it does not know, and the negative SP_ codes for a failed job.
#pragma once

#include "win16/types.h"

// --- escapes ----------------------------------------------------------
#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define SETCOLORTABLE 4
#define GETCOLORTABLE 5
#define FLUSHOUTPUT 6
#define DRAFTMODE 7
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define GETSCALINGFACTOR 14
#define SETCOPYCOUNT 17
#define BANDINFO 24

// The spooler's failures.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// The abort procedure: called between bands and pages with 0 (or an SP_
// code); answers nonzero to go on, 0 to cancel the job.
typedef BOOL (CALLBACK* ABORTPROC)(HDC hdc, int code);

struct BANDINFOSTRUCT {
    BOOL fGraphicsFlag;
    BOOL fTextFlag;
    RECT rcGraphicsRect;
};

// inData and outData as each escape documents: QUERYESCSUPPORT takes an
// int (the escape asked about; a 16-bit one when count is 2); SETABORTPROC the ABORTPROC itself;
// STARTDOC the document name (count characters); NEXTBAND,
// GETPHYSPAGESIZE, GETPRINTINGOFFSET and GETSCALINGFACTOR fill a RECT or
// POINT at outData; SETCOPYCOUNT takes an int and answers the count set.
int Escape(HDC hdc, int escape, int count, LPCSTR inData, void* outData);

// --- the driver's set-up ---------------------------------------------
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE

#define DM_ORIENTATION 0x0000001L
#define DM_PAPERSIZE 0x0000002L
#define DM_COPIES 0x0000100L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_ENV_DL 27
#define DMPAPER_ENV_C5 28

#define CCHDEVICENAME 32

struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    UINT dmSpecVersion;    // 0x30A
    UINT dmDriverVersion;
    UINT dmSize;           // sizeof(DEVMODE)
    UINT dmDriverExtra;    // 0
    DWORD dmFields;        // DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES
    int dmOrientation;
    int dmPaperSize;
    int dmPaperLength;     // tenths of a millimetre
    int dmPaperWidth;
    int dmScale;
    int dmCopies;
    int dmDefaultSource;
    int dmPrintQuality;
    int dmColor;
    int dmDuplex;
};
typedef DEVMODE* LPDEVMODE;

// --- stand-in controls ------------------------------------------------
// Asks for the output file of a PDF job whose port names no file:
// `path` (size bytes) receives a Linux path; answers FALSE when the user
// cancels (the job then fails with SP_USERABORT). The common dialogs set
// this hook; without one a PDF job to such a port fails.
typedef BOOL (*PrintToFileProc)(LPCSTR documentName, char* path, int size);
void SetPrintToFileProc(PrintToFileProc proc);
// Turns banding on (RC_BANDING reported, NEXTBAND hands out bands) for
// the DCs made afterwards. Off at start.
void SetPrinterBanding(BOOL on);
// Lists the printers that exist in WIN.INI's [devices] ("PDF=PDF,FILE:"
// and "QUEUE=CUPS,CUPS:" for each CUPS queue) and, when [windows] has no
// device= entry, makes the PDF printer the default. Called once at start.
void ListPrinterDevices();

// The driver's set-up entries, reached through LoadLibrary("PDF.DRV")
// and GetProcAddress ("DEVICEMODE", "ExtDeviceMode"), as a program
// calls them:
typedef int (CALLBACK* DEVICEMODEPROC)(HWND owner, HINSTANCE driver, LPSTR device, LPSTR port);
typedef int (CALLBACK* EXTDEVICEMODEPROC)(HWND owner, HINSTANCE driver, LPDEVMODE output, LPSTR device,
                                          LPSTR port, LPDEVMODE input, LPSTR profile, WORD mode);
// The set-up dialog (paper, orientation, copies) that DEVICEMODE and
// ExtDeviceMode with DM_PROMPT show: changes *mode and answers TRUE for
// OK, FALSE for Cancel. Set by the module that draws dialogs; without
// one the entries answer IDCANCEL and change nothing.
typedef BOOL (*PrinterSetupDialogProc)(HWND owner, LPCSTR device, DEVMODE* mode);
void SetPrinterSetupDialogProc(PrinterSetupDialogProc proc);
