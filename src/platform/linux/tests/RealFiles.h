#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QString>

// Looking at real files as the system sees them.

inline QByteArray path(const QString& file) {
    return QFile::encodeName(file);
}

// Mode bits including set-group-id; -1 when nothing is there. Links are not followed.
inline int modeOf(const QString& file) {
    struct stat info {};
    return ::lstat(path(file).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

inline QByteArray contentOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the process umask for the lifetime of this object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};
