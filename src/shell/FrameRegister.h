#pragma once

#include "ui/Panel.h"

namespace shell {

// Device registration: device code and portal password from the enrolment letter.
class FrameRegister : public ui::Panel {
    Q_OBJECT

public:
    explicit FrameRegister(QWidget* parent = nullptr);

    ui::roLabel* Label1;
    ui::roLabel* Label2;
    QLineEdit* TextRegisterDevice;
    ui::roLabel* Label3;
    QLineEdit* TextRegisterPassword;
    ui::roCommand* roCommandRegisterDevice;

protected:
    // Return or the keypad's Enter in the password box presses "Weiter".
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace shell
