#include "platform/KeyFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace platform {

namespace {

KeyFileState readKey(const QByteArray& path, qsizetype keySize) {
    using Kind = KeyFileState::Kind;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return {errno == ENOENT ? Kind::Missing : Kind::Unreadable, {}};
    }
    QByteArray content(keySize + 1, '\0');
    qsizetype done = 0;
    bool failed = false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        failed = true;
    }
    while (!failed && done < content.size()) {
        const ssize_t n = ::read(fd, content.data() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        failed = n < 0;
        if (n <= 0) {
            break;
        }
        done += n;
    }
    ::close(fd);
    if (failed) {
        return {Kind::Unreadable, {}};
    }
    if (done != keySize) {
        return {Kind::Damaged, {}};
    }
    content.truncate(keySize);
    return {Kind::Valid, content};
}

// The complete key in a new temporary file beside the key file (mode 0600); its path, or ""
// on failure.
QByteArray writeTemporaryKey(const QByteArray& keyFile, const QByteArray& secret) {
    QByteArray name = keyFile + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, secret.constData(), size_t(secret.size())) == secret.size() &&
                         ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        ::unlink(name.constData());
        return {};
    }
    return name;
}

// Holds the key folder's lock: two instances never replace a damaged key at the same time.
class FolderLock {
public:
    explicit FolderLock(const QByteArray& folder)
        : m_fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
    }
    ~FolderLock() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool locked() const { return m_locked; }

private:
    int m_fd;
    bool m_locked = false;
};

// Puts the complete temporary file in the key's place: linked when there is none (the first
// of two instances wins), renamed over a damaged one. False unless it or another key is there.
bool placeKey(const QByteArray& temporary, const QByteArray& target, KeyFileState::Kind now) {
    const bool placed = now == KeyFileState::Kind::Missing
                            ? ::link(temporary.constData(), target.constData()) == 0
                            : ::rename(temporary.constData(), target.constData()) == 0;
    const int placeError = placed ? 0 : errno;
    ::unlink(temporary.constData());
    return placed || placeError == EEXIST;
}

}  // namespace

KeyFile::KeyFile(QString path, qsizetype keySize) : m_path(std::move(path)), m_keySize(keySize) {}

KeyFileState KeyFile::read() const {
    return readKey(QFile::encodeName(m_path), m_keySize);
}

std::optional<QByteArray> KeyFile::obtain(
    const std::function<std::optional<QByteArray>()>& newKey) const {
    using Kind = KeyFileState::Kind;
    KeyFileState state = read();
    if (state.kind == Kind::Valid) {
        return state.secret;
    }
    if (state.kind == Kind::Unreadable) {
        return std::nullopt;
    }
    const FolderLock lock(QFile::encodeName(QFileInfo(m_path).absolutePath()));
    state = read();  // another instance may have put a key in place meanwhile
    if (!lock.locked() || state.kind == Kind::Unreadable) {
        return std::nullopt;
    }
    if (state.kind == Kind::Valid) {
        return state.secret;
    }
    const std::optional<QByteArray> secret = newKey();
    if (!secret || secret->size() != m_keySize) {
        return std::nullopt;
    }
    const QByteArray target = QFile::encodeName(m_path);
    const QByteArray temporary = writeTemporaryKey(target, *secret);
    if (temporary.isEmpty() || !placeKey(temporary, target, state.kind)) {
        return std::nullopt;
    }
    state = read();  // ours, or the one that won the race
    return state.kind == Kind::Valid ? std::optional<QByteArray>(state.secret) : std::nullopt;
}

}  // namespace platform
