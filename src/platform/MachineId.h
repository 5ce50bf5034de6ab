#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The id of this machine as stored in the given file (first line, blanks removed);
// empty when the file cannot be read.
QByteArray readMachineId(const QString& machineIdFile);

}  // namespace platform
