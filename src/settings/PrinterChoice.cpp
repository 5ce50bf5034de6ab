#include "settings/PrinterChoice.h"

#include <QRegularExpression>
#include <cmath>

namespace settings {

namespace {

// The name of the serial thermal printer as it stands in the setting, before the port.
const QString kSerialMark = QStringLiteral("A2 Micro an COM");

int leadingPortNumber(const QString& setting) {
    static const QRegularExpression leadingNumber(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
    static const QRegularExpression blanks(QStringLiteral("[ \t\n]"));
    QString text = setting.mid(kSerialMark.size());
    text.remove(blanks);
    const QRegularExpressionMatch match = leadingNumber.match(text);
    if (!match.hasMatch()) {
        return 0;
    }
    const double value = match.captured()
                             .replace(QLatin1Char('d'), QLatin1Char('e'))
                             .replace(QLatin1Char('D'), QLatin1Char('e'))
                             .toDouble();
    return value >= 0 && value < 65536 ? int(std::lround(value)) : 0;
}

}  // namespace

PrinterChoice PrinterChoice::parse(const QString& setting) {
    if (setting.isEmpty()) {
        return {};
    }
    if (setting.contains(kSerialMark)) {
        return {Kind::SerialPort, setting, leadingPortNumber(setting)};
    }
    return {Kind::PrintQueue, setting, 0};
}

PrinterChoice PrinterChoice::serialPort(int port) {
    return {Kind::SerialPort, kSerialMark + QString::number(port), port};
}

QString noPrinterText() {
    return QStringLiteral(
        "Es ist kein Drucker für Belege eingestellt: es wird kein Beleg "
        "gedruckt.");
}

}  // namespace settings
