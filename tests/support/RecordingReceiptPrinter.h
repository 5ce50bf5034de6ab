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
    };

    bool printReceipt(const service::ServiceAnswer& commitAnswer,
                      const QString& transactionId) override {
        prints.append({commitAnswer, transactionId});
        return printSucceeds;
    }

    QList<Print> prints;
    bool printSucceeds = true;
};

}  // namespace testsupport
