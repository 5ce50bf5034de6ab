#pragma once

#include <QString>
#include <optional>

#include "platform/SettingsLocations.h"

namespace settings {

// Protected form of a stored credential: the marker "vprot1:", then base64url of
// nonce (12 bytes) | AES-256-GCM ciphertext | tag (16 bytes).
// Machine scope: the key is derived (HKDF-SHA256) from the machine id, so the value is
// useless on another machine; on this one it is as secret as the file that holds it (the
// machine-wide store, which only the till users' group reads).
// User scope: the key is derived from a random 32-byte key file in the user's private
// config folder (<user config dir>/Vendaria/token.key, mode 0600) together with the
// machine id, so it needs both that user's file and this machine.
enum class ProtectionScope { User, Machine };

class TokenProtection {
public:
    explicit TokenProtection(platform::SettingsLocations locations);

    // The protected form; nullopt when no key is available (the user key file can be
    // neither read nor created) or encryption fails. Creates the user key file on first use.
    std::optional<QString> protect(const QString& plainText, ProtectionScope scope) const;
    // The plain text of a stored value: a value without the marker is returned unchanged;
    // a protected value that cannot be decrypted (other machine, other user, corrupt)
    // gives "". Never creates a key file.
    QString unprotect(const QString& stored, ProtectionScope scope) const;

    static bool isProtected(QStringView stored);
    static QString marker();

private:
    platform::SettingsLocations m_locations;
};

}  // namespace settings
