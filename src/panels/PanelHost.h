#pragma once

#include <QSize>

#include "ui/KeypadTarget.h"

namespace panels {

// The panels the booking shows, from the card number to the commit, and the processing panel
// it shows while the card is checked.
enum class PanelId {
    CardNumberPanel,
    ProcessingPanel,
    SalePanel,
    RedeemPanel,
    EmployeeCodePanel,
    CommitPanel,
};

// What the booking's panels and steps need of the main window. The window implements it, so
// they reach it without depending on the shell.
class PanelHost : public ui::KeypadWindow {
public:
    // Shows exactly this panel, sizes the window to it and moves the focus into it.
    virtual void showPanel(PanelId panel) = 0;
    // Lets the window handle its pending events once (painting, timer ticks, input).
    virtual void processPendingEvents() = 0;
    virtual bool compactScreen() const = 0;
    // Ends the program: closes the main window.
    virtual void endProgram() = 0;
};

}  // namespace panels
