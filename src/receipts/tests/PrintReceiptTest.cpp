// A receipt printed after a real sale at the simulator: the serial road on a pseudo-terminal, the
// PDF road on a private CUPS scheduler, and the desktop when no scheduler answers.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <chrono>

#include "receipts/ReceiptMarkup.h"
#include "receipts/tests/ReceiptFixture.h"
#include "service/ServiceStack.h"
#include "service/tests/ServiceTestSupport.h"
#include "support/PrivateCupsScheduler.h"
#include "support/SimulatorFixture.h"
#include "support/linux/PseudoTerminal.h"
#include "transport/Windows1252.h"

namespace {

using platform::Prompt;
using receipttest::printFailure;
using testsupport::PseudoTerminal;

// An answer without a data object gives an empty string instead of a null dereference, and the
// checks in commitSale then fail with a plain message.
QString dataText(const JsonObject& answer, const char* member) {
    const JsonObject* data = answer.value(QStringLiteral("data")).asObject();
    return data ? data->value(QString::fromLatin1(member)).toText() : QString();
}

// The whole box text for a download that brought nothing, shared by the serial and the PDF road
// because both pass on downloadReceipt's description unchanged.
const QString kNoReceipt = printFailure(QStringLiteral(
    "Der Vendaria Dienst hat keinen Beleg geliefert (keine Antwort oder ein leerer Beleg)."));

// Common ground of the tests that print after a sale: the simulator as the service, and a rig
// holding the client, the printer and a prompt that records its boxes. A test calls commitSale
// first, which fills id, commitAnswer and reference; the helpers read these members at the moment
// they are called, so before a sale they would look for the receipt of an empty id.
class PrintReceiptTest : public testsupport::SimulatorFixture {
protected:
    // The simulator's set-up comes first because the address and CA file enrolled in the profile
    // are its own.
    void SetUp() override {
        SimulatorFixture::SetUp();
        rig.profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
    }

    // Books a sale of the fixed demo voucher as reserved; its transaction id.
    QString reserveSale() {
        const JsonObject sale =
            rig.api.activateCard(QString::fromLatin1(sim::DemoData::fixedInactive),
                                 QStringLiteral("1234"), 0, service::BookAs::Reserved);
        return dataText(sale, "id");
    }
    // A sale booked and committed: fills id and commitAnswer, and forgets the journal.
    void commitSale() {
        // GoogleTest's ASSERT macros compile only in functions that return void, which is why the
        // results go into members instead of being returned.
        id = reserveSale();
        ASSERT_FALSE(id.isEmpty());
        commitAnswer = rig.api.commitTransaction(id, QString());
        ASSERT_EQ(commitAnswer.value(QStringLiteral("status")).toText(), QStringLiteral("ok"));
        reference = dataText(commitAnswer, "code");
        ASSERT_FALSE(reference.isEmpty());
        // From here on the journal holds only what printing causes, so tests can count requests
        // without the sale and the commit in them.
        simulator().clearJournal();
    }

    std::vector<sim::JournalEntry> receiptRequests() const {
        return journalFor("transactions/" + id.toStdString() + "/print");
    }
    // What the simulator serves for this booking, taken from it directly and not over HTTP, so the
    // comparison leaves no trace in the journal. The id must be a number: toLongLong turns
    // anything else into 0.
    QByteArray servedPdf() const {
        return QByteArray::fromStdString(simulator().receiptPdf(id.toLongLong()));
    }
    QByteArray servedText() const {
        return QByteArray::fromStdString(simulator().receiptText(id.toLongLong()));
    }
    // Compares the boxes in order by icon, title and text; the fourth member of a Box is not
    // looked at. The size is asserted first because the loop would otherwise index past the end of
    // a shorter list, and the streamed index tells which box differs.
    void expectBoxes(const QList<testsupport::RecordingPrompt::Box>& expected) const {
        ASSERT_EQ(rig.prompt.boxes.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(rig.prompt.boxes[i].icon, expected[i].icon) << i;
            EXPECT_EQ(rig.prompt.boxes[i].title, expected[i].title) << i;
            EXPECT_EQ(rig.prompt.boxes[i].text, expected[i].text) << i;
        }
    }
    // The form in which reportFailure's message is recorded: no icon and the default title. This
    // sets it apart from the notice about the reader, which has an error icon and a title of its
    // own.
    static testsupport::RecordingPrompt::Box failureBox(const QString& text) {
        return {Prompt::Icon::None, Prompt::defaultTitle(), text, false};
    }

