#pragma once

// The real main window on the offscreen platform, with a recording prompt, a recording printer
// system, a screen of chosen height and the real service stack on a terminal profile in a
// temporary folder: WindowTest without a service, ShellTest against the in-process simulator.

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "journal/FileJournal.h"
#include "journal/StatusJournal.h"
#include "panels/tests/PanelControls.h"
#include "platform/Clock.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "service/ServiceStack.h"
#include "service/TerminalStatus.h"
#include "settings/SettingsKeys.h"
#include "settings/dialog/SettingsDialog.h"
#include "settings/dialog/SettingsDialogHost.h"
#include "shell/MainWindow.h"
#include "shell/tests/RecordingPrinterSystem.h"
#include "support/ApiTestProfile.h"
#include "support/RecordingPrompt.h"
#include "support/RecordingReceiptPrinter.h"
#include "support/ShiftedClock.h"
#include "support/SimulatorFixture.h"
#include "ui/Panel.h"

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace shelltest {

using paneltest::amountBox;
using paneltest::box;
using paneltest::button;
using paneltest::label;

namespace Key = settings::Key;

// Records boxes like RecordingPrompt; onBox runs while a box "is open".
class ScriptedPrompt : public testsupport::RecordingPrompt {
public:
    void information(const QString& text, const QString& title = {}) override {
        RecordingPrompt::information(text, title);
        whileOpen();
    }
    void error(const QString& text, const QString& title = {}) override {
        RecordingPrompt::error(text, title);
        whileOpen();
    }
    bool askYesNo(const QString& text, const QString& title = {},
                  Icon icon = Icon::Question) override {
        const bool yes = RecordingPrompt::askYesNo(text, title, icon);
        whileOpen();
        return yes;
    }

    std::function<void()> onBox;

private:
    void whileOpen() {
        if (onBox) {
            onBox();
        }
    }
};

// The real main window with its seams and a service stack on a terminal profile in a
// temporary folder. Not a test fixture itself: WindowTest and ShellTest add the service.
class WindowRig {
protected:
    // Points every system code of the profile at baseUrl and builds the service stack.
    void buildStack(const QString& baseUrl, const QString& caFile, const QString& apiKey) {
        m_profile.configure(baseUrl, caFile, apiKey);
        m_stack = std::make_unique<service::ServiceStack>(
            m_profile.locations(), QStringLiteral(VENDARIA_TOOL_DIR), prompt, m_runner,
            service::StackSeams{.status = &m_status});
    }

    // A terminal enrolled as the simulator's demo device on system code.
    void enrol(const QString& system = QStringLiteral("11")) {
        setting(Key::system, system);
        setting(Key::token, QString::fromLatin1(sim::DemoData::enrolledDeviceToken));
    }

    void setting(const QString& key, const QString& value) const {
        m_profile.settings().write(key, value);
    }
    QString setting(const QString& key) const { return m_profile.settings().read(key); }
    // The installation config maps serial port number port to device.
    void mapSerialPort(int port, const QString& device) const {
        m_profile.mapSerialPort(port, device);
    }
    const platform::SettingsLocations& locations() const { return m_profile.locations(); }
    // The folder of the window's booking journal (real files in the profile's data folder).
    QString journalFolder() const { return journal::journalFolder(m_profile.dataFolder()); }
    service::VoucherService& api() const { return m_stack->api(); }
    // The journal the window records its bookings in, for bookings made before it starts.
    journal::BookingJournal& bookingJournal() { return m_journal; }
    // Moves the clock of the journal and of the background settling on.
    void advanceClock(std::chrono::seconds by) { m_clock.advance(by); }
    // What the terminal's status file holds (the terminal records into it as it does in a
    // till's data folder).
    service::RecordedStatus recordedStatus() const {
        return service::TerminalStatus::read(
            service::TerminalStatus::filePath(m_profile.dataFolder()));
    }

    // Creates the window on a screen of this height (pixels); does not show it.
    shell::MainWindow& createWindow(int screenHeight = 1080) {
        m_screen.height = screenHeight;
        window = std::make_unique<shell::MainWindow>(
            shell::ShellServices{prompt, printers, m_screen, m_profile.locations(), api(),
                                 serialPorts, m_journal, receiptPrinter, m_clock, &m_status});
        return *window;
    }

    // Creates the window, shows it and waits until its first activation has run.
    shell::MainWindow& startWindow(int screenHeight = 1080) {
        createWindow(screenHeight);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->activated(); }, 10000));
        return *window;
    }

    // The window's panel of this objectName, found as an outside tool would.
    ui::Panel* panel(const QString& name) const {
        auto* found = window->findChild<ui::Panel*>(name, Qt::FindDirectChildrenOnly);
        EXPECT_NE(found, nullptr) << "no panel " << name.toStdString();
        return found;
    }
    template <class PanelType>
    PanelType& panel(const char* name) const {
        auto* found = qobject_cast<PanelType*>(panel(QString::fromLatin1(name)));
        if (found == nullptr) {
            throw std::runtime_error("no such panel");
        }
        return *found;
    }
    // A timer of the window, by its objectName.
    QTimer* timer(const char* name) const {
        auto* found = window->findChild<QTimer*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no timer " << name;
        return found;
    }

    // Shows the panel of this objectName the way the window's flows do.
    void showPanelNamed(const QString& name) const {
        if (name == QLatin1String("RegistrationPanel")) {
            window->showRegistrationPanel();
        } else if (name == QLatin1String("ConnectPanel")) {
            window->showConnectPanel();
        } else {
            window->showPanel(bookingPanelId(name));
        }
    }

    static panels::PanelId bookingPanelId(const QString& name) {
        using panels::PanelId;
        for (auto [id, idName] : {std::pair{PanelId::CardNumberPanel, "CardNumberPanel"},
                                  std::pair{PanelId::ProcessingPanel, "ProcessingPanel"},
                                  std::pair{PanelId::SalePanel, "SalePanel"},
                                  std::pair{PanelId::RedeemPanel, "RedeemPanel"},
                                  std::pair{PanelId::EmployeeCodePanel, "EmployeeCodePanel"},
                                  std::pair{PanelId::CommitPanel, "CommitPanel"}}) {
            if (name == QLatin1String(idName)) {
                return id;
            }
        }
        throw std::invalid_argument("not a panel of the booking: " + name.toStdString());
    }

    // The panels that are shown (exactly one is visible once the window is up).
    QStringList visiblePanels() const {
        QStringList names;
        for (const char* name : kAllPanels) {
            if (panel(QString::fromLatin1(name))->isVisible()) {
                names.append(QString::fromLatin1(name));
            }
        }
        return names;
    }

    QString focusName() const {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }

    // The objectNames of the window's panels.
    static constexpr const char* kAllPanels[] = {
        "RegistrationPanel", "ConnectPanel",      "CardNumberPanel", "ProcessingPanel", "SalePanel",
        "RedeemPanel",       "EmployeeCodePanel", "CommitPanel",     "KeypadPanel"};

    ScriptedPrompt prompt;
    testsupport::RecordingPrinterSystem printers;
    platform::SysfsSerialPortProbe serialPorts;
    testsupport::RecordingReceiptPrinter receipts;
    // The printer the window prints its receipts with: the recording one unless a test wires
    // another before it creates the window.
    std::function<receipts::ReceiptPrinter&(std::function<void()>)> receiptPrinter =
        [this](const std::function<void()>&) -> receipts::ReceiptPrinter& { return receipts; };
    std::unique_ptr<shell::MainWindow> window;

    // What the settings dialog needs, for tests that look at it without signing off.
    settings::SettingsDialogServices dialogServices() {
        return {printers, serialPorts, locations(), m_dialogHost};
    }

