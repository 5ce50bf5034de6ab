#!/usr/bin/env bash
# Runs the terminal against the voucher-service simulator on this machine.
#
#   scripts/demo.sh [--debug] [--reset]
#
# Installs what is missing, builds (Release, or Debug with --debug) in build-demo/, starts the
# simulator on loopback over HTTPS with its own CA, prepares a demo profile (own XDG folders)
# whose installation config points system "11" at it, prints the demo enrolment letter and card
# numbers, and starts the terminal. Enrolments survive restarts; --reset starts from scratch.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build_type=Release
reset=0
for arg in "$@"; do
  case $arg in
    --debug) build_type=Debug ;;
    --reset) reset=1 ;;
    *)
      echo "usage: scripts/demo.sh [--debug] [--reset]" >&2
      exit 2
      ;;
  esac
done

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  cat >&2 <<'MSG'
The demo needs a display, and none is set (neither DISPLAY nor WAYLAND_DISPLAY).
Run it in a desktop session, log in with X forwarding (ssh -X), or give it a virtual screen:
  xvfb-run -a -s "-screen 0 1280x1024x24" scripts/demo.sh
(xvfb-run comes with the package xvfb, which scripts/install-deps.sh installs.)
MSG
  exit 1
fi

bash scripts/install-deps.sh

build=$root/build-demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DVENDARIA_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" --target vendaria-retailer voucher-service-sim bCryptHash

demo=$build/demo-profile
if ((reset)); then
  rm -rf "$demo"
fi
mkdir -p "$demo/config" "$demo/xdg/Vendaria" "$demo/data" "$demo/var" "$demo/run"
chmod 700 "$demo/run"
sim=$build/tools/voucher-service-sim/voucher-service-sim

rm -f "$demo/port"
"$sim" --https --ca-file "$demo/ca.pem" --port-file "$demo/port" --state "$demo/sim-state.json" \
  >"$demo/sim.out" 2>"$demo/sim.log" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [[ -s $demo/port ]] && break
  sleep 0.1
done
if [[ ! -s $demo/port ]]; then
  echo "The simulator did not start:" >&2
  cat "$demo/sim.log" >&2
  exit 1
fi
port=$(tr -d '\n' <"$demo/port")

cat >"$demo/xdg/Vendaria/terminal.conf" <<CONF
; Demo profile written by scripts/demo.sh: system 11 is the local simulator.
[Service]
url11=https://127.0.0.1:$port/api/
; the simulator's API key, as the service operator issues it
apikey=0123456789abcdef0123456789abcdef
cafile=$demo/ca.pem
[Paths]
data=$demo/var
CONF

echo "Simulator: https://127.0.0.1:$port/api/ (requests in $demo/sim.log)"
echo
"$sim" --print-demo --state "$demo/sim-state.json"
echo
echo "Request log of the terminal (when switched on with Ctrl+E): $demo/var/VendariaLog.txt"
echo "Starting the terminal..."

# A desktop session's runtime folder stays (it holds the Wayland socket); only a session
# without one gets the demo's.
XDG_CONFIG_HOME=$demo/config XDG_CONFIG_DIRS=$demo/xdg XDG_DATA_HOME=$demo/data \
  XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$demo/run} "$build/bin/vendaria-retailer"
