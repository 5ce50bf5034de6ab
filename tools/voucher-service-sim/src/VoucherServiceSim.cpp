#include "sim/VoucherServiceSim.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "src/FaultPlan.h"
#include "src/FormParams.h"
#include "src/ServiceState.h"
#include "src/TestCa.h"

namespace sim {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int socketPort(const sockaddr_storage& addr) {
    if (addr.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(addr).sin_port);
    }
    if (addr.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(addr).sin6_port);
    }
    return -1;
}

// An HTTP date (IMF-fixdate, always GMT) of a moment, in English whatever the locale.
std::string httpDate(std::chrono::system_clock::time_point moment) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[128] = {};
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday],
                  utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

// The server's own socket of a connection, found by its two port numbers; -1 when not found.
int findConnectionSocket(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return -1;
    }
    int found = -1;
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') {
            continue;
        }
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLen = sizeof local;
        socklen_t peerLen = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLen) ==
                0 &&
            getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0 &&
            socketPort(local) == localPort && socketPort(peer) == remotePort) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(dir);
    return found;
}

// The server library files the connection's addresses among the headers; no client sent them.
bool isServerAddedHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

JournalEntry journalEntryOf(const httplib::Request& req, const std::string& basePath) {
    JournalEntry entry;
    entry.method = req.method;
    const std::size_t question = req.target.find('?');
    entry.path = req.target.substr(0, question);
    entry.hadQuestionMark = question != std::string::npos;
    if (entry.hadQuestionMark) {
        entry.rawQuery = req.target.substr(question + 1);
    }
    if (entry.path.rfind(basePath, 0) == 0) {
        entry.resource = entry.path.substr(basePath.size());
    }
    entry.body = req.body;
    entry.params = parseFormText(req.method == "GET" ? entry.rawQuery : entry.body);
    for (const auto& [name, value] : req.headers) {
        if (!isServerAddedHeader(name)) {
            entry.headers.emplace_back(name, value);
        }
    }
    entry.version = req.version;
    entry.tls = req.ssl != nullptr;
    return entry;
}

bool carriesRequestOut(FaultKind kind) {
    switch (kind) {
        case FaultKind::CutOffAnswer:
        case FaultKind::CutOffTransfer:
        case FaultKind::Delay:
        case FaultKind::StallMidAnswer:
        case FaultKind::LargeAnswer:
        case FaultKind::RawBytes:
        case FaultKind::GatewayAnswer:
            return true;
        default:
            return false;
    }
}

// What a careless service or proxy says when it refuses a request: the form as it came and
// decoded, secrets and all.
std::string echoOf(const JournalEntry& entry) {
    std::string decoded;
    for (const JournalParam& p : entry.params) {
        decoded += (decoded.empty() ? "" : "&") + p.name + "=" + p.value;
    }
    const std::string& form = entry.method == "GET" ? entry.rawQuery : entry.body;
    return "Anfrage abgelehnt: " + form + " (" + decoded + ")";
}

// The answer a fault puts in place of the service's own.
ServiceReply replacementReply(const Fault& fault, const JournalEntry& entry) {
    ServiceReply r;
    r.httpStatus = fault.httpStatus;
    switch (fault.kind) {
        case FaultKind::EchoRequest: {
            nlohmann::ordered_json json;
            json["status"] = "ERROR";
            json["message"] = echoOf(entry);
            r.body = json.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
            break;
        }
        case FaultKind::ArrayAnswer:
            r.body = R"([{"status":"ok","message":""}])";
            r.jsonObject = false;
            break;
        case FaultKind::GarbageAnswer:
            r.contentType = "text/html";
            r.body =
                "<html><head><title>502 Bad Gateway</title></head><body>Bad Gateway</body>"
                "</html>";
            r.jsonObject = false;
            break;
        case FaultKind::StatusError: {
            nlohmann::ordered_json json;
            json["status"] = "ERROR";
            json["message"] = fault.body.empty()
                                  ? "Der Gutscheindienst ist vorübergehend nicht verfügbar."
                                  : fault.body;
            r.body = json.dump(-1, ' ', true);
            break;
        }
        case FaultKind::StatusSessionExpired:
            r.body = R"({"status":"session_expired","message":"Die Sitzung ist abgelaufen."})";
            break;
        case FaultKind::CustomBody:
            r.contentType = fault.contentType;
            r.body = fault.body;
            r.jsonObject = false;
            break;
        default:  // EmptyAnswer, DropConnection
            r.body.clear();
            r.jsonObject = false;
            break;
    }
    return r;
}

