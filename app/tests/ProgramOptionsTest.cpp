/*
 * Starts the built vendaria-retailer as a child process and checks how it answers command line
 * arguments. Each test passes its arguments through one helper, which sets up the environment,
 * waits for the end and hands back exit code and both output streams. Version and help are asked
 * for without a display, unknown arguments under the offscreen platform. The expected usage and
 * refusal texts are German and must match the program's byte for byte.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "cli/StandardOptions.h"
#include "generated/Version.h"

namespace {

// The exit code stays -1 unless the program ends normally, so a crash or timeout cannot pass for
// exit code 0.
struct TerminalRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The terminal with the arguments; withoutDisplay: no display and no platform chosen, as on
// a server where a technician asks for the version over ssh.
TerminalRun runTerminal(const QStringList& arguments, bool withoutDisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (withoutDisplay) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // A platform inherited from the test run, such as offscreen, would let a program that
        // opens its window system too early still pass.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VENDARIA_RETAILER), arguments);
    TerminalRun run;
    // Also false when the program could not be started, so a wrong path is reported here as well.
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Waits for the killed child, so that the QProcess is not destroyed while it still runs.
        process.waitForFinished();
        ADD_FAILURE() << "vendaria-retailer did not end";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

TEST(TerminalOptions, VersionNeedsNoDisplay) {
    const TerminalRun run = runTerminal({QStringLiteral("--version")}, true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.toStdString(), cli::versionText("vendaria-retailer"));
    // The program shares versionText with the test, so the start of the line is also checked
    // against the generated version.
    EXPECT_TRUE(run.out.startsWith(QByteArray("vendaria-retailer ") + Version::text + '\n'));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(TerminalOptions, HelpNeedsNoDisplayAndNamesTheInstallationConfig) {
    const TerminalRun run = runTerminal({QStringLiteral("--help")}, true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("Aufruf: vendaria-retailer\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Vendaria/terminal.conf"));
    // The usage text in main does not contain this line; the option code adds it.
    EXPECT_TRUE(run.out.endsWith("  --version  Version anzeigen und beenden\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

struct RefusedArgument {
    const char* name;
    const char* argument;
    QByteArray refusal;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const RefusedArgument& c, std::ostream* os) {
    *os << c.name;
}

class TerminalArguments : public ::testing::TestWithParam<RefusedArgument> {};

// The refusal comes only after QApplication is built, so these runs need a platform, unlike
// version and help.
TEST_P(TerminalArguments, EndTheTerminalBeforeItsWindow) {
    const TerminalRun run = runTerminal({QString::fromUtf8(GetParam().argument)}, false);
    EXPECT_EQ(run.exitCode, cli::kUsageExitCode);
    EXPECT_TRUE(run.out.isEmpty());
    // The toolkit may warn before (no runtime folder, ...); the refusal is a line of its own.
    const QByteArray line = "vendaria-retailer: " + GetParam().refusal + '\n';
    EXPECT_TRUE(run.err.startsWith(line) || run.err.contains('\n' + line)) << run.err.toStdString();
}

// The names become part of the test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Refused, TerminalArguments,
    ::testing::Values(RefusedArgument{"UnknownOption", "--bogus", "unbekannte Option --bogus"},
                      RefusedArgument{"Argument", "extra", "unerwartetes Argument extra"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
