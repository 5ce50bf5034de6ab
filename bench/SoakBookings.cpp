// Soak run of the booking: bookings (card check, activate or redeem, commit) through the
// booking core and its journal against the simulator program, which disturbs requests at random on
// every path (dropped, cut-off, empty, garbage, slow and stalled answers, "session_expired",
// "ERROR"). After every booking the client's view is checked against the simulator's own records of
// what it received and answered:
//   - no booking and no commit reported "ok" that the service did not record as done;
//   - no commit sent for a booking the client saw refused;
//   - no transaction committed twice;
// and at the end, after settling the journal's uncertain bookings as the till does (asking the
// service for each one's receipt, in rounds while any is left, since a random fault can spoil a
// question), the journal's day report against the same records: every booking the service
// stored is "gebucht" (none "ungewiss" or "abgelehnt"), and every "gebucht" was stored.
// Reports resident memory and open descriptors after every 100 bookings and at the end, and
// the mean time per booking. A time budget (seconds, 0: none) ends the run early, with the
// figures of the bookings done.
//
//   soak_bookings [BOOKINGS=1000] [FAULT_RATE=0.15] [FAULT_DELAY_MS=1500] [SEED=1] [BUDGET=0]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "booking/Booking.h"
#include "booking/ServicePort.h"
#include "booking/Settling.h"
#include "journal/FileJournal.h"
#include "journal/JournalReport.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/linux/PosixProcessRunner.h"
#include "service/ServiceStack.h"
#include "settings/SettingsKeys.h"
#include "support/ApiTestProfile.h"

namespace {

constexpr char kEmployee[] = "1234";
constexpr char kRedeemCard[] = "1000000000000004";  // variable voucher, 40.00 left
constexpr char kDeviceToken[] = "d3m0d3v1c3t0k3n0000000000000000a";
constexpr char kApiKey[] = "0123456789abcdef0123456789abcdef";
const Decimal kSaleAmount = Decimal::fromInt(5);
const Decimal kRedeemAmount = *Decimal::parse(u"0.01");

class SilentPrompt : public platform::Prompt {
public:
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override { ++errors; }
    void message(const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&, Icon) override { return false; }
    int errors = 0;
};

// What the simulator recorded, read from its records file as it grows.
class ServiceRecords {
public:
    explicit ServiceRecords(QString path) : m_path(std::move(path)) {}

    void catchUp() {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_offset)) {
            return;
        }
        const QByteArray text = file.readAll();
        qsizetype begin = 0;
        for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', begin)) {
            take(nlohmann::json::parse(text.mid(begin, end - begin).toStdString(), nullptr, false));
            begin = end + 1;
        }
        m_offset += begin;  // a line still being written is read next time
    }

    std::set<std::string> booked;              // ids of bookings the service carried out
    std::map<std::string, int> commitsSent;    // PUT transactions/<id> received
    std::map<std::string, int> commitsStored;  // ... and stored
    long requests = 0;
    long faults = 0;

private:
    static std::string unquoted(const nlohmann::json& value) {
        std::string s = value.is_string() ? value.get<std::string>() : std::string();
        if (s.size() >= 2 && s.front() == '"') {
            s = s.substr(1, s.size() - 2);
        }
        return s;
    }

    void take(const nlohmann::json& record) {
        if (!record.is_object()) {
            return;
        }
        ++requests;
        faults += record.value("fault", std::string()).empty() ? 0 : 1;
        const std::string resource = record.value("resource", std::string());
        const std::string method = record.value("method", std::string());
        const bool ok = unquoted(record["status"]) == "ok";
        const bool booking = method == "POST" && resource.rfind("cards/", 0) == 0 &&
                             (resource.find("/activate") != std::string::npos ||
                              resource.find("/redeem") != std::string::npos);
        if (booking && ok) {
            booked.insert(unquoted(record["id"]));
        }
        if (method == "PUT" && resource.rfind("transactions/", 0) == 0) {
            const std::string id = resource.substr(13);
            ++commitsSent[id];
            commitsStored[id] += ok ? 1 : 0;
        }
    }

    QString m_path;
    qint64 m_offset = 0;
};

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

// Descriptors show as links, most of them to something that is no file ("socket:[...]").
int openDescriptors() {
    const qsizetype count =
        QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
            .size();
    return int(count) - 1;  // the listing's own descriptor
}

