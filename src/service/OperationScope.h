#pragma once

#include <chrono>
#include <optional>

namespace service {

// Holds the end of one operation of the service client for every call nested in it (logins,
// re-logins, hashing-tool runs); only the outermost scope sets the end and clears it again.
class OperationScope {
public:
    OperationScope(std::optional<std::chrono::milliseconds>& end,
                   std::chrono::milliseconds endIfOutermost)
        : m_end(end), m_outermost(!end.has_value()) {
        if (m_outermost) {
            m_end = endIfOutermost;
        }
    }
    ~OperationScope() {
        if (m_outermost) {
            m_end.reset();
        }
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    std::optional<std::chrono::milliseconds>& m_end;
    bool m_outermost;
};

}  // namespace service
