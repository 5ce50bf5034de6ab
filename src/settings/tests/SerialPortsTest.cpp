// Serial port numbers mapped by the installation config to real pseudo-terminals, missing
// devices and plain files, with the real probe.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/linux/SysfsSerialPortProbe.h"
#include "settings/InstallationConfig.h"
#include "settings/SerialPorts.h"
#include "support/TempSettingsLocations.h"
#include "support/linux/PseudoTerminal.h"

namespace {

using SerialPorts::comPortExists;
using SerialPorts::installedComPorts;

class SerialPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(com1.isOpen() && com3.isOpen() && com17.isOpen());
        // Every number is mapped, so the serial ports of the machine running the test do not
        // count; those not named below are mapped to files that do not exist.
        QByteArray conf = "[Serial]\n";
        for (int port = 0; port <= 17; ++port) {
            conf += "COM" + QByteArray::number(port) + "=" + missing(port).toLocal8Bit() + "\n";
        }
        conf += "COM1=" + com1.slavePath().toLocal8Bit() + "\n";
        conf += "COM3=" + com3.slavePath().toLocal8Bit() + "  ; the receipt printer\n";
        conf += "COM17=" + com17.slavePath().toLocal8Bit() + "\n";
        conf += "COM0=" + com17.slavePath().toLocal8Bit() + "\n";
        TempSettingsLocations::writeTerminalConf(temp.where().userConfigDir, conf);
    }

    QString missing(int port) const {
        return temp.root() + QStringLiteral("/no-such-tty") + QString::number(port);
    }

    TempSettingsLocations temp;
    settings::InstallationConfig config{temp.where()};
    platform::SysfsSerialPortProbe probe;
    testsupport::PseudoTerminal com1;
    testsupport::PseudoTerminal com3;
    testsupport::PseudoTerminal com17;
};

TEST_F(SerialPortsTest, ListsThePresentPortsInAscendingOrder) {
    EXPECT_EQ(installedComPorts(config.read(), probe), (QList<int>{1, 3}));
}

TEST_F(SerialPortsTest, EachNumberIsLookedUpInTheConfig) {
    EXPECT_TRUE(comPortExists(1, config.read(), probe));
    EXPECT_FALSE(comPortExists(2, config.read(), probe)) << "the mapped device does not exist";
    EXPECT_TRUE(comPortExists(3, config.read(), probe));
    EXPECT_TRUE(comPortExists(17, config.read(), probe)) << "a present port above 16 is found...";
    EXPECT_EQ(installedComPorts(config.read(), probe).count(17), 0) << "...but never listed";
}

TEST_F(SerialPortsTest, NumbersBelowOneAreNeverPresent) {
    EXPECT_FALSE(comPortExists(0, config.read(), probe));
    EXPECT_FALSE(comPortExists(-3, config.read(), probe));
}

TEST_F(SerialPortsTest, NoPortsGiveAnEmptyList) {
    QByteArray conf = "[Serial]\n";
    for (int port = 1; port <= 16; ++port) {
        conf += "COM" + QByteArray::number(port) + "=" + missing(port).toLocal8Bit() + "\n";
    }
    TempSettingsLocations::writeTerminalConf(temp.where().userConfigDir, conf);
    EXPECT_TRUE(installedComPorts(config.read(), probe).isEmpty());
}

TEST_F(SerialPortsTest, AChangedConfigCountsAtOnce) {
    TempSettingsLocations::writeTerminalConf(
        temp.where().userConfigDir,
        "[Serial]\nCOM1=" + missing(1).toLocal8Bit() + "\nCOM2=" + com3.slavePath().toLocal8Bit());
    EXPECT_FALSE(comPortExists(1, config.read(), probe));
    EXPECT_TRUE(comPortExists(2, config.read(), probe));
}

}  // namespace
