#pragma once

// Debian's node_exporter, started by a test on a free loopback port with only its textfile
// collector, reading the folder the test names; stopped when the object goes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

#include "transport/Http.h"

namespace testsupport {

class NodeExporter {
public:
    // program: the node_exporter executable. Tries a few ports, in case another program
    // takes the free one first.
    NodeExporter(const QString& program, const QString& textfileFolder) {
        for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
            m_running = start(program, textfileFolder, freePort());
        }
    }
    ~NodeExporter() { stop(); }
    NodeExporter(const NodeExporter&) = delete;
    NodeExporter& operator=(const NodeExporter&) = delete;

    bool isRunning() const { return m_running; }
    // Its standard error so far, for a failing test's message.
    QString log() {
        if (m_process.isOpen()) {
            m_log += QString::fromUtf8(m_process.readAllStandardError());
        }
        return m_log;
    }

    // One scrape of /metrics; empty when it failed.
    QString scrape() const {
        try {
            return Http::httpGetRequest(metricsUrl(), scrapeOptions());
        } catch (const std::exception&) {
            return {};
        }
    }

private:
    QString metricsUrl() const { return QStringLiteral("http://127.0.0.1:%1/metrics").arg(m_port); }

    static Http::Options scrapeOptions() {
        Http::Options options;
        options.connectTimeoutSeconds = 5;
        options.stallSeconds = 5;
        options.deadlineSeconds = 10;
        return options;
    }

    // A port nothing listens on at this moment.
    static int freePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return port;
    }

    // Started and answering /metrics within 20 s.
    bool start(const QString& program, const QString& textfileFolder, int port) {
        stop();
        m_port = port;
        m_process.start(
            program,
            {QStringLiteral("--web.listen-address=127.0.0.1:%1").arg(port),
             QStringLiteral("--collector.disable-defaults"), QStringLiteral("--collector.textfile"),
             QStringLiteral("--collector.textfile.directory=") + textfileFolder});
        if (port == 0 || !m_process.waitForStarted(10000)) {
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            if (!scrape().isEmpty()) {
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
        log();
    }

    QProcess m_process;
    QString m_log;
    int m_port = 0;
    bool m_running = false;
};

}  // namespace testsupport
