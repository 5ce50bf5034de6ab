#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/VoucherServiceSim.h"

namespace sim {

// Faults waiting for their requests, in the order injected.
class FaultPlan {
public:
    void add(const std::string& resource, const Fault& fault, const std::string& method);
    void clear();
    // The first fault matching the request, with one use taken off it.
    std::optional<Fault> take(const std::string& method, const std::string& resource);

    static bool matches(const std::string& pattern, const std::string& resource);
    static const char* name(FaultKind kind);

private:
    struct Entry {
        std::string resource;
        std::string method;
        Fault fault;
        int remaining;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}  // namespace sim
