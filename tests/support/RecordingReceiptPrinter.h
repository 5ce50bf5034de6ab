#pragma once

#include <QList>
#include <QString>

#include "receipts/ReceiptPrinter.h"
#include "transport/JsonValue.h"

namespace testsupport {

// Records every receipt it is asked to print instead of printing it.
class RecordingReceiptPrinter : public receipts::ReceiptPrinter {
public:
    struct Print {
        JsonObject commitAnswer;
        QString transactionId;
        settings::PrinterChoice printer;
    };

    bool printReceipt(const service::ServiceAnswer& commitAnswer, const QString& transactionId,
                      const settings::PrinterChoice& printer) override {
        prints.append({commitAnswer, transactionId, printer});
        return printSucceeds;
    }

    QList<Print> prints;
    bool printSucceeds = true;
};

}  // namespace testsupport