    receipttest::ReceiptRig rig;
    QString id;
    service::ServiceAnswer commitAnswer;
    QString reference;
};

// ---- the serial road ----

class SerialRoadTest : public PrintReceiptTest {
protected:
    // The serial port leads to the slave end of a pseudo-terminal, and the test reads at the
    // master end what a printer would receive. When the terminal cannot be opened, the assertion
    // ends the set-up and GoogleTest does not run the test's body.
    void SetUp() override {
        PrintReceiptTest::SetUp();
        ASSERT_TRUE(line.isOpen());
        rig.useSerialPrinter(line.slavePath());
    }
    PseudoTerminal line{PseudoTerminal::Master::Read};
};

TEST_F(SerialRoadTest, PrintsTheServicesTextAsPrinterCommands) {
    commitSale();
    EXPECT_TRUE(rig.print(commitAnswer, id));

    // The expectation comes from ReceiptMarkup itself, so comparing it shows only that the bytes
    // arrive complete and unchanged. The literal checks below pin what the markup has to turn
    // into.
    const QByteArray expected = receipts::ReceiptMarkup::bytes(Windows1252::decode(servedText()));
    EXPECT_EQ(line.receiveAtLeast(expected.size()), expected);
    // The receipt starts with the reset and a centred double-width title, and its last line
    // feed reaches the printer.
    EXPECT_TRUE(
        expected.startsWith(QByteArray("\x1b\x21\x00\x1b\x61\x31\x1d\x21\x10Vendaria", 16)));
    // Each "\n" becomes LF and ESC a 0, so two of these groups at the end mean that the served
    // text closes with a blank line.
    EXPECT_TRUE(expected.endsWith("\x0a\x1b\x61\x30\x0a\x1b\x61\x30"));
    EXPECT_TRUE(rig.prompt.boxes.isEmpty());
    // Only the PDF road announces printing; the serial road has to stay silent.
    EXPECT_EQ(rig.announcements, 0);

    const auto requests = receiptRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The type parameter is what asks for the marked-up text; the request for the PDF carries the
    // token alone.
    EXPECT_EQ(requests[0].paramNames(), (std::vector<std::string>{"token", "type"}));
    EXPECT_EQ(*requests[0].param("token"), rig.api.sessionToken().toStdString());
    EXPECT_EQ(*requests[0].param("type"), "text");
}

// A served receipt with printer commands in its text: drawer kick (ESC p), paper cut (GS V)
// and printer reset (ESC @) never reach the printer's line.
TEST_F(SerialRoadTest, CommandsInTheServedTextDoNotReachThePrinter) {
    commitSale();
    sim::Fault receipt;
    receipt.kind = sim::FaultKind::CustomBody;
    receipt.contentType = "text/plain; charset=windows-1252";
    // The length is spelled out because the body contains a zero byte, where a plain literal would
    // end. Only control characters are dropped, so the printable rest of each command stays as
    // text: ESC p 0 0x19 0xfa leaves "p" and 0xfa, GS V 1 leaves "V", and ESC @ leaves "@". The
    // "**" pairs are genuine markup and still become bold on and off.
    receipt.body = std::string("Beleg\x1bp\x00\x19\xfa\n**Summe**\x1dV\x01\x1b@ 5,00\n", 31);
    injectFault("transactions/*", receipt, "GET");
    EXPECT_TRUE(rig.print(commitAnswer, id));

    const QByteArray expected = QByteArray("\x1b\x21\x00", 3) + "Beleg" + "p\xfa" +
                                "\x0a\x1b\x61\x30" + "\x1b\x45\x31" + "Summe" + "\x1b\x45\x30" +
                                "V@ 5,00";
    // The 4 further bytes are LF and ESC a 0 from the body's last "\n", added to the expectation
    // in the comparison. Hex keeps the control bytes readable when it fails.
    const QByteArray got = line.receiveAtLeast(expected.size() + 4);
    EXPECT_EQ(got.toHex(' '), (expected + "\x0a\x1b\x61\x30").toHex(' '));
    EXPECT_TRUE(rig.prompt.boxes.isEmpty());
}

// A served receipt longer than the serial printer takes is a printing failure with its reason.
TEST_F(SerialRoadTest, AnOverlongServedTextIsAPrintingFailureAndNothingIsSent) {
    commitSale();
    sim::Fault receipt;
    receipt.kind = sim::FaultKind::CustomBody;
    receipt.contentType = "text/plain; charset=windows-1252";
    // 70000 characters are above the limit of 65536. The download itself succeeds; the refusal
    // comes from sendToSerialPrinter, which checks the length before it opens the port.
    receipt.body = std::string(70000, 'x');
    injectFault("transactions/*", receipt, "GET");
    EXPECT_FALSE(rig.print(commitAnswer, id));
    expectBoxes({failureBox(printFailure(QStringLiteral(
        "Der Beleg ist mit 70000 Zeichen zu lang für den Belegdrucker (höchstens 65536).")))});
    // The reset is the first piece of any receipt, so a line without a single byte shows that the
    // walk never began.
    EXPECT_EQ(line.receiveAtLeast(1, 300), QByteArray());
}

TEST_F(SerialRoadTest, AnEmptyDownloadIsReportedAndNothingIsSent) {
    commitSale();
    // The fault is limited to GET, the method with which the receipt is fetched. downloadReceipt
    // reports the failure, and the road returns before it looks at the port.
    injectFault("transactions/*", sim::FaultKind::EmptyAnswer, 1, "GET");
    EXPECT_FALSE(rig.print(commitAnswer, id));
    expectBoxes({failureBox(kNoReceipt)});
    EXPECT_EQ(line.receiveAtLeast(1, 300), QByteArray());
}

TEST_F(SerialRoadTest, APortThatCannotBeOpenedIsReported) {
    commitSale();
    // Replaces the device mapped in the set-up. The download goes well, so the one box must come
    // from opening the port, with the line's own error text as the description.
    rig.useSerialPrinter(QStringLiteral("/nonexistent/ttyBon"));
    rig.print(commitAnswer, id);
    expectBoxes({failureBox(printFailure(QStringLiteral(
        "Die serielle Schnittstelle /nonexistent/ttyBon kann nicht geöffnet werden: Das Gerät "
        "ist nicht vorhanden.")))});
}

TEST_F(SerialRoadTest, ADownloadTheTransportRefusesIsAPrintingFailureNotAnEnd) {
    commitSale();
    // Plain http to a host that is not this machine: the transport refuses it before sending.
    rig.profile.configure(QStringLiteral("http://192.0.2.1/api/"), caFile(), demoApiKey());
    // Chosen again after the profile was configured anew, so that the failure below cannot stem
    // from a missing printer.
    rig.useSerialPrinter(line.slavePath());
    EXPECT_FALSE(rig.print(commitAnswer, id));
    ASSERT_EQ(rig.prompt.boxes.size(), 1);
    EXPECT_EQ(rig.prompt.boxes[0].icon, Prompt::Icon::None);
    // The wording after the heading is left open; the size check only demands that some
    // description follows it.
    EXPECT_TRUE(rig.prompt.boxes[0].text.startsWith(printFailure({})));
    EXPECT_GT(rig.prompt.boxes[0].text.size(), printFailure({}).size());
    // The journal belongs to the simulator, so it would show a request that had gone there in
    // spite of the changed address.
    EXPECT_TRUE(receiptRequests().empty());
    EXPECT_EQ(line.receiveAtLeast(1, 300), QByteArray());
}

TEST_F(SerialRoadTest, AReceiptOfAnOpenBookingIsRefusedByTheService) {
    rig.api.openSession();
    id = reserveSale();
    // The booking is only reserved, so there is no commit's answer to pass on. An empty answer
    // does not keep the receipt from being requested: the reason in the box is the service's own.
    EXPECT_FALSE(rig.print(service::ServiceAnswer(), id));
    expectBoxes({failureBox(printFailure(
        QStringLiteral("Der Vendaria Dienst liefert den Beleg nicht: Der Beleg ist erst nach "
                       "Abschluss der Buchung verfügbar.")))});
    EXPECT_EQ(line.receiveAtLeast(1, 300), QByteArray());
}

// ---- the bound of the commit's operation ----

struct BoundCase {
    const char* name;
    std::chrono::seconds afterCommit;  // time gone by since the commit's operation began
    QString failure;                   // the printing failure; empty when the receipt prints
    bool requested;                    // whether the receipt was asked for
};

void PrintTo(const BoundCase& c, std::ostream* out) {
    *out << c.name;
}

// The receipt counts within its commit's operation (150 s): its download gets what is left of
// that bound, and nothing when less than a second is left. The client's clock stands still
// unless moved; the receipt's answer is held back by 3 s.
class ReceiptBoundTest : public testsupport::SimulatorFixture,
                         public ::testing::WithParamInterface<BoundCase> {
protected:
    // Sets up by hand what the rig gives the other tests, because the service stack here has to
    // run on a clock that the test moves. The printer is written into the settings too, although
    // printReceipt is handed its choice directly.
    void SetUp() override {
        SimulatorFixture::SetUp();
        ASSERT_TRUE(line.isOpen());
        m_profile.enrol(baseUrl(), caFile(), demoApiKey(), demoDeviceToken());
        m_profile.mapSerialPort(receipttest::kPort, line.slavePath());
        m_profile.settings().write(settings::Key::printer,
                                   QStringLiteral("A2 Micro an COM%1").arg(receipttest::kPort));
    }

    // The order of these members matters, as they are built from top to bottom and destroyed in
    // reverse. The stack is given the profile's locations, the clock, the prompt and the runner,
    // and the printer refers to the stack's client, so each has to stand below what it uses.
    apitest::Profile m_profile;
    FixedClock m_clock;
    testsupport::RecordingPrompt m_prompt;
    platform::PosixProcessRunner m_runner;
    service::ServiceStack m_stack{m_profile.locations(), QStringLiteral(VENDARIA_PROGRAM_DIR),
                                  m_prompt, m_runner, service::StackSeams{.clock = &m_clock}};
    platform::CupsPrinterSystem m_printers;
    platform::QtSerialPort m_serialPort;
    // The desktop folder and the announcement are left empty: the serial road calls neither of
    // them.
    receipts::ServiceReceiptPrinter m_printer{receipts::ReceiptServices{
        m_stack.api(), m_prompt, m_printers, m_serialPort, m_profile.locations(), {}, {}}};
    PseudoTerminal line{PseudoTerminal::Master::Read};
};

TEST_P(ReceiptBoundTest, TheDownloadGetsWhatIsLeftOfTheCommitsBound) {
    const BoundCase& c = GetParam();
    service::VoucherService& api = m_stack.api();
    const QString id =
        dataText(api.activateCard(QString::fromLatin1(sim::DemoData::fixedInactive),
                                  QStringLiteral("1234"), 0, service::BookAs::Reserved),
                 "id");
    const service::ServiceAnswer commit = api.commitTransaction(id, QString());
    ASSERT_EQ(commit.value(QStringLiteral("status")).toText(), QStringLiteral("ok"));
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    // Longer than the one second left in OneSecondLeft, so that download runs into its deadline,
    // and far shorter than the 140 s left in PlentyLeft, where the receipt still arrives.
    slow.delay = std::chrono::seconds(3);
    injectFault("transactions/" + id.toStdString() + "/print", slow, "GET");
    // Moved only after the commit, whose operation began while the clock stood still. Of its 150
    // s, an advance of 10 s leaves 140, one of 149 s leaves exactly 1, which is still enough to
    // send, and one of 150 s leaves nothing.
    m_clock.advance(c.afterCommit);

    EXPECT_EQ(
        m_printer.printReceipt(commit, id, settings::PrinterChoice::serialPort(receipttest::kPort)),
        c.failure.isEmpty());

    if (c.failure.isEmpty()) {
        EXPECT_TRUE(m_prompt.boxes.isEmpty());
        // One byte is proof enough that the receipt was printed; its exact content is the matter
        // of the serial tests above.
        EXPECT_FALSE(line.receiveAtLeast(1).isEmpty());
    } else {
        ASSERT_EQ(m_prompt.boxes.size(), 1);
        EXPECT_EQ(m_prompt.boxes[0].text, printFailure(c.failure));
    }
    // A request that ran into its deadline was still made, so OneSecondLeft expects one entry,
    // while NothingLeft must not have reached the service at all.
    EXPECT_EQ(journalFor("transactions/" + id.toStdString() + "/print").size(),
              c.requested ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Bound, ReceiptBoundTest,
    ::testing::Values(
        BoundCase{"PlentyLeft", std::chrono::seconds(10), {}, true},
        // The download's deadline is the one second left, not its own 120 s.
        BoundCase{"OneSecondLeft", std::chrono::seconds(149),
                  QStringLiteral("Keine vollständige Antwort nach 1 Sekunden"), true},
        BoundCase{"NothingLeft", std::chrono::seconds(150),
                  QStringLiteral("Der Beleg wurde nicht mehr angefordert: der Vorgang hat sein "
                                 "Zeitlimit erreicht."),
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal that quotes the receipt's address shows no part of the session's token, which the
// address carries.
TEST_F(SerialRoadTest, ARefusalQuotingTheAddressShowsNoToken) {
    commitSale();
    sim::Fault echo;
    // The answer quotes the request back to the client, which puts the session token into the very
    // text that the failure box shows.
    echo.kind = sim::FaultKind::EchoRequest;
    injectFault("transactions/*", echo, "GET");
    EXPECT_FALSE(rig.print(commitAnswer, id));
    const auto requests = receiptRequests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(rig.prompt.boxes.size(), 1);
    const QString shown = rig.prompt.boxes[0].text;
    // The masked quotation has to be there, or the checks below would also pass if the address had
    // not been quoted at all.
    EXPECT_TRUE(
        shown.contains(QStringLiteral("liefert den Beleg nicht: Anfrage abgelehnt: "
                                      "token=*****&type=text")))
        << shown.toStdString();
    // Looks for the token both as value and as rawValue, since it may be spelled differently
    // inside an address and either spelling would give it away.
    for (const sim::JournalParam& param : requests.front().params) {
        if (param.name == "token") {
            EXPECT_FALSE(shown.contains(QString::fromStdString(param.value)));
            EXPECT_FALSE(shown.contains(QString::fromStdString(param.rawValue)));
        }
    }
}

// ---- the PDF road on CUPS ----

class CupsRoadTest : public PrintReceiptTest {
protected:
    // Without cupsd the test is skipped before the simulator and the scheduler are started;
    // GTEST_SKIP returns from the set-up, and the body is not run.
    void SetUp() override {
        if (testsupport::PrivateCupsScheduler::program().isEmpty()) {
            GTEST_SKIP() << "cupsd is not installed (scripts/install-deps.sh installs cups)";
        }
        PrintReceiptTest::SetUp();
        // The scheduler's calls return a description, empty on success. Comparing it with an empty
        // string puts the reason into the test's output.
        ASSERT_EQ(cups.start(), QString());
        m_printed = cups.path("printed.pdf");
        ASSERT_EQ(cups.addCapturePrinter(QStringLiteral("Bon"), m_printed), QString());
        rig.setPrinter(QStringLiteral("Bon"));
    }

    // A file that cannot be opened gives no bytes, so a job that printed nothing shows up as a
    // plain difference from the served PDF.
    QByteArray printedBytes() const {
        QFile file(m_printed);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testsupport::PrivateCupsScheduler cups;
    QString m_printed;
};

TEST_F(CupsRoadTest, TheQueueReceivesExactlyTheServedPdfUnderTheReference) {
    commitSale();
    // Runs inside print, at the moment of the announcement: no receipt may have been requested by
    // then, because the employee should see the notice before the wait for the download begins.
    rig.onAnnouncement = [this] { EXPECT_TRUE(receiptRequests().empty()); };

    EXPECT_TRUE(rig.print(commitAnswer, id));

    // print returns once the scheduler has accepted the job. The captured file can be compared
    // only after the job has ended.
    ASSERT_TRUE(cups.waitForJobsToEnd(QStringLiteral("Bon")));
    const auto jobs = cups.jobs(QStringLiteral("Bon"));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].title, reference);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    // Two empty arrays would be equal as well, so the served bytes must first prove to be a PDF.
    ASSERT_TRUE(servedPdf().startsWith("%PDF-"));
    EXPECT_EQ(printedBytes(), servedPdf());
    EXPECT_TRUE(rig.prompt.boxes.isEmpty());
    EXPECT_EQ(rig.announcements, 1);
    EXPECT_TRUE(rig.desktopFiles().isEmpty());

    const auto requests = receiptRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].paramNames(), std::vector<std::string>{"token"});
}

TEST_F(CupsRoadTest, AMissingPrinterIsReportedAndThePdfStaysInTheTemporaryFolder) {
    commitSale();
    // No queue of this name was added to the private scheduler, so the job is refused after the
    // download and after the temporary PDF was written.
    rig.setPrinter(QStringLiteral("Laser"));
    EXPECT_FALSE(rig.print(commitAnswer, id));

    ASSERT_EQ(rig.prompt.boxes.size(), 1);
    // Captures the path that the message gives the employee. It ends in ".tmp.pdf" because the
    // PDF's name is that of the reservation with ".pdf" appended.
    const QRegularExpression failure(
        QStringLiteral("^Drucken fehlgeschlagen\r\n\r\nDer Drucker „Laser“ ist nicht "
                       "eingerichtet\\.\r\nDer Beleg liegt als PDF unter (.+\\.tmp\\.pdf)\\.$"));
    const auto match = failure.match(rig.prompt.boxes[0].text);
    ASSERT_TRUE(match.hasMatch()) << rig.prompt.boxes[0].text.toStdString();
    EXPECT_EQ(rig.prompt.boxes[0].icon, Prompt::Icon::None);
    QFile kept(match.captured(1));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), servedPdf());
    // The receipt lies in a folder shared with other users, so neither the group nor others may
    // have the right to read it.
    EXPECT_EQ(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // The printer leaves this file on purpose after a refused job, so the test has to clear it
    // away.
    kept.remove();
    EXPECT_TRUE(cups.jobs(QStringLiteral("Bon")).isEmpty());
}

TEST_F(CupsRoadTest, AnEmptyDownloadIsReportedAndNothingIsPrinted) {
    commitSale();
    injectFault("transactions/*", sim::FaultKind::EmptyAnswer, 1, "GET");
    EXPECT_FALSE(rig.print(commitAnswer, id));
    expectBoxes({failureBox(kNoReceipt)});
    EXPECT_TRUE(cups.jobs(QStringLiteral("Bon")).isEmpty());
    // An empty download ends the road before the temporary file and the question to the scheduler,
    // so the desktop is not used as a way out either.
    EXPECT_TRUE(rig.desktopFiles().isEmpty());
}

// ---- no scheduler: the desktop ----

class DesktopRoadTest : public PrintReceiptTest {
protected:
    void SetUp() override {
        PrintReceiptTest::SetUp();
        // Points the CUPS library at a socket that does not exist, so that no scheduler answers
        // even on a machine where one is running.
        cupsSetServer(
            rig.desktop.filePath(QStringLiteral("no-such.sock")).toLocal8Bit().constData());
        rig.setPrinter(QStringLiteral("Bon"));
    }
    // The server's name is kept inside the CUPS library beyond the test; null brings back the
    // default for the tests that follow.
    void TearDown() override {
        cupsSetServer(nullptr);
        PrintReceiptTest::TearDown();
    }

