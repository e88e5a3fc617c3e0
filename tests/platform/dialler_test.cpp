// Tests of the modem dialler on a pseudo-terminal that WIN.INI names as the
// serial port, with the dialler's texts compiled from the resource sources.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/alert.h"
#include "platform/dialler.h"
#include "platform/resource.h"
#include "tests/platform/platformstrings.h"
#include "win16/kernel/profile.h"
#include "win16/standin/faults.h"


namespace {

namespace fs = std::filesystem;

struct ShownAlert {
    int16_t alertId;
    std::string text;
};
std::vector<ShownAlert> gAlerts;

int16_t RecordAlert(int16_t alertId, FARPROC, AlertKind) {
    gAlerts.push_back({alertId, ParamTextStrings[0]});
    return 1;
}

// Compiles the platform's string lists with the resource compiler.
// A scratch Windows directory, a pseudo-terminal as COM1 (the test keeps
// the terminal's device side open too, so that closing the port never
// hangs it up), the dialler's texts and a recorder for alerts.
class Dialler : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        ModemPort = {};
        gAlerts.clear();
        gAlertDialogProcs.RunAlert = RecordAlert;
        std::string pattern = (fs::temp_directory_path() / "mvtx-dial-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        const char* old = getenv("XDG_CONFIG_HOME");
        hadConfig_ = old != nullptr;
        if (hadConfig_) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);

        ASSERT_TRUE(CompilePlatformStrings(folder_ / "STRINGS.RES"));
        ASSERT_GE(OpenResFile((folder_ / "STRINGS.RES").c_str()), 0);
        char prefix[256];
        GetIndString(prefix, kDiallerStrings, 4);
        dialPrefix_ = prefix;
        GetIndString(prefix, kDiallerStrings, 5);
        hangUp_ = prefix;
        ASSERT_FALSE(dialPrefix_.empty());

        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        std::string device = ptsname(master_);
        device_ = open(device.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(device_, 0);
        ASSERT_TRUE(WriteProfileString("ports", "COM1", device.c_str()));
    }
    void TearDown() override {
        if (ModemPort.id > 0) CloseComm(ModemPort.id);
        ModemPort = {};
        gAlertDialogProcs.RunAlert = nullptr;
        ClearInjectedFaults();
        CloseAllResFiles();
        close(device_);
        close(master_);
        if (hadConfig_) {
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(folder_);
    }

    // Everything that reached the modem's side of the line.
    std::string Sent() {
        std::string got;
        char buffer[256];
        pollfd p = {master_, POLLIN, 0};
        while (poll(&p, 1, 100) > 0) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, (size_t)n);
        }
        return got;
    }
    std::string Item(int16_t index) {
        char text[256];
        GetIndString(text, kDiallerStrings, index);
        return text;
    }
    std::string CommError(int code, int16_t description) {
        char text[256];
        FormatIndString(std::to_string(code).c_str(), Item(description).c_str(), "", "",
                        kDiallerStrings, 1, text);
        return text;
    }

    fs::path folder_;
    bool hadConfig_ = false;
    std::string oldConfig_;
    int master_ = -1;
    int device_ = -1;
    std::string dialPrefix_;
    std::string hangUp_;
};

TEST_F(Dialler, DialsOnCom1At300BaudWhenNoPortIsSet) {
    DialNumber("01632 960555");
    EXPECT_EQ(Sent(), dialPrefix_ + "01632 960555\r");
    EXPECT_TRUE(gAlerts.empty());
    DCB dcb;
    ASSERT_EQ(GetCommState(ModemPort.id, &dcb), 0);
    EXPECT_EQ(dcb.BaudRate, 300);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    termios t;
    tcgetattr(device_, &t);
    EXPECT_EQ(cfgetospeed(&t), (speed_t)B300);
}

TEST_F(Dialler, HangUpSendsItsCommandAndClosesThePort) {
    DialNumber("0113 496 0000");
    int id = ModemPort.id;
    HangUpModem();
    EXPECT_EQ(Sent(), dialPrefix_ + "0113 496 0000\r" + hangUp_ + "\r");
    EXPECT_FALSE(ModemPort.isOpen);
    EXPECT_EQ(GetCommError(id, nullptr), CE_MODE) << "the port is closed";
    DialNumber("1");
    EXPECT_EQ(Sent(), dialPrefix_ + "1\r") << "the next command opens it again";
    EXPECT_TRUE(gAlerts.empty());
}