// Adds raw text as the last member of a JSON object's text.
void appendMember(std::string& objectText, const std::string& member) {
    const std::size_t close = objectText.rfind('}');
    if (close == std::string::npos) {
        return;
    }
    const bool empty = objectText.find_first_not_of(" \t\r\n", objectText.find('{') + 1) == close;
    objectText.insert(close, (empty ? "" : ",") + member);
}

// What a gateway in front of the service answers, whatever the service said behind it.
ServiceReply gatewayReply(const Fault& fault) {
    nlohmann::ordered_json json;
    json["status"] = "ERROR";
    json["message"] =
        "Gateway: keine Antwort des Dienstes (HTTP " + std::to_string(fault.httpStatus) + ")";
    const std::string body = fault.body.empty() ? json.dump(-1, ' ', true) : fault.body;
    return {fault.httpStatus, fault.contentType, body, fault.body.empty()};
}

void spoilReply(ServiceReply& r, const Fault& fault) {
    if (fault.kind == FaultKind::GatewayAnswer) {
        r = gatewayReply(fault);
        return;
    }
    if (!r.jsonObject) {
        return;
    }
    if (fault.kind == FaultKind::LargeAnswer) {
        const std::string skeleton = R"("filler":"")";
        const std::size_t base = r.body.size() + skeleton.size() + 1;
        const std::size_t fill = fault.size > base ? fault.size - base : 0;
        appendMember(r.body, R"("filler":")" + std::string(fill, 'x') + "\"");
    } else if (fault.kind == FaultKind::RawBytes) {
        appendMember(r.body, "\"raw\":\"\x80\x81\"");
    }
}

}  // namespace

std::string JournalEntry::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (lower(key) == lower(name)) {
            return value;
        }
    }
    return {};
}

bool JournalEntry::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return lower(h.first) == lower(name); });
}

std::vector<std::string> JournalEntry::paramNames() const {
    std::vector<std::string> names;
    for (const JournalParam& p : params) {
        names.push_back(p.name);
    }
    return names;
}

std::optional<std::string> JournalEntry::param(const std::string& name) const {
    for (const JournalParam& p : params) {
        if (p.name == name) {
            return p.value;
        }
    }
    return std::nullopt;
}

class VoucherServiceSim::Impl {
public:
    explicit Impl(Options o) : options(std::move(o)), state(options) {}

    void handle(const httplib::Request& req, httplib::Response& res);
    ServiceReply replyFor(const JournalEntry& entry, const std::string& contentType,
                          const std::optional<Fault>& fault);
    void deliver(const httplib::Request& req, httplib::Response& res, ServiceReply reply,
                 const std::optional<Fault>& fault);
    void deliverInHalves(httplib::Response& res, const ServiceReply& reply,
                         std::optional<std::chrono::milliseconds> stall);
    void createServer();
    void writeCaFile();
    // Waits for the given time or until the server stops; false when it stopped.
    bool waitFor(std::chrono::milliseconds delay);
    void record(JournalEntry& entry);
    std::optional<Fault> randomFault();

    Options options;
    ServiceState state;
    FaultPlan faults;
    std::unique_ptr<TestCa> ca;
    KeyPair serverKey;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::uint16_t port = 0;
    std::string caFile;
    std::string tempDir;

    mutable std::mutex journalMutex;
    std::vector<JournalEntry> journal;
    std::uint64_t sequence = 0;

    std::mutex randomMutex;
    std::mt19937 random{options.randomFaultSeed};

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
};

void VoucherServiceSim::Impl::record(JournalEntry& entry) {
    std::lock_guard lock(journalMutex);
    entry.sequence = ++sequence;
    journal.push_back(entry);
    if (options.onRecord) {
        options.onRecord(entry);
    }
}

