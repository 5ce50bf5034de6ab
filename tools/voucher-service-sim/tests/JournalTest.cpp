// The journal records every request exactly as it arrived.

#include <gtest/gtest.h>

#include <thread>

#include "sim/VoucherServiceSim.h"
#include "tests/SimTestSupport.h"

namespace {

using Demo = sim::DemoData;

// gtest constructs a new fixture for each test, so each one starts its own simulator. That is why
// the tests can expect an empty journal at first and address entries from index 0.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    // Returns only once the server has closed the connection, because rawExchange reads to the
    // end. Requests therefore use HTTP/1.0 or send "Connection: close".
    std::string exchange(const std::string& request) const {
        return simtest::rawExchange(server.port(), request);
    }

    sim::VoucherServiceSim server;
};

TEST_F(JournalTest, RecordsAPostAsReceived) {
    // %24 stands for "$" and %20 for a space, so the last seven characters "%2024" and what
    // precedes them decode to a space followed by 24. Raw and decoded value differ, which lets the
    // test check both.
    const std::string body = "device_pin=47110815&company_pin=Gut%24chein%2024";
    exchange(
        "POST /api/devices/register HTTP/1.0\r\nHost: 127.0.0.1\r\n"
        "User-Agent: ORV Markthaus\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 1u);
    const sim::JournalEntry& e = journal[0];
    // Sequence numbers count from 1 while the vector counts from 0.
    EXPECT_EQ(e.sequence, 1u);
    EXPECT_EQ(e.method, "POST");
    EXPECT_EQ(e.path, "/api/devices/register");
    // The resource is the path with the "/api/" base taken off.
    EXPECT_EQ(e.resource, "devices/register");
    EXPECT_EQ(e.rawQuery, "");
    EXPECT_FALSE(e.hadQuestionMark);
    EXPECT_EQ(e.body, body);
    EXPECT_EQ(e.version, "HTTP/1.0");
    EXPECT_FALSE(e.tls);
    // Sent as "User-Agent" and looked up in lower case: header names are matched without regard to
    // case.
    EXPECT_EQ(e.header("user-agent"), "ORV Markthaus");
    EXPECT_EQ(e.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(e.hasHeader("Accept"));
    // Exactly the four header lines sent, nothing the server adds of its own.
    EXPECT_EQ(e.headers.size(), 4u);
    EXPECT_FALSE(e.hasHeader("REMOTE_ADDR"));
    EXPECT_EQ(e.paramNames(), (std::vector<std::string>{"device_pin", "company_pin"}));
    ASSERT_EQ(e.params.size(), 2u);
    EXPECT_EQ(e.params[1].rawValue, "Gut%24chein%2024");
    EXPECT_EQ(e.param("company_pin"), "Gut$chein 24");
    // A parameter that was not sent gives nullopt, which keeps it apart from one sent with an
    // empty value.
    EXPECT_EQ(e.param("token"), std::nullopt);
    // The refused request is in the journal too, together with the status and body it was answered
    // with.
    EXPECT_EQ(e.responseStatus, 403);
    EXPECT_NE(e.responseBody.find(R"("status":"ERROR")"), std::string::npos);
}

TEST_F(JournalTest, RecordsAGetWithItsQuery) {
    exchange("GET /api/devices/me?device=%242b HTTP/1.0\r\nUser-Agent: ORV:INET\r\n\r\n");
    // Copied into a local value, so the entry does not depend on how long the result of journal()
    // lives.
    const sim::JournalEntry e = server.journal().at(0);
    EXPECT_EQ(e.method, "GET");
    EXPECT_EQ(e.path, "/api/devices/me");
    EXPECT_TRUE(e.hadQuestionMark);
    EXPECT_EQ(e.rawQuery, "device=%242b");
    // Only %24 is an escape here; the "2b" after it is plain text, which gives "$2b".
    EXPECT_EQ(e.param("device"), "$2b");
    EXPECT_EQ(e.header("User-Agent"), "ORV:INET");
}

TEST_F(JournalTest, TellsAnEmptyQueryFromNone) {
    exchange("GET /api/cards/1? HTTP/1.0\r\n\r\n");
    exchange("GET /api/cards/1 HTTP/1.0\r\n\r\n");
    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[0].hadQuestionMark);
    EXPECT_FALSE(journal[1].hadQuestionMark);
    // A bare "?" yields no parameters, so hadQuestionMark is what tells the two requests apart.
    EXPECT_TRUE(journal[0].params.empty());
}

TEST_F(JournalTest, KeepsTheOrderOfArrival) {
    const simtest::Client client(server);
    // The login is itself a request and takes the first place in the journal, hence three entries
    // for two further calls.
    const std::string token = client.login();
    client.get(std::string("cards/") + Demo::fixedActive, {{"token", token}});
    client.send("DELETE", "sessions", {{"token", token}});
    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].method + " " + journal[0].resource, "POST sessions");
    EXPECT_EQ(journal[1].method + " " + journal[1].resource,
              std::string("GET cards/") + Demo::fixedActive);
    EXPECT_EQ(journal[2].method + " " + journal[2].resource, "DELETE sessions");
    EXPECT_EQ(journal[2].paramNames(), std::vector<std::string>{"token"});
    for (std::size_t i = 0; i < journal.size(); ++i) {
        EXPECT_EQ(journal[i].sequence, i + 1);
    }
}

TEST_F(JournalTest, RecordsRequestsOutsideTheBasePathAndUnknownVerbs) {
    // HTTP/1.1 keeps connections open by default. Without "Connection: close" rawExchange would go
    // on waiting for more bytes after the answer.
    exchange("PATCH /other HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const sim::JournalEntry e = server.journal().at(0);
    EXPECT_EQ(e.method, "PATCH");
    EXPECT_EQ(e.path, "/other");
    // A path that does not lie under the base has no resource name, but the path itself is still
    // kept.
    EXPECT_EQ(e.resource, "");
    EXPECT_EQ(e.version, "HTTP/1.1");
    EXPECT_EQ(e.responseStatus, 404);
}

TEST_F(JournalTest, ManyClientsAtOnceAreAllRecorded) {
    constexpr int kThreads = 6;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The threads share the one server and each request opens its own socket, so the requests
        // can overlap.
        threads.emplace_back([this] {
            for (int i = 0; i < kEach; ++i) {
                exchange("GET /api/sessions?token=x HTTP/1.0\r\n\r\n");
            }
        });
    }
    // All threads must have ended before the journal is read, otherwise the count of 6 * 10 = 60
    // could come up short.
    for (auto& thread : threads) {
        thread.join();
    }
    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), static_cast<std::size_t>(kThreads * kEach));
    for (std::size_t i = 0; i < journal.size(); ++i) {
        // Which thread comes first is left open; the numbers must still run from 1 to 60 without
        // gap or repeat, in journal order.
        EXPECT_EQ(journal[i].sequence, i + 1);
    }
}

TEST_F(JournalTest, ClearJournalEmptiesIt) {
    exchange("GET /api/sessions? HTTP/1.0\r\n\r\n");
    EXPECT_EQ(server.journalSize(), 1u);
    server.clearJournal();
    EXPECT_EQ(server.journalSize(), 0u);
    EXPECT_TRUE(server.journal().empty());
}

}  // namespace
