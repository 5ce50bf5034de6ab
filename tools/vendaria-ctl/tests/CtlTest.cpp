// vendaria-ctl: argument checks, and the real binary against the simulator.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <chrono>
#include <iostream>

#include <chrono>

#include "generated/Version.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/QtSerialPort.h"
#include "receipts/ReceiptMarkup.h"
#include "receipts/ServiceReceiptPrinter.h"
#include "service/ServiceStack.h"
#include "service/tests/ServiceTestSupport.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "support/ApiTestProfile.h"
#include "support/FileModes.h"
#include "support/SimulatorFixture.h"
#include "support/linux/FileOverride.h"
#include "support/linux/PseudoTerminal.h"
#include "transport/JsonReader.h"
#include "transport/Windows1252.h"
#include "vendaria-ctl/CtlCommand.h"

namespace {

namespace Key = settings::Key;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// ---- arguments ----

TEST(CtlArgumentsTest, AcceptsEachCommandWithItsArguments) {
    using Kind = ctl::Command::Kind;
    const struct {
        QStringList args;
        Kind kind;
        const char* argument;
        const char* amount;
        bool secret;
    } cases[] = {
        {{q("register"), q("1147110815")}, Kind::Register, "1147110815", "0", true},
        {{q("check")}, Kind::Check, "", "0", false},
        {{q("ping")}, Kind::Ping, "", "0", false},
        {{q("card-info"), q("1000000000000001")}, Kind::CardInfo, "1000000000000001", "0", false},
        {{q("activate"), q("1000000000000001")}, Kind::Activate, "1000000000000001", "0", true},
        {{q("activate"), q("1000000000000003"), q("7,5")},
         Kind::Activate,
         "1000000000000003",
         "7.5",
         true},
        {{q("redeem"), q("1000000000000002"), q("-2.25")},
         Kind::Redeem,
         "1000000000000002",
         "-2.25",
         true},
        // Exact, also where a binary fraction is not.
        {{q("redeem"), q("1000000000000002"), q("0,10")},
         Kind::Redeem,
         "1000000000000002",
         "0.1",
         true},
        {{q("commit"), q("17")}, Kind::Commit, "17", "0", false},
    };
    for (const auto& c : cases) {
        const auto command = ctl::parseCommand(c.args);
        ASSERT_TRUE(command.has_value()) << c.args.join(u' ').toStdString();
        EXPECT_EQ(command->kind, c.kind);
        EXPECT_EQ(command->argument, q(c.argument));
        EXPECT_EQ(command->amount.toString(), q(c.amount));
        EXPECT_EQ(command->needsSecret(), c.secret);
    }
}

TEST(CtlArgumentsTest, RejectsWrongCountsUnknownVerbsAndBadAmounts) {
    const QList<QStringList> cases = {
        {},
        {q("register")},
        {q("register"), q("1147110815"), q("Gutschein24")},  // no secret on the command line
        {q("check"), q("x")},
        {q("redeem"), q("1000000000000002")},
        {q("redeem"), q("1000000000000002"), q("2.5.1")},
        {q("activate"), q("1000000000000003"), q("1e3")},
        {q("activate"), q("1000000000000003"), q("")},
        {q("sell"), q("1")},
        {q("receipt")},
        {q("receipt"), q("--output"), q("beleg.pdf")},
        {q("receipt"), q("17"), q("--text")},  // text only into a file
        {q("receipt"), q("17"), q("--output")},
        {q("receipt"), q("17"), q("--output"), q("")},
        {q("receipt"), q("17"), q("--output"), q("a.pdf"), q("--output"), q("b.pdf")},
        {q("receipt"), q("17"), q("--output"), q("a.txt"), q("--text"), q("--text")},
        {q("receipt"), q("17"), q("18")},
        {q("receipt"), q("17"), q("--pdf")},
    };
    for (const QStringList& args : cases) {
        EXPECT_FALSE(ctl::parseCommand(args).has_value()) << args.join(u' ').toStdString();
    }
}

TEST(CtlArgumentsTest, DoctorTakesNoArguments) {
    EXPECT_TRUE(ctl::isDoctor({q("doctor")}));
    EXPECT_FALSE(ctl::isDoctor({q("doctor"), q("--all")}));
    EXPECT_FALSE(ctl::isDoctor({q("check")}));
    EXPECT_FALSE(ctl::isDoctor({}));
    EXPECT_TRUE(ctl::usage().contains(QStringLiteral("\n  doctor ")));
}

TEST(CtlArgumentsTest, AcceptsAReceiptWithItsOptionsInAnyOrder) {
    const struct {
        QStringList args;
        const char* outputFile;
        bool text;
    } cases[] = {
        {{q("receipt"), q("17")}, "", false},
        {{q("receipt"), q("17"), q("--output"), q("beleg.pdf")}, "beleg.pdf", false},
        {{q("receipt"), q("17"), q("--output"), q("bon.txt"), q("--text")}, "bon.txt", true},
        {{q("receipt"), q("17"), q("--text"), q("--output"), q("bon.txt")}, "bon.txt", true},
    };
    for (const auto& c : cases) {
        const auto command = ctl::parseCommand(c.args);
        ASSERT_TRUE(command.has_value()) << c.args.join(u' ').toStdString();
        EXPECT_EQ(command->kind, ctl::Command::Kind::Receipt);
        EXPECT_EQ(command->argument, q("17"));
        EXPECT_EQ(command->outputFile, q(c.outputFile));
        EXPECT_EQ(command->markedUpText, c.text);
        EXPECT_FALSE(command->needsSecret());
    }
}

// ---- the binary against the simulator ----

struct CtlRun {
    int exitCode = -1;
    QString out;
    QString err;
    JsonObject answer;
};

class CtlRunTest : public testsupport::SimulatorFixture {
protected:
    void SetUp() override {
        SimulatorFixture::SetUp();
        m_profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
    }

