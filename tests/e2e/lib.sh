# shellcheck shell=bash
# Shared steps of the end-to-end scripts: a work folder cleaned up on exit, the simulator on
# loopback over HTTPS, a terminal profile pointed at it, and a virtual screen.
# Sourcing scripts use: work, port, DISPLAY, and the functions below.

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
# A script stopped by set -e says which command stopped it, with the same report as fail.
on_exit() {
  local rc=$1 command=$2
  if ((rc != 0 && rc != 77)) && [[ -z ${failed:-} ]]; then
    failed=1
    echo "FAIL: the command \"$command\" ended with exit code $rc"
    report_state "the command \"$command\" ended with exit code $rc"
  fi
  cleanup
}
trap 'on_exit $? "$BASH_COMMAND"' EXIT

# Waits up to $1 tenths of a second until the command in the remaining arguments succeeds;
# gives up at once when it returns 2.
wait_for() {
  local tenths=$1 i rc
  shift
  for ((i = 0; i < tenths; i++)); do
    rc=0
    "$@" || rc=$?
    if ((rc == 0)); then
      return 0
    fi
    if ((rc == 2)); then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# Starts the simulator executable $1 with its CA in $work/ca.pem, further options after it;
# sets port. Requests are listed in $work/sim.log.
start_simulator() {
  "$1" --https --port-file "$work/port" --ca-file "$work/ca.pem" --log "${@:2}" \
    >"$work/sim.out" 2>"$work/sim.log" &
  pids+=($!)
  wait_for 100 test -s "$work/port" || return 1
  port=$(tr -d '\n' <"$work/port")
}

# A terminal profile of its own in $work: system "11" pointed at the simulator, with its API key.
write_profile() {
  mkdir -p "$work/config/Vendaria" "$work/xdg/Vendaria" "$work/data" "$work/var" "$work/home"
  cat >"$work/xdg/Vendaria/terminal.conf" <<CONF
[Service]
url11=https://127.0.0.1:$port/api/
apikey=0123456789abcdef0123456789abcdef
cafile=$work/ca.pem
[Paths]
data=$work/var
CONF
}

# Runs the terminal $1 in the profile, in the background, output into $2.
start_terminal() {
  XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/xdg XDG_DATA_HOME=$work/data \
    HOME=$work/home QT_QPA_PLATFORM=xcb "$1" >"$2" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
}

# True when the terminal $app_pid ended because it could not reach the X server (output $1).
# On this shared machine a connection to a running Xvfb is now and then refused; such a start
# says nothing about the terminal and is repeated.
lost_display() {
  ! kill -0 "$app_pid" 2>/dev/null && grep -q "could not connect to display" "$1"
}

terminal_ended() {
  ! kill -0 "$app_pid" 2>/dev/null
}

# start_terminal, repeated up to three times while the X server refuses the connection.
start_terminal_on_display() {
  local attempt
  for attempt in 1 2 3; do
    start_terminal "$1" "$2"
    wait_for 20 lost_display "$2" || return 0
    echo "note: the terminal could not reach $DISPLAY (attempt $attempt)" >&2
  done
  return 1
}

# A virtual screen 1280 x 1024; exports DISPLAY. The display number is drawn at random from
# a range that fixed numbers (0, 99) leave alone: a server started on a number in use removes
# the running server's socket file before it gives up.
start_xvfb() {
  local attempt number
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    number=$((100 + RANDOM % 800))
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    local xvfb_pid=$!
    if DISPLAY=":$number" wait_for 100 server_answers "$xvfb_pid"; then
      pids+=("$xvfb_pid")
      # shellcheck disable=SC2034  # read by the sourcing scripts
      xvfb=$xvfb_pid
      export DISPLAY=":$number"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    echo "Xvfb on :$number did not come up (attempt $attempt)" >&2
  done
  return 1
}

# True once the X server of DISPLAY answers; false at once when its process $1 has ended.
server_answers() {
  kill -0 "$1" 2>/dev/null || return 2
  xdotool getdisplaygeometry >/dev/null 2>&1
}

# Outer window heights in pixels, (panel height + 3280 twips) / 15, on a screen high enough
# for the logo; the terminal sets the height by the panel it shows.
# shellcheck disable=SC2034  # read by the sourcing scripts
register_height=$(((8895 + 3280 + 7) / 15))
# shellcheck disable=SC2034
scan_height=$(((5415 + 3280 + 7) / 15))
# shellcheck disable=SC2034
sale_height=$(((6615 + 3280 + 7) / 15))
# shellcheck disable=SC2034
employee_height=$(((5175 + 3280 + 7) / 15))
# shellcheck disable=SC2034
commit_height=$(((6615 + 3280 + 7) / 15))
# shellcheck disable=SC2034
processing_height=$(((2055 + 3280 + 7) / 15))
# shellcheck disable=SC2034
create_height=$sale_height
# shellcheck disable=SC2034
redeem_height=$(((8115 + 3280 + 7) / 15))
# shellcheck disable=SC2034
user_height=$employee_height

window_height() {
  xdotool getwindowgeometry --shell "$1" 2>/dev/null | sed -n 's/^HEIGHT=//p'
}

# Exits with 77 (skipped) unless every tool named is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
}

