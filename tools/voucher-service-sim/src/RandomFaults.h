#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <random>

#include "sim/VoucherServiceSim.h"

namespace sim {

// Faults drawn at random for requests that no injected fault matches (Options::randomFaultRate).
// Thread-safe.
class RandomFaults {
public:
    explicit RandomFaults(const Options& options);

    // A fault for the next request, or none.
    std::optional<Fault> draw();

private:
    double m_rate;
    std::chrono::milliseconds m_delay;
    std::mutex m_mutex;
    std::mt19937 m_random;
};

}  // namespace sim
