#pragma once

#include "platform/ScreenMetrics.h"

namespace ui {

// The primary screen as the window system reports it.
class PrimaryScreen : public platform::ScreenMetrics {
public:
    int heightPixels() const override;
};

}  // namespace ui