# The id of the terminal's first visible window whose title matches the pattern $1; without a
# pattern its first visible window.
window_id() {
  if (($#)); then
    xdotool search --all --onlyvisible --pid "$app_pid" --name "$1" 2>/dev/null | head -n 1
  else
    xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1
  fi
}
# The terminal's first visible window (whose title matches $1 when given); its id in wid.
find_window() {
  wid=$(window_id "$@")
  [[ -n $wid ]]
}
# A visible window of the terminal whose title matches $1 (a message box); its id in box.
box_shown() {
  box=$(window_id "$1")
  [[ -n $box ]]
}
# The window $1 has the keyboard focus, given to it when it had not.
focused() {
  [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return 0
  xdotool windowfocus "$1" 2>/dev/null || true
  [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}
# Gives the window $1 the keyboard focus, or ends the run with the reason.
focus_on() {
  wait_for 100 focused "$1" || fail "the window $1 did not take the keyboard focus"
}
# No visible window of the terminal has a title matching $1.
box_closed() {
  ! box_shown "$1"
}
# Answers the message box whose title matches $1 with Return and waits until it has closed.
# A box is visible a moment before it takes the keyboard focus, and a key sent in that moment
# goes to the window behind it, which the box blocks: the box is given the focus first.
answer_box() {
  wait_for 300 box_shown "$1" || fail "no message box \"$1\""
  focus_on "$box"
  xdotool key Return
  wait_for 100 box_closed "$1" || fail "the message box \"$1\" did not close on Return"
}
height_is() {
  [[ $(window_height "$wid") == "$1" ]]
}

# Registers the terminal $app_pid as the simulator's demo device, typed like a person at the
# till: the code with blanks between its groups, Tab, the password, Tab to "Weiter" and
# Return. Calls fail unless the registration panel and then the card number panel show.
register_by_keys() {
  wait_for 300 find_window || fail "no terminal window appeared"
  wait_for 300 height_is "$register_height" ||
    fail "registration panel not shown (window height $(window_height "$wid"), expected $register_height)"
  type_demo_registration
  wait_for 300 height_is "$scan_height" ||
    fail "card number panel not shown (window height $(window_height "$wid"), expected $scan_height)"
}

# Types the demo enrolment letter into the registration panel of window $wid as a person at
# the till would: the code with blanks between its groups, Tab, the password, Tab to "Weiter"
# and Return.
type_demo_registration() {
  focus_on "$wid"
  xdotool mousemove --window "$wid" 20 20
  xdotool type --delay 10 "11 4711 0815"
  xdotool key Tab
  xdotool type --delay 10 "Gutschein24"
  xdotool key Tab Return
}

# True once the simulator has listed a request matching $1 in $work/sim.log.
requested() {
  grep -q "$1" "$work/sim.log"
}

# Sells the fixed demo voucher up to the commit, each step once its panel shows (keys that
# arrive while the terminal waits for the service are dropped): card number and Return,
# "Weiter" on the sale, employee code 1234 and "Weiter", the commit button (each button has the
# focus when its panel shows or, for "Weiter", once the code is complete).
sell_and_commit() {
  xdotool type --delay 10 "1000000000000001"
  xdotool key Return
  wait_for 300 height_is "$sale_height" || fail "the sale panel did not show"
  xdotool key Return
  wait_for 300 height_is "$employee_height" || fail "the employee code panel did not show"
  # At a person's pace: keys 10 ms apart outside the card number panel are taken for a scan.
  xdotool type --delay 120 "1234"
  xdotool key Return
  wait_for 300 height_is "$commit_height" || fail "the commit panel did not show"
  xdotool key Return
  wait_for 100 requested "PUT /api/transactions/" || fail "no commit"
}

# Ends the run with the reason $* and report_state.
fail() {
  failed=1
  echo "FAIL: $*"
  report_state "$*"
  exit 1
}

# What a failure report holds: what the run's own fail_details function prints (when it has
# one), the terminal's windows, the simulator's requests, the terminal's output and the state
# of the X server; last one line that sums these up for the reason $1, since a test log is
# often read from its end.
report_state() {
  if declare -F fail_details >/dev/null; then
    fail_details
  fi
  echo "--- visible windows of the terminal"
  local window windows=()
  for window in $(xdotool search --all --onlyvisible --pid "${app_pid:-0}" . 2>/dev/null); do
    windows+=("$(window_height "$window") px \"$(xdotool getwindowname "$window" 2>/dev/null)\"")
    echo "${windows[-1]}"
  done
  echo "--- simulator requests"
  cat "$work/sim.log" 2>/dev/null || true
  echo "--- terminal output"
  cat "$work/app"*.log 2>/dev/null || true
  local screen=ended
  if [[ -n ${xvfb:-} ]] && kill -0 "$xvfb" 2>/dev/null; then
    screen=running
  fi
  echo "--- Xvfb on ${DISPLAY:-}: $screen"
  cat "$work/xvfb.log" 2>/dev/null || true
  local IFS=,
  echo "SUMMARY: $1; windows: ${windows[*]:-none}; last request: $(grep -E '^[A-Z]+ /' "$work/sim.log" 2>/dev/null | tail -n 1);" \
    "terminal's last line: $(tail -q -n 1 "$work/app"*.log 2>/dev/null | tail -n 1); Xvfb $screen"
}

# Exits with 77 (skipped) when the CUPS scheduler is not installed; sets cupsd.
require_cupsd() {
  cupsd=$(PATH=$PATH:/usr/sbin command -v cupsd || true)
  if [[ -z $cupsd ]]; then
    echo "SKIP: cupsd is not installed (scripts/install-deps.sh installs cups)"
    exit 77
  fi
}

# The programs folder $1 of a private scheduler: the system's CUPS programs, and the backend
# "capture", which writes each job unchanged into the file its device URI names (a raw queue
# on a file: device would receive nothing). Private to its owner, so that a scheduler started
# by root runs it as root.
make_cups_programs() {
  local sub
  mkdir -p "$1/backend" || return 1
  for sub in daemon filter notifier monitor; do
    ln -s "/usr/lib/cups/$sub" "$1/$sub"
  done
  cat >"$1/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'file capture "Unknown" "Capture"'
  exit 0
fi
out=${DEVICE_URI#capture:}
if [ -n "$6" ]; then cat "$6" >"$out"; else cat >"$out"; fi
BACKEND
  chmod 700 "$1/backend/capture"
}

# A private CUPS scheduler in $work/cups on a socket of its own, exported as CUPS_SERVER
# (require_cupsd first). The arguments are pairs of a queue name and its device URI
# ("capture:FILE" writes the jobs to FILE); each becomes a raw queue.
start_cups() {
  local dir=$work/cups
  mkdir -p "$dir"/{spool,cache,state,log,tmp,root}
  cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
ServerBin $dir/bin
CONF
  make_cups_programs "$dir/bin" || return 1
  "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
  pids+=($!)
  wait_for 100 test -S "$dir/cups.sock" || return 1
  export CUPS_SERVER=$dir/cups.sock
  while (($# >= 2)); do
    lpadmin -h "$CUPS_SERVER" -p "$1" -E -v "$2" || return 1
    shift 2
  done
}

