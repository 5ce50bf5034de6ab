#pragma once

#include <QObject>
#include <QString>

#include "input/KeyString.h"

namespace input {

// Types key strings as if on the keyboard. Each press and release is queued through the
// application's event queue and goes to the widget that has the focus when it is processed,
// in the order sent; a key arriving while no widget has the focus is lost. Pending keys are
// dropped when the sender is destroyed.
class KeystrokeSender : public QObject {
    Q_OBJECT

public:
    explicit KeystrokeSender(QObject* parent = nullptr);

    // See keyStrokesOf for the syntax. Nothing reaches a widget before control returns to the
    // event loop; the empty string sends nothing.
    void sendKeyString(const QString& keys);

private:
    void deliver(const KeyStroke& stroke);
};

}  // namespace input
