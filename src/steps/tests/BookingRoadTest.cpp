// Whole sales and redemptions from the card number to the success message, and the refusals
// on the way, driven with keys and clicks against the simulator.

#include <QJsonDocument>
#include <QJsonObject>

#include "steps/tests/BookingFixture.h"

namespace bookingtest {
namespace {

// Fixed part of the success message. The booking's reference is appended straight after the
// trailing blank, so a test compares the whole text as kSuccess plus the reference the simulator
// stored, with nothing left to a partial match.
const QString kSuccess =
    qs("Die Buchung wurde erfolgreich durchgeführt.\r\n\r\nBuchungsreferenz: ");

// Adds the service's side to the fixture: what the simulator reserved and what it answered. The
// tests drive the window with keys and clicks and then compare the panels with these records, so
// an error that shows in only one of the two places is still found.
class WholeBooking : public BookingTest {
protected:
    // The last booking that the terminal reserved.
    sim::Transaction lastTransaction() const {
        // ASSERT_ macros need a function returning void, so the empty case is reported with EXPECT
        // and then answered with a default transaction. Without that second check, back() would be
        // called on an empty container.
        const auto all = simulator().transactions();
        EXPECT_FALSE(all.empty());
        return all.empty() ? sim::Transaction{} : all.back();
    }
    // Looks the transaction up anew at each call, so it names whichever booking was reserved last
    // at that moment. It still works after the commit, when the booking state has dropped its own
    // id.
    std::string id() const { return std::to_string(lastTransaction().id); }
    // The message of the answer the simulator gave to this request.
    static QString serviceMessage(const sim::JournalEntry& request) {
        // A body that is not JSON, or one without a text under "message", gives an empty string
        // here. A comparison built on it would then expect the terminal's own sentence with
        // nothing after it.
        const QJsonDocument answer =
            QJsonDocument::fromJson(QByteArray::fromStdString(request.responseBody));
        return answer.object().value(QStringLiteral("message")).toString();
    }
};

// The longest road, checked panel by panel: check, sale, code, reservation, commit. The shorter
// tests below rely on the same order and check only what differs.
TEST_F(WholeBooking, SellsAFixedVoucher) {
    checkCard(Demo::fixedInactive);
    ASSERT_EQ(shown(), qs("SalePanel"));
    EXPECT_EQ(focusName(), qs("sellButton"));
    // The number is shown in groups of four with a blank after each group, the last one included,
    // hence the blank at the end.
    EXPECT_EQ(label(create(), "cardCodeLabel")->text(), qs("1000 0000 0000 0001 "));
    EXPECT_EQ(amountBox(create(), "saleAmountBox")->text(), qs("25,00"));

    click(button(create(), "sellButton"));
    ASSERT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(focusName(), qs("employeeCodeBoxes_0"));
    // Each character moves the focus on by itself; the fourth one leaves the code boxes and lands
    // on "Weiter".
    type("1234");
    EXPECT_EQ(focusName(), qs("nextButton"));
    click(button(user(), "nextButton"));

    ASSERT_EQ(shown(), qs("CommitPanel"));
    EXPECT_EQ(label(commit(), "actionCaption")->text(), qs("Verkaufen"));
    EXPECT_EQ(button(commit(), "commitButton")->text(), qs("Verkaufen"));
    EXPECT_EQ(label(commit(), "amountLabel")->text(), qs("25,00 Euro"));
    EXPECT_EQ(label(commit(), "cardCodeLabel")->text(), qs("1000 0000 0000 0001 "));
    EXPECT_EQ(focusName(), qs("commitButton"));
    // Confirming the code has already sent the activation, before anything is clicked on the
    // commit panel. The size is asserted first because the next lines index the list.
    const auto activations = requests("POST", "cards/1000000000000001/activate");
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].paramNames(), (std::vector<std::string>{"state", "user", "token"}))
        << "a fixed voucher is sold without an amount";
    // The activation only reserves. The sale becomes final with the PUT on the transaction that
    // the commit button sends, counted further down.
    EXPECT_EQ(activations[0].param("state"), "reserve");

    click(button(commit(), "commitButton"));
    // Read after the commit click, since the same transaction is expected to have gone from
    // reserved to Stored by then.
    const sim::Transaction booked = lastTransaction();
    EXPECT_EQ(booked.state, sim::TransactionState::Stored);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].icon, platform::Prompt::Icon::Information);
    EXPECT_EQ(prompt.boxes[0].title, qs("Erfolgreich"));
    EXPECT_EQ(prompt.boxes[0].text, kSuccess + QString::fromStdString(booked.reference));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(requests("PUT", "transactions/" + id()).size(), 1u);
    EXPECT_EQ(simulator().card(Demo::fixedInactive)->state, sim::CardState::Active);
    EXPECT_TRUE(receipts.prints.isEmpty()) << "no printer is set up";
}

