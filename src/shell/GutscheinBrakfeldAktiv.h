#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "shell/DotAnimation.h"
#include "shell/KeepAlive.h"
#include "shell/ShellServices.h"
#include "workflows/FrameHost.h"

namespace ui {
class Panel;
}
class QKeyEvent;
class QTimer;

namespace workflows {
class FrameScan;
class FrameCreate;
class FrameCardDetailsFix;
class FrameUser;
class FrameCommit;
}  // namespace workflows

namespace input {
class FrameKeyboard;
}

namespace shell {

class FrameRegister;
class FrameConnect;
class FrameProcessing;
class LogoArea;
class Registration;
class StartUp;

// The terminal's one main window: a logo area above exactly one visible panel.
class GutscheinBrakfeldAktiv : public QWidget, public workflows::FrameHost {
    Q_OBJECT

public:
    explicit GutscheinBrakfeldAktiv(ShellServices services, QWidget* parent = nullptr);
    ~GutscheinBrakfeldAktiv() override;

    static QString initialTitle();

    // FrameHost
    void ShowFrame(workflows::Frame frame) override;
    void processPendingEvents() override;
    workflows::BookingState& bookingState() override { return m_booking; }
    bool compactScreen() const override { return m_compactScreen; }
    QSize windowSizeTwips() const override { return m_outerTwips; }
    void setWindowSizeTwips(QSize outerSize) override;
    void endProgram() override;
    // Ends the program without the window's closing steps (the settings dialog's "Speichern").
    void endProgramAtOnce();

    bool activated() const { return m_activated; }
    ui::Panel* panel(workflows::Frame frame) const;
    LogoArea& logos() const { return *m_logos; }
    StartUp& startUp() const { return *m_startUp; }
    Registration& registration() const { return *m_registration; }
    // The logo index of the "system" setting (0 when empty).
    int systemLogoIndex() const;

    // Ticks of the three timers.
    void TimerConnect_Timer();
    void TimerProcessing_Timer();
    void TimerVendariaKeepAlive_Timer();

    FrameRegister* frameRegister;
    FrameConnect* frameConnect;
    workflows::FrameScan* frameScan;
    FrameProcessing* frameProcessing;
    workflows::FrameCreate* frameCreate;
    workflows::FrameCardDetailsFix* frameCardDetailsFix;
    workflows::FrameUser* frameUser;
    workflows::FrameCommit* frameCommit;
    input::FrameKeyboard* frameKeyboard;

    QTimer* TimerConnect;
    QTimer* TimerProcessing;
    QTimer* TimerVendariaKeepAlive;

signals:
    // Key preview: every key press meant for a control of this window arrives here first.
    // A receiver that sets handled keeps the key from the control.
    void KeyPreview(QKeyEvent* event, bool& handled);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createPanels();
    void createTimers();
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(QKeyEvent* key);
    void placePanel(ui::Panel* shown, int topTwips, int extraHeightTwips);
    void moveFocusInto(workflows::Frame frame);
    void showAboutBox();
    void applyOuterSize();

    ShellServices m_services;
    workflows::BookingState m_booking;
    std::array<ui::Panel*, 9> m_panels{};
    std::unique_ptr<LogoArea> m_logos;
    std::unique_ptr<StartUp> m_startUp;
    std::unique_ptr<Registration> m_registration;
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
