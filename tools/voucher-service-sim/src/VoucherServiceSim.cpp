#include "sim/VoucherServiceSim.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "src/ConnectionSockets.h"
#include "src/FaultPlan.h"
#include "src/FaultReplies.h"
#include "src/RandomFaults.h"
#include "src/RequestJournal.h"
#include "src/ServiceState.h"
#include "src/TestCa.h"

// The server: requests taken from the HTTP library, journalled, answered by the service's state
// or by a fault, and delivered (in halves, cut off or dropped where a fault says so).

namespace sim {

class VoucherServiceSim::Impl {
public:
    explicit Impl(Options o)
        : options(std::move(o)), state(options), journal(options.onRecord), randomFaults(options) {}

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

    Options options;
    ServiceState state;
    FaultPlan faults;
    RequestJournal journal;
    RandomFaults randomFaults;
    std::unique_ptr<TestCa> ca;
    KeyPair serverKey;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::uint16_t port = 0;
    std::string caFile;
    std::string tempDir;

    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopping = false;
};

bool VoucherServiceSim::Impl::waitFor(std::chrono::milliseconds delay) {
    std::unique_lock lock(stopMutex);
    return !stopSignal.wait_for(lock, delay, [this] { return stopping; });
}

void VoucherServiceSim::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    JournalEntry entry = RequestJournal::entryOf(req, options.basePath);
    std::optional<Fault> fault = faults.take(entry.method, entry.resource);
    if (!fault) {
        fault = randomFaults.draw();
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
    journal.record(entry);  // before any wait, so a test sees a request that is held back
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
    return m_impl->journal.entries();
}

std::size_t VoucherServiceSim::journalSize() const {
    return m_impl->journal.size();
}

void VoucherServiceSim::clearJournal() {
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

}  // namespace sim
