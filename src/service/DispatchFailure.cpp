#include "service/DispatchFailure.h"

#include <exception>
#include <new>

#include "transport/JsonValue.h"
#include "transport/StringBuilder.h"

namespace service {

namespace {

QString describeFailure(int number) {
    switch (number) {
        case StringBuilderError::kInvalidArgument:
            return QStringLiteral("Ungültiger Prozeduraufruf oder ungültiges Argument");
        case StringBuilderError::kOverflow:
            return QStringLiteral("Überlauf");
        case FailureNumber::kOutOfMemory:
            return QStringLiteral("Nicht genügend Speicher");
        case StringBuilderError::kPositionOutOfRange:
            return QStringLiteral("Index außerhalb des gültigen Bereichs");
        case FailureNumber::kWrongValueType:
            return QStringLiteral("Typen unverträglich");
        case FailureNumber::kStatusMissing:
            return QStringLiteral("Unzulässige Verwendung von Null");
        default:
            return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
    }
}

}  // namespace

DispatchFailure DispatchFailure::numbered(int number) {
    return {number, describeFailure(number)};
}

DispatchFailure DispatchFailure::ofCurrentException() {
    try {
        throw;
    } catch (const DispatchFailure& failure) {
        return failure;
    } catch (const StringBuilderError& e) {
        return numbered(e.number());
    } catch (const JsonConversionError&) {
        return numbered(FailureNumber::kWrongValueType);
    } catch (const std::bad_alloc&) {
        return numbered(FailureNumber::kOutOfMemory);
    } catch (const std::exception& e) {
        return {FailureNumber::kUnexpected, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return numbered(FailureNumber::kUnexpected);
    }
}

}  // namespace service
