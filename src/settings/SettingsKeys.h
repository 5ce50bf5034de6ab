#pragma once

#include <QString>
#include <array>

namespace settings {

// The keys of section "RetailerApp" of the per-user store; the machine-wide key
// "Software\Vendaria" holds values of the same names.
namespace Key {
inline const QString token = QStringLiteral("token");
inline const QString system = QStringLiteral("system");
inline const QString touch = QStringLiteral("touch");
inline const QString close = QStringLiteral("close");
inline const QString log = QStringLiteral("log");
inline const QString printer = QStringLiteral("printer");
inline const QString confighelp = QStringLiteral("confighelp");
inline const QString apikey = QStringLiteral("apikey");
}  // namespace Key

// The seven keys that the machine-wide key carries and the sign-off deletes, in the order
// in which they are copied and deleted.
inline const std::array<QString, 7> kDeviceKeys = {
    Key::token, Key::system, Key::touch, Key::close, Key::log, Key::printer, Key::confighelp};

// Registry path of the machine-wide key under HKEY_LOCAL_MACHINE.
inline const QString kMachineKeyPath = QStringLiteral("Software\\Vendaria");

// The text with blanks (U+0020 only) removed at both ends, as settings are compared.
QString TrimSpaces(QStringView text);

// Whether a value of this name is a credential that is stored only in protected form.
bool IsProtectedKey(const QString& key);

}  // namespace settings
