/*
 * Exercises the bCryptHash program from two sides: through CommandCapture, which hands it the
 * secret and returns the cleaned output, and by starting it directly with chosen arguments and
 * input. Because a fresh salt makes equal secrets hash differently, results are verified by
 * hashing the expected bytes again instead of comparing fixed texts. Shell scripts stand in for
 * the program where a test needs a certain output, exit code or delay. Log and temporary folder
 * belong to the fixture, so a test can also check what was logged and that no capture file stayed
 * behind.
 */
#include <crypt.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "generated/InstallLayout.h"
#include "generated/Version.h"
#include "platform/linux/PosixProcessRunner.h"
#include "service/CommandCapture.h"
#include "service/HashTool.h"
#include "service/RequestLog.h"
#include "service/TempFile.h"
#include "service/tests/ServiceTestSupport.h"
#include "support/FileModes.h"
#include "transport/Windows1252.h"

using service::CommandCapture;

namespace {

const QString kProgramDir = QStringLiteral(VENDARIA_PROGRAM_DIR);

// Whether hash is a bcrypt hash of exactly these bytes.
bool verifies(const QString& hash, const QByteArray& secret) {
    crypt_data data{};
    // The whole hash serves as the setting: crypt takes method, cost and salt from its start, so
    // the same secret must reproduce the identical text.
    const QByteArray setting = hash.toLatin1();
    // The secret is read up to its first NUL, so only secrets without one can be verified here. A
    // null result means the setting was not usable, for example when hash is empty.
    const char* again = crypt_rn(secret.constData(), setting.constData(), &data, sizeof data);
    return again != nullptr && setting == again;
}

class HashToolTest : public ::testing::Test {
protected:
    void SetUp() override { temp.setLog(QStringLiteral("1")); }

    QString logText() const { return Windows1252::decode(temp.logContent()); }

    // Members are constructed in the order of declaration: log takes temp and clock, and capture
    // takes runner and log, so those must stay ahead of their users.
    LogLocations temp;
    ScopedTempFolder tmp;
    FixedClock clock;
    platform::PosixProcessRunner runner;
    service::RequestLog log{temp.where(), clock};
    CommandCapture capture{kProgramDir, runner, log};
};

TEST_F(HashToolTest, ToolLiesInTheProgramFolder) {
    EXPECT_EQ(capture.hashToolPath(), kProgramDir + "/bCryptHash");
    EXPECT_TRUE(QFileInfo(capture.hashToolPath()).isExecutable());
}

// Installed, the programs lie in bin and the tool in the helper folder of the same tree.
TEST_F(HashToolTest, InstalledToolIsFoundFromTheProgramsFolder) {
    EXPECT_EQ(service::hashToolFolder(kProgramDir), kProgramDir);

    QTemporaryDir tree;
    const QString programs = tree.path() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(programs));
    // The relative helper folder may climb out of bin; cleanPath resolves such steps in the text,
    // so the prefix check and the later comparison see a plain path.
    const QString helpers = QDir::cleanPath(
        programs + u'/' + QString::fromUtf8(InstallLayout::helperFolderFromPrograms));
    // Stops the test before it creates folders or copies the tool outside the temporary tree.
    ASSERT_TRUE(helpers.startsWith(tree.path() + u'/')) << helpers.toStdString();
    ASSERT_TRUE(QDir().mkpath(helpers));
    // QFile::copy carries the permissions over, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(kProgramDir + QStringLiteral("/bCryptHash"),
                            helpers + QStringLiteral("/bCryptHash")));

    EXPECT_EQ(service::hashToolFolder(programs), helpers);
    const CommandCapture installed(service::hashToolFolder(programs), runner, log);
    EXPECT_TRUE(verifies(installed.runHashTool(QStringLiteral("1234")), "1234"));
    EXPECT_EQ(temp.logContent(), "");
}

