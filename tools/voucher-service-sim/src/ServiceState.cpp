#include "src/ServiceState.h"

#include <openssl/rand.h>

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

constexpr Cents kMaxVariableAmount = 50000;  // 500.00 Euro

std::string dump(const Json& json) {
    return json.dump(-1, ' ', true);  // \u escapes: the answer is plain ASCII
}

ServiceReply reply(int httpStatus, const std::string& status, const std::string& message,
                   const Json* data = nullptr) {
    Json json;
    json["status"] = status;
    json["message"] = message;
    if (data != nullptr) {
        json["data"] = *data;
    }
    return {httpStatus, "application/json", dump(json), true};
}

ServiceReply ok(const std::string& message, const Json& data) {
    return reply(200, "ok", message, &data);
}

ServiceReply refuse(int httpStatus, const std::string& message) {
    return reply(httpStatus, "ERROR", message);
}

ServiceReply sessionExpired() {
    return reply(401, "session_expired",
                 "Die Sitzung ist abgelaufen. Bitte melden Sie sich erneut an.");
}

enum class Op {
    Register,
    DeviceMe,
    Login,
    Ping,
    Logout,
    CardInfo,
    Activate,
    Redeem,
    Commit,
    Print
};

struct Route {
    std::string method;
    Op op;
};

std::vector<std::string> splitPath(const std::string& resource) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = resource.find('/', start);
        parts.push_back(resource.substr(start, slash - start));
        if (slash == std::string::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// The verbs a resource answers to; empty when the resource does not exist.
std::vector<Route> routesFor(const std::vector<std::string>& seg) {
    const bool idOk = seg.size() >= 2 && !seg[1].empty();
    if (seg == std::vector<std::string>{"devices", "register"}) {
        return {{"POST", Op::Register}};
    }
    if (seg == std::vector<std::string>{"devices", "me"}) {
        return {{"GET", Op::DeviceMe}};
    }
    if (seg == std::vector<std::string>{"sessions"}) {
        return {{"POST", Op::Login}, {"GET", Op::Ping}, {"DELETE", Op::Logout}};
    }
    if (seg[0] == "cards" && idOk && seg.size() == 2) {
        return {{"GET", Op::CardInfo}};
    }
    if (seg[0] == "cards" && idOk && seg.size() == 3 && seg[2] == "activate") {
        return {{"POST", Op::Activate}};
    }
    if (seg[0] == "cards" && idOk && seg.size() == 3 && seg[2] == "redeem") {
        return {{"POST", Op::Redeem}};
    }
    if (seg[0] == "transactions" && idOk && seg.size() == 2) {
        return {{"PUT", Op::Commit}};
    }
    if (seg[0] == "transactions" && idOk && seg.size() == 3 && seg[2] == "print") {
        return {{"GET", Op::Print}};
    }
    return {};
}

ParamRule ruleFor(Op op) {
    switch (op) {
        case Op::Register:
            return {{{"device_pin"}, {"company_pin"}}, TokenRule::Forbidden};
        case Op::DeviceMe:
            return {{{"device"}}, TokenRule::OptionalTrailing};
        case Op::Login:
            return {{{"device"}, {"api_key"}, {"api_version"}}, TokenRule::Forbidden};
        case Op::Ping:
        case Op::Logout:
        case Op::CardInfo:
            return {{}, TokenRule::Trailing};
        case Op::Activate:
            return {{{"state"}, {"user"}, {"varioamount", false}, {"additional", false}},
                    TokenRule::Trailing};
        case Op::Redeem:
            return {{{"state"}, {"user"}, {"amount", false}, {"additional", false}},
                    TokenRule::Trailing};
        case Op::Commit:
            return {{{"state"}, {"user", false}, {"additional", false}}, TokenRule::Trailing};
        case Op::Print:
            // A missing token is a missing session, not a missing parameter.
            return {{{"token", false}, {"type", false}}, TokenRule::Listed};
    }
    return {};
}

bool needsSession(Op op) {
    return op != Op::Register && op != Op::DeviceMe && op != Op::Login;
}

// Where the parameters travel: the query for GET, a form body otherwise.
std::string placementRefusal(const ServiceRequest& r) {
    if (r.method == "GET") {
        return {};
    }
    if (!r.rawQuery.empty()) {
        return "Die Parameter werden im Anfrageinhalt erwartet, nicht in der Adresse.";
    }
    const bool form = r.contentType.rfind("application/x-www-form-urlencoded", 0) == 0;
    if (!r.body.empty() && !form) {
        return "Der Anfrageinhalt muss formularkodiert (application/x-www-form-urlencoded) "
               "sein.";
    }
    return {};
}

// "25", "7.5", "12.30": at most two decimals, point as separator.
std::optional<Cents> parseAmount(const std::string& text) {
    static const std::regex pattern(R"(^(-?)(\d{1,7})(?:\.(\d{1,2}))?$)");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) {
        return std::nullopt;
    }
    std::string fraction = m[3].str();
    fraction.resize(2, '0');
    const Cents cents = std::stoll(m[2].str()) * 100 + std::stoll(fraction);
    return m[1].str().empty() ? cents : -cents;
}

