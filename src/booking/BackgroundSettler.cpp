/*
 * Asks the service again about bookings the journal leaves uncertain. A round refreshes the list
 * from the journal when it is stale, then walks it, with the schedule choosing which entries are
 * due. The list and the schedule last between rounds, so an unsettled booking stays for a later
 * one.
 */
#include "booking/BackgroundSettler.h"

#include "booking/Settling.h"
#include "journal/Journal.h"
#include "platform/Clock.h"
#include "settings/InstallationConfig.h"

namespace booking {

BackgroundSettler::BackgroundSettler(service::VoucherService& service,
                                     journal::BookingJournal& journal,
                                     platform::SettingsLocations locations,
                                     const platform::Clock& clock)
    : m_port(service),
      m_booking(m_port, &journal),
      m_locations(std::move(locations)),
      m_clock(clock),
      m_schedule(clock) {}

void BackgroundSettler::run() {
    const QDateTime now = m_clock.currentLocalDateTime();
    // -1 stands for no reading yet; a clock set back also gives a negative age, and both force a
    // reading.
    const qint64 sinceRead = m_readAt.isValid() ? m_readAt.secsTo(now) : -1;
    if (sinceRead < 0 || sinceRead >= kReadEverySeconds) {
        readUncertain(now);
    }
    for (auto it = m_uncertain.begin(); it != m_uncertain.end();) {
        if (!m_schedule.isDue(it->transaction, it->time)) {
            ++it;
            continue;
        }
        // Noted before the request, so a question without an answer counts as asked too.
        m_schedule.asked(it->transaction);
        const Settlement settlement = m_booking.settle(it->transaction, bookedStateOf(*it));
        if (settlement == Settlement::NoAnswer) {
            return;
        }
        if (settlement == Settlement::Stored) {
            m_schedule.forget(it->transaction);
            it = m_uncertain.erase(it);
        } else {
            ++it;
        }
    }
}

void BackgroundSettler::readUncertain(const QDateTime& now) {
    m_readAt = now;
    const QString folder =
        journal::journalFolder(settings::InstallationConfig(m_locations).dataFolder());
    const QDate today = now.date();
    // Both ends count: with 7 days, the 16th reads from the 10th.
    const journal::JournalReport report =
        journal::readJournal(folder, today.addDays(1 - kDays), today);
    m_uncertain.clear();
    for (const journal::JournalBooking& booking : report.bookings) {
        // Without a transaction there is nothing to ask about.
        if (booking.outcome == journal::JournalBooking::Outcome::Uncertain &&
            !booking.transaction.isEmpty()) {
            m_uncertain.append(booking);
        }
    }
}

}  // namespace booking
