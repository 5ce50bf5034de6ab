// The serial line on a real pseudo-terminal pair: line settings read back from the device,
// bytes read at the other end, the bounded drain, and devices that cannot be opened.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/linux/QtSerialPort.h"
#include "support/linux/PseudoTerminal.h"

namespace {

using testsupport::PseudoTerminal;

// Puts the device on other settings than the printer's, so that what is read back was set.
void setOtherLineSettings(const PseudoTerminal& line) {
    termios settings = line.lineSettings();
    cfsetspeed(&settings, B9600);
    settings.c_cflag = (settings.c_cflag & ~tcflag_t(CSIZE)) | CS7 | PARENB | CSTOPB | CRTSCTS;
    ASSERT_EQ(tcsetattr(line.slave(), TCSANOW, &settings), 0);
}

void expectPrinterLineSettings(const termios& settings) {
    EXPECT_EQ(cfgetospeed(&settings), speed_t(B19200));
    EXPECT_EQ(cfgetispeed(&settings), speed_t(B19200));
    EXPECT_EQ(settings.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(settings.c_cflag & PARENB, 0u);
    EXPECT_EQ(settings.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(settings.c_cflag & CRTSCTS, 0u);
    // Raw output: a line feed goes out as it is.
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
}

TEST(QtSerialPortTest, OpensAt19200With8N1) {
    PseudoTerminal line{PseudoTerminal::Master::Read};
    ASSERT_TRUE(line.isOpen());
    setOtherLineSettings(line);

    platform::QtSerialPort port;
    ASSERT_TRUE(port.open(line.slavePath(), 19200)) << port.errorText().toStdString();
    expectPrinterLineSettings(line.lineSettings());
    EXPECT_TRUE(port.close());
}

TEST(QtSerialPortTest, EveryWrittenByteArrivesInOrder) {
    PseudoTerminal line{PseudoTerminal::Master::Read};
    platform::QtSerialPort port;
    ASSERT_TRUE(port.open(line.slavePath(), 19200));
    QByteArray all;
    for (int i = 0; i < 200; ++i) {
        const QByteArray piece = QByteArray::number(i) + '\n' + char(0x1b) + char(i) + '\0';
        ASSERT_TRUE(port.write(piece));
        all += piece;
    }
    EXPECT_TRUE(port.close()) << port.errorText().toStdString();
    EXPECT_EQ(line.receiveAtLeast(all.size()), all);
}

TEST(QtSerialPortTest, ADeviceThatTakesNothingEndsTheDrainAtItsBound) {
    PseudoTerminal line;  // nobody reads: the line fills up
    platform::QtSerialPort port(200);
    // At this speed the bound is the spare time plus a fraction of a second.
    ASSERT_TRUE(port.open(line.slavePath(), 4000000));
    const QByteArray block(64 * 1024, 'x');
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(port.write(block)) << port.errorText().toStdString();
    }
    EXPECT_FALSE(port.close());
    EXPECT_TRUE(port.errorText().startsWith(
        QStringLiteral("Der Drucker an %1 hat nicht alle Daten angenommen: ")
            .arg(line.slavePath())))
        << port.errorText().toStdString();
}

TEST(QtSerialPortTest, WritingToAClosedPortFails) {
    platform::QtSerialPort port;
    EXPECT_FALSE(port.write("x"));
    EXPECT_EQ(port.errorText(), QStringLiteral("Die serielle Schnittstelle ist nicht geöffnet."));
}

struct UnusableDevice {
    friend void PrintTo(const UnusableDevice& c, std::ostream* out) { *out << c.name; }

    const char* name;
    const char* device;  // below the test's temporary folder
    bool create;         // as a regular file
    const char* reason;
};

class QtSerialPortUnusableTest : public ::testing::TestWithParam<UnusableDevice> {};

TEST_P(QtSerialPortUnusableTest, OpenFailsWithAGermanReason) {
    QTemporaryDir dir;
    const QString device = dir.filePath(QString::fromLatin1(GetParam().device));
    if (GetParam().create) {
        QFile file(device);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    platform::QtSerialPort port;
    EXPECT_FALSE(port.open(device, 19200));
    EXPECT_EQ(port.errorText(),
              QStringLiteral("Die serielle Schnittstelle %1 kann nicht geöffnet werden: %2")
                  .arg(device, QString::fromUtf8(GetParam().reason)));
    EXPECT_FALSE(port.write("x"));
    EXPECT_FALSE(port.close());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, QtSerialPortUnusableTest,
    ::testing::Values(UnusableDevice{"Missing", "ttyS99", false, "Das Gerät ist nicht vorhanden."},
                      UnusableDevice{"RegularFile", "receipt.txt", true,
                                     "Das Gerät ist keine serielle Schnittstelle."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
