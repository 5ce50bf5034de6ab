// Fuzz target of the credential masking. The input, read through Windows-1252 as answers are,
// is an answer, optionally followed by a NUL and a request: a path line and name=value lines.
// Every text or number that the reader finds under a member named token (at any depth, also
// in a member the object did not keep) is a secret. None of them shows in the masked raw
// answer, its masked error text, its masked text written back, nor in the masked request line
// into which each secret is planted (in the path and as a parameter value); outside a mask
// neither in its own spelling nor percent-encoded. Each masked text stays within kMaxGrowth
// times its input. The token rule's work is counted, on the answer and on its blank-run shape
// (every blank widened into a long run, where a pattern that backtracks over blanks does work
// quadratic in their length): it stays within its linear bound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "service/CredentialMask.h"
#include "service/RequestEncoding.h"
#include "transport/Http.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"
#include "transport/Windows1252.h"

using service::AnswerMask;
using service::kCredentialMask;

namespace {

// A masked stretch of at least one character becomes the five of the mask, and masked
// stretches are merged when they touch, so a masking step at most triples a text (plus the
// mask); the name patterns that run after the value masks add at most two quotes per key.
// Two steps stay below this factor.
constexpr qsizetype kMaxGrowth = 16;

[[noreturn]] void fail(const char* what, const QString& secret, const QString& text) {
    std::fprintf(stderr, "%s\nsecret: %s\ntext: %s\n", what, qUtf8Printable(secret),
                 qUtf8Printable(text));
    std::abort();
}

void collectTokenValues(const JsonValue& value, bool underToken, QStringList& out) {
    if (const JsonObject* object = value.asObject()) {
        for (int i = 0; i < object->count(); ++i) {
            collectTokenValues(object->valueAt(i),
                               underToken || object->keyAt(i) == QLatin1String("token"), out);
        }
    } else if (const JsonArray* array = value.asArray()) {
        for (const JsonValue& item : *array) {
            collectTokenValues(item, underToken, out);
        }
    } else if (underToken && (value.isText() || value.isNumber())) {
        out << value.toText();
    }
}

// Where the mask stands in a text, overlapping occurrences included.
std::vector<std::pair<qsizetype, qsizetype>> maskStretches(const QString& text) {
    std::vector<std::pair<qsizetype, qsizetype>> stretches;
    for (qsizetype at = text.indexOf(kCredentialMask); at >= 0;
         at = text.indexOf(kCredentialMask, at + 1)) {
        stretches.emplace_back(at, at + kCredentialMask.size());
    }
    return stretches;
}

// Whether the pattern occurs in the text apart from every mask.
bool showsOutsideMasks(const QString& text, const QString& pattern) {
    const auto masks = maskStretches(text);
    for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + 1)) {
        const qsizetype end = at + pattern.size();
        const bool touchesMask = std::any_of(masks.begin(), masks.end(), [&](const auto& mask) {
            return mask.first < end && at < mask.second;
        });
        if (!touchesMask) {
            return true;
        }
    }
    return false;
}

void checkMasked(const char* where, const QString& masked, const QString& input,
                 const QStringList& secrets) {
    if (masked.size() > kMaxGrowth * input.size() + AnswerMask::kWithheld.size()) {
        fail("the masked text grew past its bound", input, masked);
    }
    if (masked == AnswerMask::kWithheld) {
        return;
    }
    for (const QString& secret : secrets) {
        for (const QString& spelling : {secret, Http::urlEncode(secret)}) {
            if (showsOutsideMasks(masked, spelling)) {
                fail(where, secret, masked);
            }
        }
    }
}

void checkLinearWork(const QString& text) {
    qsizetype looked = 0;
    service::maskAnswerTokens(text, looked);
    if (looked > service::kMaskWorkPerCharacter * text.size() + service::kMaskWorkConstant) {
        fail("masking the token values looked at more than its linear bound", {}, text);
    }
}

// The text with each blank (space, tab, line break, vertical tab, form feed) widened into a
// run of kWideRun of them.
constexpr qsizetype kWideRun = 64;

QString blankRunShape(const QString& text) {
    QString shape;
    for (const QChar c : text) {
        const bool blank = c == u' ' || (c >= u'\t' && c <= u'\r');
        shape += blank ? QString(kWideRun, c) : QString(c);
    }
    return shape;
}

// The request with every secret planted in the path and as a parameter value.
QString requestLine(QStringView request, const QStringList& secrets) {
    const QList<QStringView> lines = request.split(u'\n');
    QString path = lines.front().toString();
    JsonObject params;
    for (const QStringView line : lines.sliced(1)) {
        const qsizetype equals = line.indexOf(u'=');
        params.add(line.first(std::max<qsizetype>(equals, 0)).toString(),
                   equals < 0 ? line.toString() : line.sliced(equals + 1).toString());
    }
    for (const QString& secret : secrets) {
        path += u'/' + secret;
        params.add(QStringLiteral("additional"), secret);
    }
    return service::RequestEncoding::requestLine(path, params);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = Windows1252::decode(QByteArrayView(data, qsizetype(size)));
    const qsizetype nul = input.indexOf(QChar(u'\0'));
    const QString answer = nul < 0 ? input : input.first(nul);

    JSON::ReadReport report = AnswerMask::tokenReport();
    const JsonValue tree = JSON::parseJson(answer, report);
    QStringList secrets;
    collectTokenValues(tree, false, secrets);
    for (const auto& watched : report.watched) {
        secrets << watched.text;
    }
    secrets.removeAll(QString());
    secrets.removeDuplicates();

    checkLinearWork(answer);
    checkLinearWork(blankRunShape(answer));

    const AnswerMask mask(answer, tree, report, {});
    checkMasked("a secret shows in the masked answer", mask.answer(), answer, secrets);
    checkMasked("a secret shows in the masked error text", mask.errors(), report.errors, secrets);
    const QString written = JSON::writeJson(tree);
    checkMasked("a secret shows in the masked answer written back", mask.text(written), written,
                secrets);

    const QString line =
        requestLine(nul < 0 ? QStringView() : QStringView(input).sliced(nul + 1), secrets);
    checkMasked("a secret shows in the masked request line",
                service::maskRequestLine(line, secrets), line, secrets);
    return 0;
}
