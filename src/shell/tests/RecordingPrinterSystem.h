#pragma once

#include <QStringList>

#include "platform/PrinterSystem.h"
#include "platform/ScreenMetrics.h"

namespace testsupport {

// Printers as a test sets them up; counts the questions asked and records the jobs.
class RecordingPrinterSystem : public platform::PrinterSystem {
public:
    QStringList installedPrinters() override {
        ++printerQueries;
        return printers;
    }
    bool printingSystemAnswers() override {
        ++schedulerQueries;
        return schedulerAnswers;
    }

    platform::PrintResult printFile(const QString& printer, const QString& filePath,
                                    const QString& title) override {
        jobs.append({printer, filePath, title});
        return {int(jobs.size()), {}};
    }

    struct Job {
        QString printer;
        QString filePath;
        QString title;
    };

    QStringList printers;
    bool schedulerAnswers = true;
    QList<Job> jobs;
    int printerQueries = 0;
    int schedulerQueries = 0;
};

// A screen of a height the test chooses.
class FixedScreen : public platform::ScreenMetrics {
public:
    explicit FixedScreen(int height) : height(height) {}
    int heightPixels() const override { return height; }
    int height;
};

}  // namespace testsupport
