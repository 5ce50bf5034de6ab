#!/usr/bin/env bash
# The simulator program's options: each option with a value takes the next argument, flags take
# none, and wrong options end with status 1 and a message naming the fault (help: status 0).
# Usage: program_options.sh <voucher-service-sim>
set -uo pipefail

sim=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expected status | text the output must hold | arguments; a program still running after 20 s
# (a flag that took the next argument as its value and started serving) fails.
check() {
  local status=$1 text=$2
  shift 2
  local out
  out=$(timeout 20 "$sim" "$@" 2>&1)
  local got=$?
  if [[ $got -ne $status ]] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $* -> status $got (expected $status), output: $out"
    failures=$((failures + 1))
  fi
}

check 0 "1000000000000001" --port 0 --cert valid --ca-file "$work/ca.pem" --system 11 \
  --api-key key --api-version 1 --session-ttl 5 --extra-cards 1 --random-faults 0 \
  --fault-seed 2 --fault-delay-ms 10 --records "$work/records" --delay PUT:transactions/*:1 \
  --state "$work/missing-state" --port-file "$work/port" --print-demo
check 0 "1000000000000001" --http --https --no-demo --log --print-demo
check 0 "Aufruf: voucher-service-sim" --help
check 0 "Aufruf: voucher-service-sim" -h
check 1 "voucher-service-sim: unbekannte Option: --bogus" --bogus
check 1 "voucher-service-sim: unbekannte Option: 8080" 8080
check 1 "voucher-service-sim: --port braucht einen Wert" --port
check 1 "voucher-service-sim: --delay braucht einen Wert" --print-demo --delay
check 1 "voucher-service-sim: unbekannte Zertifikatsvariante: nope" --cert nope
check 1 "voucher-service-sim: --delay braucht VERB:RESSOURCE:MS: PUT" --delay PUT

[[ -f "$work/records" ]] || { echo "FAIL: --records made no file"; failures=$((failures + 1)); }
[[ $failures -eq 0 ]] && echo "PASS"
exit $((failures > 0))
