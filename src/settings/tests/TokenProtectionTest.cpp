/*
 * Exercises the protection of stored tokens, both through the user and machine stores and through
 * direct calls to protect and unprotect. A token goes in as plain text, is stored behind a marker,
 * and comes back plain while the key file, the machine id and the scope still match. The tests
 * disturb one of these conditions or the stored text itself and expect empty text as the result.
 * Raw helpers go round the decoding, so stored text can be inspected or planted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/TokenProtection.h"
#include "settings/UserSettings.h"
#include "support/FileModes.h"
#include "support/TempSettingsLocations.h"

using settings::ProtectionScope;
using settings::TokenProtection;
using settings::UserSettings;
namespace Key = settings::Key;

namespace {

// The tests search raw file bytes for this text, so it has to be something that other content does
// not contain by chance.
const QString kToken = QStringLiteral("d3v1c3-t0k3n-9f8e7d6c5b4a");

// What the per-user store holds for a key, without any decoding.
QString storedUserValue(const UserSettings& user, const QString& key) {
    // QSettings takes the part before the slash as the section, so "RetailerApp/token" addresses
    // token under [RetailerApp].
    QSettings raw(user.filePath(), QSettings::IniFormat);
    return raw.value(QStringLiteral("RetailerApp/") + key).toString();
}

void storeUserValue(const UserSettings& user, const QString& key, const QString& value) {
    // The change is flushed when raw is destroyed at the end of the function, so the planted value
    // is in the file before the caller reads it.
    QSettings raw(user.filePath(), QSettings::IniFormat);
    raw.setValue(QStringLiteral("RetailerApp/") + key, value);
}

class TokenProtectionTest : public ::testing::Test {
protected:
    TempSettingsLocations temp;
    UserSettings user{temp.where()};
};

TEST_F(TokenProtectionTest, UserTokenIsStoredProtectedAndReadPlain) {
    user.write(Key::token, kToken);
    const QString stored = storedUserValue(user, Key::token);
    EXPECT_TRUE(stored.startsWith(TokenProtection::marker())) << stored.toStdString();
    EXPECT_FALSE(FileContent(user.filePath()).contains(kToken.toUtf8()));
    EXPECT_EQ(user.read(Key::token), kToken);
    // A new nonce every time: the same token never gives the same stored text.
    user.write(Key::token, kToken);
    EXPECT_NE(storedUserValue(user, Key::token), stored);
}

TEST_F(TokenProtectionTest, OtherKeysAreStoredAsTheyAre) {
    user.write(Key::system, QStringLiteral("12"));
    EXPECT_EQ(storedUserValue(user, Key::system), "12");
}

TEST_F(TokenProtectionTest, PlainTokenOfEarlierInstallationIsReadUnchanged) {
    // Planted raw because write would protect it. Text without the marker counts as plain and
    // comes back untouched, including its blanks.
    storeUserValue(user, Key::token, QStringLiteral(" plain-token "));
    EXPECT_EQ(user.read(Key::token), " plain-token ");
}

TEST_F(TokenProtectionTest, EmptyTokenIsStoredEmpty) {
    // Empty text is stored without the marker, so an emptied token leaves an empty entry and not a
    // protected one.
    user.write(Key::token, QString());
    EXPECT_EQ(storedUserValue(user, Key::token), "");
    EXPECT_EQ(user.read(Key::token), "");
}

// A named way to damage a stored token: damage receives the intact stored text and returns what is
// planted in its place. Lambdas without captures convert to this function pointer.
struct Corruption {
    const char* name;
    QString (*damage)(const QString& stored);
};

void PrintTo(const Corruption& c, std::ostream* os) {
    *os << c.name;
}

// Adds just the parameter interface, because TestWithParam would bring in a second ::testing::Test
// base beside the one from the fixture.
class CorruptToken : public TokenProtectionTest,
                     public ::testing::WithParamInterface<Corruption> {};

TEST_P(CorruptToken, ReadsAsEmptyText) {
    user.write(Key::token, kToken);
    // The token was first written normally, so a usable key file exists and the empty result comes
    // from the damaged text, not from a missing key.
    storeUserValue(user, Key::token, GetParam().damage(storedUserValue(user, Key::token)));
    EXPECT_EQ(user.read(Key::token), "");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, CorruptToken,
    ::testing::Values(
        Corruption{"MarkerOnly", [](const QString&) { return TokenProtection::marker(); }},
        Corruption{"NotBase64", [](const QString&) { return TokenProtection::marker() + "%%%%"; }},
        Corruption{"Truncated", [](const QString& s) { return s.left(s.size() - 5); }},
        Corruption{"TooShortForNonceAndTag",
                   [](const QString&) { return TokenProtection::marker() + "AAAA"; }},
        Corruption{"FlippedCharacter",
                   [](const QString& s) {
                       QString d = s;
                       // Swapping in B for A, or A for anything else, guarantees a different
                       // character that is still valid Base64. Four characters carry three bytes,
                       // so character 20 alters byte 15 of the decoded data, and the damage has to
                       // be found by authentication, not by the decoder.
                       const qsizetype at = TokenProtection::marker().size() + 20;
                       d[at] = d[at] == u'A' ? u'B' : u'A';
                       return d;
                   }},
        Corruption{
            "NonLatinCharacters",
            [](const QString&) { return TokenProtection::marker() + QStringLiteral("€ł"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TokenProtectionTest, TokenCopiedToAnotherUserCannotBeRead) {
    user.write(Key::token, kToken);
    const UserSettings other(temp.otherUser("other"));
    other.write(Key::touch, QStringLiteral("1"));  // the other user has a key file of his own
    // The text is copied intact; it fails to open because the other user's key is a different one.
    storeUserValue(other, Key::token, storedUserValue(user, Key::token));
    EXPECT_EQ(other.read(Key::token), "");
}

TEST_F(TokenProtectionTest, TokenOnAnotherMachineCannotBeRead) {
    user.write(Key::token, kToken);
    // The key file stays as it was, so the changed machine id alone must make the stored text
    // unreadable.
    temp.setMachineId("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(user.read(Key::token), "");
}

TEST_F(TokenProtectionTest, LostKeyFileGivesEmptyAndANewTokenWorks) {
    user.write(Key::token, kToken);
    const QString keyFile = temp.where().userConfigDir + "/Vendaria/token.key";
    ASSERT_TRUE(QFile::remove(keyFile));
    EXPECT_EQ(user.read(Key::token), "");
    EXPECT_FALSE(QFile::exists(keyFile));  // reading never creates a key
    // Writing, unlike reading, makes a new key, so storing a token again restores normal use after
    // the loss.
    user.write(Key::token, QStringLiteral("new-token"));
    EXPECT_EQ(user.read(Key::token), "new-token");
}

TEST_F(TokenProtectionTest, DamagedKeyFileIsReplacedOnWrite) {
    const QString keyFile = temp.where().userConfigDir + "/Vendaria/token.key";
    // Nothing has been written yet, so the folder for the planted key file is made first.
    QDir().mkpath(temp.where().userConfigDir + "/Vendaria");
    writeFile(keyFile, "short");
    user.write(Key::token, kToken);
    // The five planted bytes are not used as a key: the write replaces them with 32 bytes,
    // accessible to the owner alone, and protects the token with those.
    EXPECT_EQ(FileContent(keyFile).size(), 32);
    EXPECT_EQ(FileMode(keyFile), 0600);
    EXPECT_EQ(user.read(Key::token), kToken);
}

// ---- the key file ----

class KeyFileTest : public TokenProtectionTest {
protected:
    QString keyFolder() const { return temp.where().userConfigDir + "/Vendaria"; }
    QString keyFile() const { return keyFolder() + "/token.key"; }
    // Everything in the key folder but the key itself (temporary files left behind).
    QStringList strayFiles() const {
        // Without QDir::Hidden, names starting with a dot would be left out, and a temporary file
        // named that way would go unnoticed.
        QStringList names = QDir(keyFolder()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("token.key"));
        return names;
    }
    // Used directly, without a settings store, so these tests see the key file handling by itself.
    TokenProtection protection{temp.where()};
};

class DamagedKeyFile : public KeyFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedKeyFile, OfTheWrongSizeIsReplacedWhole) {
    QDir().mkpath(keyFolder());
    writeFile(keyFile(), QByteArray(GetParam(), 'k'));
    const auto stored = protection.protect(kToken, ProtectionScope::User);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(FileContent(keyFile()).size(), 32);
    // With 33 or 4096 planted bytes, merely cutting the file to size would leave exactly 32 times
    // k. The inequality shows that a new key was made instead.
    EXPECT_NE(FileContent(keyFile()), QByteArray(32, 'k'));
    EXPECT_EQ(FileMode(keyFile()), 0600);
    EXPECT_EQ(protection.unprotect(*stored, ProtectionScope::User), kToken);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(u' ').toStdString();
}

// 31 and 33 lie on either side of the valid size of 32; 0 is an empty file.
INSTANTIATE_TEST_SUITE_P(Sizes, DamagedKeyFile, ::testing::Values(0, 1, 31, 33, 4096));

TEST_F(TokenProtectionTest, WithoutMachineIdTheTokenIsStillProtected) {
    temp.where().machineIdFile = temp.root() + "/no-such-machine-id";
    // Constructed after the machine id path was changed, so that this store is given the altered
    // locations.
    const UserSettings noId(temp.where());
    noId.write(Key::token, kToken);
    EXPECT_FALSE(FileContent(noId.filePath()).contains(kToken.toUtf8()));
    EXPECT_EQ(noId.read(Key::token), kToken);
}

TEST_F(TokenProtectionTest, UserAndMachineScopesDoNotOpenEachOthersValues) {
    const TokenProtection protection(temp.where());
    const auto machine = protection.protect(kToken, ProtectionScope::Machine);
    const auto userScoped = protection.protect(kToken, ProtectionScope::User);
    // Both optionals are dereferenced below, so the test must stop here if either is empty.
    ASSERT_TRUE(machine && userScoped);
    EXPECT_EQ(protection.unprotect(*machine, ProtectionScope::Machine), kToken);
    EXPECT_EQ(protection.unprotect(*userScoped, ProtectionScope::User), kToken);
    EXPECT_EQ(protection.unprotect(*machine, ProtectionScope::User), "");
    EXPECT_EQ(protection.unprotect(*userScoped, ProtectionScope::Machine), "");
}

TEST_F(TokenProtectionTest, UnprotectableTokenIsNotWrittenInTheClear) {
    // The key file cannot be created: its folder is a regular file.
    writeFile(temp.root() + "/blocker", "x");
    temp.where().userConfigDir = temp.root() + "/blocker";
    const UserSettings blocked(temp.where());
    blocked.write(Key::token, kToken);
    EXPECT_EQ(blocked.read(Key::token), "");
    // The search covers more than the ini file, so plain text left behind in some other file would
    // be found too.
    for (const QString& file : temp.allFiles()) {
        EXPECT_FALSE(FileContent(file).contains(kToken.toUtf8())) << file.toStdString();
    }
}

TEST_F(TokenProtectionTest, MachineTokenIsStoredProtectedAndReadPlain) {
    using MachineSettings::Scope;
    MachineSettings::writeValue(temp.where(), Scope::LocalMachine, settings::kMachineSection,
                                Key::token, kToken);
    // The file is examined as bytes because readValue would return the token already opened.
    const QString file = MachineSettings::storeFile(temp.where(), Scope::LocalMachine);
    EXPECT_TRUE(FileContent(file).contains(TokenProtection::marker().toUtf8()));
    EXPECT_FALSE(FileContent(file).contains(kToken.toUtf8()));
    EXPECT_EQ(MachineSettings::readValue(temp.where(), Scope::LocalMachine,
                                         settings::kMachineSection, Key::token, {}),
              kToken);
    // Every user of the machine reads it; another machine does not.
    EXPECT_EQ(MachineSettings::readValue(temp.otherUser("other"), Scope::LocalMachine,
                                         settings::kMachineSection, Key::token, {}),
              kToken);
    temp.setMachineId("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(MachineSettings::readValue(temp.where(), Scope::LocalMachine,
                                         settings::kMachineSection, Key::token, {}),
              "");
}

}  // namespace
