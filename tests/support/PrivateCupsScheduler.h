#pragma once

#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>

namespace testsupport {

// A CUPS scheduler of its own in a temporary folder, reached through a local socket; while
// it runs, this thread's CUPS calls go to it. Stopped when the object goes. Its programs
// folder adds the backend "capture" to the system's, for queues whose jobs a test reads.
class PrivateCupsScheduler {
public:
    struct Job {
        int id;
        QString title;
        ipp_jstate_t state;
    };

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
            !writeFile("cups-files.conf", filesConfig()) || !makeProgramsFolder()) {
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

    // Adds an enabled raw queue on the device (by default one that prints into nothing);
    // "" on success, else lpadmin's error.
    QString addPrinter(const QString& name,
                       const QString& deviceUri = QStringLiteral("file:///dev/null")) const {
        QProcess lpadmin;
        lpadmin.start(QStringLiteral("lpadmin"),
                      {QStringLiteral("-h"), socket(), QStringLiteral("-p"), name,
                       QStringLiteral("-E"), QStringLiteral("-v"), deviceUri});
        if (!lpadmin.waitForFinished(10000) || lpadmin.exitCode() != 0) {
            return QStringLiteral("lpadmin failed: ") +
                   QString::fromLocal8Bit(lpadmin.readAllStandardError());
        }
        return {};
    }

    // Adds a raw queue whose every job's bytes land unchanged in outputFile (a raw queue on a
    // file: device would receive nothing); "" on success, else lpadmin's error.
    QString addCapturePrinter(const QString& name, const QString& outputFile) const {
        return addPrinter(name, QStringLiteral("capture:") + outputFile);
    }

    // Every job of the printer, ended or not, oldest first.
    QList<Job> jobs(const QString& printer) const {
        cups_job_t* list = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, printer.toUtf8().constData(), 0,
                                       CUPS_WHICHJOBS_ALL);
        QList<Job> result;
        for (int i = 0; i < count; ++i) {
            result.append({list[i].id, QString::fromUtf8(list[i].title), list[i].state});
        }
        cupsFreeJobs(count, list);
        std::sort(result.begin(), result.end(),
                  [](const Job& a, const Job& b) { return a.id < b.id; });
        return result;
    }

    // Waits (at most boundMs) until every job of the printer has ended; false when not.
    bool waitForJobsToEnd(const QString& printer, int boundMs = 20000) const {
        const QDeadlineTimer deadline(boundMs);
        while (!deadline.hasExpired()) {
            const QList<Job> all = jobs(printer);
            if (std::none_of(all.begin(), all.end(),
                             [](const Job& job) { return job.state < IPP_JSTATE_STOPPED; })) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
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
                   "Printcap %1/printcap\nFileDevice Yes\nServerBin %1/bin\n")
            .arg(m_dir.path());
    }

    // The system's programs folder of CUPS with the backend "capture", which writes the job
    // into the file its device URI names. The backend is private to its owner, so a scheduler
    // started by root runs it as root.
    bool makeProgramsFolder() const {
        if (!QDir().mkpath(path("bin/backend"))) {
            return false;
        }
        for (const char* sub : {"daemon", "filter", "notifier", "monitor"}) {
            QFile::link(QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub),
                        path("bin/") + QString::fromLatin1(sub));
        }
        return writeFile("bin/backend/capture",
                         QStringLiteral("#!/bin/sh\n"
                                        "if [ $# -eq 0 ]; then\n"
                                        "  echo 'file capture \"Unknown\" \"Capture\"'; exit 0\n"
                                        "fi\n"
                                        "out=${DEVICE_URI#capture:}\n"
                                        "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; "
                                        "else cat > \"$out\"; fi\n")) &&
               QFile::setPermissions(path("bin/backend/capture"), QFileDevice::ReadOwner |
                                                                      QFileDevice::WriteOwner |
                                                                      QFileDevice::ExeOwner);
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
