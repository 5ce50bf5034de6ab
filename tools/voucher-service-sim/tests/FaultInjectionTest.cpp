// Faults injected per path reach the client as configured, and only where configured.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sim/VoucherServiceSim.h"
#include "tests/SimTestSupport.h"

namespace {

using simtest::Answer;
using simtest::Client;
using Demo = sim::DemoData;

// Injects faults into a running simulator and checks what the client receives, what the server
// books and what its journal records. A test registers a fault for a path, then sends card
// requests that match it; once the fault's count is used up, the normal answer returns. Server,
// client and a session token come from the base fixture. Where the exact bytes matter, the request
// bypasses the client and goes over a raw exchange.
class FaultTest : public simtest::LoggedInTest {
protected:
    // An empty method does not restrict the verb: the tests below hit both GET and POST with it.
    // The fault applies to one request unless a count is given.
    void inject(const std::string& resource, sim::FaultKind kind, int times = 1,
                const std::string& method = {}) {
        sim::Fault fault;
        fault.kind = kind;
        fault.times = times;
        server.injectFault(resource, fault, method);
    }
    Answer cardInfo(const std::string& card = Demo::fixedActive) const {
        return client.get("cards/" + card, {{"token", token}});
    }
    // Returns the response with its headers as received, for answers that break off or stay empty.
    // The /api/ prefix and the query, which the client otherwise adds, are written out here.
    std::string rawCardInfo(const std::string& card = Demo::fixedActive) const {
        return simtest::rawExchange(server.port(), "GET /api/cards/" + card + "?token=" + token +
                                                       " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    }
    // Skips the four bytes of the blank line, so "...\r\n\r\nabc" gives "abc". Without a blank
    // line the result is empty too, so an empty body alone does not prove that the headers
    // arrived.
    static std::string bodyOf(const std::string& response) {
        const std::size_t end = response.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : response.substr(end + 4);
    }
    // A request that changes something, used to see whether a faulty answer still leaves a
    // transaction behind.
    Answer activate() const {
        return client.send(
            "POST", std::string("cards/") + Demo::fixedInactive + "/activate",
            {{"state", "reserve"}, {"user", simtest::employeeHash()}, {"token", token}});
    }
};

TEST_F(FaultTest, ArrayAnswerIsAJsonArray) {
    inject("cards/*", sim::FaultKind::ArrayAnswer);
    const Answer answer = cardInfo();
    EXPECT_EQ(answer.httpStatus, 200);
    EXPECT_TRUE(answer.json.is_array()) << answer.body;
    EXPECT_EQ(cardInfo().status(), "ok");  // used up after one request
}

TEST_F(FaultTest, GarbageAnswerIsNoJson) {
    inject("cards/*", sim::FaultKind::GarbageAnswer);
    const Answer answer = cardInfo();
    // Discarded means that parsing failed.
    EXPECT_TRUE(answer.json.is_discarded());
    EXPECT_EQ(answer.contentType, "text/html");
}

TEST_F(FaultTest, EmptyAnswerHasNoBody) {
    inject("cards/*", sim::FaultKind::EmptyAnswer);
    const std::string response = rawCardInfo();
    EXPECT_NE(response.find("Content-Length: 0\r\n"), std::string::npos) << response;
    EXPECT_EQ(bodyOf(response), "");
}

TEST_F(FaultTest, CutOffAnswerIsTheFirstHalfOfTheRealAnswer) {
    // Fetched before the fault is injected, because this request would otherwise use it up. The
    // half is rounded down: 101 bytes become 50.
    const std::string whole = cardInfo().body;
    inject("cards/*", sim::FaultKind::CutOffAnswer);
    const Answer answer = cardInfo();
    EXPECT_EQ(answer.body, whole.substr(0, whole.size() / 2));
    EXPECT_TRUE(answer.json.is_discarded());
}

// Here the length header keeps the full size while half the body arrives, for instance 101
// announced and 50 sent. The raw exchange shows both numbers.
TEST_F(FaultTest, CutOffTransferPromisesMoreThanItSends) {
    const std::string whole = cardInfo().body;
    inject("cards/*", sim::FaultKind::CutOffTransfer);
    const std::string response = rawCardInfo();
    // The line end belongs to the search text, so that 12 does not match a length of 120.
    EXPECT_NE(response.find("Content-Length: " + std::to_string(whole.size()) + "\r\n"),
              std::string::npos)
        << response;
    EXPECT_EQ(bodyOf(response), whole.substr(0, whole.size() / 2));
}

TEST_F(FaultTest, DropConnectionAnswersNotOneByte) {
    inject("cards/*", sim::FaultKind::DropConnection);
    EXPECT_EQ(rawCardInfo(), "");
    const auto journal = server.journal();
    EXPECT_EQ(journal.back().fault, "DropConnection");
    // Status 0 stands in the journal for a request that got no response.
    EXPECT_EQ(journal.back().responseStatus, 0);
    EXPECT_EQ(cardInfo().status(), "ok");  // the server lives on
}

TEST_F(FaultTest, StatusErrorForTheNextNRequestsThenNormal) {
    inject("cards/*", sim::FaultKind::StatusError, 2);
    for (int i = 0; i < 2; ++i) {
        const Answer answer = cardInfo();
        EXPECT_EQ(answer.status(), "ERROR");
        EXPECT_EQ(answer.message(), "Der Gutscheindienst ist vorübergehend nicht verfügbar.");
    }
    EXPECT_EQ(cardInfo().status(), "ok");
}

// For this kind the body is the message text, not the whole answer. Quotes and umlauts must
// survive the trip through JSON, with the umlaut escaped on the wire.
TEST_F(FaultTest, StatusErrorCarriesAGivenMessage) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::StatusError;
    fault.body = "Wartungsarbeiten \"heute\" für Karten";
    server.injectFault("cards/*", fault);
    const Answer answer = cardInfo();
    EXPECT_EQ(answer.message(), fault.body);
    EXPECT_NE(answer.body.find("f\\u00fcr"), std::string::npos) << answer.body;
}

// Only the answer claims an expiry: the same token works again afterwards, without a new login.
TEST_F(FaultTest, SessionExpiredLeavesTheSessionValid) {
    inject("cards/*", sim::FaultKind::StatusSessionExpired, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cardInfo().status(), "session_expired");
    }
    EXPECT_EQ(cardInfo().status(), "ok");
}

// The error is answered in place of the real work, so the activation leaves no transaction.
TEST_F(FaultTest, FaultsThatReplaceTheAnswerBookNothing) {
    inject("cards/*", sim::FaultKind::StatusError);
    EXPECT_EQ(activate().status(), "ERROR");
    EXPECT_TRUE(server.transactions().empty());
}

// The answer is damaged only after the request was carried out. The client cannot read the result,
// yet the transaction exists, which matters for anyone testing retries.
TEST_F(FaultTest, FaultsThatSpoilTheAnswerStillBook) {
    inject("cards/*", sim::FaultKind::CutOffAnswer);
    EXPECT_TRUE(activate().json.is_discarded());
    EXPECT_EQ(server.transactions().size(), 1u);
}

TEST_F(FaultTest, DelayWaitsBeforeAnswering) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::Delay;
    fault.delay = std::chrono::milliseconds(300);
    server.injectFault("cards/*", fault);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cardInfo().status(), "ok");
    // Only a lower bound is checked, as a slow machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(FaultTest, StallMidAnswerDeliversTheWholeAnswerLate) {
    const std::string whole = cardInfo().body;
    sim::Fault fault;
    fault.kind = sim::FaultKind::StallMidAnswer;
    fault.delay = std::chrono::milliseconds(200);
    server.injectFault("cards/*", fault);
    const auto start = std::chrono::steady_clock::now();
    // Unlike the cut-off kinds, a stall loses nothing: the body is complete, just late.
    EXPECT_EQ(cardInfo().body, whole);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

