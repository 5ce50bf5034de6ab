// The template of the installation config that the package installs: as shipped it changes
// no default; with its example lines switched on, each value lands in its own section.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "settings/InstallationConfig.h"

namespace {

using Snapshot = settings::InstallationConfig::Snapshot;

QString templateText() {
    QFile file(QStringLiteral(VENDARIA_CONFIG_TEMPLATE));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The template with every commented-out key line switched on.
QString examplesSwitchedOn() {
    // Multiline matching lets ^ stand at every line's start, not only the text's. The key must
    // follow the ";" directly and run up to "=" without a blank, so ";data=x" becomes "data=x"
    // while "; data=x" stays a comment.
    static const QRegularExpression commentedKey(QStringLiteral("^;(\\w+=)"),
                                                 QRegularExpression::MultilineOption);
    return templateText().replace(commentedKey, QStringLiteral("\\1"));
}

// One row of the test table. The value is read as text whatever its type, so a single comparison
// serves URLs, paths and numbers alike.
struct Lookup {
    const char* name;
    std::function<QString(const Snapshot&)> value;
    const char* example;  // what the template's example line gives
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failed parameter
// instead of its raw bytes.
void PrintTo(const Lookup& lookup, std::ostream* os) {
    *os << lookup.name;
}

class ConfigTemplate : public ::testing::TestWithParam<Lookup> {};

TEST_P(ConfigTemplate, AsShippedKeepsTheDefault) {
    // An unreadable template also comes back as "", which would equal the empty config below and
    // pass without testing anything.
    ASSERT_FALSE(templateText().isEmpty());
    EXPECT_EQ(GetParam().value(Snapshot::fromText(templateText())),
              GetParam().value(Snapshot::fromText(QString())));
}

TEST_P(ConfigTemplate, ItsExampleLineGivesTheDocumentedValue) {
    EXPECT_EQ(GetParam().value(Snapshot::fromText(examplesSwitchedOn())),
              QString::fromUtf8(GetParam().example));
}

// The code is both the key looked up and the test's name. The lambda keeps only the pointer, so
// code must outlive the call, as a string literal does.
Lookup url(const char* code, const char* example) {
    return {code, [code](const Snapshot& s) { return s.serviceUrl(QString::fromUtf8(code)); },
            example};
}

Lookup serial(int port, const char* name, const char* example) {
    return {name, [port](const Snapshot& s) { return s.serialDevice(port); }, example};
}

// The last argument names each test after its row. GoogleTest needs these names unique and free of
// blanks and punctuation, hence "journal_days" and "COM1".
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigTemplate,
    ::testing::Values(
        url("11", "https://demo-host/api/"), url("12", "https://client-one-host/api/"),
        url("14", "https://client-two-host/api/"),
        Lookup{"apikey", [](const Snapshot& s) { return s.apiKey(); },
               "0123456789abcdef0123456789abcdef"},
        Lookup{"cafile", [](const Snapshot& s) { return s.caFile(); }, "/etc/vendaria/ca.pem"},
        Lookup{"data", [](const Snapshot& s) { return s.dataFolder(); }, "/var/lib/vendaria"},
        Lookup{"journal_days", [](const Snapshot& s) { return QString::number(s.journalDays()); },
               "90"},
        serial(1, "COM1", "/dev/ttyS0"), serial(2, "COM2", "/dev/ttyUSB0"),
        serial(3, "COM3", "/dev/ttyS2")),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
