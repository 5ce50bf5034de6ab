#pragma once

// A stand-in for the voucher service: speaks the service's REST interface (form-encoded
// parameters, JSON answers with German messages) over HTTP or HTTPS on 127.0.0.1, keeps the
// service's state in memory, checks every request as strictly as the service does, records each
// request exactly as received and can be told to misbehave on chosen paths.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// Which server certificate an HTTPS simulator presents. Every variant except OtherCa is signed
// by the CA written to caFile(); OtherCa is signed by a second CA that is never written out.
enum class CertificateVariant {
    Valid,      // for "localhost" and 127.0.0.1
    WrongHost,  // for "wrong-host.invalid" only
    Expired,    // right names, validity ended yesterday
    OtherCa,    // right names, unknown issuer
};

// Amounts are whole cents throughout; answers write them as "25.00".
using Cents = std::int64_t;

enum class CardKind { Fixed, Variable, Staff };
enum class CardState { Inactive, Active, Invalid, Blocked };

struct Card {
    std::string number;  // 16 characters
    CardKind kind = CardKind::Fixed;
    CardState state = CardState::Inactive;
    bool isTest = false;
    Cents faceValue = 0;       // fixed vouchers: the value sold
    Cents balance = 0;         // active cards: what can be redeemed
    std::string type = "fix";  // answered as data.type
};

struct EnrolmentLetter {
    std::string deviceCode;      // system code (2 characters) + device pin, without blanks
    std::string portalPassword;  // sent as company_pin
    std::string shopName;
};

struct Device {
    std::string deviceCode;  // the letter's device code
    std::string token;       // device token issued at enrolment (plain; the terminal sends a hash)
    // What the device check answers in "code" and "message": anything but "ok" makes the
    // terminal show the message as a notice.
    std::string checkCode = "ok";
    std::string checkMessage;
    bool blocked = false;
};

enum class TransactionKind { Activation, Redemption };
enum class TransactionState { Reserved, Stored };

struct Transaction {
    std::int64_t id = 0;
    TransactionKind kind = TransactionKind::Activation;
    TransactionState state = TransactionState::Reserved;
    std::string cardNumber;
    std::string deviceCode;
    Cents amount = 0;       // booked amount; negative for a redemption
    std::string reference;  // booking reference, set when stored
    std::string additional;
};

// One request exactly as it arrived.
struct JournalParam {
    std::string name;      // as sent (never decoded)
    std::string rawValue;  // as sent, percent-encoded
    std::string value;     // form-decoded bytes ("+" and %20 give a space)
};

struct JournalEntry {
    std::uint64_t sequence = 0;    // 1, 2, ... in order of arrival
    std::string method;            // "GET", "POST", "PUT", "DELETE", ...
    std::string path;              // full request path without the query, e.g. "/api/sessions"
    std::string resource;          // path below the base path, e.g. "sessions"; empty outside it
    std::string rawQuery;          // text after "?", empty when none
    bool hadQuestionMark = false;  // the target carried a "?" (also when the query is empty)
    std::string body;              // raw body bytes
    std::vector<JournalParam> params;  // query for GET, body otherwise; in order, duplicates kept
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in name order
    std::string version;                                       // "HTTP/1.0" or "HTTP/1.1"
    bool tls = false;
    int responseStatus = 0;    // HTTP status answered (0 when the connection was dropped)
    std::string responseBody;  // what was answered (before any fault cut it short)
    std::string fault;         // name of the fault applied, empty when none

    // Case-insensitive header lookup; empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
    std::vector<std::string> paramNames() const;
    // Decoded value of the first parameter of that name; nullopt when absent.
    std::optional<std::string> param(const std::string& name) const;
};

