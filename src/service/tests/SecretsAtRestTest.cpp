#include <gtest/gtest.h>

#include "platform/linux/PosixProcessRunner.h"
#include "service/CredentialMask.h"
#include "service/ServiceStack.h"
#include "service/tests/ServiceTestSupport.h"
#include "settings/MachineSettings.h"
#include "settings/MigrateMachineSettings.h"
#include "support/RecordingPrompt.h"

namespace Key = settings::Key;
using MachineSettings::Scope;

namespace {

// After registration, device check, login, a booking and saving the settings dialog, with
// the log on and a second user migrated, no file written by the terminal holds a secret in
// the clear: settings of both users, their key files, the machine-wide store and the log.
TEST(SecretsAtRest, NoSecretInTheClearAfterAFullWriteCycle) {
    const QString deviceToken = QStringLiteral("dT0k3nQx81Lm");
    const QString portalPassword = QStringLiteral("P0rtalPw7z");
    const QString employeeCode = QStringLiteral("7Q4z");
    const QString apiKey = QStringLiteral("5e6f70a1b2c3d4e5f60718293a4b5c6d");
    const QString sessionToken = QStringLiteral("s3ss10nTk9");

    LogLocations temp;
    const QString conf = temp.where().systemConfigDirs.first();
    TempSettingsLocations::writeTerminalConf(
        conf,
        "[Service]\napikey=" + apiKey.toUtf8() + "\n[Paths]\ndata=" + temp.dataFolder().toUtf8());
    temp.setLog(QStringLiteral("1"));
    const ScopedTempFolder captures;

    FixedClock clock;
    testsupport::RecordingPrompt prompt;
    platform::PosixProcessRunner runner;
    const service::ServiceStack stack(temp.where(), QStringLiteral(VENDARIA_PROGRAM_DIR), prompt,
                                      runner, {.clock = &clock});
    const service::RequestLog& log = stack.log();
    const service::CommandCapture& capture = stack.hashTool();
    const settings::UserSettings user(temp.where());
    const auto machineWrite = [&](const QString& name, const QString& value) {
        MachineSettings::writeValue(temp.where(), Scope::LocalMachine, settings::kMachineSection,
                                    name, value);
    };
    const auto answer = [&](const QString& token) {
        const QString text = QStringLiteral(R"({"status":"ok","data":{"token":"%1"}})").arg(token);
        log.writeLog(service::maskAnswerTokens(text));  // raw answer
        log.writeLog(QStringLiteral("===== Response ====="));
        log.writeLog(service::maskAnswerTokens(text));  // written back
    };

    // Registration.
    user.write(Key::system, QStringLiteral("12"));
    log.writeLog(QStringLiteral("===== Request ====="));
    log.writeLog(service::maskRequestLine("devices/register\r\ndevice_pin=ABCD\r\ncompany_pin=" +
                                          portalPassword));
    answer(deviceToken);
    machineWrite(Key::system, QStringLiteral("12"));
    machineWrite(Key::token, deviceToken);
    user.write(Key::token, deviceToken);

    // Device check and login with the hashed token.
    const QString deviceHash = capture.runHashTool(settings::trimSpaces(user.read(Key::token)));
    ASSERT_FALSE(deviceHash.isEmpty());
    log.writeLog(service::maskRequestLine("devices/me\r\ndevice=" + deviceHash));
    log.writeLog(service::maskRequestLine("sessions\r\ndevice=" + deviceHash + "\r\napi_key=" +
                                          user.read(Key::apikey) + "\r\napi_version=150%2E0"));
    answer(sessionToken);

    // A booking confirmed with the employee code.
    const QString userHash = capture.runHashTool(employeeCode);
    ASSERT_FALSE(userHash.isEmpty());
    log.writeLog(service::maskRequestLine("cards/1234567890123456/activate\r\nuser=" + userHash +
                                          "\r\nstate=reserve"));

    // Saving the settings dialog, then a second user starting for the first time.
    for (const QString& key : {Key::touch, Key::close, Key::printer, Key::confighelp}) {
        user.write(key, QStringLiteral("1"));
        machineWrite(key, QStringLiteral("1"));
    }
    settings::migrateMachineSettings(temp.otherUser("second"));
    EXPECT_EQ(settings::UserSettings(temp.otherUser("second")).read(Key::token), deviceToken);

    const QByteArray logged = temp.logContent();
    EXPECT_EQ(logged.count("*****"), 10) << logged.constData();
    const QStringList secrets = {deviceToken,  portalPassword, employeeCode, apiKey,
                                 sessionToken, deviceHash,     userHash};
    int checked = 0;
    for (const QString& file : temp.allFiles()) {
        if (file == conf + "/Vendaria/terminal.conf") {
            continue;  // the administrator's own file, which holds the API key by design
        }
        ++checked;
        const QByteArray content = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        for (const QString& secret : secrets) {
            EXPECT_FALSE(content.contains(secret.toUtf8()))
                << file.toStdString() << " holds " << secret.toStdString();
        }
    }
    // Both users' settings and key files, the machine-wide store, the log and the machine id.
    EXPECT_EQ(checked, 7);
    EXPECT_TRUE(captures.captureFiles().isEmpty());
}

}  // namespace
