// The sign-off with the rights a till user has: the machine-wide enrolment belongs to root
// and its group may only read it, so it stays; the user is told so and how an administrator
// signs the PC off. With root's rights the whole enrolment goes, without that notice.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <thread>

#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "shell/SignOff.h"
#include "support/RecordingPrompt.h"
#include "support/TempSettingsLocations.h"
#include "support/linux/FileOverride.h"
#include "workflows/PanelHost.h"

namespace {

namespace Key = settings::Key;
using MachineSettings::Scope;

// The main window as far as the sign-off uses it: it only ends the program.
class EndingHost : public workflows::PanelHost {
public:
    void showPanel(workflows::PanelId) override {}
    void processPendingEvents() override {}
    bool compactScreen() const override { return false; }
    QSize windowSizeTwips() const override { return {}; }
    void setWindowSizeTwips(QSize) override {}
    void endProgram() override { ended = true; }
    bool ended = false;
};

struct RightsCase {
    const char* name;
    bool tillUser;  // the sign-off runs without root's power over file permissions
};

class SignOffRightsTest : public ::testing::TestWithParam<RightsCase> {
protected:
    void SetUp() override {
        settings::UserSettings user(m_locations.where());
        user.write(Key::system, QStringLiteral("11"));
        user.write(Key::token, QStringLiteral("geraetetoken"));
        MachineSettings::writeValue(m_locations.where(), Scope::LocalMachine,
                                    settings::kMachineKeyPath, Key::system, QStringLiteral("11"));
        MachineSettings::writeValue(m_locations.where(), Scope::LocalMachine,
                                    settings::kMachineKeyPath, Key::token,
                                    QStringLiteral("geraetetoken"));
        // As the package leaves it: another owner (root on a till, "nobody" here, since the
        // test runs as root), the group may read; the till user is in the group.
        const QString file = MachineSettings::storeFile(m_locations.where(), Scope::LocalMachine);
        for (const QString& path : {QFileInfo(file).absolutePath(), file}) {
            ASSERT_TRUE(testsupport::giveToAnotherOwner(path)) << path.toStdString();
        }
    }

    // Says yes to the question and signs off, as the till user or with root's rights.
    bool signOff() {
        m_prompt.answers = {true};
        bool dropped = !GetParam().tillUser;
        std::thread user([&] {
            if (GetParam().tillUser) {
                dropped = testsupport::dropFileOverride();
            }
            shell::signOffDevice(m_prompt, m_locations.where(), m_host);
        });
        user.join();
        return dropped;
    }
    bool machineEnrolmentStays() const {
        return MachineSettings::hasValues(m_locations.where(), Scope::LocalMachine,
                                          settings::kMachineKeyPath);
    }

    TempSettingsLocations m_locations;
    testsupport::RecordingPrompt m_prompt;
    EndingHost m_host;
};

TEST_P(SignOffRightsTest, TellsTheTruthAboutTheMachineWideEnrolment) {
    ASSERT_TRUE(signOff());

    settings::UserSettings user(m_locations.where());
    EXPECT_EQ(user.read(Key::token), QString()) << "the user's own copy always goes";
    EXPECT_EQ(user.read(Key::system), QString());
    EXPECT_TRUE(m_host.ended);
    EXPECT_EQ(machineEnrolmentStays(), GetParam().tillUser);
    ASSERT_EQ(m_prompt.boxes.size(), GetParam().tillUser ? 2 : 1);
    if (GetParam().tillUser) {
        const auto& notice = m_prompt.boxes.at(1);
        EXPECT_EQ(notice.title, QStringLiteral("Gerät abmelden"));
        EXPECT_EQ(notice.icon, platform::Prompt::Icon::Error);
        EXPECT_TRUE(notice.text.contains(
            QStringLiteral("nur ein Administrator kann den PC abmelden:\r\n\r\n"
                           "sudo vendaria-ctl signoff")))
            << notice.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rights, SignOffRightsTest,
                         ::testing::Values(RightsCase{"TillUser", true},
                                           RightsCase{"Administrator", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
