#pragma once

#include <QStringList>

#include "platform/PrinterSystem.h"
#include "platform/ScreenMetrics.h"

namespace testsupport {

// Printers as a test sets them up; counts the questions asked.
class RecordingPrinterSystem : public platform::PrinterSystem {
public:
    QStringList installedPrinters() override {
        ++printerQueries;
        return printers;
    }
    bool pdfReaderPresent() override {
        ++readerQueries;
        return readerPresent;
    }

    QStringList printers;
    bool readerPresent = true;
    int printerQueries = 0;
    int readerQueries = 0;
};

// A screen of a height the test chooses.
class FixedScreen : public platform::ScreenMetrics {
public:
    explicit FixedScreen(int height) : height(height) {}
    int heightPixels() const override { return height; }
    int height;
};

}  // namespace testsupport
