#pragma once

#include <QDateTime>
#include <QList>

#include "booking/Booking.h"
#include "booking/ServicePort.h"
#include "booking/SettleSchedule.h"
#include "journal/JournalReport.h"
#include "platform/SettingsLocations.h"

namespace platform {
class Clock;
}

namespace booking {

// Settles, while the till is idle, the bookings of the last days that the journal reports
// uncertain: each is asked about as its SettleSchedule allows, and one the service has gets a
// journal line "committed" (nothing else: no box, no receipt). The caller runs a round only
// when no booking is in progress and no box is open.
class BackgroundSettler {
public:
    // The days of the journal read, today included.
    static constexpr int kDays = 7;
    // How long a reading of the journal serves before it is read again.
    static constexpr qint64 kReadEverySeconds = 60;

    // Everything referred to must outlive the settler. locations: the installation config that
    // names the data folder of the journal.
    BackgroundSettler(service::VoucherService& service, journal::BookingJournal& journal,
                      platform::SettingsLocations locations, const platform::Clock& clock);

    // One round: the journal is read again when its last reading is a minute old, then each
    // uncertain booking that is due is asked about, one request each. The round ends at the
    // first question that gets no answer: the service is out of reach now, and the others wait
    // for a later round instead of holding the till for each.
    void run();

private:
    void readUncertain(const QDateTime& now);

    ServicePort m_port;
    Booking m_booking;
    platform::SettingsLocations m_locations;
    const platform::Clock& m_clock;
    SettleSchedule m_schedule;
    QList<journal::JournalBooking> m_uncertain;
    QDateTime m_readAt;
};

}  // namespace booking
