// Time of a whole sale at the terminal and the terminal's own share of it.
//
// The real main window on the offscreen platform, enrolled with the in-process simulator on
// loopback (HTTPS, or HTTP with --http), sells fixed vouchers one after the other: Enter in
// the last card number box, "Verkaufen", the employee code 1234 and "Weiter", then the commit
// button, until the success message. Each input is given as soon as the panel that takes it
// is shown. Measured per sale, from that Enter to the success message:
//   total     wall time
//   service   time inside the HTTP transport (linked through --wrap, see CMakeLists.txt)
//   hashing   time inside runs of the hashing tool (a timing process runner)
//   own       total - service - hashing: what the terminal itself spends
// and own / panel changes (the showPanel calls in between).
//
//   bench_sale [--http] [--sales N]      (default HTTPS, 20 sales after one warm-up sale)

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "journal/FileJournal.h"
#include "platform/Clock.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "receipts/ReceiptPrinter.h"
#include "service/ServiceStack.h"
#include "settings/SettingsKeys.h"
#include "shell/MainWindow.h"
#include "shell/tests/RecordingPrinterSystem.h"
#include "sim/VoucherServiceSim.h"
#include "support/ApiTestProfile.h"
#include "support/RecordingPrompt.h"
#include "support/RecordingReceiptPrinter.h"
#include "transport/Http.h"
#include "ui/Panel.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// Time spent waiting for the service and for the hashing tool since the last reset.
struct Waits {
    Clock::duration service{};
    Clock::duration hashing{};
};
Waits waits;

// Adds the lifetime of the object to one of the wait sums.
class Stopwatch {
public:
    explicit Stopwatch(Clock::duration& sum) : m_sum(sum), m_start(Clock::now()) {}
    ~Stopwatch() { m_sum += Clock::now() - m_start; }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;

private:
    Clock::duration& m_sum;
    Clock::time_point m_start;
};

}  // namespace

// The linker sends the service client's calls of the two transport functions here
// (-Wl,--wrap); the __real_ names are the transport's own.
extern "C" {
QString __real__ZN4Http14httpGetRequestERK7QStringRKNS_7OptionsE(const QString& url,
                                                                 const Http::Options& options);
QString __real__ZN4Http15httpPostRequestERK7QStringS2_S2_RKNS_7OptionsE(
    const QString& url, const QString& body, const QString& verb, const Http::Options& options);

QString __wrap__ZN4Http14httpGetRequestERK7QStringRKNS_7OptionsE(const QString& url,
                                                                 const Http::Options& options) {
    const Stopwatch watch(waits.service);
    return __real__ZN4Http14httpGetRequestERK7QStringRKNS_7OptionsE(url, options);
}

QString __wrap__ZN4Http15httpPostRequestERK7QStringS2_S2_RKNS_7OptionsE(
    const QString& url, const QString& body, const QString& verb, const Http::Options& options) {
    const Stopwatch watch(waits.service);
    return __real__ZN4Http15httpPostRequestERK7QStringS2_S2_RKNS_7OptionsE(url, body, verb,
                                                                           options);
}
}

namespace {

class TimingRunner : public platform::ProcessRunner {
public:
    platform::ProcessResult run(const platform::ProcessRequest& request) override {
        const Stopwatch watch(waits.hashing);
        return m_runner.run(request);
    }

private:
    platform::PosixProcessRunner m_runner;
};

// Notes the moment of the success message; every other box is a failure of the run.
class SalePrompt : public testsupport::RecordingPrompt {
public:
    void information(const QString& text, const QString& title = {}) override {
        if (title == QLatin1String("Erfolgreich")) {
            successAt = Clock::now();
        }
        RecordingPrompt::information(text, title);
    }
    Clock::time_point successAt;
};

// The main window, counting its panel changes.
class CountingWindow : public shell::MainWindow {
public:
    using MainWindow::MainWindow;
    void showPanel(panels::PanelId frame) override {
        ++panelChanges;
        MainWindow::showPanel(frame);
    }
    int panelChanges = 0;
};

struct Figures {
    double total;
    double service;
    double hashing;
    double own;
    double ownPerChange;
};

QString cardNumber(int index) {
    return QStringLiteral("3%1").arg(index, 15, 10, QLatin1Char('0'));
}

class SaleRig {
public:
    SaleRig(bool https, int cards) {
        sim::Options options;
        options.https = https;
        options.sessionTtl = std::chrono::hours(1);
        m_simulator = std::make_unique<sim::VoucherServiceSim>(options);
        m_simulator->start();
        for (int i = 0; i < cards; ++i) {
            sim::Card card;
            card.number = cardNumber(i).toStdString();
            card.faceValue = 2500;
            m_simulator->addCard(card);
        }
        m_profile.enrol(QString::fromStdString(m_simulator->baseUrl()),
                        QString::fromStdString(m_simulator->caFile()),
                        QString::fromStdString(options.apiKey),
                        QString::fromLatin1(sim::DemoData::enrolledDeviceToken));
        m_stack = std::make_unique<service::ServiceStack>(
            m_profile.locations(), QStringLiteral(VENDARIA_PROGRAM_DIR), m_prompt, m_runner);
        m_window = std::make_unique<CountingWindow>(
            shell::ShellServices{m_prompt, m_printers, m_screen, m_profile.locations(),
                                 m_stack->api(), m_serialPorts, m_journal,
                                 [this](const std::function<void()>&) -> receipts::ReceiptPrinter& {
                                     return m_receipts;
                                 },
                                 m_clock});
        m_window->show();
        if (!QTest::qWaitFor([this] { return shows(QStringLiteral("CardNumberPanel")); }, 20000)) {
            throw std::runtime_error("the terminal did not reach the card number panel");
        }
    }

