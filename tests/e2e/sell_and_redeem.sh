#!/usr/bin/env bash
# End-to-end run of the booking under Xvfb: the real terminal against the simulator program,
# card numbers typed by xdotool at 0 ms per key as a keyboard-wedge scanner types, amounts and
# employee codes at a person's pace. After the registration it
#   1. scans the address of the fixed voucher ...0001 (41 characters) with its trailing
#      Enter, and sells it: "Verkaufen", employee code 1234, "Weiter", and the commit with
#      Return held down for 1.5 s: the key's repeats neither answer the success box nor book
#      the card again;
#   2. types the variable voucher ...0003 straight through the four boxes and sells it for
#      7,50 typed into the till-style amount box, every Enter given with the numeric keypad's
#      Enter key; then sells a second variable voucher, 2000000000000001, whose amount box
#      still shows "0,00" from the first sale: clicked at its left edge before "5" and in its
#      middle before "0" (the caret lands before the text), it takes 0,50;
#   3. scans the active fixed voucher ...0002 (12,50) and redeems 5,00 of it (employee A7B9);
#      a second scan that arrives while the amount box has the focus is dropped whole;
#   4. scans it again and tries to redeem 20,00, more than is left: the service refuses, the
#      redeem panel comes back with the refusal, and "Zurück" returns to the card number panel.
# It checks that the window reaches the expected panel at every step and the card number
# panel after each booking, that the success and refusal boxes appear, that the scanner's
# trailing Enter neither sends a second card request nor presses "Verkaufen", that the
# simulator received exactly the expected card and transaction requests with their amounts,
# and that each accepted booking was committed once, with the id the service gave it. The day
# report of the booking journal (vendaria-ctl journal --csv) then lists exactly these five
# bookings with their amounts and outcomes.
# Panels are told apart by the window height, which the terminal sets per panel (the sale and
# the commit panel share theirs, the order of the steps tells them apart), message boxes by
# their titles.
#
# Usage: sell_and_redeem.sh <vendaria-retailer> <voucher-service-sim> <vendaria-ctl>
# Exit code 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh"
require_tools Xvfb xdotool

scan_prefix=https://gs.example.org/c/
error_title="Es ist ein Fehler beim Vendaria Dienst aufgetreten"

# Waits for the panel of window height $2 (named $1 in the failure).
expect_panel() {
  wait_for 300 height_is "$2" ||
    fail "$1 not shown (window height $(window_height "$wid"), expected $2)"
}

# Waits until the simulator has listed a request line matching the pattern $1; the booking
# step that sent it has then had its answer.
expect_request() {
  wait_for 100 grep -q -E -- "$1" "$work/sim.log" || fail "no request matching: $1"
}

# Number of request lines matching the pattern $1 so far.
request_count() {
  grep -c -E -- "$1" "$work/sim.log" || true
}

# True when more than $1 request lines match the pattern $2.
more_requests_than() {
  (($(request_count "$2") > $1))
}

# Keys (xdotool key names) into the terminal's window, at 0 ms per key.
press() {
  focus_on "$wid"
  xdotool key --delay 0 "$@"
}

type_text() {
  focus_on "$wid"
  xdotool type --delay 0 "$1"
}

# Typed as a person types: a key every 120 ms (a scanner's pace would be taken for a scan
# outside the card number panel).
type_as_person() {
  focus_on "$wid"
  xdotool type --delay 120 "$1"
}

# A click at the point ($1, $2) in twips of the panel shown (panel at 120, 2760 in the window).
click_panel() {
  xdotool mousemove --window "$wid" $(((120 + $1) / 15)) $(((2760 + $2) / 15)) click 1
}

# Waits for the message box titled $1, checks that the window behind it shows the panel of
# height $2, and answers it with Return.
answer_box_over() {
  wait_for 300 box_shown "^$1\$" || fail "no message box \"$1\""
  height_is "$2" || fail "behind the box \"$1\" the window is $(window_height "$wid") px high, expected $2"
  answer_box "^$1\$"
}

