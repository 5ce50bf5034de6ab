#include "cli/StandardOptions.h"

#include "generated/Version.h"

namespace cli {

namespace {

bool writeAll(const std::string& text, std::FILE* out) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

}  // namespace

std::string versionText(std::string_view name) {
    std::string text(name);
    text += ' ';
    text += Version::text;
    text += '\n';
    text += Version::copyright;
    text += '\n';
    text += Version::licence;
    text += '\n';
    return text;
}

std::string helpText(const ProgramText& program) {
    std::string text(program.help);
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    text += program.phrases.helpLine;
    text += '\n';
    text += program.phrases.versionLine;
    text += '\n';
    return text;
}

bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

std::optional<int> answerStandardOption(int argc, const char* const* argv,
                                        const ProgramText& program, std::FILE* out) {
    if (argc < 2 || argv[1] == nullptr) {
        return std::nullopt;
    }
    const std::string_view first = argv[1];
    if (first == "--help") {
        return writeAll(helpText(program), out) ? 0 : 1;
    }
    if (first == "--version") {
        return writeAll(versionText(program.name), out) ? 0 : 1;
    }
    return std::nullopt;
}

int refuseArgument(std::string_view argument, const ProgramText& program, std::FILE* err) {
    std::string text(program.name);
    text += ": ";
    text += isOption(argument) ? program.phrases.unknownOption : program.phrases.unexpectedArgument;
    text += ' ';
    text += argument;
    text += '\n';
    text += program.phrases.moreHelpBefore;
    text += program.name;
    text += program.phrases.moreHelpAfter;
    text += '\n';
    writeAll(text, err);
    return kUsageExitCode;
}

}  // namespace cli