TEST_F(HashToolTest, PrintsAVerifiableBcryptHashOfCostTen) {
    const QString hash = capture.runHashTool(QStringLiteral("d3v1c3-t0k3n"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$2b$10$"))) << hash.toStdString();
    // The prefix of 7 characters, 22 of salt and 31 of digest make 60.
    EXPECT_EQ(hash.size(), 60);
    EXPECT_TRUE(verifies(hash, "d3v1c3-t0k3n"));
    // Differs only in the case of the last letter, which also shows that verifies can say no.
    EXPECT_FALSE(verifies(hash, "d3v1c3-t0k3N"));
    EXPECT_NE(capture.runHashTool(QStringLiteral("d3v1c3-t0k3n")), hash);  // fresh salt
    EXPECT_TRUE(tmp.captureFiles().isEmpty());
    EXPECT_EQ(temp.logContent(), "");
}

// Adds the parameter to the existing fixture. TestWithParam as second base would bring in
// ::testing::Test twice.
class AwkwardValue : public HashToolTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AwkwardValue, IsHashedUnchanged) {
    const QString value = QString::fromUtf8(GetParam());
    const QString hash = capture.runHashTool(value);
    // The tool must receive Windows-1252 bytes, not UTF-8: the euro sign counts as the single byte
    // 0x80 instead of three bytes. Values such as "--help" must be hashed like any other secret
    // and not be taken for options.
    EXPECT_TRUE(verifies(hash, Windows1252::encode(value))) << hash.toStdString();
    EXPECT_TRUE(tmp.captureFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Values, AwkwardValue,
                         ::testing::Values("12 34", "a\"b", "a&b", "a^b", "50%", "a>b",
                                           "line1\nline2", "line1\r\nline2", " blanks around ",
                                           "all \" & ^ % > < | ; ` $(x) 'q' \\ *", "--help", "-",
                                           "äÖß€", ""));

TEST_F(HashToolTest, CharacterOutsideWindows1252IsHashedAsQuestionMark) {
    const QString hash = capture.runHashTool(QStringLiteral("ab\u0142"));
    EXPECT_TRUE(verifies(hash, "ab?"));
}

TEST_F(HashToolTest, MissingToolGivesEmptyTextAndLogEntries) {
    QTemporaryDir emptyFolder;
    const CommandCapture nowhere(emptyFolder.path(), runner, log);
    EXPECT_EQ(nowhere.runHashTool(QStringLiteral("1234")), "");
    // One run leaves two entries: the failed start and, as a consequence, the missing hash.
    // Neither may quote the secret.
    EXPECT_TRUE(logText().contains(QStringLiteral("could not be started")))
        << logText().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("printed no hash")));
    EXPECT_FALSE(logText().contains(QStringLiteral("1234")));
    EXPECT_TRUE(tmp.captureFiles().isEmpty());
}

struct FakeTool {
    const char* name;
    const char* script;    // body of a stand-in bCryptHash
    const char* expected;  // what runHashTool returns
    const char* logged;    // part of the log entry, or "" for none
};

// gtest finds this function by argument-dependent lookup and uses it in its messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const FakeTool& tool, std::ostream* os) {
    *os << tool.name;
}

class FakeHashTool : public HashToolTest, public ::testing::WithParamInterface<FakeTool> {
protected:
    // Writes body as an executable shell script under the tool's name, so a CommandCapture given
    // this folder starts it in place of the real program. The return type must stay void, because
    // ASSERT_TRUE returns without a value.
    void install(const char* body) {
        const QString tool = folder.path() + "/bCryptHash";
        QFile file(tool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("#!/bin/sh\n") + body + "\n");
        // Closing writes out the buffered text and must come before the run: Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        ASSERT_TRUE(QFile::setPermissions(
            tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    }
    QTemporaryDir folder;
};

TEST_P(FakeHashTool, OutputIsCleanedAndFailuresLogged) {
    install(GetParam().script);
    // The limit of 2000 ms keeps the NeverEnds row short and appears in the log text that row
    // expects, so both must change together.
    const CommandCapture fake(folder.path(), runner, log, 2000);
    EXPECT_EQ(fake.runHashTool(QStringLiteral("1234")), QString::fromUtf8(GetParam().expected));
    const QString logged = QString::fromUtf8(GetParam().logged);
    // Every text contains the empty one, so rows without an expected entry need the stricter check
    // that the log is empty.
    if (logged.isEmpty()) {
        EXPECT_EQ(temp.logContent(), "");
    } else {
        EXPECT_TRUE(logText().contains(logged)) << logText().toStdString();
    }
    EXPECT_FALSE(logText().contains(QStringLiteral("1234")));
    EXPECT_TRUE(tmp.captureFiles().isEmpty());
}