bool looksLikeBcrypt(const std::string& hash) {
    static const std::regex form(R"(^\$2[aby]\$\d\d\$[./A-Za-z0-9]{53}$)");
    return std::regex_match(hash, form);
}

const char* stateText(CardState state) {
    switch (state) {
        case CardState::Inactive:
            return "inactive";
        case CardState::Active:
            return "active";
        case CardState::Invalid:
        case CardState::Blocked:
            break;
    }
    return "invalid";
}

Json cardJson(const Card& card) {
    Json data;
    data["code"] = card.number;
    data["type"] = card.type;
    data["is_test"] = card.isTest ? "true" : "false";
    data["is_perso"] = card.kind == CardKind::Staff ? 1 : 0;
    data["is_vario"] = card.kind == CardKind::Variable ? 1 : 0;
    data["state"] = stateText(card.state);
    data["amount_base"] = serviceAmount(card.faceValue);
    data["amount"] = serviceAmount(card.state == CardState::Active ? card.balance : 0);
    return data;
}

std::string shortBalanceText(Cents balance) {
    return "Das Guthaben der Karte reicht nicht aus (verfügbar: " + germanAmount(balance) +
           " Euro).";
}

std::string bookingTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M", &local);
    return buffer;
}

std::string cardRefusalFor(const Card& card, TransactionKind kind) {
    if (card.state == CardState::Invalid || card.state == CardState::Blocked) {
        return "Die Karte ist ungültig oder gesperrt.";
    }
    if (kind == TransactionKind::Activation && card.state == CardState::Active) {
        return "Die Karte wurde bereits verkauft.";
    }
    if (kind == TransactionKind::Redemption && card.state == CardState::Inactive) {
        return "Die Karte wurde noch nicht verkauft.";
    }
    if (kind == TransactionKind::Activation && card.kind == CardKind::Staff) {
        return "Personalkarten können nicht verkauft werden.";
    }
    return {};
}

}  // namespace

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) {
        throw std::runtime_error("no random bytes");
    }
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char b : raw) {
        hex += digits[b >> 4];
        hex += digits[b & 0x0F];
    }
    return hex;
}

ServiceState::ServiceState(const Options& options) : m_options(options) {}

ServiceReply ServiceState::handle(const ServiceRequest& request) {
    try {
        return dispatch(request);
    } catch (const std::exception& e) {
        return refuse(500, std::string("Interner Fehler des Gutscheindienstes: ") + e.what());
    }
}

