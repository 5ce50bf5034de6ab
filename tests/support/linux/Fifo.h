#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QString>

namespace testsupport {

// A FIFO at path, as a local user may put one in a file's place; false when none could be made.
inline bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

}  // namespace testsupport
