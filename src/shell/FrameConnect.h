#pragma once

#include "ui/Panel.h"

namespace shell {

// Shown while the terminal connects to the service; its text carries a walking dot.
class FrameConnect : public ui::Panel {
    Q_OBJECT

public:
    explicit FrameConnect(QWidget* parent = nullptr);

    ui::roLabel* LabelConnectLabel;
};

// Shown while data is being processed; its text carries a walking dot.
class FrameProcessing : public ui::Panel {
    Q_OBJECT

public:
    explicit FrameProcessing(QWidget* parent = nullptr);

    ui::roLabel* LabelProccessingLabel;
};

}  // namespace shell
