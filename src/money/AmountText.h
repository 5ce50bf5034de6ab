#pragma once

#include <QString>
#include <QStringView>

#include "money/Decimal.h"

// The three rules for amount texts that the booking panels share.
namespace money {

// Display form of a whole number of cents given as its decimal digits: exactly two decimals,
// a decimal comma, no digit grouping ("" -> "0,00", "1250" -> "12,50"). Any length is exact.
QString centsToDisplayText(QStringView digits);

// An amount from a service answer (its text form) shown with a decimal comma: every "." becomes
// ","; nothing else changes.
QString serviceAmountToDisplayText(const QString& serviceText);

// The number a display text stands for: "," read as ".", the longest leading decimal number
// (sign, digits, point, exponent), blanks skipped anywhere; 0 when the text starts otherwise
// or the number is beyond Decimal's range.
Decimal displayTextToAmount(const QString& displayText);

}  // namespace money
