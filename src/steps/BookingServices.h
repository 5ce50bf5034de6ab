#pragma once

#include "platform/SettingsLocations.h"

namespace platform {
class Prompt;
}

namespace service {
class VoucherService;
}

namespace receipts {
class ReceiptPrinter;
}

namespace journal {
class BookingJournal;
}  // namespace journal

namespace panels {
class PanelHost;
class CardNumberPanel;
class SalePanel;
class RedeemPanel;
class EmployeeCodePanel;
class CommitPanel;
}  // namespace panels

namespace steps {

// What the booking works with. Everything referred to must outlive the booking.
struct BookingServices {
    service::VoucherService& api;
    platform::Prompt& prompt;
    receipts::ReceiptPrinter& receipts;
    panels::PanelHost& host;
    platform::SettingsLocations locations;
    journal::BookingJournal* journal = nullptr;
};

// The five booking panels of the main window.
struct BookingPanels {
    panels::CardNumberPanel& cardNumber;
    panels::SalePanel& sale;
    panels::RedeemPanel& redeem;
    panels::EmployeeCodePanel& employeeCode;
    panels::CommitPanel& commit;
};

}  // namespace steps
