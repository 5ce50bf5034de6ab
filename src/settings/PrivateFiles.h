#pragma once

#include <QString>

namespace settings {

// Creates the folder when missing and restricts it to its owner (0700).
bool MakePrivateFolder(const QString& folder);
// Creates the file when missing and restricts it to its owner (0600).
bool MakePrivateFile(const QString& file);
// Creates the folder when missing with mode 0755, readable by every user.
bool MakeSharedFolder(const QString& folder);

}  // namespace settings
