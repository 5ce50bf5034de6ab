/*
 * Builds JSON service answers in memory as input for benchmarks. Every value is a constant or
 * computed from a loop counter, so each call returns the same bytes and runs stay comparable. The
 * card list is put together from single card objects, the receipt from repeated text rows.
 */
#include "bench/BenchInputs.h"

#include <QString>
#include <QStringList>

#include "transport/JsonWriter.h"

namespace BenchInputs {

namespace {

// For n = 3: card 4711000000000003, type vario, balance 13.03, shop number 4, history
// [21,-3,null]. arg() replaces every occurrence of the lowest marker left, so the order of the
// calls must follow the numbers, and %4 and %5 fill both balance and value.
QByteArray cardObject(int n) {
    return QString(R"({"card":"47110000%1","type":"%2","is_vario":%3,"is_perso":"0",)"
                   R"("is_test":"false","state":"active","balance":"%4.%5","value":%4.%5,)"
                   R"("currency":"EUR","valid_until":"2029-12-31",)"
                   R"("shop":"B\u00e4ckerei M\u00fcller, Hauptstra\u00dfe %6",)"
                   R"("history":[%7,%8,null],"blocked":false})")
        .arg(n, 8, 10, QChar(u'0'))
        .arg(n % 3 == 0 ? "vario" : "fix")
        .arg(n % 3 == 0 ? 1 : 0)
        .arg(10 + n % 90)
        .arg(n % 100, 2, 10, QChar(u'0'))
        .arg(1 + n % 120)
        .arg(n * 7 % 1000)
        .arg(-(n % 50))
        .toLatin1();
}

}  // namespace

QByteArray cardInfo() {
    return R"({"status":"ok","message":"Karte gefunden","code":"ok","data":{)"
           R"("card":"4711000012345678","type":"vario","is_vario":1,"is_perso":"0",)"
           R"("is_test":"false","state":"active","balance":"25.00","value":25.5,)"
           R"("currency":"EUR","issued":"2026-11-03","valid_until":"2029-12-31",)"
           R"("shop":"B\u00e4ckerei M\u00fcller, Hauptstra\u00dfe 12",)"
           R"("hint":"Gutschein einl\u00f6sbar in allen teilnehmenden Gesch\u00e4ften"}})";
}

QByteArray receipt() {
    // 40-character lines of a printed receipt, the last character a line feed.
    const QStringList rows = {QString::fromUtf8("Betrag: 12,50 € / Rest: 37,50 €"),
                              QString::fromUtf8("Geschäft: Bäckerei Müller"),
                              QString::fromUtf8("Vielen Dank für Ihren Einkauf!")};
    QString text;
    for (int line = 0; text.size() < 30000; ++line) {
        const QString row = line % 4 == 0
                                ? QString::fromUtf8("Gutschein eingelöst Nr. %1").arg(line)
                                : rows[line % 4 - 1];
        // Cut or padded to 39 characters plus line feed, so 750 lines give exactly 30,000.
        text += row.leftJustified(39, u'.', true) + u'\n';
    }
    text.truncate(30000);
    // Escaping has to come before toLatin1, which cannot represent the euro sign.
    return R"({"status":"ok","message":"","code":"ok","data":{"transaction":"T-2026-004711",)"
           R"("reference":"VB-88213-A","receipt":")" +
           JSON::escapeJsonText(text).toLatin1() + R"("}})";
}

QByteArray cardList() {
    QByteArray list = "[";
    for (int n = 0; n < 5000; ++n) {
        // JSON allows no comma before the first or after the last element.
        if (n > 0) {
            list += ',';
        }
        list += cardObject(n);
    }
    return list + "]";
}

}  // namespace BenchInputs
