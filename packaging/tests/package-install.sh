#!/usr/bin/env bash
# package-install.sh PACKAGE.deb SIMULATOR
#
# Installs the built package on this machine as a shop's technician would and checks it:
# lintian, the installed commands, the group vendaria and the modes of its folders and files,
# a till user who shares the enrolment and an outsider who cannot read it, vendaria-ctl (and
# doctor, where it exists) against the simulator over HTTPS with the installed config pointing
# at it, and a purge that leaves nothing behind. Whatever happens, the machine is put back as
# it was: throwaway users removed, the package purged, and a package that was installed
# before (with its enrolment and log) installed again. The timer of the till's figures: its
# units, its command run as the unit runs it (systemd itself need not run), the figures' file
# it writes for node_exporter's textfile collector, and that remove and purge take both away.
#
# Needs root (or sudo without a password); without either, or without a package, it is
# skipped (exit 77).
set -uo pipefail

readonly skip=77
deb=${1:-}
sim=${2:-}

if [[ -z $deb ]]; then
  echo "SKIP: no package to install; configure with -DVENDARIA_PACKAGE=path/to/the.deb"
  exit $skip
fi
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    exec sudo -n bash "$0" "$@"
  fi
  echo "SKIP: installing the package needs root or sudo without a password"
  exit $skip
fi
for file in "$deb" "$sim"; do
  if [[ ! -f $file ]]; then
    echo "FAIL: $file does not exist (build the package and the simulator first)"
    exit 1
  fi
done
deb=$(realpath "$deb")

readonly package=vendaria-retailer
readonly group=vendaria
readonly config_dir=/etc/xdg/Vendaria
readonly data_dir=/var/lib/vendaria
readonly member=vendaria-test-member
readonly outsider=vendaria-test-outsider
readonly hash_tool=/usr/libexec/vendaria/bCryptHash
readonly units=/lib/systemd/system
readonly timer_link=/etc/systemd/system/timers.target.wants/vendaria-metrics.timer
readonly textfile_dir=/var/lib/prometheus/node-exporter
readonly figures=$textfile_dir/vendaria.prom
export DEBIAN_FRONTEND=noninteractive

passed=0
failed=0
pass() {
  echo "ok: $1"
  passed=$((passed + 1))
}
fail() {
  echo "FAIL: $1"
  failed=$((failed + 1))
}
# check DESCRIPTION COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
# refuse DESCRIPTION COMMAND...: the command must fail.
refuse() {
  local what=$1
  shift
  if "$@"; then fail "$what"; else pass "$what"; fi
}
# quietly COMMAND...: its output only when it fails (apt's progress lines hide the results).
quietly() {
  if "$@" >"$work/quiet.log" 2>&1; then
    return 0
  fi
  cat "$work/quiet.log"
  return 1
}
# expect_equal DESCRIPTION EXPECTED ACTUAL
expect_equal() {
  if [[ $2 == "$3" ]]; then pass "$1"; else fail "$1: expected '$2', got '$3'"; fi
}