ServiceReply ServiceState::dispatch(const ServiceRequest& r) {
    const std::vector<Route> routes = routesFor(splitPath(r.resource));
    if (routes.empty()) {
        return refuse(404, "Die angeforderte Ressource \"" + r.resource + "\" existiert nicht.");
    }
    const auto route = std::find_if(routes.begin(), routes.end(),
                                    [&](const Route& x) { return x.method == r.method; });
    if (route == routes.end()) {
        return refuse(
            405, "Die Methode " + r.method + " ist für \"" + r.resource + "\" nicht zulässig.");
    }
    if (const std::string refusal = placementRefusal(r); !refusal.empty()) {
        return refuse(400, refusal);
    }
    const ParamVerdict verdict = checkParams(ruleFor(route->op), r.params);
    if (!verdict.params) {
        return refuse(400, verdict.refusal);
    }
    const CheckedParams& p = *verdict.params;
    std::string deviceCode;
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
            return logout(*p.token);
        case Op::CardInfo:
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

// --- devices and sessions ---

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

// --- cards and transactions ---

ServiceReply ServiceState::cardInfo(const std::string& number) {
    std::lock_guard lock(m_mutex);
    const auto it = m_cards.find(number);
    if (it == m_cards.end()) {
        return refuse(404, "Die Karte " + number + " ist nicht bekannt.");
    }
    return ok("Karte gefunden.", cardJson(it->second));
}

bool ServiceState::employeeHashValid(const std::string& hash) const {
    std::vector<std::string> codes;
    {
        std::lock_guard lock(m_mutex);
        codes = m_employeeCodes;
    }
    return std::any_of(codes.begin(), codes.end(),
                       [&](const std::string& code) { return bcryptVerify(code, hash); });
}

std::optional<ServiceReply> ServiceState::checkBooking(const std::string& number,
                                                       const CheckedParams& p, TransactionKind kind,
                                                       Card& card) const {
    const std::string state = p.get("state");
    if (state != "reserve" && state != "store") {
        return refuse(400, "Ungültiger Wert für \"state\": \"" + state + "\".");
    }
    if (!employeeHashValid(p.get("user"))) {
        return refuse(403, "Der Mitarbeiter-Code ist nicht korrekt.");
    }
    const std::optional<Card> found = this->card(number);
    if (!found) {
        return refuse(404, "Die Karte " + number + " ist nicht bekannt.");
    }
    if (const std::string refusal = cardRefusalFor(*found, kind); !refusal.empty()) {
        return refuse(409, refusal);
    }
    card = *found;
    return std::nullopt;
}

ServiceReply ServiceState::activate(const std::string& number, const CheckedParams& p,
                                    const std::string& deviceCode) {
    Card found;
    if (auto refusal = checkBooking(number, p, TransactionKind::Activation, found)) {
        return *refusal;
    }
    Cents amount = found.faceValue;
    if (found.kind == CardKind::Variable) {
        if (!p.has("varioamount")) {
            return refuse(400, "Für einen variablen Gutschein muss ein Betrag angegeben werden.");
        }
        const std::optional<Cents> vario = parseAmount(p.get("varioamount"));
        if (!vario) {
            return refuse(400, "Der Betrag \"" + p.get("varioamount") + "\" ist ungültig.");
        }
        if (*vario <= 0 || *vario > kMaxVariableAmount) {
            return refuse(400, "Der Betrag muss zwischen 0,01 und " +
                                   germanAmount(kMaxVariableAmount) + " Euro liegen.");
        }
        amount = *vario;
    } else if (p.has("varioamount")) {
        return refuse(400, "Für einen Gutschein mit festem Wert wird kein Betrag angegeben.");
    }
    return book({0,
                 TransactionKind::Activation,
                 TransactionState::Reserved,
                 number,
                 deviceCode,
                 amount,
                 {},
                 p.get("additional")},
                p.get("state") == "store");
}

ServiceReply ServiceState::redeem(const std::string& number, const CheckedParams& p,
                                  const std::string& deviceCode) {
    Card found;
    if (auto refusal = checkBooking(number, p, TransactionKind::Redemption, found)) {
        return *refusal;
    }
    if (!p.has("amount")) {
        return refuse(400, "Es wurde kein Einlösebetrag angegeben.");
    }
    const std::optional<Cents> amount = parseAmount(p.get("amount"));
    if (!amount) {
        return refuse(400, "Der Betrag \"" + p.get("amount") + "\" ist ungültig.");
    }
    if (*amount <= 0) {
        return refuse(400, "Der Einlösebetrag muss größer als 0 sein.");
    }
    if (*amount > found.balance) {
        return refuse(409, shortBalanceText(found.balance));
    }
    return book({0,
                 TransactionKind::Redemption,
                 TransactionState::Reserved,
                 number,
                 deviceCode,
                 -*amount,
                 {},
                 p.get("additional")},
                p.get("state") == "store");
}

ServiceReply ServiceState::book(Transaction t, bool store) {
    std::lock_guard lock(m_mutex);
    t.id = m_nextTransactionId++;
    t.state = TransactionState::Reserved;
    if (store) {
        if (const auto refusal = applyTransaction(t)) {
            return refuse(409, *refusal);
        }
    }
    m_transactions[t.id] = t;
    Json data;
    data["id"] = t.id;
    data["amount"] = serviceAmount(t.amount);
    data["card"] = t.cardNumber;
    data["state"] = store ? "stored" : "reserved";
    if (store) {
        data["code"] = t.reference;
    }
    const bool activation = t.kind == TransactionKind::Activation;
    return ok(store ? "Die Buchung wurde gespeichert."
                    : (activation ? "Die Aktivierung wurde vorgemerkt."
                                  : "Die Einlösung wurde vorgemerkt."),
              data);
}

// Carries a transaction out on its card (lock held). Sets state and reference.
std::optional<std::string> ServiceState::applyTransaction(Transaction& t) {
    Card& card = m_cards.at(t.cardNumber);
    if (const std::string refusal = cardRefusalFor(card, t.kind); !refusal.empty()) {
        return refusal;
    }
    if (t.kind == TransactionKind::Activation) {
        card.state = CardState::Active;
        card.balance = t.amount;
    } else {
        if (card.balance + t.amount < 0) {
            return shortBalanceText(card.balance);
        }
        card.balance += t.amount;
    }
    t.state = TransactionState::Stored;
    t.reference = "VG" + std::to_string(t.id);
    ReceiptData receipt;
    receipt.shopName = shopNameOf(t.deviceCode);
    receipt.reference = t.reference;
    receipt.cardNumber = t.cardNumber;
    receipt.isTest = card.isTest;
    receipt.kind = t.kind;
    receipt.amount = t.amount;
    receipt.balanceAfter = card.balance;
    receipt.bookedAt = bookingTime();
    m_receipts[t.id] = receipt;
    return std::nullopt;
}

Transaction* ServiceState::ownTransaction(const std::string& idText, const std::string& deviceCode,
                                          std::optional<ServiceReply>& refusal) {
    static const std::regex digits(R"(^\d{1,15}$)");
    const auto it = std::regex_match(idText, digits) ? m_transactions.find(std::stoll(idText))
                                                     : m_transactions.end();
    if (it == m_transactions.end()) {
        refusal = refuse(404, "Die Transaktion " + idText + " ist nicht bekannt.");
        return nullptr;
    }
    if (it->second.deviceCode != deviceCode) {
        refusal = refuse(403, "Die Transaktion gehört zu einem anderen Gerät.");
        return nullptr;
    }
    return &it->second;
}

ServiceReply ServiceState::commit(const std::string& id, const CheckedParams& p,
                                  const std::string& deviceCode) {
    if (p.get("state") != "store") {
        return refuse(400, "Ungültiger Wert für \"state\": \"" + p.get("state") + "\".");
    }
    if (p.has("user") && !employeeHashValid(p.get("user"))) {
        return refuse(403, "Der Mitarbeiter-Code ist nicht korrekt.");
    }
    std::lock_guard lock(m_mutex);
    std::optional<ServiceReply> refusal;
    Transaction* found = ownTransaction(id, deviceCode, refusal);
    if (found == nullptr) {
        return *refusal;
    }
    if (found->state == TransactionState::Stored) {
        return refuse(409, "Die Transaktion wurde bereits abgeschlossen.");
    }
    Transaction& t = *found;
    if (const auto notApplied = applyTransaction(t)) {
        return refuse(409, *notApplied);
    }
    if (p.has("additional")) {
        t.additional = p.get("additional");
    }
    Json data;
    data["id"] = t.id;
    data["code"] = t.reference;
    data["amount"] = serviceAmount(t.amount);
    data["balance"] = serviceAmount(m_cards.at(t.cardNumber).balance);
    return ok("Die Buchung wurde gespeichert.", data);
}

ServiceReply ServiceState::print(const std::string& id, const CheckedParams& p,
                                 const std::string& deviceCode) {
    if (p.has("type") && p.get("type") != "text") {
        return refuse(400, "Unbekannte Belegart \"" + p.get("type") + "\".");
    }
    std::int64_t transactionId = 0;
    {
        std::lock_guard lock(m_mutex);
        std::optional<ServiceReply> refusal;
        const Transaction* found = ownTransaction(id, deviceCode, refusal);
        if (found == nullptr) {
            return *refusal;
        }
        if (found->state != TransactionState::Stored) {
            return refuse(409, "Der Beleg ist erst nach Abschluss der Buchung verfügbar.");
        }
        transactionId = found->id;
    }
    if (p.has("type")) {
        return {200, "text/plain; charset=windows-1252", receiptText(transactionId), false};
    }
    return {200, "application/pdf", receiptPdf(transactionId), false};
}

// --- seeding and inspection ---

void ServiceState::seedDemoData() {
    addLetter({DemoData::deviceCode, DemoData::portalPassword, DemoData::shopName});
    addLetter({DemoData::enrolledDeviceCode, DemoData::portalPassword, DemoData::shopName});
    addDevice(DemoData::enrolledDeviceCode, DemoData::enrolledDeviceToken);
    for (const char* code : DemoData::employeeCodes) {
        addEmployeeCode(code);
    }
    using K = CardKind;
    using S = CardState;
    const Card cards[] = {
        {DemoData::fixedInactive, K::Fixed, S::Inactive, false, 2500, 0, "fix"},
        {DemoData::fixedActive, K::Fixed, S::Active, false, 2500, 1250, "fix"},
        {DemoData::variableInactive, K::Variable, S::Inactive, false, 0, 0, "fix"},
        {DemoData::variableActive, K::Variable, S::Active, false, 0, 4000, "fix"},
        {DemoData::staffActive, K::Staff, S::Active, false, 0, 10000, "fix"},
        {DemoData::staffInactive, K::Staff, S::Inactive, false, 0, 0, "fix"},
        {DemoData::testInactive, K::Fixed, S::Inactive, true, 1000, 0, "fix"},
        {DemoData::testActive, K::Fixed, S::Active, true, 1000, 1000, "fix"},
        {DemoData::invalid, K::Fixed, S::Invalid, false, 2500, 0, "fix"},
        {DemoData::blocked, K::Fixed, S::Blocked, false, 2500, 500, "fix"},
    };
    for (const Card& c : cards) {
        addCard(c);
    }
}

void ServiceState::addLetter(const EnrolmentLetter& letter) {
    std::lock_guard lock(m_mutex);
    m_letters.push_back(letter);
}

std::string ServiceState::addDevice(const std::string& deviceCode, const std::string& token) {
    std::lock_guard lock(m_mutex);
    Device& device = m_devices[deviceCode];
    device.deviceCode = deviceCode;
    device.token = token.empty() ? randomHex(16) : token;
    return device.token;
}

bool ServiceState::updateDevice(const std::string& token,
                                const std::function<void(Device&)>& change) {
    std::lock_guard lock(m_mutex);
    for (auto& [code, device] : m_devices) {
        if (device.token == token) {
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
    for (const auto& [code, device] : m_devices) {
        list.push_back(device);
    }
    return list;
}

std::vector<Transaction> ServiceState::transactions() const {
    std::lock_guard lock(m_mutex);
    std::vector<Transaction> list;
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
            m_sessions[token] = {code, Clock::now() + m_options.sessionTtl};
            return token;
        }
    }
    throw std::invalid_argument("openSessionFor: no device with this token");
}

void ServiceState::expireSession(const std::string& token) {
    std::lock_guard lock(m_mutex);
    m_sessions.erase(token);
}

void ServiceState::expireAllSessions() {
    std::lock_guard lock(m_mutex);
    m_sessions.clear();
}

void ServiceState::setSessionTtl(std::chrono::milliseconds ttl) {
    std::lock_guard lock(m_mutex);
    m_options.sessionTtl = ttl;
}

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
    return it == m_receipts.end() ? std::string() : sim::receiptPdf(it->second);
}

