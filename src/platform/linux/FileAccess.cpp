#include "platform/FileAccess.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

namespace {

mode_t folderMode(Sharing sharing) {
    switch (sharing) {
        case Sharing::OwnerOnly:
            return 0700;
        case Sharing::GroupReads:
            return 0750;
        case Sharing::GroupWrites:
            return 0770;
        case Sharing::EveryoneReads:
            return 0755;
    }
    return 0700;
}

mode_t fileMode(Sharing sharing) {
    return folderMode(sharing) & 0666;
}

// Never through a link, never blocking on a FIFO, never taking a terminal.
constexpr int kSafeFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
constexpr int kWriteFlags = O_WRONLY | kSafeFlags;

// The descriptor when it is one of a regular file, else closed and -1.
int regularFileOnly(int fd) {
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Gives the open file exactly mode; closes it and gives -1 when that fails.
int withMode(int fd, mode_t mode) {
    if (fd >= 0 && ::fchmod(fd, mode) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A new file, made by this call alone, with mode; file is relative to the open folder.
int createFile(int folder, const QByteArray& file, int flags, mode_t mode) {
    return withMode(::openat(folder, file.constData(), flags | O_CREAT | O_EXCL, mode), mode);
}

// The existing regular file, else a new one with mode; a link, FIFO, device or folder in its
// place is never opened for writing. file is relative to the open folder (AT_FDCWD: the
// working folder).
int openOrCreate(int folder, const QByteArray& file, int flags, mode_t mode) {
    int fd = ::openat(folder, file.constData(), flags);
    if (fd < 0 && errno == ENOENT) {
        fd = createFile(folder, file, flags, mode);
        if (fd < 0 && errno == EEXIST) {
            fd = ::openat(folder, file.constData(), flags);  // created by someone else meanwhile
        }
    }
    return regularFileOnly(fd);
}

int openOrCreate(const QByteArray& file, int flags, mode_t mode) {
    return openOrCreate(AT_FDCWD, file, flags, mode);
}

// The folder itself, never a link in its place, as the handle of the *at() calls below it;
// -1 (errno set) when it cannot be opened.
int openFolder(const QString& folder) {
    return ::open(QFile::encodeName(folder).constData(),
                  O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The outcome of an open(at) that failed with errno.
FileForReading openFailure(int error) {
    using Status = FileForReading::Status;
    switch (error) {
        case ENOENT:
            return {Status::Missing, nullptr, {}};
        case ELOOP:
        case ENOTDIR:
            return {Status::NotRegular, nullptr, {}};
        default:
            return {Status::Failed, nullptr, QString::fromLocal8Bit(std::strerror(error))};
    }
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// Takes the exclusive lock that every writer of a line file or a rotated log holds while it
// appends, waiting at most wait for another writer to let it go. A writer holds it for one
// write, so it is tried again soon.
bool lockWithin(int fd, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void closeFile(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

// How far a log whose rotation cannot be done may grow: this many times its limit.
constexpr qint64 kOvershootFactor = 2;

// A rotated log opened for appending; locked when this writer holds its lock.
struct RotatedLogFile {
    int fd = -1;
    bool locked = false;
};

// Every writer of a rotated log takes an exclusive lock on the log file itself before it looks
// at the size, so that of two processes only one rotates, and each writes into the file that
// stands at the path. A lock held for longer than a write takes (by anyone who may open the
// file) costs the writer kLockWait at most: it then appends without rotating.
constexpr auto kLockWait = std::chrono::milliseconds(250);

// Whether the open file is still the one that stands at file (not rotated away meanwhile).
bool standsAt(int fd, const QByteArray& file) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(file.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The log at file, opened (created when missing) and, as far as it can be within kLockWait,
// locked while it stands at its place.
RotatedLogFile openRotatedLog(const QByteArray& file, mode_t mode) {
    constexpr int kAttempts = 8;
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    RotatedLogFile log;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        closeFile(log.fd);
        log.fd = openOrCreate(file, kWriteFlags | O_APPEND, mode);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (log.fd < 0 || !lockWithin(log.fd, std::max(left, std::chrono::milliseconds(0)))) {
            return {log.fd, false};
        }
        if (standsAt(log.fd, file)) {
            return {log.fd, true};
        }
    }
    return {log.fd, false};
}

// Appends the line to the locked file of size bytes and puts it on the disk; when that fails,
// the file is cut back to its size, so that no part of the line stays.
bool appendWholeLine(int fd, off_t size, const QByteArray& line) {
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1) {
        return false;
    }
    // A line left unfinished by a writer that died while writing keeps its bytes; it is ended
    // here, so that this line stands on its own and a reader skips only that one.
    const QByteArray bytes = last == '\n' ? line : '\n' + line;
    if (writeAll(fd, bytes) && ::fsync(fd) == 0) {
        return true;
    }
    if (::ftruncate(fd, size) == 0) {
        ::fsync(fd);
    }
    return false;
}

}  // namespace

bool makeFolder(const QString& folder, Sharing sharing) {
    const QFileInfo info(folder);
    if (info.isDir()) {
        return true;
    }
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    if (!QDir().mkpath(info.absolutePath()) || ::mkdir(path.constData(), 0700) != 0) {
        return QFileInfo(folder).isDir();  // made by someone else meanwhile, rights theirs
    }
    // A folder in a set-group-id folder inherits the bit and with it the group of its files.
    struct stat made {};
    if (::stat(path.constData(), &made) != 0) {
        return false;
    }
    return ::chmod(path.constData(), folderMode(sharing) | (made.st_mode & S_ISGID)) == 0;
}

bool makePrivateFolder(const QString& folder) {
    return QDir().mkpath(folder) &&
           ::chmod(QFile::encodeName(folder).constData(), folderMode(Sharing::OwnerOnly)) == 0;
}

bool makeFile(const QString& file, Sharing sharing) {
    const mode_t mode = fileMode(sharing);
    const int fd = withMode(openOrCreate(QFile::encodeName(file), kWriteFlags, mode), mode);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool appendToFile(const QString& path, const QByteArray& bytes, Sharing newFileSharing,
                  Durability durability) {
    const int fd =
        openOrCreate(QFile::encodeName(path), kWriteFlags | O_APPEND, fileMode(newFileSharing));
    if (fd < 0) {
        return false;
    }
    const bool written =
        writeAll(fd, bytes) && (durability == Durability::Buffered || ::fsync(fd) == 0);
    ::close(fd);
    return written;
}

bool appendLine(const QString& folder, const QString& name, const QByteArray& line,
                Sharing newFileSharing, std::chrono::milliseconds lockWait) {
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        return false;
    }
    const int at = openFolder(folder);
    if (at < 0) {
        return false;
    }
    const int fd = openOrCreate(at, QFile::encodeName(name), O_RDWR | O_APPEND | kSafeFlags,
                                fileMode(newFileSharing));
    ::close(at);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool written = lockWithin(fd, lockWait) && ::fstat(fd, &info) == 0 &&
                         appendWholeLine(fd, info.st_size, line);
    ::close(fd);  // lets go of the lock
    return written;
}

bool appendToRotatedFile(const QString& path, const QByteArray& bytes, Sharing newFileSharing,
                         qint64 limit) {
    const QByteArray file = QFile::encodeName(path);
    const mode_t mode = fileMode(newFileSharing);
    const RotatedLogFile log = openRotatedLog(file, mode);
    struct stat info {};
    if (log.fd < 0 || ::fstat(log.fd, &info) != 0) {
        closeFile(log.fd);
        return false;
    }
    bool written = false;
    if (info.st_size == 0 || info.st_size + bytes.size() <= limit) {
        written = writeAll(log.fd, bytes);
    } else if (log.locked && ::rename(file.constData(), (file + ".1").constData()) == 0) {
        // rename() moves the name itself: a link at the older log's place is replaced, never
        // followed. The new file is opened under the same rules; writers that waited for the
        // lock find the old one gone from its place and open the new one.
        written = appendToFile(path, bytes, newFileSharing);
    } else if (info.st_size + bytes.size() <= limit * kOvershootFactor) {
        written = writeAll(log.fd, bytes);  // not rotated this time: the log grows past its limit
    }
    closeFile(log.fd);  // releases the lock
    return written;
}

Readability readability(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return Readability::Readable;
    }
    return errno == ENOENT || errno == ENOTDIR ? Readability::Missing : Readability::Unreadable;
}

bool replaceFile(const QString& path, const QByteArray& bytes, Sharing sharing) {
    const QFileInfo info(path);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    // A name the reader skips: hidden, and without the file's own ending.
    QByteArray temporary =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written =
        ::fchmod(fd, fileMode(sharing)) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.constData(), file.constData()) == 0) {
        return true;
    }
    ::unlink(temporary.constData());
    return false;
}

bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

FileForReading openFileForReading(const QString& folder, const QString& name) {
    using Status = FileForReading::Status;
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        return {Status::Failed, nullptr, QStringLiteral("not a file name: ") + name};
    }
    const int folderFd = openFolder(folder);
    if (folderFd < 0) {
        return openFailure(errno);
    }
    const int fd = ::openat(folderFd, QFile::encodeName(name).constData(), O_RDONLY | kSafeFlags);
    const int openError = errno;
    ::close(folderFd);
    if (fd < 0) {
        return openFailure(openError);
    }
    if (regularFileOnly(fd) < 0) {
        return {Status::NotRegular, nullptr, {}};
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {Status::Failed, nullptr, file->errorString()};
    }
    return {Status::Opened, std::move(file), {}};
}

QByteArray readWholeFile(const QString& path) {
    const int fd = path.isEmpty() ? -1
                                  : regularFileOnly(::open(QFile::encodeName(path).constData(),
                                                           O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd < 0) {
        return {};
    }
    QByteArray bytes;
    char buffer[4096];
    bool failed = false;
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, count);
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            failed = true;  // a part of the file is no reading of it
            break;
        }
    }
    ::close(fd);
    return failed ? QByteArray() : bytes;
}

}  // namespace platform
