#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "booking/CardInfo.h"
#include "money/Decimal.h"
#include "service/AnswerText.h"
#include "service/ServiceAnswer.h"

namespace booking {

class CardNumber;

// The employee's code that a reservation is booked under (four characters at the till).
struct EmployeeCode {
    QString text;
};

// One reply of the voucher service as the booking reads it: the answer as it came, whether the
// service accepted the request (status "ok"), and whether the answer came from the service at
// all (without one, the request may still have been carried out).
struct ServiceReply {
    service::ServiceAnswer answer;

    bool accepted() const { return service::statusIsOk(answer); }
    bool cameFromService() const { return answer.cameFromService(); }
    // The service's reason for a refusal; "" when it gave none.
    QString message() const { return service::messageText(answer); }
};

// The card that the service describes; card is nullopt unless it was accepted and describes a
// card the terminal can go on with.
struct CardReply : ServiceReply {
    std::optional<CardInfo> card = {};
};

// A reserved sale or redemption: its transaction id and the amount as the service booked it
// (text form, a redemption negative); both "" when the service gave none.
struct ReservationReply : ServiceReply {
    QString transactionId = {};
    QString bookedAmount = {};
};

// A committed transaction: its booking reference ("" when the service gave none).
struct CommitReply : ServiceReply {
    QString reference = {};
};

// What the service did when asked for a transaction's receipt.
enum class ReceiptReply {
    Served,     // it served the receipt as a PDF document
    NotServed,  // it answered, but without the receipt
    NoAnswer,   // no answer came (unreachable, dropped, or past the bound)
};

// Whether the service client shows its own box for a refusal: not for the repeat of a commit,
// whose refusal the booking words itself.
enum class RefusalBox { Shown, Suppressed };

// The voucher service as the booking uses it: one call per operation. The production port
// sends each over the service client; tests of the booking's decisions answer in its place.
class VoucherPort {
public:
    virtual ~VoucherPort() = default;

    virtual CardReply lookUpCard(const QString& cardNumber) = 0;
    virtual ReservationReply reserveSale(const CardNumber& card, const EmployeeCode& employee,
                                         const Decimal& amount) = 0;
    virtual ReservationReply reserveRedemption(const CardNumber& card, const EmployeeCode& employee,
                                               const Decimal& amount) = 0;
    virtual CommitReply commitReservation(const QString& transactionId, RefusalBox box) = 0;
    // Asks for the transaction's receipt, within bound.
    virtual ReceiptReply askForReceipt(const QString& transactionId,
                                       std::chrono::seconds bound) = 0;

protected:
    VoucherPort() = default;
    VoucherPort(const VoucherPort&) = default;
    VoucherPort& operator=(const VoucherPort&) = default;
};

}  // namespace booking
