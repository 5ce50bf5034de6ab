// The serial-port probe against real device files: pseudo-terminals, other character devices,
// plain files, and sysfs trees that describe /dev/null as a hardware tty.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/linux/SysfsSerialPortProbe.h"
#include "support/PseudoTerminal.h"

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