    // childSetup runs in the child before the tool starts.
    CtlRun ctl(const QStringList& args, const QByteArray& input = {},
               const std::function<void()>& childSetup = {}) const {
        QProcess process;
        if (childSetup) {
            process.setChildProcessModifier(childSetup);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& pair : m_profile.environment()) {
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        }
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VENDARIA_CTL), args);
        process.write(input);
        process.closeWriteChannel();
        CtlRun run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        std::cerr << "vendaria-ctl " << args.join(u' ').toStdString() << " -> " << run.exitCode
                  << "\n"
                  << run.out.toStdString() << run.err.toStdString();
        const JsonValue parsed = JSON::parseJson(run.out);
        if (const JsonObject* object = parsed.asObject()) {
            run.answer = *object;
        }
        return run;
    }

    static QString status(const CtlRun& run) {
        return run.answer.value(QStringLiteral("status")).toText();
    }
    static QString data(const CtlRun& run, const char* member) {
        const JsonObject* d = run.answer.value(QStringLiteral("data")).asObject();
        return d ? d->value(q(member)).toText() : QString();
    }
    // Every session the tool opened is closed again.
    void expectNoOpenSession() const { EXPECT_TRUE(simulator().openSessions().empty()); }

    apitest::Profile m_profile{platform::SettingsLocations::fromEnvironment().machineIdFile};
};

// "Max core file size" of a running process, soft and hard, as the kernel shows them.
QStringList coreLimitsOf(qint64 pid) {
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromLatin1(limits.readAll());
    const qsizetype at = text.indexOf(QStringLiteral("Max core file size"));
    if (at < 0) {
        return {};
    }
    return text.mid(at + 18, text.indexOf(u'\n', at) - at - 18)
        .split(u' ', Qt::SkipEmptyParts)
        .mid(0, 2);
}

// Started with core dumps on, the tool switches them off before it reads the portal password.
TEST_F(CtlRunTest, SwitchesCoreDumpsOffBeforeReadingASecret) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : m_profile.environment()) {
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    process.setProcessEnvironment(env);
    process.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_CORE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_CORE, &limit);
    });
    process.start(QStringLiteral(VENDARIA_CTL), {q("register"), q(sim::DemoData::deviceCode)});
    ASSERT_TRUE(process.waitForStarted());
    const QStringList off = {QStringLiteral("0"), QStringLiteral("0")};
    QStringList seen = coreLimitsOf(process.processId());
    for (int i = 0; i < 200 && seen != off && process.state() == QProcess::Running; ++i) {
        QThread::msleep(50);
        seen = coreLimitsOf(process.processId());
    }
    process.kill();
    process.waitForFinished();
    EXPECT_EQ(seen, off) << "core limit while waiting for the password: "
                         << seen.join(u' ').toStdString();
}

TEST_F(CtlRunTest, RegisterReadsThePasswordFromStdinAndStoresTheToken) {
    m_profile.settings().remove(Key::token);
    const CtlRun run = ctl({q("register"), q(sim::DemoData::deviceCode)},
                           QByteArray(sim::DemoData::portalPassword) + "\n");

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(status(run), QStringLiteral("ok"));
    const QString token = m_profile.settings().read(Key::token);
    EXPECT_FALSE(token.isEmpty());
    // The issued device token is not printed.
    EXPECT_FALSE(run.out.contains(token));
    EXPECT_EQ(data(run, "token"), QStringLiteral("*****"));
    const auto enrol = journalFor("devices/register");
    ASSERT_EQ(enrol.size(), 1u);
    EXPECT_EQ(*enrol.front().param("company_pin"), sim::DemoData::portalPassword);
}

