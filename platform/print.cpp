// print.cpp -- the default printer, print jobs and the printer port.
//
//   closed -PrOpenDoc-> open (printer port current, document started)
//   open -PrPicturePage-> open ... -PrCloseDoc-> closed
//
// Errors of every step collect in PrinterState.errorCode; a step is
// skipped while one is set. PrCloseDoc ends a document only when every
// step succeeded and aborts it in every other case (an error, a cancel, a
// failing ENDDOC), so the spooler never keeps a half-made job. Printing
// reads no record and changes nothing in the data file.
//
// What is printed is the callers' business (reports and forms record each
// page as a picture); the progress window belongs to the framework and is
// reached through gPlatformHooks.ProgressWindow.
#include "platform/print.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/globals.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/wintable.h"
#include "win16/gdi/metafile.h"
#include "win16/kernel/library.h"

PrinterStateRecord PrinterState = {};
uint8_t PrinterSetupActive = 0;

namespace {

// The port that was current when the job opened; current again after it.
PortKey gPortBeforeJob = 0;

enum : UINT {
    kStrPrintingPage = 294,
    kStrPrintJobName = 296,
};

// The entry is read into a buffer larger than the names so that an entry
// that fills 80 characters or more is seen, whatever the cut returns.
enum { kEntryBufferBytes = kPrinterNameBytes + 2 };

bool PrinterNamed() {
    return PrinterState.deviceName[0] != '\0' && PrinterState.driverName[0] != '\0' &&
           PrinterState.portName[0] != '\0';
}

void CopyName(char* name, const char* from, size_t length) {
    assert(length < kPrinterNameBytes);
    memcpy(name, from, length);
    name[length] = '\0';
}

const char* SkipBlanks(const char* text) {
    while (*text == ' ') {
        ++text;
    }
    return text;
}

// Splits "device,driver,port": blanks after each of the first two commas
// are skipped; the port is the whole rest, commas included.
void SplitDeviceEntry(const char* entry) {
    const char* comma = strchr(entry, ',');
    if (comma == nullptr) {
        PrinterState.errorCode = kPrNoDriver;
        CopyName(PrinterState.deviceName, entry, strlen(entry));
        return;
    }
    CopyName(PrinterState.deviceName, entry, comma - entry);
    const char* driver = SkipBlanks(comma + 1);
    const char* second = strchr(driver, ',');
    if (second == nullptr) {
        PrinterState.errorCode = kPrNoPort;
        CopyName(PrinterState.driverName, driver, strlen(driver));
        return;
    }
    CopyName(PrinterState.driverName, driver, second - driver);
    const char* port = SkipBlanks(second + 1);
    CopyName(PrinterState.portName, port, strlen(port));
}

void ClearPageInfo() {
    PrinterState.verticalResolution = 0;
    PrinterState.horizontalResolution = 0;
    PrinterState.paperRect = RECT{0, 0, 0, 0};
    PrinterState.pageRect = RECT{0, 0, 0, 0};
}

void LoadResolutionsAndPage(HDC hdc) {
    PrinterState.verticalResolution = static_cast<int16_t>(GetDeviceCaps(hdc, LOGPIXELSY));
    PrinterState.horizontalResolution = static_cast<int16_t>(GetDeviceCaps(hdc, LOGPIXELSX));
    PrinterState.pageRect = RECT{0, 0, GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
}

// The whole sheet relative to the printable area, in logical units.
void LoadPaperRect(HDC hdc) {
    POINT offset = {0, 0};
    POINT size = {0, 0};
    int result = Escape(hdc, GETPRINTINGOFFSET, 0, nullptr, &offset);
    if (result < 0) {
        PrSetError(static_cast<int16_t>(result));
        return;
    }
    result = Escape(hdc, GETPHYSPAGESIZE, 0, nullptr, &size);
    if (result < 0) {
        PrSetError(static_cast<int16_t>(result));
        return;
    }
    POINT points[2] = {{-offset.x, -offset.y}, {size.x - offset.x, size.y - offset.y}};
    DPtoLP(hdc, points, 2);
    PrinterState.paperRect = RECT{points[0].x, points[0].y, points[1].x, points[1].y};
}

// Selects the system font and black pen back and frees the port.
void DisposePrinterPort(HDC hdc) {
    SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    DisposePort(hdc);
}

void DrawPageCounter(int16_t pageNumber) {
    HWND progress = gPlatformHooks.ProgressWindow != nullptr ? gPlatformHooks.ProgressWindow() : 0;
    // Without a progress window there is nowhere to show the counter; a
    // DC of window 0 would draw on the desktop.
    if (progress == 0 || !IsWindow(progress)) {
        return;
    }
    char text[64];
    int length = LoadString(GetProgramInstance(), kStrPrintingPage, text, 40);
    snprintf(text + length, sizeof text - length, "%d", pageNumber);
    RECT rect = {36, 48, 361, 66};
    ScaleRect(&rect);
    HDC hdc = GetDC(progress);
    if (hdc == 0) {
        return;
    }
    FillRect(hdc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawText(hdc, text, -1, &rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    ReleaseDC(progress, hdc);
}

// Plays the picture clipped to `band` within the page rectangle.
void PlayPictureInBand(HDC hdc, Picture picture, const RECT* band) {
    RECT clip;
    if (!IntersectRect(&clip, band, &PrinterState.pageRect)) {
        return;
    }
    const PictureRecord* record = reinterpret_cast<const PictureRecord*>(picture);
    int saved = SavePortDC(hdc);
    IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
    OffsetWindowOrg(hdc, PrinterState.pageRect.left, PrinterState.pageRect.top);
    EnumMetaFile(hdc, static_cast<HMETAFILE>(record->metafile), PrintMetaFilter,
                 reinterpret_cast<LPARAM>(&clip));
    RestorePortDC(hdc, saved);
}

// False when the escape failed (the error is then set).
bool SendEscape(HDC hdc, int escape, int count, LPCSTR in, void* out) {
    int result = Escape(hdc, escape, count, in, out);
    if (result < 0) {
        // The first error stands: a cancel (128) stays a cancel when the
        // escape then answers that the job was aborted.
        if (PrinterState.errorCode == 0) {
            PrSetError(static_cast<int16_t>(result));
        }
        return false;
    }
    return true;
}

void PrintBandedPage(Picture picture) {
    for (;;) {
        RECT band = {0, 0, 0, 0};
        SendEscape(PrinterDC, NEXTBAND, 0, nullptr, &band);
        if (PrinterState.errorCode != 0 || AbortFlag || IsRectEmpty(&band)) {
            return;
        }
        PlayPictureInBand(PrinterDC, picture, &band);
    }
}

// Draws a META_DIBBITBLT record's bitmap cut to the band. The record:
// rop (2 words), source y (0 = the DIB's top row), source x, height,
// width, destination y, x, then the DIB. False when it carries no DIB.
bool DrawDibBltInBand(HDC hdc, const METARECORD* record, const RECT* band) {
    const size_t params = record->rdSize >= 3 ? record->rdSize - 3 : 0;
    const WORD* p = record->rdParm;
    if (params <= 8) {
        return false;
    }
    int sy = static_cast<int16_t>(p[2]), sx = static_cast<int16_t>(p[3]);
    int h = static_cast<int16_t>(p[4]), w = static_cast<int16_t>(p[5]);
    int y = static_cast<int16_t>(p[6]), x = static_cast<int16_t>(p[7]);
    const uint8_t* dib = reinterpret_cast<const uint8_t*>(p + 8);
    size_t dibBytes = (params - 8) * 2;
    if (dibBytes < 12) {
        return true;
    }
    uint32_t headerBytes = dib[0] | dib[1] << 8 | dib[2] << 16 | static_cast<uint32_t>(dib[3]) << 24;
    if ((headerBytes != 12 && headerBytes != 40) || headerBytes > dibBytes) {
        return true;
    }
    size_t bitsAt = headerBytes + DibColourTableBytes(dib);
    if (bitsAt > dibBytes) {
        return true;
    }
    int rows = headerBytes == 12 ? (dib[6] | dib[7] << 8)
                                 : static_cast<int32_t>(dib[8] | dib[9] << 8 | dib[10] << 16 |
                                                        static_cast<uint32_t>(dib[11]) << 24);
    if (rows < 0) {
        rows = -rows;
    }
    RECT dest = {x, y, x + w, y + h};
    RECT part;
    if (!IntersectRect(&part, &dest, band)) {
        return true;
    }
    int partWidth = part.right - part.left, partHeight = part.bottom - part.top;
    int sourceLeft = sx + (part.left - dest.left);
    int sourceTop = sy + (part.top - dest.top);  // counted from the DIB's top row
    // SetDIBitsToDevice counts source y from the bottom row.
    int sourceY = rows - sourceTop - partHeight;
    int saved = SavePortDC(hdc);
    IntersectClipRect(hdc, dest.left, dest.top, dest.right, dest.bottom);
    SetDIBitsToDevice(hdc, part.left, part.top, partWidth, partHeight, sourceLeft, sourceY, 0,
                      static_cast<UINT>(rows), dib + bitsAt, reinterpret_cast<const BITMAPINFO*>(dib),
                      DIB_RGB_COLORS);
    RestorePortDC(hdc, saved);
    return true;
}

}  // namespace

// --- the printer's names ----------------------------------------------------
void PrOpen() {
    PrinterState.errorCode = kPrNoError;
    PrinterState.deviceName[0] = PrinterState.driverName[0] = PrinterState.portName[0] = '\0';
    PrinterState.abortProc = nullptr;
    char entry[kEntryBufferBytes];
    int length = GetProfileString("windows", "device", "", entry, sizeof entry);
    if (length >= kPrinterNameBytes) {
        PrinterState.errorCode = kPrEntryTooLong;
        return;
    }
    if (length == 0) {
        // No default printer at all.
        PrinterState.errorCode = kPrNoDevice;
        return;
    }
    SplitDeviceEntry(entry);
}

void PrClose() {}
void PrintDefault(PrintRecordHandle) {}
bool PrValidate(PrintRecordHandle) { return true; }
bool PrJobDialog(PrintRecordHandle) { return true; }
int16_t PrError() { return PrinterState.errorCode; }

void PrSetError(int16_t code) {
    if (code < 0) {
        PrinterState.errorCode = code;
    }
}

bool PrStlDialog(PrintRecordHandle) {
    if (!PrinterNamed()) {
        return true;
    }
    HWND active = GetActiveWindow();
    if (active != 0) {
        SendMessage(active, WM_KILLFOCUS, 0, 0);
    }
    HWND capture = GetCapture();
    ReleaseCapture();
    PrinterSetupActive = 1;
    char library[kPrinterNameBytes + 4];
    snprintf(library, sizeof library, "%s.DRV", PrinterState.driverName);
    int result = 0;
    HINSTANCE driver = LoadLibrary(library);
    // A driver that cannot be loaded or has no set-up entry shows nothing
    // and counts as cancelled.
    if (driver >= 32) {
        DEVICEMODEPROC entry = reinterpret_cast<DEVICEMODEPROC>(reinterpret_cast<void (*)()>(GetProcAddress(driver, "DEVICEMODE")));
        if (entry != nullptr) {
            result = entry(MdiClientWindow, driver, PrinterState.deviceName, PrinterState.portName);
        }
        FreeLibrary(driver);
    }
    PrinterSetupActive = 0;
    if (active != 0 && IsWindow(active)) {
        SetFocus(active);
    }
    if (ModalCaptureCount > 0 && capture != 0 && IsWindow(capture)) {
        SetCapture(capture);
    }
    return result == IDOK;
}

// --- the printer port -------------------------------------------------------
void LoadPrinterPageInfo() {
    PrOpen();
    ClearPageInfo();
    if (PrinterState.errorCode == 0 && PrinterNamed()) {
        HDC hdc = CreatePrinterDC();
        if (hdc != 0) {
            LoadResolutionsAndPage(hdc);
            LoadPaperRect(hdc);
            DeleteDC(hdc);
        }
    }
    PrClose();
}

HDC CreatePrinterDC() {
    if (!PrinterNamed()) {
        return 0;
    }
    return CreateDC(PrinterState.driverName, PrinterState.deviceName, PrinterState.portName, nullptr);
}

HDC OpenPrinterPort() {
    LoadPrinterPageInfo();
    if (PrinterState.errorCode != 0) {
        return 0;
    }
    HDC hdc = CreatePrinterDC();
    if (hdc == 0) {
        PrinterState.errorCode = kPrNoDC;
        return 0;
    }
    LookupPort(hdc);
    return hdc;
}

HDC ClosePrinterPort(HDC hdc) {
    if (hdc != 0) {
        DisposePrinterPort(hdc);
        DeleteDC(hdc);
    }
    PrClose();
    return 0;
}

// --- print jobs -------------------------------------------------------------
HDC PrOpenDoc(PrintRecordHandle) {
    HDC hdc = CreatePrinterDC();
    ClearPageInfo();
    PrinterState.documentStarted = 0;
    if (hdc == 0) {
        PrinterState.errorCode = kPrNoDC;
        return 0;
    }
    LookupPort(hdc);
    SetBkMode(hdc, TRANSPARENT);
    LoadResolutionsAndPage(hdc);
    if (PrinterState.errorCode == 0) {
        LoadPaperRect(hdc);
    }
    PrinterState.abortProc = PrintAbortProc;
    SendEscape(hdc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(PrinterState.abortProc), nullptr);
    if (PrinterState.errorCode == 0) {
        char name[40];
        int length = LoadString(GetProgramInstance(), kStrPrintJobName, name, sizeof name);
        if (SendEscape(hdc, STARTDOC, length, name, nullptr)) {
            PrinterState.documentStarted = 1;
        }
    }
    PrinterState.banding = 0;
    PrinterState.bandInfo = 0;
    if (PrinterState.errorCode == 0) {
        PrinterState.banding = (GetDeviceCaps(hdc, RASTERCAPS) & RC_BANDING) != 0;
        if (PrinterState.banding) {
            int escape = BANDINFO;
            PrinterState.bandInfo =
                Escape(hdc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
        }
    }
    gPortBeforeJob = GetPort(nullptr);
    SetPort(hdc);
    return hdc;
}

void PrOpenPage(HDC hdc) {
    SetPort(hdc);
}

void PrPicturePage(int16_t pageNumber, Picture picture) {
    if (AbortFlag || PrinterState.errorCode != 0 || PrinterDC == 0) {
        return;
    }
    SavedWindow saved = SaveCurrentWindow();
    DrawPageCounter(pageNumber);
    PrOpenPage(PrinterDC);
    if (PrinterState.banding) {
        PrintBandedPage(picture);
    } else {
        PlayPictureInBand(PrinterDC, picture, &PrinterState.pageRect);
        SendEscape(PrinterDC, NEWFRAME, 0, nullptr, nullptr);
    }
    RestoreCurrentWindow(saved);
}

void PrCloseDoc(HDC hdc) {
    if (hdc == 0) {
        return;
    }
    if (PrinterState.documentStarted) {
        bool ended = false;
        if (!AbortFlag && PrinterState.errorCode == 0) {
            ended = SendEscape(hdc, ENDDOC, 0, nullptr, nullptr);
        }
        if (!ended) {
            Escape(hdc, ABORTDOC, 0, nullptr, nullptr);
        }
        PrinterState.documentStarted = 0;
    }
    // The printer port goes with its DC, so it must not stay current: a
    // later drawing call would otherwise make a port for a dead DC.
    if (CurrentPort == hdc) {
        bool before = gPortBeforeJob != hdc && FindPort(gPortBeforeJob) != nullptr;
        SetPort(before ? gPortBeforeJob : 0);
    }
    gPortBeforeJob = 0;
    DisposePrinterPort(hdc);
    PrinterState.abortProc = nullptr;
    DeleteDC(hdc);
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
    MSG msg;
    while (!AbortFlag && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (AbortFlag && PrinterState.errorCode == 0) {
        PrinterState.errorCode = kPrCancelled;
    }
    return AbortFlag ? 0 : 1;
}

int CALLBACK PrintMetaFilter(HDC hdc, HANDLETABLE* table, METARECORD* record, int objectCount,
                             LPARAM bandRect) {
    if (record->rdFunction == META_BITBLT) {
        return 1;
    }
    if (record->rdFunction == META_DIBBITBLT &&
        DrawDibBltInBand(hdc, record, reinterpret_cast<const RECT*>(bandRect))) {
        return 1;
    }
    PlayMetaFileRecord(hdc, table, record, static_cast<UINT>(objectCount));
    return 1;
}

int16_t DibColourCount(const uint8_t* dibHeader) {
    uint32_t size = dibHeader[0] | dibHeader[1] << 8 | dibHeader[2] << 16 |
                    static_cast<uint32_t>(dibHeader[3]) << 24;
    int bits;
    if (size == 12) {
        bits = dibHeader[10] | dibHeader[11] << 8;
    } else {
        uint32_t used = dibHeader[32] | dibHeader[33] << 8 | dibHeader[34] << 16 |
                        static_cast<uint32_t>(dibHeader[35]) << 24;
        if (used != 0) {
            return used > 256 ? 256 : static_cast<int16_t>(used);
        }
        bits = dibHeader[14] | dibHeader[15] << 8;
    }
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    }
    return 0;
}

int16_t DibColourTableBytes(const uint8_t* dibHeader) {
    bool core = dibHeader[0] == 12 && dibHeader[1] == 0;
    return static_cast<int16_t>(DibColourCount(dibHeader) * (core ? 3 : 4));
}
