// HTTPS with the simulator's own CA, and the certificate variants for transport tests.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "sim/VoucherServiceSim.h"
#include "tests/SimTestSupport.h"

namespace {

// Leaves all other options at their defaults, so the tests differ only in the certificate unless
// they change more themselves.
sim::Options httpsOptions(sim::CertificateVariant variant = sim::CertificateVariant::Valid) {
    sim::Options options;
    options.https = true;
    options.certificate = variant;
    return options;
}

// Must spell the names as the journal's fault field does, since TlsFault compares the two. The
// default branch stands for CutOffAnswer, the one remaining kind used here.
std::string FaultName(sim::FaultKind kind) {
    switch (kind) {
        case sim::FaultKind::DropConnection:
            return "DropConnection";
        case sim::FaultKind::CutOffTransfer:
            return "CutOffTransfer";
        default:
            return "CutOffAnswer";
    }
}

// A verifying HTTPS GET of the session resource; true when the TLS handshake passed.
bool verifiedGet(const sim::VoucherServiceSim& server, const std::string& host,
                 const std::string& caFile) {
    httplib::SSLClient client(host, server.port());
    client.enable_server_certificate_verification(true);
    // With an empty path no CA is set, and the simulator's own CA is then unknown to the client.
    if (!caFile.empty()) {
        client.set_ca_cert_path(caFile.c_str());
    }
    client.set_connection_timeout(5, 0);
    const httplib::Result result = client.Get("/api/sessions?token=x");
    // Only the arrival of an answer counts, not its status: the token "x" belongs to no session,
    // and a refusal still gives true.
    return static_cast<bool>(result);
}

TEST(Tls, AValidCertificatePassesForLocalhostAndTheAddress) {
    sim::VoucherServiceSim server(httpsOptions());
    server.start();
    EXPECT_EQ(server.baseUrl(), "https://127.0.0.1:" + std::to_string(server.port()) + "/api/");
    // The client checks the certificate against the host it was given, so it must be valid for
    // both the address and the name.
    EXPECT_TRUE(verifiedGet(server, "127.0.0.1", server.caFile()));
    EXPECT_TRUE(verifiedGet(server, "localhost", server.caFile()));
    const auto journal = server.journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[0].tls);
}

TEST(Tls, WithoutTheCaFileThePeerIsUnknown) {
    sim::VoucherServiceSim server(httpsOptions());
    server.start();
    EXPECT_FALSE(verifiedGet(server, "127.0.0.1", ""));
    // The handshake fails before any HTTP request is sent, so there is nothing to record.
    EXPECT_EQ(server.journalSize(), 0u);
}

struct VariantCase {
    const char* name;
    sim::CertificateVariant variant;
};

void PrintTo(const VariantCase& c, std::ostream* os) {
    *os << c.name;
}

class BadCertificate : public ::testing::TestWithParam<VariantCase> {};

// Each variant is tried under both host names, so a certificate that fits just one of them would
// be noticed. The empty journal shows that the connection ended in the handshake.
TEST_P(BadCertificate, FailsVerificationWithTheCaFile) {
    sim::VoucherServiceSim server(httpsOptions(GetParam().variant));
    server.start();
    // Makes sure the failures below come from the certificate and not from a missing CA file.
    ASSERT_FALSE(server.caFile().empty());
    EXPECT_FALSE(verifiedGet(server, "127.0.0.1", server.caFile()));
    EXPECT_FALSE(verifiedGet(server, "localhost", server.caFile()));
    EXPECT_EQ(server.journalSize(), 0u);
    // Without verification the server answers: only the certificate is wrong.
    httplib::SSLClient lax("127.0.0.1", server.port());
    lax.enable_server_certificate_verification(false);
    // This request does reach the server, which is why the journal is checked before it.
    EXPECT_TRUE(lax.Get("/api/sessions?token=x"));
}

