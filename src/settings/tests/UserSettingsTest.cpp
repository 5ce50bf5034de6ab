/*
 * Tests the per-user settings store and the table of settings behind it. A write goes to an ini
 * file below the user's config folder, and a read falls back to a default while the key is absent;
 * a token also passes through protection with a key file kept beside the ini file. Several tests
 * change the file behind an existing instance, through a second store or by overwriting it, and
 * expect the next read to follow. The tests at the end check the table and the trimming helper
 * without a store.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "support/FileModes.h"
#include "support/TempSettingsLocations.h"

using settings::UserSettings;
namespace Key = settings::Key;

namespace {

// The key also serves as the printed description of the case.
struct DefaultCase {
    const char* key;
    const char* expected;
};

void PrintTo(const DefaultCase& c, std::ostream* os) {
    *os << c.key;
}

class UserSettingsDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(UserSettingsDefaults, AbsentKeyGivesTableDefault) {
    TempSettingsLocations temp;
    const UserSettings user(temp.where());
    EXPECT_EQ(user.read(QString::fromLatin1(GetParam().key)),
              QString::fromLatin1(GetParam().expected));
}

// The apikey row expects empty text because this test writes no installation config. The last row
// is a key outside the table, which reads as empty too.
INSTANTIATE_TEST_SUITE_P(EveryKey, UserSettingsDefaults,
                         ::testing::Values(DefaultCase{"token", ""}, DefaultCase{"system", ""},
                                           DefaultCase{"touch", "0"}, DefaultCase{"close", "0"},
                                           DefaultCase{"log", "0"}, DefaultCase{"printer", ""},
                                           DefaultCase{"confighelp", "0"},
                                           DefaultCase{"apikey", ""}, DefaultCase{"unknown", ""}));

class UserSettingsTest : public ::testing::Test {
protected:
    TempSettingsLocations temp;
    UserSettings user{temp.where()};
};

TEST_F(UserSettingsTest, DefaultOnlyWhileAbsent) {
    user.write(Key::touch, QStringLiteral("1"));
    EXPECT_EQ(user.read(Key::touch), "1");
    user.write(Key::touch, QString());
    EXPECT_EQ(user.read(Key::touch), "");  // stored empty text is not the default
    // For an absent key, a default passed by the caller takes the place of the table's own, which
    // is empty for the printer.
    EXPECT_EQ(user.read(Key::printer, QStringLiteral("fallback")), "fallback");
}

TEST_F(UserSettingsTest, ValuesRoundTripExactly) {
    // These texts contain what has a meaning in an ini file: separators, quotes, a backslash, a
    // line break, a section header and the @ prefix that QSettings uses for encoded values.
    const QStringList values = {
        QStringLiteral("A2 Micro an COM3"),  QStringLiteral("  spaces kept  "),
        QStringLiteral("a,b;c=d#e\"f'g\\h"), QStringLiteral("äöüß€"),
        QStringLiteral("line1\r\nline2"),    QStringLiteral("[RetailerApp]"),
        QStringLiteral("@Variant(x)")};
    for (const QString& value : values) {
        user.write(Key::printer, value);
        // Read through a new instance, so the value cannot come from state held by the one that
        // wrote it.
        EXPECT_EQ(UserSettings(temp.where()).read(Key::printer), value);
    }
}

TEST_F(UserSettingsTest, StoredInSectionRetailerAppOfOwnIniFile) {
    user.write(Key::system, QStringLiteral("12"));
    EXPECT_EQ(user.filePath(), temp.where().userConfigDir + "/Vendaria/Vendaria.ini");
    const QByteArray content = FileContent(user.filePath());
    EXPECT_TRUE(content.contains("[RetailerApp]")) << content.constData();
    EXPECT_TRUE(content.contains("system=12")) << content.constData();
}

TEST_F(UserSettingsTest, RemoveFailsForAbsentKey) {
    // The result of remove tells whether the key was there: false, then true after a write, then
    // false again.
    EXPECT_FALSE(user.remove(Key::close));
    user.write(Key::close, QStringLiteral("1"));
    EXPECT_TRUE(user.remove(Key::close));
    EXPECT_EQ(user.read(Key::close), "0");
    EXPECT_FALSE(user.remove(Key::close));
}

// A token that can no longer be decrypted reads as empty, but the store still holds it.
TEST_F(UserSettingsTest, ContainsTellsAStoredValueFromAnAbsentOne) {
    EXPECT_FALSE(user.contains(Key::token));
    user.write(Key::token, QStringLiteral("device-token"));
    EXPECT_TRUE(user.contains(Key::token));
    ASSERT_TRUE(QFile::remove(temp.where().userConfigDir + QStringLiteral("/Vendaria/token.key")));
    EXPECT_EQ(user.read(Key::token), QString());
    EXPECT_TRUE(user.contains(Key::token));
    // Stored empty text counts as present, which matches read: it suppresses the default.
    user.write(Key::close, QString());
    EXPECT_TRUE(user.contains(Key::close));
    // Removing does not depend on opening the value, so a token whose key is lost can still be
    // deleted.
    EXPECT_TRUE(user.remove(Key::token));
    EXPECT_FALSE(user.contains(Key::token));
}

TEST_F(UserSettingsTest, ChangesOfAnotherInstanceAreSeenAtOnce) {
    const UserSettings other(temp.where());
    // This read comes before the other write on purpose: a value cached by this instance would
    // show up as a stale 0 below.
    EXPECT_EQ(user.read(Key::log), "0");
    other.write(Key::log, QStringLiteral("1"));
    EXPECT_EQ(user.read(Key::log), "1");
    // A change made to the file by another program is seen as well. (Qt notices a change by
    // the file's size and modification time; these two changes differ in size.)
    writeFile(user.filePath(), "[RetailerApp]\nlog=27\n");
    EXPECT_EQ(user.read(Key::log), "27");
    writeFile(user.filePath(), "[RetailerApp]\nlog=8\n");
    EXPECT_EQ(user.read(Key::log), "8");
}

TEST_F(UserSettingsTest, ReadEachGivesEveryKeyInOrderWithItsDefault) {
    // The user store holds no apikey in this test, so that entry of the result has to come from
    // this file.
    TempSettingsLocations::writeTerminalConf(temp.where().systemConfigDirs.first(),
                                             "[Service]\napikey=fromconfig\n");
    user.write(Key::system, QStringLiteral(" 12 "));
    user.write(Key::token, QStringLiteral("secret-token"));
    const QStringList keys{Key::log, Key::system, Key::apikey, Key::token, Key::printer};
    // Results stand in the order of the requested keys: log is absent and gives 0, system keeps
    // its blanks, apikey comes from the config, the token is opened, and printer gives its empty
    // default.
    EXPECT_EQ(user.readEach(keys), (QStringList{"0", " 12 ", "fromconfig", "secret-token", ""}));
    user.write(Key::log, QStringLiteral("1"));
    EXPECT_EQ(user.readEach({Key::log}), QStringList{"1"});
}

TEST_F(UserSettingsTest, AReaderSeesEveryChangeAFreshReadSees) {
    // One reader is kept through a write by another instance, an overwrite, a deletion and a new
    // write. It must not go on serving values from an earlier state of the file.
    UserSettings::Reader reader(user);
    const QStringList keys{Key::log, Key::system};
    EXPECT_EQ(reader.readEach(keys), (QStringList{"0", ""}));
    UserSettings(temp.where()).write(Key::log, QStringLiteral("1"));
    EXPECT_EQ(reader.readEach(keys), (QStringList{"1", ""}));
    writeFile(user.filePath(), "[RetailerApp]\nlog=27\nsystem=12\n");
    EXPECT_EQ(reader.readEach(keys), (QStringList{"27", "12"}));
    // A deleted file has to bring the defaults back, not the values last read.
    ASSERT_TRUE(QFile::remove(user.filePath()));
    EXPECT_EQ(reader.readEach(keys), (QStringList{"0", ""}));
    user.write(Key::system, QStringLiteral("14"));
    // log is 0 and not 27, so the write after the deletion did not bring back old content of the
    // file.
    EXPECT_EQ(reader.readEach(keys), (QStringList{"0", "14"}));
}

TEST_F(UserSettingsTest, ApiKeyDefaultsToInstallationConfig) {
    TempSettingsLocations::writeTerminalConf(
        temp.where().systemConfigDirs.first(),
        "[Service]\napikey=0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(user.read(Key::apikey), "0123456789abcdef0123456789abcdef");
    // The installation's key is a default, so a value stored by the user takes precedence from
    // here on.
    user.write(Key::apikey, QStringLiteral("ffffffffffffffffffffffffffffffff"));
    EXPECT_EQ(user.read(Key::apikey), "ffffffffffffffffffffffffffffffff");
}

TEST_F(UserSettingsTest, StoreIsPrivateToTheUser) {
    QDir().mkpath(temp.where().userConfigDir + "/Vendaria");
    // Qt's flags use one hexadecimal digit each for owner, user, group and others, in contrast to
    // the octal modes compared below.
    QFile::setPermissions(
        temp.where().userConfigDir + "/Vendaria",
        QFile::Permissions(0x7777));  // rwx for all, as left by a careless installer
    // Writing a token also creates token.key, whose mode is checked at the end.
    user.write(Key::token, QStringLiteral("device-token"));
    user.write(Key::printer, QStringLiteral("PDF"));
    // The folder already existed with open access, so the store must tighten it and not merely
    // create new folders with the right mode.
    EXPECT_EQ(FileMode(temp.where().userConfigDir + "/Vendaria"), 0700);
    EXPECT_EQ(FileMode(user.filePath()), 0600);
    EXPECT_EQ(FileMode(temp.where().userConfigDir + "/Vendaria/token.key"), 0600);
}

TEST_F(UserSettingsTest, TwoUsersNeverSeeEachOthersValues) {
    const UserSettings anna(temp.otherUser("anna"));
    const UserSettings ben(temp.otherUser("ben"));
    anna.write(Key::token, QStringLiteral("anna-token"));
    anna.write(Key::printer, QStringLiteral("Anna's printer"));
    ben.write(Key::touch, QStringLiteral("1"));
    EXPECT_EQ(ben.read(Key::token), "");
    EXPECT_EQ(ben.read(Key::printer), "");
    EXPECT_EQ(anna.read(Key::touch), "0");
    EXPECT_EQ(anna.read(Key::token), "anna-token");
    EXPECT_NE(anna.filePath(), ben.filePath());
}

TEST_F(UserSettingsTest, StoreThatCannotBeCreatedFailsQuietly) {
    // Below a regular file no folder can be made, also not by root.
    writeFile(temp.root() + "/blocker", "x");
    // A copy is changed here, so the fixture's own locations stay as they were.
    platform::SettingsLocations blocked = temp.where();
    blocked.userConfigDir = temp.root() + "/blocker/config";
    const UserSettings nowhere(blocked);
    nowhere.write(Key::touch, QStringLiteral("1"));
    nowhere.write(Key::token, QStringLiteral("secret"));
    // The failed writes raise no error and leave nothing behind: touch gives its default 0 and the
    // token reads empty.
    EXPECT_EQ(nowhere.read(Key::touch), "0");
    EXPECT_EQ(nowhere.read(Key::token), "");
    EXPECT_FALSE(nowhere.remove(Key::touch));
    EXPECT_EQ(FileContent(temp.root() + "/blocker"), "x");
}

TEST(SettingsTable, EnrolmentHoldsTheSevenDeviceSettingsButNotTheApiKey) {
    QStringList enrolment = settings::enrolmentKeys();
    // Sorted so that the comparison fixes which keys belong to the list and not their order.
    enrolment.sort();
    EXPECT_EQ(enrolment,
              (QStringList{"close", "confighelp", "log", "printer", "system", "token", "touch"}));
    // findSetting gives null for a name outside the table, so the pointer is asserted before the
    // next line dereferences it.
    ASSERT_NE(settings::findSetting(Key::apikey), nullptr);
    EXPECT_FALSE(settings::findSetting(Key::apikey)->enrolment);
    EXPECT_EQ(settings::findSetting(u"unknown"), nullptr);
}

TEST(SettingsTable, TheDialogSavesItsFiveSettingsInThisOrder) {
    // Compared unsorted because the order is part of what is checked.
    EXPECT_EQ(settings::dialogKeys(),
              (QStringList{"touch", "close", "log", "printer", "confighelp"}));
}

TEST(SettingsTable, OnlyTheTokenIsStoredProtected) {
    QStringList protectedKeys;
    // Walks the whole table, so a further setting marked as protected makes the comparison fail.
    for (const settings::Setting& setting : settings::allSettings()) {
        if (settings::isProtectedKey(setting.name)) {
            protectedKeys.append(setting.name);
        }
    }
    EXPECT_EQ(protectedKeys, QStringList{"token"});
    EXPECT_FALSE(settings::isProtectedKey(u"unknown"));
}

TEST(trimSpaces, RemovesOnlyBlanksAtBothEnds) {
    EXPECT_EQ(settings::trimSpaces(u"  12 "), "12");
    EXPECT_EQ(settings::trimSpaces(u" a b "), "a b");
    // Tabs are not blanks here. QString::trimmed would reduce this text to 0.
    EXPECT_EQ(settings::trimSpaces(u"\t0\t"), "\t0\t");
    EXPECT_EQ(settings::trimSpaces(u"   "), "");
    EXPECT_EQ(settings::trimSpaces(u""), "");
}

}  // namespace
