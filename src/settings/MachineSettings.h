#pragma once

#include <QString>

#include "platform/SettingsLocations.h"

// Registry helpers acting on the machine-wide store, which stands in for
// HKEY_LOCAL_MACHINE: the INI file <first system config dir>/Vendaria/machine.ini, one
// section per key path, readable by the till users (its group) and writable by root only.
// None of these reports a failure: a read that finds nothing gives its default, a change
// that is not permitted leaves the store as it was.
// The value "token" is written in protected form (machine scope) and read back as plain text.
namespace MachineSettings {

enum class Scope { LocalMachine };

// Makes sure the key can hold values (creates the store's folder and file when permitted).
void createKey(const platform::SettingsLocations& where, Scope root, const QString& path);
// Deletes the key with all its values.
void deleteKey(const platform::SettingsLocations& where, Scope root, const QString& path);
// Whether the key holds any value (as far as this user may read the store).
bool hasValues(const platform::SettingsLocations& where, Scope root, const QString& path);
// What this user can tell of the key: it holds values, it holds none (or there is no store), or
// the store cannot be read, so that nobody can tell here.
enum class KeyState { HasValues, Empty, Unreadable };
KeyState keyState(const platform::SettingsLocations& where, Scope root, const QString& path);
// The string value called name (empty name: the key's default value) up to its first NUL
// character, or defaultValue when the key or a string value of that name is absent.
QString readValue(const platform::SettingsLocations& where, Scope root, const QString& path,
                  const QString& name, const QString& defaultValue);
// Stores text as the string value called name, creating the key when needed.
void writeValue(const platform::SettingsLocations& where, Scope root, const QString& path,
                const QString& name, const QString& text);

// Path of the file that holds the keys of root.
QString storeFile(const platform::SettingsLocations& where, Scope root);

}  // namespace MachineSettings