// The doubled backslashes leave the escapes for the shell's printf: \344 and \200 are the bytes
// 0xE4 and 0x80, which Windows-1252 decodes to ä and €. In SecretNeverAnArgument, $# counts the
// script's arguments, and 0 proves the secret is not among them. With exec, sleep replaces the
// shell, so the process the runner started is the one that has to be ended. Exit code 3 is logged,
// yet the printed text is still returned.
INSTANTIATE_TEST_SUITE_P(
    Tools, FakeHashTool,
    ::testing::Values(
        FakeTool{"HashAndLineBreak", "printf 'HASH\\r\\n'", "HASH", ""},
        FakeTool{"BlanksAround", "printf '   HASH  \\n'", "HASH", ""},
        FakeTool{"TwoLinesJoined", "printf 'AB\\r\\nCD\\r\\n'", "ABCD", ""},
        FakeTool{"TwoUnixLinesJoined", "printf 'AB\\nCD\\n'", "ABCD", ""},
        FakeTool{"Windows1252Output", "printf 'H\\344\\200'", "H\u00e4\u20ac", ""},
        FakeTool{"SecretNeverAnArgument", "cat >/dev/null; printf '%s args' \"$#\"", "0 args", ""},
        FakeTool{"SecretOnStandardInput", "cat", "1234", ""},
        FakeTool{"ExitCodeIsNotExamined", "printf 'HASH'; exit 3", "HASH", "exit code 3"},
        FakeTool{"FailsSilently", "exit 1", "", "printed no hash"},
        FakeTool{"OnlyStandardError", "echo oops >&2", "", "printed no hash"},
        FakeTool{"NeverEnds", "exec sleep 30", "", "did not end within 2000 ms"},
        FakeTool{"IgnoresItsInput", "printf 'HASH'", "HASH", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HashToolTest, NoCaptureFileGivesEmptyTextAndLogEntry) {
    // A regular file as temporary folder: nothing can be created in it, also not by root.
    QFile notAFolder(tmp.path() + "/file");
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    qputenv("TMPDIR", notAFolder.fileName().toUtf8());
    // Confirms that the changed TMPDIR takes effect before the run relies on it.
    ASSERT_EQ(service::tempFile(), "");
    EXPECT_EQ(capture.runHashTool(QStringLiteral("1234")), "");
    EXPECT_TRUE(logText().contains(QStringLiteral("no capture file"))) << logText().toStdString();
}

TEST_F(HashToolTest, ShellRunReturnsAllStandardOutputAndRemovesTheCaptureFile) {
    // The arguments form a list, so the blank and the quotation marks reach printf unaltered, and
    // printf itself expands \r\n. Unlike runHashTool, runHidden must keep that line break in its
    // result.
    const QString output = capture.runHidden(
        {QStringLiteral("/bin/printf"),
         {QStringLiteral("%s|%s\\r\\n"), QStringLiteral("a b"), QStringLiteral("\"c\"")},
         {}});
    EXPECT_EQ(output, "a b|\"c\"\r\n");
    EXPECT_TRUE(tmp.captureFiles().isEmpty());
}

TEST(tempFile, GivesTwoDifferentEmptyPrivateFiles) {
    ScopedTempFolder tmp;
    const QString first = service::tempFile();
    const QString second = service::tempFile();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath(), QFileInfo(tmp.path()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("Ven"))) << path.toStdString();
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".tmp")));
        EXPECT_TRUE(info.isFile());
        EXPECT_EQ(info.size(), 0);
        // Octal 0600 lets only the owner read and write the file that receives a program's output.
        EXPECT_EQ(FileMode(path), 0600);
    }
}

TEST(tempFile, GivesEmptyTextWhenNoFileCanBeMade) {
    QTemporaryDir dir;
    EXPECT_EQ(service::tempFileIn(dir.path() + "/missing"), "");
}

