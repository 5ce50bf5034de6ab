#pragma once

#include <QObject>
#include <memory>

#include "workflows/BookingServices.h"
#include "workflows/BookingState.h"

namespace workflows {

class InputGuard;
class CardNumberEntry;
class CardCheck;
class SaleStep;
class RedeemStep;
class ConfirmStep;
class CommitStep;

// The booking from card number to receipt: owns the booking in progress and one step per
// panel, and connects the panels' controls to them. The main window shows the panels
// (PanelHost); the steps decide which.
class BookingFlow : public QObject {
    Q_OBJECT

public:
    BookingFlow(BookingPanels panels, BookingServices services);
    ~BookingFlow() override;

    BookingState& state() { return m_state; }
    const BookingServices& services() const { return m_services; }
    const BookingPanels& panels() const { return m_panels; }
    InputGuard& guard() const { return *m_guard; }

    CardNumberEntry& cardNumberEntry() const { return *m_cardNumberEntry; }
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
    void connectButtons();

    BookingPanels m_panels;
    BookingServices m_services;
    BookingState m_state;
    std::unique_ptr<InputGuard> m_guard;
    std::unique_ptr<CardNumberEntry> m_cardNumberEntry;
    std::unique_ptr<CardCheck> m_cardCheck;
    std::unique_ptr<SaleStep> m_sale;
    std::unique_ptr<RedeemStep> m_redeem;
    std::unique_ptr<ConfirmStep> m_confirm;
    std::unique_ptr<CommitStep> m_commit;
};

}  // namespace workflows