    Figures sell(const QString& card) {
        fillCardBoxes(card);
        auto* lastBox = control<QLineEdit>(QStringLiteral("cardNumberBoxes_3"));
        lastBox->setFocus();
        m_window->panelChanges = 0;
        waits = {};
        m_prompt.successAt = {};
        const Clock::time_point start = Clock::now();
        QTest::keyClick(lastBox, Qt::Key_Return);
        awaitPanel(QStringLiteral("SalePanel"));
        click(QStringLiteral("SalePanel"), QStringLiteral("sellButton"));
        awaitPanel(QStringLiteral("EmployeeCodePanel"));
        for (const QChar c : QStringLiteral("1234")) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        click(QStringLiteral("EmployeeCodePanel"), QStringLiteral("nextButton"));
        awaitPanel(QStringLiteral("CommitPanel"));
        click(QStringLiteral("CommitPanel"), QStringLiteral("commitButton"));
        if (m_prompt.successAt == Clock::time_point{}) {
            throw std::runtime_error("no success message: " + lastBoxText());
        }
        const Waits spent = waits;
        const int changes = m_window->panelChanges;
        awaitPanel(QStringLiteral("CardNumberPanel"));
        m_prompt.boxes.clear();

        const double total = Ms(m_prompt.successAt - start).count();
        const double service = Ms(spent.service).count();
        const double hashing = Ms(spent.hashing).count();
        const double own = total - service - hashing;
        return {total, service, hashing, own, changes > 0 ? own / changes : own};
    }

private:
    template <typename Widget = QWidget>
    Widget* control(const QString& name) const {
        auto* widget = m_window->findChild<Widget*>(name);
        if (widget == nullptr) {
            throw std::runtime_error("no control " + name.toStdString());
        }
        return widget;
    }

    void fillCardBoxes(const QString& card) const {
        for (int i = 0; i < 4; ++i) {
            control<QLineEdit>(QStringLiteral("cardNumberBoxes_%1").arg(i))
                ->setText(card.mid(4 * i, 4));
        }
    }

    // Clicks the button of this name on this panel (names repeat across panels).
    void click(const QString& panel, const QString& button) const {
        auto* widget = control(panel)->findChild<QWidget*>(button);
        if (widget == nullptr) {
            throw std::runtime_error("no button " + button.toStdString());
        }
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // The panel of this objectName is shown.
    bool shows(const QString& panel) const { return control(panel)->isVisible(); }

    // Lets deferred steps run until the panel is shown; the input that follows waits for it.
    void awaitPanel(const QString& panel) const {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (!shows(panel)) {
            if (Clock::now() > deadline) {
                throw std::runtime_error(("panel " + panel + " not reached; ").toStdString() +
                                         lastBoxText());
            }
            QCoreApplication::processEvents();
        }
    }

    std::string lastBoxText() const {
        return m_prompt.boxes.isEmpty() ? std::string("no message box")
                                        : ("last box: " + m_prompt.boxes.last().title + " / " +
                                           m_prompt.boxes.last().text)
                                              .toStdString();
    }

    std::unique_ptr<sim::VoucherServiceSim> m_simulator;
    apitest::Profile m_profile;
    SalePrompt m_prompt;
    TimingRunner m_runner;
    testsupport::RecordingPrinterSystem m_printers;
    testsupport::FixedScreen m_screen{1080};
    platform::SysfsSerialPortProbe m_serialPorts;
    // Receipts are recorded, not printed: the sale's figures end with the commit.
    testsupport::RecordingReceiptPrinter m_receipts;
    // The real journal in the profile's data folder: its flushed lines count in the figures.
    platform::SystemClock m_clock;
    journal::FileJournal m_journal{
        m_profile.locations(), m_clock, QStringLiteral("bench_sale"), {}};
    std::unique_ptr<service::ServiceStack> m_stack;
    std::unique_ptr<CountingWindow> m_window;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* name, const std::vector<Figures>& runs, double Figures::*field) {
    std::vector<double> values;
    for (const Figures& run : runs) {
        values.push_back(run.*field);
    }
    std::printf("%-22s %9.2f %9.2f %9.2f\n", name, median(values),
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

// The offscreen platform's note on every window resize would bury the figures.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.contains(QLatin1String("propagateSizeHints"))) {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(&quietOffscreenNotes);
    QApplication app(argc, argv);
    bool https = true;
    int sales = 20;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--http")) {
            https = false;
        } else if (args[i] == QLatin1String("--sales") && i + 1 < args.size()) {
            sales = std::max(1, args[++i].toInt());
        } else {
            std::fprintf(stderr, "usage: bench_sale [--http] [--sales N]\n");
            return 2;
        }
    }
    try {
        SaleRig rig(https, sales + 1);
        rig.sell(cardNumber(0));  // warm-up: first TLS trust load, first hashing run
        std::vector<Figures> runs;
        for (int i = 1; i <= sales; ++i) {
            runs.push_back(rig.sell(cardNumber(i)));
        }
        std::printf("%d sales over %s; milliseconds per sale\n", sales, https ? "HTTPS" : "HTTP");
        std::printf("%-22s %9s %9s %9s\n", "", "median", "min", "max");
        report("total", runs, &Figures::total);
        report("waiting for service", runs, &Figures::service);
        report("hashing tool", runs, &Figures::hashing);
        report("terminal's own", runs, &Figures::own);
        report("own per panel change", runs, &Figures::ownPerChange);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sale: %s\n", e.what());
        return 1;
    }
}
