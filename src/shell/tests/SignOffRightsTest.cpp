// The sign-off with the rights a till user has: the machine-wide enrolment belongs to root
// and its group may only read it, so it stays; the user is told so and how an administrator
// signs the PC off. A user outside the group can neither read nor remove it: told the same way.
// With root's rights the whole enrolment goes, without that notice.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <ostream>
#include <thread>

#include "panels/PanelHost.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "shell/SignOff.h"
#include "support/RecordingPrompt.h"
#include "support/TempSettingsLocations.h"
#include "support/linux/FileOverride.h"

namespace {

namespace Key = settings::Key;
using MachineSettings::Scope;

// The main window as far as the sign-off uses it: it only ends the program.
class EndingHost : public panels::PanelHost {
public:
    void showPanel(panels::PanelId) override {}
    void processPendingEvents() override {}
    bool compactScreen() const override { return false; }
    QSize windowSizeTwips() const override { return {}; }
    void setWindowSizeTwips(QSize) override {}
    void endProgram() override { ended = true; }
    bool ended = false;
};

// Who signs off: an administrator (root), a till user (in the enrolment's group, which may
// read it), or an outsider (neither owner nor in its group: may not even read it).
enum class Signer { Administrator, TillUser, Outsider };

struct RightsCase {
    const char* name;
    Signer signer;
    const char* notice;  // a part of the error box's text; nullptr: no box
};

void PrintTo(const RightsCase& c, std::ostream* out) {
    *out << c.name;
}

class SignOffRightsTest : public ::testing::TestWithParam<RightsCase> {
protected:
    void SetUp() override {
        settings::UserSettings user(m_locations.where());
        user.write(Key::system, QStringLiteral("11"));
        user.write(Key::token, QStringLiteral("geraetetoken"));
        MachineSettings::writeValue(m_locations.where(), Scope::LocalMachine,
                                    settings::kMachineSection, Key::system, QStringLiteral("11"));
        MachineSettings::writeValue(m_locations.where(), Scope::LocalMachine,
                                    settings::kMachineSection, Key::token,
                                    QStringLiteral("geraetetoken"));
        // As the package leaves it: another owner (root on a till, "nobody" here, since the
        // test runs as root), the group may read; the till user is in the group, the outsider
        // is not.
        const QString file = MachineSettings::storeFile(m_locations.where(), Scope::LocalMachine);
        for (const QString& path : {QFileInfo(file).absolutePath(), file}) {
            ASSERT_TRUE(GetParam().signer == Signer::Outsider
                            ? testsupport::giveToOutsiders(path)
                            : testsupport::giveToAnotherOwner(path))
                << path.toStdString();
        }
    }

    bool withoutRootsRights() const { return GetParam().signer != Signer::Administrator; }

    // Says yes to the question and signs off, as the till user, the outsider or with root's
    // rights.
    bool signOff() {
        m_prompt.answers = {true};
        bool dropped = !withoutRootsRights();
        std::thread user([&] {
            if (withoutRootsRights()) {
                dropped = testsupport::dropFileOverride();
            }
            shell::signOffDevice(m_prompt, m_locations.where(), m_host);
        });
        user.join();
        return dropped;
    }
    bool machineEnrolmentStays() const {
        return MachineSettings::hasValues(m_locations.where(), Scope::LocalMachine,
                                          settings::kMachineSection);
    }

    TempSettingsLocations m_locations;
    testsupport::RecordingPrompt m_prompt;
    EndingHost m_host;
};

TEST_P(SignOffRightsTest, TellsTheTruthAboutTheMachineWideEnrolment) {
    const RightsCase& c = GetParam();
    ASSERT_TRUE(signOff());

    settings::UserSettings user(m_locations.where());
    EXPECT_EQ(user.read(Key::token), QString()) << "the user's own copy always goes";
    EXPECT_EQ(user.read(Key::system), QString());
    EXPECT_TRUE(m_host.ended);
    EXPECT_EQ(machineEnrolmentStays(), withoutRootsRights());
    ASSERT_EQ(m_prompt.boxes.size(), c.notice != nullptr ? 2 : 1);
    if (c.notice != nullptr) {
        const auto& notice = m_prompt.boxes.at(1);
        EXPECT_EQ(notice.title, QStringLiteral("Gerät abmelden"));
        EXPECT_EQ(notice.icon, platform::Prompt::Icon::Error);
        for (const QString& part :
             {QString::fromUtf8(c.notice), QStringLiteral("nur ein Administrator kann den PC "
                                                          "abmelden:\r\n\r\nsudo vendaria-ctl "
                                                          "signoff")}) {
            EXPECT_TRUE(notice.text.contains(part)) << notice.text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rights, SignOffRightsTest,
    ::testing::Values(RightsCase{"TillUser", Signer::TillUser,
                                 "Bis dahin übernimmt der nächste Start des Terminals"},
                      RightsCase{"Outsider", Signer::Outsider,
                                 "konnte weder gelesen noch entfernt werden"},
                      RightsCase{"Administrator", Signer::Administrator, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
