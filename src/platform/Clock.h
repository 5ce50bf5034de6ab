#pragma once

#include <QDateTime>
#include <chrono>

namespace platform {

// The current local date and time, and a steady time for bounds on durations, behind a seam
// so that time stamps and time limits can be tested.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime currentLocalDateTime() const = 0;
    // Only ever moves forward; setting the date does not change it.
    virtual std::chrono::milliseconds steadyTime() const = 0;
};

// The system's clock.
class SystemClock final : public Clock {
public:
    QDateTime currentLocalDateTime() const override { return QDateTime::currentDateTime(); }
    std::chrono::milliseconds steadyTime() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

}  // namespace platform
