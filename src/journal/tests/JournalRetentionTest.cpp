// removeOldJournalFiles on real files in a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>

#include "journal/Journal.h"
#include "journal/JournalRetention.h"
#include "support/TempSettingsLocations.h"

namespace {

// A fixed day handed to each removal, so the results don't depend on the date of the test run.
const QDate kToday(2026, 12, 17);
// Counted back from 2026-12-17, 400 days give 2025-11-12, the oldest day still kept; the file of
// 2025-11-11 is the first one to go.
constexpr int kKeepDays = 400;

enum class Entry { File, LinkToFile, Folder };

// One directory entry and its expected fate. The name also becomes the suffix of the test's name,
// so it has to be unique and made of letters and digits.
struct RetentionCase {
    const char* name;
    QString fileName;
    Entry entry;
    bool removed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RetentionCase; failures then show the case's name.
void PrintTo(const RetentionCase& c, std::ostream* out) {
    *out << c.name;
}

// Counts back from kToday; a negative number gives a later day, so dayFile(-1) is
// "2026-12-18.jsonl".
QString dayFile(int daysBack) {
    return kToday.addDays(-daysBack).toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".jsonl");
}

class JournalRetention : public testing::TestWithParam<RetentionCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(journal()));
        // The target for the link cases lies beside the journal folder, so its loss could only
        // come from following a link.
        writeFile(outside());
    }

    QString journal() const { return m_dir.filePath(QStringLiteral("journal")); }
    QString outside() const { return m_dir.filePath(QStringLiteral("elsewhere.jsonl")); }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this function,
    // not its caller. The content is flushed when the QFile is destroyed on return.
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
                // A folder bearing a day file's name: its name and age alone would make it due for
                // removal.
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

    EXPECT_EQ(journal::removeOldJournalFiles(journal(), kKeepDays, kToday), c.removed ? 1 : 0);

    // QFileInfo::exists() follows links and is false for a dangling one; isSymLink() looks at the
    // link itself, so a link that is still there counts as kept either way.
    EXPECT_EQ(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !c.removed);
    EXPECT_TRUE(QFile::exists(outside()));  // a link's target is never touched
}

// The first five cases walk the age limit with plain files. The others vary one thing at a time:
// the kind of entry, text before or after a due name, a date the calendar lacks, and a name
// without a date. Each of these must stay.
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

    EXPECT_EQ(journal::removeOldJournalFiles(link, kKeepDays, kToday), 0);
    EXPECT_TRUE(QFile::exists(old));
    // The same file goes once the folder is named by its real path, which shows that the 0 above
    // came from the link and not from the file's name or age.
    EXPECT_EQ(journal::removeOldJournalFiles(real, kKeepDays, kToday), 1);
    EXPECT_FALSE(QFile::exists(old));
}

