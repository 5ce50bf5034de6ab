#pragma once

#include <QString>

namespace service {

// A new, empty, uniquely named file "Ven<unique>.tmp" (mode 0600) in the user's temporary
// folder, and its full path; "" when no file can be created there.
QString tempFile();
// The same in the given folder.
QString tempFileIn(const QString& folder);

}  // namespace service
