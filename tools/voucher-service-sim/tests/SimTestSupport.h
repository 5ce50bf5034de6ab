#pragma once

// Talks to a running simulator the way the terminal does: form-encoded parameters (every
// character but letters and digits percent-encoded), GET with a query, other verbs with a body.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "sim/VoucherServiceSim.h"

namespace simtest {

using Params = std::vector<std::pair<std::string, std::string>>;

struct Answer {
    int httpStatus = 0;  // 0: no HTTP answer at all
    std::string body;
    std::string contentType;
    nlohmann::json json;  // discarded when the body is not JSON

    std::string status() const;
    std::string message() const;
    const nlohmann::json& data() const { return json.at("data"); }
};

// The terminal's form encoding.
std::string formEncode(const Params& params);

class Client {
public:
    explicit Client(const sim::VoucherServiceSim& server);

    // GET base + resource + "?" + query (the "?" is always written).
    Answer get(const std::string& resource, const Params& query = {}) const;
    // POST/PUT/DELETE with a form body.
    Answer send(const std::string& method, const std::string& resource, const Params& body) const;
    // Any request with raw query/body text and headers as given.
    Answer raw(const std::string& method, const std::string& target, const std::string& body,
               const std::string& contentType) const;

    // Opens a session for the demo device and returns its token.
    std::string login() const;

private:
    const sim::VoucherServiceSim& m_server;
};

// One HTTP exchange over a plain socket: sends the text as it stands and returns every byte
// answered until the server closes the connection.
std::string rawExchange(std::uint16_t port, const std::string& requestText);

// A bcrypt hash of the demo device token / of an employee code, as the terminal would send.
std::string demoDeviceHash();
std::string employeeHash(const std::string& code = "1234");

// A started simulator with demo data and an open session of the demo device.
class LoggedInTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.start();
        token = client.login();
    }

    sim::VoucherServiceSim server;
    Client client{server};
    std::string token;
};

}  // namespace simtest
