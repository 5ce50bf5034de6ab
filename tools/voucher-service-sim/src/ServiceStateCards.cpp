#include <algorithm>
#include <ctime>
#include <regex>

#include "src/ServiceReplies.h"
#include "src/ServiceState.h"

// The handlers of cards and transactions: the card check, selling and redeeming, the commit and
// the receipt.

namespace sim {

namespace {

constexpr Cents kMaxVariableAmount = 50000;  // 500.00 Euro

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

}  // namespace sim
