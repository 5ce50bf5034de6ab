#include <QByteArray>
#include <QFile>
#include <cstdio>

#include "cli/StandardOptions.h"
#include "transport/JsonReader.h"
#include "transport/JsonWriter.h"
#include "transport/Windows1252.h"

namespace {

constexpr int kParseErrors = 1;
constexpr int kUsageOrInputError = 2;

constexpr cli::ProgramText kProgram{
    "json-inspect",
    "usage: json-inspect [file]\n"
    "Reads a service answer (the file, or standard input) as Windows-1252 bytes the way the\n"
    "terminal does and prints the tree as the request log shows it, then the reader's error\n"
    "lines, if any. Exit status: 0 without parse errors, 1 with, 2 when the input cannot be\n"
    "read or the command line is wrong.\n"};

bool readInput(int argc, char** argv, QByteArray& bytes) {
    QFile input;
    const bool opened =
        argc == 2 ? (input.setFileName(QFile::decodeName(argv[1])), input.open(QIODevice::ReadOnly))
                  : input.open(stdin, QIODevice::ReadOnly);
    if (!opened) {
        std::fprintf(stderr, "json-inspect: %s: %s\n", argv[1],
                     qUtf8Printable(input.errorString()));
        return false;
    }
    bytes = input.readAll();
    return true;
}

}  // namespace

// json-inspect [file]: reads the file (or standard input) as Windows-1252, writes the tree
// as one line of JSON and, when the reader found problems, its error text. Output is UTF-8.
// Exit code 0 without parse errors, 1 with, 2 when the input cannot be read.
int main(int argc, char** argv) {
    if (const auto answered = cli::answerStandardOption(argc, argv, kProgram)) {
        return *answered;
    }
    if (argc == 2 && cli::isOption(argv[1])) {
        return cli::refuseArgument(argv[1], kProgram);
    }
    if (argc > 2) {
        std::fputs("usage: json-inspect [file]\n", stderr);
        return kUsageOrInputError;
    }
    QByteArray bytes;
    if (!readInput(argc, argv, bytes)) {
        return kUsageOrInputError;
    }
    const JsonValue value = JSON::parseJson(Windows1252::decode(bytes));
    const QString errors = JSON::parseErrors();

    QByteArray out = JSON::writeJson(value).toUtf8() + '\n';
    if (!errors.isEmpty()) {
        out += "--- parse errors ---\n" + errors.toUtf8();
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return errors.isEmpty() ? 0 : kParseErrors;
}
