#pragma once

#include <QByteArray>

// The three service answers the benchmarks read and write, as the service sends them
// (7-bit JSON, non-ASCII letters as \u escapes).
namespace BenchInputs {

// A card-info answer of about 400 bytes.
QByteArray cardInfo();
// A receipt answer whose text member decodes to 30,000 characters.
QByteArray receipt();
// About 1 MB: an array of 5,000 card objects.
QByteArray cardList();

}  // namespace BenchInputs
