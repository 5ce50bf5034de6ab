// The journal report as text for the shop and as CSV for a spreadsheet.

#include <QStringList>
#include <algorithm>

#include "booking/Journal.h"
#include "booking/JournalReport.h"

namespace booking {

namespace {

using Outcome = JournalBooking::Outcome;

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// "12.5" -> "12,50": at least two decimals, a decimal comma.
QString amountText(const Decimal& amount) {
    const QString plain = amount.toString();
    const qsizetype point = plain.indexOf(u'.');
    const QString whole = point < 0 ? plain : plain.first(point);
    QString fraction = point < 0 ? QString() : plain.sliced(point + 1);
    while (fraction.size() < 2) {
        fraction += u'0';
    }
    return whole + u',' + fraction;
}

QString groupedCard(const QString& card) {
    QString grouped;
    for (qsizetype i = 0; i < card.size(); i += 4) {
        grouped += (i == 0 ? QString() : QStringLiteral(" ")) + card.mid(i, 4);
    }
    return grouped;
}

QString actionText(const QString& action) {
    if (action == journal::kSale) {
        return QStringLiteral("Verkauf");
    }
    return action == journal::kRedemption ? QStringLiteral("Einlösung")
                                          : QStringLiteral("unbekannt");
}

QString timeText(const QDateTime& time) {
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("--:--:--");
}

// The fields of a booking as both forms show them.
QStringList fieldsOf(const JournalBooking& booking) {
    return {timeText(booking.time),       actionText(booking.action),
            groupedCard(booking.card),    amountText(booking.amount) + QStringLiteral(" Euro"),
            outcomeText(booking.outcome), booking.reference};
}

QString bookingLine(const JournalBooking& booking) {
    const QStringList fields = fieldsOf(booking);
    return QStringLiteral("%1  %2  %3  %4  %5  %6")
        .arg(fields.at(0), -8)
        .arg(fields.at(1), -9)
        .arg(fields.at(2), -19)
        .arg(fields.at(3), 16)
        .arg(fields.at(4), -19)
        .arg(fields.at(5))
        .trimmed();
}

QString titleOf(const JournalReport& report) {
    const QString from = report.from.toString(kDateFormat);
    return report.from == report.to ? QStringLiteral("Buchungsjournal vom %1").arg(from)
                                    : QStringLiteral("Buchungsjournal vom %1 bis %2")
                                          .arg(from, report.to.toString(kDateFormat));
}

QString bookingLines(const JournalReport& report) {
    if (report.bookings.isEmpty()) {
        return QStringLiteral("Keine Buchungen.\n");
    }
    QString text;
    QDate day;
    for (const JournalBooking& booking : report.bookings) {
        if (booking.time.date() != day || text.isEmpty()) {
            day = booking.time.date();
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                    (day.isValid() ? day.toString(kDateFormat) : QStringLiteral("ohne Datum")) +
                    u'\n';
        }
        text += bookingLine(booking) + u'\n';
    }
    return text;
}

QString countLine(const QString& label, int count) {
    return QStringLiteral("%1 %2\n").arg(label, -21).arg(count, 4);
}

QString sumLine(const QString& label, int count, const Decimal& sum) {
    return QStringLiteral("%1 %2  %3 Euro\n")
        .arg(label, -21)
        .arg(count, 4)
        .arg(amountText(sum), 12);
}

// The totals, their sums written by sumOf (the page's line or the slip's two lines).
using SumLine = QString (*)(const QString& label, int count, const Decimal& sum);

QString totalsText(const JournalTotals& totals, SumLine sumOf = sumLine) {
    return QStringLiteral("Summen\n") +
           sumOf(QStringLiteral("Verkauft:"), totals.sold, totals.soldSum) +
           sumOf(QStringLiteral("Eingelöst:"), totals.redeemed, totals.redeemedSum) +
           countLine(QStringLiteral("Abgelehnt:"), totals.refused) +
           countLine(QStringLiteral("Nicht abgeschlossen:"), totals.unfinished) +
           countLine(QStringLiteral("Ungewiss:"), totals.uncertain);
}

// For each uncertain booking: how the shop learns whether the service stored it.
QString uncertainText(const JournalReport& report) {
    QString text;
    for (const JournalBooking& booking : report.bookings) {
        if (booking.outcome != Outcome::Uncertain) {
            continue;
        }
        text += QStringLiteral(
                    "Transaktion %1 (%2 %3, %4 Euro): prüfen mit\n"
                    "  vendaria-ctl receipt %1 --output beleg.pdf\n")
                    .arg(booking.transaction, actionText(booking.action), groupedCard(booking.card),
                         amountText(booking.amount));
    }
    if (text.isEmpty()) {
        return text;
    }
    return QStringLiteral("\nUngewisse Buchungen: die Antwort des Dienstes kam nicht an.\n") +
           text + QStringLiteral("Gelingt der Befehl, hat der Dienst die Buchung gespeichert.\n");
}

// ---- the slip of the serial receipt printer, 32 characters a line ----

constexpr int kSlipWidth = 32;

QString slipTitle(const JournalReport& report) {
    const QString from = report.from.toString(kDateFormat);
    const QString days = report.from == report.to
                             ? from
                             : from + QStringLiteral(" - ") + report.to.toString(kDateFormat);
    return QStringLiteral("Buchungsjournal\n") + days + u'\n';
}

// A booking in four or five lines: time and action, card, amount, outcome, reference.
QString slipBooking(const JournalBooking& booking) {
    QString text = timeText(booking.time) + u' ' + actionText(booking.action) + u'\n' +
                   groupedCard(booking.card) + u'\n' + amountText(booking.amount) +
                   QStringLiteral(" Euro\n") + outcomeText(booking.outcome) + u'\n';
    if (!booking.reference.isEmpty()) {
        text += QStringLiteral("Ref. ") + booking.reference + u'\n';
    }
    return text;
}

QString slipSum(const QString& label, int count, const Decimal& sum) {
    return QStringLiteral("%1 %2\n%3 Euro\n")
        .arg(label, -21)
        .arg(count, 4)
        .arg(amountText(sum), kSlipWidth - 5);
}

QString slipUncertain(const JournalReport& report) {
    QString text;
    for (const JournalBooking& booking : report.bookings) {
        if (booking.outcome == Outcome::Uncertain) {
            text += QStringLiteral(
                        "Transaktion %1 prüfen:\nvendaria-ctl receipt %1\n"
                        "  --output beleg.pdf\n")
                        .arg(booking.transaction);
        }
    }
    return text.isEmpty() ? text
                          : QStringLiteral(
                                "\nUngewisse Buchungen: die\nAntwort des Dienstes "
                                "kam nicht\nan.\n") +
                                text +
                                QStringLiteral(
                                    "Gelingt der Befehl, hat der\nDienst die "
                                    "Buchung\ngespeichert.\n");
}

QString csvField(const QString& field) {
    static const QString kNeedsQuotes = QStringLiteral(";\"\r\n");
    const bool quoted = std::any_of(field.cbegin(), field.cend(),
                                    [](QChar c) { return kNeedsQuotes.contains(c); }) ||
                        field != field.trimmed();
    if (!quoted) {
        return field;
    }
    QString escaped = field;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString csvRow(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) {
        quoted.append(csvField(field));
    }
    return quoted.join(u';') + QStringLiteral("\r\n");
}

}  // namespace

QString formatJournalSlip(const JournalReport& report) {
    const QString rule = QString(kSlipWidth, u'-') + u'\n';
    QString text = slipTitle(report) + rule;
    for (const JournalBooking& booking : report.bookings) {
        text += slipBooking(booking) + rule;
    }
    if (report.bookings.isEmpty()) {
        text += QStringLiteral("Keine Buchungen.\n") + rule;
    }
    return text + totalsText(report.totals, slipSum) + slipUncertain(report);
}

QString formatJournalText(const JournalReport& report) {
    return titleOf(report) + QStringLiteral("\n\n") + bookingLines(report) + u'\n' +
           totalsText(report.totals) + uncertainText(report);
}

QByteArray formatJournalCsv(const JournalReport& report) {
    QString text = csvRow({QStringLiteral("Datum"), QStringLiteral("Uhrzeit"),
                           QStringLiteral("Vorgang"), QStringLiteral("Karte"),
                           QStringLiteral("Betrag (Euro)"), QStringLiteral("Ergebnis"),
                           QStringLiteral("Buchungsreferenz"), QStringLiteral("Transaktion")});
    for (const JournalBooking& booking : report.bookings) {
        QStringList fields = fieldsOf(booking);
        fields[3] = amountText(booking.amount);
        fields.prepend(booking.time.date().toString(kDateFormat));
        fields.append(booking.transaction);
        text += csvRow(fields);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace booking