installed() {
  [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]]
}
mode_of() {
  stat -c '%a %U %G' "$1" 2>/dev/null || echo missing
}
# as_user USER COMMAND...: the command as that user, in a clean login-like environment.
as_user() {
  local user=$1
  shift
  runuser -u "$user" -- env -i HOME="$(getent passwd "$user" | cut -d: -f6)" USER="$user" \
    PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
remove_users() {
  local user
  for user in "$member" "$outsider"; do
    if getent passwd "$user" >/dev/null; then
      userdel --remove "$user" 2>/dev/null || userdel "$user"
    fi
  done
}

work=$(mktemp -d)
sim_pid=
was_installed=0

# A package installed before this run: its shared folders are kept aside and come back.
if installed; then
  was_installed=1
  echo "note: $package is installed; its folders are kept aside and restored afterwards"
  tar -C / --xattrs -cpf "$work/before.tar" \
    $(for d in "${config_dir#/}" "${data_dir#/}"; do [[ -e /$d ]] && echo "$d"; done)
fi

restore() {
  set +e
  if [[ -n $sim_pid ]]; then
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
  fi
  remove_users
  if installed || dpkg-query -W "$package" >/dev/null 2>&1; then
    apt-get purge -y -qq "$package" >/dev/null 2>&1 || dpkg --purge "$package" >/dev/null 2>&1
  fi
  if ((was_installed)); then
    apt-get install -y -qq --no-install-recommends "$deb" >/dev/null 2>&1
    [[ -f $work/before.tar ]] && tar -C / --xattrs -xpf "$work/before.tar"
  fi
  rm -rf "$work"
}
trap restore EXIT
trap 'exit 130' INT TERM

# A run that was stopped half-way may have left its users or the package.
remove_users
if installed || dpkg-query -W "$package" >/dev/null 2>&1; then
  quietly apt-get purge -y -qq "$package"
fi

echo "== lintian"
# Every note counts, down to the pedantic ones; what is meant so is overridden in the package,
# with its reason, and listed in the README.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning,info,pedantic --display-info --pedantic "$deb" 2>&1 |
    grep -v '^running with root privileges' | tee "$work/lintian.txt"
  check "lintian has no note beyond the package's overrides" test "${PIPESTATUS[0]}" -eq 0
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

echo "== control data"
for field in Homepage Vcs-Git Vcs-Browser; do
  expect_equal "no $field field" "" "$(dpkg-deb -f "$deb" "$field")"
done
expect_equal "section" misc "$(dpkg-deb -f "$deb" Section)"
# The panels are laid out for this font's widths; without it captions would be cut.
check "the package depends on the panels' font" \
  grep -qw fonts-open-sans <<<"$(dpkg-deb -f "$deb" Depends)"
check "the package suggests node_exporter" \
  grep -qw prometheus-node-exporter <<<"$(dpkg-deb -f "$deb" Suggests)"
refuse "the package does not depend on node_exporter" \
  grep -qw prometheus-node-exporter <<<"$(dpkg-deb -f "$deb" Depends Recommends)"
description=$(dpkg-deb -f "$deb" Description)
check "the description has a short line and a long text" \
  test -n "$(head -n1 <<<"$description")" -a "$(wc -l <<<"$description")" -gt 2

echo "== install"
check "apt-get installs the package with its dependencies" \
  quietly apt-get install -y -qq --no-install-recommends "$deb"
if ! installed; then
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
fi
version=$(dpkg-deb -f "$deb" Version)

expect_equal "vendaria-retailer --version names the version" "vendaria-retailer $version" \
  "$(env -u DISPLAY -u WAYLAND_DISPLAY vendaria-retailer --version | head -n1)"
check "vendaria-ctl --help shows the commands" \
  bash -c 'vendaria-ctl --help | grep -q "^Aufruf: vendaria-ctl BEFEHL"'
expect_equal "json-inspect --version names the version" "json-inspect $version" \
  "$(json-inspect --version | head -n1)"
expect_equal "the hashing tool lies where the terminal looks for it" "bCryptHash $version" \
  "$("$hash_tool" --version | head -n1)"
refuse "the simulator is not in the package" bash -c "dpkg -L $package | grep -q sim"
for page in vendaria-retailer vendaria-ctl json-inspect bCryptHash; do
  check "man page of $page" test -f "/usr/share/man/man1/$page.1.gz"
done
changelog=/usr/share/doc/$package/changelog.gz
expect_equal "the changelog is in the Debian format and names this version" "$version" \
  "$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version 2>&1)"

echo "== hardening"
# Every ELF file the package ships, found by its content: none is missed when one is added.
elf_files=$(dpkg -L "$package" | while read -r path; do
  if [[ -f $path && ! -L $path ]] && file -b "$path" | grep -q '^ELF'; then echo "$path"; fi
done)
check "the package ships executables" test -n "$elf_files"
# The linker marks an executable as protected against control-flow attacks only when every part
# linked in is marked; where the C library's start files are not (Debian 12), no executable
# can be, however it was compiled, and that one check is left out.
hardening_args=()
for start in Scrt1.o crti.o crtn.o; do
  if ! readelf -n "$(gcc -print-file-name="$start")" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'
  then
    hardening_args=(--nocfprotection)
  fi
done
if ((${#hardening_args[@]})); then
  echo "note: the C start files carry no control-flow protection mark; hardening-check leaves it out"
fi
# An executable whose every call of a function with a checked variant is proven safe when
# compiled, or sized only at run time, holds no checked call: hardening-check cannot tell it
# from one built without fortification. Such an executable is let off that one check only where
# the package's lintian overrides name it with the reason.
overrides=/usr/share/lintian/overrides/$package
for path in $elf_files; do
  args=("${hardening_args[@]}")
  if grep -qF "hardening-no-fortify-functions [${path#/}]" "$overrides" 2>/dev/null; then
    args+=(--nofortify)
    echo "note: $path: fortified functions left out, as the lintian overrides give the reason"
  fi
  check "hardening-check passes on $path" quietly hardening-check "${args[@]}" "$path"
done

expect_equal "json-inspect reads an answer" '{"status":"ok"}' \
  "$(printf '{"status":"ok"}' | json-inspect)"
check "desktop entry" quietly desktop-file-validate /usr/share/applications/vendaria-retailer.desktop
check "icon in the hicolor theme" \
  test -f /usr/share/icons/hicolor/scalable/apps/vendaria-retailer.svg
check "AppStream metadata" \
  quietly appstreamcli validate --no-net /usr/share/metainfo/example.vendaria.retailer.metainfo.xml
check "terminal.conf is a conffile" \
  bash -c "dpkg-query -W -f='\${Conffiles}' $package | grep -q ' $config_dir/terminal.conf '"

echo "== group and folders"
gid=$(getent group "$group" | cut -d: -f3)
check "the system group $group exists" test -n "$gid" -a "${gid:-1000}" -lt 1000
expect_equal "$config_dir" "2750 root $group" "$(mode_of "$config_dir")"
expect_equal "$data_dir" "2770 root $group" "$(mode_of "$data_dir")"
check "installing again keeps everything" quietly dpkg-reconfigure -f noninteractive "$package"
expect_equal "$config_dir after a second configure" "2750 root $group" "$(mode_of "$config_dir")"

echo "== enrolment by root, against the simulator"
"$sim" --https --ca-file "$work/ca.pem" --port-file "$work/port" --state "$work/sim.json" \
  >"$work/sim.out" 2>"$work/sim.log" &
sim_pid=$!
for _ in $(seq 100); do
  [[ -s $work/port ]] && break
  sleep 0.1
done
if [[ ! -s $work/port ]]; then
  fail "the simulator did not start: $(cat "$work/sim.log")"
  echo "$passed passed, $failed failed"
  exit 1
fi
port=$(tr -d '\n' <"$work/port")
install -m 0644 "$work/ca.pem" "$config_dir/ca.pem"
# The technician's part: the installed config points every system at the service.
cat >"$config_dir/terminal.conf" <<CONF
[Service]
url11=https://127.0.0.1:$port/api/
url12=https://127.0.0.1:$port/api/
url14=https://127.0.0.1:$port/api/
apikey=0123456789abcdef0123456789abcdef
cafile=$config_dir/ca.pem
CONF

# Root enrols the PC, with its own per-user store kept aside and the request log on.
root_home=$work/root-config
mkdir -p "$root_home/Vendaria"
printf '[RetailerApp]\nlog=1\n' >"$root_home/Vendaria/Vendaria.ini"
check "root registers the PC" bash -c \
  "echo Gutschein24 | XDG_CONFIG_HOME='$root_home' vendaria-ctl register 1147110815 >/dev/null"
expect_equal "machine.ini" "640 root $group" "$(mode_of "$config_dir/machine.ini")"
expect_equal "the request log" "660 root $group" "$(mode_of "$data_dir/VendariaLog.txt")"

echo "== a till user and an outsider"
useradd --create-home --shell /bin/sh --groups "$group" "$member"
useradd --create-home --shell /bin/sh "$outsider"
refuse "the outsider cannot read machine.ini" \
  as_user "$outsider" cat "$config_dir/machine.ini"
refuse "the outsider cannot read the request log" \
  as_user "$outsider" cat "$data_dir/VendariaLog.txt"
refuse "the outsider's vendaria-ctl finds no enrolment" as_user "$outsider" vendaria-ctl check
# The device check sends the token's hash: the installed hashing tool ran.
check "the till user's vendaria-ctl takes over the enrolment and passes the device check" \
  as_user "$member" vendaria-ctl check
check "the till user's store now holds the token" \
  grep -q '^token=' "/home/$member/.config/Vendaria/Vendaria.ini"
check "the till user may append to the request log" \
  runuser -u "$member" -- test -w "$data_dir/VendariaLog.txt"
expect_equal "the request log after the till user" "660 root $group" \
  "$(mode_of "$data_dir/VendariaLog.txt")"

if vendaria-ctl --help | grep -qw doctor; then
  check "vendaria-ctl doctor finds nothing wrong for the till user" \
    as_user "$member" vendaria-ctl doctor
else
  echo "note: this vendaria-ctl has no doctor command; its check is left out"
fi

echo "== the figures for node_exporter"
service_unit=$units/vendaria-metrics.service
check "the package ships the figures' service and timer" \
  test -f "$service_unit" -a -f "$units/vendaria-metrics.timer"
check "the timer is enabled" test -L "$timer_link"
for unit in "$service_unit" "$units/vendaria-metrics.timer"; do
  check "$(basename "$unit") runs only where node_exporter's textfile folder is" \
    grep -qx "ConditionPathIsDirectory=$textfile_dir" "$unit"
done
if command -v systemd-analyze >/dev/null; then
  check "systemd-analyze verifies the units" \
    quietly systemd-analyze verify "$service_unit" "$units/vendaria-metrics.timer"
  echo "note: $(systemd-analyze security --offline=yes "$service_unit" 2>/dev/null | grep 'Overall exposure')"
fi
if [[ ! -d $textfile_dir ]]; then
  fail "$textfile_dir is missing (prometheus-node-exporter, from scripts/install-deps.sh)"
fi
# Today's booking and the terminal's status, written by the till user as the terminal writes
# them (0660, group vendaria): the unit reads them through the group, with none of root's powers.
today=$(date +%F)
offset=$(date +%:z)
line_head="{\"time\":\"${today}T09:00:00$offset\",\"system\":\"11\",\"version\":\"$version\",\"program\":\"vendaria-retailer\""
as_user "$member" sh -c "umask 007 && mkdir -p '$data_dir/journal' && cat >'$data_dir/journal/$today.jsonl' && \
  printf '%s\n' '{\"printerCheck\":\"ok\",\"printerCheckTime\":\"${today}T08:00:00$offset\"}' \
  >'$data_dir/status.json'" <<LINES
$line_head,"step":"reserve","action":"sale","card":"1000000000000001","amount":"10.00","outcome":"reserved","transaction":"101","bookedAmount":"10.00"}
$line_head,"step":"commit","transaction":"101","outcome":"committed","reference":"R-101"}
LINES
expect_equal "the journal file of the till user" "660 $member $group" \
  "$(mode_of "$data_dir/journal/$today.jsonl")"
# The unit's command as the unit runs it: root with its supplementary groups and umask, without
# capabilities and new privileges, without a network, in a clean environment.
exec_start=$(sed -n 's/^ExecStart=//p' "$service_unit")
unit_groups=$(sed -n 's/^SupplementaryGroups=//p' "$service_unit")
unit_umask=$(sed -n 's/^UMask=//p' "$service_unit")
gids=$(for g in $unit_groups; do getent group "$g" | cut -d: -f3; done | paste -sd,)
rm -f "$figures"
check "the unit's command writes the figures" \
  unshare --net --ipc -- setpriv --reuid=0 --regid=0 --groups="$gids" --inh-caps=-all \
  --bounding-set=-all --no-new-privs -- env -i HOME=/root PATH=/usr/bin:/bin LANG=C.UTF-8 \
  sh -c "umask $unit_umask && exec $exec_start"
expect_equal "the figures' file, readable by the collector's user" "644 root root" \
  "$(mode_of "$figures")"
check "the figures hold today's booking" \
  grep -qx 'vendaria_bookings_today{action="sale",outcome="booked"} 1' "$figures"
check "the figures hold the amount booked" \
  grep -qx 'vendaria_booked_amount_today_euros{action="sale"} 10' "$figures"
check "the figures hold the terminal's printer check" \
  grep -qx 'vendaria_last_printer_check_success 1' "$figures"
check "the figures see the machine's enrolment" grep -qx 'vendaria_enrolled 1' "$figures"
check "the figures name the version" \
  grep -qx "vendaria_build_info{version=\"$version\",system=\"11\"} 1" "$figures"
if command -v promtool >/dev/null; then
  check "promtool finds nothing to say about the figures" \
    test -z "$(promtool check metrics <"$figures" 2>&1)"
fi
check "the example alert rules are in the documentation" \
  test -f "/usr/share/doc/$package/examples/vendaria-alerts.yml"

echo "== remove keeps, purge removes"
kill "$sim_pid" 2>/dev/null
wait "$sim_pid" 2>/dev/null
sim_pid=
remove_users
# A journal as the terminal leaves it.
install -d -m 2770 -g "$group" "$data_dir/journal"
printf '{"step":"check"}\n' >"$data_dir/journal/2026-12-16.jsonl"
check "apt-get removes the package" quietly apt-get remove -y -qq "$package"
check "remove keeps the enrolment" test -f "$config_dir/machine.ini"
check "remove keeps the request log" test -f "$data_dir/VendariaLog.txt"
check "remove keeps the booking journal" test -f "$data_dir/journal/2026-12-16.jsonl"
for path in "$units/vendaria-metrics.timer" "$service_unit" "$timer_link" "$figures"; do
  check "remove takes $path away" test ! -e "$path" -a ! -L "$path"
done
check "apt-get purges the package" quietly apt-get purge -y -qq "$package"
refuse "the package is gone" quietly dpkg-query -W "$package"
for path in "$config_dir" "$data_dir/journal" "$data_dir" /usr/bin/vendaria-retailer /usr/bin/vendaria-ctl \
  /usr/bin/json-inspect /usr/libexec/vendaria /usr/share/doc/$package "$timer_link" "$figures" \
  /var/lib/systemd/deb-systemd-helper-enabled/vendaria-metrics.timer.dsh-also; do
  check "purge leaves no $path" test ! -e "$path"
done
refuse "purge removes the group $group" quietly getent group "$group"
refuse "purge leaves no mode override" \
  bash -c "dpkg-statoverride --list | grep -q -e ' $config_dir\$' -e ' $data_dir\$'"
for user in "$member" "$outsider"; do
  refuse "the throwaway user $user is gone" getent passwd "$user"
done

echo "$passed passed, $failed failed"
((failed == 0))
