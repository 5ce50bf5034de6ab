// vendaria-ctl doctor against the simulator over HTTPS, a CUPS scheduler of its own, real
// files and pseudo-terminals: each fault a technician meets is reported by its check's name.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/Clock.h"
#include "platform/GroupMembership.h"
#include "platform/linux/CupsPrinterSystem.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/SysfsSerialPortProbe.h"
#include "service/RequestLog.h"
#include "settings/SettingsKeys.h"
#include "support/ApiTestProfile.h"
#include "support/PrivateCupsScheduler.h"
#include "support/SimulatorFixture.h"
#include "support/linux/FileOverride.h"
#include "support/linux/PseudoTerminal.h"
#include "vendaria-ctl/Doctor.h"

namespace {

namespace Key = settings::Key;
using ctl::Finding;
using Status = platform::GroupMembership::Status;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// The system group vendaria cannot be created on a shared test machine: the membership is
// answered as the case says, and the group asked about is kept.
class FixedGroupMembership : public platform::GroupMembership {
public:
    Status status = Status::Member;
    mutable QStringList asked;

    Status membershipIn(const QString& group) const override {
        asked.append(group);
        return status;
    }
};

constexpr char kQueue[] = "Bondrucker";

class DoctorTest : public testsupport::SimulatorFixture {
public:
    // What the cases of the table change before the doctor runs.
    using SimulatorFixture::baseUrl;
    using SimulatorFixture::caFile;
    using SimulatorFixture::simulator;

    QString configFile() const {
        return m_profile.locations().systemConfigDirs.front() +
               QStringLiteral("/Vendaria/terminal.conf");
    }

