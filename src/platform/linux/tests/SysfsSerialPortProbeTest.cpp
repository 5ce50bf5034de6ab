// The serial-port probe against real device files: pseudo-terminals, other character devices,
// plain files, and sysfs trees that describe /dev/null as a hardware tty.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstring>

#include "platform/linux/SysfsSerialPortProbe.h"
#include "support/linux/PseudoTerminal.h"

namespace {

using platform::SysfsSerialPortProbe;

class SerialPortProbeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.isOpen()); }

    QString file(const char* name) const { return temp.filePath(QString::fromLatin1(name)); }

    testsupport::PseudoTerminal pty;
    QTemporaryDir temp;
    SysfsSerialPortProbe probe;
};

TEST_F(SerialPortProbeTest, PseudoTerminalSlaveIsASerialPort) {
    EXPECT_TRUE(probe.isSerialPort(pty.slavePath()));
}

TEST_F(SerialPortProbeTest, LinkToAPseudoTerminalIsASerialPort) {
    ASSERT_TRUE(QFile::link(pty.slavePath(), file("printer")));
    EXPECT_TRUE(probe.isSerialPort(file("printer")));
}

// The kernel raises the modem lines when a tty is opened and drops them when it is closed, and
// a pseudo-terminal has no modem lines to read back. So the check is that probing never
// opens the mapped device at all (the file system reports every open of the node) and leaves
// its line settings as they were.
TEST_F(SerialPortProbeTest, ProbingNeitherOpensTheDeviceNorChangesItsSettings) {
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    cfsetspeed(&before, B4800);
    before.c_cflag |= HUPCL | CRTSCTS;
    before.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &before), 0);
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, pty.slavePath().toLocal8Bit().constData(), IN_ALL_EVENTS),
              0);

    ASSERT_TRUE(probe.isSerialPort(pty.slavePath()));
    ASSERT_TRUE(probe.isSerialPort(pty.slavePath()));

    std::array<char, 4096> events{};
    const ssize_t length = ::read(watch, events.data(), events.size());
    ::close(watch);
    EXPECT_EQ(length, -1) << "the device node was opened, read or changed";

    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
}

TEST_F(SerialPortProbeTest, OtherFilesAreNot) {
    QFile plain(file("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QFile::link(file("missing"), file("dangling")));
    for (const QString& path :
         {QString(), file("missing"), file("dangling"), file("plain"), temp.path(),
          QStringLiteral("/dev/null"), QStringLiteral("/dev/ptmx"), QStringLiteral("/dev/pts/ptmx"),
          QStringLiteral("/dev/tty")}) {
        EXPECT_FALSE(probe.isSerialPort(path)) << path.toStdString();
    }
}

// A sysfs tree of its own in which /dev/null's device number is described as a tty.
struct SysfsCase {
    const char* name;
    const char* subsystem;  // class the subsystem link points to
    bool deviceLink;
    const char* type;  // content of the port type file, nullptr for none
    bool serialPort;
};

void PrintTo(const SysfsCase& c, std::ostream* out) {
    *out << c.name;
}

class SysfsDescription : public ::testing::TestWithParam<SysfsCase> {
protected:
    void SetUp() override {
        const SysfsCase& c = GetParam();
        struct stat null {};
        ASSERT_EQ(::stat("/dev/null", &null), 0);
        QDir root(sysfs.path());
        const QString node =
            QStringLiteral("dev/char/%1:%2").arg(::major(null.st_rdev)).arg(::minor(null.st_rdev));
        const QString subsystem = QStringLiteral("class/") + QString::fromLatin1(c.subsystem);
        ASSERT_TRUE(root.mkpath(node) && root.mkpath(subsystem) && root.mkpath("devices/port"));
        ASSERT_TRUE(QFile::link(root.filePath(subsystem), root.filePath(node + "/subsystem")));
        if (c.deviceLink) {
            ASSERT_TRUE(
                QFile::link(root.filePath("devices/port"), root.filePath(node + "/device")));
        }
        if (c.type != nullptr) {
            QFile type(root.filePath(node + "/type"));
            ASSERT_TRUE(type.open(QIODevice::WriteOnly));
            type.write(c.type);
        }
    }

    QTemporaryDir sysfs;
};

TEST_P(SysfsDescription, DecidesWhetherTheDeviceIsASerialPort) {
    const SysfsSerialPortProbe probe(sysfs.path());
    EXPECT_EQ(probe.isSerialPort(QStringLiteral("/dev/null")), GetParam().serialPort);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SysfsDescription,
    ::testing::Values(SysfsCase{"UartOfAKnownType", "tty", true, "4\n", true},
                      SysfsCase{"UartOfUnknownType", "tty", true, "0\n", false},
                      SysfsCase{"UsbAdapterWithoutPortType", "tty", true, nullptr, true},
                      SysfsCase{"VirtualTerminal", "tty", false, nullptr, false},
                      SysfsCase{"NotATty", "mem", true, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
