#pragma once

#include <QList>
#include <QString>

#include "transport/JsonValue.h"
#include "workflows/ReceiptPrinter.h"

namespace testsupport {

// Records every receipt it is asked to print instead of printing it.
class RecordingReceiptPrinter : public workflows::ReceiptPrinter {
public:
    struct Print {
        JsonObject commitAnswer;
        QString transactionId;
    };

    void printReceipt(const JsonObject& commitAnswer, const QString& transactionId) override {
        prints.append({commitAnswer, transactionId});
    }

    QList<Print> prints;
};

}  // namespace testsupport
