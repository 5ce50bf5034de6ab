#!/usr/bin/env bash
# End-to-end run of the settings dialog: the real terminal under Xvfb with the printers of a
# private CUPS scheduler ("Bon", "Laser"). Ctrl+E typed by xdotool opens "Einstellungen"; the
# keyboard picks "Laser" and presses "Speichern", and the program ends. The next start shows the
# saved printer: its dialog, saved with only "Touch-Bildschirm" ticked, writes "Laser" again.
#
# Usage: settings_dialog.sh <vendaria-retailer>
# Exit code 77 (skipped) when Xvfb, xdotool or CUPS is missing.
set -euo pipefail


# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool lpadmin
require_cupsd

fail_details() {
  echo "--- machine-wide settings"
  cat "$work/xdg/Vendaria/machine.ini" 2>/dev/null || true
  echo "--- user settings"
  cat "$work/config/Vendaria/Vendaria.ini" 2>/dev/null || true
}
setting() {
  sed -n "s/^$1=//p" "$work/config/Vendaria/Vendaria.ini"
}

# Starts the terminal, opens the dialog with Ctrl+E, types the keys $2... into it (the focus is
# on its first check box), and waits until the program has ended. Output into $1.
through_dialog() {
  local log=$1
  shift
  start_terminal_on_display "$terminal" "$log" || fail "the terminal could not reach the X server"
  wait_for 300 find_window "Vendaria" || fail "no terminal window appeared"
  focus_on "$wid"
  xdotool key ctrl+e
  wait_for 100 find_window "^Einstellungen$" || fail "Ctrl+E opened no settings dialog"
  focus_on "$wid"
  xdotool key --delay 50 "$@"
  wait_for 100 terminal_ended || fail "the program did not end after Speichern"
}

terminal=$1
port=9 # no service is reached: the terminal is not enrolled and asks the service nothing
write_profile
start_cups Bon file:///dev/null Laser file:///dev/null || fail "the private CUPS scheduler did not start"
start_xvfb || fail "Xvfb did not start"

# Tab four times to the printer list, two entries down to "Laser", Tab three times to
# "Speichern", Return.
through_dialog "$work/app1.log" Tab Tab Tab Tab Down Down Tab Tab Tab Return
[[ $(setting printer) == Laser ]] || fail "the chosen printer was not saved"
[[ $(setting touch) == 0 ]] || fail "touch saved as '$(setting touch)'"

# Space ticks the first box, "Touch-Bildschirm"; seven Tabs reach "Speichern".
through_dialog "$work/app2.log" space Tab Tab Tab Tab Tab Tab Tab Return
[[ $(setting touch) == 1 ]] || fail "the second dialog did not save"
[[ $(setting printer) == Laser ]] || fail "the next start did not read the saved printer"
grep -qxF 'Vendaria\printer=Laser' "$work/xdg/Vendaria/machine.ini" ||
  fail "the machine-wide store does not hold the printer"
echo "PASS: Ctrl+E opened the settings dialog, the chosen printer was saved, the next start read it"
