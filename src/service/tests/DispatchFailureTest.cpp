/*
 * Feeds actions that throw through DispatchFailure::ofCurrentException and checks the number and
 * German text that come out. Each row of the table carries one action; failureOf runs it and
 * converts the exception it raises, and the single parameterised test compares both fields with
 * the row. A further kind of failure needs only a further row.
 */
#include "service/DispatchFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "transport/JsonValue.h"
#include "transport/StringBuilder.h"

namespace {

using service::DispatchFailure;

// What the exchange failed with, and the number and text the cashier is shown for it.
struct FailureCase {
    // Becomes the last part of the test's name through the generator at the end of the table, so
    // gtest needs it unique and made of letters and digits.
    const char* name;
    std::function<void()> fail;
    int number;
    const char* description;
};

// ofCurrentException takes no argument and has to be called inside the handler, while the
// exception is still current. An action that returns normally is reported as a test failure.
DispatchFailure failureOf(const std::function<void()>& fail) {
    try {
        fail();
    } catch (...) {
        return DispatchFailure::ofCurrentException();
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

class DispatchFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DispatchFailureTest, KeepsTheNumberUsersQuoteAndItsGermanText) {
    const FailureCase& c = GetParam();
    const DispatchFailure failure = failureOf(c.fail);
    EXPECT_EQ(failure.number, c.number);
    EXPECT_EQ(failure.description, QString::fromUtf8(c.description));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DispatchFailureTest,
    ::testing::Values(
        FailureCase{"PositionOutsideTheText", [] { StringBuilder().remove(3, 1); }, 9,
                    "Index außerhalb des gültigen Bereichs"},
        FailureCase{"ChunkSizeBelowOne", [] { StringBuilder().chunkSize(0); }, 5,
                    "Ungültiger Prozeduraufruf oder ungültiges Argument"},
        FailureCase{"TextBeyondTheLargestBuffer",
                    [] { StringBuilder().chunkSize(StringBuilder::kMaxCharacters + 1); }, 6,
                    "Überlauf"},
        FailureCase{"MemberOfAnotherType", [] { (void)JsonValue(JsonArray()).toText(); }, 13,
                    "Typen unverträglich"},
        FailureCase{"StatusMissing",
                    [] { throw DispatchFailure::numbered(service::FailureNumber::kStatusMissing); },
                    94, "Unzulässige Verwendung von Null"},
        FailureCase{"OutOfMemory", [] { throw std::bad_alloc(); }, 7, "Nicht genügend Speicher"},
        FailureCase{"OtherExceptionKeepsItsText",
                    [] { throw std::runtime_error("Festplatte voll"); }, 5, "Festplatte voll"},
        FailureCase{"SomethingThatIsNoException", [] { throw 42; }, 5,
                    "Ungültiger Prozeduraufruf oder ungültiges Argument"},
        FailureCase{"NumberWithoutOwnText", [] { throw DispatchFailure::numbered(1234); }, 1234,
                    "Anwendungs- oder objektdefinierter Fehler"},
        FailureCase{"ThrownFailureStaysAsItIs",
                    [] {
                        // Number and text both come from the thrower here and must survive
                        // unchanged, whereas the row with 1234 brings only a number and gets the
                        // general text.
                        throw DispatchFailure{12029, QStringLiteral("Verbindung verloren")};
                    },
                    12029, "Verbindung verloren"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
