#pragma once

#include <QString>

#include "service/ServiceAnswer.h"

namespace receipts {

// Delivers the receipt of a committed transaction to the printer of the "printer" setting.
// It reads that setting itself and reports its own failures to the employee; a failure never
// undoes the commit.
class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter() = default;

    // commitAnswer: the commit's answer, whose data.code is the booking reference; the
    // receipt's download counts within the bound of the commit's operation. True when the
    // receipt went to the printer (or the desktop), false when it failed.
    virtual bool printReceipt(const service::ServiceAnswer& commitAnswer,
                              const QString& transactionId) = 0;
};

}  // namespace receipts
