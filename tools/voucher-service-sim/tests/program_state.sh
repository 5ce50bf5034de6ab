#!/usr/bin/env bash
# The simulator program: serves on the port it writes out, keeps its state across a restart
# with --state, and ends cleanly on SIGTERM.
# Usage: program_state.sh <voucher-service-sim>
set -euo pipefail

sim=$1
umask 022
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start() {
  rm -f "$work/port"
  "$sim" --http --port-file "$work/port" --state "$work/state.json" >"$work/out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/port" ]] && return 0
    sleep 0.1
  done
  echo "FAIL: the simulator did not start"; cat "$work/out"; exit 1
}

stop() {
  kill -TERM "$pid"
  wait "$pid" || { echo "FAIL: the simulator did not end cleanly"; exit 1; }
  pid=
}

# Enrol the demo letter through the real interface.
start
port=$(tr -d '\n' <"$work/port")
grep -q "http://127.0.0.1:$port/api/" "$work/out" || { echo "FAIL: base URL not printed"; exit 1; }
body='device_pin=47110815&company_pin=Gutschein24'
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'POST /api/devices/register HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s' \
  "${#body}" "$body" >&3
answer=$(cat <&3)
exec 3<&-
token=$(printf '%s' "$answer" | sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p')
[[ -n "$token" ]] || { echo "FAIL: no token in $answer"; exit 1; }
stop

grep -q "\"$token\"" "$work/state.json" || { echo "FAIL: token not saved"; exit 1; }
# The state holds device tokens: for its owner only, also when an older file was readable.
[[ $(stat -c %a "$work/state.json") == 600 ]] || { echo "FAIL: state file not 0600"; exit 1; }
chmod 0644 "$work/state.json"

# After a restart the saved enrolment is still known (and the demo text is not printed again).
start
grep -q 'Gutscheinkarten' "$work/out" && { echo "FAIL: demo data printed over a saved state"; exit 1; }
stop
grep -q "\"$token\"" "$work/state.json" || { echo "FAIL: token lost after restart"; exit 1; }
[[ $(stat -c %a "$work/state.json") == 600 ]] || { echo "FAIL: state file left readable"; exit 1; }
echo "PASS"