// The amount appears in three forms: "7,50" on screen, "7.5" in the booking state and in the
// request, and 750 cents as the card's balance in the simulator.
TEST_F(WholeBooking, SellsAVariableVoucherAtATypedAmount) {
    checkCard(Demo::variableInactive);
    ASSERT_EQ(shown(), qs("SalePanel"));
    clickInto(amountBox(create(), "saleAmountBox"));
    type("750");
    // Digits fill the amount from the right as cents: 7, 5, 0 gives 7,50 without a comma being
    // typed.
    EXPECT_EQ(amountBox(create(), "saleAmountBox")->text(), qs("7,50"));
    press(Qt::Key_Return);  // Enter in the amount box sells
    ASSERT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(state().amount.toString(), qs("7.5"));
    // Employee codes may mix letters and digits; the other sales here use digits only.
    confirmWith("A7B9");

    ASSERT_EQ(shown(), qs("CommitPanel"));
    EXPECT_EQ(label(commit(), "amountLabel")->text(), qs("7,50 Euro"));
    const auto activations = requests("POST", "cards/1000000000000003/activate");
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].param("varioamount"), "7.5");
    click(button(commit(), "commitButton"));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(simulator().card(Demo::variableInactive)->balance, 750);
}

// The card holds 12,50. Typing 500 redeems 5,00, so 7,50 must be left, which the simulator keeps
// as 750 cents.
TEST_F(WholeBooking, RedeemsPartOfAnActiveCard) {
    checkCard(Demo::fixedActive);
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    EXPECT_EQ(label(redeem(), "balanceLabel")->text(), qs("12,50 Euro"));
    clickInto(amountBox(redeem(), "redeemAmountBox"));
    type("500");
    EXPECT_EQ(redeem().amountText(), qs("5,00"));
    click(button(redeem(), "redeemButton"));
    ASSERT_EQ(shown(), qs("EmployeeCodePanel"));
    confirmWith("1234");

    ASSERT_EQ(shown(), qs("CommitPanel"));
    EXPECT_EQ(label(commit(), "actionCaption")->text(), qs("Einlösen"));
    EXPECT_EQ(button(commit(), "commitButton")->text(), qs("Einlösen"));
    EXPECT_EQ(label(commit(), "amountLabel")->text(), qs("5,00 Euro"))
        << "the service books -5.00; the minus sign is not shown";
    const auto redemptions = requests("POST", "cards/1000000000000002/redeem");
    ASSERT_EQ(redemptions.size(), 1u);
    // The request carries the shortest form of the number: "5", not "5.00" or "5,00".
    EXPECT_EQ(redemptions[0].param("amount"), "5");
    click(button(commit(), "commitButton"));
    EXPECT_EQ(shown(), qs("CardNumberPanel"));
    EXPECT_EQ(simulator().card(Demo::fixedActive)->balance, 750);
}

// Nothing is typed into the amount box. The balance offered there as a hint counts as the amount
// when the button is clicked, so 12,50 is sent as "12.5".
TEST_F(WholeBooking, RedeemsTheWholeBalanceOfferedInGrey) {
    checkCard(Demo::fixedActive);
    click(button(redeem(), "redeemButton"));
    confirmWith("1234");
    // at(0) throws when no redemption was sent, which fails the test instead of reading past the
    // end of an empty vector.
    EXPECT_EQ(requests("POST", "cards/1000000000000002/redeem").at(0).param("amount"), "12.5");
    EXPECT_EQ(label(commit(), "amountLabel")->text(), qs("12,50 Euro"));
}

TEST_F(WholeBooking, PrintsTheReceiptWhenAPrinterIsSetUp) {
    setting(Key::printer, qs("Bon"));
    checkCard(Demo::fixedInactive);
    click(button(create(), "sellButton"));
    confirmWith("1234");
    click(button(commit(), "commitButton"));
    ASSERT_EQ(receipts.prints.size(), 1);
    // Only one booking is made in this test, so the last transaction is the one the receipt must
    // name.
    EXPECT_EQ(receipts.prints[0].transactionId, QString::fromStdString(id()));
    EXPECT_EQ(receipts.prints[0].commitAnswer.value(qs("status")).toText(), qs("ok"));
    EXPECT_EQ(prompt.boxes.size(), 1) << "the success message follows the receipt";
}

