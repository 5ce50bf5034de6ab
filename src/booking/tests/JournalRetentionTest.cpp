// removeOldJournalFiles on real files in a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "booking/JournalRetention.h"

namespace {

const QDate kToday(2026, 12, 17);
constexpr int kKeepDays = 400;

enum class Entry { File, LinkToFile, Folder };

struct RetentionCase {
    const char* name;
    QString fileName;
    Entry entry;
    bool removed;
};

void PrintTo(const RetentionCase& c, std::ostream* out) {
    *out << c.name;
}

QString dayFile(int daysBack) {
    return kToday.addDays(-daysBack).toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".jsonl");
}

class JournalRetention : public testing::TestWithParam<RetentionCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(journal()));
        writeFile(outside());
    }

    QString journal() const { return m_dir.filePath(QStringLiteral("journal")); }
    QString outside() const { return m_dir.filePath(QStringLiteral("elsewhere.jsonl")); }

    static void writeFile(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}\n");
    }

    void make(const QString& path, Entry entry) const {
        switch (entry) {
            case Entry::File:
                writeFile(path);
                break;
            case Entry::LinkToFile:
                ASSERT_TRUE(QFile::link(outside(), path));
                break;
            case Entry::Folder:
                ASSERT_TRUE(QDir().mkpath(path));
                break;
        }
    }

    QTemporaryDir m_dir;
};

TEST_P(JournalRetention, RemovesOnlyOldJournalFiles) {
    const RetentionCase& c = GetParam();
    const QString path = journal() + u'/' + c.fileName;
    make(path, c.entry);

    EXPECT_EQ(booking::removeOldJournalFiles(journal(), kKeepDays, kToday), c.removed ? 1 : 0);

    EXPECT_EQ(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !c.removed);
    EXPECT_TRUE(QFile::exists(outside()));  // a link's target is never touched
}

INSTANTIATE_TEST_SUITE_P(
    Entries, JournalRetention,
    testing::Values(RetentionCase{"Today", dayFile(0), Entry::File, false},
                    RetentionCase{"OldestKept", dayFile(kKeepDays), Entry::File, false},
                    RetentionCase{"OneDayTooOld", dayFile(kKeepDays + 1), Entry::File, true},
                    RetentionCase{"YearsOld", dayFile(3000), Entry::File, true},
                    RetentionCase{"Tomorrow", dayFile(-1), Entry::File, false},
                    RetentionCase{"OldLink", dayFile(kKeepDays + 1), Entry::LinkToFile, false},
                    RetentionCase{"OldFolder", dayFile(kKeepDays + 1), Entry::Folder, false},
                    RetentionCase{"OtherEnding", dayFile(kKeepDays + 1) + QStringLiteral(".1"),
                                  Entry::File, false},
                    RetentionCase{"PrefixedName", QStringLiteral("x") + dayFile(kKeepDays + 1),
                                  Entry::File, false},
                    RetentionCase{"NoSuchDay", QStringLiteral("2020-02-30.jsonl"), Entry::File,
                                  false},
                    RetentionCase{"OtherFile", QStringLiteral("notizen.txt"), Entry::File, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JournalRetentionFolder, AFolderThatIsALinkIsLeftAlone) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real));
    const QString old = real + u'/' + dayFile(kKeepDays + 1);
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString link = dir.filePath(QStringLiteral("journal"));
    ASSERT_TRUE(QFile::link(real, link));

    EXPECT_EQ(booking::removeOldJournalFiles(link, kKeepDays, kToday), 0);
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(booking::removeOldJournalFiles(real, kKeepDays, kToday), 1);
    EXPECT_FALSE(QFile::exists(old));
}

}  // namespace
