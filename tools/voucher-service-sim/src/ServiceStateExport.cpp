#include <nlohmann/json.hpp>

#include "src/ServiceState.h"

// The service's data saved as JSON text and read back, so that the executable keeps its
// enrolments across restarts.

namespace sim {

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
