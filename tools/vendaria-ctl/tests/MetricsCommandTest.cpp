// vendaria-ctl metrics: the figures of a journal and a status file the test wrote, in process
// and through the real binary, scraped from a real node_exporter and checked by promtool.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <iostream>

#include "generated/Version.h"
#include "journal/FileJournal.h"
#include "journal/Journal.h"
#include "service/TerminalStatus.h"
#include "service/tests/ServiceTestSupport.h"
#include "settings/MachineSettings.h"
#include "settings/SettingsKeys.h"
#include "support/ApiTestProfile.h"
#include "support/FileModes.h"
#include "support/SimulatorFixture.h"
#include "support/linux/NodeExporter.h"
#include "transport/tests/QtPrinters.h"
#include "vendaria-ctl/CtlCommand.h"
#include "vendaria-ctl/ExpositionText.h"
#include "vendaria-ctl/MetricsCommand.h"

namespace {

using namespace std::chrono_literals;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

const QString kPromtool = QStringLiteral(VENDARIA_PROMTOOL);

// ---- reading the exposition text ----

// A series as name{labels}, the labels sorted by name: node_exporter sorts them too.
QString seriesOf(const QString& written) {
    const qsizetype brace = written.indexOf(u'{');
    if (brace < 0) {
        return written;
    }
    // The value part steps over escaped characters, so an escaped quote does not end a label
    // early, and a comma or brace inside a value does not split it.
    static const QRegularExpression label(QStringLiteral(R"re((\w+)="((?:[^"\\]|\\.)*)")re"));
    QStringList labels;
    for (auto it = label.globalMatch(written.mid(brace)); it.hasNext();) {
        // The whole name="value" pair is kept, escapes included, so sorting the pairs orders them
        // by name and the value stays as it was written.
        labels.append(it.next().captured(0));
    }
    labels.sort();
    return written.left(brace) + u'{' + labels.join(u',') + u'}';
}

// Each sample's series and its value, as the text writes it (1797588000 or 1.797588e+09).
QMap<QString, QString> samplesOf(const QString& text) {
    QMap<QString, QString> samples;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'#')) {
            // The value follows the last space, because label values may hold spaces themselves.
            // This relies on samples without a trailing timestamp, which would otherwise be taken
            // for the value.
            const qsizetype space = line.lastIndexOf(u' ');
            samples.insert(seriesOf(line.left(space)), line.mid(space + 1));
        }
    }
    return samples;
}

// The names of the metrics the text declares with a TYPE line.
QSet<QString> metricNamesOf(const QString& text) {
    QSet<QString> names;
    // With the multiline option ^ and $ match at each line rather than at the ends of the text. A
    // metric declared with a type other than gauge is not collected.
    static const QRegularExpression type(QStringLiteral(R"(^# TYPE (\S+) gauge$)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = type.globalMatch(text); it.hasNext();) {
        names.insert(it.next().captured(1));
    }
    return names;
}

// The key under which samplesOf() files a booking count. The labels stand in sorted order here, as
// seriesOf() leaves them; in another order the lookup would find nothing.
QString bookings(const char* action, const char* outcome) {
    return QStringLiteral(R"(vendaria_bookings_today{action="%1",outcome="%2"})")
        .arg(q(action), q(outcome));
}

QString amount(const char* action) {
    return QStringLiteral(R"(vendaria_booked_amount_today_euros{action="%1"})").arg(q(action));
}

QString epoch(const QDateTime& time) {
    return QString::number(time.toSecsSinceEpoch());
}

// ---- arguments ----

TEST(MetricsArgumentsTest, TakesAnOutputFileAndTheServiceCheck) {
    // The options may come in either order, but each at most once, and --output needs a path that
    // is not empty. An empty outputFile in a valid request means that no file was named.
    const struct {
        QStringList args;
        bool valid;
        const char* outputFile;
        bool checkService;
    } cases[] = {
        {{q("metrics")}, true, "", false},
        {{q("metrics"), q("--output"), q("/x/vendaria.prom")}, true, "/x/vendaria.prom", false},
        {{q("metrics"), q("--check-service"), q("--output"), q("a.prom")}, true, "a.prom", true},
        {{q("metrics"), q("--output")}, false, "", false},
        {{q("metrics"), q("--output"), q("")}, false, "", false},
        {{q("metrics"), q("--output"), q("a"), q("--output"), q("b")}, false, "", false},
        {{q("metrics"), q("--check-service"), q("--check-service")}, false, "", false},
        {{q("metrics"), q("today")}, false, "", false},
        {{q("journal")}, false, "", false},
    };
    for (const auto& c : cases) {
        const auto request = ctl::parseMetrics(c.args);
        // The assertion ends the test at the first mismatch, so the request below is not read when
        // it disagrees with the table.
        ASSERT_EQ(request.has_value(), c.valid) << c.args.join(u' ').toStdString();
        if (request) {
            EXPECT_EQ(request->outputFile, q(c.outputFile));
            EXPECT_EQ(request->checkService, c.checkService);
        }
    }
    EXPECT_TRUE(ctl::usage().contains(QStringLiteral("\n  metrics ")));
}

TEST(ExpositionTextTest, EscapesLabelValuesAndHelpTexts) {
    ctl::ExpositionText text;
    // A backslash and a line break are escaped in help texts and label values alike; the label
    // value below also needs its quotes escaped. The expected text is escaped once more for C++,
    // so four backslashes there are two in the output.
    text.metric(q("vendaria_x"), q("gauge"), q("back\\slash\nnew line"));
    text.sample({{q("a"), q("say \"hi\"\\\n")}, {q("b"), q("")}}, q("1.5"));
    // A sample without labels is written without braces and still belongs to the metric declared
    // last. An empty label value, as b above, is written out and not dropped.
    text.sample(q("2"));
    EXPECT_EQ(text.bytes(),
              "# HELP vendaria_x back\\\\slash\\nnew line\n"
              "# TYPE vendaria_x gauge\n"
              "vendaria_x{a=\"say \\\"hi\\\"\\\\\\n\",b=\"\"} 1.5\n"
              "vendaria_x 2\n");
}

// ---- a till's journal and status, written by the terminal's own writers ----

class TillData {
public:
    explicit TillData(const QString& machineIdFile = {}) : m_profile(machineIdFile) {
        m_profile.configure(q("https://localhost/api/"), {}, {});
        // This value alone does not make the till known to the build info: LeavesOutWhatIsNotKnown
        // still expects system="none" after it. The machine-wide value that enrolMachine() writes
        // is what shows up as "11".
        m_profile.settings().write(settings::Key::system, q("11"));
        QDir().mkpath(m_profile.dataFolder());
    }

    const apitest::Profile& profile() const { return m_profile; }
    FixedClock& clock() { return m_clock; }

    // A reservation at the time; transaction "" for a refused one.
    void reserve(const QDateTime& time, const QString& action, const char* booked,
                 const char* transaction) {
        JsonObject step;
        step.add(journal::kStep, journal::kReserveStep);
        step.add(journal::kAction, action);
        step.add(journal::kCard, q("1000000000000001"));
        step.add(journal::kAmount, q(booked));
        // A refused reservation has neither a transaction nor a booked amount, so no commit can
        // refer to it and it adds nothing to the day's total.
        if (*transaction == '\0') {
            step.add(journal::kOutcome, journal::kRefused);
            step.add(journal::kMessage, q("Karte gesperrt"));
        } else {
            step.add(journal::kOutcome, journal::kReserved);
            step.add(journal::kTransaction, q(transaction));
            // The amount booked equals the amount asked for; none of these tests has the two
            // differ.
            step.add(journal::kBookedAmount, q(booked));
        }
        record(time, step);
    }

    // Finishes the reservation that carries the same transaction. The outcome decides how the pair
    // is counted: kCommitted makes it booked, kNoAnswer uncertain.
    void commit(const QDateTime& time, const char* transaction, const QString& outcome) {
        JsonObject step;
        step.add(journal::kStep, journal::kCommitStep);
        step.add(journal::kTransaction, q(transaction));
        step.add(journal::kOutcome, outcome);
        // Only a committed booking has a reference, for example R-101 for transaction 101.
        if (outcome == journal::kCommitted) {
            step.add(journal::kReference, QStringLiteral("R-") + q(transaction));
        }
        record(time, step);
    }

    // A sale and a redemption of a day: what each outcome looks like in the journal.
    void bookADay(QDate day) {
        const auto at = [day](int hour, int minute) {
            return QDateTime(day, QTime(hour, minute), QTimeZone::systemTimeZone());
        };
        // The sales 101 and 108 are committed, which gives two booked and 10.00 + 2.40 = 12.4
        // euros. Redemption 102 gives one booked and 0.1 euros. Changing a step here changes the
        // numbers expected by both the in-process tests and the scrape test.
        reserve(at(9, 1), journal::kSale, "10.00", "101");
        commit(at(9, 2), "101", journal::kCommitted);
        reserve(at(9, 10), journal::kRedemption, "0.10", "102");
        commit(at(9, 11), "102", journal::kCommitted);
        reserve(at(9, 30), journal::kSale, "7.50", "104");
        // No answer to the commit leaves sale 104 uncertain: it counts as such, and its 7.50 stays
        // out of the booked amount.
        commit(at(9, 31), "104", journal::kNoAnswer);
        reserve(at(9, 40), journal::kSale, "5", "");
        // No commit follows for 107, which makes this redemption unfinished rather than uncertain.
        reserve(at(9, 50), journal::kRedemption, "3", "107");
        reserve(at(10, 0), journal::kSale, "2.40", "108");
        commit(at(10, 1), "108", journal::kCommitted);
    }

    // Writes the system and the token to the machine-wide section, which turns vendaria_enrolled
    // from 0 to 1 and gives the build info its system.
    void enrolMachine() const {
        using MachineSettings::Scope;
        const auto& where = m_profile.locations();
        MachineSettings::writeValue(where, Scope::LocalMachine, settings::kMachineSection,
                                    settings::Key::system, q("11"));
        MachineSettings::writeValue(where, Scope::LocalMachine, settings::kMachineSection,
                                    settings::Key::token, q("geraetetoken"));
    }

    void writeRequestLog(qsizetype bytes) const {
        writeFile(m_profile.logFile(), QByteArray(bytes, 'x'));
    }

    // With false as the last argument the figures hold no device check, so its metrics are missing
    // from the text. A test that needs them sets deviceCheck itself, as the rules test does.
    ctl::TillFigures figures() const {
        return ctl::gatherFigures({m_profile.locations(), m_clock, {}}, false);
    }
    // Takes the figures through the formatted text and back, so the in-process tests check names,
    // labels and number format along with the counting.
    QMap<QString, QString> samples() const {
        return samplesOf(QString::fromUtf8(ctl::formatMetrics(figures())));
    }

private:
    void record(const QDateTime& time, const JsonObject& step) {
        // The step carries no time of its own; the journal takes it from the clock, so the clock
        // must be set first. It stays at that time afterwards, and a test has to set its own "now"
        // before it reads figures: bookADay() leaves it at 10:01 of the day.
        m_clock.set(time);
        journal::FileJournal(m_profile.locations(), m_clock, q("vendaria-retailer"), {})
            .record(step);
    }

    apitest::Profile m_profile;
    FixedClock m_clock;
};

// A fixed day keeps the in-process tests independent of the real date. The tests that start the
// binary use the current date instead, since the test's clock does not reach another process.
const QDate kToday(2026, 12, 16);

QDateTime local(QDate day, int hour, int minute, int second = 0) {
    return QDateTime(day, QTime(hour, minute, second), QTimeZone::systemTimeZone());
}

class MetricsFiguresTest : public ::testing::Test {
protected:
    // The steps are written out of date order, so the clock ends on 9 December at 12:01. Each test
    // therefore sets the time it wants before it asks for figures.
    void SetUp() override {
        till.bookADay(kToday);
        // Four days back: an uncertain redemption; eight days back: outside the last seven.
        till.reserve(local(kToday.addDays(-4), 12, 0), journal::kRedemption, "4.00", "90");
        till.commit(local(kToday.addDays(-4), 12, 1), "90", journal::kNoAnswer);
        // 9 December lies one day before the window, which runs from 10 to 16 December. Were it
        // read, the uncertain bookings would be 3 and not 2, and the oldest would be this one.
        till.reserve(local(kToday.addDays(-7), 12, 0), journal::kSale, "9.00", "80");
        till.commit(local(kToday.addDays(-7), 12, 1), "80", journal::kNoAnswer);
    }

    TillData till;
};

TEST_F(MetricsFiguresTest, PublishesTodaysBookingsByActionAndOutcomeAndTheLastSevenDays) {
    till.clock().set(local(kToday, 18, 0));
    const QMap<QString, QString> samples = till.samples();

    // All twelve pairs of action and outcome are published, those without bookings as "0". A
    // missing series would give an empty string from value(), so the comparison tells it apart
    // from a zero.
    const struct {
        const char* action;
        const char* outcome;
        const char* count;
    } counts[] = {
        {"sale", "booked", "2"},        {"sale", "uncertain", "1"},
        {"sale", "refused", "1"},       {"sale", "unfinished", "0"},
        {"redemption", "booked", "1"},  {"redemption", "uncertain", "0"},
        {"redemption", "refused", "0"}, {"redemption", "unfinished", "1"},
        {"unknown", "booked", "0"},     {"unknown", "uncertain", "0"},
        {"unknown", "refused", "0"},    {"unknown", "unfinished", "0"},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(samples.value(bookings(c.action, c.outcome)), q(c.count))
            << c.action << " " << c.outcome;
    }
    // The amounts come without trailing zeros: 10.00 + 2.40 is written as 12.4 and 0.10 as 0.1.
    // The refused 5 and the uncertain 7.50 are not in the sum.
    EXPECT_EQ(samples.value(amount("sale")), q("12.4"));
    EXPECT_EQ(samples.value(amount("redemption")), q("0.1"));
    // Today's and the one of four days back; the one of eight days back is not read.
    EXPECT_EQ(samples.value(q("vendaria_uncertain_bookings")), q("2"));
    // The age of an uncertain booking counts from its reservation at 12:00, not from the commit at
    // 12:01 that got no answer.
    EXPECT_EQ(samples.value(q("vendaria_oldest_uncertain_booking_timestamp_seconds")),
              epoch(local(kToday.addDays(-4), 12, 0)));
    // Here too the reservation counts: 108 was reserved at 10:00 and committed at 10:01.
    EXPECT_EQ(samples.value(q("vendaria_last_booking_timestamp_seconds")),
              epoch(local(kToday, 10, 0)));
    EXPECT_EQ(samples.value(q("vendaria_journal_unreadable_files")), q("0"));
}

// Today's figures belong to the local day: a second after midnight they are 0 again, while the
// uncertain bookings of the last days stay.
TEST_F(MetricsFiguresTest, TodaysFiguresStartAtZeroAfterLocalMidnight) {
    // The last second of the day still belongs to it, so both sales are counted.
    till.clock().set(local(kToday, 23, 59, 59));
    EXPECT_EQ(till.samples().value(bookings("sale", "booked")), q("2"));

    // The seven days now run from 11 to 17 December. The redemption of 12 December and sale 104 of
    // the 16th are both still inside, hence the 2 uncertain bookings below.
    till.clock().set(local(kToday.addDays(1), 0, 0, 1));
    const QMap<QString, QString> samples = till.samples();
    for (auto it = samples.begin(); it != samples.end(); ++it) {
        if (it.key().startsWith(QLatin1String("vendaria_bookings_today")) ||
            it.key().startsWith(QLatin1String("vendaria_booked_amount_today"))) {
            EXPECT_EQ(it.value(), q("0")) << it.key().toStdString();
        }
    }
    EXPECT_EQ(samples.value(q("vendaria_uncertain_bookings")), q("2"));
}

// The journal is read as far back as the figures need and no further.
TEST_F(MetricsFiguresTest, ReadsOnlyTheLastSevenDays) {
    till.clock().set(local(kToday, 18, 0));
    const ctl::TillFigures figures = till.figures();
    EXPECT_EQ(figures.today.from, kToday);
    EXPECT_EQ(figures.today.to, kToday);
    // Both ends of the range count: from six days back up to today makes seven days.
    EXPECT_EQ(figures.recentDays.from, kToday.addDays(-6));
    EXPECT_EQ(figures.recentDays.to, kToday);
}

TEST(MetricsStatusTest, PublishesWhatTheTerminalRecordedTheEnrolmentAndTheLogSize) {
    TillData till;
    till.enrolMachine();
    till.writeRequestLog(1234);
    // The events happen at 8:00, 8:05 and 8:06, so a timestamp published under the wrong name
    // shows up, except between the service answer and the keep-alive, which share 8:05. The status
    // reads the clock at each event, not when it is created.
    till.clock().set(local(kToday, 8, 0));
    service::TerminalStatus status(till.profile().locations(), till.clock());
    // A failed check is recorded as well: its time is published and its success is 0.
    status.printerChecked(false);
    till.clock().set(local(kToday, 8, 5));
    status.serviceAnswered();
    status.keepAliveTicked();
    till.clock().set(local(kToday, 8, 6));
    status.journalWritten(true);

    const QMap<QString, QString> samples = till.samples();
    EXPECT_EQ(samples.value(QStringLiteral(R"(vendaria_build_info{system="11",version="%1"})")
                                .arg(q(Version::text))),
              q("1"));
    EXPECT_EQ(samples.value(q("vendaria_enrolled")), q("1"));
    EXPECT_EQ(samples.value(q("vendaria_request_log_size_bytes")), q("1234"));
    EXPECT_EQ(samples.value(q("vendaria_last_printer_check_timestamp_seconds")),
              epoch(local(kToday, 8, 0)));
    EXPECT_EQ(samples.value(q("vendaria_last_printer_check_success")), q("0"));
    EXPECT_EQ(samples.value(q("vendaria_last_service_answer_timestamp_seconds")),
              epoch(local(kToday, 8, 5)));
    EXPECT_EQ(samples.value(q("vendaria_last_keepalive_timestamp_seconds")),
              epoch(local(kToday, 8, 5)));
    EXPECT_EQ(samples.value(q("vendaria_last_journal_write_timestamp_seconds")),
              epoch(local(kToday, 8, 6)));
    EXPECT_EQ(samples.value(q("vendaria_last_journal_write_success")), q("1"));
}

// A till that has recorded nothing: zeros where counting makes sense, nothing where a time or
// an outcome would have to be made up.
TEST(MetricsStatusTest, LeavesOutWhatIsNotKnown) {
    TillData till;
    // The clock is left unset, because nothing expected here depends on a time.
    const QMap<QString, QString> samples = till.samples();
    EXPECT_EQ(samples.value(QStringLiteral(R"(vendaria_build_info{system="none",version="%1"})")
                                .arg(q(Version::text))),
              q("1"));
    EXPECT_EQ(samples.value(q("vendaria_enrolled")), q("0"));
    EXPECT_EQ(samples.value(q("vendaria_uncertain_bookings")), q("0"));
    EXPECT_EQ(samples.value(q("vendaria_request_log_size_bytes")), q("0"));
    EXPECT_EQ(samples.value(bookings("sale", "booked")), q("0"));
    for (const char* absent :
         {"vendaria_oldest_uncertain_booking_timestamp_seconds",
          "vendaria_last_booking_timestamp_seconds",
          "vendaria_last_service_answer_timestamp_seconds",
          "vendaria_last_keepalive_timestamp_seconds", "vendaria_last_journal_write_success",
          "vendaria_last_printer_check_success", "vendaria_device_check_success"}) {
        // contains() is needed here: value() would give an empty string for a missing series,
        // which says less clearly that it was left out.
        EXPECT_FALSE(samples.contains(q(absent))) << absent;
    }
}

// The example rules watch only what is published: a renamed metric cannot leave a rule that
// never fires.
TEST(MetricsRulesTest, EveryMetricTheExampleRulesUseIsPublished) {
    TillData till;
    // The till is given bookings, an enrolment and a status, since metrics without a known value
    // are left out of the text and the rules would then seem to use unpublished names.
    till.bookADay(kToday);
    till.enrolMachine();
    till.clock().set(local(kToday, 12, 0));
    service::TerminalStatus status(till.profile().locations(), till.clock());
    status.serviceAnswered();
    status.keepAliveTicked();
    status.journalWritten(false);
    status.printerChecked(false);
    ctl::TillFigures figures = till.figures();
    // In process no service is asked, so a made-up result stands in for it; otherwise the metrics
    // of the device check would be missing from the published names.
    figures.deviceCheck = ctl::DeviceCheck{true, 0.2};
    const QSet<QString> published = metricNamesOf(QString::fromUtf8(ctl::formatMetrics(figures)));

    QFile rules(QStringLiteral(VENDARIA_ALERT_RULES));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    // Takes each word of the rules file that starts with vendaria_, whether in an expression or
    // elsewhere. The exporter's own node_ metrics are not matched; the scrape test looks for the
    // file time among them.
    static const QRegularExpression name(QStringLiteral(R"(\bvendaria_[a-z_]+)"));
    QSet<QString> used;
    for (auto it = name.globalMatch(QString::fromUtf8(rules.readAll())); it.hasNext();) {
        used.insert(it.next().captured());
    }
    // Guards the loop below, which would pass without checking anything if the pattern found no
    // names in the file.
    EXPECT_GE(used.size(), 5);
    for (const QString& metric : used) {
        EXPECT_TRUE(published.contains(metric)) << metric.toStdString();
    }
}

// ---- the real binary ----

struct ProgramRun {
    // Stays -1 when the program did not start, ran too long or crashed, so none of these can be
    // mistaken for an exit code a test expects.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

ProgramRun runProgram(const QString& program, const QStringList& args,
                      const QStringList& environment = {}, const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : environment) {
        // Splits at the first equals sign only, so a value may contain more of them: A=b=c sets A
        // to b=c. The pairs are laid over the inherited environment and replace variables of the
        // same name.
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    process.setProcessEnvironment(env);
    process.start(program, args);
    process.write(input);
    // Ends the program's standard input. promtool reads its text from there and would otherwise
    // wait for more until the time limit.
    process.closeWriteChannel();
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // After the kill the process is waited for, so it has ended before the QProcess is
        // destroyed. The result keeps its defaults: -1 and no output.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    std::cerr << QFileInfo(program).fileName().toStdString() << " " << args.join(u' ').toStdString()
              << " -> " << run.exitCode << "\n"
              << run.err.toStdString();
    return run;
}

// A till whose journal of today and status the test wrote, and a textfile folder for the
// collector.
class MetricsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The binary goes by the real time, so the bookings must lie on the real current day to
        // count as today's.
        till.bookADay(QDate::currentDate());
        till.enrolMachine();
        till.writeRequestLog(321);
        service::TerminalStatus status(till.profile().locations(), till.clock());
        // bookADay() has left the clock at 10:01, so it is moved to the present before the status
        // events are recorded.
        till.clock().set(QDateTime::currentDateTime());
        status.serviceAnswered();
        status.printerChecked(true);
        ASSERT_TRUE(QDir().mkpath(textfileFolder()));
    }

    // The profile's environment points the binary at the test's till instead of the settings of
    // the user running the tests.
    ProgramRun metrics(const QStringList& args) const {
        return runProgram(QStringLiteral(VENDARIA_CTL), QStringList{q("metrics")} + args,
                          till.profile().environment());
    }

    // Lies beside the till's data and settings, not inside them, so writing the output does not
    // show in the snapshots of those folders.
    QString textfileFolder() const { return till.profile().root() + q("/node-exporter"); }
    QString outputFile() const { return textfileFolder() + q("/vendaria.prom"); }

    TillData till{platform::SettingsLocations::fromEnvironment().machineIdFile};
};

TEST_F(MetricsRunTest, ANodeExporterScrapeShowsTheJournalsFigures) {
    const ProgramRun run = metrics({q("--output"), outputFile()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    // Others may read the file, which the collector needs when node_exporter runs as a different
    // user from the tool.
    EXPECT_EQ(FileMode(outputFile()), 0644);
    // Only the output is in the collector's folder: no temporary file is left behind.
    EXPECT_EQ(QDir(textfileFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{q("vendaria.prom")});
    const QString written = QString::fromUtf8(FileContent(outputFile()));
    // A second run must give the same bytes, which holds because without --check-service nothing
    // in the text depends on the moment or duration of the run.
    EXPECT_EQ(written.toUtf8(), metrics({}).out) << "standard output differs from the file";

    const ProgramRun lint = runProgram(kPromtool, {q("check"), q("metrics")}, {}, written.toUtf8());
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    // Passing is not enough: promtool must also stay silent on both channels, so that its remarks
    // count as failures too.
    EXPECT_EQ(lint.out + lint.err.toUtf8(), "") << "promtool's findings";

    testsupport::NodeExporter exporter(QStringLiteral(VENDARIA_NODE_EXPORTER), textfileFolder());
    ASSERT_TRUE(exporter.isRunning()) << exporter.log().toStdString();
    const QMap<QString, QString> scraped = samplesOf(exporter.scrape());
    EXPECT_EQ(scraped.value(q("node_textfile_scrape_error")), q("0"));
    // The example rule on stale figures finds the file's time by this name.
    static const QRegularExpression mtime(
        QStringLiteral(R"(^node_textfile_mtime_seconds\{file="(.*/)?vendaria\.prom"\}$)"));
    EXPECT_EQ(QStringList(scraped.keys()).filter(mtime).size(), 1);
    const QMap<QString, QString> published = samplesOf(written);
    // An empty text would let the comparison below pass without looking at a single series.
    ASSERT_FALSE(published.isEmpty());
    for (auto it = published.begin(); it != published.end(); ++it) {
        ASSERT_TRUE(scraped.contains(it.key())) << it.key().toStdString();
        // Compared as numbers, because the exporter may write 1797588000 as 1.797588e+09.
        EXPECT_DOUBLE_EQ(scraped.value(it.key()).toDouble(), it.value().toDouble())
            << it.key().toStdString();
    }
    // The journal's numbers, as the collector publishes them.
    EXPECT_EQ(scraped.value(bookings("sale", "booked")), q("2"));
    EXPECT_EQ(scraped.value(bookings("sale", "uncertain")), q("1"));
    EXPECT_EQ(scraped.value(bookings("sale", "refused")), q("1"));
    EXPECT_EQ(scraped.value(bookings("redemption", "booked")), q("1"));
    EXPECT_EQ(scraped.value(bookings("redemption", "unfinished")), q("1"));
    EXPECT_EQ(scraped.value(amount("sale")), q("12.4"));
    EXPECT_EQ(scraped.value(amount("redemption")), q("0.1"));
    // This till has no older bookings, so sale 104 is the only uncertain one, where the fixed-day
    // tests count 2.
    EXPECT_EQ(scraped.value(q("vendaria_uncertain_bookings")), q("1"));
    EXPECT_EQ(scraped.value(q("vendaria_last_printer_check_success")), q("1"));
    EXPECT_EQ(scraped.value(q("vendaria_enrolled")), q("1"));
    EXPECT_EQ(scraped.value(q("vendaria_request_log_size_bytes")), q("321"));
}

// Every file and folder below the folder, as it is: path, size, mode and time of the last
// change, one a line.
std::string snapshotOf(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries.append(QStringLiteral("%1 %2 %3 %4")
                           .arg(info.filePath())
                           .arg(info.size())
                           .arg(FileMode(info.filePath()), 0, 8)
                           .arg(info.lastModified().toUTC().toString(Qt::ISODateWithMs)));
    }
    // The iterator promises no order, so the lines are sorted to make two snapshots comparable.
    // The time of change reveals a file rewritten with the same size; mere reading changes none of
    // the four values.
    entries.sort();
    return entries.join(u'\n').toStdString();
}

TEST_F(MetricsRunTest, ReadsTheTillAndWritesNothingButItsOutput) {
    const QString data = till.profile().dataFolder();
    const QString config = till.profile().root() + q("/xdg");
    const std::string dataBefore = snapshotOf(data);
    const std::string configBefore = snapshotOf(config);
    // Both ways of running must succeed, since a run that failed early would leave the folders
    // unchanged too.
    ASSERT_EQ(metrics({}).exitCode, 0);
    ASSERT_EQ(metrics({q("--output"), outputFile()}).exitCode, 0);
    EXPECT_EQ(snapshotOf(data), dataBefore);
    EXPECT_EQ(snapshotOf(config), configBefore);
    EXPECT_EQ(QDir(textfileFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{q("vendaria.prom")});
}

TEST_F(MetricsRunTest, FailsForAnOutputItCannotWriteAndForWrongArguments) {
    writeFile(outputFile(), "# earlier figures\n");
    // The folder is missing and the tool does not create it: exit code 1, with the path named in
    // the error text. Wrong arguments give 2, as the last check shows.
    const ProgramRun missing = metrics({q("--output"), till.profile().root() + q("/none/x.prom")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(q("none/x.prom"))) << missing.err.toStdString();
    // A folder at the output path cannot be replaced by a file, so this write has to fail too, and
    // the earlier file beside it keeps its content.
    ASSERT_TRUE(QDir().mkpath(outputFile() + q(".d")));
    EXPECT_EQ(metrics({q("--output"), outputFile() + q(".d")}).exitCode, 1);
    EXPECT_EQ(FileContent(outputFile()), "# earlier figures\n");
    EXPECT_EQ(metrics({q("--output")}).exitCode, 2);
}

// ---- the device check, only when asked for ----

class MetricsServiceTest : public testsupport::SimulatorFixture {
protected:
    void SetUp() override {
        // The base class goes first, since the enrolment below needs the address and certificate
        // file of the simulator it sets up.
        SimulatorFixture::SetUp();
        m_profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
    }

    ProgramRun metrics(const QStringList& args) const {
        return runProgram(QStringLiteral(VENDARIA_CTL), QStringList{q("metrics")} + args,
                          m_profile.environment());
    }

    apitest::Profile m_profile{platform::SettingsLocations::fromEnvironment().machineIdFile};
};

TEST_F(MetricsServiceTest, AsksTheServiceOnlyWithCheckService) {
    const ProgramRun quiet = metrics({});
    EXPECT_EQ(quiet.exitCode, 0);
    // This is the simulator's record of requests, not the till's journal: without the option the
    // service is not contacted at all.
    EXPECT_EQ(simulator().journalSize(), 0u);
    EXPECT_FALSE(
        samplesOf(QString::fromUtf8(quiet.out)).contains(q("vendaria_device_check_success")));

    const ProgramRun checked = metrics({q("--check-service")});
    EXPECT_EQ(checked.exitCode, 0);
    // One check makes exactly one request; a retry would show up here as a second.
    EXPECT_EQ(journalFor("devices/me").size(), 1u);
    const QMap<QString, QString> samples = samplesOf(QString::fromUtf8(checked.out));
    EXPECT_EQ(samples.value(q("vendaria_device_check_success")), q("1"));
    EXPECT_TRUE(samples.contains(q("vendaria_device_check_duration_seconds")));
}

// A service that takes 15 s to answer: the check gives up after its 10 s.
TEST_F(MetricsServiceTest, TheDeviceCheckEndsAfterItsBound) {
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delay = 15s;
    injectFault("devices/me", slow);
    const ProgramRun run = metrics({q("--check-service")});
    // A failed check does not fail the command. The other figures are still published and the
    // failure is visible as success 0.
    EXPECT_EQ(run.exitCode, 0);
    const QMap<QString, QString> samples = samplesOf(QString::fromUtf8(run.out));
    EXPECT_EQ(samples.value(q("vendaria_device_check_success")), q("0"));
    // Less than 15 s proves that the check did not wait for the answer, while leaving some room
    // above its own limit on a slow machine.
    EXPECT_LT(samples.value(q("vendaria_device_check_duration_seconds")).toDouble(), 15.0);
}

}  // namespace
