/*
 * Builds the report of a span of days. readJournal opens the files day by day, readLines passes
 * each accepted line to one Joiner shared by all days, and the Joiner gathers the lines of a
 * transaction in a Draft. Outcomes and totals are worked out from the drafts once the last file is
 * read. Bad lines and unreadable files do not stop the reading; they end up as warnings and
 * failures in the report.
 */
#include "journal/JournalReport.h"

#include <QHash>

#include "journal/Journal.h"
#include "journal/JournalLine.h"
#include "journal/JournalLineReader.h"
#include "money/AmountText.h"
#include "platform/FileAccess.h"

namespace journal {

namespace {

using Outcome = JournalBooking::Outcome;

// A booking while its lines are read: what its commit lines said so far.
struct Draft {
    // Its outcome keeps the default until Joiner::bookings works it out from the flags below.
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
    // Expects lines that journalLine has accepted. A step other than these two adds nothing to the
    // report.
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
        result.reserve(m_drafts.size());
        for (const Draft& draft : m_drafts) {
            JournalBooking booking = draft.booking;
            booking.outcome = outcomeOf(draft);
            result.append(booking);
        }
        return result;
    }

private:
    static Outcome outcomeOf(const Draft& draft) {
        // One committed line settles the booking, whatever came before or after it: no answer,
        // then sent, then committed is Booked.
        if (draft.committed) {
            return Outcome::Booked;
        }
        // noAnswer stays set, so a later refusal does not settle the booking: no answer, then
        // refused is Uncertain, while sent, then refused is Refused.
        if (draft.noAnswer || draft.awaitingAnswer) {
            return Outcome::Uncertain;
        }
        return draft.reservationRefused || draft.commitRefused ? Outcome::Refused
                                                               : Outcome::Unfinished;
    }

    // Action, card and amount from a line that has them, where the booking has none yet.
    static void takeMembers(JournalBooking& booking, const JsonObject& line) {
        // The first line that has a value wins; later lines fill gaps only.
        if (booking.action.isEmpty()) {
            booking.action = line.value(journal::kAction).toText();
        }
        if (booking.card.isEmpty()) {
            booking.card = line.value(journal::kCard).toText();
        }
        const QString booked = line.value(journal::kBookedAmount).toText();
        const QString chosen = line.value(journal::kAmount).toText();
        // Zero stands for not known yet, so a later line can still give the amount. Within one
        // line the booked amount goes before the chosen one.
        if (booking.amount.isZero() && !(booked.isEmpty() && chosen.isEmpty())) {
            booking.amount = money::displayTextToAmount(booked.isEmpty() ? chosen : booked);
        }
    }

    Draft& draftOf(const QString& transaction, const JsonObject& line) {
        // A booking known by its transaction is returned as it is and keeps the time of its first
        // line. An empty transaction is neither looked up nor indexed, so each such line opens a
        // booking of its own.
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
        // The reference holds until the next append to m_drafts, which may move the elements.
        return m_drafts.last();
    }

    void addReservation(const JsonObject& line) {
        const bool reserved = line.value(journal::kOutcome).toText() == journal::kReserved;
        // A refused reservation goes in without a transaction, even if its line names one, so no
        // commit line can join it.
        Draft& draft =
            draftOf(reserved ? line.value(journal::kTransaction).toText() : QString(), line);
        draft.reservationRefused = !reserved;
        takeMembers(draft.booking, line);
    }

