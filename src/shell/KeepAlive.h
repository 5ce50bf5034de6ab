#pragma once

#include <functional>

namespace shell {

// Keeps the service session alive: every 241st tick (one tick a second) pings the session.
class KeepAlive {
public:
    explicit KeepAlive(std::function<void()> ping) : m_ping(std::move(ping)) {}

    void tick();
    int count() const { return m_count; }

    static constexpr int kTicksBeforePing = 240;

private:
    std::function<void()> m_ping;
    int m_count = 0;
};

}  // namespace shell
