#!/usr/bin/env bash
# End-to-end run under Xvfb: the real terminal is killed (SIGKILL, as a power cut ends it)
# while the answer to its commit is on its way. The simulator carries the commit out and holds
# its answer back. The terminal wrote the commit to its journal as sent before the request went
# out, so the day report (vendaria-ctl journal) calls the booking "ungewiss", not "nicht
# abgeschlossen"; vendaria-ctl journal --settle then asks the service, which serves the
# receipt of the stored booking, and the report says "gebucht".
#
# Usage: killed_during_commit.sh <vendaria-retailer> <voucher-service-sim> <vendaria-ctl>
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool

terminal=$1
ctl=$3

# Today's report as lines "action;card;amount;outcome"; further options of the journal
# command in the arguments, its standard error in $work/journal.err.
day_report() {
  XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/xdg HOME=$work/home \
    "$ctl" journal --csv "$@" 2>"$work/journal.err" | tail -n +2 | tr -d '"\r' | cut -d';' -f3-6
}

start_simulator "$2" --delay "PUT:transactions/*:120000" || fail "the simulator did not start"
write_profile
start_xvfb || fail "Xvfb did not start"
start_terminal_on_display "$terminal" "$work/app.log" ||
  fail "the terminal could not reach the X server"
register_by_keys
sell_and_commit
kill -KILL "$app_pid"
wait_for 100 terminal_ended || fail "the terminal did not end"

report=$(day_report)
[[ $report == "Verkauf;1000 0000 0000 0001;25,00;ungewiss" ]] ||
  fail "the report after the kill is not \"ungewiss\":"$'\n'"$report"

report=$(day_report --settle)
[[ $report == "Verkauf;1000 0000 0000 0001;25,00;gebucht" ]] ||
  fail "the report after settling is not \"gebucht\":"$'\n'"$report"$'\n'"$(cat "$work/journal.err")"
grep -q "davon gespeichert, jetzt gebucht: 1\." "$work/journal.err" ||
  fail "settling did not say what it found: $(cat "$work/journal.err")"
wait_for 100 requested "GET /api/transactions/[0-9]*/print" ||
  fail "settling did not ask for the receipt"

echo "PASS: a terminal killed during its commit left the booking \"ungewiss\"; settling found it stored and the report says \"gebucht\""
