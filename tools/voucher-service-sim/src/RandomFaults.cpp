/*
 * Rolls once per request whether a fault strikes and, if so, which kind and with what delay. The
 * generator starts from the configured seed and is shared under the mutex, so a run can be
 * repeated by drawing in the same order.
 */
#include "src/RandomFaults.h"

#include <iterator>

namespace sim {

RandomFaults::RandomFaults(const Options& options)
    : m_rate(options.randomFaultRate),
      m_delay(options.randomFaultDelay),
      m_random(options.randomFaultSeed) {}

std::optional<Fault> RandomFaults::draw() {
    static constexpr FaultKind kinds[] = {
        FaultKind::DropConnection, FaultKind::CutOffAnswer,         FaultKind::CutOffTransfer,
        FaultKind::EmptyAnswer,    FaultKind::GarbageAnswer,        FaultKind::Delay,
        FaultKind::StallMidAnswer, FaultKind::StatusSessionExpired, FaultKind::StatusError};
    if (m_rate <= 0) {
        return std::nullopt;
    }
    std::lock_guard lock(m_mutex);
    // The draw lies in [0, 1), so a rate of 1 hits every request and 0.25 about one in four.
    if (std::uniform_real_distribution<double>(0, 1)(m_random) >= m_rate) {
        return std::nullopt;
    }
    Fault fault;
    fault.kind =
        kinds[std::uniform_int_distribution<std::size_t>(0, std::size(kinds) - 1)(m_random)];
    // With 2000 ms configured, a plain Delay waits 1000 and a stall the full 2000.
    fault.delay = fault.kind == FaultKind::Delay ? m_delay / 2 : m_delay;
    if (fault.kind != FaultKind::Delay && fault.kind != FaultKind::StallMidAnswer) {
        fault.delay = std::chrono::milliseconds(0);
    }
    return fault;
}

}  // namespace sim