private:
    // The shell's part of the settings dialog: never asked in these tests.
    class IdleDialogHost : public settings::SettingsDialogHost {
    public:
        bool askSignOff() override { return false; }
        void signOffDevice() override {}
        void endProgramAtOnce() override {}
    };

    IdleDialogHost m_dialogHost;
    apitest::Profile m_profile;
    testsupport::ShiftedClock m_clock;
    service::TerminalStatus m_status{m_profile.locations(), m_clock};
    journal::StatusJournal m_journal{m_profile.locations(), m_clock,
                                     QStringLiteral("vendaria-retailer"), m_status,
                                     [this](const QString& reason) {
                                         prompt.error(reason, journal::FileJournal::failureTitle());
                                     }};
    testsupport::FixedScreen m_screen{1080};
    platform::PosixProcessRunner m_runner;
    std::unique_ptr<service::ServiceStack> m_stack;
};

// The window without a service: for tests of its layout, panels, timers and focus that send
// no request. The profile's service address is a closed loopback port, so a request that
// slips in fails at once.
class WindowTest : public ::testing::Test, public WindowRig {
protected:
    void SetUp() override {
        buildStack(QStringLiteral("https://127.0.0.1:1/api/"), QString(), QString());
    }
    void TearDown() override { window.reset(); }
};

// The window talking HTTPS to the in-process simulator with the real hashing tool.
class ShellTest : public testsupport::SimulatorFixture, public WindowRig {
protected:
    sim::Options simulatorOptions() const override { return testsupport::httpsOptions(); }

    void SetUp() override {
        SimulatorFixture::SetUp();
        buildStack(baseUrl(), caFile(), demoApiKey());
    }

    void TearDown() override {
        window.reset();
        SimulatorFixture::TearDown();
    }

    // Journal entries of one resource and method.
    std::size_t requestCount(const std::string& method, const std::string& resource) const {
        return journalFor(resource, method).size();
    }
};

}  // namespace shelltest
