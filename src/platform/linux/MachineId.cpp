#include "platform/MachineId.h"

#include <QFile>

namespace platform {

QByteArray readMachineId(const QString& machineIdFile) {
    QFile file(machineIdFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readLine(256).trimmed();
}

}  // namespace platform
