#pragma once

#include <QString>
#include <memory>

#include "transport/Http.h"

namespace Http {

// One trust store shared by the requests of a client, built again when the extra CA file
// changes (another path, size or modification time): loading the system's CAs costs more
// than a request. One thread only.
class TrustStoreCache {
public:
    // The store of the system's CAs and those of extraCaFile (empty: system CAs only).
    std::shared_ptr<const TrustStore> storeFor(const QString& extraCaFile);

private:
    std::shared_ptr<const TrustStore> m_store;
    QString m_key;
};

}  // namespace Http
