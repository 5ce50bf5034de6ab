#!/usr/bin/env bash
# End-to-end run of the touch keypad under Xvfb: a terminal enrolled as the simulator's demo
# device, with the setting "touch" at "1", sells the fixed voucher 1000000000000001. The card
# number and the employee code are entered only by mouse clicks on the keypad's keys (xdotool);
# "Weiter" and "Verkaufen" are clicked. Panels are told apart by the window height and the
# keypad by the window width; the booking by the simulator's request list.
#
# Usage: keypad_booking.sh <vendaria-retailer> <voucher-service-sim>
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool

start_simulator "$2" || fail "the simulator did not start"
write_profile
printf '[RetailerApp]\nsystem=11\ntoken=d3m0d3v1c3t0k3n0000000000000000a\ntouch=1\n' \
  >"$work/config/Vendaria/Vendaria.ini"
start_xvfb || fail "Xvfb did not start"
start_terminal_on_display "$1" "$work/app.log" || fail "the terminal could not reach the X server"

# Twips to pixels, rounded as the terminal rounds them.
px() {
  echo $((($1 + 7) / 15))
}
# The keypad widens the window; the panels' heights come from lib.sh.
keypad_width=$(px 11430)

width_is() {
  [[ $(xdotool getwindowgeometry --shell "$wid" 2>/dev/null | sed -n 's/^WIDTH=//p') == "$1" ]]
}

# Clicks at a point given in twips of the window's client area.
click_at() {
  xdotool mousemove --window "$wid" "$(px "$1")" "$(px "$2")" click 1
  sleep 0.15
}
# The keypad key that types digit $1: rows 7 8 9 / 4 5 6 / 1 2 3 / 00 0 C from the top, the
# keypad at left 5655, keys 1750 square and 1800 apart from 120 in.
click_digit() {
  local position
  case $1 in
    7 | 8 | 9) position=$(($1 - 7)) ;;
    4 | 5 | 6) position=$(($1 - 4 + 3)) ;;
    1 | 2 | 3) position=$(($1 - 1 + 6)) ;;
    0) position=10 ;;
  esac
  click_at $((5655 + 120 + (position % 3) * 1800 + 875)) $((120 + (position / 3) * 1800 + 875))
}
type_on_keypad() {
  local i
  for ((i = 0; i < ${#1}; i++)); do
    click_digit "${1:i:1}"
  done
}
# The Next button of a panel whose button row is at $1 (panel at left 120, top 2760).
click_next() {
  click_at $((120 + 3840 + 847)) $((2760 + $1 + 367))
}

wait_for 300 find_window || fail "no terminal window appeared"
wait_for 300 height_is "$scan_height" || fail "card number panel not shown"
wait_for 100 width_is "$keypad_width" || fail "the keypad did not open on the card number panel"

type_on_keypad 1000000000000001
click_next 4440
wait_for 300 height_is "$create_height" || fail "sale panel not shown after the card number"
wait_for 50 grep -q "GET /api/cards/1000000000000001" "$work/sim.log" || fail "no card check"

click_next 5640
wait_for 300 height_is "$user_height" || fail "employee code panel not shown"
wait_for 100 width_is "$keypad_width" || fail "the keypad did not open on the employee code panel"
type_on_keypad 1234
click_next 4200
wait_for 300 grep -q "POST /api/cards/1000000000000001/activate" "$work/sim.log" ||
  fail "no activation request"
wait_for 300 height_is "$create_height" || fail "commit panel not shown"
echo "PASS: card number and employee code typed on the keypad; the sale was booked"
