/*
 * Converts between amounts as the panels show them, with a decimal comma, and the forms used for
 * reckoning. The two display functions work on text alone, so no rounding can occur. The way back
 * runs in three steps: the text is reduced to plain ASCII without blanks, the longest leading
 * number is measured, and that part is rewritten into the stricter syntax Decimal reads. Nothing
 * is kept between calls.
 */
#include "money/AmountText.h"

#include <QByteArray>

namespace money {

QString centsToDisplayText(QStringView digits) {
    // Leading zeros go first, so "0005" and "5" give the same text.
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == QLatin1Char('0')) {
        ++first;
    }
    QString significant = digits.mid(first).toString();
    // Padding to three digits leaves one in front of the comma: "5" becomes "005" and then "0,05".
    if (significant.size() < 3) {
        significant = QString(3 - significant.size(), QLatin1Char('0')) + significant;
    }
    significant.insert(significant.size() - 2, QLatin1Char(','));
    return significant;
}

QString serviceAmountToDisplayText(const QString& serviceText) {
    // replace() works in place, hence the copy.
    QString text = serviceText;
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

namespace {

bool isSkipped(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// The characters of the text without blanks, "," read as ".", as plain ASCII for strtod.
QByteArray numberCandidate(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isSkipped(c)) {
            continue;
        }
        if (c == QLatin1Char(',')) {
            c = QLatin1Char('.');
        }
        // A character beyond ASCII becomes a byte that no number contains, so it ends the number;
        // a plain cast could turn it into a digit.
        out.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x7f');
    }
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// length of the leading number in s: [+-] digits [. digits] [(e|E|d|D) [+-] digits].
qsizetype leadingNumberLength(const QByteArray& s) {
    qsizetype i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    qsizetype mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    // A sign or a point alone is no number.
    if (mantissaDigits == 0) {
        return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        // Looks ahead with its own index, so an exponent mark without digits stays outside the
        // number: "12e+" has length 2.
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            ++j;
        }
        const qsizetype expStart = j;
        while (j < s.size() && isDigit(s[j])) {
            ++j;
        }
        if (j > expStart) {
            i = j;
        }
    }
    return i;
}

// The leading number in the syntax that Decimal reads: no plus sign, a digit on each side
// of the point, "d" exponents as "e".
QByteArray asNumberSyntax(const QByteArray& number) {
    QByteArray out;
    qsizetype i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
        if (number[i] == '-') {
            out.append('-');
        }
        ++i;
    }
    // ".5" becomes "0.5", and "-.5" becomes "-0.5", as the sign has already been copied.
    if (i < number.size() && number[i] == '.') {
        out.append('0');
    }
    for (; i < number.size(); ++i) {
        const char c = number[i];
        // Drops a point with no digit after it: "5." becomes "5", "5.e3" becomes "5e3".
        if (c == '.' && (i + 1 == number.size() || !isDigit(number[i + 1]))) {
            continue;
        }
        out.append(c == 'd' || c == 'D' ? 'e' : c);
    }
    return out;
}

}  // namespace

// For "1 250,50 EUR" the candidate is "1250.50EUR". The E has no digits after it, so the length is
// 7 and "1250.50" is parsed.
Decimal displayTextToAmount(const QString& displayText) {
    const QByteArray candidate = numberCandidate(displayText);
    const qsizetype length = leadingNumberLength(candidate);
    return Decimal::parse(QString::fromLatin1(asNumberSyntax(candidate.left(length))))
        .value_or(Decimal());
}

}  // namespace money
