#include "shell/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include "booking/BackgroundSettler.h"
#include "input/KeypadPanel.h"
#include "input/TouchKeypad.h"
#include "panels/CardNumberPanel.h"
#include "panels/CommitPanel.h"
#include "panels/EmployeeCodePanel.h"
#include "panels/InputGuard.h"
#include "panels/RedeemPanel.h"
#include "panels/SalePanel.h"
#include "platform/ScreenMetrics.h"
#include "service/TerminalStatus.h"
#include "service/VoucherService.h"
#include "settings/SettingsKeys.h"
#include "settings/TerminalSettings.h"
#include "settings/UserSettings.h"
#include "shell/AboutBox.h"
#include "shell/LogoArea.h"
#include "shell/LogoImages.h"
#include "shell/OpenSettings.h"
#include "shell/Registration.h"
#include "shell/RegistrationPanel.h"
#include "shell/StartUp.h"
#include "shell/StatusPanels.h"
#include "steps/BookingFlow.h"
#include "steps/CommitStep.h"
#include "ui/DesignFont.h"
#include "ui/Twips.h"

namespace shell {

using panels::PanelId;

namespace {

constexpr int kWindowWidth = 5760;
constexpr int kPanelLeft = 120;
constexpr int kLogoAreaHeight = 3280;  // window height above and below a panel with the logo
constexpr int kPanelTopWithLogo = 2760;
constexpr int kCompactExtraHeight = 520;
constexpr int kCompactPanelTop = 140;

// Starts a stopped timer or stops a running one; a running timer keeps its rhythm.
void setRunning(QTimer* timer, bool running) {
    if (!running) {
        timer->stop();
    } else if (!timer->isActive()) {
        timer->start();
    }
}

}  // namespace

MainWindow::MainWindow(ShellServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(std::move(services)),
      m_keepAlive([this] { m_services.api.pingSession(); }) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(initialTitle());
    setWindowIcon(serviceIcon());
    setFont(ui::designFont());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_logos = std::make_unique<LogoArea>(this, [this] { showAboutBox(); });
    createPanels();
    createTimers();
    m_startUp = std::make_unique<StartUp>(*this, *m_connectPanel, m_services);
    m_registration = std::make_unique<Registration>(*m_registrationPanel, *this, m_services);
    connect(m_registrationPanel, &RegistrationPanel::registerRequested, this,
            [this] { m_registration->registerDevice(); });
    connect(m_cardNumberPanel, &panels::CardNumberPanel::cancelRequested, this,
            [this] { m_registration->cancelAndClose(); });
    m_keypad = std::make_unique<input::TouchKeypad>(
        input::KeypadPanels{*m_keypadPanel,
                            {m_cardNumberPanel, m_employeeCodePanel, m_salePanel, m_redeemPanel}},
        *this, m_services.locations);
    connect(m_cardNumberPanel, &panels::CardNumberPanel::instructionDoubleClicked, this, [this] {
        if (m_compactScreen) {
            showAboutBox();
        }
    });
    connect(this, &MainWindow::keyBeforeControl, this,
            [this](QKeyEvent* key, bool&) { openSettingsOnShortcut(*key); });
    qApp->installEventFilter(this);
    // Created after the window's own key filter, so that input the booking holds back while it
    // waits for the service does not reach the window's keys either.
    m_booking = std::make_unique<steps::BookingFlow>(
        steps::BookingPanels{*m_cardNumberPanel, *m_salePanel, *m_redeemPanel, *m_employeeCodePanel,
                             *m_commitPanel},
        steps::BookingServices{m_services.api, m_services.prompt, m_services.receipts([this] {
                                   m_booking->commit().announcePrinting();
                               }),
                               *this, m_services.locations, &m_services.journal});
    m_settler = std::make_unique<booking::BackgroundSettler>(
        m_services.api, m_services.journal, m_services.locations, m_services.clock);
    prepareFirstPanel();
}

MainWindow::~MainWindow() = default;

QString MainWindow::initialTitle() {
    return QStringLiteral("Vendaria Gutscheinsystem Verion  2018/11/22");
}

void MainWindow::createPanels() {
    m_registrationPanel = new RegistrationPanel(this);
    m_connectPanel = new ConnectPanel(this);
    m_cardNumberPanel = new panels::CardNumberPanel(this);
    m_processingPanel = new ProcessingPanel(this);
    m_salePanel = new panels::SalePanel(this);
    m_redeemPanel = new panels::RedeemPanel(this);
    m_employeeCodePanel = new panels::EmployeeCodePanel(this);
    m_commitPanel = new panels::CommitPanel(this);
    m_keypadPanel = new input::KeypadPanel(this);
    m_panels = {m_registrationPanel, m_connectPanel, m_cardNumberPanel,
                m_processingPanel,   m_salePanel,    m_redeemPanel,
                m_employeeCodePanel, m_commitPanel,  m_keypadPanel};
}

void MainWindow::createTimers() {
    auto makeTimer = [this](const QString& name, int intervalMs, void (MainWindow::*tick)()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setInterval(intervalMs);
        connect(timer, &QTimer::timeout, this, tick);
        return timer;
    };
    m_connectTimer = makeTimer(QStringLiteral("connectTimer"), 300, &MainWindow::onConnectTick);
    m_processingTimer =
        makeTimer(QStringLiteral("processingTimer"), 300, &MainWindow::onProcessingTick);
    m_keepAliveTimer =
        makeTimer(QStringLiteral("keepAliveTimer"), 1000, &MainWindow::onKeepAliveTick);
    m_keepAliveTimer->start();
}

// What the window does once it is built: it learns whether the screen is compact and shows
// the connecting panel, whose text gets the line the walking dot is drawn on.
void MainWindow::prepareFirstPanel() {
    m_compactScreen = m_registrationPanel->heightTwips() + kLogoAreaHeight >
                      twips::fromPixels(m_services.screen.heightPixels());
    m_activated = false;
    setWindowSizeTwips({kWindowWidth, m_outerTwips.height()});
    showConnectPanel();
    processPendingEvents();
    m_connectPanel->setConnectingText(m_connectPanel->connectingText() + QStringLiteral("\r\n"));
}

ui::Panel* MainWindow::panelOf(PanelId panel) const {
    switch (panel) {
        case PanelId::CardNumberPanel:
            return m_cardNumberPanel;
        case PanelId::ProcessingPanel:
            return m_processingPanel;
        case PanelId::SalePanel:
            return m_salePanel;
        case PanelId::RedeemPanel:
            return m_redeemPanel;
        case PanelId::EmployeeCodePanel:
            return m_employeeCodePanel;
        case PanelId::CommitPanel:
            return m_commitPanel;
    }
    return nullptr;
}

int MainWindow::systemLogoIndex() const {
    const settings::UserSettings store(m_services.locations);
    return logoIndexOf(settings::TerminalSettings::read(store).system);
}

void MainWindow::showPanel(PanelId panel) {
    switchTo(panelOf(panel));
}

void MainWindow::showRegistrationPanel() {
    switchTo(m_registrationPanel);
}

void MainWindow::showConnectPanel() {
    switchTo(m_connectPanel);
}

void MainWindow::switchTo(ui::Panel* shown) {
    // The others are hidden first: hiding the focused control would otherwise hand the focus
    // to the new panel before its focus rule below places it.
    for (ui::Panel* candidate : m_panels) {
        if (candidate != shown) {
            candidate->hide();
        }
    }
    // The system's logo, read once for this change of panel.
    const int systemLogo = m_compactScreen ? systemLogoIndex() : 0;
    shown->show();
    if (m_compactScreen) {
        placePanel(shown, kCompactPanelTop, kCompactExtraHeight);
        m_logos->setLogoVisible(systemLogo, false);
    } else {
        placePanel(shown, kPanelTopWithLogo, kLogoAreaHeight);
    }
    setRunning(m_processingTimer, shown == m_processingPanel);
    setRunning(m_connectTimer, shown == m_connectPanel);
    // The focus moves into the new panel before pending input runs: keys typed while the panel
    // changes belong to it. Left in the hidden panel, they would be lost or press its button
    // again (a second Return on "Weiter" registered the device twice).
    shown->placeFocus();
    processPendingEvents();

    // From here on nothing may stop the panel change; every step is best effort.
    const bool shortPanel = shown == m_connectPanel || shown == m_processingPanel;
    if (shortPanel && m_compactScreen) {
        placePanel(shown, kPanelTopWithLogo, kLogoAreaHeight);
        m_logos->setLogoVisible(systemLogo, true);
    }
}

void MainWindow::placePanel(ui::Panel* shown, int topTwips, int extraHeightTwips) {
    setWindowSizeTwips({kWindowWidth, shown->heightTwips() + extraHeightTwips});
    shown->move(twips::toPixels(kPanelLeft), twips::toPixels(topTwips));
}

void MainWindow::processPendingEvents() {
    QCoreApplication::processEvents();
}

void MainWindow::setWindowSizeTwips(QSize outerSize) {
    m_outerTwips = outerSize;
    applyOuterSize();
}

void MainWindow::applyOuterSize() {
    // The design sizes include title bar and borders; Qt sizes the client area.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSize outer = twips::size(m_outerTwips.width(), m_outerTwips.height());
    setFixedSize(outer - frameExtra);
}

void MainWindow::endProgram() {
    close();
}

void MainWindow::endProgramAtOnce() {
    m_endingAtOnce = true;
    close();
}

void MainWindow::onConnectTick() {
    m_connectPanel->setConnectingText(
        connectingText(m_connectPanel->connectingText(), m_connectDots.nextStep()));
    processPendingEvents();
}

void MainWindow::onProcessingTick() {
    m_processingPanel->setProcessingText(processingText(m_processingDots.nextStep()));
    processPendingEvents();
}

void MainWindow::onKeepAliveTick() {
    if (m_services.status != nullptr) {
        m_services.status->keepAliveTicked();
    }
    m_keepAlive.tick();
    settleInBackground();
}

void MainWindow::settleInBackground() {
    if (isIdle()) {
        m_settler->run();
    }
}

bool MainWindow::isIdle() const {
    return m_cardNumberPanel->isVisible() && QApplication::activeModalWidget() == nullptr &&
           !m_booking->guard().isBusy();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Run outside the activation event itself: the start-up shows boxes and asks the
        // service, which must not happen inside the window system's notification.
        QMetaObject::invokeMethod(this, &MainWindow::onActivated, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the first delivery, to the focused control; a key passed on to its parents is not
    // announced again.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
        static_cast<QWidget*>(watched)->window() == this) {
        bool handled = false;
        emit keyBeforeControl(static_cast<QKeyEvent*>(event), handled);
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::onActivated() {
    // A box closed during the start-up activates the window again; that activation must not
    // start a second start-up.
    if (m_inActivation) {
        return;
    }
    m_inActivation = true;
    if (!m_activated) {
        m_startUp->run();
        m_activated = true;
    }
    if (m_compactScreen) {
        m_logos->setLogoVisible(systemLogoIndex(), false);
        m_logos->setLogoVisible(0, false);
    }
    if (m_registrationPanel->isVisible()) {
        m_registrationPanel->focusDeviceCode();
    }
    if (m_cardNumberPanel->isVisible()) {
        m_cardNumberPanel->placeFocus();
    }
    m_inActivation = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_endingAtOnce) {
        m_activated = false;
    }
    event->accept();
}

void MainWindow::openSettingsOnShortcut(const QKeyEvent& key) {
    // The key is not consumed: after the dialog the focused control gets it as well.
    if (isSettingsKey(key)) {
        openSettingsDialog(*this, m_services);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyOuterSize();
    // Being shown the first time counts as the first activation, even where the window
    // system does not hand the new window the focus.
    if (!m_shownBefore) {
        m_shownBefore = true;
        QMetaObject::invokeMethod(this, &MainWindow::onActivated, Qt::QueuedConnection);
    }
}

void MainWindow::showAboutBox() {
    // "confighelp" on leaves the hint out.
    const settings::UserSettings store(m_services.locations);
    shell::showAboutBox(m_services.prompt,
                        !settings::TerminalSettings::read(store).aboutHintHidden);
}

}  // namespace shell