// The simulator program on plain HTTP with demo data, extra cards and random faults.
class SimulatorProgram {
public:
    SimulatorProgram(const QTemporaryDir& dir, int cards, double rate, int delayMs, int seed)
        : m_records(dir.filePath(QStringLiteral("records.jsonl"))) {
        const QString portFile = dir.filePath(QStringLiteral("port"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(
            QStringLiteral(VENDARIA_SIM_PROGRAM),
            {QStringLiteral("--http"), QStringLiteral("--port-file"), portFile,
             QStringLiteral("--records"), m_records, QStringLiteral("--extra-cards"),
             QString::number(cards), QStringLiteral("--random-faults"), QString::number(rate),
             QStringLiteral("--fault-delay-ms"), QString::number(delayMs),
             QStringLiteral("--fault-seed"), QString::number(seed), QStringLiteral("--session-ttl"),
             QStringLiteral("3600")});
        for (int i = 0; i < 200 && m_port.isEmpty(); ++i) {
            QThread::msleep(50);
            QFile file(portFile);
            if (file.open(QIODevice::ReadOnly)) {
                m_port = QString::fromLatin1(file.readAll().trimmed());
            }
        }
    }
    ~SimulatorProgram() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool running() const { return !m_port.isEmpty(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/").arg(m_port); }
    const QString& recordsFile() const { return m_records; }

private:
    QProcess m_process;
    QString m_records;
    QString m_port;
};

struct Tally {
    int checksFailed = 0;
    int bookingsOk = 0;
    int commitsOk = 0;
    std::set<std::string> clientBooked;  // ids the client saw booked "ok"
};

void fail(Tally& tally, int booking, const std::string& what) {
    ++tally.checksFailed;
    std::fprintf(stderr, "booking %d: %s\n", booking, what.c_str());
}

// The three rules, on everything recorded so far.
void check(Tally& tally, int booking, const ServiceRecords& records, const QString& bookedId,
           bool commitOk) {
    const std::string id = bookedId.toStdString();
    if (!id.empty() && records.booked.count(id) == 0) {
        fail(tally, booking, "booking " + id + " reported ok, not recorded by the service");
    }
    if (commitOk && records.commitsStored.count(id) == 0) {
        fail(tally, booking, "commit of " + id + " reported ok, not stored by the service");
    }
    for (const auto& [sent, count] : records.commitsSent) {
        if (tally.clientBooked.count(sent) == 0) {
            fail(tally, booking, "commit sent for " + sent + ", which was not booked");
        }
    }
    for (const auto& [stored, count] : records.commitsStored) {
        if (count > 1) {
            fail(tally, booking, "transaction " + stored + " committed twice");
        }
    }
}

// Settles the journal's uncertain bookings as the till does over a day: each round asks the
// service about every booking still uncertain; a round follows while one is left, up to
// kSettleRounds (a question that a random fault spoils is asked again, as the till's schedule
// asks again later).
constexpr int kSettleRounds = 8;

void settleJournal(booking::Booking& core, const QString& folder, QDate firstDay) {
    const auto uncertainNow = [&] {
        return journal::readJournal(folder, firstDay, QDate::currentDate());
    };
    const int before = uncertainNow().totals.uncertain;
    int rounds = 0;
    int questions = 0;
    for (journal::JournalReport report = uncertainNow();
         report.totals.uncertain > 0 && rounds < kSettleRounds; report = uncertainNow()) {
        ++rounds;
        questions += booking::settleUncertainBookings(core, report).asked;
    }
    std::printf("settling: uncertain before %d, after %d; %d rounds, %d questions\n", before,
                uncertainNow().totals.uncertain, rounds, questions);
}

// The day report of the journal against the service's records: every booking the service
// stored is "gebucht"; every "gebucht" was stored.
int checkJournal(const ServiceRecords& records, const QString& folder, QDate firstDay) {
    using Outcome = journal::JournalBooking::Outcome;
    const journal::JournalReport report =
        journal::readJournal(folder, firstDay, QDate::currentDate());
    std::map<std::string, Outcome> outcomes;
    for (const journal::JournalBooking& b : report.bookings) {
        if (!b.transaction.isEmpty()) {
            outcomes[b.transaction.toStdString()] = b.outcome;
        }
    }
    int failed = 0;
    auto journalFail = [&failed](const std::string& what) {
        ++failed;
        std::fprintf(stderr, "journal: %s\n", what.c_str());
    };
    int storedCount = 0;
    int storedUncertain = 0;
    for (const auto& [id, count] : records.commitsStored) {
        if (count == 0) {
            continue;
        }
        ++storedCount;
        const auto found = outcomes.find(id);
        if (found == outcomes.end()) {
            journalFail("stored booking " + id + " is missing");
        } else if (found->second != Outcome::Booked) {
            storedUncertain += found->second == Outcome::Uncertain ? 1 : 0;
            journalFail("stored booking " + id + " is " +
                        journal::outcomeText(found->second).toStdString());
        }
    }
    for (const auto& [id, outcome] : outcomes) {
        const auto stored = records.commitsStored.find(id);
        if (outcome == Outcome::Booked &&
            (stored == records.commitsStored.end() || stored->second == 0)) {
            journalFail("booking " + id + " is \"gebucht\", not stored by the service");
        }
    }
    const journal::JournalTotals& t = report.totals;
    std::printf(
        "journal: sold %d (%s), redeemed %d (%s), refused %d, not finished %d, uncertain %d; "
        "stored by the service %d, of them uncertain %d; lines skipped %lld; checks failed: %d\n",
        t.sold, qPrintable(t.soldSum.toString()), t.redeemed, qPrintable(t.redeemedSum.toString()),
        t.refused, t.unfinished, t.uncertain, storedCount, storedUncertain,
        static_cast<long long>(report.warnings.size()), failed);
    return failed;
}

void report(int bookings) {
    std::printf("after %5d bookings: resident %7ld KiB, open descriptors %d\n", bookings,
                residentKiB(), openDescriptors());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int bookings = args.size() > 1 ? args[1].toInt() : 1000;
    const double rate = args.size() > 2 ? args[2].toDouble() : 0.15;
    const int delayMs = args.size() > 3 ? args[3].toInt() : 1500;
    const int seed = args.size() > 4 ? args[4].toInt() : 1;
    const int budgetSeconds = args.size() > 5 ? args[5].toInt() : 0;

    QTemporaryDir dir;
    SimulatorProgram simulator(dir, bookings / 2 + 1, rate, delayMs, seed);
    if (!simulator.running()) {
        std::fputs("the simulator did not start\n", stderr);
        return 2;
    }
    apitest::Profile profile;
    profile.enrol(simulator.baseUrl(), QString(), QString::fromLatin1(kApiKey),
                  QString::fromLatin1(kDeviceToken));
    profile.settings().write(settings::Key::log, QStringLiteral("0"));
    SilentPrompt prompt;
    service::HttpLimits limits;
    limits.connectTimeoutSeconds = 5;
    limits.stallSeconds = 1;  // below the simulator's stalls, above its slow answers
    limits.deadlineSeconds = 10;
    platform::PosixProcessRunner runner;
    service::ServiceStack stack(profile.locations(), QStringLiteral(VENDARIA_PROGRAM_DIR), prompt,
                                runner, {.limits = limits});
    service::VoucherService& api = stack.api();

    ServiceRecords records(simulator.recordsFile());
    // Booked as the terminal books, through the booking core and its journal.
    platform::SystemClock clock;
    journal::FileJournal journal(
        profile.locations(), clock, QStringLiteral("soak_bookings"),
        [](const QString& reason) { std::fprintf(stderr, "%s\n", qPrintable(reason)); });
    booking::ServicePort port(api);
    booking::Booking core(port, &journal);
    const QDate firstDay = QDate::currentDate();
    Tally tally;
    const QString employee = QString::fromLatin1(kEmployee);
    const auto start = std::chrono::steady_clock::now();
    const auto overBudget = [&] {
        return budgetSeconds > 0 &&
               std::chrono::steady_clock::now() - start > std::chrono::seconds(budgetSeconds);
    };
    int done = 0;
    for (int i = 1; i <= bookings && !overBudget(); ++i) {
        const bool sell = i % 2 == 1;
        const QString card = sell ? QStringLiteral("2%1").arg((i + 1) / 2, 15, 10, QChar(u'0'))
                                  : QString::fromLatin1(kRedeemCard);
        QString bookedId;
        bool commitOk = false;
        const booking::CardCheckResult checked = core.checkCard(card);
        const bool bookable = checked.outcome == booking::CardCheckResult::Outcome::Sale ||
                              checked.outcome == booking::CardCheckResult::Outcome::Redemption;
        if (bookable && !core.chooseAmount(sell ? kSaleAmount : kRedeemAmount) &&
            core.reserve({employee}).outcome == booking::ReserveResult::Outcome::Reserved) {
            bookedId = core.state().transactionId;
            tally.clientBooked.insert(bookedId.toStdString());
            ++tally.bookingsOk;
            commitOk = core.commitOnce().committed;
            tally.commitsOk += commitOk ? 1 : 0;
        }
        core.clear();
        records.catchUp();
        check(tally, i, records, bookedId, commitOk);
        done = i;
        if (i % 100 == 0) {
            report(i);
        }
    }
    report(done);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const QString journalFolder = journal::journalFolder(profile.dataFolder());
    settleJournal(core, journalFolder, firstDay);
    api.closeSession();
    records.catchUp();
    std::printf(
        "bookings %d: booked ok %d, committed ok %d; service requests %ld, disturbed %ld; "
        "error boxes %d\n"
        "time per booking %.1f ms (%.1f s in all)\nchecks failed: %d\n",
        done, tally.bookingsOk, tally.commitsOk, records.requests, records.faults, prompt.errors,
        1000 * seconds / std::max(done, 1), seconds, tally.checksFailed);
    const int journalFailed = checkJournal(records, journalFolder, firstDay);
    return tally.checksFailed == 0 && journalFailed == 0 ? 0 : 1;
}
