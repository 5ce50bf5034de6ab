#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

// Read, write and execute rights of owner, group and others of a file or folder in the usual
// octal notation (0640); -1 when it does not exist.
inline int FileMode(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return -1;
    }
    const int rights = static_cast<int>(info.permissions());
    return ((rights >> 12) & 07) << 6 | ((rights >> 4) & 07) << 3 | (rights & 07);
}

inline QByteArray FileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
    }
}
