#include "shell/GutscheinBrakfeldAktiv.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QTimer>

#include "input/FrameKeyboard.h"
#include "input/TouchKeypad.h"
#include "platform/ScreenMetrics.h"
#include "service/VendariaApi.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "shell/AboutBox.h"
#include "shell/FrameConnect.h"
#include "shell/FrameRegister.h"
#include "shell/LogoArea.h"
#include "shell/LogoImages.h"
#include "shell/OpenSettings.h"
#include "shell/Registration.h"
#include "shell/StartUp.h"
#include "ui/DesignFont.h"
#include "ui/Twips.h"
#include "ui/roCommand.h"
#include "ui/roLabel.h"
#include "workflows/BookingFlow.h"
#include "workflows/CommitStep.h"
#include "workflows/FrameCardDetailsFix.h"
#include "workflows/FrameCommit.h"
#include "workflows/FrameCreate.h"
#include "workflows/FrameScan.h"
#include "workflows/FrameUser.h"

namespace shell {

using workflows::Frame;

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

GutscheinBrakfeldAktiv::GutscheinBrakfeldAktiv(ShellServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(std::move(services)),
      m_keepAlive([this] { m_services.api.PingSession(); }) {
    setObjectName(QStringLiteral("GutscheinBrakfeldAktiv"));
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
    m_registration = std::make_unique<Registration>(*frameRegister, *this, m_services);
    connect(frameRegister->roCommandRegisterDevice, &ui::roCommand::Click, this,
            [this] { m_registration->RegisterDevice(); });
    connect(frameScan->roCommand5, &ui::roCommand::Click, this,
            [this] { m_registration->CancelAndClose(); });
    m_keypad = std::make_unique<input::TouchKeypad>(
        input::KeypadPanels{*frameKeyboard, *frameScan, *frameUser, *frameCreate,
                            *frameCardDetailsFix},
        *this, m_services.locations);
    connect(frameScan->Label5, &ui::roLabel::DblClick, this, [this] {
        if (m_compactScreen) {
            showAboutBox();
        }
    });
    connect(this, &GutscheinBrakfeldAktiv::KeyPreview, this,
            [this](QKeyEvent* key, bool&) { Form_KeyDown(key); });
    qApp->installEventFilter(this);
    // Created after the key preview, so that input the booking holds back while it waits for
    // the service is not previewed either.
    m_booking = std::make_unique<workflows::BookingFlow>(
        workflows::BookingPanels{*frameScan, *frameCreate, *frameCardDetailsFix, *frameUser,
                                 *frameCommit},
        workflows::BookingServices{m_services.api, m_services.prompt, m_services.receipts([this] {
                                       m_booking->commit().announcePrinting();
                                   }),
                                   *this, m_services.locations});
    Form_Load();
}

GutscheinBrakfeldAktiv::~GutscheinBrakfeldAktiv() = default;

QString GutscheinBrakfeldAktiv::initialTitle() {
    return QStringLiteral("Vendaria Gutscheinsystem Verion  2018/11/22");
}

void GutscheinBrakfeldAktiv::createPanels() {
    frameRegister = new FrameRegister(this);
    frameConnect = new FrameConnect(this);
    frameScan = new workflows::FrameScan(this);
    frameProcessing = new FrameProcessing(this);
    frameCreate = new workflows::FrameCreate(this);
    frameCardDetailsFix = new workflows::FrameCardDetailsFix(this);
    frameUser = new workflows::FrameUser(this);
    frameCommit = new workflows::FrameCommit(this);
    frameKeyboard = new input::FrameKeyboard(this);
    m_panels = {frameRegister,       frameConnect, frameScan,   frameProcessing, frameCreate,
                frameCardDetailsFix, frameUser,    frameCommit, frameKeyboard};
}

void GutscheinBrakfeldAktiv::createTimers() {
    auto makeTimer = [this](const QString& name, int intervalMs,
                            void (GutscheinBrakfeldAktiv::*tick)()) {
        auto* timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setInterval(intervalMs);
        connect(timer, &QTimer::timeout, this, tick);
        return timer;
    };
    TimerConnect =
        makeTimer(QStringLiteral("TimerConnect"), 300, &GutscheinBrakfeldAktiv::TimerConnect_Timer);
    TimerProcessing = makeTimer(QStringLiteral("TimerProcessing"), 300,
                                &GutscheinBrakfeldAktiv::TimerProcessing_Timer);
    TimerVendariaKeepAlive = makeTimer(QStringLiteral("TimerVendariaKeepAlive"), 1000,
                                       &GutscheinBrakfeldAktiv::TimerVendariaKeepAlive_Timer);
    TimerVendariaKeepAlive->start();
}

void GutscheinBrakfeldAktiv::Form_Load() {
    m_compactScreen = frameRegister->heightTwips() + kLogoAreaHeight >
                      twips::fromPixels(m_services.screen.heightPixels());
    m_activated = false;
    setWindowSizeTwips({kWindowWidth, m_outerTwips.height()});
    ShowFrame(Frame::FrameConnect);
    processPendingEvents();
    ui::roLabel* connectLabel = frameConnect->LabelConnectLabel;
    connectLabel->setText(connectLabel->text() + QStringLiteral("\r\n"));
    frameKeyboard->numtouch[11]->setTag(QStringLiteral("0"));
}

ui::Panel* GutscheinBrakfeldAktiv::panel(Frame frame) const {
    const QString name = workflows::frameName(frame);
    for (ui::Panel* candidate : m_panels) {
        if (candidate->objectName() == name) {
            return candidate;
        }
    }
    return nullptr;
}

int GutscheinBrakfeldAktiv::systemLogoIndex() const {
    return logoIndexOf(settings::UserSettings(m_services.locations).read(settings::Key::system));
}

void GutscheinBrakfeldAktiv::ShowFrame(Frame frame) {
    ui::Panel* shown = panel(frame);
    // The others are hidden first: hiding the focused control would otherwise hand the focus
    // to the new panel before its focus rule below places it.
    for (ui::Panel* candidate : m_panels) {
        if (candidate != shown) {
            candidate->hide();
        }
    }
    if (shown != nullptr) {
        shown->show();
        if (m_compactScreen) {
            placePanel(shown, kCompactPanelTop, kCompactExtraHeight);
            m_logos->setLogoVisible(systemLogoIndex(), false);
        } else {
            placePanel(shown, kPanelTopWithLogo, kLogoAreaHeight);
        }
    }
    setRunning(TimerProcessing, frame == Frame::FrameProcessing);
    setRunning(TimerConnect, frame == Frame::FrameConnect);
    // The focus moves into the new panel before pending input runs: keys typed while the panel
    // changes belong to it. Left in the hidden panel, they would be lost or press its button
    // again (a second Return on "Weiter" registered the device twice).
    if (shown != nullptr) {
        shown->placeFocus();
    }
    processPendingEvents();

    // From here on nothing may stop the panel change; every step is best effort.
    const bool shortPanel = frame == Frame::FrameConnect || frame == Frame::FrameProcessing;
    if (shown != nullptr && shortPanel && m_compactScreen) {
        placePanel(shown, kPanelTopWithLogo, kLogoAreaHeight);
        m_logos->setLogoVisible(systemLogoIndex(), true);
    }
}

void GutscheinBrakfeldAktiv::placePanel(ui::Panel* shown, int topTwips, int extraHeightTwips) {
    setWindowSizeTwips({kWindowWidth, shown->heightTwips() + extraHeightTwips});
    shown->move(twips::toPixels(kPanelLeft), twips::toPixels(topTwips));
}

void GutscheinBrakfeldAktiv::processPendingEvents() {
    QCoreApplication::processEvents();
}

void GutscheinBrakfeldAktiv::setWindowSizeTwips(QSize outerSize) {
    m_outerTwips = outerSize;
    applyOuterSize();
}

void GutscheinBrakfeldAktiv::applyOuterSize() {
    // The design sizes include title bar and borders; Qt sizes the client area.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSize outer = twips::size(m_outerTwips.width(), m_outerTwips.height());
    setFixedSize(outer - frameExtra);
}

void GutscheinBrakfeldAktiv::endProgram() {
    close();
}

void GutscheinBrakfeldAktiv::endProgramAtOnce() {
    m_endingAtOnce = true;
    close();
}

void GutscheinBrakfeldAktiv::TimerConnect_Timer() {
    ui::roLabel* label = frameConnect->LabelConnectLabel;
    label->setText(connectingText(label->text(), m_connectDots.nextStep()));
    processPendingEvents();
}

void GutscheinBrakfeldAktiv::TimerProcessing_Timer() {
    frameProcessing->LabelProccessingLabel->setText(processingText(m_processingDots.nextStep()));
    processPendingEvents();
}

void GutscheinBrakfeldAktiv::TimerVendariaKeepAlive_Timer() {
    m_keepAlive.tick();
}

bool GutscheinBrakfeldAktiv::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Run outside the activation event itself: the start-up shows boxes and asks the
        // service, which must not happen inside the window system's notification.
        QMetaObject::invokeMethod(this, &GutscheinBrakfeldAktiv::Form_Activate,
                                  Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

bool GutscheinBrakfeldAktiv::eventFilter(QObject* watched, QEvent* event) {
    // Only the first delivery, to the focused control; a key passed on to its parents is not
    // previewed again.
    if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget() &&
        static_cast<QWidget*>(watched)->window() == this) {
        bool handled = false;
        emit KeyPreview(static_cast<QKeyEvent*>(event), handled);
        return handled;
    }
    return QWidget::eventFilter(watched, event);
}

void GutscheinBrakfeldAktiv::Form_Activate() {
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
    if (frameRegister->isVisible()) {
        frameRegister->TextRegisterDevice->setFocus();
    }
    if (frameScan->isVisible()) {
        frameScan->TextScanCode[0]->setFocus();
    }
    m_inActivation = false;
}

void GutscheinBrakfeldAktiv::closeEvent(QCloseEvent* event) {
    if (!m_endingAtOnce) {
        m_activated = false;
    }
    event->accept();
}

void GutscheinBrakfeldAktiv::Form_KeyDown(QKeyEvent* key) {
    // The key is not consumed: after the dialog the focused control gets it as well.
    if (IsSettingsKey(*key)) {
        OpenEinstellungen(*this, m_services);
    }
}

void GutscheinBrakfeldAktiv::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyOuterSize();
    // Being shown the first time counts as the first activation, even where the window
    // system does not hand the new window the focus.
    if (!m_shownBefore) {
        m_shownBefore = true;
        QMetaObject::invokeMethod(this, &GutscheinBrakfeldAktiv::Form_Activate,
                                  Qt::QueuedConnection);
    }
}

void GutscheinBrakfeldAktiv::showAboutBox() {
    ShowAboutBox(m_services.prompt,
                 settings::UserSettings(m_services.locations).read(settings::Key::confighelp));
}

}  // namespace shell
