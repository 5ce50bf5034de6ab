#pragma once

namespace platform {

// The size of the screen the terminal's window appears on.
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual int heightPixels() const = 0;
};

}  // namespace platform
