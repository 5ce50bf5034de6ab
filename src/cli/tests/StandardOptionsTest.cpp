#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/StandardOptions.h"
#include "generated/Version.h"

namespace {

const cli::ProgramText kTool{"some-tool", "usage: some-tool [file]\nDoes something.\n"};

// A temporary file standing in for standard output or standard error.
class Capture {
public:
    std::FILE* file() const { return m_file.get(); }
    std::string text() const {
        std::rewind(m_file.get());
        std::string text;
        char buffer[256];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file.get())) > 0) {
            text.append(buffer, n);
        }
        return text;
    }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file{std::tmpfile(), &std::fclose};
};

std::string versionOf(const char* name) {
    return std::string(name) + ' ' + Version::text + '\n' + Version::copyright + '\n' +
           Version::licence + '\n';
}

TEST(StandardOptionsTest, VersionNamesProgramVersionCopyrightAndLicence) {
    EXPECT_EQ(cli::versionText("some-tool"), versionOf("some-tool"));
    EXPECT_EQ(cli::versionText("some-tool").rfind("some-tool 1.5.0\nCopyright (C) ", 0), 0u);
}

TEST(StandardOptionsTest, HelpEndsWithTheStandardOptionsInTheToolsLanguage) {
    EXPECT_EQ(cli::helpText(kTool),
              "usage: some-tool [file]\nDoes something.\n"
              "  --help     show this help and exit\n"
              "  --version  show the version and exit\n");
    const cli::ProgramText german{"werkzeug", "Aufruf: werkzeug", cli::kGerman};
    EXPECT_EQ(cli::helpText(german),
              "Aufruf: werkzeug\n"
              "  --help     diese Hilfe anzeigen und beenden\n"
              "  --version  Version anzeigen und beenden\n");
}

struct OptionCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program name
    std::optional<int> exitCode;
    std::string printed;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class StandardOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(StandardOption, IsAnsweredOnlyAsTheFirstArgument) {
    std::vector<const char*> argv{"some-tool"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    Capture out;
    EXPECT_EQ(cli::answerStandardOption(int(argv.size()), argv.data(), kTool, out.file()),
              GetParam().exitCode);
    EXPECT_EQ(out.text(), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StandardOption,
    ::testing::Values(
        OptionCase{"NoArgument", {}, std::nullopt, ""},
        OptionCase{"Help", {"--help"}, 0, cli::helpText(kTool)},
        OptionCase{"Version", {"--version"}, 0, versionOf("some-tool")},
        OptionCase{"HelpWinsOverWhatFollows", {"--help", "--bogus"}, 0, cli::helpText(kTool)},
        OptionCase{"HelpAfterAnArgumentIsAnArgument", {"file", "--help"}, std::nullopt, ""},
        OptionCase{"ShortFormIsNotKnown", {"-h"}, std::nullopt, ""},
        OptionCase{"PrefixIsNotEnough", {"--vers"}, std::nullopt, ""},
        OptionCase{"UnknownOption", {"--bogus"}, std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StandardOptionsTest, AnUnwritableOutputFails) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> full{std::fopen("/dev/full", "w"),
                                                         &std::fclose};
    ASSERT_NE(full, nullptr);
    const char* argv[] = {"some-tool", "--version"};
    EXPECT_EQ(cli::answerStandardOption(2, argv, kTool, full.get()), 1);
}

struct OptionLike {
    const char* argument;
    bool option;
};

class OptionShape : public ::testing::TestWithParam<OptionLike> {};

TEST_P(OptionShape, StartsWithADashAndIsNotStandardInput) {
    EXPECT_EQ(cli::isOption(GetParam().argument), GetParam().option) << GetParam().argument;
}

INSTANTIATE_TEST_SUITE_P(Arguments, OptionShape,
                         ::testing::Values(OptionLike{"-", false}, OptionLike{"", false},
                                           OptionLike{"file.json", false}, OptionLike{"a-b", false},
                                           OptionLike{"-x", true}, OptionLike{"--", true},
                                           OptionLike{"--text", true}));

TEST(StandardOptionsTest, RefusedOptionIsNamedWithTheHintToHelp) {
    Capture err;
    EXPECT_EQ(cli::refuseArgument("--bogus", kTool, err.file()), cli::kUsageExitCode);
    EXPECT_EQ(err.text(),
              "some-tool: unknown option --bogus\n"
              "Try 'some-tool --help' for more information.\n");

    Capture german;
    cli::refuseArgument("-x", {"werkzeug", "", cli::kGerman}, german.file());
    EXPECT_EQ(german.text(),
              "werkzeug: unbekannte Option -x\n"
              "„werkzeug --help“ liefert weitere Informationen.\n");
}

TEST(StandardOptionsTest, RefusedArgumentThatIsNoOptionIsCalledUnexpected) {
    Capture err;
    EXPECT_EQ(cli::refuseArgument("extra", kTool, err.file()), cli::kUsageExitCode);
    EXPECT_EQ(err.text(),
              "some-tool: unexpected argument extra\n"
              "Try 'some-tool --help' for more information.\n");

    Capture german;
    cli::refuseArgument("datei", {"werkzeug", "", cli::kGerman}, german.file());
    EXPECT_EQ(german.text().rfind("werkzeug: unerwartetes Argument datei\n", 0), 0u);
}

}  // namespace