std::optional<Fault> VoucherServiceSim::Impl::randomFault() {
    static constexpr FaultKind kinds[] = {
        FaultKind::DropConnection, FaultKind::CutOffAnswer,         FaultKind::CutOffTransfer,
        FaultKind::EmptyAnswer,    FaultKind::GarbageAnswer,        FaultKind::Delay,
        FaultKind::StallMidAnswer, FaultKind::StatusSessionExpired, FaultKind::StatusError};
    if (options.randomFaultRate <= 0) {
        return std::nullopt;
    }
    std::lock_guard lock(randomMutex);
    if (std::uniform_real_distribution<double>(0, 1)(random) >= options.randomFaultRate) {
        return std::nullopt;
    }
    Fault fault;
    fault.kind = kinds[std::uniform_int_distribution<std::size_t>(0, std::size(kinds) - 1)(random)];
    fault.delay =
        fault.kind == FaultKind::Delay ? options.randomFaultDelay / 2 : options.randomFaultDelay;
    if (fault.kind != FaultKind::Delay && fault.kind != FaultKind::StallMidAnswer) {
        fault.delay = std::chrono::milliseconds(0);
    }
    return fault;
}

bool VoucherServiceSim::Impl::waitFor(std::chrono::milliseconds delay) {
    std::unique_lock lock(stopMutex);
    return !stopSignal.wait_for(lock, delay, [this] { return stopping; });
}

void VoucherServiceSim::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    JournalEntry entry = journalEntryOf(req, options.basePath);
    std::optional<Fault> fault = faults.take(entry.method, entry.resource);
    if (!fault) {
        fault = randomFault();
    }
    ServiceReply reply = replyFor(entry, req.get_header_value("Content-Type"), fault);
    entry.responseStatus = reply.httpStatus;
    entry.responseBody = reply.body;
    if (fault) {
        entry.fault = FaultPlan::name(fault->kind);
        if (fault->kind == FaultKind::DropConnection) {
            entry.responseStatus = 0;
        }
    }
    record(entry);  // before any wait, so a test sees a request that is held back
    if (fault && fault->kind != FaultKind::StallMidAnswer && fault->delay.count() > 0) {
        waitFor(fault->delay);
    }
    deliver(req, res, std::move(reply), fault);
}

ServiceReply VoucherServiceSim::Impl::replyFor(const JournalEntry& entry,
                                               const std::string& contentType,
                                               const std::optional<Fault>& fault) {
    if (fault && !carriesRequestOut(fault->kind)) {
        return replacementReply(*fault, entry);
    }
    ServiceReply reply;
    if (entry.path.rfind(options.basePath, 0) != 0) {
        reply = {404, "application/json",
                 R"({"status":"ERROR","message":"Die angeforderte Adresse existiert nicht."})",
                 true};
    } else {
        reply = state.handle(
            {entry.method, entry.resource, entry.rawQuery, entry.body, contentType, entry.params});
    }
    if (fault) {
        spoilReply(reply, *fault);
    }
    return reply;
}

void VoucherServiceSim::Impl::deliver(const httplib::Request& req, httplib::Response& res,
                                      ServiceReply reply, const std::optional<Fault>& fault) {
    const FaultKind kind = fault ? fault->kind : FaultKind::Delay;
    res.status = reply.httpStatus;
    res.set_header("Date", httpDate(std::chrono::system_clock::now() + options.dateOffset));
    switch (kind) {
        case FaultKind::DropConnection:
            if (const int fd = findConnectionSocket(req.local_port, req.remote_port); fd >= 0) {
                ::shutdown(fd, SHUT_RDWR);
            }
            return;
        case FaultKind::CutOffAnswer:
            reply.body.resize(reply.body.size() / 2);
            break;
        case FaultKind::CutOffTransfer:
        case FaultKind::StallMidAnswer:
            deliverInHalves(res, reply,
                            kind == FaultKind::StallMidAnswer
                                ? std::optional<std::chrono::milliseconds>(fault->delay)
                                : std::nullopt);
            return;
        default:
            break;
    }
    res.set_content(reply.body, reply.contentType);
}

// Announces the whole answer and sends its first half; then either closes the connection
// (no stall given) or waits the stall and sends the rest.
void VoucherServiceSim::Impl::deliverInHalves(httplib::Response& res, const ServiceReply& reply,
                                              std::optional<std::chrono::milliseconds> stall) {
    auto body = std::make_shared<std::string>(reply.body);
    res.set_content_provider(
        body->size(), reply.contentType,
        [this, body, stall](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0) {
                sink.write(body->data(), body->size() / 2);
                return stall.has_value();
            }
            if (!waitFor(*stall)) {
                return false;
            }
            sink.write(body->data() + offset, body->size() - offset);
            return true;
        });
}

