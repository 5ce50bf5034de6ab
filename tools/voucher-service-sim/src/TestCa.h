#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "sim/VoucherServiceSim.h"

namespace sim {

struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// A certificate and its private key.
struct KeyPair {
    X509Ptr cert;
    KeyPtr key;
};

// The simulator's own certificate authority, made fresh at every start (EC P-256 keys).
class TestCa {
public:
    TestCa();  // throws std::runtime_error when OpenSSL fails

    // A server certificate of the given variant; OtherCa is signed by a second, unpublished CA.
    KeyPair serverCertificate(CertificateVariant variant) const;
    std::string caPem() const;
    const KeyPair& ca() const { return m_ca; }

private:
    KeyPair m_ca;
};

std::string certificatePem(X509* cert);

}  // namespace sim
