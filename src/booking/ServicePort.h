#pragma once

#include "booking/VoucherPort.h"

namespace service {
class VoucherService;
}

namespace booking {

// The booking's port on the service client: each call is one operation of the client.
// The client must outlive the port.
class ServicePort : public VoucherPort {
public:
    explicit ServicePort(service::VoucherService& service) : m_service(service) {}

    CardReply lookUpCard(const QString& cardNumber) override;
    ReservationReply reserveSale(const CardNumber& card, const EmployeeCode& employee,
                                 const Decimal& amount) override;
    ReservationReply reserveRedemption(const CardNumber& card, const EmployeeCode& employee,
                                       const Decimal& amount) override;
    CommitReply commitReservation(const QString& transactionId, RefusalBox box) override;
    ReceiptReply askForReceipt(const QString& transactionId, std::chrono::seconds bound) override;

private:
    service::VoucherService& m_service;
};

}  // namespace booking
