// comm.cpp -- the comm calls over termios.
//
// One CommPort per open COMn, found through its handle. The descriptor is
// opened non-blocking and without becoming the controlling terminal, and
// set raw with CLOCAL, so neither a missing carrier nor a silent modem can
// stop the program.
#include "win16/comm/comm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/kernel/profile.h"
#include "win16/kernel/strings.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

constexpr int kMaxPorts = 9;                  // COM1-COM9
constexpr std::chrono::milliseconds kCloseDrain{2000};

struct CommPort {
    int number;  // 1-9
    int fd;
    HANDLE id;
    DCB dcb;     // as last set (or as found when opened)
    UINT errors; // CE_ bits since the last GetCommError
};

CommPort* gPorts[kMaxPorts + 1];  // by port number; [0] unused

struct BaudSpeed {
    UINT baud;
    speed_t speed;
};

const BaudSpeed kBaudSpeeds[] = {
    {110, B110},     {150, B150},     {300, B300},     {600, B600},
    {1200, B1200},   {2400, B2400},   {4800, B4800},   {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600},
};

const BaudSpeed* FindBaud(UINT baud) {
    for (const BaudSpeed& row : kBaudSpeeds) {
        if (row.baud == baud) {
            return &row;
        }
    }
    return nullptr;
}

UINT BaudOfSpeed(speed_t speed) {
    for (const BaudSpeed& row : kBaudSpeeds) {
        if (row.speed == speed) {
            return row.baud;
        }
    }
    return 9600;
}

CommPort* PortOf(int id) {
    if (id <= 0 || id > 0xFFFF) {
        return nullptr;
    }
    return (CommPort*)StandInHandleObject((HANDLE)id, HandleKind::Comm);
}

// "COMn" or "COMn:" (any case) -> n, followed by the rest of the text in
// *rest; 0 when the text names no COM port.
int ParsePortName(LPCSTR text, const char** rest) {
    if (text == nullptr || strncasecmp(text, "COM", 3) != 0 || text[3] < '1' ||
        text[3] > '0' + kMaxPorts) {
        return 0;
    }
    const char* p = text + 4;
    if (*p == ':') {
        ++p;
    } else if (*p != '\0' && *p != ' ' && *p != '\t') {
        return 0;  // "COM12" and the like
    }
    *rest = p;
    return text[3] - '0';
}

