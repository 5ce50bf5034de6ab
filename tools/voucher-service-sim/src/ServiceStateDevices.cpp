#include <algorithm>
#include <regex>

#include "src/ServiceReplies.h"
#include "src/ServiceState.h"

// The handlers of enrolment, device check and sessions.

namespace sim {

namespace {

bool looksLikeBcrypt(const std::string& hash) {
    static const std::regex form(R"(^\$2[aby]\$\d\d\$[./A-Za-z0-9]{53}$)");
    return std::regex_match(hash, form);
}

}  // namespace

ServiceReply ServiceState::registerDevice(const CheckedParams& p) {
    const std::string deviceCode = m_options.systemCode + p.get("device_pin");
    std::lock_guard lock(m_mutex);
    const auto letter = std::find_if(m_letters.begin(), m_letters.end(), [&](const auto& l) {
        return l.deviceCode == deviceCode && l.portalPassword == p.get("company_pin");
    });
    if (p.get("device_pin").empty() || letter == m_letters.end()) {
        return refuse(403, "Die Gerätekennung oder das Portal-Kennwort ist nicht korrekt.");
    }
    // A new enrolment replaces the device's token; sessions of the old one end.
    Device& device = m_devices[deviceCode];
    device.deviceCode = deviceCode;
    device.token = randomHex(16);
    device.blocked = false;
    std::erase_if(m_sessions, [&](const auto& s) { return s.second.deviceCode == deviceCode; });
    Json data;
    data["token"] = device.token;
    data["device"] = deviceCode;
    data["shop"] = letter->shopName;
    return ok("Das Gerät wurde erfolgreich registriert.", data);
}

std::optional<std::string> ServiceState::deviceByHash(const std::string& hash,
                                                      std::string& refusal) const {
    std::vector<Device> candidates = devices();  // bcrypt runs outside the lock
    if (!looksLikeBcrypt(hash)) {
        refusal = "Die Gerätekennung wurde nicht als Hash übertragen.";
        return std::nullopt;
    }
    for (const Device& device : candidates) {
        if (!bcryptVerify(device.token, hash)) {
            continue;
        }
        if (device.blocked) {
            refusal = "Dieses Gerät wurde gesperrt.";
            return std::nullopt;
        }
        return device.deviceCode;
    }
    refusal = "Dieses Gerät ist nicht registriert.";
    return std::nullopt;
}

ServiceReply ServiceState::checkDevice(const CheckedParams& p) {
    std::string refusal;
    const std::optional<std::string> deviceCode = deviceByHash(p.get("device"), refusal);
    if (!deviceCode) {
        return refuse(403, refusal);
    }
    std::lock_guard lock(m_mutex);
    const Device& device = m_devices.at(*deviceCode);
    Json json;
    json["status"] = "ok";
    json["message"] = device.checkMessage.empty() ? "Das Gerät ist aktiv." : device.checkMessage;
    json["data"] = {{"device", device.deviceCode}, {"shop", shopNameOf(device.deviceCode)}};
    json["code"] = device.checkCode;
    return {200, "application/json", dump(json), true};
}

ServiceReply ServiceState::login(const CheckedParams& p) {
    if (p.get("api_key") != m_options.apiKey) {
        return refuse(403, "Der API-Schlüssel ist ungültig.");
    }
    static const std::regex versionForm(R"(^\d+\.0$)");
    const std::string version = p.get("api_version");
    const bool versionOk = m_options.apiVersion.empty() ? std::regex_match(version, versionForm)
                                                        : version == m_options.apiVersion;
    if (!versionOk) {
        return refuse(403, "Die Programmversion \"" + version + "\" wird nicht unterstützt.");
    }
    std::string refusal;
    const std::optional<std::string> deviceCode = deviceByHash(p.get("device"), refusal);
    if (!deviceCode) {
        return refuse(403, refusal);
    }
    const std::string token = randomHex(20);
    std::lock_guard lock(m_mutex);
    m_sessions[token] = {*deviceCode, Clock::now() + m_options.sessionTtl};
    Json data;
    data["token"] = token;
    data["expires_in"] =
        std::chrono::duration_cast<std::chrono::seconds>(m_options.sessionTtl).count();
    return ok("Die Sitzung wurde eröffnet.", data);
}

std::optional<std::string> ServiceState::liveSession(const std::optional<std::string>& token) {
    if (!token) {
        return std::nullopt;
    }
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(*token);
    if (it == m_sessions.end()) {
        return std::nullopt;
    }
    if (Clock::now() >= it->second.expires) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    it->second.expires = Clock::now() + m_options.sessionTtl;
    return it->second.deviceCode;
}

ServiceReply ServiceState::ping(const std::string& deviceCode) {
    Json data;
    data["device"] = deviceCode;
    std::lock_guard lock(m_mutex);
    data["expires_in"] =
        std::chrono::duration_cast<std::chrono::seconds>(m_options.sessionTtl).count();
    return ok("Die Sitzung ist aktiv.", data);
}

ServiceReply ServiceState::logout(const std::string& token) {
    std::lock_guard lock(m_mutex);
    m_sessions.erase(token);
    return ok("Die Sitzung wurde beendet.", Json::object());
}

}  // namespace sim