void VoucherServiceSim::Impl::createServer() {
    if (options.https) {
        ca = std::make_unique<TestCa>();
        serverKey = ca->serverCertificate(options.certificate);
        server = std::make_unique<httplib::SSLServer>(serverKey.cert.get(), serverKey.key.get());
        writeCaFile();
    } else {
        server = std::make_unique<httplib::Server>();
    }
    if (!server->is_valid()) {
        throw std::runtime_error("voucher-service-sim: server could not be set up");
    }
    server->set_keep_alive_timeout(1);
    server->set_read_timeout(10);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        handle(req, res);
    };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Delete(".*", handler);
    server->Patch(".*", handler);
    server->Options(".*", handler);
}

void VoucherServiceSim::Impl::writeCaFile() {
    caFile = options.caFilePath;
    if (caFile.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vendaria-sim-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("voucher-service-sim: no temporary folder for the CA");
        }
        tempDir = pattern;
        caFile = tempDir + "/ca.pem";
    }
    std::ofstream out(caFile, std::ios::binary | std::ios::trunc);
    out << ca->caPem();
    if (!out) {
        throw std::runtime_error("voucher-service-sim: CA file not written: " + caFile);
    }
}

VoucherServiceSim::VoucherServiceSim(Options options)
    : m_impl(std::make_unique<Impl>(std::move(options))) {
    if (m_impl->options.demoData) {
        m_impl->state.seedDemoData();
    }
}

VoucherServiceSim::~VoucherServiceSim() {
    stop();
    if (!m_impl->tempDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_impl->tempDir, ignored);
    }
}

