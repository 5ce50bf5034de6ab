#include "booking/Settling.h"

#include "booking/Journal.h"

namespace booking {

BookingState bookedStateOf(const JournalBooking& booking) {
    BookingState booked;
    if (booking.action.isEmpty() || booking.card.isEmpty()) {
        return booked;
    }
    booked.action = booking.action == journal::kRedemption ? Action::Redemption : Action::Sale;
    booked.card = CardNumber(booking.card);
    booked.bookedAmount = booking.amount.toString();
    return booked;
}

SettleTally settleUncertainBookings(Booking& core, const JournalReport& report) {
    SettleTally tally;
    for (const JournalBooking& booking : report.bookings) {
        if (booking.outcome != JournalBooking::Outcome::Uncertain ||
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
