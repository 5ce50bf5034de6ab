#pragma once

#include <QString>

namespace service {

// The numbers a failed exchange reports after "Code:" when the failure lies on this side of the
// connection (a lost connection reports the transport's number instead). Users see and quote
// them, so each keeps its value.
namespace FailureNumber {
// Something failed that the dispatcher does not expect: its own description is shown.
constexpr int kUnexpected = 5;
constexpr int kOutOfMemory = 7;
// The answer, or one of its members that the dispatcher reads, has another JSON type than
// expected (an array instead of the answer object, an object read as text).
constexpr int kWrongValueType = 13;
// The answer has no status, or a null one.
constexpr int kStatusMissing = 94;
}  // namespace FailureNumber

// A failure inside one exchange, told to the caller as "Code:" number and "Message:" text.
struct DispatchFailure {
    int number;
    QString description;

    // The failure with the number's own German description.
    static DispatchFailure numbered(int number);
    // The exception being handled (call it inside a catch block) as a failure: a
    // DispatchFailure as it is, the text buffer's and the JSON model's failures and a failed
    // allocation by their numbers, any other exception as kUnexpected with its own text.
    static DispatchFailure ofCurrentException();
};

}  // namespace service
