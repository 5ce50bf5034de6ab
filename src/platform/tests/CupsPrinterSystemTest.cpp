// The printer seam against a real CUPS scheduler of its own, started for each test in a
// temporary folder and reached through a local socket.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "platform/linux/CupsPrinterSystem.h"

namespace {

class PrivateScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        const QString cupsd =
            QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
        if (cupsd.isEmpty()) {
            GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups)";
        }
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "root"}) {
            ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub))));
        }
        writeConfig();
        m_cupsd.setProgram(cupsd);
        m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), path("cupsd.conf"),
                              QStringLiteral("-s"), path("cups-files.conf")});
        m_cupsd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_cupsd.start();
        ASSERT_TRUE(m_cupsd.waitForStarted());
        ASSERT_TRUE(waitForSocket()) << "the scheduler did not open its socket";
        cupsSetServer(socket().toLocal8Bit().constData());
    }

    void TearDown() override {
        cupsSetServer(nullptr);
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            m_cupsd.waitForFinished(5000);
        }
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QString socket() const { return path("cups.sock"); }

    // Adds a raw queue that prints into nothing.
    void addPrinter(const QString& name) {
        QProcess lpadmin;
        lpadmin.start(
            QStringLiteral("lpadmin"),
            {QStringLiteral("-h"), socket(), QStringLiteral("-p"), name, QStringLiteral("-E"),
             QStringLiteral("-v"), QStringLiteral("file:///dev/null")});
        ASSERT_TRUE(lpadmin.waitForFinished(10000));
        ASSERT_EQ(lpadmin.exitCode(), 0) << lpadmin.readAllStandardError().toStdString();
    }

    // The destinations as CUPS's own command line tool lists them.
    QStringList lpstatDestinations() {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"),
                     {QStringLiteral("-h"), socket(), QStringLiteral("-e")});
        lpstat.waitForFinished(10000);
        return QString::fromLocal8Bit(lpstat.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void writeConfig() {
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
                                 "Printcap %1/printcap\nFileDevice Yes\n")
                      .arg(m_dir.path()));
    }

    void writeFile(const char* name, const QString& text) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    bool waitForSocket() {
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

TEST_F(PrivateScheduler, PrintersComeInCupsOrder) {
    for (const char* name : {"Zebra", "Bon", "alpha", "Laser_2"}) {
        addPrinter(QString::fromLatin1(name));
    }
    platform::CupsPrinterSystem printers;
    const QStringList names = printers.installedPrinters();
    EXPECT_EQ(names, lpstatDestinations());
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("Bon"),
                                  QStringLiteral("Laser_2"), QStringLiteral("Zebra")}));
}

TEST_F(PrivateScheduler, NoPrintersGiveAnEmptyList) {
    platform::CupsPrinterSystem printers;
    EXPECT_TRUE(printers.installedPrinters().isEmpty());
}

TEST_F(PrivateScheduler, AnsweringSchedulerCountsAsReader) {
    platform::CupsPrinterSystem printers;
    EXPECT_TRUE(printers.pdfReaderPresent());
}

TEST_F(PrivateScheduler, NoSchedulerMeansNoReaderAndNoPrinters) {
    addPrinter(QStringLiteral("Bon"));
    cupsSetServer(path("no-such.sock").toLocal8Bit().constData());
    platform::CupsPrinterSystem printers;
    EXPECT_FALSE(printers.pdfReaderPresent());
    EXPECT_TRUE(printers.installedPrinters().isEmpty());
}

}  // namespace