// Two bookings in the same window, a sale and then a redemption. Whatever the first leaves behind,
// such as the card number, the action or the employee code, would show up in the second.
TEST_F(WholeBooking, SecondBookingUsesTheSecondCard) {
    checkCard(Demo::fixedInactive);
    click(button(create(), "sellButton"));
    confirmWith("1234");
    click(button(commit(), "commitButton"));
    ASSERT_EQ(shown(), qs("CardNumberPanel"));
    // Four empty boxes are needed here, because checkCard types into whatever has the focus and
    // would otherwise add to the old number.
    EXPECT_EQ(cardBoxes(), QStringList(4, QString())) << "the complete number went on the focus";

    checkCard(Demo::variableActive);
    ASSERT_EQ(shown(), qs("RedeemPanel"));
    clickInto(amountBox(redeem(), "redeemAmountBox"));
    type("100");
    press(Qt::Key_Return);
    ASSERT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(box(user(), "employeeCodeBoxes", 0)->text(), QString())
        << "the last code is not offered again";
    confirmWith("1234");
    EXPECT_EQ(requests("POST", "cards/1000000000000004/redeem").size(), 1u);
    EXPECT_EQ(label(commit(), "cardCodeLabel")->text(), qs("1000 0000 0000 0004 "));
}

// One text of the close setting and whether the program must end after a booking made with it.
struct CloseCase {
    const char* close;
    bool ends;
};

class CloseAfterBooking : public WholeBooking, public ::testing::WithParamInterface<CloseCase> {};

// Follows one sale to its end and then looks at the window and at the service session together:
// either both are closed or both stay open.
TEST_P(CloseAfterBooking, EndsTheProgramOnlyForOne) {
    setting(Key::close, qs(GetParam().close));
    checkCard(Demo::fixedInactive);
    click(button(create(), "sellButton"));
    confirmWith("1234");
    QStringList visibleAtBox;
    // The window's state is noted at the moment the box opens. After the click has returned it
    // would be too late to tell whether the message came before or after the closing.
    prompt.onBox = [&] { visibleAtBox.append(window->isVisible() ? qs("open") : qs("closed")); };
    click(button(commit(), "commitButton"));
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(visibleAtBox, QStringList{qs("open")}) << "the message comes first";
    EXPECT_EQ(window->isVisible(), !GetParam().ends);
    // Ending the program also logs the terminal off, with exactly one DELETE; a window that stays
    // open keeps its session.
    EXPECT_EQ(requests("DELETE", "sessions").size(), GetParam().ends ? 1u : 0u);
    EXPECT_EQ(simulator().openSessions().empty(), GetParam().ends);
    if (!GetParam().ends) {
        EXPECT_EQ(shown(), qs("CardNumberPanel"));
    }
}

// Blanks around the 1 are ignored. Any other text tried here, the empty one and "yes" included,
// leaves the program running.
INSTANTIATE_TEST_SUITE_P(Settings, CloseAfterBooking,
                         ::testing::Values(CloseCase{" 1 ", true}, CloseCase{"1", true},
                                           CloseCase{"0", false}, CloseCase{"", false},
                                           CloseCase{"yes", false}));

// Bookings that the service turns down. The order of panel change and message matters here, so
// each test records which panel was visible when a box opened.
class Refusal : public WholeBooking {
protected:
    void SetUp() override {
        WholeBooking::SetUp();
        recordPanelAtEachBox();
    }
};

// 9999 typed gives 99,99, far above the balance of 12,50. The terminal sends the request all the
// same and leaves the refusal to the service.
TEST_F(Refusal, RedemptionAboveTheBalanceReturnsToTheRedeemPanelBeforeTheMessage) {
    checkCard(Demo::fixedActive);
    clickInto(amountBox(redeem(), "redeemAmountBox"));
    type("9999");
    click(button(redeem(), "redeemButton"));
    confirmWith("1234");

    // The dispatcher reports the service's error while the request runs, then the booking's
    // own message follows on the panel the booking came from.
    EXPECT_EQ(panelsAtBox, (QStringList{qs("EmployeeCodePanel"), qs("RedeemPanel")}));
    ASSERT_EQ(prompt.boxes.size(), 2);
    const auto& message = prompt.boxes.last();
    EXPECT_EQ(message.icon, platform::Prompt::Icon::Error);
    EXPECT_EQ(message.title, qs("Nicht erfolgreich"));
    const auto redemptions = requests("POST", "cards/1000000000000002/redeem");
    ASSERT_EQ(redemptions.size(), 1u);
    EXPECT_EQ(message.text, qs("Die Einlösung der Karte konnte NICHT erfolgreich abgeschlossen "
                               "werden.\r\n\r\n") +
                                serviceMessage(redemptions[0]));
    // The typed amount is kept as a real entry, not turned back into the grey hint, so it can be
    // corrected or sent again without starting over.
    EXPECT_EQ(amountBox(redeem(), "redeemAmountBox")->text(), qs("99,99"));
    EXPECT_FALSE(amountBox(redeem(), "redeemAmountBox")->isHint());
    EXPECT_TRUE(simulator().transactions().empty());

    // Back on the code panel the refused code is gone.
    click(button(redeem(), "redeemButton"));
    EXPECT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(box(user(), "employeeCodeBoxes", 3)->text(), QString());
}

