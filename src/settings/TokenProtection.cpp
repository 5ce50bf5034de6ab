#include "settings/TokenProtection.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>

#include "platform/FileAccess.h"
#include "platform/KeyFile.h"
#include "platform/MachineId.h"

namespace settings {

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
constexpr QStringView kMarker = u"vprot1:";

using Key = QByteArray;

QString keyFolder(const platform::SettingsLocations& where) {
    return where.userConfigDir + QStringLiteral("/Vendaria");
}

QString keyFilePath(const platform::SettingsLocations& where) {
    return keyFolder(where) + QStringLiteral("/token.key");
}

QByteArray scopeLabel(ProtectionScope scope) {
    return scope == ProtectionScope::User ? QByteArrayLiteral("vendaria-token-user-v1")
                                          : QByteArrayLiteral("vendaria-token-machine-v1");
}

std::optional<Key> hkdf(const QByteArray& secret, const QByteArray& salt, const QByteArray& info) {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr), EVP_PKEY_CTX_free);
    Key key(kKeySize, '\0');
    size_t length = kKeySize;
    const auto bytes = [](const QByteArray& b) {
        return reinterpret_cast<const unsigned char*>(b.constData());
    };
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_hkdf_md(ctx.get(), EVP_sha256()) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_salt(ctx.get(), bytes(salt), int(salt.size())) <= 0 ||
        EVP_PKEY_CTX_set1_hkdf_key(ctx.get(), bytes(secret), int(secret.size())) <= 0 ||
        EVP_PKEY_CTX_add1_hkdf_info(ctx.get(), bytes(info), int(info.size())) <= 0 ||
        EVP_PKEY_derive(ctx.get(), reinterpret_cast<unsigned char*>(key.data()), &length) <= 0 ||
        length != kKeySize) {
        return std::nullopt;
    }
    return key;
}

// The machine id never reaches HKDF empty, so a machine without one still gets a key
// (then not bound to the machine).
QByteArray machineSecret(const platform::SettingsLocations& where) {
    return QByteArrayLiteral("machine:") + platform::readMachineId(where.machineIdFile);
}

platform::KeyFile keyFile(const platform::SettingsLocations& where) {
    return platform::KeyFile(keyFilePath(where), kKeySize);
}

std::optional<QByteArray> randomKey() {
    QByteArray secret(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(secret.data()), kKeySize) != 1) {
        return std::nullopt;
    }
    return secret;
}

std::optional<Key> deriveKey(const platform::SettingsLocations& where, ProtectionScope scope,
                             bool createUserKey) {
    const QByteArray machine = machineSecret(where);
    if (scope == ProtectionScope::Machine) {
        return hkdf(machine, scopeLabel(scope), scopeLabel(scope));
    }
    std::optional<QByteArray> userSecret;
    if (createUserKey) {
        if (platform::makePrivateFolder(keyFolder(where))) {
            userSecret = keyFile(where).obtain(randomKey);
        }
    } else if (platform::KeyFileState state = keyFile(where).read();
               state.kind == platform::KeyFileState::Kind::Valid) {
        userSecret = state.secret;
    }
    if (!userSecret) {
        return std::nullopt;
    }
    return hkdf(*userSecret, machine, scopeLabel(scope));
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<QByteArray> seal(const Key& key, const QByteArray& plain, const QByteArray& aad) {
    QByteArray sealed(kNonceSize + plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    if (RAND_bytes(out, kNonceSize) != 1) {
        return std::nullopt;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int final = 0;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, keyBytes, out) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(aad.constData()),
                          int(aad.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out + kNonceSize, &length,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + kNonceSize + length, &final) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                            out + kNonceSize + plain.size()) != 1) {
        return std::nullopt;
    }
    return sealed;
}

std::optional<QByteArray> unseal(const Key& key, const QByteArray& sealed, const QByteArray& aad) {
    if (sealed.size() < kNonceSize + kTagSize) {
        return std::nullopt;
    }
    const qsizetype cipherSize = sealed.size() - kNonceSize - kTagSize;
    QByteArray plain(cipherSize, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray tag = sealed.right(kTagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int final = 0;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, keyBytes, in) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(aad.constData()),
                          int(aad.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                          in + kNonceSize, int(cipherSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                            &final) != 1) {
        return std::nullopt;
    }
    return plain;
}

constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

TokenProtection::TokenProtection(platform::SettingsLocations locations)
    : m_locations(std::move(locations)) {}

QString TokenProtection::marker() {
    return kMarker.toString();
}

bool TokenProtection::isProtected(QStringView stored) {
    return stored.startsWith(kMarker);
}

std::optional<QString> TokenProtection::protect(const QString& plainText,
                                                ProtectionScope scope) const {
    const std::optional<Key> key = deriveKey(m_locations, scope, true);
    if (!key) {
        return std::nullopt;
    }
    const std::optional<QByteArray> sealed = seal(*key, plainText.toUtf8(), scopeLabel(scope));
    if (!sealed) {
        return std::nullopt;
    }
    return kMarker.toString() + QString::fromLatin1(sealed->toBase64(kBase64));
}

QString TokenProtection::unprotect(const QString& stored, ProtectionScope scope) const {
    if (!isProtected(stored)) {
        return stored;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.sliced(kMarker.size()).toLatin1(),
                                       kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return {};
    }
    const std::optional<Key> key = deriveKey(m_locations, scope, false);
    if (!key) {
        return {};
    }
    const std::optional<QByteArray> plain = unseal(*key, *decoded, scopeLabel(scope));
    return plain ? QString::fromUtf8(*plain) : QString();
}

}  // namespace settings
