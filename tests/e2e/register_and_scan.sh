#!/usr/bin/env bash
# End-to-end run of the real terminal under Xvfb against the simulator executable: the
# terminal starts without an enrolment, shows the registration panel, takes the demo device
# code and password typed by xdotool, registers with the service and shows the card number
# panel. Panels are told apart by the window height, which the terminal sets per panel.
#
# Usage: register_and_scan.sh <vendaria-retailer> <voucher-service-sim>
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

app=$1
sim=$2

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- simulator requests"
  cat "$work/sim.log" 2>/dev/null || true
  echo "--- terminal output"
  cat "$work/app.log" 2>/dev/null || true
  exit 1
}

# Waits up to $1 tenths of a second until the command in the remaining arguments succeeds.
wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    if "$@"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Window heights in pixels: (panel height + 3280 twips) / 15 on a screen high enough for the logo.
register_height=$(((8895 + 3280 + 7) / 15))
scan_height=$(((5415 + 3280 + 7) / 15))

# The simulator on loopback over HTTPS with its own CA.
"$sim" --https --port-file "$work/port" --ca-file "$work/ca.pem" --log \
  >"$work/sim.out" 2>"$work/sim.log" &
pids+=($!)
wait_for 100 test -s "$work/port" || fail "the simulator did not start"
port=$(tr -d '\n' <"$work/port")

# A profile of its own: no enrolment yet, system "11" pointed at the simulator.
mkdir -p "$work/config" "$work/xdg/Vendaria" "$work/data" "$work/var" "$work/home"
cat >"$work/xdg/Vendaria/terminal.conf" <<CONF
[Service]
url11=https://127.0.0.1:$port/api/
cafile=$work/ca.pem
[Paths]
data=$work/var
CONF

# A virtual screen 1280 x 1024.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '\n' <"$work/display")"

XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/xdg XDG_DATA_HOME=$work/data HOME=$work/home \
  QT_QPA_PLATFORM=xcb "$app" >"$work/app.log" 2>&1 &
pids+=($!)

window_height() {
  xdotool getwindowgeometry --shell "$wid" 2>/dev/null | sed -n 's/^HEIGHT=//p'
}
height_is() {
  [[ $(window_height) == "$1" ]]
}
find_window() {
  wid=$(xdotool search --onlyvisible --name "Vendaria" 2>/dev/null | head -n 1)
  [[ -n $wid ]]
}

wait_for 300 find_window || fail "no terminal window appeared"
wait_for 300 height_is "$register_height" ||
  fail "registration panel not shown (window height $(window_height), expected $register_height)"

# Type like a person at the till: the code with blanks between its groups, Tab, the password,
# Tab to "Weiter" and Return.
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 20 20
xdotool type --delay 10 "11 4711 0815"
xdotool key Tab
xdotool type --delay 10 "Gutschein24"
xdotool key Tab Return

wait_for 300 height_is "$scan_height" ||
  fail "card number panel not shown (window height $(window_height), expected $scan_height)"
grep -q "POST /api/devices/register" "$work/sim.log" || fail "no registration request"
echo "PASS: registered with the typed device code and reached the card number panel"
