#include "service/TempFile.h"

#include <QDir>
#include <QTemporaryFile>

namespace service {

QString tempFile() {
    return tempFileIn(QDir::tempPath());
}

QString tempFileIn(const QString& folder) {
    QTemporaryFile file(folder + QStringLiteral("/VenXXXXXX.tmp"));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

}  // namespace service
