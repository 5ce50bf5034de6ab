#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// What lies at a key file's place. Only a file that is there and plainly not a key is
// damaged; a read that fails (no right, no descriptor left, an I/O error) says nothing about
// the file, which then stays as it is.
struct KeyFileState {
    enum class Kind { Valid, Missing, Damaged, Unreadable };
    Kind kind = Kind::Unreadable;
    QByteArray secret;  // when Valid
};

// A secret key of keySize bytes kept in a file only its owner may read.
class KeyFile {
public:
    KeyFile(QString path, qsizetype keySize);

    // Reads the key without changing anything; a link in the key's place is not followed.
    KeyFileState read() const;

    // The key: the existing one, else a new one from newKey put in place whole. A missing key
    // file is created from a complete temporary file so that of two instances creating it at
    // once one wins and the other reads the winner's key. A damaged file is replaced the same
    // way, under the folder's lock; an unreadable one is left alone. Nullopt when no key can be
    // read or placed. The folder must exist.
    std::optional<QByteArray> obtain(
        const std::function<std::optional<QByteArray>()>& newKey) const;

private:
    QString m_path;
    qsizetype m_keySize;
};

}  // namespace platform