TEST_F(FaultTest, StoppingTheServerEndsADelayAtOnce) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::Delay;
    fault.delay = std::chrono::hours(1);
    server.injectFault("cards/*", fault);
    std::thread waiting([this] { cardInfo(); });
    // Stopping before the request has arrived would prove nothing, so this waits for its journal
    // entry.
    while (server.journalSize() < 2) {  // the login and the delayed request
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Must come before the join, which would otherwise wait for the hour-long delay.
    server.stop();
    waiting.join();
    EXPECT_FALSE(server.isRunning());
}

class LargeAnswer : public FaultTest, public ::testing::WithParamInterface<std::size_t> {};

// The size counts the bytes of the whole body. The padding must leave valid JSON with the real
// card data in it.
TEST_P(LargeAnswer, IsTheRealAnswerPaddedToTheExactSize) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::LargeAnswer;
    fault.size = GetParam();
    server.injectFault("cards/*", fault);
    const Answer answer = cardInfo();
    EXPECT_EQ(answer.body.size(), GetParam());
    ASSERT_TRUE(answer.json.is_object());
    EXPECT_EQ(answer.status(), "ok");
    EXPECT_EQ(answer.data().at("code"), Demo::fixedActive);
}

// The larger size is 1,048,576 bytes.
INSTANTIATE_TEST_SUITE_P(Sizes, LargeAnswer, ::testing::Values(5000u, 1024u * 1024u));

