#pragma once

#include <QList>
#include <QString>
#include <deque>

#include "booking/Booking.h"
#include "booking/VoucherPort.h"

namespace bookingtest {

// An answer of the service (origin: the service) with its status and message.
inline service::ServiceAnswer answerOf(const char* status, const char* message = "") {
    JsonObject members;
    members.add(QStringLiteral("status"), status);
    members.add(QStringLiteral("message"), message);
    return service::ServiceAnswer(members, service::ServiceAnswer::Origin::Service);
}

// An answer this client built for a request that got none (a lost connection).
inline service::ServiceAnswer lostAnswer() {
    JsonObject members;
    members.add(QStringLiteral("status"), "error");
    members.add(QStringLiteral("message"), "Keine Verbindung zum Vendaria Dienst");
    return service::ServiceAnswer(members, service::ServiceAnswer::Origin::Client);
}

// The voucher service as the booking's port sees it, answering from replies queued by the
// test and keeping every call it got. A call without a queued reply gets a lost answer.
class FakeVoucherPort : public booking::VoucherPort {
public:
    struct Reservation {
        booking::Action action;
        QString card;
        QString employee;
        Decimal amount;
    };
    struct Commit {
        QString transactionId;
        booking::RefusalBox box;
    };

    std::deque<booking::CardReply> cards;
    std::deque<booking::ReservationReply> reservations;
    std::deque<booking::CommitReply> commits;
    std::deque<booking::ReceiptReply> receipts;

    QStringList lookedUp;
    QList<Reservation> reserved;
    QList<Commit> committed;
    QStringList receiptsAsked;

    booking::CardReply lookUpCard(const QString& cardNumber) override {
        lookedUp << cardNumber;
        return next(cards);
    }
    booking::ReservationReply reserveSale(const booking::CardNumber& card,
                                          const booking::EmployeeCode& employee,
                                          const Decimal& amount) override {
        reserved << Reservation{booking::Action::Sale, card.text(), employee.text, amount};
        return next(reservations);
    }
    booking::ReservationReply reserveRedemption(const booking::CardNumber& card,
                                                const booking::EmployeeCode& employee,
                                                const Decimal& amount) override {
        reserved << Reservation{booking::Action::Redemption, card.text(), employee.text, amount};
        return next(reservations);
    }
    booking::CommitReply commitReservation(const QString& transactionId,
                                           booking::RefusalBox box) override {
        committed << Commit{transactionId, box};
        return next(commits);
    }
    booking::ReceiptReply askForReceipt(const QString& transactionId,
                                        std::chrono::seconds) override {
        receiptsAsked << transactionId;
        if (receipts.empty()) {
            return booking::ReceiptReply::NoAnswer;
        }
        const booking::ReceiptReply reply = receipts.front();
        receipts.pop_front();
        return reply;
    }

private:
    template <typename Reply>
    static Reply next(std::deque<Reply>& queue) {
        if (queue.empty()) {
            Reply lost;
            lost.answer = lostAnswer();
            return lost;
        }
        Reply reply = std::move(queue.front());
        queue.pop_front();
        return reply;
    }
};

}  // namespace bookingtest
