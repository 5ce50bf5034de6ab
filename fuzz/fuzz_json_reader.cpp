// Fuzz target of the JSON reader and writer and of the answer mask. For any bytes: decoding
// through Windows-1252 and encoding back gives the bytes; the error text stays within its
// bound and the masked texts within a fixed multiple of their source, so reading and masking
// stay linear; and when the reader finds no problem, reading the written text again finds
// none either and gives the same tree and the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "service/CredentialMask.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"
#include "transport/Windows1252.h"

namespace {

[[noreturn]] void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, qUtf8Printable(detail));
    std::abort();
}

// A mask turns each masked stretch (at least one character) into at most seven characters
// (the mask and a pair of quotes), and the stretches are apart.
qsizetype maskedBound(qsizetype sourceSize) {
    return 6 * sourceSize + 64;
}

void checkBounds(const QString& text) {
    const service::AnswerMask mask = service::AnswerMask::read(text, {});
    const QString errors = JSON::parseErrors();
    if (errors.size() > JSON::kMaxParseErrorText) {
        fail("the error text passed its bound", errors.left(200));
    }
    if (mask.answer().size() > maskedBound(text.size())) {
        fail("the masked answer grew past its bound", text);
    }
    if (mask.errors().size() > maskedBound(JSON::kMaxParseErrorText)) {
        fail("the masked error text grew past its bound", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const QString text = Windows1252::decode(bytes);
    if (Windows1252::encode(text) != bytes) {
        fail("Windows-1252 decode and encode changed the bytes", text);
    }

    checkBounds(text);
    const JsonValue first = JSON::parseJson(text);
    if (!JSON::parseErrors().isEmpty()) {
        return 0;
    }
    const QString written = JSON::writeJson(first);
    const JsonValue second = JSON::parseJson(written);
    if (!JSON::parseErrors().isEmpty()) {
        fail("reading the written text found problems", written + "\n" + JSON::parseErrors());
    }
    if (JSON::writeJson(second) != written) {
        fail("the written text changed on the second round", written);
    }
    if (!(second == first)) {
        fail("the tree changed on the second round", written);
    }
    const JsonValue copy = first;
    if (!(copy == first)) {
        fail("a copy differs from its original", written);
    }
    return 0;
}