// Kinds marked * carry the request out first (state changes as usual) and then spoil the
// answer; the others answer in its place and change nothing.
enum class FaultKind {
    ArrayAnswer,           // a JSON array instead of the object
    GarbageAnswer,         // text that is not JSON
    EmptyAnswer,           // 200 with an empty body
    CutOffAnswer,          // * first half of the answer, sent as a complete HTTP answer
    CutOffTransfer,        // * Content-length of the whole answer, half sent, connection closed
    DropConnection,        // connection closed before a single byte is answered
    StatusError,           // {"status":"ERROR","message":...}; the request is not carried out
    StatusSessionExpired,  // {"status":"session_expired",...}; the request is not carried out
    Delay,                 // * waits `delay`, then answers normally
    StallMidAnswer,        // * sends half, waits `delay`, sends the rest
    LargeAnswer,           // * the normal answer padded with a "filler" member to `size` bytes
    RawBytes,              // * the normal answer with a member "raw" holding bytes 0x80 0x81
    CustomBody,            // `body` with `contentType` and `httpStatus`
    GatewayAnswer,         // * a gateway's answer in place of the service's: `httpStatus` (give
                           //   502, 503 or 504) with `body`, a JSON error object when empty
    EchoRequest,           // {"status":"ERROR","message":...} quoting the request's form as it
                           // came (percent-encoded) and decoded; the request is not carried out
};

struct Fault {
    FaultKind kind = FaultKind::StatusError;
    int times = 1;  // how many matching requests it affects; < 0: until cleared
    std::chrono::milliseconds delay{0};  // Delay/StallMidAnswer; for other kinds a wait first
    std::size_t size = 0;                // LargeAnswer: total body size in bytes
    std::string body;  // CustomBody, GatewayAnswer; StatusError: message (a default when empty)
    std::string contentType = "application/json";
    int httpStatus = 200;  // HTTP status of the faulty answer
};

struct Options {
    bool https = false;
    CertificateVariant certificate = CertificateVariant::Valid;
    // Where the CA certificate (PEM) is written for HTTPS; empty: a file in a private temporary
    // folder that lives as long as the simulator.
    std::string caFilePath;
    std::uint16_t port = 0;  // 0: a free port
    std::string basePath = "/api/";
    std::string systemCode = "11";  // what a letter's device code must begin with
    std::string apiKey = "0123456789abcdef0123456789abcdef";
    std::string apiVersion = "150.0";  // accepted api_version; empty: any "<digits>.0"
    std::chrono::milliseconds sessionTtl{std::chrono::minutes(5)};
    bool demoData = true;  // seed the demo letter, device, employees and cards
    // Random faults for requests that no injected fault matches: with this probability a
    // request meets one of dropped, cut-off, empty, garbage, slow, stalled, "session_expired"
    // or "ERROR" answers (0: never), drawn from a generator seeded with randomFaultSeed. A slow
    // answer waits half of randomFaultDelay, a stalled one the whole.
    double randomFaultRate = 0;
    unsigned randomFaultSeed = 1;
    std::chrono::milliseconds randomFaultDelay{2000};
    // Every answer carries a Date header, as an origin server with a clock must; this is
    // added to the simulator's clock for it (a service whose clock is off).
    std::chrono::seconds dateOffset{0};
    // Called with every request as it is recorded, before its answer goes out.
    std::function<void(const JournalEntry&)> onRecord;
};

// The demo data seeded when Options::demoData is set.
struct DemoData {
    static constexpr const char* deviceCode = "1147110815";
    static constexpr const char* portalPassword = "Gutschein24";
    static constexpr const char* shopName = "Buchhandlung am Markt";
    // A device that is already enrolled, with its plain token.
    static constexpr const char* enrolledDeviceCode = "1147110816";
    static constexpr const char* enrolledDeviceToken = "d3m0d3v1c3t0k3n0000000000000000a";
    static constexpr const char* employeeCodes[] = {"1234", "A7B9"};
    static constexpr const char* fixedInactive = "1000000000000001";  // 25.00 to sell
    static constexpr const char* fixedActive = "1000000000000002";    // 12.50 left
    static constexpr const char* variableInactive = "1000000000000003";
    static constexpr const char* variableActive = "1000000000000004";  // 40.00 left
    static constexpr const char* staffActive = "1000000000000005";     // 100.00 left
    static constexpr const char* staffInactive = "1000000000000006";
    static constexpr const char* testInactive = "1000000000000007";  // test card, 10.00
    static constexpr const char* testActive = "1000000000000008";    // test card, 10.00 left
    static constexpr const char* invalid = "1000000000000009";
    static constexpr const char* blocked = "1000000000000010";
    // A scanner sends this prefix followed by the card number (41 characters in all).
    static constexpr const char* scanPrefix = "https://gs.example.org/c/";
};