    // The installation config: the given [Service] lines, the profile's data folder.
    void writeConfig(const QString& serviceLines) const {
        QFile file(configFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((QStringLiteral("[Service]\napikey=%1\n").arg(demoApiKey()) + serviceLines +
                    QStringLiteral("[Paths]\ndata=%1\n").arg(m_profile.dataFolder()))
                       .toUtf8());
    }

    QString journalFolder() const { return m_profile.dataFolder() + QStringLiteral("/journal"); }

    // A journal file of the day some days back from today: a sale whose commit got no answer.
    void writeUncertainSale(int daysBack, const char* transaction) const {
        const QDate day = QDate::currentDate().addDays(-daysBack);
        ASSERT_TRUE(QDir().mkpath(journalFolder()));
        QFile file(journalFolder() + u'/' + day.toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral(".jsonl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        const QString time =
            day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T09:00:00+01:00");
        file.write(
            QStringLiteral(
                R"({"time":"%1","step":"reserve","action":"sale","card":"1000000000000001",)"
                R"("amount":"0","outcome":"reserved","transaction":"%2","bookedAmount":"10"})"
                "\n"
                R"({"time":"%1","step":"commit","transaction":"%2","outcome":"no answer"})"
                "\n")
                .arg(time, QString::fromUtf8(transaction))
                .toUtf8());
    }

    apitest::Profile m_profile;
    FixedGroupMembership m_groups;

protected:
    sim::Options simulatorOptions() const override {
        sim::Options options = testsupport::httpsOptions(m_certificate);
        options.dateOffset = m_dateOffset;
        return options;
    }

    void SetUp() override {
        if (testsupport::PrivateCupsScheduler::program().isEmpty()) {
            GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups)";
        }
        SimulatorFixture::SetUp();
        ASSERT_EQ(m_cups.start(), QString());
        ASSERT_EQ(m_cups.addPrinter(q(kQueue)), QString());
        ASSERT_TRUE(QDir().mkpath(m_profile.dataFolder()));
        writeConfig(QStringLiteral("url11=%1\ncafile=%2\n").arg(baseUrl(), caFile()));
        m_profile.settings().write(Key::system, QStringLiteral("11"));
        m_profile.settings().write(Key::token, demoDeviceToken());
        m_profile.settings().write(Key::printer, q(kQueue));
    }

    // The doctor's findings, found on a thread that has no power over file permissions.
    QList<Finding> diagnose() {
        QList<Finding> findings;
        bool dropped = false;
        std::thread worker([&] {
            dropped = testsupport::dropFileOverride();
            cupsSetServer(m_cups.socket().toLocal8Bit().constData());
            platform::CupsPrinterSystem printers;
            const platform::SysfsSerialPortProbe serialPorts;
            const platform::SystemClock clock;
            platform::PosixProcessRunner runner;
            findings = ctl::Doctor({m_profile.locations(), programFolder(), printers, serialPorts,
                                    m_groups, clock, runner})
                           .run();
            cupsSetServer(nullptr);
        });
        worker.join();
        EXPECT_TRUE(dropped);
        for (const Finding& finding : findings) {
            std::cerr << ctl::formatFinding(finding).toStdString() << "\n";
        }
        return findings;
    }

    static QString programFolder() {
        return QFileInfo(QStringLiteral(VENDARIA_CTL)).absolutePath();
    }

    static const Finding* findingOf(const QList<Finding>& findings, const QString& check) {
        for (const Finding& finding : findings) {
            if (finding.check == check) {
                return &finding;
            }
        }
        return nullptr;
    }

    // The checks that did not hold.
    static QStringList notHolding(const QList<Finding>& findings) {
        QStringList checks;
        for (const Finding& finding : findings) {
            if (finding.verdict != Finding::Verdict::Ok) {
                checks.append(finding.check);
            }
        }
        return checks;
    }

    sim::CertificateVariant m_certificate = sim::CertificateVariant::Valid;
    std::chrono::seconds m_dateOffset{0};
    testsupport::PrivateCupsScheduler m_cups;
};

// ---- one fault at a time ----

struct FaultCase {
    const char* name;
    std::function<void(DoctorTest&)> spoil;
    // The checks that must not hold; every other check must hold, except the unsettled ones,
    // which depend on this machine.
    QStringList failing;
    // The check that names the fault, and a part of what it says.
    const char* check;
    const char* says;
    QStringList unsettled = {};
    sim::CertificateVariant certificate = sim::CertificateVariant::Valid;
    std::chrono::seconds dateOffset{0};
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

const QString kService = QStringLiteral("Dienst 11 (url11)");
const QString kDevice = QStringLiteral("Geräteprüfung");
const QString kClock = QStringLiteral("Uhrzeit");
const QString kJournal = QStringLiteral("Buchungsjournal");

class DoctorFaultTest : public DoctorTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        m_certificate = GetParam().certificate;
        m_dateOffset = GetParam().dateOffset;
        DoctorTest::SetUp();
    }
};

TEST_P(DoctorFaultTest, ReportsTheFaultByItsCheck) {
    const FaultCase& c = GetParam();
    c.spoil(*this);
    const QList<Finding> findings = diagnose();

    ASSERT_FALSE(findings.isEmpty());
    const Finding* named = findingOf(findings, QString::fromUtf8(c.check));
    ASSERT_NE(named, nullptr) << c.check;
    EXPECT_EQ(named->verdict, Finding::Verdict::Fault);
    EXPECT_TRUE(named->detail.contains(QString::fromUtf8(c.says))) << named->detail.toStdString();
    EXPECT_FALSE(named->remedy.isEmpty());
    QStringList failed = notHolding(findings);
    for (const QString& check : c.unsettled) {
        failed.removeAll(check);
    }
    EXPECT_EQ(failed, c.failing) << failed.join(u'|').toStdString();
    EXPECT_FALSE(ctl::allHold(findings));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DoctorFaultTest,
    ::testing::Values(
        FaultCase{"NoConfig",
                  [](DoctorTest& t) { QFile::remove(t.configFile()); },
                  {q("Installationskonfiguration"), kService, kDevice, kClock},
                  "Installationskonfiguration",
                  "keine Datei gefunden",
                  {q("Datenordner"), kJournal}},
        FaultCase{"UnreadableConfig",
                  [](DoctorTest& t) { QFile::setPermissions(t.configFile(), {}); },
                  {q("Installationskonfiguration"), kService, kDevice, kClock},
                  "Installationskonfiguration",
                  "nicht lesbar",
                  {q("Datenordner"), kJournal}},
        FaultCase{"PlainHttpUrl",
                  [](DoctorTest& t) {
                      QString url = t.baseUrl();
                      t.writeConfig(
                          QStringLiteral("url11=") +
                          url.replace(QStringLiteral("https://"), QStringLiteral("http://")) +
                          QLatin1Char('\n'));
                  },
                  {kService, kDevice, kClock},
                  "Dienst 11 (url11)",
                  "unverschlüsseltes http://"},
        FaultCase{"WrongCa",
                  [](DoctorTest&) {},
                  {kService, kDevice, kClock},
                  "Dienst 11 (url11)",
                  "TLS-Prüfung fehlgeschlagen",
                  {},
                  sim::CertificateVariant::OtherCa},
        FaultCase{"CaFileWithoutCertificate",
                  [](DoctorTest& t) { QFile::resize(t.caFile(), 0); },
                  {q("CA-Datei"), kService, kDevice, kClock},
                  "CA-Datei",
                  "kein PEM-Zertifikat"},
        FaultCase{"UnreadableCaFile",
                  [](DoctorTest& t) { QFile::setPermissions(t.caFile(), {}); },
                  {q("CA-Datei"), kService, kDevice, kClock},
                  "CA-Datei",
                  "nicht lesbar"},
        FaultCase{"ServiceDown",
                  [](DoctorTest& t) { t.simulator().stop(); },
                  {kService, kDevice, kClock},
                  "Dienst 11 (url11)",
                  "nicht erreichbar"},
        FaultCase{"UnknownHost",
                  [](DoctorTest& t) {
                      t.writeConfig(QStringLiteral("url11=https://vendaria.invalid/api/\n"));
                  },
                  {kService, kDevice, kClock},
                  "Dienst 11 (url11)",
                  "lässt sich nicht auflösen"},
        FaultCase{"NoToken",
                  [](DoctorTest& t) { t.m_profile.settings().remove(Key::token); },
                  {q("Gerätetoken"), kDevice},
                  "Gerätetoken",
                  "nicht registriert"},
        FaultCase{"UnreadableToken",
                  [](DoctorTest& t) {
                      QFile::remove(t.m_profile.locations().userConfigDir +
                                    QStringLiteral("/Vendaria/token.key"));
                  },
                  {q("Gerätetoken"), kDevice},
                  "Gerätetoken",
                  "nicht lesbar"},
        FaultCase{"UnknownDevice",
                  [](DoctorTest& t) {
                      t.m_profile.settings().write(Key::token, QStringLiteral("unbekannt"));
                  },
                  {kDevice},
                  "Geräteprüfung",
                  "bestätigt das Gerät nicht"},
        FaultCase{"RefusalWithoutAMessage",
                  [](DoctorTest& t) {
                      sim::Fault refusal;
                      refusal.kind = sim::FaultKind::CustomBody;
                      refusal.body = R"({"status":"refused","message":null,"code":{}})";
                      t.simulator().injectFault("devices/me", refusal);
                  },
                  {kDevice},
                  "Geräteprüfung",
                  "bestätigt das Gerät nicht: keine Antwort"},
        FaultCase{
            "UnknownSystem",
            [](DoctorTest& t) { t.m_profile.settings().write(Key::system, QStringLiteral("13")); },
            {kDevice},
            "Geräteprüfung",
            "kein bekanntes System (\"13\")"},
        FaultCase{"PrinterMissing",
                  [](DoctorTest& t) {
                      t.m_profile.settings().write(Key::printer, QStringLiteral("Kassendrucker"));
                  },
                  {q("Drucker")},
                  "Drucker",
                  "\"Kassendrucker\" ist in CUPS nicht eingerichtet (vorhanden: Bondrucker)"},
        FaultCase{"SerialPrinterMissing",
                  [](DoctorTest& t) {
                      t.m_profile.mapSerialPort(5, t.m_profile.root() + QStringLiteral("/tty"));
                      t.m_profile.settings().write(Key::printer,
                                                   QStringLiteral("A2 Micro an COM5"));
                  },
                  {q("Drucker")},
                  "Drucker",
                  "COM5"},
        FaultCase{"DataFolderNotWritable",
                  [](DoctorTest& t) {
                      QFile::setPermissions(t.m_profile.dataFolder(),
                                            QFile::ReadOwner | QFile::ExeOwner);
                  },
                  {q("Datenordner"), kJournal},
                  "Datenordner",
                  "nicht beschreibbar"},
        FaultCase{"DataFolderMissing",
                  [](DoctorTest& t) { QDir(t.m_profile.dataFolder()).removeRecursively(); },
                  {q("Datenordner"), kJournal},
                  "Datenordner",
                  "gibt es nicht"},
        FaultCase{"JournalFolderIsAFile",
                  [](DoctorTest& t) {
                      QFile file(t.journalFolder());
                      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                  },
                  {kJournal},
                  "Buchungsjournal",
                  "kein beschreibbarer Ordner"},
        FaultCase{"FolderAtTheOlderRequestLog",
                  [](DoctorTest& t) {
                      ASSERT_TRUE(QDir().mkpath(t.m_profile.dataFolder() + "/VendariaLog.txt.1"));
                  },
                  {q("Anfrageprotokoll")},
                  "Anfrageprotokoll",
                  "VendariaLog.txt.1 ist keine Datei: VendariaLog.txt kann nicht dorthin "
                  "gewechselt werden"},
        FaultCase{"RequestLogPastItsLimit",
                  [](DoctorTest& t) {
                      QFile log(t.m_profile.dataFolder() + "/VendariaLog.txt");
                      ASSERT_TRUE(log.open(QIODevice::WriteOnly));
                      ASSERT_TRUE(log.resize(service::RequestLog::kRotateAt + 1));
                  },
                  {q("Anfrageprotokoll")},
                  "Anfrageprotokoll",
                  "VendariaLog.txt ist größer als 10 MiB"},
        FaultCase{"UncertainBookingsThisWeek",
                  [](DoctorTest& t) {
                      t.writeUncertainSale(0, "101");
                      t.writeUncertainSale(6, "102");
                      t.writeUncertainSale(7, "103");  // a day too old
                  },
                  {kJournal},
                  "Buchungsjournal",
                  "2 ungewisse Buchung(en) in den letzten 7 Tagen"},
        FaultCase{"GroupMissing",
                  [](DoctorTest& t) { t.m_groups.status = Status::NoSuchGroup; },
                  {q("Gruppe vendaria")},
                  "Gruppe vendaria",
                  "gibt es auf diesem Rechner nicht"},
        FaultCase{"NotInGroup",
                  [](DoctorTest& t) { t.m_groups.status = Status::NotMember; },
                  {q("Gruppe vendaria")},
                  "Gruppe vendaria",
                  "kein Mitglied"},
        FaultCase{"GroupNeedsNewLogin",
                  [](DoctorTest& t) { t.m_groups.status = Status::MemberAfterNewLogin; },
                  {q("Gruppe vendaria")},
                  "Gruppe vendaria",
                  "neuen Anmeldung"},
        FaultCase{"ClockAhead",
                  [](DoctorTest&) {},
                  {kClock},
                  "Uhrzeit",
                  "geht 5 min",
                  {},
                  sim::CertificateVariant::Valid,
                  std::chrono::seconds(-300)},
        FaultCase{"ClockBehind",
                  [](DoctorTest&) {},
                  {kClock},
                  "Uhrzeit",
                  "geht 2 h 0 min nach",
                  {},
                  sim::CertificateVariant::Valid,
                  std::chrono::seconds(7230)}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// ---- everything in order ----

class DoctorHoldsTest : public DoctorTest {};

TEST_F(DoctorHoldsTest, EveryCheckHoldsOnAWellSetUpTill) {
    const QList<Finding> findings = diagnose();

    EXPECT_TRUE(ctl::allHold(findings)) << notHolding(findings).join(u'|').toStdString();
    QStringList checks;
    for (const Finding& finding : findings) {
        checks.append(finding.check);
    }
    EXPECT_EQ(checks, (QStringList{q("Installationskonfiguration"), q("CA-Datei"), kService,
                                   q("Hashing-Werkzeug"), q("Gerätetoken"), kDevice, q("Drucker"),
                                   q("Datenordner"), kJournal, q("Anfrageprotokoll"),
                                   q("Gruppe vendaria"), kClock}));
    EXPECT_EQ(findingOf(findings, q("Installationskonfiguration"))->detail, configFile());
    EXPECT_EQ(m_groups.asked, QStringList{q("vendaria")});
    EXPECT_EQ(ctl::summaryLine(findings), QStringLiteral("Alle Prüfungen bestanden."));
    // The token travels only as a hash, to the device check; no session (no API key) is opened.
    EXPECT_EQ(testsupport::methodsAndResources(journal()),
              (std::vector<std::string>{"GET ", "GET devices/me"}));
    EXPECT_TRUE(sim::bcryptVerify(demoDeviceToken().toStdString(),
                                  *journalFor("devices/me").front().param("device")));
    // The probe leaves nothing behind in the data folder.
    EXPECT_TRUE(QDir(m_profile.dataFolder())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

TEST_F(DoctorHoldsTest, TheJournalNamesTheReceiptCommandOfEachUncertainBooking) {
    writeUncertainSale(1, "101");
    writeUncertainSale(2, "102");

    const QList<Finding> findings = diagnose();
    const Finding* journal = findingOf(findings, kJournal);

    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->verdict, Finding::Verdict::Fault);
    EXPECT_TRUE(
        journal->remedy.endsWith(q("vendaria-ctl receipt 102 --output beleg.pdf; "
                                   "vendaria-ctl receipt 101 --output beleg.pdf")))
        << journal->remedy.toStdString();
}

// A booking settled since, even on a later day, is booked: only the open one is named.
TEST_F(DoctorHoldsTest, ASettledBookingIsNoLongerOpen) {
    writeUncertainSale(2, "101");
    writeUncertainSale(1, "102");
    const QDate today = QDate::currentDate();
    QFile file(journalFolder() + u'/' + today.toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(".jsonl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(QStringLiteral(R"({"time":"%1T09:00:00+01:00","step":"commit","transaction":"101",)"
                              R"("outcome":"committed","confirmation":"receipt"})"
                              "\n")
                   .arg(today.toString(QStringLiteral("yyyy-MM-dd")))
                   .toUtf8());
    file.close();

    const QList<Finding> findings = diagnose();
    const Finding* journal = findingOf(findings, kJournal);

    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->verdict, Finding::Verdict::Fault);
    EXPECT_TRUE(journal->detail.startsWith(q("1 ungewisse Buchung(en)")))
        << journal->detail.toStdString();
    EXPECT_TRUE(journal->remedy.contains(
        q("vendaria-ctl journal --from %1 --to %2 --settle")
            .arg(today.addDays(1 - ctl::Doctor::kJournalDays).toString(Qt::ISODate),
                 today.toString(Qt::ISODate))))
        << journal->remedy.toStdString();
    EXPECT_TRUE(journal->remedy.endsWith(q("vendaria-ctl receipt 102 --output beleg.pdf")))
        << journal->remedy.toStdString();
}

TEST_F(DoctorHoldsTest, AnUncertainBookingOlderThanAWeekHolds) {
    writeUncertainSale(ctl::Doctor::kJournalDays, "101");

    const QList<Finding> findings = diagnose();
    const Finding* journal = findingOf(findings, kJournal);

    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->verdict, Finding::Verdict::Ok) << journal->detail.toStdString();
    EXPECT_TRUE(journal->detail.startsWith(journalFolder() + q(" ist beschreibbar")));
}

// The service's clock half the tolerance ahead of this machine's.
class DoctorClockTest : public DoctorTest {
protected:
    DoctorClockTest() {
        m_dateOffset = std::chrono::seconds(ctl::Doctor::kClockToleranceSeconds / 2);
    }
};

TEST_F(DoctorClockTest, AClockWithinTheToleranceHolds) {
    const QList<Finding> findings = diagnose();
    const Finding* clock = findingOf(findings, kClock);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->verdict, Finding::Verdict::Ok) << clock->detail.toStdString();
    EXPECT_TRUE(clock->detail.contains(QStringLiteral("nach"))) << clock->detail.toStdString();
}

TEST_F(DoctorHoldsTest, APresentSerialPrinterHolds) {
    testsupport::PseudoTerminal line{testsupport::PseudoTerminal::Master::Idle};
    ASSERT_TRUE(line.isOpen());
    m_profile.mapSerialPort(5, line.slavePath());
    m_profile.settings().write(Key::printer, QStringLiteral("A2 Micro an COM5"));
    const QList<Finding> findings = diagnose();
    const Finding* printer = findingOf(findings, q("Drucker"));
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->verdict, Finding::Verdict::Ok) << printer->detail.toStdString();
    EXPECT_TRUE(printer->detail.contains(line.slavePath()));
}

TEST_F(DoctorHoldsTest, AUrlIsShownWithoutItsPassword) {
    QString url = baseUrl();
    writeConfig(QStringLiteral("url11=") +
                url.replace(QStringLiteral("https://"), QStringLiteral("https://kasse:geheim@")) +
                QStringLiteral("\ncafile=") + caFile() + QLatin1Char('\n'));
    const QList<Finding> findings = diagnose();
    const Finding* service = findingOf(findings, kService);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->verdict, Finding::Verdict::Ok) << service->detail.toStdString();
    EXPECT_TRUE(service->detail.startsWith(baseUrl())) << service->detail.toStdString();
    for (const Finding& finding : findings) {
        EXPECT_FALSE(ctl::formatFinding(finding).contains(QStringLiteral("geheim")));
    }
}

// No printer is a set-up of its own: no receipt is printed, and the line says so.
TEST_F(DoctorHoldsTest, NoPrinterSettingHoldsAndSaysThatNoReceiptIsPrinted) {
    m_profile.settings().write(Key::printer, QString());
    const QList<Finding> findings = diagnose();
    const Finding* printer = findingOf(findings, q("Drucker"));
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->verdict, Finding::Verdict::Ok);
    EXPECT_EQ(ctl::formatFinding(*printer),
              q("OK           Drucker: Es ist kein Drucker für Belege eingestellt: es wird kein "
                "Beleg gedruckt."));
}

