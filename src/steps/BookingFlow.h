#pragma once

#include <QObject>
#include <memory>

#include "booking/Booking.h"
#include "booking/ServicePort.h"
#include "steps/BookingServices.h"

namespace panels {
class InputGuard;
}  // namespace panels

namespace steps {

class CardCheck;
class SaleStep;
class RedeemStep;
class ConfirmStep;
class CommitStep;

// The booking from card number to receipt on the main window's panels: owns the booking core
// and one step per panel, and connects the panels' requests to them. The steps read the
// panels, call the core and show its result; the main window shows the panels (PanelHost),
// the steps decide which.
class BookingFlow : public QObject {
    Q_OBJECT

public:
    BookingFlow(BookingPanels panels, BookingServices services);
    ~BookingFlow() override;

    booking::Booking& booking() { return m_booking; }
    const BookingServices& services() const { return m_services; }
    const BookingPanels& panels() const { return m_panels; }
    panels::InputGuard& guard() const { return *m_guard; }

    CardCheck& cardCheck() const { return *m_cardCheck; }
    SaleStep& sale() const { return *m_sale; }
    RedeemStep& redeem() const { return *m_redeem; }
    ConfirmStep& confirm() const { return *m_confirm; }
    CommitStep& commit() const { return *m_commit; }

    // The booking has ended: committed, failed, refused by the card check or left with "Zurück"
    // for the card number panel. Its card number, employee code and state are cleared, so that
    // nothing of it is left to be booked a second time.
    void endBooking();

private:
    void connectPanels();

    BookingPanels m_panels;
    BookingServices m_services;
    booking::ServicePort m_port;
    booking::Booking m_booking;
    std::unique_ptr<panels::InputGuard> m_guard;
    std::unique_ptr<CardCheck> m_cardCheck;
    std::unique_ptr<SaleStep> m_sale;
    std::unique_ptr<RedeemStep> m_redeem;
    std::unique_ptr<ConfirmStep> m_confirm;
    std::unique_ptr<CommitStep> m_commit;
};

}  // namespace steps
