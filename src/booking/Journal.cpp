#include "booking/Journal.h"

namespace booking::journal {

QString journalFolder(const QString& dataFolder) {
    return dataFolder + QStringLiteral("/journal");
}

}  // namespace booking::journal
