#include <optional>

#include "service/AnswerMembers.h"
#include "service/OperationScope.h"
#include "service/RequestEncoding.h"
#include "service/VoucherService.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"

// The device's enrolment and check, and the session: the operations that make the terminal known
// to the service and log it in.

namespace service {

using namespace AnswerMembers;

namespace {

const QString kSessions = QStringLiteral("sessions");

// Marks the time inside openSession, restoring the earlier state on every exit.
class LoginScope {
public:
    explicit LoginScope(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~LoginScope() { m_flag = m_before; }
    LoginScope(const LoginScope&) = delete;
    LoginScope& operator=(const LoginScope&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

}  // namespace

bool VoucherService::registerDevice(const QString& deviceId, const QString& companyPin) {
    const OperationScope operation = beginOperation();
    closeSession();
    const QString system = deviceId.left(2);
    m_settings.write(settings::Key::system, system);

    JsonObject list;
    list.add(QStringLiteral("device_pin"), deviceId.mid(2));
    list.add(QStringLiteral("company_pin"), companyPin);
    const ServiceAnswer answer =
        request(QStringLiteral("POST"), QStringLiteral("devices/register"), std::move(list));

    if (statusText(answer) != kOk) {
        m_settings.write(settings::Key::system, QString());
        return false;
    }
    const QString token = textOf(dataMember(answer, kToken));
    using MachineSettings::Scope;
    MachineSettings::writeValue(m_locations, Scope::LocalMachine, settings::kMachineSection,
                                settings::Key::system, system);
    MachineSettings::writeValue(m_locations, Scope::LocalMachine, settings::kMachineSection,
                                settings::Key::token, token);
    m_settings.write(settings::Key::token, token);
    return true;
}

bool VoucherService::deviceCheck() {
    const OperationScope operation = beginOperation();
    const QString token = settings::trimSpaces(m_settings.read(settings::Key::token));
    if (token.isEmpty()) {
        return false;
    }
    JsonObject list;
    list.add(QStringLiteral("device"), hashOf(token));
    const ServiceAnswer answer =
        request(QStringLiteral("GET"), QStringLiteral("devices/me"), std::move(list));
    if (statusText(answer) != kOk) {
        return false;
    }
    if (textOf(answer.value(QStringLiteral("code"))) != kOk) {
        m_prompt.information(textOf(answer.value(kMessage)), QStringLiteral("Hinweis"));
    }
    return true;
}

ServiceAnswer VoucherService::openSession(ErrorBox box) {
    const OperationScope operation = beginOperation();
    JsonObject list;
    list.add(QStringLiteral("device"), deviceTokenHash());
    list.add(QStringLiteral("api_key"), m_settings.read(settings::Key::apikey));
    list.add(QStringLiteral("api_version"), RequestEncoding::apiVersion());

    const LoginScope login(m_loggingIn);
    ServiceAnswer answer = request(QStringLiteral("POST"), kSessions, std::move(list), box);
    if (statusText(answer) == kOk) {
        m_sessionToken = textOf(dataMember(answer, kToken));
    }
    return answer;
}

void VoucherService::closeSession() {
    const OperationScope operation = beginOperation();
    if (!m_sessionToken.isEmpty()) {
        request(QStringLiteral("DELETE"), kSessions, JsonObject());
    }
    m_sessionToken.clear();
}

std::optional<ServiceAnswer> VoucherService::pingSession() {
    const OperationScope operation = beginOperation();
    if (m_sessionToken.isEmpty()) {
        return std::nullopt;
    }
    return request(QStringLiteral("GET"), kSessions, JsonObject());
}

QString VoucherService::deviceTokenHash() const {
    return hashOf(settings::trimSpaces(m_settings.read(settings::Key::token)));
}

}  // namespace service
