#pragma once

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace testsupport {

// A CUPS scheduler of its own in a temporary folder, reached through a local socket; while
// it runs, this thread's CUPS calls go to it. Stopped when the object goes.
class PrivateCupsScheduler {
public:
    PrivateCupsScheduler() = default;
    PrivateCupsScheduler(const PrivateCupsScheduler&) = delete;
    PrivateCupsScheduler& operator=(const PrivateCupsScheduler&) = delete;
    ~PrivateCupsScheduler() {
        cupsSetServer(nullptr);
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(5000);
        }
    }

    // The scheduler program, "" when CUPS is not installed.
    static QString program() {
        return QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                              {QStringLiteral("/usr/sbin")});
    }

    // Starts the scheduler; "" on success, else what went wrong.
    QString start() {
        if (!m_dir.isValid()) {
            return QStringLiteral("no temporary folder");
        }
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "root"}) {
            QDir().mkpath(path(sub));
        }
        if (!writeFile("cupsd.conf", schedulerConfig()) ||
            !writeFile("cups-files.conf", filesConfig())) {
            return QStringLiteral("cannot write the configuration");
        }
        m_cupsd.setProgram(program());
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path("cupsd.conf"),
                              QStringLiteral("-s"), path("cups-files.conf")});
        m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_cupsd.start();
        if (!m_cupsd.waitForStarted() || !waitForSocket()) {
            return QStringLiteral("the scheduler did not open its socket");
        }
        cupsSetServer(socket().toLocal8Bit().constData());
        return {};
    }

    // Adds an enabled raw queue that prints into nothing; "" on success, else lpadmin's error.
    QString addPrinter(const QString& name) const {
        QProcess lpadmin;
        lpadmin.start(
            QStringLiteral("lpadmin"),
            {QStringLiteral("-h"), socket(), QStringLiteral("-p"), name, QStringLiteral("-E"),
             QStringLiteral("-v"), QStringLiteral("file:///dev/null")});
        if (!lpadmin.waitForFinished(10000) || lpadmin.exitCode() != 0) {
            return QStringLiteral("lpadmin failed: ") +
                   QString::fromLocal8Bit(lpadmin.readAllStandardError());
        }
        return {};
    }

    QString socket() const { return path("cups.sock"); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    QString schedulerConfig() const {
        return QStringLiteral(
                   "Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                   "  </Limit>\n</Policy>\n")
            .arg(socket());
    }

    QString filesConfig() const {
        return QStringLiteral(
                   "ServerRoot %1/root\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                   "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                   "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                   "Printcap %1/printcap\nFileDevice Yes\n")
            .arg(m_dir.path());
    }

    bool writeFile(const char* name, const QString& text) const {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    }

    bool waitForSocket() const {
        for (int i = 0; i < 100; ++i) {
            if (QFile::exists(socket())) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_cupsd;
};

}  // namespace testsupport
