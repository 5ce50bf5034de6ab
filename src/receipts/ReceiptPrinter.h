#pragma once

#include <QString>

#include "transport/JsonValue.h"

namespace receipts {

// Delivers the receipt of a committed transaction to the printer of the "printer" setting.
// It reads that setting itself and reports its own failures to the employee; a failure never
// undoes the commit.
class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter() = default;

    // commitAnswer: the commit's answer, whose data.code is the booking reference.
    virtual void printReceipt(const JsonObject& commitAnswer, const QString& transactionId) = 0;
};

}  // namespace receipts
