#pragma once

#include <QDateTime>
#include <chrono>

#include "platform/Clock.h"

namespace testsupport {

// The system's clock, moved on by what a test adds: time stamps and bounds run as they do, and
// a test jumps ahead where it must not wait (a schedule of minutes and hours).
class ShiftedClock final : public platform::Clock {
public:
    QDateTime currentLocalDateTime() const override {
        return QDateTime::currentDateTime().addSecs(m_shift.count());
    }
    std::chrono::milliseconds steadyTime() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch()) +
               m_shift;
    }
    void advance(std::chrono::seconds by) { m_shift += by; }

private:
    std::chrono::seconds m_shift{0};
};

}  // namespace testsupport
