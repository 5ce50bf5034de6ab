#pragma once

#include "platform/PrinterSystem.h"

namespace platform {

// Printing through CUPS: the printers are the CUPS destinations in CUPS order, and PDF
// printing is available when the CUPS scheduler answers.
class CupsPrinterSystem : public PrinterSystem {
public:
    QStringList installedPrinters() override;
    bool pdfReaderPresent() override;
};

}  // namespace platform
