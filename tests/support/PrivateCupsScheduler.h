#pragma once

// A CUPS scheduler of a test's own: started in a temporary folder, reached through a local
// socket, and the destination of this thread's CUPS calls while it runs. Link the CUPS
// library (CUPS_LIBRARY, CUPS_INCLUDE_DIR).
//
//   testsupport::PrivateCupsScheduler cups;
//   ASSERT_TRUE(cups.start()) << cups.problem();   // GTEST_SKIP when !cups.installed()

#include <cups/cups.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace testsupport {

class PrivateCupsScheduler {
public:
    struct Job {
        int id;
        QString title;
        ipp_jstate_t state;
    };

    PrivateCupsScheduler() = default;
    ~PrivateCupsScheduler() { stop(); }
    PrivateCupsScheduler(const PrivateCupsScheduler&) = delete;
    PrivateCupsScheduler& operator=(const PrivateCupsScheduler&) = delete;

    static QString cupsd() {
        return QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                              {QStringLiteral("/usr/sbin")});
    }
    static bool installed() { return !cupsd().isEmpty(); }

    // Starts the scheduler and points this thread's CUPS calls at it.
    bool start() {
        if (!m_dir.isValid()) {
            return fail(QStringLiteral("no temporary folder"));
        }
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "root"}) {
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub)));
        }
        writeConfig();
        if (!makeServerBin()) {
            return fail(QStringLiteral("cannot set up the programs folder"));
        }
        m_cupsd.setProgram(cupsd());
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path("cupsd.conf"),
                              QStringLiteral("-s"), path("cups-files.conf")});
        m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_cupsd.start();
        if (!m_cupsd.waitForStarted()) {
            return fail(QStringLiteral("cupsd did not start"));
        }
        if (!waitForSocket()) {
            return fail(QStringLiteral("the scheduler did not open its socket"));
        }
        cupsSetServer(socket().toLocal8Bit().constData());
        return true;
    }

    void stop() {
        cupsSetServer(nullptr);
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(5000);
        }
    }

    QString problem() const { return m_problem; }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString socket() const { return path("cups.sock"); }

    // Adds a raw queue (the job's bytes go to the device unchanged) writing to deviceUri;
    // "" when done, else what lpadmin said.
    QString addPrinter(const QString& name,
                       const QString& deviceUri = QStringLiteral("file:///dev/null")) const {
        return run(QStringLiteral("lpadmin"),
                   {QStringLiteral("-h"), socket(), QStringLiteral("-p"), name,
                    QStringLiteral("-E"), QStringLiteral("-v"), deviceUri});
    }

    // Adds a raw queue whose device, the backend "capture", writes each job's bytes into the
    // file of that name in the scheduler's folder (a raw queue on a file: device receives
    // nothing), and returns the file's path.
    QString addCapturePrinter(const QString& name, const char* fileName, QString* problem) const {
        const QString file = path(fileName);
        *problem = addPrinter(name, QStringLiteral("capture:") + file);
        return file;
    }

    // The destinations as CUPS's own command line tool lists them.
    QStringList lpstatDestinations() const {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"),
                     {QStringLiteral("-h"), socket(), QStringLiteral("-e")});
        lpstat.waitForFinished(10000);
        return QString::fromLocal8Bit(lpstat.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Every job of the printer, finished or not, oldest first.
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
            bool active = false;
            for (const Job& job : jobs(printer)) {
                active = active || job.state < IPP_JSTATE_STOPPED;
            }
            if (!active) {
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

private:
    bool fail(const QString& problem) {
        m_problem = problem;
        return false;
    }

    static QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(10000)) {
            return program + QStringLiteral(" did not finish");
        }
        return process.exitCode() == 0 ? QString()
                                       : QString::fromLocal8Bit(process.readAllStandardError());
    }

    void writeConfig() const {
        writeFile("cupsd.conf", QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\n"
                                               "Browsing No\n<Location />\n  Order allow,deny\n"
                                               "  Allow all\n</Location>\n<Location /admin>\n"
                                               "  Order allow,deny\n  Allow all\n</Location>\n"
                                               "<Policy default>\n  <Limit All>\n"
                                               "    Order deny,allow\n  </Limit>\n</Policy>\n")
                                    .arg(socket()));
        writeFile("cups-files.conf",
                  QStringLiteral("ServerRoot %1/root\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                 "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                                 "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                 "Printcap %1/printcap\nFileDevice Yes\nServerBin %1/bin\n")
                      .arg(m_dir.path()));
    }

    // The system's programs folder of CUPS, with the backend "capture" added. The backend is
    // private to its owner, so a scheduler started by root runs it as root.
    bool makeServerBin() const {
        const QString system = QStringLiteral("/usr/lib/cups/");
        if (!QDir().mkpath(path("bin/backend"))) {
            return false;
        }
        for (const char* sub : {"daemon", "filter", "notifier", "monitor"}) {
            QFile::link(system + QString::fromLatin1(sub), path("bin/") + QString::fromLatin1(sub));
        }
        writeFile("bin/backend/capture",
                  QStringLiteral(
                      "#!/bin/sh\n"
                      "# Writes the job into the file the device URI names.\n"
                      "if [ $# -eq 0 ]; then\n"
                      "  echo 'file capture \"Unknown\" \"Capture\"'; exit 0\n"
                      "fi\n"
                      "out=${DEVICE_URI#capture:}\n"
                      "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n"));
        return QFile::setPermissions(path("bin/backend/capture"), QFileDevice::ReadOwner |
                                                                      QFileDevice::WriteOwner |
                                                                      QFileDevice::ExeOwner);
    }

    void writeFile(const char* name, const QString& text) const {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.toUtf8());
        }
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
    QString m_problem;
};

}  // namespace testsupport
