#pragma once

#include "platform/PrinterSystem.h"

namespace platform {

// Printing through CUPS: the printers are the CUPS destinations in CUPS order, PDF printing
// is available when the CUPS scheduler answers, and a print job goes to the scheduler with
// the options of the destination (and of its instance, "name/instance").
class CupsPrinterSystem : public PrinterSystem {
public:
    QStringList installedPrinters() override;
    bool printingSystemAnswers() override;
    PrintResult printFile(const QString& printer, const QString& filePath,
                          const QString& title) override;
};

}  // namespace platform
