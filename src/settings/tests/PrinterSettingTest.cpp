#include "settings/PrinterSetting.h"

#include <gtest/gtest.h>

#include <QString>
#include <ostream>

namespace {

TEST(SerialPrinterSettingTest, NamesThePortAfterTheMark) {
    EXPECT_EQ(settings::serialPrinterSetting(3), QStringLiteral("A2 Micro an COM3"));
    EXPECT_EQ(settings::serialPortNumber(settings::serialPrinterSetting(16)), 16);
}

struct PortCase {
    friend void PrintTo(const PortCase& c, std::ostream* out) { *out << c.setting; }

    const char* setting;
    int port;
};

class SerialPortNumberTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(SerialPortNumberTest, ReadsTheNumberAfterTheName) {
    EXPECT_EQ(settings::serialPortNumber(QString::fromUtf8(GetParam().setting)), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SerialPortNumberTest,
    ::testing::Values(PortCase{"A2 Micro an COM7", 7}, PortCase{"A2 Micro an COM12", 12},
                      PortCase{"A2 Micro an COM 3", 3}, PortCase{"A2 Micro an COM1 6", 16},
                      PortCase{"A2 Micro an COM4 (Kasse)", 4}, PortCase{"A2 Micro an COM2.6", 3},
                      PortCase{"A2 Micro an COM1e1", 10}, PortCase{"A2 Micro an COM", 0},
                      PortCase{"A2 Micro an COMx", 0}, PortCase{"A2 Micro an COM-2", 0},
                      PortCase{"A2 Micro an COM99999999999", 0}));

TEST(SerialPrinterSettingTest, TheNameCountsAnywhereAndWithItsCase) {
    EXPECT_TRUE(settings::isSerialPrinter(QStringLiteral("A2 Micro an COM3")));
    EXPECT_TRUE(settings::isSerialPrinter(QStringLiteral("Bon: A2 Micro an COM3")));
    EXPECT_FALSE(settings::isSerialPrinter(QStringLiteral("a2 micro an com3")));
    EXPECT_FALSE(settings::isSerialPrinter(QStringLiteral("Laser")));
}

}  // namespace
