#include "service/RequestEncoding.h"

#include "generated/Version.h"
#include "money/Decimal.h"
#include "transport/Http.h"
#include "transport/Windows1252.h"

namespace service::RequestEncoding {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A character outside Windows-1252 would go out as "?" and start a query; braces could
// spell the "{token}" placeholder.
bool changesPath(QChar c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
        return false;  // the usual card number or transaction id, decided at once
    }
    static const QString special = QStringLiteral("/\\?#%{}");
    return special.contains(c) || c.isSpace() || c.category() == QChar::Other_Control ||
           !Windows1252::canEncode(QStringView(&c, 1));
}

}  // namespace

QString apiVersion() {
    return QString::number(Version::major) + QString::number(Version::minor) +
           QString::number(Version::revision) + QStringLiteral(".0");
}

QString amountText(double amount) {
    const QString shortest = QString::number(amount, 'g', 15);
    // Large and tiny amounts come without an exponent, as a plain decimal text.
    if (const auto plain = Decimal::parse(shortest)) {
        return plain->toString();
    }
    return shortest;
}

QString pathSegment(const QString& value) {
    if (value == QLatin1String(".") || value == QLatin1String("..")) {
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    }
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A surrogate pair is one character, outside Windows-1252: one replacement.
        const bool pair =
            value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        const QStringView c = QStringView(value).sliced(i, pair ? 2 : 1);
        if (changesPath(value[i])) {
            out += Http::urlEncode(c);
        } else {
            out += c;
        }
        i += pair ? 1 : 0;
    }
    return out;
}

// The path and one parameter per line.
QString requestLine(const QString& path, const JsonObject& params) {
    QString line = path;
    if (!params.isEmpty()) {
        line += kCrLf + Http::encodeParams(params).replace(QLatin1Char('&'), kCrLf);
    }
    return line;
}

}  // namespace service::RequestEncoding