TEST_F(Refusal, RefusedSaleReturnsToTheSalePanelBeforeTheMessage) {
    checkCard(Demo::fixedInactive);
    click(button(create(), "sellButton"));
    // The code is complete, so the panel accepts it and the request goes out; the service is the
    // one to refuse it.
    confirmWith("9999");  // no such employee
    EXPECT_EQ(panelsAtBox.last(), qs("SalePanel"));
    ASSERT_FALSE(prompt.boxes.isEmpty());
    const auto activations = requests("POST", "cards/1000000000000001/activate");
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(prompt.boxes.last().text,
              qs("Die Aufladung der Karte konnte NICHT erfolgreich abgeschlossen werden.\r\n\r\n") +
                  serviceMessage(activations[0]));
    EXPECT_EQ(shown(), qs("SalePanel"));
    // The booking goes on after the refusal: its action is still Sale and the card need not be
    // checked again.
    EXPECT_EQ(state().action, booking::Action::Sale);
}

// The status says "ok", but without an id there is no transaction that a later PUT could name. The
// terminal has to treat this as a refusal, and it does so with its own text instead of the
// answer's "vorgemerkt".
TEST_F(Refusal, BookingWithoutTransactionIdIsRefused) {
    sim::Fault fault;
    fault.kind = sim::FaultKind::CustomBody;
    fault.body = R"({"status":"ok","message":"vorgemerkt","data":{"id":null,"amount":"25.00"}})";
    // The pattern names only the activation, so the card check before it still gets the
    // simulator's normal answer.
    injectFault("cards/1000000000000001/activate", fault);
    checkCard(Demo::fixedInactive);
    click(button(create(), "sellButton"));
    confirmWith("1234");
    EXPECT_EQ(panelsAtBox, QStringList{qs("SalePanel")});
    // One box, unlike the redemption above the balance: the service reported no error here, so
    // only the booking's own message appears.
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, qs("Nicht erfolgreich"));
    EXPECT_EQ(prompt.boxes[0].text,
              qs("Die Aufladung der Karte konnte NICHT erfolgreich abgeschlossen werden.\r\n\r\n"
                 "Das Gutscheinsystem hat keine Buchungsnummer geliefert; die Buchung kann nicht "
                 "abgeschlossen werden."));
    EXPECT_EQ(shown(), qs("SalePanel"));
}

// Unlike a refused reservation, a failed commit does not lead back to the panel the booking came
// from; the window is already on the card number panel when the message opens.
TEST_F(Refusal, FailedCommitShowsTheCardPanelBeforeTheMessage) {
    checkCard(Demo::fixedInactive);
    click(button(create(), "sellButton"));
    confirmWith("1234");
    // Injected only after the reservation has succeeded. The star stands for the transaction's id,
    // which the simulator hands out while the test runs.
    sim::Fault fault;
    fault.kind = sim::FaultKind::CustomBody;
    // A commit that worked answers "ok" in small letters, as the receipt test shows. This answer
    // with "OK" must count as failed, and its message is passed on to the user.
    fault.body = R"({"status":"OK","message":"Buchung abgelehnt"})";
    injectFault("transactions/*", fault);
    click(button(commit(), "commitButton"));

    EXPECT_EQ(panelsAtBox, QStringList{qs("CardNumberPanel")});
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, qs("Fehlgeschlagen"));
    EXPECT_EQ(prompt.boxes[0].text,
              qs("Die Buchung der Karte konnte NICHT erfolgreich abgeschlossen werden.\r\n\r\n"
                 "Buchung abgelehnt"));
    // The button stays disabled after the failure, so the same commit cannot be sent a second time
    // from it.
    EXPECT_FALSE(button(commit(), "commitButton")->isEnabled());
    EXPECT_TRUE(receipts.prints.isEmpty());
}

// Going back is local to the terminal. The journal is measured after the reservation and must not
// grow by any entry, whatever its method or resource.
TEST_F(WholeBooking, BackOnTheCommitPanelAsksForTheCodeAgainWithoutARequest) {
    checkCard(Demo::fixedInactive);
    click(button(create(), "sellButton"));
    confirmWith("1234");
    const auto before = journal().size();
    click(button(commit(), "backButton"));
    EXPECT_EQ(shown(), qs("EmployeeCodePanel"));
    EXPECT_EQ(focusName(), qs("employeeCodeBoxes_0"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box(user(), "employeeCodeBoxes", i)->text(), QString());
    }
    EXPECT_EQ(journal().size(), before);
}

}  // namespace
}  // namespace bookingtest
