#!/usr/bin/env bash
# Prints a few lines on each test that failed in the last ctest run of the folder $1 (a build's
# Testing/Temporary): its first lines that name a fault and its last lines. Printed after the
# whole run, so that a log read from its end shows why, not only which tests failed.
set -uo pipefail
folder=${1:?usage: failed-tests.sh BUILD/Testing/Temporary}
[[ -f $folder/LastTestsFailed.log && -f $folder/LastTest.log ]] || exit 0

# The output that ctest kept of the test $1.
test_output() {
  awk -v name="$1" '
    $0 ~ "^[0-9]+/[0-9]+ Testing: " { current = substr($0, index($0, "Testing: ") + 9) }
    current == name && shown && /<end of output>$/ {
      sub(/<end of output>$/, "")
      if (length($0)) print
      current = ""
    }
    current == name && shown { print }
    current == name && /^-+$/ { shown = 1 }
    current != name { shown = 0 }
  ' "$folder/LastTest.log"
}

echo "=== why the tests failed"
while IFS=: read -r _ name; do
  output=$(test_output "$name")
  echo "== $name"
  grep -m 3 -E 'FAIL|Failure|[Ee]rror|Sanitizer' <<<"$output" | cut -c 1-400
  tail -n 2 <<<"$output" | cut -c 1-600
done <"$folder/LastTestsFailed.log"
