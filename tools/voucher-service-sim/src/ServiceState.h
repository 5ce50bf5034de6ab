#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/VoucherServiceSim.h"
#include "src/ParamRules.h"
#include "src/Receipts.h"
#include "src/ServiceReplies.h"

namespace sim {

// The service's data and rules. Every public member is thread-safe.
class ServiceState {
public:
    explicit ServiceState(const Options& options);

    ServiceReply handle(const ServiceRequest& request);

    void seedDemoData();
    void addLetter(const EnrolmentLetter& letter);
    std::string addDevice(const std::string& deviceCode, const std::string& token);
    bool updateDevice(const std::string& token, const std::function<void(Device&)>& change);
    void addEmployeeCode(const std::string& code);
    void addCard(const Card& card);
    std::optional<Card> card(const std::string& number) const;
    std::vector<Device> devices() const;
    std::vector<Transaction> transactions() const;
    std::optional<Transaction> transaction(std::int64_t id) const;
    std::vector<std::string> openSessions() const;
    std::string openSessionFor(const std::string& deviceToken);
    void expireSession(const std::string& token);
    void expireAllSessions();
    void setSessionTtl(std::chrono::milliseconds ttl);
    std::string receiptPdf(std::int64_t id) const;
    std::string receiptText(std::int64_t id) const;
    std::string exportState() const;
    void importState(const std::string& json);

private:
    using Clock = std::chrono::steady_clock;
    struct Session {
        std::string deviceCode;
        Clock::time_point expires;
    };

    ServiceReply dispatch(const ServiceRequest& request);
    ServiceReply registerDevice(const CheckedParams& p);
    ServiceReply checkDevice(const CheckedParams& p);
    ServiceReply login(const CheckedParams& p);
    ServiceReply ping(const std::string& deviceCode);
    ServiceReply logout(const std::string& token);
    ServiceReply cardInfo(const std::string& number);
    ServiceReply activate(const std::string& number, const CheckedParams& p,
                          const std::string& deviceCode);
    ServiceReply redeem(const std::string& number, const CheckedParams& p,
                        const std::string& deviceCode);
    ServiceReply commit(const std::string& id, const CheckedParams& p,
                        const std::string& deviceCode);
    ServiceReply print(const std::string& id, const CheckedParams& p,
                       const std::string& deviceCode);

    // Device code whose token the hash proves, or a refusal text.
    std::optional<std::string> deviceByHash(const std::string& hash, std::string& refusal) const;
    bool employeeHashValid(const std::string& hash) const;
    // Checks shared by selling and redeeming: a refusal, or nullopt with `card` filled in.
    std::optional<ServiceReply> checkBooking(const std::string& number, const CheckedParams& p,
                                             TransactionKind kind, Card& card) const;
    // Device code of a live session (refreshing it), nullopt when unknown or expired.
    std::optional<std::string> liveSession(const std::optional<std::string>& token);
    ServiceReply book(Transaction transaction, bool store);
    std::optional<std::string> applyTransaction(Transaction& t);  // refusal text on failure
    std::string shopNameOf(const std::string& deviceCode) const;
    // The device's own transaction of that id (lock held), or nullptr and a refusal.
    Transaction* ownTransaction(const std::string& idText, const std::string& deviceCode,
                                std::optional<ServiceReply>& refusal);

    Options m_options;
    mutable std::mutex m_mutex;
    std::vector<EnrolmentLetter> m_letters;
    std::map<std::string, Device> m_devices;  // by device code
    std::vector<std::string> m_employeeCodes;
    std::map<std::string, Card> m_cards;
    std::map<std::int64_t, Transaction> m_transactions;
    std::map<std::int64_t, ReceiptData> m_receipts;  // of stored transactions
    std::map<std::string, Session> m_sessions;
    std::int64_t m_nextTransactionId = 100001;
};

std::string randomHex(std::size_t bytes);

}  // namespace sim
