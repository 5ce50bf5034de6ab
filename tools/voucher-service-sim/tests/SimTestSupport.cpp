/*
 * Sends requests to a running simulator and turns the replies into values that tests can compare.
 * Client's get, send and login all end in raw(), which builds a new HTTP client for each request
 * and passes the result through answerOf. rawExchange goes around the HTTP library and writes to a
 * socket, for requests the library would alter or refuse to form. The server must be started
 * before a request is made, since its port is read at that time.
 */
#include "tests/SimTestSupport.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace simtest {

namespace {

// With HTTPS the simulator's CA file is the trust anchor and verification stays on, so a wrong
// certificate shows up as no answer.
std::unique_ptr<httplib::Client> clientFor(const sim::VoucherServiceSim& server) {
    const std::string scheme = server.options().https ? "https://" : "http://";
    auto client =
        std::make_unique<httplib::Client>(scheme + "127.0.0.1:" + std::to_string(server.port()));
    if (server.options().https) {
        client->set_ca_cert_path(server.caFile().c_str());
        client->enable_server_certificate_verification(true);
    }
    client->set_keep_alive(false);
    // Targets arrive already encoded, or odd on purpose; encoding them again would change what the
    // server sees.
    client->set_url_encode(false);
    client->set_read_timeout(30, 0);
    return client;
}

Answer answerOf(const httplib::Result& result) {
    Answer answer;
    // Without a result the status stays 0, which tells a broken transfer from an HTTP error.
    if (!result) {
        return answer;
    }
    answer.httpStatus = result->status;
    answer.body = result->body;
    answer.contentType = result->get_header_value("Content-Type");
    // With exceptions off, a body that is no JSON, such as a PDF, gives a discarded value.
    // status() and message() then return "".
    answer.json = nlohmann::json::parse(answer.body, nullptr, false);
    return answer;
}

}  // namespace

std::string Answer::status() const {
    return json.is_object() && json.contains("status") ? json["status"].get<std::string>() : "";
}

std::string Answer::message() const {
    return json.is_object() && json.contains("message") ? json["message"].get<std::string>() : "";
}

std::string formEncode(const Params& params) {
    std::string text;
    for (const auto& [name, value] : params) {
        // Names are written as they are; only values get encoded.
        text += (text.empty() ? "" : "&") + name + "=";
        // The unsigned type matters: isalnum is undefined for negative values, and %02X would
        // print too many digits. The "." in "150.0" becomes %2E.
        for (const unsigned char c : value) {
            if (std::isalnum(c)) {
                text += static_cast<char>(c);
            } else {
                // Room for "%", two digits and the closing zero.
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                text += hex;
            }
        }
    }
    return text;
}

// Only a reference is kept, so the server must outlive the client. It may still be unstarted here,
// as in LoggedInTest.
Client::Client(const sim::VoucherServiceSim& server) : m_server(server) {}

Answer Client::get(const std::string& resource, const Params& query) const {
    return raw("GET", resource + "?" + formEncode(query), "", "");
}

Answer Client::send(const std::string& method, const std::string& resource,
                    const Params& body) const {
    return raw(method, resource, formEncode(body), "application/x-www-form-urlencoded");
}

Answer Client::raw(const std::string& method, const std::string& target, const std::string& body,
                   const std::string& contentType) const {
    const auto client = clientFor(m_server);
    const std::string path = m_server.options().basePath + target;
    httplib::Request req;
    req.method = method;
    req.path = path;
    req.body = body;
    if (!contentType.empty()) {
        req.set_header("Content-Type", contentType);
    }
    req.set_header("User-Agent", method == "GET" ? "ORV:INET" : "ORV Markthaus");
    return answerOf(client->send(req));
}

std::string Client::login() const {
    const Answer answer = send("POST", "sessions",
                               {{"device", demoDeviceHash()},
                                {"api_key", m_server.options().apiKey},
                                {"api_version", "150.0"}});
    // Throwing ends the test at once, as nothing after a failed login would mean much.
    if (answer.status() != "ok") {
        throw std::runtime_error("login refused: " + answer.body);
    }
    return answer.data().at("token").get<std::string>();
}

std::string rawExchange(std::uint16_t port, const std::string& requestText) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A socket that was opened but could not connect is closed before the throw, so no descriptor
    // leaks.
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        throw std::runtime_error("no connection to the simulator");
    }
    std::size_t sent = 0;
    while (sent < requestText.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a signal that would end the test program.
        const ssize_t n =
            ::send(fd, requestText.data() + sent, requestText.size() - sent, MSG_NOSIGNAL);
        // A failed write does not throw: the server may have answered already, and that answer is
        // still read below.
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    while (true) {
        // 0 means the server closed the connection, a negative value an error. Either way the
        // bytes received so far are returned.
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

std::string demoDeviceHash() {
    return sim::bcryptHash(sim::DemoData::enrolledDeviceToken);
}

std::string employeeHash(const std::string& code) {
    return sim::bcryptHash(code);
}

}  // namespace simtest
