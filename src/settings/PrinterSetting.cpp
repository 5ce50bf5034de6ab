#include "settings/PrinterSetting.h"

#include <QRegularExpression>
#include <cmath>

namespace settings {

QString SerialPrinterMark() {
    return QStringLiteral("A2 Micro an COM");
}

QString SerialPrinterSetting(int port) {
    return SerialPrinterMark() + QString::number(port);
}

bool IsSerialPrinter(const QString& printerSetting) {
    return printerSetting.contains(SerialPrinterMark());
}

int SerialPortNumber(const QString& printerSetting) {
    static const QRegularExpression leadingNumber(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?)"));
    QString text = printerSetting.mid(SerialPrinterMark().size());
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
