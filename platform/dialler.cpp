// dialler.cpp -- the modem dialler over the comm calls.
//
//   closed -OpenModemPort-> open -HangUpModem-> closed
//   any failing step -> hasFailed (for good): commands only show item 3
//
// Each step of opening runs only when the one before it succeeded, so one
// failure gives one alert and CloseComm only ever sees an id that
// OpenComm gave. Hanging up keeps the transmit queue, so that the hang-up
// command is sent before the port closes.
#include "platform/dialler.h"

#include <cstring>

#include "platform/alert.h"
#include "platform/dates.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "win16/kernel/profile.h"

ModemPortState ModemPort = {};

namespace {

constexpr int kMaxPortNameChars = 20;
constexpr UINT kQueueSize = 32;

// Texts of 'STR#' 20073
constexpr int16_t kCommErrorMessage = 1;
constexpr int16_t kWriteFailed = 2;
constexpr int16_t kPortHasFailed = 3;
constexpr int16_t kDialPrefix = 4;
constexpr int16_t kHangUpCommand = 5;
constexpr int16_t kBuildDcbFailed = 12;
constexpr int16_t kOpenFailed = 13;
constexpr int16_t kSetStateFailed = 14;

bool IsDialChar(char c) { return c != '\0' && strchr("0123456789 ,WPT#*-()", c) != nullptr; }

// The dial characters of text, in order, into dst (256 bytes).
void KeepDialChars(const char* text, char* dst) {
    int n = 0;
    for (const char* p = text; *p != '\0' && n < kMaxStringChars; ++p) {
        if (IsDialChar(*p)) {
            dst[n++] = *p;
        }
    }
    dst[n] = '\0';
}

bool WriteToModem(const char* bytes, int count) {
    int written = WriteComm(ModemPort.id, bytes, count);
    if (written < 0) {
        ReportCommError(written, kWriteFailed);
        return false;
    }
    return true;
}

}  // namespace

void ReportCommError(int result, int16_t textIndex) {
    if (result == 0) {
        return;
    }
    char code[12];
    char description[kMaxStringChars + 1];
    NumToString(result, code);
    GetIndString(description, kDiallerStrings, textIndex);
    MessageAlertParam(code, description, "", "", kDiallerStrings, kCommErrorMessage);
    ModemPort.hasFailed = true;
}

void OpenModemPort() {
    if (ModemPort.isOpen || ModemPort.hasFailed) {
        return;
    }
    ModemPort.isOpen = true;
    char port[kMaxPortNameChars + 1];
    GetPrivateProfileString("MORVNTX", "Port", "COM1", port, sizeof port, "MORVNTX.INI");
    char device[kMaxPortNameChars + 16];
    strcpy(device, port);
    strcat(device, ":300,N,8,1");

    int result = BuildCommDCB(device, &ModemPort.dcb);
    if (result != 0) {
        ReportCommError(result, kBuildDcbFailed);
        return;
    }
    int id = OpenComm(port, kQueueSize, kQueueSize);
    if (id < 0) {
        ReportCommError(id, kOpenFailed);
        return;
    }
    ModemPort.id = id;
    FlushComm(id, 0);
    FlushComm(id, 1);
    ModemPort.dcb.Id = (WORD)id;
    ReportCommError(SetCommState(&ModemPort.dcb), kSetStateFailed);
}

void SendModemCommand(const char* text) {
    // An alert shown while opening is the whole report of that failure;
    // item 3 is for the commands that come after it.
    bool failedBefore = ModemPort.hasFailed;
    OpenModemPort();
    if (ModemPort.hasFailed) {
        if (failedBefore) {
            MessageAlertInd(kDiallerStrings, kPortHasFailed);
        }
        return;
    }
    int length = (int)strlen(text);
    if (length == 0) {
        return;
    }
    if (WriteToModem(text, length)) {
        WriteToModem("\r", 1);
    }
}

void DialNumber(const char* number) {
    char prefix[kMaxStringChars + 1];
    char digits[kMaxStringChars + 1];
    char command[kMaxStringChars + 1];
    GetIndString(prefix, kDiallerStrings, kDialPrefix);
    KeepDialChars(number, digits);
    ConcatString(prefix, digits, command);
    SendModemCommand(command);
}

void HangUpModem() {
    char command[kMaxStringChars + 1];
    GetIndString(command, kDiallerStrings, kHangUpCommand);
    SendModemCommand(command);
    if (ModemPort.isOpen) {
        if (ModemPort.id > 0) {
            // Only the modem's answers are thrown away: emptying the
            // transmit queue now would drop the hang-up command before it
            // reaches the line. CloseComm sends what is still queued.
            FlushComm(ModemPort.id, 1);
            CloseComm(ModemPort.id);
        }
        ModemPort.isOpen = false;
        ModemPort.id = 0;
    }
}
