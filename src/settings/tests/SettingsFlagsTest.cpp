// The flags of the settings table: how each one's stored text is read as on or off.

#include <gtest/gtest.h>

#include "settings/SettingsKeys.h"
#include "settings/TerminalSettings.h"
#include "settings/UserSettings.h"
#include "support/TempSettingsLocations.h"

namespace {

using settings::FlagRule;
using settings::TerminalSettings;
using settings::UserSettings;
namespace Key = settings::Key;

struct FlagCase {
    const char* key;
    const char* stored;  // nullptr: not stored, the table's default is read
    bool on;
    // The flag's typed member; nullptr for a setting that is no flag.
    bool TerminalSettings::*member = nullptr;
};

void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << c.key << '=' << (c.stored != nullptr ? '"' + std::string(c.stored) + '"' : "absent");
}

class FlagReading : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagReading, StoredTextReadsByTheFlagsOwnRule) {
    TempSettingsLocations temp;
    const UserSettings store(temp.where());
    const QString key = QString::fromLatin1(GetParam().key);
    if (GetParam().stored != nullptr) {
        store.write(key, QString::fromLatin1(GetParam().stored));
    }
    EXPECT_EQ(store.readFlag(key), GetParam().on);
    if (GetParam().member != nullptr) {
        EXPECT_EQ(TerminalSettings::read(store).*GetParam().member, GetParam().on);
    }
}

// "touch": "1" with white space around it.
INSTANTIATE_TEST_SUITE_P(
    Touch, FlagReading,
    ::testing::Values(FlagCase{"touch", "1", true, &TerminalSettings::touchKeypad},
                      FlagCase{"touch", " 1 ", true, &TerminalSettings::touchKeypad},
                      FlagCase{"touch", "\t1\n", true, &TerminalSettings::touchKeypad},
                      FlagCase{"touch", "0", false, &TerminalSettings::touchKeypad},
                      FlagCase{"touch", "", false, &TerminalSettings::touchKeypad},
                      FlagCase{"touch", "yes", false, &TerminalSettings::touchKeypad},
                      FlagCase{"touch", "2", false, &TerminalSettings::touchKeypad},
                      FlagCase{"touch", "11", false, &TerminalSettings::touchKeypad},
                      FlagCase{"touch", nullptr, false, &TerminalSettings::touchKeypad}));

// "close": "1" with blanks around it; a tab is not a blank.
INSTANTIATE_TEST_SUITE_P(
    Close, FlagReading,
    ::testing::Values(FlagCase{"close", "1", true, &TerminalSettings::closeAfterBooking},
                      FlagCase{"close", " 1 ", true, &TerminalSettings::closeAfterBooking},
                      FlagCase{"close", "\t1", false, &TerminalSettings::closeAfterBooking},
                      FlagCase{"close", "0", false, &TerminalSettings::closeAfterBooking},
                      FlagCase{"close", "", false, &TerminalSettings::closeAfterBooking},
                      FlagCase{"close", "yes", false, &TerminalSettings::closeAfterBooking},
                      FlagCase{"close", "2", false, &TerminalSettings::closeAfterBooking},
                      FlagCase{"close", nullptr, false, &TerminalSettings::closeAfterBooking}));

// "log": off only for "0" with blanks around it.
INSTANTIATE_TEST_SUITE_P(
    Log, FlagReading,
    ::testing::Values(FlagCase{"log", "1", true, &TerminalSettings::requestLog},
                      FlagCase{"log", " 1 ", true, &TerminalSettings::requestLog},
                      FlagCase{"log", "0", false, &TerminalSettings::requestLog},
                      FlagCase{"log", " 0 ", false, &TerminalSettings::requestLog},
                      FlagCase{"log", "\t0", true, &TerminalSettings::requestLog},
                      FlagCase{"log", "", true, &TerminalSettings::requestLog},
                      FlagCase{"log", "yes", true, &TerminalSettings::requestLog},
                      FlagCase{"log", "2", true, &TerminalSettings::requestLog},
                      FlagCase{"log", nullptr, false, &TerminalSettings::requestLog}));

// "confighelp": exactly "1".
INSTANTIATE_TEST_SUITE_P(
    ConfigHelp, FlagReading,
    ::testing::Values(FlagCase{"confighelp", "1", true, &TerminalSettings::aboutHintHidden},
                      FlagCase{"confighelp", " 1 ", false, &TerminalSettings::aboutHintHidden},
                      FlagCase{"confighelp", "1 ", false, &TerminalSettings::aboutHintHidden},
                      FlagCase{"confighelp", "0", false, &TerminalSettings::aboutHintHidden},
                      FlagCase{"confighelp", "", false, &TerminalSettings::aboutHintHidden},
                      FlagCase{"confighelp", "yes", false, &TerminalSettings::aboutHintHidden},
                      FlagCase{"confighelp", "2", false, &TerminalSettings::aboutHintHidden},
                      FlagCase{"confighelp", nullptr, false, &TerminalSettings::aboutHintHidden}));

// Settings that are no flags never read as on, whatever they hold.
INSTANTIATE_TEST_SUITE_P(NoFlag, FlagReading,
                         ::testing::Values(FlagCase{"printer", "1", false},
                                           FlagCase{"system", "1", false},
                                           FlagCase{"unknown", "1", false}));

TEST(SettingsTable, TheFourFlagsAndNoOtherSettingAreFlags) {
    QStringList flags;
    for (const settings::Setting& setting : settings::allSettings()) {
        if (setting.kind == settings::SettingKind::Flag) {
            flags.append(setting.name);
        }
    }
    EXPECT_EQ(flags, (QStringList{Key::touch, Key::close, Key::log, Key::confighelp}));
}

TEST(SettingsTable, DialogFlagsComeInTheOrderOfTheirRows) {
    QStringList boxes;
    for (const settings::Setting* flag : settings::dialogFlags()) {
        boxes.append(flag->dialogBox.objectName);
    }
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("touchBox"), QStringLiteral("closeBox"),
                                  QStringLiteral("configHelpBox"), QStringLiteral("logBox")}));
}

TEST(FlagText, OnIsOneAndOffIsZeroAndTheyReadBackByEveryRule) {
    EXPECT_EQ(settings::flagText(true), QStringLiteral("1"));
    EXPECT_EQ(settings::flagText(false), QStringLiteral("0"));
    for (FlagRule rule : {FlagRule::ExactlyOne, FlagRule::OneAfterTrimmingBlanks,
                          FlagRule::OneAfterTrimmingWhiteSpace, FlagRule::AnythingButZero}) {
        EXPECT_TRUE(settings::flagIsOn(rule, settings::flagText(true)));
        EXPECT_FALSE(settings::flagIsOn(rule, settings::flagText(false)));
    }
}

}  // namespace
