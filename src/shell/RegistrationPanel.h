#pragma once

#include "ui/Panel.h"

namespace shell {

// Device registration: device code and portal password from the enrolment letter.
class RegistrationPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit RegistrationPanel(QWidget* parent = nullptr);

    ui::ClickableLabel* introLabel;
    ui::ClickableLabel* deviceCodeLabel;
    QLineEdit* deviceCodeBox;
    ui::ClickableLabel* passwordLabel;
    QLineEdit* passwordBox;
    ui::Button* registerButton;

protected:
    // Return or the keypad's Enter in the password box presses "Weiter".
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace shell
