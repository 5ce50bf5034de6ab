#pragma once

#include <QDateTime>

namespace platform {

// The current local date and time, behind a seam so that time stamps can be tested.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime currentLocalDateTime() const = 0;
};

// The system's clock.
class SystemClock final : public Clock {
public:
    QDateTime currentLocalDateTime() const override { return QDateTime::currentDateTime(); }
};

}  // namespace platform
