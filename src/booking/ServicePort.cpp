#include "booking/ServicePort.h"

#include "booking/Booking.h"
#include "service/VoucherService.h"

namespace booking {

namespace {

ReservationReply reservationOf(service::ServiceAnswer answer) {
    ReservationReply reply{{std::move(answer)}};
    reply.transactionId = service::dataText(reply.answer, QStringLiteral("id"));
    reply.bookedAmount = service::dataText(reply.answer, QStringLiteral("amount"));
    return reply;
}

// The service takes an amount as a number; a till's amounts have far fewer than the 15
// significant digits that its text form keeps exactly.
double serviceNumber(const Decimal& amount) {
    return amount.toDouble();
}

}  // namespace

CardReply ServicePort::lookUpCard(const QString& cardNumber) {
    CardReply reply{{m_service.cardInfo(cardNumber)}};
    if (reply.accepted()) {
        reply.card = readCardInfo(reply.answer);
    }
    return reply;
}

ReservationReply ServicePort::reserveSale(const CardNumber& card, const EmployeeCode& employee,
                                          const Decimal& amount) {
    return reservationOf(m_service.activateCard(card.text(), employee.text, serviceNumber(amount),
                                                service::BookAs::Reserved));
}

ReservationReply ServicePort::reserveRedemption(const CardNumber& card,
                                                const EmployeeCode& employee,
                                                const Decimal& amount) {
    return reservationOf(m_service.redeemCard(card.text(), employee.text, serviceNumber(amount),
                                              service::BookAs::Reserved));
}

CommitReply ServicePort::commitReservation(const QString& transactionId, RefusalBox box) {
    CommitReply reply{{m_service.commitTransaction(
        transactionId, /*employeeCode=*/QString(),
        box == RefusalBox::Shown ? service::ErrorBox::Shown : service::ErrorBox::Suppressed)}};
    reply.reference = service::dataText(reply.answer, QStringLiteral("code"));
    return reply;
}

ReceiptReply ServicePort::askForReceipt(const QString& transactionId, std::chrono::seconds bound) {
    const Http::Document receipt = m_service.receiptDocument(transactionId, bound);
    if (receipt.httpStatus == 0) {
        return ReceiptReply::NoAnswer;
    }
    const bool served = receipt.httpStatus == 200 && receipt.bytes.startsWith("%PDF-");
    return served ? ReceiptReply::Served : ReceiptReply::NotServed;
}

}  // namespace booking
