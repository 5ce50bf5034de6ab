#include <gtest/gtest.h>

#include <optional>

#include "settings/InstallationConfig.h"
#include "support/FileModes.h"
#include "support/TempSettingsLocations.h"

using settings::InstallationConfig;

namespace {

class InstallationConfigTest : public ::testing::Test {
protected:
    QString userDir() const { return temp.where().userConfigDir; }
    QString systemDir(int i) const { return temp.where().systemConfigDirs.at(i); }

    TempSettingsLocations temp;
    InstallationConfig config{temp.where()};
};

TEST_F(InstallationConfigTest, WithoutFileEverythingIsBuiltIn) {
    EXPECT_EQ(config.filePath(), "");
    EXPECT_EQ(config.serviceUrl("11"), "https://demo.vendaria.example/api/");
    EXPECT_EQ(config.serviceUrl("12"), "https://client12.vendaria.example/api/");
    EXPECT_EQ(config.serviceUrl("14"), "https://client14.vendaria.example/api/");
    EXPECT_EQ(config.apiKey(), "");
    EXPECT_EQ(config.caFile(), "");
    EXPECT_EQ(config.dataFolder(), "/var/lib/vendaria");
    EXPECT_EQ(config.serialDevice(1), "/dev/ttyS0");
    EXPECT_EQ(config.serialDevice(16), "/dev/ttyS15");
}

TEST_F(InstallationConfigTest, UnknownSystemCodesHaveNoUrl) {
    TempSettingsLocations::writeTerminalConf(systemDir(0), "[Service]\nurl13=https://x/api/\n");
    for (const char* code : {"13", "", " 12", "12 ", "1", "011"}) {
        EXPECT_EQ(config.serviceUrl(QString::fromLatin1(code)), "") << code;
    }
    EXPECT_EQ(config.serialDevice(0), "");
}

TEST_F(InstallationConfigTest, ReadsEveryKeyWithCommentsAsDocumented) {
    TempSettingsLocations::writeTerminalConf(
        systemDir(0),
        "; installed by the shop's administrator\r\n"
        "# a comment of the other kind\r\n"
        "[Service]\r\n"
        "url11=https://127.0.0.1:8443/api/      ; base URL of system code 11\r\n"
        "url12 = https://client-one-host/api/\r\n"
        "url14=https://client-two-host/api#frag   # no slash: one is added\r\n"
        "apikey=0123456789abcdef0123456789abcdef   ; used without a per-user apikey\r\n"
        "cafile=\"/etc/vendaria/ca;1.pem\"\r\n"
        "[Paths]\r\n"
        "data=/srv/vendaria data\r\n"
        "[Serial]\r\n"
        "COM1=/dev/ttyUSB0\r\n"
        "com3=/dev/pts/7\r\n");
    EXPECT_EQ(config.filePath(), systemDir(0) + "/Vendaria/terminal.conf");
    EXPECT_EQ(config.serviceUrl("11"), "https://127.0.0.1:8443/api/");
    EXPECT_EQ(config.serviceUrl("12"), "https://client-one-host/api/");
    EXPECT_EQ(config.serviceUrl("14"), "https://client-two-host/api#frag/");
    EXPECT_EQ(config.apiKey(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(config.caFile(), "/etc/vendaria/ca;1.pem");
    EXPECT_EQ(config.dataFolder(), "/srv/vendaria data");
    EXPECT_EQ(config.serialDevice(1), "/dev/ttyUSB0");
    EXPECT_EQ(config.serialDevice(2), "/dev/ttyS1");
    EXPECT_EQ(config.serialDevice(3), "/dev/pts/7");
}

TEST_F(InstallationConfigTest, KeysCountOnlyInTheirSection) {
    TempSettingsLocations::writeTerminalConf(systemDir(0),
                                             "apikey=outside\n[Paths]\napikey=wrong\nurl11=x\n");
    EXPECT_EQ(config.apiKey(), "");
    EXPECT_EQ(config.serviceUrl("11"), "https://demo.vendaria.example/api/");
}

TEST_F(InstallationConfigTest, LastOfTwiceGivenKeyCounts) {
    TempSettingsLocations::writeTerminalConf(systemDir(0),
                                             "[Service]\napikey=first\n[service]\nAPIKEY=second\n");
    EXPECT_EQ(config.apiKey(), "second");
}

TEST_F(InstallationConfigTest, FirstFileFoundIsUsedWhole) {
    TempSettingsLocations::writeTerminalConf(systemDir(1), "[Service]\napikey=second-dir\n");
    EXPECT_EQ(config.apiKey(), "second-dir");
    TempSettingsLocations::writeTerminalConf(systemDir(0), "[Paths]\ndata=/srv/first\n");
    EXPECT_EQ(config.filePath(), systemDir(0) + "/Vendaria/terminal.conf");
    EXPECT_EQ(config.apiKey(), "");  // files are not merged
    TempSettingsLocations::writeTerminalConf(userDir(), "[Paths]\ndata=/srv/user\n");
    EXPECT_EQ(config.dataFolder(), "/srv/user");
}

TEST_F(InstallationConfigTest, TheMachineWideFileIsTheFirstOfTheSystemFolders) {
    EXPECT_EQ(config.machineWideFilePath(), "");
    TempSettingsLocations::writeTerminalConf(userDir(), "[Paths]\ndata=/srv/user\n");
    EXPECT_EQ(config.machineWideFilePath(), "");
    EXPECT_EQ(config.readMachineWide().dataFolder(), "/var/lib/vendaria");
    TempSettingsLocations::writeTerminalConf(systemDir(1), "[Paths]\njournal_days=30\n");
    EXPECT_EQ(config.machineWideFilePath(), systemDir(1) + "/Vendaria/terminal.conf");
    EXPECT_EQ(config.readMachineWide().journalDays(), 30);
    TempSettingsLocations::writeTerminalConf(systemDir(0), "[Paths]\ndata=/srv/first\n");
    EXPECT_EQ(config.readMachineWide().dataFolder(), "/srv/first");
    EXPECT_EQ(config.readMachineWide().journalDays(), 400);
    EXPECT_EQ(config.dataFolder(), "/srv/user");
}

TEST_F(InstallationConfigTest, FileIsReadAnewOnEveryCall) {
    TempSettingsLocations::writeTerminalConf(systemDir(0), "[Service]\napikey=one\n");
    EXPECT_EQ(config.apiKey(), "one");
    TempSettingsLocations::writeTerminalConf(systemDir(0), "[Service]\napikey=two\n");
    EXPECT_EQ(config.apiKey(), "two");
    QFile::remove(systemDir(0) + "/Vendaria/terminal.conf");
    EXPECT_EQ(config.apiKey(), "");
}

TEST_F(InstallationConfigTest, ASnapshotKeepsTheFileOfItsMoment) {
    TempSettingsLocations::writeTerminalConf(
        systemDir(0),
        "[Service]\nurl12=https://one/api\ncafile=/ca/one.pem ; comment\n"
        "[Paths]\ndata=\"/srv/one ; not a comment\"\n[Serial]\nCOM2=/dev/one\n");
    std::optional<InstallationConfig::Snapshot> first = config.read();
    const InstallationConfig::Snapshot copy = *first;
    TempSettingsLocations::writeTerminalConf(systemDir(0), "[Service]\napikey=two\n");
    EXPECT_EQ(first->apiKey(), "");
    first.reset();  // the copy's values must not depend on the original
    EXPECT_EQ(copy.serviceUrl("12"), "https://one/api/");
    EXPECT_EQ(copy.caFile(), "/ca/one.pem");
    EXPECT_EQ(copy.dataFolder(), "/srv/one ; not a comment");
    EXPECT_EQ(copy.serialDevice(2), "/dev/one");
    EXPECT_EQ(config.read().apiKey(), "two");
    EXPECT_EQ(config.read().caFile(), "");
}

TEST_F(InstallationConfigTest, EmptyValuesGiveTheBuiltInDefault) {
    TempSettingsLocations::writeTerminalConf(systemDir(0),
                                             "[Service]\nurl11=\n[Paths]\ndata=  ; none\n");
    EXPECT_EQ(config.serviceUrl("11"), "https://demo.vendaria.example/api/");
    EXPECT_EQ(config.dataFolder(), "/var/lib/vendaria");
}

struct JournalDaysCase {
    const char* lines;  // of the config after [Paths]
    int days;
};

class InstallationConfigJournalDays : public InstallationConfigTest,
                                      public ::testing::WithParamInterface<JournalDaysCase> {};

TEST_P(InstallationConfigJournalDays, TakesAWholeNumberOfDaysElseTheDefault) {
    TempSettingsLocations::writeTerminalConf(systemDir(0),
                                             QByteArray("[Paths]\n") + GetParam().lines + "\n");
    EXPECT_EQ(config.journalDays(), GetParam().days) << GetParam().lines;
}

INSTANTIATE_TEST_SUITE_P(
    Values, InstallationConfigJournalDays,
    ::testing::Values(
        JournalDaysCase{"journal_days=30", 30}, JournalDaysCase{"JOURNAL_DAYS = 1 ; a day", 1},
        JournalDaysCase{"journal_days=36500", 36500}, JournalDaysCase{"journal_days=\"90\"", 90},
        JournalDaysCase{"data=/srv", InstallationConfig::kDefaultJournalDays},
        JournalDaysCase{"journal_days=", 400}, JournalDaysCase{"journal_days=0", 400},
        JournalDaysCase{"journal_days=-5", 400}, JournalDaysCase{"journal_days=+5", 400},
        JournalDaysCase{"journal_days=36501", 400},
        JournalDaysCase{"journal_days=99999999999", 400},
        JournalDaysCase{"journal_days=30 Tage", 400}, JournalDaysCase{"journal_days=1e3", 400},
        JournalDaysCase{"journal_days=30\n[Service]\njournal_days=60", 30}));

TEST_F(InstallationConfigTest, UnreadableFileCountsAsMissing) {
    // A folder in place of the file.
    QDir().mkpath(systemDir(0) + "/Vendaria/terminal.conf");
    TempSettingsLocations::writeTerminalConf(systemDir(1), "[Service]\napikey=next\n");
    EXPECT_EQ(config.apiKey(), "next");
}

}  // namespace