# The confirmation: employee code $1 typed into the four masked boxes (the focus moves on by
# itself and ends on "Weiter"), "Weiter" pressed with the key $3 (default Return), and the
# booking request $2 awaited.
confirm() {
  expect_panel "employee code panel" "$user_height"
  type_as_person "$1"
  press "${3:-Return}"
  expect_request "$2"
}

# The commit of the booking shown: the commit button has the focus and takes the key $1
# (default Return; "held" holds Return down for 1.5 s); success box, then the card number
# panel.
commit() {
  expect_panel "commit panel" "$commit_height"
  local commits
  commits=$(request_count "^PUT /api/transactions/")
  if [[ ${1:-} == held ]]; then
    focus_on "$wid"
    xdotool keydown Return
    sleep 1.5
    xdotool keyup Return
    box_shown "^Erfolgreich\$" ||
      fail "the success box did not stay open while Return was held (its repeats answered it)"
  else
    press "${1:-Return}"
  fi
  wait_for 100 more_requests_than "$commits" "^PUT /api/transactions/" ||
    fail "the commit button sent no commit"
  answer_box_over Erfolgreich "$commit_height"
  expect_panel "card number panel after the booking" "$scan_height"
  # The window takes its focus back from the closed box asynchronously; keys sent in the same
  # instant can meet the card boxes' clearing focus rule. A person needs longer than this.
  sleep 0.5
}

# Scans card $1 as a scanner does: its whole address and Enter in one burst.
scan() {
  focus_on "$wid"
  xdotool type --delay 0 "$scan_prefix$1" key --delay 0 Return
  expect_request "^GET /api/cards/$1 "
}

start_simulator "$2" --records "$work/records.jsonl" --extra-cards 1 ||
  fail "the simulator did not start"
write_profile
start_xvfb || fail "Xvfb did not start"
start_terminal_on_display "$1" "$work/app.log" || fail "the terminal could not reach the X server"

wait_for 300 find_window || fail "no terminal window appeared"
expect_panel "registration panel" "$register_height"
type_demo_registration
expect_panel "card number panel" "$scan_height"

# 1. Fixed voucher, scanned. The trailing Enter must leave the sale panel as it is.
scan 1000000000000001
expect_panel "sale panel" "$create_height"
height_is "$create_height" || fail "the scanner's trailing Enter left the sale panel"
press Return
confirm 1234 "^POST /api/cards/1000000000000001/activate "
commit held

# 2. Variable voucher, typed; the amount box takes 7,50; the keypad's Enter presses "Weiter",
# sells, confirms and commits.
type_text 1000000000000003
press KP_Enter
expect_request "^GET /api/cards/1000000000000003 "
expect_panel "sale panel" "$create_height"
click_panel 2880 2677
type_as_person 750
press KP_Enter
confirm 1234 "^POST /api/cards/1000000000000003/activate " KP_Enter
commit KP_Enter

# A second variable voucher: its amount box is in the entry state with "0,00". Each digit goes
# in at the end of the amount wherever the click put the caret.
type_text 2000000000000001
press KP_Enter
expect_request "^GET /api/cards/2000000000000001 "
expect_panel "sale panel" "$create_height"
click_panel 1710 2677
type_as_person 5
click_panel 2880 2677
type_as_person 0
press Return
confirm 1234 "^POST /api/cards/2000000000000001/activate "
commit

# 3. Part of an active fixed voucher: the box offers the whole 12,50; a card scanned into the
# amount box by mistake leaves it and the panel alone; 5,00 typed over it.
scan 1000000000000002
expect_panel "redeem panel" "$redeem_height"
click_panel 3780 3397
focus_on "$wid"
xdotool type --delay 0 "${scan_prefix}1000000000000003" key --delay 0 Return
sleep 0.5
height_is "$redeem_height" || fail "a scan into the amount box left the redeem panel"
type_as_person 500
press Return
confirm A7B9 "^POST /api/cards/1000000000000002/redeem "
commit

# 4. More than is left (7,50): refused; the redeem panel is back before the refusal shows.
scan 1000000000000002
expect_panel "redeem panel" "$redeem_height"
click_panel 3780 3397
type_as_person 2000
press Return
expect_panel "employee code panel" "$user_height"
type_as_person A7B9
press Return
answer_box_over "$error_title" "$user_height"
answer_box_over "Nicht erfolgreich" "$redeem_height"
click_panel 967 7507
expect_panel "card number panel after the refusal" "$scan_height"

