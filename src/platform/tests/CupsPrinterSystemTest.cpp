// The printer seam against a real CUPS scheduler of its own, started for each test in a
// temporary folder and reached through a local socket.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/linux/CupsPrinterSystem.h"
#include "support/PrivateCupsScheduler.h"

namespace {

class PrivateScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::PrivateCupsScheduler::installed()) {
            GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups)";
        }
        ASSERT_TRUE(m_cups.start()) << m_cups.problem().toStdString();
    }

    void addPrinter(const QString& name) {
        const QString problem = m_cups.addPrinter(name);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    // A file with these bytes in the scheduler's folder.
    QString documentWith(const QByteArray& bytes) const {
        const QString file = m_cups.path("document.bin");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    testsupport::PrivateCupsScheduler m_cups;
};

TEST_F(PrivateScheduler, PrintersComeInCupsOrder) {
    for (const char* name : {"Zebra", "Bon", "alpha", "Laser_2"}) {
        addPrinter(QString::fromLatin1(name));
    }
    platform::CupsPrinterSystem printers;
    const QStringList names = printers.installedPrinters();
    EXPECT_EQ(names, m_cups.lpstatDestinations());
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
    cupsSetServer(m_cups.path("no-such.sock").toLocal8Bit().constData());
    platform::CupsPrinterSystem printers;
    EXPECT_FALSE(printers.pdfReaderPresent());
    EXPECT_TRUE(printers.installedPrinters().isEmpty());
}

TEST_F(PrivateScheduler, AJobDeliversTheFileUnchangedUnderItsTitle) {
    QString problem;
    const QString output = m_cups.addCapturePrinter(QStringLiteral("Bon"), "printed.bin", &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    QByteArray bytes("%PDF-1.4\n");
    for (int i = 0; i < 256; ++i) {
        bytes.append(char(i));
    }

    platform::CupsPrinterSystem printers;
    const platform::PrintResult result =
        printers.printFile(QStringLiteral("Bon"), documentWith(bytes), QStringLiteral("VG17"));

    ASSERT_TRUE(result.accepted()) << result.errorText.toStdString();
    EXPECT_TRUE(result.errorText.isEmpty());
    ASSERT_TRUE(m_cups.waitForJobsToEnd(QStringLiteral("Bon")));
    const auto jobs = m_cups.jobs(QStringLiteral("Bon"));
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
    EXPECT_TRUE(m_cups.jobs(QStringLiteral("Bon")).isEmpty());
}

TEST_F(PrivateScheduler, AJobForAPrinterThatRejectsJobsIsRefused) {
    addPrinter(QStringLiteral("Bon"));
    QProcess reject;
    reject.start(QStringLiteral("cupsreject"),
                 {QStringLiteral("-h"), m_cups.socket(), QStringLiteral("Bon")});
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
