#pragma once

#include "ScreenMetrics.h"

namespace platform {

// The primary screen as the window system reports it.
class PrimaryScreen : public ScreenMetrics {
public:
    int heightPixels() const override;
};

}  // namespace platform