INSTANTIATE_TEST_SUITE_P(
    Variants, BadCertificate,
    ::testing::Values(VariantCase{"WrongHost", sim::CertificateVariant::WrongHost},
                      VariantCase{"Expired", sim::CertificateVariant::Expired},
                      VariantCase{"OtherCa", sim::CertificateVariant::OtherCa}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tls, TheCaFileGoesWhereAskedAndIsPem) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sim-ca-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    sim::Options options = httpsOptions();
    options.caFilePath = (dir / "ca.pem").string();
    {
        // The inner block destroys the simulator before the file is looked for again.
        sim::VoucherServiceSim server(options);
        server.start();
        EXPECT_EQ(server.caFile(), options.caFilePath);
        std::ifstream in(options.caFilePath);
        std::string firstLine;
        std::getline(in, firstLine);
        EXPECT_EQ(firstLine, "-----BEGIN CERTIFICATE-----");
        EXPECT_TRUE(verifiedGet(server, "127.0.0.1", options.caFilePath));
    }
    EXPECT_TRUE(std::filesystem::exists(options.caFilePath));  // a given path is left in place
    // The simulator leaves this file alone, so the test clears the directory itself.
    std::filesystem::remove_all(dir);
}

TEST(Tls, AGeneratedCaFileIsRemovedWithTheSimulator) {
    // Declared outside the block, because the path is needed after the simulator is gone.
    std::string caFile;
    {
        sim::VoucherServiceSim server(httpsOptions());
        server.start();
        caFile = server.caFile();
        EXPECT_TRUE(std::filesystem::exists(caFile));
    }
    EXPECT_FALSE(std::filesystem::exists(caFile));
}

TEST(Tls, EverySimulatorHasItsOwnCa) {
    sim::VoucherServiceSim first(httpsOptions());
    sim::VoucherServiceSim second(httpsOptions());
    first.start();
    second.start();
    // The second simulator's CA did not sign the first one's certificate, so the check fails
    // although both files are well-formed.
    EXPECT_FALSE(verifiedGet(first, "127.0.0.1", second.caFile()));
}

class TlsFault : public ::testing::TestWithParam<sim::FaultKind> {};

// Runs once for each kind of fault over TLS. The request is made by a separate client, so its
// result can be inspected more closely than verifiedGet allows.
TEST_P(TlsFault, BreaksTheAnswerWithoutHarmingTheServer) {
    sim::VoucherServiceSim server(httpsOptions());
    server.start();
    sim::Fault fault;
    fault.kind = GetParam();
    // The fault is tied to the resource name without the base path. The closing request goes to
    // the same resource and must get through, so the fault may not stay in force after the first.
    server.injectFault("sessions", fault);
    httplib::SSLClient client("127.0.0.1", server.port());
    client.set_ca_cert_path(server.caFile().c_str());
    client.enable_server_certificate_verification(true);
    // The result may be empty or hold part of a body. The check below tests for the empty one
    // first, since an empty result must not be dereferenced.
    const httplib::Result broken = client.Get("/api/sessions?token=x");
    // No readable answer arrives: either none at all or half of one.
    EXPECT_TRUE(!broken || nlohmann::json::parse(broken->body, nullptr, false).is_discarded());
    // The request is recorded even though its answer was broken, along with the fault that was
    // applied.
    EXPECT_EQ(server.journal().at(0).fault, FaultName(GetParam()));
    EXPECT_TRUE(verifiedGet(server, "127.0.0.1", server.caFile()));  // still serving
}

INSTANTIATE_TEST_SUITE_P(Kinds, TlsFault,
                         ::testing::Values(sim::FaultKind::DropConnection,
                                           sim::FaultKind::CutOffTransfer,
                                           sim::FaultKind::CutOffAnswer));

TEST(Tls, PlainHttpHasNoCaFile) {
    sim::VoucherServiceSim server;
    server.start();
    // Without HTTPS there is no certificate, and an empty path says so.
    EXPECT_EQ(server.caFile(), "");
    // The host can be chosen by the caller; scheme, port and base path come from the simulator.
    EXPECT_EQ(server.baseUrl("localhost"),
              "http://localhost:" + std::to_string(server.port()) + "/api/");
}

}  // namespace
