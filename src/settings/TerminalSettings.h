#pragma once

#include "settings/PrinterChoice.h"

namespace settings {

class UserSettings;

// What the per-user store says at one moment, typed: read once for an operation (a booking,
// the start-up, a run of a tool) and handed to what the operation does. The device token and
// the API key are not held here: only the service client and the enrolment read them.
struct TerminalSettings {
    // "system": the device's system code as stored ("" before enrolment).
    QString system;
    // "touch": the keypad opens when a number box gets the focus.
    bool touchKeypad = false;
    // "close": after a completed booking the session ends and so does the program.
    bool closeAfterBooking = false;
    // "log": every service request and answer goes to the request log.
    bool requestLog = false;
    // "printer": where receipts go.
    PrinterChoice printer;
    // "confighelp": the about box leaves out its hint on the settings dialog.
    bool aboutHintHidden = false;

    // The values from one opening of the store; an absent key gives the table's default, a
    // flag reads by its own rule (flagIsOn).
    static TerminalSettings read(const UserSettings& store);
};

}  // namespace settings
