#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sim/VoucherServiceSim.h"

namespace httplib {
struct Request;
}

namespace sim {

// The journal of every request exactly as received, numbered in order of arrival. Thread-safe.
class RequestJournal {
public:
    // onRecord: called with every entry as it is recorded (may be empty).
    explicit RequestJournal(std::function<void(const JournalEntry&)> onRecord);

    // The entry of a request as it arrived; resource is its path below basePath.
    static JournalEntry entryOf(const httplib::Request& req, const std::string& basePath);

    // Numbers the entry and keeps a copy.
    void record(JournalEntry& entry);
    std::vector<JournalEntry> entries() const;
    std::size_t size() const;
    void clear();

private:
    std::function<void(const JournalEntry&)> m_onRecord;
    mutable std::mutex m_mutex;
    std::vector<JournalEntry> m_entries;
    std::uint64_t m_sequence = 0;
};

}  // namespace sim
