#include "shell/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>

#include "booking/BackgroundSettler.h"
#include "input/KeypadPanel.h"
#include "input/TouchKeypad.h"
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
#include "ui/Button.h"
#include "ui/ClickableLabel.h"
#include "ui/DesignFont.h"
#include "ui/Twips.h"
#include "workflows/BookingFlow.h"
#include "workflows/CardNumberPanel.h"
#include "workflows/CommitPanel.h"
#include "workflows/CommitStep.h"
#include "workflows/EmployeeCodePanel.h"
#include "workflows/InputGuard.h"
#include "workflows/RedeemPanel.h"
#include "workflows/SalePanel.h"

namespace shell {

using workflows::PanelId;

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
    m_startUp = std::make_unique<StartUp>(*this, m_services);
    m_registration = std::make_unique<Registration>(*registrationPanel, *this, m_services);
    connect(registrationPanel->registerButton, &ui::Button::activated, this,
            [this] { m_registration->registerDevice(); });
    connect(cardNumberPanel, &workflows::CardNumberPanel::cancelRequested, this,
            [this] { m_registration->cancelAndClose(); });
    m_keypad = std::make_unique<input::TouchKeypad>(
        input::KeypadPanels{*keypadPanel,
                            {cardNumberPanel, employeeCodePanel, salePanel, redeemPanel}},
        *this, m_services.locations);
    connect(cardNumberPanel, &workflows::CardNumberPanel::instructionDoubleClicked, this, [this] {
        if (m_compactScreen) {
            showAboutBox();
        }
    });
    connect(this, &MainWindow::keyPreview, this, [this](QKeyEvent* key, bool&) { onKeyDown(key); });
    qApp->installEventFilter(this);
    // Created after the key preview, so that input the booking holds back while it waits for
    // the service is not previewed either.
    m_booking = std::make_unique<workflows::BookingFlow>(
        workflows::BookingPanels{*cardNumberPanel, *salePanel, *redeemPanel, *employeeCodePanel,
                                 *commitPanel},
        workflows::BookingServices{m_services.api, m_services.prompt, m_services.receipts([this] {
                                       m_booking->commit().announcePrinting();
                                   }),
                                   *this, m_services.locations, &m_services.journal});
    m_settler = std::make_unique<booking::BackgroundSettler>(
        m_services.api, m_services.journal, m_services.locations, m_services.clock);
    onLoad();
}

MainWindow::~MainWindow() = default;

QString MainWindow::initialTitle() {
    return QStringLiteral("Vendaria Gutscheinsystem Verion  2018/11/22");
}

void MainWindow::createPanels() {
    registrationPanel = new RegistrationPanel(this);
    connectPanel = new ConnectPanel(this);
    cardNumberPanel = new workflows::CardNumberPanel(this);
    processingPanel = new ProcessingPanel(this);
    salePanel = new workflows::SalePanel(this);
    redeemPanel = new workflows::RedeemPanel(this);
    employeeCodePanel = new workflows::EmployeeCodePanel(this);
    commitPanel = new workflows::CommitPanel(this);
    keypadPanel = new input::KeypadPanel(this);
    m_panels = {registrationPanel, connectPanel,      cardNumberPanel, processingPanel, salePanel,
                redeemPanel,       employeeCodePanel, commitPanel,     keypadPanel};
}

void MainWindow::createTimers() {
    auto makeTimer = [this](const QString& name, int intervalMs, void (MainWindow::*tick)()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setInterval(intervalMs);
        connect(timer, &QTimer::timeout, this, tick);
        return timer;
    };
    connectTimer = makeTimer(QStringLiteral("connectTimer"), 300, &MainWindow::onConnectTick);
    processingTimer =
        makeTimer(QStringLiteral("processingTimer"), 300, &MainWindow::onProcessingTick);
    keepAliveTimer =
        makeTimer(QStringLiteral("keepAliveTimer"), 1000, &MainWindow::onKeepAliveTick);
    keepAliveTimer->start();
}

void MainWindow::onLoad() {
    m_compactScreen = registrationPanel->heightTwips() + kLogoAreaHeight >
                      twips::fromPixels(m_services.screen.heightPixels());
    m_activated = false;
    setWindowSizeTwips({kWindowWidth, m_outerTwips.height()});
    showPanel(PanelId::ConnectPanel);
    processPendingEvents();
    ui::ClickableLabel* connectLabel = connectPanel->connectingLabel;
    connectLabel->setText(connectLabel->text() + QStringLiteral("\r\n"));
    keypadPanel->keypadKeys[11]->setTag(QStringLiteral("0"));
}

ui::Panel* MainWindow::panel(PanelId frame) const {
    const QString name = workflows::panelName(frame);
    for (ui::Panel* candidate : m_panels) {
        if (candidate->objectName() == name) {
            return candidate;
        }
    }
    return nullptr;
}

int MainWindow::systemLogoIndex() const {
    const settings::UserSettings store(m_services.locations);
    return logoIndexOf(settings::TerminalSettings::read(store).system);
}

void MainWindow::showPanel(PanelId frame) {
    ui::Panel* shown = panel(frame);
    // The others are hidden first: hiding the focused control would otherwise hand the focus
    // to the new panel before its focus rule below places it.
    for (ui::Panel* candidate : m_panels) {
        if (candidate != shown) {
            candidate->hide();
        }
    }
    // The system's logo, read once for this change of panel.
    const int systemLogo = m_compactScreen ? systemLogoIndex() : 0;
    if (shown != nullptr) {
        shown->show();
        if (m_compactScreen) {
            placePanel(shown, kCompactPanelTop, kCompactExtraHeight);
            m_logos->setLogoVisible(systemLogo, false);
        } else {
            placePanel(shown, kPanelTopWithLogo, kLogoAreaHeight);
        }
    }
    setRunning(processingTimer, frame == PanelId::ProcessingPanel);
    setRunning(connectTimer, frame == PanelId::ConnectPanel);
    // The focus moves into the new panel before pending input runs: keys typed while the panel
    // changes belong to it. Left in the hidden panel, they would be lost or press its button
    // again (a second Return on "Weiter" registered the device twice).
    if (shown != nullptr) {
        shown->placeFocus();
    }
    processPendingEvents();

    // From here on nothing may stop the panel change; every step is best effort.
    const bool shortPanel = frame == PanelId::ConnectPanel || frame == PanelId::ProcessingPanel;
    if (shown != nullptr && shortPanel && m_compactScreen) {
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
    ui::ClickableLabel* label = connectPanel->connectingLabel;
    label->setText(connectingText(label->text(), m_connectDots.nextStep()));
    processPendingEvents();
}

void MainWindow::onProcessingTick() {
    processingPanel->processingLabel->setText(processingText(m_processingDots.nextStep()));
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
    return cardNumberPanel->isVisible() && QApplication::activeModalWidget() == nullptr &&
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
    // previewed again.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
        static_cast<QWidget*>(watched)->window() == this) {
        bool handled = false;
        emit keyPreview(static_cast<QKeyEvent*>(event), handled);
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
    if (registrationPanel->isVisible()) {
        registrationPanel->deviceCodeBox->setFocus();
    }
    if (cardNumberPanel->isVisible()) {
        cardNumberPanel->placeFocus();
    }
    m_inActivation = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!m_endingAtOnce) {
        m_activated = false;
    }
    event->accept();
}

void MainWindow::onKeyDown(QKeyEvent* key) {
    // The key is not consumed: after the dialog the focused control gets it as well.
    if (isSettingsKey(*key)) {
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
