// Fuzz target of the installation config reader. Any bytes read as the file give a value for
// every look-up. Around the bytes as the body of a file, a key of the body (or "apikey") is
// planted in [Service] before the body and again after it, the second time with a value in
// double quotes: the look-up gives that value literally, whatever the body holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "settings/InstallationConfig.h"

using settings::InstallationConfig;

namespace {

[[noreturn]] void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

void check(bool holds, const char* what, const QString& detail) {
    if (!holds) {
        fail(what, detail);
    }
}

// A key as the reader takes it from a line: not empty, without blanks around it, no "=" or
// line break in it, and not read as a comment.
bool isPlainKey(QStringView key) {
    return !key.isEmpty() && key.trimmed() == key && !key.contains(u'=') && !key.contains(u'\n') &&
           !key.startsWith(u';') && !key.startsWith(u'#');
}

// The key and the raw value text of the body's last key=value line with a plain key;
// "apikey" and the whole body otherwise. The value loses its double quotes and line breaks,
// so that it can stand in quotes on one line.
std::pair<QString, QString> plantedKeyAndValue(const QString& body) {
    QString key = QStringLiteral("apikey");
    QString value = body;
    for (const QStringView line : QStringView(body).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && isPlainKey(line.first(equals).trimmed())) {
            key = line.first(equals).trimmed().toString();
            value = line.sliced(equals + 1).toString();
        }
    }
    value.remove(u'"');
    value.remove(u'\n');
    return {key, value};
}

// Every look-up of the file's values gives a usable value.
void checkLookUps(const InstallationConfig::Snapshot& config, const QString& text) {
    for (const char* code : {"11", "12", "14"}) {
        check(config.serviceUrl(QString::fromLatin1(code)).endsWith(u'/'),
              "a service URL without a final slash", text);
    }
    check(!config.dataFolder().isEmpty(), "an empty data folder", text);
    for (int port = 1; port <= 16; ++port) {
        check(!config.serialDevice(port).isEmpty(), "a serial port without a device", text);
    }
    check(config.apiKey() == config.serviceValue(u"apikey"), "the API key differs", text);
    check(config.caFile() == config.serviceValue(u"cafile"), "the CA file differs", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkLookUps(InstallationConfig::Snapshot::fromText(body), body);

    const auto [key, value] = plantedKeyAndValue(body);
    const QString text =
        QStringLiteral("[Service]\n%1=first value\n%2\n[Service]\n%1=\"%3\" ; last\n")
            .arg(key, body, value);
    const auto config = InstallationConfig::Snapshot::fromText(text);
    checkLookUps(config, text);
    check(config.serviceValue(key) == value, "the last value in quotes did not come back", text);
    return 0;
}
