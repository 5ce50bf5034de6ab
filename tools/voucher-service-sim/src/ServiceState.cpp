/*
 * Leads a request through a fixed chain of checks (path, verb, parameter placement, parameters,
 * session) to the handler of its operation; the first check that fails gives the answer. The
 * public seeding and inspection methods work on the maps the service keeps, each taking m_mutex
 * for itself and handing out copies, so results stay valid after the lock is released. The mutex
 * is not recursive, so code that already holds it must not call these methods.
 */
#include "src/ServiceState.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "src/ServiceRoutes.h"

// The service's entry (a request routed to its handler) and its data for seeding and
// inspection. The handlers are in ServiceStateDevices.cpp and ServiceStateCards.cpp, the demo
// data in ServiceStateDemo.cpp, the saved state in ServiceStateExport.cpp.

namespace sim {

// Gives two digits per byte, so 16 bytes make 32 characters. Throws when OpenSSL cannot supply
// random bytes, so no token is made from an unfilled buffer.
std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("no random bytes");
    }
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char b : raw) {
        // The high half comes first: 0xA7 gives "a7".
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

ServiceState::ServiceState(const Options& options) : m_options(options) {}

// Exceptions derived from std::exception end here as a 500 answer and do not reach the caller.
ServiceReply ServiceState::handle(const ServiceRequest& request) {
    try {
        return dispatch(request);
    } catch (const std::exception& e) {
        return refuse(500, std::string("Interner Fehler des Gutscheindienstes: ") + e.what());
    }
}

ServiceReply ServiceState::dispatch(const ServiceRequest& r) {
    const std::vector<Route> routes = routesFor(splitPath(r.resource));
    // No routes at all means an unknown path (404); routes without this verb mean the path exists
    // but the method does not fit (405).
    if (routes.empty()) {
        return refuse(404, "Die angeforderte Ressource \"" + r.resource + "\" existiert nicht.");
    }
    const auto route = std::find_if(routes.begin(), routes.end(),
                                    [&](const Route& x) { return x.method == r.method; });
    if (route == routes.end()) {
        return refuse(
            405, "Die Methode " + r.method + " ist für \"" + r.resource + "\" nicht zulässig.");
    }
    // Must come before the parameter check: params holds the body of a POST, so values sent in its
    // query would otherwise just look missing.
    if (const std::string refusal = placementRefusal(r); !refusal.empty()) {
        return refuse(400, refusal);
    }
    const ParamVerdict verdict = checkParams(ruleFor(route->op), r.params);
    if (!verdict.params) {
        return refuse(400, verdict.refusal);
    }
    const CheckedParams& p = *verdict.params;
    std::string deviceCode;
    // The session comes last, so a request with wrong parameters gets 400 even if its session has
    // expired. deviceCode stays empty for operations that need no session.
    if (needsSession(route->op)) {
        const std::optional<std::string> live = liveSession(p.token);
        if (!live) {
            return sessionExpired();
        }
        deviceCode = *live;
    }
    const std::vector<std::string> seg = splitPath(r.resource);
    switch (route->op) {
        case Op::Register:
            return registerDevice(p);
        case Op::DeviceMe:
            return checkDevice(p);
        case Op::Login:
            return login(p);
        case Op::Ping:
            return ping(deviceCode);
        case Op::Logout:
            // Logout needs a session, so this token has already passed the check above.
            return logout(*p.token);
        case Op::CardInfo:
            // The second segment exists for this and the operations below, because routesFor
            // offers them only for paths with a non-empty id.
            return cardInfo(seg[1]);
        case Op::Activate:
            return activate(seg[1], p, deviceCode);
        case Op::Redeem:
            return redeem(seg[1], p, deviceCode);
        case Op::Commit:
            return commit(seg[1], p, deviceCode);
        case Op::Print:
            return print(seg[1], p, deviceCode);
    }
    return refuse(500, "Unbekannte Operation.");
}

// --- seeding and inspection ---

void ServiceState::addLetter(const EnrolmentLetter& letter) {
    std::lock_guard lock(m_mutex);
    m_letters.push_back(letter);
}

std::string ServiceState::addDevice(const std::string& deviceCode, const std::string& token) {
    std::lock_guard lock(m_mutex);
    // Finds the device or creates it, so adding a known code again replaces its token and leaves
    // its other fields alone.
    Device& device = m_devices[deviceCode];
    device.deviceCode = deviceCode;
    // An empty token asks for a random one; the caller learns it from the return value.
    device.token = token.empty() ? randomHex(16) : token;
    return device.token;
}

bool ServiceState::updateDevice(const std::string& token,
                                const std::function<void(Device&)>& change) {
    std::lock_guard lock(m_mutex);
    for (auto& [code, device] : m_devices) {
        if (device.token == token) {
            // Works on the stored device under the lock, so the callback must not call back into
            // this object. It should leave deviceCode alone, as the map key does not follow a
            // change.
            change(device);
            return true;
        }
    }
    return false;
}

void ServiceState::addEmployeeCode(const std::string& code) {
    std::lock_guard lock(m_mutex);
    m_employeeCodes.push_back(code);
}

void ServiceState::addCard(const Card& card) {
    std::lock_guard lock(m_mutex);
    // A card already stored under this number is replaced as a whole, balance included.
    m_cards[card.number] = card;
}

std::optional<Card> ServiceState::card(const std::string& number) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_cards.find(number);
    return it == m_cards.end() ? std::nullopt : std::optional<Card>(it->second);
}

