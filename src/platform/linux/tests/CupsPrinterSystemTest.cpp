// The printer seam against a real CUPS scheduler of its own, started for each test in a
// temporary folder and reached through a local socket.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "platform/linux/CupsPrinterSystem.h"
#include "support/PrivateCupsScheduler.h"

namespace {

class PrivateScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        if (testsupport::PrivateCupsScheduler::program().isEmpty()) {
            GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups)";
        }
        ASSERT_EQ(m_scheduler.start(), QString());
    }

    QString path(const char* name) const { return m_scheduler.path(name); }
    QString socket() const { return m_scheduler.socket(); }

    void addPrinter(const QString& name) { ASSERT_EQ(m_scheduler.addPrinter(name), QString()); }

    // A file with these bytes in the scheduler's folder.
    QString documentWith(const QByteArray& bytes) const {
        const QString file = path("document.bin");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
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

    testsupport::PrivateCupsScheduler m_scheduler;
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
    EXPECT_TRUE(printers.printingSystemAnswers());
}

TEST_F(PrivateScheduler, NoSchedulerMeansNoReaderAndNoPrinters) {
    addPrinter(QStringLiteral("Bon"));
    cupsSetServer(path("no-such.sock").toLocal8Bit().constData());
    platform::CupsPrinterSystem printers;
    EXPECT_FALSE(printers.printingSystemAnswers());
    EXPECT_TRUE(printers.installedPrinters().isEmpty());
}

TEST_F(PrivateScheduler, AJobDeliversTheFileUnchangedUnderItsTitle) {
    const QString output = path("printed.bin");
    ASSERT_EQ(m_scheduler.addCapturePrinter(QStringLiteral("Bon"), output), QString());
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; i < 256; ++i) {
        bytes.append(char(i));
    }

    platform::CupsPrinterSystem printers;
    const platform::PrintResult result =
        printers.printFile(QStringLiteral("Bon"), documentWith(bytes), QStringLiteral("VG17"));

    ASSERT_TRUE(result.accepted()) << result.errorText.toStdString();
    EXPECT_TRUE(result.errorText.isEmpty());
    ASSERT_TRUE(m_scheduler.waitForJobsToEnd(QStringLiteral("Bon")));
    const auto jobs = m_scheduler.jobs(QStringLiteral("Bon"));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].id, result.jobId);
    EXPECT_EQ(jobs[0].title, QStringLiteral("VG17"));
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    QFile printed(output);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_EQ(printed.readAll(), bytes);
}

TEST_F(PrivateScheduler, AJobForAnUnknownPrinterIsRefused) {
    addPrinter(QStringLiteral("Bon"));
    platform::CupsPrinterSystem printers;
    const platform::PrintResult result = printers.printFile(
        QStringLiteral("Laser"), documentWith("%PDF-1.4\n"), QStringLiteral("VG17"));
    EXPECT_FALSE(result.accepted());
    EXPECT_EQ(result.errorText, QStringLiteral("Der Drucker „Laser“ ist nicht eingerichtet."));
    EXPECT_TRUE(m_scheduler.jobs(QStringLiteral("Bon")).isEmpty());
}

TEST_F(PrivateScheduler, AJobForAPrinterThatRejectsJobsIsRefused) {
    addPrinter(QStringLiteral("Bon"));
    QProcess reject;
    reject.start(QStringLiteral("cupsreject"),
                 {QStringLiteral("-h"), socket(), QStringLiteral("Bon")});
    ASSERT_TRUE(reject.waitForFinished(10000));
    ASSERT_EQ(reject.exitCode(), 0);

    platform::CupsPrinterSystem printers;
    const platform::PrintResult result = printers.printFile(
        QStringLiteral("Bon"), documentWith("%PDF-1.4\n"), QStringLiteral("VG17"));
    EXPECT_FALSE(result.accepted());
    EXPECT_TRUE(result.errorText.startsWith(
        QStringLiteral("Der Drucker „Bon“ hat den Auftrag abgelehnt: ")))
        << result.errorText.toStdString();
}

}  // namespace
