#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

// The fixed words of the standard options, in the language a tool speaks.
struct Phrases {
    std::string_view helpLine;
    std::string_view versionLine;
    std::string_view unknownOption;
    std::string_view unexpectedArgument;
    std::string_view moreHelpBefore;  // around "NAME --help"
    std::string_view moreHelpAfter;
};

inline constexpr Phrases kEnglish{"  --help     show this help and exit",
                                  "  --version  show the version and exit",
                                  "unknown option",
                                  "unexpected argument",
                                  "Try '",
                                  " --help' for more information."};
inline constexpr Phrases kGerman{"  --help     diese Hilfe anzeigen und beenden",
                                 "  --version  Version anzeigen und beenden",
                                 "unbekannte Option",
                                 "unerwartetes Argument",
                                 "„",
                                 " --help“ liefert weitere Informationen."};

// What an executable says about itself: its name, its help text (usage lines and what it
// does; the lines of the standard options are added) and the language of both.
struct ProgramText {
    std::string_view name;
    std::string_view help;
    const Phrases& phrases = kEnglish;
};

// Exit code of a wrong command line, as Debian's tools use it.
inline constexpr int kUsageExitCode = 2;

// "name version", then the copyright and the licence, one line each.
std::string versionText(std::string_view name);

// The help text with the lines of the standard options at its end.
std::string helpText(const ProgramText& program);

// Whether an argument is an option: it starts with "-" and is not "-" alone (standard input).
bool isOption(std::string_view argument);

// Answers --help or --version given as the first argument: the text goes to out and the
// result is the exit code 0 (1 when out cannot be written). Any other command line gives
// nullopt and the program goes on.
std::optional<int> answerStandardOption(int argc, const char* const* argv,
                                        const ProgramText& program, std::FILE* out = stdout);

// Reports an option the program does not know, or an argument it takes none of, on err with
// the hint to --help, and returns the exit code of a wrong command line.
int refuseArgument(std::string_view argument, const ProgramText& program, std::FILE* err = stderr);

}  // namespace cli
