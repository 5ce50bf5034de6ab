// The journal report as text for the shop and as CSV for a spreadsheet.

#include <QStringList>
#include <algorithm>

#include "journal/Journal.h"
#include "journal/JournalReport.h"

namespace journal {

namespace {

using Outcome = JournalBooking::Outcome;

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// "12.5" -> "12,50": at least two decimals, a decimal comma.
QString amountText(const Decimal& amount) {
    // Nothing is rounded here: "12.345" gives "12,345", and "7", which has no point, gives "7,00".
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
    // mid stops at the end of the text, so the last group may be short: "1234567890" gives "1234
    // 5678 90".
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
    // The placeholder is as wide as a time, which keeps the columns of bookingLine in line.
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("--:--:--");
}

// What the journal's lines say of a booking, as every form shows it (journalFieldText).
QString cardOf(const JournalBooking& booking) {
    return groupedCard(journalFieldText(booking.card));
}

QString referenceOf(const JournalBooking& booking) {
    return journalFieldText(booking.reference);
}

QString transactionOf(const JournalBooking& booking) {
    return journalFieldText(booking.transaction);
}

// The fields of a booking's line in the text.
QStringList fieldsOf(const JournalBooking& booking) {
    // The order is that of the placeholders %1 to %6 in bookingLine.
    return {timeText(booking.time),
            actionText(booking.action),
            cardOf(booking),
            amountText(booking.amount) + QStringLiteral(" Euro"),
            outcomeText(booking.outcome),
            referenceOf(booking)};
}

QString bookingLine(const JournalBooking& booking) {
    const QStringList fields = fieldsOf(booking);
    // A negative width aligns left, a positive one right. 19 columns fit a card of 16 digits in
    // its groups and the longest outcome, "nicht abgeschlossen"; a longer text is not cut but
    // pushes the rest to the right. trimmed takes off the padding left at the end when there is no
    // reference.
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

// A line per booking, under a line for each day.
void writeBookingLines(const JournalReport& report, const TextSink& write) {
    if (report.bookings.isEmpty()) {
        write(QStringLiteral("Keine Buchungen.\n"));
        return;
    }
    QDate day;
    // Needed beside day, which starts invalid: a first booking without a valid time has an equally
    // invalid date and would otherwise get no heading.
    bool first = true;
    for (const JournalBooking& booking : report.bookings) {
        // Bookings come in the order of their first line and are not sorted here, so a date that
        // returns after another one gets a second heading.
        if (booking.time.date() != day || first) {
            day = booking.time.date();
            write((first ? QString() : QStringLiteral("\n")) +
                  (day.isValid() ? day.toString(kDateFormat) : QStringLiteral("ohne Datum")) +
                  u'\n');
            first = false;
        }
        write(bookingLine(booking) + u'\n');
    }
}

QString countLine(const QString& label, int count) {
    // 21 columns hold the longest label, "Nicht abgeschlossen:" with its 20 characters. With the
    // space and the count the line is 26 wide, which fits the slip's 32 as well, so totalsText
    // uses it for both forms.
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

bool isUncertain(const JournalBooking& booking) {
    return booking.outcome == Outcome::Uncertain;
}

// For each uncertain booking: how the shop learns whether the service stored it.
void writeUncertain(const JournalReport& report, const TextSink& write) {
    // Checked first so that a report without uncertain bookings gets neither the heading nor the
    // closing line.
    if (std::none_of(report.bookings.begin(), report.bookings.end(), isUncertain)) {
        return;
    }
    write(QStringLiteral("\nUngewisse Buchungen: die Antwort des Dienstes kam nicht an.\n"));
    for (const JournalBooking& booking : report.bookings) {
        if (isUncertain(booking)) {
            // The texts go in by one arg call, so a "%1" inside a transaction is not taken for a
            // placeholder. %1 stands twice and gets the transaction both times.
            write(QStringLiteral("Transaktion %1 (%2 %3, %4 Euro): prüfen mit\n"
                                 "  vendaria-ctl receipt %1 --output beleg.pdf\n")
                      .arg(transactionOf(booking), actionText(booking.action), cardOf(booking),
                           amountText(booking.amount)));
        }
    }
    write(QStringLiteral("Gelingt der Befehl, hat der Dienst die Buchung gespeichert.\n"));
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
                   cardOf(booking) + u'\n' + amountText(booking.amount) +
                   QStringLiteral(" Euro\n") + outcomeText(booking.outcome) + u'\n';
    // Without this test a booking that has no reference would end in a bare "Ref. ".
    if (!booking.reference.isEmpty()) {
        text += QStringLiteral("Ref. ") + referenceOf(booking) + u'\n';
    }
    return text;
}

QString slipSum(const QString& label, int count, const Decimal& sum) {
    // The amount gets 32 - 5 = 27 columns because " Euro" takes the other five, so it ends at the
    // right edge of the paper. Label and count stand on the line above, since the page's single
    // line from sumLine is 45 characters wide.
    return QStringLiteral("%1 %2\n%3 Euro\n")
        .arg(label, -21)
        .arg(count, 4)
        .arg(amountText(sum), kSlipWidth - 5);
}

QString slipUncertain(const JournalReport& report) {
    // Collected before the notice around it, because an empty text is the sign that the notice is
    // to be left out.
    QString text;
    for (const JournalBooking& booking : report.bookings) {
        if (booking.outcome == Outcome::Uncertain) {
            text += QStringLiteral(
                        "Transaktion %1 prüfen:\nvendaria-ctl receipt %1\n"
                        "  --output beleg.pdf\n")
                        .arg(transactionOf(booking));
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

// A field of the CSV, quoted. One that a spreadsheet would take for a formula (it starts with
// "=", "+", "-", "@", a tab or a carriage return) gets a leading apostrophe first, as the OWASP
// guidance on CSV injection says, so that it is shown as the text it is.
QString csvField(const QString& field) {
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    // Looks at the field before journalFieldText does, which would turn a leading tab or carriage
    // return into U+FFFD and hide it from this test.
    const bool formula = !field.isEmpty() && kFormulaStarts.contains(field.front());
    QString text = journalFieldText(formula ? u'\'' + field : field);
    // Quotes are doubled after the apostrophe is added and before the outer pair goes on: the
    // field =1+"a" comes out as "'=1+""a""".
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QByteArray csvRow(const QStringList& fields) {
    QStringList quoted;
    for (const QString& field : fields) {
        quoted.append(csvField(field));
    }
    // Control characters inside the fields are already replaced, so this CR LF is the only line
    // end in the row; a ";" within a field is held by its quotes.
    return (quoted.join(u';') + QStringLiteral("\r\n")).toUtf8();
}

QByteArray csvHeader() {
    // The order must match that of csvBooking, as nothing else ties a heading to its column.
    return csvRow({QStringLiteral("Datum"), QStringLiteral("Uhrzeit"), QStringLiteral("Vorgang"),
                   QStringLiteral("Karte"), QStringLiteral("Betrag (Euro)"),
                   QStringLiteral("Ergebnis"), QStringLiteral("Buchungsreferenz"),
                   QStringLiteral("Transaktion")});
}

// csvField shows the journal's texts as journalFieldText does, after looking at how they start.
QByteArray csvBooking(const JournalBooking& booking) {
    // Card, reference and transaction go in as the journal has them, not through cardOf and its
    // like, so that csvField sees their true first character. A booking without a valid time gets
    // an empty date and, as "--:--:--" starts with "-", a time led by an apostrophe.
    return csvRow({booking.time.date().toString(kDateFormat), timeText(booking.time),
                   actionText(booking.action), groupedCard(booking.card),
                   amountText(booking.amount), outcomeText(booking.outcome), booking.reference,
                   booking.transaction});
}

}  // namespace

QString formatJournalSlip(const JournalReport& report) {
    // Dashes over the full width of the paper; one such line follows the title and each booking.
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

QString journalFieldText(const QString& text) {
    // LF and tab fall in the range too. Characters outside the basic plane stay whole, since their
    // surrogates lie far above it.
    const auto isControl = [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
    };
    if (std::none_of(text.cbegin(), text.cend(), isControl)) {
        return text;
    }
    QString shown = text;
    std::replace_if(shown.begin(), shown.end(), isControl, QChar(QChar::ReplacementCharacter));
    return shown;
}

void writeJournalText(const JournalReport& report, const TextSink& write) {
    write(titleOf(report) + QStringLiteral("\n\n"));
    writeBookingLines(report, write);
    write(u'\n' + totalsText(report.totals));
    writeUncertain(report, write);
}

QString formatJournalText(const JournalReport& report) {
    QString text;
    // The sink may hold text by reference because writeJournalText calls it only before returning.
    writeJournalText(report, [&text](const QString& piece) { text += piece; });
    return text;
}

void writeJournalCsv(const JournalReport& report, const BytesSink& write) {
    // The byte order mark has to be the very first bytes, so it goes out in one piece with the
    // header. A report without bookings still gives this row.
    write(QByteArrayLiteral("\xEF\xBB\xBF") + csvHeader());
    for (const JournalBooking& booking : report.bookings) {
        write(csvBooking(booking));
    }
}

QByteArray formatJournalCsv(const JournalReport& report) {
    QByteArray bytes;
    writeJournalCsv(report, [&bytes](const QByteArray& piece) { bytes += piece; });
    return bytes;
}

}  // namespace journal
