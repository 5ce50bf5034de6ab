/*
 * Checks the parts of the shell that can be tried without opening a window: the walking dot, the
 * texts it is drawn into, the keep-alive counter, the about text and the number read from a system
 * code. DotAnimation and KeepAlive carry state from call to call, so their tests make a fresh
 * object and count the calls. The text and index functions get all they need as arguments and are
 * compared with fixed results, partly through tables of cases.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "shell/AboutBox.h"
#include "shell/DotAnimation.h"
#include "shell/KeepAlive.h"
#include "shell/LogoArea.h"

namespace {

using namespace shell;

TEST(DotAnimation, StepsRunZeroToFourAndStartAgain) {
    DotAnimation dots;
    QList<int> steps;
    // Twelve calls cover two full rounds of five and the start of a third, so a missing wrap or a
    // skipped zero would show in the list.
    for (int i = 0; i < 12; ++i) {
        steps.append(dots.nextStep());
    }
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1}));
}

TEST(DotAnimation, ProcessingTextPutsTheDotOnTheSecondLine) {
    EXPECT_EQ(processingText(0), QStringLiteral("Daten werden verarbeitet\r\n."));
    EXPECT_EQ(processingText(3), QStringLiteral("Daten werden verarbeitet\r\n   ."));
}

struct ConnectCase {
    const char* current;
    int step;
    const char* expected;
};

// GoogleTest finds this overload through the namespace of ConnectCase, so both have to stay in the
// same one. Without it a failing case would be reported as a dump of bytes.
void PrintTo(const ConnectCase& c, std::ostream* out) {
    *out << '"' << c.current << "\" step " << c.step;
}

class ConnectingText : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectingText, KeepsTheFirstLineAndDrawsTheDot) {
    EXPECT_EQ(connectingText(QString::fromUtf8(GetParam().current), GetParam().step),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConnectingText,
    ::testing::Values(ConnectCase{"Verbindung zum Vendaria Portal wird hergestellt.\r\n", 0,
                                  "Verbindung zum Vendaria Portal wird hergestellt.\r\n."},
                      ConnectCase{"Verbindung zum Vendaria Portal wird hergestellt.\r\n  .", 4,
                                  "Verbindung zum Vendaria Portal wird hergestellt.\r\n    ."},
                      // Only the first line survives, whatever follows.
                      ConnectCase{"A\r\nB\r\nC", 1, "A\r\n ."},
                      // A bare line feed counts as well.
                      ConnectCase{"A\nB", 2, "A\n  ."},
                      // Without a line feed nothing of the text remains.
                      ConnectCase{"Verbindung", 2, "  ."}, ConnectCase{"", 0, "."}));

TEST(KeepAlive, PingsOnTheTwoHundredFortyFirstTickAndCountsAgain) {
    int pings = 0;
    KeepAlive keepAlive([&pings] { ++pings; });
    for (int tick = 1; tick <= 240; ++tick) {
        keepAlive.tick();
    }
    EXPECT_EQ(pings, 0);
    EXPECT_EQ(keepAlive.count(), 240);
    keepAlive.tick();
    EXPECT_EQ(pings, 1);
    EXPECT_EQ(keepAlive.count(), 0);
    // The tick that pings leaves the count at 0 and is not counted itself, so the next ping again
    // takes 241 ticks: 240 to fill the count and one to fire.
    for (int tick = 1; tick <= 241; ++tick) {
        keepAlive.tick();
    }
    EXPECT_EQ(pings, 2);
}

TEST(aboutText, FirstLineCarriesNameBlanksAndVersion) {
    const QStringList lines = aboutText({1, 5, 0}, true).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), QStringLiteral("Vendaria Retailer App") +
                                 QString(39, QLatin1Char(' ')) + QStringLiteral("Ver. 1.5.0"));
    // "Ver. 2.10.7" has 11 characters, so the last 13 also take in two of the blanks before it.
    EXPECT_EQ(aboutText({2, 10, 7}, true).split(QStringLiteral("\r\n")).first().right(13),
              QStringLiteral("  Ver. 2.10.7"));
}

TEST(aboutText, LinesInOrderWithTheSettingsHintLast) {
    const QStringList lines = aboutText({1, 5, 0}, true).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_FALSE(lines[2].isEmpty());
    EXPECT_FALSE(lines[3].isEmpty());
    EXPECT_FALSE(lines[4].isEmpty());
    EXPECT_TRUE(lines[5].isEmpty());
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Telefon")));
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("E-Mail")));
    EXPECT_TRUE(lines[8].isEmpty());
    EXPECT_EQ(lines[9], QStringLiteral("Für das Einstellungsfenster [Strg] + [E] drücken."));
}

TEST(aboutText, WithoutHintEndsWithTheLineBreakAfterTheMailLine) {
    const QString text = aboutText({1, 5, 0}, false);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // split() keeps empty parts, so the closing line break adds an empty ninth entry at index 8.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines[7].startsWith(QStringLiteral("E-Mail")));
    EXPECT_TRUE(lines[8].isEmpty());
    EXPECT_FALSE(text.contains(QStringLiteral("[Strg]")));
}

struct IndexCase {
    const char* code;
    int index;
};

void PrintTo(const IndexCase& c, std::ostream* out) {
    *out << '"' << c.code << "\" -> " << c.index;
}

class LogoIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(LogoIndex, IsTheLeadingWholeNumber) {
    EXPECT_EQ(logoIndexOf(QString::fromUtf8(GetParam().code)), GetParam().index);
}

// "011" is read as decimal 11, not octal 9; " 1 2" gives 12 because blanks are skipped; "13x"
// stops at the letter. Without digits the index is 0, and so it is for "99999999999", which does
// not fit a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Table, LogoIndex,
                         ::testing::Values(IndexCase{"", 0}, IndexCase{"11", 11},
                                           IndexCase{"12", 12}, IndexCase{"14", 14},
                                           IndexCase{"011", 11}, IndexCase{" 1 2", 12},
                                           IndexCase{"13x", 13}, IndexCase{"ab", 0},
                                           IndexCase{"-", 0}, IndexCase{"99999999999", 0}));

}  // namespace
