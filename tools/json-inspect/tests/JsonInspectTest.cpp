#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "generated/Version.h"

namespace {

struct InspectRun {
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
};

InspectRun runInspect(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(JSON_INSPECT_BINARY, arguments);
    process.write(input);
    process.closeWriteChannel();
    InspectRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "json-inspect did not finish normally";
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.exitCode = process.exitCode();
    return run;
}

QString dataFile(const char* name) {
    return QString(JSON_INSPECT_DATA) + "/" + name;
}

struct InspectCase {
    const char* name;
    const char* file;
    const char* expectedOut;  // UTF-8
    int exitCode;
};

void PrintTo(const InspectCase& c, std::ostream* os) {
    *os << c.file;
}

class JsonInspect : public testing::TestWithParam<InspectCase> {};

TEST_P(JsonInspect, WritesTreeAndErrorsOfFile) {
    const InspectRun run = runInspect({dataFile(GetParam().file)});
    EXPECT_EQ(run.out.toStdString(), std::string(GetParam().expectedOut));
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, JsonInspect,
    testing::Values(
        InspectCase{"CardInfoInWindows1252", "card-info.json",
                    "{\"status\":\"ok\",\"message\":\"Gutschein g\\u00FCltig\",\"code\":\"ok\","
                    "\"data\":{\"card\":\"4711000012345678\",\"balance\":25.5,"
                    "\"currency\":\"\\u20AC\",\"is_vario\":1,\"is_test\":\"false\","
                    "\"shop\":\"B\\u00E4ckerei Stra\\u00DFe 5\\/7\"}}\n",
                    0},
        InspectCase{"ErrorLinesKeepCarriageReturns", "broken.json",
                    "{\"status\":\"ok\",\"message\":false,\"tru,//Fehlerdata\":[1,]}\n"
                    "--- parse errors ---\n"
                    "Invalid Boolean at position 26 : tru, // Fehler\n \"data\":[1,2\r\n"
                    "Missing ']':  Fehler\n \"data\":[1,2\r\n"
                    "Missing '}':  Fehler\n \"data\":[1,2\r\n",
                    1},
        InspectCase{"UndefinedBytesAsControlCharacters", "undefined-bytes.json",
                    "[\"\\u0081\\u008D\\u008F\\u0090\\u009D\\u20AC\\u0178\"]\n", 0},
        InspectCase{"KeysStayUnescapedInUtf8", "umlaut-key.json",
                    "{\"K\xC3\xBCrzel\":\"\\u00C4\"}\n", 0},
        InspectCase{"EmptyFileIsInvalidJson", "empty.json", "\n--- parse errors ---\nInvalid JSON",
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonInspectInput, ReadsStandardInputWithoutArgument) {
    QFile file(dataFile("card-info.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const InspectRun fromStdin = runInspect({}, file.readAll());
    const InspectRun fromFile = runInspect({dataFile("card-info.json")});
    EXPECT_EQ(fromStdin.exitCode, 0);
    EXPECT_FALSE(fromStdin.out.isEmpty());
    EXPECT_EQ(fromStdin.out, fromFile.out);
}

TEST(JsonInspectInput, MissingFileFailsWithMessage) {
    const InspectRun run = runInspect({dataFile("no-such-file.json")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("no-such-file.json"));
}

TEST(JsonInspectInput, MoreThanOneArgumentShowsUsage) {
    const InspectRun run = runInspect({"a", "b"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith("usage: json-inspect"));
}

struct OptionCase {
    const char* name;
    const char* argument;
    int exitCode;
    QByteArray outStart;
    QByteArray errStart;
};

void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonInspectOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(JsonInspectOption, IsAnsweredAsDebiansToolsDo) {
    const InspectRun run = runInspect({GetParam().argument}, "{}");
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.out.startsWith(GetParam().outStart)) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(GetParam().errStart)) << run.err.toStdString();
    if (GetParam().outStart.isEmpty()) {
        EXPECT_TRUE(run.out.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, JsonInspectOption,
    ::testing::Values(
        OptionCase{"Help", "--help", 0, "usage: json-inspect [file]\n", ""},
        OptionCase{"Version", "--version", 0,
                   QByteArray("json-inspect ") + Version::text + "\nCopyright (C) ", ""},
        OptionCase{"UnknownOption", "--bogus", 2, "", "json-inspect: unknown option --bogus\n"},
        OptionCase{"ShortUnknownOption", "-x", 2, "", "json-inspect: unknown option -x\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonInspectInput, HelpNamesBothStandardOptions) {
    const InspectRun run = runInspect({"--help"});
    EXPECT_TRUE(run.out.contains("\n  --help ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("\n  --version ")) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
}

}  // namespace
