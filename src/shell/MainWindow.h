#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "panels/PanelHost.h"
#include "shell/DotAnimation.h"
#include "shell/KeepAlive.h"
#include "shell/ShellServices.h"

namespace ui {
class Panel;
}
class QKeyEvent;
class QTimer;

namespace steps {
class BookingFlow;
}  // namespace steps

namespace panels {
class CardNumberPanel;
class SalePanel;
class RedeemPanel;
class EmployeeCodePanel;
class CommitPanel;
}  // namespace panels

namespace booking {
class BackgroundSettler;
}  // namespace booking

namespace input {
class KeypadPanel;
class TouchKeypad;
}  // namespace input

namespace shell {

class RegistrationPanel;
class ConnectPanel;
class ProcessingPanel;
class LogoArea;
class Registration;
class StartUp;

// The terminal's one main window: a logo area above exactly one visible panel.
class MainWindow : public QWidget, public panels::PanelHost {
    Q_OBJECT

public:
    explicit MainWindow(ShellServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString initialTitle();

    // PanelHost
    void showPanel(panels::PanelId panel) override;
    void processPendingEvents() override;
    bool compactScreen() const override { return m_compactScreen; }
    QSize windowSizeTwips() const override { return m_outerTwips; }
    void setWindowSizeTwips(QSize outerSize) override;
    void endProgram() override;
    // Ends the program without the window's closing steps (the settings dialog's "Speichern").
    void endProgramAtOnce();

    // The shell's own panels: the device registration and the connecting panel.
    void showRegistrationPanel();
    void showConnectPanel();

    bool activated() const { return m_activated; }
    LogoArea& logos() const { return *m_logos; }
    steps::BookingFlow& booking() const { return *m_booking; }
    // The logo index of the "system" setting (0 when empty).
    int systemLogoIndex() const;

    // Asks the service about the journal's uncertain bookings that are due (no box, no
    // receipt), when the till is idle: the card number panel shown, no box open, no request
    // of a booking under way.
    void settleInBackground();
    bool isIdle() const;

    // Ticks of the three timers.
    void onConnectTick();
    void onProcessingTick();
    void onKeepAliveTick();

signals:
    // Every key press meant for a control of this window arrives here before the control sees
    // it. A receiver that sets handled keeps the key from the control.
    void keyBeforeControl(QKeyEvent* event, bool& handled);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createPanels();
    void createTimers();
    void prepareFirstPanel();
    void onActivated();
    void openSettingsOnShortcut(const QKeyEvent& key);
    ui::Panel* panelOf(panels::PanelId panel) const;
    void switchTo(ui::Panel* shown);
    void placePanel(ui::Panel* shown, int topTwips, int extraHeightTwips);
    void showAboutBox();
    void applyOuterSize();

    ShellServices m_services;
    RegistrationPanel* m_registrationPanel = nullptr;
    ConnectPanel* m_connectPanel = nullptr;
    panels::CardNumberPanel* m_cardNumberPanel = nullptr;
    ProcessingPanel* m_processingPanel = nullptr;
    panels::SalePanel* m_salePanel = nullptr;
    panels::RedeemPanel* m_redeemPanel = nullptr;
    panels::EmployeeCodePanel* m_employeeCodePanel = nullptr;
    panels::CommitPanel* m_commitPanel = nullptr;
    input::KeypadPanel* m_keypadPanel = nullptr;
    std::array<ui::Panel*, 9> m_panels{};
    QTimer* m_connectTimer = nullptr;
    QTimer* m_processingTimer = nullptr;
    QTimer* m_keepAliveTimer = nullptr;
    std::unique_ptr<LogoArea> m_logos;
    std::unique_ptr<StartUp> m_startUp;
    std::unique_ptr<Registration> m_registration;
    std::unique_ptr<input::TouchKeypad> m_keypad;
    std::unique_ptr<steps::BookingFlow> m_booking;
    std::unique_ptr<booking::BackgroundSettler> m_settler;
    DotAnimation m_connectDots;
    DotAnimation m_processingDots;
    KeepAlive m_keepAlive;
    QSize m_outerTwips;
    bool m_compactScreen = false;
    bool m_activated = false;
    bool m_inActivation = false;
    bool m_shownBefore = false;
    bool m_endingAtOnce = false;
};

}  // namespace shell
