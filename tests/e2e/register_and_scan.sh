#!/usr/bin/env bash
# End-to-end run of the real terminal under Xvfb against the simulator executable: the
# terminal starts without an enrolment, shows the registration panel, takes the demo device
# code and password typed by xdotool, registers with the service and shows the card number
# panel. Panels are told apart by the window height, which the terminal sets per panel.
#
# Usage: register_and_scan.sh <vendaria-retailer> <voucher-service-sim>
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool


start_simulator "$2" || fail "the simulator did not start"
write_profile
start_xvfb || fail "Xvfb did not start"
start_terminal_on_display "$1" "$work/app.log" || fail "the terminal could not reach the X server"

register_by_keys
# The simulator lists requests every 200 ms.
wait_for 50 grep -q "POST /api/devices/register" "$work/sim.log" || fail "no registration request"
# The simulator's request list names the parameters but never shows a credential.
if grep -q -e "Gutschein24" -e "company_pin=[^*]" "$work/sim.log"; then
  fail "the simulator's request list shows the portal password"
fi
echo "PASS: registered with the typed device code and reached the card number panel"
