// The booking reference as a plain file name on the desktop.

#include "receipts/DesktopFileName.h"

#include <gtest/gtest.h>

namespace {

// One reference and the file name expected for it. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits and underscores.
struct NameCase {
    // GoogleTest finds this through argument-dependent lookup and shows the case's name instead of
    // the struct's raw bytes.
    friend void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

    const char* name;
    QString reference;
    QString fileName;
};

class DesktopFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DesktopFileNameTest, MakesAPlainFileName) {
    EXPECT_EQ(receipts::desktopFileName(GetParam().reference), GetParam().fileName);
}

// 200 bytes in UTF-8, the longest stem kept before ".pdf". In the surrogate case below, 1 + 49 * 4
// = 197 bytes fit, while a fiftieth character would make 201.
const QString kLongest = QString(200, u'A');

// The literal with \x7f is split in two because the d after it would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    References, DesktopFileNameTest,
    ::testing::Values(
        NameCase{"Plain", QStringLiteral("ABC123"), QStringLiteral("ABC123.pdf")},
        NameCase{"Slash", QStringLiteral("../etc/passwd"), QStringLiteral(".._etc_passwd.pdf")},
        NameCase{"Backslash", QStringLiteral("a\\b"), QStringLiteral("a_b.pdf")},
        NameCase{"ControlCharacters",
                 QStringLiteral("a\nb\tc\x7f"
                                "d"),
                 QStringLiteral("a_b_c_d.pdf")},
        NameCase{"Point", QStringLiteral("."), QStringLiteral("Beleg.pdf")},
        NameCase{"TwoPoints", QStringLiteral(".."), QStringLiteral("Beleg.pdf")},
        NameCase{"Empty", QString(), QStringLiteral("Beleg.pdf")},
        NameCase{"BlanksAndUmlautsStay", QStringLiteral("Bon Nr. 5 für Jörg"),
                 QStringLiteral("Bon Nr. 5 für Jörg.pdf")},
        NameCase{"LongestKept", kLongest, kLongest + QStringLiteral(".pdf")},
        NameCase{"TooLongIsCut", kLongest + QStringLiteral("B"), kLongest + QStringLiteral(".pdf")},
        // Two bytes each in UTF-8: 100 fit.
        NameCase{"CutByBytes", QString(150, u'ü'), QString(100, u'ü') + QStringLiteral(".pdf")},
        // Four bytes each: a pair of surrogates is never split.
        NameCase{"CutKeepsCharactersWhole",
                 QStringLiteral("x") + QString::fromUtf8("\xf0\x9f\x98\x80").repeated(60),
                 QStringLiteral("x") + QString::fromUtf8("\xf0\x9f\x98\x80").repeated(49) +
                     QStringLiteral(".pdf")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
