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

namespace booking {
class BookingJournal;
}

namespace workflows {

class PanelHost;
class CardNumberPanel;
class SalePanel;
class RedeemPanel;
class EmployeeCodePanel;
class CommitPanel;

// What the booking works with. Everything referred to must outlive the booking.
struct BookingServices {
    service::VoucherService& api;
    platform::Prompt& prompt;
    receipts::ReceiptPrinter& receipts;
    PanelHost& host;
    platform::SettingsLocations locations;
    booking::BookingJournal* journal = nullptr;
};

// The five booking panels of the main window.
struct BookingPanels {
    CardNumberPanel& cardNumber;
    SalePanel& sale;
    RedeemPanel& redeem;
    EmployeeCodePanel& employeeCode;
    CommitPanel& commit;
};

}  // namespace workflows