TEST_F(CtlRunTest, RefusedRegistrationShowsTheBoxOnStderrAndFails) {
    const CtlRun run = ctl({q("register"), q(sim::DemoData::deviceCode)}, "falsch\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(status(run), QStringLiteral("ERROR"));
    EXPECT_EQ(run.err.trimmed(),
              QStringLiteral("Es ist ein Fehler beim Vendaria Dienst aufgetreten: "
                             "Die Gerätekennung oder das Portal-Kennwort ist nicht korrekt."));
    EXPECT_EQ(m_profile.settings().read(Key::system), QString());
}

TEST_F(CtlRunTest, CheckReportsTheNoticeAndSucceeds) {
    EXPECT_EQ(ctl({q("check")}).exitCode, 0);
    simulator().setDeviceCheck(demoDeviceToken().toStdString(), "update", "Bitte aktualisieren");
    const CtlRun run = ctl({q("check")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("Hinweis: Bitte aktualisieren"));
    EXPECT_TRUE(journalFor("sessions").empty());
}

TEST_F(CtlRunTest, CheckWithoutDeviceTokenFailsWithoutARequest) {
    m_profile.settings().remove(Key::token);
    const CtlRun run = ctl({q("check")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(status(run), QStringLiteral("error"));
    EXPECT_EQ(simulator().journalSize(), 0u);
}

// A till user's first command finds the machine's enrolment, as the terminal's start does.
TEST_F(CtlRunTest, ANewUserGetsTheMachinesEnrolment) {
    using MachineSettings::Scope;
    const auto& where = m_profile.locations();
    MachineSettings::writeValue(where, Scope::LocalMachine, settings::kMachineSection, Key::system,
                                QStringLiteral("11"));
    MachineSettings::writeValue(where, Scope::LocalMachine, settings::kMachineSection, Key::token,
                                demoDeviceToken());
    m_profile.settings().remove(Key::token);
    m_profile.settings().remove(Key::system);

    const CtlRun run = ctl({q("check")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(m_profile.settings().read(Key::token), demoDeviceToken());
    EXPECT_EQ(m_profile.settings().read(Key::system), QStringLiteral("11"));
    EXPECT_EQ(journalFor("devices/me").size(), 1u);
}

// Root's powers over files that a till user lacks, taken out of the bounding set so that the
// tool, though started as root, meets the permissions a till user meets.
void runWithoutFileOverride() {
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
}

// Who signs off: root, a till user (in the enrolment's group, may read it), or an outsider
// (neither its owner nor in its group: may not even read it).
enum class Signer { Administrator, TillUser, Outsider };

struct SignOffCase {
    const char* name;
    Signer signer;
    int exitCode;
    const char* message;  // the start of the answer's message
    const char* says;     // a part of it
};

void PrintTo(const SignOffCase& c, std::ostream* out) {
    *out << c.name;
}

class CtlSignOffTest : public CtlRunTest, public ::testing::WithParamInterface<SignOffCase> {};

// The machine-wide enrolment as the package leaves it: owned by another user, readable by
// the group (the test runs as root; "nobody" stands in for root as the owner).
TEST_P(CtlSignOffTest, DeletesTheMachineWideEnrolmentOnlyWithTheRightToDoSo) {
    using MachineSettings::Scope;
    const SignOffCase& c = GetParam();
    const auto& where = m_profile.locations();
    MachineSettings::writeValue(where, Scope::LocalMachine, settings::kMachineSection, Key::token,
                                demoDeviceToken());
    const QString file = MachineSettings::storeFile(where, Scope::LocalMachine);
    for (const QString& path : {QFileInfo(file).absolutePath(), file}) {
        ASSERT_TRUE(c.signer == Signer::Outsider ? testsupport::giveToOutsiders(path)
                                                 : testsupport::giveToAnotherOwner(path))
            << path.toStdString();
    }

    const bool withoutRootsRights = c.signer != Signer::Administrator;
    const CtlRun run =
        ctl({q("signoff")}, {}, withoutRootsRights ? &runWithoutFileOverride : nullptr);

    EXPECT_EQ(run.exitCode, c.exitCode);
    const QString message = run.answer.value(q("message")).toText();
    EXPECT_TRUE(message.startsWith(q(c.message))) << run.out.toStdString();
    EXPECT_TRUE(message.contains(q(c.says))) << run.out.toStdString();
    EXPECT_EQ(MachineSettings::hasValues(where, Scope::LocalMachine, settings::kMachineSection),
              withoutRootsRights);
    EXPECT_EQ(m_profile.settings().read(Key::token), QString()) << "the caller's own copy goes";
    EXPECT_EQ(run.err.contains(q("Gerät abmelden: ")), withoutRootsRights);
    EXPECT_EQ(run.err.contains(q("sudo vendaria-ctl signoff")), withoutRootsRights);
    EXPECT_EQ(simulator().journalSize(), 0u) << "the sign-off makes no service call";
}

INSTANTIATE_TEST_SUITE_P(
    Rights, CtlSignOffTest,
    ::testing::Values(SignOffCase{"Administrator", Signer::Administrator, 0,
                                  "Das Gerät wurde vom Vendaria System abgemeldet.", ""},
                      SignOffCase{"TillUser", Signer::TillUser, 1,
                                  "Ihre Anmeldedaten für dieses Gerät wurden entfernt.",
                                  "Bis dahin übernimmt der nächste Start"},
                      SignOffCase{"Outsider", Signer::Outsider, 1,
                                  "Ihre Anmeldedaten für dieses Gerät wurden entfernt.",
                                  "konnte weder gelesen noch entfernt werden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CtlArgumentsTest, SignOffTakesNoArguments) {
    EXPECT_TRUE(ctl::isSignOff({q("signoff")}));
    EXPECT_FALSE(ctl::isSignOff({q("signoff"), q("now")}));
    EXPECT_FALSE(ctl::parseCommand({q("signoff")}).has_value());
}

TEST_F(CtlRunTest, PingOpensPingsAndClosesTheSession) {
    const CtlRun run = ctl({q("ping")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(testsupport::methodsAndResources(journal()),
              (std::vector<std::string>{"POST sessions", "GET sessions", "DELETE sessions"}));
    expectNoOpenSession();
}

TEST_F(CtlRunTest, SellCommitAndRedeemACard) {
    const CtlRun info = ctl({q("card-info"), q(sim::DemoData::fixedInactive)});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_EQ(data(info, "state"), QStringLiteral("inactive"));
    expectNoOpenSession();

    const CtlRun sale = ctl({q("activate"), q(sim::DemoData::fixedInactive)}, "1234\n");
    ASSERT_EQ(sale.exitCode, 0) << sale.err.toStdString();
    const QString id = data(sale, "id");
    ASSERT_FALSE(id.isEmpty());

    const CtlRun commit = ctl({q("commit"), id});
    EXPECT_EQ(commit.exitCode, 0) << commit.err.toStdString();
    EXPECT_FALSE(data(commit, "code").isEmpty());
    EXPECT_EQ(journalFor("transactions/" + id.toStdString()).back().paramNames(),
              (std::vector<std::string>{"state", "token"}));

    const CtlRun redeem = ctl({q("redeem"), q(sim::DemoData::fixedInactive), q("2,5")}, "1234\n");
    EXPECT_EQ(redeem.exitCode, 0) << redeem.err.toStdString();
    const auto redeems =
        journalFor(std::string("cards/") + sim::DemoData::fixedInactive + "/redeem");
    ASSERT_EQ(redeems.size(), 1u);
    EXPECT_EQ(*redeems.front().param("amount"), "2.5");
    EXPECT_TRUE(sim::bcryptVerify("1234", *redeems.front().param("user")));
    expectNoOpenSession();
}

// Sales and redemptions from the command line follow the terminal's booking rules: a booking
// they refuse is answered by the tool and never reaches the service.
struct CtlBookingCase {
    const char* name;
    QStringList args;
    const char* employeeCode;
    const char* message;  // start of the tool's message
};

void PrintTo(const CtlBookingCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlBookingRule : public CtlRunTest, public ::testing::WithParamInterface<CtlBookingCase> {};

TEST_P(CtlBookingRule, RefusesWithoutBooking) {
    const CtlBookingCase& c = GetParam();
    const CtlRun run = ctl(c.args, QByteArray(c.employeeCode) + "\n");
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_EQ(status(run), QStringLiteral("error"));
    EXPECT_TRUE(run.answer.value(QStringLiteral("message")).toText().startsWith(q(c.message)))
        << run.out.toStdString();
    const std::string card = c.args.at(1).toStdString();
    EXPECT_TRUE(journalFor("cards/" + card + "/activate").empty());
    EXPECT_TRUE(journalFor("cards/" + card + "/redeem").empty());
    expectNoOpenSession();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CtlBookingRule,
    ::testing::Values(CtlBookingCase{"SellingAnActiveCard",
                                     {q("activate"), q(sim::DemoData::fixedActive)},
                                     "1234",
                                     "Die Karte ist bereits verkauft"},
                      CtlBookingCase{"RedeemingAnInactiveCard",
                                     {q("redeem"), q(sim::DemoData::variableInactive), q("5")},
                                     "1234",
                                     "Die Karte ist noch nicht verkauft"},
                      CtlBookingCase{"SellingAStaffCard",
                                     {q("activate"), q(sim::DemoData::staffInactive)},
                                     "1234",
                                     "Diese Karte wird an der Kasse nicht verkauft"},
                      CtlBookingCase{"RedeemingZero",
                                     {q("redeem"), q(sim::DemoData::variableActive), q("0,00")},
                                     "1234",
                                     "Bitte geben Sie den Einlöse-Betrag ein."},
                      CtlBookingCase{"AShortEmployeeCode",
                                     {q("activate"), q(sim::DemoData::fixedInactive)},
                                     "123",
                                     "Ihr Mitarbeiterkennwort ist unvollständig"},
                      CtlBookingCase{"AnIncompleteCardNumber",
                                     {q("activate"), q("100000000000001")},
                                     "1234",
                                     "Die Gutscheinnummer wurde nicht vollständig eingegeben."},
                      CtlBookingCase{"ABlockedCard",
                                     {q("redeem"), q(sim::DemoData::blocked), q("5")},
                                     "1234",
                                     "Die eingegeben Kartennummer ist ungültig"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CtlRunTest, AVariableSaleSendsItsAmountExactly) {
    const CtlRun sale =
        ctl({q("activate"), q(sim::DemoData::variableInactive), q("0,10")}, "1234\n");
    ASSERT_EQ(sale.exitCode, 0) << sale.out.toStdString();
    const auto sent =
        journalFor(std::string("cards/") + sim::DemoData::variableInactive + "/activate");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(*sent.front().param("varioamount"), "0.1");
}

// ---- receipts ----

class CtlReceiptTest : public CtlRunTest {
protected:
    // Sells the fixed demo voucher and commits the booking with the tool; its transaction id.
    QString committedSale() {
        const QString id = reservedSale();
        EXPECT_EQ(ctl({q("commit"), id}).exitCode, 0);
        simulator().clearJournal();
        return id;
    }
    QString reservedSale() {
        const CtlRun sale = ctl({q("activate"), q(sim::DemoData::fixedInactive)}, "1234\n");
        EXPECT_EQ(sale.exitCode, 0) << sale.err.toStdString();
        return data(sale, "id");
    }
    QByteArray served(const QString& id, bool text) const {
        return QByteArray::fromStdString(text ? simulator().receiptText(id.toLongLong())
                                              : simulator().receiptPdf(id.toLongLong()));
    }
    static QByteArray contentOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString outputFile(const char* name) const {
        return m_profile.root() + QLatin1Char('/') + q(name);
    }
};

TEST_F(CtlReceiptTest, SavesThePdfAsTheServiceDeliversIt) {
    const QString id = committedSale();
    const QString file = outputFile("beleg.pdf");
    const CtlRun run = ctl({q("receipt"), id, q("--output"), file});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(status(run), QStringLiteral("ok"));
    EXPECT_EQ(run.answer.value(QStringLiteral("message")).toText(),
              QStringLiteral("Der Beleg wurde in %1 gespeichert.").arg(file));
    ASSERT_TRUE(served(id, false).startsWith("%PDF-"));
    EXPECT_EQ(contentOf(file), served(id, false));
    const auto print = journalFor("transactions/" + id.toStdString() + "/print");
    ASSERT_EQ(print.size(), 1u);
    EXPECT_EQ(print[0].paramNames(), std::vector<std::string>{"token"});
    // The session token of the receipt address is never shown.
    EXPECT_FALSE(run.out.contains(q(print[0].param("token")->c_str())));
    EXPECT_FALSE(run.err.contains(q(print[0].param("token")->c_str())));
    expectNoOpenSession();
}

// A receipt file is for its owner only, whatever the umask, also when it replaces a file
// that others could read.
TEST_F(CtlReceiptTest, TheSavedFileIsReadableByItsOwnerOnly) {
    const QString id = committedSale();
    const mode_t umaskBefore = ::umask(022);
    const QString fresh = outputFile("beleg.pdf");
    const QString replaced = outputFile("bon.txt");
    writeFile(replaced, "alt");
    ASSERT_TRUE(QFile::setPermissions(replaced, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
    const CtlRun pdf = ctl({q("receipt"), id, q("--output"), fresh});
    const CtlRun text = ctl({q("receipt"), id, q("--output"), replaced, q("--text")});
    ::umask(umaskBefore);

    EXPECT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(FileMode(fresh), 0600);
    EXPECT_EQ(FileMode(replaced), 0600);
    EXPECT_EQ(FileContent(replaced), served(id, true));
}

TEST_F(CtlReceiptTest, SavesTheMarkedUpTextWithText) {
    const QString id = committedSale();
    const QString file = outputFile("bon.txt");
    const CtlRun run = ctl({q("receipt"), id, q("--output"), file, q("--text")});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(contentOf(file), served(id, true));
    EXPECT_TRUE(contentOf(file).contains("**Verkauf**"));
    const auto print = journalFor("transactions/" + id.toStdString() + "/print");
    ASSERT_EQ(print.size(), 1u);
    EXPECT_EQ(*print[0].param("type"), "text");
}

TEST_F(CtlReceiptTest, ABookingThatIsNotCommittedHasNoReceipt) {
    const QString id = reservedSale();
    const QString file = outputFile("beleg.pdf");
    const CtlRun run = ctl({q("receipt"), id, q("--output"), file});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(status(run), QStringLiteral("error"));
    EXPECT_EQ(run.answer.value(QStringLiteral("message")).toText(),
              QStringLiteral("Der Vendaria Dienst liefert den Beleg nicht: Der Beleg ist erst "
                             "nach Abschluss der Buchung verfügbar."));
    EXPECT_FALSE(QFile::exists(file));
    expectNoOpenSession();
}

TEST_F(CtlReceiptTest, PrintsOnTheSerialPrinterOfTheSetting) {
    testsupport::PseudoTerminal line{testsupport::PseudoTerminal::Master::Read};
    ASSERT_TRUE(line.isOpen());
    m_profile.mapSerialPort(5, line.slavePath());
    m_profile.settings().write(Key::printer, QStringLiteral("A2 Micro an COM5"));
    const QString id = committedSale();

    const CtlRun run = ctl({q("receipt"), id});

    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.answer.value(QStringLiteral("message")).toText(),
              QStringLiteral("Der Beleg wurde ausgegeben."));
    const QByteArray expected =
        receipts::ReceiptMarkup::bytes(Windows1252::decode(served(id, true)));
    EXPECT_EQ(line.receiveAtLeast(expected.size()), expected);
}

TEST_F(CtlReceiptTest, APrintingFailureIsShownAndFails) {
    m_profile.mapSerialPort(5, m_profile.root() + QStringLiteral("/no-such-tty"));
    m_profile.settings().write(Key::printer, QStringLiteral("A2 Micro an COM5"));
    const QString id = committedSale();

    const CtlRun run = ctl({q("receipt"), id});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.answer.value(QStringLiteral("message")).toText(),
              QStringLiteral("Der Beleg wurde nicht gedruckt."));
    EXPECT_TRUE(run.err.startsWith(QStringLiteral(
        "VendariaRetailer: Drucken fehlgeschlagen\r\n\r\nDie serielle Schnittstelle ")))
        << run.err.toStdString();
}

// Without a printer the receipt command prints nothing: it says so without asking the service
// and fails; saving into a file needs no printer.
TEST_F(CtlReceiptTest, WithoutAPrinterItSaysSoAndFails) {
    const QString id = committedSale();
    m_profile.settings().write(Key::printer, QString());

    const CtlRun run = ctl({q("receipt"), id});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(status(run), q("error"));
    EXPECT_EQ(run.answer.value(q("message")).toText(),
              q("Es ist kein Drucker für Belege eingestellt: es wird kein Beleg gedruckt. Mit "
                "--output DATEI wird er in DATEI gespeichert."));
    EXPECT_TRUE(journal().empty());

    const CtlRun saved = ctl({q("receipt"), id, q("--output"), outputFile("beleg.pdf")});
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
}

// The command's download counts within the operation of its login: a login whose hashing
// tool took 147 s of the 150 leaves the download 3 s, however long the receipt is held back.
TEST_F(CtlReceiptTest, TheDownloadGetsWhatIsLeftOfTheLoginsBound) {
    const QString id = committedSale();
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delay = std::chrono::seconds(5);
    injectFault("transactions/" + id.toStdString() + "/print", slow, "GET");
    FixedClock clock;
    SlowToolRunner runner(clock, std::chrono::seconds(147));
    testsupport::RecordingPrompt prompt;
    service::ServiceStack stack(m_profile.locations(), QFileInfo(q(VENDARIA_CTL)).absolutePath(),
                                prompt, runner, service::StackSeams{.clock = &clock});
    platform::CupsPrinterSystem printers;
    platform::QtSerialPort serialPort;
    receipts::ServiceReceiptPrinter receipts(receipts::ReceiptServices{
        stack.api(), prompt, printers, serialPort, m_profile.locations(), {}, {}});
    const QString file = outputFile("beleg.pdf");
    const auto command = ctl::parseCommand({q("receipt"), id, q("--output"), file});
    ASSERT_TRUE(command.has_value());

    const service::ServiceAnswer answer =
        ctl::runCommand(stack.api(), *command, {}, ctl::ReceiptOutput{receipts, {}});

    EXPECT_EQ(answer.value(q("status")).toText(), q("error"));
    EXPECT_EQ(answer.value(q("message")).toText(), q("Keine vollständige Antwort nach 3 Sekunden"));
    EXPECT_EQ(runner.runs, 1);
    EXPECT_EQ(journalFor("transactions/" + id.toStdString() + "/print").size(), 1u);
    EXPECT_FALSE(QFile::exists(file));
}

// A commit whose answer is lost is settled as at the till, where the cashier does not send it
// again: the service is asked once for the transaction's receipt. One it did not store stays
// uncertain, with the id to commit again; one it stored is committed.
struct LostCtlCommitCase {
    const char* name;
    sim::FaultKind fault;
    int exitCode;
    const char* message;   // "%1": the transaction id
    const char* lastStep;  // the journal's last line: step and outcome
};

void PrintTo(const LostCtlCommitCase& c, std::ostream* out) {
    *out << c.name;
}

class LostCtlCommit : public CtlRunTest, public ::testing::WithParamInterface<LostCtlCommitCase> {};

TEST_P(LostCtlCommit, IsJournaledAndSettledByTheReceipt) {
    const LostCtlCommitCase& c = GetParam();
    const CtlRun sale = ctl({q("activate"), q(sim::DemoData::fixedInactive)}, "1234\n");
    ASSERT_EQ(sale.exitCode, 0) << sale.out.toStdString();
    const QString id = data(sale, "id");
    sim::Fault lost;
    lost.kind = c.fault;
    injectFault("transactions/" + id.toStdString(), lost, "PUT");
    const CtlRun commit = ctl({q("commit"), id});
    EXPECT_EQ(commit.exitCode, c.exitCode);
    EXPECT_EQ(commit.answer.value(QStringLiteral("message")).toText(),
              q(c.message).replace(q("%1"), id));
    EXPECT_EQ(journalFor("transactions/" + id.toStdString() + "/print", "GET").size(), 1u);
    EXPECT_EQ(journalFor("transactions/" + id.toStdString(), "PUT").size(), 1u);

    // One line per step, in the file of today, from this program, without the employee code.
    const QString folder = m_profile.dataFolder() + q("/journal/");
    QFile file(folder + QDate::currentDate().toString(Qt::ISODate) + q(".jsonl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList steps;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const JsonValue value = JSON::parseJson(QString::fromUtf8(line));
        if (const JsonObject* step = value.asObject()) {
            EXPECT_EQ(step->value(q("program")).toText(), q("vendaria-ctl"));
            EXPECT_FALSE(line.contains("1234"));
            steps << step->value(q("step")).toText() + q(" ") + step->value(q("outcome")).toText();
        }
    }
    QStringList expected{q("check sale"), q("reserve reserved"), q("commit sent"),
                         q("commit no answer")};
    if (QString::fromUtf8(c.lastStep) != expected.last()) {
        expected << q(c.lastStep);
    }
    EXPECT_EQ(steps, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LostCtlCommit,
    ::testing::Values(
        LostCtlCommitCase{"NotStored", sim::FaultKind::DropConnection, 1,
                          "Die Antwort des Vendaria Dienstes auf den Abschluss der Buchung ist "
                          "nicht angekommen. Die Buchung ist möglicherweise gespeichert.\r\n\r\n"
                          "Transaktion: %1",
                          "commit no answer"},
        LostCtlCommitCase{"Stored", sim::FaultKind::CutOffAnswer, 0,
                          "Die Buchung wurde erfolgreich durchgeführt.\r\n\r\nBuchungsreferenz: ",
                          "commit committed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Killed while the commit's answer is on its way: the journal holds the commit as sent, the
// report calls the booking uncertain, and settling it asks the service, which has it.
TEST_F(CtlRunTest, AToolKilledDuringTheCommitLeavesItUncertainUntilSettled) {
    const CtlRun sale = ctl({q("activate"), q(sim::DemoData::fixedInactive)}, "1234\n");
    ASSERT_EQ(sale.exitCode, 0) << sale.out.toStdString();
    const QString id = data(sale, "id");
    const std::string commitPath = "transactions/" + id.toStdString();
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delay = std::chrono::seconds(120);
    injectFault(commitPath, slow, "PUT");

    QProcess commit;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : m_profile.environment()) {
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    commit.setProcessEnvironment(env);
    commit.start(QStringLiteral(VENDARIA_CTL), {q("commit"), id});
    ASSERT_TRUE(commit.waitForStarted());
    for (int i = 0; i < 600 && journalFor(commitPath, "PUT").empty(); ++i) {
        QThread::msleep(50);
    }
    ASSERT_EQ(journalFor(commitPath, "PUT").size(), 1u) << "the commit did not go out";
    commit.kill();  // SIGKILL: nothing of the program runs any more
    ASSERT_TRUE(commit.waitForFinished());
    EXPECT_EQ(commit.exitStatus(), QProcess::CrashExit);

    const CtlRun report = ctl({q("journal")});
    EXPECT_EQ(report.exitCode, 0);
    EXPECT_TRUE(report.out.contains(q("Ungewiss:                1"))) << report.out.toStdString();
    EXPECT_TRUE(report.out.contains(q("vendaria-ctl receipt ") + id));

    // The killed tool's session stays open at the service; settling closes its own.
    const std::size_t sessionsOpen = simulator().openSessions().size();
    const CtlRun settled = ctl({q("journal"), q("--settle")});
    EXPECT_EQ(settled.exitCode, 0);
    EXPECT_TRUE(settled.err.contains(
        q("Ungewisse Buchungen beim Dienst erfragt: 1; davon gespeichert, jetzt gebucht: 1.")))
        << settled.err.toStdString();
    EXPECT_TRUE(settled.out.contains(q("Verkauft:                1         25,00 Euro")))
        << settled.out.toStdString();
    EXPECT_TRUE(settled.out.contains(q("Ungewiss:                0")));
    EXPECT_EQ(journalFor(commitPath + "/print", "GET").size(), 1u);
    EXPECT_EQ(journalFor(commitPath, "PUT").size(), 1u) << "settling commits nothing";
    EXPECT_EQ(simulator().openSessions().size(), sessionsOpen);
}

// Settling asks only about what is uncertain, and a booking the service does not have stays
// uncertain.
TEST_F(CtlRunTest, SettlingLeavesABookingTheServiceDoesNotHaveUncertain) {
    const CtlRun sale = ctl({q("activate"), q(sim::DemoData::fixedInactive)}, "1234\n");
    ASSERT_EQ(sale.exitCode, 0) << sale.out.toStdString();
    const QString id = data(sale, "id");
    injectFault("transactions/" + id.toStdString(), sim::FaultKind::DropConnection, 1, "PUT");
    EXPECT_EQ(ctl({q("commit"), id}).exitCode, 1);
    const std::size_t askedByTheCommit =
        journalFor("transactions/" + id.toStdString() + "/print", "GET").size();
    ASSERT_EQ(ctl({q("commit"),
                   data(ctl({q("activate"), q(sim::DemoData::testInactive)}, "1234\n"), "id")})
                  .exitCode,
              0);

    const CtlRun settled = ctl({q("journal"), q("--settle"), q("--csv")});
    EXPECT_EQ(settled.exitCode, 0);
    EXPECT_TRUE(settled.err.contains(
        q("Ungewisse Buchungen beim Dienst erfragt: 1; davon gespeichert, jetzt gebucht: 0.")))
        << settled.err.toStdString();
    EXPECT_TRUE(settled.out.contains(q("\";\"ungewiss\";\"\";\"") + id + q("\"")))
        << settled.out.toStdString();
    EXPECT_EQ(journalFor("transactions/" + id.toStdString() + "/print", "GET").size(),
              askedByTheCommit + 1);
}

// A service (or proxy) that refuses the sale quoting the request's form, percent-encoded and
// decoded: neither the employee code's hash nor the session token nor the API key reaches the
// tool's output, the request log or the booking journal, in either form.
TEST_F(CtlRunTest, AnAnswerQuotingTheRequestRevealsNoSecret) {
    m_profile.settings().write(Key::log, QStringLiteral("1"));
    const std::string sale = std::string("cards/") + sim::DemoData::fixedInactive + "/activate";
    sim::Fault echo;
    echo.kind = sim::FaultKind::EchoRequest;
    injectFault(sale, echo, "POST");

    const CtlRun run = ctl({q("activate"), q(sim::DemoData::fixedInactive)}, "1234\n");

    EXPECT_EQ(run.exitCode, 1);
    const auto echoed = journalFor(sale, "POST");
    ASSERT_EQ(echoed.size(), 1u);
    QStringList secrets{demoApiKey()};
    for (const char* name : {"user", "token"}) {
        const auto value = echoed.front().param(name);
        ASSERT_TRUE(value.has_value()) << name;
        secrets << QString::fromStdString(*value);
    }
    for (const sim::JournalParam& param : echoed.front().params) {
        if (param.name == "user" || param.name == "token") {
            secrets << QString::fromStdString(param.rawValue);
        }
    }
    QFile journalFile(m_profile.dataFolder() + q("/journal/") +
                      QDate::currentDate().toString(Qt::ISODate) + q(".jsonl"));
    ASSERT_TRUE(journalFile.open(QIODevice::ReadOnly));
    QStringList written{run.out, run.err, m_profile.logText()};
    for (const QByteArray& line : journalFile.readAll().split('\n')) {
        written << QString::fromUtf8(line);
        const JsonValue parsed = JSON::parseJson(QString::fromUtf8(line));
        if (const JsonObject* step = parsed.asObject()) {
            written << step->value(q("message")).toText();
        }
    }
    const QString message = run.answer.value(q("message")).toText();
    EXPECT_TRUE(message.contains(q("Anfrage abgelehnt: state=reserve&user=*****&token=*****")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(q("user=*****"))) << message.toStdString();
    EXPECT_TRUE(written.join(u'\n').contains(q("Anfrage abgelehnt: ")));
    for (const QString& text : written) {
        for (const QString& secret : secrets) {
            EXPECT_FALSE(text.contains(secret))
                << secret.toStdString() << " in: " << text.toStdString();
        }
    }
}

TEST_F(CtlRunTest, AWrongEmployeeCodeFails) {
    const CtlRun run = ctl({q("activate"), q(sim::DemoData::fixedInactive)}, "9999\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(status(run), QStringLiteral("ok"));
    EXPECT_FALSE(run.out.contains(QStringLiteral("9999")));
    expectNoOpenSession();
}

TEST_F(CtlRunTest, NoServiceGivesAFailureAnswer) {
    m_profile.settings().write(Key::system, QStringLiteral("13"));
    const CtlRun run = ctl({q("card-info"), q(sim::DemoData::fixedActive)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(status(run), QStringLiteral("error"));
    EXPECT_TRUE(run.answer.value(QStringLiteral("message"))
                    .toText()
                    .startsWith(QStringLiteral("Fehler bei der internen Datenverarbeitung")));
}

struct StandardOptionCase {
    const char* name;
    const char* argument;
    int exitCode;
    QString outStart;
    QString errStart;
};

void PrintTo(const StandardOptionCase& c, std::ostream* os) {
    *os << c.name;
}

class CtlStandardOption : public CtlRunTest,
                          public ::testing::WithParamInterface<StandardOptionCase> {};

TEST_P(CtlStandardOption, IsAnsweredWithoutARequest) {
    const CtlRun run = ctl({q(GetParam().argument)});
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(run.out.startsWith(GetParam().outStart)) << run.out.toStdString();
    EXPECT_TRUE(run.err.startsWith(GetParam().errStart)) << run.err.toStdString();
    EXPECT_EQ(simulator().journalSize(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Options, CtlStandardOption,
    ::testing::Values(
        StandardOptionCase{"Help", "--help", 0, q("Aufruf: vendaria-ctl BEFEHL"), {}},
        StandardOptionCase{"Version",
                           "--version",
                           0,
                           q("vendaria-ctl ") + q(Version::text) + q("\nCopyright (C) "),
                           {}},
        StandardOptionCase{
            "UnknownOptionShowsTheUsage", "--bogus", 2, {}, q("Aufruf: vendaria-ctl")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CtlRunTest, HelpListsTheCommandsAndTheStandardOptions) {
    const CtlRun run = ctl({q("--help")});
    EXPECT_EQ(run.out, ctl::usage() + q("  --help     diese Hilfe anzeigen und beenden\n"
                                        "  --version  Version anzeigen und beenden\n"));
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(CtlRunTest, WrongArgumentsPrintTheUsageAndSendNothing) {
    const CtlRun run = ctl({q("redeem"), q(sim::DemoData::fixedActive)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Aufruf: vendaria-ctl")));
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(simulator().journalSize(), 0u);
}

// ---- doctor ----

class CtlDoctorRunTest : public CtlRunTest {
protected:
    sim::Options simulatorOptions() const override { return testsupport::httpsOptions(); }
};

// The real tool with the real group check: whatever this machine's group says, each check has
// a line, the exit status follows the lines, and neither the device token nor the API key is
// printed, logged or sent.
TEST_F(CtlDoctorRunTest, ReportsEveryCheckAndRevealsNoSecret) {
    ASSERT_TRUE(QDir().mkpath(m_profile.dataFolder()));
    m_profile.settings().write(Key::log, QStringLiteral("1"));
    const CtlRun run = ctl({q("doctor")});

    QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QString summary = lines.takeLast();
    for (const char* check :
         {"Installationskonfiguration", "CA-Datei", "Dienst 11 (url11)", "Dienst 12 (url12)",
          "Dienst 14 (url14)", "Hashing-Werkzeug", "Gerätetoken", "Geräteprüfung", "Drucker",
          "Datenordner", "Buchungsjournal", "Anfrageprotokoll", "Gruppe vendaria", "Uhrzeit"}) {
        EXPECT_EQ(lines.filter(QStringLiteral(" %1: ").arg(q(check))).size(), 1) << check;
    }
    EXPECT_EQ(lines.size(), 14);
    bool allOk = true;
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("OK ")) ||
                    line.startsWith(QStringLiteral("FEHLER ")) ||
                    line.startsWith(QStringLiteral("ÜBERSPRUNGEN ")))
            << line.toStdString();
        allOk = allOk && line.startsWith(QStringLiteral("OK "));
    }
    EXPECT_EQ(run.exitCode, allOk ? 0 : 1);
    EXPECT_EQ(summary == QStringLiteral("Alle Prüfungen bestanden."), allOk);
    EXPECT_TRUE(run.out.contains(QStringLiteral("\nOK           Geräteprüfung: ")));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Gruppe vendaria: ")));

    const QString secrets[] = {demoDeviceToken(), demoApiKey()};
    const QString log = m_profile.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("devices/me"))) << log.toStdString();
    for (const QString& secret : secrets) {
        EXPECT_FALSE(run.out.contains(secret));
        EXPECT_FALSE(run.err.contains(secret));
        EXPECT_FALSE(log.contains(secret));
        for (const sim::JournalEntry& entry : journal()) {
            EXPECT_EQ(entry.rawQuery.find(secret.toStdString()), std::string::npos);
            EXPECT_EQ(entry.body.find(secret.toStdString()), std::string::npos);
        }
    }
    EXPECT_TRUE(journalFor("sessions").empty());
}

}  // namespace
