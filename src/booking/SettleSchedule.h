#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <chrono>

namespace platform {
class Clock;
}

namespace booking {

// When the till asks the service, in the background, about a booking left uncertain: at most
// once a minute during the first 10 minutes after the booking's first journal line, then at
// most once an hour, and no more once 24 hours have passed since that line. A booking not asked
// about yet is due once a minute has passed since its first line (before that the counter is
// still dealing with it).
class SettleSchedule {
public:
    static constexpr std::chrono::minutes kOftenFor{10};
    static constexpr std::chrono::minutes kOftenEvery{1};
    static constexpr std::chrono::minutes kLaterEvery{60};
    static constexpr std::chrono::hours kGiveUpAfter{24};

    explicit SettleSchedule(const platform::Clock& clock) : m_clock(clock) {}

    // Whether the booking of the transaction, whose first line is of firstLine, is to be asked
    // about now.
    bool isDue(const QString& transaction, const QDateTime& firstLine) const;
    // The service has just been asked about the transaction.
    void asked(const QString& transaction);
    // The transaction needs no more asking (settled, or out of the days read).
    void forget(const QString& transaction) { m_lastAsked.remove(transaction); }

private:
    const platform::Clock& m_clock;
    QHash<QString, QDateTime> m_lastAsked;
};

}  // namespace booking
