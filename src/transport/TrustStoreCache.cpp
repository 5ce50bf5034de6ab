#include "transport/TrustStoreCache.h"

#include <QDateTime>
#include <QFileInfo>

namespace Http {

std::shared_ptr<const TrustStore> TrustStoreCache::storeFor(const QString& extraCaFile) {
    const QFileInfo file(extraCaFile);
    const QString key = extraCaFile.isEmpty()
                            ? QString()
                            : extraCaFile + u'|' + QString::number(file.size()) + u'|' +
                                  QString::number(file.lastModified().toMSecsSinceEpoch());
    if (!m_store || key != m_key) {
        m_store = std::make_shared<const TrustStore>(extraCaFile);
        m_key = key;
    }
    return m_store;
}

}  // namespace Http
