// printersetup.cpp -- the built-in drivers' set-up entries, DEVICEMODE
// and ExtDeviceMode, and their registration as libraries "PDF" and
// "CUPS".
//
// The choice is kept in WIN.INI in the printer's section "[device,port]"
// (Paper, Orientation, Copies; printer.cpp reads it for every new DC).
// ExtDeviceMode follows Windows 3.1: mode 0 answers the size of a
// DEVMODE; DM_MODIFY merges the input's fields; DM_PROMPT shows the
// dialog and answers IDOK or IDCANCEL; DM_COPY fills the output; DM_UPDATE
// writes the result to WIN.INI. DEVICEMODE is the dialog, then DM_UPDATE.
// The dialog itself is a seam (SetPrinterSetupDialogProc): USER draws it.
#include <cstdio>
#include <cstring>
#include <string>

#include "win16/gdi/print.h"
#include "win16/kernel/library.h"
#include "win16/kernel/profile.h"

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

PrinterSetupDialogProc gDialog = nullptr;

std::string SectionOf(LPCSTR device, LPCSTR port) {
    return std::string(device != nullptr ? device : "") + "," + (port != nullptr ? port : "");
}

bool IsOfferedPaper(int paper) {
    return paper == DMPAPER_A4 || paper == DMPAPER_A5 || paper == DMPAPER_LETTER || paper == DMPAPER_LEGAL ||
           paper == DMPAPER_ENV_DL || paper == DMPAPER_ENV_C5;
}

DEVMODE CurrentMode(LPCSTR device, LPCSTR port) {
    std::string section = SectionOf(device, port);
    DEVMODE m{};
    std::snprintf(m.dmDeviceName, sizeof m.dmDeviceName, "%s", device != nullptr ? device : "");
    m.dmSpecVersion = 0x30A;
    m.dmDriverVersion = 0x100;
    m.dmSize = sizeof(DEVMODE);
    m.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    m.dmPaperSize = static_cast<int>(GetProfileInt(section.c_str(), "Paper", DMPAPER_A4));
    m.dmOrientation = static_cast<int>(GetProfileInt(section.c_str(), "Orientation", DMORIENT_PORTRAIT));
    m.dmCopies = static_cast<int>(GetProfileInt(section.c_str(), "Copies", 1));
    if (!IsOfferedPaper(m.dmPaperSize)) {
        m.dmPaperSize = DMPAPER_A4;
    }
    if (m.dmOrientation != DMORIENT_LANDSCAPE) {
        m.dmOrientation = DMORIENT_PORTRAIT;
    }
    if (m.dmCopies < 1 || m.dmCopies > 999) {
        m.dmCopies = 1;
    }
    m.dmScale = 100;
    m.dmPrintQuality = 300;
    return m;
}

void MergeMode(const DEVMODE* in, DEVMODE* m) {
    if ((in->dmFields & DM_PAPERSIZE) != 0 && IsOfferedPaper(in->dmPaperSize)) {
        m->dmPaperSize = in->dmPaperSize;
    }
    if ((in->dmFields & DM_ORIENTATION) != 0 &&
        (in->dmOrientation == DMORIENT_PORTRAIT || in->dmOrientation == DMORIENT_LANDSCAPE)) {
        m->dmOrientation = in->dmOrientation;
    }
    if ((in->dmFields & DM_COPIES) != 0 && in->dmCopies >= 1 && in->dmCopies <= 999) {
        m->dmCopies = in->dmCopies;
    }
}

void WriteMode(LPCSTR device, LPCSTR port, const DEVMODE& m) {
    std::string section = SectionOf(device, port);
    char text[16];
    std::snprintf(text, sizeof text, "%d", m.dmPaperSize);
    WriteProfileString(section.c_str(), "Paper", text);
    std::snprintf(text, sizeof text, "%d", m.dmOrientation);
    WriteProfileString(section.c_str(), "Orientation", text);
    std::snprintf(text, sizeof text, "%d", m.dmCopies);
    WriteProfileString(section.c_str(), "Copies", text);
}

int CALLBACK ExtDeviceModeEntry(HWND owner, HINSTANCE, LPDEVMODE output, LPSTR device, LPSTR port,
                                LPDEVMODE input, LPSTR, WORD mode) {
    if (mode == 0) {
        return static_cast<int>(sizeof(DEVMODE));
    }
    DEVMODE m = CurrentMode(device, port);
    if ((mode & DM_MODIFY) != 0 && input != nullptr) {
        MergeMode(input, &m);
    }
    int result = kIdOk;
    if ((mode & DM_PROMPT) != 0) {
        DEVMODE chosen = m;
        result = gDialog != nullptr && gDialog(owner, device, &chosen) ? kIdOk : kIdCancel;
        if (result == kIdOk) {
            MergeMode(&chosen, &m);
        }
    }
    if (result == kIdOk) {
        if ((mode & DM_COPY) != 0 && output != nullptr) {
            *output = m;
        }
        if ((mode & DM_UPDATE) != 0) {
            WriteMode(device, port, m);
        }
    }
    return result;
}

int CALLBACK DeviceModeEntry(HWND owner, HINSTANCE driver, LPSTR device, LPSTR port) {
    return ExtDeviceModeEntry(owner, driver, nullptr, device, port, nullptr, nullptr, DM_PROMPT | DM_UPDATE);
}

// Ordinals as Windows 3.1 drivers export them.
const BuiltInEntry kEntries[] = {
    {"DEVICEMODE", 13, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&DeviceModeEntry))},
    {"ExtDeviceMode", 90, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&ExtDeviceModeEntry))},
};

}  // namespace

void SetPrinterSetupDialogProc(PrinterSetupDialogProc proc) {
    gDialog = proc;
}

void RegisterPrinterDrivers() {
    RegisterBuiltInLibrary("PDF", kEntries, 2);
    RegisterBuiltInLibrary("CUPS", kEntries, 2);
}
