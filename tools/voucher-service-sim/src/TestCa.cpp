#include "src/TestCa.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <vector>

namespace sim {

namespace {

constexpr long kDay = 24L * 60 * 60;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test CA: ") + what);
    }
}

KeyPtr makeKey() {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "key generation failed");
    return key;
}

void setRandomSerial(X509* cert) {
    unsigned char bytes[16];
    check(RAND_bytes(bytes, sizeof bytes) == 1, "no random serial");
    bytes[0] &= 0x7F;  // positive
    BIGNUM* bn = BN_bin2bn(bytes, sizeof bytes, nullptr);
    check(bn != nullptr && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert)) != nullptr,
          "serial not set");
    BN_free(bn);
}

void setCommonName(X509_NAME* name, const std::string& commonName) {
    check(X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>("Vendaria Test"), -1,
                                     -1, 0) == 1,
          "name not set");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                     -1, 0) == 1,
          "name not set");
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr && X509_add_ext(cert, ext, -1) == 1, "extension not added");
    X509_EXTENSION_free(ext);
}

struct Validity {
    long notBefore;
    long notAfter;
};

// Builds and signs one certificate; issuer == nullptr makes it self-signed.
X509Ptr makeCertificate(EVP_PKEY* key, const std::string& commonName, const KeyPair* issuer,
                        Validity validity, const std::vector<std::pair<int, const char*>>& exts) {
    X509Ptr cert(X509_new());
    check(cert != nullptr, "no certificate");
    X509_set_version(cert.get(), 2);
    setRandomSerial(cert.get());
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), validity.notBefore);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), validity.notAfter);
    check(X509_set_pubkey(cert.get(), key) == 1, "public key not set");
    setCommonName(X509_get_subject_name(cert.get()), commonName);
    X509* issuerCert = issuer ? issuer->cert.get() : cert.get();
    check(X509_set_issuer_name(cert.get(), X509_get_subject_name(issuerCert)) == 1,
          "issuer not set");
    for (const auto& [nid, value] : exts) {
        addExtension(cert.get(), issuerCert, nid, value);
    }
    EVP_PKEY* signingKey = issuer ? issuer->key.get() : key;
    check(X509_sign(cert.get(), signingKey, EVP_sha256()) > 0, "signing failed");
    return cert;
}

KeyPair makeCa(const std::string& commonName) {
    KeyPair ca;
    ca.key = makeKey();
    ca.cert = makeCertificate(ca.key.get(), commonName, nullptr, {-kDay, 30 * kDay},
                              {{NID_basic_constraints, "critical,CA:TRUE"},
                               {NID_key_usage, "critical,keyCertSign,cRLSign"},
                               {NID_subject_key_identifier, "hash"}});
    return ca;
}

KeyPair makeServer(const KeyPair& issuer, const char* altNames, Validity validity) {
    KeyPair server;
    server.key = makeKey();
    server.cert = makeCertificate(server.key.get(), "Vendaria Simulator", &issuer, validity,
                                  {{NID_basic_constraints, "critical,CA:FALSE"},
                                   {NID_key_usage, "critical,digitalSignature"},
                                   {NID_ext_key_usage, "serverAuth"},
                                   {NID_subject_alt_name, altNames},
                                   {NID_subject_key_identifier, "hash"},
                                   {NID_authority_key_identifier, "keyid:always"}});
    return server;
}

}  // namespace

std::string certificatePem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    check(bio != nullptr && PEM_write_bio_X509(bio, cert) == 1, "PEM not written");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

TestCa::TestCa() : m_ca(makeCa("Vendaria Simulator Test CA")) {}

KeyPair TestCa::serverCertificate(CertificateVariant variant) const {
    constexpr const char* rightNames = "DNS:localhost,IP:127.0.0.1";
    constexpr Validity current{-kDay, 30 * kDay};
    switch (variant) {
        case CertificateVariant::WrongHost:
            return makeServer(m_ca, "DNS:wrong-host.invalid", current);
        case CertificateVariant::Expired:
            return makeServer(m_ca, rightNames, {-30 * kDay, -kDay});
        case CertificateVariant::OtherCa: {
            const KeyPair stranger = makeCa("Unbekannte Zertifizierungsstelle");
            return makeServer(stranger, rightNames, current);
        }
        case CertificateVariant::Valid:
            break;
    }
    return makeServer(m_ca, rightNames, current);
}

std::string TestCa::caPem() const {
    return certificatePem(m_ca.cert.get());
}

}  // namespace sim
