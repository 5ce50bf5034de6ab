#pragma once

#include <QString>

#include "platform/Clock.h"
#include "platform/SettingsLocations.h"
#include "service/CommandCapture.h"
#include "service/RequestLog.h"
#include "service/VoucherService.h"

namespace platform {
class Prompt;
class ProcessRunner;
}  // namespace platform

namespace service {

// What a caller may choose of a service stack: the clock (this system's own when left out), the
// limits of an HTTP exchange, and where the terminal records the service's answers (the
// terminal's status file; none for tools and tests that do not keep it).
struct StackSeams {
    const platform::Clock* clock = nullptr;
    HttpLimits limits = {};
    TerminalStatus* status = nullptr;
};

// The service stack of the terminal, its tools, tests and benchmarks, built in one way:
// clock, process runner, request log, command capture (hashing tool) and the service client.
// The seams passed in must outlive it; it does not move, as its parts refer to each other.
class ServiceStack {
public:
    // locations: the per-user store, the machine-wide store and the installation config;
    // programFolder: the folder of the running program; the hashing tool bCryptHash lies
    // there or in the installed helper folder (hashToolFolder); runner: how the hashing tool is
    // started, the operating system's process runner outside tests.
    ServiceStack(const platform::SettingsLocations& locations, const QString& programFolder,
                 platform::Prompt& prompt, platform::ProcessRunner& runner, StackSeams seams = {});
    ServiceStack(const ServiceStack&) = delete;
    ServiceStack& operator=(const ServiceStack&) = delete;

    VoucherService& api() { return m_api; }
    const RequestLog& log() const { return m_log; }
    const CommandCapture& hashTool() const { return m_hashTool; }

private:
    platform::SystemClock m_systemClock;
    const platform::Clock& m_clock;
    RequestLog m_log;
    CommandCapture m_hashTool;
    VoucherService m_api;
};

}  // namespace service