// The folder is opened, then swapped for a link to another folder before anything is removed:
// the removal still works in the folder it opened, and the link's target keeps its files.
TEST(JournalRetentionFolder, RemovesInTheOpenedFolderThoughItWasSwappedForALink) {
    QTemporaryDir dir;
    // This variable doesn't hide the namespace in the journal:: calls below: a name in front of ::
    // is looked up among namespaces and types only.
    const QString journal = dir.filePath(QStringLiteral("journal"));
    const QString parked = dir.filePath(QStringLiteral("parked"));
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString old = dayFile(kKeepDays + 1);
    // Both folders get a file of the same name, so a removal that went by the path instead of the
    // opened folder would show in the target.
    for (const QString& folder : {journal, target}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + u'/' + old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Must be opened before the rename: the handle stays with the folder it opened, which is found
    // under the parked path afterwards.
    const platform::FolderHandle opened(journal);
    ASSERT_TRUE(opened.isOpen());
    ASSERT_TRUE(QDir().rename(journal, parked));
    ASSERT_TRUE(QFile::link(target, journal));
    EXPECT_EQ(journal::removeOldJournalFiles(opened, kKeepDays, kToday), 1);

    EXPECT_TRUE(QFile::exists(target + u'/' + old));
    EXPECT_FALSE(QFile::exists(parked + u'/' + old));
}

// Where the start-up's removal takes its keeping time and folder from: the machine-wide
// installation config, never a till user's own.
struct ConfigCase {
    const char* name;
    const char* userConf;     // the user's own terminal.conf ("" for none)
    const char* machineConf;  // the machine-wide one ("" for none)
    int daysBack;             // age of the file in the machine-wide data folder
    bool removed;
};

void PrintTo(const ConfigCase& c, std::ostream* out) {
    *out << c.name;
}

class JournalRetentionConfig : public testing::TestWithParam<ConfigCase> {
protected:
    // DATA in a config's text stands for the data folder of its owner.
    QByteArray conf(const char* text, const QString& dataFolder) const {
        // The replacement is case-sensitive, so the key "data=" stays as it is. encodeName turns
        // the path into the bytes that file names have on disk.
        return QByteArray(text).replace("DATA", QFile::encodeName(dataFolder));
    }
    QString machineData() const { return m_locations.root() + QStringLiteral("/machine-data"); }
    QString userData() const { return m_locations.root() + QStringLiteral("/user-data"); }

    static QString makeDayFile(const QString& dataFolder, int daysBack) {
        // Creates an empty day file and returns its path, or an empty string when it can't be
        // opened. A failed mkpath shows up the same way, as the open then fails too.
        const QString folder = journal::journalFolder(dataFolder);
        QDir().mkpath(folder);
        QFile file(folder + u'/' + dayFile(daysBack));
        return file.open(QIODevice::WriteOnly) ? file.fileName() : QString();
    }

    TempSettingsLocations m_locations;
};

TEST_P(JournalRetentionConfig, TakesTheKeepingTimeOnlyFromTheMachineWideConfig) {
    const ConfigCase& c = GetParam();
    // With an empty text no user config is written at all, unlike the machine-wide one below.
    if (*c.userConf != 0) {
        TempSettingsLocations::writeTerminalConf(m_locations.where().userConfigDir,
                                                 conf(c.userConf, userData()));
    }
    // Written in each case, since the removal has to be led to the temporary data folder. A case
    // without a text of its own names just that folder and leaves the keeping time at its default.
    TempSettingsLocations::writeTerminalConf(
        m_locations.where().systemConfigDirs.first(),
        conf(*c.machineConf != 0 ? c.machineConf : "[Paths]\ndata=DATA\n", machineData()));
    const QString machineFile = makeDayFile(machineData(), c.daysBack);
    // Two days old, so a user's journal_days=1 would make it due if the removal took its folder
    // and time from there.
    const QString userFile = makeDayFile(userData(), 2);
    ASSERT_FALSE(machineFile.isEmpty());

    EXPECT_EQ(journal::removeExpiredJournalFiles(m_locations.where(), kToday), c.removed ? 1 : 0);

    EXPECT_EQ(QFile::exists(machineFile), !c.removed);
    EXPECT_TRUE(QFile::exists(userFile)) << "a folder a user's config names is never touched";
}

// Ages sit right at the limit that should apply: 400 and 401 days for the default, 30 and 31 for
// journal_days=30. In UserMayNotShorten the file is 2 days old, past the user's 1 day but far
// within the default 400.
INSTANTIATE_TEST_SUITE_P(
    Sources, JournalRetentionConfig,
    testing::Values(
        ConfigCase{"MachineDefault", "", "", 400, false},
        ConfigCase{"MachineDefaultPassed", "", "", 401, true},
        ConfigCase{"MachineDays", "", "[Paths]\ndata=DATA\njournal_days=30\n", 31, true},
        ConfigCase{"UserMayNotShorten", "[Paths]\ndata=DATA\njournal_days=1\n", "", 2, false},
        ConfigCase{"UserMayNotShortenTheMachines", "[Paths]\njournal_days=1\n",
                   "[Paths]\ndata=DATA\njournal_days=30\n", 30, false},
        ConfigCase{"UserMayNotLengthen", "[Paths]\njournal_days=1000\n",
                   "[Paths]\ndata=DATA\njournal_days=30\n", 31, true},
        ConfigCase{"UserFolderIgnored", "[Paths]\ndata=DATA\njournal_days=1\n",
                   "[Paths]\ndata=DATA\n", 401, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Another user of the group-writable data folder swaps the journal folder for a link to a
// folder of theirs, and back, again and again, while the removal runs: the files in the link's
// target are never removed, however the swaps fall.
class JournalRetentionRace : public testing::Test {
protected:
    static constexpr int kRounds = 200;
    static constexpr int kFilesPerRound = 10;

    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(journal()));
        ASSERT_TRUE(QDir().mkpath(target()));
    }

    QString journal() const { return m_dir.filePath(QStringLiteral("journal")); }
    // In the same temporary folder as the journal, so that swapping is a plain rename within one
    // file system.
    QString parked() const { return m_dir.filePath(QStringLiteral("journal.real")); }
    QString target() const { return m_dir.filePath(QStringLiteral("target")); }

    // The same old day files in the folder (while it is in its place) and in the target.
    static void fill(const QString& folder) {
        // Starts at 1, so the files are 401 to 410 days old and each of them is due.
        for (int i = 1; i <= kFilesPerRound; ++i) {
            QFile file(folder + u'/' + dayFile(kKeepDays + i));
            // Just the missing files are created, so a folder that lost nothing is left as it is.
            if (!file.exists() && file.open(QIODevice::WriteOnly)) {
                file.write("{}\n");
            }
        }
    }
    int filesIn(const QString& folder) const {
        return int(QDir(folder).entryList(QDir::Files).size());
    }

    // Swaps the folder for a link to the target and back until stopped.
    void swapUntilStopped(const std::atomic<bool>& stop) const {
        while (!stop) {
            // The rename can fail while the other thread is at work; the loop then simply tries
            // again.
            if (QDir().rename(journal(), parked())) {
                QFile::link(target(), journal());
                // Removes the link itself, not the folder it leads to, and so frees the name for
                // the rename back.
                QFile::remove(journal());
                QDir().rename(parked(), journal());
            }
        }
    }

    QTemporaryDir m_dir;
};

TEST_F(JournalRetentionRace, AFolderSwappedForALinkMeanwhileLosesNothingInTheLinksTarget) {
    // Declared before the thread, which holds a reference to it until it is joined.
    std::atomic<bool> stop = false;
    int removedInTarget = 0;
    int removedInJournal = 0;
    std::thread swapper([&] { swapUntilStopped(stop); });
    // The checks come after the join and don't return early: leaving the test while the thread is
    // still joinable would end the whole program.
    for (int round = 0; round < kRounds; ++round) {
        fill(target());
        const int before = filesIn(target());
        removedInJournal += journal::removeOldJournalFiles(journal(), kKeepDays, kToday);
        // The swapping thread never deletes files in the target, so a drop in the count between
        // the two readings is the removal's doing.
        removedInTarget += before - filesIn(target());
        // Refills the real folder only when it is seen in its place, so that later rounds have
        // something to remove.
        if (QFileInfo(journal()).isDir() && !QFileInfo(journal()).isSymLink()) {
            fill(journal());
        }
    }
    stop = true;
    swapper.join();

    EXPECT_EQ(removedInTarget, 0) << "of " << kRounds * kFilesPerRound << " files in the target";
    RecordProperty("removedInTarget", removedInTarget);
    // How many files go here depends on how the swaps fall, so the number is recorded but not
    // checked.
    RecordProperty("removedInJournal", removedInJournal);
}

}  // namespace
