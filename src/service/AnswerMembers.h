#pragma once

#include <QString>

#include "service/AnswerText.h"
#include "service/ServiceAnswer.h"
#include "transport/JsonValue.h"

// The members of a service answer that the operations read for their own checks.
namespace service::AnswerMembers {

inline const QString kStatus = QStringLiteral("status");
inline const QString kMessage = QStringLiteral("message");
inline const QString kToken = QStringLiteral("token");
inline const QString kOk = QStringLiteral("ok");

inline QString statusText(const JsonObject& answer) {
    return textOf(answer.value(kStatus));
}

// A member of the answer's "data" object; null when there is none.
inline JsonValue dataMember(const ServiceAnswer& answer, const QString& key) {
    const JsonObject* data = answer.value(QStringLiteral("data")).asObject();
    return data ? data->value(key) : JsonValue();
}

}  // namespace service::AnswerMembers
