#!/usr/bin/env bash
# Measures the terminal's start-up (process start until the card number panel is shown) and
# its resident memory once idle, against the simulator executable on loopback under Xvfb.
# The profile is enrolled as the simulator's demo device, so every start runs the full
# start-up with the device check.
#
# Usage: measure_startup.sh <vendaria-retailer> <voucher-service-sim> [runs]
set -euo pipefail

app=$1
sim=$2
runs=${3:-10}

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

wait_for() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

"$sim" --https --port-file "$work/port" --ca-file "$work/ca.pem" >/dev/null 2>&1 &
pids+=($!)
wait_for 100 test -s "$work/port"
port=$(tr -d '\n' <"$work/port")

mkdir -p "$work/config/Vendaria" "$work/xdg/Vendaria" "$work/var" "$work/home"
cat >"$work/xdg/Vendaria/terminal.conf" <<CONF
[Service]
url11=https://127.0.0.1:$port/api/
cafile=$work/ca.pem
[Paths]
data=$work/var
CONF
printf '[RetailerApp]\nsystem=11\ntoken=d3m0d3v1c3t0k3n0000000000000000a\n' \
  >"$work/config/Vendaria/Vendaria.ini"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
wait_for 100 test -s "$work/display"
export DISPLAY=":$(tr -d '\n' <"$work/display")"

scan_height=$(((5415 + 3280 + 7) / 15))
now_ms() { echo $(($(date +%s%N) / 1000000)); }

for ((run = 1; run <= runs; run++)); do
  start=$(now_ms)
  XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/xdg HOME=$work/home QT_QPA_PLATFORM=xcb \
    "$app" >"$work/app$run.log" 2>&1 &
  app_pid=$!
  wid=""
  while true; do
    if [[ -z $wid ]]; then
      wid=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1 || true)
      [[ -n $wid ]] && window=$(now_ms)
    fi
    if [[ -n $wid ]] &&
      [[ $(xdotool getwindowgeometry --shell "$wid" 2>/dev/null | sed -n 's/^HEIGHT=//p') == "$scan_height" ]]; then
      break
    fi
    if (($(now_ms) - start > 20000)); then
      echo "run $run: card number panel not reached" >&2
      cat "$work/app$run.log" >&2
      exit 1
    fi
  done
  shown=$(now_ms)
  sleep 3
  rss=$(sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$app_pid/status")
  echo "run $run: window $((window - start)) ms, card number panel $((shown - start)) ms, idle RSS $rss"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
done
