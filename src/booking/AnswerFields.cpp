/*
 * Turns members of a service answer into text, with textForm deciding what counts as text: a null,
 * object or array message reads as "". The status check is stricter, so a number or boolean is
 * never ok.
 */
#include "booking/AnswerFields.h"

namespace booking {

std::optional<QString> textForm(const JsonValue& value) {
    if (value.isNull() || value.isObject() || value.isArray()) {
        return std::nullopt;
    }
    return value.toText();
}

bool statusIsOk(const JsonObject& answer) {
    const JsonValue& status = answer.value(QStringLiteral("status"));
    return status.isText() && status.toText() == QLatin1String("ok");
}

QString dataText(const JsonObject& answer, const QString& key) {
    const JsonObject* data = answer.value(QStringLiteral("data")).asObject();
    return data ? textForm(data->value(key)).value_or(QString()) : QString();
}

QString messageText(const JsonObject& answer) {
    return textForm(answer.value(QStringLiteral("message"))).value_or(QString());
}

}  // namespace booking
