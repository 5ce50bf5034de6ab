#pragma once

#include "Panel.h"

namespace shell {

// Device registration: device code and portal password from the enrolment letter.
class FrameRegister : public Panel {
    Q_OBJECT

public:
    explicit FrameRegister(QWidget* parent = nullptr);

    roLabel* Label1;
    roLabel* Label2;
    QLineEdit* TextRegisterDevice;
    roLabel* Label3;
    QLineEdit* TextRegisterPassword;
    roCommand* roCommandRegisterDevice;
};

}  // namespace shell
