#include "booking/SettleSchedule.h"

#include "platform/Clock.h"

namespace booking {

namespace {

qint64 secondsOf(std::chrono::seconds duration) {
    return duration.count();
}

}  // namespace

bool SettleSchedule::isDue(const QString& transaction, const QDateTime& firstLine) const {
    if (!firstLine.isValid()) {
        return false;
    }
    const QDateTime now = m_clock.currentLocalDateTime();
    const qint64 age = firstLine.secsTo(now);
    if (age > secondsOf(kGiveUpAfter)) {
        return false;
    }
    const auto last = m_lastAsked.constFind(transaction);
    if (last == m_lastAsked.constEnd()) {
        return age >= secondsOf(kOftenEvery);
    }
    const auto every = age < secondsOf(kOftenFor) ? kOftenEvery : kLaterEvery;
    return last->secsTo(now) >= secondsOf(every);
}

void SettleSchedule::asked(const QString& transaction) {
    m_lastAsked.insert(transaction, m_clock.currentLocalDateTime());
}

}  // namespace booking
