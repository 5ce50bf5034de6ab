/*
 * Checks how the settings locations are derived from the XDG environment variables. Each table row
 * supplies a value for both variables, two scoped objects put them into the process environment,
 * and the result is compared with the row's expected folders. The destructors then restore the
 * environment, so one row does not influence the next.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "platform/SettingsLocations.h"

namespace {

// Sets or clears an environment variable for the lifetime of this object.
class ScopedEnv {
public:
    // m_had is recorded separately because qgetenv gives an empty array both for an unset and for
    // an empty variable. The name is kept as a bare pointer, so it must outlive the object, as a
    // string literal does.
    ScopedEnv(const char* name, const char* value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name)) {
        if (value == nullptr) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~ScopedEnv() {
        if (m_had) {
            qputenv(m_name, m_previous);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_previous;
};

struct EnvCase {
    const char* name;
    // Null unsets the variable, while "" sets it to empty text.
    const char* configHome;
    const char* configDirs;
    QString expectedHome;
    QStringList expectedDirs;
};

void PrintTo(const EnvCase& c, std::ostream* os) {
    *os << c.name;
}

class LocationsFromEnvironment : public ::testing::TestWithParam<EnvCase> {};

TEST_P(LocationsFromEnvironment, FollowTheXdgVariables) {
    const ScopedEnv home("XDG_CONFIG_HOME", GetParam().configHome);
    const ScopedEnv dirs("XDG_CONFIG_DIRS", GetParam().configDirs);
    const auto where = platform::SettingsLocations::fromEnvironment();
    EXPECT_EQ(where.userConfigDir, GetParam().expectedHome);
    EXPECT_EQ(where.systemConfigDirs, GetParam().expectedDirs);
    EXPECT_FALSE(where.machineIdFile.isEmpty());
}

// In the last row the list splits at the colons into empty, empty, rel/dir, /opt/xdg/ and empty.
// What remains is the absolute entry, without its trailing slash.
INSTANTIATE_TEST_SUITE_P(
    Variables, LocationsFromEnvironment,
    ::testing::Values(
        EnvCase{"Unset", nullptr, nullptr, QDir::homePath() + "/.config", {"/etc/xdg"}},
        EnvCase{"Empty", "", "", QDir::homePath() + "/.config", {"/etc/xdg"}},
        EnvCase{"Set",
                "/srv/demo/config",
                "/srv/demo/xdg:/etc/xdg",
                "/srv/demo/config",
                {"/srv/demo/xdg", "/etc/xdg"}},
        EnvCase{"RelativeAndEmptyEntriesIgnored",
                "relative",
                "::rel/dir:/opt/xdg/:",
                QDir::homePath() + "/.config",
                {"/opt/xdg"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
