#pragma once

#include "platform/SettingsLocations.h"

namespace platform {
class Prompt;
}

namespace service {
class VendariaApi;
}

namespace workflows {

class FrameHost;
class ReceiptPrinter;
class FrameScan;
class FrameCreate;
class FrameCardDetailsFix;
class FrameUser;
class FrameCommit;

// What the booking works with. Everything referred to must outlive the booking.
struct BookingServices {
    service::VendariaApi& api;
    platform::Prompt& prompt;
    ReceiptPrinter& receipts;
    FrameHost& host;
    platform::SettingsLocations locations;
};

// The five booking panels of the main window.
struct BookingPanels {
    FrameScan& scan;
    FrameCreate& create;
    FrameCardDetailsFix& redeem;
    FrameUser& user;
    FrameCommit& commit;
};

}  // namespace workflows