std::string ServiceState::receiptText(std::int64_t id) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_receipts.find(id);
    return it == m_receipts.end() ? std::string() : receiptMarkupText(it->second);
}

// --- saved state ---

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(EnrolmentLetter, deviceCode, portalPassword, shopName)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Device, deviceCode, token, checkCode, checkMessage, blocked)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Card, number, kind, state, isTest, faceValue, balance, type)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Transaction, id, kind, state, cardNumber, deviceCode, amount,
                                   reference, additional)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ReceiptData, shopName, reference, cardNumber, isTest, kind,
                                   amount, balanceAfter, bookedAt)

std::string ServiceState::exportState() const {
    std::lock_guard lock(m_mutex);
    nlohmann::json state;
    state["letters"] = m_letters;
    state["devices"] = m_devices;
    state["employees"] = m_employeeCodes;
    state["cards"] = m_cards;
    state["transactions"] = m_transactions;
    state["receipts"] = m_receipts;
    state["next_id"] = m_nextTransactionId;
    return state.dump(2, ' ', true);
}

void ServiceState::importState(const std::string& json) {
    const nlohmann::json state = nlohmann::json::parse(json);
    std::lock_guard lock(m_mutex);
    state.at("letters").get_to(m_letters);
    state.at("devices").get_to(m_devices);
    state.at("employees").get_to(m_employeeCodes);
    state.at("cards").get_to(m_cards);
    state.at("transactions").get_to(m_transactions);
    state.at("receipts").get_to(m_receipts);
    state.at("next_id").get_to(m_nextTransactionId);
    m_sessions.clear();
}

}  // namespace sim