// The device path of COMn: the [ports] entry when it is an absolute path.
std::string DevicePathOf(int number) {
    char key[8] = "COM0";
    key[3] = (char)('0' + number);
    char value[256];
    GetProfileString("ports", key, "", value, sizeof value);
    if (value[0] == '/') {
        char utf8[1024];
        size_t n = Utf8FromWin1252(value, strlen(value), utf8, sizeof utf8 - 1);
        utf8[n] = '\0';
        return utf8;
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

void DcbOfTermios(const termios& tio, DCB* dcb) {
    memset(dcb, 0, sizeof *dcb);
    dcb->BaudRate = BaudOfSpeed(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5: dcb->ByteSize = 5; break;
    case CS6: dcb->ByteSize = 6; break;
    case CS7: dcb->ByteSize = 7; break;
    default: dcb->ByteSize = 8; break;
    }
    if (!(tio.c_cflag & PARENB)) {
        dcb->Parity = NOPARITY;
    } else if (tio.c_cflag & CMSPAR) {
        dcb->Parity = (tio.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    } else {
        dcb->Parity = (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    }
    dcb->StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    dcb->fBinary = 1;
    dcb->XonChar = 0x11;
    dcb->XoffChar = 0x13;
}

int ApplyDcb(CommPort* port, const DCB& dcb) {
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8) {
        return IE_BYTESIZE;
    }
    const BaudSpeed* baud = FindBaud(dcb.BaudRate);
    if (baud == nullptr) {
        return IE_BAUDRATE;
    }
    if (dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS) {
        return IE_DEFAULT;
    }
    termios tio;
    if (tcgetattr(port->fd, &tio) != 0) {
        return IE_DEFAULT;
    }
    cfmakeraw(&tio);
    // CLOCAL: no wait for a carrier; HUPCL: closing drops DTR, which makes
    // a modem hang up, as CloseComm does on Windows.
    tio.c_cflag |= CLOCAL | CREAD | HUPCL;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= kSizes[dcb.ByteSize - 5];
    switch (dcb.Parity) {
    case ODDPARITY: tio.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: tio.c_cflag |= PARENB; break;
    case MARKPARITY: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SPACEPARITY: tio.c_cflag |= PARENB | CMSPAR; break;
    }
    if (dcb.StopBits != ONESTOPBIT) {
        tio.c_cflag |= CSTOPB;
    }
    if (dcb.fParity && dcb.Parity != NOPARITY) {
        tio.c_iflag |= INPCK;
    }
    if (dcb.fOutxCtsFlow || dcb.fRtsflow) {
        tio.c_cflag |= CRTSCTS;
    }
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (dcb.fOutX) {
        tio.c_iflag |= IXON;
    }
    if (dcb.fInX) {
        tio.c_iflag |= IXOFF;
    }
    if (dcb.XonChar != 0) {
        tio.c_cc[VSTART] = (cc_t)dcb.XonChar;
    }
    if (dcb.XoffChar != 0) {
        tio.c_cc[VSTOP] = (cc_t)dcb.XoffChar;
    }
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, baud->speed);
    cfsetospeed(&tio, baud->speed);
    if (tcsetattr(port->fd, TCSANOW, &tio) != 0) {
        return IE_DEFAULT;
    }
    port->dcb = dcb;
    port->dcb.Id = port->id;
    return 0;
}

// --- BuildCommDCB -------------------------------------------------------

struct CommSettings {
    UINT baud = 0;
    char parity = 'E';
    int dataBits = 7;
    int stopBits = 0;  // 0: the default for the baud rate; 1, 15 or 2
    bool xon = false;
    bool octs = false;
    bool odsr = false;
    bool dtrOff = false;
    bool dtrHandshake = false;
    bool rtsOff = false;
    bool rtsHandshake = false;
};

std::string Trimmed(const std::string& s) {
    size_t start = s.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return "";
    }
    return s.substr(start, s.find_last_not_of(" \t") - start + 1);
}

bool ParseNumber(const std::string& s, long* value) {
    if (s.empty() || s.size() > 9) {
        return false;
    }
    for (char c : s) {
        if (!isdigit((unsigned char)c)) {
            return false;
        }
    }
    *value = strtol(s.c_str(), nullptr, 10);
    return true;
}

// MODE's baud rates: the rate, or its first two digits.
bool ParseBaud(const std::string& s, UINT* baud) {
    struct Abbreviation {
        long digits;
        UINT baud;
    };
    static const Abbreviation kAbbreviations[] = {
        {11, 110},  {15, 150},  {30, 300},    {60, 600},    {12, 1200},  {24, 2400},
        {48, 4800}, {96, 9600}, {19, 19200},  {38, 38400},  {57, 57600},
    };
    long value;
    if (!ParseNumber(s, &value)) {
        return false;
    }
    for (const Abbreviation& row : kAbbreviations) {
        if (row.digits == value) {
            *baud = row.baud;
            return true;
        }
    }
    if (value > 0xFFFF || FindBaud((UINT)value) == nullptr) {
        return false;
    }
    *baud = (UINT)value;
    return true;
}

bool ParseParity(const std::string& s, char* parity) {
    if (s.size() != 1 || strchr("NEOMS", toupper((unsigned char)s[0])) == nullptr) {
        return false;
    }
    *parity = (char)toupper((unsigned char)s[0]);
    return true;
}

bool ParseDataBits(const std::string& s, int* bits) {
    long value;
    if (!ParseNumber(s, &value) || value < 5 || value > 8) {
        return false;
    }
    *bits = (int)value;
    return true;
}

bool ParseStopBits(const std::string& s, int* stop) {
    if (s == "1" || s == "2") {
        *stop = s[0] - '0';
    } else if (s == "1.5") {
        *stop = 15;
    } else {
        return false;
    }
    return true;
}

// "baud[,parity[,data[,stop[,retry]]]]"; an empty field keeps the default.
bool ParseOldForm(const std::string& text, CommSettings* out) {
    std::string fields[6];
    int count = 0;
    size_t start = 0;
    while (count < 6) {
        size_t comma = text.find(',', start);
        fields[count++] = Trimmed(text.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (count > 5 || !ParseBaud(fields[0], &out->baud)) {
        return false;
    }
    if (count > 1 && !fields[1].empty() && !ParseParity(fields[1], &out->parity)) {
        return false;
    }
    if (count > 2 && !fields[2].empty() && !ParseDataBits(fields[2], &out->dataBits)) {
        return false;
    }
    if (count > 3 && !fields[3].empty() && !ParseStopBits(fields[3], &out->stopBits)) {
        return false;
    }
    if (count > 4 && !fields[4].empty() &&
        (fields[4].size() != 1 || strchr("EBPRN", toupper((unsigned char)fields[4][0])) == nullptr)) {
        return false;  // the retry choice, which has no meaning here
    }
    return true;
}

bool ParseOnOff(const std::string& s, bool* on) {
    if (strcasecmp(s.c_str(), "on") == 0) {
        *on = true;
    } else if (strcasecmp(s.c_str(), "off") == 0) {
        *on = false;
    } else {
        return false;
    }
    return true;
}

// "key=value key=value ...": baud, parity, data, stop, xon, octs, odsr,
// dtr (on, off, hs) and rts (on, off, hs).
bool ParseKeywordForm(const std::string& text, CommSettings* out) {
    bool sawBaud = false;
    size_t pos = 0;
    while (true) {
        pos = text.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            break;
        }
        size_t end = text.find_first_of(" \t", pos);
        std::string word = text.substr(pos, end == std::string::npos ? end : end - pos);
        pos = end;
        size_t equals = word.find('=');
        if (equals == std::string::npos) {
            return false;
        }
        std::string key = word.substr(0, equals);
        std::string value = word.substr(equals + 1);
        bool ok;
        bool on = false;
        if (strcasecmp(key.c_str(), "baud") == 0) {
            ok = sawBaud = ParseBaud(value, &out->baud);
        } else if (strcasecmp(key.c_str(), "parity") == 0) {
            ok = ParseParity(value, &out->parity);
        } else if (strcasecmp(key.c_str(), "data") == 0) {
            ok = ParseDataBits(value, &out->dataBits);
        } else if (strcasecmp(key.c_str(), "stop") == 0) {
            ok = ParseStopBits(value, &out->stopBits);
        } else if (strcasecmp(key.c_str(), "xon") == 0) {
            ok = ParseOnOff(value, &out->xon);
        } else if (strcasecmp(key.c_str(), "octs") == 0) {
            ok = ParseOnOff(value, &out->octs);
        } else if (strcasecmp(key.c_str(), "odsr") == 0) {
            ok = ParseOnOff(value, &out->odsr);
        } else if (strcasecmp(key.c_str(), "dtr") == 0 || strcasecmp(key.c_str(), "rts") == 0) {
            bool isDtr = tolower((unsigned char)key[0]) == 'd';
            bool hs = strcasecmp(value.c_str(), "hs") == 0;
            ok = hs || ParseOnOff(value, &on);
            (isDtr ? out->dtrHandshake : out->rtsHandshake) = hs;
            (isDtr ? out->dtrOff : out->rtsOff) = !hs && !on;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
    return sawBaud;
}

void FillDcb(const CommSettings& s, DCB* dcb) {
    dcb->BaudRate = s.baud;
    dcb->ByteSize = (BYTE)s.dataBits;
    switch (s.parity) {
    case 'N': dcb->Parity = NOPARITY; break;
    case 'O': dcb->Parity = ODDPARITY; break;
    case 'M': dcb->Parity = MARKPARITY; break;
    case 'S': dcb->Parity = SPACEPARITY; break;
    default: dcb->Parity = EVENPARITY; break;
    }
    int stop = s.stopBits != 0 ? s.stopBits : (s.baud == 110 ? 2 : 1);
    dcb->StopBits = stop == 1 ? ONESTOPBIT : (stop == 15 ? ONE5STOPBITS : TWOSTOPBITS);
    dcb->fBinary = 1;
    dcb->fOutX = s.xon;
    dcb->fInX = s.xon;
    dcb->fOutxCtsFlow = s.octs;
    dcb->fOutxDsrFlow = s.odsr;
    dcb->fDtrDisable = s.dtrOff;
    dcb->fDtrflow = s.dtrHandshake;
    dcb->fRtsDisable = s.rtsOff;
    dcb->fRtsflow = s.rtsHandshake;
}

}  // namespace

int OpenComm(LPCSTR device, UINT inQueueSize, UINT outQueueSize) {
    if (ShouldFailCall("OpenComm")) {
        return IE_HARDWARE;
    }
    const char* rest = nullptr;
    int number = ParsePortName(device, &rest);
    if (number == 0 || *rest != '\0') {
        return IE_BADID;
    }
    if (gPorts[number] != nullptr) {
        return IE_OPEN;
    }
    std::string path = DevicePathOf(number);
    int fd;
    do {
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return IE_HARDWARE;
    }
    termios tio;
    if (tcgetattr(fd, &tio) != 0) {
        close(fd);
        return IE_HARDWARE;  // not a serial device
    }
    CommPort* port = new CommPort{number, fd, 0, {}, 0};
    port->id = NewStandInHandle(HandleKind::Comm, port);
    if (port->id == 0) {
        close(fd);
        delete port;
        return IE_MEMORY;
    }
    // Raw at the device's present settings until SetCommState says more.
    DCB found;
    DcbOfTermios(tio, &found);
    if (ApplyDcb(port, found) != 0) {
        port->dcb = found;
        port->dcb.Id = port->id;
    }
    gPorts[number] = port;
    return port->id;
}

int CloseComm(int id) {
    CommPort* port = PortOf(id);
    if (port == nullptr) {
        return IE_NOPEN;
    }
    if (ShouldFailCall("CloseComm")) {
        return IE_DEFAULT;
    }
    // What is still queued goes out first, within a bound, so that a
    // stalled line cannot hold the program.
    // The bound is real time: the virtual clock of tests stands still.
    auto start = std::chrono::steady_clock::now();
    int pending = 0;
    while (ioctl(port->fd, TIOCOUTQ, &pending) == 0 && pending > 0 &&
           std::chrono::steady_clock::now() - start < kCloseDrain) {
        poll(nullptr, 0, 10);
    }
    close(port->fd);
    gPorts[port->number] = nullptr;
    FreeStandInHandle(port->id, HandleKind::Comm);
    delete port;
    return 0;
}

int BuildCommDCB(LPCSTR definition, DCB* dcb) {
    if (ShouldFailCall("BuildCommDCB")) {
        return -1;
    }
    const char* rest = nullptr;
    int number = ParsePortName(definition, &rest);
    if (number == 0) {
        return -1;
    }
    std::string text = Trimmed(rest);
    CommSettings settings;
    bool ok = text.find('=') != std::string::npos ? ParseKeywordForm(text, &settings)
                                                   : ParseOldForm(text, &settings);
    if (!ok) {
        return -1;
    }
    FillDcb(settings, dcb);
    dcb->Id = gPorts[number] != nullptr ? gPorts[number]->id : 0;
    return 0;
}

int SetCommState(const DCB* dcb) {
    if (ShouldFailCall("SetCommState")) {
        return IE_DEFAULT;
    }
    CommPort* port = dcb != nullptr ? PortOf(dcb->Id) : nullptr;
    if (port == nullptr) {
        return IE_BADID;
    }
    return ApplyDcb(port, *dcb);
}

int GetCommState(int id, DCB* dcb) {
    if (ShouldFailCall("GetCommState")) {
        return IE_DEFAULT;
    }
    CommPort* port = PortOf(id);
    if (port == nullptr) {
        return IE_BADID;
    }
    *dcb = port->dcb;
    return 0;
}

int WriteComm(int id, const void* buffer, int count) {
    CommPort* port = PortOf(id);
    if (port == nullptr) {
        return -1;
    }
    if (ShouldFailCall("WriteComm")) {
        port->errors |= CE_IOE;
        return -1;
    }
    int done = 0;
    while (done < count) {
        ssize_t n = write(port->fd, (const char*)buffer + done, (size_t)(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // A full buffer drops the rest, as a full transmit queue does.
            port->errors |= (errno == EAGAIN || errno == EWOULDBLOCK) ? CE_TXFULL : CE_IOE;
            return done > 0 ? -done : -1;
        }
        done += (int)n;
    }
    return done;
}

int ReadComm(int id, void* buffer, int count) {
    CommPort* port = PortOf(id);
    if (port == nullptr) {
        return -1;
    }
    if (ShouldFailCall("ReadComm")) {
        port->errors |= CE_IOE;
        return -1;
    }
    int done = 0;
    while (done < count) {
        ssize_t n = read(port->fd, (char*)buffer + done, (size_t)(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;  // nothing more has arrived
        }
        if (n < 0) {
            port->errors |= CE_IOE;
            return done > 0 ? -done : -1;
        }
        if (n == 0) {
            break;
        }
        done += (int)n;
    }
    return done;
}

int FlushComm(int id, int queue) {
    CommPort* port = PortOf(id);
    if (port == nullptr) {
        return IE_BADID;
    }
    if (ShouldFailCall("FlushComm") || (queue != 0 && queue != 1)) {
        return IE_DEFAULT;
    }
    return tcflush(port->fd, queue == 0 ? TCOFLUSH : TCIFLUSH) == 0 ? 0 : IE_DEFAULT;
}

int GetCommError(int id, COMSTAT* status) {
    CommPort* port = PortOf(id);
    if (port == nullptr) {
        return CE_MODE;
    }
    if (status != nullptr) {
        int in = 0, out = 0;
        ioctl(port->fd, TIOCINQ, &in);
        ioctl(port->fd, TIOCOUTQ, &out);
        status->status = 0;
        status->cbInQue = (UINT)(in > 0xFFFF ? 0xFFFF : in);
        status->cbOutQue = (UINT)(out > 0xFFFF ? 0xFFFF : out);
    }
    int errors = (int)port->errors;
    port->errors = 0;
    return errors;
}
