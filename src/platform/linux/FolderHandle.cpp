#include "platform/FolderHandle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace platform {

namespace {

bool isRegularEntry(int folder, const char* name) {
    struct stat info {};
    return ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FolderHandle::FolderHandle(const QString& path)
    : m_handle(::open(QFile::encodeName(path).constData(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}

FolderHandle::~FolderHandle() {
    if (m_handle >= 0) {
        ::close(m_handle);
    }
}

QStringList FolderHandle::regularFileNames() const {
    QStringList names;
    // The listing reads through a descriptor of its own, which closedir closes.
    const int listing =
        m_handle < 0 ? -1 : ::openat(m_handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return names;
    }
    while (const dirent* entry = ::readdir(entries)) {
        if (isRegularEntry(m_handle, entry->d_name)) {
            names.append(QFile::decodeName(entry->d_name));
        }
    }
    ::closedir(entries);
    return names;
}

bool FolderHandle::removeRegularFile(const QString& name) const {
    const QByteArray entry = QFile::encodeName(name);
    // A name is one entry of this folder, never a path into another one.
    if (m_handle < 0 || entry.isEmpty() || entry.contains('/') ||
        !isRegularEntry(m_handle, entry.constData())) {
        return false;
    }
    // Should the file be swapped for a link meanwhile, the link itself goes, never its target.
    return ::unlinkat(m_handle, entry.constData(), 0) == 0;
}

}  // namespace platform
