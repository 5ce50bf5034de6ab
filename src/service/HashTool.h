#pragma once

#include <QString>

namespace service {

// The file name of the hashing tool (bcrypt of a value read from standard input).
inline const QString kHashToolName = QStringLiteral("bCryptHash");

// The folder of the hashing tool for a program in programFolder: that folder itself when the
// tool lies beside the program (the build tree), else the installed helper folder, which lies at
// the same place relative to the programs' folder wherever the installation is.
QString hashToolFolder(const QString& programFolder);

}  // namespace service
