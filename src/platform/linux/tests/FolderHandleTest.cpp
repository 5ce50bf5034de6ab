// The folder handle on real folders: what it lists and removes, and that it stays with the
// folder it opened.

#include "platform/FolderHandle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class FolderHandleTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/sub")));
        for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("sub/b.txt")}) {
            QFile file(folder() + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QFile outside(m_dir.filePath(QStringLiteral("outside.txt")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(outside.fileName(), folder() + QStringLiteral("/link.txt")));
    }
    QString folder() const { return m_dir.filePath(QStringLiteral("folder")); }

    QTemporaryDir m_dir;
};

TEST_F(FolderHandleTest, ListsOnlyRegularFiles) {
    const platform::FolderHandle handle(folder());
    ASSERT_TRUE(handle.isOpen());
    EXPECT_EQ(handle.regularFileNames(), QStringList{QStringLiteral("a.txt")});
    EXPECT_EQ(handle.regularFileNames(), QStringList{QStringLiteral("a.txt")}) << "listed anew";
}

TEST_F(FolderHandleTest, RemovesOnlyARegularFileOfItsOwn) {
    const platform::FolderHandle handle(folder());
    for (const char* name : {"link.txt", "sub", "sub/b.txt", "../outside.txt", "", "missing"}) {
        EXPECT_FALSE(handle.removeRegularFile(QString::fromUtf8(name))) << name;
    }
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/sub/b.txt")));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("outside.txt"))));
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/link.txt")).isSymLink());
    EXPECT_TRUE(handle.removeRegularFile(QStringLiteral("a.txt")));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/a.txt")));
}

TEST_F(FolderHandleTest, NeverOpensThroughALinkNorAFile) {
    const QString link = m_dir.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(folder(), link));
    EXPECT_FALSE(platform::FolderHandle(link).isOpen());
    EXPECT_FALSE(platform::FolderHandle(folder() + QStringLiteral("/a.txt")).isOpen());
    EXPECT_FALSE(platform::FolderHandle(m_dir.filePath(QStringLiteral("none"))).isOpen());
}

TEST_F(FolderHandleTest, StaysWithTheFolderItOpened) {
    const platform::FolderHandle handle(folder());
    const QString moved = m_dir.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(folder(), moved));
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile other(folder() + QStringLiteral("/a.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));

    EXPECT_TRUE(handle.removeRegularFile(QStringLiteral("a.txt")));
    EXPECT_FALSE(QFile::exists(moved + QStringLiteral("/a.txt")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/a.txt")));
}

}  // namespace
