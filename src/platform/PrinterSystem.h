#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The operating system's printing: the installed printers and whether PDF documents
// can be printed at all.
class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;

    // Device names of the installed printers, in the printing system's own order.
    virtual QStringList installedPrinters() = 0;
    // True when a PDF document can be handed to the printing system.
    virtual bool pdfReaderPresent() = 0;
};

}  // namespace platform
