// Conformance tests of the comm calls, on a pseudo-terminal that WIN.INI's
// [ports] section names as COM1.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "win16/comm/comm.h"
#include "win16/kernel/profile.h"
#include "win16/standin/faults.h"

namespace {

namespace fs = std::filesystem;

// A scratch Windows directory and a pseudo-terminal. The test keeps a
// descriptor of the terminal's device side open itself, so that the port
// closing never hangs the terminal up, and reads what was sent from the
// other side.
class CommTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        std::string pattern = (fs::temp_directory_path() / "mvtx-comm-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        const char* old = getenv("XDG_CONFIG_HOME");
        hadConfig_ = old != nullptr;
        if (hadConfig_) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);

        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        devicePath_ = ptsname(master_);
        device_ = open(devicePath_.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(device_, 0);
        ASSERT_TRUE(WriteProfileString("ports", "COM1", devicePath_.c_str()));
    }
    void TearDown() override {
        if (id_ > 0) CloseComm(id_);
        ClearInjectedFaults();
        close(device_);
        close(master_);
        if (hadConfig_) {
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(folder_);
    }

    int OpenCom1() {
        id_ = OpenComm("COM1", 32, 32);
        return id_;
    }

    // Everything that reaches the far side within a short wait.
    std::string ReadSent(size_t expected) {
        std::string got;
        char buffer[256];
        while (got.size() < expected) {
            pollfd p = {master_, POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0) break;
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, (size_t)n);
        }
        return got;
    }
    // True when nothing more arrives within a short wait.
    bool NothingMoreSent() {
        pollfd p = {master_, POLLIN, 0};
        return poll(&p, 1, 100) == 0;
    }

    termios DeviceSettings() {
        termios t = {};
        tcgetattr(device_, &t);
        return t;
    }

    fs::path folder_;
    bool hadConfig_ = false;
    std::string oldConfig_;
    int master_ = -1;
    int device_ = -1;
    std::string devicePath_;
    int id_ = 0;
};