// The tool itself, for manual use and for input it cannot hash.
class HashToolProgram : public ::testing::Test {
protected:
    // Each call points output at a new file, so printed() shows the latest run only; a test with
    // two runs has to read the first result before starting the second.
    platform::ProcessResult run(const QStringList& arguments, const QByteArray& input) {
        output = service::tempFile();
        return runner.run({kProgramDir + "/bCryptHash", arguments, input, output, 15000});
    }
    // A file that cannot be opened also reads as empty, so the tests that expect no output check
    // the exit code as well.
    QByteArray printed() const {
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void TearDown() override { QFile::remove(output); }

    ScopedTempFolder tmp;
    platform::PosixProcessRunner runner;
    QString output;
};

TEST_F(HashToolProgram, HashesItsOneArgumentForManualUse) {
    // The input differs from the argument, so the verification below shows which of the two was
    // hashed.
    const auto result = run({QStringLiteral("by hand")}, "ignored");
    EXPECT_EQ(result.exitCode, 0);
    const QByteArray line = printed();
    // Must hold before chopped(1), which would otherwise cut off the last character of the hash.
    ASSERT_TRUE(line.endsWith('\n'));
    EXPECT_TRUE(verifies(QString::fromLatin1(line.chopped(1)), "by hand"));
}

TEST_F(HashToolProgram, RefusesMoreThanOneArgument) {
    EXPECT_EQ(run({QStringLiteral("a"), QStringLiteral("b")}, {}).exitCode, 2);
    EXPECT_EQ(printed(), "");
}

struct ToolOption {
    const char* name;
    QStringList arguments;
    int exitCode;
    // Owns its text because the Version row assembles it at run time; a const char* into that
    // temporary would dangle.
    std::string printedStart;  // start of standard output
};

void PrintTo(const ToolOption& option, std::ostream* os) {
    *os << option.name;
}

class HashToolOption : public HashToolProgram, public ::testing::WithParamInterface<ToolOption> {};

TEST_P(HashToolOption, IsAnsweredAsDebiansToolsDo) {
    EXPECT_EQ(run(GetParam().arguments, "secret").exitCode, GetParam().exitCode);
    EXPECT_TRUE(printed().startsWith(GetParam().printedStart.c_str())) << printed().toStdString();
}

// An unknown argument with a leading dash ends with exit code 2 instead of being hashed, so a
// mistyped option does not pass for a secret.
INSTANTIATE_TEST_SUITE_P(
    Options, HashToolOption,
    ::testing::Values(
        ToolOption{"Help", {QStringLiteral("--help")}, 0, "usage: bCryptHash [secret]"},
        ToolOption{"Version",
                   {QStringLiteral("--version")},
                   0,
                   std::string("bCryptHash ") + Version::text + "\nCopyright"},
        ToolOption{"UnknownOptionIsNoSecret", {QStringLiteral("--bogus")}, 2, ""},
        ToolOption{"DashAloneIsNoSecret", {QStringLiteral("-x")}, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// After "--" nothing counts as an option, so "--help" is hashed. With no argument behind it, the
// secret comes from standard input, as in a call without arguments.
TEST_F(HashToolProgram, SecretThatLooksLikeAnOptionFollowsDoubleDash) {
    EXPECT_EQ(run({QStringLiteral("--"), QStringLiteral("--help")}, {}).exitCode, 0);
    EXPECT_TRUE(verifies(QString::fromLatin1(printed().trimmed()), "--help"));
    EXPECT_EQ(run({QStringLiteral("--")}, "from stdin").exitCode, 0);
    EXPECT_TRUE(verifies(QString::fromLatin1(printed().trimmed()), "from stdin"));
}

TEST_F(HashToolProgram, RefusesANulByteInsteadOfHashingPartOfTheSecret) {
    // The explicit length keeps all five bytes; without it the QByteArray would end at the NUL.
    // crypt reads its secret as a C string and would likewise hash only "ab", so the tool has to
    // refuse such input.
    EXPECT_EQ(run({}, QByteArray("ab\0cd", 5)).exitCode, 2);
    EXPECT_EQ(printed(), "");
}

}  // namespace
