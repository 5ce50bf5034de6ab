#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Windows-1252 code page both ways. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value and back,
// so every byte sequence survives decode followed by encode.
namespace Windows1252 {

QString decode(QByteArrayView bytes);
// A character outside the code page becomes '?'.
QByteArray encode(QStringView text);
bool canEncode(QStringView text);

}  // namespace Windows1252
