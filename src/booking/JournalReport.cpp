#include "booking/JournalReport.h"

#include <QFile>
#include <QHash>

#include "booking/AmountText.h"
#include "booking/Journal.h"
#include "transport/JsonReader.h"

namespace booking {

namespace {

using Outcome = JournalBooking::Outcome;

// A booking while its lines are read: what its commit lines said so far.
struct Draft {
    JournalBooking booking;
    bool reservationRefused = false;
    bool committed = false;
    bool noAnswer = false;
    bool commitRefused = false;
    bool awaitingAnswer = false;  // a commit was sent and no answer to it is recorded
};

// Joins the lines of the files read, in their order, into bookings.
class Joiner {
public:
    void add(const JsonObject& line) {
        const QString step = line.value(journal::kStep).toText();
        if (step == journal::kReserveStep) {
            addReservation(line);
        } else if (step == journal::kCommitStep) {
            addCommit(line);
        }
    }

    QList<JournalBooking> bookings() const {
        QList<JournalBooking> result;
        for (const Draft& draft : m_drafts) {
            JournalBooking booking = draft.booking;
            booking.outcome = outcomeOf(draft);
            result.append(booking);
        }
        return result;
    }

private:
    static Outcome outcomeOf(const Draft& draft) {
        if (draft.committed) {
            return Outcome::Booked;
        }
        if (draft.noAnswer || draft.awaitingAnswer) {
            return Outcome::Uncertain;
        }
        return draft.reservationRefused || draft.commitRefused ? Outcome::Refused
                                                               : Outcome::Unfinished;
    }

    // Action, card and amount from a line that has them, where the booking has none yet.
    static void takeMembers(JournalBooking& booking, const JsonObject& line) {
        if (booking.action.isEmpty()) {
            booking.action = line.value(journal::kAction).toText();
        }
        if (booking.card.isEmpty()) {
            booking.card = line.value(journal::kCard).toText();
        }
        const QString booked = line.value(journal::kBookedAmount).toText();
        const QString chosen = line.value(journal::kAmount).toText();
        if (booking.amount.isZero() && !(booked.isEmpty() && chosen.isEmpty())) {
            booking.amount = displayTextToAmount(booked.isEmpty() ? chosen : booked);
        }
    }

    Draft& draftOf(const QString& transaction, const JsonObject& line) {
        const auto known = m_byTransaction.constFind(transaction);
        if (!transaction.isEmpty() && known != m_byTransaction.constEnd()) {
            return m_drafts[*known];
        }
        Draft draft;
        draft.booking.time =
            QDateTime::fromString(line.value(journal::kTime).toText(), Qt::ISODate);
        draft.booking.transaction = transaction;
        m_drafts.append(draft);
        if (!transaction.isEmpty()) {
            m_byTransaction.insert(transaction, m_drafts.size() - 1);
        }
        return m_drafts.last();
    }

    void addReservation(const JsonObject& line) {
        const bool reserved = line.value(journal::kOutcome).toText() == journal::kReserved;
        Draft& draft =
            draftOf(reserved ? line.value(journal::kTransaction).toText() : QString(), line);
        draft.reservationRefused = !reserved;
        takeMembers(draft.booking, line);
    }

    void addCommit(const JsonObject& line) {
        const QString transaction = line.value(journal::kTransaction).toText();
        if (transaction.isEmpty()) {
            return;
        }
        Draft& draft = draftOf(transaction, line);
        takeMembers(draft.booking, line);
        const QString outcome = line.value(journal::kOutcome).toText();
        draft.awaitingAnswer = outcome == journal::kSent;
        if (outcome == journal::kCommitted) {
            draft.committed = true;
            draft.booking.reference = line.value(journal::kReference).toText();
        } else if (outcome == journal::kNoAnswer) {
            draft.noAnswer = true;
        } else if (outcome == journal::kRefused) {
            draft.commitRefused = true;
        }
    }

    QList<Draft> m_drafts;
    QHash<QString, qsizetype> m_byTransaction;
};

// The line as a JSON object; nullopt when it is not one complete object.
std::optional<JsonObject> objectOfLine(const QString& line) {
    const QString text = line.trimmed();
    if (!text.startsWith(u'{') || !text.endsWith(u'}')) {
        return std::nullopt;
    }
    const JsonValue value = JSON::parseJson(text);
    if (!JSON::parseErrors().isEmpty() || value.asObject() == nullptr) {
        return std::nullopt;
    }
    return *value.asObject();
}

// Feeds the lines of one file to the joiner; a line that is not an object becomes a warning.
void readFile(const QString& path, Joiner& joiner, JournalReport& report) {
    QFile file(path);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report.failures.append(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                                   .arg(path, file.errorString()));
        return;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        if (line.trimmed().isEmpty()) {
            continue;
        }
        if (const std::optional<JsonObject> object = objectOfLine(line)) {
            joiner.add(*object);
        } else {
            report.warnings.append(
                QStringLiteral("Zeile %1 in %2 ist keine vollständige Journalzeile und wurde "
                               "übersprungen.")
                    .arg(i + 1)
                    .arg(path));
        }
    }
}

void addTo(Decimal& sum, const Decimal& amount) {
    sum = Decimal::sum(sum, amount).value_or(sum);
}

JournalTotals totalsOf(const QList<JournalBooking>& bookings) {
    JournalTotals totals;
    for (const JournalBooking& booking : bookings) {
        switch (booking.outcome) {
            case Outcome::Booked:
                if (booking.action == journal::kSale) {
                    ++totals.sold;
                    addTo(totals.soldSum, booking.amount);
                } else if (booking.action == journal::kRedemption) {
                    ++totals.redeemed;
                    addTo(totals.redeemedSum, booking.amount);
                }
                break;
            case Outcome::Uncertain:
                ++totals.uncertain;
                break;
            case Outcome::Refused:
                ++totals.refused;
                break;
            case Outcome::Unfinished:
                ++totals.unfinished;
                break;
        }
    }
    return totals;
}

}  // namespace

QString journalFile(const QString& journalFolder, QDate day) {
    return journalFolder + u'/' + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".jsonl");
}

JournalReport readJournal(const QString& journalFolder, QDate from, QDate to) {
    JournalReport report;
    report.from = from;
    report.to = to;
    Joiner joiner;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        readFile(journalFile(journalFolder, day), joiner, report);
    }
    report.bookings = joiner.bookings();
    report.totals = totalsOf(report.bookings);
    return report;
}

QString outcomeText(JournalBooking::Outcome outcome) {
    switch (outcome) {
        case Outcome::Booked:
            return QStringLiteral("gebucht");
        case Outcome::Uncertain:
            return QStringLiteral("ungewiss");
        case Outcome::Refused:
            return QStringLiteral("abgelehnt");
        case Outcome::Unfinished:
            break;
    }
    return QStringLiteral("nicht abgeschlossen");
}

}  // namespace booking
