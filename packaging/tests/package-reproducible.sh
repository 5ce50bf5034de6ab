#!/usr/bin/env bash
# package-reproducible.sh FIRST.deb SECOND.deb
#
# Two packages built from one commit, in different folders and at different times, must be the
# same bytes. When they are not, it names what differs: the archive's members, their listings
# (order, mode, owner, time), control fields, and every file whose content differs, with the
# differing sections and texts of executables and the header or text of compressed files.
#
# Without the two packages (VENDARIA_PACKAGE, VENDARIA_PACKAGE_AGAIN) it is skipped (exit 77).
set -uo pipefail

readonly skip=77
first=${1:-}
second=${2:-}
if [[ -z $first || -z $second ]]; then
  echo "SKIP: configure with -DVENDARIA_PACKAGE=... and -DVENDARIA_PACKAGE_AGAIN=... (two builds)"
  exit $skip
fi
for deb in "$first" "$second"; do
  if [[ ! -f $deb ]]; then
    echo "FAIL: $deb does not exist (scripts/test.sh builds both packages)"
    exit 1
  fi
done
first=$(realpath "$first")
second=$(realpath "$second")
if [[ $first == "$second" ]]; then
  echo "FAIL: both names are the same file, $first: nothing would be compared"
  exit 1
fi

if cmp -s "$first" "$second"; then
  echo "ok: $first and $second are byte-identical ($(sha256sum <"$first" | cut -c 1-16))"
  exit 0
fi
echo "FAIL: the two packages differ"
echo "  $first"
echo "  $second"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# differ LABEL A B: prints a labelled diff of the two texts when they differ.
differ() {
  local diffs
  if ! diffs=$(diff "$2" "$3"); then
    echo "== $1"
    head -n 40 <<<"$diffs"
  fi
}

# The sections of two executables whose contents differ, and the texts only one of them holds
# (build paths and dates show up there).
compare_elf() {
  local a=$1 b=$2 section
  for section in $(readelf -SW "$a" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'); do
    objcopy -O binary --only-section="$section" "$a" "$work/section.a" 2>/dev/null
    objcopy -O binary --only-section="$section" "$b" "$work/section.b" 2>/dev/null
    if ! cmp -s "$work/section.a" "$work/section.b"; then
      echo "   section $section differs"
    fi
  done
  strings -a -n 6 "$a" >"$work/strings.a"
  strings -a -n 6 "$b" >"$work/strings.b"
  diff "$work/strings.a" "$work/strings.b" | grep '^[<>]' | head -n 20 | sed 's/^/   /'
}

# What differs between two versions of one file.
compare_file() {
  local a=$1 b=$2
  case $(file -b "$a") in
    ELF*) compare_elf "$a" "$b" ;;
    gzip*)
      echo "   gzip header: $(file -b "$a") / $(file -b "$b")"
      diff <(zcat "$a") <(zcat "$b") | head -n 20 | sed 's/^/   /'
      ;;
    *text*) diff "$a" "$b" | head -n 20 | sed 's/^/   /' ;;
    *) cmp "$a" "$b" | sed 's/^/   /' ;;
  esac
}

for side in first second; do
  deb=${!side}
  mkdir -p "$work/$side/unpacked"
  (cd "$work/$side" && ar x "$deb") || echo "   $deb is no ar archive"
  ar tv "$deb" >"$work/$side/members.txt" 2>&1
  for part in control data; do
    archive=$(echo "$work/$side/$part".tar*)
    tar -tv --full-time --numeric-owner -f "$archive" >"$work/$side/$part.txt" 2>&1
    mkdir -p "$work/$side/unpacked/$part"
    tar -xf "$archive" -C "$work/$side/unpacked/$part" 2>/dev/null
  done
done

differ "members of the ar archive (mode, owner, time, size)" \
  "$work/first/members.txt" "$work/second/members.txt"
for member in "$work"/first/*.tar* "$work"/first/debian-binary; do
  name=${member##*/}
  if ! cmp -s "$member" "$work/second/$name"; then
    echo "== the member $name differs"
  fi
done
for part in control data; do
  differ "listing of $part.tar (order, mode, owner, time)" \
    "$work/first/$part.txt" "$work/second/$part.txt"
done
diff -rq "$work/first/unpacked" "$work/second/unpacked" 2>&1 |
  while read -r line; do
    echo "== $line"
    if [[ $line =~ ^Files\ (.*)\ and\ (.*)\ differ$ ]]; then
      compare_file "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done
exit 1