class VoucherServiceSim {
public:
    explicit VoucherServiceSim(Options options = {});
    ~VoucherServiceSim();  // stops the server
    VoucherServiceSim(const VoucherServiceSim&) = delete;
    VoucherServiceSim& operator=(const VoucherServiceSim&) = delete;

    // Binds 127.0.0.1 and serves on a thread of its own; returns once requests are accepted.
    // Throws std::runtime_error when the port cannot be bound or TLS cannot be set up.
    void start();
    void stop();
    bool isRunning() const;

    std::uint16_t port() const;
    // "http://127.0.0.1:<port>/api/" (or https); host replaces 127.0.0.1 when given.
    std::string baseUrl(const std::string& host = "127.0.0.1") const;
    // PEM file of the CA that signs the server certificate; empty for plain HTTP.
    std::string caFile() const;
    const Options& options() const;

    // --- seeding and inspection (thread-safe) ---
    void addLetter(const EnrolmentLetter& letter);
    // Enrols a device directly; returns its token (a fresh one when `token` is empty).
    std::string addDevice(const std::string& deviceCode, const std::string& token = {});
    void setDeviceCheck(const std::string& token, const std::string& code,
                        const std::string& message);
    void setDeviceBlocked(const std::string& token, bool blocked);
    void addEmployeeCode(const std::string& code);
    void addCard(const Card& card);
    std::optional<Card> card(const std::string& number) const;
    std::vector<Device> devices() const;
    std::vector<Transaction> transactions() const;
    std::optional<Transaction> transaction(std::int64_t id) const;
    std::vector<std::string> openSessions() const;  // tokens of sessions not yet expired
    // Opens a session for an enrolled device without a request; returns its token.
    std::string openSessionFor(const std::string& deviceToken);
    void expireSession(const std::string& sessionToken);
    void expireAllSessions();
    void setSessionTtl(std::chrono::milliseconds ttl);

    // --- journal (thread-safe) ---
    std::vector<JournalEntry> journal() const;
    std::size_t journalSize() const;
    void clearJournal();

    // --- fault injection (thread-safe) ---
    // `resource` is the path below the base path ("sessions", "cards/1000000000000001"), "*"
    // for every path, or a prefix ending in "*" ("cards/*"). `method` empty matches every verb.
    // Several faults on one path apply in the order injected.
    void injectFault(const std::string& resource, const Fault& fault,
                     const std::string& method = {});
    void clearFaults();

    // Receipt documents as the print resource answers them.
    std::string receiptPdf(std::int64_t transactionId) const;
    std::string receiptText(std::int64_t transactionId) const;  // Windows-1252 bytes

    // Demo letter and card numbers as text for people (UTF-8).
    std::string describeDemoData() const;

    // Letters, devices, employee codes, cards and transactions as JSON text, and back (replaces
    // the current state); lets the executable keep enrolments across restarts.
    std::string exportState() const;
    void importState(const std::string& json);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// A bcrypt hash ("$2b$") of value, as the hashing tool makes it; for tests that send requests
// without the tool. Cost 4 keeps tests fast.
std::string bcryptHash(const std::string& value, int cost = 4);
// True when hash is a bcrypt hash of value.
bool bcryptVerify(const std::string& value, const std::string& hash);

}  // namespace sim
