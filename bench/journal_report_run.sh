#!/usr/bin/env bash
# Time and peak memory of `vendaria-ctl journal` on one day file of a given size, made of
# bookings as the terminal journals them (card check, reservation, commit, receipt):
#   bench/journal_report_run.sh BUILD/bin/vendaria-ctl [MIB=200] [--csv]
# Measure a Release build (-DCMAKE_BUILD_TYPE=Release -DVENDARIA_BUILD_TESTS=OFF).
set -euo pipefail
ctl=$(realpath "$1")
mib=${2:-200}
format=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Vendaria" "$work/data/journal"
printf '[Paths]\ndata=%s\n' "$work/data" >"$work/config/Vendaria/terminal.conf"
day=2026-12-16
awk -v limit=$((mib * 1024 * 1024)) 'BEGIN {
  head = "{\"time\":\"2026-12-16T%02d:%02d:%02d+01:00\",\"system\":\"11\",\"version\":\"1.5.0\",\"program\":\"vendaria-retailer\","
  for (i = 1; size < limit; ++i) {
    t = sprintf(head, (i / 3600) % 24, (i / 60) % 60, i % 60)
    card = sprintf("10000000%08d", i)
    action = i % 3 ? "sale" : "redemption"
    amount = sprintf("%d.%02d", i % 200, i % 100)
    id = sprintf("T%09d", i)
    l = t "\"step\":\"check\",\"card\":\"" card "\",\"outcome\":\"" action "\",\"state\":\"active\",\"kind\":\"variable\",\"test\":false,\"faceValue\":\"0.00\",\"balance\":\"50.00\"}\n"
    l = l t "\"step\":\"reserve\",\"action\":\"" action "\",\"card\":\"" card "\",\"amount\":\"" amount "\",\"outcome\":\"reserved\",\"transaction\":\"" id "\",\"bookedAmount\":\"" amount "\"}\n"
    l = l t "\"step\":\"commit\",\"transaction\":\"" id "\",\"action\":\"" action "\",\"card\":\"" card "\",\"bookedAmount\":\"" amount "\",\"outcome\":\"committed\",\"reference\":\"R-" id "\"}\n"
    l = l t "\"step\":\"receipt\",\"transaction\":\"" id "\",\"outcome\":\"printed\",\"printer\":\"Bondrucker\"}\n"
    printf "%s", l
    size += length(l)
  }
}' >"$work/data/journal/$day.jsonl"
echo "day file: $(stat -c %s "$work/data/journal/$day.jsonl") bytes, $(wc -l <"$work/data/journal/$day.jsonl") lines" >&2
XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/none" /usr/bin/time -v "$ctl" journal "$day" $format \
  >"$work/out" 2>"$work/err" || true
echo "output: $(stat -c %s "$work/out") bytes; $(grep -c . "$work/err" || true) lines on stderr" >&2
grep -E 'User time|System time|Elapsed|Maximum resident|Exit status' "$work/err" >&2
grep -vE '^\s' "$work/err" | head -5 >&2
