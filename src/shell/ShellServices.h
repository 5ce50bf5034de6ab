#pragma once

#include <functional>

#include "platform/SettingsLocations.h"

namespace platform {
class Clock;
class Prompt;
class PrinterSystem;
class SerialPortProbe;
class ScreenMetrics;
}  // namespace platform

namespace service {
class VoucherService;
class TerminalStatus;
}  // namespace service

namespace receipts {
class ReceiptPrinter;
}

namespace journal {
class BookingJournal;
}  // namespace journal

namespace shell {

// The seams and services the main window works with. Everything referred to must outlive
// the window.
struct ShellServices {
    platform::Prompt& prompt;
    platform::PrinterSystem& printers;
    const platform::ScreenMetrics& screen;
    platform::SettingsLocations locations;
    service::VoucherService& api;
    const platform::SerialPortProbe& serialPorts;
    // Where the bookings are recorded.
    journal::BookingJournal& journal;
    // The booking's receipt printer, given the window's sign that a PDF receipt is under way
    // (it paints "Drucken" on the commit button). The printer stays with the caller and must
    // outlive the window; the window asks for it once.
    std::function<receipts::ReceiptPrinter&(std::function<void()> announcePrinting)> receipts;
    // The time of the background settling's schedule.
    const platform::Clock& clock;
    // Where the terminal records its keep-alive ticks and the start-up's printer check for
    // monitoring; none: not recorded.
    service::TerminalStatus* status = nullptr;
};

}  // namespace shell
