/*
 * Reads members of a service answer as text, so that a missing or oddly typed member gives an
 * empty text instead of a failure.
 */
#include "service/AnswerText.h"

namespace service {

std::optional<QString> textForm(const JsonValue& value) {
    if (value.isNull() || value.isObject() || value.isArray()) {
        return std::nullopt;
    }
    return value.toText();
}

QString textOf(const JsonValue& value) {
    return textForm(value).value_or(QString());
}

bool statusIsOk(const JsonObject& answer) {
    const JsonValue& status = answer.value(QStringLiteral("status"));
    // The kind is checked first, and case counts: a status of "OK" is not ok.
    return status.isText() && status.toText() == QLatin1String("ok");
}

QString messageText(const JsonObject& answer) {
    return textOf(answer.value(QStringLiteral("message")));
}

QString dataText(const JsonObject& answer, const QString& key) {
    const JsonObject* data = answer.value(QStringLiteral("data")).asObject();
    return data ? textOf(data->value(key)) : QString();
}

}  // namespace service
