#!/usr/bin/env bash
# Measures the terminal's start-up (process start until the card number panel is shown) and
# its resident memory once idle, against the simulator executable on loopback under Xvfb.
# The profile is enrolled as the simulator's demo device, so every start runs the full
# start-up with the device check.
#
# Usage: measure_startup.sh <vendaria-retailer> <voucher-service-sim> [runs]
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
runs=${3:-10}

start_simulator "$2"
write_profile
printf '[RetailerApp]\nsystem=11\ntoken=d3m0d3v1c3t0k3n0000000000000000a\n' \
  >"$work/config/Vendaria/Vendaria.ini"
start_xvfb

now_ms() { echo $(($(date +%s%N) / 1000000)); }

for ((run = 1; run <= runs; run++)); do
  start=$(now_ms)
  start_terminal "$1" "$work/app$run.log"
  wid=""
  while true; do
    if [[ -z $wid ]]; then
      wid=$(window_id || true)
      [[ -n $wid ]] && window=$(now_ms)
    fi
    if [[ -n $wid && $(window_height "$wid") == "$scan_height" ]]; then
      break
    fi
    if lost_display "$work/app$run.log"; then
      echo "run $run: the terminal could not reach $DISPLAY; run again" >&2
      start=$(now_ms)
      start_terminal "$1" "$work/app$run.log"
      continue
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
