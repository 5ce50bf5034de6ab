#pragma once

#include "Panel.h"

namespace shell {

// Shown while the terminal connects to the service; its text carries a walking dot.
class FrameConnect : public Panel {
    Q_OBJECT

public:
    explicit FrameConnect(QWidget* parent = nullptr);

    roLabel* LabelConnectLabel;
};

// Shown while data is being processed; its text carries a walking dot.
class FrameProcessing : public Panel {
    Q_OBJECT

public:
    explicit FrameProcessing(QWidget* parent = nullptr);

    roLabel* LabelProccessingLabel;
};

}  // namespace shell
