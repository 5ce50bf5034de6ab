#pragma once

#include <QString>

namespace receipts {

// The booking reference as the name of a file in one folder, extension ".pdf" added: "/",
// "\" and control characters become "_", an empty name, "." and ".." become "Beleg", and a
// long name is cut to at most 200 UTF-8 bytes (a whole character stays whole).
QString desktopFileName(const QString& reference);

}  // namespace receipts
