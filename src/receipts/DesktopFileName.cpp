#include "receipts/DesktopFileName.h"

namespace receipts {

namespace {

// Below the usual limit of 255 bytes for a file name, with room for the extension.
constexpr qsizetype kMaxNameBytes = 200;

bool isUnsafe(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
}

QString withoutUnsafeCharacters(const QString& reference) {
    QString name = reference;
    for (QChar& c : name) {
        if (isUnsafe(c)) {
            c = QLatin1Char('_');
        }
    }
    return name;
}

// The longest start of name, whole characters only, that takes at most maxBytes in UTF-8.
QString cutToBytes(const QString& name, qsizetype maxBytes) {
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < name.size()) {
        const qsizetype length = name[end].isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
        bytes += name.mid(end, length).toUtf8().size();
        if (bytes > maxBytes) {
            break;
        }
        end += length;
    }
    return name.left(end);
}

}  // namespace

QString desktopFileName(const QString& reference) {
    QString name = cutToBytes(withoutUnsafeCharacters(reference), kMaxNameBytes);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        name = QStringLiteral("Beleg");
    }
    return name + QStringLiteral(".pdf");
}

}  // namespace receipts