# What the service received: card checks, bookings with their amounts (as sent: "." is
# percent-encoded), commits.
expected=$work/expected.txt
cat >"$expected" <<'LIST'
GET /api/cards/1000000000000001 HTTP/1.0 -> 200
    token=*****
POST /api/cards/1000000000000001/activate HTTP/1.0 -> 200
    state=reserve&user=*****&token=*****
PUT /api/transactions/<id> HTTP/1.0 -> 200
    state=store&token=*****
GET /api/cards/1000000000000003 HTTP/1.0 -> 200
    token=*****
POST /api/cards/1000000000000003/activate HTTP/1.0 -> 200
    state=reserve&user=*****&varioamount=7%2E5&token=*****
PUT /api/transactions/<id> HTTP/1.0 -> 200
    state=store&token=*****
GET /api/cards/2000000000000001 HTTP/1.0 -> 200
    token=*****
POST /api/cards/2000000000000001/activate HTTP/1.0 -> 200
    state=reserve&user=*****&varioamount=0%2E5&token=*****
PUT /api/transactions/<id> HTTP/1.0 -> 200
    state=store&token=*****
GET /api/cards/1000000000000002 HTTP/1.0 -> 200
    token=*****
POST /api/cards/1000000000000002/redeem HTTP/1.0 -> 200
    state=reserve&user=*****&amount=5&token=*****
PUT /api/transactions/<id> HTTP/1.0 -> 200
    state=store&token=*****
GET /api/cards/1000000000000002 HTTP/1.0 -> 200
    token=*****
POST /api/cards/1000000000000002/redeem HTTP/1.0 -> 409
    state=reserve&user=*****&amount=20&token=*****
LIST
# The simulator lists requests every 200 ms; the refused redemption is the last one.
expect_request "^POST /api/cards/1000000000000002/redeem HTTP/1.0 -> 409"
received=$work/received.txt
awk '/^[A-Z]+ \/api\/(cards|transactions)\// { keep = 1; print; next }
     /^[A-Z]/ { keep = 0; next }
     keep { print }' "$work/sim.log" |
  sed -E 's#^(PUT /api/transactions/)[0-9]+#\1<id>#' >"$received"
if ! diff -u "$expected" "$received"; then
  fail "the simulator received other card and transaction requests than expected (diff above)"
fi

# Each accepted booking committed once, with the id of its answer; the refused one never.
booked=$(sed -e 's/\\"//g' "$work/records.jsonl" |
  sed -n -E 's/.*"http":200,"id":"([0-9]+)".*"resource":"cards\/[0-9]+\/(activate|redeem)".*/\1/p' |
  tr '\n' ' ')
committed=$(sed -n -E 's/.*"resource":"transactions\/([0-9]+)".*/\1/p' "$work/records.jsonl" |
  tr '\n' ' ')
[[ $booked =~ ^([0-9]+\ ){4}$ ]] || fail "four accepted bookings expected, ids: $booked"
[[ $booked == "$committed" ]] ||
  fail "committed transactions ($committed) are not the booked ones ($booked)"

# The day report: action, card, amount and outcome of each booking, in order.
report=$(XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/xdg HOME=$work/home "$3" journal --csv |
  tail -n +2 | tr -d '"\r' | cut -d';' -f3-6)
expected_report="Verkauf;1000 0000 0000 0001;25,00;gebucht
Verkauf;1000 0000 0000 0003;7,50;gebucht
Verkauf;2000 0000 0000 0001;0,50;gebucht
Einlösung;1000 0000 0000 0002;5,00;gebucht
Einlösung;1000 0000 0000 0002;20,00;abgelehnt"
[[ $report == "$expected_report" ]] ||
  fail "the day report lists other bookings than those booked:"$'\n'"$report"

echo "PASS: sold a fixed and two variable vouchers (the second's amount clicked into), redeemed part of an active card and was refused above its balance; requests, commits and the day report as expected"
