#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include "settings/MachineSettings.h"
#include "settings/MigrateMachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "support/FileModes.h"
#include "support/TempSettingsLocations.h"

using MachineSettings::Scope;
using settings::kMachineSection;
using settings::UserSettings;
namespace Key = settings::Key;

namespace {

class MachineStoreTest : public ::testing::Test {
protected:
    QString read(const QString& name, const QString& fallback = QStringLiteral("default")) const {
        return MachineSettings::readValue(temp.where(), Scope::LocalMachine, kMachineSection, name,
                                          fallback);
    }
    void write(const QString& name, const QString& text) const {
        MachineSettings::writeValue(temp.where(), Scope::LocalMachine, kMachineSection, name, text);
    }
    // Puts a value into the store as an installer with its own tools would.
    void storeRaw(const QString& name, const QVariant& value) const {
        QSettings raw(storeFile(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("Software/Vendaria/") + name, value);
    }
    QString storeFile() const {
        return MachineSettings::storeFile(temp.where(), Scope::LocalMachine);
    }

    TempSettingsLocations temp;
};

TEST_F(MachineStoreTest, StoreLivesInFirstSystemConfigFolder) {
    EXPECT_EQ(storeFile(), temp.where().systemConfigDirs.first() + "/Vendaria/machine.ini");
}

TEST_F(MachineStoreTest, WrittenValueIsReadBack) {
    write(Key::system, QStringLiteral("12"));
    write(Key::printer, QStringLiteral("A2 Micro an COM3"));
    EXPECT_EQ(read(Key::system), "12");
    EXPECT_EQ(read(Key::printer), "A2 Micro an COM3");
    write(Key::system, QStringLiteral("14"));
    EXPECT_EQ(read(Key::system), "14");
}

TEST_F(MachineStoreTest, AbsentKeyOrValueGivesDefault) {
    EXPECT_EQ(read(Key::touch), "default");  // no store at all
    write(Key::system, QStringLiteral("12"));
    EXPECT_EQ(read(Key::touch), "default");
    EXPECT_EQ(MachineSettings::readValue(temp.where(), Scope::LocalMachine,
                                         QStringLiteral("Software\\Other"), Key::system, "d"),
              "d");
}

TEST_F(MachineStoreTest, EmptyNameIsTheKeysDefaultValue) {
    EXPECT_EQ(read(QString()), "default");
    write(QString(), QStringLiteral("key default"));
    write(Key::system, QStringLiteral("12"));
    EXPECT_EQ(read(QString()), "key default");
    EXPECT_EQ(read(Key::system), "12");
}

TEST_F(MachineStoreTest, TextEndsAtFirstNulCharacter) {
    write(Key::printer, QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after"));
    EXPECT_EQ(read(Key::printer), "before");
    write(Key::printer, QStringLiteral("no nul at all"));
    EXPECT_EQ(read(Key::printer), "no nul at all");
}

TEST_F(MachineStoreTest, ValueOfAnotherTypeGivesDefault) {
    storeRaw(Key::touch, 1);  // a number, stored as @Variant, like a DWORD
    storeRaw(Key::close, QByteArray("\x01\x02", 2));
    storeRaw(Key::log, QStringLiteral("1"));
    EXPECT_EQ(read(Key::touch), "default");
    EXPECT_EQ(read(Key::close), "default");
    EXPECT_EQ(read(Key::log), "1");
}

TEST_F(MachineStoreTest, DeleteRemovesTheWholeKeyOnly) {
    write(Key::system, QStringLiteral("12"));
    write(Key::touch, QStringLiteral("1"));
    MachineSettings::writeValue(temp.where(), Scope::LocalMachine,
                                QStringLiteral("Software\\Other"), QStringLiteral("x"),
                                QStringLiteral("kept"));
    MachineSettings::deleteKey(temp.where(), Scope::LocalMachine, kMachineSection);
    EXPECT_EQ(read(Key::system), "default");
    EXPECT_EQ(read(Key::touch), "default");
    EXPECT_EQ(
        MachineSettings::readValue(temp.where(), Scope::LocalMachine,
                                   QStringLiteral("Software\\Other"), QStringLiteral("x"), {}),
        "kept");
    MachineSettings::deleteKey(temp.where(), Scope::LocalMachine,
                               kMachineSection);  // again: no-op
}

// The till users (the group) read the store; other users see neither the folder nor the file.
TEST_F(MachineStoreTest, CreateMakesAStoreOnlyItsGroupCanRead) {
    MachineSettings::createKey(temp.where(), Scope::LocalMachine, kMachineSection);
    EXPECT_EQ(FileMode(storeFile()), 0640);
    EXPECT_EQ(FileMode(temp.where().systemConfigDirs.first() + "/Vendaria"), 0750);
    write(Key::token, QStringLiteral("machine-token"));
    EXPECT_EQ(FileMode(storeFile()), 0640);
}

struct StoreChange {
    const char* name;
    void (*apply)(const platform::SettingsLocations& where);
};

void PrintTo(const StoreChange& change, std::ostream* os) {
    *os << change.name;
}

class MachineStoreChange : public MachineStoreTest,
                           public ::testing::WithParamInterface<StoreChange> {};

// A store left readable by everyone (an earlier version wrote 0644) is closed to other users
// by the next change.
TEST_P(MachineStoreChange, RestrictsAStoreEveryoneCouldRead) {
    write(Key::system, QStringLiteral("12"));
    ASSERT_TRUE(QFile::setPermissions(
        storeFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    GetParam().apply(temp.where());
    EXPECT_EQ(FileMode(storeFile()), 0640);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MachineStoreChange,
    ::testing::Values(StoreChange{"Write",
                                  [](const platform::SettingsLocations& where) {
                                      MachineSettings::writeValue(where, Scope::LocalMachine,
                                                                  kMachineSection, Key::token,
                                                                  QStringLiteral("machine-token"));
                                  }},
                      StoreChange{"Create",
                                  [](const platform::SettingsLocations& where) {
                                      MachineSettings::createKey(where, Scope::LocalMachine,
                                                                 kMachineSection);
                                  }},
                      StoreChange{"Delete",
                                  [](const platform::SettingsLocations& where) {
                                      MachineSettings::deleteKey(where, Scope::LocalMachine,
                                                                 kMachineSection);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// An administrator's rights on an existing folder stay as they are.
TEST_F(MachineStoreTest, ExistingStoreFolderKeepsItsRights) {
    const QString folder = temp.where().systemConfigDirs.first() + "/Vendaria";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(
        folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup));
    write(Key::system, QStringLiteral("12"));
    EXPECT_EQ(FileMode(folder), 0710);
    EXPECT_EQ(read(Key::system), "12");
}

TEST_F(MachineStoreTest, StoreThatCannotBeChangedFailsQuietly) {
    writeFile(temp.root() + "/blocker", "x");
    temp.where().systemConfigDirs = {temp.root() + "/blocker/xdg"};
    MachineSettings::createKey(temp.where(), Scope::LocalMachine, kMachineSection);
    write(Key::system, QStringLiteral("12"));
    write(Key::token, QStringLiteral("secret"));
    MachineSettings::deleteKey(temp.where(), Scope::LocalMachine, kMachineSection);
    EXPECT_EQ(read(Key::system), "default");
    EXPECT_EQ(FileContent(temp.root() + "/blocker"), "x");
}

TEST_F(MachineStoreTest, WithoutSystemConfigFoldersEverythingIsADefault) {
    temp.where().systemConfigDirs.clear();
    write(Key::system, QStringLiteral("12"));
    EXPECT_EQ(read(Key::system), "default");
    EXPECT_EQ(storeFile(), "");
}

// migrateMachineSettings

class MigrateTest : public MachineStoreTest {
protected:
    UserSettings user{temp.where()};
};

TEST_F(MigrateTest, NewUserGetsTheMachineValuesAndEmptyTextForMissingOnes) {
    write(Key::token, QStringLiteral("machine-token"));
    write(Key::system, QStringLiteral("12"));
    write(Key::touch, QStringLiteral("1"));
    settings::migrateMachineSettings(temp.where());
    EXPECT_EQ(user.read(Key::token), "machine-token");
    EXPECT_EQ(user.read(Key::system), "12");
    EXPECT_EQ(user.read(Key::touch), "1");
    for (const QString& key : {Key::close, Key::log, Key::printer, Key::confighelp}) {
        EXPECT_EQ(user.read(key, QStringLiteral("absent")), "") << key.toStdString();
    }
    // The copied token is protected for this user, not a copy of the machine's form.
    EXPECT_FALSE(FileContent(user.filePath()).contains("machine-token"));
}

TEST_F(MigrateTest, CopiedValuesAreTrimmedOfBlanks) {
    write(Key::token, QStringLiteral("  machine-token "));
    write(Key::system, QStringLiteral(" 14 "));
    settings::migrateMachineSettings(temp.where());
    EXPECT_EQ(user.read(Key::token), "machine-token");
    EXPECT_EQ(user.read(Key::system), "14");
}

TEST_F(MigrateTest, MachineTokenOfBlanksCopiesNothing) {
    write(Key::token, QStringLiteral("   "));
    write(Key::system, QStringLiteral("12"));
    settings::migrateMachineSettings(temp.where());
    EXPECT_EQ(user.read(Key::system, QStringLiteral("absent")), "absent");
    EXPECT_FALSE(QFile::exists(user.filePath()));
}

TEST_F(MigrateTest, UserWithATokenIsNeverTouched) {
    user.write(Key::token, QStringLiteral("own-token"));
    user.write(Key::system, QStringLiteral("11"));
    const QByteArray before = FileContent(user.filePath());
    write(Key::token, QStringLiteral("machine-token"));
    write(Key::system, QStringLiteral("12"));
    write(Key::touch, QStringLiteral("1"));
    settings::migrateMachineSettings(temp.where());
    EXPECT_EQ(FileContent(user.filePath()), before);
    EXPECT_EQ(user.read(Key::token), "own-token");
    EXPECT_EQ(user.read(Key::touch), "0");
}

TEST_F(MigrateTest, UserWithABlankTokenCountsAsHavingOne) {
    user.write(Key::token, QStringLiteral(" "));  // read untrimmed: not empty
    write(Key::token, QStringLiteral("machine-token"));
    settings::migrateMachineSettings(temp.where());
    EXPECT_EQ(user.read(Key::token), " ");
}

TEST_F(MigrateTest, MachineValuesReachAUserOnlyThroughMigration) {
    write(Key::token, QStringLiteral("machine-token"));
    write(Key::touch, QStringLiteral("1"));
    EXPECT_EQ(user.read(Key::token), "");
    EXPECT_EQ(user.read(Key::touch), "0");
    const UserSettings second(temp.otherUser("second"));
    settings::migrateMachineSettings(temp.otherUser("second"));
    EXPECT_EQ(second.read(Key::token), "machine-token");
    EXPECT_EQ(user.read(Key::token), "");  // the first user was not migrated
}

TEST_F(MigrateTest, CreatesTheMachineKeyWhenPermitted) {
    settings::migrateMachineSettings(temp.where());
    EXPECT_TRUE(QFile::exists(storeFile()));
    EXPECT_FALSE(QFile::exists(user.filePath()));
}

}  // namespace
