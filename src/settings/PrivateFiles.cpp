#include "settings/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace settings {

namespace {

bool makeFolder(const QString& folder, mode_t mode) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    return ::chmod(QFile::encodeName(folder).constData(), mode) == 0;
}

}  // namespace

bool MakePrivateFolder(const QString& folder) {
    return makeFolder(folder, 0700);
}

bool MakeSharedFolder(const QString& folder) {
    return QFileInfo(folder).isDir() || makeFolder(folder, 0755);
}

bool MakePrivateFile(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    const bool restricted = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return restricted;
}

}  // namespace settings
