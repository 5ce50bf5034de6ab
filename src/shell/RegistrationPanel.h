#pragma once

#include <QString>

#include "ui/Panel.h"

namespace shell {

// Device registration: device code and portal password from the enrolment letter.
class RegistrationPanel : public ui::Panel {
    Q_OBJECT

public:
    explicit RegistrationPanel(QWidget* parent = nullptr);

    QString deviceCode() const;
    void setDeviceCode(const QString& code);
    QString password() const;
    void setPassword(const QString& password);
    // Into the device code box.
    void focusDeviceCode();

signals:
    // "Weiter", or Return in the password box.
    void registerRequested();

protected:
    // Return or the keypad's Enter in the password box presses "Weiter".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_deviceCodeBox;
    QLineEdit* m_passwordBox;
    ui::Button* m_registerButton;
};

}  // namespace shell
