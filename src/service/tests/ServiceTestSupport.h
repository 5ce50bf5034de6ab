#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/ProcessRunner.h"
#include "platform/linux/PosixProcessRunner.h"
#include "service/VoucherService.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "support/RecordingPrompt.h"
#include "support/TempSettingsLocations.h"

// A clock that always shows the same moment; its steady time moves only when told to.
class FixedClock final : public platform::Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)))
        : m_now(std::move(now)) {}
    QDateTime currentLocalDateTime() const override { return m_now; }
    std::chrono::milliseconds steadyTime() const override { return m_steady; }
    void set(QDateTime now) { m_now = std::move(now); }
    void advance(std::chrono::milliseconds by) { m_steady += by; }

private:
    QDateTime m_now;
    std::chrono::milliseconds m_steady{0};
};

// Runs each program for real; every run moves the clock on by a fixed step, as a slow
// hashing tool would.
class SlowToolRunner : public platform::ProcessRunner {
public:
    SlowToolRunner(FixedClock& clock, std::chrono::milliseconds step)
        : m_clock(clock), m_step(step) {}
    platform::ProcessResult run(const platform::ProcessRequest& request) override {
        ++runs;
        lastTimeoutMs = request.timeoutMs;
        m_clock.advance(m_step);
        return m_real.run(request);
    }
    int runs = 0;
    int lastTimeoutMs = 0;

private:
    FixedClock& m_clock;
    std::chrono::milliseconds m_step;
    platform::PosixProcessRunner m_real;
};

// Records the boxes. While an error box is open, the clock (when given) moves on by the time
// the box stays open, and the keep-alive's ping runs on the client (when given), as the
// window's timer does inside a message box.
class KeepAliveInErrorBox : public testsupport::RecordingPrompt {
public:
    void error(const QString& text, const QString& title = {}) override {
        RecordingPrompt::error(text, title);
        if (clock != nullptr) {
            clock->advance(openFor);
        }
        if (api != nullptr) {
            pings.push_back(api->pingSession());
        }
    }

    FixedClock* clock = nullptr;
    std::chrono::milliseconds openFor{0};
    service::VoucherService* api = nullptr;
    std::vector<std::optional<service::ServiceAnswer>> pings;
};

// Config folders whose installation config points the data folder into the temp tree.
class LogLocations : public TempSettingsLocations {
public:
    LogLocations() {
        writeTerminalConf(where().systemConfigDirs.first(),
                          "[Paths]\ndata=" + dataFolder().toUtf8() + "\n");
    }
    QString dataFolder() const { return root() + QStringLiteral("/data/vendaria"); }
    QString logFile() const { return dataFolder() + QStringLiteral("/VendariaLog.txt"); }
    void setLog(const QString& value) const {
        settings::UserSettings(where()).write(settings::Key::log, value);
    }
    QByteArray logContent() const {
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// A private temporary folder ($TMPDIR) for the capture files of one test.
class ScopedTempFolder {
public:
    ScopedTempFolder() : m_previous(qgetenv("TMPDIR")) { qputenv("TMPDIR", m_dir.path().toUtf8()); }
    ~ScopedTempFolder() { qputenv("TMPDIR", m_previous); }
    QString path() const { return m_dir.path(); }
    QStringList captureFiles() const {
        return QDir(m_dir.path()).entryList({QStringLiteral("Ven*")}, QDir::Files | QDir::Hidden);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};
