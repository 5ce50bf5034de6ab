#include "settings/PrinterSetting.h"

#include <QRegularExpression>
#include <cmath>

namespace settings {

bool choosesNoPrinter(const QString& printerSetting) {
    return printerSetting.isEmpty();
}

QString noPrinterText() {
    return QStringLiteral(
        "Es ist kein Drucker für Belege eingestellt: es wird kein Beleg "
        "gedruckt.");
}

QString serialPrinterMark() {
    return QStringLiteral("A2 Micro an COM");
}

QString serialPrinterSetting(int port) {
    return serialPrinterMark() + QString::number(port);
}

bool isSerialPrinter(const QString& printerSetting) {
    return printerSetting.contains(serialPrinterMark());
}

int serialPortNumber(const QString& printerSetting) {
    static const QRegularExpression leadingNumber(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
    QString text = printerSetting.mid(serialPrinterMark().size());
    text.remove(QRegularExpression(QStringLiteral("[ \t\n]")));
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

}  // namespace settings