    static testsupport::RecordingPrompt::Box readerBox() {
        return {Prompt::Icon::Error, QStringLiteral("Acrobat Reader"),
                QStringLiteral("Acrobat Reader nicht gefunden.\r\n\r\nDer Ausdruck wurde als PDF "
                               "auf den Desktop gespeichert."),
                false};
    }
    // The failure box of a desktop file that is there already; the temporary PDF is removed.
    void expectKeptFailure(const testsupport::RecordingPrompt::Box& box, const QString& file) {
        // The path is escaped because its dots and other special signs would act as pattern
        // characters. The group captures where the temporary PDF was left, which must still exist
        // when the desktop refuses the receipt.
        const QRegularExpression failure(
            QStringLiteral("^Drucken fehlgeschlagen\r\n\r\nAuf dem Desktop gibt es schon die "
                           "Datei %1; sie bleibt unverändert\\. Der Beleg liegt als PDF unter "
                           "(.+\\.tmp\\.pdf)\\.$")
                .arg(QRegularExpression::escape(QDir(rig.desktopFolder()).filePath(file))));
        const auto match = failure.match(box.text);
        ASSERT_TRUE(match.hasMatch()) << box.text.toStdString();
        QFile kept(match.captured(1));
        EXPECT_TRUE(kept.exists());
        kept.remove();
    }
};

TEST_F(DesktopRoadTest, ThePdfLandsOnTheDesktopUnderTheReference) {
    commitSale();
    EXPECT_TRUE(rig.print(commitAnswer, id));
    // The notice about the reader is the only box: a receipt that reached the desktop counts as
    // delivered, so print is true and no failure follows.
    expectBoxes({readerBox()});
    EXPECT_EQ(rig.desktopFiles(), QStringList{reference + QStringLiteral(".pdf")});
    EXPECT_EQ(rig.desktopFile(reference + QStringLiteral(".pdf")), servedPdf());
    EXPECT_EQ(rig.announcements, 1);
}

TEST_F(DesktopRoadTest, ASecondReceiptWithTheSameReferenceDoesNotOverwriteTheFirst) {
    commitSale();
    rig.print(commitAnswer, id);
    const QString name = reference + QStringLiteral(".pdf");
    {
        // Both prints deliver the same PDF, so an overwrite would go unnoticed. Other content
        // marks the first file, and the block closes it, and so writes it out, before the second
        // print.
        QFile first(QDir(rig.desktopFolder()).filePath(name));
        ASSERT_TRUE(first.open(QIODevice::WriteOnly | QIODevice::Truncate));
        first.write("der erste Beleg");
    }

    EXPECT_FALSE(rig.print(commitAnswer, id));

    // One box from the first print, the notice about the reader, and two from the second: the same
    // notice again, then the failure.
    ASSERT_EQ(rig.prompt.boxes.size(), 3);
    EXPECT_EQ(rig.prompt.boxes[1].text, readerBox().text);
    EXPECT_EQ(rig.prompt.boxes[2].icon, Prompt::Icon::None);
    expectKeptFailure(rig.prompt.boxes[2], name);
    EXPECT_EQ(rig.desktopFiles(), QStringList{name});
    EXPECT_EQ(rig.desktopFile(name), "der erste Beleg");
}

TEST_F(DesktopRoadTest, ALinkInTheWayIsNotFollowed) {
    commitSale();
    const QString name = reference + QStringLiteral(".pdf");
    // Nothing is ever created under this name, so the link to it dangles: exists() is false for
    // such a link, and only the question for a link finds the name taken.
    const QString elsewhere = rig.desktop.filePath(QStringLiteral("elsewhere.pdf"));
    // Otherwise the folder would first be made during printing, too late to put a link into it.
    ASSERT_TRUE(QDir().mkpath(rig.desktopFolder()));
    ASSERT_TRUE(QFile::link(elsewhere, QDir(rig.desktopFolder()).filePath(name)));

    EXPECT_FALSE(rig.print(commitAnswer, id));

    ASSERT_EQ(rig.prompt.boxes.size(), 2);
    expectKeptFailure(rig.prompt.boxes[1], name);
    // The target would exist now if the PDF had been written through the link.
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST_F(DesktopRoadTest, AReferenceThatIsNoPlainNameStaysInTheDesktopFolder) {
    commitSale();
    JsonObject data;
    // Each slash and the line feed becomes "_", while points stay, so the name is ".._.._Bon_1"
    // and no longer leads out of the folder. The id is still that of the real sale, so the
    // simulator serves its PDF.
    data.add(QStringLiteral("code"), QStringLiteral("../../Bon\n1"));
    JsonObject members;
    members.add(QStringLiteral("status"), QStringLiteral("ok"));
    members.add(QStringLiteral("data"), data);
    const service::ServiceAnswer answer(members, service::ServiceAnswer::Origin::Service);

    EXPECT_TRUE(rig.print(answer, id));

    EXPECT_EQ(rig.desktopFiles(), QStringList{QStringLiteral(".._.._Bon_1.pdf")});
    EXPECT_EQ(rig.desktopFile(QStringLiteral(".._.._Bon_1.pdf")), servedPdf());
    EXPECT_FALSE(QFile::exists(rig.desktop.filePath(QStringLiteral("Bon\n1.pdf"))));
}

TEST_F(DesktopRoadTest, NoPrinterSetIsReported) {
    commitSale();
    // With an empty setting printReceipt reports the missing printer at once; the empty journal
    // shows that no receipt was fetched for it.
    rig.setPrinter(QString());
    EXPECT_FALSE(rig.print(commitAnswer, id));
    expectBoxes({failureBox(printFailure(QStringLiteral(
        "Es ist kein Drucker für Belege eingestellt: es wird kein Beleg gedruckt.")))});
    EXPECT_TRUE(receiptRequests().empty());
}

}  // namespace
