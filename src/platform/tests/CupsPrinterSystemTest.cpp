// The printer seam against a real CUPS scheduler of its own, started for each test in a
// temporary folder and reached through a local socket.

#include <cups/cups.h>
#include <gtest/gtest.h>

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
