#pragma once

#include <QSize>
#include <QString>

#include "ui/KeypadTarget.h"

namespace workflows {

// The panels of the main window, identified by their names.
enum class PanelId {
    RegistrationPanel,
    ConnectPanel,
    CardNumberPanel,
    ProcessingPanel,
    SalePanel,
    RedeemPanel,
    EmployeeCodePanel,
    CommitPanel,
    KeypadPanel,
};

QString panelName(PanelId frame);

// What the booking workflows need of the main window. The window implements it, so the
// workflows reach it without depending on the shell.
class PanelHost : public ui::KeypadWindow {
public:
    // Shows exactly this panel, sizes the window to it and moves the focus into it.
    virtual void showPanel(PanelId frame) = 0;
    // Lets the window handle its pending events once (painting, timer ticks, input).
    virtual void processPendingEvents() = 0;
    virtual bool compactScreen() const = 0;
    // Ends the program: closes the main window.
    virtual void endProgram() = 0;
};

}  // namespace workflows
