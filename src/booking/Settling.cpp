#include "booking/Settling.h"

#include "journal/Journal.h"

namespace booking {

BookingState bookedStateOf(const journal::JournalBooking& booking) {
    BookingState booked;
    if (booking.action.isEmpty() || booking.card.isEmpty()) {
        return booked;
    }
    booked.action = booking.action == journal::kRedemption ? Action::Redemption : Action::Sale;
    booked.card = CardNumber(booking.card);
    booked.bookedAmount = booking.amount.toString();
    return booked;
}

SettleTally settleUncertainBookings(Booking& core, const journal::JournalReport& report) {
    SettleTally tally;
    for (const journal::JournalBooking& booking : report.bookings) {
        if (booking.outcome != journal::JournalBooking::Outcome::Uncertain ||
            booking.transaction.isEmpty()) {
            continue;
        }
        ++tally.asked;
        if (core.settle(booking.transaction, bookedStateOf(booking)) == Settlement::Stored) {
            ++tally.stored;
        }
    }
    return tally;
}

}  // namespace booking