TEST_F(FaultTest, RawBytesAddsBytes80And81ToTheAnswer) {
    inject("cards/*", sim::FaultKind::RawBytes);
    const Answer answer = cardInfo();
    // Searched in the raw body, since these two bytes are not valid UTF-8 on their own.
    EXPECT_NE(answer.body.find("\"raw\":\"\x80\x81\"}"), std::string::npos) << answer.body;
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(answer.body.rfind(R"({"status":"ok")", 0), 0u);
}

TEST_F(FaultTest, CustomBodyIsAnsweredAsGiven) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::CustomBody;
    fault.body = R"({"status":"ok","data":{"is_vario":"1","is_test":true}})";
    fault.httpStatus = 500;
    server.injectFault("cards/*", fault);
    const Answer answer = cardInfo();
    EXPECT_EQ(answer.httpStatus, 500);
    EXPECT_EQ(answer.body, fault.body);
}

// Neither the card request, the login (a POST on the same path) nor the logout uses up the fault,
// which is still there for the final GET. The logout ends a second session, so the fixture's own
// token stays open.
TEST_F(FaultTest, AFaultHitsOnlyItsPathAndVerb) {
    inject("sessions", sim::FaultKind::StatusError, 1, "GET");
    EXPECT_EQ(cardInfo().status(), "ok");
    EXPECT_EQ(client.send("DELETE", "sessions", {{"token", client.login()}}).status(), "ok");
    EXPECT_EQ(client.get("sessions", {{"token", token}}).status(), "ERROR");
}

TEST_F(FaultTest, AStarMatchesEveryPath) {
    // The count of 2 is shared by all paths: one card request and one ping use it up.
    inject("*", sim::FaultKind::StatusError, 2);
    EXPECT_EQ(cardInfo().status(), "ERROR");
    EXPECT_EQ(client.get("sessions", {{"token", token}}).status(), "ERROR");
    EXPECT_EQ(cardInfo().status(), "ok");
}

// Each fault has a count of 1, so the first is spent before the second gets its turn.
TEST_F(FaultTest, FaultsOnOnePathApplyInTheOrderInjected) {
    inject("cards/*", sim::FaultKind::StatusSessionExpired);
    inject("cards/*", sim::FaultKind::ArrayAnswer);
    EXPECT_EQ(cardInfo().status(), "session_expired");
    EXPECT_TRUE(cardInfo().json.is_array());
    EXPECT_EQ(cardInfo().status(), "ok");
}

TEST_F(FaultTest, ANegativeCountLastsUntilCleared) {
    inject("cards/*", sim::FaultKind::StatusError, -1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cardInfo().status(), "ERROR");
    }
    server.clearFaults();
    EXPECT_EQ(cardInfo().status(), "ok");
}

TEST_F(FaultTest, TheJournalNamesTheFaultApplied) {
    inject("cards/*", sim::FaultKind::GarbageAnswer);
    cardInfo();
    cardInfo();
    const auto journal = server.journal();
    // Guards the index below: size() is unsigned, and subtracting 2 from less would wrap around.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[journal.size() - 2].fault, "GarbageAnswer");
    EXPECT_EQ(journal.back().fault, "");
}

}  // namespace
