#pragma once

#include "booking/Booking.h"
#include "journal/JournalReport.h"

// Settling the bookings that the journal reports uncertain, by asking the service about each
// (Booking::settle).
namespace booking {

// The booking as the journal describes it, for the line that settling writes: its action,
// card and amount when the journal names them.
BookingState bookedStateOf(const journal::JournalBooking& booking);

struct SettleTally {
    int asked = 0;   // uncertain bookings asked about
    int stored = 0;  // ... that the service has: now "gebucht"
};

// Asks the service about each uncertain booking of the report, one after another.
SettleTally settleUncertainBookings(Booking& core, const journal::JournalReport& report);

}  // namespace booking
