#pragma once

class QKeyEvent;

namespace shell {

class MainWindow;
struct ShellServices;

// The key that opens the settings dialog: E with Ctrl held; Shift and Alt do not matter.
bool isSettingsKey(const QKeyEvent& key);

// Shows the settings dialog modally, owned by the main window, with the shell's sign-off and
// program end. Returns when the dialog is closed.
void openSettingsDialog(MainWindow& window, const ShellServices& services);

}  // namespace shell