// ---- the report's lines ----

TEST(DoctorReportTest, EachFindingIsOneLineWithVerdictAndRemedy) {
    const struct {
        Finding finding;
        const char* line;
    } cases[] = {
        {{Finding::Verdict::Ok, q("Drucker"), q("\"Bondrucker\" ist da"), {}},
         "OK           Drucker: \"Bondrucker\" ist da"},
        {{Finding::Verdict::Fault, q("Datenordner"), q("fehlt"), q("anlegen")},
         "FEHLER       Datenordner: fehlt. Abhilfe: anlegen"},
        {{Finding::Verdict::Fault, q("Geräteprüfung"), q("Gerät unbekannt."), q("registrieren")},
         "FEHLER       Geräteprüfung: Gerät unbekannt. Abhilfe: registrieren"},
        {{Finding::Verdict::Skipped, q("Uhrzeit"), q("kein Dienst erreicht"), {}},
         "ÜBERSPRUNGEN Uhrzeit: kein Dienst erreicht"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ctl::formatFinding(c.finding), q(c.line));
    }
}

TEST(DoctorReportTest, ASkippedCheckDoesNotHold) {
    const QList<Finding> findings = {{Finding::Verdict::Ok, q("A"), q("a"), {}},
                                     {Finding::Verdict::Skipped, q("B"), q("b"), {}}};
    EXPECT_FALSE(ctl::allHold(findings));
    EXPECT_EQ(ctl::summaryLine(findings), QStringLiteral("1 von 2 Prüfungen nicht bestanden."));
    EXPECT_TRUE(ctl::allHold({findings.front()}));
}

}  // namespace
