#!/usr/bin/env bash
# End-to-end run of the real terminal under Xvfb against the simulator executable: a sale of
# the fixed demo voucher, keyed in with xdotool from the registration to the commit, prints its
# receipt on the serial thermal printer. The printer's port is a pseudo-terminal made by socat
# and mapped in the installation config; what reaches it is kept in a file. A second sale, with
# the port mapped to a device that does not exist, reports the printing failure and then the
# booking's success message. A third sale, with the printer set to a queue of a private CUPS
# scheduler, prints the PDF receipt as a job that the queue writes to a file.
#
# Usage: print_receipts.sh <vendaria-retailer> <voucher-service-sim>
# Exit code 77 (skipped) when Xvfb, xdotool, socat, lpadmin or cupsd is missing.
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool socat lpadmin
require_cupsd

fail_details() {
  echo "--- bytes on the printer's line"
  od -c "$work/printed" 2>/dev/null | head -n 40 || true
}

serial_printer="A2 Micro an COM7"
# The key the simulator expects when the terminal opens a session.
api_key=e2e-receipts-key

# The thermal printer: a pseudo-terminal whose device is $work/ttyBon; what the terminal writes
# to it lands in $work/printed. The script holds the device open as well, so that socat goes on
# reading when the terminal closes its port after a receipt.
start_printer() {
  : >"$work/printed"
  socat -u "pty,raw,echo=0,link=$work/ttyBon" "open:$work/printed,append" 2>"$work/socat.log" &
  pids+=($!)
  wait_for 100 test -e "$work/ttyBon" || return 1
  exec 3<>"$work/ttyBon"
}

# The profile of write_profile, enrolled by nobody yet, with the printer $2 set and the serial
# port 7 mapped to device $1.
write_printer_profile() {
  rm -rf "${work:?}/config" "${work:?}/xdg" "${work:?}/data" "${work:?}/var" "${work:?}/home"
  write_profile
  sed -i "s/^apikey=.*/apikey=$api_key/" "$work/xdg/Vendaria/terminal.conf"
  printf '[Serial]\nCOM7=%s\n' "$1" >>"$work/xdg/Vendaria/terminal.conf"
  printf '[RetailerApp]\nprinter=%s\n' "$2" >"$work/config/Vendaria/Vendaria.ini"
}

# One sale on a fresh simulator and terminal, the serial port mapped to device $1, the printer
# $2.
run_sale() {
  rm -f "$work/port" "$work/sim.log"
  start_simulator "$simulator" --api-key "$api_key" || fail "the simulator did not start"
  sim_pid=${pids[-1]}
  write_printer_profile "$1" "$2"
  start_terminal_on_display "$terminal" "$work/app.log" ||
    fail "the terminal could not reach the X server"
  register_by_keys
  sell_and_commit
}

# Ends the terminal of this run (the success box answered) and the simulator.
end_run() {
  answer_box "^Erfolgreich$"
  kill "$app_pid" 2>/dev/null || true
  wait_for 100 terminal_ended || fail "the terminal did not end"
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
}

terminal=$1
simulator=$2
start_xvfb || fail "Xvfb did not start"
start_printer || fail "socat made no pseudo-terminal"
start_cups Bon "capture:$work/job.pdf" || fail "the private CUPS scheduler did not start"

# The serial printer: the receipt's printer commands arrive before the success message shows.
run_sale "$work/ttyBon" "$serial_printer"
wait_for 300 box_shown "^Erfolgreich$" || fail "no success message after the commit"
# The simulator lists a request after it has answered it, so the line may come after the box.
wait_for 100 requested "GET /api/transactions/[0-9]*/print" || fail "the receipt was not downloaded"
# The reset and the centred double-width title open the receipt; its last line feed, with the
# left alignment after it, ends it.
receipt_opens() {
  head -c 16 "$work/printed" | cmp -s - <(printf '\033!\000\033a1\035!\020Vendari')
}
receipt_ends() {
  tail -c 8 "$work/printed" | cmp -s - <(printf '\n\033a0\n\033a0')
}
wait_for 100 receipt_opens || fail "the printer did not get the receipt's opening commands"
wait_for 100 receipt_ends || fail "the receipt's last line did not reach the printer"
if box_shown "^VendariaRetailer$"; then
  fail "a printing failure was reported"
fi
end_run

# A printer port that cannot be opened: the failure first, then the success message.
: >"$work/printed"
run_sale "$work/no-such-tty" "$serial_printer"
wait_for 300 box_shown "^VendariaRetailer$" || fail "no printing failure was reported"
if box_shown "^Erfolgreich$"; then
  fail "the success message came before the printing failure was answered"
fi
answer_box "^VendariaRetailer$"
wait_for 300 box_shown "^Erfolgreich$" || fail "no success message after the printing failure"
[[ ! -s $work/printed ]] || fail "bytes reached the printer of the first sale"
end_run

# A CUPS queue: the PDF receipt becomes a job, which the queue's device writes to a file.
job_printed() {
  [[ $(head -c 5 "$work/job.pdf" 2>/dev/null) == "%PDF-" ]]
}
run_sale "$work/ttyBon" Bon
wait_for 300 box_shown "^Erfolgreich$" || fail "no success message after the PDF receipt"
if box_shown "^VendariaRetailer$"; then
  fail "a printing failure was reported"
fi
wait_for 300 job_printed || fail "the queue wrote no PDF job"
[[ ! -s $work/printed ]] || fail "bytes reached the serial printer"
end_run
echo "PASS: receipts printed on the serial printer and as a CUPS job; a printing failure was reported and the success message followed"
