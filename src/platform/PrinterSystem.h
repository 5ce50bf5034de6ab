#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// What became of a print job.
struct PrintResult {
    int jobId = 0;      // the printing system's number of the accepted job; 0 when refused
    QString errorText;  // German description of why the job was refused
    bool accepted() const { return jobId > 0; }
};

// The operating system's printing: the installed printers, whether PDF documents can be
// printed at all, and print jobs.
class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;

    // Device names of the installed printers, in the printing system's own order.
    virtual QStringList installedPrinters() = 0;
    // True when the printing system's scheduler answers, so that a PDF document can be handed
    // to it.
    virtual bool printingSystemAnswers() = 0;
    // Hands the file to the printer of that name (as installedPrinters() gives it) as one
    // job titled title. The file's content has been handed over when this returns.
    virtual PrintResult printFile(const QString& printer, const QString& filePath,
                                  const QString& title) = 0;
};

}  // namespace platform
