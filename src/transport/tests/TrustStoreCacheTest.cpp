// The trust store shared by a client's requests: kept while the extra CA file stays the same.

#include "transport/TrustStoreCache.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class TrustStoreCacheTest : public ::testing::Test {
protected:
    QString writeFile(const QString& name, const QByteArray& content) const {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    QTemporaryDir m_dir;
    Http::TrustStoreCache cache;
};

TEST_F(TrustStoreCacheTest, SystemCasAloneAreLoadedOnce) {
    const auto first = cache.storeFor(QString());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isUsable());
    EXPECT_EQ(cache.storeFor(QString()), first);
}

TEST_F(TrustStoreCacheTest, AnUnchangedFileKeepsItsStore) {
    const QString file = writeFile(QStringLiteral("ca.pem"), "no certificate\n");
    const auto first = cache.storeFor(file);
    EXPECT_FALSE(first->isUsable()) << "a file without a certificate";
    EXPECT_EQ(cache.storeFor(file), first);
}

TEST_F(TrustStoreCacheTest, AChangedFileIsReadAgain) {
    const QString file = writeFile(QStringLiteral("ca.pem"), "no certificate\n");
    const auto first = cache.storeFor(file);
    writeFile(QStringLiteral("ca.pem"), "still no certificate\n");
    EXPECT_NE(cache.storeFor(file), first);
}

TEST_F(TrustStoreCacheTest, AnotherFileOrNoneGetsItsOwnStore) {
    const QString one = writeFile(QStringLiteral("one.pem"), "x\n");
    const QString two = writeFile(QStringLiteral("two.pem"), "x\n");
    const auto first = cache.storeFor(one);
    const auto second = cache.storeFor(two);
    EXPECT_NE(second, first);
    const auto none = cache.storeFor(QString());
    EXPECT_NE(none, second);
    EXPECT_TRUE(none->isUsable());
}

}  // namespace