TEST_F(Dialler, OnlyDialCharactersReachTheModem) {
    struct Case {
        const char* number;
        const char* sent;
        const char* why;
    };
    const Case kCases[] = {
        {"9W0161,,496#*-P", "9W0161,,496#*-P", "every dial character passes"},
        {"+44 (0)1632 960555", "44 (0)1632 960555", "no plus sign"},
        {"0161\rATH", "0161T", "a carriage return cannot end the command early"},
        {"0161;ATZ&F0", "0161T0", "nor can a command separator"},
        {"0800 ext. 12", "0800  12", "letters other than W, P and T go"},
        {"w p t", "  ", "only capitals dial"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DialNumber(c.number);
        EXPECT_EQ(Sent(), dialPrefix_ + c.sent + "\r");
    }
    EXPECT_TRUE(gAlerts.empty());
}

TEST_F(Dialler, EmptyCommandIsNotSent) {
    SendModemCommand("");
    EXPECT_TRUE(ModemPort.isOpen);
    EXPECT_EQ(Sent(), "");
}

TEST_F(Dialler, PortComesFromTheSettingsFile) {
    ASSERT_TRUE(WritePrivateProfileString("MORVNTX", "Port", "COM2", "MORVNTX.INI"));
    WriteProfileString("ports", "COM1", (folder_ / "no-such-device").c_str());
    char device[256];
    strcpy(device, ptsname(master_));
    WriteProfileString("ports", "COM2", device);
    DialNumber("123");
    EXPECT_EQ(Sent(), dialPrefix_ + "123\r");
    EXPECT_TRUE(gAlerts.empty());
}

// A port that cannot be opened gives one alert; the port is not tried
// again, later commands only say it has failed, and CloseComm never sees
// the failed id.
TEST_F(Dialler, FailedOpenGivesOneAlertAndNoClose) {
    WriteProfileString("ports", "COM1", (folder_ / "no-such-device").c_str());
    FailNextCalls("OpenComm", 0);  // count only
    FailNextCalls("CloseComm", 0);
    DialNumber("123");
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_EQ(gAlerts[0].alertId, 130);
    EXPECT_EQ(gAlerts[0].text, CommError(IE_HARDWARE, 13));
    EXPECT_TRUE(ModemPort.hasFailed);

    HangUpModem();
    ASSERT_EQ(gAlerts.size(), 2u);
    EXPECT_EQ(gAlerts[1].text, Item(3));
    EXPECT_FALSE(ModemPort.isOpen);

    DialNumber("123");
    ASSERT_EQ(gAlerts.size(), 3u);
    EXPECT_EQ(gAlerts[2].text, Item(3));
    EXPECT_EQ(CountCalls("OpenComm"), 1);
    EXPECT_EQ(CountCalls("CloseComm"), 0);
    EXPECT_EQ(Sent(), "");
}

TEST_F(Dialler, EachFailingStepGivesItsOwnAlert) {
    struct Case {
        const char* port;
        const char* failing;
        int code;
        int16_t description;
    };
    const Case kCases[] = {
        {"COM1:9600", "", -1, 12},  // the settings text cannot be read
        {"COM1", "OpenComm", IE_HARDWARE, 13},
        {"COM1", "SetCommState", IE_DEFAULT, 14},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.description);
        ModemPort = {};
        gAlerts.clear();
        ClearInjectedFaults();
        WritePrivateProfileString("MORVNTX", "Port", c.port, "MORVNTX.INI");
        if (c.failing[0] != '\0') FailNextCalls(c.failing, 1);
        DialNumber("123");
        ASSERT_EQ(gAlerts.size(), 1u);
        EXPECT_EQ(gAlerts[0].text, CommError(c.code, c.description));
        EXPECT_EQ(Sent(), "");
        int id = ModemPort.id;
        HangUpModem();
        if (id > 0) {
            EXPECT_EQ(GetCommError(id, nullptr), CE_MODE) << "an opened port is still closed";
        }
        EXPECT_FALSE(ModemPort.isOpen);
    }
}

TEST_F(Dialler, FailedWriteSendsNoCarriageReturn) {
    FailNextCalls("WriteComm", 1);
    DialNumber("123");
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_EQ(gAlerts[0].text, CommError(-1, 2));
    EXPECT_EQ(Sent(), "");
    DialNumber("123");
    ASSERT_EQ(gAlerts.size(), 2u);
    EXPECT_EQ(gAlerts[1].text, Item(3));
    EXPECT_EQ(Sent(), "") << "a failed port sends nothing more";
}

}  // namespace