// Windows: BuildCommDCB reads the MODE forms; the baud rate may be given by
// its first two digits, and omitted fields take MODE's defaults (even
// parity, 7 data bits, 1 stop bit, 2 at 110 baud).
TEST_F(CommTest, BuildCommDcbReadsModeForms) {
    struct Case {
        const char* text;
        UINT baud;
        BYTE parity, byteSize, stopBits;
        bool xon;
    };
    const Case kCases[] = {
        {"COM1:300,N,8,1", 300, NOPARITY, 8, ONESTOPBIT, false},
        {"COM2:96,e,7,2", 9600, EVENPARITY, 7, TWOSTOPBITS, false},
        {"com1:19,n,8,1,p", 19200, NOPARITY, 8, ONESTOPBIT, false},
        {"COM1:110", 110, EVENPARITY, 7, TWOSTOPBITS, false},
        {"COM1:1200,,,1.5", 1200, EVENPARITY, 7, ONE5STOPBITS, false},
        {"COM3 2400 , o , 5 , 1", 2400, ODDPARITY, 5, ONESTOPBIT, false},
        {"COM1: baud=1200 parity=N data=8 stop=1", 1200, NOPARITY, 8, ONESTOPBIT, false},
        {"COM1:baud=57600 parity=m data=8 stop=2 xon=on", 57600, MARKPARITY, 8, TWOSTOPBITS, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        DCB dcb;
        memset(&dcb, 0xB0, sizeof dcb);
        ASSERT_EQ(BuildCommDCB(c.text, &dcb), 0);
        EXPECT_EQ(dcb.BaudRate, c.baud);
        EXPECT_EQ(dcb.Parity, c.parity);
        EXPECT_EQ(dcb.ByteSize, c.byteSize);
        EXPECT_EQ(dcb.StopBits, c.stopBits);
        EXPECT_EQ(dcb.fOutX, c.xon ? 1u : 0u);
        EXPECT_EQ(dcb.fInX, c.xon ? 1u : 0u);
        EXPECT_EQ(dcb.fOutxCtsFlow, 0u) << "flow control stays off unless named";
        EXPECT_EQ(dcb.Id, 0) << "the port is not open";
    }
}

// Windows: BuildCommDCB answers -1 for a text it cannot read.
TEST_F(CommTest, BuildCommDcbRefusesBadTextAndLeavesDcb) {
    const char* kBad[] = {
        "COM1:", "COM1:301,N,8,1", "COM1:300,X,8,1", "COM1:300,N,9,1", "COM1:300,N,8,3",
        "LPT1:300,N,8,1", "COM10:300,N,8,1", "COM1:300,N,8,1,z", "COM1:300,N,8,1,P,9",
        "COM1: baud=300 speed=2", "COM1: parity=n", "300,N,8,1", "",
    };
    for (const char* text : kBad) {
        SCOPED_TRACE(text);
        DCB dcb, before;
        memset(&dcb, 0xB0, sizeof dcb);
        before = dcb;
        EXPECT_EQ(BuildCommDCB(text, &dcb), -1);
        EXPECT_EQ(memcmp(&dcb, &before, sizeof dcb), 0);
    }
    FailNextCalls("BuildCommDCB", 1);
    DCB dcb = {};
    EXPECT_EQ(BuildCommDCB("COM1:300,N,8,1", &dcb), -1);
}

// Windows: a device opens once; a second OpenComm answers IE_OPEN, and a
// closed device can be opened again.
TEST_F(CommTest, OpensPortNamedInWinIniOnce) {
    int id = OpenCom1();
    ASSERT_GT(id, 0);
    EXPECT_EQ(OpenComm("com1", 32, 32), IE_OPEN);
    EXPECT_EQ(CloseComm(id), 0);
    id_ = 0;
    EXPECT_EQ(CloseComm(id), IE_NOPEN);
    EXPECT_GT(OpenCom1(), 0);
}

TEST_F(CommTest, OpenCommFailuresAreNegative) {
    std::string notATerminal = (folder_ / "plain-file").string();
    std::ofstream(notATerminal) << "x";
    WriteProfileString("ports", "COM2", (folder_ / "no-such-device").c_str());
    WriteProfileString("ports", "COM3", notATerminal.c_str());
    struct Case {
        const char* device;
        int result;
    };
    const Case kCases[] = {
        {"LPT1", IE_BADID}, {"COM0", IE_BADID}, {"COM1:9600", IE_BADID}, {"", IE_BADID},
        {"COM2", IE_HARDWARE}, {"COM3", IE_HARDWARE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(OpenComm(c.device, 32, 32), c.result);
    }
    FailNextCalls("OpenComm", 1);
    EXPECT_EQ(OpenComm("COM1", 32, 32), IE_HARDWARE);
    EXPECT_GT(OpenCom1(), 0) << "an injected failure opens nothing";
}

// Windows: SetCommState puts the DCB's settings on the device named by its
// Id; GetCommState answers them.
TEST_F(CommTest, SetCommStateSetsTheLine) {
    int id = OpenCom1();
    ASSERT_GT(id, 0);
    DCB dcb = {};
    ASSERT_EQ(BuildCommDCB("COM1:300,N,8,1", &dcb), 0);
    EXPECT_EQ(dcb.Id, id) << "BuildCommDCB of an open port names it";
    ASSERT_EQ(SetCommState(&dcb), 0);
    termios t = DeviceSettings();
    EXPECT_EQ(cfgetospeed(&t), (speed_t)B300);
    EXPECT_EQ(t.c_cflag & CSIZE, (tcflag_t)CS8);
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);

    ASSERT_EQ(BuildCommDCB("COM1:2400,E,7,2", &dcb), 0);
    ASSERT_EQ(SetCommState(&dcb), 0);
    // A pseudo-terminal keeps the speed and the stop bits; it forces its
    // own byte size and parity, which GetCommState answers below.
    t = DeviceSettings();
    EXPECT_EQ(cfgetospeed(&t), (speed_t)B2400);
    EXPECT_EQ(t.c_cflag & CSTOPB, (tcflag_t)CSTOPB);

    DCB got;
    memset(&got, 0xB0, sizeof got);
    ASSERT_EQ(GetCommState(id, &got), 0);
    EXPECT_EQ(got.Id, id);
    EXPECT_EQ(got.BaudRate, 2400);
    EXPECT_EQ(got.ByteSize, 7);
    EXPECT_EQ(got.Parity, EVENPARITY);
}

TEST_F(CommTest, SetCommStateRefusesBadSettings) {
    int id = OpenCom1();
    ASSERT_GT(id, 0);
    DCB good = {};
    ASSERT_EQ(BuildCommDCB("COM1:1200,N,8,1", &good), 0);
    ASSERT_EQ(SetCommState(&good), 0);
    DCB dcb = good;
    dcb.ByteSize = 4;
    EXPECT_EQ(SetCommState(&dcb), IE_BYTESIZE);
    dcb = good;
    dcb.BaudRate = 12345;
    EXPECT_EQ(SetCommState(&dcb), IE_BAUDRATE);
    dcb = good;
    dcb.Id = 0;
    EXPECT_EQ(SetCommState(&dcb), IE_BADID);
    FailNextCalls("SetCommState", 1);
    dcb = good;
    dcb.BaudRate = 300;
    EXPECT_EQ(SetCommState(&dcb), IE_DEFAULT);
    termios t = DeviceSettings();
    EXPECT_EQ(cfgetospeed(&t), (speed_t)B1200) << "a refused state changes nothing";
}

// Windows: WriteComm answers the count written; the bytes reach the line
// unchanged (binary: NUL, XON, XOFF and high bytes included).
TEST_F(CommTest, WrittenBytesReachTheLineExactly) {
    int id = OpenCom1();
    ASSERT_GT(id, 0);
    const std::string command = "ATDT 01632 960 555\r";
    EXPECT_EQ(WriteComm(id, command.data(), (int)command.size()), (int)command.size());
    EXPECT_EQ(ReadSent(command.size()), command);
    const char binary[] = {'\0', 0x11, 0x13, (char)0xFF, '\n', 'x'};
    EXPECT_EQ(WriteComm(id, binary, sizeof binary), (int)sizeof binary);
    EXPECT_EQ(ReadSent(sizeof binary), std::string(binary, sizeof binary));
    EXPECT_TRUE(NothingMoreSent());
}

// Windows: a failed WriteComm answers a negative count and GetCommError
// tells why, once.
TEST_F(CommTest, FailedWriteIsNegativeAndReported) {
    int id = OpenCom1();
    ASSERT_GT(id, 0);
    FailNextCalls("WriteComm", 1);
    EXPECT_LT(WriteComm(id, "ATH0\r", 5), 0);
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_EQ(GetCommError(id, nullptr), CE_IOE);
    EXPECT_EQ(GetCommError(id, nullptr), 0) << "reading the error clears it";
}

// Windows: ReadComm answers what has arrived and 0 when nothing has;
// FlushComm of the receive queue drops what is waiting.
TEST_F(CommTest, ReadsWhatArrivedAndFlushesIt) {
    int id = OpenCom1();
    ASSERT_GT(id, 0);
    char buffer[16];
    EXPECT_EQ(ReadComm(id, buffer, sizeof buffer), 0);

    ASSERT_EQ(write(master_, "OK\r\n", 4), 4);
    COMSTAT status = {};
    for (int i = 0; i < 100 && status.cbInQue < 4; ++i) {
        GetCommError(id, &status);
        usleep(1000);
    }
    EXPECT_EQ(status.cbInQue, 4);
    EXPECT_EQ(ReadComm(id, buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "OK\r\n");

    ASSERT_EQ(write(master_, "RING", 4), 4);
    usleep(20000);
    EXPECT_EQ(FlushComm(id, 1), 0);
    EXPECT_EQ(ReadComm(id, buffer, sizeof buffer), 0);
    EXPECT_EQ(FlushComm(id, 0), 0);
    EXPECT_EQ(FlushComm(id, 2), IE_DEFAULT);
}

// Comm ids are handles: an id that was closed, or that was never a comm
// id, is refused by every call.
TEST_F(CommTest, StaleIdsAreRefused) {
    int id = OpenCom1();
    ASSERT_GT(id, 0);
    ASSERT_EQ(CloseComm(id), 0);
    id_ = 0;
    char byte = 'x';
    DCB dcb = {};
    EXPECT_LT(WriteComm(id, &byte, 1), 0);
    EXPECT_LT(ReadComm(id, &byte, 1), 0);
    EXPECT_EQ(FlushComm(id, 0), IE_BADID);
    EXPECT_EQ(GetCommState(id, &dcb), IE_BADID);
    EXPECT_EQ(GetCommError(id, nullptr), CE_MODE);
    EXPECT_EQ(CloseComm(-3), IE_NOPEN);
    EXPECT_TRUE(NothingMoreSent());
}

}  // namespace
