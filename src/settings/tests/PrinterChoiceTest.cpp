// The "printer" setting's text read as a choice of printer: the one parser, every form of value.

#include "settings/PrinterChoice.h"

#include <gtest/gtest.h>

#include <QString>
#include <ostream>

namespace {

using Kind = settings::PrinterChoice::Kind;

struct ChoiceCase {
    friend void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << '"' << c.setting << '"'; }

    const char* setting;
    Kind kind;
    int port;
};

class PrinterChoiceParse : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PrinterChoiceParse, ReadsTheKindAndThePortAndKeepsTheText) {
    const QString text = QString::fromUtf8(GetParam().setting);
    const settings::PrinterChoice choice = settings::PrinterChoice::parse(text);
    EXPECT_EQ(choice.kind(), GetParam().kind);
    EXPECT_EQ(choice.port(), GetParam().port);
    EXPECT_EQ(choice.text(), text);
    EXPECT_EQ(choice.choosesPrinter(), GetParam().kind != Kind::None);
}

// Empty: no printer; any other text without the mark names a queue, blanks included.
INSTANTIATE_TEST_SUITE_P(NoneOrQueue, PrinterChoiceParse,
                         ::testing::Values(ChoiceCase{"", Kind::None, 0},
                                           ChoiceCase{" ", Kind::PrintQueue, 0},
                                           ChoiceCase{"Laser", Kind::PrintQueue, 0},
                                           ChoiceCase{"Bon_Drucker-2", Kind::PrintQueue, 0},
                                           ChoiceCase{"a2 micro an com3", Kind::PrintQueue, 0},
                                           ChoiceCase{"A2 Micro an Com3", Kind::PrintQueue, 0},
                                           ChoiceCase{"A2 Micro COM3", Kind::PrintQueue, 0},
                                           ChoiceCase{"Küchen-Drucker", Kind::PrintQueue, 0}));

// The mark, then the port read as a leading decimal number of what follows it.
INSTANTIATE_TEST_SUITE_P(
    SerialPort, PrinterChoiceParse,
    ::testing::Values(ChoiceCase{"A2 Micro an COM7", Kind::SerialPort, 7},
                      ChoiceCase{"A2 Micro an COM12", Kind::SerialPort, 12},
                      ChoiceCase{"A2 Micro an COM 3", Kind::SerialPort, 3},
                      ChoiceCase{"A2 Micro an COM1 6", Kind::SerialPort, 16},
                      ChoiceCase{"A2 Micro an COM4 (Kasse)", Kind::SerialPort, 4},
                      ChoiceCase{"A2 Micro an COM2.6", Kind::SerialPort, 3},
                      ChoiceCase{"A2 Micro an COM1e1", Kind::SerialPort, 10},
                      ChoiceCase{"A2 Micro an COM", Kind::SerialPort, 0},
                      ChoiceCase{"A2 Micro an COMx", Kind::SerialPort, 0},
                      ChoiceCase{"A2 Micro an COM-2", Kind::SerialPort, 0},
                      ChoiceCase{"A2 Micro an COM99999999999", Kind::SerialPort, 0}));

// The mark counts anywhere; the port is still read from the 16th character on.
INSTANTIATE_TEST_SUITE_P(MarkElsewhere, PrinterChoiceParse,
                         ::testing::Values(ChoiceCase{"Bon: A2 Micro an COM3", Kind::SerialPort, 0},
                                           ChoiceCase{"ABCDEFGHIJKLMNO5 A2 Micro an COM3",
                                                      Kind::SerialPort, 5}));

TEST(PrinterChoiceSerialPort, IsTheMarkAndThePortAndParsesBackToItself) {
    for (const int port : {1, 3, 16}) {
        const settings::PrinterChoice offered = settings::PrinterChoice::serialPort(port);
        EXPECT_EQ(offered.text(), QStringLiteral("A2 Micro an COM") + QString::number(port));
        EXPECT_EQ(offered.kind(), Kind::SerialPort);
        EXPECT_EQ(offered.port(), port);
        EXPECT_EQ(settings::PrinterChoice::parse(offered.text()), offered);
    }
}

TEST(PrinterChoiceNone, IsWhatNoSettingChooses) {
    const settings::PrinterChoice none;
    EXPECT_FALSE(none.choosesPrinter());
    EXPECT_EQ(none, settings::PrinterChoice::parse(QString()));
    EXPECT_TRUE(none.text().isEmpty());
}

}  // namespace