void VoucherServiceSim::start() {
    if (isRunning()) {
        return;
    }
    Impl& d = *m_impl;
    {
        std::lock_guard lock(d.stopMutex);
        d.stopping = false;
    }
    d.createServer();
    if (d.options.port == 0) {
        const int bound = d.server->bind_to_any_port("127.0.0.1");
        d.port = bound > 0 ? static_cast<std::uint16_t>(bound) : 0;
    } else if (d.server->bind_to_port("127.0.0.1", d.options.port)) {
        d.port = d.options.port;
    }
    if (d.port == 0) {
        d.server.reset();
        throw std::runtime_error("voucher-service-sim: port could not be bound");
    }
    d.thread = std::thread([&d] {
        // A client that hangs up must not kill the process when the server writes to it.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        d.server->listen_after_bind();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d.server->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!d.server->is_running()) {
        stop();
        throw std::runtime_error("voucher-service-sim: server did not start listening");
    }
}

void VoucherServiceSim::stop() {
    Impl& d = *m_impl;
    if (!d.server) {
        return;
    }
    {
        std::lock_guard lock(d.stopMutex);
        d.stopping = true;
    }
    d.stopSignal.notify_all();
    d.server->stop();
    if (d.thread.joinable()) {
        d.thread.join();
    }
    d.server.reset();
}

bool VoucherServiceSim::isRunning() const {
    return m_impl->server && m_impl->server->is_running();
}

std::uint16_t VoucherServiceSim::port() const {
    return m_impl->port;
}

std::string VoucherServiceSim::baseUrl(const std::string& host) const {
    return std::string(m_impl->options.https ? "https://" : "http://") + host + ":" +
           std::to_string(m_impl->port) + m_impl->options.basePath;
}

std::string VoucherServiceSim::caFile() const {
    return m_impl->caFile;
}

const Options& VoucherServiceSim::options() const {
    return m_impl->options;
}

void VoucherServiceSim::addLetter(const EnrolmentLetter& letter) {
    m_impl->state.addLetter(letter);
}

std::string VoucherServiceSim::addDevice(const std::string& deviceCode, const std::string& token) {
    return m_impl->state.addDevice(deviceCode, token);
}

void VoucherServiceSim::setDeviceCheck(const std::string& token, const std::string& code,
                                       const std::string& message) {
    m_impl->state.updateDevice(token, [&](Device& d) {
        d.checkCode = code;
        d.checkMessage = message;
    });
}

void VoucherServiceSim::setDeviceBlocked(const std::string& token, bool blocked) {
    m_impl->state.updateDevice(token, [&](Device& d) { d.blocked = blocked; });
}

void VoucherServiceSim::addEmployeeCode(const std::string& code) {
    m_impl->state.addEmployeeCode(code);
}

void VoucherServiceSim::addCard(const Card& card) {
    m_impl->state.addCard(card);
}

std::optional<Card> VoucherServiceSim::card(const std::string& number) const {
    return m_impl->state.card(number);
}

std::vector<Device> VoucherServiceSim::devices() const {
    return m_impl->state.devices();
}

std::vector<Transaction> VoucherServiceSim::transactions() const {
    return m_impl->state.transactions();
}

std::optional<Transaction> VoucherServiceSim::transaction(std::int64_t id) const {
    return m_impl->state.transaction(id);
}

std::vector<std::string> VoucherServiceSim::openSessions() const {
    return m_impl->state.openSessions();
}

std::string VoucherServiceSim::openSessionFor(const std::string& deviceToken) {
    return m_impl->state.openSessionFor(deviceToken);
}

void VoucherServiceSim::expireSession(const std::string& sessionToken) {
    m_impl->state.expireSession(sessionToken);
}

void VoucherServiceSim::expireAllSessions() {
    m_impl->state.expireAllSessions();
}

void VoucherServiceSim::setSessionTtl(std::chrono::milliseconds ttl) {
    m_impl->state.setSessionTtl(ttl);
}

std::vector<JournalEntry> VoucherServiceSim::journal() const {
    std::lock_guard lock(m_impl->journalMutex);
    return m_impl->journal;
}

std::size_t VoucherServiceSim::journalSize() const {
    std::lock_guard lock(m_impl->journalMutex);
    return m_impl->journal.size();
}

void VoucherServiceSim::clearJournal() {
    std::lock_guard lock(m_impl->journalMutex);
    m_impl->journal.clear();
}

void VoucherServiceSim::injectFault(const std::string& resource, const Fault& fault,
                                    const std::string& method) {
    m_impl->faults.add(resource, fault, method);
}

void VoucherServiceSim::clearFaults() {
    m_impl->faults.clear();
}

std::string VoucherServiceSim::receiptPdf(std::int64_t transactionId) const {
    return m_impl->state.receiptPdf(transactionId);
}

std::string VoucherServiceSim::receiptText(std::int64_t transactionId) const {
    return m_impl->state.receiptText(transactionId);
}

std::string VoucherServiceSim::exportState() const {
    return m_impl->state.exportState();
}

void VoucherServiceSim::importState(const std::string& json) {
    m_impl->state.importState(json);
}

std::string VoucherServiceSim::describeDemoData() const {
    std::ostringstream out;
    out << "Anschreiben (Geräteregistrierung)\n"
        << "  Händler:        " << DemoData::shopName << "\n"
        << "  Gerätekennung:  " << DemoData::deviceCode << "\n"
        << "  Portal-Kennwort: " << DemoData::portalPassword << "\n"
        << "Mitarbeiter-Codes: " << DemoData::employeeCodes[0] << ", " << DemoData::employeeCodes[1]
        << "\n"
        << "Gutscheinkarten:\n"
        << "  " << DemoData::fixedInactive << "  fester Gutschein, nicht verkauft, 25,00 Euro\n"
        << "  " << DemoData::fixedActive << "  fester Gutschein, aktiv, 12,50 Euro\n"
        << "  " << DemoData::variableInactive << "  variabler Gutschein, nicht verkauft\n"
        << "  " << DemoData::variableActive << "  variabler Gutschein, aktiv, 40,00 Euro\n"
        << "  " << DemoData::staffActive << "  Personalkarte, aktiv, 100,00 Euro\n"
        << "  " << DemoData::staffInactive << "  Personalkarte, nicht aktiv\n"
        << "  " << DemoData::testInactive << "  Testkarte, nicht verkauft, 10,00 Euro\n"
        << "  " << DemoData::testActive << "  Testkarte, aktiv, 10,00 Euro\n"
        << "  " << DemoData::invalid << "  ungültige Karte\n"
        << "  " << DemoData::blocked << "  gesperrte Karte\n"
        << "Scanner-Adresse: " << DemoData::scanPrefix << "<Kartennummer>\n";
    return out.str();
}

}  // namespace sim
