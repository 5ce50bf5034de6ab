#pragma once

#include "platform/SettingsLocations.h"

namespace platform {
class Prompt;
}

namespace service {
class VoucherService;
}

namespace workflows {

class PanelHost;
class ReceiptPrinter;
class CardNumberPanel;
class SalePanel;
class RedeemPanel;
class EmployeeCodePanel;
class CommitPanel;

// What the booking works with. Everything referred to must outlive the booking.
struct BookingServices {
    service::VoucherService& api;
    platform::Prompt& prompt;
    ReceiptPrinter& receipts;
    PanelHost& host;
    platform::SettingsLocations locations;
};

// The five booking panels of the main window.
struct BookingPanels {
    CardNumberPanel& scan;
    SalePanel& create;
    RedeemPanel& redeem;
    EmployeeCodePanel& user;
    CommitPanel& commit;
};

}  // namespace workflows
