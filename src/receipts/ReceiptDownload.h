#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

class JsonValue;

namespace service {
class VoucherService;
}

namespace receipts {

// The two forms in which the service delivers the receipt of a committed transaction.
enum class ReceiptForm { Pdf, MarkedUpText };

// What a receipt download brought: the document's bytes, or a German description of why
// there is none.
struct ReceiptDocument {
    QByteArray bytes;
    QString failure;
    bool ok() const { return failure.isEmpty(); }
};

// The receipt's address below the service's base URL: "transactions/" + id (one path
// segment) + "/print?token=" + session token, and "&type=text" for the marked-up text.
// It carries the session token: it is never logged or shown.
QString receiptAddress(const QString& baseUrl, const QString& transactionId,
                       const QString& sessionToken, ReceiptForm form);

// Downloads the receipt with the service client's trust and limits and its open session,
// within timeLeft, what is left of the operation it belongs to: its deadline comes no later,
// and with less than a second left it is not sent. Nothing at all, or the service's refusal
// (a JSON answer whose status is not "ok") in place of the document, is a failure.
ReceiptDocument downloadReceipt(const service::VoucherService& api, const QString& transactionId,
                                ReceiptForm form, std::chrono::milliseconds timeLeft);

}  // namespace receipts
