#include "service/AnswerMembers.h"
#include "service/OperationScope.h"
#include "service/RequestEncoding.h"
#include "service/VoucherService.h"
#include "transport/JsonReader.h"
#include "transport/Windows1252.h"

// The card and transaction operations: the card check, the booking of a sale or redemption, its
// commit, and the receipt that shows whether the service stored a booking.

namespace service {

using namespace AnswerMembers;
using RequestEncoding::pathSegment;

namespace {

// A document that is the service's answer "session_expired" instead of the one asked for.
bool isExpiredSession(const Http::Document& document) {
    if (!document.bytes.startsWith('{')) {
        return false;
    }
    const JsonValue parsed = JSON::parseJson(Windows1252::decode(document.bytes));
    const JsonObject* answer = parsed.asObject();
    return answer != nullptr && textOf(answer->value(kStatus)) == QLatin1String("session_expired");
}

}  // namespace

ServiceAnswer VoucherService::cardInfo(const QString& cardNumber) {
    const OperationScope operation = beginOperation();
    return request(QStringLiteral("GET"), QStringLiteral("cards/") + pathSegment(cardNumber),
                   JsonObject());
}

ServiceAnswer VoucherService::activateCard(const QString& cardNumber, const QString& employeeCode,
                                           double amount, BookAs bookAs) {
    const OperationScope operation = beginOperation();
    return booking(QStringLiteral("cards/") + pathSegment(cardNumber) + QStringLiteral("/activate"),
                   QStringLiteral("varioamount"), employeeCode, amount, bookAs);
}

ServiceAnswer VoucherService::redeemCard(const QString& cardNumber, const QString& employeeCode,
                                         double amount, BookAs bookAs) {
    const OperationScope operation = beginOperation();
    return booking(QStringLiteral("cards/") + pathSegment(cardNumber) + QStringLiteral("/redeem"),
                   QStringLiteral("amount"), employeeCode, amount, bookAs);
}

ServiceAnswer VoucherService::booking(const QString& path, const QString& amountName,
                                      const QString& employeeCode, double amount, BookAs bookAs) {
    JsonObject list;
    list.add(QStringLiteral("state"),
             bookAs == BookAs::Reserved ? QStringLiteral("reserve") : QStringLiteral("store"));
    list.add(QStringLiteral("user"), hashOf(employeeCode));
    if (amount != 0) {
        list.add(amountName, RequestEncoding::amountText(amount));
    }
    return request(QStringLiteral("POST"), path, std::move(list));
}

ServiceAnswer VoucherService::commitTransaction(const QString& transactionId,
                                                const QString& employeeCode, ErrorBox box) {
    const OperationScope operation = beginOperation();
    JsonObject list;
    list.add(QStringLiteral("state"), QStringLiteral("store"));
    if (!employeeCode.isEmpty()) {
        list.add(QStringLiteral("user"), hashOf(employeeCode));
    }
    return request(QStringLiteral("PUT"),
                   QStringLiteral("transactions/") + pathSegment(transactionId), std::move(list),
                   box);
}

Http::Document VoucherService::receiptDocument(const QString& transactionId,
                                               std::chrono::seconds bound) {
    const OperationScope operation = beginOperation(bound);
    try {
        Http::Document document = fetchReceipt(transactionId);
        if (!isExpiredSession(document)) {
            return document;
        }
        m_sessionToken.clear();
        return fetchReceipt(transactionId);
    } catch (...) {
        // A passed bound or a failure on the way: no answer.
        return {};
    }
}

QString VoucherService::receiptPath(const QString& transactionId) {
    return QStringLiteral("transactions/") + pathSegment(transactionId) + QStringLiteral("/print");
}

}  // namespace service
