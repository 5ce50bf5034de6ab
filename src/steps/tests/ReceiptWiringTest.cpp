// The window's commit with the real receipt printer: the serial thermal printer on a real
// pseudo-terminal, the PDF road with its "Drucken" sign on the commit button, and printing
// failures that leave the booking's success message in place.

#include <QTemporaryDir>
#include <optional>

#include "booking/Booking.h"
#include "platform/linux/QtSerialPort.h"
#include "receipts/ReceiptMarkup.h"
#include "receipts/ServiceReceiptPrinter.h"
#include "steps/tests/BookingFixture.h"
#include "support/linux/PseudoTerminal.h"
#include "transport/Windows1252.h"

namespace bookingtest {
namespace {

using platform::Prompt;

constexpr int kPort = 7;
const QString kSerialPrinter = QStringLiteral("A2 Micro an COM%1").arg(kPort);

class ReceiptWiring : public BookingTest {
protected:
    // The window is built again, now with the real receipt printer on the test's seams.
    void SetUp() override {
        ShellTest::SetUp();
        enrol();
        receiptPrinter =
            [this](std::function<void()> announcePrinting) -> receipts::ReceiptPrinter& {
            return realPrinter.emplace(receipts::ReceiptServices{
                api(), prompt, printers, serialPort, locations(), [this] { return desktop.path(); },
                std::move(announcePrinting)});
        };
        startWindow();
        ASSERT_EQ(shown(), qs("CardNumberPanel"));
    }
    // A fixed voucher sold up to the commit panel, then the commit button clicked.
    void sellAndCommit() {
        checkCard(Demo::fixedInactive);
        click(button(create(), "sellButton"));
        confirmWith("1234");
        ASSERT_EQ(shown(), qs("CommitPanel"));
        click(button(commit(), "commitButton"));
    }

    sim::Transaction lastTransaction() const {
        const auto all = simulator().transactions();
        return all.empty() ? sim::Transaction{} : all.back();
    }
    // The receipt's printer commands as the simulator's text for the last booking gives them.
    QByteArray expectedReceiptBytes() const {
        return receipts::ReceiptMarkup::bytes(Windows1252::decode(
            QByteArray::fromStdString(simulator().receiptText(lastTransaction().id))));
    }
    QString successText() const {
        return qs("Die Buchung wurde erfolgreich durchgeführt.\r\n\r\nBuchungsreferenz: ") +
               QString::fromStdString(lastTransaction().reference);
    }
    void expectSuccessBox(const testsupport::RecordingPrompt::Box& box) const {
        EXPECT_EQ(box.icon, Prompt::Icon::Information);
        EXPECT_EQ(box.title, qs("Erfolgreich"));
        EXPECT_EQ(box.text, successText());
    }

    platform::QtSerialPort serialPort;
    QTemporaryDir desktop;
    std::optional<receipts::ServiceReceiptPrinter> realPrinter;
};

TEST_F(ReceiptWiring, TheSerialPrinterGetsTheReceiptBeforeTheSuccessMessage) {
    testsupport::PseudoTerminal line(testsupport::PseudoTerminal::Master::Read);
    ASSERT_TRUE(line.isOpen());
    mapSerialPort(kPort, line.slavePath());
    setting(Key::printer, kSerialPrinter);
    QByteArray expected;
    QByteArray atSuccess;
    prompt.onBox = [&] {
        expected = expectedReceiptBytes();
        atSuccess = line.receiveAtLeast(expected.size());
    };

    sellAndCommit();

    ASSERT_EQ(prompt.boxes.size(), 1);
    expectSuccessBox(prompt.boxes[0]);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(atSuccess, expected) << "every byte is on the line when the success box opens";
    EXPECT_EQ(lastTransaction().state, sim::TransactionState::Stored);
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(button(commit(), "commitButton")->text(), qs("Verkaufen"))
        << "the serial road shows no printing sign";
}

TEST_F(ReceiptWiring, APdfReceiptBecomesAJobUnderTheReferenceWhileTheButtonSaysDrucken) {
    setting(Key::printer, qs("Bon"));
    QString captionAtSuccess;
    prompt.onBox = [&] { captionAtSuccess = button(commit(), "commitButton")->text(); };

    sellAndCommit();

    ASSERT_EQ(prompt.boxes.size(), 1);
    expectSuccessBox(prompt.boxes[0]);
    EXPECT_EQ(captionAtSuccess, qs("Drucken"));
    ASSERT_EQ(printers.jobs.size(), 1);
    EXPECT_EQ(printers.jobs[0].printer, qs("Bon"));
    EXPECT_EQ(printers.jobs[0].title, QString::fromStdString(lastTransaction().reference));
}

// Printing failures: each is reported in its own box, and the success message still follows.
struct PrintFailure {
    const char* name;
    bool emptyDownload;  // the service delivers an empty receipt
    const char* description;
};

class ReceiptFailure : public ReceiptWiring, public ::testing::WithParamInterface<PrintFailure> {};

TEST_P(ReceiptFailure, IsReportedAndTheSuccessMessageFollows) {
    mapSerialPort(kPort, qs("/nonexistent/ttyBon"));
    setting(Key::printer, kSerialPrinter);
    if (GetParam().emptyDownload) {
        injectFault("transactions/*", sim::FaultKind::EmptyAnswer, 1, "GET");
    }

    sellAndCommit();

    ASSERT_EQ(prompt.boxes.size(), 2);
    EXPECT_EQ(prompt.boxes[0].icon, Prompt::Icon::None);
    EXPECT_EQ(prompt.boxes[0].text, receipts::ServiceReceiptPrinter::printFailedText() +
                                        qs("\r\n\r\n") + qs(GetParam().description));
    expectSuccessBox(prompt.boxes[1]);
    EXPECT_EQ(lastTransaction().state, sim::TransactionState::Stored);
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
}

INSTANTIATE_TEST_SUITE_P(
    Serial, ReceiptFailure,
    ::testing::Values(
        PrintFailure{"PortCannotBeOpened", false,
                     "Die serielle Schnittstelle /nonexistent/ttyBon kann nicht geöffnet werden: "
                     "Das Gerät ist nicht vorhanden."},
        PrintFailure{"EmptyReceipt", true,
                     "Der Vendaria Dienst hat keinen Beleg geliefert (keine Antwort oder ein "
                     "leerer Beleg)."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bookingtest
