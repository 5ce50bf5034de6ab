#pragma once

#include <QString>

#include "service/ServiceAnswer.h"
#include "settings/PrinterChoice.h"

namespace receipts {

// Delivers the receipt of a committed transaction to the printer that the caller's settings
// choose, and reports its own failures to the employee; a failure never undoes the commit.
class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter() = default;

    // commitAnswer: the commit's answer, whose data.code is the booking reference; the
    // receipt's download counts within the bound of the commit's operation. True when the
    // receipt went to the printer (or the desktop), false when it failed (a choice of no
    // printer is a failure to report).
    virtual bool printReceipt(const service::ServiceAnswer& commitAnswer,
                              const QString& transactionId,
                              const settings::PrinterChoice& printer) = 0;
};

// What a receipt of a stored booking without a known booking reference is printed with (a
// reprint, a booking settled by its receipt): the reference "Beleg-" + transaction id, which
// names the print job and the PDF left on the desktop. It belongs to no operation: its
// download has a bound of its own unless the caller gives it one's end.
inline service::ServiceAnswer answerNamingReceipt(const QString& transactionId) {
    JsonObject data;
    data.add(QStringLiteral("code"), QStringLiteral("Beleg-") + transactionId);
    JsonObject members;
    members.add(QStringLiteral("data"), data);
    return service::ServiceAnswer(std::move(members), service::ServiceAnswer::Origin::Client);
}

}  // namespace receipts
