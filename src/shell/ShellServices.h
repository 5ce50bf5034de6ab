#pragma once

#include "platform/SettingsLocations.h"

namespace platform {
class Prompt;
class PrinterSystem;
class SerialPortProbe;
class ScreenMetrics;
}  // namespace platform

namespace service {
class VendariaApi;
}

namespace shell {

// The seams and services the main window works with. Everything referred to must outlive
// the window.
struct ShellServices {
    platform::Prompt& prompt;
    platform::PrinterSystem& printers;
    const platform::ScreenMetrics& screen;
    platform::SettingsLocations locations;
    service::VendariaApi& api;
    const platform::SerialPortProbe& serialPorts;
};

}  // namespace shell
