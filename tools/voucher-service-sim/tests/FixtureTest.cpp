// The shared fixture for other libraries' tests works as documented.

#include <gtest/gtest.h>

#include <QFile>

#include "support/SimulatorFixture.h"
#include "tests/SimTestSupport.h"

namespace {

// Checks the shared simulator fixture over plain HTTP and over HTTPS, and a simulator held by a
// scoped object. The fixture starts the server and offers seeding, fault injection and journal
// access to the tests derived from it.
class PlainFixture : public testsupport::SimulatorFixture {};

TEST_F(PlainFixture, StartsAPlainSimulatorWithDemoData) {
    EXPECT_TRUE(simulator().isRunning());
    EXPECT_TRUE(baseUrl().startsWith("http://127.0.0.1:"));
    EXPECT_TRUE(baseUrl().endsWith("/api/"));
    EXPECT_TRUE(caFile().isEmpty());
    EXPECT_TRUE(simulator().card(sim::DemoData::fixedInactive).has_value());
    EXPECT_EQ(demoApiKey(), "0123456789abcdef0123456789abcdef");
}

// The single fault hits the first request, so the second shows the seeded card. The session is
// opened directly on the simulator, which is why the journal holds just the two card requests.
TEST_F(PlainFixture, SeedsAndInjectsAndReadsTheJournal) {
    const QString deviceToken = seedDevice("1100000042");
    sim::Card card;
    card.number = "2000000000000001";
    card.kind = sim::CardKind::Variable;
    seedCard(card);
    injectFault("cards/2000000000000001", sim::FaultKind::StatusError);

    const simtest::Client client(simulator());
    const std::string session = simulator().openSessionFor(deviceToken.toStdString());
    EXPECT_EQ(client.get("cards/2000000000000001", {{"token", session}}).status(), "ERROR");
    EXPECT_EQ(client.get("cards/2000000000000001", {{"token", session}}).data().at("is_vario"), 1);
    EXPECT_EQ(journalFor("cards/2000000000000001").size(), 2u);
    EXPECT_EQ(journal().size(), 2u);
}

class TlsFixture : public testsupport::SimulatorFixture {
protected:
    // Overriding this is how a derived fixture chooses the options its simulator starts with.
    sim::Options simulatorOptions() const override { return testsupport::httpsOptions(); }
};

TEST_F(TlsFixture, StartsAnHttpsSimulatorWithACaFile) {
    EXPECT_TRUE(baseUrl().startsWith("https://127.0.0.1:"));
    ASSERT_FALSE(caFile().isEmpty());
    EXPECT_TRUE(QFile::exists(caFile()));
    // An unknown token suffices: the service's own refusal proves that the HTTPS exchange worked.
    EXPECT_EQ(simtest::Client(simulator()).get("sessions", {{"token", "x"}}).status(),
              "session_expired");
}

TEST(RunningSimulator, StopsWhenItGoesOutOfScope) {
    // Kept outside the block, because the port is needed after the simulator is gone.
    std::uint16_t port = 0;
    {
        testsupport::RunningSimulator running;
        port = running->port();
        EXPECT_FALSE(simtest::rawExchange(port, "GET /api/sessions? HTTP/1.0\r\n\r\n").empty());
    }
    // With nothing listening on the port any more, the exchange throws.
    EXPECT_THROW(simtest::rawExchange(port, "GET /api/sessions? HTTP/1.0\r\n\r\n"),
                 std::runtime_error);
}

}  // namespace
