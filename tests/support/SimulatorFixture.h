#pragma once

// Test support around the in-process voucher-service simulator. Link vendaria_sim and
// vendaria_testsupport.
//
//   class CardTest : public testsupport::SimulatorFixture {};            // plain HTTP
//   class TlsTest : public testsupport::SimulatorFixture {
//       sim::Options simulatorOptions() const override { return httpsOptions(); }
//   };
//
// Or without a fixture: testsupport::RunningSimulator s(options); s->baseUrl() ...

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "sim/VoucherServiceSim.h"

namespace testsupport {

// A started simulator that stops when it goes out of scope.
class RunningSimulator {
public:
    explicit RunningSimulator(sim::Options options = {})
        : m_sim(std::make_unique<sim::VoucherServiceSim>(std::move(options))) {
        m_sim->start();
    }

    sim::VoucherServiceSim* operator->() const { return m_sim.get(); }
    sim::VoucherServiceSim& operator*() const { return *m_sim; }

    QString baseUrl() const { return QString::fromStdString(m_sim->baseUrl()); }
    QString caFile() const { return QString::fromStdString(m_sim->caFile()); }

private:
    std::unique_ptr<sim::VoucherServiceSim> m_sim;
};

inline sim::Options httpsOptions(sim::CertificateVariant variant = sim::CertificateVariant::Valid) {
    sim::Options options;
    options.https = true;
    options.certificate = variant;
    return options;
}

// The entries of a journal for one resource ("sessions", "cards/1000000000000001", ...), and
// of one method ("GET", "POST", ...) when method is not empty.
inline std::vector<sim::JournalEntry> entriesFor(const std::vector<sim::JournalEntry>& journal,
                                                 const std::string& resource,
                                                 const std::string& method = {}) {
    std::vector<sim::JournalEntry> hits;
    for (const auto& entry : journal) {
        if (entry.resource == resource && (method.empty() || entry.method == method)) {
            hits.push_back(entry);
        }
    }
    return hits;
}

// "METHOD resource" of each entry, in order.
inline std::vector<std::string> methodsAndResources(const std::vector<sim::JournalEntry>& journal) {
    std::vector<std::string> calls;
    for (const auto& entry : journal) {
        calls.push_back(entry.method + " " + entry.resource);
    }
    return calls;
}

// GoogleTest fixture: a fresh simulator (with demo data) for every test.
class SimulatorFixture : public ::testing::Test {
protected:
    // Override to choose HTTPS, a certificate variant, no demo data, another API key...
    virtual sim::Options simulatorOptions() const { return {}; }

    void SetUp() override { m_running = std::make_unique<RunningSimulator>(simulatorOptions()); }
    void TearDown() override { m_running.reset(); }

    sim::VoucherServiceSim& simulator() const { return **m_running; }
    QString baseUrl() const { return m_running->baseUrl(); }
    QString caFile() const { return m_running->caFile(); }

    std::vector<sim::JournalEntry> journal() const { return simulator().journal(); }
    // The journal's entries for one resource, of one method when method is given.
    std::vector<sim::JournalEntry> journalFor(const std::string& resource,
                                              const std::string& method = {}) const {
        return entriesFor(simulator().journal(), resource, method);
    }

    void injectFault(const std::string& resource, const sim::Fault& fault,
                     const std::string& method = {}) {
        simulator().injectFault(resource, fault, method);
    }
    void injectFault(const std::string& resource, sim::FaultKind kind, int times = 1,
                     const std::string& method = {}) {
        sim::Fault fault;
        fault.kind = kind;
        fault.times = times;
        simulator().injectFault(resource, fault, method);
    }

    // The demo device, already enrolled: its plain token (what the terminal stores).
    static QString demoDeviceToken() { return sim::DemoData::enrolledDeviceToken; }
    static QString demoApiKey() { return QString::fromStdString(sim::Options{}.apiKey); }

    // Seeds a card and returns its number.
    std::string seedCard(const sim::Card& card) const {
        simulator().addCard(card);
        return card.number;
    }
    // Enrols a device directly and returns its plain token.
    QString seedDevice(const std::string& deviceCode = "1100000001") const {
        return QString::fromStdString(simulator().addDevice(deviceCode));
    }

private:
    std::unique_ptr<RunningSimulator> m_running;
};

}  // namespace testsupport
