#include "receipts/ReceiptDownload.h"

#include <algorithm>

#include "service/AnswerText.h"
#include "service/CredentialMask.h"
#include "service/VoucherService.h"
#include "transport/Http.h"
#include "transport/JsonReader.h"
#include "transport/Windows1252.h"

namespace receipts {

namespace {

// The service's refusal when the body is a JSON object whose status is not "ok".
QString refusalOf(const QString& body) {
    if (!body.startsWith(QLatin1Char('{'))) {
        return {};
    }
    const JsonValue parsed = JSON::parseJson(body);
    const JsonObject* answer = parsed.asObject();
    if (answer == nullptr) {
        return {};
    }
    const JsonValue& status = answer->value(QStringLiteral("status"));
    if (!status.isText() || status.toText() == QLatin1String("ok")) {
        return {};
    }
    return QStringLiteral("Der Vendaria Dienst liefert den Beleg nicht: ") +
           service::messageText(*answer);
}

}  // namespace

QString receiptAddress(const QString& baseUrl, const QString& transactionId,
                       const QString& sessionToken, ReceiptForm form) {
    QString address = baseUrl + service::VoucherService::receiptPath(transactionId) +
                      QStringLiteral("?token=") + Http::urlEncode(sessionToken);
    if (form == ReceiptForm::MarkedUpText) {
        address += QStringLiteral("&type=text");
    }
    return address;
}

ReceiptDocument downloadReceipt(const service::VoucherService& api, const QString& transactionId,
                                ReceiptForm form, std::chrono::milliseconds timeLeft) {
    const long secondsLeft =
        long(std::chrono::duration_cast<std::chrono::seconds>(timeLeft).count());
    if (secondsLeft < 1) {
        return {{},
                QStringLiteral("Der Beleg wurde nicht mehr angefordert: der Vorgang hat sein "
                               "Zeitlimit erreicht.")};
    }
    Http::Options options = api.transportOptions();
    options.deadlineSeconds = std::min(options.deadlineSeconds, secondsLeft);
    QString body;
    try {
        body = Http::httpGetRequest(
            receiptAddress(api.baseUrl(), transactionId, api.sessionToken(), form), options);
    } catch (const Http::TransferFailure& failure) {
        // Refused address, deadline or size limit: a printing failure, never the program's end.
        return {{}, failure.description()};
    }
    if (body.isEmpty()) {
        return {{},
                QStringLiteral("Der Vendaria Dienst hat keinen Beleg geliefert (keine Antwort oder "
                               "ein leerer Beleg).")};
    }
    if (const QString refusal = refusalOf(body); !refusal.isEmpty()) {
        // The refusal may quote the address, which carries the session's token.
        return {{}, service::SecretMask({}, {api.sessionToken()}).apply(refusal)};
    }
    return {Windows1252::encode(body), {}};
}

}  // namespace receipts