    void addCommit(const JsonObject& line) {
        const QString transaction = line.value(journal::kTransaction).toText();
        // Without a transaction draftOf would open a separate booking for each such line.
        if (transaction.isEmpty()) {
            return;
        }
        Draft& draft = draftOf(transaction, line);
        takeMembers(draft.booking, line);
        const QString outcome = line.value(journal::kOutcome).toText();
        // Overwritten by each commit line, so that only the last one counts: sent sets it, and an
        // answer that follows clears it.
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
    // Position in m_drafts by transaction. The positions stay valid because drafts are appended
    // and never removed or reordered.
    QHash<QString, qsizetype> m_byTransaction;
};

// A file gives at most this many warnings of skipped lines, then their number, so that a file
// of nothing but bad lines gives a report of bounded size.
constexpr qint64 kMaxSkippedWarnings = 100;

QString skippedText(const JournalLineReader::Line& line, const QString& path) {
    if (line.tooLong) {
        return QStringLiteral("Zeile %1 in %2 ist länger als %3 KiB und wurde übersprungen.")
            .arg(line.number)
            .arg(path)
            .arg(kMaxJournalLineLength / 1024);
    }
    return QStringLiteral(
               "Zeile %1 in %2 ist keine vollständige Journalzeile und wurde "
               "übersprungen.")
        .arg(line.number)
        .arg(path);
}

// What was left out of a file larger than the bound.
QString leftOutText(const QString& path, const QIODevice& file, qint64 firstLeftOut) {
    // A file of 256 MiB and 1000 bytes gives 1000. The line cut by the bound is left out whole,
    // but its bytes before the bound are not counted here.
    const qint64 rest = file.size() - kMaxJournalFileSize;
    return QStringLiteral(
               "Die Datei %1 ist größer als %2 MiB; gelesen wurden nur ihre ersten "
               "%2 MiB, ab Zeile %3 fehlt der Rest%4.")
        .arg(path)
        .arg(kMaxJournalFileSize / (1024 * 1024))
        .arg(firstLeftOut)
        .arg(rest > 0 ? QStringLiteral(" (%1 Bytes)").arg(rest) : QString());
}

// Feeds the lines of the open file to the joiner; a line that is not a journal line becomes a
// warning.
void readLines(QIODevice& file, const QString& path, Joiner& joiner, JournalReport& report) {
    JournalLineReader reader(file, kMaxJournalFileSize, kMaxJournalLineLength);
    qint64 skipped = 0;
    while (const std::optional<JournalLineReader::Line> line = reader.next()) {
        // tooLong is tested first because such a line comes with an empty text and would pass for
        // a blank one. Blank lines give no warning but keep their number, so the numbers in later
        // warnings match the file.
        if (!line->tooLong && line->text.trimmed().isEmpty()) {
            continue;
        }
        if (const std::optional<JsonObject> object =
                line->tooLong ? std::nullopt : journal::journalLine(line->text)) {
            joiner.add(*object);
        } else if (++skipped <= kMaxSkippedWarnings) {
            report.warnings.append(skippedText(*line, path));
        }
    }
    // 250 bad lines give 100 warnings and one more that names the other 150.
    if (skipped > kMaxSkippedWarnings) {
        report.warnings.append(QStringLiteral("%1 weitere Zeilen in %2 wurden ebenso übersprungen.")
                                   .arg(skipped - kMaxSkippedWarnings)
                                   .arg(path));
    }
    // Asked after the loop, since the reader knows how it ended only when next has given nullopt.
    if (reader.stoppedAtBound()) {
        report.warnings.append(leftOutText(path, file, reader.nextNumber()));
    }
    // The lines read before the failure stay with the joiner, so the report can hold bookings of a
    // file it also lists as failed.
    if (reader.failed()) {
        report.failures.append(QStringLiteral("Die Datei %1 kann nicht zu Ende gelesen werden: %2")
                                   .arg(path, file.errorString()));
    }
}

// Reads the journal file of one day; a missing file is a day without bookings.
void readFile(const QString& journalFolder, QDate day, Joiner& joiner, JournalReport& report) {
    using Status = platform::FileForReading::Status;
    const QString name = journalFileName(day);
    const QString path = journalFolder + u'/' + name;
    const platform::FileForReading opened = platform::openFileForReading(journalFolder, name);
    switch (opened.status) {
        case Status::Opened:
            readLines(*opened.file, path, joiner, report);
            return;
        case Status::Missing:
            return;
        case Status::NotRegular:
            report.failures.append(
                QStringLiteral("Die Datei %1 kann nicht gelesen werden: sie ist keine reguläre "
                               "Datei (sondern etwa eine Verknüpfung, ein FIFO oder ein Gerät), "
                               "oder ihr Ordner ist eine Verknüpfung")
                    .arg(path));
            return;
        case Status::Failed:
            break;
    }
    report.failures.append(
        QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(path, opened.error));
}

void addTo(Decimal& sum, const Decimal& amount) {
    sum = Decimal::sum(sum, amount).value_or(sum);
}

JournalTotals totalsOf(const QList<JournalBooking>& bookings) {
    JournalTotals totals;
    for (const JournalBooking& booking : bookings) {
        switch (booking.outcome) {
            case Outcome::Booked:
                // A booked commit whose action no line gave enters neither count, and the amounts
                // of bookings with another outcome enter no sum.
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

QString journalFileName(QDate day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".jsonl");
}

QString journalFile(const QString& journalFolder, QDate day) {
    return journalFolder + u'/' + journalFileName(day);
}

JournalReport readJournal(const QString& journalFolder, QDate from, QDate to) {
    JournalReport report;
    report.from = from;
    report.to = to;
    Joiner joiner;
    // The days go upwards so that a reservation is read before a commit line written after
    // midnight. With from later than to nothing is read and the report is empty.
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        readFile(journalFolder, day, joiner, report);
    }
    // Waits for the last file, since a commit line of a later day can still change an outcome.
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

}  // namespace journal