std::vector<Device> ServiceState::devices() const {
    std::lock_guard lock(m_mutex);
    std::vector<Device> list;
    // The map is sorted by key, so the list comes in order of device code.
    for (const auto& [code, device] : m_devices) {
        list.push_back(device);
    }
    return list;
}

std::vector<Transaction> ServiceState::transactions() const {
    std::lock_guard lock(m_mutex);
    std::vector<Transaction> list;
    // Listed by ascending id, the order of the map's keys.
    for (const auto& [id, t] : m_transactions) {
        list.push_back(t);
    }
    return list;
}

std::optional<Transaction> ServiceState::transaction(std::int64_t id) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_transactions.find(id);
    return it == m_transactions.end() ? std::nullopt : std::optional<Transaction>(it->second);
}

std::vector<std::string> ServiceState::openSessions() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> tokens;
    for (const auto& [token, session] : m_sessions) {
        // Expired sessions can still be in the map, so each is tested; at the exact moment of
        // expiry a session counts as ended.
        if (Clock::now() < session.expires) {
            tokens.push_back(token);
        }
    }
    return tokens;
}

std::string ServiceState::openSessionFor(const std::string& deviceToken) {
    std::lock_guard lock(m_mutex);
    for (const auto& [code, device] : m_devices) {
        if (device.token == deviceToken) {
            const std::string token = randomHex(20);
            // The session remembers the device code, not the device token, so replacing the token
            // later does not cut this link. The expiry is fixed from the lifetime in force now.
            m_sessions[token] = {code, Clock::now() + m_options.sessionTtl};
            return token;
        }
    }
    throw std::invalid_argument("openSessionFor: no device with this token");
}

void ServiceState::expireSession(const std::string& token) {
    std::lock_guard lock(m_mutex);
    // Removes the entry instead of marking it; an unknown token changes nothing.
    m_sessions.erase(token);
}

void ServiceState::expireAllSessions() {
    std::lock_guard lock(m_mutex);
    m_sessions.clear();
}

void ServiceState::setSessionTtl(std::chrono::milliseconds ttl) {
    std::lock_guard lock(m_mutex);
    // Expiry times already stored are not recalculated here.
    m_options.sessionTtl = ttl;
}

// Takes no lock, so the caller must hold m_mutex while the letters are read. The first letter for
// this device that names a shop wins, and letters with an empty name are passed over.
std::string ServiceState::shopNameOf(const std::string& deviceCode) const {
    for (const EnrolmentLetter& letter : m_letters) {
        if (letter.deviceCode == deviceCode && !letter.shopName.empty()) {
            return letter.shopName;
        }
    }
    return "Vendaria Testgeschäft";
}

std::string ServiceState::receiptPdf(std::int64_t id) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_receipts.find(id);
    // The sim:: prefix is needed because the member of the same name hides the free function. An
    // id without a receipt gives an empty string.
    return it == m_receipts.end() ? std::string() : sim::receiptPdf(it->second);
}

std::string ServiceState::receiptText(std::int64_t id) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_receipts.find(id);
    return it == m_receipts.end() ? std::string() : receiptMarkupText(it->second);
}

}  // namespace sim
